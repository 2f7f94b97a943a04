// The set card's rules as a table, and the library screen's view model over the import
// coordinator and its own set builder: status texts, create-and-expand, the expansion
// toggle, and the load confirmation (cancel calls nothing; confirm activates, refused
// while a game runs or for an empty set).

#include <unistd.h>

#include <cerrno>

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <tuple>

#include "app/core/AppStringCatalog.h"
#include "app/core/UserDefaults.h"
#include "app/shell/MainShellModel.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftPlannerWrittenSets.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "app/tftscreens/TftCompLibraryViewModel.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "tests/support/CallGate.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/StaticFileServer.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/WideTexts.h"

using namespace lumarok;

namespace {

TftLocalSet setOf(const std::string& id, std::vector<TftCompSnapshot> comps)
{
    TftLocalSet set;
    set.id = id;
    set.name = "Set " + id;
    set.comps = std::move(comps);
    return set;
}

} // namespace

TEST(TftSetCard, RulesTable)
{
    auto withTraits = tfttest::comp("A");
    for (int i = 0; i < 6; ++i)
        withTraits.traits.push_back({std::nullopt, "T" + std::to_string(i)});
    const TftLocalSet full = setOf("S", {withTraits, tfttest::comp("B")});
    const TftLocalSet empty = setOf("E", {});
    const struct {
        const char* name;
        const TftLocalSet* set;
        TftSetCardInputs inputs;
        bool load, gold, import, sharing, share, busy, copy;
    } cases[] = {
        {"inactive", &full, {false, false, std::nullopt, "code", std::nullopt, true, true}, true, true, true, true, true, false, true},
        {"active", &full, {true, false, "A", "code", std::nullopt, true, true}, true, false, true, true, true, false, true},
        {"empty set", &empty, {false, false, std::nullopt, "code", std::nullopt, false, true}, false, true, true, true, true, false, false},
        {"blocked", &full, {false, true, std::nullopt, "code", std::nullopt, false, true}, false, true, false, true, true, false, false},
        {"spaces and tabs", &full, {false, false, std::nullopt, " \t \t", std::nullopt, false, true}, true, true, false, true, true, false, false},
        {"a line break", &full, {false, false, std::nullopt, "\n", std::nullopt, false, true}, true, true, true, true, true, false, false},
        {"this set uploads", &full, {false, false, std::nullopt, "", std::string("S"), true, true}, true, true, false, true, false, true, true},
        {"another set uploads", &full, {false, false, std::nullopt, "", std::string("X"), true, true}, true, true, false, true, false, false, true},
        {"no remote id", &full, {false, false, std::nullopt, "", std::nullopt, false, true}, true, true, false, true, true, false, false},
        {"sync off or no token", &full, {false, false, std::nullopt, "", std::nullopt, true, false}, true, true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto state = tftSetCardState(*c.set, c.inputs);
        EXPECT_EQ(state.loadEnabled, c.load) << c.name;
        EXPECT_EQ(state.loadUsesGoldStyle, c.gold) << c.name;
        EXPECT_EQ(state.loadLabelKey, c.gold ? "tft.sets.action.load" : "tft.sets.action.reload") << c.name;
        EXPECT_EQ(state.importEnabled, c.import) << c.name;
        EXPECT_EQ(state.showsSharing, c.sharing) << c.name;
        EXPECT_EQ(state.shareEnabled, c.share) << c.name;
        EXPECT_EQ(state.shareBusy, c.busy) << c.name;
        EXPECT_EQ(state.showsCopyLink, c.copy) << c.name;
    }
    // Rows: the activate button only on the active set's card, disabled for the active
    // composition; the first four trait names.
    const auto active = tftSetCardState(full, {true, false, "A", "", std::nullopt, false, false});
    ASSERT_EQ(active.rows.size(), 2u);
    EXPECT_TRUE(active.rows[0].isActive);
    EXPECT_FALSE(active.rows[0].activateEnabled);
    EXPECT_EQ(active.rows[0].activateLabelKey, "tft.library.action.activated");
    EXPECT_TRUE(active.rows[1].activateEnabled);
    EXPECT_EQ(active.rows[1].activateLabelKey, "tft.library.action.activate_overlay");
    EXPECT_EQ(active.rows[0].traitLine, QString::fromUtf8("T0 · T1 · T2 · T3"));
    EXPECT_EQ(active.rows[1].traitLine, "");
    const auto inactive = tftSetCardState(full, {false, false, "A", "", std::nullopt, false, false});
    EXPECT_FALSE(inactive.rows[0].showsActivate);
    EXPECT_FALSE(inactive.rows[0].isActive);
}

// A row's title is the composition's name as the card shows it: whole within its bound,
// cut past it, and one character of many marks its base character and "…"; the stored
// name stays as it is.
TEST(TftSetCard, RowTitlesAreBoundedAsShown)
{
    const std::string marks = testsupport::wideText(testsupport::WideTextKind::combiningMarks, 1);
    const auto accented = [](std::size_t marks) {
        std::string text = "a";
        for (std::size_t i = 0; i < marks; ++i)
            text += "\u0301";
        return text;
    };
    const struct {
        const char* name;
        std::string compName;
        QString title;
    } cases[] = {
        {"within its bound", std::string(tftCompNameLimit, 'W'), QString(static_cast<qsizetype>(tftCompNameLimit), u'W')},
        {"past its bound", std::string(20'000, 'W'),
         QString(static_cast<qsizetype>(tftCompNameLimit) - 1, u'W') + QStringLiteral("…")},
        {"one character of 500,000 marks", marks, QStringLiteral("W…")},
        {"a letter and 30 marks", "Vi " + accented(30), QString::fromStdString("Vi " + accented(30))},
        {"a letter and 31 marks", "Vi " + accented(31), QStringLiteral("Vi …")},
        {"a letter and 31 marks first", accented(31), QStringLiteral("a…")},
        {"a letter and 95,990 marks", accented(95'990), QStringLiteral("a…")},
    };
    for (const auto& c : cases) {
        const TftLocalSet set = setOf("S", {tfttest::comp("A", c.compName)});
        const auto state = tftSetCardState(set, {true, false, "A", "", std::nullopt, false, false});
        ASSERT_EQ(state.rows.size(), 1u) << c.name;
        EXPECT_EQ(state.rows[0].title, c.title) << c.name;
        EXPECT_EQ(QString::fromStdString(boundedTftShownText(c.compName)), c.title) << c.name;
        EXPECT_EQ(set.comps[0].name, c.compName) << c.name;
    }
}

TEST(TftLibraryStatus, TextsOfKeysAndVerbatimMessages)
{
    const struct {
        LumarokAsyncUIState state;
        const char* locale;
        QString text;
    } cases[] = {
        {LumarokAsyncUIState::idle(), "en", ""},
        {LumarokAsyncUIState::loading(), "en", ""},
        {LumarokAsyncUIState::success("Reroll Comp"), "en", "Imported: Reroll Comp"},
        {LumarokAsyncUIState::success("Reroll Comp"), "de", "Importiert: Reroll Comp"},
        {LumarokAsyncUIState::failed("tft.import.error.in_game"), "en", AppStringCatalog::localized("tft.import.error.in_game", "en")},
        {LumarokAsyncUIState::failed("Set 17 nicht gefunden"), "en", "Set 17 nicht gefunden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tftLibraryStatusText(c.state, "tft.library.import.success", c.locale), c.text) << c.text.toStdString();
    EXPECT_NE(AppStringCatalog::localized("tft.import.error.in_game", "en"), "tft.import.error.in_game");
}

namespace {

class TftLibraryScreen : public tfttest::SyncFixture {
protected:
    TftLibraryScreen()
    {
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl());
        makeScreen();
    }
    // The coordinator and the screen over the fixture's store.
    void makeScreen()
    {
        screen.reset();
        coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(true), itemCatalog, &catalogs.tftItems,
                                                    &catalogs.champions});
        coordinator->startUp();
        screen = std::make_unique<TftCompLibraryViewModel>([this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{access(true), std::string("https://lumarok.test/")});
        });
        screen->setCoordinatorObject(coordinator.get());
    }
    ~TftLibraryScreen() override
    {
        settle();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL("");
    }

    QStringList expanded() const
    {
        QStringList ids;
        for (const QVariantMap& card : screen->cards())
            if (card["isExpanded"].toBool())
                ids.append(card["id"].toString());
        return ids;
    }

    testsupport::StaticFileServer mirror;
    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    std::unique_ptr<TftCompLibraryViewModel> screen;
};

} // namespace

TEST_F(TftLibraryScreen, CreatingASetExpandsItsCardAndTogglingCollapses)
{
    EXPECT_TRUE(screen->cards().isEmpty());
    screen->setNewSetName("  \t ");
    EXPECT_FALSE(screen->canCreateSet());
    screen->createSet();
    EXPECT_TRUE(screen->cards().isEmpty());
    EXPECT_EQ(screen->expandedSetId(), "");

    screen->setNewSetName("Reroll");
    EXPECT_TRUE(screen->canCreateSet());
    screen->createSet();
    ASSERT_EQ(screen->cards().size(), 1);
    const QString first = screen->cards()[0]["id"].toString();
    EXPECT_EQ(expanded(), QStringList{first});
    EXPECT_EQ(screen->newSetName(), "");

    screen->setNewSetName("Fast 8");
    screen->createSet();
    ASSERT_EQ(screen->cards().size(), 2);
    EXPECT_EQ(expanded().size(), 1);
    EXPECT_NE(expanded()[0], first); // the new card opened, the other closed
    screen->toggleExpanded(first);
    EXPECT_EQ(expanded(), QStringList{first});
    screen->toggleExpanded(first);
    EXPECT_TRUE(expanded().isEmpty());
}

TEST_F(TftLibraryScreen, LoadConfirmation)
{
    store->upsertSet(setOf("S", {tfttest::comp("A"), tfttest::comp("B"), tfttest::comp("C")}));
    store->upsertSet(setOf("E", {}));
    screen->reloadSets();
    ASSERT_EQ(screen->cards().size(), 2);

    // Cancel: nothing reaches the coordinator.
    screen->requestActivation("S");
    EXPECT_TRUE(screen->hasPendingActivation());
    EXPECT_EQ(screen->confirmMessage(), "3 comps will be written into the League client's TFT team planner."
                                         " They replace the teams the app made there for this TFT set; your own teams stay.");
    screen->cancelActivation();
    EXPECT_FALSE(screen->hasPendingActivation());
    EXPECT_FALSE(coordinator->activeSetId());
    EXPECT_EQ(coordinator->importState(), LumarokAsyncUIState::idle());

    // An empty set: refused by the coordinator, shown as the failed status.
    screen->requestActivation("E");
    screen->confirmActivation();
    EXPECT_FALSE(screen->hasPendingActivation());
    EXPECT_EQ(screen->importStatusKind(), "failed");
    EXPECT_EQ(screen->importStatusText(), AppStringCatalog::localized("tft.import.error.empty_set", "en"));

    // Confirm: the set becomes active; its card says so and the loaded-set line appears.
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
    for (const QVariantMap& card : screen->cards())
        EXPECT_EQ(card["isActive"].toBool(), card["id"].toString() == "S");
    EXPECT_EQ(screen->loadedSetSummary(), QString::fromUtf8("Set S · 3 comps"));

    // A set deleted while its confirmation is open: the confirmation activates nothing and
    // the set stays gone.
    store->upsertSet(setOf("D", {tfttest::comp("X")}));
    screen->reloadSets();
    screen->requestActivation("D");
    screen->deleteSet("D");
    settle();
    ASSERT_FALSE(store->findSet("D"));
    screen->confirmActivation();
    settle();
    EXPECT_FALSE(screen->hasPendingActivation());
    EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
    EXPECT_FALSE(store->findSet("D"));
}

// One composition is counted in the singular on the card, in the load confirmation and
// in the loaded-set line; every other count in the plural.
TEST_F(TftLibraryScreen, CountsOfCompositionsReadInTheSingularForOne)
{
    const struct {
        std::size_t count;
        const char* locale;
        const char* card;
        const char* confirmation;
        const char* summary;
    } cases[] = {
        {1, "en", "1 comp", "1 comp will be written into the League client's TFT team planner. It replaces the teams the app made there for this TFT set; your own teams stay.",
         "Set S · 1 comp"},
        {1, "de", "1 Comp", "1 Comp wird in den TFT-Teamplaner des League-Clients geschrieben. Sie ersetzt die Teams, die die App dort für dieses TFT-Set angelegt hat; deine eigenen Teams bleiben.",
         "Set S · 1 Comp"},
        {2, "en", "2 comps", "2 comps will be written into the League client's TFT team planner. They replace the teams the app made there for this TFT set; your own teams stay.",
         "Set S · 2 comps"},
        {2, "de", "2 Comps", "2 Comps werden in den TFT-Teamplaner des League-Clients geschrieben. Sie ersetzen die Teams, die die App dort für dieses TFT-Set angelegt hat; deine eigenen Teams bleiben.",
         "Set S · 2 Comps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + c.locale);
        std::vector<TftCompSnapshot> comps;
        for (std::size_t i = 0; i < c.count; ++i)
            comps.push_back(tfttest::comp("C" + std::to_string(i)));
        store->upsertSet(setOf("S", comps));
        screen->setLocale(QString::fromLatin1(c.locale));
        screen->reloadSets();
        ASSERT_EQ(screen->cards().size(), 1);
        EXPECT_EQ(screen->cards()[0]["compCountText"].toString(), QString::fromUtf8(c.card));
        screen->requestActivation("S");
        EXPECT_EQ(screen->confirmMessage(), QString::fromUtf8(c.confirmation));
        screen->confirmActivation();
        settle();
        EXPECT_EQ(screen->loadedSetSummary(), QString::fromUtf8(c.summary));
    }
}

// A loaded set stored with a name past its bound is named in the loaded-set line as its
// card names it: its first 119 characters and "…".
TEST_F(TftLibraryScreen, TheLoadedSetLineNamesALongSetAsItsCardDoes)
{
    TftLocalSet set = setOf("S", {tfttest::comp("A")});
    set.name = std::string(10'000, 'N');
    store->upsertSet(set);
    screen->reloadSets();
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    ASSERT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
    const QString shown = QString(static_cast<qsizetype>(tftCompKeyLimit) - 1, u'N') + QStringLiteral("\u2026");
    EXPECT_EQ(screen->cards()[0]["name"].toString(), shown);
    EXPECT_EQ(screen->loadedSetSummary(), shown + QString::fromUtf8(" · 1 comp"));
    EXPECT_EQ(store->findSet("S")->name.size(), 10'000u);
}

TEST_F(TftLibraryScreen, SharingFollowsSyncAndTokenAndCopyLinkFillsTheClipboard)
{
    TftLocalSet shared = setOf("S", {tfttest::comp("A")});
    shared.remoteSetId = "remote 7";
    store->upsertSet(shared);
    screen->reloadSets();
    const auto card = [&] { return screen->cards()[0]; };

    // Sync off: no sharing, even with a token; switching it on shows at the next expansion.
    preferences->preferences.backendSyncEnabled = false;
    screen->toggleExpanded("S");
    EXPECT_FALSE(card()["showsSharing"].toBool());
    preferences->preferences.backendSyncEnabled = true;
    EXPECT_FALSE(card()["showsSharing"].toBool()); // not read per frame
    screen->toggleExpanded("S");
    screen->toggleExpanded("S");
    settle(); // the token is read on the runner
    EXPECT_TRUE(card()["showsSharing"].toBool());
    EXPECT_TRUE(card()["showsCopyLink"].toBool());

    // No token: none of it.
    setToken(false);
    screen->toggleExpanded("S");
    screen->toggleExpanded("S");
    settle();
    EXPECT_FALSE(card()["showsSharing"].toBool());
    EXPECT_FALSE(card()["showsCopyLink"].toBool());

    QGuiApplication::clipboard()->setText("before");
    screen->copyLink("S");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://lumarok.test/import/set/remote%207");
    // A set never uploaded has no link: the clipboard keeps what it had.
    store->upsertSet(setOf("L", {}));
    screen->reloadSets();
    screen->copyLink("L");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://lumarok.test/import/set/remote%207");
}

TEST_F(TftLibraryScreen, BuiltInQmlItTakesTheSetBuilderOfTheServicesWhateverTheOrder)
{
    store->upsertSet(setOf("S", {tfttest::comp("A")}));
    ShellServices services;
    services.tftCompCoordinator = coordinator.get();
    int made = 0;
    services.makeTftSetBuilder = [this, &made] {
        ++made;
        return std::make_unique<TftSetBuilderCoordinator>(
            TftSetBuilderCoordinator::Collaborators{access(true), std::string("https://lumarok.test/")});
    };
    // As QML may set them: the locale before the services, then the component completes.
    TftCompLibraryViewModel fromQml;
    fromQml.classBegin();
    fromQml.setLocale("de");
    fromQml.setServicesObject(&services);
    fromQml.componentComplete();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(fromQml.coordinatorObject(), coordinator.get());
    ASSERT_EQ(fromQml.cards().size(), 1);
    EXPECT_EQ(fromQml.cards()[0]["compCountText"].toString(), "1 Comp");
}

TEST_F(TftLibraryScreen, ImportingIntoACardShowsTheCompositionAndTheSuccessTemplate)
{
    store->upsertSet(setOf("S", {tfttest::comp("A")}));
    screen->reloadSets();
    screen->toggleExpanded("S");
    screen->setImportText(" \t ");
    EXPECT_FALSE(screen->cards()[0]["importEnabled"].toBool());
    screen->setImportText(R"({"name":"Bruisers"})");
    EXPECT_EQ(coordinator->importURLText(), R"({"name":"Bruisers"})"); // the one text of every card
    EXPECT_TRUE(screen->cards()[0]["importEnabled"].toBool());

    screen->importInto("S");
    for (int round = 0; round < 100 && coordinator->importState().kind() != LumarokAsyncUIState::Kind::Success; ++round)
        settle();
    EXPECT_EQ(screen->importStatusKind(), "success");
    EXPECT_EQ(screen->importStatusText(), "Imported: Bruisers");
    // The card shows the stored set: the new composition is there.
    const QVariantMap card = screen->cards()[0];
    EXPECT_EQ(card["compCount"].toInt(), 2);
    QStringList titles;
    for (const QVariant& row : card["rows"].toList())
        titles.append(row.toMap()["title"].toString());
    EXPECT_TRUE(titles.contains("Bruisers")) << titles.join(", ").toStdString();
}

TEST_F(TftLibraryScreen, EditThenSaveUpdatesTheCardOfItsSet)
{
    store->upsertSet(setOf("S", {tfttest::comp("A"), tfttest::comp("B")}));
    screen->reloadSets();
    screen->editComp("S", "A");
    ASSERT_TRUE(coordinator->editingComp());
    EXPECT_EQ(coordinator->editingComp()->id, "A");
    EXPECT_FALSE(coordinator->editingTargetSetId());
    EXPECT_TRUE(screen->isEditorPresented());
    EXPECT_TRUE(screen->hasEditingComp());

    auto edited = *coordinator->editingComp();
    edited.name = "Renamed";
    screen->saveEditedComp(edited);
    settle();
    screen->setIsEditorPresented(false);
    EXPECT_EQ(screen->editor(), nullptr);
    // Through the sheet's editor: its own copy, saved once, then the sheet goes.
    screen->editComp("S", "B");
    ASSERT_NE(screen->editor(), nullptr);
    auto* editor = screen->editor();
    editor->setName("Second renamed");
    // The coordinator's composition is untouched until the save.
    EXPECT_EQ(coordinator->editingComp()->name, "Comp B");
    editor->save();
    settle();
    EXPECT_FALSE(screen->isEditorPresented());
    EXPECT_EQ(screen->editor(), nullptr);

    QStringList titles;
    for (const QVariant& row : screen->cards()[0]["rows"].toList())
        titles.append(row.toMap()["title"].toString());
    EXPECT_EQ(titles, (QStringList{"Renamed", "Second renamed"}));
}

TEST_F(TftLibraryScreen, EditAndLoadTakeTheStoredCopyNotTheCardsAfterABackgroundUpload)
{
    store->upsertSet(setOf("S", {tfttest::comp("A"), tfttest::comp("B")}));
    screen->reloadSets();
    // The background upload writes the build ids into the store; the cards' copies stay.
    coordinator->uploadPendingComps();
    settle();
    ASSERT_EQ(store->findSet("S")->comps.at(0).remoteBuildId, "srv-A");

    screen->editComp("S", "A");
    ASSERT_TRUE(coordinator->editingComp());
    EXPECT_EQ(coordinator->editingComp()->remoteBuildId, "srv-A");
    ASSERT_NE(screen->editor(), nullptr);
    screen->editor()->setName("Umbenannt");
    screen->editor()->save();
    settle();
    EXPECT_EQ(store->findSet("S")->comps.at(0).name, "Umbenannt");
    EXPECT_EQ(store->findSet("S")->comps.at(0).remoteBuildId, "srv-A");

    // Loading the set puts the stored copies, build ids and all, into the overlay's library.
    store->upsertSet(setOf("T", {tfttest::comp("C")}));
    screen->reloadSets();
    screen->requestActivation("T");
    coordinator->uploadPendingComps();
    settle();
    screen->confirmActivation();
    settle();
    ASSERT_EQ(coordinator->library().size(), 1u);
    EXPECT_EQ(coordinator->library()[0].remoteBuildId, "srv-C");
    EXPECT_EQ(store->loadComps().at(0).remoteBuildId, "srv-C");

    screen->removeComp("A");
    settle();
    EXPECT_EQ(service->deleted, std::vector<std::string>{"srv-A"});
}

TEST_F(TftLibraryScreen, ANewCompositionGoesToTheSetItsSheetWasOpenedForWhenAnImportEndsMeanwhile)
{
    store->upsertSet(setOf("S1", {tfttest::comp("A")}));
    store->upsertSet(setOf("S2", {}));
    screen->reloadSets();
    screen->newComp("S1");
    ASSERT_NE(screen->editor(), nullptr);
    const std::string newId = coordinator->editingComp()->id;
    // An import into S2 ends while the sheet is up.
    coordinator->completeImport(tfttest::comp("I", "Importiert"), "S2");
    EXPECT_EQ(coordinator->editingTargetSetId(), "S2");

    screen->editor()->setName("Meine neue");
    screen->editor()->save();
    settle();
    const auto holder = store->findSetContainingComp(newId);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->id, "S1");
    EXPECT_EQ(tfttest::ids(store->findSet("S2")->comps), std::vector<std::string>{"I"});
}

// The notice says only what happened: a list that loaded in part says that everything
// readable was loaded, a value that is no list at all says that nothing of it was; both
// name the settings key that keeps the damaged data, in either language.
TEST_F(TftLibraryScreen, TheDamageNoticeSaysWhatLoadedAndWhereTheDataWasKept)
{
    const struct {
        const char* name;
        QByteArray setsValue;
        bool nothingLoaded;
        const char* english;
        const char* german;
    } cases[] = {
        {"a list with an unreadable set", R"([{"id":1}])", false,
         "Part of your TFT library was damaged. Everything readable was loaded;",
         "Ein Teil deiner TFT-Bibliothek war beschädigt. Alles Lesbare wurde geladen;"},
        {"no list at all", R"({"sets":)", true, "Part of your TFT library could not be read at all, so nothing",
         "Ein Teil deiner TFT-Bibliothek ließ sich gar nicht lesen, daher wurde nichts davon geladen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setData(TftCompStore::setsKey, c.setsValue);
        coordinator->startUp();
        ASSERT_EQ(coordinator->libraryDamage().size(), 1u);
        const auto& damage = coordinator->libraryDamage().front();
        EXPECT_EQ(damage.unreadableValue, c.nothingLoaded);
        EXPECT_TRUE(damage.asideKey.startsWith(QStringLiteral("lumarok.tft.sets.library.unreadable")));
        EXPECT_EQ(defaults.data(damage.asideKey), c.setsValue);
        for (const auto& [locale, start, quoted] :
             {std::tuple{"en", c.english, QStringLiteral("“%1”")}, std::tuple{"de", c.german, QStringLiteral("„%1“")}}) {
            SCOPED_TRACE(locale);
            screen->setLocale(QString::fromLatin1(locale));
            const QString text = screen->libraryDamageText();
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(start))) << text.toStdString();
            EXPECT_TRUE(text.contains(quoted.arg(damage.asideKey))) << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("Everything readable")) || text.contains(QStringLiteral("Alles Lesbare")),
                      !c.nothingLoaded);
        }
        screen->dismissLibraryDamage();
        EXPECT_TRUE(screen->libraryDamageText().isEmpty());
    }
}

TEST_F(TftLibraryScreen, TheDamageNoticeCanBeDismissed)
{
    defaults.setData(TftCompStore::setsKey, "[{\"id\":1}]");
    coordinator->startUp();
    EXPECT_TRUE(screen->libraryDamaged());
    int changes = 0;
    QObject::connect(screen.get(), &TftCompLibraryViewModel::statusChanged, [&] { ++changes; });
    screen->dismissLibraryDamage();
    EXPECT_FALSE(screen->libraryDamaged());
    EXPECT_GE(changes, 1);
    screen->reloadSets();
    EXPECT_FALSE(screen->libraryDamaged());
}

namespace {

// The library screen over the real team-planner bridge: the League client and the mirror
// of the planner's champion list are loopback fakes.
class TftLibraryPlanner : public tfttest::SyncFixture, protected tfttest::PlannerWorld {
protected:
    TftLibraryPlanner() { open(); }
    ~TftLibraryPlanner() override { settle(); }

    // The coordinator, started up over the stored library, and the screen over it.
    void open()
    {
        coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(true), itemCatalog, &catalogs.tftItems,
                                                    &catalogs.champions, bridge});
        coordinator->startUp();
        screen = std::make_unique<TftCompLibraryViewModel>([this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{access(true), std::string("https://lumarok.test/")});
        });
        screen->setCoordinatorObject(coordinator.get());
    }
    // The application started again over the same data, as it starts: the start's look waits
    // for the account, which the hub learns afterwards (followAccount).
    void restart()
    {
        screen.reset();
        coordinator.reset();
        open();
        coordinator->teamPlanner().lookForCutShortLoad();
    }

    // The user's own team in the planner, as plannerState lists it.
    static inline const std::string userTeam = "TFTSet13: Meine Lieblings-Comp [TFT13_Jinx, TFT13_Vi]";
    void addUsersTeam() { planner.addTeam("TFTSet13", {"t-user", "Meine Lieblings-Comp", {"TFT13_Jinx", "TFT13_Vi"}}); }
    // The set "S" ("Nacht") of two compositions, stored and not loaded.
    void storeNightSet()
    {
        store->upsertSet({"S", "Nacht", {tfttest::compWith("N1", {"TFT13_Vi"}), tfttest::compWith("N2", {"TFT13_Jinx"})},
                          std::nullopt, false});
    }

    // Imported into a set through the page; waits for the import's success and the planner
    // write it starts.
    void importIntoAndWait(const QString& text, const char* setId)
    {
        screen->setImportText(text);
        screen->importInto(QString::fromLatin1(setId));
        for (int round = 0; round < 100
                            && !(coordinator->importState().kind() == LumarokAsyncUIState::Kind::Success
                                 && coordinator->teamPlanner().teamPlannerState().kind() != LumarokAsyncUIState::Kind::Loading);
             ++round)
            settle();
        settle();
    }

    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    std::unique_ptr<TftCompLibraryViewModel> screen;
};

} // namespace

