#pragma once

// The game-data facade: the single door through which the application reaches the
// library. One shared instance (shared()) owns the three long-lived collaborators (the
// Live Client client, the Data Dragon asset manager and the Meraki client); everything
// else is built per call and released when the call ends:
// - League client operations resolve the connection afresh on every call and build a
//   new LCUClient for their one request, so a restarted client is found by the next call;
// - Riot web data goes through a new LumarokRiotProxyClient per call, built from the
//   backend session token and a platform id.
// The facade keeps no mutable state of its own and writes no log lines.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "VedaZiv/Backend/LumarokRiotProxyClient.h"
#include "VedaZiv/LeagueClient/LCUConnectionService.h"
#include "VedaZiv/LeagueClient/LCUItemSetFile.h"
#include "VedaZiv/LiveClient/LiveClientClient.h"
#include "VedaZiv/Riot/RiotGameSDKProtocol.h"
#include "VedaZiv/Riot/RiotSummonerProfileSnapshot.h"
#include "VedaZiv/StaticData/MerakiChampionDataClient.h"
#include "VedaZiv/StaticData/RiotAssetManager.h"

namespace vedaziv {

class RiotGameSDK final : public RiotGameSDKProtocol {
public:
    // Where the facade's collaborators live. system() is this machine; tests point every
    // part at their own loopback servers and folders.
    struct Configuration {
        // League client discovery; its session (none: each client makes its own loopback
        // session) is used for every League client request.
        LCUDiscoveryEnvironment discovery;
        std::shared_ptr<const http::Session> lcuSession;
        // The user's caches folder that holds the team-planner memory (none: no memory),
        // shared with every other LCUClient of the application.
        std::optional<std::filesystem::path> plannerCachesFolder = LCUClient::defaultCachesFolder();
        // The application's data folder that holds the record of the planner teams it
        // made (none: no record), shared likewise.
        std::optional<std::filesystem::path> plannerDataFolder;
        // Where the League client's "ItemSets.json" lies: in the installation that its
        // discovery finds anew on every write (none: nothing is written).
        LCUItemSetFiles itemSetFiles;
        // The game's Live Client Data interface (none: the client's own loopback session).
        std::shared_ptr<http::Session> liveClientSession;
        std::string liveClientBaseURL = LiveClientConstants::baseURL;
        // The user's caches folder; the static data goes to its "RiotAssets" folder.
        std::filesystem::path cachesFolder;
        // Data Dragon and Meraki (empty: the static-data settings), and the backend
        // (empty: LumarokWebConfiguration). A null session makes one of its own.
        std::shared_ptr<const http::Session> webSession;
        std::string dataDragonBaseURL;
        std::string merakiBaseURL;
        std::string backendBaseURL;
        // Whether icon bytes decode as an image as a whole (none: their signature alone
        // decides); the application passes one over its image toolkit.
        RiotAssetManager::ImageCheck imageCheck;

        // This machine: the system's discovery and item-set files, the game's port,
        // "<user caches>/quillmore/Lumarok" (the application's own caches folder) for
        // the static data and "<user data>/quillmore/Lumarok" ("$XDG_DATA_HOME", else
        // "~/.local/share") for the planner record.
        static Configuration system();
    };

    // The result of connectAndLoadProfile: the profile or the error that prevented it.
    using ProfileResult = std::variant<RiotSummonerProfileSnapshot, std::exception_ptr>;

    explicit RiotGameSDK(Configuration configuration = Configuration::system());
    ~RiotGameSDK() override;
    RiotGameSDK(const RiotGameSDK&) = delete;
    RiotGameSDK& operator=(const RiotGameSDK&) = delete;

    // The one instance of the process, created on first use (thread-safe) with the
    // configuration given to configureShared, else the system configuration; it lives
    // until the process ends.
    static RiotGameSDK& shared();
    // Sets the configuration of the shared instance. True when it is taken; false, and
    // nothing changes, once the shared instance exists.
    static bool configureShared(Configuration configuration);

    const std::shared_ptr<LiveClientClient>& liveClient() const { return liveClient_; }
    const std::shared_ptr<RiotAssetManager>& assetManager() const { return assetManager_; }
    const std::shared_ptr<MerakiChampionDataClient>& merakiClient() const { return merakiClient_; }

