// The import coordinator's imports, activation and planner pushes, with the fake sync
// service, the fake backend and the real planner bridge over the fake League client.

#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftExternalCompImportService.h"
#include "app/tft/TftImportInput.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftCompLibraryViewModel.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using tfttest::comp;
using tfttest::compWith;
using State = LumarokAsyncUIState;
using Strings = std::vector<std::string>;

namespace {

class TftImportFlow : public tfttest::SyncFixture, protected tfttest::PlannerWorld {
protected:
    TftImportFlow() { preferences->preferences.backendSyncEnabled = true; }
    ~TftImportFlow() override { settle(); }

    std::unique_ptr<TftCompImportCoordinator> make()
    {
        auto coordinator = std::make_unique<TftCompImportCoordinator>(TftCompImportCoordinator::Collaborators{
            access(true), itemCatalog, &tftItems, &champions, bridge,
            std::make_shared<const TftExternalCompImportService>(nullptr, nullptr, &runner)});
        coordinator->startUp();
        QObject::connect(coordinator.get(), &TftCompImportCoordinator::importStateChanged, coordinator.get(),
                         [this, c = coordinator.get()] { states.push_back(c->importState()); });
        return coordinator;
    }
    void importText(TftCompImportCoordinator& coordinator, const std::string& text, const std::string& target,
                    bool blocked = false)
    {
        states.clear();
        bool done = false;
        coordinator.importFromText(QString::fromStdString(text), target, blocked, [&] { done = true; });
        for (int round = 0; round < 100 && !done; ++round)
            settle();
        settle();
        EXPECT_TRUE(done) << text;
    }

    std::unique_ptr<AppLocaleManager> language = accounttest::appLanguage(AppLanguage::english, "de_DE");
    TftItemCatalog tftItems{QString::fromStdString((folder.path() / "items.json").string()), nullptr, &runner};
    TftChampionIconCatalog champions{QString::fromStdString((folder.path() / "champions.json").string()), nullptr,
                                     &runner};
    std::vector<State> states;
    const TftLocalSet active{"ACTIVE", "Active", {compWith("A1", {"TFT13_Vi"})}, std::nullopt, false};
    const TftLocalSet other{"OTHER", "Other", {comp("O1", "Bruisers")}, std::nullopt, false};
};

// "Abend Ranked": a composition of Jinx and Vi and one of Ekko, named as given.
TftLocalSet eveningSet(const std::string& jinxName, const std::string& ekkoName)
{
    const auto named = [](const std::string& id, const std::string& name, Strings units) {
        auto value = compWith(id, units);
        value.name = name;
        return value;
    };
    return {"ABEND", "Abend Ranked",
            {named("J", jinxName, {"TFT13_Jinx", "TFT13_Vi"}), named("E", ekkoName, {"TFT13_Ekko"})},
            std::nullopt, false};
}

} // namespace

TEST_F(TftImportFlow, ImportsEveryKindOfTextWithItsStates)
{
    storeActiveSet(active, {other});
    auto coordinator = make();
    const auto loadingThen = [](State last) { return std::vector<State>{State::loading(), last}; };
    const struct {
        std::string text;
        bool blocked;
        std::vector<State> states;
    } cases[] = {
        {"any", true, {State::failed("tft.import.error.in_game")}},
        {std::string(maximumImportTextLength + 1, ' '), false, {State::failed("tft.import.error.too_large", {1LL})}},
        {" \n ", false, {State::failed("tft.import.error.invalid_url")}},
        {"just words", false, loadingThen(State::failed("tft.import.error.invalid_url"))},
        {R"({"name":"bruisers"})", false, loadingThen(State::success("bruisers (2)"))},
        {R"([{"units":[]}])", false, loadingThen(State::failed("tft.import.error.missing_name"))},
        {"02001TFTSet13", false, loadingThen(State::success("Team planner comp (13)"))},
        {"02001TFTSet42", false,
         loadingThen(State::failed("tft.import.error.planner_catalog_set_not_found", {QStringLiteral("TFTSet42")}))},
        {"02TFTSet13", false, loadingThen(State::failed("tft.import.error.team_planner_decode"))},
        {"https://tactics.tools.evil.example/team-builder/bEAA", false,
         loadingThen(State::failed("tft.import.error.external_unsupported"))},
        {"https://lumarok.example/import/build/1", false, loadingThen(State::failed("tft.import.error.invalid_url"))},
    };
    for (const auto& c : cases) {
        importText(*coordinator, c.text, "OTHER", c.blocked);
        EXPECT_EQ(states, c.states) << c.text;
    }
    // Only the two successful imports landed, in the set that is not active.
    EXPECT_EQ(tfttest::ids(store->findSet("OTHER")->comps).size(), 3u);
    EXPECT_EQ(coordinator->library(), active.comps);
    EXPECT_EQ(coordinator->activeCompId(), std::nullopt);
    EXPECT_TRUE(coordinator->isEditorPresented());
    EXPECT_EQ(coordinator->editingTargetSetId(), "OTHER");
}