// Loading a set makes it the overlay's whatever the League client says; when the set could
// not be written into the client's team planner, the status says so, with the reason, in
// the screen's language.
TEST_F(TftLibraryPlanner, AFailedPlannerWriteShowsBesideTheActivationInBothLanguages)
{
    storeNightSet();
    screen->reloadSets();
    // A mirror that is gone: its port refuses.
    const std::string goneMirror = std::make_unique<testsupport::StaticFileServer>()->baseUrl();
    const auto plannerCache = plannerFolder.path() / "caches" / "planner.json";

    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> restore;
        const char* reasonKey;
        QString en;
        QString de;
    } cases[] = {
        {"the League client refuses the set",
         [&] {
             planner.intercept = [](const testsupport::FakeLeagueClient::Request& request)
                 -> std::optional<testsupport::FakeLeagueClient::Reply> {
                 if (request.method == "GET")
                     return std::nullopt;
                 return testsupport::FakeLeagueClient::json(
                     R"({"errorCode":"RPC_ERROR","httpStatus":400,"message":"Invalid team"})", 400);
             };
         },
         // No team of the set could be written: the planner import reports the client's failure.
         [&] { planner.intercept = nullptr; }, "builds.client_error.client_failed",
         QString::fromUtf8("Set “Nacht” is active for the overlay; the League client's team planner could not be "
                           "written: The League client ran into an error. Try again in a moment."),
         QString::fromUtf8("Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht "
                           "beschrieben werden: Im League Client ist ein Fehler aufgetreten. Versuche es gleich noch "
                           "einmal.")},
        {"no League client", [&] { removeClient(); }, [&] { startClient(); }, "builds.client_error.not_running",
         QString::fromUtf8("Set “Nacht” is active for the overlay; the League client's team planner could not be "
                           "written: The League client is not running or cannot be reached. Start it and sign in."),
         QString::fromUtf8("Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht "
                           "beschrieben werden: Der League Client läuft nicht oder ist nicht erreichbar. Starte ihn "
                           "und melde dich an.")},
        // A lockfile left behind, its port closed: said as without a lockfile, not as the
        // client's own failure.
        {"the League client's port refuses the connection",
         [&] {
             plannerFolder.write(std::filesystem::relative(testsupport::fakeLockfilePath(plannerFolder.path()),
                                                           plannerFolder.path()),
                                 "LeagueClient:1:" + std::to_string(testsupport::closedLoopbackPort()) + ":pw:https");
         },
         [&] { startClient(); }, "builds.client_error.not_running",
         QString::fromUtf8("Set “Nacht” is active for the overlay; the League client's team planner could not be "
                           "written: The League client is not running or cannot be reached. Start it and sign in."),
         QString::fromUtf8("Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht "
                           "beschrieben werden: Der League Client läuft nicht oder ist nicht erreichbar. Starte ihn "
                           "und melde dich an.")},
        {"the planner's champion list cannot be loaded",
         [&] {
             std::filesystem::remove(plannerCache);
             vedaziv::StaticDataSettings::setCommunityDragonBaseURL(goneMirror);
         },
         [&] { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl()); },
         "tft.import.error.planner_catalog_unavailable",
         QString::fromUtf8("Set “Nacht” is active for the overlay; the League client's team planner could not be "
                           "written: The team planner's champion list could not be loaded."),
         QString::fromUtf8("Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht "
                           "beschrieben werden: Die Champion-Liste des Team-Planers konnte nicht geladen werden.")},
    };
    const auto load = [&] {
        screen->setLocale("en");
        screen->requestActivation("S");
        screen->confirmActivation();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        load();
        EXPECT_EQ(screen->importStatusKind(), "loading");
        EXPECT_EQ(screen->importStatusText(),
                  QString::fromUtf8("Set “Nacht” is active for the overlay; it is being written into the League "
                                    "client's team planner …"));
        settle();
        // The activation stands.
        EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
        EXPECT_EQ(coordinator->activeCompId(), std::optional<std::string>("N1"));
        EXPECT_EQ(screen->loadedSetSummary(), QString::fromUtf8("Nacht · 2 comps"));
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(), LumarokAsyncUIState::failed(QString::fromLatin1(c.reasonKey)));
        EXPECT_EQ(screen->importStatusKind(), "failed");
        EXPECT_EQ(screen->importStatusText(), c.en);
        screen->setLocale("de");
        EXPECT_EQ(screen->importStatusKind(), "failed");
        EXPECT_EQ(screen->importStatusText(), c.de);

        // Once the cause is gone, loading again writes the set and says so.
        c.restore();
        load();
        settle();
        EXPECT_EQ(screen->importStatusKind(), "success");
        EXPECT_EQ(screen->importStatusText(),
                  QString::fromUtf8("Set “Nacht” is active for the overlay; all 2 comps are written into the League "
                                    "client's team planner."));
        EXPECT_EQ(teamChampions("TFTSet13"), (std::vector<std::vector<std::string>>{{"TFT13_Vi"}, {"TFT13_Jinx"}}));
        // Any other outcome replaces the planner's.
        coordinator->setImportState(LumarokAsyncUIState::failed("tft.import.error.invalid_url"));
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(), LumarokAsyncUIState::idle());
        EXPECT_EQ(screen->importStatusText(), AppStringCatalog::localized("tft.import.error.invalid_url", "en"));
    }
}

