// The build library's view model: the store in a temporary folder, "ItemSets.json" there
// too, the scripted facade for client writes, a scripted sync service and the backend's
// listing on the fake backend.

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "app/sync/LumarokBackendAccess.h"
#include "app/sync/LumarokSyncError.h"
#include "app/builds/LeagueBuildName.h"
#include "app/builds/LeagueBuildShareCode.h"
#include "app/builds/MyBuildsViewModel.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "tests/app/builds/ChampSelectTestSupport.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/Fixtures.h"

using namespace buildtests;
using lumarok::LumarokAsyncUIState;
using lumarok::MyBuildsViewModel;

namespace {

// Counts scripted by the test; a held call waits at the gate.
class ScriptedSyncService final : public lumarok::LumarokBuildSyncServiceProtocol {
public:
    lumarok::LumarokBuildSyncCounts syncBuilds(const std::vector<lumarok::LocalBuildSnapshot>&,
                                               const std::vector<lumarok::LeagueChampionBuild>&,
                                               const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog,
                                               bool syncEnabled, const vedaziv::CancelToken&) const override
    {
        std::function<lumarok::LumarokBuildSyncCounts(bool)> copy;
        {
            std::lock_guard lock(mutex);
            ++calls;
            copy = script;
            lastCatalogVersion = catalog ? std::optional<std::string>(catalog->version) : std::nullopt;
        }
        return copy(syncEnabled);
    }
    void set(std::function<lumarok::LumarokBuildSyncCounts(bool)> value)
    {
        std::lock_guard lock(mutex);
        script = std::move(value);
    }
    int callCount() const
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    // The Data Dragon version of the catalog the last sync was given.
    std::optional<std::string> catalogVersion() const
    {
        std::lock_guard lock(mutex);
        return lastCatalogVersion;
    }

private:
    mutable std::mutex mutex;
    mutable int calls = 0;
    mutable std::optional<std::string> lastCatalogVersion;
    std::function<lumarok::LumarokBuildSyncCounts(bool)> script = [](bool enabled) {
        if (!enabled)
            throw lumarok::LumarokSyncError::syncDisabled();
        return lumarok::LumarokBuildSyncCounts{1, 2, 3};
    };
};

std::string remoteBuild(const std::string& id, const std::string& externalId)
{
    return R"({"id":")" + id + R"(","gameType":"lol_item","externalId":")" + externalId +
           R"(","name":"Build","patchVersion":"14.1.1","itemKeys":[],"items":[]})";
}

