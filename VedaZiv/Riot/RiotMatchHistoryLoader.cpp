/*
 * Fetches many matches in parallel and works out where a match reference is served. Loading takes
 * a list of ids and lets a few worker threads draw from it through one shared counter, collecting
 * results under a mutex. Locating works in stages: a full id is settled without a request, a bare
 * game number is searched for cluster by cluster through clients made on demand, and the platform
 * hint is the last resort. Both halves swallow the failure of a single request and go on.
 */
#include "VedaZiv/Riot/RiotMatchHistoryLoader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>

#include "VedaZiv/Backend/LumarokRiotProxyClient.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Riot/RiotRegion.h"
#include "VedaZiv/Support/Text.h"

namespace vedaziv {

namespace {

// The platform each cluster query is sent for.
std::optional<std::string_view> searchPlatformOfCluster(std::string_view cluster)
{
    // Lower-casing first lets a caller's hint such as "EUROPE" match; a name outside the four
    // gives nullopt, which makes the search skip it.
    const std::string lower = text::lowercased(cluster);
    if (lower == "europe")
        return "euw1";
    if (lower == "americas")
        return "na1";
    if (lower == "asia")
        return "kr";
    if (lower == "sea")
        return "oc1";
    return std::nullopt;
}

// A missing hint and one that names no platform both come out as nullopt, so callers test only
// once.
std::optional<std::string> acceptedPlatform(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return RiotRegion::normalizedPlatformId(*text);
}

std::string_view prefixOf(std::string_view matchId)
{
    // Without an underscore find gives npos and the whole text is returned, so both callers check
    // for one first. The result is a view into the argument and must not outlive it.
    return matchId.substr(0, matchId.find('_'));
}

} // namespace

std::vector<Match> RiotMatchHistoryLoader::loadRecentMatches(const RiotRESTClientProtocol& client,
                                                             const std::string& puuid, std::int64_t count,
                                                             const CancelToken& cancel,
                                                             std::size_t maxConcurrentRequests)
{
    const auto ids = client.fetchMatchIds(puuid, count, std::nullopt, cancel);
    return loadMatches(client, ids, cancel, maxConcurrentRequests);
}

std::vector<Match> RiotMatchHistoryLoader::loadMatches(const RiotRESTClientProtocol& client,
                                                       const std::vector<std::string>& matchIds,
                                                       const CancelToken& cancel, std::size_t maxConcurrentRequests)
{
    std::vector<Match> matches;
    if (matchIds.empty())
        return matches;

    std::mutex mutex;
    // Hands each index to exactly one worker. With 3 ids and 2 workers, 0, 1 and 2 are fetched,
    // and the draws of 3 and 4 end the two loops.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t index = next++; index < matchIds.size(); index = next++) {
            if (cancel.isCancelled())
                return;
            // An exception that left a thread's function would end the process through
            // std::terminate, so everything is caught inside the loop.
            try {
                auto match = client.fetchMatch(matchIds[index], cancel);
                // Taken only after the fetch has returned; holding it during the request would
                // make the workers run one after the other.
                const std::lock_guard lock(mutex);
                matches.push_back(std::move(match));
            } catch (...) {
                // A match that cannot be fetched is simply left out.
            }
        }
    };

    // A limit of 0 becomes 1, and 8 workers for 3 ids become 3. The early return for an empty list
    // keeps the upper bound at 1 or more, as std::clamp requires.
    const std::size_t workerCount = std::clamp<std::size_t>(maxConcurrentRequests, 1, matchIds.size());
    // Declared after the mutex, the counter and the lambda, so if starting a thread throws, those
    // already running are joined before what they refer to is destroyed.
    std::vector<std::jthread> workers;
    workers.reserve(workerCount);
    for (std::size_t i = 0; i < workerCount; ++i)
        workers.emplace_back(work);
    // The join must come before the return, since workers may still be appending to matches.
    workers.clear(); // joins
    return matches;
}

