#pragma once

// The one interface to Riot web data: accounts, summoners, match lists, matches,
// timelines, ranked league entries and champion masteries. The backend's Riot proxy
// client implements it, and so may a direct client that holds a Riot API key; the match
// loader and the profile enrichment are written against it and work with either.
//
// Every fetch blocks the calling thread (never the main thread) and throws RiotError on
// failure (an answer that does not decode is RiotError::decodingFailed), or the session's
// http::TransportError when no answer came. A fired CancelToken ends a request with
// http::TransportError of kind cancelled while the transfer runs, or with CancelledError
// during a rate-limit wait; isCancellation (VedaZiv/Support/HttpOutcome.h) recognises
// both. An implementation is safe for many requests at once from several threads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Riot/RiotPlayerRecords.h"
#include "VedaZiv/Support/Cancellation.h"

namespace vedaziv {

struct Match;         // VedaZiv/Riot/MatchRecords.h
struct MatchTimeline; // VedaZiv/Riot/MatchTimelineRecords.h

class RiotRESTClientProtocol {
public:
    virtual ~RiotRESTClientProtocol() = default;

    // The client's platform id in its canonical form (euw1, na1, ...).
    virtual std::string platformId() const = 0;

    virtual Account fetchAccountByPuuid(const std::string& puuid, const CancelToken& cancel = {}) const = 0;
    virtual Account fetchAccountByRiotId(const std::string& gameName, const std::string& tagLine,
                                         const CancelToken& cancel = {}) const = 0;
    virtual Summoner fetchSummonerByPuuid(const std::string& puuid, const CancelToken& cancel = {}) const = 0;
    // The newest `count` match ids of the player, of one queue when `queueId` is given.
    virtual std::vector<std::string> fetchMatchIds(const std::string& puuid, std::int64_t count,
                                                   std::optional<std::int64_t> queueId,
                                                   const CancelToken& cancel = {}) const = 0;
    virtual Match fetchMatch(const std::string& matchId, const CancelToken& cancel = {}) const = 0;
    virtual MatchTimeline fetchMatchTimeline(const std::string& matchId, const CancelToken& cancel = {}) const = 0;
    virtual std::vector<LeagueEntry> fetchLeagueEntriesByPuuid(const std::string& puuid,
                                                               const CancelToken& cancel = {}) const = 0;
    virtual std::vector<LeagueEntry> fetchLeagueEntriesBySummonerId(const std::string& summonerId,
                                                                    const CancelToken& cancel = {}) const = 0;
    virtual std::vector<ChampionMastery> fetchChampionMasteries(const std::string& puuid,
                                                                const CancelToken& cancel = {}) const = 0;

protected:
    RiotRESTClientProtocol() = default;
    RiotRESTClientProtocol(const RiotRESTClientProtocol&) = default;
    RiotRESTClientProtocol& operator=(const RiotRESTClientProtocol&) = default;
};

} // namespace vedaziv