std::string base64Url(const std::string& text)
{
    return QByteArray::fromStdString(text)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

class BuildsViewModelTest : public ChampSelectTest {
protected:
    BuildsViewModelTest()
    {
        backend.expectToken("tok");
        sessionStore->token = "tok";
        folder.write(lumarok::LeagueBuildStore::fileName, "[]");
    }
    ~BuildsViewModelTest() override
    {
        model.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    MyBuildsViewModel& makeModel(bool withSync = true)
    {
        auto c = buildsCollaborators(sessionStore, stamp.stamp());
        c.repository = std::make_shared<const lumarok::LumarokBuildSyncRepository>(sessionStore, backend.session(),
                                                                                   backend.baseUrl());
        if (withSync)
            c.syncService = syncService;
        model = std::make_unique<MyBuildsViewModel>(std::move(c));
        return *model;
    }
    std::string storedBytes() const { return testsupport::readFile(folder.path() / lumarok::LeagueBuildStore::fileName); }
    void listing(std::vector<std::string> builds, int status = 200)
    {
        std::string body = R"({"builds":[)";
        for (std::size_t i = 0; i < builds.size(); ++i)
            body += (i ? "," : "") + builds[i];
        backend.on("GET", "/api/v1/builds", testsupport::FakeAnswer::json(body + "]}", status));
    }

    testsupport::FakeBackend backend;
    std::shared_ptr<hubtest::FakeSessionStore> sessionStore = std::make_shared<hubtest::FakeSessionStore>();
    std::shared_ptr<ScriptedSyncService> syncService = std::make_shared<ScriptedSyncService>();
    CountingStamp stamp;
    std::unique_ptr<MyBuildsViewModel> model;
};

lumarok::LeagueChampionBuild named(std::string id, std::int64_t championId, std::string name, double createdAt = 100)
{
    auto value = build(std::move(id), championId, createdAt);
    value.name = std::move(name);
    return value;
}

} // namespace

TEST_F(BuildsViewModelTest, VisibleLocalAndRemoteBuilds)
{
    storeBuild(named("custom-1", 17, "core"));
    storeBuild(named("custom-2", 103, "Burst"));
    folder.write("ItemSets.json", R"({"itemSets":[
        {"title":"same id","uid":"custom-1","associatedChampions":[5],"associatedMaps":[],"blocks":[],"sortrank":0},
        {"title":"  Core \n","uid":"local-core","associatedChampions":[17],"associatedMaps":[],"blocks":[],"sortrank":0},
        {"title":"Core","uid":"local-other-champion","associatedChampions":[18],"associatedMaps":[],"blocks":[],"sortrank":0},
        {"title":"core","uid":"local-no-champion","associatedChampions":[],"associatedMaps":[],"blocks":[],"sortrank":0},
        {"title":"Mine","uid":"local-mine","associatedChampions":[103],"associatedMaps":[],"blocks":[],"sortrank":0}]})");
    listing({remoteBuild("r1", "custom-2"), remoteBuild("r2", "local-core"), remoteBuild("r3", "local-mine"),
             remoteBuild("r4", "online-only")});
    auto& m = makeModel();
    m.reload();
    settle();

    std::vector<std::string> local;
    for (const auto& snapshot : m.visibleLocalBuilds())
        local.push_back(snapshot.externalId);
    // Hidden: the custom build's id, and champion 17 with the name core (trimmed, any case).
    EXPECT_EQ(local, (std::vector<std::string>{"local-other-champion", "local-no-champion", "local-mine"}));
    std::vector<std::string> remote;
    for (const auto& build : m.visibleRemoteBuilds())
        remote.push_back(build.id);
    // Hidden: a custom build's id and any local set's id, visible or not.
    EXPECT_EQ(remote, (std::vector<std::string>{"r4"}));
    EXPECT_EQ(m.syncState().kind(), LumarokAsyncUIState::Kind::Success);
    EXPECT_EQ(m.syncState().displayText("en"), "Synced: 1 icons uploaded, 2 builds synced, 3 builds online.");
}

