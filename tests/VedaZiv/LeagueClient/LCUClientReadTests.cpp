/*
 * Runs the client's read calls against a fake League client on the loopback and checks both the
 * value that comes back and the request that went out. A test registers answers for paths, builds
 * a client from the fake's credentials and session, makes its calls and then reads the requests
 * the fake has recorded. Errors are compared by the name of their kind, so one table can hold
 * successes and failures. The fallback test starts a server of its own for each case, because its
 * login endpoint has to answer differently on the first and on later requests.
 */
#include <functional>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/LeagueClient/LCUMatchHistoryLoader.h"
#include "tests/support/FakeLeagueClient.h"

using namespace vedaziv;
using testsupport::FakeLeagueClient;

namespace {

// GoogleTest builds a new fixture object for each test, so routes and recorded requests carry over
// only between the steps of one test.
class ReadOperations : public testing::Test {
protected:
    // The fake's session has to be passed along: a client built without it does not accept the
    // test CA.
    LCUClient client() const { return LCUClient(fake.credentials(), fake.session()); }
    FakeLeagueClient fake;
};

// Gives the name of the error kind, or "ok" when nothing is thrown. Only RiotError is caught;
// another exception leaves the helper and fails the test.
std::string errorKind(const std::function<void()>& operation)
{
    try {
        operation();
        return "ok";
    } catch (const RiotError& error) {
        return toString(error.kind());
    }
}

} // namespace

