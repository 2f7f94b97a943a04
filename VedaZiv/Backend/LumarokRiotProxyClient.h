#pragma once

// Riot data through the backend's proxy: accounts, summoners, match ids, matches,
// timelines, league entries and masteries, routed by platform id ("platform") or its
// regional cluster ("cluster"). The only credential sent is the backend session token.

#include <memory>
#include <string>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Riot/RiotRESTClientProtocol.h"

namespace vedaziv {

class LumarokRiotProxyClient final : public RiotRESTClientProtocol {
public:
    // The platform id is normalised (aliases, case, blanks, "_"); an unknown one is kept
    // as given and routes to "europe". Sends nothing.
    LumarokRiotProxyClient(std::string accessToken, std::string platformId,
                           std::shared_ptr<const http::Session> session);
    LumarokRiotProxyClient(LumarokHTTPTransport transport, std::string platformId);

    std::string platformId() const override { return platformId_; }
    // "europe", "americas", "asia" or "sea".
    const std::string& regionalCluster() const { return regionalCluster_; }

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
    // The proxy does not serve this lookup: always notFound, nothing is sent.
    std::vector<LeagueEntry> fetchLeagueEntriesBySummonerId(const std::string& summonerId,
                                                            const CancelToken& cancel = {}) const override;
    std::vector<ChampionMastery> fetchChampionMasteries(const std::string& puuid,
                                                        const CancelToken& cancel = {}) const override;

private:
    std::vector<url::QueryItem> clusterQuery() const { return {{"cluster", regionalCluster_}}; }
    std::vector<url::QueryItem> platformQuery() const { return {{"platform", platformId_}}; }

    std::string platformId_;
    std::string regionalCluster_;
    LumarokHTTPTransport transport_;
};

} // namespace vedaziv
