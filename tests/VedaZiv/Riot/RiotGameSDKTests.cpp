// The facade against the fake League client, the fake game, the fake backend and the
// static-data server together.

#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Riot/RiotGameSDK.h"
#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/FakeTftPlanner.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using testsupport::FakeAnswer;
using testsupport::FakeLeagueClient;

namespace {

const std::string kSummonerPath = "/lol-summoner/v1/current-summoner";
// The first version served under this path is 14.1.1, and the Data Dragon paths below contain that
// number. Both have to change together, or the loader asks for files that have no route.
const std::string kVersionsPath = "/api/versions.json";
const std::string kItemPath = "/cdn/14.1.1/data/en_US/item.json";
const std::string kChampionPath = "/cdn/14.1.1/data/en_US/champion.json";
const std::string kSpellPath = "/cdn/14.1.1/data/en_US/summoner.json";
// This address uses "en-US" with a hyphen and the champion's name as file name, while the Data
// Dragon paths use "en_US". The same static-data server answers both kinds.
const std::string kAhriPath = "/riot/lol/resources/latest/en-US/champions/Ahri.json";
const std::string kToken = "session-token";

// The RiotError a call throws; fails the test when it throws another or none.
RiotError riotErrorOf(const std::function<void()>& call)
{
    // The caught error is returned as a copy, so callers can compare the whole value or just its
    // kind() outside the handler.
    try {
        call();
    } catch (const RiotError& error) {
        return error;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "other error: " << error.what();
        // This value only satisfies the return type. ADD_FAILURE has already failed the test, so a
        // caller that happens to expect decodingFailed() cannot pass through this branch.
        return RiotError::decodingFailed();
    }
    ADD_FAILURE() << "no RiotError thrown";
    return RiotError::decodingFailed();
}

// GoogleTest builds a new fixture object for each test, so routes, recorded requests, the folder
// and the facade's loaded data do not carry over from one test to the next.
class FacadeTest : public testing::Test {
protected:
    // The members, sdk included, exist before this body runs, so the routes are added after the
    // facade was built. No lockfile is written here: the fake client is listening, but a test must
    // call writeLockfile() before the facade can find it.
    FacadeTest()
    {
        lcu.onGet(kSummonerPath, FakeLeagueClient::fixture("current-summoner.json"));
        backend.expectToken(kToken);
        staticData.serve(kVersionsPath, R"(["14.1.1","13.24.1"])");
        staticData.serve(kItemPath, testsupport::readFixture("StaticData/item.json"));
        staticData.serve(kChampionPath, testsupport::readFixture("StaticData/champion.json"));
    }

    // Called from the initializer of sdk, so it may use only members declared above sdk; those are
    // already constructed at that point.
    RiotGameSDK::Configuration configuration() const
    {
        return testsupport::facadeConfiguration(folder.path(), {&lcu, &live, &backend, &staticData});
    }

    // Makes the fake client discoverable. Call it again after a restart of the fake, because the
    // file on disk still describes the earlier run.
    void writeLockfile() const
    {
        lcu.writeLockfile(testsupport::fakeLockfilePath(folder.path()));
    }
    // Only computes the path and creates nothing, so tests can also use it to check that the file
    // does not exist.
    std::filesystem::path itemSetsFile() const
    {
        return testsupport::fakeInstallFolder(folder.path()) / "Config/ItemSets.json";
    }

    // The declaration order matters: members are constructed from top to bottom and destroyed in
    // reverse. The folder and the servers must exist before sdk is configured with them, and they
    // outlive it.
    testsupport::TemporaryFolder folder;
    FakeLeagueClient lcu;
    testsupport::FakeLiveClient live;
    testsupport::FakeBackend backend;
    testsupport::StaticFileServer staticData;
    RiotGameSDK sdk{configuration()};
};

// --- League client ---

TEST_F(FacadeTest, LeagueClientReadsConnectAndAskTheirEndpoint)
{
    writeLockfile();
    struct Case {
        const char* name;
        std::string path;
        // An empty fixture name means that the route is registered by hand before the loop;
        // otherwise the loop serves the named fixture under path.
        std::string fixture;
        std::function<void(const RiotGameSDK&)> call;
    };
    const Case cases[] = {
        {"rune pages", "/lol-perks/v1/pages", "",
         [](const RiotGameSDK& sdk) {
             // ASSERT_EQ returns from this lambda only, not from the test. It still protects
             // pages[0] on the next line from an empty list.
             const auto pages = sdk.fetchRunePages();
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(pages[0].name, "Lumarok Ahri");
         }},
        {"gameflow session", "/lol-gameflow/v1/session", "gameflow-session.json",
         [](const RiotGameSDK& sdk) { EXPECT_TRUE(sdk.fetchGameflowSession().phase); }},
        {"gameflow phase", "/lol-gameflow/v1/gameflow-phase", "",
         [](const RiotGameSDK& sdk) { EXPECT_EQ(sdk.fetchGameflowPhase(), "InProgress"); }},
        {"champion select", "/lol-champ-select/v1/session", "champ-select-session.json",
         [](const RiotGameSDK& sdk) { EXPECT_TRUE(sdk.fetchChampSelectSession().myTeam); }},
        {"ranked", "/lol-ranked/v1/ranked-stats/pu-7", "ranked-stats.json",
         [](const RiotGameSDK& sdk) { EXPECT_TRUE(sdk.fetchRankedStats("pu-7").soloQueue()); }},
        {"one game", "/lol-match-history/v1/games/42", "",
         [](const RiotGameSDK& sdk) { EXPECT_EQ(sdk.fetchLCUMatchGame(42).gameId, 42); }},
    };
    lcu.onGet("/lol-perks/v1/pages", FakeLeagueClient::json(R"([{"id":7,"name":"Lumarok Ahri","primaryStyleId":8100,"subStyleId":8300,"selectedPerkIds":[8112]}])"));
    lcu.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::json("\"InProgress\""));
    lcu.onGet("/lol-match-history/v1/games/42", FakeLeagueClient::json(R"({"gameId":42})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.fixture.empty())
            lcu.onGet(c.path, FakeLeagueClient::fixture(c.fixture));
        // Cleared right before the call, so the count of one below belongs to this case and not to
        // an earlier row.
        lcu.clearRequests();
        c.call(sdk);
        // The call's own request alone: the profile of a full connection is not asked.
        const auto requests = lcu.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().rawPath, c.path);
        EXPECT_TRUE(requests.front().authorized);
    }
}

