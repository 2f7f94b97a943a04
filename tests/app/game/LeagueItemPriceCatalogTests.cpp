#include <atomic>
#include <deque>
#include <mutex>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "VedaZiv/Riot/RiotGameSDK.h"
#include "app/core/async/ManualScheduler.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using vedaziv::ItemCatalogEntry;
using vedaziv::RiotDataDragonSnapshot;

namespace {

ItemCatalogEntry item(std::int64_t id, std::string name, bool shop = true)
{
    ItemCatalogEntry entry;
    entry.id = id;
    entry.name = std::move(name);
    entry.goldTotal = id;
    entry.purchasable = shop;
    return entry;
}

RiotDataDragonSnapshot snapshot(std::string version)
{
    RiotDataDragonSnapshot value;
    value.version = std::move(version);
    value.itemLookup.goldTotalByItemID = {{1001, 300}, {3031, 3400}};
    auto hidden = item(3040, "Seraph's Embrace");
    hidden.visibleInStore = false;
    auto ornn = item(7001, "Syzygy");
    ornn.requiresAllyOrChampion = true;
    auto aram = item(3041, "Mejai's Soulstealer");
    aram.availableOnSummonersRift = false;
    for (auto entry : {item(3031, "Infinity Edge"), item(1001, "Boots"), item(2010, "boots"), item(1004, "Faerie Charm"),
                       item(2003, "Health Potion", false), hidden, ornn, aram, item(1002, "BOOTS")})
        value.itemCatalog.entriesByID[entry.id] = entry;
    value.championIndex.keysByID = {{62, "MonkeyKing"}, {103, "Ahri"}, {145, "Kaisa"}};
    value.championIndex.namesByID = {{62, "Wukong"}, {103, "Ahri"}, {145, "Kai'Sa"}};
    value.championIndex.aliasesByNormalizedName = {
        {"wukong", "MonkeyKing"}, {"kaisa", "Kaisa"}, {"ahri", "Ahri"}, {"ghost", "Ghostly"}};
    return value;
}

// A loader that hands out scripted outcomes in order and counts its calls.
struct ScriptedLoader {
    std::mutex mutex;
    std::deque<std::function<RiotDataDragonSnapshot()>> outcomes;
    std::atomic<int> calls{0};

    LeagueItemPriceCatalog::SnapshotLoader loader()
    {
        return [this](const vedaziv::CancelToken&) {
            ++calls;
            std::function<RiotDataDragonSnapshot()> next;
            {
                std::lock_guard lock(mutex);
                next = outcomes.front();
                if (outcomes.size() > 1)
                    outcomes.pop_front();
            }
            return next();
        };
    }
    void then(RiotDataDragonSnapshot value)
    {
        outcomes.push_back([value] { return value; });
    }
    void thenFail()
    {
        outcomes.push_back([]() -> RiotDataDragonSnapshot { throw vedaziv::RiotError::itemDataNotLoaded(); });
    }
};

class LeagueItemPriceCatalogTest : public testing::Test {
protected:
    void loadAndWait(LeagueItemPriceCatalog& catalog)
    {
        bool done = false;
        catalog.load([&] { done = true; });
        runner.waitForDone();
        QCoreApplication::processEvents();
        ASSERT_TRUE(done);
    }

    BackgroundRunner runner{2};
    ScriptedLoader script;
    ManualScheduler scheduler;
};

} // namespace

