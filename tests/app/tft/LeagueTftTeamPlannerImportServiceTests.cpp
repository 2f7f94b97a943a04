// The team-planner bridge over the fake League client and the mirror on loopback.

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "app/core/AppLocaleManager.h"
#include "app/tft/LeagueTftTeamPlannerCodeParser.h"
#include "app/tft/TftCompImportError.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using Service = LeagueTftTeamPlannerImportService;
using Strings = std::vector<std::string>;

namespace {

// The name doubles as the id, and units carry their champion key alone. Without a set version the
// keys have to decide the set.
TftCompSnapshot compOf(const Strings& keys, std::optional<std::string> setVersion = std::nullopt,
                       const std::string& name = "C")
{
    TftCompSnapshot comp;
    comp.id = name;
    comp.name = name;
    comp.setVersion = std::move(setVersion);
    for (const auto& key : keys) {
        TftCompUnitSnapshot unit;
        unit.championKey = key;
        comp.units.push_back(unit);
    }
    return comp;
}

// The catalog, the bridge, the fake client and its planner come from PlannerWorld; this class adds
// the error helper and a fixed language.
class PlannerBridge : public testing::Test, protected tfttest::PlannerWorld {
protected:
    // Only TftCompImportError is turned into a kind. Parser, catalog and client errors pass
    // through, so the tests check those with EXPECT_THROW.
    std::optional<TftCompImportError::Kind> importErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const TftCompImportError& error) {
            return error.kind();
        }
        return std::nullopt;
    }
    // Held for the whole test, because the code import's name and notes are compared word for word
    // in English.
    std::unique_ptr<AppLocaleManager> language = accounttest::appLanguage(AppLanguage::english, "de_DE");
};

} // namespace

