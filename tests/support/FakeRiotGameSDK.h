/*
 * Implements the game-data interface by forwarding operations to functions the test stores in
 * public fields. A scripted call takes the mutex, raises the counter under the operation's name,
 * copies the function, and runs the copy after letting go of the mutex. Operations with no field
 * to script are counted and then throw, while the simple lookups for versions, icons, gold and
 * catalogs return fixed empty results without counting. The test reads the counters back through
 * calls().
 */
#pragma once

// A game-data facade whose answers the test scripts. Each operation runs the script set
// for it (a function that returns or throws); an operation without a script throws
// std::logic_error. Calls come from the runner's pool threads, so scripts and counters
// are guarded.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "VedaZiv/LeagueClient/LCUConnectionService.h"
#include "VedaZiv/Riot/RiotGameSDKProtocol.h"
#include "VedaZiv/Riot/RiotSummonerProfileSnapshot.h"

namespace testsupport {

// The interface's operations are const, so the mutex, counters and last token are mutable. Assign
// the public fields directly only before other threads make calls; after that, go through set() or
// setScript().
class FakeRiotGameSDK final : public vedaziv::RiotGameSDKProtocol {
public:
    // An empty function means "not scripted". A script that returns an empty result or throws its
    // own exception is a scripted answer.
    template <class T>
    using Script = std::function<T()>;

    Script<std::string> gameflowPhase;
    Script<vedaziv::GameflowSession> gameflowSession;
    // Ranked statistics by puuid.
    std::function<vedaziv::LCURankedStats(const std::string& puuid)> rankedStats;
    // Drives both fetchLiveGameData and isLiveClientAvailable, which are counted under their own
    // names.
    Script<vedaziv::LiveClientGameSnapshot> liveGameData;
    // The script may return nullopt to report that there is no profile; leaving the field empty
    // makes the load throw instead.
    Script<std::optional<vedaziv::RiotSummonerProfileSnapshot>> profileSnapshot;
    Script<vedaziv::RiotDataDragonSnapshot> dataDragonSnapshot;
    Script<vedaziv::ChampSelectSession> champSelectSession;
    // The backend's recent matches of the player, and one match by id.
    Script<std::vector<vedaziv::Match>> recentMatches;
    std::function<vedaziv::Match(const std::string& matchId)> match;
    // Client writes: the rune page, and item sets of one champion (replaceAllAppItemSets
    // passes no champion).
    std::function<void(const vedaziv::RunePage&)> runePageWrite;
    // Receives writes from both applyItemSets and replaceAllAppItemSets, so a test tells them
    // apart by championId or by the counters.
    std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t> championId)> itemSetWrite;
    // Ultimate cooldowns by champion key; unscripted: none.
    std::function<std::optional<std::vector<double>>(const std::string&)> cooldowns;

    // Replaces a script while background calls may run.
    template <class T>
    void set(Script<T>& script, Script<T> value)
    {
        // The field must belong to this object, because only this object's mutex guards it. A call
        // that has already copied the old script finishes with it, and later calls get the new
        // one. T is deduced from both arguments, so a bare lambda as value needs T spelled out, as
        // in set<std::string>(sdk.gameflowPhase, lambda).
        std::lock_guard lock(mutex_);
        script = std::move(value);
    }

    // The same for the other scripted functions.
    template <class F>
    void setScript(F& field, F value)
    {
        // F is deduced from both arguments and must come out the same, so pass value as the
        // field's own std::function type rather than as a bare lambda.
        std::lock_guard lock(mutex_);
        field = std::move(value);
    }

    int calls(const std::string& operation) const
    {
        // Counts are raised before the script runs, so calls that threw are included. An operation
        // not called yet gives 0, as does one that is not counted, such as itemIconURL.
        std::lock_guard lock(mutex_);
        const auto it = calls_.find(operation);
        return it == calls_.end() ? 0 : it->second;
    }
    // The token handed to the last profile load.
    std::optional<std::string> lastAccessToken() const
    {
        // nullopt means either no load yet or a load without a token; calls("loadProfileSnapshot")
        // tells the two apart.
        std::lock_guard lock(mutex_);
        return lastAccessToken_;
    }