TEST_F(LeagueItemPriceCatalogTest, PublishesEachNewVersionOnceAndKeepsItOnFailure)
{
    testsupport::LogCapture log;
    script.thenFail();
    script.then(snapshot("14.1.1"));
    auto sameVersionOtherData = snapshot("14.1.1");
    sameVersionOtherData.championIndex.keysByID.clear();
    script.then(sameVersionOtherData);
    script.thenFail();
    script.then(snapshot("14.2.1"));
    LeagueItemPriceCatalog catalog(script.loader(), runner);
    int snapshotNotifications = 0;
    QObject::connect(&catalog, &LeagueItemPriceCatalog::snapshotChanged, [&] { ++snapshotNotifications; });

    // A failure before any success: nothing is held, and every query answers empty.
    loadAndWait(catalog);
    EXPECT_FALSE(catalog.snapshot().has_value());
    EXPECT_EQ(catalog.visualContentRevision(), 0);
    EXPECT_EQ(catalog.championKey(103), "Unknown");
    EXPECT_TRUE(catalog.purchasableItems().empty());
    EXPECT_TRUE(catalog.championKeysByID().empty());
    EXPECT_TRUE(catalog.championIconURL(103).isEmpty());
    EXPECT_FALSE(catalog.championId("Ahri").has_value());
    EXPECT_FALSE(catalog.itemGoldTotal(1001).has_value());

    loadAndWait(catalog);
    loadAndWait(catalog); // same version: the held tables stay
    EXPECT_EQ(catalog.visualContentRevision(), 1);
    EXPECT_EQ(catalog.championKey(62), "MonkeyKing");
    loadAndWait(catalog); // a failure after a success keeps everything
    EXPECT_EQ(catalog.snapshot()->version, "14.1.1");
    EXPECT_EQ(catalog.visualContentRevision(), 1);
    loadAndWait(catalog);
    EXPECT_EQ(catalog.snapshot()->version, "14.2.1");
    EXPECT_EQ(catalog.visualContentRevision(), 2);
    EXPECT_EQ(snapshotNotifications, 2);

    const auto lines = log.lines();
    const auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("[quillmore.Lumarok/LeagueItemPriceCatalog] info: Data Dragon geladen (Patch 14.1.1)"), 1);
    EXPECT_EQ(count("info: Data Dragon geladen (Patch 14.2.1)"), 1);
    EXPECT_EQ(count("error: Data Dragon laden fehlgeschlagen: "), 2);
}

TEST_F(LeagueItemPriceCatalogTest, BackgroundLoadTaskIsHeldWhileItRuns)
{
    script.then(snapshot("14.1.1"));
    LeagueItemPriceCatalog catalog(script.loader(), runner);
    int notifications = 0;
    QObject::connect(&catalog, &LeagueItemPriceCatalog::loadTaskChanged, [&] { ++notifications; });
    catalog.startLoadTask();
    catalog.startLoadTask(); // one task at a time
    EXPECT_TRUE(catalog.hasLoadTask());
    runner.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(catalog.hasLoadTask());
    EXPECT_EQ(script.calls.load(), 1);
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(catalog.visualContentRevision(), 1);
}

TEST_F(LeagueItemPriceCatalogTest, ChampionQueries)
{
    script.then(snapshot("14.1.1"));
    LeagueItemPriceCatalog catalog(script.loader(), runner);
    loadAndWait(catalog);

    const std::pair<const char*, std::optional<std::int64_t>> ids[] = {
        {"Wukong", 62},        // display name through the alias table
        {"MonkeyKing", 62},    // Data Dragon key as written
        {"Kai'Sa", 145},       {"KAI SA", 145},
        {"monkeyking", {}},    // a lower-case key without an alias entry
        {"", {}},              {"Ghost", {}}, // alias to a key that is not listed, no exact match either
        {"Teemo", {}},
    };
    for (const auto& [name, id] : ids)
        EXPECT_EQ(catalog.championId(name), id) << name;

    // An alias whose key is missing falls back to the exact name.
    auto special = snapshot("14.1.1");
    special.championIndex.keysByID[999] = "Ghost";
    script.outcomes.clear();
    script.then(special);
    LeagueItemPriceCatalog other(script.loader(), runner);
    loadAndWait(other);
    EXPECT_EQ(other.championId("Ghost"), 999);

    EXPECT_EQ(catalog.championKey(62), "MonkeyKing");
    EXPECT_EQ(catalog.championKey(1), "Unknown");
    EXPECT_EQ(catalog.championNamesByID().at(145), "Kai'Sa");
    const QString base = QString::fromStdString(vedaziv::RiotDataDragonURLBuilder::baseURLString());
    EXPECT_EQ(catalog.championIconURL(62).toString(), base + "/cdn/14.1.1/img/champion/MonkeyKing.png");
    EXPECT_TRUE(catalog.championIconURL(1).isEmpty());
    EXPECT_EQ(catalog.resolvedChampionIconURL(std::nullopt, "Wukong").toString(),
              base + "/cdn/14.1.1/img/champion/MonkeyKing.png");
    EXPECT_EQ(catalog.resolvedChampionIconURL(1, "Teemo").toString(), base + "/cdn/14.1.1/img/champion/Teemo.png");
    EXPECT_TRUE(catalog.resolvedChampionIconURL(std::nullopt, "").isEmpty());
    EXPECT_EQ(catalog.itemGoldTotal(3031), 3400);
    EXPECT_EQ(catalog.itemGoldTotal(4242), 0);
    EXPECT_EQ(catalog.itemName(1004), "Faerie Charm");
    EXPECT_FALSE(catalog.itemName(4242).has_value());
}