TEST_F(BuildsViewModelTest, DuplicateNamesTheCopyFreely)
{
    const struct {
        const char* name;
        std::vector<std::string> existing; // names of the champion's builds; the first is copied
        std::string expected;
    } cases[] = {
        {"first copy", {"Core"}, "Core (2)"},
        {"taken in another case", {"Core", "core (2)"}, "Core (3)"},
        {"no trimming", {"Core", "Core (2) "}, "Core (2)"},
        {"other champions do not count", {"Solo"}, "Solo (2)"},
        // The whole name keeps the names' limit: the base is cut, the number stays.
        {"a name at the limit", {std::string(120, 'N')}, std::string(116, 'N') + " (2)"},
        {"a name one below the limit", {std::string(119, 'N')}, std::string(116, 'N') + " (2)"},
        {"a name at the limit, its first copy taken", {std::string(120, 'N'), std::string(116, 'N') + " (2)"},
         std::string(116, 'N') + " (3)"},
        {"cut between user-perceived characters", {std::string(115, 'N') + "e\u0301\u0301NNNN"},
         std::string(115, 'N') + "e\u0301\u0301 (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(lumarok::LeagueBuildStore::fileName, "[]");
        for (std::size_t i = 0; i < c.existing.size(); ++i)
            storeBuild(named("b" + std::to_string(i), 103, c.existing[i], 100 + i));
        storeBuild(named("other", 62, "Solo (2)"));
        auto& m = makeModel();
        m.reload();
        settle();
        const std::size_t writesBefore = writeCount();
        m.duplicate("b0");
        settle();
        const auto builds = store->buildsForChampion(103);
        ASSERT_EQ(builds.size(), c.existing.size() + 1);
        const auto copy = std::find_if(builds.begin(), builds.end(), [](const auto& b) { return b.id.starts_with("0A1B"); });
        ASSERT_NE(copy, builds.end());
        EXPECT_EQ(copy->name, c.expected);
        EXPECT_EQ(copy->itemSet.title, c.expected);
        EXPECT_FALSE(copy->isActiveForChampion);
        EXPECT_TRUE(copy->itemSet.uid.ends_with(copy->id.substr(0, 8)));
        EXPECT_EQ(copy->createdAt, stamp.time);
        EXPECT_GT(writeCount(), writesBefore); // the champion's builds were applied
    }
    // An id that is not there stores and applies nothing.
    const std::string before = storedBytes();
    const std::size_t writesBefore = writeCount();
    model->duplicate("missing");
    model->setActive("missing");
    settle();
    EXPECT_EQ(storedBytes(), before);
    EXPECT_EQ(writeCount(), writesBefore);
}

TEST_F(BuildsViewModelTest, BadCodesStoreAndApplyNothing)
{
    using ShareCodeError = lumarok::LeagueBuildShareCode::ShareCodeError;
    const std::string good = lumarok::LeagueBuildShareCode::encode({named("x", 103, "Core")}, "LMKB1.");
    const std::string body = good.substr(6);
    auto payload = vedaziv::json::Json::parse(
        QByteArray::fromBase64(QByteArray::fromStdString(body), QByteArray::Base64UrlEncoding).toStdString());
    payload.erase("version");
    // Beyond the bounds: one build too many, or a block of one item too many.
    auto small = named("s", 103, "Small");
    small.runePage.selectedPerkIds.clear();
    small.itemSet.blocks = {vedaziv::ItemBlock{"Core", {vedaziv::ItemEntry{"1001", 1}}}};
    auto wide = small;
    wide.itemSet.blocks[0].items.resize(lumarok::LeagueBuildShareCode::maximumItemsPerBlock + 1, {"1001", 1});
    const struct {
        const char* name;
        std::string code;
        ShareCodeError::Kind error = ShareCodeError::invalidCode;
    } cases[] = {
        {"no prefix", body},
        {"lower-case prefix", "lmkb1." + body},
        {"Base64 of length 4n+1", "LMKB1.AAAAA"},
        {"no version", "LMKB1." + base64Url(payload.dump())},
        {"empty", ""},
        {"champion 0", lumarok::LeagueBuildShareCode::encode({named("z", 0, "Zero")}, "LMKB1.")},
        {"too long", "LMKB1." + std::string(lumarok::LeagueBuildShareCode::maximumCodeLength + 1, 'A'),
         ShareCodeError::tooLarge},
        {"too many builds",
         lumarok::LeagueBuildShareCode::encode(
             std::vector(lumarok::LeagueBuildShareCode::maximumBuilds + 1, small), "LMKC1."),
         ShareCodeError::tooLarge},
        {"too many items in a block", lumarok::LeagueBuildShareCode::encode({wide}, "LMKB1."), ShareCodeError::tooLarge},
    };
    storeBuild(named("kept", 103, "Kept"));
    auto& m = makeModel();
    const std::string before = storedBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.importCode(QString::fromStdString(c.code));
        settle();
        EXPECT_EQ(m.syncState().kind(), LumarokAsyncUIState::Kind::Failed);
        // The refusal reads in the language of each display, bounds included.
        for (const char* locale : {"de", "en"})
            EXPECT_EQ(m.syncState().displayText(locale), ShareCodeError(c.error).description(locale)) << locale;
        EXPECT_EQ(storedBytes(), before);
        EXPECT_FALSE(m.isImporting());
    }
    EXPECT_EQ(writeCount(), 0u);
    EXPECT_EQ(sdk.calls("replaceAllAppItemSets") + sdk.calls("applyRunePage"), 0);

    // A code of two builds stores both and applies nothing.
    const std::string two = lumarok::LeagueBuildShareCode::encode({named("a", 103, "A"), named("b", 103, "B")}, "LMKC1.");
    m.importCode(QString::fromStdString(two));
    settle();
    EXPECT_EQ(m.customBuilds().size(), 3u);
    EXPECT_EQ(m.syncState().kind(), LumarokAsyncUIState::Kind::Success);
    EXPECT_EQ(m.syncState().displayText("de"), "Builds importiert: 2.");
    EXPECT_EQ(m.syncState().displayText("en"), "Builds imported: 2.");
    EXPECT_EQ(writeCount(), 0u);
}