// A composition imported into the loaded set is stored and stays the import's success
// whatever the team planner answers; the line beside it names the composition and the
// set, and says whether the planner took it and, when not, why, in the screen's language.
TEST_F(TftLibraryPlanner, AnImportIntoTheLoadedSetSaysWhetherThePlannerTookIt)
{
    storeNightSet();
    screen->reloadSets();
    screen->setLocale("en");
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    ASSERT_EQ(teamChampions("TFTSet13"), (std::vector<std::vector<std::string>>{{"TFT13_Vi"}, {"TFT13_Jinx"}}));

    const auto refuseWrites = [](const testsupport::FakeLeagueClient::Request& request)
        -> std::optional<testsupport::FakeLeagueClient::Reply> {
        if (request.method == "GET")
            return std::nullopt;
        return testsupport::FakeLeagueClient::json(R"({"errorCode":"RPC_ERROR","httpStatus":500,"message":"boom"})", 500);
    };
    const struct {
        const char* name;
        const char* json;
        bool refuses;
        const char* kind;
        const char* en;
        const char* de;
    } cases[] = {
        {"the planner does not know the set's version",
         R"({"name":"Neon","setVersion":"42","units":[{"championKey":"TFT42_Vi"}]})", false, "failed",
         "Imported: “Neon” into set “Nacht”; the League client's team planner could not take the comp: The team "
         "planner does not know the set TFTSet42.",
         "Importiert: „Neon“ ins Set „Nacht“; der Teamplaner des League-Clients konnte die Comp nicht übernehmen: Der "
         "Team-Planer kennt das Set TFTSet42 nicht."},
        {"a composition without units", R"({"name":"Leer","setVersion":"13","units":[]})", false, "failed",
         "Imported: “Leer” into set “Nacht”; the League client's team planner could not take the comp: The comp has "
         "no champion the team planner knows.",
         "Importiert: „Leer“ ins Set „Nacht“; der Teamplaner des League-Clients konnte die Comp nicht übernehmen: Die "
         "Comp hat keinen Champion, den der Teamplaner kennt."},
        {"the League client answers 500", R"({"name":"Ekko","setVersion":"13","units":[{"championKey":"TFT13_Ekko"}]})",
         true, "failed",
         "Imported: “Ekko” into set “Nacht”; the League client's team planner could not take the comp: The League "
         "client ran into an error. Try again in a moment.",
         "Importiert: „Ekko“ ins Set „Nacht“; der Teamplaner des League-Clients konnte die Comp nicht übernehmen: Im "
         "League Client ist ein Fehler aufgetreten. Versuche es gleich noch einmal."},
        {"the planner takes it", R"({"name":"Amumu","setVersion":"13","units":[{"championKey":"TFT13_Amumu"}]})", false,
         "success",
         "Imported: “Amumu” into set “Nacht”; the comp is written into the League client's team planner.",
         "Importiert: „Amumu“ ins Set „Nacht“; die Comp steht im Teamplaner des League-Clients."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        planner.intercept = c.refuses ? std::function(refuseWrites) : nullptr;
        const auto teamsBefore = teamChampions("TFTSet13");
        screen->setLocale("en");
        importIntoAndWait(QString::fromUtf8(c.json), "S");
        // Stored in the loaded set, and the import's own success stands.
        const std::string name = vedaziv::json::Json::parse(c.json).at("name").get<std::string>();
        const auto set = store->findSet("S");
        ASSERT_TRUE(set);
        EXPECT_TRUE(std::any_of(set->comps.begin(), set->comps.end(),
                                [&](const TftCompSnapshot& comp) { return comp.name == name; }));
        EXPECT_EQ(coordinator->importState(), LumarokAsyncUIState::success(QString::fromStdString(name)));
        const auto teams = teamChampions("TFTSet13");
        if (c.kind == std::string("success"))
            EXPECT_NE(std::find(teams.begin(), teams.end(), std::vector<std::string>{"TFT13_Amumu"}), teams.end());
        else
            EXPECT_EQ(teams, teamsBefore);
        EXPECT_EQ(screen->importStatusKind().toStdString(), c.kind);
        EXPECT_EQ(screen->importStatusText().toStdString(), c.en);
        screen->setLocale("de");
        EXPECT_EQ(screen->importStatusText().toStdString(), c.de);
    }
    planner.intercept = nullptr;
}

namespace {

// Imports the text into the set and waits until the import ended and the planner answered.
void importAndWait(TftCompLibraryViewModel& screen, TftCompImportCoordinator& coordinator, const QString& text,
                   const char* setId, const std::function<void()>& settle)
{
    screen.setImportText(text);
    screen.importInto(QString::fromLatin1(setId));
    for (int round = 0; round < 100
                        && !(coordinator.importState().kind() != LumarokAsyncUIState::Kind::Loading
                             && coordinator.teamPlanner().teamPlannerState().kind() != LumarokAsyncUIState::Kind::Loading);
         ++round)
        settle();
    settle();
}

} // namespace

// A team-planner code imported into a set that is not loaded writes its own team, named
// after the composition as stored, into a new team of the application's; the team of the
// previous code goes only once the new one took its champions, so when the client refuses
// them, the previous code's team keeps its own. The import's line says what the planner did,
// in the screen's language.
TEST_F(TftLibraryPlanner, ACodesOwnWriteNamesItsTeamAndSaysWhatItDid)
{
    using Reply = std::optional<testsupport::FakeLeagueClient::Reply>;
    const auto refusesChampions = [](const testsupport::FakeLeagueClient::Request& request) -> Reply {
        if (request.method == "POST" && (request.path.ends_with("/champions") || request.path.ends_with("/import")))
            return testsupport::FakeLeagueClient::json(R"({"errorCode":"RPC_ERROR","httpStatus":500,"message":"boom"})",
                                                       500);
        return std::nullopt;
    };
    const struct {
        const char* name;
        std::function<Reply(const testsupport::FakeLeagueClient::Request&)> intercept;
        const char* kind;
        const char* en; // %1: the composition's name
        const char* de;
    } cases[] = {
        {"the client takes it", nullptr, "success",
         "Imported: “%1” into set “Tag”; the comp is written into the League client's team planner.",
         "Importiert: „%1“ ins Set „Tag“; die Comp steht im Teamplaner des League-Clients."},
        {"the client refuses the champions", refusesChampions, "failed",
         "Imported: “%1” into set “Tag”; the League client's team planner could not take the comp: The League client "
         "ran into an error. Try again in a moment.",
         "Importiert: „%1“ ins Set „Tag“; der Teamplaner des League-Clients konnte die Comp nicht übernehmen: Im League "
         "Client ist ein Fehler aufgetreten. Versuche es gleich noch einmal."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        planner.clear();
        planner.addTeam("TFTSet13", {"user-team", "Meine Lieblings-Comp", {"TFT13_Amumu"}});
        store->upsertSet({"T", "Tag", {tfttest::compWith("T1", {"TFT13_Ekko"})}, std::nullopt, false});
        screen->reloadSets();
        screen->setLocale("en");
        // The previous code's team: Vi.
        importAndWait(*screen, *coordinator, QStringLiteral("02001TFTSet13"), "T", [this] { settle(); });
        const std::string previousName = store->findSet("T")->comps.back().name;
        ASSERT_EQ(screen->importStatusKind(), "success");
        ASSERT_EQ(planner.teams("TFTSet13").size(), 2u);
        const auto previous = planner.teams("TFTSet13")[1];
        EXPECT_EQ(previous.name, previousName);
        EXPECT_EQ(previous.champions, std::vector<std::string>{"TFT13_Vi"});

        // The next code: Vi and Jinx.
        planner.intercept = c.intercept;
        importAndWait(*screen, *coordinator, QStringLiteral("0200100aTFTSet13"), "T", [this] { settle(); });
        planner.intercept = nullptr;
        const std::string name = store->findSet("T")->comps.back().name;
        ASSERT_NE(name, previousName);
        EXPECT_EQ(coordinator->importState(), LumarokAsyncUIState::success(QString::fromStdString(name)));
        const auto teams = planner.teams("TFTSet13");
        ASSERT_FALSE(teams.empty());
        EXPECT_EQ(teams[0].name, "Meine Lieblings-Comp");
        EXPECT_EQ(teams[0].champions, std::vector<std::string>{"TFT13_Amumu"});
        ASSERT_EQ(teams.size(), 2u);
        if (c.kind == std::string("success")) {
            EXPECT_EQ(teams[1].name, name);
            EXPECT_EQ(teams[1].champions, (std::vector<std::string>{"TFT13_Vi", "TFT13_Jinx"}));
            EXPECT_NE(teams[1].id, previous.id);
        } else {
            EXPECT_EQ(teams[1].id, previous.id);
            EXPECT_EQ(teams[1].name, previousName);
            EXPECT_EQ(teams[1].champions, std::vector<std::string>{"TFT13_Vi"}) << "the previous champions stay";
        }
        EXPECT_EQ(screen->importStatusKind().toStdString(), c.kind);
        EXPECT_EQ(screen->importStatusText().toStdString(),
                  QString::fromUtf8(c.en).arg(QString::fromStdString(name)).toStdString());
        screen->setLocale("de");
        EXPECT_EQ(screen->importStatusText().toStdString(),
                  QString::fromUtf8(c.de).arg(QString::fromStdString(name)).toStdString());
    }
}

// Where the record of the application's teams cannot be written (a folder in its place),
// neither a load nor a code's own write makes a team, and the line says why, in the
// screen's language; a damaged record is kept aside, and the load's line says so once.
TEST_F(TftLibraryPlanner, ARecordThatCannotBeWrittenMakesNoTeamAndTheLineSaysSo)
{
    const auto recordFile = plannerFolder.path() / "data" / vedaziv::TftPlannerRecord::fileName;
    storeNightSet();
    store->upsertSet({"T", "Tag", {tfttest::compWith("T1", {"TFT13_Ekko"})}, std::nullopt, false});
    screen->reloadSets();
    const auto load = [&] {
        screen->requestActivation("S");
        screen->confirmActivation();
        settle();
    };
    const auto keptAsideFile = [&]() -> std::string {
        for (const auto& entry : std::filesystem::directory_iterator(recordFile.parent_path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                return entry.path().filename().string();
        return "<none>";
    };

    // A folder in the record's place.
    planner.addTeam("TFTSet13", {"user-team", "Meine Lieblings-Comp", {"TFT13_Amumu"}});
    std::filesystem::create_directories(recordFile / "inside");
    screen->setLocale("en");
    load();
    EXPECT_EQ(screen->importStatusKind(), "failed");
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set “Nacht” is active for the overlay; the League client's team planner could not be written: Lumarok "
              "cannot keep track of its teams: a folder lies where its record of teams belongs. No team was written.");
    screen->setLocale("de");
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht beschrieben werden: "
              "Lumarok kann sich seine Teams nicht merken: Wo sein Verzeichnis der Teams liegt, liegt ein Ordner. Kein "
              "Team wurde geschrieben.");
    importAndWait(*screen, *coordinator, QStringLiteral("02001TFTSet13"), "T", [this] { settle(); });
    const std::string codeName = store->findSet("T")->comps.back().name;
    EXPECT_EQ(screen->importStatusKind(), "failed");
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Importiert: „" + codeName + "“ ins Set „Tag“; der Teamplaner des League-Clients konnte die Comp nicht "
              "übernehmen: Lumarok kann sich seine Teams nicht merken: Wo sein Verzeichnis der Teams liegt, liegt ein "
              "Ordner. Kein Team wurde geschrieben.");
    ASSERT_EQ(planner.teams("TFTSet13").size(), 1u) << "no team was made";
    EXPECT_EQ(planner.teams("TFTSet13")[0].champions, std::vector<std::string>{"TFT13_Amumu"});
    EXPECT_TRUE(std::filesystem::is_directory(recordFile / "inside"));

    // A damaged record: kept aside, said on the load's line, once.
    std::filesystem::remove_all(recordFile);
    plannerFolder.write(std::filesystem::path("data") / vedaziv::TftPlannerRecord::fileName, "{broken");
    screen->setLocale("en");
    load();
    const std::string kept = keptAsideFile();
    EXPECT_EQ(screen->importStatusKind(), "success");
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set “Nacht” is active for the overlay; all 2 comps are written into the League client's team planner. "
              "Lumarok set its damaged record of teams aside as “" + kept + "”; the teams it named now count as yours.");
    screen->setLocale("de");
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; alle 2 Comps stehen im Teamplaner des League-Clients. Sein "
              "beschädigtes Verzeichnis der Teams hat Lumarok als „" + kept + "“ beiseitegelegt; die Teams, die es "
              "nannte, zählen nun als deine.");
    EXPECT_EQ(teamChampions("TFTSet13"),
              (std::vector<std::vector<std::string>>{{"TFT13_Amumu"}, {"TFT13_Vi"}, {"TFT13_Jinx"}}));
    load();
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; alle 2 Comps stehen im Teamplaner des League-Clients.");
    EXPECT_EQ(teamChampions("TFTSet13"),
              (std::vector<std::vector<std::string>>{{"TFT13_Amumu"}, {"TFT13_Vi"}, {"TFT13_Jinx"}}));

    // A client signed in to no account: the teams could not be kept apart by account, so
    // none is made.
    planner.switchAccount("");
    screen->setLocale("en");
    load();
    EXPECT_EQ(screen->importStatusKind(), "failed");
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set “Nacht” is active for the overlay; the League client's team planner could not be written: Lumarok "
              "cannot keep track of its teams: the League client names no signed-in account. No team was written.");
    screen->setLocale("de");
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht beschrieben werden: "
              "Lumarok kann sich seine Teams nicht merken: Der League Client nennt kein angemeldetes Konto. Kein Team "
              "wurde geschrieben.");
    EXPECT_TRUE(planner.teamsOf("", "TFTSet13").empty());
    planner.switchAccount(testsupport::FakeTftPlanner::firstAccount);
    EXPECT_EQ(teamChampions("TFTSet13"),
              (std::vector<std::vector<std::string>>{{"TFT13_Amumu"}, {"TFT13_Vi"}, {"TFT13_Jinx"}}));
}

