// A test process that dies of a fault says in which test and on which stack
// (tests/support/CrashReport.h), and still dies of that signal: a crash under load that
// the test cannot repeat is found from ctest's output alone.

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Out of line, so that it stands on the reported stack under its own name.
[[gnu::noinline]] void faultHere()
{
    std::raise(SIGSEGV);
}

TEST(TestCrashReportDeathTest, AFaultNamesTheRunningTestAndItsStackAndStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(faultHere(), testing::KilledBySignal(SIGSEGV),
                "\\*\\*\\* SIGSEGV in "
                "TestCrashReportDeathTest\\.AFaultNamesTheRunningTestAndItsStackAndStillEndsTheProcess; the stack:\n"
                ".*libc\\.so");
}

} // namespace
