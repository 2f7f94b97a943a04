// The hub's live game feed: statistics, samples, gold estimates, local player, team side,
// jungle role, the game clock, the reset, camp timers and the end-of-game capture.

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/hub/LiveGameFeed.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/LogCapture.h"

using namespace hubtest;
using nlohmann::json;
using vedaziv::JungleCamp;
using vedaziv::LiveClientPlayer;
using vedaziv::LiveClientScores;

namespace {

// A small game: Ada (mid, the local player) and Bo on ORDER, Cy (mid) and Dee on CHAOS,
// and one player without a team.
json baseGame(double gameTime = 600)
{
    // Ada's figures differ between the two places: 40 CS under activePlayer, 80 in allPlayers, so
    // a result shows which record it came from. Tests reach Ada as allPlayers[0], so that entry
    // has to stay first, and changing any score, level or team shifts the sums written out in
    // StatisticsOfOnePoll.
    auto document = json::parse(R"({
      "activePlayer": {"summonerName": "Ada#EUW", "currentGold": 1200,
                       "scores": {"kills": 1, "deaths": 0, "assists": 0, "creepScore": 40}},
      "allPlayers": [
        {"summonerName": "Ada#EUW", "riotIdGameName": "Ada", "riotIdTagLine": "EUW", "championName": "Ahri",
         "team": "ORDER", "position": "MIDDLE", "level": 9,
         "scores": {"kills": 2, "deaths": 1, "assists": 3, "creepScore": 80},
         "items": [{"itemID": 1055, "price": 450, "count": 1}],
         "summonerSpells": {"summonerSpellOne": {"displayName": "Flash"}, "summonerSpellTwo": {"displayName": "Ignite"}}},
        {"summonerName": "Bo#EUW", "championName": "Lee Sin", "team": "ORDER", "position": "JUNGLE",
         "scores": {"kills": 4, "deaths": 0, "assists": 1, "creepScore": 60}},
        {"summonerName": "Cy#EUW", "championName": "Syndra", "team": "CHAOS", "position": "MIDDLE", "level": 8,
         "scores": {"kills": 1, "deaths": 2, "assists": 0, "creepScore": 70}},
        {"summonerName": "Dee#EUW", "championName": "Jinx", "team": "CHAOS",
         "scores": {"kills": 0, "deaths": 2, "assists": 0, "creepScore": 50}},
        {"summonerName": "Eve#EUW", "championName": "Lux",
         "scores": {"kills": 0, "deaths": 0, "assists": 0, "creepScore": 10}}
      ],
      "events": {"Events": [{"EventID": 3, "EventName": "DragonKill", "EventTime": 400.0, "DragonType": "Fire"}]}
    })");
    // Set after parsing because the text carries no gameData; the assignment creates the object,
    // and one test erases it again to get an answer without a clock.
    document["gameData"]["gameTime"] = gameTime;
    return document;
}

vedaziv::LiveClientGameSnapshot snapshotOf(const json& document)
{
    vedaziv::LiveClientGameSnapshot snapshot;
    snapshot.response = vedaziv::LiveClientAllGameDataResponse::fromJson(document);
    // The separately read record starts out equal to the answer's own active player, so a test
    // that needs the two to differ changes this one afterwards.
    snapshot.activePlayerDetail = snapshot.response.activePlayer;
    // Without an allPlayers key the player list stays empty instead of dereferencing a missing
    // value.
    if (snapshot.response.allPlayers)
        snapshot.players = *snapshot.response.allPlayers;
    return snapshot;
}

std::vector<LiveClientPlayer> playersOf(const json& document)
{
    return snapshotOf(document).players;
}

LiveClientScores scores(std::optional<std::int64_t> creepScore, std::optional<std::int64_t> minions = std::nullopt,
                        std::optional<std::int64_t> neutral = std::nullopt)
{
    // Kills, deaths and assists stay unset here; tests that need them fill them in afterwards.
    LiveClientScores value;
    value.creepScore = creepScore;
    value.minionsKilled = minions;
    value.neutralMinionsKilled = neutral;
    return value;
}

class PriceTable final : public LeagueItemPriceCatalogProtocol {
public:
    std::map<std::int64_t, std::int64_t> prices;
    std::optional<std::int64_t> itemGoldTotal(std::int64_t itemId) const override
    {
        // An unlisted id answers 0 rather than a missing value. GoldEstimates depends on this:
        // item 2003 is not in the table, yet its own price of 50 must count, so a catalog price of
        // 0 may not win over the item's own.
        const auto it = prices.find(itemId);
        return it == prices.end() ? 0 : it->second;
    }
    std::optional<std::string> itemName(std::int64_t) const override { return std::nullopt; }
};

// --- Pure helpers ---

TEST(LiveGameFeed, GameNamePartAndMinuteSamples)
{
    // The cut is at the first '#', so "a#b#c" gives "a", and a name that starts with '#' has an
    // empty game name.
    const std::pair<const char*, const char*> names[] = {
        {"Ada#EUW", "Ada"}, {"Ada", "Ada"}, {"#EUW", ""}, {"a#b#c", "a"}, {"", ""},
    };
    for (const auto& [name, part] : names)
        EXPECT_EQ(gameNamePart(name), part) << name;

    // Same minute: the later value replaces the point.
    auto list = appendMinuteSample({}, 4.0, 0);
    list = appendMinuteSample(list, 5.0, 0);
    list = appendMinuteSample(list, 6.0, 1);
    // The call takes the value before the minute, while a point is written minute first: 5.0 has
    // replaced 4.0 at minute 0, and 6.0 opened minute 1.
    EXPECT_EQ(list, (std::vector<MetricTimelinePoint>{{0, 5.0}, {1, 6.0}}));

    // The 46th minute drops the oldest point.
    std::vector<MetricTimelinePoint> full;
    // Minutes 0 to 44 fill the list to its limit of 45 points; minute 45 then pushes out minute 0,
    // so the front becomes minute 1 and the size stays 45.
    for (int minute = 0; minute < 45; ++minute)
        full = appendMinuteSample(full, minute, minute);
    full = appendMinuteSample(full, 45, 45);
    ASSERT_EQ(full.size(), 45u);
    EXPECT_EQ(full.front().minute, 1);
    EXPECT_EQ(full.back().minute, 45);
}

