#pragma once

// The lowest layer of the direct Riot web API path: one authenticated GET of a complete
// address, the HTTP status mapped onto RiotError, one wait and repeat after a rate limit,
// and the JSON body decoded into the record the caller asks for. It knows nothing of
// endpoints, hosts or regions.
//
// Mapping: 2xx decoded (a body that does not decode is decodingFailed), 403 apiKeyInvalid,
// 404 notFound, 429 one repeat after the "Retry-After" wait and then rateLimitExceeded
// with the repeat's wait, 503 serviceUnavailable, any other status requestFailed with
// it, an answer that is not HTTP requestFailed(-1). Failures of the transfer itself
// (TransportError) pass through unchanged. A fired CancelToken ends a transfer with a
// TransportError of kind cancelled and the rate-limit wait with the sleeper's
// CancelledError; isCancellation (VedaZiv/Support/HttpOutcome.h) recognises both. Nothing
// is logged; the API key stands only in the "X-Riot-Token" header.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Riot/RiotDecoding.h"
#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"

namespace vedaziv {

class RiotHTTPTransport {
public:
    static constexpr std::chrono::milliseconds requestTimeout{60'000};

    // The sleeper takes the rate-limit wait; it must return early, throwing
    // CancelledError, when the token fires.
    RiotHTTPTransport(std::shared_ptr<const http::Session> session, std::string apiKey,
                      RateLimitSleeper sleeper = sleepInterruptibly);

    // GET of the address, decoded as T; at most two exchanges.
    template <class T>
    T get(std::string_view address, const CancelToken& cancel = {}) const
    {
        return send<T>(makeRequest(address), true, cancel);
    }

    template <class T>
    T send(const http::Request& request, bool retryOnRateLimit, const CancelToken& cancel = {}) const
    {
        return decodeRiotAnswerBody<T>(perform(request, retryOnRateLimit, cancel));
    }

    // GET with the API key as the only header and a 60 s time-out; redirects are not
    // followed (a 3xx is requestFailed with its status).
    http::Request makeRequest(std::string_view address) const;

    const std::shared_ptr<const http::Session>& session() const { return session_; }

private:
    // The body of a 2xx answer; every other outcome is thrown.
    std::string perform(const http::Request& request, bool retryOnRateLimit, const CancelToken& cancel) const;

    std::shared_ptr<const http::Session> session_;
    std::string apiKey_;
    RateLimitSleeper sleeper_;
};

} // namespace vedaziv
