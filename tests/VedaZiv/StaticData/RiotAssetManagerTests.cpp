/*
 * Runs the asset manager against a local HTTP server and a temporary cache folder, checking which
 * data comes from memory, disk or network and what remains after a failed download. The fixture
 * serves a version list and two JSON documents; a test then overrides single paths, builds a
 * manager and calls initialize() before asking for versioned data. Request counts on the server
 * tell a cache hit from a download, since the returned data looks the same either way. The last
 * two tests cover the LRU cache and the image signatures without the fixture.
 */
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/StaticData/RiotAssetManager.h"
#include "VedaZiv/Support/Files.h"
#include "tests/support/Fixtures.h"
#include "tests/support/StaticFileServer.h"

using namespace vedaziv;
namespace fs = std::filesystem;

namespace {

const std::string itemPath = "/cdn/14.1.1/data/en_US/item.json";
const std::string championPath = "/cdn/14.1.1/data/en_US/champion.json";

// Runs the call and hands back the kind of the RiotError it throws, copying the error's text to
// payload if the caller passed one. An exception of another type is not caught here and fails the
// test by itself.
RiotError::Kind riotErrorKind(const std::function<void()>& call, std::string* payload = nullptr)
{
    try {
        call();
    } catch (const RiotError& error) {
        if (payload)
            *payload = error.payloadText();
        return error.kind();
    }
    // The failure is recorded here, but a value must still be returned; no test in this file
    // expects this kind, so the caller's comparison fails too.
    ADD_FAILURE() << "no RiotError";
    return RiotError::Kind::rateLimitExceeded;
}

class RiotAssetManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The random suffix keeps test processes that run at the same time out of each other's
        // cache folder.
        caches = fs::temp_directory_path() / ("lumarok-assets-" + std::to_string(std::random_device{}()));
        fs::create_directories(caches);
        // The manager takes the first entry as the current version, which is why the document
        // paths above contain 14.1.1.
        server.serve("/api/versions.json", R"(["14.1.1","13.24.1"])");
        server.serve(itemPath, testsupport::readFixture("StaticData/item.json"));
        server.serve(championPath, testsupport::readFixture("StaticData/champion.json"));
    }
    void TearDown() override
    {
        std::error_code error;
        // UnwritableCacheStillLoads takes write permission from this folder, and its entries could
        // not be deleted without it. The error_code overloads keep a folder that was never created
        // from throwing.
        fs::permissions(caches / "RiotAssets", fs::perms::owner_all, error);
        fs::remove_all(caches, error);
    }

    std::unique_ptr<RiotAssetManager> makeManager()
    {
        return std::make_unique<RiotAssetManager>(caches, nullptr, server.baseUrl());
    }

    fs::path caches;
    testsupport::StaticFileServer server;
};

} // namespace

TEST_F(RiotAssetManagerTest, FirstStartDownloadsLaterStartsReadTheCache)
{
    auto first = makeManager();
    EXPECT_FALSE(first->currentSnapshot());
    first->initialize();
    const auto snapshot = first->currentSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->version, "14.1.1");
    EXPECT_EQ(snapshot->itemLookup.goldTotal(3006), 1100);
    // With no id given, the name alone decides: the lower-case display name resolves to the key
    // used in asset paths.
    EXPECT_EQ(snapshot->championIndex.championKey(std::nullopt, "wukong"), "MonkeyKing");
    EXPECT_EQ(server.requests(itemPath), 1);
    EXPECT_TRUE(fs::exists(caches / "RiotAssets" / "item-14.1.1.json"));
    EXPECT_TRUE(fs::exists(caches / "RiotAssets" / "champion-14.1.1.json"));

    // Counting restarts at zero, so the totals below cover just the later starts.
    server.resetCounts();
    first->initialize();
    EXPECT_EQ(server.totalRequests(), 0) << "a second initialisation makes no request";

    auto second = makeManager();
    second->initialize();
    EXPECT_EQ(server.totalRequests(), 1) << "a new instance asks only for the version list";
    EXPECT_EQ(server.requests("/api/versions.json"), 1);
    // The count above leaves no room for an item request, so this name was read from the cached
    // file.
    EXPECT_EQ(second->itemCatalog().entry(1001)->name, "Boots");
}