// A failure whose text names a detail (the set the planner does not know) reads in the
// language of the screen, not in the one in effect when the import failed; so does the
// team planner's line with such a reason.
TEST_F(TftImportFlow, AFailedImportsLineFollowsTheLanguageBothWays)
{
    storeActiveSet(active, {other});
    auto coordinator = make();
    const struct {
        const char* failedIn;
        const char* shownIn;
        const char* shown;
    } cases[] = {
        {"german", "en", "The team planner does not know the set TFTSet42."},
        {"english", "de", "Der Team-Planer kennt das Set TFTSet42 nicht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownIn);
        language->chooseLanguage(QString::fromLatin1(c.failedIn));
        importText(*coordinator, "02001TFTSet42", "OTHER");
        EXPECT_EQ(tftLibraryStatusText(coordinator->importState(), QStringLiteral("tft.library.import.success"),
                                       QString::fromLatin1(c.shownIn)),
                  QString::fromUtf8(c.shown));
        const QString planner =
            tftTeamPlannerStatusText(coordinator->importState(), {"Neon"}, QString::fromLatin1(c.shownIn));
        EXPECT_TRUE(planner.endsWith(QString::fromUtf8(c.shown))) << planner.toStdString();
    }
}

TEST_F(TftImportFlow, AnInactiveTargetLeavesTheLibraryAndAnActiveOnePushesOnce)
{
    storeActiveSet(active, {other});
    auto coordinator = make();
    coordinator->setImportURLText("x");
    importText(*coordinator, R"({"name":"New","setVersion":"13","units":[{"championKey":"TFT13_Jinx"}]})", "OTHER");
    EXPECT_EQ(coordinator->library(), active.comps);
    EXPECT_TRUE(planner.teams("TFTSet13").empty()) << "no push for a set that is not active";
    EXPECT_EQ(coordinator->importURLText(), "");
    EXPECT_EQ(coordinator->editingComp()->name, "New");

    testsupport::LogCapture log;
    importText(*coordinator, R"({"externalId":"N2","name":"Active one","setVersion":"13","units":[{"championKey":"TFT13_Jinx"}]})",
               "ACTIVE");
    EXPECT_EQ(tfttest::ids(coordinator->library()), (Strings{"N2", "A1"}));
    EXPECT_EQ(coordinator->activeCompId(), "N2");
    EXPECT_EQ(store->loadActiveSetInfo()->compCount, 2);
    // One push: the set written anew with the import, each composition in a team of its own.
    EXPECT_EQ(teamChampions("TFTSet13"), (std::vector<Strings>{{"TFT13_Vi"}, {"TFT13_Jinx"}}));
    EXPECT_EQ(log.countLinesContaining("TFT-Comp in Team Planner geladen: Active one"), 1);
    EXPECT_EQ(log.countLinesContaining("TFT-Set in Team Planner geladen"), 1);
}

TEST_F(TftImportFlow, UploadsOnlyWithSyncAndAToken)
{
    storeActiveSet(active, {other});
    auto coordinator = make();
    setToken(false);
    importText(*coordinator, R"({"name":"No token"})", "OTHER");
    EXPECT_TRUE(service->synced.empty());
    setToken(true);
    importText(*coordinator, R"({"name":"With token"})", "OTHER");
    ASSERT_EQ(service->synced.size(), 1u);
    EXPECT_EQ(service->synced[0].name, "With token");
}

TEST_F(TftImportFlow, AnImportWhoseSetIsGoneGoesToTheDefaultSet)
{
    storeActiveSet(active, {other});
    auto coordinator = make();
    coordinator->completeImport(comp("X", "Orphan"), "GONE");
    EXPECT_EQ(tfttest::ids(store->findSet("ACTIVE")->comps), (Strings{"A1", "X"}));
    EXPECT_EQ(coordinator->editingTargetSetId(), "ACTIVE");
    EXPECT_EQ(coordinator->importState(), State::success("Orphan"));
}

TEST_F(TftImportFlow, OwnLinks)
{
    backend.on("GET", "/api/v1/builds/b1",
               FakeAnswer::json(R"({"build":{"id":"b1","gameType":"tft_comp","externalId":"ext","name":"Geteilt",
                 "patchVersion":"14.2","itemKeys":[],"metadata":{"units":[{"championKey":"TFT13_Vi"}]}}})"));
    backend.on("GET", "/api/v1/build-sets/s1",
               FakeAnswer::json(R"({"set":{"id":"s1","externalId":"x","name":"Shared","sharePublic":false,"builds":[
                 {"id":"b1","gameType":"tft_comp","externalId":"ext","name":"Geteilt","patchVersion":"14.2",
                  "itemKeys":[],"metadata":{"units":[{"championKey":"TFT13_Vi"}]}}]}})"));
    auto coordinator = make();

    // Opened with sync off: refused at once. Pasted, the same link is fetched.
    preferences->preferences.backendSyncEnabled = false;
    states.clear();
    bool done = false;
    coordinator->handleIncomingURL(QUrl("lumarok://import?id=b1"), false, std::nullopt, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(states, std::vector<State>{State::failed("builds.sync.error.disabled")});
    setToken(false);
    importText(*coordinator, "lumarok://import?id=b1", "NONE");
    EXPECT_EQ(states.back(), State::failed("builds.sync.error.not_authenticated"));
    setToken(true);
    importText(*coordinator, "lumarok://import?id=b1", "NONE");
    EXPECT_EQ(states.back(), State::success("Geteilt"));
    EXPECT_EQ(store->loadSets().size(), 1u) << "the default import set";
    EXPECT_FALSE(coordinator->activeSetId());

    // A set link twice: two sets, the second active, loaded into the planner.
    preferences->preferences.backendSyncEnabled = true;
    for (int i = 0; i < 2; ++i) {
        done = false;
        coordinator->handleIncomingURL(QUrl("https://lumarok.example/import/set/s1"), false, std::nullopt,
                                       [&] { done = true; });
        for (int round = 0; round < 50 && !done; ++round)
            settle();
    }
    const auto sets = store->loadSets();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].name, "Shared");
    EXPECT_EQ(sets[1].name, "Shared");
    EXPECT_EQ(coordinator->activeSetId(), sets[0].id);
    EXPECT_EQ(coordinator->importState(), State::success("Shared"));
    EXPECT_EQ(teamChampions("TFTSet13").size(), 1u);

    // A backend 401 to an opened link ends the session.
    backend.on("GET", "/api/v1/builds/b2", FakeAnswer::json("{}", 401));
    done = false;
    coordinator->handleIncomingURL(QUrl("lumarok://import?id=b2"), false, std::nullopt, [&] { done = true; });
    for (int round = 0; round < 50 && !done; ++round)
        settle();
    EXPECT_FALSE(hasToken());
}