    // --- League client ---
    std::vector<RunePage> fetchRunePages(const CancelToken& cancel = {}) const override;
    void createRunePage(const RunePage& page, const CancelToken& cancel = {}) const override;
    void applyRunePage(const RunePage& page, const CancelToken& cancel = {}) const override;
    std::vector<LCUMatchHistoryGame> fetchLCUMatchHistory(const std::optional<std::string>& puuid,
                                                          const CancelToken& cancel = {}) const override;
    LCUMatchHistoryGame fetchLCUMatchGame(std::int64_t gameId, const CancelToken& cancel = {}) const override;
    GameflowSession fetchGameflowSession(const CancelToken& cancel = {}) const override;
    LCURankedStats fetchRankedStats(const std::string& puuid, const CancelToken& cancel = {}) const override;
    std::string fetchGameflowPhase(const CancelToken& cancel = {}) const override;
    ChampSelectSession fetchChampSelectSession(const CancelToken& cancel = {}) const override;
    void applyItemSets(const std::vector<ItemSet>& sets, std::int64_t championId, const std::string& uidPrefix,
                       const CancelToken& cancel = {}) const override;
    void replaceAllAppItemSets(const std::vector<ItemSet>& sets, const std::string& uidPrefix,
                               const CancelToken& cancel = {}) const override;
    // Writes the champions as the application's single-write team of the set (such as
    // "TFTSet17"), named `name`; the client takes the id prefix before the ids.
    // `recordKeptAside`: where a damaged record of the planner teams was kept aside.
    // `writtenAccount`: the account (puuid) the write went to.
    void saveTftPlannerTeam(const std::string& setId, const std::vector<std::string>& championCharacterIds,
                            const std::string& idPrefix, const CancelToken& cancel = {}, const std::string& name = {},
                            std::optional<std::filesystem::path>* recordKeptAside = nullptr,
                            std::string* writtenAccount = nullptr) const;
    // The account's (puuid's) recorded teams of the set, and whether a load of the set did
    // not finish on it or without an account (TftPlannerRecord::loadUnfinished), as the
    // record of the application's planner teams tells (no request; reads the file).
    TftPlannerRecordEntry tftPlannerRecordEntry(const std::string& account, const std::string& setId) const;
    // Replaces the application's planner teams of the set; the teams created and filled.
    std::vector<LCUClient::TftPlannerTeam> replaceTftPlannerTeams(
        const std::string& setId, const std::vector<LCUClient::TftPlannerTeam>& teams, const CancelToken& cancel = {},
        std::optional<std::filesystem::path>* recordKeptAside = nullptr, std::string* writtenAccount = nullptr) const;

    // --- Live Client ---
    LiveClientGameSnapshot fetchLiveGameData(const CancelToken& cancel = {}) const override;
    bool isLiveClientAvailable(const CancelToken& cancel = {}) const override;

    // --- Static game data ---
    RiotDataDragonSnapshot loadDataDragonSnapshot(const CancelToken& cancel = {}) const override;
    void initializeStaticData(const CancelToken& cancel = {}) const override;
    std::string dataDragonVersion() const override;
    ItemGoldLookup itemGoldLookup() const override;
    std::optional<std::string> profileIconURL(std::int64_t iconId) const override;
    std::optional<std::string> championIconURL(std::optional<std::int64_t> championId,
                                               const std::optional<std::string>& championName) const override;
    std::optional<std::string> itemIconURL(std::int64_t itemId) const override;
    std::optional<std::vector<double>> ultimateCooldowns(const std::string& championKey,
                                                         const CancelToken& cancel = {}) const override;
    std::shared_ptr<ChampionAbilityCatalog> makeAbilityCatalog(const std::string& version,
                                                               const std::vector<std::int64_t>& championIds,
                                                               const CancelToken& cancel = {}) const override;

    // --- Profile and Riot data ---
    // Throws RiotError::unauthorized for an empty token (tested first), invalidURL with
    // the given id for a platform id that names no platform. Sends nothing.
    LumarokRiotProxyClient makeProxyClient(const std::string& accessToken, const std::string& platformId) const;
    std::optional<RiotSummonerProfileSnapshot> loadProfileSnapshot(const std::optional<std::string>& accessToken,
                                                                   const LCUConnectionResult& connection,
                                                                   const CancelToken& cancel = {}) const override;
    // Connects to the League client and loads the profile; a connection without a PUUID
    // gives RiotError::notFound. Never throws: the error is the result.
    ProfileResult connectAndLoadProfile(const std::optional<std::string>& accessToken,
                                        const CancelToken& cancel = {}) const;
    std::vector<Match> fetchRecentMatches(const std::string& accessToken, const std::string& puuid,
                                          const std::string& platformId, std::int64_t count,
                                          const CancelToken& cancel = {}) const override;
    Match fetchMatch(const std::string& accessToken, const std::string& matchId,
                     const std::optional<std::string>& platformHint, const std::optional<std::string>& puuid,
                     const std::optional<std::string>& clusterHint, const CancelToken& cancel = {}) const override;
    MatchTimeline fetchMatchTimeline(const std::string& accessToken, const std::string& matchId,
                                     const std::string& platformId, const CancelToken& cancel = {}) const override;
    std::vector<ChampionMastery> fetchChampionMasteries(const std::string& accessToken, const std::string& puuid,
                                                        const std::string& platformId,
                                                        const CancelToken& cancel = {}) const override;
    Account fetchAccountByRiotId(const std::string& accessToken, const std::string& gameName,
                                 const std::string& tagLine, const std::string& platformId,
                                 const CancelToken& cancel = {}) const override;

private:
    LCUConnectionOptions connectionOptions(const CancelToken& cancel) const;
    // Runs the operation with a client of the first discovered League client that answers
    // it: a candidate whose port refuses the connection or whose password is refused gives
    // way to the next. Nothing else is asked of the client (the profile requests of a full
    // connection are the probe's alone), so an operation costs its own requests. Throws
    // lcuNotRunning without candidates, else the last candidate's error, or the
    // operation's own error once a client answered.
    template <class Operation>
    auto onLeagueClient(const CancelToken& cancel, Operation&& operation) const;

    Configuration configuration_;
    std::shared_ptr<LiveClientClient> liveClient_;
    std::shared_ptr<RiotAssetManager> assetManager_;
    std::shared_ptr<MerakiChampionDataClient> merakiClient_;
};

} // namespace vedaziv
