#pragma once

// Shared by the backend client tests: a fake backend and a transport to it whose
// rate-limit waits are recorded instead of slept.

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "tests/support/FakeBackend.h"

namespace backendtest {

inline constexpr const char* token = "session-token";

class BackendTest : public testing::Test {
protected:
    vedaziv::LumarokHTTPTransport transport(const std::string& accessToken = token)
    {
        return vedaziv::LumarokHTTPTransport(backend.session(), accessToken, backend.baseUrl(),
                                             [this](std::chrono::seconds wait, const vedaziv::CancelToken&) {
                                                 std::lock_guard lock(mutex);
                                                 waits.push_back(wait);
                                             });
    }

    std::vector<std::chrono::seconds> recordedWaits()
    {
        std::lock_guard lock(mutex);
        return waits;
    }

    testsupport::FakeBackend backend;
    std::mutex mutex;
    std::vector<std::chrono::seconds> waits;
};

// The RiotError a call throws; fails the test when it throws none.
inline vedaziv::RiotError riotErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const vedaziv::RiotError& error) {
        return error;
    }
    ADD_FAILURE() << "no RiotError thrown";
    return vedaziv::RiotError::connectionFailed();
}

} // namespace backendtest
