// A logout, a shutdown or `kill` (SIGTERM), Ctrl+C (SIGINT) and a closed terminal (SIGHUP)
// reach the main thread's event loop, which quits there as a window close does, instead of
// ending the process where it stands; the signals are the system's again afterwards.

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "app/platform/linux/QuitSignals.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;

TEST(QuitSignals, EachSignalQuitsThroughTheEventLoopOnce)
{
    testsupport::LogCapture log;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        int quits = 0;
        {
            QuitSignals quitSignals([&quits] { ++quits; });
            ASSERT_EQ(::raise(signal), 0);
            // Not from the handler: only once the event loop runs.
            EXPECT_EQ(quits, 0);
            EXPECT_TRUE(testsupport::waitFor([&] { return quits > 0; }));
            EXPECT_EQ(quits, 1);
            EXPECT_EQ(log.countLinesContaining(std::string("Signal SIG") + sigabbrev_np(signal)
                                               + " empfangen, die Anwendung wird beendet"),
                      1);
        }
        struct sigaction current {};
        ASSERT_EQ(::sigaction(signal, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL);
    }
}

// Started with `nohup` or as a shell's background job, the application inherits SIGHUP or
// SIGINT ignored: such a signal stays ignored while it runs and after, and does not quit it.
TEST(QuitSignals, ASignalIgnoredAtStartStaysIgnored)
{
    for (const int ignored : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(sigabbrev_np(ignored));
        testsupport::LogCapture log;
        // One of the others, which quits, tells when the ignored one would have arrived.
        const int other = ignored == SIGTERM ? SIGINT : SIGTERM;
        ASSERT_NE(::signal(ignored, SIG_IGN), SIG_ERR);
        int quits = 0;
        {
            QuitSignals quitSignals([&quits] { ++quits; });
            struct sigaction current {};
            ASSERT_EQ(::sigaction(ignored, nullptr, &current), 0);
            EXPECT_EQ(current.sa_handler, SIG_IGN);
            ASSERT_EQ(::raise(ignored), 0);
            ASSERT_EQ(::raise(other), 0);
            EXPECT_TRUE(testsupport::waitFor([&] { return quits > 0; }));
            EXPECT_EQ(log.countLinesContaining(std::string("Signal SIG") + sigabbrev_np(ignored) + " empfangen"), 0);
        }
        struct sigaction after {};
        ASSERT_EQ(::sigaction(ignored, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, SIG_IGN);
        ASSERT_EQ(::sigaction(other, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, SIG_DFL);
        ::signal(ignored, SIG_DFL);
    }
}
