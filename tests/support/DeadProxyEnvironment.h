#pragma once

// Points every proxy variable of the environment at a loopback port where nothing listens
// (and clears no_proxy) for one test: a request that uses the proxy fails to connect,
// one that goes directly does not notice.

#include <memory>
#include <string>

#include "tests/support/LoopbackServer.h"
#include "tests/support/ScopedEnvironment.h"

namespace testsupport {

inline std::string closedLoopbackAddress()
{
    auto closed = LoopbackServer::plain();
    closed->start();
    const std::string address = closed->baseUrl();
    closed.reset(); // the port is closed now
    return address;
}

class DeadProxyEnvironment {
public:
    DeadProxyEnvironment() : DeadProxyEnvironment(closedLoopbackAddress()) {}

private:
    explicit DeadProxyEnvironment(const std::string& proxy)
        : environment_({{"http_proxy", proxy},
                        {"https_proxy", proxy},
                        {"HTTPS_PROXY", proxy},
                        {"all_proxy", proxy},
                        {"ALL_PROXY", proxy},
                        {"no_proxy", std::nullopt},
                        {"NO_PROXY", std::nullopt}})
    {
    }

    ScopedEnvironment environment_;
};

} // namespace testsupport
