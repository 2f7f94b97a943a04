// The pure readers of TFT import: input classification, team-planner codes (built from
// the grammar: real codes cannot be fetched here), JSON compositions and the messages of
// their errors.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "app/core/AppLocaleManager.h"
#include "app/tft/LeagueTftTeamPlannerCatalog.h"
#include "app/tft/LeagueTftTeamPlannerCodeParser.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompJSONImporter.h"
#include "app/tft/TftImportInput.h"
#include "app/tft/TftImportSettings.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using Kind = TftImportInputKind::Kind;
namespace Code = LeagueTftTeamPlannerCodeParser;

// Each row compares the whole result, kind and payload together. In this table only planner codes
// and web team builder links carry a payload; for the other kinds it must stay empty.
TEST(TftImportInput, ClassifiesEveryKindOfText)
{
    // Text that starts with a brace or bracket counts as JSON even when malformed, so the JSON
    // reader gets to report the error. Builder links skip empty path segments and ignore whatever
    // follows the identifier: "//team-builder//b$A.@/" yields "b$A.@". The path word is
    // case-sensitive, while the own scheme and share host are not. A builder link without an
    // identifier is unsupported.
    const struct {
        std::string text;
        TftImportInputKind expected;
    } cases[] = {
        {"", {Kind::unsupported, {}}},
        {" \n\t ", {Kind::unsupported, {}}},
        {"\n\n  {\"name\":\"A\"}", {Kind::json, {}}},
        {"[not json at all", {Kind::json, {}}},
        {"  02001002TFTSet13\n", {Kind::teamPlannerCode, "02001002TFTSet13"}},
        {"lumarok://import/abc", {Kind::ownShareLink, {}}},
        {"LUMAROK://import?id=1", {Kind::ownShareLink, {}}},
        {"https://share.LumaRok.example/import/comp/1", {Kind::ownShareLink, {}}},
        {"lumarok:abc", {Kind::unsupported, {}}},
        {"https://tactics.tools/team-builder/XYZ", {Kind::webTeamBuilder, "XYZ"}},
        {"https://www.tactics.tools/s/XYZ/more", {Kind::webTeamBuilder, "XYZ"}},
        {"https://tactics.tools//team-builder//b$A.@/", {Kind::webTeamBuilder, "b$A.@"}},
        {"https://tactics.tools/team-builder", {Kind::unsupported, {}}},
        {"https://tactics.tools/Team-Builder/XYZ", {Kind::unsupported, {}}},
        {"https://www.metatft.com/comps/anything?x=1", {Kind::metaTftLink, {}}},
        {"https://metatft.com", {Kind::metaTftLink, {}}},
        {"https://example.com/team-builder/XYZ", {Kind::unsupported, {}}},
        {"just some words", {Kind::unsupported, {}}},
        {"https://exa mple.com/x", {Kind::unsupported, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyImportInput(c.text), c.expected) << c.text;
}

TEST(TftImportInput, HostFragmentsAreSettings)
{
    // The fragment is set in mixed case and must still match the lower-case host in the link
    // below.
    TftImportSettings::setTacticsToolsHostFragment("Builder.Test");
    TftImportSettings::setMetaTftHostFragment("meta.test");
    EXPECT_EQ(classifyImportInput("http://x.builder.test/s/b1"), (TftImportInputKind{Kind::webTeamBuilder, "b1"}));
    EXPECT_EQ(classifyImportInput("http://meta.test/"), (TftImportInputKind{Kind::metaTftLink, {}}));
    // A new fragment replaces the default instead of adding to it, so the usual host is no longer
    // recognised.
    EXPECT_EQ(classifyImportInput("https://tactics.tools/s/b1").kind, Kind::unsupported);
    // The settings outlive this test, so both are put back to their defaults; otherwise later
    // tests in the same process would classify against the test hosts. The checks above are EXPECT
    // and not ASSERT, so a failed one still reaches this reset.
    TftImportSettings::setTacticsToolsHostFragment("");
    TftImportSettings::setMetaTftHostFragment("");
    EXPECT_EQ(TftImportSettings::tacticsToolsHostFragment(), TftImportSettings::defaultTacticsToolsHostFragment);
    EXPECT_EQ(TftImportSettings::metaTftHostFragment(), TftImportSettings::defaultMetaTftHostFragment);
}

namespace {

// Turns the exception into a comparable value; nullopt means the code parsed. Only ParseError is
// caught, so any other exception type escapes and fails the calling test.
std::optional<Code::ParseError::Kind> parseError(const std::string& code)
{
    try {
        Code::parse(code);
    } catch (const Code::ParseError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(TeamPlannerCode, ReadsTheGrammar)
{
    using Numbers = std::vector<std::int64_t>;
    // The literals are split at field borders: width prefix, numbers, set suffix. After 02 come
    // three hex digits per champion, after 01 two, and without a prefix three. In the three-digit
    // form 000 ends the list, so the 003 after it is dropped; in the two-digit form 00 is skipped
    // and 02 and 0A still count. "01A002" could also split into 01A and 002, but the 01 prefix
    // wins, giving A0 = 160 and 02 = 2. A leftover single digit in the three-digit form is
    // ignored.
    const struct {
        std::string code;
        std::string set;
        Numbers numbers;
    } cases[] = {
        {"02" "001" "002" "000" "003" "TFTSet13", "TFTSet13", {1, 2}},
        {"01" "01" "00" "02" "0A" "TFTSet13", "TFTSet13", {1, 2, 10}},
        {"001002TFTSet9", "TFTSet9", {1, 2}},
        {"01A002TFTSet9", "TFTSet9", {160, 2}},
        {"02" "001" "002" "0" "TFTSet13", "TFTSet13", {1, 2}},
        {"  02001002TFTSet13\r\n", "TFTSet13", {1, 2}},
        {"02" "0ff" "abc" "TFTSet013", "TFTSet013", {255, 2748}},
        {"02" "001" "001" "TFTSet1TFTSet13", "", {}}, // "TFTSet1T..." is no hex body
    };
    for (const auto& c : cases) {
        // A row without a set name is one that must be refused with invalidFormat.
        if (c.set.empty()) {
            EXPECT_EQ(parseError(c.code), Code::ParseError::Kind::invalidFormat) << c.code;
            continue;
        }
        // Called directly and not through parseError, so an unexpected ParseError leaves the loop
        // and fails the test.
        const auto parsed = Code::parse(c.code);
        EXPECT_EQ(parsed.setName, c.set) << c.code;
        EXPECT_EQ(parsed.championNumbers, c.numbers) << c.code;
        EXPECT_TRUE(Code::isTeamPlannerCode(c.code)) << c.code;
    }
}

TEST(TeamPlannerCode, RefusesWhatIsNoCode)
{
    using E = Code::ParseError::Kind;
    // looksLikeCode is looser than parsing: hex digits before a valid suffix are enough, even if
    // no champion comes out. "02TFTSet13" has nothing after its prefix, "01ATFTSet13" leaves half
    // a pair and is not reread as the three-digit 01A, and "000001" ends at its first group. A bad
    // suffix is reported as missingSetSuffix.
    const struct {
        std::string code;
        E error;
        bool looksLikeCode;
    } cases[] = {
        {"02001tftset13", E::missingSetSuffix, false},
        {"02001TFTSet", E::missingSetSuffix, false},
        {"02001TFTSet١٣", E::missingSetSuffix, false}, // digits that are not ASCII
        {"TFTSet13", E::invalidFormat, false},
        {"02TFTSet13", E::invalidFormat, true},
        {"01ATFTSet13", E::invalidFormat, true},
        {"02001 002TFTSet13", E::invalidFormat, false},
        {"02001-002TFTSet13", E::invalidFormat, false},
        {"000001TFTSet13", E::invalidFormat, true},
        {"", E::missingSetSuffix, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseError(c.code), c.error) << c.code;
        EXPECT_EQ(Code::isTeamPlannerCode(c.code), c.looksLikeCode) << c.code;
    }
}

TEST(TeamPlannerCode, CutAndGarbageCodesNeverCrash)
{
    const std::string code = "0200100200a00bTFTSet13";
    // The bound is inclusive so that the last round tests the whole code as front and an empty
    // back; substr accepts a position equal to the size.
    for (std::size_t cut = 0; cut <= code.size(); ++cut) {
        const std::string front = code.substr(0, cut);
        const std::string back = code.substr(cut);
        // Refusals are expected here and parseError absorbs them; what matters is that no other
        // exception or crash occurs.
        EXPECT_NO_FATAL_FAILURE(parseError(front));
        EXPECT_NO_FATAL_FAILURE(parseError(back));
        // The bytes ff and fe never occur in valid UTF-8, so this checks raw garbage directly
        // before a well-formed suffix.
        EXPECT_NO_FATAL_FAILURE(Code::isTeamPlannerCode(front + "\xff\xfeTFTSet1"));
    }
    // The two widths treat leftovers differently: three-digit reading keeps 001 and drops the
    // trailing 00, while two-digit reading gives up the whole list on an odd length.
    EXPECT_EQ(Code::readThreeDigitCodes("00100"), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(Code::readTwoDigitCodes("01a"), (std::vector<std::int64_t>{}));
    // One pair that is not hex discards the valid 01 and 05 as well.
    EXPECT_EQ(Code::readTwoDigitCodes("01zz05"), (std::vector<std::int64_t>{}));
}

namespace {

// A composition named "Padded" with an unread key that makes the text `size` bytes long.
std::string paddedJSON(std::size_t size)
{
    const std::string head = R"({"name":"Padded","padding":")";
    const std::string tail = R"("})";
    // The size must be at least 30, the length of head and tail together; below that the unsigned
    // subtraction wraps around and the string constructor throws.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// The second argument is the patch version used when the document names none.
TftCompSnapshot importJSON(const std::string& text)
{
    return TftCompJSONImporter::importComp(text, "14.24");
}

std::optional<TftCompImportError::Kind> jsonError(const std::string& text)
{
    try {
        importJSON(text);
    } catch (const TftCompImportError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(TftCompJSON, ReadsACompositionLeniently)
{
    const auto bare = importJSON(R"({"name":"  Bruisers \n"})");
    EXPECT_EQ(bare.name, "Bruisers");
    EXPECT_TRUE(bare.units.empty());
    EXPECT_TRUE(bare.traits.empty());
    EXPECT_TRUE(bare.augmentKeys.empty());
    EXPECT_EQ(bare.notes, "");
    EXPECT_EQ(bare.patchVersion, "14.24");
    // Without an externalId the importer generates an id, and a fresh one for each import, as the
    // next check shows.
    EXPECT_EQ(bare.id.size(), 36u);
    EXPECT_NE(importJSON(R"({"name":"A"})").id, bare.id);
    EXPECT_FALSE(bare.sharePublic);
    EXPECT_FALSE(bare.remoteBuildId);
    EXPECT_FALSE(bare.setVersion);

    const auto full = importJSON(R"({"externalId":"","remoteBuildId":"r1","name":"Full","patchVersion":"15.1",
        "setVersion":"13","version":99,"notes":"n","augments":["A1"],"sharePublic":true,
        "units":[{"championKey":" TFT13_Vi","starLevel":0},{"championKey":"","starLevel":5,"itemKeys":["I1","I1"],"row":9,"col":-2},
                 {"championKey":"TFT13_Jinx","row":1},{"championKey":"TFT13_Jinx","col":1,"row":null,"starLevel":null}],
        "traits":[{},{"name":""},{"key":"K"},{"key":"K2","name":"N2"}]})");
    EXPECT_EQ(full.id, "");
    EXPECT_EQ(full.remoteBuildId, "r1");
    // The document's own patch version wins over the 14.24 passed in.
    EXPECT_EQ(full.patchVersion, "15.1");
    EXPECT_EQ(full.setVersion, "13");
    EXPECT_EQ(full.notes, "n");
    EXPECT_EQ(full.augmentKeys, std::vector<std::string>{"A1"});
    // The document asks for sharePublic, but an import does not take that over.
    EXPECT_FALSE(full.sharePublic);
    // ASSERT, because the lines below index into the list. Repeated champions stay separate units.
    ASSERT_EQ(full.units.size(), 4u);
    // Unlike the composition name, champion keys are not trimmed.
    EXPECT_EQ(full.units[0].championKey, " TFT13_Vi");
    // Star levels are clamped to 1 through 3: 0 becomes 1 here and 5 becomes 3 below, while null
    // falls back to 1.
    EXPECT_EQ(full.units[0].starLevel, 1);
    EXPECT_FALSE(full.units[0].boardPosition);
    EXPECT_EQ(full.units[1].starLevel, 3);
    EXPECT_EQ(full.units[1].itemKeys, (std::vector<std::string>{"I1", "I1"}));
    // Row 9 and column -2 are pulled to the nearest valid cell, row 3 and column 0.
    EXPECT_EQ(full.units[1].boardPosition, (TftBoardPosition{3, 0}));
    // A position needs both coordinates; a lone row, or a column with a null row, gives none.
    EXPECT_FALSE(full.units[2].boardPosition);
    EXPECT_EQ(full.units[3].starLevel, 1);
    EXPECT_FALSE(full.units[3].boardPosition);
    ASSERT_EQ(full.traits.size(), 4u);
    // A missing trait name falls back to the key, and to "?" when there is no key either; a name
    // that is present is kept as it is.
    EXPECT_EQ(full.traits[0], (TftTraitSnapshot{std::nullopt, "?"}));
    EXPECT_EQ(full.traits[1], (TftTraitSnapshot{std::nullopt, ""}));
    EXPECT_EQ(full.traits[2], (TftTraitSnapshot{"K", "K"}));
    EXPECT_EQ(full.traits[3], (TftTraitSnapshot{"K2", "N2"}));

    EXPECT_EQ(importJSON(R"([{"name":"First"},{"name":"Second"}])").name, "First");

    // A name on one line, held to the editor's 120 characters.
    EXPECT_EQ(importJSON(R"({"name":"Fast\r\n8\tReroll\u2029\u0001End"})").name, "Fast 8 Reroll End");
    EXPECT_EQ(importJSON("{\"name\":\"" + std::string(20000, 'x') + "\"}").name, std::string(120, 'x'));
    // The break at the limit is a space, and the space at the end is trimmed.
    EXPECT_EQ(importJSON("{\"name\":\"" + std::string(119, 'x') + "\\n\\n" + std::string(50, 'y') + "\"}").name,
              std::string(119, 'x'));
    // Exactly the maximum length is still accepted; the refusal table below tests one byte more.
    EXPECT_EQ(importJSON(paddedJSON(maximumImportTextLength)).name, "Padded");
    EXPECT_EQ(importJSON("  {\"name\":\"A\",\"units\":null}\n").name, "A");
}

TEST(TftCompJSON, RefusesTextWithoutAComposition)
{
    using E = TftCompImportError::Kind;
    // An array is decoded as a whole although only its first element is used: the 3 after a valid
    // composition makes it invalid, and a nameless first element is not skipped in favour of the
    // second. Values of the wrong type are refused, not converted, and a unit must have a
    // championKey.
    const struct {
        std::string text;
        E error;
    } cases[] = {
        {R"({"name":"   "})", E::missingName},
        {R"({})", E::missingName},
        {R"([{"units":[]},{"name":"Second"}])", E::missingName},
        {R"([])", E::invalidJSON},
        {R"([{"name":"A"}, 3])", E::invalidJSON},
        {R"({"name":"A","units":[{"starLevel":2}]})", E::invalidJSON},
        {R"({"name":5})", E::invalidJSON},
        {R"({"name":"A","units":[{"championKey":"X","starLevel":"2"}]})", E::invalidJSON},
        {R"({"name":"A","traits":{}})", E::invalidJSON},
        {R"("text")", E::invalidJSON},
        {"[not json", E::invalidJSON},
        {"{\"name\":\"\xff\"}", E::invalidJSON},
        {paddedJSON(maximumImportTextLength + 1), E::tooLarge},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(jsonError(c.text), c.error) << c.text;
        // Only decoding failures write this log line; a missing name or excessive length is
        // reported through the exception alone.
        EXPECT_EQ(log.countLinesContaining("TFT-JSON-Import: Decode fehlgeschlagen"), c.error == E::invalidJSON ? 1 : 0)
            << c.text;
    }
}

TEST(TftImportErrors, CodeAndCatalogFailuresHaveTextsOfTheirOwn)
{
    const auto language = accounttest::appLanguage(AppLanguage::english, "de_DE");
    using CatalogError = LeagueTftTeamPlannerCatalog::CatalogError;
    // Both parse error kinds share one message, whereas the catalog errors below each have their
    // own.
    EXPECT_EQ(importErrorMessage(Code::ParseError(Code::ParseError::Kind::invalidFormat)),
              "tft.import.error.team_planner_decode");
    EXPECT_EQ(importErrorMessage(Code::ParseError(Code::ParseError::Kind::missingSetSuffix)),
              "tft.import.error.team_planner_decode");
    EXPECT_EQ(importErrorMessage(CatalogError(CatalogError::Kind::invalidResponse)),
              "tft.import.error.planner_catalog_unavailable");
    EXPECT_EQ(importErrorMessage(CatalogError(CatalogError::Kind::parseFailed)),
              "tft.import.error.planner_catalog_unreadable");
    EXPECT_EQ(importErrorMessage(CatalogError(CatalogError::Kind::setNotFound, "TFTSet42")),
              "tft.import.error.planner_catalog_set_not_found");
    EXPECT_EQ(importErrorMessage(TftCompImportError(TftCompImportError::Kind::importBlockedInGame)),
              "tft.import.error.in_game");
    // A failed request, here with status 500, gets the planner's own message.
    EXPECT_EQ(importErrorMessage(vedaziv::RiotError::requestFailed(500)), "tft.import.error.team_planner_lcu");
}
