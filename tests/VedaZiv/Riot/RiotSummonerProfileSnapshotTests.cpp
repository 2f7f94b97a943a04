/*
 * Checks how RiotSummonerProfileSnapshot::make merges a League client connection with optional web
 * data and an optional platform argument. The connection must supply the puuid; names, level, icon
 * and solo queue figures prefer the web value and fall back field by field to the client's. Small
 * helpers build the inputs, and tables of cases trace the fallbacks. The last test fills snapshots
 * directly to check the texts derived from their fields.
 */
#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUConnectionService.h"
#include "VedaZiv/Riot/RiotSummonerProfileSnapshot.h"
#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"

using namespace vedaziv;

namespace {

using OptText = std::optional<std::string>;
using OptInt = std::optional<std::int64_t>;

// Members not set here keep their defaults, so tests that need ranked stats, a platform or a
// gameflow phase assign them on the returned connection.
LCUConnectionResult connectionOf(LCUSummoner summoner)
{
    LCUConnectionResult connection;
    connection.credentials.port = 2999;
    connection.summoner = std::move(summoner);
    return connection;
}

// The puuid has a non-empty default because make gives no snapshot without one; tests about other
// fields would otherwise stop at their first assertion.
LCUSummoner lcuSummoner(OptText gameName, OptText tagLine, OptText displayName, OptText puuid = "lcu-puuid")
{
    LCUSummoner summoner;
    summoner.gameName = std::move(gameName);
    summoner.tagLine = std::move(tagLine);
    summoner.displayName = std::move(displayName);
    summoner.puuid = std::move(puuid);
    return summoner;
}

LCURankedQueue lcuQueue(OptText queueType, OptText tier, OptText division, OptInt wins, OptInt losses)
{
    LCURankedQueue queue;
    queue.queueType = std::move(queueType);
    queue.tier = std::move(tier);
    queue.division = std::move(division);
    queue.wins = wins;
    queue.losses = losses;
    return queue;
}

// The web side's rank corresponds to the division of lcuQueue, and make merges the two into
// soloRankDivision.
LeagueEntry riotEntry(OptText queueType, OptText tier, OptText rank, OptInt wins, OptInt losses)
{
    LeagueEntry entry;
    entry.queueType = std::move(queueType);
    entry.tier = std::move(tier);
    entry.rank = std::move(rank);
    entry.wins = wins;
    entry.losses = losses;
    return entry;
}

TEST(RiotSummonerProfileSnapshot, NoPuuidInTheLeagueClientGivesNoSnapshot)
{
    // The web account does carry a puuid here, which shows that it is no substitute for a missing
    // one on the client side.
    const RiotEnrichedSummoner enrichment{Account{"web-puuid", "B", "T"}, std::nullopt, {}, true};
    // Absent and empty puuids are treated alike.
    for (const OptText& puuid : {OptText{}, OptText{""}}) {
        const auto connection = connectionOf(lcuSummoner("A", "EUW", "A", puuid));
        EXPECT_FALSE(RiotSummonerProfileSnapshot::make(connection, enrichment, "euw1"));
        EXPECT_FALSE(RiotSummonerProfileSnapshot::make(connection, std::nullopt, "euw1"));
    }
}

// Name and tag are chosen separately: a web account with name "B" and no tag, over a client "A"
// and "T", gives "B#T". Without a tag the Riot id is the bare name, with no trailing "#". The
// display name replaces a missing game name, and "Unknown" is the last resort.
TEST(RiotSummonerProfileSnapshot, NamesComeFromTheWebWhenKnownAndFallBackOneByOne)
{
    struct Case {
        const char* name;
        LCUSummoner lcu;
        std::optional<Account> account;
        const char* riotId;
        const char* gameName;
        const char* tagLine;
        const char* displayName;
    };
    // An empty display name is kept as it is, while an absent one is replaced by the Riot id. An
    // empty tag counts as no tag.
    const Case cases[] = {
        {"league client only", lcuSummoner("A", "EUW", "Shown"), std::nullopt, "A#EUW", "A", "EUW", "Shown"},
        {"no display name", lcuSummoner("A", "EUW", std::nullopt), std::nullopt, "A#EUW", "A", "EUW", "A#EUW"},
        {"empty display name stays", lcuSummoner("A", "EUW", ""), std::nullopt, "A#EUW", "A", "EUW", ""},
        {"display name as game name", lcuSummoner(std::nullopt, std::nullopt, "Old"), std::nullopt, "Old", "Old", "",
         "Old"},
        {"nothing known", lcuSummoner(std::nullopt, "", std::nullopt), std::nullopt, "Unknown", "Unknown", "",
         "Unknown"},
        {"web name over league client tag", lcuSummoner("A", "T", std::nullopt), Account{"p", "B", std::nullopt}, "B#T",
         "B", "T", "B#T"},
        {"web name and tag", lcuSummoner("A", "T", "Shown"), Account{"p", "B", "NEW"}, "B#NEW", "B", "NEW", "Shown"},
        {"web account without names", lcuSummoner("A", "T", std::nullopt), Account{"p", std::nullopt, std::nullopt},
         "A#T", "A", "T", "A#T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays absent for rows without an account, so didLoadREST is checked both with and
        // without enrichment.
        std::optional<RiotEnrichedSummoner> enrichment;
        if (c.account)
            enrichment = RiotEnrichedSummoner{c.account, std::nullopt, {}, true};
        const auto snapshot = RiotSummonerProfileSnapshot::make(connectionOf(c.lcu), enrichment, std::nullopt);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->riotId, c.riotId);
        EXPECT_EQ(snapshot->gameName, c.gameName);
        EXPECT_EQ(snapshot->tagLine, c.tagLine);
        EXPECT_EQ(snapshot->displayName, c.displayName);
        // The web accounts in the table carry the puuid "p", which must not replace the client's.
        EXPECT_EQ(snapshot->puuid, "lcu-puuid");
        EXPECT_EQ(snapshot->didLoadREST, c.account.has_value());
    }
}

TEST(RiotSummonerProfileSnapshot, LevelIconAndSummonerIdPreferTheWebSummoner)
{
    // This first part gives the client a value for each merged field, so the second can show which
    // ones the web summoner overrides.
    auto lcu = lcuSummoner("A", "EUW", "A");
    lcu.summonerLevel = 30;
    lcu.profileIconId = 1;
    lcu.summonerId = "lcu-id";
    auto connection = connectionOf(lcu);
    connection.gameflowPhase = "Lobby";
    connection.profileSettings = LCUSummonerProfileSettings{266004};

    const auto lcuOnly = RiotSummonerProfileSnapshot::make(connection, std::nullopt, std::nullopt);
    ASSERT_TRUE(lcuOnly);
    EXPECT_EQ(lcuOnly->summonerLevel, 30);
    EXPECT_EQ(lcuOnly->profileIconId, 1);
    EXPECT_EQ(lcuOnly->summonerId, "lcu-id");
    EXPECT_EQ(lcuOnly->gameflowPhase, "Lobby");
    EXPECT_EQ(lcuOnly->backgroundSkinId, 266004);
    EXPECT_EQ(lcuOnly->backgroundImageURL(), RiotProfileBackgroundURLBuilder::splashURL(266004));
    // The equality above would also hold if both addresses were absent; this check rules that out.
    EXPECT_TRUE(lcuOnly->backgroundImageURL().has_value());

    // Only the values the web summoner has replace the League client's.
    const Summoner web("web-puuid", std::nullopt, std::nullopt, 77, std::nullopt, 412);
    // The enrichment is marked as not succeeded, yet its summoner still supplies level 412 and
    // icon 77. So didLoadREST repeats the flag and is not worked out from which web values are
    // present, and a false flag does not discard them.
    const auto enriched = RiotSummonerProfileSnapshot::make(
        connection, RiotEnrichedSummoner{std::nullopt, web, {}, false}, std::nullopt);
    ASSERT_TRUE(enriched);
    EXPECT_EQ(enriched->summonerLevel, 412);
    EXPECT_EQ(enriched->profileIconId, 77);
    EXPECT_EQ(enriched->summonerId, "lcu-id");
    EXPECT_EQ(enriched->puuid, "lcu-puuid");
    EXPECT_FALSE(enriched->didLoadREST);

    // With nothing known, the level becomes 0 while the background skin stays absent, and without
    // a skin there is no image address.
    auto bare = connectionOf(lcuSummoner(std::nullopt, std::nullopt, std::nullopt));
    const auto empty = RiotSummonerProfileSnapshot::make(bare, std::nullopt, std::nullopt);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->summonerLevel, 0);
    EXPECT_FALSE(empty->backgroundSkinId);
    EXPECT_FALSE(empty->backgroundImageURL());
}