TEST(PlannerSetName, FromTheSetVersionElseTheFirstUnit)
{
    const struct {
        // A version that reads wholly as an integer decides and is written back as a number: "013"
        // and "+13" both give TFTSet13, and "-4" gives TFTSet-4. "13.5", "+-4" and a number too
        // large to hold do not count, and the units are asked instead.
        std::optional<std::string> setVersion;
        // Only the first unit is looked at, so "Zed" ahead of "TFT9_Zed" gives nothing. In its key
        // the digits after a "TFT" count and are kept as written: "xTFT012_Zed" gives TFTSet012. A
        // "TFT" without digits is passed over, as in "TFTx_TFT10_Zed".
        Strings keys;
        std::optional<std::string> expected;
    } cases[] = {
        {"13", {"TFT9_Zed"}, "TFTSet13"},
        {"013", {}, "TFTSet13"},
        {"+13", {}, "TFTSet13"},
        {"-4", {}, "TFTSet-4"},
        {"+-4", {"TFT9_Zed"}, "TFTSet9"},
        {"13.5", {"TFT9_Zed"}, "TFTSet9"},
        {"99999999999999999999", {}, std::nullopt},
        {"", {"xTFT012_Zed"}, "TFTSet012"},
        {std::nullopt, {"Zed", "TFT9_Zed"}, std::nullopt},
        {std::nullopt, {"TFT_Zed"}, std::nullopt},
        {std::nullopt, {"TFTx_TFT10_Zed"}, "TFTSet10"},
        {std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Service::plannerSetName(compOf(c.keys, c.setVersion)), c.expected) << c.setVersion.value_or("-");

    // A set's: the first composition with units that names one; one without units (a page
    // imported without its board) decides nothing, whatever its set version.
    const struct {
        std::vector<TftCompSnapshot> comps;
        std::optional<std::string> expected;
    } sets[] = {
        {{compOf({}), compOf({"TFT13_Vi"}), compOf({"TFT9_Zed"})}, "TFTSet13"},
        {{compOf({}, "17"), compOf({"Zed"}), compOf({"TFT13_Vi"})}, "TFTSet13"},
        {{compOf({}, "17"), compOf({})}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : sets)
        EXPECT_EQ(Service::plannerSetName(c.comps), c.expected) << c.comps.size();
}

TEST_F(PlannerBridge, CharacterIdsAreKnownTrimmedDistinctAndAtMostTen)
{
    // Set 5 is written straight into the cache with twelve champions, two more than a team takes,
    // so all twelve keys below are known and only the limit can cut them.
    catalog->writeCache({{"TFTSet5", [] {
                              std::vector<LeagueTftTeamPlannerCatalog::ChampionEntry> entries;
                              for (int i = 0; i < 12; ++i)
                                  entries.push_back({"TFT5_U" + std::to_string(i), "U", i + 1});
                              return entries;
                          }()}});
    Strings twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back("TFT5_U" + std::to_string(i));
    // The first ten in the composition's order stay, U0 to U9; U10 and U11 fall away.
    EXPECT_EQ(bridge->plannerCharacterIds(compOf(twelve), "TFTSet5"), Strings(twelve.begin(), twelve.begin() + 10));

    testsupport::LogCapture log;
    // The first key is trimmed to TFT5_U3, the second repeats it, the empty one is dropped and
    // TFT9_Zed is not in the set. U1 stays behind U3, so the order is the composition's and not
    // sorted.
    EXPECT_EQ(bridge->plannerCharacterIds(compOf({" TFT5_U3\n", "TFT5_U3", "", "TFT9_Zed", "TFT5_U1"}), "TFTSet5"),
              (Strings{"TFT5_U3", "TFT5_U1"}));
    EXPECT_EQ(log.countLinesContaining("Team-Planner überspringt ungültige Unit TFT9_Zed für TFTSet5"), 1);
}

TEST_F(PlannerBridge, ACodeImportMakesACompositionAndSavesTheTeam)
{
    // Codes 1 and 10 by code, 4 as the fourth of the sorted ids (TFT13_Twin), 99 unknown,
    // 2 twice: the later entry with code 2.
    const std::string code = "  02" "001" "00a" "004" "063" "002" "002" "TFTSet13\n";
    testsupport::LogCapture log;
    const auto comp = bridge->importComp(code, "14.24");
    Strings keys;
    for (const auto& unit : comp.units) {
        keys.push_back(unit.championKey);
        EXPECT_EQ(unit.starLevel, 1);
        EXPECT_FALSE(unit.boardPosition);
    }
    // Six slots give five units: the unknown 99 is left out with a log line, while repeats stay.
    EXPECT_EQ(keys, (Strings{"TFT13_Vi", "TFT13_Jinx", "TFT13_Twin", "TFT13_Twin", "TFT13_Twin"}));
    EXPECT_EQ(log.countLinesContaining("Unbekannter Planner-Code 99 in TFTSet13"), 1);
    EXPECT_EQ(comp.setVersion, "13");
    EXPECT_EQ(comp.name, "Team planner comp (13)");
    EXPECT_EQ(comp.patchVersion, "14.24");
    EXPECT_EQ(comp.notes, "Imported from the team planner code " + code);
    // The length of a UUID in text form with its hyphens.
    EXPECT_EQ(comp.id.size(), 36u);
    // The team in the client equals the units one for one, repeats included; the distinct rule of
    // plannerCharacterIds does not show here.
    EXPECT_EQ(teamChampions("TFTSet13"), (std::vector<Strings>{keys}));
}

TEST_F(PlannerBridge, ACodeImportWithTheClientClosedStillGivesTheComposition)
{
    // With no client the team cannot be written. That failure is logged once and does not reach
    // the caller, who still gets the composition.
    removeClient();
    testsupport::LogCapture log;
    const auto comp = bridge->importComp("02001TFTSet13", "latest");
    EXPECT_EQ(comp.units.size(), 1u);
    EXPECT_EQ(log.countLinesContaining("LCU Team Planner nach Code-Import fehlgeschlagen"), 1);
    EXPECT_EQ(log.countLinesContaining("error"), 1) << log.text();
}

TEST_F(PlannerBridge, CodeImportFailures)
{
    testsupport::LogCapture log;
    // The codes are 99 and 98, both unknown. With no unit left the import fails, whereas one
    // unknown code among known ones is merely skipped.
    EXPECT_EQ(importErrorOf([&] { bridge->importComp("02" "063" "062" "TFTSet13", "x"); }),
              TftCompImportError::Kind::teamPlannerDecodeFailed);
    EXPECT_EQ(log.countLinesContaining("Unbekannter Planner-Code"), 2);
    // A set name in small letters is already turned away by the parser. "TFTSet42" is well formed,
    // gets past it and fails in the catalog.
    EXPECT_THROW(bridge->importComp("02001tftset13", "x"), LeagueTftTeamPlannerCodeParser::ParseError);
    EXPECT_THROW(bridge->importComp("02001TFTSet42", "x"), LeagueTftTeamPlannerCatalog::CatalogError);
    EXPECT_TRUE(planner.teams("TFTSet13").empty());
}

TEST_F(PlannerBridge, ACompositionGoesToItsPlannerSet)
{
    // Jinx and the trimmed Vi belong to Set 13, Aatrox does not and is left out. With Aatrox
    // alone, as in the next call, nothing remains and the load fails instead of sending an empty
    // team.
    bridge->loadCompIntoTeamPlanner(compOf({"TFT13_Jinx", " TFT13_Vi ", "TFT17_Aatrox"}, "13"));
    EXPECT_EQ(teamChampions("TFTSet13"), (std::vector<Strings>{{"TFT13_Jinx", "TFT13_Vi"}}));
    EXPECT_EQ(importErrorOf([&] { bridge->loadCompIntoTeamPlanner(compOf({"TFT17_Aatrox"}, "13")); }),
              TftCompImportError::Kind::teamPlannerDecodeFailed);
    removeClient();
    // Here the client is the whole purpose, so its absence reaches the caller, unlike after a code
    // import.
    EXPECT_THROW(bridge->loadCompIntoTeamPlanner(compOf({"TFT13_Jinx"}, "13")), vedaziv::RiotError);
}

TEST_F(PlannerBridge, ASetLoadSendsOneReplacementIntoTheFirstCompositionsSet)
{
    // Forgets earlier traffic, so the writes counted below belong to this load alone.
    lcu.clearRequests();
    testsupport::LogCapture log;
    // The first composition fixes the target as Set 17 for all of them. "Mixed" names 13 as its
    // version but still goes in with its one Set 17 champion, while "Other set" has none and is
    // skipped.
    const auto written = bridge->loadSetIntoTeamPlanner({compOf({"TFT17_Aatrox", "TFT17_Briar"}, "17", "One"),
                                                         compOf({"TFT13_Vi"}, "13", "Other set"),
                                                         compOf({}, "17", "Empty"),
                                                         compOf({"TFT17_Caitlyn", "TFT13_Vi"}, "13", "Mixed")});
    EXPECT_EQ(teamChampions("TFTSet17"), (std::vector<Strings>{{"TFT17_Aatrox", "TFT17_Briar"}, {"TFT17_Caitlyn"}}));
    // What was written and what was left out, by the names the compositions are stored under.
    EXPECT_EQ(written.sent, (Strings{"One", "Mixed"}));
    EXPECT_EQ(written.skipped, (Strings{"Other set", "Empty"}));
    EXPECT_TRUE(written.refused.empty());
    EXPECT_TRUE(planner.teams("TFTSet13").empty());
    EXPECT_EQ(log.countLinesContaining("TFT-Set in Team Planner geladen (2 Teams)"), 1);
    EXPECT_EQ(log.countLinesContaining("Set-Import überspringt Comp ohne gültige Units: Other set"), 1);
    const auto writes = plannerWrites();
    // Two teams arrive in a single PATCH, not one write for each.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "PATCH /set"), 1) << "one replacement";

    // No compositions at all and compositions without a usable unit are told apart by their error
    // kinds.
    EXPECT_EQ(importErrorOf([&] { bridge->loadSetIntoTeamPlanner({}); }), TftCompImportError::Kind::emptySet);
    EXPECT_EQ(importErrorOf([&] { bridge->loadSetIntoTeamPlanner({compOf({"TFT13_Vi"}, "17")}); }),
              TftCompImportError::Kind::teamPlannerDecodeFailed);
    removeClient();
    EXPECT_THROW(bridge->loadSetIntoTeamPlanner({compOf({"TFT17_Aatrox"}, "17")}), vedaziv::RiotError);
}
