#include "VedaZiv/Riot/RiotHTTPTransport.h"

#include <curl/curl.h>

namespace vedaziv {

namespace {

// An answer arrived but it is not HTTP: libcurl calls the reply weird, or takes it for
// HTTP/0.9, which it refuses.
bool isNotHttpAnswer(const http::TransportError& error)
{
    if (error.curlCode() == CURLE_WEIRD_SERVER_REPLY)
        return true;
    return error.curlCode() == CURLE_UNSUPPORTED_PROTOCOL
        && std::string_view(error.what()).find("HTTP/0.9") != std::string_view::npos;
}

http::Response exchange(const http::Session& session, const http::Request& request, const CancelToken& cancel)
{
    http::Response response;
    try {
        response = session.send(request, cancel);
    } catch (const http::TransportError& error) {
        if (isNotHttpAnswer(error))
            throw RiotError::requestFailed(-1);
        throw;
    }
    if (response.statusCode < 100 || response.statusCode > 599)
        throw RiotError::requestFailed(-1);
    return response;
}

} // namespace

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
    request.headers.push_back({"X-Riot-Token", apiKey_});
    return request;
}

std::string RiotHTTPTransport::perform(const http::Request& request, bool retryOnRateLimit,
                                       const CancelToken& cancel) const
{
    auto response = exchange(*session_, request, cancel);
    if (response.isSuccess())
        return std::move(response.body);
    switch (response.statusCode) {
    case 403:
        throw RiotError::apiKeyInvalid();
    case 404:
        throw RiotError::notFound();
    case 503:
        throw RiotError::serviceUnavailable();
    case 429: {
        const auto wait = retryAfterSeconds(response);
        // A wait that does not fit in 64 bits of nanoseconds is not waited for at all.
        if (!retryOnRateLimit || wait > LumarokHTTPTransport::maximumRetryAfterSeconds)
            throw RiotError::rateLimitExceeded(wait);
        sleeper_(std::chrono::seconds(wait), cancel);
        return perform(request, false, cancel);
    }
    default:
        throw RiotError::requestFailed(response.statusCode);
    }
}

} // namespace vedaziv