TEST(LiveGameFeed, PreferredScoresTakeTheListUnlessItShowsFewerCS)
{
    // Column a holds the active player's own scores, b those from the player list. In the tie the
    // single minion only makes the two records unequal, so that the choice can be seen. Without a
    // creepScore the kills of minions and monsters are added up: 50 + 20 = 70 beats 60.
    const struct {
        const char* name;
        std::optional<LiveClientScores> a;
        std::optional<LiveClientScores> b;
        std::optional<LiveClientScores> expected;
    } cases[] = {
        {"no list scores", scores(10), std::nullopt, scores(10)},
        {"no active scores", std::nullopt, scores(80), scores(80)},
        {"a tie goes to the list", scores(80), scores(80, 1), scores(80, 1)},
        {"the list behind", scores(81), scores(80), scores(81)},
        {"minions and monsters count", scores(std::nullopt, 50, 20), scores(60), scores(std::nullopt, 50, 20)},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preferredScores(c.a, c.b), c.expected) << c.name;
}

TEST(LiveGameFeed, GoldEstimates)
{
    // The expected sums fit 500 gold plus 102 a minute, 22 per CS, 175 per assist and a kill value
    // of 300 plus 8 a minute. At minute 10 that gives 500 + 1020 = 1520 passive, 80 x 22 = 1760,
    // 380 per kill and 4 x 175 = 700. The same rates explain the team sums further down.
    LiveClientScores midGame = scores(80);
    midGame.kills = 6;
    midGame.assists = 4;
    LiveClientScores oneKill;
    // At minute 40 an uncapped kill would be worth 300 + 320 = 620; the 580 expected below is 300
    // + 8 x 35. Passive income has no such cap and runs on to 500 + 4080.
    oneKill.kills = 1;
    // 1520 passive + 1760 CS + 6 kills at 380 and one beyond five at 25 + 700 assists.
    EXPECT_EQ(estimateGoldFromScores(midGame, 10), 6285);
    // Kill value capped at 35 minutes: 4580 passive + 580.
    EXPECT_EQ(estimateGoldFromScores(oneKill, 40), 5160);
    // Without a scoreboard record only the starting 500 remains: 30 minutes alone would otherwise
    // bring 3560.
    EXPECT_EQ(estimateGoldFromScores(std::nullopt, 30), 500);
    // Absurd figures saturate instead of overflowing.
    LiveClientScores absurd = scores(std::numeric_limits<std::int64_t>::max());
    // Both the CS and the kill product would overflow, and 1e300 minutes does not fit an integer
    // at all. Converting such a double is undefined in C++, so the range has to be checked before
    // the cast, not after it.
    absurd.kills = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(estimateGoldFromScores(absurd, 1e300), std::numeric_limits<std::int64_t>::max());

    PriceTable catalog;
    // The catalog's 3400 must win over the price of 600 that the item itself carries.
    catalog.prices = {{3031, 3400}};
    const auto items = json::parse(R"([
        {"itemID": 3031, "price": 600, "count": 1},
        {"itemID": 2003, "price": 50, "count": 3},
        {"itemID": 0, "price": 999},
        {"price": 999},
        {"itemID": 1001, "price": 300, "count": 0}
    ])");
    std::vector<vedaziv::LiveClientItem> list;
    for (const auto& item : items)
        list.push_back(vedaziv::LiveClientItem::fromJson(item));
    // Catalog price, three potions at their own price, nothing for ids 0 and missing, a
    // count below 2 as one.
    EXPECT_EQ(estimateItemValue(list, &catalog), 3400 + 150 + 300);
    // Without a catalog only item 3031 changes, from 3400 to its own 600; the other items were
    // already counted at their own price.
    EXPECT_EQ(estimateItemValue(list, nullptr), 600 + 150 + 300);
    EXPECT_EQ(estimateItemValue(std::nullopt, &catalog), 0);

    // Items plus the gold held, unless the scoreboard estimate is larger.
    EXPECT_EQ(RiotGameDataCoordinator::estimateTotalGoldEarned(std::nullopt, list, &catalog, 100.9, 1), 3950);
    // Here the items, 3850, lose to the scoreboard's 6285. In the line above, 3850 plus the gold
    // held, cut to whole gold, gives 3950 and beats the 500 left without scores.
    EXPECT_EQ(RiotGameDataCoordinator::estimateTotalGoldEarned(midGame, list, &catalog, 0, 10), 6285);
}

