/*
 * Exercises the item catalog end to end: a loopback server plays the static-data mirror, and the
 * cache is a real file in a temporary folder. A load runs on the background runner and its outcome
 * arrives through the event loop, so the tests settle both before they look at entries, errors or
 * files. Request counts on the server tell a download from an answer out of memory or the cache.
 * Several catalogs in one test share the cache path, so a later instance sees what an earlier one
 * wrote.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Json.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/tft/TftItemCatalog.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/StaticFileServer.h"

using namespace lumarok;

namespace {

const QLocale english(QLocale::English);
const QLocale german(QLocale::German);
// The locale is one segment of the path: English is served under "default", German under "de_de".
// The catalog reports and caches the same identifiers.
const std::string englishPath = "/latest/plugins/rcp-be-lol-game-data/global/default/v1/tftitems.json";
const std::string germanPath = "/latest/plugins/rcp-be-lol-game-data/global/de_de/v1/tftitems.json";

// Three of these rows survive. The numbered Infinity Edge loses to the plain key, and the second
// Faerie Wand loses to the first. The augment, the non-numeric set prefix, the key without a
// prefix, the row without a name, the numeric nameId and the empty object are all dropped without
// failing the document.
const std::string document = R"([
  {"nameId":"TFT5_Item_InfinityEdgeRadiant","name":"Infinity Edge","squareIconPath":"/lol-game-data/assets/ASSETS/Radiant.tex"},
  {"nameId":"TFT_Item_InfinityEdge","name":"Infinity Edge","squareIconPath":"/lol-game-data/assets/ASSETS/IE.TEX"},
  {"nameId":"TFT_Item_BFSword","name":"b.F. Sword"},
  {"nameId":"TFT12_Item_Faerie","name":"Faerie Wand","squareIconPath":"/lol-game-data/assets/ASSETS/F.tex"},
  {"nameId":"TFT13_Item_Faerie2","name":"Faerie Wand","squareIconPath":"/x.tex"},
  {"nameId":"TFT_Augment_Something","name":"Augment"},
  {"nameId":"TFTX_Item_Letters","name":"Letters"},
  {"nameId":"Item_Bare","name":"Bare"},
  {"nameId":"TFT_Item_NoName"},
  {"nameId":7,"name":"Number"},
  {}
])";

class TftItemCatalogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The base URL is a process-wide setting, so TearDown has to reset it or later tests would
        // keep asking a server that is gone.
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(server.baseUrl());
        server.serve(englishPath, document);
        cacheFile = folder.filePath("cache/TftItemCatalog.json");
    }
    void TearDown() override { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(""); }

    std::unique_ptr<TftItemCatalog> makeCatalog() { return std::make_unique<TftItemCatalog>(cacheFile, nullptr, &runner); }
    // Waiting for the runner finishes the background work, and processing events afterwards
    // delivers its result on this thread. In the reverse order the result could still be queued
    // when the test checks it.
    void loadAndSettle(TftItemCatalog& catalog, const QLocale& locale)
    {
        catalog.load(locale);
        runner.waitForDone();
        QCoreApplication::processEvents();
    }
    QString mirror(const QString& path) const { return QString::fromStdString(server.baseUrl()) + path; }
    static QStringList keysOf(const std::vector<TftItemCatalogEntry>& entries)
    {
        QStringList keys;
        for (const auto& entry : entries)
            keys.push_back(entry.key);
        return keys;
    }

    testsupport::StaticFileServer server;
    // Catalogs hold a pointer to this runner. They are locals of the test bodies, so they are
    // destroyed before it.
    BackgroundRunner runner{4};
    QTemporaryDir folder;
    QString cacheFile;
};

} // namespace

TEST_F(TftItemCatalogTest, SelectsMergesAndSortsTheDocumentRows)
{
    auto catalog = makeCatalog();
    loadAndSettle(*catalog, english);
    const auto& entries = catalog->entries();
    // The lower-case "b.F. Sword" checks the sort: by plain character codes it would come after
    // "Faerie Wand" and "Infinity Edge".
    EXPECT_EQ(keysOf(entries), (QStringList{"TFT_Item_BFSword", "TFT12_Item_Faerie", "TFT_Item_InfinityEdge"}))
        << "sorted by name ignoring case; plain item keys beat numbered ones of the same name";
    // The game-data prefix gives way to the mirror's game folder, the rest is lower-cased and the
    // texture extension becomes png: "/lol-game-data/assets/ASSETS/IE.TEX" turns into
    // "/latest/game/assets/ie.png".
    EXPECT_EQ(catalog->entry("TFT_Item_InfinityEdge")->iconURL.toString(), mirror("/latest/game/assets/ie.png"));
    EXPECT_EQ(catalog->entry("TFT12_Item_Faerie")->name, "Faerie Wand") << "equal priority: the first row stays";
    // This row has no squareIconPath, so its address is derived from the key.
    EXPECT_EQ(catalog->entry("TFT_Item_BFSword")->iconURL,
              TftItemCatalog::tftItemIconFallbackURL("TFT_Item_BFSword"));
    EXPECT_EQ(catalog->loadedLocaleIdentifier(), QString("default"));
    EXPECT_FALSE(catalog->lastError());

    // The merge does not depend on the order of the rows.
    server.serve(germanPath, R"([{"nameId":"TFT_Item_A","name":"A"},{"nameId":"TFT9_Item_A","name":"A"}])");
    // The same instance switches language: the German list replaces the English one in memory and
    // in the cache file.
    loadAndSettle(*catalog, german);
    EXPECT_EQ(keysOf(catalog->entries()), QStringList{"TFT_Item_A"});

    // Parsed values are compared, so key order and spacing in the file do not matter. The file
    // holds only the last loaded language, with the fallback icon already resolved to a full
    // address.
    const auto payload = vedaziv::json::parse(*vedaziv::files::readFile(cacheFile.toStdString()));
    EXPECT_EQ(payload, vedaziv::json::parse(
                           R"({"schemaVersion":2,"localePath":"de_de","entries":[{"key":"TFT_Item_A","name":"A","iconURL":")"
                           + mirror("/latest/game/assets/maps/tft/icons/items/hexcore/tft_item_a.tft_set13.png").toStdString()
                           + R"("}]})"));

    auto fresh = makeCatalog();
    loadAndSettle(*fresh, german);
    EXPECT_EQ(server.requests(germanPath), 1) << "a new instance reads the cache";
    EXPECT_EQ(fresh->entries(), catalog->entries());
}

// Covers the order of fallbacks: built-in list first, then the last list that loaded, which a
// later failure must not remove.
TEST_F(TftItemCatalogTest, FallbackListUntilALoadSucceeds)
{
    server.serve(englishPath, "", 404);
    auto catalog = makeCatalog();
    EXPECT_EQ(catalog->itemKeys(), TftItemCatalog::builtInKeys());
    loadAndSettle(*catalog, english);
    EXPECT_FALSE(QFile::exists(cacheFile)) << "a 404 writes no file";
    // The failed load leaves entries built from the built-in keys, while the missing locale
    // identifier below shows that they do not count as a loaded language.
    ASSERT_EQ(catalog->entries().size(), 28u);
    EXPECT_EQ(keysOf(catalog->entries()), TftItemCatalog::builtInKeys());
    EXPECT_EQ(TftItemCatalog::builtInKeys().front(), "TFT_Item_ArchangelsStaff");
    EXPECT_EQ(TftItemCatalog::builtInKeys().back(), "TFT_Item_WarmogsArmor");
    // This spelling cannot come from splitting the key, which would give "B F Sword". The next
    // name has no special spelling and is the split key.
    EXPECT_EQ(catalog->entry("TFT_Item_BFSword")->name, "B.F. Sword");
    EXPECT_EQ(catalog->entry("TFT_Item_GuinsoosRageblade")->name, "Guinsoos Rageblade");
    EXPECT_TRUE(catalog->lastError());
    EXPECT_FALSE(catalog->loadedLocaleIdentifier());
    EXPECT_EQ(catalog->searchKeys("sword"), QStringList{"TFT_Item_BFSword"});
    // A query of nothing but white space counts as no filter and returns the full list.
    EXPECT_EQ(catalog->searchKeys(" \n ").size(), 28);

    server.serve(englishPath, document);
    loadAndSettle(*catalog, english);
    EXPECT_EQ(catalog->entries().size(), 3u) << "a later success replaces the fallback";
    EXPECT_FALSE(catalog->lastError());

    // A failure for the other language keeps the list and records the error.
    server.serve(germanPath, "{}", 200);
    loadAndSettle(*catalog, german);
    EXPECT_EQ(catalog->entries().size(), 3u);
    EXPECT_TRUE(catalog->lastError());
    loadAndSettle(*catalog, english);
    // The two requests are the 404 and the later success. The failed German load did not make the
    // catalog forget that English is loaded.
    EXPECT_EQ(server.requests(englishPath), 2) << "the loaded language returns at once";
    loadAndSettle(*catalog, german);
    EXPECT_EQ(server.requests(germanPath), 2) << "the other language tries again";
}

// The first load is still pending when the second starts, because no events are processed between
// the two calls. The second callback runs inside its own load call, and German is never requested.
TEST_F(TftItemCatalogTest, EmptyDocumentsAndOverlappingLoads)
{
    server.serve(englishPath, "[]");
    auto catalog = makeCatalog();
    bool firstDone = false;
    bool secondDone = false;
    catalog->load(english, [&] { firstDone = true; });
    catalog->load(german, [&] { secondDone = true; });
    EXPECT_TRUE(secondDone) << "a load during a running load returns at once";
    EXPECT_FALSE(firstDone);
    runner.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(server.requests(germanPath), 0);
    EXPECT_TRUE(catalog->entries().empty()) << "an empty document is a success: no fallback";
    EXPECT_TRUE(QFile::exists(cacheFile));

    // An empty list still counts as loaded, so asking again for the same language sends no
    // request.
    loadAndSettle(*catalog, english);
    EXPECT_EQ(server.requests(englishPath), 1) << "the empty cache stands";
    EXPECT_TRUE(catalog->entries().empty());

    // If this write failed, the fresh catalog would read the valid empty cache and the request
    // count below would mean nothing.
    ASSERT_TRUE(vedaziv::files::writeFileAtomically(cacheFile.toStdString(), "garbage"));
    auto fresh = makeCatalog();
    loadAndSettle(*fresh, english);
    EXPECT_EQ(server.requests(englishPath), 2) << "a corrupt cache is replaced";
}

TEST_F(TftItemCatalogTest, NamesRecipesAndIconAddresses)
{
    struct Humanized {
        const char* key;
        const char* name;
    };
    // A set prefix is cut out and the rest is split before each capital, which is why "BFSword"
    // becomes "B F Sword". The prefix is also removed from the middle of a key, so
    // "XTFT14_Item_Zed" leaves "X Zed".
    for (const auto& c : {Humanized{"TFT_Item_GuinsoosRageblade", "Guinsoos Rageblade"},
                          Humanized{"TFT_Item_BFSword", "B F Sword"}, Humanized{"TFT_Item_HandOfJustice", "Hand Of Justice"},
                          Humanized{"TFT5_Item_SpearOfShojinRadiant", "Spear Of Shojin Radiant"},
                          Humanized{"TFT_Augment_CyberneticImplants", "Cybernetic Implants"},
                          Humanized{"XTFT14_Item_Zed", "X Zed"}, Humanized{"", ""}})
        EXPECT_EQ(TftItemCatalog::humanizedName(c.key), c.name) << c.key;
    // Display names prefer a known spelling, here with its apostrophe, and otherwise fall back to
    // the split key.
    EXPECT_EQ(TftItemCatalog::displayName("TFT_Item_GiantsBelt"), "Giant's Belt");
    EXPECT_EQ(TftItemCatalog::displayName("TFT_Item_SunfireCape"), "Sunfire Cape");

    auto catalog = makeCatalog();
    // Recipes work before any load, with built-in component names. Items that are not combined,
    // and unknown keys, have none.
    EXPECT_EQ(catalog->recipeDescriptionFor("TFT_Item_Bloodthirster"), QString("B.F. Sword + Negatron Cloak"));
    EXPECT_FALSE(catalog->recipeDescriptionFor("TFT_Item_BFSword"));
    EXPECT_FALSE(catalog->recipeDescriptionFor("TFT_Item_Unknown"));
    server.serve(germanPath, R"([{"nameId":"TFT_Item_BFSword","name":"B.F.-Schwert"}])");
    loadAndSettle(*catalog, german);
    // Each component is named on its own: the sword comes from the loaded German list, while the
    // gloves are absent from it and keep their built-in name. The combined item need not be in the
    // list either.
    EXPECT_EQ(catalog->recipeDescriptionFor("TFT_Item_InfinityEdge"), QString("B.F.-Schwert + Sparring Gloves"));
    EXPECT_EQ(catalog->iconURLFor("TFT_Item_BFSword"), TftItemCatalog::tftItemIconFallbackURL("TFT_Item_BFSword"));
    EXPECT_FALSE(catalog->entry(""));
    EXPECT_EQ(catalog->itemKeys(), QStringList{"TFT_Item_BFSword"});

    struct Address {
        QUrl actual;
        QString path;
    };
    // An empty path stands for an empty URL. Keys that cannot form an address, such as one with a
    // blank or an augment prefix with nothing behind it, give that instead of a broken link.
    // Numbered prefixes are normalised, so "TFT5_Item_Deathblade" asks for tft_item_deathblade.
    const Address cases[] = {
        {TftItemCatalog::tftItemIconFallbackURL("TFT5_Item_Deathblade"),
         "/latest/game/assets/maps/tft/icons/items/hexcore/tft_item_deathblade.tft_set13.png"},
        {TftItemCatalog::tftItemIconFallbackURL("TFT_Item_Bad Key"), ""},
        {TftItemCatalog::tftItemIconFallbackURL(""), ""},
        {TftItemCatalog::tftAugmentIconURL("TFT_Augment_Cybernetic"), "/latest/game/assets/ux/traiticons/trait_icon_cybernetic.png"},
        {TftItemCatalog::tftAugmentIconURL("TFT5_Augment_Hero"), "/latest/game/assets/ux/traiticons/trait_icon_hero.png"},
        {TftItemCatalog::tftAugmentIconURL("TFT_Augment_"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual.toString(), c.path.isEmpty() ? QString() : mirror(c.path)) << c.path.toStdString();
}