// A load the application was closed during is said at the next start on its own account,
// on the set's line, in the screen's language, with what puts the planner right; a start
// on another account says nothing of it, the next load of the set on its account ends it,
// and the start after that says nothing. A mark kept without an account (an older record)
// is said on every account until a load ends it.
TEST_F(TftLibraryPlanner, ALoadCutShortIsSaidAtTheNextStartOnItsAccountUntilTheSetIsLoadedAgain)
{
    const std::string a = testsupport::FakeTftPlanner::firstAccount;
    const std::string b = "puuid-b";
    addUsersTeam();
    storeNightSet();
    screen->reloadSets();
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    // The next load on A is cut short after its first team: the application quits.
    const auto cancel = vedaziv::CancelToken::make();
    planner.intercept = [cancel](const testsupport::FakeLeagueClient::Request& request)
        -> std::optional<testsupport::FakeLeagueClient::Reply> {
        // The first team's name is its last request.
        if (request.method == "PATCH" && request.path.ends_with("/Comp N1"))
            cancel.cancel();
        return std::nullopt;
    };
    const vedaziv::LCUClient quitting(lcu.credentials(), lcu.session(), cancel, plannerFolder.path() / "caches",
                                      plannerFolder.path() / "data");
    EXPECT_ANY_THROW(
        quitting.replaceTftPlannerTeams("TFTSet13", {{"Comp N1", {"TFT13_Vi"}}, {"Comp N2", {"TFT13_Jinx"}}}));
    planner.intercept = nullptr;
    ASSERT_EQ(plannerState().size(), 4u) << testing::PrintToString(plannerState());

    // Started again, with that data, the client signed in to `account`.
    const auto start = [&](const std::string& account) {
        planner.switchAccount(account);
        restart();
        screen->setLocale("de");
        screen->reloadSets();
        settle();
        // The hub learns the account after the start.
        EXPECT_EQ(screen->setWriteStatusKind(), "idle");
        coordinator->teamPlanner().followAccount(QString::fromStdString(account));
        settle();
    };
    const QString cutShortDe = QString::fromUtf8(
        "Lumarok hat sein letztes Laden in den Teamplaner des League-Clients nicht beendet: Er kann mehr Teams von "
        "Lumarok halten als die Comps von Set „Nacht“. „Neu laden“ bringt ihn in Ordnung.");
    // On B: not a word of A's load; B's planner holds nothing of the set.
    start(b);
    EXPECT_EQ(screen->setWriteStatusKind(), "notice");
    EXPECT_EQ(screen->setWriteStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; im Teamplaner dieses League-Kontos steht es noch nicht. „Laden“ "
              "schreibt es hinein.");
    start(a);
    EXPECT_EQ(screen->setWriteStatusKind(), "failed");
    screen->setLocale("en");
    EXPECT_EQ(screen->setWriteStatusText().toStdString(),
              "Lumarok's last load into the League client's team planner did not finish: it may hold more of Lumarok's "
              "teams than the comps of set “Nacht”. “Reload” puts it right.");
    screen->setLocale("de");
    EXPECT_EQ(screen->setWriteStatusText(), cutShortDe);

    // "Neu laden" puts it right, and says so.
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    EXPECT_EQ(plannerState(),
              (std::vector<std::string>{"TFTSet13: Comp N1 [TFT13_Vi]", "TFTSet13: Comp N2 [TFT13_Jinx]", userTeam}));
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; alle 2 Comps stehen im Teamplaner des League-Clients.");
    EXPECT_EQ(screen->setWriteStatusText(), "");
    // Started again on A: no mark, and A's planner holds the set as it is.
    start(a);
    EXPECT_EQ(screen->setWriteStatusKind(), "success");
    EXPECT_EQ(screen->setWriteStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; alle 2 Comps stehen im Teamplaner des League-Clients.");

    // A mark an older record kept without an account: said on B and on A, until a load on
    // B ends it.
    const auto file = plannerFolder.path() / "data" / vedaziv::TftPlannerRecord::fileName;
    auto record = vedaziv::json::parse(testsupport::readFile(file));
    record["without_account"] = vedaziv::json::parse(R"({"TFTSet13":{"load":["gone-1"],"loading":true}})");
    plannerFolder.write(std::filesystem::path("data") / vedaziv::TftPlannerRecord::fileName, record.dump());
    for (const auto& account : {b, a}) {
        start(account);
        EXPECT_EQ(screen->setWriteStatusText(), cutShortDe) << account;
    }
    planner.switchAccount(b);
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    // The load went to B while A was followed: the set's line follows B at once.
    EXPECT_EQ(screen->setWriteStatusKind(), "success");
    for (const auto& account : {b, a}) {
        start(account);
        EXPECT_EQ(screen->setWriteStatusKind(), "success") << account;
    }
}

// A load on A during which the client signs in to B (after its first team): the load stops
// and says it was cut short; the set's line of A keeps that (the record marks A's load
// unfinished), B's says the set is not in its planner, and "Neu laden" on A ends it with
// one team per composition. A code's single write stopped the same way names the switch.
TEST_F(TftLibraryPlanner, ALoadStoppedByAnAccountSwitchIsSaidOnItsAccount)
{
    const std::string a = testsupport::FakeTftPlanner::firstAccount;
    const std::string b = "puuid-b";
    addUsersTeam();
    storeNightSet();
    screen->setLocale("de");
    screen->reloadSets();
    coordinator->teamPlanner().followAccount(QString::fromStdString(a));
    planner.answered = [&](const testsupport::FakeLeagueClient::Request& request) {
        if (request.method == "PATCH" && request.path.ends_with("/Comp N1"))
            planner.switchAccount(b);
    };
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    planner.answered = nullptr;
    const std::string cutShort =
        "Lumarok hat sein letztes Laden in den Teamplaner des League-Clients nicht beendet: Er kann mehr Teams von "
        "Lumarok halten als die Comps von Set „Nacht“. „Neu laden“ bringt ihn in Ordnung.";
    EXPECT_EQ(screen->importStatusText().toStdString(), cutShort);
    EXPECT_EQ(coordinator->teamPlanner().setWriteState(),
              LumarokAsyncUIState::failed(TftTeamPlannerCoordinator::teamPlannerLoadCutShort));
    EXPECT_TRUE(planner.teamsOf(b, "TFTSet13").empty());

    // The hub learns B: the import line's outcome of A goes, B's line says what B holds.
    coordinator->teamPlanner().followAccount(QString::fromStdString(b));
    settle();
    EXPECT_EQ(screen->importStatusText(), "");
    EXPECT_EQ(screen->setWriteStatusKind(), "notice");
    // Back on A: its record's mark.
    planner.switchAccount(a);
    coordinator->teamPlanner().followAccount(QString::fromStdString(a));
    settle();
    EXPECT_EQ(screen->setWriteStatusText().toStdString(), cutShort);
    // Started again on A: the record's mark says it, nothing of the run before.
    restart();
    screen->setLocale("de");
    coordinator->teamPlanner().followAccount(QString::fromStdString(a));
    settle();
    EXPECT_EQ(screen->setWriteStatusText().toStdString(), cutShort);
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    EXPECT_EQ(plannerState(),
              (std::vector<std::string>{"TFTSet13: Comp N1 [TFT13_Vi]", "TFTSet13: Comp N2 [TFT13_Jinx]", userTeam}));
    EXPECT_EQ(screen->importStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; alle 2 Comps stehen im Teamplaner des League-Clients.");

    // A code imported into another set, its single write stopped by a switch.
    store->upsertSet({"T", "Tag", {}, std::nullopt, false});
    planner.answered = [&](const testsupport::FakeLeagueClient::Request& request) {
        if (request.method == "PATCH" && request.path.find("/teams/") != std::string::npos)
            planner.switchAccount(b);
    };
    bool done = false;
    coordinator->importFromText(QStringLiteral("02001TFTSet13"), "T", false, [&] { done = true; });
    for (int round = 0; round < 100
         && (!done || coordinator->teamPlanner().teamPlannerState().kind() == LumarokAsyncUIState::Kind::Loading);
         ++round)
        settle();
    planner.answered = nullptr;
    EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(),
              LumarokAsyncUIState::failed(TftTeamPlannerCoordinator::teamPlannerAccountChanged));
    EXPECT_TRUE(screen->importStatusText().endsWith(
        QString::fromUtf8("Der League-Client hat währenddessen das Konto gewechselt.")))
        << screen->importStatusText().toStdString();
}

// The hub still names A while the client is signed in to B already: the load goes to B's
// planner, and its line is B's, which the set's line follows at once, and still when the
// hub names B; A's line says the set is not in A's planner.
TEST_F(TftLibraryPlanner, ASetWritesLineBelongsToTheAccountItWentTo)
{
    const std::string a = testsupport::FakeTftPlanner::firstAccount;
    const std::string b = "puuid-b";
    store->upsertSet({"S", "Nacht", {tfttest::compWith("N1", {"TFT13_Vi"})}, std::nullopt, false});
    screen->setLocale("de");
    screen->reloadSets();
    coordinator->teamPlanner().followAccount(QString::fromStdString(a));
    planner.switchAccount(b);
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    EXPECT_EQ(planner.teamsOf(b, "TFTSet13").size(), 1u);
    // The line follows the account written to, before the hub names it.
    EXPECT_EQ(screen->setWriteStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; seine Comp steht im Teamplaner des League-Clients.");
    coordinator->teamPlanner().followAccount(QString::fromStdString(b));
    settle();
    EXPECT_EQ(screen->setWriteStatusText().toStdString(),
              "Set „Nacht“ ist fürs Overlay aktiv; seine Comp steht im Teamplaner des League-Clients.");
    planner.switchAccount(a);
    coordinator->teamPlanner().followAccount(QString::fromStdString(a));
    settle();
    EXPECT_EQ(screen->setWriteStatusKind(), "notice");
}

// The set "Nacht" loaded on B, then on A; something happens on A; then the client signs in
// to B and back to A. At each point the set's line says what that account's planner holds
// of the loaded set as it is now, in both languages, with the loaded set's button: written
// whole (green), changed since it was loaded there (grey, "Neu laden"), another set loaded
// there last (grey, "Laden"), also after a restart. A write that failed before it knew an
// account is said then and kept for no account.
TEST_F(TftLibraryPlanner, TheSetsLineSaysWhatTheAccountsPlannerHoldsOfTheSetAsItIsNow)
{
    const std::string a = testsupport::FakeTftPlanner::firstAccount;
    const std::string b = "puuid-b";
    struct Line {
        const char* kind;
        const char* de;
        const char* en;
        const char* button; // the loaded set's
    };
    const char* reload = "tft.sets.action.reload";
    const Line nightWritten{"success", "Set „Nacht“ ist fürs Overlay aktiv; alle 2 Comps stehen im Teamplaner des League-Clients.",
                            "Set “Nacht” is active for the overlay; all 2 comps are written into the League client's team "
                            "planner.",
                            reload};
    const Line nightChanged{"notice",
                            "Set „Nacht“ ist fürs Overlay aktiv; seit es in den Teamplaner dieses League-Kontos geladen "
                            "wurde, hat es sich geändert. „Neu laden“ schreibt es so hinein, wie es jetzt ist.",
                            "Set “Nacht” is active for the overlay; it has changed since it was loaded into this League "
                            "account's team planner. “Reload” writes it there as it is now.",
                            reload};
    const Line notRunning{"failed",
                          "Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht beschrieben "
                          "werden: Der League Client läuft nicht oder ist nicht erreichbar. Starte ihn und melde dich an.",
                          "Set “Nacht” is active for the overlay; the League client's team planner could not be written: "
                          "The League client is not running or cannot be reached. Start it and sign in.",
                          reload};
    const Line signedOut{"failed",
                         "Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht beschrieben "
                         "werden: Lumarok kann sich seine Teams nicht merken: Der League Client nennt kein angemeldetes "
                         "Konto. Kein Team wurde geschrieben.",
                         "Set “Nacht” is active for the overlay; the League client's team planner could not be written: "
                         "Lumarok cannot keep track of its teams: the League client names no signed-in account. No team "
                         "was written.",
                         reload};

    const auto signIn = [&](const std::string& account) {
        planner.switchAccount(account);
        coordinator->teamPlanner().followAccount(QString::fromStdString(account));
        settle();
    };
    const auto load = [&](const char* setId) {
        screen->requestActivation(setId);
        screen->confirmActivation();
        for (int round = 0; round < 100 && coordinator->teamPlanner().teamPlannerState().kind() == LumarokAsyncUIState::Kind::Loading;
             ++round)
            settle();
        settle();
    };
    // What the page shows of the loaded set's write: the set's line, or the import line
    // when that says the very write.
    const auto expectLine = [&](const Line& line, const char* where) {
        SCOPED_TRACE(where);
        for (const char* locale : {"de", "en"}) {
            screen->setLocale(locale);
            const bool onImportLine = screen->setWriteStatusKind() == "idle" && screen->importStatusKind() != "idle";
            EXPECT_EQ((onImportLine ? screen->importStatusKind() : screen->setWriteStatusKind()).toStdString(), line.kind);
            EXPECT_EQ((onImportLine ? screen->importStatusText() : screen->setWriteStatusText()).toStdString(),
                      locale == std::string("de") ? line.de : line.en);
            QString button;
            for (const QVariantMap& card : screen->cards())
                if (card["isActive"].toBool())
                    button = card["loadLabelKey"].toString();
            EXPECT_EQ(button.toStdString(), line.button);
            EXPECT_FALSE(AppStringCatalog::localized(button, locale).isEmpty());
        }
    };
    const auto comp = [&](const std::string& id) {
        const auto set = store->findSet("S");
        return *std::find_if(set->comps.begin(), set->comps.end(), [&](const TftCompSnapshot& c) { return c.id == id; });
    };

    const struct {
        const char* name;
        std::function<void()> onA;
        std::optional<Line> thenOnA; // right after, on the account in use
        std::function<void()> then;  // what follows before the switch
        std::optional<Line> afterThat;
        Line onB;
        Line backOnA;
    } rows[] = {
        {"nothing", [] {}, nightWritten, nullptr, std::nullopt, nightWritten, nightWritten},
        {"an import into the loaded set",
         [&] {
             importIntoAndWait(
                 QStringLiteral(R"({"name":"Amumu","setVersion":"13","units":[{"championKey":"TFT13_Amumu"}]})"), "S");
         },
         std::nullopt, nullptr, std::nullopt, nightChanged,
         {"success", "Set „Nacht“ ist fürs Overlay aktiv; alle 3 Comps stehen im Teamplaner des League-Clients.",
          "Set “Nacht” is active for the overlay; all 3 comps are written into the League client's team planner.",
          reload}},
        {"a removal", [&] { coordinator->deleteComp("N2"); settle(); }, nightChanged, nullptr, std::nullopt, nightChanged,
         nightChanged},
        {"a rename",
         [&] {
             auto renamed = comp("N1");
             renamed.name = "Frühphase";
             ASSERT_TRUE(coordinator->saveEditedComp(renamed));
             settle();
         },
         nightChanged, nullptr, std::nullopt, nightChanged, nightChanged},
        {"an item and a note: not in the planner",
         [&] {
             auto edited = comp("N1");
             edited.notes = "Früh spielen";
             edited.units.front().itemKeys = {"TFT_Item_BFSword"};
             ASSERT_TRUE(coordinator->saveEditedComp(edited));
             settle();
         },
         nightWritten, nullptr, std::nullopt, nightWritten, nightWritten},
        {"another set loaded", [&] { load("T"); },
         std::nullopt, nullptr, std::nullopt,
         {"notice",
          "Set „Zweitset“ ist fürs Overlay aktiv; im Teamplaner dieses League-Kontos steht es noch nicht. „Laden“ "
          "schreibt es hinein.",
          "Set “Zweitset” is active for the overlay; it is not in this League account's team planner yet. “Load” "
          "writes it there.",
          "tft.sets.action.load"},
         {"success", "Set „Zweitset“ ist fürs Overlay aktiv; seine Comp steht im Teamplaner des League-Clients.",
          "Set “Zweitset” is active for the overlay; its comp is written into the League client's team planner.",
          reload}},
        {"a restart",
         [&] {
             restart();
             signIn(a);
         },
         nightWritten, nullptr, std::nullopt, nightWritten, nightWritten},
        {"\"Laden\" while signed out, then A signs in",
         [&] {
             planner.switchAccount("");
             coordinator->teamPlanner().followAccount(QString());
             load("S");
         },
         signedOut, [&] { signIn(a); }, nightWritten, nightWritten, nightWritten},
        {"\"Laden\" during a restart as B",
         [&] {
             removeClient();
             coordinator->teamPlanner().followAccount(QString());
             load("S");
         },
         notRunning,
         [&] {
             startClient();
             signIn(b);
         },
         nightWritten, nightWritten, nightWritten},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        planner.clear();
        std::filesystem::remove(plannerFolder.path() / "data" / vedaziv::TftPlannerRecord::fileName);
        store->defaults().remove(QString::fromLatin1(TftPlannerWrittenSets::key));
        storeNightSet();
        store->upsertSet({"T", "Zweitset", {tfttest::compWith("Z1", {"TFT13_Ekko"})}, std::nullopt, false});
        restart();
        screen->reloadSets();
        signIn(b);
        load("S");
        signIn(a);
        load("S");
        ASSERT_EQ(planner.teamsOf(a, "TFTSet13").size(), 2u);
        ASSERT_EQ(planner.teamsOf(b, "TFTSet13").size(), 2u);

        row.onA();
        if (row.thenOnA)
            expectLine(*row.thenOnA, "on A, at once");
        if (row.then) {
            row.then();
            expectLine(*row.afterThat, "afterwards");
        }
        signIn(b);
        expectLine(row.onB, "on B");
        signIn(a);
        expectLine(row.backOnA, "back on A");
    }
}

// A set loaded into the planner whose compositions are not all written (no champion the
// planner knows, or refused by the client): the planner holds the others beside the user's
// own team, and the line says how many of the set's compositions are there and names the
// first three it left out. A composition imported into the set after such a load writes
// the whole set anew: the set's line then counts what the client took of the whole set
// (the card's count) and still names what it refused or left out, beside the import's
// own line; the planner holds the user's team and one team per composition it took.
TEST_F(TftLibraryPlanner, ALoadThatLeavesCompositionsOutSaysHowManyAndWhich)
{
    const auto unknown = [](const std::string& id, const std::string& name) {
        auto comp = tfttest::compWith(id, {"TFT42_Nobody"});
        comp.name = name;
        return comp;
    };
    const auto empty = [](const std::string& id, const std::string& name) {
        auto comp = tfttest::compWith(id, {});
        comp.name = name;
        return comp;
    };
    const auto vi = tfttest::compWith("V", {"TFT13_Vi"});
    const auto jinx = tfttest::compWith("J", {"TFT13_Jinx"});
    const auto ekko = tfttest::compWith("K", {"TFT13_Ekko"});
    // A team-builder page imported without its board: a title, no units, no set version.
    TftCompSnapshot boardless = tfttest::comp("B", "Ohne Brett");
    boardless.setVersion.reset();
    using Reply = std::optional<testsupport::FakeLeagueClient::Reply>;
    const auto refusesJinx = [](const testsupport::FakeLeagueClient::Request& request) -> Reply {
        if (request.method == "POST" && request.path.ends_with("/champions") && request.body == R"(["TFT13_Jinx"])")
            return testsupport::FakeLeagueClient::json(R"({"errorCode":"RPC_ERROR","httpStatus":500})", 500);
        return std::nullopt;
    };
    const struct {
        const char* name;
        std::vector<TftCompSnapshot> comps;
        std::size_t teams;
        const char* en;
        const char* de;
        std::function<Reply(const testsupport::FakeLeagueClient::Request&)> intercept = nullptr;
        // A composition imported into the loaded set after the load, and what follows.
        struct {
            const char* json = nullptr;
            const char* importLine = nullptr; // English
            const char* setLineEn = nullptr;
            const char* setLineDe = nullptr;
            const char* card = nullptr;
            std::vector<std::string> planner = {};
        } import = {};
    } cases[] = {
        {"2 of 4", {vi, empty("E", "Leer"), jinx, unknown("U", "Fremd")}, 2,
         "Set “Nacht” is active for the overlay; 2 of 4 comps are written into the League client's team planner. Not "
         "written (no champion the team planner knows): “Leer”, “Fremd”",
         "Set „Nacht“ ist fürs Overlay aktiv; 2 von 4 Comps stehen im Teamplaner des League-Clients. Nicht geschrieben "
         "(kein Champion, den der Teamplaner kennt): „Leer“, „Fremd“"},
        {"1 of 2", {empty("E", "Leer"), jinx}, 1,
         "Set “Nacht” is active for the overlay; 1 of 2 comps is written into the League client's team planner. Not "
         "written (no champion the team planner knows): “Leer”",
         "Set „Nacht“ ist fürs Overlay aktiv; 1 von 2 Comps steht im Teamplaner des League-Clients. Nicht geschrieben "
         "(kein Champion, den der Teamplaner kennt): „Leer“"},
        {"five left out",
         {vi, empty("E1", "A"), empty("E2", "B"), unknown("E3", "C"), empty("E4", "D"), unknown("E5", "E")}, 1,
         "Set “Nacht” is active for the overlay; 1 of 6 comps is written into the League client's team planner. Not "
         "written (no champion the team planner knows): “A”, “B”, “C” and 2 more",
         "Set „Nacht“ ist fürs Overlay aktiv; 1 von 6 Comps steht im Teamplaner des League-Clients. Nicht geschrieben "
         "(kein Champion, den der Teamplaner kennt): „A“, „B“, „C“ und 2 weitere"},
        // The client refuses one team's champions: counted from what it took.
        {"1 of 2, the other refused", {vi, jinx}, 1,
         "Set “Nacht” is active for the overlay; 1 of 2 comps is written into the League client's team planner. "
         "Refused by the League client: “Comp J”",
         "Set „Nacht“ ist fürs Overlay aktiv; 1 von 2 Comps steht im Teamplaner des League-Clients. Vom League-Client "
         "abgelehnt: „Comp J“",
         refusesJinx},
        // The first composition has no units: the others decide the planner set.
        {"the first without units", {boardless, vi, jinx}, 2,
         "Set “Nacht” is active for the overlay; 2 of 3 comps are written into the League client's team planner. Not "
         "written (no champion the team planner knows): “Ohne Brett”",
         "Set „Nacht“ ist fürs Overlay aktiv; 2 von 3 Comps stehen im Teamplaner des League-Clients. Nicht geschrieben "
         "(kein Champion, den der Teamplaner kennt): „Ohne Brett“"},
        // An import after a load whose composition the client refused: it refuses it again.
        {"an import after a load with a refused composition", {vi, jinx, ekko}, 2,
         "Set “Nacht” is active for the overlay; 2 of 3 comps are written into the League client's team planner. "
         "Refused by the League client: “Comp J”",
         "Set „Nacht“ ist fürs Overlay aktiv; 2 von 3 Comps stehen im Teamplaner des League-Clients. Vom League-Client "
         "abgelehnt: „Comp J“",
         refusesJinx,
         {R"({"name":"Amumu","setVersion":"13","units":[{"championKey":"TFT13_Amumu"}]})",
          "Imported: “Amumu” into set “Nacht”; the comp is written into the League client's team planner.",
          "Set “Nacht” is active for the overlay; 3 of 4 comps are written into the League client's team planner. "
          "Refused by the League client: “Comp J”",
          "Set „Nacht“ ist fürs Overlay aktiv; 3 von 4 Comps stehen im Teamplaner des League-Clients. Vom "
          "League-Client abgelehnt: „Comp J“",
          "4 comps",
          {userTeam, "TFTSet13: Amumu [TFT13_Amumu]", "TFTSet13: Comp K [TFT13_Ekko]", "TFTSet13: Comp V [TFT13_Vi]"}}},
        {"an import after a load with a composition without units", {vi, empty("E", "Leer"), jinx}, 2,
         "Set “Nacht” is active for the overlay; 2 of 3 comps are written into the League client's team planner. Not "
         "written (no champion the team planner knows): “Leer”",
         "Set „Nacht“ ist fürs Overlay aktiv; 2 von 3 Comps stehen im Teamplaner des League-Clients. Nicht geschrieben "
         "(kein Champion, den der Teamplaner kennt): „Leer“",
         nullptr,
         {R"({"name":"Amumu","setVersion":"13","units":[{"championKey":"TFT13_Amumu"}]})",
          "Imported: “Amumu” into set “Nacht”; the comp is written into the League client's team planner.",
          "Set “Nacht” is active for the overlay; 3 of 4 comps are written into the League client's team planner. Not "
          "written (no champion the team planner knows): “Leer”",
          "Set „Nacht“ ist fürs Overlay aktiv; 3 von 4 Comps stehen im Teamplaner des League-Clients. Nicht "
          "geschrieben (kein Champion, den der Teamplaner kennt): „Leer“",
          "4 comps",
          {userTeam, "TFTSet13: Amumu [TFT13_Amumu]", "TFTSet13: Comp J [TFT13_Jinx]", "TFTSet13: Comp V [TFT13_Vi]"}}},
        // The imported composition is refused too: both lines say so.
        {"an import the client refuses after a load with a refused composition", {vi, jinx}, 1,
         "Set “Nacht” is active for the overlay; 1 of 2 comps is written into the League client's team planner. "
         "Refused by the League client: “Comp J”",
         "Set „Nacht“ ist fürs Overlay aktiv; 1 von 2 Comps steht im Teamplaner des League-Clients. Vom League-Client "
         "abgelehnt: „Comp J“",
         refusesJinx,
         {R"({"name":"Neon","setVersion":"13","units":[{"championKey":"TFT13_Jinx"}]})",
          "Imported: “Neon” into set “Nacht”; the League client's team planner could not take the comp: The League "
          "client refused the comp.",
          "Set “Nacht” is active for the overlay; 1 of 3 comps is written into the League client's team planner. "
          "Refused by the League client: “Comp J”, “Neon”",
          "Set „Nacht“ ist fürs Overlay aktiv; 1 von 3 Comps steht im Teamplaner des League-Clients. Vom League-Client "
          "abgelehnt: „Comp J“, „Neon“",
          "3 comps",
          {userTeam, "TFTSet13: Comp V [TFT13_Vi]"}}},
    };
    // The user's own team, which no write of the application touches.
    addUsersTeam();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        planner.intercept = c.intercept;
        store->upsertSet({"S", "Nacht", c.comps, std::nullopt, false});
        screen->reloadSets();
        screen->setLocale("en");
        screen->requestActivation("S");
        screen->confirmActivation();
        settle();
        EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
        EXPECT_EQ(planner.teams("TFTSet13").size(), c.teams + 1) << "beside the user's own team";
        EXPECT_TRUE(planner.teams("TFTSet17").empty()) << "no set the compositions do not name";
        EXPECT_EQ(screen->importStatusKind().toStdString(), "failed");
        EXPECT_EQ(screen->importStatusText().toStdString(), c.en);
        screen->setLocale("de");
        EXPECT_EQ(screen->importStatusText().toStdString(), c.de);
        if (!c.import.json)
            continue;

        screen->setLocale("en");
        screen->setImportText(QString::fromUtf8(c.import.json));
        screen->importInto("S");
        EXPECT_TRUE(testsupport::waitFor([&] {
            settle();
            return coordinator->importState().kind() == LumarokAsyncUIState::Kind::Success
                && coordinator->teamPlanner().teamPlannerState().kind() != LumarokAsyncUIState::Kind::Loading;
        }));
        settle();
        EXPECT_EQ(screen->importStatusText().toStdString(), c.import.importLine);
        EXPECT_EQ(screen->setWriteStatusKind().toStdString(), "failed");
        EXPECT_EQ(screen->setWriteStatusText().toStdString(), c.import.setLineEn);
        ASSERT_EQ(screen->cards().size(), 1);
        EXPECT_EQ(screen->cards()[0]["compCountText"].toString().toStdString(), c.import.card);
        EXPECT_EQ(screen->loadedSetSummary().toStdString(), std::string("Nacht · ") + c.import.card);
        auto planned = c.import.planner;
        std::sort(planned.begin(), planned.end());
        EXPECT_EQ(plannerState(), planned);
        screen->setLocale("de");
        EXPECT_EQ(screen->setWriteStatusText().toStdString(), c.import.setLineDe);
    }
    planner.intercept = nullptr;
}

// A set deleted while its write into the team planner runs (a load, or an import into the
// loaded set, whose write is the whole set's): when the write ends, no line calls the set
// active, and the planner holds the user's own team as it was.
TEST_F(TftLibraryPlanner, ASetDeletedWhileItsWriteRunsLeavesNoLineThatCallsItActive)
{
    addUsersTeam();
    const auto gate = std::make_shared<testsupport::CallGate>();
    const auto holding = std::make_shared<std::atomic<bool>>(false);
    planner.intercept = [gate, holding](const testsupport::FakeLeagueClient::Request& request)
        -> std::optional<testsupport::FakeLeagueClient::Reply> {
        if (request.method != "GET" && holding->exchange(false))
            gate->pass();
        return std::nullopt;
    };
    const auto load = [&] {
        screen->requestActivation("S");
        screen->confirmActivation();
    };
    const auto importIntoTheSet = [&] {
        screen->setImportText(
            QStringLiteral(R"({"name":"Amumu","setVersion":"13","units":[{"championKey":"TFT13_Amumu"}]})"));
        screen->importInto("S");
    };
    const struct {
        const char* name;
        std::function<void()> before; // what is done before the held write
        std::function<void()> held;   // the write held while the set is deleted
    } cases[] = {
        {"a load", [] {}, load},
        {"an import into the loaded set, after a load that left a composition out", load, importIntoTheSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->upsertSet({"T", "Tag", {tfttest::compWith("T1", {"TFT13_Ekko"})}, std::nullopt, false});
        store->upsertSet({"S", "Nacht",
                          {tfttest::compWith("N1", {"TFT13_Vi"}), tfttest::compWith("N2", {"TFT42_Nobody"})},
                          std::nullopt, false});
        screen->reloadSets();
        screen->setLocale("de");
        c.before();
        settle();
        gate->close();
        holding->store(true);
        c.held();
        ASSERT_TRUE(testsupport::waitFor([&] { return gate->waiting() == 1; }));
        screen->deleteSet("S");
        EXPECT_FALSE(store->findSet("S"));
        gate->open();
        settle();
        EXPECT_EQ(screen->importStatusText().contains(QStringLiteral("Nacht")), false)
            << screen->importStatusText().toStdString();
        EXPECT_EQ(screen->setWriteStatusKind().toStdString(), "idle");
        EXPECT_EQ(screen->setWriteStatusText().toStdString(), "");
        const auto state = plannerState();
        EXPECT_NE(std::find(state.begin(), state.end(), userTeam), state.end());
    }
    planner.intercept = nullptr;
}

// A set's write into the team planner that the League client holds and then refuses (500),
// with a composition imported into another set meanwhile: the import's line says the
// import, and the set's line says the write failed. Whatever import or single write ends
// after it (an import into another set, a team-planner code's own write, a refused text)
// leaves that failure on the set's line; a later write of the set that succeeds takes it
// away, and the set's line then says that write, once the import's line moves on. The
// set's line goes with its set.
TEST_F(TftLibraryPlanner, ASetWritesFailureStaysOnTheSetsLineUntilAWriteOfTheSetSucceeds)
{
    store->upsertSet({"T", "Tag", {tfttest::compWith("T1", {"TFT13_Ekko"})}, std::nullopt, false});
    storeNightSet();
    screen->reloadSets();
    screen->setLocale("de");
    // The League client holds the set's first write and then refuses every write.
    const auto gate = std::make_shared<testsupport::CallGate>();
    const auto refusing = std::make_shared<std::atomic<bool>>(true);
    gate->close();
    planner.intercept = [gate, refusing](const testsupport::FakeLeagueClient::Request& request)
        -> std::optional<testsupport::FakeLeagueClient::Reply> {
        if (!*refusing || request.method == "GET" || request.path.ends_with("/sets/dirty"))
            return std::nullopt;
        gate->pass();
        return testsupport::FakeLeagueClient::json(R"({"errorCode":"RPC_ERROR","httpStatus":500,"message":"boom"})", 500);
    };
    const auto importInto = [&](const QString& text, const char* setId) {
        screen->setImportText(text);
        screen->importInto(QString::fromLatin1(setId));
    };
    const QString failedDe = QString::fromUtf8(
        "Set „Nacht“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht beschrieben werden: Im "
        "League Client ist ein Fehler aufgetreten. Versuche es gleich noch einmal.");
    const QString failedEn = QString::fromUtf8(
        "Set “Nacht” is active for the overlay; the League client's team planner could not be written: The League "
        "client ran into an error. Try again in a moment.");

    screen->requestActivation("S");
    screen->confirmActivation();
    ASSERT_TRUE(gate->waitUntilHolding(1));
    // While the write is held, a composition is imported into the other set.
    importInto(QStringLiteral(R"({"name":"Neon","setVersion":"13","units":[{"championKey":"TFT13_Vi"}]})"), "T");
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator->importState() == LumarokAsyncUIState::success("Neon"); }));
    EXPECT_EQ(screen->importStatusText(), QString::fromUtf8("Importiert: Neon"));
    EXPECT_EQ(screen->setWriteStatusKind(), "idle");
    EXPECT_EQ(screen->setWriteStatusText(), "");
    gate->open();
    settle();
    refusing->store(false);
    const auto expectTheFailureOnTheSetsLine = [&] {
        EXPECT_EQ(screen->setWriteStatusKind(), "failed");
        EXPECT_EQ(screen->setWriteStatusText(), failedDe);
        screen->setLocale("en");
        EXPECT_EQ(screen->setWriteStatusText(), failedEn);
        screen->setLocale("de");
    };
    EXPECT_EQ(screen->importStatusKind(), "success");
    EXPECT_EQ(screen->importStatusText(), QString::fromUtf8("Importiert: Neon"));
    expectTheFailureOnTheSetsLine();

    const struct {
        const char* name;
        QString text;
        const char* kind;
        QString importLine; // "code": the code's own write's line
    } after[] = {
        {"another composition imported into the other set",
         QStringLiteral(R"({"name":"Abend","setVersion":"13","units":[{"championKey":"TFT13_Jinx"}]})"), "success",
         QString::fromUtf8("Importiert: Abend")},
        {"a team-planner code imported into the other set, its team written alone", QStringLiteral("02001TFTSet13"),
         "success", QStringLiteral("code")},
        {"a text that is no composition", QStringLiteral("kein Import"), "failed",
         AppStringCatalog::localized("tft.import.error.invalid_url", "de")},
    };
    for (const auto& step : after) {
        SCOPED_TRACE(step.name);
        const auto writesBefore = plannerWrites().size();
        importInto(step.text, "T");
        settle();
        EXPECT_EQ(screen->importStatusKind().toStdString(), step.kind);
        // A code's import says what the planner did with its own team.
        const QString importLine = step.importLine != QStringLiteral("code")
            ? step.importLine
            : QString::fromUtf8("Importiert: „%1“ ins Set „Tag“; die Comp steht im Teamplaner des League-Clients.")
                  .arg(QString::fromStdString(store->findSet("T")->comps.back().name));
        EXPECT_EQ(screen->importStatusText(), importLine);
        expectTheFailureOnTheSetsLine();
        if (step.text == QStringLiteral("02001TFTSet13"))
            EXPECT_GT(plannerWrites().size(), writesBefore) << "the code's team was written";
    }
    EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));

    // A later write of the set that succeeds: the import's line says it, the failure is gone.
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    EXPECT_EQ(screen->importStatusKind(), "success");
    EXPECT_EQ(screen->importStatusText(), QString::fromUtf8("Set „Nacht“ ist fürs Overlay aktiv; alle 2 Comps stehen "
                                                            "im Teamplaner des League-Clients."));
    EXPECT_EQ(screen->setWriteStatusKind(), "idle");
    EXPECT_EQ(screen->setWriteStatusText(), "");
    importInto(QStringLiteral(R"({"name":"Morgen","setVersion":"13","units":[{"championKey":"TFT13_Vi"}]})"), "T");
    settle();
    EXPECT_EQ(screen->importStatusText(), QString::fromUtf8("Importiert: Morgen"));
    EXPECT_EQ(screen->setWriteStatusKind(), "success");
    EXPECT_EQ(screen->setWriteStatusText(), QString::fromUtf8("Set „Nacht“ ist fürs Overlay aktiv; alle 2 Comps stehen "
                                                              "im Teamplaner des League-Clients."));

    // The set's line goes with its set.
    screen->deleteSet("T");
    settle();
    EXPECT_EQ(screen->setWriteStatusKind(), "success");
    screen->deleteSet("S");
    settle();
    EXPECT_EQ(screen->setWriteStatusKind(), "idle");
    EXPECT_EQ(screen->setWriteStatusText(), "");
    planner.intercept = nullptr;
}

