/*
 * Checks how the client turns paths into URLs, builds headers and bodies, maps statuses and
 * transport failures to errors, and what it logs. The URL tests only build values and need no
 * server; the others send requests to a fake client held by the fixture and then look at what it
 * recorded. Calls are wrapped as functions and run through one helper that turns success or error
 * into a short text, so that tables can compare them. Where a test needs a wrong password, a
 * closed port or a fired token, it builds its own client beside the fixture's.
 */
#include <algorithm>
#include <functional>
#include <regex>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/LeagueClient/LCUTftPlannerRecord.h"
#include "VedaZiv/LiveClient/RiotLocalURLSession.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using testsupport::FakeLeagueClient;

namespace {

// The error an operation throws, as "<kind>" or "<kind>(<status>)"; "ok" when none.
std::string outcome(const std::function<void()>& operation)
{
    try {
        operation();
        return "ok";
    } catch (const RiotError& error) {
        std::string text = toString(error.kind());
        // Only this kind gets a status. A 404 has a kind of its own, so "notFound" stands without
        // a number.
        if (error.kind() == RiotError::Kind::requestFailed)
            text += "(" + std::to_string(error.statusCode()) + ")";
        return text;
    } catch (const http::TransportError& error) {
        // The prefix keeps transport errors apart from RiotError kinds, so a cancellation cannot
        // pass for a failed request.
        return "transport:" + std::string(toString(error.kind()));
    }
}

// The fake lives as long as the test, so clients made by `client()` share its routes and its list
// of requests.
class RequestLayer : public testing::Test {
protected:
    LCUClient client() const { return LCUClient(fake.credentials(), fake.session()); }
    FakeLeagueClient fake;
};

} // namespace

