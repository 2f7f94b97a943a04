/*
 * Tests the device sign-in: one request for a code, then polling for the token until it arrives,
 * the session expires, an answer ends it or the caller cancels. Requests run on a background
 * runner while waits run on a manual scheduler, so a test moves virtual time and then settles,
 * which delivers the outcomes on its own thread. Most checks read either the times at which token
 * requests reached the fake backend or the one outcome given to the callbacks. The last test
 * covers the error texts.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "VedaZiv/Support/Url.h"
#include "app/sync/LumarokBackendAccess.h"
#include "app/account/LumarokDeviceAuthClient.h"
#include "app/account/LumarokDeviceAuthLimits.h"
#include "app/core/AppStringCatalog.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotHttpServer.h"
#include "tests/support/WideTexts.h"

using namespace lumarok;
using namespace std::chrono_literals;
using testsupport::FakeAnswer;
using testsupport::FakeBackend;
using PollError = LumarokDeviceAuthClient::PollError;

namespace {

// The texts are pasted into the JSON as they are, so a quote or backslash in an argument would
// break it. Tests with unusual texts build their answer with the JSON library instead.
std::string authorizeAnswer(long long interval, long long expiresIn = 600,
                            const std::string& verification = "https://lumarok.example/activate?code=WXYZ-1234",
                            const std::string& deviceCode = "device-code-1")
{
    return R"({"device_code":")" + deviceCode + R"(","user_code":"WXYZ-1234","verification_uri_complete":")"
        + verification + R"(","interval":)" + std::to_string(interval) + R"(,"expires_in":)"
        + std::to_string(expiresIn) + "}";
}

// The status matters: with 202 this body keeps the poll going, while the same body with 400 ends
// it.
FakeAnswer pending(int status = 202)
{
    return FakeAnswer::json(R"({"error":"authorization_pending"})", status);
}

// How a sign-in ended, as the caller sees it.
struct Outcome {
    std::optional<std::string> token;
    std::exception_ptr error;
    // Counts both callbacks together. 1 means that exactly one of them ran, once, and 0 that the
    // sign-in is still open or was dropped.
    int calls = 0;

    // An exception pointer can only be looked into by throwing it again. An empty result means
    // either no error or an error of another type, so a test that must tell them apart also checks
    // the call count or rethrows the pointer itself.
    std::optional<PollError> pollError() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const PollError& thrown) {
            return thrown;
        } catch (...) {
        }
        return std::nullopt;
    }
};

// The client uses the backend and the virtual time, hence the order of the members. On the way out
// the client goes first, then the time waits for work still running, and the backend is there
// until that is done.
class DeviceAuth : public ::testing::Test {
protected:
    FakeBackend backend;
    accounttest::VirtualTime time;
    LumarokDeviceAuthClient client{backend.baseUrl(), backend.session(), &time.scheduler, &time.runner};

    // Starts a sign-in against the backend's scripted authorize answer.
    LumarokDeviceAuthClient::AuthorizationSession start(const std::string& answer = authorizeAnswer(5))
    {
        backend.on("POST", "/api/device/authorize", FakeAnswer::json(answer));
        std::optional<LumarokDeviceAuthClient::AuthorizationSession> session;
        Outcome failure;
        client.startAuthorization(
            "Lumarok Desktop", [&](auto value) { session = std::move(value); },
            [&](std::exception_ptr error) { failure.error = error; });
        // The callbacks write to locals of this function, so the outcome has to be delivered
        // before it returns.
        time.settle();
        EXPECT_TRUE(session.has_value());
        // The expectation above does not stop the test, so a failed start hands back a default
        // session instead of reading an empty optional.
        return session.value_or(LumarokDeviceAuthClient::AuthorizationSession{});
    }

    // How the start ends with the given authorize answer.
    Outcome startOutcome(LumarokDeviceAuthClient& using_, const std::string& label = "Lumarok Desktop")
    {
        Outcome outcome;
        // Both callbacks raise the count, so a start that reported success and failure, or
        // reported twice, would show as 2.
        using_.startAuthorization(
            label, [&](auto) { ++outcome.calls; },
            [&](std::exception_ptr error) {
                ++outcome.calls;
                outcome.error = error;
            });
        time.settle();
        return outcome;
    }

    LumarokDeviceAuthClient::PollHandle poll(const LumarokDeviceAuthClient::AuthorizationSession& session,
                                             Outcome& outcome, LumarokDeviceAuthClient* using_ = nullptr)
    {
        // The callbacks keep a reference to the outcome. It has to outlive the poll, or the poll
        // must be cancelled first.
        return (using_ ? *using_ : client)
            .pollForAccessToken(
                session,
                [&outcome](std::string token) {
                    ++outcome.calls;
                    outcome.token = std::move(token);
                },
                [&outcome](std::exception_ptr error) {
                    ++outcome.calls;
                    outcome.error = error;
                });
    }

    // A session made by hand (interval 5 s, ten minutes to go).
    LumarokDeviceAuthClient::AuthorizationSession handMadeSession() const
    {
        // Lets a poll be tested without a start before it, also for clients whose start cannot
        // succeed. The deadline is taken from virtual time at the moment of the call.
        return {"code", "USER", QUrl("https://x.example/"), 5, time.scheduler.now() + 600s};
    }

    // How a poll with `using_` ends within its first six seconds.
    Outcome firstPollOutcome(LumarokDeviceAuthClient& using_)
    {
        Outcome outcome;
        auto handle = poll(handMadeSession(), outcome, &using_);
        // 12 steps of half a second are 6 s: past the first request at 5 s and short of a second
        // at 10 s. A server that was asked twice has therefore been polled too often.
        for (int step = 0; step < 12; ++step) {
            time.scheduler.advance(500ms);
            time.settle();
        }
        // The callbacks refer to a local that is about to go. An open poll would write to it
        // later.
        handle.cancel();
        return outcome;
    }

    std::size_t tokenRequests() const
    {
        std::size_t count = 0;
        for (const auto& request : backend.requests())
            count += request.path == "/api/device/token";
        return count;
    }

    // Moves virtual time on in half seconds up to `horizon`, and returns the virtual
    // times (seconds since now) at which token requests were sent.
    std::vector<double> tokenRequestTimes(std::chrono::milliseconds horizon)
    {
        std::vector<double> times;
        // Requests sent before this call are left out, so the function can be called again within
        // a test.
        std::size_t seen = tokenRequests();
        // The step sets the precision: a request is dated to the end of the half second in which
        // it arrived. A horizon that is no multiple of it is overrun to the next full step.
        for (auto passed = 0ms; passed < horizon;) {
            time.scheduler.advance(500ms);
            passed += 500ms;
            // Settling comes before counting, because the request is made on another thread and
            // may not have arrived when the timer fires.
            time.settle();
            for (const auto count = tokenRequests(); seen < count; ++seen)
                times.push_back(static_cast<double>(passed.count()) / 1000);
        }
        return times;
    }
};

TEST_F(DeviceAuth, PollsAtTheReceivedIntervalButNeverMoreOftenThanEveryFiveSeconds)
{
    // Intervals of 0 and 3 are raised to 5, and 7 is kept. For 7 the list ends at 14, since the
    // next request at 21 s lies past the 15.5 s watched.
    const struct {
        long long interval;
        std::vector<double> times;
    } cases[] = {
        {0, {5, 10, 15}},
        {3, {5, 10, 15}},
        {5, {5, 10, 15}},
        {7, {7, 14}},
    };
    for (const auto& c : cases) {
        // A server and a client for each interval, while the clock is shared and simply runs on
        // from case to case. The times are counted from the start of each poll.
        FakeBackend server;
        server.on("POST", "/api/device/authorize", FakeAnswer::json(authorizeAnswer(c.interval)));
        server.on("POST", "/api/device/token", pending());
        LumarokDeviceAuthClient each(server.baseUrl(), server.session(), &time.scheduler, &time.runner);
        std::optional<LumarokDeviceAuthClient::AuthorizationSession> session;
        each.startAuthorization("Lumarok Desktop", [&](auto value) { session = value; }, [](std::exception_ptr) {});
        time.settle();
        ASSERT_TRUE(session) << c.interval;
        EXPECT_EQ(session->interval, std::max<double>(c.interval, 5));

        Outcome outcome;
        auto handle = poll(*session, outcome, &each);
        std::vector<double> times;
        std::size_t seen = 0;
        // Here the loop variable holds the time before the step, hence the added half second: the
        // request found in the step that begins at 4.5 s is noted as 5.
        for (auto passed = 0ms; passed < 15500ms; passed += 500ms) {
            time.scheduler.advance(500ms);
            time.settle();
            std::size_t count = 0;
            for (const auto& request : server.requests())
                count += request.path == "/api/device/token";
            for (; seen < count; ++seen)
                times.push_back(static_cast<double>((passed + 500ms).count()) / 1000);
        }
        EXPECT_EQ(times, c.times) << "interval " << c.interval;
        EXPECT_EQ(outcome.calls, 0);
        // Without this the poll would go on as time advances in the next case, with callbacks into
        // an outcome that no longer exists.
        handle.cancel();
    }
}

TEST_F(DeviceAuth, ExpiredSessionEndsBeforeAnyTokenRequest)
{
    // A lifetime of 0 puts the deadline at the present moment, so the session has run out before
    // the first wait of 5 s is over.
    const auto session = start(authorizeAnswer(5, 0));
    // A token stands ready, so a poll that asked first and looked at the deadline afterwards would
    // succeed here and fail the test.
    backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"tok-secret"})"));
    Outcome outcome;
    poll(session, outcome);
    tokenRequestTimes(10s);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.pollError(), PollError(PollError::Kind::expired));
    EXPECT_EQ(tokenRequests(), 0u);
}

TEST_F(DeviceAuth, EachSlowDownLengthensEveryLaterWaitByFiveSeconds)
{
    const auto session = start(authorizeAnswer(5));
    const FakeAnswer slowDown = FakeAnswer::json(R"({"error":"slow_down"})", 202);
    // Three answers of "slow_down" followed by one "authorization_pending", which the backend
    // repeats from then on as the last one scripted.
    for (int i = 0; i < 3; ++i)
        backend.on("POST", "/api/device/token", slowDown);
    backend.on("POST", "/api/device/token", pending());
    Outcome outcome;
    auto handle = poll(session, outcome);
    // Waits of 5, 10, 15 and 20 s.
    EXPECT_EQ(tokenRequestTimes(70s), (std::vector<double>{5, 15, 30, 50, 70}));
    EXPECT_EQ(outcome.calls, 0);
    handle.cancel();
}

TEST_F(DeviceAuth, PendingAnswersOf202KeepPollingUntilTheToken)
{
    const auto session = start();
    // An empty body, a body that is no JSON and the regular pending error: with status 202 each
    // counts as "not yet".
    backend.on("POST", "/api/device/token", FakeAnswer::empty(202));
    backend.on("POST", "/api/device/token", FakeAnswer::json("<html>wait</html>", 202));
    backend.on("POST", "/api/device/token", pending());
    backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"tok-secret"})"));
    Outcome outcome;
    testsupport::LogCapture log;
    auto handle = poll(session, outcome);
    // The fourth request, at 20 s, brings the token. Watching until 25 s shows that no fifth one
    // follows.
    EXPECT_EQ(tokenRequestTimes(25s), (std::vector<double>{5, 10, 15, 20}));
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.token, "tok-secret");
    // The handle reports the end by itself, without a call to cancel.
    EXPECT_FALSE(handle.isRunning());
    EXPECT_NE(log.text().find("[quillmore.Lumarok/LumarokAuth] info: Lumarok Device Flow erfolgreich"),
              std::string::npos)
        << log.text();
    // Neither the token nor the device code reaches the log.
    EXPECT_EQ(log.text().find("tok-secret"), std::string::npos);
    EXPECT_EQ(log.text().find("device-code-1"), std::string::npos);
}

TEST_F(DeviceAuth, TokenAnswersThatEndThePoll)
{
    // Status and body decide together. A named error is read from 202, 400 and 429 answers, one
    // that cannot be read gives the status line, and with 500 the body is ignored. Even a token is
    // refused with 201.
    const struct {
        FakeAnswer answer;
        PollError expected;
    } cases[] = {
        {FakeAnswer::json(R"({"error":"authorization_pending"})", 400), PollError::network("authorization_pending")},
        {FakeAnswer::json(R"({"error":"slow_down"})", 400), PollError(PollError::Kind::slowDown)},
        {FakeAnswer::json(R"({"error":"slow_down"})", 429), PollError(PollError::Kind::slowDown)},
        {FakeAnswer{429, "Too Many Requests", "text/plain"}, PollError::network("HTTP 429")},
        {FakeAnswer::empty(400), PollError::network("HTTP 400")},
        {FakeAnswer::json(R"({"error":"access_denied"})", 202), PollError(PollError::Kind::accessDenied)},
        {FakeAnswer::json(R"({"error":"expired_token"})", 400), PollError(PollError::Kind::expired)},
        {FakeAnswer::json(R"({"error":"invalid_grant"})", 400), PollError(PollError::Kind::invalidGrant)},
        {FakeAnswer::json(R"({"error":"invalid_request"})", 400), PollError(PollError::Kind::invalidRequest)},
        {FakeAnswer::json(R"({"error":"server_melted"})", 202), PollError::network("server_melted")},
        {FakeAnswer::json(R"({"access_token":"tok"})", 201), PollError::network("HTTP 201")},
        {FakeAnswer::empty(204), PollError::network("HTTP 204")},
        {FakeAnswer::json(R"({"error":"access_denied"})", 500), PollError::network("HTTP 500")},
        {FakeAnswer::empty(302).withHeader("Location", "https://elsewhere.example/"), PollError::network("HTTP 302")},
    };
    for (const auto& c : cases) {
        // Each case has its own server, because a scripted answer stays in force and would
        // otherwise reach the next case.
        FakeBackend server;
        server.on("POST", "/api/device/token", c.answer);
        LumarokDeviceAuthClient each(server.baseUrl(), server.session(), &time.scheduler, &time.runner);
        const auto outcome = firstPollOutcome(each);
        ASSERT_EQ(outcome.calls, 1) << c.answer.status << " " << c.answer.body;
        EXPECT_EQ(outcome.pollError(), c.expected) << c.answer.status << " " << c.answer.body;
        // A single request shows two things: the poll really ended, and the redirect of the last
        // case was not followed with the device code in its body.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST_F(DeviceAuth, TheDeviceCodeAndLabelArriveIntactAsFormFields)
{
    // The device code is made of characters that have a meaning in a form body: a bare plus is
    // read as a space, and "&" and "=" would split the field.
    auto session = start(authorizeAnswer(5, 600, "https://lumarok.example/activate", "a+b&c=d"));
    ASSERT_EQ(backend.requests().size(), 1u);
    const auto authorize = backend.requests().front();
    EXPECT_EQ(authorize.method, "POST");
    EXPECT_EQ(authorize.header("Content-Type"), "application/x-www-form-urlencoded");
    // The space is written as %20 and not as a plus sign.
    EXPECT_EQ(authorize.body, "device_label=Lumarok%20Desktop");
    EXPECT_EQ(session.deviceCode, "a+b&c=d");
    EXPECT_EQ(session.userCode, "WXYZ-1234");
    EXPECT_EQ(session.verificationURIComplete, QUrl("https://lumarok.example/activate"));

    backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"tok"})"));
    Outcome outcome;
    // The returned handle is dropped at once and the poll still delivers its token, so letting go
    // of a handle does not cancel.
    poll(session, outcome);
    tokenRequestTimes(5s);
    ASSERT_EQ(tokenRequests(), 1u);
    const auto token = backend.requests().back();
    EXPECT_EQ(token.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(token.body, "device_code=a%2Bb%26c%3Dd");
    // What a form decoder on the backend reads back.
    const auto value = token.body.substr(token.body.find('=') + 1);
    EXPECT_EQ(token.body.find('&'), std::string::npos);
    EXPECT_EQ(vedaziv::url::percentDecode(value), "a+b&c=d");
    EXPECT_EQ(outcome.token, "tok");
}

TEST_F(DeviceAuth, StartRefusesBadAnswersAndVerificationAddressesOtherThanHttps)
{
    // The verification address must use https and name a host, since it is meant to be opened. In
    // the last two cases the answer itself does not fit: one lacks the address, the other gives
    // the interval as text and not as a number.
    const struct {
        FakeAnswer answer;
        std::optional<PollError> expected; // none: a decoding error
    } cases[] = {
        {FakeAnswer::json(R"({"error":"boom"})", 500), PollError::network("HTTP 500")},
        {FakeAnswer::empty(404), PollError::network("HTTP 404")},
        {FakeAnswer::json(authorizeAnswer(5, 600, "http://lumarok.example/activate")),
         PollError::network("invalid verification_uri_complete")},
        {FakeAnswer::json(authorizeAnswer(5, 600, "lumarok://activate?code=1")),
         PollError::network("invalid verification_uri_complete")},
        {FakeAnswer::json(authorizeAnswer(5, 600, "javascript:alert(1)")),
         PollError::network("invalid verification_uri_complete")},
        {FakeAnswer::json(authorizeAnswer(5, 600, "file:///etc/passwd")),
         PollError::network("invalid verification_uri_complete")},
        {FakeAnswer::json(authorizeAnswer(5, 600, "https:///no-host")),
         PollError::network("invalid verification_uri_complete")},
        {FakeAnswer::json(authorizeAnswer(5, 600, "not a url at all")),
         PollError::network("invalid verification_uri_complete")},
        {FakeAnswer::json(R"({"device_code":"d","user_code":"u","interval":5,"expires_in":600})"), std::nullopt},
        {FakeAnswer::json(R"({"device_code":"d","user_code":"u","verification_uri_complete":"https://a.example/",)"
                          R"("interval":"5","expires_in":600})"),
         std::nullopt},
    };
    for (const auto& c : cases) {
        FakeBackend server;
        server.on("POST", "/api/device/authorize", c.answer);
        LumarokDeviceAuthClient each(server.baseUrl(), server.session(), &time.scheduler, &time.runner);
        const auto outcome = startOutcome(each);
        ASSERT_EQ(outcome.calls, 1) << c.answer.body;
        if (c.expected) {
            EXPECT_EQ(outcome.pollError(), c.expected) << c.answer.body;
        } else {
            // No poll error may also mean no error at all, so the pointer is thrown again to see
            // that it holds a decoding error.
            EXPECT_FALSE(outcome.pollError()) << c.answer.body;
            EXPECT_THROW(std::rethrow_exception(outcome.error), vedaziv::json::DecodingError);
        }
    }
}

// The page shows the user code and the address whole, the one to be typed, the other to
// be opened: an answer past their bounds (characters, or bytes past their ceiling) ends the
// sign-in with the line of that bound, and one within them comes through unchanged. An
// unknown error string of the poll is only named in the network line, cut to its bound.
TEST_F(DeviceAuth, AnAnswerPastTheBoundsOfItsShownTextsIsRefused)
{
    using Limit = LumarokDeviceAuthLimitError::Kind;
    const auto repeated = [](std::string_view piece, std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i)
            out += piece;
        return out;
    };
    // One family is a single character for the reader but 11 code points, four people with a skin
    // tone each and three joiners, or 41 bytes in UTF-8. 32 of them are 1,312 bytes and must pass,
    // so the byte ceiling has to leave room for them.
    const std::string family = "\U0001F468\U0001F3FD\u200D\U0001F469\U0001F3FD\u200D\U0001F467\U0001F3FD\u200D\U0001F466\U0001F3FD";
    const std::string site = "https://lumarok.example/";
    // The length must not be below the 24 characters of the site, or the unsigned subtraction
    // would wrap round. 64 gives 40 letters behind it.
    const auto addressOf = [&](std::size_t length) { return site + std::string(length - site.size(), 'a'); };
    // Each bound is tried at its limit and one past it, 32 and 33 for the code, 512 and 513 for
    // the address. The address counts in its encoded form: 24 characters and 100 times "é" are 124
    // as typed, but each "é" becomes "%C3%A9", which makes 624.
    const struct {
        const char* name;
        std::string userCode;
        std::string address;
        std::optional<Limit> refused;
    } cases[] = {
        {"code at its bound", repeated("W", 32), addressOf(64), std::nullopt},
        {"code of wide characters at its bound", testsupport::wideText(testsupport::WideTextKind::cjk, 32),
         addressOf(64), std::nullopt},
        {"code of family emoji at its bound", repeated(family, 32), addressOf(64), std::nullopt},
        {"code one over", repeated("W", 33), addressOf(64), Limit::userCode},
        {"code of one character of 500,000 marks",
         testsupport::wideText(testsupport::WideTextKind::combiningMarks, 32), addressOf(64), Limit::userCode},
        {"address at its bound", "WXYZ-1234", addressOf(512), std::nullopt},
        {"address one over", "WXYZ-1234", addressOf(513), Limit::verificationAddress},
        {"address within its characters but longer as shown", "WXYZ-1234", site + repeated("\u00e9", 100),
         Limit::verificationAddress},
        {"address of one character of 500,000 marks", "WXYZ-1234",
         site + testsupport::wideText(testsupport::WideTextKind::combiningMarks, 1), Limit::verificationAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend server;
        // The JSON library escapes and encodes the texts, so what the client decodes is exactly
        // the text of the case.
        server.on("POST", "/api/device/authorize",
                  FakeAnswer::json(nlohmann::json{{"device_code", "device-code-1"},
                                                  {"user_code", c.userCode},
                                                  {"verification_uri_complete", c.address},
                                                  {"interval", 5},
                                                  {"expires_in", 600}}
                                       .dump()));
        LumarokDeviceAuthClient each(server.baseUrl(), server.session(), &time.scheduler, &time.runner);
        std::optional<LumarokDeviceAuthClient::AuthorizationSession> session;
        Outcome failure;
        each.startAuthorization(
            "Lumarok Desktop", [&](auto value) { session = std::move(value); },
            [&](std::exception_ptr error) { failure.error = error; });
        time.settle();
        if (!c.refused) {
            ASSERT_TRUE(session.has_value());
            EXPECT_EQ(session->userCode, c.userCode);
            // Compared in encoded form, the form in which the bound is counted as well.
            EXPECT_EQ(session->verificationURIComplete.toString(QUrl::FullyEncoded).toStdString(), c.address);
            continue;
        }
        EXPECT_FALSE(session.has_value());
        ASSERT_TRUE(failure.error);
        try {
            std::rethrow_exception(failure.error);
        } catch (const LumarokDeviceAuthLimitError& limit) {
            EXPECT_EQ(limit.kind(), *c.refused);
            // The limit is taken from the constants, so the text check follows if a bound is
            // changed. The cases above have their numbers written out and would need a new value.
            const std::size_t bound = *c.refused == Limit::userCode ? LumarokDeviceAuthLimits::userCode
                                                                    : LumarokDeviceAuthLimits::verificationAddress;
            for (const char* locale : {"de", "en"}) {
                const QString line = limit.localizedMessage(QString::fromLatin1(locale));
                EXPECT_TRUE(line.contains(QString::number(bound))) << line.toStdString();
                // A percent sign left in the line would be a placeholder that was not filled in.
                EXPECT_FALSE(line.contains(QLatin1Char('%'))) << line.toStdString();
            }
        } catch (...) {
            ADD_FAILURE() << "not the error of a bound";
        }
    }
}

TEST_F(DeviceAuth, AnUnknownErrorStringOfThePollIsCutInItsLine)
{
    // The bound of 64 includes the mark of the cut: 65 letters become 63 and an ellipsis. In the
    // last case the first character alone is too long in bytes, and its base letter is what
    // remains in front of the ellipsis.
    const struct {
        const char* name;
        std::string error;
        std::string detail;
    } cases[] = {
        {"at its bound", std::string(64, 'x'), std::string(64, 'x')},
        {"one over", std::string(65, 'x'), std::string(63, 'x') + "\u2026"},
        {"one character of 500,000 marks", testsupport::wideText(testsupport::WideTextKind::combiningMarks, 1),
         "W\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend server;
        // With status 400 an unknown error ends the poll at its first answer, so one short poll is
        // enough for each case.
        server.on("POST", "/api/device/token", FakeAnswer::json(nlohmann::json{{"error", c.error}}.dump(), 400));
        LumarokDeviceAuthClient each(server.baseUrl(), server.session(), &time.scheduler, &time.runner);
        const auto outcome = firstPollOutcome(each);
        EXPECT_EQ(outcome.pollError(), PollError::network(c.detail));
    }
}

TEST_F(DeviceAuth, AnswersThatAreNotHttp)
{
    // Authorize: "HTTP -1".
    {
        testsupport::NotHttpServer server;
        LumarokDeviceAuthClient each(server.baseUrl(), std::make_shared<const vedaziv::http::Session>(),
                                     &time.scheduler, &time.runner);
        // The start goes through the general status line here, with -1 where no status exists,
        // while the poll below has words of its own for the same situation.
        const auto outcome = startOutcome(each);
        EXPECT_EQ(outcome.pollError(), PollError::network("HTTP -1"));
    }
    // Token: "no http response".
    {
        testsupport::NotHttpServer server;
        LumarokDeviceAuthClient each(server.baseUrl(), std::make_shared<const vedaziv::http::Session>(),
                                     &time.scheduler, &time.runner);
        const auto outcome = firstPollOutcome(each);
        ASSERT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.pollError(), PollError::network("no http response"));
    }
}

TEST_F(DeviceAuth, CancellingStopsTheLoopAndDropsTheAnswerInFlight)
{
    const auto session = start();
    // The second answer is a token, so a poll that went on after its cancellation would be noticed
    // by a call.
    backend.on("POST", "/api/device/token", pending());
    backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"tok"})"));
    Outcome outcome;
    auto handle = poll(session, outcome);
    // The first request went out at 5 s, and at 7 s the poll is two seconds into its second wait.
    EXPECT_EQ(tokenRequestTimes(7s), (std::vector<double>{5}));

    // During a wait: nothing more is sent.
    handle.cancel();
    EXPECT_FALSE(handle.isRunning());
    // 60 s would have been time for a dozen more requests.
    tokenRequestTimes(60s);
    EXPECT_EQ(tokenRequests(), 1u);
    EXPECT_EQ(outcome.calls, 0);

    // With the request sent and its answer (the token) not yet delivered.
    Outcome second;
    auto inFlight = poll(session, second);
    time.scheduler.advance(0ms);
    time.scheduler.advance(5s); // the timer fires and the request goes out
    // Cancelled before anything is settled: even if the answer has come back already, it has not
    // been handed to this thread yet. The settling that follows must then drop it.
    inFlight.cancel();
    time.settle();
    tokenRequestTimes(30s);
    EXPECT_EQ(second.calls, 0);
    // Whether the second request still got out depends on how fast the background thread was, so
    // only the upper bound is certain: one request of the first poll and at most one of this.
    EXPECT_LE(tokenRequests(), 2u);
}

TEST_F(DeviceAuth, WithoutAConfiguredBackendNothingIsSent)
{
    LumarokDeviceAuthClient unconfigured("", backend.session(), &time.scheduler, &time.runner);
    const auto started = startOutcome(unconfigured);
    ASSERT_EQ(started.calls, 1);
    EXPECT_THROW(std::rethrow_exception(started.error), LumarokBackendNotConfiguredError);

    // The poll gets a session made by hand, because this client cannot start one. Its error too
    // comes through the callback and is not thrown at the caller.
    const auto polled = firstPollOutcome(unconfigured);
    ASSERT_EQ(polled.calls, 1);
    EXPECT_THROW(std::rethrow_exception(polled.error), LumarokBackendNotConfiguredError);
    EXPECT_TRUE(backend.requests().empty());
}

TEST(DeviceAuthPollError, TextsInTheGivenLanguageWithTheDetail)
{
    const struct {
        PollError error;
        const char* key;
    } cases[] = {
        {PollError(PollError::Kind::accessDenied), "settings.account.lumarok.error.access_denied"},
        {PollError(PollError::Kind::expired), "settings.account.lumarok.error.expired"},
        {PollError(PollError::Kind::invalidGrant), "settings.account.lumarok.error.invalid_grant"},
        {PollError(PollError::Kind::invalidRequest), "settings.account.lumarok.error.invalid_request"},
        {PollError(PollError::Kind::slowDown), "settings.account.lumarok.error.slow_down"},
    };
    for (const auto& c : cases) {
        for (const char* locale : {"de", "en"}) {
            // The expected text comes from the catalog, so a new wording does not break the test.
            // What is checked is that each kind uses its key.
            const QString expected = AppStringCatalog::shared().text(c.key, locale);
            EXPECT_EQ(c.error.localizedMessage(locale), expected) << c.key;
            // If the catalog gave back the key for an entry it lacks, both sides above would
            // agree, so this rules that out.
            EXPECT_NE(expected, QString::fromLatin1(c.key));
        }
    }
    const PollError network = PollError::network("HTTP 502");
    EXPECT_EQ(network.localizedMessage("en"), "Network error during sign-in (HTTP 502).");
    // A locale with a region, here Austria, gets the German text.
    EXPECT_EQ(network.localizedMessage("de_AT"), QString::fromUtf8("Netzwerkfehler bei der Anmeldung (HTTP 502)."));
    EXPECT_EQ(PollError::network("a"), PollError::network("a"));
    // Equality includes the detail. The tables of the poll tests depend on that when they tell
    // "HTTP 400" from "HTTP 429".
    EXPECT_NE(PollError::network("a"), PollError::network("b"));
}

} // namespace