TEST(LiveGameFeed, TheTwoLocalPlayerRules)
{
    const auto players = playersOf(json::parse(R"({"allPlayers": [
        {"summonerName": "", "riotIdGameName": "Börk", "riotIdTagLine": "1234", "team": "CHAOS"},
        {"summonerName": "Ada#EUW", "riotIdGameName": "Ada", "riotIdTagLine": "EUW", "team": "ORDER"},
        {"summonerName": "Kai", "team": "ORDER"}
    ]})"));
    // The rules part at the edges. The role lookup does not trim, so the spaces before "ada" spoil
    // its match. The statistics take what stands before the '#', which is nothing for "#Kai",
    // while the role lookup goes on to the next piece and finds Kai.
    const struct {
        const char* name;
        const char* forStats; // findLocalPlayer: the player's team, "" for none
        const char* forRole;  // matchLocalPlayerForRole
    } cases[] = {
        {"Ada#EUW", "ORDER", "ORDER"},
        {"  ada#euw\n", "ORDER", ""}, // only the statistics trim
        {"Ada", "ORDER", "ORDER"},    // by game name
        {"ADA#other", "ORDER", "ORDER"},
        {"börk#1234", "CHAOS", "CHAOS"},
        {"#Kai", "", "ORDER"}, // the first non-empty piece
        {"Nobody#EUW", "", ""},
    };
    // The team is dereferenced unchecked, so each player in this list needs one. No match becomes
    // an empty string, the same mark the table uses for none.
    auto teamOf = [](const std::optional<LiveClientPlayer>& player) {
        return player ? player->team->rawValue : std::string();
    };
    for (const auto& c : cases) {
        EXPECT_EQ(teamOf(findLocalPlayer(players, c.name)), c.forStats) << c.name;
        EXPECT_EQ(teamOf(RiotGameDataCoordinator::matchLocalPlayerForRole(players, std::string(c.name))), c.forRole)
            << c.name;
    }
    EXPECT_FALSE(RiotGameDataCoordinator::matchLocalPlayerForRole(players, std::string()));
    EXPECT_FALSE(RiotGameDataCoordinator::matchLocalPlayerForRole(players, std::nullopt));
}

