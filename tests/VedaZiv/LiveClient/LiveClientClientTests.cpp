/*
 * Runs LiveClientClient against a local FakeLiveClient and checks what each endpoint returns, logs
 * and throws. Failures fall into three groups: an error status becomes liveClientUnavailable, an
 * unreadable body a json::DecodingError, and a connection problem an http::TransportError.
 * failureOf catches whatever was thrown, as recovers its type, and isUnreachable then decides
 * whether the game could be contacted at all. Answers have to be set on the fake before the call
 * that fetches them. The last two tests need no server and check the defaults and the error
 * classification.
 */
#include <chrono>
#include <sstream>

#include <gtest/gtest.h>

#include "VedaZiv/LiveClient/LiveClientClient.h"
#include "VedaZiv/LiveClient/RiotLocalURLSession.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Log.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"

using namespace vedaziv;
using Kind = http::TransportError::Kind;
using testsupport::FakeLiveClient;

namespace {

// Captured lines read "<logger>|<level>|<message>".
struct LogCapture : testsupport::LogCapture {
    // Includes logger and level in each line, so the tests also notice a message sent to the wrong
    // logger or at the wrong level.
    LogCapture() : testsupport::LogCapture("%n|%l|%v") {}
};

// Returns the exception as a pointer so that one failure can be examined several times without
// repeating the request. If the call succeeds, the test is marked as failed and null comes back.
std::exception_ptr failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (...) {
        return std::current_exception();
    }
    ADD_FAILURE() << "the call should have failed";
    return nullptr;
}

// Rethrows in order to match by type, which also finds classes derived from E. The result is a
// copy that outlives the handler. The error must not be null, since rethrow_exception requires a
// real exception.
template <class E>
std::optional<E> as(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const E& typed) {
        return typed;
    } catch (...) {
        return std::nullopt;
    }
}

// The type alone is not enough, because RiotError carries several cases; the kind has to match
// too.
bool isLiveClientUnavailable(const std::exception_ptr& error)
{
    const auto riot = as<RiotError>(error);
    return riot && riot->kind() == RiotError::Kind::liveClientUnavailable;
}

class LiveClientClientTest : public testing::Test {
protected:
    // Must stay above client: members are initialised in the order of declaration, and client
    // takes its session and address from game.
    FakeLiveClient game;
    LiveClientClient client{game.makeTrustingSession(), game.baseUrl()};
};

// Every endpoint, called through the client.
struct Operation {
    const char* path;
    std::function<void(const LiveClientClient&)> call;
};

// The order matters to ErrorStatusIsUnavailableAndLogged, which pairs these entries with its
// expected logs by index. A new endpoint needs a line in both places.
const std::vector<Operation>& operations()
{
    // Results are discarded because this list serves tests in which the calls are expected to
    // throw.
    static const std::vector<Operation> all{
        {"liveclientdata/allgamedata", [](const LiveClientClient& c) { c.fetchAllGameData(); }},
        {"liveclientdata/activeplayer", [](const LiveClientClient& c) { c.fetchActivePlayer(); }},
        {"liveclientdata/playerlist", [](const LiveClientClient& c) { c.fetchPlayerList(); }},
        {"liveclientdata/playeritems", [](const LiveClientClient& c) { c.fetchPlayerItems("A#B"); }},
    };
    return all;
}

} // namespace

