/*
 * Implements the REST client interface with one std::function per fetch operation. The fetch
 * overrides build a text form of the call and hand it to answer(), together with the matching
 * function and its arguments. answer() appends the text to a log under the mutex, then runs the
 * function or throws notFound. Tests set the functions first, run the code under test, and compare
 * calls() with the expected texts.
 */
#pragma once

// A scripted stand-in for the Riot REST client interface, for code written against the
// interface (match loading, profile enrichment). Each operation answers through its
// function; an operation without one throws RiotError::notFound. Every call is recorded
// as "operation(arguments)". Safe for calls from several threads; script it before use.
//
//   testsupport::FakeRiotRESTClient client;
//   client.match = [](const std::string& id) { return testsupport::FakeRiotRESTClient::matchWithId(id); };
//   RiotMatchHistoryLoader::loadMatches(client, {"EUW1_1"});
//   client.calls();  // {"fetchMatch(EUW1_1)"}

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/MatchTimelineRecords.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Riot/RiotRESTClientProtocol.h"

namespace testsupport {

class FakeRiotRESTClient : public vedaziv::RiotRESTClientProtocol {
public:
    using Account = vedaziv::Account;
    using Summoner = vedaziv::Summoner;
    using LeagueEntry = vedaziv::LeagueEntry;
    using ChampionMastery = vedaziv::ChampionMastery;
    using Match = vedaziv::Match;
    using MatchTimeline = vedaziv::MatchTimeline;
    using CancelToken = vedaziv::CancelToken;

    // The platform is fixed for the object's lifetime and does not affect which function answers.
    explicit FakeRiotRESTClient(std::string platform = "euw1") : platform_(std::move(platform)) {}

    // These functions are read without the mutex, so they must be set before other threads make
    // calls and left alone while calls run. A function may throw to simulate a failed request, and
    // the exception reaches the caller.
    std::function<Account(const std::string& puuid)> accountByPuuid;
    std::function<Account(const std::string& gameName, const std::string& tagLine)> accountByRiotId;
    std::function<Summoner(const std::string& puuid)> summonerByPuuid;
    // The only function that also receives a count and an optional queue. It gets nullopt when the
    // caller sets no queue filter, and nothing here trims its result to count.
    std::function<std::vector<std::string>(const std::string& puuid, std::int64_t count,
                                           std::optional<std::int64_t> queueId)> matchIds;
    std::function<Match(const std::string& matchId)> match;
    std::function<MatchTimeline(const std::string& matchId)> timeline;
    std::function<std::vector<LeagueEntry>(const std::string& puuid)> leagueEntriesByPuuid;
    std::function<std::vector<LeagueEntry>(const std::string& summonerId)> leagueEntriesBySummonerId;
    std::function<std::vector<ChampionMastery>(const std::string& puuid)> championMasteries;

    // A match record that carries only its id.
    static Match matchWithId(const std::string& matchId)
    {
        // Everything but the id keeps its default value, which is enough for tests that only
        // follow which matches were loaded and in what order.
        Match result;
        result.metadata.matchId = matchId;
        return result;
    }

    std::vector<std::string> calls() const
    {
        // Returns a copy, so the test can look at it while other threads still add calls. With
        // several threads the order is that in which they reached the log, so compare such results
        // without relying on order.
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Not written to the call log, unlike the fetch operations.
    std::string platformId() const override { return platform_; }

    // The cancel token is unnamed and ignored here and in the other fetches: a cancelled token
    // does not stop the call or show up in the log.
    Account fetchAccountByPuuid(const std::string& puuid, const CancelToken& = {}) const override
    {
        return answer("fetchAccountByPuuid(" + puuid + ")", accountByPuuid, puuid);
    }
    Account fetchAccountByRiotId(const std::string& gameName, const std::string& tagLine,
                                 const CancelToken& = {}) const override
    {
        // Arguments are joined by a comma without a space, so name "Ann" and tag "EUW" are logged
        // as "fetchAccountByRiotId(Ann,EUW)".
        return answer("fetchAccountByRiotId(" + gameName + "," + tagLine + ")", accountByRiotId, gameName, tagLine);
    }
    Summoner fetchSummonerByPuuid(const std::string& puuid, const CancelToken& = {}) const override
    {
        return answer("fetchSummonerByPuuid(" + puuid + ")", summonerByPuuid, puuid);
    }
    std::vector<std::string> fetchMatchIds(const std::string& puuid, std::int64_t count,
                                           std::optional<std::int64_t> queueId,
                                           const CancelToken& = {}) const override
    {
        // The queue appears in the log only when given: count 20 with queue 420 ends in
        // ",20,420)", and without a queue in ",20)".
        const std::string queue = queueId ? "," + std::to_string(*queueId) : "";
        return answer("fetchMatchIds(" + puuid + "," + std::to_string(count) + queue + ")", matchIds, puuid, count,
                      queueId);
    }
    Match fetchMatch(const std::string& matchId, const CancelToken& = {}) const override
    {
        return answer("fetchMatch(" + matchId + ")", match, matchId);
    }
    MatchTimeline fetchMatchTimeline(const std::string& matchId, const CancelToken& = {}) const override
    {
        return answer("fetchMatchTimeline(" + matchId + ")", timeline, matchId);
    }
    std::vector<LeagueEntry> fetchLeagueEntriesByPuuid(const std::string& puuid,
                                                       const CancelToken& = {}) const override
    {
        return answer("fetchLeagueEntriesByPuuid(" + puuid + ")", leagueEntriesByPuuid, puuid);
    }
    std::vector<LeagueEntry> fetchLeagueEntriesBySummonerId(const std::string& summonerId,
                                                            const CancelToken& = {}) const override
    {
        return answer("fetchLeagueEntriesBySummonerId(" + summonerId + ")", leagueEntriesBySummonerId, summonerId);
    }
    std::vector<ChampionMastery> fetchChampionMasteries(const std::string& puuid,
                                                        const CancelToken& = {}) const override
    {
        return answer("fetchChampionMasteries(" + puuid + ")", championMasteries, puuid);
    }

private:
    template <class F, class... Args>
    typename F::result_type answer(std::string call, const F& function, const Args&... args) const
    {
        {
            std::lock_guard lock(mutex_);
            // Logged before the function is checked, so a call that ends in notFound or another
            // exception is still recorded.
            calls_.push_back(std::move(call));
        }
        if (!function)
            throw vedaziv::RiotError::notFound();
        // Runs after the lock is released, so the function may call calls() itself. Several
        // threads can be inside the same function at once, so any state it captures needs its own
        // guard.
        return function(args...);
    }

    std::string platform_;
    mutable std::mutex mutex_;
    mutable std::vector<std::string> calls_;
};

} // namespace testsupport
