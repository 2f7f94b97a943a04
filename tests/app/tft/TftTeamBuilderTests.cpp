// The web team builder's board codes (built from the grammar: real codes cannot be
// fetched here) and its set catalog against a loopback server with a temporary cache.

#include <filesystem>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Json.h"
#include "app/tft/TacticsToolsBoardDecoder.h"
#include "app/tft/TacticsToolsSetCatalogClient.h"
#include "app/tft/TftImportSettings.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
namespace Board = TacticsToolsSet17BoardDecoder;
using Unit = Board::DecodedUnit;
using CatalogError = TacticsToolsSetCatalogClient::CatalogError;

namespace {

// Aatrox is the one unit listed here, so any other unit in the cases below must come back with its
// key as its name, as Briar does.
const Board::UnitsByKey units{{"TFT17_Aatrox", {"TFT17_Aatrox", "Aatrox"}}};
// Item values in a code count from 1: value 1 is I1 and value 3 is I3. Value 0 and values past 3
// select nothing.
const Board::ItemKeys items{"I1", "I2", "I3"};

// Builds an expected unit. Without a name it repeats the key, which matches what the decoder gives
// for a unit that is not in the map above.
Unit unit(const std::string& key, std::int64_t stars, TftBoardPosition cell, std::vector<std::string> itemKeys = {},
          const std::string& name = {})
{
    return {key, name.empty() ? key : name, stars, std::move(itemKeys), cell};
}

} // namespace

TEST(TeamBuilderBoard, ReadsTheGrammar)
{
    const Unit aatrox2 = unit("TFT17_Aatrox", 2, {0, 0}, {}, "Aatrox");
    // Letters stand for their place in the alphabet: A is 0, Z is 25, a is 26, 0 is 52. After the
    // leading "b" comes a group character: E (4) is followed by one unit of two stars, I (8) by
    // two, and C (2) starts the tail, where units of one star run to the end of the code. A unit
    // is a token, a cell and, after ".", its items. A cell counts along rows of seven, so b (27)
    // is row 3, column 6. Cells past 27 stay in row 3 and keep their column: z is 51, and 51 % 7
    // is 2.
    const struct {
        std::string code;
        std::vector<Unit> expected;
    } cases[] = {
        {"bEAA", {aatrox2}},
        {"bCAA", {unit("TFT17_Aatrox", 1, {0, 0}, {}, "Aatrox")}},
        {"bA", {}},
        {"cEAA", {}},
        {"P", {}},
        {"", {}},
        {"PAEAA", {aatrox2}},                                         // header of 2: "A" is 0
        {"PIxEAA", {aatrox2}},                                        // header of 3: "I" is 8
        {"bC$AA", {unit("TFT16_FreljordProp", 1, {0, 0})}},
        {"bC@A", {unit("TFT16_FreljordProp", 1, {0, 0})}},
        {"bC$", {}},                                                  // "$" at the end is no token
        {"bC$HA", {unit("TFT_Unknown", 1, {0, 0})}},                  // 71
        {"bC8A", {unit("TFT_TrainingDummy", 1, {0, 0})}},             // 60
        {"bC6A7A", {unit("TFT17_Morgana", 1, {0, 0}), unit("TFT17_Shen", 1, {0, 0})}}, // 58, 59
        {"bC$CA$GA", {unit("TFT17_Morgana", 1, {0, 0}), unit("TFT17_Zed", 1, {0, 0})}},  // 66, 70
        {"bCBbBcBz", {unit("TFT17_Briar", 1, {3, 6}), unit("TFT17_Briar", 1, {3, 0}), unit("TFT17_Briar", 1, {3, 2})}},
        {"bCAA.BB", {unit("TFT17_Aatrox", 1, {0, 0}, {"I1"}, "Aatrox")}},
        {"bCAA.BA", {unit("TFT17_Aatrox", 1, {0, 0}, {}, "Aatrox")}},
        {"bCAA.CgBhA", {unit("TFT17_Aatrox", 1, {0, 0}, {"I1"}, "Aatrox")}}, // values 1 and 32
        {"bCAA.CDgB", {unit("TFT17_Aatrox", 1, {0, 0}, {"I3", "I1"}, "Aatrox")}},
        {"bCAA.JBxAA", {unit("TFT17_Aatrox", 1, {0, 0}, {"I1"}, "Aatrox"), unit("TFT17_Aatrox", 1, {0, 0}, {}, "Aatrox")}},
        {"bCAA.IxAA", {unit("TFT17_Aatrox", 1, {0, 0}, {}, "Aatrox"), unit("TFT17_Aatrox", 1, {0, 0}, {}, "Aatrox")}},
        {"bCAA.", {}},                                                // ends after "." in the tail
        {"bEAA.", {}},                                                // ends after "." in a group
        {"bIAABA", {unit("TFT17_Aatrox", 2, {0, 0}, {}, "Aatrox"), unit("TFT17_Briar", 2, {0, 0})}},
        {"bFAAHBA", {unit("TFT17_Aatrox", 3, {0, 0}, {}, "Aatrox"), unit("TFT17_Briar", 3, {0, 0})}}, // F: 1x3*, H: 1x4* held at 3
        {"bGxyAA", {unit("TFT17_Aatrox", 1, {0, 0}, {}, "Aatrox")}},  // G: skip 2, then the tail
        {"bE\xc3\xa9" "AA", {}},                                      // a character outside the alphabet is no token
    };
    // A code that cannot be read is expected to give an empty list, not an exception, so good and
    // bad codes share one comparison.
    for (const auto& c : cases)
        EXPECT_EQ(Board::decodeBoard(c.code, units, items), c.expected) << c.code;
}