namespace {

// The library screen over a store whose disk is full while `full` is set.
class TftLibraryScreenOnAFullDisk : public TftLibraryScreen {
protected:
    TftLibraryScreenOnAFullDisk() { store = std::make_shared<TftCompStore>(disk); }
    ~TftLibraryScreenOnAFullDisk() override
    {
        screen.reset();
        coordinator.reset();
        settle();
        store = std::make_shared<TftCompStore>(defaults);
    }

    vedaziv::files::FileWriteCalls writeCalls()
    {
        vedaziv::files::FileWriteCalls calls;
        calls.write = [this](int handle, const char* bytes, std::size_t size) -> long {
            if (full) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(handle, bytes, size);
        };
        return calls;
    }

    bool full = false;
    UserDefaults disk{defaults.fileName(), writeCalls()};
};

} // namespace

// The line under the sets that names a loaded set (its activation and the team planner's
// refusal) goes when that set is deleted; deleting another set leaves it.
TEST_F(TftLibraryPlanner, TheLineThatNamesASetGoesWithTheSet)
{
    store->upsertSet({"T", "Tag", {tfttest::compWith("T1", {"TFT13_Vi"})}, std::nullopt, false});
    store->upsertSet({"S", "Zweites Set", {tfttest::compWith("N1", {"TFT13_Vi"})}, std::nullopt, false});
    screen->reloadSets();
    screen->setLocale("en");
    removeClient();
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    const QString line = QString::fromUtf8("Set “Zweites Set” is active for the overlay; the League client's team "
                                           "planner could not be written: The League client is not running or cannot "
                                           "be reached. Start it and sign in.");
    ASSERT_EQ(screen->importStatusText(), line);

    screen->deleteSet("T");
    settle();
    EXPECT_EQ(screen->importStatusText(), line) << "another set's deletion leaves the line";
    screen->deleteSet("S");
    settle();
    EXPECT_FALSE(store->findSet("S"));
    EXPECT_EQ(screen->importStatusKind(), "idle");
    EXPECT_EQ(screen->importStatusText(), "");
    startClient();
}