TEST_F(RiotAssetManagerTest, CorruptCacheFilesAreReplaced)
{
    fs::create_directories(caches / "RiotAssets");
    ASSERT_TRUE(files::writeFileAtomically(caches / "RiotAssets" / "item-14.1.1.json", "not json"));
    // This one is valid JSON with the wrong shape, an array where "data" should be an object, so a
    // parse check alone would accept it.
    ASSERT_TRUE(files::writeFileAtomically(caches / "RiotAssets" / "champion-14.1.1.json", R"({"data":[]})"));
    auto manager = makeManager();
    manager->initialize();
    EXPECT_EQ(server.requests(itemPath), 1);
    EXPECT_EQ(server.requests(championPath), 1);
    // The cache holds the server's body byte for byte, not a re-serialised form.
    EXPECT_EQ(files::readFile(caches / "RiotAssets" / "item-14.1.1.json"), testsupport::readFixture("StaticData/item.json"));
    EXPECT_EQ(manager->championIndex().keysByID.at(103), "Ahri");
}

TEST_F(RiotAssetManagerTest, FailuresOfTheDocuments)
{
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        int status;
        RiotError::Kind kind;
    };
    const Case cases[] = {
        {"empty version list", "/api/versions.json", "[]", 200, RiotError::Kind::itemDataNotLoaded},
        {"item 404", itemPath, "gone", 404, RiotError::Kind::assetDownloadFailed},
        {"item not json", itemPath, "<html>", 200, RiotError::Kind::decodingFailed},
        {"champion 500", championPath, "", 500, RiotError::Kind::assetDownloadFailed},
        {"champion bad shape", championPath, R"({"data":{"A":{"id":"A"}}})", 200, RiotError::Kind::decodingFailed},
    };
    for (const auto& c : cases) {
        // Serves the good documents again and switches to a new folder, so one path at a time is
        // bad and no cached file from the previous case hides the failure.
        SetUp();
        server.serve(c.path, c.body, c.status);
        auto manager = makeManager();
        std::string payload;
        EXPECT_EQ(riotErrorKind([&] { manager->initialize(); }, &payload), c.kind) << c.name;
        // For a failed download the payload is the full address that was requested; the other
        // kinds are not checked for their text.
        if (c.kind == RiotError::Kind::assetDownloadFailed) {
            EXPECT_EQ(payload, server.baseUrl() + c.path) << c.name;
        }
        // The snapshot is all or nothing: in the champion cases the item document is fine, yet
        // nothing is published.
        EXPECT_FALSE(manager->currentSnapshot()) << c.name;
        EXPECT_FALSE(fs::exists(caches / "RiotAssets" / fs::path(c.path).filename())) << c.name;
        // The second operand limits this to the item cases; when the champion document fails, the
        // item file may already be on disk.
        EXPECT_FALSE(fs::exists(caches / "RiotAssets" / "item-14.1.1.json") && c.path == itemPath) << c.name;
        if (c.path == "/api/versions.json") {
            EXPECT_EQ(manager->version(), "") << c.name;
        }
        TearDown();
    }

    // A version list of the wrong shape surfaces as the JSON layer's own exception, unlike a bad
    // item or champion document, which is reported as a RiotError.
    server.serve("/api/versions.json", R"({"not":"a list"})");
    auto manager = makeManager();
    EXPECT_THROW(manager->initialize(), json::DecodingError);
}

TEST_F(RiotAssetManagerTest, UnwritableCacheStillLoads)
{
    // Directories in place of the cache files make every write fail, even for root.
    fs::create_directories(caches / "RiotAssets" / "item-14.1.1.json");
    fs::create_directories(caches / "RiotAssets" / "champion-14.1.1.json");
    // Read and execute still let the manager list and enter the folder, but no new file can be
    // created in it.
    fs::permissions(caches / "RiotAssets", fs::perms::owner_read | fs::perms::owner_exec);
    for (int start = 0; start < 2; ++start) {
        auto manager = makeManager();
        manager->initialize();
        EXPECT_TRUE(manager->currentSnapshot());
    }
    // One request per start: 2 starts without a usable cache make 2 downloads.
    EXPECT_EQ(server.requests(itemPath), 2) << "every start downloads again";
}