TEST(LCUClientURL, JoinsPathsUnderTheLoopbackRoot)
{
    const LCUClient client({54321, "pw", "LeagueClient"});
    // A slash is put in front only when the path has none: "//lol-gameflow" keeps both of its
    // slashes and "" becomes "/". Escapes and a query pass through unchanged, so a caller has to
    // encode ids before joining them.
    const std::pair<const char*, const char*> cases[] = {
        {"lol-gameflow/v1/session", "https://127.0.0.1:54321/lol-gameflow/v1/session"},
        {"/lol-gameflow/v1/session", "https://127.0.0.1:54321/lol-gameflow/v1/session"},
        {"//lol-gameflow", "https://127.0.0.1:54321//lol-gameflow"},
        {"", "https://127.0.0.1:54321/"},
        {"a%20b?x=1", "https://127.0.0.1:54321/a%20b?x=1"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(client.makeURL(path), expected) << path;
    // Raw spaces, control characters, braces, non-ASCII bytes and a "%" without two hex digits
    // after it are refused, not escaped.
    for (const char* bad : {"a b", "a\nb", "a{b}", "caf\xc3\xa9", "100%", "%zz"}) {
        try {
            client.makeURL(bad);
            // Reached only when the call above did not throw.
            ADD_FAILURE() << bad;
        } catch (const RiotError& error) {
            EXPECT_EQ(error.kind(), RiotError::Kind::invalidURL);
            // The error carries the whole joined text with the bad part as it was given.
            EXPECT_EQ(error.payloadText(), "https://127.0.0.1:54321/" + std::string(bad));
        }
    }
}

TEST(LCUClientURL, RequestsCarryBasicAuthorizationAndJsonBodiesOnly)
{
    // The password holds a colon itself. Basic credentials are divided at the first colon, so it
    // can go in unescaped.
    const LCUClient client({54321, "pa:ss", "LeagueClient"});
    const auto get = client.makeRequest("x", "GET");
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.timeout, std::chrono::milliseconds(60'000));
    // One header in total: without a body there is no Content-Type.
    ASSERT_EQ(get.headers.size(), 1u);
    EXPECT_EQ(get.headers[0].name, "Authorization");
    EXPECT_EQ(get.headers[0].value, "Basic cmlvdDpwYTpzcw==");
    EXPECT_FALSE(get.body);

    const auto put = client.makeRequest("x", "PUT", json::Json{{"a", 1}});
    EXPECT_EQ(put.body, R"({"a":1})");
    // Checked by index, so the test also fixes that Content-Type comes first when there is a body.
    EXPECT_EQ(put.headers[0].name, "Content-Type");
    EXPECT_EQ(put.headers[0].value, "application/json");
}

TEST_F(RequestLayer, StatusesAndFailuresMapToRiotErrors)
{
    fake.onGet("/ok", FakeLeagueClient::json(R"({"gameName": "Nachtfalke"})"));
    fake.onGet("/empty", FakeLeagueClient::status(204));
    fake.onGet("/shape", FakeLeagueClient::json(R"({"gameName": 17})"));
    fake.onGet("/text", FakeLeagueClient::json("not json"));
    // The body is valid JSON each time, so the error must come from the status. The 302 shows that
    // a redirect counts as a failure and is not followed.
    for (const int status : {302, 400, 403, 409, 500, 503})
        fake.onGet("/status/" + std::to_string(status), FakeLeagueClient::status(status, "{}"));

    const auto lcu = client();
    // The path is captured by value because the returned function outlives this parameter.
    const auto summonerAt = [&](const std::string& path) { return [&lcu, path] { lcu.get<LCUSummoner>(path); }; };
    struct Case {
        std::string path;
        std::string expected;
    };
    // "missing" has no route and gives the fake's 404. "empty" succeeds with 204 but still fails,
    // because `get` has to decode a value and there is none.
    const Case cases[] = {
        {"ok", "ok"},
        {"missing", "notFound"},
        {"shape", "decodingFailed"},
        {"text", "decodingFailed"},
        {"empty", "decodingFailed"},
        {"status/302", "requestFailed(302)"},
        {"status/400", "requestFailed(400)"},
        {"status/403", "requestFailed(403)"},
        {"status/409", "requestFailed(409)"},
        {"status/500", "requestFailed(500)"},
        {"status/503", "requestFailed(503)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(summonerAt(c.path)), c.expected) << c.path;

    // The route exists for GET only, so DELETE on the same path gets a 404. With GET the empty 204
    // is accepted here, since no value has to be decoded.
    EXPECT_EQ(outcome([&] { lcu.sendWithoutResult(lcu.makeRequest("empty", "DELETE")); }), "notFound");
    EXPECT_EQ(outcome([&] { lcu.sendWithoutResult(lcu.makeRequest("empty", "GET")); }), "ok");
    EXPECT_EQ(lcu.getRaw("empty"), "");
    EXPECT_EQ(lcu.getRaw("ok"), R"({"gameName": "Nachtfalke"})");
}

TEST_F(RequestLayer, WrongPasswordClosedPortAndUntrustedServer)
{
    fake.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::fixture("current-summoner.json"));
    // Holds the client by reference, so the client must live until the function has run.
    const auto get = [](const LCUClient& lcu) { return [&lcu] { lcu.fetchCurrentSummonerPlain(); }; };

    // Port and trust are right and only the password differs, so the 401 comes from the fake
    // itself, which records the request as not authorized.
    const LCUClient stale({fake.port(), "old password", "LeagueClient"}, fake.session());
    EXPECT_EQ(outcome(get(stale)), "requestFailed(401)");
    EXPECT_FALSE(fake.requests().back().authorized);

    const LCUClient closed({testsupport::closedLoopbackPort(), fake.password(), "LeagueClient"}, fake.session());
    EXPECT_EQ(outcome(get(closed)), "connectionFailed");

    // The production trust knows only the game's root, not the test CA.
    const LCUClient untrusted(fake.credentials());
    // A refused certificate gives the same kind as a closed port; the kind alone does not tell
    // them apart.
    EXPECT_EQ(outcome(get(untrusted)), "connectionFailed");

    // The counter-check on the same route. The temporary client lives until the end of the full
    // expression, so the reference inside the function still holds while it runs.
    EXPECT_EQ(outcome(get(client())), "ok");
}

TEST_F(RequestLayer, CancellationStaysCancellation)
{
    // The route would answer, so only the fired token can be the reason for the errors below.
    fake.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::json(R"("Lobby")"));
    const auto token = CancelToken::make();
    token.cancel();
    const LCUClient cancelled(fake.credentials(), fake.session(), token);
    EXPECT_EQ(outcome([&] { cancelled.fetchGameflowPhase(); }), "transport:cancelled");
    // The summoner lookup goes on to other endpoints after a failure. A cancellation must end that
    // chain at once and not count as one more failed step.
    EXPECT_EQ(outcome([&] { cancelled.fetchCurrentSummoner(); }), "transport:cancelled");
    // The lenient call reports a cancellation like any other failure, as no value.
    EXPECT_EQ(cancelled.tryGetRaw("lol-gameflow/v1/gameflow-phase"), std::nullopt);
}

TEST_F(RequestLayer, LenientPrimitivesNeverThrow)
{
    fake.onGet("/empty", FakeLeagueClient::status(200));
    fake.on("POST", "/created", FakeLeagueClient::json(R"({"id": 1})", 201));
    const auto lcu = client();
    // An empty body on success is an empty string; no value is kept for failure. Callers can
    // therefore tell the two apart.
    EXPECT_EQ(lcu.tryGetRaw("empty"), "");
    EXPECT_EQ(lcu.tryGetRaw("missing"), std::nullopt);
    // This path cannot become a URL, so the error arises before anything is sent and is still
    // turned into no value.
    EXPECT_EQ(lcu.tryGetRaw("a b"), std::nullopt);
    // A 201 counts as success, not just a 200.
    EXPECT_EQ(lcu.tryPostRaw("created"), R"({"id": 1})");
    EXPECT_EQ(fake.requests().back().method, "POST");
    const LCUClient closed({testsupport::closedLoopbackPort(), "pw", "LeagueClient"}, fake.session());
    EXPECT_EQ(closed.tryGetRaw("empty"), std::nullopt);
}

TEST_F(RequestLayer, BodiesGoOutAsJson)
{
    fake.on("PUT", "/lol-perks/v1/currentpage", FakeLeagueClient::status(204));
    fake.on("PATCH", "/page", FakeLeagueClient::status(204));
    fake.on("POST", "/pages", FakeLeagueClient::status(200));
    const auto lcu = client();
    // A bare number is a complete JSON document, so the body is the digits alone, without an
    // object around them.
    lcu.put("lol-perks/v1/currentpage", std::int64_t{1843720911});
    lcu.patch("page", std::vector<std::string>{"a", "b"});
    lcu.post("pages", RunePage{std::nullopt, "Lumarok Ahri", 8100, 8300, {8112}, std::nullopt, std::nullopt, std::nullopt, true});
    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, "1843720911");
    EXPECT_EQ(requests[1].body, R"(["a","b"])");
    // Compared as parsed JSON because the order of the members does not matter. The empty
    // optionals of the page must be left out, not sent as null, or the two would differ.
    EXPECT_EQ(json::parse(requests[2].body),
              json::parse(R"({"name": "Lumarok Ahri", "primaryStyleId": 8100, "subStyleId": 8300, "selectedPerkIds": [8112], "current": true})"));
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("content-type"), "application/json");
        EXPECT_TRUE(request.authorized);
    }
}