TEST_F(FacadeTest, LeagueClientRequestErrorsPassUnchanged)
{
    writeLockfile();
    lcu.onGet("/lol-perks/v1/pages", FakeLeagueClient::status(500));
    EXPECT_EQ(riotErrorOf([&] { sdk.fetchRunePages(); }), RiotError::requestFailed(500));
    // Valid JSON of the wrong shape: an object where a list is expected. It has to surface as a
    // decoding error and not as an empty list of pages.
    lcu.onGet("/lol-perks/v1/pages", FakeLeagueClient::json(R"({"not":"a list"})"));
    EXPECT_EQ(riotErrorOf([&] { sdk.fetchRunePages(); }), RiotError::decodingFailed());
    // No route: the client's 404.
    EXPECT_EQ(riotErrorOf([&] { sdk.fetchGameflowSession(); }), RiotError::notFound());
}

TEST_F(FacadeTest, CreateRunePagePostsThePage)
{
    writeLockfile();
    lcu.on("POST", "/lol-perks/v1/pages", FakeLeagueClient::json("{}"));
    RunePage page;
    page.name = "Lumarok Ahri";
    page.primaryStyleId = 8100;
    page.selectedPerkIds = {8112, 8139};
    sdk.createRunePage(page);
    // Takes the last recorded request, so the check does not depend on what the facade may have
    // asked before the POST.
    const auto request = lcu.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/lol-perks/v1/pages");
    const auto body = json::parse(request.body);
    EXPECT_EQ(body.at("name"), "Lumarok Ahri");
    // Both sides are parsed JSON, so the comparison covers values and order but not spacing.
    EXPECT_EQ(body.at("selectedPerkIds"), json::parse("[8112,8139]"));
}

TEST_F(FacadeTest, MatchHistoryOfTheCurrentSummonerOrOfAPlayer)
{
    writeLockfile();
    const std::string current = "/lol-match-history/v1/products/lol/current-summoner/matches";
    // The current summoner has games 1 and 2 and player pu-9 has game 9, so the returned ids show
    // which address was asked.
    lcu.onGet(current, FakeLeagueClient::json(R"({"games":{"games":[{"gameId":1},{"gameId":2}]}})"));
    lcu.onGet("/lol-match-history/v1/products/lol/pu-9/matches",
              FakeLeagueClient::json(R"({"games":{"games":[{"gameId":9}]}})"));

    struct Case {
        std::optional<std::string> puuid;
        std::vector<std::int64_t> gameIds;
    };
    // An empty PUUID counts as none: "" gives the current summoner's games {1, 2}, exactly like
    // nullopt, and must not end up as an empty path segment.
    const Case cases[] = {{std::nullopt, {1, 2}}, {"", {1, 2}}, {"pu-9", {9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.puuid.value_or("(none)"));
        std::vector<std::int64_t> ids;
        // A game without an id would appear as -1 and break the comparison, so it cannot go
        // unnoticed.
        for (const auto& game : sdk.fetchLCUMatchHistory(c.puuid))
            ids.push_back(game.gameId.value_or(-1));
        EXPECT_EQ(ids, c.gameIds);
    }

    // An answer without games, or without a list in them, is an empty history.
    for (const char* body : {R"({})", R"({"games":{"gameCount":0}})"}) {
        SCOPED_TRACE(body);
        lcu.onGet(current, FakeLeagueClient::json(body));
        EXPECT_TRUE(sdk.fetchLCUMatchHistory(std::nullopt).empty());
    }
}

TEST_F(FacadeTest, WithoutALeagueClientEveryClientOperationFailsAndNoFileIsWritten)
{
    // The installation is there, the client does not run.
    std::filesystem::create_directories(testsupport::fakeInstallFolder(folder.path()));
    // The planner rows carry a set id and champions because blank ones are refused with
    // requestFailed(400) in another test. Here the error to be seen is the one from looking for
    // the client.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"fetchRunePages", [&] { sdk.fetchRunePages(); }},
        {"createRunePage", [&] { sdk.createRunePage(RunePage{}); }},
        {"fetchLCUMatchHistory", [&] { sdk.fetchLCUMatchHistory(std::nullopt); }},
        {"fetchLCUMatchGame", [&] { sdk.fetchLCUMatchGame(1); }},
        {"fetchGameflowSession", [&] { sdk.fetchGameflowSession(); }},
        {"fetchRankedStats", [&] { sdk.fetchRankedStats("pu"); }},
        {"fetchGameflowPhase", [&] { sdk.fetchGameflowPhase(); }},
        {"fetchChampSelectSession", [&] { sdk.fetchChampSelectSession(); }},
        {"applyRunePage", [&] { sdk.applyRunePage(RunePage{}); }},
        {"applyItemSets", [&] { sdk.applyItemSets({ItemSet{}}, 103, "lumarok-"); }},
        {"replaceAllAppItemSets", [&] { sdk.replaceAllAppItemSets({ItemSet{}}, "lumarok-"); }},
        {"saveTftPlannerTeam", [&] { sdk.saveTftPlannerTeam("TFTSet17", {"TFT17_Ahri"}, "lumarok-import"); }},
        {"replaceTftPlannerTeams", [&] { sdk.replaceTftPlannerTeams("TFTSet17", {{"Team", {"TFT17_Ahri"}}}); }},
    };
    for (const auto& [name, call] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(riotErrorOf(call), RiotError::lcuNotRunning());
    }
    // The fake client is listening all the time, so an empty request list shows that the facade
    // contacts nothing without a lockfile.
    EXPECT_TRUE(lcu.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(itemSetsFile()));
}

