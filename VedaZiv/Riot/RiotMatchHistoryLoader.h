#pragma once

// Full matches of a player's recent games over any RiotRESTClientProtocol client, and the
// location (full id and serving platform) of a match reference that may lack its
// platform prefix.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/RiotRESTClientProtocol.h"
#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"

namespace vedaziv {

struct RiotMatchLocation {
    std::string matchId;    // "EUW1_123"
    std::string platformId; // "euw1"

    friend bool operator==(const RiotMatchLocation&, const RiotMatchLocation&) = default;
};

struct RiotMatchHistoryLoader {
    // How many match requests run at once.
    static constexpr std::size_t defaultMaxConcurrentRequests = 8;

    // Builds the client of one platform for the match-location search: the backend's
    // Riot proxy client for (session token, platform id).
    using ClientFactory = std::function<std::unique_ptr<RiotRESTClientProtocol>(
        const std::string& accessToken, const std::string& platformId)>;

    // The backend's Riot proxy client for (session token, platform id) over the session.
    static ClientFactory proxyClientFactory(std::shared_ptr<const http::Session> session);

    // The player's newest `count` match ids (any queue), then loadMatches of them. Only a
    // failure of the id list is thrown.
    static std::vector<Match> loadRecentMatches(const RiotRESTClientProtocol& client, const std::string& puuid,
                                                std::int64_t count, const CancelToken& cancel = {},
                                                std::size_t maxConcurrentRequests = defaultMaxConcurrentRequests);

    // Fetches every id on worker threads, at most maxConcurrentRequests at once, and
    // returns the matches in the order they arrived. A match that fails is left out;
    // nothing is thrown. An id listed twice gives its match twice. Once the token fires no
    // further request starts, and what had arrived is returned.
    static std::vector<Match> loadMatches(const RiotRESTClientProtocol& client, const std::vector<std::string>& matchIds,
                                          const CancelToken& cancel = {},
                                          std::size_t maxConcurrentRequests = defaultMaxConcurrentRequests);

    // Where a match reference is served.
    // - A full id ("EUW1_123"): the platform hint when it names a platform, else the id's
    //   prefix; notFound when neither does.
    // - A bare game number with a puuid: the player's newest 40 ids are asked for cluster
    //   by cluster (the cluster hint first, then europe, americas, asia, sea; one after
    //   the other), each through makeClient(accessToken, that cluster's platform); the
    //   first listed id whose game number matches wins. An empty token is unauthorized; a
    //   failing list is skipped.
    // - Otherwise, or when nothing matched: the game number under the platform hint, else
    //   notFound.
    // A cancellation during the search is thrown as CancelledError.
    static RiotMatchLocation resolveMatchLocation(const std::string& matchId,
                                                  const std::optional<std::string>& platformHint,
                                                  const std::optional<std::string>& puuid,
                                                  const std::optional<std::string>& clusterHint,
                                                  const std::string& accessToken, const ClientFactory& makeClient,
                                                  const CancelToken& cancel = {});
    // The same with proxy clients over one session shared by all searches.
    static RiotMatchLocation resolveMatchLocation(const std::string& matchId,
                                                  const std::optional<std::string>& platformHint,
                                                  const std::optional<std::string>& puuid,
                                                  const std::optional<std::string>& clusterHint,
                                                  const std::string& accessToken, const CancelToken& cancel = {});

    // The number of ids each cluster query of the search asks for.
    static constexpr std::int64_t locationSearchCount = 40;
};

} // namespace vedaziv
