/*
 * Checks how ranked answers turn into a queue list and how tier, division and the solo queue are
 * derived from it. The queues array and the queueMap object are two sources for one list, each
 * used whole or not at all. Fields inside a queue are lenient, while a top-level value of the
 * wrong kind throws. The helpers stats and types reduce a case to JSON text in and queue names
 * out.
 */
#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/Models/LCURanked.h"
#include "tests/support/Fixtures.h"

using namespace vedaziv;
using json::Json;

namespace {
LCURankedStats stats(const char* text)
{
    return json::decode<LCURankedStats>(json::parse(text));
}
std::vector<std::string> types(const LCURankedStats& value)
{
    std::vector<std::string> out;
    for (const auto& queue : value.queues.value_or(std::vector<LCURankedQueue>{}))
        out.push_back(queue.queueType.value_or("<none>"));
    return out;
}
} // namespace

TEST(LCURankedStats, ReadsTheClientsAnswer)
{
    const auto ranked = json::decode<LCURankedStats>(json::parse(testsupport::readFixture("LeagueClient/ranked-stats.json")));
    EXPECT_EQ(types(ranked), (std::vector<std::string>{"RANKED_SOLO_5x5", "RANKED_FLEX_SR", "RANKED_TFT"}));
    const auto solo = ranked.soloQueue();
    ASSERT_TRUE(solo);
    EXPECT_EQ(solo->effectiveTier(), "PLATINUM");
    EXPECT_EQ(solo->displayDivision(), "II");
    EXPECT_EQ(solo->leaguePoints, 63);
    EXPECT_EQ(solo->wins, 48);
    EXPECT_EQ(solo->losses, 41);
}

TEST(LCURankedStats, QueuesAndQueueMapContributeAllOrNothing)
{
    struct Case {
        const char* json;
        std::vector<std::string> types;
    };
    // A source with one bad entry is dropped whole: the 5 also costs queue "A", and the "x" under
    // "N" also costs "M". The key of a map entry supplies a missing queueType, but an empty one
    // that is present stays empty. With neither source usable the result is no list at all, not an
    // empty list.
    const Case cases[] = {
        {R"({"queues": [{"queueType": "A"}, {"queueType": "B"}]})", {"A", "B"}},
        {R"({"queueMap": {"RANKED_TFT": {"tier": "GOLD"}}})", {"RANKED_TFT"}},
        {R"({"queueMap": {"X": {"queueType": ""}}})", {""}},
        {R"({"queues": [{"queueType": "A"}, 5], "queueMap": {"M": {}}})", {"M"}},
        {R"({"queues": [{"queueType": "A"}], "queueMap": {"M": {}, "N": "x"}})", {"A"}},
        {R"({"queues": {"queueType": "A"}, "queueMap": []})", {}},
        {R"({"queues": null})", {}},
        {R"({})", {}},
    };
    for (const auto& c : cases) {
        const auto value = stats(c.json);
        EXPECT_EQ(types(value), c.types) << c.json;
        // Tells an absent list from an empty one, which types() alone cannot do.
        EXPECT_EQ(value.queues.has_value(), !c.types.empty()) << c.json;
    }
    EXPECT_THROW(stats("[]"), json::DecodingError);
}

TEST(LCURankedStats, SoloQueueIsTheFirstMatchInAnyCase)
{
    // The first queue has no type and must be passed over without an error. The second and third
    // both match once case is ignored, and the earlier one wins, hence GOLD.
    const auto value = stats(R"({"queues": [{"tier": "X"}, {"queueType": "ranked_solo_5x5", "tier": "GOLD"},
                                            {"queueType": "RANKED_SOLO_5X5", "tier": "SILVER"}]})");
    ASSERT_TRUE(value.soloQueue());
    EXPECT_EQ(value.soloQueue()->tier, "GOLD");
    EXPECT_FALSE(stats(R"({"queues": [{"queueType": "RANKED_FLEX_SR"}]})").soloQueue());
    EXPECT_FALSE(stats("{}").soloQueue());
}

TEST(LCURankedQueue, LenientFields)
{
    // 75.9 is cut to 75, while the text "12" and the numeric tier become absent without disturbing
    // losses.
    const auto queue = json::decode<LCURankedQueue>(json::parse(R"({"leaguePoints": 75.9, "wins": "12", "losses": 3, "tier": 5})"));
    EXPECT_EQ(queue.leaguePoints, 75);
    EXPECT_EQ(queue.wins, std::nullopt);
    EXPECT_EQ(queue.losses, 3);
    EXPECT_EQ(queue.tier, std::nullopt);
}

TEST(LCURankedQueue, EffectiveTier)
{
    // Real tiers keep their spelling. "none", "Unranked" and the empty string mean no tier, the
    // same result as an absent one.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"GOLD", "GOLD"}, {"Gold", "Gold"}, {"none", std::nullopt}, {"Unranked", std::nullopt},
        {"", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& [tier, expected] : cases) {
        // Filled directly instead of through JSON, so a failure points to the derivation and not
        // to decoding.
        LCURankedQueue queue;
        queue.tier = tier;
        EXPECT_EQ(queue.effectiveTier(), expected) << tier.value_or("<absent>");
    }
}

TEST(LCURankedQueue, DisplayDivision)
{
    using Text = std::optional<std::string>;
    struct Case {
        Text division, rank, expected;
    };
    // The division is used unless it is absent, empty or exactly "NA"; then the rank steps in.
    // Digits 1 to 4 become Roman numerals, so "NA" with rank "2" gives "II". Other text passes
    // unchanged: lower-case "na" blocks the rank, and "5" stays "5". When both are "NA", nothing
    // is left to show.
    const Case cases[] = {
        {"NA", "2", "II"},          {"na", "2", "na"},           {"IV", std::nullopt, "IV"},
        {std::nullopt, std::nullopt, std::nullopt},             {"1", "3", "I"},
        {"", "4", "IV"},            {"NA", "NA", std::nullopt},  {"5", std::nullopt, "5"},
        {"V", std::nullopt, "V"},   {std::nullopt, "3", "III"},
    };
    for (const auto& c : cases) {
        LCURankedQueue queue;
        queue.division = c.division;
        queue.rank = c.rank;
        EXPECT_EQ(queue.displayDivision(), c.expected) << c.division.value_or("<absent>") << "/" << c.rank.value_or("<absent>");
    }
}

TEST(LCUSummonerProfileSettings, Reads)
{
    const auto settings = json::decode<LCUSummonerProfileSettings>(json::parse(testsupport::readFixture("LeagueClient/summoner-profile.json")));
    EXPECT_EQ(settings.backgroundSkinId, 103015);
    // Null leaves the skin id absent, whereas a wrong container throws.
    EXPECT_EQ(json::decode<LCUSummonerProfileSettings>(json::parse(R"({"backgroundSkinId": null})")).backgroundSkinId, std::nullopt);
    EXPECT_THROW(json::decode<LCUSummonerProfileSettings>(json::parse("[]")), json::DecodingError);
}