TEST_F(FacadeTest, ARestartedLeagueClientIsFoundByTheNextCall)
{
    lcu.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::json("\"Lobby\""));
    writeLockfile();
    EXPECT_EQ(sdk.fetchGameflowPhase(), "Lobby");

    // Stopping the server leaves its lockfile on disk. The facade therefore still finds a
    // candidate but cannot connect, which gives connectionFailed; lcuNotRunning is the answer when
    // no lockfile exists.
    lcu.stop();
    EXPECT_EQ(riotErrorOf([&] { sdk.fetchGameflowPhase(); }).kind(), RiotError::Kind::connectionFailed);

    // The restart changes the password, so the lockfile has to be written after it. The same
    // facade object must then pick up the new credentials without being rebuilt.
    lcu.restart("second-password");
    writeLockfile();
    // Drops the requests from before the restart. The loop below then fails if one of the later
    // requests still carries the old password.
    lcu.clearRequests();
    EXPECT_EQ(sdk.fetchGameflowPhase(), "Lobby");
    for (const auto& request : lcu.requests())
        EXPECT_TRUE(request.authorized);
}

TEST_F(FacadeTest, ACandidateThatDoesNotAnswerGivesWayToTheNext)
{
    lcu.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::json("\"Lobby\""));
    // The discovered League client comes second, behind a lockfile left by an earlier run.
    lcu.writeLockfile(folder.path() / "home/Library/Application Support/League of Legends/lockfile");
    const std::string first = "home/Library/Application Support/Riot Games/League of Legends/lockfile";
    // Another client's port that refuses the old password.
    FakeLeagueClient restarted("new-password");
    // The fields are name, process id, port, password and protocol, separated by colons. The first
    // text points to a closed port, so connecting fails; the second reaches a live server with the
    // wrong password. Both must lead on to the next candidate.
    const std::string stale[] = {
        "LeagueClient:1:" + std::to_string(testsupport::closedLoopbackPort()) + ":pw:https",
        "LeagueClient:1:" + std::to_string(restarted.port()) + ":old-password:https",
    };
    for (const auto& text : stale) {
        SCOPED_TRACE(text);
        folder.write(first, text);
        lcu.clearRequests();
        EXPECT_EQ(sdk.fetchGameflowPhase(), "Lobby");
        // Only authorized requests are collected. Exactly one entry means that the working client
        // was asked for the phase once, without a repeat after the first candidate failed.
        std::vector<std::string> answered;
        for (const auto& request : lcu.requests())
            if (request.authorized)
                answered.push_back(request.rawPath);
        EXPECT_EQ(answered, std::vector<std::string>{"/lol-gameflow/v1/gameflow-phase"});
    }

    // A candidate that answers with an error is the answer: the next one is not asked.
    lcu.writeLockfile(folder.path() / first);
    lcu.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::status(500));
    lcu.clearRequests();
    EXPECT_EQ(riotErrorOf([&] { sdk.fetchGameflowPhase(); }), RiotError::requestFailed(500));
    EXPECT_EQ(lcu.requests().size(), 1u);
}

// A planner write whose client is lost in its middle, after it read the account (here the
// connection broken off at a team's champions deletion), ends there: the facade does not
// write it again into the client of the next lockfile.
TEST_F(FacadeTest, APlannerWriteLostInItsMiddleIsNotWrittenAgainIntoTheNextClient)
{
    testsupport::FakeTftPlanner planner(lcu);
    // This client takes the place that is tried first, and next takes the second one. If the
    // facade repeated the write with the following candidate, it would land in next.
    lcu.writeLockfile(folder.path() / "home/Library/Application Support/Riot Games/League of Legends/lockfile");
    FakeLeagueClient next;
    testsupport::FakeTftPlanner nextPlanner(next);
    next.writeLockfile(folder.path() / "home/Library/Application Support/League of Legends/lockfile");
    // Only a DELETE on a path ending in "/champions" is answered with a broken connection.
    // Returning nullopt supplies no reply of its own for the other requests, so the write gets as
    // far as that deletion.
    planner.intercept = [](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "DELETE" && request.path.ends_with("/champions"))
            return FakeLeagueClient::droppedConnection();
        return std::nullopt;
    };
    // Both planner operations report the loss with a type of its own, so callers can tell a write
    // that stopped halfway from a client that was not found.
    EXPECT_THROW(sdk.replaceTftPlannerTeams("TFTSet17", {{"Neu", {"A"}}}), TftPlannerClientLost);
    EXPECT_THROW(sdk.saveTftPlannerTeam("TFTSet17", {"A"}, "lumarok-import"), TftPlannerClientLost);
    // The streamed message is evaluated only when the check fails, that is, when the list has
    // entries, so front() is valid there.
    EXPECT_TRUE(next.requests().empty()) << next.requests().front().method << " " << next.requests().front().path;
    EXPECT_TRUE(nextPlanner.setsWithTeams().empty());
}

TEST_F(FacadeTest, ApplyRunePageRewritesTheApplicationsPageAndMakesItCurrent)
{
    writeLockfile();
    // The only page is the application's own, an editable one with id 5. The id returns in the
    // expected PUT address, which shows that the page is rewritten in place.
    lcu.onGet("/lol-perks/v1/pages",
              FakeLeagueClient::json(R"([{"id":5,"name":"Lumarok Old","primaryStyleId":8000,"subStyleId":8100,
                                          "selectedPerkIds":[8005],"isEditable":true,"isDeletable":true}])"));
    lcu.on("PUT", "/lol-perks/v1/pages/5", FakeLeagueClient::json("{}"));
    lcu.on("PUT", "/lol-perks/v1/currentpage", FakeLeagueClient::json("{}"));
    RunePage page;
    page.name = "Lumarok Ahri";
    page.primaryStyleId = 8100;
    page.subStyleId = 8300;
    page.selectedPerkIds = {8112};
    sdk.applyRunePage(page);
    // Reads are skipped because only the changes matter. The checks below ask whether both writes
    // happened; they fix neither the order nor the absence of further writes.
    std::vector<std::string> writes;
    for (const auto& request : lcu.requests())
        if (request.method != "GET")
            writes.push_back(request.method + " " + request.path);
    EXPECT_NE(std::find(writes.begin(), writes.end(), "PUT /lol-perks/v1/pages/5"), writes.end());
    EXPECT_NE(std::find(writes.begin(), writes.end(), "PUT /lol-perks/v1/currentpage"), writes.end());
}