// A code whose build passes a bound of its own (its champion's name, a block's title) is
// refused with the line that names the bound, in the language of each display; nothing
// is stored or applied.
TEST_F(BuildsViewModelTest, ABuildPastItsBoundIsRefusedWithTheBoundNamed)
{
    auto longChampion = named("c", 103, "Core");
    longChampion.championName = std::string(lumarok::LeagueBuildLimits::championName + 1, 'K');
    auto longTitle = named("t", 103, "Core");
    longTitle.itemSet.blocks[0].type = std::string(lumarok::LeagueBuildLimits::blockTitle + 1, 'T');
    const struct {
        const char* name;
        lumarok::LeagueChampionBuild build;
        const char* en;
        const char* de;
    } cases[] = {
        {"champion name", longChampion,
         "A build's champion name is too long (at most 120 characters). Nothing was imported.",
         "Der Champion-Name eines Builds ist zu lang (höchstens 120 Zeichen). Es wurde nichts importiert."},
        {"block title", longTitle,
         "An item block of the code has too long a title (at most 120 characters). Nothing was imported.",
         "Ein Item-Block des Codes hat einen zu langen Titel (höchstens 120 Zeichen). Es wurde nichts importiert."},
    };
    storeBuild(named("kept", 103, "Kept"));
    auto& m = makeModel();
    const std::string before = storedBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.importCode(QString::fromStdString(lumarok::LeagueBuildShareCode::encode({c.build}, "LMKB1.")));
        settle();
        EXPECT_EQ(m.syncState().displayText("en").toStdString(), c.en);
        EXPECT_EQ(m.syncState().displayText("de").toStdString(), c.de);
        EXPECT_EQ(storedBytes(), before);
    }
    EXPECT_EQ(writeCount(), 0u);
}

TEST_F(BuildsViewModelTest, ACodeIsDecodedAndStoredOffTheMainThreadInOneGo)
{
    storeBuild(named("kept", 103, "Kept"));
    const std::string before = storedBytes();
    const std::string code = lumarok::LeagueBuildShareCode::encode(
        {named("a", 103, "A"), named("b", 62, "B"), named("c", 103, "C")}, "LMKC1.");

    // The decoder takes a new id per build: on the main thread it notes that, elsewhere
    // it waits at the gate, so the import is held in the middle.
    hubtest::Gate gate;
    std::atomic<bool> decodedOnMainThread{false};
    std::atomic<int> next{0};
    lumarok::NewBuildStamp heldStamp{[&] {
                                         if (QThread::currentThread() == QCoreApplication::instance()->thread())
                                             decodedOnMainThread = true;
                                         else
                                             gate.wait();
                                         return "0A1B2C3D-0000-4000-8000-00000000000" + std::to_string(++next);
                                     },
                                     [] { return lumarok::Instant{755555123.25}; }};
    auto c = buildsCollaborators(sessionStore, heldStamp);
    model = std::make_unique<MyBuildsViewModel>(std::move(c));
    auto& m = *model;
    std::vector<int> finished;
    QObject::connect(&m, &MyBuildsViewModel::importFinished, [&](int count) { finished.push_back(count); });

    // The call returns at once: the main thread goes on drawing while the import runs.
    m.importCode(QString::fromStdString(code));
    ASSERT_FALSE(decodedOnMainThread);
    EXPECT_EQ(m.syncState(), LumarokAsyncUIState::loading());
    EXPECT_TRUE(m.isImporting());
    gate.waitUntilHeld(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedBytes(), before);
    EXPECT_TRUE(finished.empty());

    // The store call is part of the background work: the file holds all builds before
    // the outcome reaches the main thread.
    gate.open();
    runner.waitForDone();
    EXPECT_EQ(vedaziv::json::Json::parse(storedBytes()).size(), 4u);
    EXPECT_EQ(m.syncState(), LumarokAsyncUIState::loading());
    settle();
    EXPECT_EQ(m.syncState().displayText("en"), "Builds imported: 3.");
    EXPECT_FALSE(m.isImporting());
    EXPECT_EQ(finished, std::vector<int>{3});
    EXPECT_EQ(m.customBuilds().size(), 4u);
    EXPECT_EQ(writeCount(), 0u);
}

