/*
 * Tests the download, caching and lookup of ultimate and summoner spell cooldowns against a local
 * file server and a temporary cache folder. MerakiChampionDataClient answers from memory, then
 * from its cache file, then from the server; the tests tell these apart by counting requests,
 * creating new clients and changing file times. A cached copy that can't be refreshed must go on
 * serving. ChampionAbilityCatalog sits on top of the client and answers by champion and rank, and
 * keeps a separate table for summoner spells.
 */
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

// Each test gets its own server and its own empty cache folder, so request counts start at zero
// and no file is left over from another test.
class MerakiTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The random suffix keeps test processes running at the same time out of each other's
        // folders.
        caches = fs::temp_directory_path() / ("lumarok-meraki-" + std::to_string(std::random_device{}()));
        fs::create_directories(caches);
        server.serve(championPath("Ahri"), ultimateDocument("[130,105,80]"));
    }
    void TearDown() override
    {
        std::error_code error;
        // This overload reports failure through the error code instead of throwing, so an
        // unsuccessful clean-up doesn't fail the test.
        fs::remove_all(caches, error);
    }
    // A new client starts with nothing in memory but shares the cache folder, so calling this
    // again within a test stands for a later run of the program.
    std::shared_ptr<MerakiChampionDataClient> makeClient()
    {
        return std::make_shared<MerakiChampionDataClient>(caches, nullptr, server.baseUrl());
    }
    // Must match the folder and file name the client uses, because tests plant, age and inspect
    // cache files through it.
    fs::path cacheFile(const std::string& key) const { return caches / "RiotAssets" / ("meraki-" + key + ".json"); }
    // The client judges a copy by its modification time, so moving that time back replaces
    // waiting.
    void age(const fs::path& file, std::chrono::hours hours)
    {
        fs::last_write_time(file, fs::file_time_type::clock::now() - hours);
    }

    fs::path caches;
    testsupport::StaticFileServer server;
};

} // namespace

// The first entry under "R" counts, and within it the first modifier with non-empty values, so
// modifiers holding units alone are passed over. Missing or empty parts give no value, while a
// part of the wrong type, such as an object for "R" or text among the values, throws. Callers can
// thus tell a champion without data from a broken document.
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
    // The key is trimmed before use, so this call and the next share one memory entry, one file
    // and one request.
    EXPECT_EQ(client->ultimateCooldowns(" Ahri\n"), expected);
    EXPECT_EQ(client->ultimateCooldowns("Ahri"), expected);
    EXPECT_EQ(server.requests(championPath("Ahri")), 1);
    EXPECT_TRUE(fs::exists(cacheFile("Ahri")));

    // The new client has no memory of the earlier answer, so an unchanged request count means that
    // it came from the file.
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), expected) << "a later run reads the cache file";
    EXPECT_EQ(server.requests(championPath("Ahri")), 1);
}

TEST_F(MerakiTest, AFailedFirstDownloadWritesNothingAndIsRetried)
{
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"not found", "", 404},
        {"not a document", "<html>maintenance</html>", 200},
    };
    for (const auto& c : cases) {
        // Each case has its own key, which keeps request counts and cache files apart.
        const std::string key = std::string("Nobody") + (c.status == 200 ? "A" : "B");
        server.serve(championPath(key), c.body, c.status);
        auto client = makeClient();
        EXPECT_FALSE(client->ultimateCooldowns(key)) << c.name;
        // A failure is not remembered: both this call and the one before it reach the server, and
        // with the successful one below they make the three requests counted at the end.
        EXPECT_FALSE(client->fetchUltimateCooldowns(key)) << c.name;
        EXPECT_FALSE(fs::exists(cacheFile(key))) << c.name;
        // Replacing the served document under the same path lets the same client succeed, with no
        // restart or clean-up in between.
        server.serve(championPath(key), ultimateDocument("[1]"));
        EXPECT_EQ(client->ultimateCooldowns(key), std::vector<double>{1}) << c.name;
        EXPECT_EQ(server.requests(championPath(key)), 3) << c.name;
    }
}

