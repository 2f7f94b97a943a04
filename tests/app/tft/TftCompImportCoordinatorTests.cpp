/*
 * Exercises the TFT composition import coordinator over a settings store, with a fake sync service
 * and backend answering in place of the network. A test seeds the store, builds and starts a
 * coordinator, acts on it, calls settle() so that queued work such as uploads runs, and then
 * compares the coordinator's state with what the store and the fake service hold. The active set
 * is stored twice, in the set list and as the flat library, so many checks read both copies.
 * Rounds of a table-driven test share one fixture, and with it one store and one service, which is
 * why the loops reset what an earlier round left behind.
 */
#include <functional>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/sync/LumarokSyncError.h"
#include "app/core/UserDefaults.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftItemCatalog.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using tfttest::comp;
using tfttest::FakeTftSyncService;
using tfttest::ids;

namespace {

// Adds to the base fixture what the coordinator needs for champion icons and for failing writes.
// The store, settings, service, token and runner are inherited; a coordinator made here points
// into this object and must be gone before it is.
class TftImport : public tfttest::SyncFixture {
protected:
    // The base URL is a static setting, not a member, so it outlives the test and the destructor
    // has to set it again. The mirror is a member and already built when this body runs.
    TftImport() { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl()); }
    ~TftImport() override
    {
        // Runs first because the mirror and the catalogs are destroyed right after this body, and
        // queued work may still use them.
        settle();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL("");
    }

    // Each call gives a new, started coordinator over the same store. A second call therefore
    // shows what was really stored, not what the first coordinator kept in memory. Without a
    // service the coordinator behaves as it does before sync is set up.
    std::unique_ptr<TftCompImportCoordinator> make(bool withService = true)
    {
        auto coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(withService), itemCatalog, &tftItems, &champions});
        // Construction alone does not load or migrate anything a test could rely on; the library,
        // the active ids and the damage flag are checked after this call.
        coordinator->startUp();
        return coordinator;
    }
    void setSync(bool on) { preferences->preferences.backendSyncEnabled = on; }
    // A coordinator over the fixture's settings file on a full disk (every write counted in
    // `fullDiskWrites`), started up.
    std::unique_ptr<TftCompImportCoordinator> startOnAFullDisk()
    {
        // Opens the same settings file a second time, so what the test seeded through `defaults`
        // is readable here while writes fail. The object is kept in a member because the store
        // made from it must be able to use it for as long as the coordinator runs.
        fullDisk = std::make_unique<UserDefaults>(defaults.fileName(), testsupport::countedFullDiskCalls(fullDiskWrites));
        auto collaborators = access(true);
        // Only the coordinator gets the failing store. The fixture's own `store` and `defaults`
        // keep working, so tests can seed and inspect the file as usual.
        collaborators.store = std::make_shared<TftCompStore>(*fullDisk);
        auto coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{collaborators, itemCatalog, &tftItems, &champions});
        coordinator->startUp();
        return coordinator;
    }

    // Texts in the application's language (German) on an English system.
    std::unique_ptr<AppLocaleManager> language = accounttest::appLanguage(AppLanguage::german, "en_US");
    testsupport::StaticFileServer mirror;
    // Both catalogs keep their file in the test's temporary folder, so nothing carries over from
    // another test. The folder and the runner belong to the base class and so are built before the
    // catalogs and destroyed after them.
    TftItemCatalog tftItems{QString::fromStdString((folder.path() / "items.json").string()), nullptr, &runner};
    TftChampionIconCatalog champions{QString::fromStdString((folder.path() / "champions.json").string()), nullptr,
                                     &runner};
    // Declared before fullDisk, whose file calls count into it, so it is still there while
    // fullDisk is being destroyed.
    int fullDiskWrites = 0;
    std::unique_ptr<UserDefaults> fullDisk;
};

} // namespace