TEST(TeamBuilderBoard, TokensDigitsAndCutCodes)
{
    EXPECT_EQ(Board::alphabet().size(), 67u);
    EXPECT_EQ(Board::unitKeyTable().size(), 63u);
    // The pair is the token's value and the number of characters it takes. "$" adds 64 to the
    // character after it. Value 0 is a real token (A is Aatrox), so only the length 0 tells that
    // nothing was read.
    EXPECT_EQ(Board::unitToken("$A"), (std::pair<std::int64_t, std::size_t>{64, 2}));
    EXPECT_EQ(Board::unitToken("@"), (std::pair<std::int64_t, std::size_t>{64, 1}));
    EXPECT_EQ(Board::unitToken("$"), (std::pair<std::int64_t, std::size_t>{0, 0}));
    EXPECT_EQ(Board::unitToken("."), (std::pair<std::int64_t, std::size_t>{0, 0}));
    EXPECT_EQ(Board::numberValue("b"), 27);
    // Here the digits are base 64, so "BA" is 1 * 64 + 0. Item values in a unit work differently:
    // g to h and beyond carry on to the next character in steps of 32, so "gB" is 0 * 32 + 1 and
    // "hA" is 1 * 32 + 0.
    EXPECT_EQ(Board::numberValue("BA"), 64);
    EXPECT_EQ(Board::numberValue("!"), 0);
    // The second value is how much of the text the unit used, and 0 means it could not be read. A
    // "." with nothing after it loses the unit, while "AA.C" announces two items, ends before them
    // and still counts as read with all 4 characters.
    EXPECT_EQ(Board::decodeUnit("AA.", 2, units, items).second, 0u);
    EXPECT_EQ(Board::decodeUnit("AA.C", 2, units, items).second, 4u);
    EXPECT_EQ(Board::decodeUnit("AA.JBx", 2, units, items).second, 6u);
    std::vector<std::string> appended;
    // With three items, 4 lies past the end and 0 means no item. Both must leave the list as it
    // was rather than throw.
    Board::appendItem(4, appended, items);
    Board::appendItem(0, appended, items);
    EXPECT_TRUE(appended.empty());

    const std::string code = "bIAA.JBxBb.CgBhA$HAGxy8c.D";
    // Cuts the code at each place, the very end included, where substr still gives an empty
    // string. The first check drops the end of the code, the second its start, so group
    // characters, items and cells get read in roles they were not written for. What counts is that
    // decoding ends and the number of units stays bounded.
    for (std::size_t cut = 0; cut <= code.size(); ++cut) {
        EXPECT_LE(Board::decodeBoard(code.substr(0, cut), units, items).size(), 6u);
        EXPECT_LE(Board::decodeBoard("b" + code.substr(cut), units, items).size(), code.size());
    }
}

