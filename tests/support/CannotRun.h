#pragma once

// A test that cannot run on this machine (no session bus, no tracing, no private
// namespaces) skips with the reason; under continuous integration (CI=true) it fails with
// it instead, so a machine where such tests cannot run is not reported green.

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {

inline bool underContinuousIntegration()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

} // namespace testsupport

// Ends the test (or its SetUp) as skipped, or as failed under CI, with the reason.
#define SKIP_OR_FAIL_UNDER_CI(reason)                                                                     \
    do {                                                                                                  \
        if (::testsupport::underContinuousIntegration())                                                  \
            GTEST_FAIL() << "cannot run under CI: " << (reason);                                          \
        GTEST_SKIP() << (reason);                                                                         \
    } while (false)
