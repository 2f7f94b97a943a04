/*
 * Checks the Riot API client against local servers: which address an operation asks, which header
 * carries the key, and how an answer becomes a record or an error. The fixture starts a fake
 * backend and builds clients whose platform and regional hosts are folders of it, with a wait
 * function that notes the requested seconds and returns at once. A test registers answers by path,
 * calls the client, then reads the backend's request log and the recorded waits. Both accumulate
 * during a test, so looped cases measure differences or clear them. The last tests need no fixture
 * and look at non-HTTP answers, regions and address joining.
 */
#include <chrono>
#include <mutex>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/MatchTimelineRecords.h"
#include "VedaZiv/Riot/RiotAPIClient.h"
#include "tests/VedaZiv/Backend/BackendTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/Fixtures.h"
#include "tests/support/NotHttpServer.h"
#include "tests/support/RecordingServer.h"

using namespace vedaziv;
using backendtest::riotErrorOf;
using testsupport::FakeAnswer;

namespace {

constexpr const char* apiKey = "RGAPI-test-key";
// Decodes to Account{"p", "Name", "EUW"}, which the status test compares in full.
constexpr const char* accountBody = R"({"puuid":"p","gameName":"Name","tagLine":"EUW"})";

// A client whose platform and regional hosts are two folders of one fake server, and
// whose rate-limit waits are recorded instead of slept.
class RiotAPIClientTest : public testing::Test {
protected:
    // The platform host ends without a slash and the regional one with it, so the exact paths
    // expected below also show that joining gives a single slash either way. The wait function
    // captures this fixture, so the client must not be used after the test ends.
    RiotAPIClient client(RiotRegion region = RiotRegion::euw1)
    {
        return RiotAPIClient(apiKey, region, RiotAPIHosts{server.baseUrl() + "/platform", server.baseUrl() + "/regional/"},
                             server.session(), [this](std::chrono::seconds wait, const CancelToken&) {
                                 // waits is also read and cleared by the test body, so access to
                                 // it goes through the mutex.
                                 std::lock_guard lock(mutex);
                                 waits.push_back(wait);
                             });
    }

    std::vector<std::chrono::seconds> recordedWaits()
    {
        std::lock_guard lock(mutex);
        return waits;
    }

    // The path as the backend sees it, with the folder that marks the regional host.
    std::string accountPath(const std::string& puuid) const
    {
        return "/regional/riot/account/v1/accounts/by-puuid/" + puuid;
    }

    testsupport::FakeBackend server;
    std::mutex mutex;
    std::vector<std::chrono::seconds> waits;
};

// Each case has its own puuid and so its own path, which lets one backend hold all the answers at
// once. The pairs at the edges matter: 299 still decodes while 300 is a failure, and a 200 whose
// body has another shape, or is no JSON, is a decoding failure and not a failed request.
TEST_F(RiotAPIClientTest, MapsEveryStatusOntoTheRecordOrARiotError)
{
    struct Case {
        const char* puuid;
        FakeAnswer answer;
        std::optional<RiotError> expected; // nothing: the account decodes
    };
    const Case cases[] = {
        {"ok", FakeAnswer::json(accountBody), std::nullopt},
        {"s299", FakeAnswer::json(accountBody, 299), std::nullopt},
        {"s300", FakeAnswer::empty(300), RiotError::requestFailed(300)},
        {"s401", FakeAnswer::empty(401), RiotError::requestFailed(401)},
        {"s403", FakeAnswer::empty(403), RiotError::apiKeyInvalid()},
        {"s404", FakeAnswer::empty(404), RiotError::notFound()},
        {"s500", FakeAnswer::empty(500), RiotError::requestFailed(500)},
        {"s502", FakeAnswer::empty(502), RiotError::requestFailed(502)},
        {"s503", FakeAnswer::empty(503), RiotError::serviceUnavailable()},
        {"other-shape", FakeAnswer::json(R"({"gameName":"no puuid"})"), RiotError::decodingFailed()},
        {"list", FakeAnswer::json(R"([])"), RiotError::decodingFailed()},
        {"not-json", FakeAnswer::json("<html>"), RiotError::decodingFailed()},
    };
    for (const auto& c : cases)
        server.on("GET", accountPath(c.puuid), c.answer);
    const auto riot = client();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.puuid);
        if (c.expected)
            EXPECT_EQ(riotErrorOf([&] { riot.fetchAccountByPuuid(c.puuid); }), *c.expected);
        else
            EXPECT_EQ(riot.fetchAccountByPuuid(c.puuid), (Account{"p", "Name", "EUW"}));
    }
    EXPECT_EQ(server.requests().size(), std::size(cases)); // no status but 429 is repeated
    EXPECT_TRUE(recordedWaits().empty());
}