namespace {

// The folder in this path has to match the "s17" the tests pass to the client, and the same path
// is the key for counting requests.
const std::string dataPath = "/static/s17/data.js";

class TeamBuilderCatalog : public testing::Test {
protected:
    TeamBuilderCatalog()
    {
        // The client member already exists when this runs, so it has to look up the base address
        // when it is asked for a catalog, not when it is built.
        TftImportSettings::setTacticsToolsStaticBaseURL(server.baseUrl());
        server.serve(dataPath, testsupport::readFixture("tft/s17-data.js"));
    }
    // The setting is static and outlives the fixture, while the server does not. Without this,
    // later tests would still point at it.
    ~TeamBuilderCatalog() override { TftImportSettings::setTacticsToolsStaticBaseURL(""); }

    // Gives the kind of a CatalogError, or nullopt when the call succeeds. Other exception types
    // pass through, so decoding and transport errors are checked with EXPECT_THROW instead.
    std::optional<CatalogError::Kind> errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const CatalogError& error) {
            return error.kind();
        }
        return std::nullopt;
    }
    void writeCache(const std::string& text) const
    {
        // The folder may not exist yet, since no download has to come before this.
        std::filesystem::create_directories(cacheFolder.toStdString());
        ASSERT_TRUE(vedaziv::files::writeFileAtomically(client.cacheFile("s17").toStdString(), text));
    }

    // The order of these members matters: the cache folder is made from the temporary folder, the
    // client from the cache folder, and the reference from the pointer. The pointer is shared
    // because the decoder takes the same client.
    testsupport::TemporaryFolder folder;
    QString cacheFolder = QString::fromStdString((folder.path() / "TacticsToolsCatalog").string());
    testsupport::StaticFileServer server;
    std::shared_ptr<TacticsToolsSetCatalogClient> clientPointer =
        std::make_shared<TacticsToolsSetCatalogClient>(nullptr, cacheFolder);
    TacticsToolsSetCatalogClient& client = *clientPointer;
};

} // namespace

TEST_F(TeamBuilderCatalog, ReadsTheSetDataAndCachesIt)
{
    const auto catalog = client.catalog("s17", "17");
    EXPECT_EQ(catalog.setVersion, "17");
    EXPECT_EQ(catalog.unitsByKey, (Board::UnitsByKey{{"TFT17_Aatrox", {"TFT17_Aatrox", "Aatrox"}},
                                                     {"TFT17_Shen", {"TFT17_Shen", "Shen"}}}));
    EXPECT_EQ(catalog.itemKeysByIndex, (std::vector<std::string>{"TFT_Item_B", "TFT_Item_A", "TFT_Item_C"}));
    EXPECT_TRUE(std::filesystem::exists(client.cacheFile("s17").toStdString()));

    // With the cache of the version the server is not asked again, even when it is gone.
    server.serve(dataPath, "", 500);
    EXPECT_EQ(client.catalog("s17", "17"), catalog);
    EXPECT_EQ(server.requests(dataPath), 1);

    // Item value 3 selects the item numbered 7.
    TacticsToolsBoardDecoder decoder(clientPointer);
    // Blanks and the line break around a pasted code are ignored. B announces one item and D is 3,
    // which is a place in the list above and not the item's own number.
    const auto board = decoder.decode("  bCAA.BD\n");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->setVersion, "17");
    EXPECT_EQ(board->units, (std::vector<Unit>{unit("TFT17_Aatrox", 1, {0, 0}, {"TFT_Item_C"}, "Aatrox")}));
}

TEST_F(TeamBuilderCatalog, AnotherVersionOrABadCacheIsDownloadedAgain)
{
    // The key X does not occur in the served data, so getting it back proves that the cache
    // answered.
    const std::string good =
        R"({"setVersion":"17","unitsByKey":{"K":{"key":"K","name":"N"}},"itemKeysByIndex":["X"]})";
    writeCache(good);
    EXPECT_EQ(client.catalog("s17", "17").itemKeysByIndex, std::vector<std::string>{"X"});
    EXPECT_EQ(server.requests(dataPath), 0);
    // In turn: another version, no item list, a unit without a name, and text that is not JSON.
    // Each must lead to exactly one more request. None holds three items, so a size of 3 can only
    // come from the server.
    const std::string others[] = {
        R"({"setVersion":"16","unitsByKey":{},"itemKeysByIndex":[]})",
        R"({"setVersion":"17","unitsByKey":{}})",
        R"({"setVersion":"17","unitsByKey":{"K":{"key":"K"}},"itemKeysByIndex":[]})",
        "nope",
    };
    int expected = 0;
    for (const auto& cache : others) {
        writeCache(cache);
        EXPECT_EQ(client.catalog("s17", "17").itemKeysByIndex.size(), 3u) << cache;
        EXPECT_EQ(server.requests(dataPath), ++expected) << cache;
    }
}