TEST_F(MerakiTest, CorruptOrStaleCacheFilesAreDownloadedAgain)
{
    fs::create_directories(caches / "RiotAssets");
    // The file has just been written and is therefore young, so it is its unreadable content and
    // not its age that must trigger the download.
    ASSERT_TRUE(files::writeFileAtomically(cacheFile("Ahri"), "<html>truncated"));
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), (std::vector<double>{130, 105, 80}));
    EXPECT_EQ(files::readFile(cacheFile("Ahri")), ultimateDocument("[130,105,80]"));

    // Younger than a day: the cached copy is used as it stands.
    server.serve(championPath("Ahri"), ultimateDocument("[99]"));
    // The server now offers [99], so getting the old numbers back proves that the 23-hour-old file
    // was used without asking.
    age(cacheFile("Ahri"), std::chrono::hours(23));
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), (std::vector<double>{130, 105, 80}));
    EXPECT_EQ(server.requests(championPath("Ahri")), 1);

    // Older than a day: a new patch arrives.
    age(cacheFile("Ahri"), std::chrono::hours(25));
    // The refresh also renews the file's time, which is why the file has to be aged again before
    // the next step.
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), std::vector<double>{99});
    EXPECT_EQ(server.requests(championPath("Ahri")), 2);

    // Older than a day and the service fails: the old copy still serves.
    server.serve(championPath("Ahri"), "", 503);
    age(cacheFile("Ahri"), std::chrono::hours(25));
    // The third request is made and fails, yet [99] from disk is still returned.
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), std::vector<double>{99});
    EXPECT_EQ(server.requests(championPath("Ahri")), 3);
}

// When the refresh of an expired copy fails, the client keeps the content and sets the file's time
// so that the next attempt is due an hour later. The failures include replies with status 200
// whose body is unusable, so a good status alone must not overwrite the copy.
TEST_F(MerakiTest, AFailedRefreshKeepsTheCachedCopyAndWaitsAnHour)
{
    const std::string good = ultimateDocument("[130,105,80]");
    const std::vector<double> expected{130, 105, 80};
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"not JSON", "<html>maintenance</html>", 200},
        {"cut off", good.substr(0, good.size() / 2), 200},
        {"wrong shape", R"({"abilities":{"R":{}}})", 200},
        {"no cooldowns", R"({"name":"Ahri"})", 200},
        {"server error", "", 503},
    };
    fs::create_directories(caches / "RiotAssets");
    int index = 0;
    for (const auto& c : cases) {
        const std::string key = "Champ" + std::to_string(index++);
        const auto file = cacheFile(key);
        ASSERT_TRUE(files::writeFileAtomically(file, good));
        // 25 hours is past the one-day limit, so the next call has to attempt a refresh.
        age(file, std::chrono::hours(25));
        server.serve(championPath(key), c.body, c.status);

        EXPECT_EQ(makeClient()->ultimateCooldowns(key), expected) << c.name;
        EXPECT_EQ(server.requests(championPath(key)), 1) << c.name;
        EXPECT_EQ(files::readFile(file), good) << c.name << ": the cached copy stays";

        // Later runs within the hour use the copy as it stands; after it they ask again.
        const auto marked = fs::last_write_time(file);
        fs::last_write_time(file, marked - std::chrono::minutes(59));
        EXPECT_EQ(makeClient()->ultimateCooldowns(key), expected) << c.name;
        EXPECT_EQ(server.requests(championPath(key)), 1) << c.name << ": within the hour";
        fs::last_write_time(file, marked - std::chrono::minutes(61));
        // The server recovers before the second check, so the new numbers show that the client
        // really asked again and took the answer.
        server.serve(championPath(key), ultimateDocument("[99]"));
        EXPECT_EQ(makeClient()->ultimateCooldowns(key), std::vector<double>{99}) << c.name;
        EXPECT_EQ(server.requests(championPath(key)), 2) << c.name << ": after the hour";
    }

    // A cancelled refresh serves the copy but says nothing about the service.
    ASSERT_TRUE(files::writeFileAtomically(cacheFile("Ahri"), good));
    age(cacheFile("Ahri"), std::chrono::hours(25));
    // The token is cancelled before the call, so the refresh ends without sending a request, and
    // the expired copy is returned.
    const auto cancel = CancelToken::make();
    cancel.cancel();
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri", cancel), expected);
    // The served document equals the cached one, so the values can't show where they came from;
    // the request count does. Had the cancelled call started the one-hour wait, this call would
    // not have reached the server and the count would be 0.
    EXPECT_EQ(makeClient()->ultimateCooldowns("Ahri"), expected);
    EXPECT_EQ(server.requests(championPath("Ahri")), 1) << "the next call asks again";
}

