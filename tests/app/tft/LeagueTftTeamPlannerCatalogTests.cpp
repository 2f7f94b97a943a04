// The team-planner champion catalog against the mirror on loopback, with its cache file
// in a temporary folder. The document is hand-made after the mirror's shape.

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Json.h"
#include "app/tft/LeagueTftTeamPlannerCatalog.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using CatalogError = LeagueTftTeamPlannerCatalog::CatalogError;

namespace {

const std::string documentPath = LeagueTftTeamPlannerCatalog::documentPath;

// A test begins with the mirror serving the fixture document and with no cache file; even the
// folder "caches" is missing until something creates it.
class PlannerCatalog : public testing::Test {
protected:
    PlannerCatalog()
    {
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl());
        mirror.serve(documentPath, testsupport::readFixture("tft/tftchampions-teamplanner.json"));
    }
    // Clears the process-wide address, also after the test that points it away from the mirror.
    ~PlannerCatalog() override { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(""); }

    // Puts a cache file in place as an earlier run would have left it. The file gets the current
    // time, so a test that wants an old one calls age afterwards.
    void writeCache(const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(cacheFile.toStdString()).parent_path());
        ASSERT_TRUE(vedaziv::files::writeFileAtomically(cacheFile.toStdString(), text));
    }
    // Moves the file's modification time into the past, which is what the catalog judges a copy's
    // age by. Any later write makes the file fresh again.
    void age(std::chrono::hours hours) const
    {
        std::filesystem::last_write_time(cacheFile.toStdString(), std::filesystem::file_time_type::clock::now() - hours);
    }
    // Catches CatalogError and nothing else: other exceptions reach the test and fail it. A call
    // that returns normally gives nothing, which equals no kind, so a missing error fails the
    // comparison as well.
    std::optional<CatalogError::Kind> errorOf(const std::function<void()>& call) const
    {
        try {
            call();
        } catch (const CatalogError& error) {
            return error.kind();
        }
        return std::nullopt;
    }

    testsupport::TemporaryFolder folder;
    QString cacheFile = QString::fromStdString((folder.path() / "caches" / "LeagueTftTeamPlannerCatalog.json").string());
    testsupport::StaticFileServer mirror;
    LeagueTftTeamPlannerCatalog catalog{nullptr, cacheFile};
};

// One champion for Set 17, where the served document has three. The number of ids in a result thus
// tells whether the cache or a download answered.
const std::string cachedSet17 =
    R"({"sets":{"TFTSet17":[{"characterId":"TFT17_Zed","displayName":"Zed","teamPlannerCode":7}]}})";

} // namespace

TEST_F(PlannerCatalog, ReadsTheDocumentLeniently)
{
    const auto sets = catalog.loadPlannerSets();
    EXPECT_EQ(mirror.requests(documentPath), 1);
    // Absent and empty are two results. These three sets must not appear at all, while the next
    // one is kept without entries, and its lookups below return empty instead of throwing
    // setNotFound.
    EXPECT_FALSE(sets.contains("TFTSetObject"));
    EXPECT_FALSE(sets.contains("TFTSetString"));
    EXPECT_FALSE(sets.contains("TFTSetMixed"));
    ASSERT_TRUE(sets.contains("TFTSetOnlyIncomplete"));
    EXPECT_TRUE(sets.at("TFTSetOnlyIncomplete").empty());
    ASSERT_EQ(sets.at("TFTSet13").size(), 5u);
    EXPECT_EQ(sets.at("TFTSet13")[0], (LeagueTftTeamPlannerCatalog::ChampionEntry{"TFT13_Vi", "Vi", 1}));

    // The later of two entries with one code wins; both ids stay in the sorted list.
    const auto byCode = catalog.championsByCode("TFTSet13");
    EXPECT_EQ(byCode.at(2).characterId, "TFT13_Twin");
    EXPECT_EQ(catalog.sortedCharacterIds("TFTSet13"),
              (std::vector<std::string>{"TFT13_Amumu", "TFT13_Ekko", "TFT13_Jinx", "TFT13_Twin", "TFT13_Vi"}));
    EXPECT_TRUE(catalog.championsByCode("TFTSetOnlyIncomplete").empty());
    EXPECT_TRUE(catalog.sortedCharacterIds("TFTSetOnlyIncomplete").empty());
    EXPECT_EQ(mirror.requests(documentPath), 1) << "the fresh cache served the rest";
}

