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
