/*
 * Answers the Riot lookups by turning each call into one GET on the backend's proxy and reshaping
 * the reply into the application's own records. The constructor settles the platform id and the
 * cluster derived from it; after that each request carries one of the two as its routing
 * parameter. Accounts, match ids, matches and timelines go by cluster, while summoners, league
 * entries and masteries go by platform. Where the proxy returns a reduced record, it is decoded
 * into a private type first and the fields it lacks are filled from the arguments or left empty.
 * Errors and cancellation come straight from the transport.
 */
#include "VedaZiv/Backend/LumarokRiotProxyClient.h"

#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/MatchTimelineRecords.h"
#include "VedaZiv/Riot/RiotRegion.h"

namespace vedaziv {

namespace {

// The proxy's reduced records.

struct LumarokSummonerDTO {
    std::string puuid;
    std::optional<std::string> summonerId;
    std::int64_t profileIconId = 0;
    std::int64_t summonerLevel = 0;

    static LumarokSummonerDTO fromJson(const json::Json& value)
    {
        // The values initialise the members by position, in declaration order. Icon id and level
        // have the same type, so swapping them here or in the struct would still compile and
        // silently exchange the two numbers.
        return {json::required<std::string>(value, "puuid"), json::optional<std::string>(value, "summonerId"),
                json::required<std::int64_t>(value, "profileIconId"),
                json::required<std::int64_t>(value, "summonerLevel")};
    }
};

struct LumarokLeagueEntryDTO {
    std::string queueType;
    std::optional<std::string> tier;
    std::optional<std::string> rank;
    std::int64_t leaguePoints = 0;
    std::int64_t wins = 0;
    std::int64_t losses = 0;

    static LumarokLeagueEntryDTO fromJson(const json::Json& value)
    {
        // Filled by position as well: points, wins and losses are three integers in a row, and
        // tier and rank two optional strings, so the order must follow the declarations. Tier and
        // rank may be absent without failing the entry.
        return {json::required<std::string>(value, "queueType"), json::optional<std::string>(value, "tier"),
                json::optional<std::string>(value, "rank"), json::required<std::int64_t>(value, "leaguePoints"),
                json::required<std::int64_t>(value, "wins"), json::required<std::int64_t>(value, "losses")};
    }
};

struct LumarokMasteryDTO {
    std::int64_t championId = 0;
    std::int64_t championLevel = 0;
    std::int64_t championPoints = 0;

