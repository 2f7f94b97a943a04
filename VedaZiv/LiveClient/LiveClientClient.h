#pragma once

// The client of the running game's Live Client Data interface on the loopback address.
// Each operation is one blocking GET with a 1.5 s time-out; call it off the main thread.
// The client is immutable and may be used from several threads at once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/LiveClient/LiveClientModels.h"
#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"

namespace vedaziv {

namespace LiveClientConstants {
inline constexpr std::string_view baseURLString = "https://127.0.0.1:2999";
inline const std::string baseURL{baseURLString};
} // namespace LiveClientConstants

namespace LiveClientAPIPaths {
inline constexpr std::string_view allGameData = "liveclientdata/allgamedata";
inline constexpr std::string_view activePlayer = "liveclientdata/activeplayer";
inline constexpr std::string_view playerList = "liveclientdata/playerlist";
inline constexpr std::string_view playerItems = "liveclientdata/playeritems";
} // namespace LiveClientAPIPaths

class LiveClientClient final {
public:
    static constexpr std::chrono::milliseconds requestTimeout{1500};

    // Without a session the client makes a loopback session (RiotLocalURLSessionFactory).
    // The base address is the game's; tests point it at their own server.
    explicit LiveClientClient(std::shared_ptr<http::Session> session = nullptr,
                              std::string baseURL = LiveClientConstants::baseURL);

    // Transport failures (TransportError) pass through unchanged; an answer that is not
    // HTTP or has a status outside 200-299 throws RiotError::liveClientUnavailable; a
    // body that does not decode throws the json::DecodingError.
    LiveClientAllGameDataResponse fetchAllGameData(const CancelToken& cancel = {}) const;
    LiveClientActivePlayer fetchActivePlayer(const CancelToken& cancel = {}) const;
    // The list decodes as a whole: one element that is not an object fails it.
    std::vector<LiveClientPlayer> fetchPlayerList(const CancelToken& cancel = {}) const;
    std::vector<LiveClientItem> fetchPlayerItems(const std::string& riotId, const CancelToken& cancel = {}) const;

    const std::shared_ptr<http::Session>& session() const { return session_; }
    const std::string& baseURL() const { return baseURL_; }

private:
    std::shared_ptr<http::Session> session_;
    std::string baseURL_;
};

namespace LiveClientConnectionError {
// Whether the error means that nothing serves the interface yet (no match, loading
// screen): a transport failure of kind cannotConnectToHost, cannotFindHost, timedOut or
// networkConnectionLost, here or anywhere down its chain of nested errors. Error
// statuses, decoding failures and TLS failures are not.
bool isUnreachable(const std::exception& error);
bool isUnreachable(const std::exception_ptr& error);
} // namespace LiveClientConnectionError

} // namespace vedaziv
