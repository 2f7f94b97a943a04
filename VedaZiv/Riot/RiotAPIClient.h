#pragma once

// The Riot web API reached directly with a Riot API key. Account and match endpoints go
// to the regional host of the client's region, summoner, league, mastery and spectator
// endpoints to its platform host; a match id's own platform prefix is not consulted.
// Every id is sent as one percent-encoded path segment, so no id can name another path.
//
// The API key is a constructor argument only: the client keeps it in memory for the
// "X-Riot-Token" header and never stores, logs or shows it. Immutable after
// construction; any number of requests may run at once from several threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Riot/RiotHTTPTransport.h"
#include "VedaZiv/Riot/RiotRESTClientProtocol.h"
#include "VedaZiv/Riot/RiotRegion.h"

namespace vedaziv {

// The two base addresses a client sends to. Normally those of its region; another pair
// points the client at a stand-in server.
struct RiotAPIHosts {
    std::string platformBaseURL;
    std::string regionalBaseURL;

    static RiotAPIHosts of(RiotRegion region);
    friend bool operator==(const RiotAPIHosts&, const RiotAPIHosts&) = default;
};

class RiotAPIClient final : public RiotRESTClientProtocol {
public:
    RiotAPIClient(std::string apiKey, RiotRegion region, std::shared_ptr<const http::Session> session,
                  RateLimitSleeper sleeper = sleepInterruptibly);
    RiotAPIClient(std::string apiKey, RiotRegion region, RiotAPIHosts hosts,
                  std::shared_ptr<const http::Session> session, RateLimitSleeper sleeper = sleepInterruptibly);

    RiotRegion region() const { return region_; }
    const RiotAPIHosts& hosts() const { return hosts_; }

    std::string platformId() const override;

    Account fetchAccountByPuuid(const std::string& puuid, const CancelToken& cancel = {}) const override;
    Account fetchAccountByRiotId(const std::string& gameName, const std::string& tagLine,
                                 const CancelToken& cancel = {}) const override;
    Summoner fetchSummonerByPuuid(const std::string& puuid, const CancelToken& cancel = {}) const override;
    std::vector<std::string> fetchMatchIds(const std::string& puuid, std::int64_t count,
                                           std::optional<std::int64_t> queueId,
                                           const CancelToken& cancel = {}) const override;
    Match fetchMatch(const std::string& matchId, const CancelToken& cancel = {}) const override;
    MatchTimeline fetchMatchTimeline(const std::string& matchId, const CancelToken& cancel = {}) const override;
    std::vector<LeagueEntry> fetchLeagueEntriesByPuuid(const std::string& puuid,
                                                       const CancelToken& cancel = {}) const override;
    std::vector<LeagueEntry> fetchLeagueEntriesBySummonerId(const std::string& summonerId,
                                                            const CancelToken& cancel = {}) const override;
    std::vector<ChampionMastery> fetchChampionMasteries(const std::string& puuid,
                                                        const CancelToken& cancel = {}) const override;

    // The player's running game, from the spectator endpoint (not part of the protocol).
    CurrentGameInfo fetchActiveGame(const std::string& puuid, const CancelToken& cancel = {}) const;

    // "riot/account/v1/accounts/by-riot-id/<game name>/<tag line>", each part one
    // encoded segment.
    static std::string riotIdPath(std::string_view gameName, std::string_view tagLine);
    // "lol/match/v5/matches/by-puuid/<puuid>/ids?count=<n>" and "&queue=<q>" when given.
    static std::string matchIdsPath(std::string_view puuid, std::int64_t count, std::optional<std::int64_t> queueId);
    // Base and path joined with exactly one "/"; invalidURL(joined text) when the result
    // is no http(s) address.
    static std::string makeURL(std::string_view base, std::string_view path);

private:
    template <class T>
    T getPlatform(const std::string& path, const CancelToken& cancel) const
    {
        return transport_.get<T>(makeURL(hosts_.platformBaseURL, path), cancel);
    }
    template <class T>
    T getRegional(const std::string& path, const CancelToken& cancel) const
    {
        return transport_.get<T>(makeURL(hosts_.regionalBaseURL, path), cancel);
    }

    RiotRegion region_;
    RiotAPIHosts hosts_;
    RiotHTTPTransport transport_;
};

} // namespace vedaziv
