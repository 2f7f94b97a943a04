/*
 * Talks to the League client's local interface: it builds authenticated requests, sends them and
 * turns failures into RiotError. The strict path runs from makeURL and makeRequest through
 * perform, which sends and validates, to the typed decoding in send; most read operations only
 * choose a path and a result type for it. The lenient path, tryRaw, goes to the session directly,
 * so it neither logs nor throws for a refused request. Finding the signed-in summoner chains
 * several strict requests, which may share one deadline. Writing an item set goes to a file and
 * sends no request.
 */
#include "VedaZiv/LeagueClient/LCUClient.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include <utf8proc.h>

#include "VedaZiv/LiveClient/RiotLocalURLSession.h"
#include "VedaZiv/Support/HttpOutcome.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Url.h"

namespace vedaziv {

namespace {

// Upper bound on how much of a rejected answer's body reaches the log.
constexpr std::size_t kLoggedBodyBytes = 512;

// Walks the bytes one code point at a time; empty input counts as valid.
bool isValidUtf8(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    auto remaining = static_cast<utf8proc_ssize_t>(bytes.size());
    while (remaining > 0) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(data, remaining, &codePoint);
        // utf8proc reports a malformed sequence as a negative length. Stopping at zero as well
        // means that each further round consumes at least one byte, so the loop ends.
        if (length <= 0)
            return false;
        data += length;
        remaining -= length;
    }
    return true;
}

// Characters that cannot stand in a URL as they are (they would have to be encoded).
bool formsURL(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Rules out control characters, the space, DEL and every byte of a non-ASCII character.
        if (c <= 0x20 || c >= 0x7f)
            return false;
        if (std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
        if (c == '%') {
            // A percent sign needs two hex digits after it: "%2F" passes, while "%2" at the end of
            // the text fails on the length test before any digit is read.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                || !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return false;
        }
    }
    return url::parse(text).has_value();
}

std::string encodedSegment(std::string_view text)
{
    return url::encodePathSegment(text);
}

} // namespace

// A null session is replaced here by one from the factory, which is why perform and tryRaw use
// session_ without a check.
LCUClient::LCUClient(LCUCredentials credentials, std::shared_ptr<const http::Session> session, CancelToken cancel,
                     std::optional<std::filesystem::path> cachesFolder,
                     std::optional<std::filesystem::path> dataFolder)
    : credentials_(std::move(credentials)),
      session_(session ? std::move(session) : RiotLocalURLSessionFactory::makeSession()),
      cancel_(std::move(cancel)),
      cachesFolder_(std::move(cachesFolder)),
      dataFolder_(std::move(dataFolder))
{
}

LCUClient LCUClient::discover(const LCUDiscoveryEnvironment& environment)
{
    // The other arguments keep their defaults, so a discovered client has no data folder.
    return LCUClient(LCULockfileParser::discoverCredentials(environment));
}

std::string LCUClient::makeURL(std::string_view path) const
{
    // "/a/b" and "a/b" give the same URL; of two leading slashes only the first is dropped.
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    std::string text = credentials_.baseURLString() + "/" + std::string(path);
    if (!formsURL(text))
        throw RiotError::invalidURL(std::move(text));
    return text;
}

http::Request LCUClient::makeRequest(std::string_view path, std::string_view method, const std::optional<json::Json>& body) const
{
    http::Request request;
    request.url = makeURL(path);
    request.method = std::string(method);
    // Set on every request made here; fetchCurrentSummonerBefore relies on it when it dereferences
    // the time-out.
    request.timeout = requestTimeout_;
    if (body)
        request.headers.push_back({"Content-Type", "application/json"});
    request.headers.push_back({"Authorization", credentials_.authorizationHeaderValue()});
    if (body)
        request.body = body->dump();
    return request;
}

std::string LCUClient::perform(const http::Request& request) const
{
    http::Response response;
    try {
        response = session_->send(request, cancel_);
    } catch (const http::TransportError& error) {
        // A cancellation passes through unchanged, so callers can tell it from a lost connection
        // and the summoner chain does not take it for a failed step.
        if (isCancellation(error))
            throw;
        throw RiotError::connectionFailed();
    }
    validate(response, &request);
    return std::move(response.body);
}