TEST_F(TftImportFlow, ActivationAndCycling)
{
    auto coordinator = make();
    const TftLocalSet four{"FOUR", "Four", {comp("1"), comp("2"), comp("3"), comp("4")}, std::nullopt, false};
    coordinator->activateSet(four, true);
    EXPECT_EQ(coordinator->importState(), State::failed("tft.import.error.in_game"));
    EXPECT_FALSE(coordinator->activeSetId());
    coordinator->activateSet({"EMPTY", "Empty", {}, std::nullopt, false}, false);
    EXPECT_EQ(coordinator->importState(), State::failed("tft.import.error.empty_set"));

    coordinator->setEditingComp(comp("E"));
    coordinator->activateSet(four, false);
    EXPECT_EQ(tfttest::ids(coordinator->library()), (Strings{"1", "2", "3", "4"}));
    EXPECT_EQ(coordinator->activeCompId(), "1");
    EXPECT_EQ(store->loadActiveCompId(), "1");
    EXPECT_EQ(store->loadActiveLocalSetId(), "FOUR");
    EXPECT_EQ(store->loadActiveSetInfo(), (TftActiveSetInfo{"FOUR", "Four", 4}));
    EXPECT_FALSE(coordinator->editingComp());
    EXPECT_EQ(coordinator->importState(), State::success("Four"));

    const struct {
        std::optional<std::string> from;
        int step;
        std::string to;
    } cases[] = {{"1", -1, "4"}, {"4", 1, "1"}, {std::nullopt, 1, "2"}, {"missing", 1, "2"}, {"2", 6, "4"}, {"3", -7, "4"}};
    for (const auto& c : cases) {
        coordinator->setActiveCompId(c.from);
        coordinator->cycleActiveComp(c.step);
        EXPECT_EQ(coordinator->activeCompId(), c.to) << c.from.value_or("-") << " " << c.step;
        EXPECT_EQ(store->loadActiveCompId(), c.to);
    }
    // The set's push into the team planner ends first: its lines are not the overlay's.
    settle();
    testsupport::LogCapture log;
    coordinator->activateCompForOverlay(comp("4"));
    EXPECT_EQ(log.text(), "");
    settle();
}

