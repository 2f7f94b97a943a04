// The rate-limit wait of the backend and Riot web API transports: it runs for the whole
// "Retry-After" and ends as soon as the caller's token fires. The waits run on a virtual
// clock, so they take no real time; one test cancels a running wait from another thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Riot/RiotHTTPTransport.h"
#include "VedaZiv/Riot/RiotPlayerRecords.h"
#include "tests/support/FakeBackend.h"

using namespace vedaziv;
using namespace std::chrono_literals;
using testsupport::FakeAnswer;

namespace {

// A clock that moves only while the wait pauses. It fires the token once it has moved
// `cancelAfter` (never when that is unset).
class VirtualWaitClock {
public:
    VirtualWaitClock(CancelToken token, std::optional<std::chrono::milliseconds> cancelAfter)
        : token_(std::move(token)), cancelAfter_(cancelAfter)
    {
    }

    WaitClock clock()
    {
        return {[this] { return std::chrono::steady_clock::time_point{} + elapsed_; },
                [this](std::chrono::milliseconds step) {
                    elapsed_ += step;
                    if (cancelAfter_ && elapsed_ >= *cancelAfter_)
                        token_.cancel();
                }};
    }
    std::chrono::milliseconds elapsed() const { return elapsed_; }

private:
    CancelToken token_;
    std::optional<std::chrono::milliseconds> cancelAfter_;
    std::chrono::milliseconds elapsed_{0};
};

TEST(RateLimitWait, RunsItsWholeLengthUnlessTheTokenFires)
{
    struct Case {
        const char* name;
        std::chrono::seconds duration;
        bool cancelledBefore;
        std::optional<std::chrono::milliseconds> cancelAfter;
        bool cancelled;
        std::chrono::milliseconds elapsed; // the virtual time the wait took, to one check
    };
    const Case cases[] = {
        {"one second", 1s, false, std::nullopt, false, 1000ms},
        {"seven seconds", 7s, false, std::nullopt, false, 7000ms},
        {"cancelled after 2 s of 600", 600s, false, 2000ms, true, 2000ms},
        {"cancelled at the first pause", 600s, false, 1ms, true, 50ms},
        {"cancelled before", 600s, true, std::nullopt, true, 0ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto token = CancelToken::make();
        if (c.cancelledBefore)
            token.cancel();
        VirtualWaitClock clock(token, c.cancelAfter);
        bool cancelled = false;
        try {
            waitInterruptibly(c.duration, token, clock.clock());
        } catch (const CancelledError&) {
            cancelled = true;
        }
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_GE(clock.elapsed(), c.elapsed);
        EXPECT_LT(clock.elapsed(), c.elapsed + waitCheckInterval);
    }
}

TEST(RateLimitWait, ACancelFromAnotherThreadEndsARunningWaitPromptly)
{
    // A virtual clock moved by the waiting thread's pauses. Its third pause holds the
    // waiting thread until the test, on its own thread, has fired the token: the cancel
    // comes while the wait runs, at a known moment on the clock.
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::milliseconds elapsed{0};
    int pauses = 0;
    bool holding = false;
    bool released = false;
    bool ended = false;
    const WaitClock clock{[&] {
                              std::lock_guard lock(mutex);
                              return std::chrono::steady_clock::time_point{} + elapsed;
                          },
                          [&](std::chrono::milliseconds step) {
                              std::unique_lock lock(mutex);
                              if (++pauses == 3) {
                                  holding = true;
                                  changed.notify_all();
                                  changed.wait_for(lock, 20s, [&] { return released; });
                              }
                              elapsed += step;
                          }};
    const auto token = CancelToken::make();
    auto wait = std::async(std::launch::async, [&] {
        const auto end = [&] {
            std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        };
        try {
            waitInterruptibly(600s, token, clock);
        } catch (...) {
            end();
            throw;
        }
        end();
    });
    std::chrono::milliseconds atCancel{0};
    int pausesAtCancel = 0;
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return holding || ended; }));
        ASSERT_FALSE(ended) << "the wait ended before its third pause";
        token.cancel();
        atCancel = elapsed;
        pausesAtCancel = pauses;
        released = true;
        changed.notify_all();
    }
    EXPECT_THROW(wait.get(), CancelledError);
    // Promptly: within a fraction of a second of the clock after the cancel, at its next
    // check, and after at most the one pause it had begun, not the rest of the ten minutes.
    EXPECT_LT(elapsed - atCancel, 250ms) << "the wait went on for " << (elapsed - atCancel).count()
                                         << " ms after the cancel";
    EXPECT_EQ(pauses, pausesAtCancel) << "the wait paused again after the cancel";
}

// Both transports behind one call: a GET of "/limited" through a transport with the given
// rate-limit sleeper.
using LimitedCall = std::function<Account(const testsupport::FakeBackend&, RateLimitSleeper, const CancelToken&)>;

TEST(RateLimitWait, TheTransportsWaitTheWholeRetryAfterAndStopWhenTheCallerCancels)
{
    const std::pair<const char*, LimitedCall> transports[] = {
        {"backend",
         [](const testsupport::FakeBackend& server, RateLimitSleeper sleeper, const CancelToken& cancel) {
             const LumarokHTTPTransport transport(server.session(), "token", server.baseUrl(), std::move(sleeper));
             return transport.get<Account>("/limited", {}, cancel);
         }},
        {"Riot web API",
         [](const testsupport::FakeBackend& server, RateLimitSleeper sleeper, const CancelToken& cancel) {
             const RiotHTTPTransport transport(server.session(), "key", std::move(sleeper));
             return transport.get<Account>(server.baseUrl() + "/limited", cancel);
         }},
    };
    struct Case {
        const char* name;
        const char* retryAfter;
        std::optional<std::chrono::milliseconds> cancelAfter; // when the caller gives up
        std::chrono::milliseconds elapsed;
        std::size_t requests;
    };
    const Case cases[] = {
        {"a short wait", "2", std::nullopt, 2000ms, 2},
        {"cancelled during a long wait", "600", 1500ms, 1500ms, 1},
    };
    for (const auto& [transportName, call] : transports) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(transportName) + ": " + c.name);
            testsupport::FakeBackend server;
            server.on("GET", "/limited", FakeAnswer::json("{}", 429).withHeader("Retry-After", c.retryAfter));
            server.on("GET", "/limited", FakeAnswer::json(R"({"puuid":"p"})"));
            const auto callerToken = CancelToken::make();
            // The clock fires the caller's own token: the wait must be watching that one.
            VirtualWaitClock clock(callerToken, c.cancelAfter);
            const RateLimitSleeper sleeper = [&](std::chrono::seconds duration, const CancelToken& cancel) {
                waitInterruptibly(duration, cancel, clock.clock());
            };

            if (c.cancelAfter)
                EXPECT_THROW(call(server, sleeper, callerToken), CancelledError);
            else
                EXPECT_EQ(call(server, sleeper, callerToken).puuid, "p");
            EXPECT_GE(clock.elapsed(), c.elapsed);
            EXPECT_LT(clock.elapsed(), c.elapsed + waitCheckInterval);
            EXPECT_EQ(server.requests().size(), c.requests);
        }
    }
}

} // namespace