    static LumarokMasteryDTO fromJson(const json::Json& value)
    {
        return {json::required<std::int64_t>(value, "championId"),
                json::required<std::int64_t>(value, "championLevel"),
                json::required<std::int64_t>(value, "championPoints")};
    }
};

// An id that cannot be normalised passes through unchanged instead of throwing, so construction
// succeeds and the backend gets to judge the id with the first platform request.
std::string normalizedOrGiven(const std::string& platformId)
{
    return RiotRegion::normalizedPlatformId(platformId).value_or(platformId);
}

// Either step may come up empty: the id may not normalise, or the normalised id may match no
// region. Both cases end in "europe", so there is always a cluster to send.
std::string clusterOf(const std::string& platformId)
{
    const auto normalized = RiotRegion::normalizedPlatformId(platformId);
    const auto region = normalized ? RiotRegion::fromRawValue(*normalized) : std::nullopt;
    return region ? std::string(region->regionalRoute()) : std::string("europe");
}

// prefix + the identifier as one segment + suffix.
std::string idPath(const char* prefix, const std::string& id, const char* suffix = "")
{
    // The prefix serves twice: as the start of the path and as the path named by the invalidURL
    // error when the id is empty. Only the id is encoded, because makeRequest expects a finished
    // path: "a/b" with "/timeline" behind "/api/v1/matches/" gives
    // "/api/v1/matches/a%2Fb/timeline".
    return prefix + backendpath::segment(id, prefix) + suffix;
}

} // namespace

LumarokRiotProxyClient::LumarokRiotProxyClient(std::string accessToken, std::string platformId,
                                               std::shared_ptr<const http::Session> session)
    : LumarokRiotProxyClient(LumarokHTTPTransport(std::move(session), std::move(accessToken)), std::move(platformId))
{
}

// Members are initialised in the order the class declares them, not the order written here.
// clusterOf reads the platformId_ member, so platformId_ must stay declared before
// regionalCluster_; otherwise it would read a string not yet constructed.
LumarokRiotProxyClient::LumarokRiotProxyClient(LumarokHTTPTransport transport, std::string platformId)
    : platformId_(normalizedOrGiven(platformId)),
      regionalCluster_(clusterOf(platformId_)),
      transport_(std::move(transport))
{
}

Account LumarokRiotProxyClient::fetchAccountByPuuid(const std::string& puuid, const CancelToken& cancel) const
{
    return transport_.get<Account>(idPath("/api/v1/account/by-puuid/", puuid), clusterQuery(), cancel);
}

Account LumarokRiotProxyClient::fetchAccountByRiotId(const std::string& gameName, const std::string& tagLine,
                                                     const CancelToken& cancel) const
{
    static constexpr const char* prefix = "/api/v1/account/by-riot-id/";
    // Name and tag are encoded separately, so the "/" between them is the only separator: "A B"
    // and "X/Y" give "A%20B/X%2FY". Encoding the joined text would turn that separator into %2F
    // too.
    const std::string path = prefix + backendpath::riotIdSegment(gameName, prefix) + "/"
        + backendpath::riotIdSegment(tagLine, prefix);
    return transport_.get<Account>(path, clusterQuery(), cancel);
}

Summoner LumarokRiotProxyClient::fetchSummonerByPuuid(const std::string& puuid, const CancelToken& cancel) const
{
    const auto dto = transport_.get<LumarokSummonerDTO>(idPath("/api/v1/summoner/by-puuid/", puuid), platformQuery(),
                                                        cancel);
    // The two nullopt arguments stand for values the reduced record does not carry; callers have
    // to cope with their absence.
    return Summoner(dto.puuid, dto.summonerId, std::nullopt, dto.profileIconId, std::nullopt, dto.summonerLevel);
}

std::vector<std::string> LumarokRiotProxyClient::fetchMatchIds(const std::string& puuid, std::int64_t count,
                                                               std::optional<std::int64_t> queueId,
                                                               const CancelToken& cancel) const
{
    auto query = clusterQuery();
    // The count goes out as given, without a limit applied here. The queue filter is added only
    // when one is set, so nullopt leaves the parameter out altogether.
    query.push_back({"count", std::to_string(count)});
    if (queueId)
        query.push_back({"queue", std::to_string(*queueId)});
    return transport_.get<std::vector<std::string>>(idPath("/api/v1/matches/by-puuid/", puuid, "/ids"), query,
                                                    cancel);
}

Match LumarokRiotProxyClient::fetchMatch(const std::string& matchId, const CancelToken& cancel) const
{
    return transport_.get<Match>(idPath("/api/v1/matches/", matchId), clusterQuery(), cancel);
}

MatchTimeline LumarokRiotProxyClient::fetchMatchTimeline(const std::string& matchId, const CancelToken& cancel) const
{
    return transport_.get<MatchTimeline>(idPath("/api/v1/matches/", matchId, "/timeline"), clusterQuery(), cancel);
}

std::vector<LeagueEntry> LumarokRiotProxyClient::fetchLeagueEntriesByPuuid(const std::string& puuid,
                                                                           const CancelToken& cancel) const
{
    const auto dtos = transport_.get<std::vector<LumarokLeagueEntryDTO>>(idPath("/api/v1/league/by-puuid/", puuid),
                                                                         platformQuery(), cancel);
    std::vector<LeagueEntry> entries;
    entries.reserve(dtos.size());
    for (const auto& dto : dtos) {
        // The reduced entry does not name its player, so the puuid that was asked for is written
        // into each entry. An empty list from the proxy simply gives an empty result.
        entries.emplace_back(dto.queueType, dto.tier, dto.rank, dto.leaguePoints, dto.wins, dto.losses, puuid,
                             std::nullopt, std::nullopt);
    }
    return entries;
}

std::vector<LeagueEntry> LumarokRiotProxyClient::fetchLeagueEntriesBySummonerId(const std::string&,
                                                                                const CancelToken&) const
{
    throw RiotError::notFound();
}

std::vector<ChampionMastery> LumarokRiotProxyClient::fetchChampionMasteries(const std::string& puuid,
                                                                            const CancelToken& cancel) const
{
    const auto dtos = transport_.get<std::vector<LumarokMasteryDTO>>(idPath("/api/v1/mastery/by-puuid/", puuid),
                                                                     platformQuery(), cancel);
    std::vector<ChampionMastery> masteries;
    masteries.reserve(dtos.size());
    // As with league entries, the owner comes from the argument, and the last two fields stay
    // empty because the proxy's record has no such values.
    for (const auto& dto : dtos)
        masteries.push_back({puuid, dto.championId, dto.championLevel, dto.championPoints, std::nullopt, std::nullopt});
    return masteries;
}

} // namespace vedaziv
