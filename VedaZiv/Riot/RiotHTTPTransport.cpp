/*
 * Builds the keyed GET, sends it through the session and turns the status of the answer into a
 * body or a thrown RiotError.
 */
#include "VedaZiv/Riot/RiotHTTPTransport.h"

namespace vedaziv {

// A null session or an empty sleeper is replaced by a default here, so perform can use both
// members without checking them.
RiotHTTPTransport::RiotHTTPTransport(std::shared_ptr<const http::Session> session, std::string apiKey,
                                     RateLimitSleeper sleeper)
    : session_(session ? std::move(session) : std::make_shared<const http::Session>()),
      apiKey_(std::move(apiKey)),
      sleeper_(sleeper ? std::move(sleeper) : RateLimitSleeper(sleepInterruptibly))
{
}

http::Request RiotHTTPTransport::makeRequest(std::string_view address) const
{
    http::Request request;
    request.method = "GET";
    request.url = std::string(address);
    request.timeout = requestTimeout;
    // A 3xx is a failed request: the key never travels on to another address.
    request.followRedirects = false;
    request.headers.push_back({"X-Riot-Token", apiKey_});
    return request;
}

std::string RiotHTTPTransport::perform(const http::Request& request, bool retryOnRateLimit,
                                       const CancelToken& cancel) const
{
    auto response = sendForHttpAnswer(*session_, request, cancel);
    // The body is a member of a local, which a return does not move by itself; std::move spares
    // the copy.
    if (response.isSuccess())
        return std::move(response.body);
    switch (response.statusCode) {
    case 403:
        throw RiotError::apiKeyInvalid();
    case 404:
        throw RiotError::notFound();
    case 503:
        throw RiotError::serviceUnavailable();
    case 429:
        waitOutRateLimit(response, retryOnRateLimit, sleeper_, cancel);
        // Passing false bounds the recursion: 429 then 200 gives the body, 429 then 429 ends in
        // rateLimitExceeded.
        return perform(request, false, cancel);
    default:
        throw RiotError::requestFailed(response.statusCode);
    }
}

} // namespace vedaziv
