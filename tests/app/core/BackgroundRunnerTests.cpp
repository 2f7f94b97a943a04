#include <atomic>
#include <cstdlib>
#include <future>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <gtest/gtest.h>

#include "app/core/async/BackgroundRunner.h"
#include "tests/support/LoopbackServer.h"
#include "VedaZiv/Support/Http.h"

using namespace lumarok;

namespace {

// Lets every started piece of work finish, then hands its outcome to the main thread.
void settle(BackgroundRunner& runner)
{
    runner.waitForDone();
    QCoreApplication::processEvents();
}

// How a request ended: "answered", "cancelled" or "failed".
std::string outcomeOf(const vedaziv::http::Session& session, const std::string& url,
                      const vedaziv::CancelToken& token = {})
{
    try {
        session.send({"GET", url}, token);
        return "answered";
    } catch (const vedaziv::http::TransportError& error) {
        return error.kind() == vedaziv::http::TransportError::Kind::cancelled ? "cancelled" : "failed";
    }
}

} // namespace

TEST(BackgroundRunner, DeliversValuesAndErrorsOnTheMainThread)
{
    BackgroundRunner runner(4);
    QObject owner;
    std::thread::id workThread;
    std::thread::id deliveryThread;
    int value = 0;
    std::string error;
    bool voidDone = false;

    runner.run(&owner, [&] { workThread = std::this_thread::get_id(); return 42; },
               [&](int result) { value = result; deliveryThread = std::this_thread::get_id(); });
    runner.run(&owner, []() -> int { throw std::runtime_error("kaputt"); }, [](int) {},
               [&](std::exception_ptr failure) {
                   try {
                       std::rethrow_exception(failure);
                   } catch (const std::exception& e) {
                       error = e.what();
                   }
               });
    runner.run(&owner, [] {}, [&] { voidDone = true; });

    EXPECT_EQ(value, 0) << "nothing is delivered before the main thread runs its events";
    settle(runner);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(error, "kaputt");
    EXPECT_TRUE(voidDone);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(deliveryThread, std::this_thread::get_id());
}

TEST(BackgroundRunner, DropsTheOutcomeWhenTheOwnerIsGone)
{
    BackgroundRunner runner(2);
    bool delivered = false;
    auto owner = std::make_unique<QObject>();
    const TaskHandle handle = runner.run(owner.get(), [] { return 1; }, [&](int) { delivered = true; },
                                         [&](std::exception_ptr) { delivered = true; });
    runner.waitForDone();
    owner.reset(); // the result is already waiting in the queue
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(handle.isRunning());
}

TEST(BackgroundRunner, ACancelledTaskDeliversNothingAndItsTokenFires)
{
    BackgroundRunner runner(2);
    QObject owner;
    bool delivered = false;
    bool sawCancel = false;
    std::atomic<bool> started{false};
    const TaskHandle handle = runner.run(
        &owner,
        [&](const vedaziv::CancelToken& token) {
            started = true;
            while (!token.isCancelled())
                std::this_thread::yield();
            sawCancel = true;
            return 5;
        },
        [&](int) { delivered = true; }, [&](std::exception_ptr) { delivered = true; });
    while (!started)
        std::this_thread::yield();
    EXPECT_TRUE(handle.isRunning());
    handle.cancel();
    settle(runner);
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_FALSE(handle.isRunning());
}

TEST(BackgroundRunner, CancellingStopsABlockingRequest)
{
    // The server holds the request until the test releases it, and tells when it has it,
    // so the cancel lands on a request in flight.
    auto server = testsupport::LoopbackServer::plain();
    std::atomic<bool> arrived{false};
    std::atomic<bool> release{false};
    server->server().Get("/hold", [&](const httplib::Request&, httplib::Response& res) {
        arrived = true;
        while (!release)
            std::this_thread::yield();
        res.set_content("late", "text/plain");
    });
    server->start();

    BackgroundRunner runner(2);
    QObject owner;
    std::promise<std::string> outcome;
    auto ended = outcome.get_future();
    const vedaziv::http::Session session;
    const TaskHandle handle = runner.run(
        &owner,
        [&](const vedaziv::CancelToken& token) {
            outcome.set_value(outcomeOf(session, server->baseUrl() + "/hold", token));
        },
        [] {});
    while (!arrived)
        std::this_thread::yield();
    handle.cancel();
    // Only a request that ignores the cancel waits this long; it is released then.
    const bool endedByCancel = ended.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release = true;
    runner.waitForDone();
    ASSERT_TRUE(endedByCancel);
    EXPECT_EQ(ended.get(), "cancelled");
}

// The application's runner quits with the application: its quit token fires at
// aboutToQuit, so a request of its work that a peer holds ends at once and quitting never
// waits on it. An application quits once, so the quit runs in a process of its own.
TEST(BackgroundRunnerDeathTest, TheSharedRunnersHeldRequestEndsWhenTheApplicationQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto server = testsupport::LoopbackServer::plain();
            std::atomic<bool> arrived{false};
            const std::atomic<bool> answered{false};
            server->server().Get("/hold", [&](const httplib::Request&, httplib::Response& res) {
                arrived = true;
                // Held for good: only the quit can end the request.
                while (!answered)
                    std::this_thread::yield();
                res.set_content("late", "text/plain");
            });
            server->start();

            QObject owner;
            std::promise<std::string> outcome;
            auto ended = outcome.get_future();
            const vedaziv::http::Session session;
            BackgroundRunner::shared().run(
                &owner,
                [&] { outcome.set_value(outcomeOf(session, server->baseUrl() + "/hold")); },
                [] {});
            while (!arrived)
                std::this_thread::yield();
            // The application quits: its event loop ends and it says so (aboutToQuit).
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            QCoreApplication::exec();
            // Only a request that ignores the quit waits this long.
            const bool endedAtQuit = ended.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
            std::cerr << "request: " << (endedAtQuit ? ended.get() : std::string("still held")) << std::endl;
            std::_Exit(endedAtQuit ? 0 : 1);
        },
        testing::ExitedWithCode(0), "request: cancelled");
}