TEST_F(RiotAssetManagerTest, VersionsFromTheServerStayInsideTheCacheFolder)
{
    server.serve("/api/versions.json", R"(["../../escape"])");
    // An HTTP client may resolve the dot segments before sending, which turns /cdn/../../escape
    // into /escape, so the documents are served under both forms.
    for (const std::string prefix : {"/cdn/../../escape", "/escape"}) {
        server.serve(prefix + "/data/en_US/item.json", testsupport::readFixture("StaticData/item.json"));
        server.serve(prefix + "/data/en_US/champion.json", testsupport::readFixture("StaticData/champion.json"));
    }
    auto manager = makeManager();
    manager->initialize();
    // Each slash of the version becomes an underscore, so "../../escape" ends up inside a single
    // file name instead of forming a path.
    EXPECT_TRUE(fs::exists(caches / "RiotAssets" / "item-.._.._escape.json"));
    EXPECT_TRUE(fs::exists(caches / "RiotAssets" / "champion-.._.._escape.json"));
    for (const auto& entry : fs::directory_iterator(caches))
        EXPECT_EQ(entry.path().filename(), "RiotAssets");
    EXPECT_FALSE(fs::exists(caches.parent_path() / "escape.json"));

    EXPECT_EQ(files::safeFileName("item-14.1.1.json"), "item-14.1.1.json");
    EXPECT_EQ(files::safeFileName("a\\b/c"), "a_b_c");
    // This name has no separator to replace but would still mean the parent folder, hence the
    // prefix.
    EXPECT_EQ(files::safeFileName(".."), "_..");
}

TEST_F(RiotAssetManagerTest, IconsComeFromMemoryDiskOrNetwork)
{
    auto manager = makeManager();
    EXPECT_EQ(riotErrorKind([&] { manager->itemIcon(3006); }), RiotError::Kind::itemDataNotLoaded);
    EXPECT_EQ(riotErrorKind([&] { manager->championIcon("Ahri"); }), RiotError::Kind::itemDataNotLoaded);

    server.serve("/cdn/img/perk-images/Styles/7201_Precision.png", testsupport::pngBytes);
    // A rune icon's address contains no version, so it loads before initialize(), unlike the item
    // and champion icons above.
    const auto rune = manager->runeIcon("Styles/7201_Precision");
    EXPECT_EQ(rune->format, "png");
    // The "perk-images/" prefix is optional, and both spellings lead to the same cache entry.
    EXPECT_EQ(manager->runeIcon("perk-images/Styles/7201_Precision"), rune) << "same key, served from memory";
    EXPECT_EQ(server.requests("/cdn/img/perk-images/Styles/7201_Precision.png"), 1);
    EXPECT_FALSE(fs::exists(caches / "RiotAssets")) << "icons do not create the cache folder";

    manager->initialize();
    server.serve("/cdn/14.1.1/img/champion/Ahri.png", testsupport::pngBytes);
    manager->championIcon("Ahri");
    manager->championIcon("Ahri");
    EXPECT_EQ(server.requests("/cdn/14.1.1/img/champion/Ahri.png"), 1);
    EXPECT_TRUE(fs::exists(caches / "RiotAssets" / "champion-14.1.1-Ahri"));

    // A new instance starts with empty memory, so an unchanged request count proves that the icon
    // came from disk.
    auto fresh = makeManager();
    fresh->initialize();
    EXPECT_EQ(fresh->championIcon("Ahri")->bytes, testsupport::pngBytes) << "the disk file serves a new instance";
    EXPECT_EQ(server.requests("/cdn/14.1.1/img/champion/Ahri.png"), 1);

    struct Case {
        const char* name;
        std::string path;
        std::string body;
        // Zero means that nothing is served at the path, so the server meets a request it has no
        // answer for.
        int status;
        std::function<void()> call;
        std::string file;
    };
    const Case failing[] = {
        {"404", "/cdn/14.1.1/img/item/3006.png", "", 404, [&] { manager->itemIcon(3006); }, "item-14.1.1-3006"},
        {"not an image", "/cdn/14.1.1/img/profileicon/29.png", "<html>", 200, [&] { manager->profileIcon(29); },
         "profile-14.1.1-29"},
        {"missing", "/cdn/14.1.1/img/spell/SummonerFlash.png", "", 0, [&] { manager->summonerSpellIcon("SummonerFlash"); },
         "spell-14.1.1-SummonerFlash"},
    };
    for (const auto& c : failing) {
        if (c.status)
            server.serve(c.path, c.body, c.status);
        std::string payload;
        EXPECT_EQ(riotErrorKind(c.call, &payload), RiotError::Kind::assetDownloadFailed) << c.name;
        EXPECT_EQ(payload, server.baseUrl() + c.path) << c.name;
        EXPECT_FALSE(fs::exists(caches / "RiotAssets" / c.file)) << c.name;
    }
    // The space cannot stand in the address, so this is reported as a bad URL and not as a failed
    // download.
    EXPECT_EQ(riotErrorKind([&] { manager->championIcon("Ah ri"); }), RiotError::Kind::invalidURL);
}

