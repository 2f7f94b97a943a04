#pragma once

// A Qt test process that dies of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) first
// writes to stderr which test it was running and the stack it died on, then dies of the
// same signal as before (ctest still reports the crash as such). Standard output is line
// buffered, so what the test printed up to then (its RUN line, its failures) is not lost
// with the process either. Frames of the test binary show as an offset:
// `addr2line -f -C -e build/tests/x11_tests 0x…` names them.

#include <execinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

namespace testsupport {

namespace crashreport {

// The running test's full name, kept where the signal handler may read it; empty between
// tests.
inline char runningTest[512] = "";

inline void writeOut(const char* text)
{
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

inline const char* nameOf(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "a signal";
    }
}

// Only async-signal-safe calls, but for backtrace(), whose library is loaded beforehand,
// and the look at gtest's running test where the listener has not named it.
inline void onFault(int signal)
{
    writeOut("\n*** ");
    writeOut(nameOf(signal));
    writeOut(" in ");
    if (runningTest[0] != '\0') {
        writeOut(runningTest);
    } else if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
        // A death test's child runs its test without telling the listeners.
        writeOut(test->test_suite_name());
        writeOut(".");
        writeOut(test->name());
    } else {
        writeOut("no test (between tests)");
    }
    writeOut("; the stack:\n");
    void* frames[96];
    const int count = backtrace(frames, 96);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // The handler was reset on entry: the same signal now ends the process.
    std::raise(signal);
}

class RunningTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        std::snprintf(runningTest, sizeof runningTest, "%s.%s", test.test_suite_name(), test.name());
    }
    void OnTestEnd(const testing::TestInfo&) override { runningTest[0] = '\0'; }
};

} // namespace crashreport

// Puts the report in place; after testing::InitGoogleTest.
inline void reportCrashes()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // backtrace() loads its unwinder on its first call, which a signal handler must not do.
    void* warm[1];
    backtrace(warm, 1);
    testing::UnitTest::GetInstance()->listeners().Append(new crashreport::RunningTest);
    // Its own stack, so that a stack overflow is reported too.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = crashreport::onFault;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}

} // namespace testsupport