TEST_F(TftImportFlow, TwoQuickActivationsLeaveTheSecondSetInThePlanner)
{
    auto coordinator = make();
    const TftLocalSet first{"F", "First", {compWith("F1", {"TFT13_Vi"})}, std::nullopt, false};
    const TftLocalSet second{"S", "Second", {compWith("S1", {"TFT13_Jinx"}), compWith("S2", {"TFT13_Ekko"})},
                             std::nullopt, false};
    testsupport::LogCapture log;
    coordinator->teamPlanner().pushCompToTeamPlanner(compWith("C", {"TFT13_Amumu"}));
    coordinator->activateSet(first, false);
    coordinator->activateSet(second, false);
    coordinator->teamPlanner().pushCompToTeamPlanner(compWith("C2", {"TFT13_Vi", "TFT13_Jinx"}));
    settle();
    // The composition push already running ends; the first set's waiting push is replaced;
    // the second set, then the later composition, follow one at a time. The set's load
    // replaced the first composition's team; the later composition has a team of its own
    // and leaves the set's teams as they are.
    EXPECT_EQ(log.countLinesContaining("TFT-Set in Team Planner geladen"), 1);
    EXPECT_EQ(log.countLinesContaining("TFT-Comp in Team Planner geladen"), 2);
    EXPECT_EQ(teamChampions("TFTSet13"),
              (std::vector<Strings>{{"TFT13_Jinx"}, {"TFT13_Ekko"}, {"TFT13_Vi", "TFT13_Jinx"}}));
    // Only the later activation's write reports.
    EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(), State::success("Second"));
    EXPECT_EQ(coordinator->teamPlanner().teamPlannerSetName(), "Second");

    // A failing push leaves the activation's success and reports beside it.
    removeClient();
    coordinator->activateSet(first, false);
    settle();
    EXPECT_EQ(coordinator->importState(), State::success("First"));
    EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(), State::failed("builds.client_error.not_running"));
    EXPECT_EQ(coordinator->teamPlanner().teamPlannerSetName(), "First");
    EXPECT_EQ(log.countLinesContaining("Team-Planner-Set-Import fehlgeschlagen"), 1);
}

// A set or composition stored with a name past its bound is named as its card shows it,
// its first 119 characters and "…", by the activation's line, the team planner's line and
// the log; a name within its bound whole. The store keeps every name whole.
TEST_F(TftImportFlow, NamesPastTheirBoundAreCutInTheLinesAndTheLog)
{
    const struct {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"past its bound", std::string(10'000, 'N'), std::string(tftCompKeyLimit - 1, 'N') + "\u2026"},
        {"at its bound", std::string(tftCompKeyLimit, 'W'), std::string(tftCompKeyLimit, 'W')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto coordinator = make();
        auto unit = compWith("U", {"TFT13_Vi"});
        unit.name = c.name;
        const TftLocalSet set{"L", c.name, {unit}, std::nullopt, false};
        testsupport::LogCapture log;
        coordinator->activateSet(set, false);
        coordinator->teamPlanner().pushCompToTeamPlanner(unit);
        settle();
        EXPECT_EQ(coordinator->importState(), State::success(QString::fromStdString(c.shown)));
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(), State::success(QString::fromStdString(c.shown)));
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerSetName(), c.shown);
        EXPECT_EQ(log.countLinesContaining("TFT-Set aktiviert: " + c.shown + " (1 Comps)"), 1) << log.text().substr(0, 400);
        EXPECT_EQ(log.countLinesContaining("TFT-Comp in Team Planner geladen: " + c.shown), 1);
        for (const std::string& line : log.lines())
            EXPECT_LE(line.size(), 400u) << line.substr(0, 200);
        EXPECT_EQ(store->loadActiveSetInfo()->name, c.name);
        EXPECT_EQ(store->loadComps().front().name, c.name);
    }
}

