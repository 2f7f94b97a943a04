#pragma once

// HTTPS sessions for the loopback services of the game (port 2999) and the League client,
// and the URL builder of the Live Client requests.
//
// Trust for "127.0.0.1" and "localhost" (exact text) rests on the game's root
// certificates only: the bundled root plus the PEM files named in the environment
// variable LUMAROK_LOOPBACK_CA_FILES (separated by ":"), which tests and end-to-end runs
// use for their own CA. Every other host gets the system's normal trust. The game signs
// with SHA-1, so these transfers (and only these) accept SHA-1 signatures in the chain.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Url.h"

namespace vedaziv {

class LoopbackTrustDelegate final : public http::TrustDelegate {
public:
    explicit LoopbackTrustDelegate(std::string anchorsPem);

    http::TrustDecision decide(std::string_view host) const override;
    const std::string& anchorsPem() const { return anchorsPem_; }

    static bool isLoopbackHost(std::string_view host);

    // The bundled root followed by the readable files of LUMAROK_LOOPBACK_CA_FILES.
    static std::string configuredAnchorsPem();

    static constexpr const char* anchorFilesVariable = "LUMAROK_LOOPBACK_CA_FILES";

private:
    std::string anchorsPem_;
};

namespace RiotLocalURLSessionFactory {
// The process-wide delegate, created once on first use.
std::shared_ptr<const LoopbackTrustDelegate> sharedDelegate();
// A new session that trusts loopback servers through the shared delegate.
std::shared_ptr<http::Session> makeSession();
} // namespace RiotLocalURLSessionFactory

namespace RiotLocalURLBuilder {
// Appends path to base (one "/" between them) and, when queryItems is not empty, sets
// them as the query, each name and value percent-encoded. Never fails.
std::string makeURL(std::string_view base, std::string_view path, const std::vector<url::QueryItem>& queryItems = {});
} // namespace RiotLocalURLBuilder

namespace support {
// The bytes of resources/certs/game-local-root-ca.pem, compiled in.
std::string_view bundledTrustAnchorsPem();
} // namespace support

} // namespace vedaziv