TEST_F(LiveClientClientTest, ReadsEveryEndpoint)
{
    game.setAnswer("liveclientdata/allgamedata", {200, testsupport::readFixture("LiveClient/allgamedata.json")});
    game.setAnswer("liveclientdata/activeplayer", {200, R"({"summonerName":"Kaelen#EUW","currentGold":50})"});
    game.setAnswer("liveclientdata/playerlist", {200, R"([{"championName":"Ahri"},{"championName":"Vi"}])"});
    // The answer is registered under the decoded Riot ID, so it is found only if the server
    // decodes the query back to "Kaelen#EUW".
    game.setItemsAnswer("Kaelen#EUW", {200, R"([{"itemID":1055,"price":450,"count":1,"consumable":false}])"});

    const auto all = client.fetchAllGameData();
    ASSERT_TRUE(all.allPlayers && all.events && all.gameData);
    EXPECT_EQ(all.allPlayers->size(), 2u);
    EXPECT_EQ(all.events->events.size(), 3u);

    EXPECT_EQ(client.fetchActivePlayer().currentGold, 50.0);
    EXPECT_EQ(client.fetchPlayerList().size(), 2u);
    // The fields follow the order of the struct and not of the JSON: price 450 comes first, then
    // item 1055, count 1 and consumable false.
    EXPECT_EQ(client.fetchPlayerItems("Kaelen#EUW"),
              (std::vector<LiveClientItem>{{450, 1055, 1, false}}));

    const auto requests = game.requests();
    // One request for each call, in call order. The indexes below depend on this, and a retry or a
    // cached answer would change the count.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].target, "/liveclientdata/allgamedata");
    // The number sign travels encoded, so the server sees the whole Riot ID.
    EXPECT_EQ(requests[3].target, "/liveclientdata/playeritems?riotId=Kaelen%23EUW");
    EXPECT_EQ(requests[3].riotId, "Kaelen#EUW");
}

TEST_F(LiveClientClientTest, ListAnswersDecodeAsAWhole)
{
    // The first entry is readable in both lists, so returning just the good entries would show up
    // here as a missing exception.
    game.setAnswer("liveclientdata/playerlist", {200, R"([{"championName":"Ahri"},null])"});
    game.setItemsAnswer("A#B", {200, R"([{"itemID":1},7])"});
    EXPECT_THROW(client.fetchPlayerList(), json::DecodingError);
    EXPECT_THROW(client.fetchPlayerItems("A#B"), json::DecodingError);
}

TEST_F(LiveClientClientTest, ErrorStatusIsUnavailableAndLogged)
{
    for (const auto& operation : operations())
        game.setAnswer(operation.path, {404, R"({"errorCode":"RESOURCE_NOT_FOUND"})"});

    // One entry for each operation, in the same order. The full-data endpoint logs the status
    // without a path, the next two add theirs, and the item endpoint stays silent.
    const std::vector<std::vector<std::string>> expectedLogs{
        {"VedaZiv/LiveClient|debug|Live Client HTTP 404"},
        {"VedaZiv/LiveClient|debug|Live Client HTTP 404 /liveclientdata/activeplayer"},
        {"VedaZiv/LiveClient|debug|Live Client HTTP 404 /liveclientdata/playerlist"},
        {},
    };
    for (std::size_t i = 0; i < operations().size(); ++i) {
        // A new capture in each round keeps the lines of one endpoint out of the comparison for
        // the next.
        LogCapture capture;
        const auto error = failureOf([&] { operations()[i].call(client); });
        EXPECT_TRUE(isLiveClientUnavailable(error)) << operations()[i].path;
        // An error status proves that something answered, so it must not count as unreachable.
        EXPECT_FALSE(LiveClientConnectionError::isUnreachable(error)) << operations()[i].path;
        EXPECT_EQ(capture.lines(), expectedLogs[i]) << operations()[i].path;
    }

    // The empty body would not decode either. Getting liveClientUnavailable shows that the status
    // is judged before the body is read.
    game.setAnswer("liveclientdata/allgamedata", {503, ""});
    EXPECT_TRUE(isLiveClientUnavailable(failureOf([&] { client.fetchAllGameData(); })));
}

TEST_F(LiveClientClientTest, BodyThatDoesNotDecodeIsADecodingError)
{
    // 1000 bytes that are not JSON; only the full-data endpoint logs, with the first 400.
    const std::string body = "<" + std::string(998, 'x') + ">";
    for (const auto& operation : operations())
        game.setAnswer(operation.path, {200, body});

    for (const auto& operation : operations()) {
        LogCapture capture;
        const auto error = failureOf([&] { operation.call(client); });
        EXPECT_TRUE(as<json::DecodingError>(error)) << operation.path;
        const auto lines = capture.lines();
        if (std::string_view(operation.path) == "liveclientdata/allgamedata") {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(lines[0].starts_with("VedaZiv/LiveClient|debug|Live Client Decode: "));
            // Matching the end of the line pins the cut exactly: a preview of 401 characters would
            // leave one more "x" at the end. The decoder's own wording in the middle is left open.
            EXPECT_TRUE(lines[0].ends_with(" Vorschau: " + body.substr(0, 400))) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << operation.path;
        }
    }

    // A cut inside a two-byte character leaves the preview empty.
    const std::string umlauts = std::string(399, 'a') + "ä" + std::string(100, 'b');
    game.setAnswer("liveclientdata/allgamedata", {200, umlauts});
    LogCapture capture;
    failureOf([&] { client.fetchAllGameData(); });
    // Even without a usable preview the log line itself is still written, once.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.lines()[0].ends_with(" Vorschau: ")) << capture.lines()[0];
}

TEST_F(LiveClientClientTest, AnswerOfTheWrongShapeOrEmptyFailsInDecoding)
{
    for (const char* body : {"[]", R"("game")", ""}) {
        // An empty body goes out with status 204. That is still a success status, so the failure
        // has to come from decoding and not from the status check.
        game.setAnswer("liveclientdata/allgamedata", {std::string_view(body).empty() ? 204 : 200, body});
        const auto error = failureOf([&] { client.fetchAllGameData(); });
        EXPECT_TRUE(as<json::DecodingError>(error)) << body;
        EXPECT_FALSE(isLiveClientUnavailable(error)) << body;
    }
}

TEST_F(LiveClientClientTest, ClosedPortIsUnreachable)
{
    // Closes the server before the call, so the address is valid but nothing listens there any
    // more.
    game.stop();
    const auto error = failureOf([&] { client.fetchAllGameData(); });
    const auto transport = as<http::TransportError>(error);
    ASSERT_TRUE(transport);
    EXPECT_EQ(transport->kind(), Kind::cannotConnectToHost);
    EXPECT_TRUE(LiveClientConnectionError::isUnreachable(error));
    EXPECT_TRUE(game.requests().empty());
}

TEST_F(LiveClientClientTest, SlowAnswerTimesOutAfterOneAndAHalfSeconds)
{
    game.setAnswer("liveclientdata/allgamedata", {200, "{}"});
    // The answer is ready but kept back, so the client has a connection and waits in vain for the
    // reply.
    game.hold("liveclientdata/allgamedata");
    // A steady clock is used because a change of the system time during the wait would distort the
    // measurement.
    const auto started = std::chrono::steady_clock::now();
    const auto error = failureOf([&] { client.fetchAllGameData(); });
    const auto waited = std::chrono::steady_clock::now() - started;
    // Comes before the assertions, since a failing ASSERT_TRUE leaves the test at once and would
    // skip it.
    game.release();

    const auto transport = as<http::TransportError>(error);
    ASSERT_TRUE(transport);
    EXPECT_EQ(transport->kind(), Kind::timedOut);
    EXPECT_TRUE(LiveClientConnectionError::isUnreachable(error));
    // Leaves 100 ms of tolerance below the limit of 1.5 seconds. There is deliberately no upper
    // bound.
    EXPECT_GE(waited, std::chrono::milliseconds(1400));
    // The client gave up by itself (the game's gate lets no answer through before the
    // release above), and not before its own limit. How much later a busy machine lets it
    // come is no property of the client.
}

TEST_F(LiveClientClientTest, UntrustedCertificateIsNotUnreachable)
{
    testsupport::TestCertificateAuthority stranger("Stranger Root");
    // This client gets the certificate of a different authority, so the fake's own certificate
    // cannot be verified against it. The address is still the running fake, which leaves trust as
    // the sole reason to fail.
    const LiveClientClient strangerClient(
        std::make_shared<http::Session>(std::make_shared<LoopbackTrustDelegate>(stranger.certificatePem())),
        game.baseUrl());
    game.setAnswer("liveclientdata/allgamedata", {200, "{}"});

    const auto error = failureOf([&] { strangerClient.fetchAllGameData(); });
    const auto transport = as<http::TransportError>(error);
    ASSERT_TRUE(transport);
    // Either kind is accepted, because a refused certificate may be reported as such or as a
    // failed TLS handshake.
    EXPECT_TRUE(transport->kind() == Kind::serverCertificateUntrusted
                || transport->kind() == Kind::secureConnectionFailed)
        << toString(transport->kind());
    // The host was there and was rejected. Treating this as unreachable would make a trust problem
    // look like a game that is not running.
    EXPECT_FALSE(LiveClientConnectionError::isUnreachable(error));
}

TEST(LiveClientClient, DefaultsToTheGamesAddressAndALoopbackSession)
{
    const LiveClientClient client;
    EXPECT_EQ(client.baseURL(), "https://127.0.0.1:2999");
    ASSERT_TRUE(client.session());
    // Compares the delegate and not the session, so the default may build its own session as long
    // as it uses the shared loopback trust.
    EXPECT_EQ(client.session()->delegate(), RiotLocalURLSessionFactory::sharedDelegate());

    const auto given = std::make_shared<http::Session>();
    // Expects the very same session object back, not an equal one.
    EXPECT_EQ(LiveClientClient(given).session(), given);
}

TEST(LiveClientConnectionError, ClassifiesByKindAlongTheChain)
{
    const auto transport = [](Kind kind) { return http::TransportError(kind, 0, "x"); };
    // Builds a nested exception by throwing inner and then outer from within the handler. The
    // order is essential, because throw_with_nested attaches whatever exception is being handled
    // at that moment.
    const auto wrapped = [](auto outer, auto inner) {
        try {
            try {
                // An inner error that is already an exception_ptr, as in twoLevelsDown, must be
                // rethrown. Throwing the pointer itself would nest the pointer object and hide the
                // error it refers to.
                if constexpr (std::is_same_v<decltype(inner), std::exception_ptr>)
                    std::rethrow_exception(inner);
                else
                    throw inner;
            } catch (...) {
                std::throw_with_nested(outer);
            }
        } catch (...) {
            return std::current_exception();
        }
    };
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool expected;
    };
    // Refused, timed out, unknown host and lost connection count as unreachable; TLS, trust and
    // cancellation do not. The search goes through nested errors and does not stop at the first
    // transport error: in tlsWrappingRefused the outer kind alone would give false, but the
    // refused one beneath gives true. A null pointer and a thrown int are valid input and give
    // false.
    const Case cases[] = {
        {"refused", std::make_exception_ptr(transport(Kind::cannotConnectToHost)), true},
        {"timedOut", std::make_exception_ptr(transport(Kind::timedOut)), true},
        {"noHost", std::make_exception_ptr(transport(Kind::cannotFindHost)), true},
        {"lost", std::make_exception_ptr(transport(Kind::networkConnectionLost)), true},
        {"tls", std::make_exception_ptr(transport(Kind::secureConnectionFailed)), false},
        {"untrusted", std::make_exception_ptr(transport(Kind::serverCertificateUntrusted)), false},
        {"cancelled", std::make_exception_ptr(transport(Kind::cancelled)), false},
        {"unavailable", std::make_exception_ptr(RiotError::liveClientUnavailable()), false},
        {"decoding", std::make_exception_ptr(json::DecodingError("x")), false},
        {"notAnException", std::make_exception_ptr(61), false},
        {"none", nullptr, false},
        {"otherWrappingRefused", wrapped(std::runtime_error("poll"), transport(Kind::cannotConnectToHost)), true},
        {"tlsWrappingRefused", wrapped(transport(Kind::secureConnectionFailed), transport(Kind::cannotConnectToHost)),
         true},
        {"twoLevelsDown",
         wrapped(std::runtime_error("outer"), wrapped(std::logic_error("middle"), transport(Kind::timedOut))), true},
        {"wrappingTls", wrapped(std::runtime_error("poll"), transport(Kind::secureConnectionFailed)), false},
        {"wrappingNonException", wrapped(std::runtime_error("poll"), 61), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiveClientConnectionError::isUnreachable(c.error), c.expected) << c.name;
}
