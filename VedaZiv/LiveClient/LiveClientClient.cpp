/*
 * Fetches the running game's live data over HTTP and decodes it into the model types. Each fetch
 * method passes its endpoint constant to the shared request template, which builds the URL, sends
 * the GET, checks the status and decodes the body. The endpoint constant also decides what gets
 * logged on failure. isUnreachable lets a caller tell from a caught exception whether the
 * interface could not be reached.
 */
#include "VedaZiv/LiveClient/LiveClientClient.h"

#include "VedaZiv/LiveClient/RiotLocalURLSession.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/HttpOutcome.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"

namespace vedaziv {

namespace {

const std::shared_ptr<spdlog::logger>& logger()
{
    static const auto instance = log::logger("VedaZiv", "LiveClient");
    return instance;
}

// How an operation reports a status outside 200-299 and a body that does not decode.
enum class StatusLog { none, statusOnly, statusAndPath };

// Pairs a path with its logging choices; these affect the log alone, and the exceptions thrown are
// the same for every endpoint.
struct Endpoint {
    std::string_view path;
    StatusLog statusLog;
    bool logsDecodingFailure;
};

constexpr Endpoint allGameDataEndpoint{LiveClientAPIPaths::allGameData, StatusLog::statusOnly, true};
constexpr Endpoint activePlayerEndpoint{LiveClientAPIPaths::activePlayer, StatusLog::statusAndPath, false};
constexpr Endpoint playerListEndpoint{LiveClientAPIPaths::playerList, StatusLog::statusAndPath, false};
constexpr Endpoint playerItemsEndpoint{LiveClientAPIPaths::playerItems, StatusLog::none, false};

// The first 400 bytes of the body, or the empty text when the cut is not valid UTF-8.
std::string decodingPreview(std::string_view body)
{
    // A shorter body is taken whole. The cut counts bytes, so a two-byte character at bytes 400
    // and 401 is split, which makes the head invalid UTF-8 and the preview empty.
    const std::string_view head = body.substr(0, 400);
    return text::isValidUTF8(head) ? std::string(head) : std::string();
}

// T is the type the whole body must decode to, so callers name it explicitly. The session is used
// by reference and must outlive the call.
template <class T>
T request(const http::Session& session, const std::string& baseURL, const Endpoint& endpoint,
          const std::vector<url::QueryItem>& query, const CancelToken& cancel)
{
    http::Request request;
    request.method = "GET";
    request.url = RiotLocalURLBuilder::makeURL(baseURL, endpoint.path, query);
    request.timeout = LiveClientClient::requestTimeout;
    // Transport errors are not caught here, so isUnreachable can later inspect their kind.
    const auto answer = http::sendExpectingHttp(session, request, cancel);
    if (!answer)
        throw RiotError::liveClientUnavailable(); // not HTTP at all: no log line
    const http::Response& response = *answer;

    if (!response.isSuccess()) {
        switch (endpoint.statusLog) {
        case StatusLog::statusOnly:
            logger()->debug("Live Client HTTP {}", response.statusCode);
            break;
        case StatusLog::statusAndPath:
            logger()->debug("Live Client HTTP {} /{}", response.statusCode, endpoint.path);
            break;
        case StatusLog::none:
            break;
        }
        // The status code reaches the log at most; the caller sees the same error as for an answer
        // that is not HTTP.
        throw RiotError::liveClientUnavailable();
    }

    try {
        return json::decode<T>(json::parse(response.body));
    } catch (const json::DecodingError& error) {
        if (endpoint.logsDecodingFailure)
            logger()->debug("Live Client Decode: {} Vorschau: {}", error.what(), decodingPreview(response.body));
        // Rethrows the original decoding error, so its type and message stay intact whether or not
        // it was logged.
        throw;
    }
}

bool isUnreachableKind(http::TransportError::Kind kind)
{
    using Kind = http::TransportError::Kind;
    return kind == Kind::timedOut || kind == Kind::cannotFindHost || kind == Kind::cannotConnectToHost
           || kind == Kind::networkConnectionLost;
}

} // namespace

// A null session is replaced here, which lets the fetch methods dereference session_ without a
// check.
LiveClientClient::LiveClientClient(std::shared_ptr<http::Session> session, std::string baseURL)
    : session_(session ? std::move(session) : RiotLocalURLSessionFactory::makeSession())
    , baseURL_(std::move(baseURL))
{
}

LiveClientAllGameDataResponse LiveClientClient::fetchAllGameData(const CancelToken& cancel) const
{
    return request<LiveClientAllGameDataResponse>(*session_, baseURL_, allGameDataEndpoint, {}, cancel);
}

LiveClientActivePlayer LiveClientClient::fetchActivePlayer(const CancelToken& cancel) const
{
    return request<LiveClientActivePlayer>(*session_, baseURL_, activePlayerEndpoint, {}, cancel);
}

std::vector<LiveClientPlayer> LiveClientClient::fetchPlayerList(const CancelToken& cancel) const
{
    return request<std::vector<LiveClientPlayer>>(*session_, baseURL_, playerListEndpoint, {}, cancel);
}

std::vector<LiveClientItem> LiveClientClient::fetchPlayerItems(const std::string& riotId, const CancelToken& cancel) const
{
    // The Riot ID travels as a query item rather than as part of the path, leaving its '#' for the
    // URL builder to handle.
    return request<std::vector<LiveClientItem>>(*session_, baseURL_, playerItemsEndpoint, {{"riotId", riotId}},
                                                 cancel);
}

namespace LiveClientConnectionError {

bool isUnreachable(const std::exception& error)
{
    // The dynamic type is tested, so the error must be passed by reference and not as a sliced
    // copy. A transport error of another kind does not end the search; its nested errors are still
    // examined.
    if (const auto* transport = dynamic_cast<const http::TransportError*>(&error);
        transport && isUnreachableKind(transport->kind()))
        return true;
    // Errors thrown with std::throw_with_nested carry their cause this way. The two overloads call
    // each other, one level deeper each time, until a match or the end of the chain.
    if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error))
        return isUnreachable(nested->nested_ptr());
    return false;
}

bool isUnreachable(const std::exception_ptr& error)
{
    // nested_ptr is null when nothing was being handled at the time of the throw, and rethrowing a
    // null pointer is undefined behaviour.
    if (!error)
        return false;
    // An exception_ptr can be inspected only by rethrowing it; catching by reference keeps the
    // dynamic type for the casts above.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& inner) {
        return isUnreachable(inner);
    } catch (...) {
        return false;
    }
}

} // namespace LiveClientConnectionError

} // namespace vedaziv