// A followed redirect would reach the second server, so its empty log shows that the client
// stopped at the first answer and that the key header was not sent on. The status itself is what
// gets reported.
TEST_F(RiotAPIClientTest, ARedirectIsAFailedRequestAndTheKeyGoesNowhere)
{
    testsupport::RecordingServer elsewhere;
    for (const int status : {301, 302, 307, 308})
        server.on("GET", accountPath("moved" + std::to_string(status)),
                  FakeAnswer::empty(status).withHeader("Location", elsewhere.url("/landing")));
    const auto riot = client();
    for (const int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(riotErrorOf([&] { riot.fetchAccountByPuuid("moved" + std::to_string(status)); }),
                  RiotError::requestFailed(status));
    }
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(RiotAPIClientTest, ARateLimitIsWaitedOutOnceAndThenReported)
{
    // Builds a 429 answer; an empty optional leaves the Retry-After header off, which is a
    // different case from a header with useless text.
    const auto limited = [](std::optional<std::string> retryAfter) {
        auto answer = FakeAnswer::empty(429);
        if (retryAfter)
            answer.headers.emplace_back("Retry-After", *retryAfter);
        return answer;
    };
    using std::chrono::seconds;
    // waits holds the pauses the client must ask for, and exchanges the number of requests it must
    // make, so a repeat without a wait, or a wait without a repeat, is noticed.
    struct Case {
        const char* puuid;
        std::vector<FakeAnswer> answers;
        std::optional<RiotError> expected; // nothing: the account decodes
        std::vector<seconds> waits;
        std::size_t exchanges;
    };
    // A missing, zero, negative or unreadable Retry-After becomes a wait of one second. In "twice"
    // the client waits the 2 seconds of the first answer, repeats once, and then reports the 5 of
    // the second answer without waiting again. The repeated request is judged like any other, so
    // "then-404" ends as notFound.
    const Case cases[] = {
        {"no-header", {limited(std::nullopt), FakeAnswer::json(accountBody)}, std::nullopt, {seconds(1)}, 2},
        {"zero", {limited("0"), FakeAnswer::json(accountBody)}, std::nullopt, {seconds(1)}, 2},
        {"negative", {limited("-5"), FakeAnswer::json(accountBody)}, std::nullopt, {seconds(1)}, 2},
        {"text", {limited("abc"), FakeAnswer::json(accountBody)}, std::nullopt, {seconds(1)}, 2},
        {"seven", {limited("7"), FakeAnswer::json(accountBody)}, std::nullopt, {seconds(7)}, 2},
        {"twice", {limited("2"), limited("5")}, RiotError::rateLimitExceeded(5), {seconds(2)}, 2},
        {"then-404", {limited("3"), FakeAnswer::empty(404)}, RiotError::notFound(), {seconds(3)}, 2},
        // Too long to wait for at all: reported at once.
        {"huge", {limited("99999999999999")}, RiotError::rateLimitExceeded(99999999999999), {}, 1},
    };
    const auto riot = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.puuid);
        // Answers for one path are registered in the order they are to be given: the first for the
        // request, the second for its repeat.
        for (const auto& answer : c.answers)
            server.on("GET", accountPath(c.puuid), answer);
        // The request log grows over the whole loop, so the count before the call is subtracted
        // afterwards.
        const auto before = server.requests().size();
        {
            // The inner block releases the lock before the fetch. The wait function takes the same
            // mutex, which is not recursive, so holding it across the call would block for good.
            std::lock_guard lock(mutex);
            waits.clear();
        }

        if (c.expected)
            EXPECT_EQ(riotErrorOf([&] { riot.fetchAccountByPuuid(c.puuid); }), *c.expected);
        else
            EXPECT_EQ(riot.fetchAccountByPuuid(c.puuid).puuid, "p");
        EXPECT_EQ(recordedWaits(), c.waits);
        EXPECT_EQ(server.requests().size() - before, c.exchanges);
    }
}