TEST_F(RequestLayer, RejectedRequestsAreLoggedWithoutSecrets)
{
    fake.onGet("/lol-champ-select/v1/session", FakeLeagueClient::json(R"({"errorCode":"RPC_ERROR","httpStatus":404})", 404));
    fake.onGet("/quiet", FakeLeagueClient::status(404));
    fake.onGet("/long", FakeLeagueClient::status(500, std::string(2000, 'x')));
    // "ä" is two bytes; starting at byte 511, it is cut at byte 512.
    fake.onGet("/cut", FakeLeagueClient::status(500, std::string(511, 'y') + "\xc3\xa4" + "tail"));
    const auto lcu = client();

    // Capturing starts after the setup and before the first call, so the line numbers below follow
    // the order of the calls.
    testsupport::LogCapture log;
    EXPECT_EQ(outcome([&] { lcu.fetchChampSelectSession(); }), "notFound");
    EXPECT_EQ(outcome([&] { lcu.getRaw("quiet"); }), "notFound");
    EXPECT_EQ(outcome([&] { lcu.getRaw("long"); }), "requestFailed(500)");
    EXPECT_EQ(outcome([&] { lcu.getRaw("/cut"); }), "requestFailed(500)");
    const LCUClient stale({fake.port(), "old:secret", "LeagueClient"}, fake.session());
    EXPECT_EQ(outcome([&] { stale.getRaw("quiet"); }), "requestFailed(401)");

    const auto lines = log.lines();
    // Five calls give four lines: the 404 without a body on "/quiet" is not logged.
    ASSERT_EQ(lines.size(), 4u) << log.text();
    // A 404 with a body is logged at debug level, while the 500 answers below are errors.
    EXPECT_EQ(lines[0], R"([quillmore.VedaZiv/LCUClient] debug: LCU GET /lol-champ-select/v1/session → HTTP 404: {"errorCode":"RPC_ERROR","httpStatus":404})");
    // Of the 2000 bytes only the first 512 reach the log.
    EXPECT_EQ(lines[1], "[quillmore.VedaZiv/LCUClient] error: LCU GET /long → HTTP 500: " + std::string(512, 'x'));
    // 511 bytes of "y" and the first byte of "ä" make 512. The cut leaves half a character, which
    // is not valid UTF-8, and the line then shows no body at all.
    EXPECT_EQ(lines[2], "[quillmore.VedaZiv/LCUClient] error: LCU GET /cut → HTTP 500: ");
    EXPECT_NE(lines[3].find("LCU GET /quiet → HTTP 401: "), std::string::npos);
    // Looks for both passwords, the scheme name and the start of the encoded credentials, so the
    // header must not reach the log in any of these forms.
    for (const std::string& secret : {fake.password(), std::string("old:secret"), std::string("Basic "), std::string("cmlvd")})
        EXPECT_EQ(log.text().find(secret), std::string::npos) << secret;
}

