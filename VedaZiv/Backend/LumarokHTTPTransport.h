#pragma once

// The one HTTP layer to the maker's backend: absolute addresses under the configured base
// address, the session token as bearer credential, HTTP statuses mapped onto RiotError,
// one wait and retry after a rate limit, and JSON answers decoded into transfer records.
//
// Every operation blocks its calling thread (never the main thread) and may throw a
// RiotError, the session's TransportError unchanged, CancelledError, or the encoder's
// error of a POST body (then nothing is sent). A fired CancelToken ends a transfer with a
// TransportError of kind cancelled and a rate-limit wait with CancelledError;
// isCancellation (VedaZiv/Support/HttpOutcome.h) recognises both. Nothing is logged; the
// token stands only in the "Authorization" header.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Riot/RiotDecoding.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Url.h"

namespace vedaziv {

// The backend's base address. There is no built-in one: it is the environment variable
// LUMAROK_BACKEND_URL alone, read once, on first use (the application asks at start, so
// its one log line comes then). A usable value is an absolute https address (http only
// for a loopback host) without query or fragment; trailing "/" are dropped. Without a
// usable value every backend request fails with invalidURL naming the variable, and
// nothing is sent.
struct LumarokWebConfiguration {
    enum class State {
        configured,
        notConfigured, // the variable is not set, or empty
        invalid,       // set, but not a usable address
    };
    struct Resolution {
        State state = State::notConfigured;
        std::string baseURL; // empty unless configured
    };

    // What a value of the variable gives (null: not set). Pure; logs nothing.
    static Resolution resolve(const char* value);
    // The process's resolution, made once from the environment; an unset or bad value is
    // logged once then, naming the variable (never its value).
    static const Resolution& current();
    // current().baseURL: empty when no backend is configured.
    static const std::string& baseURL();
    // Whether text is a usable base address (see above; trailing "/" allowed).
    static bool isUsableBaseURL(std::string_view text);

    static constexpr const char* baseURLVariable = "LUMAROK_BACKEND_URL";
};

// The wait in seconds that a rate-limited answer asks for, at least 1: its "Retry-After"
// header as a decimal integer (an optional sign, digits, nothing else); a missing header,
// text that is not such a number, or a number outside 64 bits gives 1.
std::int64_t retryAfterSeconds(const http::Response& response);

// Waits for the given time unless the token fires first; throws CancelledError then.
using RateLimitSleeper = std::function<void(std::chrono::seconds, const CancelToken&)>;

// The time a rate-limit wait runs on: a clock and a pause of the calling thread. The
// production wait uses the steady clock; tests hand the wait a clock of their own.
struct WaitClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> pause;

    static const WaitClock& steady();
};

// Waits until the clock has moved on by the whole duration, checking the token before
// every pause of at most `waitCheckInterval`; throws CancelledError once it fired.
inline constexpr std::chrono::milliseconds waitCheckInterval{50};
void waitInterruptibly(std::chrono::seconds duration, const CancelToken& cancel, const WaitClock& clock);
// The production sleeper: waitInterruptibly on the steady clock.
void sleepInterruptibly(std::chrono::seconds duration, const CancelToken& cancel);

class LumarokHTTPTransport {
public:
    // The longest rate-limit wait the transport takes on; a longer "Retry-After" fails
    // with rateLimitExceeded at once (its nanoseconds would not fit in 64 bits).
    static constexpr std::int64_t maximumRetryAfterSeconds = 18'446'744'073;
    static constexpr std::chrono::milliseconds requestTimeout{60'000};

    LumarokHTTPTransport(std::shared_ptr<const http::Session> session, std::string accessToken,
                         std::string baseURL = LumarokWebConfiguration::baseURL(),
                         RateLimitSleeper sleeper = sleepInterruptibly);

    // GET path?query, the answer decoded as T.
    template <class T>
    T get(std::string_view path, const std::vector<url::QueryItem>& queryItems = {},
          const CancelToken& cancel = {}) const
    {
        return decodeRiotAnswerBody<T>(perform(makeRequest("GET", path, queryItems, "application/json"), true, cancel));
    }

    // POST path with the body encoded as JSON, the answer decoded as T.
    template <class T, class B>
    T post(std::string_view path, const B& body, const CancelToken& cancel = {}) const
    {
        auto request = makeRequest("POST", path, {}, "application/json");
        request.headers.push_back({"Content-Type", "application/json"});
        request.body = json::encode(body).dump();
        return decodeRiotAnswerBody<T>(perform(request, true, cancel));
    }

    // GET path; the answer body streams into a new temporary file
    // ("lumarok-download-XXXXXX" in the temporary folder) whose location is returned (the
    // caller takes the file over). Any status outside 200-299 fails with requestFailed,
    // without a wait or retry. A failed or cancelled download leaves no file.
    std::filesystem::path download(std::string_view path, const CancelToken& cancel = {}) const;

    // DELETE path; the answer body is not read.
    void remove(std::string_view path, const CancelToken& cancel = {}) const;

    // Sends the request and returns the body of a 2xx answer; maps every other outcome.
    std::string perform(const http::Request& request, bool retryOnRateLimit, const CancelToken& cancel) const;

    // The request for path (already percent-encoded by the caller) with the headers of
    // the method; a 3xx answer to it is not followed. Throws invalidURL naming
    // LUMAROK_BACKEND_URL when the base address is not usable, and invalidURL(path) when
    // no valid address results from the path.
    http::Request makeRequest(std::string_view method, std::string_view path,
                              const std::vector<url::QueryItem>& queryItems, std::string_view accept) const;

    const std::string& accessToken() const { return accessToken_; }
    const std::string& baseURL() const { return baseURL_; }
    const std::shared_ptr<const http::Session>& session() const { return session_; }

private:
    std::shared_ptr<const http::Session> session_;
    std::string accessToken_;
    std::string baseURL_;
    RateLimitSleeper sleeper_;
};

// One exchange: an answer that is not HTTP at all is requestFailed(-1); every other
// transfer failure (a TransportError, of kind cancelled when the token fires) passes
// through unchanged.
http::Response sendForHttpAnswer(const http::Session& session, const http::Request& request,
                                 const CancelToken& cancel);

// After a 429 answer: waits its "Retry-After" once when a repeat is allowed and the wait
// can be taken at all (maximumRetryAfterSeconds); otherwise throws rateLimitExceeded with
// that wait. A cancelled wait throws the sleeper's CancelledError.
void waitOutRateLimit(const http::Response& response, bool retryOnRateLimit, const RateLimitSleeper& sleeper,
                      const CancelToken& cancel);

namespace backendpath {
// One identifier as one path segment: everything but letters, digits and "-._~" is
// percent-encoded ("/" included), and the segments "." and ".." are written as %2E, so an
// identifier can never reach another path. Throws invalidURL(operationPath) for an empty
// identifier, which would address the collection instead of one element.
std::string segment(std::string_view identifier, std::string_view operationPath);
// One part of a Riot ID (game name or tag line) as one path segment: letters, digits and
// "!$&'()*+,-.:=@_~" stay, everything else (a blank, "/", "?", "#", "%", any non-ASCII
// byte) becomes %XX per UTF-8 byte. Empty and dot segments as for `segment`.
std::string riotIdSegment(std::string_view text, std::string_view operationPath);
} // namespace backendpath

} // namespace vedaziv
