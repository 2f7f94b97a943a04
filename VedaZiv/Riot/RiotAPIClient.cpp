/*
 * Turns each lookup into a relative path, joins it to one of two base addresses and hands the
 * result to the transport. A fetch method chooses the host by calling getPlatform or getRegional
 * and the record by the template argument. Both helpers go through makeURL, so a malformed address
 * throws before the transport is asked for anything. Ids pass through segment before they enter a
 * path, while the fixed parts around them are added unencoded.
 */
#include "VedaZiv/Riot/RiotAPIClient.h"

#include <algorithm>

#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/MatchTimelineRecords.h"
#include "VedaZiv/Support/Url.h"

namespace vedaziv {

namespace {

// One id as one path segment: "/", "?", "#", "." and ".." can never change which
// endpoint is asked; an empty id is refused as invalidURL.
using backendpath::segment;

// Takes unsigned char because plain char may be signed: a UTF-8 byte such as 0xC3 would then be
// negative, fall below 0x20 and count as a control character.
bool isControlOrSpace(unsigned char c)
{
    return c <= 0x20 || c == 0x7f;
}

} // namespace

RiotAPIHosts RiotAPIHosts::of(RiotRegion region)
{
    return {region.platformBaseURL(), region.regionalBaseURL()};
}

RiotAPIClient::RiotAPIClient(std::string apiKey, RiotRegion region, std::shared_ptr<const http::Session> session,
                             RateLimitSleeper sleeper)
    : RiotAPIClient(std::move(apiKey), region, RiotAPIHosts::of(region), std::move(session), std::move(sleeper))
{
}

// Region and hosts are stored independently, so a custom host pair leaves platformId() unchanged:
// it still comes from the region. The key is moved on into the transport, and this class holds no
// copy of its own.
RiotAPIClient::RiotAPIClient(std::string apiKey, RiotRegion region, RiotAPIHosts hosts,
                             std::shared_ptr<const http::Session> session, RateLimitSleeper sleeper)
    : region_(region),
      hosts_(std::move(hosts)),
      transport_(std::move(session), std::move(apiKey), std::move(sleeper))
{
}

std::string RiotAPIClient::platformId() const
{
    return std::string(region_.rawValue());
}

std::string RiotAPIClient::makeURL(std::string_view base, std::string_view path)
{
    if (base.ends_with('/'))
        base.remove_suffix(1);
    if (path.starts_with('/'))
        path.remove_prefix(1);
    std::string joined;
    joined.reserve(base.size() + 1 + path.size());
    joined.append(base).append("/").append(path);

    // The parse result is tested first, because the host may be read only when parsing succeeded.
    // The last test refuses spaces, line breaks, other control bytes and DEL anywhere in the
    // address, including the configured base; bytes from 0x80 up pass it.
    const auto parts = url::parse(joined);
    const bool valid = parts && url::isHttpUrl(joined) && !parts->host.empty()
        && std::none_of(joined.begin(), joined.end(), [](char c) { return isControlOrSpace(static_cast<unsigned char>(c)); });
    if (!valid)
        throw RiotError::invalidURL(joined);
    return joined;
}

// Name and tag are encoded separately and the "/" between them is added afterwards. A slash typed
// inside a game name therefore stays part of the name instead of starting the tag.
std::string RiotAPIClient::riotIdPath(std::string_view gameName, std::string_view tagLine)
{
    constexpr std::string_view prefix = "riot/account/v1/accounts/by-riot-id/";
    return std::string(prefix) + segment(gameName, prefix) + "/" + segment(tagLine, prefix);
}

// With count 20 and queue 420 the path ends in "/ids?count=20&queue=420"; without a queue it stops
// after the count. The numbers are written as given, with no range check here.
std::string RiotAPIClient::matchIdsPath(std::string_view puuid, std::int64_t count, std::optional<std::int64_t> queueId)
{
    constexpr std::string_view prefix = "lol/match/v5/matches/by-puuid/";
    std::string path = std::string(prefix) + segment(puuid, prefix) + "/ids?count=" + std::to_string(count);
    // Tests whether a queue was given, not its value: queue 0 is still sent as "&queue=0".
    if (queueId)
        path += "&queue=" + std::to_string(*queueId);
    return path;
}

Account RiotAPIClient::fetchAccountByPuuid(const std::string& puuid, const CancelToken& cancel) const
{
    // One constant serves both as the start of the path and as the second argument of segment, so
    // the two can't drift apart. The other fetch methods follow the same pattern.
    constexpr std::string_view prefix = "riot/account/v1/accounts/by-puuid/";
    return getRegional<Account>(std::string(prefix) + segment(puuid, prefix), cancel);
}

Account RiotAPIClient::fetchAccountByRiotId(const std::string& gameName, const std::string& tagLine,
                                            const CancelToken& cancel) const
{
    return getRegional<Account>(riotIdPath(gameName, tagLine), cancel);
}

Summoner RiotAPIClient::fetchSummonerByPuuid(const std::string& puuid, const CancelToken& cancel) const
{
    constexpr std::string_view prefix = "lol/summoner/v4/summoners/by-puuid/";
    return getPlatform<Summoner>(std::string(prefix) + segment(puuid, prefix), cancel);
}

std::vector<std::string> RiotAPIClient::fetchMatchIds(const std::string& puuid, std::int64_t count,
                                                      std::optional<std::int64_t> queueId,
                                                      const CancelToken& cancel) const
{
    // The answer is decoded straight into a list of strings, with no record type around it.
    return getRegional<std::vector<std::string>>(matchIdsPath(puuid, count, queueId), cancel);
}

Match RiotAPIClient::fetchMatch(const std::string& matchId, const CancelToken& cancel) const
{
    constexpr std::string_view prefix = "lol/match/v5/matches/";
    return getRegional<Match>(std::string(prefix) + segment(matchId, prefix), cancel);
}

// Asks for the same resource as fetchMatch. The suffix is appended after the id is encoded, so its
// slash remains a real path separator.
MatchTimeline RiotAPIClient::fetchMatchTimeline(const std::string& matchId, const CancelToken& cancel) const
{
    constexpr std::string_view prefix = "lol/match/v5/matches/";
    return getRegional<MatchTimeline>(std::string(prefix) + segment(matchId, prefix) + "/timeline", cancel);
}

std::vector<LeagueEntry> RiotAPIClient::fetchLeagueEntriesByPuuid(const std::string& puuid,
                                                                  const CancelToken& cancel) const
{
    constexpr std::string_view prefix = "lol/league/v4/entries/by-puuid/";
    return getPlatform<std::vector<LeagueEntry>>(std::string(prefix) + segment(puuid, prefix), cancel);
}

// Takes a summoner id, not a PUUID; the two are different identifiers and each has its own
// endpoint. The result type is the same as for the PUUID lookup.
std::vector<LeagueEntry> RiotAPIClient::fetchLeagueEntriesBySummonerId(const std::string& summonerId,
                                                                       const CancelToken& cancel) const
{
    constexpr std::string_view prefix = "lol/league/v4/entries/by-summoner/";
    return getPlatform<std::vector<LeagueEntry>>(std::string(prefix) + segment(summonerId, prefix), cancel);
}

std::vector<ChampionMastery> RiotAPIClient::fetchChampionMasteries(const std::string& puuid,
                                                                   const CancelToken& cancel) const
{
    constexpr std::string_view prefix = "lol/champion-mastery/v4/champion-masteries/by-puuid/";
    return getPlatform<std::vector<ChampionMastery>>(std::string(prefix) + segment(puuid, prefix), cancel);
}

CurrentGameInfo RiotAPIClient::fetchActiveGame(const std::string& puuid, const CancelToken& cancel) const
{
    // Despite "by-summoner" in the path, this version of the endpoint is given the PUUID, not a
    // summoner id.
    constexpr std::string_view prefix = "lol/spectator/v5/active-games/by-summoner/";
    return getPlatform<CurrentGameInfo>(std::string(prefix) + segment(puuid, prefix), cancel);
}

} // namespace vedaziv