// The builds of one code come into the library in the code's order, newest first before
// the older builds, however the clock moves while the code is decoded: the library's
// lists, a champion's builds and the file read afresh.
TEST_F(BuildsViewModelTest, TheBuildsOfOneImportKeepTheCodesOrder)
{
    storeBuild(named("old", 103, "Old", 100));
    std::vector<lumarok::LeagueChampionBuild> shared;
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%04d", i);
        shared.push_back(named("s" + std::to_string(i), 103, name, 50 + i));
        expected.push_back(name);
    }
    expected.push_back("Old");
    // A clock that moves a millisecond with every look at it.
    int looks = 0;
    int ids = 0;
    lumarok::NewBuildStamp ticking{[&] { return "0A1B2C3D-0000-4000-8000-" + std::to_string(100000000000 + ++ids); },
                                   [&] { return lumarok::Instant{755555123.25 + 0.001 * ++looks}; }};
    auto c = buildsCollaborators(sessionStore, ticking);
    model = std::make_unique<MyBuildsViewModel>(std::move(c));
    model->importCode(QString::fromStdString(lumarok::LeagueBuildShareCode::encode(shared, "LMKC1.")));
    settle();
    ASSERT_EQ(model->syncState().kind(), LumarokAsyncUIState::Kind::Success);

    const auto names = [](const std::vector<lumarok::LeagueChampionBuild>& builds) {
        std::vector<std::string> result;
        for (const auto& build : builds)
            result.push_back(build.name);
        return result;
    };
    EXPECT_EQ(names(model->customBuilds()), expected);
    EXPECT_EQ(names(store->buildsForChampion(103)), expected);
    lumarok::LeagueBuildStore again(QString::fromStdString(folder.path().string()));
    EXPECT_EQ(names(again.loadAll()), expected);
}

TEST_F(BuildsViewModelTest, FailedWritesOfTheBuildFileShowAsFailed)
{
    const std::string code = lumarok::LeagueBuildShareCode::encode({named("a", 103, "A")}, "LMKB1.");
    const auto writeFailed = LumarokAsyncUIState::failed(MyBuildsViewModel::writeFailedKey);
    const struct {
        const char* name;
        std::function<void(MyBuildsViewModel&)> action;
    } cases[] = {
        {"importCode", [&](MyBuildsViewModel& m) { m.importCode(QString::fromStdString(code)); }},
        {"duplicate", [](MyBuildsViewModel& m) { m.duplicate("core"); }},
        {"setActive", [](MyBuildsViewModel& m) { m.setActive("core"); }},
        {"remove", [](MyBuildsViewModel& m) { m.remove("core"); }},
    };
    const auto file = folder.path() / lumarok::LeagueBuildStore::fileName;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file);
        folder.write(lumarok::LeagueBuildStore::fileName, "[]");
        storeBuild(named("core", 103, "Core"));
        // No sync: its outcome would take the status card in between.
        auto& m = makeModel(false);
        m.reload();
        // Start from a success, so the failure must be set by the operation itself.
        m.importCode(QString::fromStdString(code));
        settle();
        ASSERT_EQ(m.syncState().kind(), LumarokAsyncUIState::Kind::Success) << m.syncState().message().toStdString();
        // The file's place is taken by a folder from now on: every write fails.
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        c.action(m);
        settle();
        EXPECT_EQ(m.syncState(), writeFailed) << m.syncState().message().toStdString();
    }
    EXPECT_EQ(writeCount(), 0u);
}