TEST_F(TftImportFlow, ImportingAStoredCompositionIntoAnotherSetMakesACopyOfItsOwn)
{
    backend.on("GET", "/api/v1/builds/b1",
               FakeAnswer::json(R"({"build":{"id":"b1","gameType":"tft_comp","externalId":"OWN","name":"Eigene",
                 "patchVersion":"14.2","itemKeys":[],"metadata":{"units":[{"championKey":"TFT13_Vi"}]}}})"));
    backend.on("GET", "/api/v1/build-sets/s1",
               FakeAnswer::json(R"({"set":{"id":"s1","externalId":"x","name":"Shared","sharePublic":false,"builds":[
                 {"id":"b1","gameType":"tft_comp","externalId":"OWN","name":"Eigene","patchVersion":"14.2",
                  "itemKeys":[],"metadata":{"units":[{"championKey":"TFT13_Vi"}]}}]}})"));
    auto own = compWith("OWN", {"TFT13_Vi"});
    own.name = "Eigene";
    own.remoteBuildId = "b1";
    const TftLocalSet home{"HOME", "Home", {own}, std::nullopt, false};
    const struct {
        const char* what;
        std::string text;
    } imports[] = {
        {"own share link", "lumarok://import?id=b1"},
        {"JSON with the id", R"({"externalId":"OWN","name":"Eigene","setVersion":"13","units":[{"championKey":"TFT13_Vi"}]})"},
    };
    for (const auto& c : imports) {
        SCOPED_TRACE(c.what);
        defaults.remove(TftCompStore::setsKey);
        storeActiveSet(active, {home, other});
        service->deleted.clear();
        auto coordinator = make();
        importText(*coordinator, c.text, "OTHER");
        ASSERT_EQ(states.back(), State::success("Eigene"));
        const auto copy = store->findSet("OTHER")->comps.back();
        EXPECT_NE(copy.id, "OWN");
        EXPECT_NE(copy.remoteBuildId, std::optional<std::string>("b1"));
        EXPECT_EQ(store->findSet("HOME")->comps, home.comps) << "the original is untouched";

        // Editing or deleting the copy leaves the original and its backend build.
        auto edited = copy;
        edited.name = "Kopie";
        coordinator->saveEditedComp(edited);
        settle();
        EXPECT_EQ(store->findSet("HOME")->comps, home.comps);
        coordinator->deleteComp(copy.id);
        settle();
        EXPECT_EQ(store->findSet("HOME")->comps, home.comps);
        EXPECT_EQ(std::count(service->deleted.begin(), service->deleted.end(), "b1"), 0);

        // Into the set that holds it, the import replaces it as before.
        importText(*coordinator, c.text, "HOME");
        EXPECT_EQ(tfttest::ids(store->findSet("HOME")->comps), Strings{"OWN"});
    }

    // A set link whose compositions the library holds: the new set holds copies.
    auto coordinator = make();
    bool done = false;
    coordinator->handleIncomingURL(QUrl("https://lumarok.example/import/set/s1"), false, std::nullopt,
                                   [&] { done = true; });
    for (int round = 0; round < 50 && !done; ++round)
        settle();
    const auto shared = store->loadSets().front();
    ASSERT_EQ(shared.name, "Shared");
    ASSERT_EQ(shared.comps.size(), 1u);
    EXPECT_NE(shared.comps[0].id, "OWN");
    EXPECT_FALSE(shared.comps[0].remoteBuildId);
    EXPECT_EQ(tfttest::ids(store->findSet("HOME")->comps), Strings{"OWN"});
}

TEST_F(TftImportFlow, DeletingAnImportedSetLeavesTheSharedOriginalOnTheBackend)
{
    // The backend's set "s1", uploaded from the set "ORIGINAL", as the backend keeps it: once
    // deleted, its look-up and a further deletion answer 404.
    auto held = std::make_shared<std::atomic<bool>>(true);
    const std::string path = "/api/v1/build-sets/s1";
    backend.handle("GET", path, [held](const testsupport::RecordedRequest&) {
        if (!*held)
            return FakeAnswer::empty(404);
        return FakeAnswer::json(R"({"set":{"id":"s1","externalId":"ORIGINAL","name":"Shared","sharePublic":true,
            "builds":[{"id":"b1","gameType":"tft_comp","externalId":"ORIGINAL-A","name":"Geteilt",
            "patchVersion":"14.2","itemKeys":[],"metadata":{"units":[{"championKey":"TFT13_Vi"}]}}]}})");
    });
    backend.handle("DELETE", path, [held](const testsupport::RecordedRequest&) {
        return FakeAnswer::empty(held->exchange(false) ? 204 : 404);
    });
    const TftLocalSet original{"ORIGINAL", "Shared", {compWith("ORIGINAL-A", {"TFT13_Vi"})}, std::string("s1"), true};
    storeActiveSet(active, {original});
    auto importer = make();
    const auto importLink = [&] {
        bool imported = false;
        std::exception_ptr failure;
        importer->importRemoteSet("s1", [&] { imported = true; }, [&](std::exception_ptr error) { failure = error; });
        for (int round = 0; round < 100 && !imported && !failure; ++round)
            settle();
        return imported;
    };
    const auto requests = [&](const std::string& method, const std::string& requestPath) {
        const auto all = backend.requests();
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const auto& request) {
            return request.method == method && request.path == requestPath;
        }));
    };
    const auto remove = [&](const std::string& setId) {
        // The library screen's coordinator, showing the sets as stored now.
        TftSetBuilderCoordinator builder({access(true), std::string("https://backend.test/app")});
        ASSERT_TRUE(builder.sets() == store->loadSets());
        bool finished = false;
        builder.deleteSet(setId, [&] { finished = true; });
        for (int round = 0; round < 100 && !finished; ++round)
            settle();
        EXPECT_TRUE(finished);
        EXPECT_FALSE(store->findSet(setId));
    };

    // One's own link imported (on a second machine, or to start a variant): a copy of its
    // own that carries the original's remote id.
    ASSERT_TRUE(importLink());
    const auto copyId = importer->activeSetId();
    ASSERT_TRUE(copyId);
    ASSERT_NE(*copyId, "ORIGINAL");
    EXPECT_EQ(store->findSet(*copyId)->remoteSetId, "s1");

    remove(*copyId);
    EXPECT_EQ(requests("DELETE", path), 0u);
    EXPECT_EQ(store->findSet("ORIGINAL")->remoteSetId, "s1");
    EXPECT_EQ(TftSetBuilderCoordinator({access(true), std::string("https://backend.test/app")})
                  .shareLink(*store->findSet("ORIGINAL")),
              "https://backend.test/app/import/set/s1");
    EXPECT_TRUE(importLink()) << "the original's link still imports";

    remove("ORIGINAL");
    EXPECT_EQ(requests("DELETE", path), 1u);
    EXPECT_FALSE(importLink());
}

