/*
 * Runs the loading screen scouting through a real hub against scripted League client answers. The
 * hub reads the gameflow session, turns both teams into one list of scouts, marks the allies by
 * finding the signed-in player, and then adds ranks as the lookups return. Each test has to script
 * the session and the ranked stats before it starts the load. The load finishes only after the
 * call has returned, so tests call settle() before they read the list. The last test starts the
 * scouting through the lifecycle phase instead of calling it directly.
 */
#include <set>

#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/LogCapture.h"

using namespace hubtest;

namespace {

// The puuid has to be passed explicitly, even as nullopt, since it decides both the scout's id and
// whether a rank is looked up.
vedaziv::GameflowPlayer player(std::optional<std::string> puuid, std::optional<std::string> summonerId = std::nullopt,
                               std::optional<std::int64_t> championId = std::nullopt,
                               std::optional<std::string> gameName = std::nullopt)
{
    vedaziv::GameflowPlayer value;
    value.puuid = std::move(puuid);
    value.summonerId = std::move(summonerId);
    value.championId = championId;
    value.gameName = std::move(gameName);
    return value;
}

// nullopt stands for a team the session doesn't contain, as opposed to a team with an empty player
// list. Both have to be accepted by the scouting.
vedaziv::GameflowSession lobby(std::optional<std::vector<vedaziv::GameflowPlayer>> teamOne,
                               std::optional<std::vector<vedaziv::GameflowPlayer>> teamTwo)
{
    vedaziv::GameflowSession value;
    value.phase = "GameStart";
    value.gameData = vedaziv::GameflowGameData{};
    value.gameData->teamOne = std::move(teamOne);
    value.gameData->teamTwo = std::move(teamTwo);
    return value;
}

// Division and rank are set separately because the scout prefers the division and uses the rank
// only when the division is missing. The other values are fixed, so tests can compare with them.
vedaziv::LCURankedQueue solo(std::optional<std::string> division, std::optional<std::string> rank)
{
    vedaziv::LCURankedQueue queue;
    queue.queueType = "ranked_solo_5x5";
    queue.tier = "GOLD";
    queue.division = std::move(division);
    queue.rank = std::move(rank);
    queue.leaguePoints = 42;
    queue.wins = 30;
    queue.losses = 20;
    return queue;
}

class ScoutingTest : public HubTest {
protected:
    // A hub whose League client probe published Ada's profile (puuid "puuid-ada",
    // summoner id "sid-ada").
    RiotGameDataCoordinator& buildSignedIn()
    {
        // The client state and the profile have to be in place before probeLCU() runs, as the
        // probe is what reads them.
        setClientRunning(true);
        auto value = snapshot();
        value.summonerId = "sid-ada";
        sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [value] { return value; });
        auto& h = build();
        h.probeLCU();
        settle();
        // Checked here so that a failed sign-in shows up as such and not later as a wrong ally
        // flag.
        EXPECT_TRUE(h.summonerProfile().has_value());
        return h;
    }

    void scriptLobby(vedaziv::GameflowSession value)
    {
        sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, [value] { return value; });
    }

    // Reduces each scout to its id and ally flag, in list order. The id's prefix tells which
    // identifier it was made from: "puuid:" or "sid:".
    static std::vector<std::pair<std::string, bool>> sides(const RiotGameDataCoordinator& h)
    {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& scout : h.loadingScoutPlayers())
            out.emplace_back(scout.id.toStdString(), scout.isAlly);
        return out;
    }
};

TEST_F(ScoutingTest, TheLocalPlayersTeamIsTheAlliedTeamAndDecidesTheSide)
{
    struct Row {
        const char* name;
        bool signedIn;
        vedaziv::GameflowSession session;
        std::vector<std::pair<std::string, bool>> expected;
        std::optional<bool> blue;
    };
    // Team one is listed before team two, whichever of them is allied, and finding the local
    // player in team one means blue. Empty id texts count as missing, so player("", "") is left
    // out just like a player with no ids.
    const std::vector<Row> rows = {
        {"by puuid in team one", true, lobby({{player("puuid-ada"), player("p2")}}, {{player("p3")}}),
         {{"puuid:puuid-ada", true}, {"puuid:p2", true}, {"puuid:p3", false}}, true},
        {"by summoner id in team one", true, lobby({{player(std::nullopt, "sid-ada")}}, {{player("p3")}}),
         {{"sid:sid-ada", true}, {"puuid:p3", false}}, true},
        {"in team two", true, lobby({{player("p1")}}, {{player("puuid-ada")}}),
         {{"puuid:p1", false}, {"puuid:puuid-ada", true}}, false},
        // Found in neither team: the side stays unknown and nobody is an ally.
        {"no profile yet", false, lobby({{player("puuid-ada")}}, {{player("p3")}}),
         {{"puuid:puuid-ada", false}, {"puuid:p3", false}}, std::nullopt},
        {"signed in, in neither team", true, lobby({{player("p1")}}, {{player("p3"), player(std::nullopt, "sid-x")}}),
         {{"puuid:p1", false}, {"puuid:p3", false}, {"sid:sid-x", false}}, std::nullopt},
        {"players without any id are left out", true,
         lobby({{player("puuid-ada"), player(std::nullopt), player("", "")}}, std::nullopt),
         {{"puuid:puuid-ada", true}}, true},
    };
    // Empty stats let the lookups succeed without a rank; only the teams matter here.
    sdk.rankedStats = [](const std::string&) { return vedaziv::LCURankedStats{}; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        scriptLobby(row.session);
        auto& h = row.signedIn ? buildSignedIn() : build();
        h.loadLoadingScreenScouting();
        settle();
        EXPECT_EQ(sides(h), row.expected);
        EXPECT_EQ(h.localTeamIsBlue(), row.blue);
        // Each row gets its own hub. Otherwise the profile published in a signed-in row would
        // still be known in the "no profile yet" row.
        hub.reset();
    }
}