void LCUClient::validate(const http::Response& response, const http::Request* request)
{
    // Zero or less is no HTTP status, so it is reported as -1 before the status tests below.
    if (response.statusCode <= 0)
        throw RiotError::requestFailed(-1);
    if (response.isSuccess())
        return;
    // A rejection without a body, or one validated without its request, throws without a log line.
    if (request && !response.body.empty()) {
        std::string_view head(response.body);
        head = head.substr(0, kLoggedBodyBytes);
        // A body that is not UTF-8, such as binary data, is logged as an empty text.
        const std::string bodyText = isValidUtf8(head) ? std::string(head) : std::string();
        const std::string method = request->method.empty() ? "?" : request->method;
        std::string path;
        if (const auto parts = url::parse(request->url))
            path = parts->path;
        const auto logger = log::logger("quillmore.VedaZiv", "LCUClient");
        const auto level = response.statusCode == 404 ? spdlog::level::debug : spdlog::level::err;
        logger->log(level, "LCU {} {} \u2192 HTTP {}: {}", method, path, response.statusCode, bodyText);
    }
    if (response.statusCode == 404)
        throw RiotError::notFound();
    throw RiotError::requestFailed(response.statusCode);
}

void LCUClient::sendWithoutResult(const http::Request& request) const
{
    // The answer's bytes are dropped undecoded, so an empty or non-JSON body of a successful
    // answer is no failure.
    perform(request);
}

std::string LCUClient::getRaw(std::string_view path) const
{
    return perform(makeRequest(path, "GET"));
}

std::optional<std::string> LCUClient::tryRaw(std::string_view path, std::string_view method) const
{
    // The request is built inside the try, so an unusable path also gives none. A cancellation
    // does too, and callers cannot tell it from a refusal.
    try {
        const auto response = session_->send(makeRequest(path, method), cancel_);
        if (response.isSuccess())
            return response.body;
    } catch (const RiotError&) {
    } catch (const http::TransportError&) {
    }
    return std::nullopt;
}

std::optional<std::string> LCUClient::tryGetRaw(std::string_view path) const
{
    return tryRaw(path, "GET");
}

std::optional<std::string> LCUClient::tryPostRaw(std::string_view path) const
{
    // Sends no body, and therefore no Content-Type header either.
    return tryRaw(path, "POST");
}

// --- read operations ---

LCUSummoner LCUClient::fetchCurrentSummoner() const
{
    // The largest time point stands for "no deadline" and is compared for equality below, never
    // used in arithmetic.
    return fetchCurrentSummonerBefore(std::chrono::steady_clock::time_point::max());
}

LCUSummoner LCUClient::fetchCurrentSummonerBefore(std::chrono::steady_clock::time_point deadline) const
{
    // Without a deadline every request has its own time-out; with one, each waits only for
    // what is left of it, and none is sent once it passed.
    const auto get = [&]<class T>(std::type_identity<T>, std::string_view path) {
        auto request = makeRequest(path, "GET");
        if (deadline != std::chrono::steady_clock::time_point::max()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The cast drops fractions, so less than one millisecond left counts as passed. The
            // error is a RiotError: the first three steps swallow it, and the last login request
            // then throws it to the caller.
            if (left <= std::chrono::milliseconds::zero())
                throw RiotError::connectionFailed();
            // With 60 seconds in all and 45 already spent by earlier steps, this request waits at
            // most 15.
            request.timeout = std::min(*request.timeout, left);
        }
        return send<T>(request);
    };
    const auto summonerAt = [&](std::string_view path) { return get(std::type_identity<LCUSummoner>{}, path); };
    const auto loginSession = [&] { return get(std::type_identity<LCULoginSession>{}, "lol-login/v1/session"); };

    // Each of the first three steps may fail for any reason and hands over to the next;
    // a cancellation is no such failure and ends the chain.
    const auto attempt = [](auto&& step) -> std::optional<LCUSummoner> {
        // Only RiotError is caught; the cancellation that perform rethrows is an
        // http::TransportError and leaves the chain from here.
        try {
            return step();
        } catch (const RiotError&) {
            return std::nullopt;
        }
    };
    const auto hasPuuid = [](const LCUSummoner& summoner) { return summoner.puuid && !summoner.puuid->empty(); };

    if (auto summoner = attempt([&] { return summonerAt("lol-summoner/v1/current-summoner"); });
        summoner && hasPuuid(*summoner))
        return std::move(*summoner);
    // A login session without a summoner becomes an empty one, which fails the puuid test and
    // moves on to the next step.
    if (auto summoner = attempt([&] { return loginSession().summoner.value_or(LCUSummoner{}); });
        summoner && hasPuuid(*summoner))
        return std::move(*summoner);
    // From here on a summoner is accepted without a puuid, so callers that need one must check for
    // it.
    if (auto summoner = attempt([&] { return summonerAt("lol-summoner/v1/summoner-profile"); }))
        return std::move(*summoner);
    // Asks the login session a second time, now outside attempt: its failure is the one the caller
    // sees, and its summoner is taken even without a puuid.
    auto session = loginSession();
    if (!session.summoner)
        throw RiotError::notFound();
    return std::move(*session.summoner);
}

