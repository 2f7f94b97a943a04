/*
 * Drives RiotProfileEnricher::enrich against a fake REST client whose lookups are switched on case
 * by case, and checks both the combined result and the calls that were made. The account, summoner
 * and league lookups are expected to fail independently of one another, with a league lookup by
 * summoner id as fallback for the one by puuid. The last test builds a RiotEnrichedSummoner by
 * hand to pin which league entry counts as the solo queue one.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotProfileEnricher.h"
#include "tests/support/FakeRiotRESTClient.h"

using namespace vedaziv;
using testsupport::FakeRiotRESTClient;

namespace {

// The defaulted tier lets cases differ by queue type alone; fields not set here keep the defaults
// of LeagueEntry, so they don't affect the equality checks.
LeagueEntry entryOf(std::optional<std::string> queueType, std::string tier = "GOLD")
{
    LeagueEntry entry;
    entry.queueType = std::move(queueType);
    entry.tier = std::move(tier);
    return entry;
}

TEST(RiotProfileEnricher, EachLookupFallsBackOnItsOwnAndReportsWhetherAnyAnswered)
{
    const Account account{"p", "Name", "EUW"};
    const Summoner summoner("p", "sid", std::nullopt, 7, std::nullopt, 30);
    const std::vector<LeagueEntry> byPuuid{entryOf("RANKED_SOLO_5x5")};
    const std::vector<LeagueEntry> bySummonerId{entryOf("RANKED_FLEX_SR")};

    struct Case {
        const char* name;
        // A true flag installs a handler on the fake client below; a lookup left without one is
        // the failing case.
        bool accountAnswers, summonerAnswers, leagueByPuuidAnswers, leagueBySummonerIdAnswers;
        std::optional<std::string> summonerId;
        std::vector<LeagueEntry> expectedEntries;
        bool expectedSuccess;
        // Three lookups by puuid, plus a fourth when the league one fails and a summoner id was
        // passed in: 4 for "nothing answers", 3 for the same row without an id.
        std::size_t expectedCalls;
    };
    // In the last row the fetched summoner is itself built with "sid", yet no fourth call is
    // expected: the fallback depends on the id passed to enrich, not on the one just fetched.
    const Case cases[] = {
        {"everything answers", true, true, true, true, "sid", byPuuid, true, 3},
        {"nothing answers", false, false, false, false, "sid", {}, false, 4},
        {"nothing answers, no summoner id", false, false, false, false, std::nullopt, {}, false, 3},
        {"only the account", true, false, false, false, std::nullopt, {}, true, 3},
        {"only the summoner", false, true, false, false, "sid", {}, true, 4},
        {"league by summoner id", false, false, false, true, "sid", bySummonerId, true, 4},
        {"league by summoner id unused without one", true, true, false, true, std::nullopt, {}, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client per case keeps handlers and recorded calls from carrying over into the
        // next count.
        FakeRiotRESTClient client;
        if (c.accountAnswers)
            client.accountByPuuid = [&](const std::string&) { return account; };
        if (c.summonerAnswers)
            client.summonerByPuuid = [&](const std::string&) { return summoner; };
        if (c.leagueByPuuidAnswers)
            client.leagueEntriesByPuuid = [&](const std::string&) { return byPuuid; };
        if (c.leagueBySummonerIdAnswers)
            client.leagueEntriesBySummonerId = [&](const std::string& id) {
                EXPECT_EQ(id, "sid");
                return bySummonerId;
            };

        const auto result = RiotProfileEnricher::enrich(client, "p", c.summonerId);

        EXPECT_EQ(result.account, c.accountAnswers ? std::optional(account) : std::nullopt);
        EXPECT_EQ(result.summoner, c.summonerAnswers ? std::optional(summoner) : std::nullopt);
        EXPECT_EQ(result.leagueEntries, c.expectedEntries);
        EXPECT_EQ(result.didSucceedREST, c.expectedSuccess);
        EXPECT_EQ(client.calls().size(), c.expectedCalls);
    }
}

TEST(RiotProfileEnricher, AnEmptyLeagueAnswerByFallbackStillCountsAsSuccess)
{
    FakeRiotRESTClient client;
    // The fallback is the one lookup that answers here, and with an empty list, so success has to
    // come from having been answered and not from having entries.
    client.leagueEntriesBySummonerId = [](const std::string&) { return std::vector<LeagueEntry>{}; };

    const auto result = RiotProfileEnricher::enrich(client, "p", "sid");

    EXPECT_TRUE(result.leagueEntries.empty());
    EXPECT_TRUE(result.didSucceedREST);
    // Comparing the whole list pins the order as well: the lookup by summoner id comes after the
    // league lookup by puuid.
    EXPECT_EQ(client.calls(), (std::vector<std::string>{"fetchAccountByPuuid(p)", "fetchSummonerByPuuid(p)",
                                                        "fetchLeagueEntriesByPuuid(p)",
                                                        "fetchLeagueEntriesBySummonerId(sid)"}));
}

TEST(RiotEnrichedSummoner, SoloQueueEntryIsTheFirstSoloEntryInAnyLetterCase)
{
    struct Case {
        const char* name;
        std::vector<LeagueEntry> entries;
        std::optional<LeagueEntry> expected;
    };
    const auto flex = entryOf("RANKED_FLEX_SR");
    // The two solo entries carry different tiers, so the "two solo entries" case can tell which
    // was picked: GOLD, the one listed first.
    const auto soloLower = entryOf("ranked_solo_5x5", "SILVER");
    const auto soloUsual = entryOf("RANKED_SOLO_5x5", "GOLD");
    const auto noQueue = entryOf(std::nullopt);
    const Case cases[] = {
        {"flex then solo", {flex, soloLower}, soloLower},
        {"two solo entries", {soloUsual, soloLower}, soloUsual},
        {"no queue type never matches", {noQueue}, std::nullopt},
        {"flex only", {flex}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RiotEnrichedSummoner enriched{std::nullopt, std::nullopt, c.entries, true};
        EXPECT_EQ(enriched.soloQueueEntry(), c.expected);
    }
}

} // namespace
