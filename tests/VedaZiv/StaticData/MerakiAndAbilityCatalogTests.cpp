#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/ChampionAbilityCatalog.h"
#include "VedaZiv/StaticData/MerakiChampionDataClient.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Json.h"
#include "tests/support/StaticFileServer.h"

using namespace vedaziv;
namespace fs = std::filesystem;

namespace {

std::string championPath(const std::string& key)
{
    return "/riot/lol/resources/latest/en-US/champions/" + key + ".json";
}

std::string ultimateDocument(const std::string& values)
{
    return R"({"abilities":{"R":[{"cooldown":{"modifiers":[{"values":)" + values + R"(,"units":["","",""]}]}}]}})";
}

class MerakiTest : public testing::Test {
protected:
    void SetUp() override
    {
        caches = fs::temp_directory_path() / ("lumarok-meraki-" + std::to_string(std::random_device{}()));
        fs::create_directories(caches);
        server.serve(championPath("Ahri"), ultimateDocument("[130,105,80]"));
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(caches, error);
    }
    std::shared_ptr<MerakiChampionDataClient> makeClient()
    {
        return std::make_shared<MerakiChampionDataClient>(caches, nullptr, server.baseUrl());
    }
    fs::path cacheFile(const std::string& key) const { return caches / "RiotAssets" / ("meraki-" + key + ".json"); }
    void age(const fs::path& file, std::chrono::hours hours)
    {
        fs::last_write_time(file, fs::file_time_type::clock::now() - hours);
    }

    fs::path caches;
    testsupport::StaticFileServer server;
};

} // namespace

TEST(MerakiChampionDataClient, ExtractsTheFirstUltimateEntry)
{
    struct Case {
        const char* name;
        std::string document;
        std::optional<std::vector<double>> values;
    };
    const Case cases[] = {
        {"plain", ultimateDocument("[120,100,80]"), std::vector<double>{120, 100, 80}},
        {"units first",
         R"({"abilities":{"R":[{"cooldown":{"modifiers":[{"units":["s"]},{"values":[],"units":[]},{"values":[120,100,80]}]}}]}})",
         std::vector<double>{120, 100, 80}},
        {"second entry ignored",
         R"({"abilities":{"R":[{"cooldown":null},{"cooldown":{"modifiers":[{"values":[1]}]}}]}})", std::nullopt},
        {"empty R", R"({"abilities":{"R":[]}})", std::nullopt},
        {"no abilities", R"({"name":"Ahri"})", std::nullopt},
        {"empty values", R"({"abilities":{"R":[{"cooldown":{"modifiers":[{"values":[]}]}}]}})", std::nullopt},
        {"fractional", ultimateDocument("[100.5,90.25]"), std::vector<double>{100.5, 90.25}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MerakiChampionDataClient::extractUltimateCooldowns(c.document), c.values) << c.name;

    for (const std::string& bad : {std::string("<html>"), std::string(R"({"abilities":{"R":{}}})"),
                                  std::string(R"({"abilities":{"R":[{"cooldown":{"modifiers":[{"values":["x"]}]}}]}})")})
        EXPECT_THROW(MerakiChampionDataClient::extractUltimateCooldowns(bad), json::DecodingError) << bad;
}

TEST_F(MerakiTest, DownloadsOnceThenServesFromMemoryAndDisk)
{
    auto client = makeClient();
    EXPECT_FALSE(client->ultimateCooldowns("   "));
    EXPECT_EQ(server.totalRequests(), 0);
    EXPECT_FALSE(fs::exists(caches / "RiotAssets")) << "a blank key touches neither disk nor network";

    const std::vector<double> expected{130, 105, 80};
    EXPECT_EQ(client->ultimateCooldowns(" Ahri\n"), expected);
    EXPECT_EQ(client->ultimateCooldowns("Ahri"), expected);
    EXPECT_EQ(server.requests(championPath("Ahri")), 1);
    EXPECT_TRUE(fs::exists(cacheFile("Ahri")));

    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), expected) << "a later run reads the cache file";
    EXPECT_EQ(server.requests(championPath("Ahri")), 1);
}

TEST_F(MerakiTest, NotFoundWritesNothingAndIsRetried)
{
    auto client = makeClient();
    EXPECT_FALSE(client->ultimateCooldowns("Nobody"));
    EXPECT_FALSE(fs::exists(cacheFile("Nobody")));
    server.serve(championPath("Nobody"), ultimateDocument("[1]"));
    EXPECT_EQ(client->ultimateCooldowns("Nobody"), std::vector<double>{1});
    EXPECT_EQ(server.requests(championPath("Nobody")), 2);
}

