#pragma once

// The library's HTTP client over libcurl.
//
// Defaults mirror a desktop URL session: a 60 s idle time-out per request (a request's
// own time-out replaces it), only http and https, no cookies or cache kept between
// requests. Trust for HTTPS is the system's, unless the session's trust delegate names its
// own anchors for a host. Connections are kept per thread: a thread's next request to the
// same host with the same TLS settings goes out on the connection of its last one.
//
// Redirects are followed hop by hop, only to http and https, and each hop is decided
// anew: its host's trust, whether it goes through a proxy, and which headers it carries.
// A hop to another origin (scheme, host or port) carries no credential header
// ("Authorization", "Proxy-Authorization", "Cookie", "X-Riot-Token"); a request to a
// loopback host never follows a redirect off loopback (the 3xx answer is returned). A
// loopback host (127.0.0.0/8, ::1, "localhost") is never reached through a proxy; every
// other host honours the proxy variables of the environment (http_proxy, https_proxy,
// all_proxy, no_proxy).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Support/Cancellation.h"

namespace vedaziv::http {

struct Header {
    std::string name;
    std::string value;
};

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<Header> headers;
    std::optional<std::string> body;
    // Idle time-out: the request fails when no byte moves for this long.
    std::optional<std::chrono::milliseconds> timeout;
    // When false, a 3xx answer is returned as it is instead of being followed.
    bool followRedirects = true;
    // When set, the body of the final answer goes to the sink piece by piece as it
    // arrives (a download never sits in memory), and Response::body stays empty. The
    // body of a redirect answer that is followed never reaches it. An exception the sink
    // throws ends the transfer and comes out of Session::send unchanged.
    std::function<void(std::string_view chunk)> bodySink;
};

struct Response {
    long statusCode = 0;
    std::vector<Header> headers; // of the final answer, after redirects
    std::string body;
    std::string url;             // the final address, after redirects

    // The first header of that name, compared without regard to letter case.
    std::optional<std::string> header(std::string_view name) const;
    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
};

// A failed transfer: no HTTP answer was received.
class TransportError : public std::runtime_error {
public:
    enum class Kind {
        cancelled,
        timedOut,
        cannotConnectToHost,  // connection refused or unreachable port
        cannotFindHost,       // name resolution failed
        secureConnectionFailed,
        serverCertificateUntrusted,
        unsupportedURL,       // not http or https, or a redirect to another scheme
        badURL,
        tooManyRedirects,
        networkConnectionLost,
        badServerResponse,    // an answer came, but it is not HTTP
        other,
    };

    TransportError(Kind kind, int curlCode, const std::string& message);
    Kind kind() const { return kind_; }
    int curlCode() const { return curlCode_; }

private:
    Kind kind_;
    int curlCode_;
};

std::string_view toString(TransportError::Kind kind);

// How a session decides server trust for one host.
struct TrustDecision {
    enum class Disposition {
        performDefaultHandling, // the system's trust store and host-name check
        useAnchors,             // the chain must end in one of anchorsPem; nothing else is trusted
    };
    Disposition disposition = Disposition::performDefaultHandling;
    std::string anchorsPem;
    // With useAnchors only: the transfer runs at OpenSSL security level 0, so a chain
    // signed with SHA-1 still verifies (it must still end in one of anchorsPem). Every
    // other transfer keeps the system's default level.
    bool acceptLegacySignatures = false;
};

// 127.0.0.0/8 and ::1 (IPv6 with or without brackets), and "localhost" in any letter case.
bool isLoopbackHost(std::string_view host);

class TrustDelegate {
public:
    virtual ~TrustDelegate() = default;
    virtual TrustDecision decide(std::string_view host) const = 0;
};

// A session: thread-safe, each request its own transfer.
class Session {
public:
    explicit Session(std::shared_ptr<const TrustDelegate> delegate = nullptr);

    // Blocks until the full answer arrived. Any HTTP status is a Response; failures
    // without an answer throw TransportError (Kind::cancelled when the token fires,
    // Kind::tooManyRedirects after more than maximumRedirects hops).
    Response send(const Request& request, const CancelToken& cancel = {}) const;

    const std::shared_ptr<const TrustDelegate>& delegate() const { return delegate_; }

    static constexpr std::chrono::milliseconds defaultTimeout{60'000};
    static constexpr int maximumRedirects = 16;

private:
    std::shared_ptr<const TrustDelegate> delegate_;
};

} // namespace vedaziv::http