TEST_F(FacadeTest, TeamPlannerOperationsReachTheClientWithTheirArguments)
{
    writeLockfile();
    // The set id goes first; the champions are the facade's second argument.
    EXPECT_EQ(riotErrorOf([&] { sdk.saveTftPlannerTeam("TFTSet17", {}, "lumarok-import"); }),
              RiotError::requestFailed(400));
    EXPECT_EQ(riotErrorOf([&] { sdk.saveTftPlannerTeam(" ", {"TFT17_Ahri"}, "lumarok-import"); }),
              RiotError::requestFailed(400));
    EXPECT_EQ(riotErrorOf([&] { sdk.replaceTftPlannerTeams("TFTSet17", {{"Empty", {}}}); }),
              RiotError::requestFailed(400));

    // A client without a planner: the set is still selected by its id before the error.
    lcu.clearRequests();
    // Accepts any exception, because the point is how far the call gets and not which error ends
    // it.
    EXPECT_ANY_THROW(sdk.saveTftPlannerTeam("TFTSet17", {"TFT17_Ahri"}, "lumarok-import"));
    bool setSelected = false;
    // The body is a JSON string, so the quotation marks belong to the expected text. The flag
    // stays true once a matching PATCH was seen, whatever follows it.
    for (const auto& request : lcu.requests())
        setSelected = setSelected || (request.method == "PATCH" && request.body == "\"TFTSet17\"");
    EXPECT_TRUE(setSelected);
}

// --- Live Client ---

TEST_F(FacadeTest, LiveGameDataAndAvailability)
{
    // The route is named without a leading slash, and the calls below have to use the same
    // spelling to replace this answer.
    live.setAnswer("liveclientdata/allgamedata", {200, testsupport::readFixture("LiveClient/allgamedata.json")});
    const auto snapshot = sdk.fetchLiveGameData();
    EXPECT_FALSE(snapshot.players.empty());
    EXPECT_TRUE(sdk.isLiveClientAvailable());

    // An error status and a closed port: unavailable, never an exception.
    live.setAnswer("liveclientdata/allgamedata", {404, "{}"});
    EXPECT_FALSE(sdk.isLiveClientAvailable());
    // The two failures differ for callers of fetchLiveGameData(): an error status becomes the
    // RiotError liveClientUnavailable(), while a closed port further down leaves as
    // http::TransportError. isLiveClientAvailable() turns both into false.
    EXPECT_EQ(riotErrorOf([&] { sdk.fetchLiveGameData(); }), RiotError::liveClientUnavailable());
    live.stop();
    EXPECT_FALSE(sdk.isLiveClientAvailable());
    EXPECT_THROW(sdk.fetchLiveGameData(), http::TransportError);
}

// --- Static game data ---

TEST_F(FacadeTest, DataDragonLoadsOnceAndFeedsTheIconAddresses)
{
    // Nothing loaded yet: no version, no icons.
    EXPECT_EQ(sdk.dataDragonVersion(), "");
    // The address functions return an empty optional until a version is known, so callers must be
    // ready for no icon at all.
    EXPECT_FALSE(sdk.profileIconURL(29));
    EXPECT_FALSE(sdk.championIconURL(103, std::nullopt));
    EXPECT_FALSE(sdk.itemIconURL(3006));
    // Asking for a version or an icon must not start a download. Loading happens only through the
    // explicit calls below.
    EXPECT_EQ(staticData.totalRequests(), 0);

    const auto snapshot = sdk.loadDataDragonSnapshot();
    EXPECT_EQ(snapshot.version, "14.1.1");
    EXPECT_EQ(sdk.itemGoldLookup().goldTotal(3006), 1100);
    // The number is recorded instead of written out, so the test allows the first load any number
    // of files and only forbids further requests after it.
    const int requests = staticData.totalRequests();
    sdk.initializeStaticData();
    EXPECT_EQ(sdk.loadDataDragonSnapshot().version, "14.1.1");
    EXPECT_EQ(staticData.totalRequests(), requests);

    EXPECT_EQ(sdk.dataDragonVersion(), "14.1.1");
    EXPECT_EQ(sdk.profileIconURL(29), RiotDataDragonURLBuilder::profileIconURL("14.1.1", 29));
    EXPECT_EQ(sdk.itemIconURL(3006), RiotDataDragonURLBuilder::itemIconURL("14.1.1", 3006));
    // Champion 62 has the Data Dragon key "MonkeyKing" but the display name "Wukong". The address
    // is built from the key, so the lookup by id and the lookup by name must both translate to it.
    const auto wukong = RiotDataDragonURLBuilder::championSquareURL("14.1.1", "MonkeyKing");
    // Without this check two empty optionals would compare equal below, and the icon checks would
    // pass without an address.
    ASSERT_TRUE(wukong);
    EXPECT_EQ(sdk.championIconURL(62, std::nullopt), wukong);
    EXPECT_EQ(sdk.championIconURL(std::nullopt, "Wukong"), wukong);
    EXPECT_FALSE(sdk.championIconURL(99999, std::nullopt));
}

TEST_F(FacadeTest, DataDragonFailuresAreThrown)
{
    // Replaces the version list from the constructor with an empty one. The answer itself
    // succeeds, but there is no version to load, which is reported as itemDataNotLoaded().
    staticData.serve(kVersionsPath, "[]");
    EXPECT_EQ(riotErrorOf([&] { sdk.loadDataDragonSnapshot(); }), RiotError::itemDataNotLoaded());
    staticData.serve(kVersionsPath, "", 503);
    EXPECT_ANY_THROW(sdk.initializeStaticData());
    // A failed load leaves the version empty, the same state as before the first attempt, so the
    // icon functions still have nothing to build on.
    EXPECT_EQ(sdk.dataDragonVersion(), "");
}

