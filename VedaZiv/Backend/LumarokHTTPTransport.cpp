/*
 * Sends the backend's HTTP requests with a bearer token and turns failures into RiotError. The
 * base address comes from an environment variable that is read once; makeRequest checks it
 * together with the path before anything is sent. Text answers go through perform, which can wait
 * out one rate limit, while downloads stream into a temporary file that survives only on success.
 * Waiting is done in short steps so that a cancel takes effect soon. The path helpers at the end
 * escape identifiers before they are put into a path.
 */
#include "VedaZiv/Backend/LumarokHTTPTransport.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <thread>
#include <utility>

#include <unistd.h>

#include "VedaZiv/Support/HttpOutcome.h"
#include "VedaZiv/Support/Log.h"

namespace vedaziv {

namespace {

std::string trimmedTrailingSlashes(std::string text)
{
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

// Characters that may stand in an already encoded path: unreserved, sub-delims, ":",
// "@", "/" and the "%" of an escape.
bool isPathCharacter(unsigned char c)
{
    // Takes an unsigned char because std::isalnum is undefined for negative values, which bytes
    // above 127 can be as plain char.
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'':
    case '(': case ')': case '*': case '+': case ',': case ';': case '=': case ':':
    case '@': case '/': case '%':
        return true;
    default:
        return false;
    }
}

bool isHttpStatus(long status)
{
    return status >= 100 && status <= 599;
}

} // namespace

http::Response sendForHttpAnswer(const http::Session& session, const http::Request& request,
                                 const CancelToken& cancel)
{
    auto response = http::sendExpectingHttp(session, request, cancel);
    // No answer and a status outside 100 to 599 both end as -1, which cannot be mistaken for a
    // real HTTP status.
    if (!response || !isHttpStatus(response->statusCode))
        throw RiotError::requestFailed(-1);
    return std::move(*response);
}

void waitOutRateLimit(const http::Response& response, bool retryOnRateLimit, const RateLimitSleeper& sleeper,
                      const CancelToken& cancel)
{
    // Throws instead of sleeping when the caller wants no retry or the wait is above the maximum;
    // a wait equal to the maximum is still slept. Returning normally means the request may be sent
    // again.
    const auto wait = retryAfterSeconds(response);
    if (!retryOnRateLimit || wait > LumarokHTTPTransport::maximumRetryAfterSeconds)
        throw RiotError::rateLimitExceeded(wait);
    sleeper(std::chrono::seconds(wait), cancel);
}

bool LumarokWebConfiguration::isUsableBaseURL(std::string_view text)
{
    const auto parts = url::parse(text);
    // Paths are appended to this address, so a query or fragment in it would end up in the wrong
    // place. An "@" is refused anywhere in the text, which rules out user names and passwords in
    // the address.
    if (!parts || parts->query || parts->fragment || text.find('@') != std::string_view::npos)
        return false;
    // Plain http would carry the bearer token unencrypted over the network, so it is accepted for
    // loopback hosts only.
    return parts->scheme == "https" || (parts->scheme == "http" && http::isLoopbackHost(parts->host));
}

LumarokWebConfiguration::Resolution LumarokWebConfiguration::resolve(const char* value)
{
    if (!value || !*value)
        return {State::notConfigured, {}};
    std::string trimmed = trimmedTrailingSlashes(value);
    if (!isUsableBaseURL(trimmed))
        return {State::invalid, {}};
    return {State::configured, std::move(trimmed)};
}

const LumarokWebConfiguration::Resolution& LumarokWebConfiguration::current()
{
    // The static is initialised once, even with several threads calling, so the message is logged
    // a single time and later changes to the variable have no effect until a restart.
    static const Resolution resolution = [] {
        auto resolved = resolve(std::getenv(baseURLVariable));
        const auto logger = log::logger("VedaZiv", "Backend");
        if (resolved.state == State::notConfigured)
            logger->warn("Kein Backend konfiguriert ({} nicht gesetzt): Anmeldung, Synchronisierung, "
                         "Riot-Daten und Updates sind nicht verfügbar",
                         baseURLVariable);
        else if (resolved.state == State::invalid)
            logger->error("{} ist keine gültige Backend-Adresse (https, http nur für Loopback, ohne Query): "
                          "Anmeldung, Synchronisierung, Riot-Daten und Updates sind nicht verfügbar",
                          baseURLVariable);
        return resolved;
    }();
    return resolution;
}

const std::string& LumarokWebConfiguration::baseURL()
{
    return current().baseURL;
}

std::int64_t retryAfterSeconds(const http::Response& response)
{
    const std::string text = response.header("Retry-After").value_or("1");
    std::string_view digits = text;
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts no "+". So "+5" gives 5, while
    // "-5", "0", "1.5" and a date all give 1.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return 1;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 1;
    }
    if (negative)
        return 1; // below 1, or outside 64 bits: either way 1
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 64 bits ends here and gives 1 as well.
    if (error != std::errc{} || end != digits.data() + digits.size())
        return 1;
    return value < 1 ? 1 : value;
}