// A composition stored before the limits (a note of 1 MiB, 40 units), renamed in the
// sheet's editor: the editor says the note is kept, and the store holds the new name with
// the note and the units byte for byte as before. A save the store refuses (a full disk)
// keeps the sheet open with the line and the edit; the next save, the disk free again,
// stores it and closes the sheet.
TEST_F(TftLibraryScreenOnAFullDisk, ARenameInTheEditorKeepsWhatWasStoredAndARefusedSaveKeepsTheSheet)
{
    const TftCompSnapshot stored = tfttest::storedPastTheLimits("A", "Alt");
    store->upsertSet(setOf("S", {stored}));
    makeScreen();
    screen->reloadSets();
    screen->editComp("S", "A");
    auto* editor = screen->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->keepsLongerStoredNotes());
    EXPECT_EQ(editor->notes().size(), static_cast<qsizetype>(tftCompNotesLimit));

    editor->setName("Umbenannt");
    full = true;
    editor->save();
    settle();
    EXPECT_TRUE(screen->isEditorPresented());
    ASSERT_EQ(screen->editor(), editor) << "the sheet stays";
    EXPECT_EQ(editor->saveError(), AppStringCatalog::localized("tft.library.error.save_failed", "en"));
    EXPECT_EQ(editor->name(), "Umbenannt");
    EXPECT_EQ(store->findSet("S")->comps.at(0).name, "Alt");

    full = false;
    editor->save();
    settle();
    EXPECT_FALSE(screen->isEditorPresented());
    EXPECT_EQ(screen->editor(), nullptr);
    const TftCompSnapshot saved = store->findSet("S")->comps.at(0);
    EXPECT_EQ(saved.name, "Umbenannt");
    EXPECT_TRUE(saved.notes == stored.notes) << saved.notes.size() << " bytes";
    EXPECT_TRUE(saved.units == stored.units);
}