TEST_F(FacadeTest, MerakiCooldownsAndTheAbilityCatalog)
{
    // Only the ability "R" is present, with one cooldown value for each of its ranks: 130, 105,
    // 80.
    staticData.serve(kAhriPath,
                     R"({"abilities":{"R":[{"cooldown":{"modifiers":[{"values":[130,105,80],"units":["","",""]}]}}]}})");
    // The spell's id comes from its "key" text, so "4" is found again as summonerSpellCooldown(4),
    // with the first cooldown value, 300.
    staticData.serve(kSpellPath, R"({"data":{"SummonerFlash":{"key":"4","cooldown":[300]}}})");
    // The parentheses around the vector keep the preprocessor from reading the commas in the
    // braces as further macro arguments.
    EXPECT_EQ(sdk.ultimateCooldowns("Ahri"), (std::vector<double>{130, 105, 80}));
    // No file is served for this name. The result is empty and nothing is thrown, so one unknown
    // champion does not stop the caller.
    EXPECT_FALSE(sdk.ultimateCooldowns("Nobody"));

    // Without champions only the summoner spells are loaded.
    staticData.resetCounts();
    // Nothing was loaded before this call. The version is an argument, and with no champions to
    // translate the champion list is not needed, so the spell file is the single request.
    const auto spellsOnly = sdk.makeAbilityCatalog("14.1.1", {});
    EXPECT_EQ(spellsOnly->summonerSpellCooldown(4), 300);
    EXPECT_EQ(staticData.totalRequests(), 1);

    // Champion ids are looked up by their Data Dragon key.
    sdk.loadDataDragonSnapshot();
    const auto catalog = sdk.makeAbilityCatalog("14.1.1", {103, 99999});
    // Ranks count from 1, so rank 3 picks the third of 130, 105, 80, which is 80.
    EXPECT_EQ(catalog->ultimateCooldown(103, 3), 80);
    EXPECT_EQ(catalog->summonerSpellCooldown(4), 300);
    // An id without a champion gives no cooldown and does not fail the catalog; the entries for
    // 103 and for the spell are there all the same.
    EXPECT_FALSE(catalog->ultimateCooldown(99999, 1));
}

// --- Riot data through the backend ---

TEST_F(FacadeTest, ProxyClientNeedsATokenAndAKnownPlatform)
{
    // Token and platform are both unusable here, and unauthorized() shows that the token is
    // checked first.
    EXPECT_EQ(riotErrorOf([&] { sdk.makeProxyClient("", "nowhere"); }), RiotError::unauthorized());
    // The error carries the platform text as it was given, so the message names the input that was
    // refused.
    EXPECT_EQ(riotErrorOf([&] { sdk.makeProxyClient(kToken, "Nowhere 1"); }), RiotError::invalidURL("Nowhere 1"));
    // An alias is accepted and normalized: "EUW" becomes the platform id "euw1".
    EXPECT_EQ(sdk.makeProxyClient(kToken, "EUW").platformId(), "euw1");

    // Every Riot-data operation stops there, before any request.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> operations = {
        {"fetchRecentMatches", [&](const std::string& t) { sdk.fetchRecentMatches(t, "pu-1", "euw1", 5); }},
        {"fetchMatchTimeline", [&](const std::string& t) { sdk.fetchMatchTimeline(t, "EUW1_1", "euw1"); }},
        {"fetchChampionMasteries", [&](const std::string& t) { sdk.fetchChampionMasteries(t, "pu-1", "euw1"); }},
        {"fetchAccountByRiotId", [&](const std::string& t) { sdk.fetchAccountByRiotId(t, "Name", "EUW", "euw1"); }},
        {"fetchMatch", [&](const std::string& t) { sdk.fetchMatch(t, "EUW1_1", std::nullopt, std::nullopt, std::nullopt); }},
    };
    for (const auto& [name, call] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(riotErrorOf([&] { call(""); }), RiotError::unauthorized());
    }
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(FacadeTest, RiotDataOperationsAskTheProxy)
{
    const std::string match = testsupport::readFixture("Riot/match.json");
    backend.on("GET", "/api/v1/mastery/by-puuid/pu-1", FakeAnswer::json(testsupport::readFixture("Riot/champion-masteries.json")));
    // The space in the game name has to arrive as "%20". A name sent without encoding would not
    // match this route.
    backend.on("GET", "/api/v1/account/by-riot-id/Some%20Name/EUW", FakeAnswer::json(testsupport::readFixture("Riot/account.json")));
    // The timeline is registered under the bare number and the match under the number with its
    // prefix. Each call therefore succeeds only if the id is passed through in the one case and
    // completed in the other.
    backend.on("GET", "/api/v1/matches/7412598630/timeline", FakeAnswer::json(testsupport::readFixture("Riot/match-timeline.json")));
    backend.on("GET", "/api/v1/matches/EUW1_7412598630", FakeAnswer::json(match));

    EXPECT_FALSE(sdk.fetchChampionMasteries(kToken, "pu-1", "EUW1").empty());
    EXPECT_FALSE(sdk.fetchAccountByRiotId(kToken, "Some Name", "EUW", "euw1").puuid.empty());
    // The timeline takes the match id as given.
    sdk.fetchMatchTimeline(kToken, "7412598630", "euw1");
    // A bare game number is completed with the platform hint.
    EXPECT_EQ(sdk.fetchMatch(kToken, "7412598630", "EUW1", std::nullopt, std::nullopt).metadata.matchId,
              "EUW1_7412598630");

    const auto requests = backend.requests();
    // Four operations and four requests: none of them asks twice or looks something up on the
    // side. The loop then checks that each one carried the token.
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& request : requests)
        EXPECT_EQ(request.header("Authorization"), "Bearer " + kToken);

    // The proxy's errors pass unchanged.
    backend.on("GET", "/api/v1/mastery/by-puuid/pu-2", FakeAnswer::json("{}", 401));
    EXPECT_EQ(riotErrorOf([&] { sdk.fetchChampionMasteries(kToken, "pu-2", "euw1"); }), RiotError::unauthorized());
}