const WaitClock& WaitClock::steady()
{
    static const WaitClock clock{[] { return std::chrono::steady_clock::now(); },
                                 [](std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }};
    return clock;
}

// Elapsed time is rounded down to whole seconds, so a wait of 2 ends at the first check after at
// least 2 full seconds, never earlier. Cancelling is noticed after about one check interval at the
// latest.
void waitInterruptibly(std::chrono::seconds duration, const CancelToken& cancel, const WaitClock& clock)
{
    using namespace std::chrono;
    const auto start = clock.now();
    // Compared in whole seconds, so even the longest wait cannot overflow the clock.
    while (duration_cast<seconds>(clock.now() - start) < duration) {
        if (cancel.isCancelled())
            throw CancelledError();
        clock.pause(waitCheckInterval);
    }
    // Catches a cancel during the last pause, and one already present when the duration is 0 and
    // the loop never runs.
    if (cancel.isCancelled())
        throw CancelledError();
}

void sleepInterruptibly(std::chrono::seconds duration, const CancelToken& cancel)
{
    waitInterruptibly(duration, cancel, WaitClock::steady());
}

// An empty sleeper is replaced by sleepInterruptibly, so later calls can use sleeper_ without
// testing it.
LumarokHTTPTransport::LumarokHTTPTransport(std::shared_ptr<const http::Session> session, std::string accessToken,
                                           std::string baseURL, RateLimitSleeper sleeper)
    : session_(std::move(session)),
      accessToken_(std::move(accessToken)),
      baseURL_(std::move(baseURL)),
      sleeper_(sleeper ? std::move(sleeper) : RateLimitSleeper(sleepInterruptibly))
{
}

http::Request LumarokHTTPTransport::makeRequest(std::string_view method, std::string_view path,
                                                const std::vector<url::QueryItem>& queryItems,
                                                std::string_view accept) const
{
    // The constructor takes any text as base address, so it is checked here before the token is
    // attached to a request.
    if (!LumarokWebConfiguration::isUsableBaseURL(baseURL_))
        throw RiotError::invalidURL(LumarokWebConfiguration::baseURLVariable);
    const auto invalid = [&] { return RiotError::invalidURL(std::string(path)); };
    // The path must already be encoded. "?" and "#" are refused, so a query can only come in
    // through queryItems and an identifier cannot cut the path short.
    for (const char c : path) {
        if (!isPathCharacter(static_cast<unsigned char>(c)))
            throw invalid();
    }
    auto address = url::appendingPath(baseURL_, path);
    if (address && !queryItems.empty())
        address = url::withQuery(*address, queryItems);
    // Covers both steps above, appending the path and adding the query.
    if (!address)
        throw invalid();

    http::Request request;
    request.method = std::string(method);
    request.url = std::move(*address);
    request.timeout = requestTimeout;
    // A 3xx is a failed request: the token never travels on to another address.
    request.followRedirects = false;
    request.headers.push_back({"Authorization", "Bearer " + accessToken_});
    request.headers.push_back({"Accept", std::string(accept)});
    return request;
}

std::string LumarokHTTPTransport::perform(const http::Request& request, bool retryOnRateLimit,
                                          const CancelToken& cancel) const
{
    auto response = sendForHttpAnswer(*session_, request, cancel);
    const long status = response.statusCode;
    if (response.isSuccess())
        return std::move(response.body);
    switch (status) {
    case 401:
        throw RiotError::unauthorized();
    case 404:
        throw RiotError::notFound();
    case 503:
        throw RiotError::serviceUnavailable();
    case 429:
        waitOutRateLimit(response, retryOnRateLimit, sleeper_, cancel);
        // Passing false limits this to one retry: a second 429 makes waitOutRateLimit throw
        // instead of sleeping.
        return perform(request, false, cancel);
    // Redirects land here too, since following them is switched off in makeRequest.
    default:
        throw RiotError::requestFailed(status);
    }
}

