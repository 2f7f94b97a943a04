#pragma once

// The operations of the game-data facade that the application calls. RiotGameSDK is the
// one implementation in use (RiotGameSDK::shared()); the application's coordinators take
// this interface so that their tests can hand them a fake.
//
// Every operation blocks the calling thread (never call one on the main thread) and may
// run on any thread at the same time as any other. Operations that wait for the network
// take a CancelToken; a cancelled request throws http::TransportError of kind cancelled
// or CancelledError, both recognised by isCancellation (VedaZiv/Support/HttpOutcome.h).
// Errors are those of the collaborators, passed on unchanged: mostly RiotError, otherwise
// the transport's or the decoder's errors.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/LeagueClient/Models/Gameflow.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/LeagueClient/Models/LCUMatchHistory.h"
#include "VedaZiv/LeagueClient/Models/LCURanked.h"
#include "VedaZiv/LeagueClient/Models/RunePage.h"
#include "VedaZiv/LiveClient/LiveClientSessionLoader.h"
#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/MatchTimelineRecords.h"
#include "VedaZiv/Riot/RiotPlayerRecords.h"
#include "VedaZiv/StaticData/ChampionAbilityCatalog.h"
#include "VedaZiv/StaticData/DDragonModels.h"
#include "VedaZiv/Support/Cancellation.h"

namespace vedaziv {

struct LCUConnectionResult;        // VedaZiv/LeagueClient/LCUConnectionService.h
struct RiotSummonerProfileSnapshot; // VedaZiv/Riot/RiotSummonerProfileSnapshot.h

class RiotGameSDKProtocol {
public:
    virtual ~RiotGameSDKProtocol() = default;

    // --- League client: each call discovers and connects to the running client afresh;
    // no client is found: RiotError::lcuNotRunning. ---

    virtual std::vector<RunePage> fetchRunePages(const CancelToken& cancel = {}) const = 0;
    virtual void createRunePage(const RunePage& page, const CancelToken& cancel = {}) const = 0;
    // Rewrites or creates the application's rune page and makes it the current page.
    virtual void applyRunePage(const RunePage& page, const CancelToken& cancel = {}) const = 0;
    // The player's games; the current summoner's when the puuid is absent or empty.
    virtual std::vector<LCUMatchHistoryGame> fetchLCUMatchHistory(const std::optional<std::string>& puuid,
                                                                  const CancelToken& cancel = {}) const = 0;
    virtual LCUMatchHistoryGame fetchLCUMatchGame(std::int64_t gameId, const CancelToken& cancel = {}) const = 0;
    virtual GameflowSession fetchGameflowSession(const CancelToken& cancel = {}) const = 0;
    virtual LCURankedStats fetchRankedStats(const std::string& puuid, const CancelToken& cancel = {}) const = 0;
    // The bare phase name, such as "InProgress".
    virtual std::string fetchGameflowPhase(const CancelToken& cancel = {}) const = 0;
    virtual ChampSelectSession fetchChampSelectSession(const CancelToken& cancel = {}) const = 0;
    // Replaces the application's sets of the champion (uid starting with the prefix) in the
    // client, then in "ItemSets.json". The file is written only after the client took the
    // sets, and its failure is not reported.
    virtual void applyItemSets(const std::vector<ItemSet>& sets, std::int64_t championId, const std::string& uidPrefix,
                               const CancelToken& cancel = {}) const = 0;
    // The same for every set of the application, of any champion.
    virtual void replaceAllAppItemSets(const std::vector<ItemSet>& sets, const std::string& uidPrefix,
                                       const CancelToken& cancel = {}) const = 0;

    // --- Live Client (the running game) ---

    // One full poll of the game (LiveClientSessionLoader::load).
    virtual LiveClientGameSnapshot fetchLiveGameData(const CancelToken& cancel = {}) const = 0;
    // Whether the game answers a full game-data request. Never throws.
    virtual bool isLiveClientAvailable(const CancelToken& cancel = {}) const = 0;

    // --- Static game data ---

    // Loads Data Dragon once (later calls return at once) and returns its snapshot;
    // RiotError::itemDataNotLoaded when there is none afterwards.
    virtual RiotDataDragonSnapshot loadDataDragonSnapshot(const CancelToken& cancel = {}) const = 0;
    virtual void initializeStaticData(const CancelToken& cancel = {}) const = 0;
    // What is loaded at the moment of the call (empty before a load); they never load.
    virtual std::string dataDragonVersion() const = 0;
    virtual ItemGoldLookup itemGoldLookup() const = 0;
    virtual std::optional<std::string> profileIconURL(std::int64_t iconId) const = 0;
    virtual std::optional<std::string> championIconURL(std::optional<std::int64_t> championId,
                                                       const std::optional<std::string>& championName) const = 0;
    virtual std::optional<std::string> itemIconURL(std::int64_t itemId) const = 0;

    // The champion's ultimate cooldown per rank in seconds, or nothing. Never throws.
    virtual std::optional<std::vector<double>> ultimateCooldowns(const std::string& championKey,
                                                                 const CancelToken& cancel = {}) const = 0;
    // A catalog with the version's summoner-spell cooldowns and the ultimate cooldowns of
    // the champions. Never throws; what fails to load is missing from the catalog.
    virtual std::shared_ptr<ChampionAbilityCatalog> makeAbilityCatalog(const std::string& version,
                                                                       const std::vector<std::int64_t>& championIds,
                                                                       const CancelToken& cancel = {}) const = 0;

    // --- Profile and Riot data through the backend's Riot proxy (accessToken: the
    // backend session token; an empty one throws RiotError::unauthorized, a platform id
    // that names no platform RiotError::invalidURL) ---

    // The signed-in player's profile from the connection, enriched with Riot data when
    // the token, the player's PUUID and a known platform allow it; nothing when the
    // connection's summoner has no PUUID. Never throws.
    virtual std::optional<RiotSummonerProfileSnapshot> loadProfileSnapshot(const std::optional<std::string>& accessToken,
                                                                           const LCUConnectionResult& connection,
                                                                           const CancelToken& cancel = {}) const = 0;
    // The player's newest `count` matches of any queue; a match that fails is left out.
    virtual std::vector<Match> fetchRecentMatches(const std::string& accessToken, const std::string& puuid,
                                                  const std::string& platformId, std::int64_t count,
                                                  const CancelToken& cancel = {}) const = 0;
    // One match; a bare game number is located through the hints and the player's lists.
    virtual Match fetchMatch(const std::string& accessToken, const std::string& matchId,
                             const std::optional<std::string>& platformHint, const std::optional<std::string>& puuid,
                             const std::optional<std::string>& clusterHint, const CancelToken& cancel = {}) const = 0;
    virtual MatchTimeline fetchMatchTimeline(const std::string& accessToken, const std::string& matchId,
                                             const std::string& platformId, const CancelToken& cancel = {}) const = 0;
    virtual std::vector<ChampionMastery> fetchChampionMasteries(const std::string& accessToken, const std::string& puuid,
                                                                const std::string& platformId,
                                                                const CancelToken& cancel = {}) const = 0;
    virtual Account fetchAccountByRiotId(const std::string& accessToken, const std::string& gameName,
                                         const std::string& tagLine, const std::string& platformId,
                                         const CancelToken& cancel = {}) const = 0;
};

} // namespace vedaziv