TEST_F(FacadeTest, RecentMatchesLeaveOutMatchesThatFail)
{
    const std::string match = testsupport::readFixture("Riot/match.json");
    backend.on("GET", "/api/v1/matches/by-puuid/pu-1/ids", FakeAnswer::json(R"(["EUW1_7412598630","EUW1_2"])"));
    backend.on("GET", "/api/v1/matches/EUW1_7412598630", FakeAnswer::json(match));
    // The second of the two listed matches fails on the server. It has to drop out of the result
    // without taking the first one with it.
    backend.on("GET", "/api/v1/matches/EUW1_2", FakeAnswer::json("{}", 500));
    const auto matches = sdk.fetchRecentMatches(kToken, "pu-1", "euw1", 2);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].metadata.matchId, "EUW1_7412598630");

    // A failing id list fails the operation and loads no match.
    backend.on("GET", "/api/v1/matches/by-puuid/pu-2/ids", FakeAnswer::json("{}", 503));
    // Taken after the new route is set and before the call, so the difference of one below is the
    // id list request alone.
    const auto before = backend.requests().size();
    EXPECT_EQ(riotErrorOf([&] { sdk.fetchRecentMatches(kToken, "pu-2", "euw1", 2); }).kind(),
              RiotError::Kind::serviceUnavailable);
    EXPECT_EQ(backend.requests().size(), before + 1);
}