void LumarokHTTPTransport::remove(std::string_view path, const CancelToken& cancel) const
{
    perform(makeRequest("DELETE", path, {}, "application/json"), true, cancel);
}

namespace {

// The file a download streams into: created empty before the request, removed again
// unless the download completes and the caller takes it over.
class TemporaryDownloadFile {
public:
    TemporaryDownloadFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumarok-download-XXXXXX").string();
        // mkstemp replaces the X characters in the buffer itself, so the final name is known only
        // after the call and is stored from there.
        descriptor_ = ::mkstemp(pattern.data());
        if (descriptor_ < 0)
            throw std::filesystem::filesystem_error("Temporäre Datei nicht anlegbar", pattern,
                                                    std::error_code(errno, std::generic_category()));
        location_ = pattern;
    }
    ~TemporaryDownloadFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!kept_) {
            // The error_code overload keeps a failed removal from throwing out of the destructor.
            std::error_code ignored;
            std::filesystem::remove(location_, ignored);
        }
    }
    // A copy would close the same descriptor and remove the same file a second time.
    TemporaryDownloadFile(const TemporaryDownloadFile&) = delete;
    TemporaryDownloadFile& operator=(const TemporaryDownloadFile&) = delete;

    void write(std::string_view bytes)
    {
        // One write call may take only part of the data: if 4 of 10 bytes are written, the loop
        // goes on with the other 6. An interruption by a signal is simply tried again.
        while (!bytes.empty()) {
            const auto written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            // A return of 0 need not set errno, so EIO stands in when there is no code.
            if (written <= 0)
                throw failure(errno ? errno : EIO);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Closes the complete file and hands it to the caller.
    std::filesystem::path keep()
    {
        // The descriptor is given up before closing, so the destructor does not close it again
        // even if this close fails.
        const int descriptor = std::exchange(descriptor_, -1);
        if (::close(descriptor) != 0)
            throw failure(errno);
        // Set only after a successful close; until then the destructor still deletes the file.
        kept_ = true;
        return location_;
    }

private:
    std::filesystem::filesystem_error failure(int error) const
    {
        return std::filesystem::filesystem_error("Temporäre Datei nicht schreibbar", location_,
                                                 std::error_code(error, std::generic_category()));
    }

    int descriptor_ = -1;
    std::filesystem::path location_;
    bool kept_ = false;
};

} // namespace

std::filesystem::path LumarokHTTPTransport::download(std::string_view path, const CancelToken& cancel) const
{
    auto request = makeRequest("GET", path, {}, "application/octet-stream");
    // Created after makeRequest, so an invalid path leaves no file behind. The sink refers to this
    // object, which therefore has to outlive the send.
    TemporaryDownloadFile file;
    request.bodySink = [&file](std::string_view chunk) { file.write(chunk); };
    const auto response = sendForHttpAnswer(*session_, request, cancel);
    // Unlike perform, this neither retries nor maps single codes: a 429 or 404 is thrown as a
    // failed request with its status, and the partial file is removed on the way out.
    if (!response.isSuccess())
        throw RiotError::requestFailed(response.statusCode);
    return file.keep();
}

namespace backendpath {

std::string segment(std::string_view identifier, std::string_view operationPath)
{
    // An empty identifier would silently change which path is addressed, so it is refused with the
    // operation's path in the error.
    if (identifier.empty())
        throw RiotError::invalidURL(std::string(operationPath));
    return url::encodePathSegment(identifier);
}

std::string riotIdSegment(std::string_view text, std::string_view operationPath)
{
    // "." and ".." consist of kept characters and would come out unescaped, where URLs read them
    // as the current or parent level; segment() handles them, and empty text, instead.
    if (text.empty() || text == "." || text == "..")
        return segment(text, operationPath);
    // Each of these also passes isPathCharacter, so the result can go into makeRequest. "/", "%"
    // and "?" are not among them and get escaped.
    static constexpr std::string_view kept = "!$&'()*+,-.:=@_~";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Works byte by byte on the unsigned value, so the shift gives an index from 0 to 15: a
        // space (0x20) becomes "%20" and "é" in UTF-8 becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || kept.find(ch) != std::string_view::npos) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace backendpath

} // namespace vedaziv