// A key is used both in the request path and in a file name. "a/b" is requested with its slash but
// stored as "a_b", so it can't create a subfolder, and keys that give no valid address are refused
// before anything is fetched or written.
TEST_F(MerakiTest, KeysFromOutsideStayInsideTheCacheFolder)
{
    server.serve(championPath("a/b"), ultimateDocument("[5]"));
    auto client = makeClient();
    EXPECT_FALSE(client->ultimateCooldowns("../../x")) << "no valid address, nothing fetched";
    EXPECT_FALSE(client->ultimateCooldowns("a b"));
    EXPECT_TRUE(fs::is_empty(caches / "RiotAssets"));

    EXPECT_EQ(client->ultimateCooldowns("a/b"), std::vector<double>{5});
    EXPECT_EQ(server.requests(championPath("a/b")), 1);
    // Nothing may appear beside the cache folder; the recursive walk below would also reveal a
    // nested folder made from the slash.
    for (const auto& entry : fs::directory_iterator(caches))
        EXPECT_EQ(entry.path().filename(), "RiotAssets");
    std::vector<fs::path> names;
    for (const auto& entry : fs::recursive_directory_iterator(caches / "RiotAssets"))
        names.push_back(entry.path().lexically_relative(caches / "RiotAssets"));
    EXPECT_EQ(names, std::vector<fs::path>{"meraki-a_b.json"});
    EXPECT_EQ(makeClient()->ultimateCooldowns("a/b"), std::vector<double>{5}) << "a later run reads that file";
    EXPECT_EQ(server.requests(championPath("a/b")), 1);
}

TEST_F(MerakiTest, AbilityCatalogPreloadsAndAnswersByRank)
{
    for (int id = 1; id <= 20; ++id)
        server.serve(championPath("Champ" + std::to_string(id)), ultimateDocument("[120,100,80]"));
    ChampionAbilityCatalog catalog(makeClient(), nullptr, server.baseUrl());
    std::map<std::int64_t, std::string> keys;
    for (int id = 1; id <= 20; ++id)
        keys[id] = "Champ" + std::to_string(id);
    // No document is served for this key, so it adds a request but no cooldown: 20 champions plus
    // this one make the 21 requests counted below.
    keys[99] = "Unknown";
    catalog.preloadUltimateCooldowns({});
    EXPECT_EQ(server.totalRequests(), 0);
    catalog.preloadUltimateCooldowns(keys);
    // Checked straight after the call, so the preload must not return before its downloads have
    // been made.
    EXPECT_EQ(server.totalRequests(), 21);

    struct Case {
        std::int64_t rank;
        double cooldown;
    };
    // Ranks count from 1 and are held within the list: rank 1 gives 120 and rank 3 gives 80, while
    // 0 and -2 use the first value and 7 the last.
    for (const auto& c : {Case{1, 120}, Case{3, 80}, Case{0, 120}, Case{-2, 120}, Case{7, 80}})
        EXPECT_EQ(catalog.ultimateCooldown(20, c.rank), c.cooldown) << c.rank;
    EXPECT_FALSE(catalog.ultimateCooldown(99, 1));

    // Loading a single champion adds to the same table as the preload; rank 2 of [130,105,80] is
    // 105.
    catalog.loadUltimateCooldowns(103, "Ahri");
    EXPECT_EQ(catalog.ultimateCooldown(103, 2), 105);
}

// Spells are stored under their numeric "key", not their member name, with the first cooldown in
// the list, so [15.5,10] gives 15.5. A key that is not a number and an empty or missing cooldown
// list are skipped without failing the document.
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
    // An empty version makes no request.
    catalog.loadSummonerSpellCooldowns("");
    EXPECT_EQ(server.totalRequests(), 0);
    catalog.loadSummonerSpellCooldowns("14.1.1");
    EXPECT_EQ(catalog.summonerSpellCooldown(4), 300);
    EXPECT_EQ(catalog.summonerSpellCooldown(11), 15.5);
    EXPECT_FALSE(catalog.summonerSpellCooldown(7));
    EXPECT_FALSE(catalog.summonerSpellCooldown(21));

    // Loading the same version again is expected to ask the server again, and a reply replaces the
    // table once it has decoded properly. That covers a server error, a body that is not JSON and
    // a "data" member of the wrong type.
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