TEST(RiotGameSDKShared, OneInstanceForEveryThread)
{
    // Each thread writes only its own element, so the vector needs no lock, and its size does not
    // change while the threads run.
    std::vector<RiotGameSDK*> seen(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop variable moves on while the threads are
    // still starting.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &RiotGameSDK::shared(); });
    // All threads are joined before the pointers are compared, which makes their writes visible
    // here.
    for (auto& thread : threads)
        thread.join();
    for (auto* instance : seen)
        EXPECT_EQ(instance, seen.front());
}

TEST(RiotGameSDKShared, TakesTheConfigurationGivenBeforeFirstUse)
{
    testsupport::TemporaryFolder folder;
    testsupport::StaticFileServer staticData;
    // The server delivers proper image bytes, so the download itself works. The failure expected
    // below can then come only from the image check in the configuration, which refuses
    // everything.
    staticData.serve("/cdn/img/perk-images/Styles/Domination.png", testsupport::pngBytes);
    // Starts from the default values and changes just the cache folder, the Data Dragon address
    // and the image check.
    RiotGameSDK::Configuration configuration;
    configuration.cachesFolder = folder.path();
    configuration.dataDragonBaseURL = staticData.baseUrl();
    configuration.imageCheck = [](std::string_view) { return false; };
    // ctest runs every test in a process of its own; in a longer run the shared facade may
    // exist already.
    if (!RiotGameSDK::configureShared(configuration))
        GTEST_SKIP() << "the shared facade already exists in this process";

    auto& shared = RiotGameSDK::shared();
    EXPECT_EQ(shared.assetManager()->cacheDirectory(), folder.path() / "RiotAssets");
    EXPECT_EQ(riotErrorOf([&] { shared.assetManager()->runeIcon("Styles/Domination"); }).kind(),
              RiotError::Kind::assetDownloadFailed)
        << "the image check reaches the asset manager";
    // Once the shared facade exists, a further configuration is refused with false and changes
    // nothing: the instance and its cache folder stay the same, as the next two checks confirm.
    EXPECT_FALSE(RiotGameSDK::configureShared(RiotGameSDK::Configuration::system()));
    EXPECT_EQ(&RiotGameSDK::shared(), &shared);
    EXPECT_EQ(shared.assetManager()->cacheDirectory(), folder.path() / "RiotAssets");
}


// --- The signed-in player's profile ---

class ProfileFacadeTest : public FacadeTest {
protected:
    // The backend's values differ on purpose from those in connection(): "Webname" against
    // "Clientname" and level 301 against 30. The value in a snapshot thus shows which source it
    // came from.
    ProfileFacadeTest()
    {
        backend.on("GET", "/api/v1/account/by-puuid/pu-1",
                   FakeAnswer::json(R"({"puuid":"pu-1","gameName":"Webname","tagLine":"W1"})"));
        backend.on("GET", "/api/v1/summoner/by-puuid/pu-1",
                   FakeAnswer::json(R"({"puuid":"pu-1","summonerId":"s-web","profileIconId":7,"summonerLevel":301})"));
        backend.on("GET", "/api/v1/league/by-puuid/pu-1",
                   FakeAnswer::json(R"([{"queueType":"RANKED_SOLO_5x5","tier":"GOLD","rank":"II","leaguePoints":40,"wins":12,"losses":8}])"));
    }

    // Builds the connection by hand, so these tests need neither a lockfile nor the fake client.
    // The default PUUID matches the backend routes above; a test passes another one to reach
    // different routes.
    static LCUConnectionResult connection(std::optional<std::string> platformId, std::optional<std::string> puuid = "pu-1")
    {
        LCUConnectionResult result;
        result.summoner.puuid = std::move(puuid);
        result.summoner.gameName = "Clientname";
        result.summoner.summonerLevel = 30;
        result.platformId = std::move(platformId);
        return result;
    }
};

TEST_F(ProfileFacadeTest, WithoutTokenOrKnownPlatformTheProfileComesFromTheLeagueClientAlone)
{
    struct Case {
        const char* name;
        std::optional<std::string> token;
        std::optional<std::string> platformId;
    };
    // Each row spoils just one condition: no token, an empty token, no platform, or a platform
    // that is not known. An empty token counts as none, and an unknown platform is not an error
    // here, unlike in makeProxyClient().
    const Case cases[] = {
        {"no token", std::nullopt, "euw1"},
        {"empty token", "", "euw1"},
        {"no platform", kToken, std::nullopt},
        {"unknown platform", kToken, "xx9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = sdk.loadProfileSnapshot(c.token, connection(c.platformId));
        // Ends the test before the snapshot is dereferenced in case the optional is empty.
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->gameName, "Clientname");
        EXPECT_EQ(snapshot->summonerLevel, 30);
        EXPECT_FALSE(snapshot->didLoadREST);
    }
    // The profile must come from the connection without even an attempt at the backend, in all
    // four cases.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ProfileFacadeTest, WithTokenAndPlatformTheRiotDataWins)
{
    // The platform may be written as an alias.
    const auto snapshot = sdk.loadProfileSnapshot(kToken, connection("EUW"));
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->didLoadREST);
    EXPECT_EQ(snapshot->riotId, "Webname#W1");
    EXPECT_EQ(snapshot->summonerLevel, 301);
    EXPECT_EQ(snapshot->summonerId, "s-web");
    EXPECT_EQ(snapshot->platformId, "euw1");
    EXPECT_EQ(snapshot->soloRankTier, "GOLD");
    EXPECT_EQ(snapshot->soloWins, 12);

    // Failing lookups only leave their parts empty.
    backend.on("GET", "/api/v1/account/by-puuid/pu-2", FakeAnswer::json("{}", 401));
    backend.on("GET", "/api/v1/summoner/by-puuid/pu-2",
               FakeAnswer::json(R"({"puuid":"pu-2","summonerId":"s-2","profileIconId":7,"summonerLevel":301})"));
    backend.on("GET", "/api/v1/league/by-puuid/pu-2", FakeAnswer::json("{}", 503));
    const auto partial = sdk.loadProfileSnapshot(kToken, connection("euw1", "pu-2"));
    ASSERT_TRUE(partial);
    // One successful lookup is enough for this flag. The result is mixed: the level 301 comes from
    // the backend, the name from the connection, and the rank stays empty.
    EXPECT_TRUE(partial->didLoadREST);
    EXPECT_EQ(partial->gameName, "Clientname");
    EXPECT_EQ(partial->summonerLevel, 301);
    EXPECT_FALSE(partial->soloRankTier);
}

TEST_F(ProfileFacadeTest, NoPuuidNoProfile)
{
    // Token and platform are usable in both calls, so the PUUID is the only reason for the empty
    // result. A PUUID of "" is treated like none.
    EXPECT_FALSE(sdk.loadProfileSnapshot(kToken, connection("euw1", std::nullopt)));
    EXPECT_FALSE(sdk.loadProfileSnapshot(kToken, connection("euw1", "")));
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ProfileFacadeTest, ConnectAndLoadReturnsTheProfileOrTheError)
{
    // The result holds either a profile or an exception pointer. A profile, or an exception that
    // is not a RiotError, gives nullopt here, so the comparison with an expected error fails in
    // both situations.
    const auto errorOf = [](const RiotGameSDK::ProfileResult& result) -> std::optional<RiotError> {
        const auto* error = std::get_if<std::exception_ptr>(&result);
        if (!error)
            return std::nullopt;
        // The exception behind an exception_ptr can only be inspected by throwing it again and
        // catching it by type.
        try {
            std::rethrow_exception(*error);
        } catch (const RiotError& riotError) {
            return riotError;
        } catch (...) {
            return std::nullopt;
        }
    };
    // No League client.
    EXPECT_EQ(errorOf(sdk.connectAndLoadProfile(kToken)), RiotError::lcuNotRunning());

    writeLockfile();
    // Kept in a named variable because get_if returns a pointer into it, and the checks below read
    // through that pointer. Without a token the profile comes from the client alone.
    const auto result = sdk.connectAndLoadProfile(std::nullopt);
    const auto* snapshot = std::get_if<RiotSummonerProfileSnapshot>(&result);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->gameName, "Nachtfalke");
    EXPECT_EQ(snapshot->summonerId, "84736251");

    // A summoner without a PUUID.
    lcu.onGet(kSummonerPath, FakeLeagueClient::json(R"({"displayName":"Someone","summonerId":1})"));
    // The second address has to be replaced as well, so that neither answer contains a PUUID. The
    // connection itself works, and the outcome is notFound() inside the result, not a thrown
    // exception.
    lcu.onGet(kSummonerPath + "/summoner-profile", FakeLeagueClient::json(R"({"displayName":"Someone"})"));
    EXPECT_EQ(errorOf(sdk.connectAndLoadProfile(kToken)), RiotError::notFound());
}


// --- Item sets: the client first, then "ItemSets.json" ---

