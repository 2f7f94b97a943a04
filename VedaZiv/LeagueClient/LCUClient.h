#pragma once

// The authenticated client of the League client's local HTTPS interface. One instance
// stands for one running League client; it keeps no state beyond its credentials and
// its session, so any number of its operations may run at once from any thread. Every
// operation blocks the calling thread (never call it on the main thread) and sends each
// request exactly once.
//
// Failures are RiotError: connectionFailed for transport failures, notFound for 404,
// requestFailed(status) for any other status outside 200-299, decodingFailed for an
// answer of the wrong shape, invalidURL for an unusable path. A cancelled request throws
// http::TransportError of kind cancelled.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VedaZiv/LeagueClient/LCUCredentials.h"
#include "VedaZiv/LeagueClient/LCUDiscovery.h"
#include "VedaZiv/LeagueClient/LCUItemSetFile.h"
#include "VedaZiv/LeagueClient/Models/Gameflow.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/LeagueClient/Models/LCUMatchHistory.h"
#include "VedaZiv/LeagueClient/Models/LCURanked.h"
#include "VedaZiv/LeagueClient/Models/LCUSummoner.h"
#include "VedaZiv/LeagueClient/Models/RunePage.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Json.h"

namespace vedaziv {

class LCUClient final {
public:
    static constexpr std::chrono::seconds requestTimeout{60};

    // Without a session the client makes its own, trusting the League client's
    // certificate on the loopback hosts only. The token cancels every request of the client.
    explicit LCUClient(LCUCredentials credentials, std::shared_ptr<const http::Session> session = nullptr,
                       CancelToken cancel = {});
    // Discovers the running League client; throws the discovery's error (lcuNotRunning).
    static LCUClient discover(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());

    const LCUCredentials& credentials() const { return credentials_; }
    const std::shared_ptr<const http::Session>& session() const { return session_; }

    // --- request primitives ---

    // "https://127.0.0.1:<port>/" + path (one leading "/" dropped). The path is used as
    // given: callers encode outside text themselves. Throws invalidURL.
    std::string makeURL(std::string_view path) const;
    // A request with Basic authentication and the 60 s time-out; a body is sent as JSON.
    http::Request makeRequest(std::string_view path, std::string_view method,
                              const std::optional<json::Json>& body = std::nullopt) const;

    template <class T>
    T send(const http::Request& request) const
    {
        const std::string bytes = perform(request);
        try {
            return json::decode<T>(json::parse(bytes));
        } catch (const json::DecodingError&) {
            throw RiotError::decodingFailed();
        }
    }
    void sendWithoutResult(const http::Request& request) const;
    std::string getRaw(std::string_view path) const;

    template <class Body>
    void post(std::string_view path, const Body& body) const { sendWithoutResult(makeRequest(path, "POST", json::encode(body))); }
    template <class Body>
    void put(std::string_view path, const Body& body) const { sendWithoutResult(makeRequest(path, "PUT", json::encode(body))); }
    template <class Body>
    void patch(std::string_view path, const Body& body) const { sendWithoutResult(makeRequest(path, "PATCH", json::encode(body))); }

    // Lenient: the answer's bytes for a status of 200 to 299, otherwise none. Never throw, never log.
    std::optional<std::string> tryGetRaw(std::string_view path) const;
    std::optional<std::string> tryPostRaw(std::string_view path) const;

    // Accepts a status of 200 to 299; otherwise logs the rejected request (without its
    // credentials) and throws notFound or requestFailed(status).
    static void validate(const http::Response& response, const http::Request* request);

    // --- read operations ---

    // The signed-in summoner, asking up to four endpoints one after the other.
    LCUSummoner fetchCurrentSummoner() const;
    LCUSummoner fetchCurrentSummonerPlain() const;
    LCULoginSession fetchLoginSession() const;
    LCUSummoner fetchSummonerProfile() const;
    LCUSummonerProfileSettings fetchProfileSettings() const;
    LCURankedStats fetchCurrentRankedStats() const;
    LCURankedStats fetchRankedStats(std::string_view puuid) const;
    LCUMatchHistoryResponse fetchCurrentMatchHistory() const;
    LCUMatchHistoryResponse fetchMatchHistory(std::string_view puuid) const;
    LCUMatchHistoryGame fetchMatchHistoryGame(std::int64_t gameId) const;
    LCURegionLocale fetchRegionLocale() const;
    LCUPlatformConfig fetchPlatformConfig() const;
    GameflowSession fetchGameflowSession() const;
    // The phase text without quotes and surrounding white space, possibly empty.
    std::string fetchGameflowPhase() const;
    ChampSelectSession fetchChampSelectSession() const;
    RuneInventory fetchRuneInventory() const;

    // Writes one item set into the client's "ItemSets.json", replacing the set of the
    // same uid or appending it. Needs no connection; throws the writer's errors.
    void upsertItemSet(const ItemSet& itemSet, const LCUItemSetFiles& files = LCUItemSetFiles::system()) const;

    template <class T>
    T get(std::string_view path) const
    {
        return send<T>(makeRequest(path, "GET"));
    }

private:
    // Sends once and validates; returns the answer's bytes.
    std::string perform(const http::Request& request) const;
    std::optional<std::string> tryRaw(std::string_view path, std::string_view method) const;

    LCUCredentials credentials_;
    std::shared_ptr<const http::Session> session_;
    CancelToken cancel_;
};

} // namespace vedaziv