// The two platform sources are handled differently: the argument wins and is stored unchanged,
// while the client's value is normalised and dropped when unknown. The account region follows from
// the stored platform, so "EUW" keeps its spelling and still gives "europe". An unknown argument
// such as "mars" gets "europe" as the default route, but with no platform there is no region
// either.
TEST(RiotSummonerProfileSnapshot, PlatformAndAccountRegion)
{
    struct Case {
        OptText argument;
        OptText reported; // by the League client
        OptText platformId;
        OptText accountRegion;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"kr", std::nullopt, "kr", "asia"},
        {"mars", std::nullopt, "mars", "europe"},
        {"EUW", std::nullopt, "EUW", "europe"},        // the argument is kept as given
        {std::nullopt, "NA1", "na1", "americas"},      // the reported one is normalised
        {std::nullopt, "atlantis", std::nullopt, std::nullopt},
        {"oc1", "EUW1", "oc1", "sea"},                 // the argument wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.value_or("-") + " " + c.reported.value_or("-"));
        auto connection = connectionOf(lcuSummoner("A", "T", "A"));
        connection.platformId = c.reported;
        const auto snapshot = RiotSummonerProfileSnapshot::make(connection, std::nullopt, c.argument);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->platformId, c.platformId);
        EXPECT_EQ(snapshot->accountRegion, c.accountRegion);
    }
}

