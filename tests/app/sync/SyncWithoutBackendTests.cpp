// Without a backend (no LUMAROK_BACKEND_URL: the repositories have no address) the sync
// counts as off at every entry point: a League build saved, a TFT composition saved or
// imported, the TFT library shown, a set's upload. None asks for a sign-in or reports a
// failed sync, whether or not a session token is left from an earlier backend, and a
// saved composition keeps its sharing flag until a backend and a sign-in take it up.
// The sync services are the account's own, over the repository without an address.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/account/LumarokBuildSyncService.h"
#include "app/account/LumarokTftBuildSyncService.h"
#include "app/builds/LeagueBuildStore.h"
#include "app/builds/LeagueClientWriteQueue.h"
#include "app/builds/MyBuildsViewModel.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/core/UserDefaults.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "app/tftscreens/TftCompLibraryViewModel.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/builds/ChampSelectTestSupport.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/FakeRiotGameSDK.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;

namespace {

// Takes the plain test composition and changes only its sharing flag, so the stored set below
// holds a shared one and a plain one that differ in nothing else but id and name.
TftCompSnapshot sharedComp(const std::string& id, const std::string& name)
{
    auto comp = tfttest::comp(id, name);
    comp.sharePublic = true;
    return comp;
}

// Both libraries over one folder, one session store and preferences with sync switched
// on, and a repository that has no backend address.
struct NoBackendWorld {
    // tokenLeft picks one of two states: no session at all, or a token still lying in the store.
    // Everything else is built alike for both, so a case that passes in one state and fails in the
    // other points at the token.
    explicit NoBackendWorld(bool tokenLeft)
    {
        // The address is process-wide, not part of this world, so the destructor has to clear it
        // again for the tests that follow.
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl());
        // The user's own switch is on. When the library still reports sync as off, that cannot
        // come from the preference.
        preferences->value.backendSyncEnabled = true;
        if (tokenLeft)
            sessionStore->token = "tok";
        // Both client writes are scripted to return normally and do nothing, so applying a build
        // has an answer and a failure shown later does not stem from the fake client.
        sdk.setScript(sdk.itemSetWrite,
                      std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>)>(
                          [](const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>) {}));
        sdk.setScript(sdk.runePageWrite, std::function<void(const vedaziv::RunePage&)>([](const vedaziv::RunePage&) {}));

        // The cases lean on this content: "S" is the id they pass to open and find the set, C1 is
        // edited by its id and starts out shared, C2 is the plain neighbour.
        TftLocalSet set{"S", "Set", {sharedComp("C1", "Shared"), tfttest::comp("C2", "Private")}, std::nullopt, false};
        comps->upsertSet(set);

        MyBuildsViewModel::Collaborators builds;
        builds.buildStore = buildStore;
        builds.writeQueue = queue;
        builds.sessionStore = sessionStore;
        builds.preferencesStore = preferences;
        builds.repository = repository;
        builds.syncService = std::make_shared<LumarokBuildSyncService>(repository, &defaults);
        builds.sdk = &sdk;
        // The item set file is pinned to a path in the temporary folder, which goes away with the
        // world.
        auto files = vedaziv::LCUItemSetFiles::of({});
        files.fixedFiles = {folder.path() / "ItemSets.json"};
        builds.itemSetFiles = files;
        builds.runner = &runner;
        buildLibrary = std::make_unique<MyBuildsViewModel>(std::move(builds));

        coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(), itemCatalog, &tftItems, &champions});
        coordinator->startUp();
        // The factory captures this and calls access() whenever it runs, so the world must stay at
        // its address as long as the screen lives.
        screen = std::make_unique<TftCompLibraryViewModel>([this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{access(), std::string("https://lumarok.test/")});
        });
        // The screen gets a bare pointer and does not own the coordinator; that is why the
        // destructor drops the screen first.
        screen->setCoordinatorObject(coordinator.get());
        screen->reloadSets();
        // Lets the work begun by start-up and reload finish, so that a case starts from a quiet
        // world.
        settle();
    }
    // The order matters: pending work is finished first, then the screen goes before the
    // coordinator it points to.
    ~NoBackendWorld()
    {
        settle();
        screen.reset();
        coordinator.reset();
        buildLibrary.reset();
        // Drained once more after the resets. The stores, catalogs and the runner are members and
        // die only after this body, so late jobs and queued events still find them alive.
        runner.waitForDone();
        QCoreApplication::processEvents();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL("");
    }

    // Builds a new bundle on each call, but over the same shared objects, so all holders see one
    // store, one session and one repository. The runner goes in as a bare pointer: no holder may
    // outlive the world.
    TftSyncAccess access()
    {
        return {comps, repository, tftService, preferences, sessionStore, &runner};
    }
    void settle() { tfttest::settle(runner); }

    // What the library screens show: the League status area and its card, the TFT
    // library's status line and its set upload's.
    std::vector<std::string> shown() const
    {
        // These lines are only the text printed when the expectation fails; the verdict itself
        // comes from showsFailureOrSignIn.
        std::vector<std::string> lines;
        const auto area = buildSyncStatusArea(buildLibrary->backendSyncEnabled(), buildLibrary->hasSessionToken(),
                                              buildLibrary->syncState());
        lines.push_back("hint " + area.hintKey.toStdString());
        lines.push_back("builds " + buildLibrary->syncState().message().toStdString() + " (" +
                        std::to_string(static_cast<int>(buildLibrary->syncState().kind())) + ")");
        lines.push_back("tft " + screen->importStatusKind().toStdString() + " " + screen->importStatusText().toStdString());
        lines.push_back("set " + screen->syncStatusKind().toStdString() + " " + screen->syncStatusText().toStdString());
        return lines;
    }
    // One sign out of five is enough: the sign-in hint, a retry offer, a failed League state, a
    // failed import status or a failed set status. The League side is read both through its
    // derived status area and its raw state, so a failure that the area does not show is still
    // caught.
    bool showsFailureOrSignIn() const
    {
        const auto area = buildSyncStatusArea(buildLibrary->backendSyncEnabled(), buildLibrary->hasSessionToken(),
                                              buildLibrary->syncState());
        return area.hintKey == "builds.sync.needs_login" || area.offersRetry
               || buildLibrary->syncState().kind() == LumarokAsyncUIState::Kind::Failed
               || screen->importStatusKind() == "failed" || screen->syncStatusKind() == "failed";
    }
    // Reads the store and not the editor, so it tells what was really saved. It searches by name
    // because a new composition's id is not known beforehand, and returns a copy of the first
    // match, or nothing. Set S must be in the store.
    std::optional<TftCompSnapshot> storedComp(const std::string& name) const
    {
        const auto set = comps->findSet("S");
        for (const auto& comp : set->comps)
            if (comp.name == name)
                return comp;
        return std::nullopt;
    }
    // Null while no editor is open, as qobject_cast passes null through. The cases therefore
    // settle and assert before they use it.
    TftCompEditorModel* editor() const { return qobject_cast<TftCompEditorModel*>(screen->editorObject()); }

    // Members are built in the order they are declared and destroyed in reverse. The folder comes
    // first because the preferences file, the build store and the catalogs take their paths from
    // it.
    testsupport::TemporaryFolder folder;
    testsupport::StaticFileServer mirror;
    // Declared ahead of the queue, catalogs and sync service, which all keep hold of it.
    BackgroundRunner runner{4};
    UserDefaults defaults{QString::fromStdString((folder.path() / "defaults.ini").string())};
    std::shared_ptr<TftCompStore> comps = std::make_shared<TftCompStore>(defaults);
    std::shared_ptr<LeagueBuildStore> buildStore =
        std::make_shared<LeagueBuildStore>(QString::fromStdString(folder.path().string()));
    std::shared_ptr<LeagueClientWriteQueue> queue = std::make_shared<LeagueClientWriteQueue>(runner);
    std::shared_ptr<buildtests::MemoryPreferences> preferences = std::make_shared<buildtests::MemoryPreferences>();
    std::shared_ptr<hubtest::FakeSessionStore> sessionStore = std::make_shared<hubtest::FakeSessionStore>();
    // One repository behind the League library, its sync service, the TFT service and access(),
    // over the same session store that the constructor may give a token.
    std::shared_ptr<LumarokBuildSyncRepository> repository =
        std::make_shared<LumarokBuildSyncRepository>(sessionStore, nullptr, std::string());
    testsupport::FakeRiotGameSDK sdk;
    // Data Dragon is not reachable.
    std::shared_ptr<LeagueItemPriceCatalog> itemCatalog = std::make_shared<LeagueItemPriceCatalog>(
        [](const vedaziv::CancelToken&) -> vedaziv::RiotDataDragonSnapshot {
            throw vedaziv::RiotError::itemDataNotLoaded();
        },
        runner);
    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    // This and the next member refer into catalogs and must stay below it; the sync service
    // further down takes their addresses.
    TftItemCatalog& tftItems = catalogs.tftItems;
    TftChampionIconCatalog& champions = catalogs.champions;
    std::shared_ptr<LumarokTftBuildSyncService> tftService = std::make_shared<LumarokTftBuildSyncService>(
        LumarokTftBuildSyncService::Collaborators{repository, &defaults, nullptr, &tftItems, &champions, &runner});
    // These three start empty and are filled in the constructor body, since they need the scripted
    // client, the preferences and the stored set in place first.
    std::unique_ptr<MyBuildsViewModel> buildLibrary;
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    std::unique_ptr<TftCompLibraryViewModel> screen;
};

} // namespace