// Deleting the loaded set while the disk is full removes nothing: the settings file stays
// byte for byte, the set stays loaded (its compositions and the overlay's), and the sets'
// line says the save failed; the next deletion, the disk free again, clears that line and
// leaves nothing loaded.
TEST_F(TftLibraryScreenOnAFullDisk, DeletingTheLoadedSetKeepsEverythingWhenTheWriteFails)
{
    store->upsertSet(setOf("S", {tfttest::comp("A"), tfttest::comp("B")}));
    makeScreen();
    screen->reloadSets();
    screen->setLocale("en");
    screen->requestActivation("S");
    screen->confirmActivation();
    settle();
    ASSERT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
    const auto fileBefore = testsupport::readFile(defaults.fileName().toStdString());

    full = true;
    screen->deleteSet("S");
    settle();
    EXPECT_EQ(testsupport::readFile(defaults.fileName().toStdString()), fileBefore);
    EXPECT_TRUE(store->findSet("S"));
    EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
    EXPECT_EQ(coordinator->activeCompId(), std::optional<std::string>("A"));
    EXPECT_EQ(coordinator->library().size(), 2u);
    EXPECT_EQ(screen->syncStatusKind(), "failed");
    EXPECT_EQ(screen->syncStatusText(), AppStringCatalog::localized("tft.library.error.save_failed", "en"));

    full = false;
    screen->deleteSet("S");
    settle();
    EXPECT_FALSE(store->findSet("S"));
    EXPECT_FALSE(coordinator->activeSetId());
    EXPECT_FALSE(coordinator->activeCompId());
    EXPECT_TRUE(coordinator->library().empty());
    EXPECT_NE(screen->syncStatusKind(), "failed");
    EXPECT_EQ(screen->syncStatusText(), "");
}
