/*
 * Checks two rule sets on in-memory values, with no JSON or requests: which name a player is shown
 * under, and when a session counts as in game. Each identity case goes through the static
 * formatter and through a LiveClientPlayer with the same fields, so the two paths cannot drift
 * apart. The session cases combine a process flag with an optional phase text.
 */
#include <gtest/gtest.h>

#include "VedaZiv/LiveClient/LeagueInGameSessionEvaluator.h"
#include "VedaZiv/LiveClient/LiveClientIdentityFormatter.h"

using namespace vedaziv;

namespace {

using Text = std::optional<std::string>;

// Rows are filled by position: four inputs, then the two expected texts. In a row, {} means absent
// and "" means present but empty, which the rules treat differently.
struct IdentityCase {
    const char* name;
    Text summonerName;
    Text riotIdGameName;
    Text riotIdTagLine;
    std::optional<LiveClientRiotId> riotId;
    Text displayName;
    Text riotIdText;
};

// GoogleTest prints the parameter through this operator, so a failure shows the case name.
std::ostream& operator<<(std::ostream& out, const IdentityCase& c)
{
    return out << c.name;
}

class LiveClientIdentity : public testing::TestWithParam<IdentityCase> {};

} // namespace

TEST_P(LiveClientIdentity, DisplayNameAndRiotIdText)
{
    const auto& c = GetParam();
    EXPECT_EQ(LiveClientIdentityFormatter::displayName(c.summonerName, c.riotIdGameName, c.riotIdTagLine, c.riotId),
              c.displayName);
    EXPECT_EQ(LiveClientIdentityFormatter::riotIdText(c.summonerName, c.riotIdGameName, c.riotIdTagLine, c.riotId),
              c.riotIdText);

    // The records apply the same rules to their own fields.
    const LiveClientPlayer player{c.summonerName, c.riotId, c.riotIdGameName, c.riotIdTagLine};
    EXPECT_EQ(player.displayName(), c.displayName);
    EXPECT_EQ(player.riotIdText(), c.riotIdText);
}

// The two results can differ. With game name "Game" and the tag only in riotId, the display name
// stays "Game" while the riot id text borrows the tag and becomes "Game#TAG". A lone space counts
// as a display name, yet the riot id text prefers "R#T". An empty game name field keeps riotId
// from being used at all, so "Plain" wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveClientIdentity,
    testing::Values(
        IdentityCase{"nothingSet", {}, {}, {}, {}, {}, {}},
        IdentityCase{"summonerNameWithHashWinsOverDifferentFields", "Old#EUW", "New", "KR1", LiveClientRiotId{"X", "Y"},
                     "Old#EUW", "Old#EUW"},
        IdentityCase{"emptyGameNameFieldBlocksRiotIdThenSummonerName", "Plain", "", {}, LiveClientRiotId{"G", "T"},
                     "Plain", "Plain"},
        IdentityCase{"gameNameFieldWithTagFromRiotId", {}, "Game", {}, LiveClientRiotId{"Other", "TAG"}, "Game",
                     "Game#TAG"},
        IdentityCase{"fieldsJoined", "", "A", "EUW", {}, "A#EUW", "A#EUW"},
        IdentityCase{"emptyTagGivesGameNameOnly", "", "A", "", {}, "A", "A"},
        IdentityCase{"onlyRiotId", {}, {}, {}, LiveClientRiotId{"R", "T1"}, "R#T1", "R#T1"},
        IdentityCase{"riotIdWithoutTag", {}, {}, {}, LiveClientRiotId{"R", std::nullopt}, "R", "R"},
        IdentityCase{"allEmpty", "", "", "", LiveClientRiotId{"", "T"}, {}, {}},
        IdentityCase{"spacesCountAsText", " ", {}, {}, LiveClientRiotId{"R", "T"}, " ", "R#T"}),
    [](const testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });

TEST(LiveClientIdentity, RiotIdString)
{
    EXPECT_EQ(LiveClientIdentityFormatter::riotIdString(std::nullopt), std::nullopt);
    // A tag alone gives no text, while an empty tag only drops the '#'.
    EXPECT_EQ(LiveClientIdentityFormatter::riotIdString(LiveClientRiotId{"", "T"}), std::nullopt);
    EXPECT_EQ(LiveClientIdentityFormatter::riotIdString(LiveClientRiotId{"G", ""}), "G");
    EXPECT_EQ(LiveClientIdentityFormatter::riotIdString(LiveClientRiotId{"G", "T"}), "G#T");
    EXPECT_EQ((LiveClientRiotId{"G", "T"}).displayName(), "G#T");
}

TEST(LeagueInGameSessionEvaluator, ProcessFlagAndPhase)
{
    struct Case {
        bool processRunning;
        std::optional<std::string> phase;
        bool expected;
    };
    // A stopped process always means not in game. With it running, an absent phase counts as in
    // game, but an empty one does not, and names must match exactly, including case and spaces.
    const Case cases[] = {
        {false, "InProgress", false},
        {false, std::nullopt, false},
        {true, std::nullopt, true},
        {true, "InProgress", true},
        {true, "GameStart", true},
        {true, "PreEndOfGame", true},
        {true, "WaitingForStats", true},
        {true, "ChampSelect", false},
        {true, "Reconnect", false},
        {true, "EndOfGame", false},
        {true, "Finished", false},
        {true, "None", false},
        {true, "inprogress", false},
        {true, " InProgress", false},
        {true, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeagueInGameSessionEvaluator::isInGame(c.processRunning, c.phase), c.expected)
            << c.processRunning << " " << c.phase.value_or("<none>");
    // Together with the four accepted rows above, the count rules out a further accepted phase.
    EXPECT_EQ(LeagueInGameSessionEvaluator::inGamePhases().size(), 4u);
}