LCUSummoner LCUClient::fetchCurrentSummonerPlain() const
{
    // One request with no fallback, so its failure reaches the caller directly and the puuid may
    // be missing.
    return get<LCUSummoner>("lol-summoner/v1/current-summoner");
}

LCULoginSession LCUClient::fetchLoginSession() const
{
    return get<LCULoginSession>("lol-login/v1/session");
}

LCUSummoner LCUClient::fetchSummonerProfile() const
{
    return get<LCUSummoner>("lol-summoner/v1/summoner-profile");
}

LCUSummonerProfileSettings LCUClient::fetchProfileSettings() const
{
    return get<LCUSummonerProfileSettings>("lol-summoner/v1/current-summoner/summoner-profile");
}

LCURankedStats LCUClient::fetchCurrentRankedStats() const
{
    return get<LCURankedStats>("lol-ranked/v1/current-ranked-stats");
}

LCURankedStats LCUClient::fetchRankedStats(std::string_view puuid) const
{
    // makeURL takes a path as given, so the puuid has to be encoded here to stay a single segment.
    return get<LCURankedStats>("lol-ranked/v1/ranked-stats/" + encodedSegment(puuid));
}

LCUMatchHistoryResponse LCUClient::fetchCurrentMatchHistory() const
{
    return get<LCUMatchHistoryResponse>("lol-match-history/v1/products/lol/current-summoner/matches");
}

LCUMatchHistoryResponse LCUClient::fetchMatchHistory(std::string_view puuid) const
{
    return get<LCUMatchHistoryResponse>("lol-match-history/v1/products/lol/" + encodedSegment(puuid) + "/matches");
}

LCUMatchHistoryGame LCUClient::fetchMatchHistoryGame(std::int64_t gameId) const
{
    return get<LCUMatchHistoryGame>("lol-match-history/v1/games/" + std::to_string(gameId));
}

LCURegionLocale LCUClient::fetchRegionLocale() const
{
    return get<LCURegionLocale>("riotclient/region-locale");
}

LCUPlatformConfig LCUClient::fetchPlatformConfig() const
{
    return get<LCUPlatformConfig>("lol-platform-config/v1/initial-configuration");
}

GameflowSession LCUClient::fetchGameflowSession() const
{
    return get<GameflowSession>("lol-gameflow/v1/session");
}

std::string LCUClient::fetchGameflowPhase() const
{
    // Read as raw bytes and trimmed by hand, so an unquoted answer works as well as a JSON string.
    const std::string bytes = getRaw("lol-gameflow/v1/gameflow-phase");
    // Malformed text gives the same empty phase as an answer of nothing but quotes and white
    // space.
    if (!isValidUtf8(bytes))
        return {};
    constexpr std::string_view strip = "\"\n\r\t ";
    const auto first = bytes.find_first_not_of(strip);
    if (first == std::string::npos)
        return {};
    const auto last = bytes.find_last_not_of(strip);
    // For the seven bytes "Lobby" with its quotes, first is 1 and last is 5, so five characters
    // from index 1 remain. Quotes or spaces inside the text stay.
    return bytes.substr(first, last - first + 1);
}

ChampSelectSession LCUClient::fetchChampSelectSession() const
{
    return get<ChampSelectSession>("lol-champ-select/v1/session");
}

RuneInventory LCUClient::fetchRuneInventory() const
{
    return get<RuneInventory>("lol-perks/v1/inventory");
}

void LCUClient::upsertItemSet(const ItemSet& itemSet, const LCUItemSetFiles& files) const
{
    // Uses neither the credentials nor the session; the files argument alone decides where the set
    // is written.
    LCUItemSetWriter::upsertItemSets({itemSet}, files);
}

} // namespace vedaziv