TEST(RiotSummonerProfileSnapshot, SoloQueueValuesFallBackOneByOne)
{
    struct Case {
        const char* name;
        std::vector<LeagueEntry> riotEntries; // no enrichment when it holds a single null-queue entry
        std::optional<LCURankedStats> lcuStats;
        OptText tier;
        OptText division;
        OptInt wins;
        OptInt losses;
    };
    // The flex queue comes first, so simply taking the first queue would show IRON IV. The solo
    // division is written as "2" and is expected as "II", because make turns the number into a
    // Roman numeral.
    const LCURankedStats lcuGoldI{std::vector<LCURankedQueue>{
        lcuQueue("RANKED_FLEX_SR", "IRON", "IV", 1, 1),
        lcuQueue("RANKED_SOLO_5x5", "PLATINUM", "2", 3, 4),
    }};
    // Each of the four values falls back separately: a web entry with 10 wins and no losses gives
    // 10 from the web and 4 from the client. A web tier of "unranked" is present, so it is chosen
    // first and normalised to nothing afterwards; PLATINUM does not replace it. A flex entry on
    // the web leaves the solo fields to the client. "NA" as a division becomes absent, whereas 0
    // losses is a real value and stays.
    const Case cases[] = {
        {"riot entry complete", {riotEntry("RANKED_SOLO_5x5", "GOLD", "II", 10, 8)}, lcuGoldI, "GOLD", "II", 10, 8},
        {"riot entry without losses", {riotEntry("RANKED_SOLO_5x5", "GOLD", "II", 10, std::nullopt)}, lcuGoldI, "GOLD",
         "II", 10, 4},
        {"riot entry without tier or rank", {riotEntry("RANKED_SOLO_5x5", std::nullopt, std::nullopt, 10, 8)},
         lcuGoldI, "PLATINUM", "II", 10, 8},
        {"riot tier unranked stays unranked",
         {riotEntry("RANKED_SOLO_5x5", "unranked", "I", std::nullopt, std::nullopt)}, lcuGoldI, std::nullopt, "I", 3,
         4},
        {"only a flex entry on the web", {riotEntry("RANKED_FLEX_SR", "GOLD", "I", 1, 1)}, lcuGoldI, "PLATINUM", "II",
         3, 4},
        {"league client only", {}, lcuGoldI, "PLATINUM", "II", 3, 4},
        {"league client NONE tier", {},
         LCURankedStats{std::vector<LCURankedQueue>{lcuQueue("RANKED_SOLO_5x5", "NONE", "NA", std::nullopt, 0)}},
         std::nullopt, std::nullopt, std::nullopt, 0},
        {"nothing", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection per case keeps ranked stats from an earlier row out of the next.
        auto connection = connectionOf(lcuSummoner("A", "T", "A"));
        connection.rankedStats = c.lcuStats;
        const auto snapshot = RiotSummonerProfileSnapshot::make(
            connection, RiotEnrichedSummoner{std::nullopt, std::nullopt, c.riotEntries, true}, "euw1");
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->soloRankTier, c.tier);
        EXPECT_EQ(snapshot->soloRankDivision, c.division);
        EXPECT_EQ(snapshot->soloWins, c.wins);
        EXPECT_EQ(snapshot->soloLosses, c.losses);
    }
}

// The texts are computed from the snapshot's own fields, so the snapshots are default-constructed
// and filled in directly, without make.
TEST(RiotSummonerProfileSnapshot, DisplayTexts)
{
    struct Case {
        OptText tier;
        OptText division;
        OptText rankText;
    };
    // A division of "NA" is left out of the text, and without a tier there is no text even if a
    // division is set.
    const Case rankCases[] = {
        {"MASTER", "NA", "MASTER"},
        {"MASTER", "I", "MASTER I"},
        {"GOLD", std::nullopt, "GOLD"},
        {std::nullopt, "I", std::nullopt},
    };
    for (const auto& c : rankCases) {
        RiotSummonerProfileSnapshot snapshot;
        snapshot.soloRankTier = c.tier;
        snapshot.soloRankDivision = c.division;
        EXPECT_EQ(snapshot.soloRankText(), c.rankText);
    }

    RiotSummonerProfileSnapshot record;
    record.soloWins = 12;
    // Wins alone give no record text, as a missing loss count must not be shown as 0.
    EXPECT_FALSE(record.soloRecordText());
    record.soloLosses = 8;
    EXPECT_EQ(record.soloRecordText(), "12W / 8L");

    // Absent, empty, "none" and "unranked" in any of the letter cases listed mean no tier.
    for (const OptText& unranked : {OptText{}, OptText{""}, OptText{"none"}, OptText{"Unranked"}})
        EXPECT_FALSE(RiotSummonerProfileSnapshot::normalizedTier(unranked));
    // Other tiers come back as given; the lower-case "gold" is not turned into upper case.
    EXPECT_EQ(RiotSummonerProfileSnapshot::normalizedTier("gold"), "gold");
}

} // namespace