TEST_F(ScoutingTest, NamesFallBackOnTheChampionKeyAndThenUnknown)
{
    vedaziv::RiotDataDragonSnapshot dataDragon;
    // Only champion 62 gets a key, which leaves 999 as an id without an entry.
    dataDragon.championIndex.keysByID = {{62, "MonkeyKing"}};
    const auto players = std::vector<vedaziv::GameflowPlayer>{
        player("a", std::nullopt, 62, "Ada"),
        player("b", std::nullopt, 62),
        player("c", std::nullopt, 999),
        player("d"),
    };
    auto& h = build();
    // Builds the scouts anew on each call, so the same players can be named before and after the
    // champion data arrives.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& scout : h.makeScoutedPlayers(players, true))
            out.push_back(scout.displayName.toStdString());
        return out;
    };
    // Without champion data a champion id alone gives no name, so only the player with a game name
    // has one.
    EXPECT_EQ(names(), (std::vector<std::string>{"Ada", "Unknown", "Unknown", "Unknown"}));

    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [dataDragon] { return dataDragon; });
    // Loading the price catalog also brings in the Data Dragon snapshot that holds the champion
    // keys.
    h.itemPriceCatalog()->load();
    settle();
    EXPECT_EQ(names(), (std::vector<std::string>{"Ada", "MonkeyKing", "Unknown", "Unknown"}));
    EXPECT_EQ(h.makeScoutedPlayers(players, true).front().championId, 62);
}

TEST_F(ScoutingTest, RanksArriveOneByOneForPlayersKnownByPuuid)
{
    scriptLobby(lobby({{player("puuid-ada"), player("p-norank"), player(std::nullopt, "sid-only")}},
                      {{player("p-rank-only"), player("p-fails")}}));
    // There are two ways for a lookup to end without a rank: stats without queues, and an
    // exception. Neither may disturb the ranks of the other players.
    sdk.rankedStats = [](const std::string& puuid) -> vedaziv::LCURankedStats {
        vedaziv::LCURankedStats stats;
        if (puuid == "puuid-ada")
            stats.queues = std::vector{solo("II", "IV")};
        else if (puuid == "p-rank-only")
            stats.queues = std::vector{solo(std::nullopt, "IV")};
        else if (puuid == "p-fails")
            throw vedaziv::RiotError::lcuNotRunning();
        return stats;
    };
    auto& h = buildSignedIn();
    h.loadLoadingScreenScouting();
    settle();

    // Team one fills indexes 0 to 2 and team two 3 and 4, so 1 is p-norank, 2 the player with only
    // a summoner id, and 4 p-fails.
    const auto& scouts = h.loadingScoutPlayers();
    ASSERT_EQ(scouts.size(), 5u);
    EXPECT_EQ(scouts[0].tier, QString("GOLD"));
    EXPECT_EQ(scouts[0].division, QString("II"));
    EXPECT_EQ(scouts[0].leaguePoints, 42);
    EXPECT_EQ(scouts[0].wins, 30);
    EXPECT_EQ(scouts[0].losses, 20);
    EXPECT_EQ(scouts[3].division, QString("IV")); // the rank stands in for a missing division
    for (const int unranked : {1, 2, 4}) {
        EXPECT_FALSE(scouts[unranked].tier) << unranked;
        EXPECT_FALSE(scouts[unranked].division) << unranked;
    }
    // The player known only by summoner id is never looked up.
    EXPECT_EQ(sdk.calls("fetchRankedStats"), 4);
}