// Six entry points in two token states make twelve runs, each in a world of its own, so nothing
// saved by one case reaches the next.
TEST(SyncWithoutBackend, NoEntryPointAsksForASignInOrFailsAndSharingFlagsStay)
{
    const struct {
        const char* name;
        std::function<void(NoBackendWorld&)> act;
        const char* storedName; // the composition whose stored flag is checked, if any
        // Read only when storedName is set; the false beside a null name has no meaning.
        bool storedSharePublic;
    } entries[] = {
        {"League build saved",
         [](NoBackendWorld& w) {
             const auto saved = buildtests::build("B1", 266, 100);
             // An ASSERT inside one of these lambdas ends the lambda alone. The loop goes on to
             // its own checks.
             ASSERT_EQ(w.buildStore->upsert(saved), LeagueBuildWriteResult::written);
             // The build went straight into the store, past the view model, so the library is made
             // to read it before it applies it.
             w.buildLibrary->reload();
             w.settle();
             w.buildLibrary->applyToClient(saved);
         },
         nullptr, false},
        {"new TFT comp saved, shared publicly",
         [](NoBackendWorld& w) {
             w.screen->newComp("S");
             // The editor is asked for only after the work started by newComp is done.
             w.settle();
             ASSERT_NE(w.editor(), nullptr);
             w.editor()->setName("Fresh");
             w.editor()->setSharePublic(true);
             w.editor()->save();
         },
         "Fresh", true},
        {"shared TFT comp edited and saved",
         [](NoBackendWorld& w) {
             w.screen->editComp("S", "C1");
             w.settle();
             ASSERT_NE(w.editor(), nullptr);
             // Only the name changes, and it is what finds the composition afterwards. The flag is
             // not touched here, so the expected true has to come from the stored C1.
             w.editor()->setName("Shared again");
             w.editor()->save();
         },
         "Shared again", true},
        {"TFT comp imported",
         [](NoBackendWorld& w) {
             // The text carries a name and no sharing flag, and the result is expected to be
             // unshared.
             w.coordinator->importFromText(QStringLiteral(R"({"name":"Imported"})"), QStringLiteral("S"), false);
         },
         "Imported", false},
        {"TFT library shown (its pending uploads)",
         [](NoBackendWorld& w) { w.coordinator->uploadPendingComps(); },
         "Shared", true},
        {"set offered for upload",
         [](NoBackendWorld& w) {
             w.screen->toggleExpanded("S");
             w.settle();
             // The world stored a single set, so the first card is taken as that of S.
             const QVariantMap card = w.screen->cards()[0];
             EXPECT_FALSE(card["showsSharing"].toBool());
             EXPECT_FALSE(card["shareEnabled"].toBool());
         },
         "Shared", true},
    };
    for (const bool tokenLeft : {false, true}) {
        for (const auto& entry : entries) {
            SCOPED_TRACE(std::string(entry.name) + (tokenLeft ? ", a token left" : ", no token"));
            NoBackendWorld world(tokenLeft);
            entry.act(world);
            // Settled here for all cases, so an act may end right after the call that starts its
            // work.
            world.settle();
            std::string lines;
            for (const auto& line : world.shown())
                lines += line + "\n";
            EXPECT_FALSE(world.showsFailureOrSignIn()) << lines;
            // The preference says on, yet the library has to answer off, with a token or without
            // one.
            EXPECT_FALSE(world.buildLibrary->backendSyncEnabled());
            if (entry.storedName) {
                const auto stored = world.storedComp(entry.storedName);
                ASSERT_TRUE(stored) << entry.storedName;
                EXPECT_EQ(stored->sharePublic, entry.storedSharePublic);
                // No backend id may be noted, since that would mark the composition as uploaded
                // and keep it from going up later.
                EXPECT_FALSE(stored->remoteBuildId);
            }
            // The session is left as it was: a token from before is not dropped, and none appears
            // where there was none.
            EXPECT_EQ(world.sessionStore->token.has_value(), tokenLeft);
        }
    }
}