TEST_F(ReadOperations, EachReadAsksItsEndpoint)
{
    // `check` makes exactly one read and compares a value known from the fixture, so a wrong
    // decoding shows up as well as a wrong path.
    struct Case {
        const char* path;
        const char* fixture;
        std::function<void(const LCUClient&)> check;
    };
    // The game id 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. An id
    // that went through a double on its way into the path would arrive as ...992 and miss the
    // route. The negative id shows that the number is written as it is, without a range check.
    const Case cases[] = {
        {"/lol-summoner/v1/current-summoner", "current-summoner.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchCurrentSummonerPlain().summonerLevel, 287); }},
        {"/lol-login/v1/session", "login-session.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchLoginSession().platformId, "EUW1"); }},
        {"/lol-summoner/v1/summoner-profile", "current-summoner.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchSummonerProfile().tagLine, "EUW"); }},
        {"/lol-summoner/v1/current-summoner/summoner-profile", "summoner-profile.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchProfileSettings().backgroundSkinId, 103015); }},
        {"/lol-ranked/v1/current-ranked-stats", "ranked-stats.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchCurrentRankedStats().soloQueue()->tier, "PLATINUM"); }},
        {"/lol-match-history/v1/products/lol/current-summoner/matches", "match-history.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchCurrentMatchHistory().games->gameCount, 3); }},
        {"/lol-match-history/v1/games/9007199254740993", "match-history.json",
         [](const LCUClient& c) { EXPECT_FALSE(c.fetchMatchHistoryGame(9007199254740993LL).gameId); }},
        {"/lol-match-history/v1/games/-4", "match-history.json",
         [](const LCUClient& c) { c.fetchMatchHistoryGame(-4); }},
        {"/riotclient/region-locale", "region-locale.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchRegionLocale().region, "EUW"); }},
        {"/lol-platform-config/v1/initial-configuration", "platform-config.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchPlatformConfig().resolvedPlatformId(), "EUW1"); }},
        {"/lol-gameflow/v1/session", "gameflow-session.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchGameflowSession().phase, "InProgress"); }},
        {"/lol-champ-select/v1/session", "champ-select-session.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchChampSelectSession().localPlayerCellId, 2); }},
        {"/lol-perks/v1/inventory", "rune-inventory.json",
         [](const LCUClient& c) { EXPECT_EQ(c.fetchRuneInventory().pages->size(), 2u); }},
    };
    const auto lcu = client();
    for (const auto& c : cases) {
        fake.onGet(c.path, FakeLeagueClient::fixture(c.fixture));
        // Clearing before the call makes entry 0 below the request of this case.
        fake.clearRequests();
        c.check(lcu);
        // An ASSERT, because the next lines index the list. The count of one also shows that these
        // reads ask nothing besides their own endpoint.
        ASSERT_EQ(fake.requests().size(), 1u) << c.path;
        EXPECT_EQ(fake.requests()[0].method, "GET");
        EXPECT_EQ(fake.requests()[0].rawPath, c.path);
        EXPECT_TRUE(fake.requests()[0].authorized);
    }
}

TEST_F(ReadOperations, PuuidsGoIntoThePathAsOneEncodedSegment)
{
    const std::string puuid = "5d1a8c0e-3f6b-5a52";
    fake.onGet("/lol-ranked/v1/ranked-stats/" + puuid, FakeLeagueClient::fixture("ranked-stats.json"));
    fake.onGet("/lol-match-history/v1/products/lol/" + puuid + "/matches", FakeLeagueClient::fixture("match-history.json"));
    const auto lcu = client();
    EXPECT_TRUE(lcu.fetchRankedStats(puuid).soloQueue());
    EXPECT_EQ(lcu.fetchMatchHistory(puuid).games->games->size(), 3u);

    // Outside text cannot reach another endpoint or break the request.
    fake.clearRequests();
    // No route matches these ids, so both calls end as 404. That alone would not prove the
    // encoding, which is why the raw paths are compared below.
    EXPECT_EQ(errorKind([&] { lcu.fetchRankedStats("../../lol-login/v1/session"); }), "notFound");
    EXPECT_EQ(errorKind([&] { lcu.fetchMatchHistory("a b?x#y"); }), "notFound");
    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The slashes become %2F, so the text stays one segment. The dots may stay as they are, since
    // the segment holds more than dots.
    EXPECT_EQ(requests[0].rawPath, "/lol-ranked/v1/ranked-stats/..%2F..%2Flol-login%2Fv1%2Fsession");
    // A bare "?" would start the query and a bare "#" the fragment, and "/matches" would no longer
    // belong to the path.
    EXPECT_EQ(requests[1].rawPath, "/lol-match-history/v1/products/lol/a%20b%3Fx%23y/matches");
}

TEST_F(ReadOperations, GameflowPhaseIsPlainText)
{
    // Whitespace and quotes around the text go, a space inside it stays. An empty body and bytes
    // that are not UTF-8 both give an empty phase instead of an error.
    const std::pair<std::string, std::string> cases[] = {
        {"\"ChampSelect\"\n", "ChampSelect"},
        {"", ""},
        {" \t\"In Progress\"\r\n", "In Progress"},
        {"\"\"", ""},
        {"\xff\xfe", ""},
    };
    const auto lcu = client();
    for (const auto& [body, expected] : cases) {
        // The loop relies on a later registration for the same path replacing the earlier answer.
        fake.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::json(body));
        EXPECT_EQ(lcu.fetchGameflowPhase(), expected) << body;
    }
    // Unlike an unreadable body, a failed status is still thrown.
    fake.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::status(404));
    EXPECT_EQ(errorKind([&] { lcu.fetchGameflowPhase(); }), "notFound");
}

TEST_F(ReadOperations, CurrentSummonerFallsBackOverThreeEndpoints)
{
    const std::string current = "/lol-summoner/v1/current-summoner";
    const std::string login = "/lol-login/v1/session";
    const std::string profile = "/lol-summoner/v1/summoner-profile";
    using Reply = FakeLeagueClient::Reply;
    // The login endpoint can be asked twice, as the second and as the fourth step, hence two
    // answers for it.
    struct Case {
        const char* name;
        std::optional<Reply> current, firstLogin, profile, secondLogin; // none: no route (404)
        std::string expected;                                            // the gameName, or the error kind
        std::vector<std::string> asked;
    };
    // A null puuid leaves the key out, while "" writes an empty value.
    const auto summoner = [](const char* name, const char* puuid) {
        return FakeLeagueClient::json(std::string(R"({"gameName": ")") + name + "\"" + (puuid ? std::string(R"(, "puuid": ")") + puuid + "\"" : "") + "}");
    };
    const auto session = [](const char* name, const char* puuid) {
        if (!name)
            return FakeLeagueClient::json(R"({"platformId": "EUW1"})");
        return FakeLeagueClient::json(std::string(R"({"summoner": {"gameName": ")") + name + "\""
                                      + (puuid ? std::string(R"(, "puuid": ")") + puuid + "\"" : "") + "}}");
    };
    // The first two steps count only with a non-empty puuid; the profile and the second login are
    // taken without one. In "wrongShapeCountsAsFailure" the numeric puuid fails to decode, "Login"
    // has an empty puuid and the profile answers 500, so the second login supplies "Last". When
    // all steps fail, the last one decides the error: a login without a summoner is "notFound", a
    // 503 is "requestFailed".
    const Case cases[] = {
        {"currentWithPuuid", summoner("Current", "p1"), std::nullopt, std::nullopt, std::nullopt, "Current", {current}},
        {"emptyPuuidGoesOn", summoner("Current", ""), session("Login", "p2"), std::nullopt, std::nullopt, "Login", {current, login}},
        {"currentFailsLoginHasIt", std::nullopt, session("Login", "p2"), std::nullopt, std::nullopt, "Login", {current, login}},
        {"profileTakenWithoutPuuid", std::nullopt, session(nullptr, nullptr), summoner("Profile", nullptr), std::nullopt,
         "Profile", {current, login, profile}},
        {"wrongShapeCountsAsFailure", FakeLeagueClient::json(R"({"puuid": 5})"), session("Login", ""),
         FakeLeagueClient::status(500), session("Last", nullptr), "Last", {current, login, profile, login}},
        {"lastLoginWithoutSummoner", std::nullopt, std::nullopt, std::nullopt, session(nullptr, nullptr), "notFound",
         {current, login, profile, login}},
        {"lastLoginFails", std::nullopt, std::nullopt, std::nullopt, FakeLeagueClient::status(503), "requestFailed",
         {current, login, profile, login}},
    };
    for (const auto& c : cases) {
        // With a new server the recorded paths start empty and an endpoint without a route answers
        // 404.
        FakeLeagueClient server;
        if (c.current)
            server.onGet(current, *c.current);
        if (c.profile)
            server.onGet(profile, *c.profile);
        int loginCalls = 0;
        const auto first = c.firstLogin;
        const auto second = c.secondLogin;
        server.onGet(login, [&loginCalls, first, second](const FakeLeagueClient::Request&) {
            // The first request gets `first`, each later one `second`.
            const auto& reply = ++loginCalls == 1 ? first : second;
            return reply ? *reply : FakeLeagueClient::status(404);
        });
        const LCUClient lcu(server.credentials(), server.session());
        std::string result;
        try {
            result = lcu.fetchCurrentSummoner().gameName.value_or("<none>");
        } catch (const RiotError& error) {
            result = toString(error.kind());
        }
        EXPECT_EQ(result, c.expected) << c.name;
        // Compares the whole list, so an extra request or a changed order fails even when the name
        // is right.
        EXPECT_EQ(server.requestedPaths(), c.asked) << c.name;
    }
}

TEST_F(ReadOperations, CurrentSummonerOnAClosedPortReportsTheLastStep)
{
    // Every step meets the same refused connection, so the error that remains has that kind.
    const LCUClient closed({testsupport::closedLoopbackPort(), "pw", "LeagueClient"}, fake.session());
    EXPECT_EQ(errorKind([&] { closed.fetchCurrentSummoner(); }), "connectionFailed");
}

TEST_F(ReadOperations, MatchHistoryLoaderUnpacksTheGames)
{
    const auto lcu = client();
    const std::string path = "/lol-match-history/v1/products/lol/current-summoner/matches";
    fake.onGet(path, FakeLeagueClient::fixture("match-history.json"));
    const auto games = LCUMatchHistoryLoader::loadCurrentSummonerMatches(lcu);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].gameId, 7412369851);
    EXPECT_EQ(games[2].gameId, 7409987766);

    // A missing "games" object, a missing list and an empty list all mean no matches. The count of
    // 4 without a list shows that the count is not what decides.
    for (const char* body : {"{}", R"({"games": {"gameCount": 4}})", R"({"games": {"games": []}})"}) {
        fake.onGet("/lol-match-history/v1/products/lol/p1/matches", FakeLeagueClient::json(body));
        EXPECT_TRUE(LCUMatchHistoryLoader::loadMatches(lcu, "p1").empty()) << body;
    }
    // A game id given as text fails the whole load; the entry is not skipped.
    fake.onGet(path, FakeLeagueClient::json(R"({"games": {"games": [{"gameId": "1"}]}})"));
    EXPECT_EQ(errorKind([&] { LCUMatchHistoryLoader::loadCurrentSummonerMatches(lcu); }), "decodingFailed");
    EXPECT_EQ(errorKind([&] { LCUMatchHistoryLoader::loadMatches(lcu, "nobody"); }), "notFound");
}