TEST_F(BuildsViewModelTest, SyncErrorsMapToTheStatus)
{
    listing({});
    const struct {
        const char* name;
        std::function<lumarok::LumarokBuildSyncCounts(bool)> script;
        LumarokAsyncUIState expected;
        bool tokenKept;
    } cases[] = {
        {"not signed in", [](bool) -> lumarok::LumarokBuildSyncCounts { throw lumarok::LumarokSyncError::notAuthenticated(); },
         LumarokAsyncUIState::failed("builds.sync.error.not_authenticated"), true},
        {"sync off", [](bool) -> lumarok::LumarokBuildSyncCounts { throw lumarok::LumarokSyncError::syncDisabled(); },
         LumarokAsyncUIState::idle(), true},
        {"sync failed", [](bool) -> lumarok::LumarokBuildSyncCounts { throw lumarok::LumarokSyncError::syncFailed(); },
         LumarokAsyncUIState::failed("builds.sync.error.failed"), true},
        {"backend 401", [](bool) -> lumarok::LumarokBuildSyncCounts { throw vedaziv::RiotError::unauthorized(); },
         LumarokAsyncUIState::failed("builds.sync.error.not_authenticated"), false},
        // The backend's 500 and the network: the sync's text, not the library's German
        // description of a League client request.
        {"backend 500", [](bool) -> lumarok::LumarokBuildSyncCounts { throw vedaziv::RiotError::requestFailed(500); },
         LumarokAsyncUIState::failed("builds.sync.error.failed"), true},
        {"no connection", [](bool) -> lumarok::LumarokBuildSyncCounts { throw vedaziv::RiotError::connectionFailed(); },
         LumarokAsyncUIState::failed("builds.sync.error.failed"), true},
        {"backend not configured", [](bool) -> lumarok::LumarokBuildSyncCounts { throw lumarok::LumarokBackendNotConfiguredError(); },
         LumarokAsyncUIState::failed(lumarok::LumarokBackendNotConfiguredError().localizationKey()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sessionStore->token = "tok";
        syncService->set([](bool) { return lumarok::LumarokBuildSyncCounts{}; });
        auto& m = makeModel();
        m.reload();
        settle();
        EXPECT_TRUE(m.hasSessionToken());
        syncService->set(c.script);
        m.startSync();
        EXPECT_EQ(m.syncState(), LumarokAsyncUIState::loading());
        settle();
        EXPECT_EQ(m.syncState(), c.expected) << m.syncState().message().toStdString();
        EXPECT_EQ(sessionStore->token.has_value(), c.tokenKept);
        EXPECT_EQ(m.hasSessionToken(), c.tokenKept);
    }
}

TEST_F(BuildsViewModelTest, AFailedListingKeepsTheOnlineList)
{
    // The first listing answers, the next one fails.
    listing({remoteBuild("r1", "one")});
    listing({}, 500);
    auto& m = makeModel();
    m.reload();
    settle();
    ASSERT_EQ(m.remoteBuilds().size(), 1u);
    m.startSync();
    settle();
    EXPECT_EQ(m.syncState().kind(), LumarokAsyncUIState::Kind::Failed);
    EXPECT_EQ(m.remoteBuilds().size(), 1u);
    EXPECT_EQ(syncService->callCount(), 2);
}

TEST_F(BuildsViewModelTest, ReloadSyncsOnlyWithSyncOnAndAToken)
{
    listing({});
    const struct {
        const char* name;
        bool syncEnabled;
        std::optional<std::string> token;
        bool syncs;
    } cases[] = {
        {"sync on, token", true, "tok", true},
        {"sync off", false, "tok", false},
        {"no token", true, std::nullopt, false},
        {"empty token", true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preferences->value.backendSyncEnabled = c.syncEnabled;
        sessionStore->token = c.token;
        const int before = syncService->callCount();
        auto& m = makeModel();
        m.reload();
        settle();
        EXPECT_EQ(syncService->callCount() - before, c.syncs ? 1 : 0);
        EXPECT_EQ(m.syncState().kind(), c.syncs ? LumarokAsyncUIState::Kind::Success : LumarokAsyncUIState::Kind::Idle);
        EXPECT_EQ(m.backendSyncEnabled(), c.syncEnabled);
    }
    // Without a sync service, a sync leaves the state alone.
    auto& m = makeModel(false);
    m.startSync();
    settle();
    EXPECT_EQ(m.syncState(), LumarokAsyncUIState::idle());
}

// The upload's icons and champion keys come from Data Dragon: a sync loads the catalog
// first, even when the page never did; with sync off nothing is loaded.
TEST_F(BuildsViewModelTest, ASyncLoadsTheCatalogItNeedsFirst)
{
    listing({});
    std::atomic<int> loads = 0;
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [&] {
        ++loads;
        vedaziv::RiotDataDragonSnapshot snapshot;
        snapshot.version = "14.2.1";
        return snapshot;
    });
    preferences->value.backendSyncEnabled = true;
    auto& m = makeModel();
    ASSERT_FALSE(catalog->snapshot());
    m.startSync();
    settle();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(syncService->catalogVersion(), "14.2.1");
    EXPECT_EQ(m.syncState().kind(), LumarokAsyncUIState::Kind::Success);

    // Signed out: the catalog still loads, then the sync says so.
    syncService->set([](bool) -> lumarok::LumarokBuildSyncCounts { throw lumarok::LumarokSyncError::notAuthenticated(); });
    m.startSync();
    settle();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(m.syncState(), LumarokAsyncUIState::failed("builds.sync.error.not_authenticated"));

    preferences->value.backendSyncEnabled = false;
    syncService->set([](bool) -> lumarok::LumarokBuildSyncCounts { throw lumarok::LumarokSyncError::syncDisabled(); });
    m.startSync();
    settle();
    EXPECT_EQ(loads, 2);
}

TEST_F(BuildsViewModelTest, AReplacedSyncChangesNothing)
{
    hubtest::Gate first;
    std::atomic<int> call = 0;
    syncService->set([&](bool) {
        if (++call == 1) {
            first.wait();
            return lumarok::LumarokBuildSyncCounts{9, 9, 9};
        }
        return lumarok::LumarokBuildSyncCounts{1, 2, 3};
    });
    listing({remoteBuild("r1", "one")});
    auto& m = makeModel();
    m.startSync();
    // The sync starts once the catalog has loaded, on the main thread's events.
    runUntil([&] { return call == 1; });
    first.waitUntilHeld(1);
    m.startSync();
    // The second sync ends while the first still waits.
    runUntil([&] { return m.remoteBuilds().size() == 1; });
    EXPECT_EQ(m.syncState().kind(), LumarokAsyncUIState::Kind::Success);
    EXPECT_EQ(m.syncState().displayText("en"), "Synced: 1 icons uploaded, 2 builds synced, 3 builds online.");
    listing({}, 500);
    first.open();
    settle();
    // The first one's counts and its listing's failure never show.
    EXPECT_EQ(m.syncState().kind(), LumarokAsyncUIState::Kind::Success);
    EXPECT_EQ(m.syncState().displayText("en"), "Synced: 1 icons uploaded, 2 builds synced, 3 builds online.");
    EXPECT_EQ(m.remoteBuilds().size(), 1u);
}

// The build library going away (the window closing at quit) ends its sync: the listing
// held by the backend stops at once instead of waiting for the server, and the runner is
// free while the server still holds the request.
TEST_F(BuildsViewModelTest, GoingAwayEndsTheSyncAtOnce)
{
    const auto gate = std::make_shared<testsupport::CallGate>();
    gate->close();
    backend.on("GET", "/api/v1/builds", testsupport::FakeAnswer::json(R"({"builds":[]})").heldAt(gate));
    preferences->value.backendSyncEnabled = true;
    auto& m = makeModel();
    m.startSync();
    ASSERT_TRUE(testsupport::waitFor([&] { return gate->waiting() == 1; }));
    ASSERT_TRUE(m.isSyncing());

    model.reset();
    runner.waitForDone();
    // A sync that waited for the server would have been free only once the gate let the
    // request go (at its limit).
    EXPECT_EQ(gate->waiting(), 1) << "the runner waited for the held request";
    gate->open();
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(BuildsViewModelTest, ApplyToClientSyncsInTheApplicationsLanguage)
{
    listing({});
    storeBuild(named("core", 103, "Core"));
    for (const char* language : {"german", "english"}) {
        SCOPED_TRACE(language);
        MemoryPreferences languagePreferences;
        languagePreferences.value.language = *lumarok::appLanguageFromString(language);
        lumarok::AppLocaleManager localeManager(std::make_shared<MemoryPreferences>(languagePreferences));
        const QString locale = localeManager.resolvedLocale();
        auto& m = makeModel();
        bool done = false;
        m.applyToClient(store->loadAll().front(), [&] { done = true; });
        settle();
        EXPECT_TRUE(done);
        EXPECT_EQ(sdk.calls("replaceAllAppItemSets"), language == std::string("german") ? 1 : 2);
        EXPECT_EQ(m.syncState().displayText(locale), lumarok::AppStringCatalog::format(
                                     lumarok::AppStringCatalog::localized("builds.sync.success", locale),
                                     lumarok::AppStringCatalog::languageCode(locale), {1LL, 2LL, 3LL}));
    }
    // A failing write shows its error; the sync that follows replaces it.
    sessionStore->token.reset();
    sdk.setScript(sdk.runePageWrite, std::function<void(const vedaziv::RunePage&)>(
                                         [](const vedaziv::RunePage&) { throw vedaziv::RiotError::lcuNotRunning(); }));
    auto& m = makeModel();
    m.applyToClient(store->loadAll().front());
    settle();
    EXPECT_EQ(m.syncState(),
              LumarokAsyncUIState::failed(QStringLiteral("builds.client_error.not_running")));
}

TEST_F(BuildsViewModelTest, TheStoresDamageNoticeIsAProperty)
{
    folder.write(lumarok::LeagueBuildStore::fileName, "[" + named("good", 103, "Good").toJson().dump() + ",{}]");
    auto& m = makeModel();
    m.reload();
    settle();
    ASSERT_TRUE(m.libraryDamage());
    EXPECT_EQ(m.libraryDamage()->kind, lumarok::LeagueBuildLibraryDamage::Kind::recordsSkipped);
    EXPECT_EQ(m.customBuilds().size(), 1u);
    m.reload();
    settle();
    EXPECT_TRUE(m.hasLibraryDamage()); // still there until dismissed
    m.dismissLibraryDamage();
    EXPECT_FALSE(m.hasLibraryDamage());
}

// Build names are held to their limit wherever they come in: a share code (also the rune
// page's and item set's names it carries; a name of 507,322 characters among them), the
// backend's builds and the League client's item sets. At the limit a name comes whole.
TEST_F(BuildsViewModelTest, BuildNamesAreHeldToTheirLimitThroughEveryWayIn)
{
    const std::size_t limit = lumarok::leagueBuildNameLimit;
    const std::string atLimit(limit, 'a');
    const std::string huge = std::string(507'322 - 1, 'b') + "z";
    auto longOne = named("long", 103, huge);
    longOne.runePage.name = std::string(limit + 1, 'e');
    longOne.itemSet.title = std::string(limit + 1, 'f');
    folder.write("ItemSets.json", R"({"itemSets":[
        {"title":")" + atLimit + R"(","uid":"local-at","associatedChampions":[1],"associatedMaps":[],"blocks":[],"sortrank":0},
        {"title":"c)" + atLimit + R"(","uid":"local-over","associatedChampions":[1],"associatedMaps":[],"blocks":[],"sortrank":0}]})");
    const auto remoteNamed = [](const std::string& id, const std::string& name) {
        return R"({"id":")" + id + R"(","gameType":"lol_item","externalId":")" + id + R"(","name":")" + name
            + R"(","patchVersion":"14.1.1","itemKeys":[],"items":[]})";
    };
    listing({remoteNamed("r-at", atLimit), remoteNamed("r-over", "d" + atLimit)});
    auto& m = makeModel();
    m.reload();
    settle();
    m.importCode(QString::fromStdString(
        lumarok::LeagueBuildShareCode::encode({named("at", 103, atLimit), longOne}, "LMKC1.")));
    settle();

    std::map<std::string, std::string> names;
    for (const auto& build : store->loadAll()) {
        names[build.name == atLimit ? "code at the limit" : "code far over"] = build.name;
        if (build.name != atLimit) {
            EXPECT_EQ(build.runePage.name, std::string(limit, 'e'));
            EXPECT_EQ(build.itemSet.title, std::string(limit, 'f'));
        }
    }
    for (const auto& local : m.visibleLocalBuilds())
        names[local.externalId] = local.name;
    for (const auto& remote : m.remoteBuilds())
        names[remote.id] = remote.name;
    const std::map<std::string, std::string> expected = {
        {"code at the limit", atLimit},
        {"code far over", std::string(limit, 'b')},
        {"local-at", atLimit},
        {"local-over", "c" + atLimit.substr(1)},
        {"r-at", atLimit},
        {"r-over", "d" + atLimit.substr(1)},
    };
    EXPECT_EQ(names, expected);
}