TEST_F(RiotAssetManagerTest, TheCallersImageCheckDecidesWhatIsCachedAndServed)
{
    // The check stands in for a decoder: a body holding "cut" does not decode, one holding
    // "throws" makes it fail.
    const std::string cut = std::string("\x89PNG\r\n\x1a\n", 8) + "cut";
    const auto check = [](std::string_view bytes) {
        // An exception from the check counts as a refusal: the caller sees assetDownloadFailed,
        // not the runtime_error.
        if (bytes.find("throws") != std::string_view::npos)
            throw std::runtime_error("decoder failed");
        return bytes.find("cut") == std::string_view::npos;
    };
    const auto makeChecking = [&] {
        auto manager = std::make_unique<RiotAssetManager>(caches, nullptr, server.baseUrl(), check);
        manager->initialize();
        return manager;
    };
    const std::string path = "/cdn/14.1.1/img/champion/Ahri.png";
    const auto file = caches / "RiotAssets" / "champion-14.1.1-Ahri";
    auto manager = makeChecking();

    // A body whose signature fits but that does not decode is refused and not kept.
    for (const std::string& body : {cut, testsupport::pngBytes + "throws"}) {
        server.serve(path, body);
        std::string payload;
        EXPECT_EQ(riotErrorKind([&] { manager->championIcon("Ahri"); }, &payload), RiotError::Kind::assetDownloadFailed);
        EXPECT_EQ(payload, server.baseUrl() + path);
        EXPECT_FALSE(fs::exists(file));
    }

    // A cached file that does not decode is downloaded again and replaced.
    ASSERT_TRUE(files::writeFileAtomically(file, cut));
    server.serve(path, testsupport::pngBytes);
    // This also shows that the refused bodies were not kept in memory, as a hit there would have
    // returned one of them.
    EXPECT_EQ(manager->championIcon("Ahri")->bytes, testsupport::pngBytes);
    EXPECT_EQ(files::readFile(file), testsupport::pngBytes);
    // Two refused downloads plus the one that replaced the cut file make 3.
    EXPECT_EQ(server.requests(path), 3);
    EXPECT_EQ(makeChecking()->championIcon("Ahri")->bytes, testsupport::pngBytes) << "a new instance reads the file";
    EXPECT_EQ(server.requests(path), 3);

    // Without a check the signature alone decides.
    server.serve("/cdn/14.1.1/img/item/1001.png", cut);
    auto plain = makeManager();
    plain->initialize();
    EXPECT_EQ(plain->itemIcon(1001)->bytes, cut);
}

TEST(LruCache, EvictsTheLeastRecentlyUsedBeyondItsLimit)
{
    // With a limit of 2, looking up "a" makes it the most recent, so inserting "c" pushes out "b"
    // although "a" was inserted first.
    staticdata::LruCache<int> cache(2);
    cache.insert("a", 1);
    cache.insert("b", 2);
    EXPECT_EQ(cache.find("a"), 1); // "b" is now the oldest
    cache.insert("c", 3);
    EXPECT_FALSE(cache.find("b"));
    EXPECT_EQ(cache.find("a"), 1);
    EXPECT_EQ(cache.find("c"), 3);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(RiotAssetManager::memoryCacheCountLimit, 512u);
}

TEST(ImageFormat, RecognisesSignatures)
{
    EXPECT_EQ(staticdata::imageFormat(testsupport::pngBytes), "png");
    // The hex escape ends at the "r", which is not a hex digit; a following letter from a to f
    // would be absorbed into the byte.
    EXPECT_EQ(staticdata::imageFormat("\xff\xd8\xff\xe0rest"), "jpeg");
    EXPECT_EQ(staticdata::imageFormat("GIF89a..."), "gif");
    // The length is given because the literal contains zero bytes, at which a plain conversion
    // would stop after "RIFF".
    EXPECT_EQ(staticdata::imageFormat(std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), "webp");
    EXPECT_FALSE(staticdata::imageFormat("<html>"));
    EXPECT_FALSE(staticdata::imageFormat(""));
}
