/*
 * Drives the TFT champion icon catalog against a loopback file server through download, cache,
 * memory and failure, with the cache file in a temporary folder. A load does its work on the
 * background runner and its result arrives through the Qt event loop, so a test calls load,
 * settles, and only then reads the maps. Which source answered is told by the server's request
 * counts and by documents with different keys. The fixture points the process-wide mirror address
 * at its server and clears it afterwards; expected mirror addresses are built from the same base.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Json.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/StaticFileServer.h"

using namespace lumarok;

namespace {

const QLocale english(QLocale::English);
const QLocale german(QLocale::German);
const std::string englishPath = "/latest/cdragon/tft/en_us.json";
const std::string germanPath = "/latest/cdragon/tft/de_de.json";

// Each odd row tests one rule: a key that comes twice, a missing icon, a missing or empty name, a
// missing or empty key. The 5 among the rows of set 3 costs that whole set, TFT17_Skipped
// included, and sets 4 and 5 have the wrong shape. Four icons remain: Ahri, EmptyName, Nameless
// and Zed.
const std::string document = R"({"sets":{
  "1":{"champions":[
     {"apiName":"TFT17_Ahri","name":"Ahri","squareIcon":"ASSETS/Characters/TFT17_Ahri/HUD/TFT17_Ahri_Square.TFT_Set17.tex"},
     {"apiName":"TFT17_NoIcon","name":"No Icon"},
     {"apiName":"TFT17_Nameless","squareIcon":"/x/nameless.png"},
     {"apiName":"TFT17_EmptyName","name":"","squareIcon":"/x/empty.png"},
     {},
     {"apiName":"","squareIcon":"/x/blank.png"}]},
  "2":{"champions":[
     {"apiName":"TFT17_Ahri","name":"Other Ahri","squareIcon":"/x/other.png"},
     {"apiName":"TFT17_NoIcon","name":"No Icon","squareIcon":"/x/late.png"},
     {"apiName":"TFT17_Zed","name":"Zed","squareIcon":"/lol-game-data/assets/ASSETS/Zed.tex"}]},
  "3":{"champions":[{"apiName":"TFT17_Skipped","squareIcon":"/x/s.png"}, 5]},
  "4":{"champions":{}},
  "5":"not a set"
}})";

class TftChampionIconCatalogTest : public testing::Test {
protected:
    // Only the English document is served at first; tests that need an answer for German serve it
    // themselves. The folder "cache" does not exist yet.
    void SetUp() override
    {
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(server.baseUrl());
        server.serve(englishPath, document);
        cacheFile = folder.filePath("cache/TftChampionIconCatalog.json");
    }
    void TearDown() override { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(""); }

    // A new instance has nothing in memory but shares the cache file, so it stands for a new start
    // of the app.
    std::unique_ptr<TftChampionIconCatalog> makeCatalog()
    {
        return std::make_unique<TftChampionIconCatalog>(cacheFile, nullptr, &runner);
    }
    void loadAndSettle(TftChampionIconCatalog& catalog, const QLocale& locale)
    {
        catalog.load(locale);
        settle();
    }
    // First the jobs end, then the events they posted are delivered. The other way round, results
    // could still be waiting in the queue when a test reads them.
    void settle()
    {
        runner.waitForDone();
        QCoreApplication::processEvents();
    }
    QString mirror(const QString& path) const { return QString::fromStdString(server.baseUrl()) + path; }
    // Sets back the file's modification time. A download rewrites the file and makes it fresh, so
    // a test has to age it again after each one.
    void age(std::chrono::hours hours)
    {
        std::filesystem::last_write_time(cacheFile.toStdString(), std::filesystem::file_time_type::clock::now() - hours);
    }

    testsupport::StaticFileServer server;
    BackgroundRunner runner{4};
    QTemporaryDir folder;
    QString cacheFile;
};

} // namespace

TEST_F(TftChampionIconCatalogTest, AssetPathsBecomeMirrorAddresses)
{
    // The path is trimmed and lowered, "/lol-game-data/assets" gives way to "/latest/game", and
    // ".tex" becomes ".png". The first case thus goes from
    // "/lol-game-data/assets/assets/characters/x/hud/x_square.tex" to
    // "/latest/game/assets/characters/x/hud/x_square.png". Blank paths, a lone slash and a path
    // with a space give no address.
    struct Case {
        const char* path;
        QString expected;
    };
    const Case cases[] = {
        {"  /LOL-Game-Data/Assets/ASSETS/Characters/X/Hud/X_Square.TEX \n", "/latest/game/assets/characters/x/hud/x_square.png"},
        {"/lol-game-data/assets/ASSETS/A.tex", "/latest/game/assets/a.png"},
        {"/ASSETS/Characters/A.tex", "/latest/game/assets/characters/a.png"},
        {"ASSETS/b.TFT_Set13.tex", "/latest/game/assets/b.tft_set13.png"},
        {"   ", ""},
        {"/", ""},
        {"assets/with space.png", ""},
    };
    for (const auto& c : cases) {
        const QUrl url = TftChampionIconCatalog::communityDragonAssetURL(QString::fromUtf8(c.path));
        // An empty expectation means an empty address, not the bare mirror base, so mirror() is
        // left out for it.
        EXPECT_EQ(url.toString(), c.expected.isEmpty() ? QString() : mirror(c.expected)) << c.path;
    }
    // ".TEX" in capitals is lowered first and then turned into ".png".
    EXPECT_EQ(TftChampionIconCatalog::communityDragonAssetURL("/lol-game-data/assets/A/B.TEX").toString(),
              mirror("/latest/game/a/b.png"));

    EXPECT_EQ(TftChampionIconCatalog::localePath(german), "de_de");
    EXPECT_EQ(TftChampionIconCatalog::localePath(english), "en_us");
    EXPECT_EQ(TftChampionIconCatalog::localePath(QLocale::c()), "en_us");
}

TEST_F(TftChampionIconCatalogTest, FirstLoadDownloadsLaterLoadsUseMemoryOrCache)
{
    auto catalog = makeCatalog();
    EXPECT_EQ(catalog->iconURL("Ahri").toString(), "") << "no fallback for keys without the tft prefix";
    // Nothing is loaded yet, so the address is made up from the key: in small letters it fills
    // both the folder and the file name.
    EXPECT_EQ(catalog->iconURL("TFT17_Mordekaiser").toString(),
              mirror("/latest/game/assets/characters/tft17_mordekaiser/hud/tft17_mordekaiser_square.tft_set17.png"));
    EXPECT_EQ(catalog->iconURL("").toString(), "");

    int loadingChanges = 0;
    QObject::connect(catalog.get(), &TftChampionIconCatalog::isLoadingChanged, [&] { ++loadingChanges; });
    bool firstDone = false;
    bool secondDone = false;
    catalog->load(english, [&] { firstDone = true; });
    // The flag is up as soon as load returns, before any work has settled; this is what turns the
    // second load away.
    EXPECT_TRUE(catalog->isLoading());
    catalog->load(german, [&] { secondDone = true; });
    // The second callback runs although German was never loaded. Being called back therefore does
    // not mean that the requested language is there.
    EXPECT_TRUE(secondDone) << "a load during a running load returns at once";
    EXPECT_FALSE(firstDone);
    settle();
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(catalog->isLoading());
    // Once on and once off; the load that was turned away adds no change.
    EXPECT_EQ(loadingChanges, 2);
    EXPECT_EQ(server.requests(germanPath), 0) << "the second load changed nothing";
    EXPECT_EQ(catalog->loadedLocalePath(), QString("en_us"));

    const auto& icons = catalog->iconURLsByKey();
    const auto& names = catalog->displayNamesByKey();
    EXPECT_EQ(icons.keys(), (QStringList{"TFT17_Ahri", "TFT17_EmptyName", "TFT17_Nameless", "TFT17_Zed"}));
    EXPECT_EQ(icons.value("TFT17_Ahri").toString(),
              mirror("/latest/game/assets/characters/tft17_ahri/hud/tft17_ahri_square.tft_set17.png"))
        << "the first set with the key wins";
    EXPECT_EQ(icons.value("TFT17_Zed").toString(), mirror("/latest/game/assets/zed.png"));
    EXPECT_FALSE(names.contains("TFT17_NoIcon")) << "a first occurrence without icon blocks later sets";
    EXPECT_EQ(names.value("TFT17_Nameless"), "TFT17_Nameless");
    // Checked apart from the value, since value() gives an empty string for a missing key too.
    EXPECT_TRUE(names.contains("TFT17_EmptyName"));
    EXPECT_EQ(names.value("TFT17_EmptyName"), "");
    EXPECT_EQ(catalog->iconURL("TFT17_Zed"), icons.value("TFT17_Zed")) << "the catalog's address beats the fallback";

    loadAndSettle(*catalog, english);
    EXPECT_EQ(server.requests(englishPath), 1) << "same language again: no file, no network";

    auto fresh = makeCatalog();
    loadAndSettle(*fresh, english);
    EXPECT_EQ(server.requests(englishPath), 1) << "a new instance reads the cache";
    // The new instance asked the network for nothing, so equal maps show that the file keeps icons
    // and names completely, the empty name among them.
    EXPECT_EQ(fresh->iconURLsByKey(), icons);
    EXPECT_EQ(fresh->displayNamesByKey(), names);
}

TEST_F(TftChampionIconCatalogTest, CacheFilesThatDoNotFitAreReplaced)
{
    // This and the next copy are well formed but carry the wrong language or the wrong schema
    // number. Their empty lists would give no icons, so four icons prove that they were not used.
    const std::string otherLanguage = R"({"schemaVersion":1,"localePath":"de_de","icons":[]})";
    const std::string otherSchema = R"({"schemaVersion":2,"localePath":"en_us","icons":[]})";
    for (const std::string& cached : {otherLanguage, otherSchema, std::string("{not json"),
                                      std::string(R"({"schemaVersion":1,"localePath":"en_us","icons":[{"key":"A"}]})")}) {
        std::filesystem::create_directories(std::filesystem::path(cacheFile.toStdString()).parent_path());
        ASSERT_TRUE(vedaziv::files::writeFileAtomically(cacheFile.toStdString(), cached));
        // One server counts for all four copies, so the count starts again for each.
        server.resetCounts();
        auto catalog = makeCatalog();
        loadAndSettle(*catalog, english);
        EXPECT_EQ(server.requests(englishPath), 1) << cached;
        EXPECT_EQ(catalog->iconURLsByKey().size(), 4) << cached;
        // The file itself is read back: the unfit copy must have been replaced and not just passed
        // over.
        const auto payload = vedaziv::json::parse(*vedaziv::files::readFile(cacheFile.toStdString()));
        EXPECT_EQ(payload["schemaVersion"], 1);
        EXPECT_EQ(payload["localePath"], "en_us");
        EXPECT_EQ(payload["icons"].size(), 4u);
    }

    // A row whose address does not parse keeps its name but gets no icon.
    ASSERT_TRUE(vedaziv::files::writeFileAtomically(
        cacheFile.toStdString(),
        R"({"schemaVersion":1,"localePath":"de_de","icons":[{"key":"TFT17_A","name":"A","iconURL":"::"},)"
        R"({"key":"TFT17_B","name":"B","iconURL":"https://x.test/b.png","extra":1}]})"));
    auto catalog = makeCatalog();
    loadAndSettle(*catalog, german);
    // The German document is not served here, so the names can come only from the file, and its
    // unknown field "extra" did not make it unfit.
    EXPECT_EQ(server.requests(germanPath), 0);
    EXPECT_EQ(catalog->displayNamesByKey().value("TFT17_A"), "A");
    EXPECT_FALSE(catalog->iconURLsByKey().contains("TFT17_A"));
    EXPECT_EQ(catalog->iconURLsByKey().value("TFT17_B").toString(), "https://x.test/b.png");
}

TEST_F(TftChampionIconCatalogTest, FailuresKeepWhatWasLoaded)
{
    const std::pair<std::string, int> failures[] = {
        {"", 404}, {"<html>", 200}, {"[]", 200}, {R"({"sets":[]})", 200}, {"", 500},
    };
    auto catalog = makeCatalog();
    // The same catalog goes through all failures. None of them sets a loaded language, so the next
    // load of English is tried afresh, up to the good document below.
    for (const auto& [body, status] : failures) {
        server.serve(englishPath, body, status);
        loadAndSettle(*catalog, english);
        EXPECT_FALSE(catalog->isLoading()) << body;
        EXPECT_TRUE(catalog->iconURLsByKey().isEmpty()) << body;
        EXPECT_FALSE(catalog->loadedLocalePath()) << body;
        EXPECT_FALSE(QFile::exists(cacheFile)) << "a failed download writes no file: " << body;
    }

    server.serve(englishPath, document);
    loadAndSettle(*catalog, english);
    // English is in memory now. The failed German load must swap neither the maps nor the loaded
    // language.
    server.serve(germanPath, "", 503);
    loadAndSettle(*catalog, german);
    EXPECT_EQ(catalog->loadedLocalePath(), QString("en_us")) << "a failed load for the other language keeps the first";
    EXPECT_EQ(catalog->iconURLsByKey().size(), 4);

    // A document without champions is a success with an empty cache, read again later.
    server.serve(germanPath, R"({"sets":{}})");
    loadAndSettle(*catalog, german);
    EXPECT_TRUE(catalog->iconURLsByKey().isEmpty());
    EXPECT_EQ(catalog->loadedLocalePath(), QString("de_de"));
    loadAndSettle(*catalog, german);
    // The two requests are the 503 and the empty document; the last load added none.
    EXPECT_EQ(server.requests(germanPath), 2) << "the empty cache serves; the network is not asked";
}

TEST_F(TftChampionIconCatalogTest, CopiesOlderThanADayAreRefreshedAndStillServeOffline)
{
    auto first = makeCatalog();
    loadAndSettle(*first, english);
    // The new document shares no key with the first, so the keys alone tell which copy a catalog
    // holds.
    server.serve(englishPath, R"({"sets":{"9":{"champions":[{"apiName":"TFT18_New","squareIcon":"/n.tex"}]}}})");

    age(std::chrono::hours(23));
    // Each step needs a new instance: one that has English in memory answers without looking at
    // the file, and its age would not matter.
    auto withinDay = makeCatalog();
    loadAndSettle(*withinDay, english);
    EXPECT_EQ(server.requests(englishPath), 1);
    EXPECT_TRUE(withinDay->iconURLsByKey().contains("TFT17_Ahri"));

    age(std::chrono::hours(25));
    auto nextDay = makeCatalog();
    loadAndSettle(*nextDay, english);
    EXPECT_EQ(server.requests(englishPath), 2);
    EXPECT_EQ(nextDay->iconURLsByKey().keys(), QStringList{"TFT18_New"});

    server.serve(englishPath, "", 500);
    // The download before this rewrote the file and made it fresh, so it has to be aged again for
    // the failing server to be asked at all.
    age(std::chrono::hours(25));
    auto offline = makeCatalog();
    loadAndSettle(*offline, english);
    EXPECT_EQ(server.requests(englishPath), 3);
    EXPECT_EQ(offline->iconURLsByKey().keys(), QStringList{"TFT18_New"}) << "the old copy still serves";
}

TEST_F(TftChampionIconCatalogTest, UnwritableCacheStillLoads)
{
    // A regular file where the cache folder should be makes every write fail, even for root.
    QFile blocker(folder.filePath("cache"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Two instances, because a single one would answer its second load from memory and hide that
    // nothing was written.
    for (int start = 0; start < 2; ++start) {
        auto catalog = makeCatalog();
        loadAndSettle(*catalog, english);
        EXPECT_EQ(catalog->iconURLsByKey().size(), 4);
        EXPECT_EQ(catalog->loadedLocalePath(), QString("en_us"));
    }
    EXPECT_EQ(server.requests(englishPath), 2) << "every start downloads again";
}