// An ordinary day with a team of the user's own in the planner (the client's previous
// context names it too): a set of two loaded, two compositions imported into it, a
// team-planner code imported into another set, then the set loaded again. The user's team
// stays as it is; every composition of the loaded set has a team of its own, with its name
// and units; the code's team is the application's own, named after its composition, and
// goes with the next load. Also on the first start after an update, when only the old
// memory file names a team (an earlier version's, or the user's own previous-context team):
// a team only the memory names is never the application's, so it stays as it is.
TEST_F(TftImportFlow, PushesKeepTheUsersTeamsAndGiveEachCompositionItsOwn)
{
    using Team = testsupport::FakeTftPlanner::Team;
    const Team user{"user-team", "Meine Client-Comp", {"TFT13_Amumu", "TFT13_Broken"}};
    const auto evening = eveningSet("Piltover Jinx Reroll", "Ekko Tempo");
    const struct {
        const char* name;
        std::vector<Team> before;    // the planner's teams besides the user's
        const char* memory;          // the old memory file, when there is one
        std::vector<Team> staying;   // of those, what every load leaves
    } cases[] = {
        {"a fresh start", {}, nullptr, {}},
        {"the first start after the update",
         {{"old-first", "Alt", {"TFT13_Vi"}}, {"old-older", "Noch älter", {"TFT13_Ekko"}}},
         R"({"TFTSet13":"old-first"})",
         {{"old-first", "Alt", {"TFT13_Vi"}}, {"old-older", "Noch älter", {"TFT13_Ekko"}}}},
        {"the first start after the update, the memory naming the user's team", {}, R"({"TFTSet13":"user-team"})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        planner.clear();
        std::filesystem::remove_all(plannerFolder.path() / "data");
        std::filesystem::remove_all(plannerFolder.path() / "caches" / "VedaZiv");
        planner.addTeam("TFTSet13", user);
        for (const auto& team : c.before)
            planner.addTeam("TFTSet13", team);
        if (c.memory)
            plannerFolder.write("caches/VedaZiv/tft-planner-team-ids.json", c.memory);
        planner.previousContext = vedaziv::json::Json{{"setId", "TFTSet13"}, {"teamId", "user-team"}};
        defaults.remove(TftCompStore::setsKey);
        store->upsertSet(other);
        store->upsertSet(evening);
        auto coordinator = make();

        // The planner holds the user's team, what stays of the others, and then exactly
        // one team per composition, in the set's order, with its name and units.
        const auto expectPlanner = [&](const std::vector<TftCompSnapshot>& comps, std::size_t ownSingleTeams) {
            const auto teams = planner.teams("TFTSet13");
            ASSERT_EQ(teams.size(), 1 + c.staying.size() + comps.size() + ownSingleTeams);
            EXPECT_EQ(teams[0].id, user.id);
            EXPECT_EQ(teams[0].name, user.name);
            EXPECT_EQ(teams[0].champions, user.champions);
            for (std::size_t i = 0; i < c.staying.size(); ++i) {
                EXPECT_EQ(teams[1 + i].id, c.staying[i].id);
                EXPECT_EQ(teams[1 + i].name, c.staying[i].name);
                EXPECT_EQ(teams[1 + i].champions, c.staying[i].champions);
            }
            for (std::size_t i = 0; i < comps.size(); ++i) {
                const auto& team = teams[1 + c.staying.size() + i];
                EXPECT_EQ(team.name, comps[i].name) << i;
                Strings units;
                for (const auto& unit : comps[i].units)
                    units.push_back(unit.championKey);
                EXPECT_EQ(team.champions, units) << comps[i].name;
            }
        };

        coordinator->activateSet(evening, false);
        settle();
        expectPlanner(evening.comps, 0);
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(), State::success("Abend Ranked"));
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerLine().sentCount, 2u);

        // By JSON, then by a team-planner code (Vi and Jinx), whose team the set's write
        // takes: it does not stand twice.
        const char* imports[] = {
            R"({"externalId":"Y","name":"Ionia Yasuo Reroll","setVersion":"13","units":[{"championKey":"TFT13_Twin"}]})",
            "02" "001" "00a" "TFTSet13",
        };
        for (const char* text : imports) {
            importText(*coordinator, text, "ABEND");
            settle();
            const auto set = store->findSet("ABEND");
            ASSERT_TRUE(set);
            expectPlanner(set->comps, 0);
            EXPECT_EQ(coordinator->teamPlanner().teamPlannerState().kind(), LumarokAsyncUIState::Kind::Success);
            EXPECT_EQ(store->loadActiveSetInfo()->compCount, static_cast<std::int64_t>(set->comps.size()));
        }
        const auto loaded = store->findSet("ABEND")->comps;
        ASSERT_EQ(loaded.size(), 4u);

        // A code into another set: one team of the application's own besides the set's.
        importText(*coordinator, "02001TFTSet13", "OTHER");
        settle();
        expectPlanner(loaded, 1);
        EXPECT_EQ(planner.teams("TFTSet13").back().champions, Strings{"TFT13_Vi"});
        EXPECT_EQ(planner.teams("TFTSet13").back().name, store->findSet("OTHER")->comps.back().name);

        // Loaded again: the set's four, and the code's team is gone.
        coordinator->activateSet(*store->findSet("ABEND"), false);
        settle();
        expectPlanner(loaded, 0);
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(), State::success("Abend Ranked"));
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerLine().compCount, 4u);
        EXPECT_EQ(coordinator->teamPlanner().teamPlannerLine().sentCount, 4u);
    }
}