// The second answer would let a repeat succeed, so a client that went on after the cancellation
// would return an account and make two requests instead of one.
TEST_F(RiotAPIClientTest, ACancelledRateLimitWaitRepeatsNothing)
{
    server.on("GET", accountPath("p"), FakeAnswer::empty(429));
    server.on("GET", accountPath("p"), FakeAnswer::json(accountBody));
    const RiotAPIClient riot(apiKey, RiotRegion::euw1, RiotAPIHosts{server.baseUrl(), server.baseUrl() + "/regional"},
                             server.session(), [](std::chrono::seconds, const CancelToken& cancel) {
                                 // Plays a wait that is interrupted: the token is cancelled and
                                 // the exception thrown from inside the wait function. The client
                                 // has to let CancelledError through instead of turning it into a
                                 // RiotError.
                                 cancel.cancel();
                                 throw CancelledError();
                             });

    EXPECT_THROW(riot.fetchAccountByPuuid("p", CancelToken::make()), CancelledError);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Runs every listed operation once against the backend and compares the raw target, so an escape
// that was decoded or encoded twice along the way would show up.
TEST_F(RiotAPIClientTest, EveryOperationAsksItsHostAndPathWithTheKey)
{
    const std::string match = testsupport::readFixture("Riot/match.json");
    const std::string timeline = testsupport::readFixture("Riot/match-timeline.json");
    const std::string summoner = testsupport::readFixture("Riot/summoner.json");
    const std::string entries = testsupport::readFixture("Riot/league-entries.json");
    const std::string masteries = testsupport::readFixture("Riot/champion-masteries.json");
    const std::string activeGame = testsupport::readFixture("Riot/active-game.json");
    const auto riot = client(RiotRegion::kr);

    struct Case {
        const char* operation;
        std::string expectedTarget; // raw path and query as they arrive
        std::string body;
        std::function<void()> call;
    };
    // Escaping is done per segment: "Some Näme" becomes Some%20N%C3%A4me, with the two UTF-8 bytes
    // of the "ä", and the slash in "EU/W" becomes %2F. An id of ".." holds nothing that normally
    // needs escaping, but would be resolved as the parent folder, so its dots are written %2E%2E.
    // In "../x?y" escaping the slash and the question mark is enough.
    const std::vector<Case> cases = {
        {"account by puuid", "/regional/riot/account/v1/accounts/by-puuid/p-1", accountBody,
         [&] { riot.fetchAccountByPuuid("p-1"); }},
        {"account by riot id", "/regional/riot/account/v1/accounts/by-riot-id/Some%20N%C3%A4me/EU%2FW", accountBody,
         [&] { riot.fetchAccountByRiotId("Some Näme", "EU/W"); }},
        {"summoner", "/platform/lol/summoner/v4/summoners/by-puuid/p", summoner,
         [&] { riot.fetchSummonerByPuuid("p"); }},
        {"match ids", "/regional/lol/match/v5/matches/by-puuid/p/ids?count=20", R"(["KR_1"])",
         [&] { EXPECT_EQ(riot.fetchMatchIds("p", 20, std::nullopt), std::vector<std::string>{"KR_1"}); }},
        {"match ids of a queue", "/regional/lol/match/v5/matches/by-puuid/p/ids?count=20&queue=420", "[]",
         [&] { riot.fetchMatchIds("p", 20, 420); }},
        // Another platform's match still goes to the client's own regional host.
        {"match", "/regional/lol/match/v5/matches/EUW1_7", match, [&] { riot.fetchMatch("EUW1_7"); }},
        {"timeline", "/regional/lol/match/v5/matches/KR_7/timeline", timeline,
         [&] { riot.fetchMatchTimeline("KR_7"); }},
        {"league by puuid", "/platform/lol/league/v4/entries/by-puuid/p", entries,
         [&] { riot.fetchLeagueEntriesByPuuid("p"); }},
        {"league by summoner id", "/platform/lol/league/v4/entries/by-summoner/s", entries,
         [&] { riot.fetchLeagueEntriesBySummonerId("s"); }},
        {"masteries", "/platform/lol/champion-mastery/v4/champion-masteries/by-puuid/p", masteries,
         [&] { riot.fetchChampionMasteries("p"); }},
        {"active game", "/platform/lol/spectator/v5/active-games/by-summoner/p", activeGame,
         [&] { riot.fetchActiveGame("p"); }},
        // Ids can never leave their segment.
        {"id with a slash", "/platform/lol/summoner/v4/summoners/by-puuid/..%2Fx%3Fy", summoner,
         [&] { riot.fetchSummonerByPuuid("../x?y"); }},
        {"dot-dot id", "/regional/lol/match/v5/matches/%2E%2E/timeline", timeline,
         [&] { riot.fetchMatchTimeline(".."); }},
    };
    // Answers are registered by path without the query; with no "?" find gives npos and substr
    // keeps the whole target. The two match id cases therefore share one path, and the first
    // checks the body it gets, so their order in the table has to match the order of the answers.
    for (const auto& c : cases) {
        const auto query = c.expectedTarget.find('?');
        server.on("GET", c.expectedTarget.substr(0, query), FakeAnswer::json(c.body));
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].operation);
        EXPECT_NO_THROW(cases[i].call());
        // A copy of the log, kept in a variable because request below refers into it.
        const auto requests = server.requests();
        // One request per operation so far means that the last one in the log belongs to this
        // case; the ASSERT stops the test before a wrong entry is compared.
        ASSERT_EQ(requests.size(), i + 1);
        const auto& request = requests.back();
        EXPECT_EQ(request.method, "GET");
        // The log holds path and query apart, so they are joined again to compare with the target
        // as written.
        EXPECT_EQ(request.path + (request.query ? "?" + *request.query : ""), cases[i].expectedTarget);
        EXPECT_EQ(request.header("X-Riot-Token"), apiKey);
        EXPECT_FALSE(request.header("Authorization").has_value());
    }
}