TEST_F(LeagueItemPriceCatalogTest, PurchasableItemsAreShopItemsSortedByName)
{
    script.then(snapshot("14.1.1"));
    LeagueItemPriceCatalog catalog(script.loader(), runner);
    loadAndWait(catalog);
    std::vector<std::int64_t> ids;
    for (const auto& entry : catalog.purchasableItems())
        ids.push_back(entry.id);
    // Hidden, ally-bound, off-map and unpurchasable items are left out; the three boots
    // differ only in letter case and keep their id order.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1001, 1002, 2010, 1004, 3031}));
}

TEST_F(LeagueItemPriceCatalogTest, WithoutDataDragonItAsksAgainAfterADoublingPause)
{
    // Data Dragon on loopback, out of service until the test serves its files.
    testsupport::TemporaryFolder folder;
    testsupport::StaticFileServer dataDragon;
    dataDragon.serve("/api/versions.json", "unavailable", 503);
    vedaziv::RiotGameSDK sdk{testsupport::facadeConfiguration(folder.path(), {.staticData = &dataDragon})};
    const auto facadeLoader = [&sdk](const vedaziv::CancelToken& cancel) { return sdk.loadDataDragonSnapshot(cancel); };
    LeagueItemPriceCatalog catalog(facadeLoader, runner, nullptr, &scheduler);
    // A second catalog of the application (the TFT library's) asks the same service.
    LeagueItemPriceCatalog other(facadeLoader, runner, nullptr, &scheduler);

    std::vector<int> askedAt;
    const auto run = [&](int from, int to, const std::function<void(int)>& at) {
        for (int second = from; second < to; ++second) {
            const int before = dataDragon.requests("/api/versions.json");
            at(second);
            for (int round = 0; round < 3; ++round) {
                runner.waitForDone();
                QCoreApplication::processEvents();
                scheduler.runDue();
            }
            if (dataDragon.requests("/api/versions.json") > before)
                askedAt.push_back(second);
            scheduler.advance(std::chrono::seconds(1));
        }
    };
    // One load at the start; the catalog asks again by itself 30 s after the failure,
    // then 60, 120, 240, 480 and at most 600 s later.
    run(0, 1800, [&](int second) {
        if (second == 0)
            catalog.load();
    });
    EXPECT_EQ(askedAt, (std::vector<int>{0, 30, 90, 210, 450, 930, 1530}));
    EXPECT_FALSE(catalog.snapshot());

    // Data Dragon serves again. The other catalog's load succeeds, and the retry that waits
    // runs at once instead of at the end of its pause; later, nobody asks.
    dataDragon.serve("/api/versions.json", R"(["14.1.1"])");
    dataDragon.serve("/cdn/14.1.1/data/en_US/item.json", testsupport::readFixture("StaticData/item.json"));
    dataDragon.serve("/cdn/14.1.1/data/en_US/champion.json", testsupport::readFixture("StaticData/champion.json"));
    askedAt.clear();
    run(1800, 1901, [&](int second) {
        if (second == 1900)
            other.load();
    });
    EXPECT_EQ(askedAt, (std::vector<int>{1900}));
    ASSERT_TRUE(other.snapshot());
    ASSERT_TRUE(catalog.snapshot());
    EXPECT_EQ(catalog.snapshot()->version, "14.1.1");
    run(1901, 2400, [](int) {});
    EXPECT_EQ(askedAt, (std::vector<int>{1900}));
}

TEST(LeagueItemPriceCatalog, CdnImageAddress)
{
    const QString base = QString::fromStdString(vedaziv::RiotDataDragonURLBuilder::baseURLString());
    const QString expected = base + "/cdn/img/perk-images/Styles/7201_Precision.png";
    EXPECT_EQ(LeagueItemPriceCatalog::cdnImageURL("perk-images/Styles/7201_Precision.png").toString(), expected);
    EXPECT_EQ(LeagueItemPriceCatalog::cdnImageURL("perk-images/Styles/7201_Precision").toString(), expected);
    EXPECT_TRUE(LeagueItemPriceCatalog::cdnImageURL("").isEmpty());
}