// One computer, two League accounts, each with a planner of its own: loads and a code's
// single write, the client switched between accounts between them, leave on each account
// its user's teams as they were and one team of the application's per composition, never a
// copy. Teams recorded before the record knew accounts go from the account whose planner
// holds them; the other account's 404 for them does not drop them from the record.
TEST_F(TftImportFlow, EachAccountKeepsItsOwnTeamsAndOneTeamPerComposition)
{
    using Team = testsupport::FakeTftPlanner::Team;
    const std::string a = testsupport::FakeTftPlanner::firstAccount;
    const std::string b = "b7e0c3d2-0000-4000-8000-00000000000b";
    const Team userA{"user-a", "Meine Client-Comp", {"TFT13_Amumu", "TFT13_Broken"}};
    const Team userB{"user-b", "Zweitkonto", {"TFT13_Ekko"}};
    const auto evening = eveningSet("Comp A Jinx", "Comp B Ekko");
    const struct {
        const char* name;
        const char* record; // the record of the older shape, when there is one
        std::vector<Team> olderOnB;
    } cases[] = {
        {"nothing recorded before", nullptr, {}},
        {"a record of the older shape, its teams on the second account",
         R"({"TFTSet13":{"load":["old-1","old-2"],"single":"old-s"}})",
         {{"old-1", "Comp A Jinx", {"TFT13_Jinx", "TFT13_Vi"}},
          {"old-2", "Comp B Ekko", {"TFT13_Ekko"}},
          {"old-s", "Vi", {"TFT13_Vi"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        planner.clear();
        planner.switchAccount(a);
        std::filesystem::remove_all(plannerFolder.path() / "data");
        if (c.record)
            plannerFolder.write(std::filesystem::path("data") / vedaziv::TftPlannerRecord::fileName, c.record);
        planner.addTeamOf(a, "TFTSet13", userA);
        planner.addTeamOf(b, "TFTSet13", userB);
        for (const auto& team : c.olderOnB)
            planner.addTeamOf(b, "TFTSet13", team);
        defaults.remove(TftCompStore::setsKey);
        store->upsertSet(other);
        store->upsertSet(evening);
        auto coordinator = make();

        // The account's planner: its user's team byte for byte first, then exactly the
        // named teams of the application's (in any order).
        const auto expectAccount = [&](const std::string& account, const Team& user, Strings names) {
            SCOPED_TRACE(account);
            const auto teams = planner.teamsOf(account, "TFTSet13");
            ASSERT_FALSE(teams.empty());
            EXPECT_EQ(teams[0].id, user.id);
            EXPECT_EQ(teams[0].name, user.name);
            EXPECT_EQ(teams[0].champions, user.champions);
            Strings own;
            for (std::size_t i = 1; i < teams.size(); ++i)
                own.push_back(teams[i].name);
            std::sort(own.begin(), own.end());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(own, names);
        };
        const Strings setTeams = {"Comp A Jinx", "Comp B Ekko"};
        Strings olderNames;
        for (const auto& team : c.olderOnB)
            olderNames.push_back(team.name);
        const auto load = [&](const std::string& account) {
            planner.switchAccount(account);
            coordinator->activateSet(*store->findSet("ABEND"), false);
            settle();
            EXPECT_EQ(coordinator->teamPlanner().teamPlannerState(), State::success("Abend Ranked")) << account;
        };

        load(a);
        expectAccount(a, userA, setTeams);
        auto onB = olderNames;
        expectAccount(b, userB, onB);
        load(b);
        expectAccount(b, userB, setTeams);
        expectAccount(a, userA, setTeams);
        load(a);
        expectAccount(a, userA, setTeams);
        expectAccount(b, userB, setTeams);

        // A code imported into the set not loaded: its own single team, on each account.
        const auto codeOn = [&](const std::string& account) {
            planner.switchAccount(account);
            importText(*coordinator, "02001TFTSet13", "OTHER");
            settle();
            return store->findSet("OTHER")->comps.back().name;
        };
        const auto singleA = codeOn(a);
        auto withSingleA = setTeams;
        withSingleA.push_back(singleA);
        expectAccount(a, userA, withSingleA);
        const auto singleB = codeOn(b);
        auto withSingleB = setTeams;
        withSingleB.push_back(singleB);
        expectAccount(b, userB, withSingleB);
        expectAccount(a, userA, withSingleA);
    }
}

// A load whose League client is lost in the middle (here the connection broken off at the
// first team's champions deletion, an optional request) is said cut short on the set's
// line of the account it went to, never as written, and the record keeps the mark on its account,
// so a start afterwards says it again; "Neu laden" then leaves the user's team and one team
// per composition. A code's single write lost likewise says that the client cannot be
// reached, without falling back to the import.
TEST_F(TftImportFlow, ALoadWhoseClientIsLostIsSaidCutShortOnItsAccount)
{
    using Request = testsupport::FakeLeagueClient::Request;
    using Reply = testsupport::FakeLeagueClient::Reply;
    const std::string a = testsupport::FakeTftPlanner::firstAccount;
    planner.addTeam("TFTSet13", {"user-a", "Meine Client-Comp", {"TFT13_Amumu"}});
    store->upsertSet(other);
    store->upsertSet(eveningSet("Comp A Jinx", "Comp B Ekko"));
    auto coordinator = make();
    // The hub still names another account; the client is signed in to A.
    const std::string b = "puuid-b";
    coordinator->teamPlanner().followAccount(QString::fromStdString(b));
    const auto breakingOff = [](const char* method, const char* pathEnd) {
        return [method, pathEnd](const Request& request) -> std::optional<Reply> {
            if (request.method == method && request.path.ends_with(pathEnd))
                return testsupport::FakeLeagueClient::droppedConnection();
            return std::nullopt;
        };
    };
    // A state as "kind: message", so that a failure prints what was said.
    const auto said = [](const State& state) {
        static const char* kinds[] = {"idle", "loading", "success", "failed"};
        return std::string(kinds[static_cast<int>(state.kind())]) + ": " + state.message().toStdString();
    };
    const auto markedOnA = [&] {
        return vedaziv::TftPlannerRecord(plannerFolder.path() / "data").loadUnfinished(a, "TFTSet13");
    };
    planner.intercept = breakingOff("DELETE", "/champions");
    testsupport::LogCapture log;
    coordinator->activateSet(*store->findSet("ABEND"), false);
    settle();
    const std::string cutShort = said(State::failed(TftTeamPlannerCoordinator::teamPlannerLoadCutShort));
    // The write went to A: the set's line follows A at once and says it there.
    EXPECT_EQ(coordinator->teamPlanner().followedAccount(), a);
    EXPECT_EQ(said(coordinator->teamPlanner().setWriteState()), cutShort);
    EXPECT_TRUE(markedOnA());
    // Cut short on A, the account it went to, not on B.
    coordinator->teamPlanner().followAccount(QString::fromStdString(b));
    settle();
    EXPECT_NE(said(coordinator->teamPlanner().setWriteState()), cutShort);
    coordinator->teamPlanner().followAccount(QString::fromStdString(a));
    settle();
    EXPECT_EQ(said(coordinator->teamPlanner().setWriteState()), cutShort);
    EXPECT_EQ(log.countLinesContaining("Verbindung zum League Client während des Schreibens verloren"), 1);

    // Started again: the record's mark says it.
    coordinator.reset();
    coordinator = make();
    coordinator->teamPlanner().lookForCutShortLoad();
    coordinator->teamPlanner().followAccount(QString::fromStdString(a));
    settle();
    EXPECT_EQ(said(coordinator->teamPlanner().setWriteState()), cutShort);

    planner.intercept = nullptr;
    coordinator->activateSet(*store->findSet("ABEND"), false);
    settle();
    EXPECT_EQ(said(coordinator->teamPlanner().teamPlannerState()), "success: Abend Ranked");
    EXPECT_EQ(plannerState(), (Strings{"TFTSet13: Comp A Jinx [TFT13_Jinx, TFT13_Vi]", "TFTSet13: Comp B Ekko [TFT13_Ekko]",
                                       "TFTSet13: Meine Client-Comp [TFT13_Amumu]"}));
    EXPECT_FALSE(markedOnA());

    // A code's single write whose champion write is broken off.
    planner.intercept = breakingOff("POST", "/champions");
    lcu.clearRequests();
    importText(*coordinator, "02001TFTSet13", "OTHER");
    planner.intercept = nullptr;
    EXPECT_EQ(said(coordinator->teamPlanner().teamPlannerState()), "failed: builds.client_error.not_running");
    for (const auto& write : plannerWrites())
        EXPECT_FALSE(write.ends_with("/import")) << write;
    EXPECT_FALSE(markedOnA());
}