// Once a backend and a sign-in are there, what was saved without them goes up, shared as
// it was saved.
TEST(SyncWithoutBackend, ACompSavedWithoutABackendGoesUpOnceThereIsOne)
{
    NoBackendWorld world(false);
    world.screen->newComp("S");
    world.settle();
    ASSERT_NE(world.editor(), nullptr);
    world.editor()->setName("Later");
    world.editor()->setSharePublic(true);
    world.editor()->save();
    world.settle();
    // A copy taken before the upload; its id gives the expected backend id at the end.
    const auto saved = world.storedComp("Later");
    ASSERT_TRUE(saved);

    // The token alone stands for the sign-in. The world's own coordinator keeps the repository
    // without an address, so a second one is built below over the same store, preferences and
    // session.
    world.sessionStore->token = "tok";
    auto service = std::make_shared<tfttest::FakeTftSyncService>();
    TftCompImportCoordinator online(TftCompImportCoordinator::Collaborators{
        {world.comps,
         std::make_shared<LumarokBuildSyncRepository>(world.sessionStore, nullptr, "https://lumarok.test"),
         service, world.preferences, world.sessionStore, &world.runner},
        world.itemCatalog, &world.tftItems, &world.champions});
    online.startUp();
    bool done = false;
    // The callback is the only sign that the whole round has ended, so done is checked before the
    // results are read.
    online.uploadPendingComps([&] { done = true; });
    tfttest::settle(world.runner, service.get());
    EXPECT_TRUE(done);

    // Every composition of the set without a backend id, the one saved offline among them.
    std::vector<std::string> names;
    for (const auto& comp : service->synced)
        names.push_back(comp.name);
    // Compared as a whole list, so a composition sent twice, left out or sent in another order
    // fails too. "Later" stands last, after the two the set began with.
    EXPECT_EQ(names, (std::vector<std::string>{"Shared", "Private", "Later"}));
    const auto uploaded = world.storedComp("Later");
    ASSERT_TRUE(uploaded);
    // The fake service's id is "srv-" and the local id, so C1 would become srv-C1. Finding it in
    // the store shows that the answer was written back to the right composition.
    EXPECT_EQ(uploaded->remoteBuildId, "srv-" + saved->id);
    EXPECT_TRUE(uploaded->sharePublic);
}