TEST_F(MerakiTest, CorruptOrStaleCacheFilesAreDownloadedAgain)
{
    fs::create_directories(caches / "RiotAssets");
    ASSERT_TRUE(files::writeFileAtomically(cacheFile("Ahri"), "<html>truncated"));
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), (std::vector<double>{130, 105, 80}));
    EXPECT_EQ(files::readFile(cacheFile("Ahri")), ultimateDocument("[130,105,80]"));

    // Younger than a day: the cached copy is used as it stands.
    server.serve(championPath("Ahri"), ultimateDocument("[99]"));
    age(cacheFile("Ahri"), std::chrono::hours(23));
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), (std::vector<double>{130, 105, 80}));
    EXPECT_EQ(server.requests(championPath("Ahri")), 1);

    // Older than a day: a new patch arrives.
    age(cacheFile("Ahri"), std::chrono::hours(25));
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), std::vector<double>{99});
    EXPECT_EQ(server.requests(championPath("Ahri")), 2);

    // Older than a day and the service fails: the old copy still serves.
    server.serve(championPath("Ahri"), "", 503);
    age(cacheFile("Ahri"), std::chrono::hours(25));
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), std::vector<double>{99});
    EXPECT_EQ(server.requests(championPath("Ahri")), 3);
}

TEST_F(MerakiTest, KeysFromOutsideStayInsideTheCacheFolder)
{
    server.serve(championPath("a_b"), ultimateDocument("[5]"));
    auto client = makeClient();
    EXPECT_FALSE(client->ultimateCooldowns("../../x")) << "no valid address, nothing fetched";
    EXPECT_FALSE(client->ultimateCooldowns("a b"));
    for (const auto& entry : fs::directory_iterator(caches))
        EXPECT_EQ(entry.path().filename(), "RiotAssets");
    EXPECT_TRUE(fs::is_empty(caches / "RiotAssets"));
}

TEST_F(MerakiTest, AbilityCatalogPreloadsAndAnswersByRank)
{
    for (int id = 1; id <= 20; ++id)
        server.serve(championPath("Champ" + std::to_string(id)), ultimateDocument("[120,100,80]"));
    ChampionAbilityCatalog catalog(makeClient(), nullptr, server.baseUrl());
    std::map<std::int64_t, std::string> keys;
    for (int id = 1; id <= 20; ++id)
        keys[id] = "Champ" + std::to_string(id);
    keys[99] = "Unknown";
    catalog.preloadUltimateCooldowns({});
    EXPECT_EQ(server.totalRequests(), 0);
    catalog.preloadUltimateCooldowns(keys);
    EXPECT_EQ(server.totalRequests(), 21);

    struct Case {
        std::int64_t rank;
        double cooldown;
    };
    for (const auto& c : {Case{1, 120}, Case{3, 80}, Case{0, 120}, Case{-2, 120}, Case{7, 80}})
        EXPECT_EQ(catalog.ultimateCooldown(20, c.rank), c.cooldown) << c.rank;
    EXPECT_FALSE(catalog.ultimateCooldown(99, 1));

    catalog.loadUltimateCooldowns(103, "Ahri");
    EXPECT_EQ(catalog.ultimateCooldown(103, 2), 105);
}

TEST_F(MerakiTest, AbilityCatalogSummonerSpellTable)
{
    const std::string path = "/cdn/14.1.1/data/en_US/summoner.json";
    server.serve(path, R"({"data":{
        "SummonerFlash":{"key":"4","cooldown":[300]},
        "Named":{"key":"Flash","cooldown":[1]},
        "Empty":{"key":"7","cooldown":[]},
        "NoCooldown":{"key":"21"},
        "Smite":{"key":"11","cooldown":[15.5,10]}
    }})");
    ChampionAbilityCatalog catalog(makeClient(), nullptr, server.baseUrl());
    catalog.loadSummonerSpellCooldowns("");
    EXPECT_EQ(server.totalRequests(), 0);
    catalog.loadSummonerSpellCooldowns("14.1.1");
    EXPECT_EQ(catalog.summonerSpellCooldown(4), 300);
    EXPECT_EQ(catalog.summonerSpellCooldown(11), 15.5);
    EXPECT_FALSE(catalog.summonerSpellCooldown(7));
    EXPECT_FALSE(catalog.summonerSpellCooldown(21));

    for (const auto& [body, status] : {std::pair<std::string, int>{"", 500}, {"<html>", 200}, {R"({"data":[]})", 200}}) {
        server.serve(path, body, status);
        catalog.loadSummonerSpellCooldowns("14.1.1");
        EXPECT_EQ(catalog.summonerSpellCooldown(4), 300) << "a failed load keeps the table: " << body;
    }
    server.serve(path, R"({"data":{"Heal":{"key":"7","cooldown":[240]}}})");
    catalog.loadSummonerSpellCooldowns("14.1.1");
    EXPECT_EQ(catalog.summonerSpellCooldown(7), 240);
    EXPECT_FALSE(catalog.summonerSpellCooldown(4)) << "a new document replaces the table as a whole";
}