TEST(LiveGameFeed, TheLocalPlayerInEveryIdentityShapeOfTheGame)
{
    // The game names the local player "Nachtfalke#EUW"; its own entry comes in one of the
    // shapes that game clients answer with, beside an enemy.
    const auto game = [](std::vector<json> entries) {
        // 1800 seconds make the 30 minutes behind the rate checked below, and the 800 gold held is
        // less than the 3560 of passive income by then, so the scoreboard estimate decides the
        // total.
        json document{{"activePlayer", {{"summonerName", "Nachtfalke#EUW"}, {"currentGold", 800.0}}},
                      {"gameData", {{"gameTime", 1800.0}}}};
        for (auto& entry : entries) {
            // A case may give its entry a team, as the namesakes on CHAOS do; the others land on
            // ORDER. The entries are a copy, so the table itself stays as written.
            entry["team"] = entry.value("team", "ORDER");
            entry["scores"] = {{"kills", 16}, {"deaths", 1}, {"assists", 4}, {"creepScore", 270}};
        }
        // Appended after the loop, which would otherwise overwrite the enemy's scores with those
        // of the local player.
        entries.push_back({{"summonerName", "Gegner#EUW"}, {"team", "CHAOS"},
                           {"scores", {{"kills", 1}, {"deaths", 16}, {"assists", 0}, {"creepScore", 90}}}});
        document["allPlayers"] = entries;
        return document;
    };
    const json bare{{"summonerName", "Nachtfalke"}};
    // An entry without a tag is taken for the player as long as it is the only such entry. A
    // namesake tagged KR is clearly somebody else and does not disturb that, but two untagged
    // entries leave the choice open, so neither is taken. A tag line other than EUW or a single
    // missing letter rules an entry out.
    const struct {
        const char* shape;
        std::vector<json> entries;
        bool found;
    } cases[] = {
        {"summoner name with tag", {{{"summonerName", "Nachtfalke#EUW"}}}, true},
        {"summoner name without tag", {bare}, true},
        {"riotId record", {{{"summonerName", ""}, {"riotId", {{"gameName", "Nachtfalke"}, {"tagLine", "EUW"}}}}}, true},
        {"riotIdGameName and riotIdTagLine",
         {{{"summonerName", ""}, {"riotIdGameName", "Nachtfalke"}, {"riotIdTagLine", "EUW"}}}, true},
        {"without tag, in other letters and spaces", {{{"summonerName", " NACHTFALKE "}}}, true},
        {"without tag, beside a namesake with a tag of its own",
         {bare, {{"summonerName", "Nachtfalke#KR"}, {"team", "CHAOS"}}}, true},
        {"without tag, twice", {bare, {{"summonerName", "Nachtfalke"}, {"team", "CHAOS"}}}, false},
        {"a tag line of its own", {{{"summonerName", "Nachtfalke"}, {"riotIdTagLine", "KR"}}}, false},
        {"another name", {{{"summonerName", "Nachtfalk"}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto snapshot = snapshotOf(game(c.entries));
        const auto stats = RiotGameDataCoordinator::makeInGameStats(
            snapshot.response, snapshot.players, snapshot.activePlayerDetail, {}, {}, {}, nullptr, "en");
        // Nobody found means zeros, not another player's figures: activePlayer has no scores here
        // to fall back on. Both team sums stay 0 as well, since without the local player there is
        // no telling which side is the own one.
        if (!c.found) {
            EXPECT_EQ(stats.kills + stats.deaths + stats.assists + stats.creepScore, 0);
            EXPECT_EQ(stats.myTeamGold, 0);
            EXPECT_EQ(stats.enemyTeamGold, 0);
            continue;
        }
        EXPECT_EQ(stats.kills, 16);
        EXPECT_EQ(stats.deaths, 1);
        EXPECT_EQ(stats.assists, 4);
        EXPECT_EQ(stats.creepScore, 270);
        // 270 CS in 1800 seconds, which is 30 minutes.
        EXPECT_DOUBLE_EQ(stats.csPerMinute, 9.0);
        // The player's own scoreboard estimate heads its team (the gold in hand is below it).
        EXPECT_EQ(stats.myTeamGold, stats.totalGoldEarned);
        EXPECT_GT(stats.enemyTeamGold, 0);
    }

    // The gold in hand counts once, for the entry found, whatever its shape.
    const auto rich = [&](const json& entry) {
        auto document = game({entry});
        // 90000 lies far above the scoreboard estimate, so the held gold shows in the team sum.
        // Added twice, or missed for one of the shapes, it would change that sum.
        document["activePlayer"]["currentGold"] = 90000.0;
        const auto snapshot = snapshotOf(document);
        return RiotGameDataCoordinator::makeInGameStats(snapshot.response, snapshot.players,
                                                        snapshot.activePlayerDetail, {}, {}, {}, nullptr, "en");
    };
    const auto tagged = rich({{"summonerName", "Nachtfalke#EUW"}});
    EXPECT_EQ(tagged.myTeamGold, 90000);
    EXPECT_EQ(rich(bare).myTeamGold, tagged.myTeamGold);
    EXPECT_EQ(rich({{"summonerName", ""}, {"riotIdGameName", "Nachtfalke"}, {"riotIdTagLine", "EUW"}}).myTeamGold,
              tagged.myTeamGold);
}

TEST(LiveGameFeed, StatisticsOfOnePoll)
{
    auto document = baseGame(600);
    auto snapshot = snapshotOf(document);
    // The separately read record holds more gold than the answer's own.
    snapshot.activePlayerDetail->currentGold = 1250.7;
    // The same single point serves as the history of all three series. It lies at minute 9, so the
    // new sample at minute 10 is added behind it instead of replacing it.
    const std::vector<MetricTimelinePoint> earlier{{9, 7.5}};
    const auto stats = RiotGameDataCoordinator::makeInGameStats(snapshot.response, snapshot.players,
                                                                snapshot.activePlayerDetail, earlier, earlier, earlier,
                                                                nullptr, "en");
    EXPECT_TRUE(stats.isActive);
    EXPECT_EQ(stats.gameTimeSeconds, 600);
    // The list's scores show more CS than the answer's active player.
    EXPECT_EQ(stats.creepScore, 80);
    EXPECT_EQ(stats.kills, 2);
    EXPECT_EQ(stats.deaths, 1);
    EXPECT_EQ(stats.assists, 3);
    // The separately read 1250.7 is used, not the answer's 1200, and its fraction is dropped.
    EXPECT_EQ(stats.currentGold, 1250);
    // Scoreboard estimate 1520 + 1760 + 2 x 380 + 525 beats 450 + 1250.
    EXPECT_EQ(stats.totalGoldEarned, 4565);
    // 80 CS and 4565 gold, each divided by ten minutes.
    EXPECT_DOUBLE_EQ(stats.csPerMinute, 8.0);
    EXPECT_DOUBLE_EQ(stats.goldPerMinute, 456.5);
    // ORDER: Ada 4565 + Bo (1520 + 1320 + 1520 + 175); the rest, the player without a team too.
    EXPECT_EQ(stats.myTeamGold, 4565 + 4535);
    // Cy comes to 3440, Dee to 2620 and Eve to 1740, together 7800. Deaths take nothing away.
    EXPECT_EQ(stats.enemyTeamGold, (1520 + 1540 + 380) + (1520 + 1100) + (1520 + 220));
    EXPECT_EQ(stats.csPerMinuteSamples, (std::vector<MetricTimelinePoint>{{9, 7.5}, {10, 8.0}}));
    // The difference is kept in thousands, here 1.3. The doubles are compared exactly, so the hub
    // has to subtract first and divide once; dividing each side before subtracting could differ in
    // the last digit.
    EXPECT_EQ(stats.goldDiffSamples.back().value, (9100.0 - 7800.0) / 1000.0);
    EXPECT_EQ(stats.championName, QString("Ahri"));
    // Cy is the opponent by holding the same position, MIDDLE, on the other side. Both comparisons
    // below put the local player's figures first.
    EXPECT_EQ(stats.opponentChampionName, QString("Syndra"));
    EXPECT_EQ(stats.kdaComparisonDisplay, QString("2/1/3 / 1/2/0"));
    EXPECT_EQ(stats.levelComparisonDisplay, QString("9 / 8"));
    EXPECT_EQ(stats.teamGoldComparisonDisplay, QString("9.1k / 7.8k"));
    // The benchmark is optional, so its presence is asserted before the next line dereferences it.
    ASSERT_TRUE(stats.csBenchmarkDifference);
    EXPECT_DOUBLE_EQ(*stats.csBenchmarkDifference, 8.0 - 7.5); // mid at minute 10
}

TEST(LiveGameFeed, EdgeCasesOfTheStatistics)
{
    // Game time 0: one CS is 60 per minute; 59.9 s is still minute 0, 60 s minute 1.
    const struct {
        double gameTime;
        double csPerMinute;
        int minute;
    } clocks[] = {{0, 80 * 60.0, 0}, {59.9, 80 / (59.9 / 60), 0}, {60, 80, 1}};
    // At game time 0 the rate is computed as if one second had passed, since dividing by zero
    // minutes is impossible: 80 CS over 1/60 minute give 4800. At 59.9 seconds the real fraction
    // of a minute is used, and the sample's minute is rounded down.
    for (const auto& c : clocks) {
        auto snapshot = snapshotOf(baseGame(c.gameTime));
        const auto stats = RiotGameDataCoordinator::makeInGameStats(
            snapshot.response, snapshot.players, snapshot.activePlayerDetail, {}, {}, {}, nullptr, "en");
        EXPECT_DOUBLE_EQ(stats.csPerMinute, c.csPerMinute) << c.gameTime;
        EXPECT_EQ(stats.csPerMinuteSamples.back().minute, c.minute) << c.gameTime;
    }

    // No game data at all: game time 0 and the answer's active player alone.
    auto document = baseGame();
    document.erase("gameData");
    // No list entry bears this name, so Ada's 80 CS must not be used and the 40 under activePlayer
    // remain.
    document["activePlayer"]["summonerName"] = "Stranger#EUW";
    auto snapshot = snapshotOf(document);
    const auto stats = RiotGameDataCoordinator::makeInGameStats(snapshot.response, snapshot.players,
                                                                snapshot.activePlayerDetail, {}, {}, {}, nullptr, "en");
    EXPECT_EQ(stats.gameTimeSeconds, 0);
    EXPECT_EQ(stats.creepScore, 40);
    // What depends on the player's list entry is missing rather than filled with zeros or blanks.
    // The gold comparison is the exception and still reads "0 / 0".
    EXPECT_FALSE(stats.championName);
    EXPECT_FALSE(stats.opponentChampionName);
    EXPECT_FALSE(stats.csBenchmarkDifference);
    EXPECT_FALSE(stats.kdaComparisonDisplay);
    EXPECT_EQ(stats.myTeamGold, 0);
    EXPECT_EQ(stats.enemyTeamGold, 0);
    EXPECT_EQ(stats.teamGoldComparisonDisplay, QString("0 / 0"));
}

// --- The hub ---

class LiveFeedTest : public HubTest {
protected:
    // Every Live Client read answers with the document the test set last.
    void answer(const json& document)
    {
        // The snapshot is built once and copied into the function, so changing the document later
        // has no effect until answer() is called again.
        const auto snapshot = snapshotOf(document);
        sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [snapshot] { return snapshot; });
    }
    void poll(RiotGameDataCoordinator& h)
    {
        // Callers look at the hub directly after poll(), so the probe has to be settled before it
        // returns.
        h.probeLiveClient();
        settle();
    }
};

TEST_F(LiveFeedTest, APollPublishesTheLiveStateAndNotifiesOnlyOnChange)
{
    auto& h = build();
    int statsChanges = 0;
    int timerChanges = 0;
    int sampleChanges = 0;
    QObject::connect(&h, &RiotGameDataCoordinator::inGameStatsChanged, [&] { ++statsChanges; });
    QObject::connect(&h, &RiotGameDataCoordinator::objectiveTimersChanged, [&] { ++timerChanges; });
    QObject::connect(&h, &RiotGameDataCoordinator::csPerMinuteSamplesChanged, [&] { ++sampleChanges; });
    answer(baseGame(600));
    poll(h);
    EXPECT_TRUE(h.inGameStats().isActive);
    // The samples are published twice, inside the statistics and on their own, and both must hold
    // the same points.
    EXPECT_EQ(h.csPerMinuteSamples(), h.inGameStats().csPerMinuteSamples);
    EXPECT_EQ(h.goldDiffSamples().size(), 1u);
    ASSERT_EQ(h.objectiveTimers().size(), 1u);
    // The respawn comes 300 seconds after the kill. At game time 600 the moment 700 still lies
    // ahead, so the timer is listed.
    EXPECT_EQ(h.objectiveTimers()[0].respawnAt, 700); // the dragon killed at 400
    EXPECT_EQ(h.localTeamIsBlue(), true);
    EXPECT_FALSE(h.localPlayerIsJungle());
    EXPECT_TRUE(h.allies().empty());
    EXPECT_TRUE(h.trackedEnemies().empty());
    EXPECT_EQ(h.liveGameTimeSeconds(), 600);
    EXPECT_TRUE(h.matchSessionActive());
    EXPECT_EQ(h.liveClientState(), RiotConnectionState::connected);

    // The same answer again changes nothing that is published.
    poll(h);
    // The second answer repeats the game time of 600 too. The sample for minute 10 therefore
    // replaces itself with the same value, and statistics, timers and samples all compare equal to
    // what was published. A later clock alone would count as a change.
    EXPECT_EQ(statsChanges, 1);
    EXPECT_EQ(timerChanges, 1);
    EXPECT_EQ(sampleChanges, 1);

    // A failed read keeps the last good state.
    scriptLiveClient(false);
    poll(h);
    // Only the connection state tells of the failed read. The game may well go on, so one read
    // that fails must not empty what is shown.
    EXPECT_TRUE(h.inGameStats().isActive);
    EXPECT_EQ(h.objectiveTimers().size(), 1u);
    EXPECT_EQ(h.liveClientState(), RiotConnectionState::unavailable);
}

TEST_F(LiveFeedTest, TeamSideFromTheLocalPlayersTeam)
{
    const struct {
        std::optional<std::string> team; // none: the key is missing
        std::optional<bool> expected;    // after a first poll on the red side
    } cases[] = {
        {"order", true}, {"Blue", true}, {"100", true}, {"CHAOS", false}, {"200", false}, {std::nullopt, false},
    };
    auto& h = build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team.value_or("(missing)"));
        // Each row first puts the side on red. A true afterwards can then only come from the
        // second read, and the false for the missing team is the earlier side being kept. Without
        // this step a row would inherit the side from the row before, as one hub serves them all.
        auto red = baseGame();
        red["allPlayers"][0]["team"] = "CHAOS";
        answer(red);
        poll(h);
        auto document = baseGame();
        if (c.team)
            document["allPlayers"][0]["team"] = *c.team;
        else
            document["allPlayers"][0].erase("team");
        answer(document);
        poll(h);
        EXPECT_EQ(h.localTeamIsBlue(), c.expected);
    }
}