RiotMatchHistoryLoader::ClientFactory
RiotMatchHistoryLoader::proxyClientFactory(std::shared_ptr<const http::Session> session)
{
    // The lambda holds its own share of the session, so the session lives at least as long as the
    // factory.
    return [session = std::move(session)](const std::string& accessToken, const std::string& platformId) {
        return std::make_unique<LumarokRiotProxyClient>(accessToken, platformId, session);
    };
}

RiotMatchLocation RiotMatchHistoryLoader::resolveMatchLocation(const std::string& matchId,
                                                               const std::optional<std::string>& platformHint,
                                                               const std::optional<std::string>& puuid,
                                                               const std::optional<std::string>& clusterHint,
                                                               const std::string& accessToken,
                                                               const CancelToken& cancel)
{
    static const auto sharedSession = std::make_shared<const http::Session>();
    return resolveMatchLocation(matchId, platformHint, puuid, clusterHint, accessToken,
                                proxyClientFactory(sharedSession), cancel);
}

RiotMatchLocation RiotMatchHistoryLoader::resolveMatchLocation(const std::string& matchId,
                                                               const std::optional<std::string>& platformHint,
                                                               const std::optional<std::string>& puuid,
                                                               const std::optional<std::string>& clusterHint,
                                                               const std::string& accessToken,
                                                               const ClientFactory& makeClient,
                                                               const CancelToken& cancel)
{
    const auto hintPlatform = acceptedPlatform(platformHint);

    // The id is returned unchanged even when the hint differs from its prefix: "EUW1_123" with
    // hint "na1" gives platform "na1".
    if (matchId.find('_') != std::string::npos) {
        if (hintPlatform)
            return {matchId, *hintPlatform};
        if (auto prefixPlatform = RiotRegion::normalizedPlatformId(prefixOf(matchId)))
            return {matchId, *prefixPlatform};
        throw RiotError::notFound();
    }

    if (puuid && !puuid->empty()) {
        std::vector<std::string> clusters;
        if (clusterHint && !clusterHint->empty())
            clusters.push_back(*clusterHint);
        for (const char* cluster : {"europe", "americas", "asia", "sea"})
            clusters.emplace_back(cluster);

        for (const auto& cluster : clusters) {
            const auto platform = searchPlatformOfCluster(cluster);
            if (!platform)
                continue;
            // Checked only once a query is due, so references settled without a search need no
            // token. It stands outside the try, where the catch would swallow it.
            if (accessToken.empty())
                throw RiotError::unauthorized();
            std::vector<std::string> ids;
            try {
                const auto client = makeClient(accessToken, std::string(*platform));
                ids = client->fetchMatchIds(*puuid, locationSearchCount, std::nullopt, cancel);
            } catch (...) {
                // The token is asked rather than the exception type, because a cancelled request
                // may fail in more than one way. Without this check a cancelled search would go on
                // to the next cluster.
                if (cancel.isCancelled())
                    throw CancelledError();
                continue; // this cluster's list is unavailable: try the next one
            }
            for (const auto& id : ids) {
                if (RiotMatchId::gameIdPart(id) != matchId)
                    continue;
                const bool hasPrefix = id.find('_') != std::string::npos;
                // One cluster serves several platforms, so the listed id's own prefix takes
                // precedence over the platform the query was sent for, which only fills in when
                // the prefix is missing or not recognised.
                auto listedPlatform = hasPrefix ? RiotRegion::normalizedPlatformId(prefixOf(id)) : std::nullopt;
                return {id, listedPlatform.value_or(std::string(*platform))};
            }
        }
    }

    // Reached without a puuid or after a search that found nothing; the location then rests on the
    // hint alone and has not been confirmed by any answer.
    if (hintPlatform)
        return {RiotMatchId::build(matchId, *hintPlatform), *hintPlatform};
    throw RiotError::notFound();
}

} // namespace vedaziv