TEST_F(ScoutingTest, TenLookupsRunAtOnceAfterTheListIsPublished)
{
    std::vector<vedaziv::GameflowPlayer> blue, red;
    for (int i = 0; i < 5; ++i) {
        blue.push_back(player("blue-" + std::to_string(i)));
        red.push_back(player("red-" + std::to_string(i)));
    }
    scriptLobby(lobby(blue, red));
    // Holds each lookup until the test opens it, which makes the state between the published list
    // and the first rank observable.
    Gate gate;
    sdk.rankedStats = [&gate](const std::string&) {
        gate.wait();
        vedaziv::LCURankedStats stats;
        stats.queues = std::vector{solo("I", std::nullopt)};
        return stats;
    };
    // Has to exist before the load starts, or the message would be missed.
    testsupport::LogCapture log;
    auto& h = build();
    int changes = 0;
    QObject::connect(&h, &RiotGameDataCoordinator::loadingScoutPlayersChanged, [&] { ++changes; });
    h.loadLoadingScreenScouting();
    runner.waitForDone(); // the session read; the lookups it starts wait at the gate
    QCoreApplication::processEvents();
    ASSERT_EQ(h.loadingScoutPlayers().size(), 10u);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(log.text().find("Ladebildschirm-Scouting: 10 Spieler"), std::string::npos);
    // Lookups run one after another would never get here, because the first would hold up the
    // rest.
    gate.waitUntilHeld(10); // all ten lookups are waiting at the same time
    for (const auto& scout : h.loadingScoutPlayers())
        EXPECT_FALSE(scout.tier);
    gate.open();
    settle();
    for (const auto& scout : h.loadingScoutPlayers())
        EXPECT_EQ(scout.division, QString("I"));
    // One change for the published list and one for each of the ten ranks.
    EXPECT_EQ(changes, 11);
}

TEST_F(ScoutingTest, NothingToScoutLeavesTheListAlone)
{
    struct Row {
        const char* name;
        std::function<vedaziv::GameflowSession()> session;
    };
    const std::vector<Row> rows = {
        {"no game data", [] { return vedaziv::GameflowSession{}; }},
        {"two empty teams", [] { return lobby(std::vector<vedaziv::GameflowPlayer>{}, std::nullopt); }},
        {"session request fails", []() -> vedaziv::GameflowSession { throw vedaziv::RiotError::lcuNotRunning(); }},
    };
    sdk.rankedStats = [](const std::string&) { return vedaziv::LCURankedStats{}; };
    auto& h = build();
    // The list is filled first. Starting from an empty one, the test couldn't tell a list that was
    // kept from one that was cleared.
    scriptLobby(lobby({{player("p1")}}, std::nullopt));
    h.loadLoadingScreenScouting();
    settle();
    ASSERT_EQ(h.loadingScoutPlayers().size(), 1u);
    // None of these sessions yields a player, and each one leaves the earlier scout in place,
    // including the request that throws.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, row.session);
        h.loadLoadingScreenScouting();
        settle();
        EXPECT_EQ(h.loadingScoutPlayers().size(), 1u);
    }
}

TEST_F(ScoutingTest, EnteringTheLoadingPhaseScoutsAndLeavingItClearsTheList)
{
    sdk.rankedStats = [](const std::string&) { return vedaziv::LCURankedStats{}; };
    auto game = lobby({{player("puuid-ada")}}, {{player("p2")}});
    game.gameData->queue = vedaziv::GameflowQueue{420, "RANKED_SOLO_5x5"};
    scriptLobby(game);
    sdk.set<std::string>(sdk.gameflowPhase, [] { return std::string("InProgress"); });
    auto& h = buildSignedIn();
    // The refresh fetches the phase text and updateLifecyclePhase() acts on it, so the settle()
    // between them is needed; without it the update could still see the old text. The scouting is
    // never called directly here: entering the loading phase starts it.
    h.refreshActiveGameMode();
    settle();
    h.updateLifecyclePhase();
    settle();
    ASSERT_EQ(h.lifecyclePhase(), GameLifecyclePhase::loading);
    EXPECT_EQ(sides(h), (std::vector<std::pair<std::string, bool>>{{"puuid:puuid-ada", true}, {"puuid:p2", false}}));
    EXPECT_EQ(h.localTeamIsBlue(), true);

    // Moves the hub out of loading by the same two steps, now with a text that ends at idle.
    sdk.set<std::string>(sdk.gameflowPhase, [] { return std::string("None"); });
    h.refreshActiveGameMode();
    settle();
    h.updateLifecyclePhase();
    settle();
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::idle);
    EXPECT_TRUE(h.loadingScoutPlayers().empty());
    // This checks that the side is unknown again. The value is optional, so a red side would count
    // as true here.
    EXPECT_FALSE(h.localTeamIsBlue());
}

} // namespace