TEST_F(LiveFeedTest, JungleRoleBySmiteOrPositionLoggedOncePerChange)
{
    // Opened before the first hub is built, so it gathers the lines of all four cases for the
    // count at the end.
    testsupport::LogCapture log;
    // The spell is recognised by "Smite" in the shown name or, where a client shows only the
    // translated word, in the raw one. It outweighs the position: MIDDLE and TOP still count as
    // jungle. Without the spell the position decides, in whatever case it is written.
    const struct {
        const char* name;
        json spells;
        const char* position;
        bool jungle;
    } cases[] = {
        {"smite by its shown name", json{{"summonerSpellOne", json{{"displayName", "Zerschmettern (Smite)"}}}},
         "MIDDLE", true},
        {"smite by its raw name",
         json{{"summonerSpellTwo",
               json{{"displayName", "Zerschmettern"},
                    {"rawDisplayName", "GeneratedTip_SummonerSpell_SummonerSmite_DisplayName"}}}},
         "TOP", true},
        {"jungle position without smite", json::object(), "jungle", true},
        {"flash in mid", json{{"summonerSpellOne", json{{"displayName", "Flash"}}}}, "MIDDLE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& h = build();
        auto document = baseGame();
        document["allPlayers"][0]["summonerSpells"] = c.spells;
        document["allPlayers"][0]["position"] = c.position;
        answer(document);
        poll(h);
        // The second poll finds the same role and must not log it again.
        poll(h);
        EXPECT_EQ(h.localPlayerIsJungle(), c.jungle);
        // Each case needs a new hub, because the role kept from the last one would make the next
        // jungle case no change and leave its log line out.
        hub.reset();
    }
    std::size_t entries = 0;
    for (const auto& line : log.lines())
        if (line.find("[LC-002]") != std::string::npos)
            ++entries;
    EXPECT_EQ(entries, 3u); // one per change to jungle, none per poll
    EXPECT_NE(log.text().find("true/jungle"), std::string::npos);
}

TEST_F(LiveFeedTest, ATftGameKeepsTimersRoleAndSide)
{
    scriptLeague("InProgress", 1100, "RANKED_TFT");
    auto& h = build();
    // The mode has to be known before the first poll, because it decides which parts of the answer
    // are used.
    h.refreshActiveGameMode();
    settle();
    ASSERT_EQ(h.activeGameMode(), ActiveGameMode::tft);
    // Whatever the loading screen decided about the side stays.
    const auto side = h.localTeamIsBlue();
    // The document holds the same dragon kill that starts a timer in other tests, and below it
    // gets a jungle position and the opposite team. Each of the three would show if the poll took
    // it over.
    auto document = baseGame();
    document["allPlayers"][0]["position"] = "JUNGLE";
    // An undecided side takes the ORDER branch, which would turn it to blue, so a change shows in
    // that case as well.
    document["allPlayers"][0]["team"] = side == true ? "CHAOS" : "ORDER";
    answer(document);
    poll(h);
    EXPECT_TRUE(h.inGameStats().isActive);
    EXPECT_TRUE(h.objectiveTimers().empty());
    EXPECT_EQ(h.localTeamIsBlue(), side);
    EXPECT_FALSE(h.localPlayerIsJungle());
}

TEST_F(LiveFeedTest, TheGameClock)
{
    auto& h = build();
    EXPECT_EQ(h.currentGameTimeSeconds(), 0);

    // Before the first read: counted from when the game process was seen.
    scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
    applications->setGameRunning(true);
    h.pollInGamePresence();
    settle();
    ASSERT_TRUE(h.isInGameProcessRunning());
    advance(30s);
    EXPECT_DOUBLE_EQ(h.currentGameTimeSeconds(), 30);

    // After a read: its game time plus the time since.
    answer(baseGame(600));
    // The read replaces the count from the game process: the clock jumps from 30 to 600 and runs
    // on from there.
    poll(h);
    scheduler.advance(2500ms);
    EXPECT_DOUBLE_EQ(h.currentGameTimeSeconds(), 602.5);

    // After the reset without a game process: the stored game time, 0.
    h.stop();
    h.resetLiveGameState();
    // Neither starting point may survive the reset. Counted from the process the clock would
    // answer 32.5, counted from the last read 602.5.
    EXPECT_EQ(h.currentGameTimeSeconds(), 0);
}

TEST_F(LiveFeedTest, TheResetClearsTheGameButKeepsTheSide)
{
    // Still loading by the League client's word, so the phase keeps the side too.
    scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
    auto& h = build();
    h.refreshActiveGameMode();
    settle();
    auto document = baseGame();
    // The jungle position and the camp marked below give the reset something to clear; both are
    // asserted first, so that the checks after it cannot pass on values that were never set.
    document["allPlayers"][0]["position"] = "JUNGLE";
    answer(document);
    poll(h);
    h.markJungleCampCleared({JungleCamp::gromp, JungleCampTerritory::enemy});
    ASSERT_TRUE(h.localPlayerIsJungle());
    ASSERT_FALSE(h.jungleCampRespawns().empty());

    h.resetLiveGameState();
    EXPECT_EQ(h.inGameStats(), InGameStatsSnapshot::empty());
    EXPECT_TRUE(h.csPerMinuteSamples().empty());
    EXPECT_TRUE(h.goldPerMinuteSamples().empty());
    EXPECT_TRUE(h.goldDiffSamples().empty());
    EXPECT_TRUE(h.objectiveTimers().empty());
    EXPECT_TRUE(h.jungleCampRespawns().empty());
    EXPECT_FALSE(h.localPlayerIsJungle());
    EXPECT_FALSE(h.matchSessionActive());
    EXPECT_FALSE(h.hasLiveGameTimeSample());
    EXPECT_FALSE(h.hasAbilityCatalogTask());
    EXPECT_EQ(h.liveClientState(), RiotConnectionState::unavailable);
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::loading);
    EXPECT_EQ(h.localTeamIsBlue(), true);

    // The objective engine forgot the dragon: the next game's first read starts it anew.
    poll(h);
    // The answer still contains the same event. If it were remembered as already handled, the list
    // would stay empty.
    EXPECT_EQ(h.objectiveTimers().size(), 1u);
}