// Goes through three starts: on an empty store, which activates no set; on a flat library without
// sets, which is wrapped into one active set; and on the result of that, which must stay as it is.
TEST_F(TftImport, StartsUpMigratingAFlatLibraryOnce)
{
    {
        testsupport::LogCapture log;
        const auto fresh = make();
        EXPECT_TRUE(fresh->library().empty());
        EXPECT_FALSE(fresh->activeCompId());
        EXPECT_FALSE(fresh->activeSetId());
        EXPECT_EQ(fresh->importState(), LumarokAsyncUIState::idle());
        EXPECT_FALSE(fresh->libraryDamaged());
        EXPECT_EQ(log.text().find("migriert"), std::string::npos);
    }

    // Writes only the flat library and the active id, no set list: the state that makes the next
    // start migrate.
    store->saveComps({comp("A"), comp("B"), comp("C")});
    store->saveActiveCompId("B");
    // Opened after the first start's capture has ended, so the log text checked below comes from
    // the migrating start alone.
    testsupport::LogCapture log;
    const auto coordinator = make();
    const auto sets = store->loadSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "Meine Comps"); // the app's language, not the system's
    EXPECT_EQ(coordinator->activeSetId(), sets[0].id);
    // Migration keeps the order of the library and the active composition, so the overlay goes on
    // showing B.
    EXPECT_EQ(ids(coordinator->library()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(coordinator->activeCompId(), "B");
    EXPECT_EQ(coordinator->activeComp()->id, "B");
    EXPECT_NE(log.text().find("Bibliothek in Set migriert: 3 Comps"), std::string::npos);

    // Sets and a flat library: nothing more to migrate.
    const auto again = make();
    // Compares the whole list with the one read before this start, so an added, renamed or
    // re-created set would show.
    EXPECT_EQ(store->loadSets(), sets);
}

// A start that finds nothing to change writes nothing: on a full disk it says nothing of
// a library that could not be saved.
TEST_F(TftImport, AStartOnAFullDiskThatChangesNothingWritesNothing)
{
    storeActiveSet({"SET-1", "Reroll", {comp("A"), comp("B")}, std::nullopt, false});
    store->saveActiveCompId("B");
    // The capture begins once seeding is done; the same goes for the write counter, which sees
    // nothing of what the working store wrote.
    testsupport::LogCapture log;
    const auto coordinator = startOnAFullDisk();
    EXPECT_EQ(ids(coordinator->library()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(coordinator->activeSetId(), "SET-1");
    EXPECT_EQ(coordinator->importState(), LumarokAsyncUIState::idle());
    // Counts attempts, since no write on this disk succeeds. Rewriting equal values would already
    // make it greater than zero.
    EXPECT_EQ(fullDiskWrites, 0);
    EXPECT_EQ(log.text().find("nicht gespeichert"), std::string::npos) << log.text();
}

// What an earlier version left of a deleted active set (the set list stored empty, the flat
// library and the overlay's composition kept), found on a full disk: the clean-up cannot
// be written, the import line says so, the settings file stays byte for byte as it was,
// and nothing of the deleted set is loaded or migrated.
TEST_F(TftImport, LeftoversOfADeletedSetThatCannotBeClearedAreNotLoaded)
{
    // A stored empty list is not the same as no list. With no list, a flat library counts as one
    // still to be migrated, as in the migration test above; with an empty one it is a leftover of
    // a deleted set.
    defaults.setData(TftCompStore::setsKey, "[]");
    store->saveComps({comp("A"), comp("B")});
    store->saveActiveCompId("B");
    // Read after the three seeding writes, so the comparison at the end covers just what the start
    // did to the file.
    const auto fileBefore = testsupport::readFile(defaults.fileName().toStdString());
    testsupport::LogCapture log;
    const auto coordinator = startOnAFullDisk();
    EXPECT_TRUE(coordinator->library().empty());
    EXPECT_FALSE(coordinator->activeCompId());
    EXPECT_FALSE(coordinator->activeSetId());
    EXPECT_EQ(coordinator->importState(), LumarokAsyncUIState::failed("tft.library.error.save_failed"));
    // One failed attempt is enough; how many writes the clean-up tries is left open.
    EXPECT_GE(fullDiskWrites, 1);
    EXPECT_EQ(testsupport::readFile(defaults.fileName().toStdString()), fileBefore);
    EXPECT_EQ(log.text().find("migriert"), std::string::npos) << log.text();
}

// Each setter compares with the current value and signals only a real change, so equal values must
// not count. The second half checks the queries that derive from the library and the active id.
TEST_F(TftImport, EqualValuesNotifyNothingAndQueriesFollowTheLibrary)
{
    const auto coordinator = make();
    int states = 0, libraries = 0, actives = 0;
    QObject::connect(coordinator.get(), &TftCompImportCoordinator::importStateChanged, [&] { ++states; });
    QObject::connect(coordinator.get(), &TftCompImportCoordinator::libraryChanged, [&] { ++libraries; });
    QObject::connect(coordinator.get(), &TftCompImportCoordinator::activeCompIdChanged, [&] { ++actives; });
    // Idle and an empty library are what a start on an empty store leaves, so these two calls
    // already repeat the current values and must add nothing to the counters.
    coordinator->setImportState(LumarokAsyncUIState::idle());
    coordinator->setLibrary({});
    coordinator->setImportState(LumarokAsyncUIState::failed("x"));
    coordinator->setImportState(LumarokAsyncUIState::failed("x"));
    coordinator->setLibrary({comp("A"), comp("B"), comp("C"), comp("D"), comp("E")});
    coordinator->setLibrary({comp("A"), comp("B"), comp("C"), comp("D"), comp("E")});
    coordinator->setActiveCompId(std::string("C"));
    coordinator->setActiveCompId(std::string("C"));
    EXPECT_EQ(states, 1);
    EXPECT_EQ(libraries, 1);
    EXPECT_EQ(actives, 1);

    // The position counts from one: C has index 2 among five compositions, which gives (3, 5).
    EXPECT_EQ(coordinator->activeCompPosition(), (std::pair<int, int>(3, 5)));
    // An active id that names nothing in the library is kept but gives neither a position nor a
    // composition, so callers must handle both being empty.
    coordinator->setActiveCompId(std::string("gone"));
    EXPECT_FALSE(coordinator->activeCompPosition());
    EXPECT_FALSE(coordinator->activeComp());
    coordinator->setActiveCompId(std::nullopt);
    EXPECT_FALSE(coordinator->activeCompPosition());
}

TEST_F(TftImport, TheDefaultImportSetIsTheActiveOneElseTheFirstElseANewOne)
{
    auto coordinator = make();
    // With no set stored, asking for the default creates one and stores it. The call is therefore
    // not a plain query, and the new set's id is what it returns.
    const std::string created = coordinator->defaultImportSetId();
    const auto sets = store->loadSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], (TftLocalSet{created, "Importiert", {}, std::nullopt, false}));
    EXPECT_FALSE(coordinator->activeSetId()); // not activated
    // The second call finds the set made by the first and returns its id instead of creating
    // another.
    EXPECT_EQ(coordinator->defaultImportSetId(), created);

    // A set with a new id goes to the front of the list, so it becomes the first one and wins over
    // the older set as long as none is active.
    store->upsertSet({"NEWER", "Neuer", {}, std::nullopt, false});
    EXPECT_EQ(coordinator->defaultImportSetId(), "NEWER");
    coordinator->setActiveSetId(std::string(created));
    EXPECT_EQ(coordinator->defaultImportSetId(), created);
    // An active id whose set is not stored is passed over and the first set is used again, so an
    // import cannot end up in a set that does not exist.
    coordinator->setActiveSetId(std::string("deleted"));
    EXPECT_EQ(coordinator->defaultImportSetId(), "NEWER");
}

// A save must end in exactly one existing set, whatever target the editor remembered, and must not
// give two compositions of that set the same name.
TEST_F(TftImport, SavesGoIntoTheirSetUnderAUniqueName)
{
    struct Case {
        const char* what;
        std::optional<std::string> target;
        const char* name;
        const char* savedName;
        const char* savedInSet; // the set that holds it afterwards
        bool inLibrary;         // at the front of the active set's flat library
        std::int64_t activeCount;
    };
    // The active set starts with Reroll and A2. REROLL equals Reroll when case is ignored, so it
    // is stored as REROLL (2) and the count goes from 2 to 3. A target that was deleted, or none
    // at all, falls back to the active set, and the name is then checked there: reroll becomes
    // reroll (2). A save into OTHER leaves the active count at 2.
    const Case cases[] = {
        {"into the active set", std::string("ACTIVE"), "Fast 8", "Fast 8", "ACTIVE", true, 3},
        {"into another set", std::string("OTHER"), "Fast 8", "Fast 8", "OTHER", false, 2},
        {"a name differing only in case", std::string("ACTIVE"), "REROLL", "REROLL (2)", "ACTIVE", true, 3},
        {"its set deleted meanwhile", std::string("DELETED"), "reroll", "reroll (2)", "ACTIVE", true, 3},
        {"no target set", std::nullopt, "Neu", "Neu", "ACTIVE", true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the sets of the round before, NEW included. Otherwise the next save would find NEW
        // stored and replace it in place instead of adding it.
        defaults.remove(TftCompStore::setsKey);
        storeActiveSet({"ACTIVE", "Aktiv", {comp("A1", "Reroll"), comp("A2")}, std::nullopt, false},
                       {{"OTHER", "Andere", {comp("O1")}, std::nullopt, false}});
        auto coordinator = make();
        coordinator->setEditingTargetSetId(c.target);
        auto edited = comp("NEW", c.name);
        coordinator->saveEditedComp(edited);
        settle();
        const auto holder = store->findSetContainingComp("NEW");
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->id, c.savedInSet);
        // A new composition is added at the end of its set but at the front of the flat library,
        // so the two copies of the active set differ in order. The next check looks at the front
        // for that reason.
        EXPECT_EQ(holder->comps.back().name, c.savedName);
        EXPECT_EQ(!coordinator->library().empty() && coordinator->library().front().id == "NEW", c.inLibrary);
        EXPECT_EQ(store->loadActiveSetInfo()->compCount, c.activeCount);
        // The editor takes over the name that was stored, so a further save from the open editor
        // starts from REROLL (2) and not from what was typed.
        EXPECT_EQ(coordinator->editingComp()->name, c.savedName);
        // The target holds for one save only; a leftover one would steer the next new composition
        // into the wrong set.
        EXPECT_FALSE(coordinator->editingTargetSetId());
        EXPECT_EQ(store->loadSets().size(), 2u); // nothing stranded, no extra set
    }

    // Saving an existing composition replaces every copy and moves nothing.
    auto coordinator = make();
    // Works on the store as the last round left it: A1, A2 and NEW in ACTIVE. The id A2 is already
    // stored, so its entry is replaced where it stands and the order stays.
    auto changed = comp("A2", "Anders");
    coordinator->saveEditedComp(changed);
    settle();
    EXPECT_EQ(ids(store->findSet("ACTIVE")->comps), (std::vector<std::string>{"A1", "A2", "NEW"}));
    EXPECT_EQ(store->findSet("ACTIVE")->comps[1].name, "Anders");

    // With no set at all the save creates the default set.
    defaults.remove(TftCompStore::setsKey);
    // The flat library and the active id have to go as well as the set list; a flat library left
    // without one would be migrated on the next start, and the save would then find a set.
    defaults.remove(TftCompStore::libraryKey);
    defaults.remove(TftCompStore::activeLocalSetIdKey);
    coordinator = make();
    coordinator->saveEditedComp(comp("LONE"));
    settle();
    ASSERT_EQ(store->loadSets().size(), 1u);
    EXPECT_EQ(store->loadSets()[0].name, "Importiert");
    EXPECT_EQ(ids(store->loadSets()[0].comps), std::vector<std::string>{"LONE"});
}

// The new composition lives only in the editor state, together with the set it is meant for.
// Storing is left to the save, so closing the editor without one leaves no empty composition
// behind.
TEST_F(TftImport, BeginNewCompOpensTheEditorWithoutStoring)
{
    auto coordinator = make();
    coordinator->beginNewComp("SET");
    ASSERT_TRUE(coordinator->editingComp());
    EXPECT_EQ(coordinator->editingComp()->name, "Neue Comp");
    EXPECT_EQ(coordinator->editingComp()->patchVersion, "latest");
    EXPECT_FALSE(coordinator->editingComp()->sharePublic);
    EXPECT_EQ(coordinator->editingTargetSetId(), "SET");
    EXPECT_TRUE(coordinator->isEditorPresented());
    EXPECT_FALSE(store->holdsComp(coordinator->editingComp()->id));
}

// In every row the composition is stored locally; the rows differ in whether an upload is tried,
// what the import line shows and whether the session survives.
TEST_F(TftImport, UploadOutcomesOfASave)
{
    struct Case {
        const char* what;
        bool sync;
        bool token;
        bool withService;
        std::exception_ptr failure;
        LumarokAsyncUIState state;
        bool sent;
        std::optional<std::string> remoteBuildId;
        bool tokenAfter;
    };
    // Sync switched off is no error, whether the preference or the service says so, and leaves the
    // line idle. A 401 from the backend removes the token, while the client's own
    // not-authenticated error and a 503 leave it alone.
    const Case cases[] = {
        {"sync off", false, true, true, nullptr, LumarokAsyncUIState::idle(), false, std::nullopt, true},
        {"no sync service yet", true, true, false, nullptr, LumarokAsyncUIState::idle(), false, std::nullopt, true},
        {"no token", true, false, true, nullptr, LumarokAsyncUIState::failed("builds.sync.error.not_authenticated"),
         false, std::nullopt, false},
        {"uploaded", true, true, true, nullptr, LumarokAsyncUIState::success("Comp X"), true, std::string("srv-X"), true},
        {"the service finds sync off", true, true, true, std::make_exception_ptr(LumarokSyncError::syncDisabled()),
         LumarokAsyncUIState::idle(), true, std::nullopt, true},
        {"token gone at the client", true, true, true, std::make_exception_ptr(LumarokSyncError::notAuthenticated()),
         LumarokAsyncUIState::failed("builds.sync.error.not_authenticated"), true, std::nullopt, true},
        {"backend 401", true, true, true, std::make_exception_ptr(vedaziv::RiotError::unauthorized()),
         LumarokAsyncUIState::failed("tft.import.error.session_expired"), true, std::nullopt, false},
        {"backend 500", true, true, true, std::make_exception_ptr(vedaziv::RiotError::requestFailed(503)),
         LumarokAsyncUIState::failed("tft.import.error.server"), true, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        defaults.remove(TftCompStore::setsKey);
        storeActiveSet({"ACTIVE", "Aktiv", {}, std::nullopt, false});
        setSync(c.sync);
        setToken(c.token);
        // The recorded calls and the failures belong to the fixture's one service, so both are
        // emptied before each round.
        service->synced.clear();
        service->failures.clear();
        if (c.failure)
            service->failures["X"] = c.failure;
        auto coordinator = make(c.withService);
        coordinator->setEditingTargetSetId(std::string("ACTIVE"));
        coordinator->saveEditedComp(comp("X"));
        settle();
        EXPECT_EQ(coordinator->importState(), c.state);
        // The service records a request even when it then fails, so `sent` means that an upload
        // was tried, not that it succeeded.
        EXPECT_EQ(service->synced.size(), c.sent ? 1u : 0u);
        for (const auto& stored : {store->findSet("ACTIVE")->comps.at(0), store->loadComps().at(0)})
            EXPECT_EQ(stored.remoteBuildId, c.remoteBuildId);
        EXPECT_EQ(coordinator->editingComp()->remoteBuildId, c.remoteBuildId);
        EXPECT_EQ(hasToken(), c.tokenAfter);
        if (c.remoteBuildId) {
            // The answer brings a patch version along with the build id, and the library takes
            // both.
            EXPECT_EQ(coordinator->library().at(0).patchVersion, "14.9");
        }
    }
}

// Completion fills in an icon only where a unit has none and the catalog knows its key. The three
// units cover a known key without an icon, a unit with its own icon, and a key without an icon in
// the catalog.
TEST_F(TftImport, TheUploadCompletesChampionIcons)
{
    storeActiveSet({"ACTIVE", "Aktiv", {}, std::nullopt, false});
    auto value = comp("X");
    value.units.resize(3);
    value.units[0].championKey = "TFT13_Ahri";
    // Outside the range on purpose: the completed unit is sent with 3 stars instead of 7, while
    // the 9 and the 0 of the two units that are not completed go out unchanged.
    value.units[0].starLevel = 7;
    value.units[1].championKey = "TFT13_Vi";
    value.units[1].championIconURL = "https://own/vi.png";
    value.units[1].starLevel = 9;
    value.units[2].championKey = "Garen";
    value.units[2].starLevel = 0;
    auto coordinator = make();
    coordinator->setEditingTargetSetId(std::string("ACTIVE"));
    coordinator->saveEditedComp(value);
    settle();
    ASSERT_EQ(service->synced.size(), 1u);
    const auto& sent = service->synced[0].units;
    EXPECT_EQ(sent[0].championIconURL, champions.iconURL("TFT13_Ahri").toString().toStdString());
    EXPECT_EQ(sent[0].starLevel, 3);
    EXPECT_EQ(sent[1], value.units[1]); // had an icon: as it was
    EXPECT_EQ(sent[2], value.units[2]); // no icon for this key: as it was
    // The completed units are also written back, so the stored copy equals what was sent and not
    // what the editor saved.
    const auto stored = store->findSet("ACTIVE")->comps[0];
    EXPECT_EQ(stored.units, sent);
}

TEST_F(TftImport, AnEditSavedWhileAnUploadIsHeldKeepsTheEditAndGetsTheBuildId)
{
    storeActiveSet({"ACTIVE", "Aktiv", {comp("X")}, std::nullopt, false});
    auto coordinator = make();
    // While this is set, the service queues requests in `pending` instead of answering, which lets
    // the test choose when an answer arrives.
    service->holding = true;
    coordinator->saveEditedComp(comp("X", "Erste Fassung"));
    settle();
    ASSERT_EQ(service->pending.size(), 1u);

    auto edit = comp("X", "Zweite Fassung");
    edit.notes = "nachgetragen";
    edit.units.resize(1);
    edit.units[0].championKey = "TFT13_Jinx";
    coordinator->saveEditedComp(edit);
    settle();
    // The second save does not wait for the first upload; both requests are now open, and the
    // first still carries the old version.
    ASSERT_EQ(service->pending.size(), 2u);
    // The first upload's answer arrives after the second save.
    service->holding = false;
    // Only the first request is taken out and answered by hand. The second stays unanswered, so
    // the build id found below can come only from the late first answer.
    auto first = std::move(service->pending.front());
    service->pending.pop_front();
    first.onValue({0, FakeTftSyncService::answerFor(first.comp, first.sharePublic)});

    // An answer may add the build id and patch version but must not bring back the content it was
    // sent with. Checked in the set, in the flat library and in the open editor, since each holds
    // its own copy.
    for (const auto& stored : {store->findSet("ACTIVE")->comps.at(0), store->loadComps().at(0),
                               *coordinator->editingComp()}) {
        EXPECT_EQ(stored.name, "Zweite Fassung");
        EXPECT_EQ(stored.notes, "nachgetragen");
        ASSERT_EQ(stored.units.size(), 1u);
        EXPECT_EQ(stored.remoteBuildId, "srv-X");
        EXPECT_EQ(stored.patchVersion, "14.9");
    }
}

// Deletion is local first: the composition leaves the store whatever the backend does. The backend
// is asked only when sync is on and the composition has a build id, and it is that id, not the
// local one, that is sent.
TEST_F(TftImport, DeletionsMoveTheOverlayCompositionAndReachTheBackendOnlyForUploadedOnes)
{
    struct Case {
        const char* what;
        std::vector<TftCompSnapshot> comps;
        std::string deleted;
        std::optional<std::string> activeAfter;
        bool sync;
        std::vector<std::string> remoteDeletes;
    };
    auto uploaded = comp("B");
    uploaded.remoteBuildId = "srv-B";
    // Deleting the active B hands the overlay to A; deleting the last composition leaves no active
    // one. Only the first row has both sync on and a build id, so only there is srv-B sent.
    const Case cases[] = {
        {"the active one of three", {comp("A"), uploaded, comp("C")}, "B", std::string("A"), true, {"srv-B"}},
        {"uploaded, sync off", {comp("A"), uploaded, comp("C")}, "B", std::string("A"), false, {}},
        {"never uploaded", {comp("A"), comp("B"), comp("C")}, "B", std::string("A"), true, {}},
        {"the only one", {comp("B")}, "B", std::nullopt, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        defaults.remove(TftCompStore::setsKey);
        storeActiveSet({"ACTIVE", "Aktiv", c.comps, std::nullopt, false});
        store->saveActiveCompId("B");
        setSync(c.sync);
        service->deleted.clear();
        auto coordinator = make();
        coordinator->deleteComp(c.deleted);
        settle();
        EXPECT_FALSE(store->holdsComp(c.deleted));
        EXPECT_EQ(coordinator->activeCompId(), c.activeAfter);
        // The new active id must also be stored, or the next start would look for the deleted
        // composition.
        EXPECT_EQ(store->loadActiveCompId(), c.activeAfter);
        EXPECT_EQ(coordinator->library().size(), c.comps.size() - 1);
        EXPECT_EQ(store->loadActiveSetInfo()->compCount, static_cast<std::int64_t>(c.comps.size() - 1));
        EXPECT_EQ(service->deleted, c.remoteDeletes);
    }

    // A failed remote deletion: the local one stands, a 401 ends the session.
    testsupport::LogCapture log;
    storeActiveSet({"ACTIVE", "Aktiv", {comp("A"), uploaded}, std::nullopt, false});
    setSync(true);
    // Makes the remote deletion fail after the local one is done: B stays deleted, and the 401
    // removes the token as it does for uploads.
    service->deleteFailure = std::make_exception_ptr(vedaziv::RiotError::unauthorized());
    auto coordinator = make();
    coordinator->deleteComp("B");
    settle();
    EXPECT_FALSE(store->holdsComp("B"));
    EXPECT_FALSE(hasToken());
    EXPECT_NE(log.text().find("TFT-Löschen remote fehlgeschlagen"), std::string::npos);
}

TEST_F(TftImport, PendingUploadsSendEveryStoredCopyWithoutBuildId)
{
    auto done = comp("DONE");
    done.remoteBuildId = "srv-DONE";
    auto failing = comp("F");
    struct Case {
        const char* what;
        bool sync;
        bool token;
        std::vector<std::string> sent;
    };
    // In the last row S1 comes first because it was stored last, which gives TWICE and F from S1,
    // then TWICE from S2. DONE already has a build id and FLAT-ONLY is in no set, so neither is
    // sent. F fails without stopping the run.
    const Case cases[] = {
        {"sync off", false, true, {}},
        {"no token", true, false, {}},
        {"held by two sets: sent twice", true, true, {"TWICE", "F", "TWICE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        defaults.remove(TftCompStore::setsKey);
        store->upsertSet({"S2", "Zwei", {comp("TWICE")}, std::nullopt, false});
        store->upsertSet({"S1", "Eins", {comp("TWICE"), failing, done}, std::nullopt, false});
        store->saveComps({comp("FLAT-ONLY")});
        setSync(c.sync);
        setToken(c.token);
        service->synced.clear();
        service->failures = {{"F", std::make_exception_ptr(vedaziv::RiotError::serviceUnavailable())}};
        testsupport::LogCapture log;
        auto coordinator = make();
        bool finished = false;
        coordinator->uploadPendingComps([&] { finished = true; });
        settle();
        // The callback comes in each row, even when nothing may be sent, so a caller can wait for
        // it without checking sync or the token first.
        EXPECT_TRUE(finished);
        EXPECT_EQ(ids(service->synced), c.sent);
        // Failures in this run go to the log and not to the import line, unlike those of a save.
        EXPECT_EQ(coordinator->importState(), LumarokAsyncUIState::idle());
        if (!c.sent.empty()) {
            EXPECT_NE(log.text().find("TFT-Upload übersprungen/fehlgeschlagen: Comp F"), std::string::npos);
            EXPECT_EQ(store->findSet("S2")->comps[0].remoteBuildId, "srv-TWICE");
        }
    }
    // Everything uploaded now but F: a second run sends only F.
    service->synced.clear();
    service->failures.clear();
    const auto coordinator = make();
    coordinator->uploadPendingComps();
    settle();
    EXPECT_EQ(ids(service->synced), std::vector<std::string>{"F"});
}

// A late upload failure may overwrite the success message of its own import but nothing shown
// since. Comparing values is not enough for that: the third row ends in an equal success that
// belongs to another import.
TEST_F(TftImport, AFailedBackgroundUploadReplacesTheImportsSuccessOnlyWhileItShows)
{
    struct Case {
        const char* what;
        bool fails;
        std::function<void(TftCompImportCoordinator&)> meanwhile;
        LumarokAsyncUIState expected;
    };
    const Case cases[] = {
        {"fails while the success shows", true, {}, LumarokAsyncUIState::failed("builds.sync.error.failed")},
        {"uploaded", false, {}, LumarokAsyncUIState::success("Import")},
        {"another import's success meanwhile", true,
         [](TftCompImportCoordinator& c) {
             // The step through loading is needed because setting an equal state changes nothing;
             // without it the second success would not count as a new one.
             c.setImportState(LumarokAsyncUIState::loading());
             c.setImportState(LumarokAsyncUIState::success("Import"));
         },
         LumarokAsyncUIState::success("Import")},
        {"another action failed meanwhile", true,
         [](TftCompImportCoordinator& c) { c.setImportState(LumarokAsyncUIState::failed("x")); },
         LumarokAsyncUIState::failed("x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeActiveSet({"ACTIVE", "Aktiv", {comp("I")}, std::nullopt, false});
        service->failures.clear();
        if (c.fails)
            service->failures["I"] = std::make_exception_ptr(vedaziv::RiotError::serviceUnavailable());
        auto coordinator = make();
        coordinator->setImportState(LumarokAsyncUIState::success("Import"));
        // Holds the answer back so that `meanwhile` runs between the request and its outcome. The
        // settle() after the release then delivers it.
        service->holding = true;
        coordinator->uploadImportedComp(comp("I"));
        settle();
        if (c.meanwhile)
            c.meanwhile(*coordinator);
        service->holding = false;
        settle();
        EXPECT_EQ(coordinator->importState(), c.expected);
    }
}

TEST_F(TftImport, FetchesASharedComposition)
{
    // The id b/1 contains a slash, so it has to reach the path encoded as b%2F1; unencoded it
    // would be read as two path segments.
    backend.on("GET", "/api/v1/builds/b%2F1",
               FakeAnswer::json(R"({"build":{"id":"b/1","gameType":"tft_comp","externalId":"ext","name":"Geteilt",
                 "patchVersion":"14.2","itemKeys":[],"metadata":{"units":[{"championKey":"TFT13_Vi"}]}}})"));
    backend.on("GET", "/api/v1/builds/lol",
               FakeAnswer::json(R"({"build":{"id":"lol","gameType":"lol_item","externalId":"e","name":"Jinx",
                 "patchVersion":"14.2","itemKeys":[]}})"));
    auto coordinator = make();
    std::optional<TftCompSnapshot> fetched;
    QString failure;
    const auto fetch = [&](const std::string& id) {
        // Both results are cleared before each request, so a value or an error of the one before
        // cannot pass for the answer.
        fetched.reset();
        failure.clear();
        coordinator->fetchSharedComp(
            id, [&](TftCompSnapshot value) { fetched = std::move(value); },
            [&](std::exception_ptr error) { failure = importErrorMessage(error); });
        settle();
    };
    fetch("b/1");
    ASSERT_TRUE(fetched);
    // The fetched build's externalId becomes the local id, and its own id is kept as the build id,
    // so later uploads and deletions can refer to the backend's copy.
    EXPECT_EQ(fetched->id, "ext");
    EXPECT_EQ(fetched->remoteBuildId, "b/1");
    EXPECT_EQ(fetched->units.size(), 1u);
    // The request itself succeeds here; the build is turned down because its game type is not a
    // TFT composition.
    fetch("lol");
    EXPECT_EQ(failure, "tft.import.error.not_tft");
    fetch("missing");
    EXPECT_EQ(failure, "tft.import.error.not_found");
    // b/1 was fetched before, yet without a token the request fails and nothing is handed over, so
    // an earlier fetch is no substitute for a session.
    setToken(false);
    fetch("b/1");
    EXPECT_EQ(failure, "builds.sync.error.not_authenticated");
    EXPECT_FALSE(fetched);
}

TEST_F(TftImport, ExposesADamagedLibraryUntilTheUserSawIt)
{
    auto bad = comp("B").toJson();
    // Removing one required field makes only this entry unreadable. A is still loaded, and the
    // flag tells the user that something was left out.
    bad.erase("sharePublic");
    defaults.setData(TftCompStore::libraryKey,
                     QByteArray::fromStdString(vedaziv::json::Json::array({comp("A").toJson(), bad}).dump()));
    auto coordinator = make();
    EXPECT_TRUE(coordinator->libraryDamaged());
    EXPECT_EQ(ids(coordinator->library()), std::vector<std::string>{"A"});
    int changes = 0;
    QObject::connect(coordinator.get(), &TftCompImportCoordinator::libraryDamagedChanged, [&] { ++changes; });
    // The second call finds the flag already cleared and must not signal again, hence one change
    // in all.
    coordinator->dismissLibraryDamage();
    coordinator->dismissLibraryDamage();
    EXPECT_FALSE(coordinator->libraryDamaged());
    EXPECT_EQ(changes, 1);
}

// The editor's copy has no build id because it was taken before the upload answered. Saving it
// must not wipe the stored id: without that id a later deletion would stay local and the build
// would remain on the backend.
TEST_F(TftImport, AnEditFromACopyOlderThanTheUploadsAnswerKeepsTheBuildIdAndItsDeletionReachesTheBackend)
{
    struct Case {
        const char* what;
        // Gives the copy the editor works on, taken before the upload of X answered.
        std::function<TftCompSnapshot(TftCompImportCoordinator&)> open;
    };
    const Case cases[] = {
        {"a copy read before a background upload",
         [this](TftCompImportCoordinator& c) {
             const auto copy = store->findSet("OTHER")->comps.at(0);
             c.uploadPendingComps();
             return copy;
         }},
        {"the sheet an import opened",
         [](TftCompImportCoordinator& c) {
             // Completing an import opens the sheet and starts an upload. The copy is returned
             // while that upload is held, so it has no build id yet.
             c.completeImport(comp("X"), "OTHER");
             return *c.editingComp();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        defaults.remove(TftCompStore::setsKey);
        storeActiveSet({"ACTIVE", "Aktiv", {comp("Y")}, std::nullopt, false},
                       {{"OTHER", "Andere", {comp("X")}, std::nullopt, false}});
        setSync(true);
        service->synced.clear();
        service->deleted.clear();
        auto coordinator = make();
        service->holding = true;
        auto copy = c.open(*coordinator);
        service->holding = false;
        settle();
        // Confirms that the answer reached the store while the copy in hand stayed as it was,
        // which is the mismatch the rest of the round depends on.
        ASSERT_EQ(store->findSet("OTHER")->comps.at(0).remoteBuildId, "srv-X");
        EXPECT_FALSE(copy.remoteBuildId);

        // The save's own upload fails: only what the save stored holds the build id.
        service->failures["X"] = std::make_exception_ptr(vedaziv::RiotError::serviceUnavailable());
        copy.name = "Umbenannt";
        copy.notes = "neu";
        coordinator->saveEditedComp(copy);
        settle();
        service->failures.clear();
        for (const auto& stored : {store->findSet("OTHER")->comps.at(0), *coordinator->editingComp()}) {
            EXPECT_EQ(stored.name, "Umbenannt");
            EXPECT_EQ(stored.notes, "neu");
            EXPECT_EQ(stored.remoteBuildId, "srv-X");
            EXPECT_EQ(stored.patchVersion, "14.9");
        }
        // The save looks the id up in the store before uploading, so even this failing request
        // carried srv-X rather than going out as a new build.
        EXPECT_EQ(service->synced.back().remoteBuildId, "srv-X");

        coordinator->deleteComp("X");
        settle();
        EXPECT_EQ(service->deleted, std::vector<std::string>{"srv-X"});
    }
}

// Dismissing applies to the damage already found. Reading the same bytes again must not bring the
// notice back, but damage in another place must.
TEST_F(TftImport, TheDamageNoticeStaysDismissedUntilOtherDamageIsFound)
{
    auto bad = comp("B").toJson();
    bad.erase("sharePublic");
    const auto damaged = QByteArray::fromStdString(vedaziv::json::Json::array({comp("A").toJson(), bad}).dump());
    defaults.setData(TftCompStore::libraryKey, damaged);
    auto coordinator = make();
    ASSERT_TRUE(coordinator->libraryDamaged());
    // Found on the first read: the bytes are kept before anything is written.
    EXPECT_EQ(defaults.data("lumarok.tft.comp.library.unreadable"), damaged);

    coordinator->dismissLibraryDamage();
    coordinator->setLibrary(store->loadComps()); // reads of the same damage
    coordinator->refreshActiveSetInfo();
    EXPECT_FALSE(coordinator->libraryDamaged());

    // Damage found later (here: in the sets) is shown again.
    defaults.setData(TftCompStore::setsKey, "[1]");
    // The read goes through the store and not the coordinator, so this also checks that damage
    // found by any later read reaches the coordinator.
    store->loadSets();
    EXPECT_TRUE(coordinator->libraryDamaged());
}

// The editor's save is checked against the limits only in what it changed: a composition
// stored past them (1 MiB of notes, 40 units, five items) takes a new name, star level,
// cell, a shorter item list or new notes; a note the user left as the editor showed it
// (its bounded form) stays as stored. A change past a limit is refused, the stored copy
// unchanged.
TEST_F(TftImport, AnEditedCompositionIsCheckedOnlyInWhatTheEditorChanged)
{
    const TftCompSnapshot stored = tfttest::storedPastTheLimits("OLD", "Alt");
    // The refusal carries the limit as an argument so that the message can name it.
    const auto refused = [](const char* key, std::size_t limit) {
        return LumarokAsyncUIState::failed(key, {static_cast<long long>(limit)});
    };
    // An item list that shrinks from five to four passes although four are still too many, while
    // another unit that grows to four is refused: what counts is whether the edit made things
    // worse. A unit added to the 40 stored ones is refused in the same way.
    const struct {
        const char* what;
        std::function<void(TftCompSnapshot&)> edit;
        std::optional<LumarokAsyncUIState> refusal;
    } cases[] = {
        {"renamed, the note as the editor shows it", [](TftCompSnapshot& c) { c.notes = boundedTftNotes(c.notes); }, {}},
        {"the note whole", [](TftCompSnapshot&) {}, {}},
        {"a new short note", [](TftCompSnapshot& c) { c.notes = "Früh rollen."; }, {}},
        {"star level and cell", [](TftCompSnapshot& c) {
             c.units[30].starLevel = 3;
             c.units[30].boardPosition = TftBoardPosition{3, 6};
         }, {}},
        {"one of five items cleared",
         [](TftCompSnapshot& c) { c.units[0].itemKeys.erase(c.units[0].itemKeys.begin()); }, {}},
        {"a new note past the limit", [](TftCompSnapshot& c) { c.notes = std::string(tftCompNotesLimit + 1, 'n'); },
         refused("tft.import.error.notes_too_long", tftCompNotesLimit)},
        {"a unit's items grown past the limit", [](TftCompSnapshot& c) { c.units[1].itemKeys = {"A", "B", "C", "D"}; },
         refused("tft.import.error.too_many_items", tftUnitItemLimit)},
        {"a unit more", [](TftCompSnapshot& c) { c.units.push_back(c.units[1]); },
         refused("tft.import.error.too_many_units", tftCompUnitLimit)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeActiveSet({"ACTIVE", "Aktiv", {stored}, std::nullopt, false});
        // Made without a service, so no upload can change the stored copy or the import line that
        // are compared below.
        auto coordinator = make(false);
        TftCompSnapshot edited = stored;
        // Each row renames as well, so a refused row also proves that the harmless part of the
        // edit is not saved on its own.
        edited.name = "Neu";
        c.edit(edited);
        const bool saved = coordinator->saveEditedComp(edited, std::nullopt, {});
        settle();
        EXPECT_EQ(saved, !c.refusal);
        for (const auto& copy : {store->findSet("ACTIVE")->comps.at(0), store->loadComps().at(0)}) {
            if (c.refusal) {
                EXPECT_EQ(coordinator->importState(), *c.refusal);
                // Compared inside EXPECT_TRUE because EXPECT_EQ would print both values on
                // failure, here with 1 MiB of notes each.
                EXPECT_TRUE(copy == stored) << "the stored copy unchanged";
                continue;
            }
            TftCompSnapshot expected = edited;
            // If the note equals the bounded form of the stored one, the user did not touch it, so
            // the long original is expected. Storing the edited text there would cut the note
            // without anyone asking for it.
            if (edited.notes == boundedTftNotes(stored.notes))
                expected.notes = stored.notes;
            EXPECT_EQ(copy.name, "Neu");
            EXPECT_TRUE(copy.notes == expected.notes) << copy.notes.size() << " bytes";
            EXPECT_TRUE(copy.units == expected.units);
        }
    }
}