TEST_F(TeamBuilderCatalog, FailedDownloads)
{
    for (const int status : {304, 404}) {
        server.serve(dataPath, "x", status);
        EXPECT_EQ(errorOf([&] { client.catalog("s17", "17"); }), CatalogError::Kind::invalidResponse) << status;
    }
    {
        // The data is expected between backticks, so single quotes give no match.
        server.serve(dataPath, "const d = JSON.parse('{}');");
        testsupport::LogCapture log;
        EXPECT_EQ(errorOf([&] { client.catalog("s17", "17"); }), CatalogError::Kind::parseFailed);
        EXPECT_EQ(log.countLinesContaining("Katalog parse fehlgeschlagen: s17"), 1);
    }
    // The text ends at the first backtick followed by a parenthesis, even inside a key. What is
    // left is broken JSON, which surfaces as a decoding error and not as a CatalogError.
    server.serve(dataPath, "JSON.parse(`{\"units\":{},\"items\":{\"a`)\":1}}`)");
    EXPECT_THROW(client.catalog("s17", "17"), vedaziv::json::DecodingError) << "the marker cuts the text";
    server.serve(dataPath, "JSON.parse(`{\"units\":{}}`)");
    EXPECT_EQ(errorOf([&] { client.catalog("s17", "17"); }), CatalogError::Kind::parseFailed);
    // The JSON itself is complete here; the stray byte after it is not valid UTF-8 and is enough
    // to refuse the whole response.
    server.serve(dataPath, "JSON.parse(`{\"units\":{},\"items\":{}}`) \xff");
    EXPECT_EQ(errorOf([&] { client.catalog("s17", "17"); }), CatalogError::Kind::parseFailed);
    EXPECT_FALSE(std::filesystem::exists(client.cacheFile("s17").toStdString()));

    // A code that is no board code never asks.
    TacticsToolsBoardDecoder decoder(clientPointer);
    const int before = server.requests(dataPath);
    EXPECT_FALSE(decoder.decode("cEAA"));
    EXPECT_FALSE(decoder.decode("  "));
    EXPECT_EQ(server.requests(dataPath), before);
    // A real board code needs the catalog, and the server still sends the refused response, so the
    // error reaches the caller instead of an empty result.
    EXPECT_THROW(decoder.decode("bEAA"), CatalogError);

    // An empty items table still makes a catalog; a code without units gives nothing.
    server.serve(dataPath, "JSON.parse(`{\"units\":{},\"items\":{\"a\":{\"id\":1.5}}}`)");
    EXPECT_FALSE(decoder.decode("bA"));
    EXPECT_TRUE(client.catalog("s17", "17").itemKeysByIndex.empty());

    TftImportSettings::setTacticsToolsStaticBaseURL("http://127.0.0.1:1");
    // The calls just above left a catalog of version 17 in the cache. Unless it is removed, it
    // would answer and the unreachable address would never be tried.
    std::filesystem::remove(client.cacheFile("s17").toStdString());
    EXPECT_THROW(client.catalog("s17", "17"), vedaziv::http::TransportError);
}

TEST_F(TeamBuilderCatalog, AFailedCacheWriteStillGivesTheCatalog)
{
    // A folder in the place of the cache file makes both reading and writing it fail, so the
    // catalog has to come from the download.
    std::filesystem::create_directories(client.cacheFile("s17").toStdString());
    testsupport::LogCapture log;
    EXPECT_EQ(client.catalog("s17", "17").itemKeysByIndex.size(), 3u);
    EXPECT_EQ(log.countLinesContaining("Katalog-Cache schreiben fehlgeschlagen"), 1);
}