// --- Camp timers ---

TEST_F(LiveFeedTest, CampTimers)
{
    auto& h = build();
    const TrackedJungleCamp enemyGromp{JungleCamp::gromp, JungleCampTerritory::enemy};
    const TrackedJungleCamp allyBlue{JungleCamp::blueSentinel, JungleCampTerritory::ally};
    const TrackedJungleCamp allyScuttle{JungleCamp::scuttler, JungleCampTerritory::ally};
    const TrackedJungleCamp enemyScuttle{JungleCamp::scuttler, JungleCampTerritory::enemy};
    enum Action { visionCleared, visionAlive, manual, clear };
    // The expected values are absolute game seconds: 135 after the clear for gromp, 300 for blue,
    // 150 for the scuttler. Vision never restarts a running timer, while a manual mark does so
    // near its end. The side is part of the key, so clearing the ally scuttler leaves the enemy
    // one alone. The clock may also run backwards between steps, as from 840 to 400, because each
    // camp is judged by its own entry.
    const struct {
        double at;
        Action action;
        TrackedJungleCamp camp;
        std::optional<double> expected; // the camp's entry afterwards
    } steps[] = {
        {600, visionCleared, enemyGromp, 735},
        {650, visionCleared, enemyGromp, 735},  // a running timer is not restarted
        {690, visionAlive, enemyGromp, 735},    // 45 s left: survives the sighting
        {700, visionAlive, enemyGromp, std::nullopt}, // 35 s left: removed
        {700, visionCleared, enemyGromp, 835},
        {840, visionCleared, enemyGromp, 975},  // expired: a new timer
        {400, manual, allyBlue, 700},
        {500, manual, allyBlue, 700},           // 200 s left: ignored
        {680, manual, allyBlue, 980},           // 20 s left: restarted
        {100, manual, allyScuttle, 250},
        {100, visionCleared, enemyScuttle, 250},
        {120, clear, allyScuttle, std::nullopt},
        {120, clear, allyScuttle, std::nullopt}, // clearing nothing is fine
    };
    int changes = 0;
    QObject::connect(&h, &RiotGameDataCoordinator::jungleCampRespawnsChanged, [&] { ++changes; });
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.at) + " " + step.camp.id());
        // Timers start from the hub's game clock, so the poll that sets it has to come before the
        // action. No time passes in between, which keeps the expected seconds exact.
        answer(baseGame(step.at));
        poll(h);
        switch (step.action) {
        case visionCleared:
            h.handleVisionCampCleared(step.camp);
            break;
        case visionAlive:
            h.handleVisionCampAlive(step.camp);
            break;
        case manual:
            h.markJungleCampCleared(step.camp);
            break;
        case clear:
            h.clearJungleCampTimer(step.camp);
            break;
        }
        const auto entry = h.jungleCampRespawns().find(step.camp);
        const std::optional<double> value =
            entry == h.jungleCampRespawns().end() ? std::nullopt : std::optional(entry->second);
        EXPECT_EQ(value, step.expected);
    }
    // Ten of the thirteen steps notify: the four clears that start or renew gromp and the enemy
    // scuttler, the sighting that removes gromp, the three manual marks that take effect and both
    // clears of the ally scuttler, even the one that finds nothing.
    EXPECT_EQ(h.jungleCampRespawns().size(), 3u); // gromp, blue, enemy scuttle
    // Ignored reports and a sighting with time left notify nobody; clearing always does.
    EXPECT_EQ(changes, 10);
}