    std::vector<vedaziv::RunePage> fetchRunePages(const vedaziv::CancelToken&) const override { return unscripted("fetchRunePages"); }
    void createRunePage(const vedaziv::RunePage&, const vedaziv::CancelToken&) const override { unscripted("createRunePage"); }
    void applyRunePage(const vedaziv::RunePage& page, const vedaziv::CancelToken&) const override
    {
        runWith(runePageWrite, "applyRunePage", page);
    }
    std::vector<vedaziv::LCUMatchHistoryGame> fetchLCUMatchHistory(const std::optional<std::string>&,
                                                                   const vedaziv::CancelToken&) const override
    {
        return unscripted("fetchLCUMatchHistory");
    }
    vedaziv::LCUMatchHistoryGame fetchLCUMatchGame(std::int64_t, const vedaziv::CancelToken&) const override
    {
        return unscripted("fetchLCUMatchGame");
    }
    vedaziv::GameflowSession fetchGameflowSession(const vedaziv::CancelToken&) const override
    {
        return run(gameflowSession, "fetchGameflowSession");
    }
    vedaziv::LCURankedStats fetchRankedStats(const std::string& puuid, const vedaziv::CancelToken&) const override
    {
        return runWith(rankedStats, "fetchRankedStats", puuid);
    }
    std::string fetchGameflowPhase(const vedaziv::CancelToken&) const override
    {
        return run(gameflowPhase, "fetchGameflowPhase");
    }
    vedaziv::ChampSelectSession fetchChampSelectSession(const vedaziv::CancelToken&) const override
    {
        return run(champSelectSession, "fetchChampSelectSession");
    }
    void applyItemSets(const std::vector<vedaziv::ItemSet>& sets, std::int64_t championId, const std::string&,
                       const vedaziv::CancelToken&) const override
    {
        // For champion 103 the script sees an optional holding 103. The string argument is not
        // passed on.
        runWith(itemSetWrite, "applyItemSets", sets, std::optional<std::int64_t>(championId));
    }
    void replaceAllAppItemSets(const std::vector<vedaziv::ItemSet>& sets, const std::string&,
                               const vedaziv::CancelToken&) const override
    {
        runWith(itemSetWrite, "replaceAllAppItemSets", sets, std::optional<std::int64_t>());
    }
    vedaziv::LiveClientGameSnapshot fetchLiveGameData(const vedaziv::CancelToken&) const override
    {
        return run(liveGameData, "fetchLiveGameData");
    }
    bool isLiveClientAvailable(const vedaziv::CancelToken&) const override
    {
        try {
            // Only whether the script throws matters here; the snapshot is discarded. Any
            // exception means unavailable, and so does a missing script, because run() throws for
            // it.
            run(liveGameData, "isLiveClientAvailable");
            return true;
        } catch (...) {
            return false;
        }
    }
    vedaziv::RiotDataDragonSnapshot loadDataDragonSnapshot(const vedaziv::CancelToken&) const override
    {
        return run(dataDragonSnapshot, "loadDataDragonSnapshot");
    }
    void initializeStaticData(const vedaziv::CancelToken&) const override { unscripted("initializeStaticData"); }
    std::string dataDragonVersion() const override { return {}; }
    vedaziv::ItemGoldLookup itemGoldLookup() const override { return {}; }
    std::optional<std::string> profileIconURL(std::int64_t) const override { return std::nullopt; }
    std::optional<std::string> championIconURL(std::optional<std::int64_t>, const std::optional<std::string>&) const override
    {
        return std::nullopt;
    }
    std::optional<std::string> itemIconURL(std::int64_t) const override { return std::nullopt; }
    std::optional<std::vector<double>> ultimateCooldowns(const std::string& championKey,
                                                         const vedaziv::CancelToken&) const override
    {
        // Does by hand what runWith() does, because a missing script must give nullopt here rather
        // than throw. The call is counted either way.
        std::function<std::optional<std::vector<double>>(const std::string&)> copy;
        {
            std::lock_guard lock(mutex_);
            ++calls_["ultimateCooldowns"];
            copy = cooldowns;
        }
        return copy ? copy(championKey) : std::nullopt;
    }
    std::shared_ptr<vedaziv::ChampionAbilityCatalog> makeAbilityCatalog(const std::string&,
                                                                        const std::vector<std::int64_t>&,
                                                                        const vedaziv::CancelToken&) const override
    {
        // Callers get a null catalog and must cope with having no ability data.
        return nullptr;
    }
    std::optional<vedaziv::RiotSummonerProfileSnapshot> loadProfileSnapshot(const std::optional<std::string>& accessToken,
                                                                            const vedaziv::LCUConnectionResult&,
                                                                            const vedaziv::CancelToken&) const override
    {
        {
            // Stored before the script runs, so the token can be read even when the load throws.
            // The inner scope ends the lock first, because run() locks the same non-recursive
            // mutex and would otherwise deadlock.
            std::lock_guard lock(mutex_);
            lastAccessToken_ = accessToken;
        }
        return run(profileSnapshot, "loadProfileSnapshot");
    }
    std::vector<vedaziv::Match> fetchRecentMatches(const std::string&, const std::string&, const std::string&,
                                                   std::int64_t, const vedaziv::CancelToken&) const override
    {
        return run(recentMatches, "fetchRecentMatches");
    }
    vedaziv::Match fetchMatch(const std::string&, const std::string& matchId, const std::optional<std::string>&,
                              const std::optional<std::string>&, const std::optional<std::string>&,
                              const vedaziv::CancelToken&) const override
    {
        // The script is chosen by match id alone; the other arguments are neither passed on nor
        // recorded.
        return runWith(match, "fetchMatch", matchId);
    }
    vedaziv::MatchTimeline fetchMatchTimeline(const std::string&, const std::string&, const std::string&,
                                              const vedaziv::CancelToken&) const override
    {
        return unscripted("fetchMatchTimeline");
    }
    std::vector<vedaziv::ChampionMastery> fetchChampionMasteries(const std::string&, const std::string&,
                                                                 const std::string&,
                                                                 const vedaziv::CancelToken&) const override
    {
        return unscripted("fetchChampionMasteries");
    }
    vedaziv::Account fetchAccountByRiotId(const std::string&, const std::string&, const std::string&,
                                          const std::string&, const vedaziv::CancelToken&) const override
    {
        return unscripted("fetchAccountByRiotId");
    }

private:
    // Converts to any result type, so one helper serves every unscripted operation.
    struct Unscripted {
        template <class T>
        operator T() const
        {
            // Not reached, since unscripted() throws before it returns an object. The conversion
            // exists so that "return unscripted(...)" compiles for each result type.
            throw std::logic_error("not scripted");
        }
    };
    Unscripted unscripted(const std::string& operation) const
    {
        // Counted before throwing, so a test can see that the operation was attempted. The
        // exception names the operation, which shows which script a failing test lacks.
        count(operation);
        throw std::logic_error(operation + " is not scripted");
    }
    template <class T>
    T run(const Script<T>& script, const std::string& operation) const
    {
        // The script runs from a copy and without the lock. It may therefore block, call calls()
        // or have its own field replaced while running; under the lock, the first would stall
        // other threads and the other two would deadlock.
        Script<T> copy;
        {
            std::lock_guard lock(mutex_);
            ++calls_[operation];
            copy = script;
        }
        if (!copy)
            throw std::logic_error(operation + " is not scripted");
        return copy();
    }
    // The form of run() for scripts that take arguments. Function has to be a std::function, since
    // result_type comes from it. A void script works as well, because returning a void expression
    // is allowed in a void function.
    template <class Function, class... Arguments>
    typename Function::result_type runWith(const Function& script, const std::string& operation,
                                           const Arguments&... arguments) const
    {
        Function copy;
        {
            std::lock_guard lock(mutex_);
            ++calls_[operation];
            copy = script;
        }
        if (!copy)
            throw std::logic_error(operation + " is not scripted");
        return copy(arguments...);
    }
    void count(const std::string& operation) const
    {
        // Takes the mutex itself, so it must not be called with the mutex held.
        std::lock_guard lock(mutex_);
        ++calls_[operation];
    }

    mutable std::mutex mutex_;
    mutable std::map<std::string, int> calls_;
    mutable std::optional<std::string> lastAccessToken_;
};

} // namespace testsupport