TEST_F(RequestLayer, EachClientHasItsOwnSessionAndPassword)
{
    const LCUClient first({fake.port(), fake.password(), "LeagueClient"});
    const LCUClient second({fake.port(), "other", "LeagueClient"});
    // Without a given session each client makes its own, yet the delegate that goes with it is the
    // shared one.
    EXPECT_NE(first.session(), second.session());
    EXPECT_EQ(first.session()->delegate(), RiotLocalURLSessionFactory::sharedDelegate());

    fake.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::json(R"("Lobby")"));
    const LCUClient right(fake.credentials(), fake.session());
    // Both clients use one session here and differ only in the password, so a password must not
    // stick to the session after the first request.
    const LCUClient wrong({fake.port(), "other", "LeagueClient"}, fake.session());
    EXPECT_EQ(right.fetchGameflowPhase(), "Lobby");
    EXPECT_EQ(outcome([&] { wrong.fetchGameflowPhase(); }), "requestFailed(401)");
    const auto requests = fake.requests();
    // Two calls, two requests: a 401 is not tried again.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].authorized);
    EXPECT_FALSE(requests[1].authorized);
}

TEST_F(RequestLayer, DotIdsStayASegmentOfTheirOwn)
{
    // "." and ".." as ids would otherwise be removed as dot segments and address the
    // parent path ("GET /lol-ranked/v1/" for the ranked stats of "..").
    const std::string planner = "/lol-tft-team-planner/v1/";
    // Every planner request succeeds with an empty answer, so calls of several steps get as far as
    // the request that is checked.
    for (const char* method : {"PATCH", "POST", "PUT", "DELETE", "GET"})
        fake.onPattern(method, planner + ".*", [](const FakeLeagueClient::Request&) { return FakeLeagueClient::status(204); });
    const testsupport::TemporaryFolder caches;
    const testsupport::TemporaryFolder data;
    const LCUClient lcu(fake.credentials(), fake.session(), {}, caches.path(), data.path());
    // The previous single write's team of the set "." is "..", on the signed-in account.
    fake.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::json(R"({"puuid":"p-1"})"));
    TftPlannerRecord(data.path()).update("p-1", ".", [](TftPlannerRecordEntry& entry) { entry.singleTeam = ".."; });

    struct Case {
        const char* name;
        std::function<void()> call;
        std::string request; // "METHOD raw path" the call must send
    };
    const Case cases[] = {
        {"ranked stats", [&] { lcu.fetchRankedStats(".."); }, "GET /lol-ranked/v1/ranked-stats/%2E%2E"},
        {"ranked stats, one dot", [&] { lcu.fetchRankedStats("."); }, "GET /lol-ranked/v1/ranked-stats/%2E"},
        {"match history", [&] { lcu.fetchMatchHistory(".."); }, "GET /lol-match-history/v1/products/lol/%2E%2E/matches"},
        {"item sets read", [&] { lcu.fetchItemSets(".."); }, "GET /lol-item-sets/v1/item-sets/%2E%2E/sets"},
        {"item sets write", [&] { lcu.saveItemSets({}, "."); }, "PUT /lol-item-sets/v1/item-sets/%2E/sets"},
        // The previous single-write team goes once the new one took its champions.
        {"planner set and team", [&] { lcu.saveTftPlannerTeam(".", "", {"A"}); },
         "DELETE " + planner + "sets/%2E/teams/%2E%2E"},
        {"planner team name", [&] { lcu.replaceTftPlannerTeams("..", {{"..", {"A"}}}); }, "PATCH " + planner + "sets/%2E%2E/teams/<new>/%2E%2E"},
        // A dot inside a longer segment is an ordinary character.
        {"dots inside an id", [&] { lcu.fetchRankedStats("..."); }, "GET /lol-ranked/v1/ranked-stats/..."},
    };
    // The id of a new team is not known beforehand, so its 36 hex digits and dashes are replaced
    // by a fixed mark before comparing.
    static const std::regex freshTeam("/teams/[0-9a-f-]{36}/");
    for (const auto& c : cases) {
        fake.clearRequests();
        // The outcome is dropped on purpose: several of these paths have no route and end as 404,
        // and only what was sent matters here.
        outcome(c.call);
        std::vector<std::string> sent;
        for (const auto& request : fake.requests())
            sent.push_back(request.method + " " + std::regex_replace(request.rawPath, freshTeam, "/teams/<new>/"));
        // Searches the list instead of comparing it whole, because a planner call may send other
        // requests around the one in question.
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.request), sent.end())
            << c.name << ": " << testing::PrintToString(sent);
    }
}