TEST_F(LiveFeedTest, VisionReportsReachTheCampTimers)
{
    scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
    applications->setGameRunning(true);
    auto& h = build(true);
    h.pollInGamePresence();
    settle();
    ASSERT_TRUE(vision->running);
    advance(10s); // timers during loading count from the game process
    const TrackedJungleCamp camp{JungleCamp::raptors, JungleCampTerritory::ally};
    // Ten seconds since the process was seen plus 135 for the raptors give 145. The sighting right
    // after it comes with all 135 seconds left and so changes nothing.
    vision->callbacks.campCleared(camp);
    EXPECT_DOUBLE_EQ(h.jungleCampRespawns().at(camp), 145);
    vision->callbacks.campSeenAlive(camp);
    EXPECT_TRUE(h.jungleCampRespawns().contains(camp));
    // The vision object outlives the hub here and still holds its callbacks. They have to notice
    // that the hub is gone; a plain pointer would reach into freed memory.
    hub.reset();
    vision->callbacks.campCleared(camp); // a released hub is not called
}

// --- End of the game ---

TEST_F(LiveFeedTest, TheFinalCaptureKeepsTheBestReadAndWritesTheSummary)
{
    setClientRunning(true);
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [] { return snapshot(); });
    auto& h = build();
    // The profile is read before the game ends, because the summary takes its Riot ID from there.
    h.probeLCU();
    settle();

    // The game's last reads: the richest one comes third, then lower and inactive ones.
    auto best = baseGame(1800);
    best["allPlayers"][0]["scores"]["creepScore"] = 250;
    best["allPlayers"][0]["items"][0]["price"] = 20000;
    // The read function is copied, so the count sits behind a shared pointer that the copies and
    // the test have in common. It is atomic because the reads may run on another thread.
    auto reads = std::make_shared<std::atomic<int>>(0);
    const auto bestSnapshot = snapshotOf(best);
    const auto lowerSnapshot = snapshotOf(baseGame(1805));
    answer(baseGame(1700));
    poll(h);
    sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [=]() -> vedaziv::LiveClientGameSnapshot {
        // Reads 1, 2, 4 and 5 give the lower state, read 3 the best one, and from read 6 on the
        // port is closed. The lower state is five seconds younger, so keeping simply the latest
        // read would lose the better figures.
        const int n = ++*reads;
        if (n == 3)
            return bestSnapshot;
        if (n < 6)
            return lowerSnapshot;
        throwPortClosed();
    });

    const int historyLoads = sdk.calls("fetchLCUMatchHistory");
    h.updateGameRunning(false);
    settle();
    // The capture spans twelve waits of 350 ms, 4.2 seconds in all. The check before each wait
    // shows that nothing is saved early, even after the port has closed.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(summaryStore->saves, 0);
        scheduler.advance(350ms);
        settle();
    }
    EXPECT_EQ(reads->load(), 12);
    ASSERT_EQ(summaryStore->saves, 1);
    const auto& summary = *summaryStore->stored;
    EXPECT_EQ(h.lastMatchSummary(), summary);
    EXPECT_EQ(summary.creepScore, 250);
    // The 1800 seconds of the best read, not the 1805 of the later ones.
    EXPECT_EQ(summary.durationMinutes, 30);
    EXPECT_EQ(summary.riotId, QString("Ada#EUW"));
    EXPECT_EQ(summary.championName, QString("Ahri"));
    // Item value plus gold held, 21200, is well above what the scoreboard would suggest for 250 CS
    // and two kills.
    EXPECT_EQ(summary.totalGoldEarned, 20000 + 1200);
    EXPECT_EQ(summary.csPerMinuteTimeline.back().value, 250 / 30.0);
    // The summary counts seconds from its own reference date, so the Unix time is shifted before
    // comparing. The exact match holds because the test clock has not moved since the summary was
    // written.
    EXPECT_EQ(summary.endedAt.secondsSinceReferenceDate,
              std::chrono::duration<double>(scheduler.wallNow().time_since_epoch()).count()
                  - Instant::referenceDateUnixSeconds);
    // Then the live state is gone, and the match history loads again.
    EXPECT_FALSE(h.inGameStats().isActive);
    EXPECT_FALSE(h.matchSessionActive());
    EXPECT_EQ(sdk.calls("fetchLCUMatchHistory"), historyLoads + 1);
}