TEST_F(PlannerCatalog, AFreshCacheMakesNoRequest)
{
    writeCache(cachedSet17);
    // Just inside the limit of a day; the next test uses 25 hours, just past it.
    age(std::chrono::hours(23));
    EXPECT_EQ(catalog.sortedCharacterIds("TFTSet17"), std::vector<std::string>{"TFT17_Zed"});
    EXPECT_EQ(mirror.requests(documentPath), 0);
}

TEST_F(PlannerCatalog, AnOldOrBadCacheIsDownloadedAgain)
{
    // The two damaged copies have an age of zero, so only their content can be the reason for the
    // new download.
    const struct {
        std::string name;
        std::string cache;
        std::chrono::hours age;
    } cases[] = {
        {"a day old", cachedSet17, std::chrono::hours(25)},
        {"a row without its code",
         R"({"sets":{"TFTSet17":[{"characterId":"TFT17_Zed","displayName":"Zed"}]}})", std::chrono::hours(0)},
        {"not JSON", "garbage", std::chrono::hours(0)},
    };
    for (const auto& c : cases) {
        writeCache(c.cache);
        age(c.age);
        // The mirror's counter runs on through all cases, so each one compares with the count
        // before its own lookup.
        const int before = mirror.requests(documentPath);
        EXPECT_EQ(catalog.sortedCharacterIds("TFTSet17").size(), 3u) << c.name;
        EXPECT_EQ(mirror.requests(documentPath), before + 1) << c.name;
        // Reads the file directly: three rows mean the download replaced the one-row or damaged
        // copy.
        EXPECT_EQ(catalog.readCache()->at("TFTSet17").size(), 3u) << c.name << ": rewritten";
    }
}

TEST_F(PlannerCatalog, AnOldCacheServesWhenTheDownloadFails)
{
    writeCache(cachedSet17);
    age(std::chrono::hours(30));
    // The copy is too old to be used by itself and its replacement fails, which leaves it as the
    // last resort. The request count and the log line show that the download was tried first.
    mirror.serve(documentPath, "", 500);
    testsupport::LogCapture log;
    EXPECT_EQ(catalog.sortedCharacterIds("TFTSet17"), std::vector<std::string>{"TFT17_Zed"});
    EXPECT_EQ(mirror.requests(documentPath), 1);
    EXPECT_EQ(log.countLinesContaining("nutze Cache"), 1);
}

TEST_F(PlannerCatalog, AMissingSetIsFetchedOnceBeforeItIsNotFound)
{
    writeCache(cachedSet17);
    // The held copy is fresh but knows no Set 13: one download finds it.
    EXPECT_EQ(catalog.championsByCode("TFTSet13").at(10).characterId, "TFT13_Jinx");
    EXPECT_EQ(mirror.requests(documentPath), 1);

    // A set the mirror does not know either: one more download, then setNotFound with its name.
    try {
        // This differs from the set just downloaded in case only, so not finding it shows that set
        // names are compared exactly.
        catalog.sortedCharacterIds("tftset13");
        FAIL() << "no error";
    } catch (const CatalogError& error) {
        EXPECT_EQ(error.kind(), CatalogError::Kind::setNotFound);
        EXPECT_EQ(error.setName(), "tftset13");
    }
    EXPECT_EQ(mirror.requests(documentPath), 2);
    EXPECT_EQ(errorOf([&] { catalog.championsByCode("TFTSetObject"); }), CatalogError::Kind::setNotFound);
}