TEST_F(RiotAPIClientTest, NothingIsSentWhenNoAddressResults)
{
    const RiotAPIClient badHost(apiKey, RiotRegion::euw1, RiotAPIHosts{"not an address", "ftp://h"},
                                server.session());
    EXPECT_EQ(riotErrorOf([&] { badHost.fetchSummonerByPuuid("p"); }),
              RiotError::invalidURL("not an address/lol/summoner/v4/summoners/by-puuid/p"));
    EXPECT_EQ(riotErrorOf([&] { badHost.fetchMatch("EUW1_1"); }),
              RiotError::invalidURL("ftp://h/lol/match/v5/matches/EUW1_1"));
    // An empty id would ask for the collection instead of one element.
    EXPECT_EQ(riotErrorOf([&] { client().fetchMatch(""); }).kind(), RiotError::Kind::invalidURL);
    // The client with the empty id does point at this backend, so the empty log shows that the id
    // was refused before anything was sent.
    EXPECT_TRUE(server.requests().empty());
}

// Nothing is expected to listen on port 1, so the connection is refused. The error has to arrive
// as the session's TransportError with its kind intact, not wrapped in a RiotError.
TEST_F(RiotAPIClientTest, TransferFailuresPassThroughUnchanged)
{
    const RiotAPIClient closed(apiKey, RiotRegion::euw1, RiotAPIHosts{"https://127.0.0.1:1", "https://127.0.0.1:1"},
                               server.session());
    try {
        closed.fetchAccountByPuuid("p");
        FAIL() << "no error";
    } catch (const http::TransportError& error) {
        EXPECT_EQ(error.kind(), http::TransportError::Kind::cannotConnectToHost);
    }
}

// The exception to the rule above: here something did answer, but not in HTTP, so there is no
// status to report and the client uses -1 in its place.
TEST(RiotAPIClientNotHttp, AnAnswerThatIsNotHttpFailsWithMinusOne)
{
    testsupport::NotHttpServer server;
    const RiotAPIClient client(apiKey, RiotRegion::euw1, RiotAPIHosts{server.baseUrl(), server.baseUrl()},
                               std::make_shared<http::Session>());
    EXPECT_EQ(riotErrorOf([&] { client.fetchAccountByPuuid("p"); }), RiotError::requestFailed(-1));
}

// Uses the constructor without hosts, so both bases are derived from the region. The platform base
// carries the region's own id, while the regional base names a wider area: la2 gives la2 and
// americas, pbe1 gives pbe1 and sea.
TEST(RiotAPIClientAddresses, RegionPicksBothHostsAndThePlatformId)
{
    struct Case {
        RiotRegion region;
        const char* platformId;
        const char* platformBase;
        const char* regionalBase;
    };
    const Case cases[] = {
        {RiotRegion::kr, "kr", "https://kr.api.riotgames.com", "https://asia.api.riotgames.com"},
        {RiotRegion::pbe1, "pbe1", "https://pbe1.api.riotgames.com", "https://sea.api.riotgames.com"},
        {RiotRegion::la2, "la2", "https://la2.api.riotgames.com", "https://americas.api.riotgames.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platformId);
        const RiotAPIClient client("key", c.region, std::make_shared<http::Session>());
        EXPECT_EQ(client.platformId(), c.platformId);
        EXPECT_EQ(client.hosts(), (RiotAPIHosts{c.platformBase, c.regionalBase}));
    }
}

TEST(RiotAPIClientAddresses, PathsAndJoining)
{
    // The count is always written and the queue just when one is given, with no empty queue
    // parameter otherwise. These functions return escaped paths without a host or a leading slash.
    EXPECT_EQ(RiotAPIClient::matchIdsPath("p", 20, std::nullopt), "lol/match/v5/matches/by-puuid/p/ids?count=20");
    EXPECT_EQ(RiotAPIClient::matchIdsPath("p", 20, 420), "lol/match/v5/matches/by-puuid/p/ids?count=20&queue=420");
    EXPECT_EQ(RiotAPIClient::riotIdPath("A B", "t"), "riot/account/v1/accounts/by-riot-id/A%20B/t");

    struct Case {
        const char* base;
        const char* path;
        const char* joined;
    };
    const Case cases[] = {
        {"https://h", "a/b", "https://h/a/b"},
        {"https://h/", "/a", "https://h/a"},
        {"https://h/", "a", "https://h/a"},
        {"https://h", "/a?x=1", "https://h/a?x=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RiotAPIClient::makeURL(c.base, c.path), c.joined);
}

} // namespace