// The game's end comes twice, from the hub's own presence tick and from the overlay's game
// monitor, while the Live Client still answers (the end-of-game screen): one capture reads
// it, one summary is written, and the live state stays reset.
TEST_F(LiveFeedTest, ASecondReportOfTheEndDuringTheCaptureStartsNoOther)
{
    auto& h = build();
    answer(baseGame(1700));
    poll(h);
    const int readsBefore = sdk.calls("fetchLiveGameData");
    h.updateGameRunning(false);
    settle();
    // One second is well inside the 4.2 seconds of the capture, so the second report arrives while
    // the first is still reading.
    scheduler.advance(1s);
    settle();
    h.updateGameRunning(false);
    // 10.5 seconds leave room for a whole second capture, which would show up as 24 reads and two
    // saves.
    for (int i = 0; i < 30; ++i) {
        scheduler.advance(350ms);
        settle();
    }
    EXPECT_EQ(sdk.calls("fetchLiveGameData") - readsBefore, 12);
    EXPECT_EQ(summaryStore->saves, 1);
    // The Live Client still answers with a running game, so any read taken over after the reset
    // would make this true again.
    EXPECT_FALSE(h.inGameStats().isActive);
    EXPECT_FALSE(h.matchSessionActive());
}

TEST_F(LiveFeedTest, SummaryEdgeCases)
{
    const struct {
        const char* name;
        double gameTime;
        bool failSave;
        bool sawGame;
        bool expectSummary;
        double duration;
    } cases[] = {
        {"game time 0", 0, false, true, true, 0},
        {"negative game time", -5, false, true, true, 0},
        {"the save fails", 900, true, true, false, 0},
        {"no game seen", 900, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        summaryStore->stored.reset();
        summaryStore->saves = 0;
        summaryStore->failSaves = c.failSave;
        MatchGameSummary previous;
        previous.championName = "Earlier";
        // Stored before the hub is built, so that the hub starts with it. Where no new summary
        // comes about, exactly this one must still be there.
        summaryStore->stored = previous;
        auto& h = build();
        if (c.sawGame) {
            answer(baseGame(c.gameTime));
            poll(h);
        }
        // From here each read fails, so a summary can only come from what the last poll left
        // behind.
        scriptLiveClient(false);
        const int readsBefore = sdk.calls("fetchLiveGameData");
        h.updateGameRunning(false);
        // Longer than the 4.2 seconds that the capture's waits take together.
        advance(7s);
        if (c.expectSummary) {
            ASSERT_TRUE(h.lastMatchSummary());
            // A clock at or below zero gives a length of 0 minutes; the -5 seconds must not become
            // a negative length.
            EXPECT_EQ(h.lastMatchSummary()->durationMinutes, c.duration);
            EXPECT_FALSE(h.lastMatchSummary()->riotId); // nobody signed in
            EXPECT_NE(log.text().find("Spiel-Zusammenfassung erstellt"), std::string::npos);
        } else {
            // A failed save does not put the new summary in place either, so memory and store go
            // on showing the same match.
            EXPECT_EQ(h.lastMatchSummary(), previous);
        }
        if (c.failSave) {
            EXPECT_NE(log.text().find("Zusammenfassung speichern fehlgeschlagen: Datenträger voll"), std::string::npos);
        }
        if (!c.sawGame) {
            // The twelve failed reads wrote one port message.
            std::size_t portLines = 0;
            for (const auto& line : log.lines())
                if (line.find("noch nicht bereit") != std::string::npos)
                    ++portLines;
            EXPECT_EQ(portLines, 1u);
            EXPECT_EQ(sdk.calls("fetchLiveGameData") - readsBefore, 12);
        }
        EXPECT_FALSE(h.inGameStats().isActive);
        // The hub goes first, then the work still running is awaited and the queued Qt events are
        // delivered. Otherwise leftovers of this case could reach the next one, which resets and
        // reuses the same store.
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST_F(LiveFeedTest, StopLeavesTheGameEndSequenceRunning)
{
    auto& h = build();
    answer(baseGame(900));
    poll(h);
    h.updateGameRunning(false);
    // stop() comes before the first wait of the capture is over. The sequence still has to finish
    // on its own, or the match just played would leave no summary.
    h.stop();
    advance(7s);
    EXPECT_EQ(summaryStore->saves, 1);
}

} // namespace