TEST_F(PlannerCatalog, FailedDownloadsWithoutACache)
{
    // With no copy to fall back on, 304 is as useless as 404, and both give the same error despite
    // the body that is served.
    for (const int status : {304, 404}) {
        mirror.serve(documentPath, "{}", status);
        EXPECT_EQ(errorOf([&] { catalog.loadPlannerSets(); }), CatalogError::Kind::invalidResponse) << status;
    }
    // Well-formed JSON of the wrong shape is the catalog's own error. Malformed JSON leaves as the
    // decoder's exception, which errorOf would not catch, hence the different check below.
    mirror.serve(documentPath, "[1,2]");
    EXPECT_EQ(errorOf([&] { catalog.loadPlannerSets(); }), CatalogError::Kind::parseFailed);
    mirror.serve(documentPath, "{nope");
    EXPECT_THROW(catalog.loadPlannerSets(), vedaziv::json::DecodingError);
    // No failed attempt may leave a file, because the next load would take it for a fresh copy.
    EXPECT_FALSE(std::filesystem::exists(cacheFile.toStdString()));

    vedaziv::StaticDataSettings::setCommunityDragonBaseURL("http://127.0.0.1:1");
    EXPECT_THROW(catalog.loadPlannerSets(), vedaziv::http::TransportError);
}

TEST_F(PlannerCatalog, AFailedCacheWriteStillGivesTheCatalog)
{
    std::filesystem::create_directories(cacheFile.toStdString()); // a folder where the file goes
    testsupport::LogCapture log;
    EXPECT_EQ(catalog.sortedCharacterIds("TFTSet9"), (std::vector<std::string>{"TFT9_Ahri", "TFT9_Zed"}));
    EXPECT_EQ(log.countLinesContaining("Team-Planner-Katalog-Cache fehlgeschlagen"), 1);
}

TEST_F(PlannerCatalog, AMissIsRememberedUntilTheCacheIsADayOldOrDownloadedAgain)
{
    // One round asks through both lookup methods, so ten rounds are twenty lookups. The catalog
    // comes in as const: remembering a miss works on a const object and on a copy.
    const auto lookUp = [&](const LeagueTftTeamPlannerCatalog& from, int times) {
        for (int n = 0; n < times; ++n) {
            EXPECT_EQ(errorOf([&] { from.championsByCode("TFTSet99"); }), CatalogError::Kind::setNotFound);
            EXPECT_EQ(errorOf([&] { from.sortedCharacterIds("TFTSet99"); }), CatalogError::Kind::setNotFound);
        }
    };
    writeCache(cachedSet17);
    lookUp(catalog, 10);
    EXPECT_EQ(mirror.requests(documentPath), 1) << "one download for twenty lookups of a set no one knows";
    const LeagueTftTeamPlannerCatalog copy = catalog;
    lookUp(copy, 1);
    EXPECT_EQ(mirror.requests(documentPath), 1) << "copies share what was missed";
    // Other sets are still looked up as before.
    EXPECT_EQ(catalog.sortedCharacterIds("TFTSet17").size(), 3u);
    // A miss is remembered by set name. Set 98 has not been asked for yet, so it costs a download
    // of its own, the second.
    EXPECT_EQ(errorOf([&] { catalog.championsByCode("TFTSet98"); }), CatalogError::Kind::setNotFound);
    EXPECT_EQ(mirror.requests(documentPath), 2);

    // The next day the cache is old: one download, then the miss holds again.
    age(std::chrono::hours(25));
    // Six lookups, one request: the first sees an old cache and downloads, the others rely on the
    // miss noted anew.
    lookUp(catalog, 3);
    EXPECT_EQ(mirror.requests(documentPath), 3);

    // A download made elsewhere rewrote the cache: the mirror may know the set now.
    LeagueTftTeamPlannerCatalog{nullptr, cacheFile}.writeCache(*catalog.readCache());
    age(std::chrono::hours(2));
    lookUp(catalog, 3);
    EXPECT_EQ(mirror.requests(documentPath), 4);

    // A mirror that fails: the fresh cache serves and the miss holds all the same.
    writeCache(cachedSet17);
    age(std::chrono::hours(3));
    mirror.serve(documentPath, "", 500);
    // One failed request for ten lookups. The error stays setNotFound and not a download error,
    // because the cached copy is fresh and can answer.
    lookUp(catalog, 5);
    EXPECT_EQ(mirror.requests(documentPath), 5);
}