class ItemSetFacadeTest : public FacadeTest {
protected:
    // Runs after the base constructor, so the client and the folder are ready. The client and the
    // file start with the same three sets: an app set for champion 103, an app set for champion 62
    // and a user's set for 103. That way one expected list serves both places.
    ItemSetFacadeTest()
    {
        writeLockfile();
        lcu.onGet(setsPath, FakeLeagueClient::json(R"({"accountId":1,"itemSets":[
            {"title":"old app set","uid":"lumarok-old","associatedChampions":[103],"associatedMaps":[],"blocks":[],"sortrank":0},
            {"title":"other champion","uid":"lumarok-other","associatedChampions":[62],"associatedMaps":[],"blocks":[],"sortrank":0},
            {"title":"mine","uid":"user-1","associatedChampions":[103],"associatedMaps":[],"blocks":[],"sortrank":0}]})"));
        lcu.on("PUT", setsPath, FakeLeagueClient::json("{}"));
        // The path is made relative because the write goes through the temporary folder object,
        // while itemSetsFile() returns the path with that folder in front.
        folder.write(std::filesystem::relative(itemSetsFile(), folder.path()), R"({"itemSets":[
            {"title":"old app set","uid":"lumarok-old","associatedChampions":[103],"associatedMaps":[],"blocks":[],"sortrank":0},
            {"title":"other champion","uid":"lumarok-other","associatedChampions":[62],"associatedMaps":[],"blocks":[],"sortrank":0},
            {"title":"mine","uid":"user-1","associatedChampions":[103],"associatedMaps":[],"blocks":[],"sortrank":0}]})");
    }

    // Its uid carries the "lumarok-" prefix that the tests pass to the facade, which marks the set
    // as the application's own.
    static ItemSet newSet()
    {
        ItemSet set;
        set.title = "new app set";
        set.uid = "lumarok-new";
        set.associatedChampions = {103};
        return set;
    }

    // Keeps the order of the document, so the expected lists also fix where a new set is placed.
    // at() throws when a field is absent, which fails the test instead of returning a shorter
    // list.
    static std::vector<std::string> uidsOf(const std::string& document)
    {
        const auto parsed = json::parse(document);
        std::vector<std::string> uids;
        for (const auto& set : parsed.at("itemSets"))
            uids.push_back(set.at("uid").get<std::string>());
        return uids;
    }
    // The uids of the sets in the last PUT body and in the file.
    std::vector<std::string> clientUids() const
    {
        std::vector<std::string> uids;
        for (const auto& request : lcu.requests())
            if (request.method == "PUT" && request.path == setsPath) {
                // Assigned and not appended, so a later PUT replaces the earlier one. Without a
                // PUT the list stays empty.
                uids = uidsOf(request.body);
            }
        return uids;
    }
    std::vector<std::string> fileUids() const
    {
        return uidsOf(testsupport::readFile(itemSetsFile()));
    }

    // The number in the path is the summoner id that the fixture's current summoner reports.
    // Routes under another id would not be found by the facade.
    const std::string setsPath = "/lol-item-sets/v1/item-sets/84736251/sets";
};

TEST_F(ItemSetFacadeTest, ReplacementsReachTheClientAndThenTheFile)
{
    struct Case {
        const char* name;
        std::function<void(const RiotGameSDK&)> call;
        std::vector<std::string> expected;
    };
    // With champion 103, "lumarok-old" goes because prefix and champion both match;
    // "lumarok-other" belongs to 62 and stays. Replacing all app sets drops both. "user-1" lacks
    // the prefix and survives either way, and the new set comes last.
    const Case cases[] = {
        {"one champion", [](const RiotGameSDK& sdk) { sdk.applyItemSets({newSet()}, 103, "lumarok-"); },
         {"lumarok-other", "user-1", "lumarok-new"}},
        {"every champion", [](const RiotGameSDK& sdk) { sdk.replaceAllAppItemSets({newSet()}, "lumarok-"); },
         {"user-1", "lumarok-new"}},
    };
    const std::string original = testsupport::readFile(itemSetsFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case has changed the file, so its starting content is restored. The client
        // needs no reset, since its GET route keeps returning the same three sets.
        folder.write(std::filesystem::relative(itemSetsFile(), folder.path()), original);
        lcu.clearRequests();
        c.call(sdk);
        EXPECT_EQ(clientUids(), c.expected);
        EXPECT_EQ(fileUids(), c.expected);
    }
}

TEST_F(ItemSetFacadeTest, AFailedClientWriteLeavesTheFileAlone)
{
    // Reading the sets still works; only the write is refused. The error must reach the caller,
    // and the file must not run ahead of the client.
    lcu.on("PUT", setsPath, FakeLeagueClient::status(500));
    const std::string original = testsupport::readFile(itemSetsFile());
    EXPECT_EQ(riotErrorOf([&] { sdk.applyItemSets({newSet()}, 103, "lumarok-"); }), RiotError::requestFailed(500));
    EXPECT_EQ(riotErrorOf([&] { sdk.replaceAllAppItemSets({newSet()}, "lumarok-"); }), RiotError::requestFailed(500));
    // Compares the whole text, so even a rewrite with the same sets in another layout would be
    // noticed.
    EXPECT_EQ(testsupport::readFile(itemSetsFile()), original);
}

TEST_F(ItemSetFacadeTest, WithoutAnInstallationOnlyTheClientIsWritten)
{
    // Removes the folder that the constructor filled, and the item set file with it.
    std::filesystem::remove_all(testsupport::fakeInstallFolder(folder.path()));
    testsupport::LogCapture log;
    EXPECT_NO_THROW(sdk.applyItemSets({newSet()}, 103, "lumarok-"));
    EXPECT_EQ(clientUids(), (std::vector<std::string>{"lumarok-other", "user-1", "lumarok-new"}));
    EXPECT_NO_THROW(sdk.replaceAllAppItemSets({newSet()}, "lumarok-"));
    // "lumarok-other" is dropped from the sets that the route returns anew for each call, not from
    // what the previous call sent.
    EXPECT_EQ(clientUids(), (std::vector<std::string>{"user-1", "lumarok-new"}));
    // Searches the whole temporary folder, so a file written to some other place would be found
    // too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        EXPECT_NE(entry.path().filename(), "ItemSets.json") << entry.path();
    // Once for the facade's life.
    const std::string text = log.text();
    const std::string line = "ItemSets.json nicht geschrieben: keine League-of-Legends-Installation gefunden";
    // Has to come before the next check: if the line were absent, find and rfind would both return
    // npos and compare equal.
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The first and the last position are the same, so the line occurs exactly once although two
    // operations ran.
    EXPECT_EQ(text.find(line), text.rfind(line)) << text;
}

TEST_F(ItemSetFacadeTest, AFileThatCannotBeWrittenDoesNotFailTheOperation)
{
    // The file's place is taken by a folder: the client write stands, no error.
    std::filesystem::remove(itemSetsFile());
    std::filesystem::create_directories(itemSetsFile());
    EXPECT_NO_THROW(sdk.applyItemSets({newSet()}, 103, "lumarok-"));
    EXPECT_EQ(clientUids(), (std::vector<std::string>{"lumarok-other", "user-1", "lumarok-new"}));
    // The replacement of all app sets follows the same rule: once the client has accepted the
    // sets, trouble with the file does not reach the caller.
    EXPECT_NO_THROW(sdk.replaceAllAppItemSets({newSet()}, "lumarok-"));
}

} // namespace
