#pragma once
// The game data hub: the one observable model of what the League client and the running
// game are doing. Screens and overlay widgets read its properties and redraw on their
// change signals; every property notifies only on a real change.
//
// Threads: the hub lives on the main thread. Every facade call blocks, so it runs through
// the BackgroundRunner and only its outcome is applied here. Loops and timers run on the
// Scheduler; wall-clock readings come from the scheduler's wallNow().
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <QObject>
#include <QString>
#include "VedaZiv/Analytics/ObjectiveTimerEngine.h"
#include "VedaZiv/Analytics/SpellCooldownTracker.h"
#include "VedaZiv/LeagueClient/LCUConnectionService.h"
#include "VedaZiv/Riot/RiotGameSDKProtocol.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"
#include "app/core/async/ServiceRetryPause.h"
#include "app/core/models/GameState.h"
#include "app/core/models/LiveGameSnapshots.h"
#include "app/core/models/MatchSummary.h"
#include "app/core/models/ProfileModels.h"
#include "app/hub/ClientHealthMonitor.h"
#include "app/game/GameProcessLookup.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/hub/LiveLaneComparisonBuilder.h"
#include "app/hub/MatchHistoryBuilders.h"
#include "app/hub/MatchSummaryStore.h"
#include "app/junglevision/JungleVisionCoordinatorProtocol.h"
#include "app/junglevision/TrackedJungleCamp.h"
#include "app/platform/RunningApplications.h"

namespace spdlog {
class logger;
}

namespace vedaziv {
class ChampionAbilityCatalog;
}

namespace lumarok {

class RiotConnectionState {
public:
    enum Value : std::uint8_t { disconnected, connected, unavailable };
    constexpr RiotConnectionState(Value value = disconnected) : value_(value) {}
    constexpr operator Value() const { return value_; }
    std::string_view rawValue() const;
    static std::optional<RiotConnectionState> fromRawValue(std::string_view text);

private:
    Value value_;
};

class RiotGameDataCoordinator final : public QObject {
    Q_OBJECT
    // Match history and match detail
    Q_PROPERTY(int matchHistoryCount READ matchHistoryCount NOTIFY matchHistoryChanged)
    Q_PROPERTY(QString matchHistoryState READ matchHistoryStateText NOTIFY matchHistoryStateChanged)
    Q_PROPERTY(QString matchHistoryErrorMessage READ matchHistoryErrorMessage NOTIFY matchHistoryStateChanged)
    Q_PROPERTY(bool matchHistoryIsRefreshing READ matchHistoryIsRefreshing NOTIFY matchHistoryIsRefreshingChanged)
    Q_PROPERTY(QString matchHistoryHintKey READ matchHistoryHintKeyText NOTIFY matchHistoryHintKeyChanged)
    Q_PROPERTY(int topMasteryCount READ topMasteryCount NOTIFY topMasteriesChanged)
    Q_PROPERTY(bool hasMatchDetail READ hasMatchDetail NOTIFY matchDetailChanged)
    Q_PROPERTY(QString matchDetailState READ matchDetailStateText NOTIFY matchDetailStateChanged)
    Q_PROPERTY(QString matchDetailMatchId READ matchDetailMatchIdText NOTIFY matchDetailMatchIdChanged)
    Q_PROPERTY(QString lcuState READ lcuStateText NOTIFY lcuStateChanged)
    Q_PROPERTY(QString liveClientState READ liveClientStateText NOTIFY liveClientStateChanged)
    Q_PROPERTY(QString restState READ restStateText NOTIFY restStateChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessageText NOTIFY lastErrorMessageChanged)
    Q_PROPERTY(QString lifecyclePhase READ lifecyclePhaseText NOTIFY lifecyclePhaseChanged)
    Q_PROPERTY(QString activeGameMode READ activeGameModeText NOTIFY activeGameModeChanged)
    Q_PROPERTY(bool hasSummonerProfile READ hasSummonerProfile NOTIFY summonerProfileChanged)
    Q_PROPERTY(bool hasLastMatchSummary READ hasLastMatchSummary NOTIFY lastMatchSummaryChanged)
    Q_PROPERTY(bool isInGameProcessRunning READ isInGameProcessRunning NOTIFY isInGameProcessRunningChanged)
    Q_PROPERTY(bool isLCUProbing READ isLCUProbing NOTIFY isLCUProbingChanged)
    Q_PROPERTY(bool matchSessionActive READ matchSessionActive NOTIFY matchSessionActiveChanged)
    Q_PROPERTY(bool liveClientWaitingLogged READ liveClientWaitingLogged NOTIFY liveClientWaitingLoggedChanged)
    Q_PROPERTY(QString cachedPlatformId READ cachedPlatformIdText NOTIFY cachedPlatformIdChanged)
    Q_PROPERTY(QString lcuGameflowPhase READ lcuGameflowPhaseText NOTIFY lcuGameflowPhaseChanged)
    Q_PROPERTY(QString lcuQueueType READ lcuQueueTypeText NOTIFY lcuQueueTypeChanged)
    Q_PROPERTY(bool hasInGamePresenceTimer READ hasInGamePresenceTimer NOTIFY inGamePresenceTimerChanged)
    Q_PROPERTY(bool hasLiveGameTimeSample READ hasLiveGameTimeSample NOTIFY liveGameTimeSampledAtChanged)
    // Live game feed, camp timers and match summary
    Q_PROPERTY(bool localPlayerIsJungle READ localPlayerIsJungle NOTIFY localPlayerIsJungleChanged)
    Q_PROPERTY(double liveGameTimeSeconds READ liveGameTimeSeconds NOTIFY liveGameTimeSecondsChanged)

public:
    // Match history and match detail
    // (Re)starts the match-history load: loading with an empty list, refreshing with a
    // shown one. A load it replaces is cancelled and writes nothing more.
    Q_INVOKABLE void loadMatchHistory();
    // Loads the history unless a list is shown that is younger than two minutes.
    Q_INVOKABLE void refreshMatchHistoryIfNeeded();
    // (Re)starts a match-detail load; a load it replaces is cancelled.
    Q_INVOKABLE void loadMatchDetail(const QString& matchId);
    // Ends the match detail: cancels its load and clears the match id and the detail;
    // the state is idle again. What the detail sheet's close and dismissal run.
    Q_INVOKABLE void resetMatchDetail();
    // The player's normalised platform id: the profile's, the cached one, or the League
    // client's (which is then cached and put into the hub's profile). `done` runs on the
    // main thread, possibly before this returns.
    void resolvePlatformId(const SummonerProfile& profile, std::function<void(std::optional<QString>)> done);
    // The probe's hand-over: a fresh load for a new player, or when no list is loaded.
    // Its load is the current one: it cancels the load under way and a newer one cancels
    // it; `done` runs when it ended either way.
    void refreshMatchHistoryForProfile(const SummonerProfile& profile, std::function<void()> done = {});
    const std::vector<MatchHistoryEntry>& matchHistory() const { return matchHistory_; }
    const MatchHistoryLoadState& matchHistoryState() const { return matchHistoryState_; }
    bool matchHistoryIsRefreshing() const { return matchHistoryIsRefreshing_; }
    const std::optional<QString>& matchHistoryHintKey() const { return matchHistoryHintKey_; }
    const std::vector<ChampionMasterySnapshot>& topMasteries() const { return topMasteries_; }
    const std::optional<QString>& matchHistoryPuuid() const { return matchHistoryPuuid_; }
    std::optional<Scheduler::WallTime> lastMatchHistoryRefresh() const { return lastMatchHistoryRefresh_; }
    const std::optional<MatchDetail>& matchDetail() const { return matchDetail_; }
    const MatchDetailLoadState& matchDetailState() const { return matchDetailState_; }
    const std::optional<QString>& matchDetailMatchId() const { return matchDetailMatchId_; }
    // Whether a detail load is held (running or ended); none after resetMatchDetail.
    bool hasMatchDetailTask() const { return matchDetailTask_.has_value(); }

    using WallTime = Scheduler::WallTime;
    // Blocking connection to the League client (runs on the runner's pool).
    using LCUConnect = std::function<vedaziv::LCUConnectionOutcome(const vedaziv::CancelToken&)>;
    // Whether jungle vision is enabled in the user's preferences (read at every check).
    using JungleVisionEnabled = std::function<bool()>;

    struct Collaborators {
        const vedaziv::RiotGameSDKProtocol* sdk = nullptr;
        std::shared_ptr<LumarokSessionStoreProtocol> sessionStore;
        std::shared_ptr<MatchSummaryStoreProtocol> matchSummaryStore;
        std::shared_ptr<LeagueItemPriceCatalog> itemPriceCatalog;
        // A game lookup of its own over these applications when no lookup is handed in.
        std::shared_ptr<const RunningApplicationList> runningApplications;
        LCUConnect connectLCU;
        // Absent, the gate does nothing (makeDefault hands in the JungleVisionCoordinator).
        std::shared_ptr<JungleVisionCoordinatorProtocol> jungleVision;
        JungleVisionEnabled jungleVisionEnabled;
        Scheduler* scheduler = nullptr;
        BackgroundRunner* runner = nullptr;
        std::shared_ptr<GameProcessLookup> gameLookup; // GameProcessLookup::choose
    };

    // Nothing starts, is scheduled or probed here. Restores the stored match summary.
    explicit RiotGameDataCoordinator(Collaborators collaborators, QObject* parent = nullptr);
    ~RiotGameDataCoordinator() override;

    // The application's hub: the shared facade, the keychain session store (the legacy
    // item removed), the default summary store, an empty item price catalog and the
    // jungle vision coordinator.
    static std::unique_ptr<RiotGameDataCoordinator> makeDefault(QObject* parent = nullptr);

    static GameLifecyclePhase classifyLifecyclePhase(const std::optional<std::string>& gameflowPhase,
                                                     bool liveClientConnected, bool gameProcessRunning);

    // Starts the catalog load, the League client monitor and the presence timer, and Live
    // Client polling when the game process is known to run.
    void start();
    // Stops the loops and timers and cancels their reads under way (a League client probe
    // answers at once and publishes nothing); published values keep their last values.
    // Match-history and match-detail loads, catalog loads and the game-end sequence run on.
    void stop();
    // One League client probe now, and one Live Client read while the game runs.
    void refresh();
    // Starts or stops Live Client polling when the game process comes or goes.
    void updateGameRunning(bool isRunning);

    // One League client probe; `done` (optional) gets true when the client answered and
    // the profile was published. A probe requested while one runs answers at once.
    void probeLCU(std::function<void(bool)> done = {});
    // One presence poll: game mode, game process, Live Client switch, phase.
    void pollInGamePresence();
    // Reads the gameflow phase and session and derives the game mode. The handle cancels
    // the read (then neither the mode nor `done` follows).
    TaskHandle refreshActiveGameMode(std::function<void()> done = {});
    void updateLifecyclePhase();

    void startLiveClientPolling();
    // Ends the polling and cancels its reads under way (and a refresh's), so no late
    // answer publishes a game; the game-end capture's reads are its own.
    void stopLiveClientPolling();
    // One Live Client read; the handle cancels it (then nothing is published and `done`
    // is not called).
    TaskHandle probeLiveClient(std::function<void(bool)> done = {});
    // Starts or stops jungle vision (with a grace period before stopping).
    void updateJungleVisionActivation();

    // Loading-screen scouting: both teams from the League client's game session, published
    // at once, then each player's solo-queue rank as its lookup answers.
    void loadLoadingScreenScouting();
    std::vector<ScoutedPlayer> makeScoutedPlayers(const std::vector<vedaziv::GameflowPlayer>& team, bool isAlly) const;

    // Readers.
    RiotConnectionState lcuState() const { return lcuState_; }
    RiotConnectionState liveClientState() const { return liveClientState_; }
    RiotConnectionState restState() const { return restState_; }
    // The last error's own description (for the log) and the localisation key of its kind,
    // which the screens show; both set and cleared together.
    const std::optional<QString>& lastErrorMessage() const { return lastErrorMessage_; }
    const std::optional<QString>& lastErrorKey() const { return lastErrorKey_; }
    const std::optional<SummonerProfile>& summonerProfile() const { return summonerProfile_; }
    const std::optional<MatchGameSummary>& lastMatchSummary() const { return lastMatchSummary_; }
    const InGameStatsSnapshot& inGameStats() const { return inGameStats_; }
    GameLifecyclePhase lifecyclePhase() const { return lifecyclePhase_; }
    ActiveGameMode activeGameMode() const { return activeGameMode_; }
    const std::vector<ScoutedPlayer>& loadingScoutPlayers() const { return loadingScoutPlayers_; }
    std::optional<bool> localTeamIsBlue() const { return localTeamIsBlue_; }
    bool isInGameProcessRunning() const { return isInGameProcessRunning_; }
    bool isLCUProbing() const { return isLCUProbing_; }
    bool matchSessionActive() const { return matchSessionActive_; }
    bool liveClientWaitingLogged() const { return liveClientWaitingLogged_; }
    const std::optional<QString>& cachedPlatformId() const { return cachedPlatformId_; }
    const std::optional<std::string>& lcuGameflowPhase() const { return lcuGameflowPhase_; }
    std::optional<std::int64_t> lcuQueueId() const { return lcuQueueId_; }
    const std::optional<std::string>& lcuQueueType() const { return lcuQueueType_; }
    std::optional<WallTime> ingameWallClockAnchor() const { return ingameWallClockAnchor_; }
    std::optional<WallTime> jungleVisionStopRequestedAt() const { return jungleVisionStopRequestedAt_; }
    double liveGameTimeSeconds() const { return liveGameTimeSeconds_; }
    std::optional<WallTime> liveGameTimeSampledAt() const { return liveGameTimeSampledAt_; }
    bool hasLiveGameTimeSample() const { return liveGameTimeSampledAt_.has_value(); }
    bool hasInGamePresenceTimer() const { return inGamePresenceTimer_.has_value(); }
    // Whether the jungle vision loop runs (not observable: readers ask again on their own beat).
    bool isJungleVisionRunning() const { return jungleVision_ && jungleVision_->isRunning(); }

    // The Data Dragon snapshot for every screen that shows items or champions.
    const std::shared_ptr<LeagueItemPriceCatalog>& itemPriceCatalog() const { return itemPriceCatalog_; }
    ClientHealthMonitor& lcuHealthMonitor() { return *lcuHealthMonitor_; }
    ClientHealthMonitor& liveClientHealthMonitor() { return *liveClientHealthMonitor_; }

    // Live game feed, camp timers and match summary
    using TeamGold = std::pair<std::int64_t, std::int64_t>; // (my team, enemy team)
    using JungleCampRespawns = std::map<TrackedJungleCamp, double>;

    // The game clock in seconds: the last Live Client game time plus the wall time since
    // it was read; before the first read of a game, the time since the game process was
    // first seen. The one time base of the overlay's timers and of jungle vision.
    double currentGameTimeSeconds() const;
    // Clears everything the running game left behind (statistics, samples, timers, role,
    // camps, clock) and recomputes the phase. The team side stays.
    void resetLiveGameState();
    // The last burst of Live Client reads after the game: 12 reads 0.35 s apart on the
    // scheduler; the statistics and samples with the most gold stay. `done` runs after.
    void captureFinalLiveSnapshot(std::function<void()> done = {});
    // Builds, saves and publishes the summary of the game just ended, once a game was
    // seen and its statistics are active.
    void writeMatchSummary();

    // Camp timers: respawn game time per camp.
    void handleVisionCampCleared(const TrackedJungleCamp& camp);
    void handleVisionCampAlive(const TrackedJungleCamp& camp);
    void markJungleCampCleared(const TrackedJungleCamp& camp);
    void clearJungleCampTimer(const TrackedJungleCamp& camp);

    // One poll turned into the local player's published statistics (pure); `locale`, the
    // application's resolved one, writes the percentages.
    static InGameStatsSnapshot makeInGameStats(const vedaziv::LiveClientAllGameDataResponse& response,
                                               const std::vector<vedaziv::LiveClientPlayer>& players,
                                               const std::optional<vedaziv::LiveClientActivePlayer>& activePlayerDetail,
                                               const std::vector<MetricTimelinePoint>& csPerMinuteSamples,
                                               const std::vector<MetricTimelinePoint>& goldPerMinuteSamples,
                                               const std::vector<MetricTimelinePoint>& goldDiffSamples,
                                               const LeagueItemPriceCatalogProtocol* catalog, const QString& locale);
    // The larger of item value plus the gold held, and the scoreboard estimate.
    static std::int64_t estimateTotalGoldEarned(const std::optional<vedaziv::LiveClientScores>& scores,
                                                const std::optional<std::vector<vedaziv::LiveClientItem>>& items,
                                                const LeagueItemPriceCatalogProtocol* catalog, double currentGold,
                                                double minutes);
    // Estimated gold of the local player's team and of everyone else; none while the
    // local player or its team is unknown.
    static std::optional<TeamGold> computeTeamGold(const std::vector<vedaziv::LiveClientPlayer>& players,
                                                   const std::optional<std::string>& localName,
                                                   const LeagueItemPriceCatalogProtocol* catalog, double currentGold,
                                                   double minutes);
    // The local player for role and side: by display name, else by the game name part.
    static std::optional<vedaziv::LiveClientPlayer>
    matchLocalPlayerForRole(const std::vector<vedaziv::LiveClientPlayer>& players,
                            const std::optional<std::string>& name);
    static LiveLaneComparisonBuilder::Metrics
    makeLaneComparison(const std::optional<vedaziv::LiveClientPlayer>& localPlayer,
                       const std::optional<vedaziv::LiveClientScores>& scores,
                       const std::optional<std::vector<vedaziv::LiveClientItem>>& items,
                       const std::vector<vedaziv::LiveClientPlayer>& players, std::int64_t myTeamGold,
                       std::int64_t enemyTeamGold, const LeagueItemPriceCatalogProtocol* catalog, double currentGold,
                       double minutes, const QString& locale);

    const std::vector<MetricTimelinePoint>& csPerMinuteSamples() const { return csPerMinuteSamples_; }
    const std::vector<MetricTimelinePoint>& goldPerMinuteSamples() const { return goldPerMinuteSamples_; }
    const std::vector<MetricTimelinePoint>& goldDiffSamples() const { return goldDiffSamples_; }
    const std::vector<vedaziv::ObjectiveTimer>& objectiveTimers() const { return objectiveTimers_; }
    const std::vector<AllySnapshot>& allies() const { return allies_; }
    const std::vector<TrackedEnemy>& trackedEnemies() const { return trackedEnemies_; }
    bool localPlayerIsJungle() const { return localPlayerIsJungle_; }
    const JungleCampRespawns& jungleCampRespawns() const { return jungleCampRespawns_; }
    const std::shared_ptr<vedaziv::ChampionAbilityCatalog>& abilityCatalog() const { return abilityCatalog_; }
    bool hasAbilityCatalogTask() const { return abilityCatalogTask_.has_value(); }
    const vedaziv::SpellCooldownTracker& spellCooldownTracker() const { return spellCooldownTracker_; }
    vedaziv::SpellCooldownTracker& spellCooldownTracker() { return spellCooldownTracker_; }

signals:
    // Match history and match detail
    void matchHistoryChanged();
    void matchHistoryStateChanged();
    void matchHistoryIsRefreshingChanged();
    void matchHistoryHintKeyChanged();
    void topMasteriesChanged();
    void matchHistoryPuuidChanged();
    void lastMatchHistoryRefreshChanged();
    void matchDetailChanged();
    void matchDetailStateChanged();
    void matchDetailMatchIdChanged();

    void lcuStateChanged();
    void liveClientStateChanged();
    void restStateChanged();
    void lastErrorMessageChanged();
    void summonerProfileChanged();
    void lastMatchSummaryChanged();
    void inGameStatsChanged();
    void lifecyclePhaseChanged();
    void activeGameModeChanged();
    void loadingScoutPlayersChanged();
    void localTeamIsBlueChanged();
    void isInGameProcessRunningChanged();
    void isLCUProbingChanged();
    void matchSessionActiveChanged();
    void liveClientWaitingLoggedChanged();
    void cachedPlatformIdChanged();
    void lcuGameflowPhaseChanged();
    void lcuQueueIdChanged();
    void lcuQueueTypeChanged();
    void ingameWallClockAnchorChanged();
    void jungleVisionStopRequestedAtChanged();
    void liveGameTimeSecondsChanged();
    void liveGameTimeSampledAtChanged();
    void inGamePresenceTimerChanged();
    // Live game feed, camp timers and match summary
    void csPerMinuteSamplesChanged();
    void goldPerMinuteSamplesChanged();
    void goldDiffSamplesChanged();
    void objectiveTimersChanged();
    void alliesChanged();
    void trackedEnemiesChanged();
    void localPlayerIsJungleChanged();
    void jungleCampRespawnsChanged();
    void abilityCatalogChanged();
    void abilityCatalogTaskChanged();

private:
    // Match history and match detail
    // A load's cancellation: the token its facade calls watch; once cancelled, the
    // load's remaining steps write nothing.
    using LoadTask = vedaziv::CancelToken;
    // Makes a new load the one current history load; the load it replaces is cancelled.
    LoadTask replaceMatchHistoryTask();
    void runMatchHistoryLoad(const SummonerProfile& profile, bool startedEmpty, LoadTask task,
                             std::function<void()> done);
    void continueMatchHistoryLoad(const SummonerProfile& profile, bool startedEmpty, const LoadTask& task,
                                  const std::optional<std::string>& token, const std::optional<QString>& platformId,
                                  std::function<void()> done);
    void loadMatchHistoryFromBackend(const std::string& accessToken, const QString& platformId,
                                     const SummonerProfile& profile, const LoadTask& task,
                                     std::function<void(std::exception_ptr)> done);
    void loadMatchHistoryFromLeagueClient(const SummonerProfile& profile, const LoadTask& task,
                                          std::function<void(bool)> done);
    void applyMatchHistory(std::vector<MatchHistoryEntry> entries);
    void failMatchHistory(const QString& message, const QString& key, bool startedEmpty);
    void runMatchDetailLoad(const QString& matchId, LoadTask task);
    void fetchMatchDetail(const QString& matchId, const SummonerProfile& profile, const LoadTask& task,
                          const std::string& token);
    void resolvePlatformIdForMatch(const QString& matchId, const SummonerProfile& profile,
                                   std::function<void(std::optional<QString>)> done);
    void loadMatchDetailFromLeagueClient(const QString& matchId, const SummonerProfile& profile, const LoadTask& task,
                                         std::function<void(bool)> done);
    // Reads the backend token off the main thread (trimmed; none when absent or blank).
    void readTrimmedToken(std::function<void(std::optional<std::string>)> done);
    // Deletes the refused backend token off the main thread; its error is ignored.
    void deleteToken();
    void loadItemCatalog(std::function<void()> done);
    ChampionKeysByID championKeysById() const;
    void setMatchHistory(std::vector<MatchHistoryEntry> value);
    void setMatchHistoryState(MatchHistoryLoadState value);
    void setMatchHistoryIsRefreshing(bool value);
    void setMatchHistoryHintKey(std::optional<QString> value);
    void setTopMasteries(std::vector<ChampionMasterySnapshot> value);
    void setMatchHistoryPuuid(std::optional<QString> value);
    void setLastMatchHistoryRefresh(std::optional<WallTime> value);
    void setMatchDetail(std::optional<MatchDetail> value);
    void setMatchDetailState(MatchDetailLoadState value);
    void setMatchDetailMatchId(std::optional<QString> value);
    int matchHistoryCount() const { return static_cast<int>(matchHistory_.size()); }
    QString matchHistoryStateText() const;
    QString matchHistoryErrorMessage() const { return matchHistoryState_.message; }
    QString matchHistoryHintKeyText() const { return matchHistoryHintKey_.value_or(QString()); }
    int topMasteryCount() const { return static_cast<int>(topMasteries_.size()); }
    bool hasMatchDetail() const { return matchDetail_.has_value(); }
    QString matchDetailStateText() const;
    QString matchDetailMatchIdText() const { return matchDetailMatchId_.value_or(QString()); }
    std::vector<MatchHistoryEntry> matchHistory_;
    MatchHistoryLoadState matchHistoryState_;
    bool matchHistoryIsRefreshing_ = false;
    std::optional<QString> matchHistoryHintKey_;
    std::vector<ChampionMasterySnapshot> topMasteries_;
    std::optional<MatchDetail> matchDetail_;
    MatchDetailLoadState matchDetailState_;
    std::optional<QString> matchDetailMatchId_;
    std::optional<LoadTask> matchHistoryTask_;
    std::optional<LoadTask> matchDetailTask_;
    std::optional<QString> matchHistoryPuuid_;
    std::optional<WallTime> lastMatchHistoryRefresh_;
    // After a load that ended without a list, the probe's hand-over waits this pause before
    // it loads again (explicit loads do not wait); a list applied, or the backend answering
    // a probe, ends it.
    std::unique_ptr<ServiceRetryPause> matchHistoryRetryPause_;

    struct ProbeOutcome;
    void finishProbe(const ProbeOutcome& outcome, RiotConnectionState stateBefore);
    // The League client probe's answer, taken once its reads are over.
    std::function<void(bool)> takeProbeAnswer();
    // Cancels the probe's read under way: the probe publishes nothing and answers whether
    // the League client was connected.
    void cancelLCUProbe();
    void cancelPresencePoll();
    void keepLiveClientRead(TaskHandle read);
    void startInGamePresenceTimer();
    void schedulePresencePoll();
    void runGameEndSequence();
    void applyScoutRank(const QString& id, const vedaziv::LCURankedQueue& entry);
    bool findGameProcess() const;
    WallTime now() const { return scheduler_.wallNow(); }

    void setLcuState(RiotConnectionState value);
    void setLiveClientState(RiotConnectionState value);
    void setRestState(RiotConnectionState value);
    // Notifies lastErrorMessageChanged when the message or the key changed.
    void setLastErrorMessage(std::optional<QString> value, std::optional<QString> key = std::nullopt);
    void setSummonerProfile(std::optional<SummonerProfile> value);
    void setLifecyclePhase(GameLifecyclePhase value);
    void setActiveGameMode(ActiveGameMode value);
    void setLoadingScoutPlayers(std::vector<ScoutedPlayer> value);
    void setLocalTeamIsBlue(std::optional<bool> value);
    void setIsInGameProcessRunning(bool value);
    void setIsLCUProbing(bool value);
    void setMatchSessionActive(bool value);
    void setLiveClientWaitingLogged(bool value);
    void setCachedPlatformId(std::optional<QString> value);
    void setLcuGameflowPhase(std::optional<std::string> value);
    void setLcuQueueId(std::optional<std::int64_t> value);
    void setLcuQueueType(std::optional<std::string> value);
    void setIngameWallClockAnchor(std::optional<WallTime> value);
    void setJungleVisionStopRequestedAt(std::optional<WallTime> value);

    QString lcuStateText() const;
    QString liveClientStateText() const;
    QString restStateText() const;
    QString lastErrorMessageText() const { return lastErrorMessage_.value_or(QString()); }
    QString lifecyclePhaseText() const;
    QString activeGameModeText() const;
    bool hasSummonerProfile() const { return summonerProfile_.has_value(); }
    bool hasLastMatchSummary() const { return lastMatchSummary_.has_value(); }
    QString cachedPlatformIdText() const { return cachedPlatformId_.value_or(QString()); }
    QString lcuGameflowPhaseText() const;
    QString lcuQueueTypeText() const;

    const vedaziv::RiotGameSDKProtocol& sdk_;
    std::shared_ptr<LumarokSessionStoreProtocol> sessionStore_;
    std::shared_ptr<MatchSummaryStoreProtocol> matchSummaryStore_;
    std::shared_ptr<LeagueItemPriceCatalog> itemPriceCatalog_;
    std::shared_ptr<GameProcessLookup> gameLookup_;
    LCUConnect connectLCU_;
    std::shared_ptr<JungleVisionCoordinatorProtocol> jungleVision_;
    JungleVisionEnabled jungleVisionEnabled_;
    Scheduler& scheduler_;
    BackgroundRunner& runner_;
    std::shared_ptr<spdlog::logger> logger_;
    std::unique_ptr<ClientHealthMonitor> lcuHealthMonitor_;
    std::unique_ptr<ClientHealthMonitor> liveClientHealthMonitor_;

    std::optional<SummonerProfile> summonerProfile_;
    InGameStatsSnapshot inGameStats_ = InGameStatsSnapshot::empty();
    std::optional<MatchGameSummary> lastMatchSummary_;
    RiotConnectionState lcuState_ = RiotConnectionState::disconnected;
    RiotConnectionState liveClientState_ = RiotConnectionState::unavailable;
    RiotConnectionState restState_ = RiotConnectionState::disconnected;
    std::optional<QString> lastErrorMessage_;
    std::optional<QString> lastErrorKey_;
    GameLifecyclePhase lifecyclePhase_ = GameLifecyclePhase::idle;
    ActiveGameMode activeGameMode_ = ActiveGameMode::unknown;
    std::vector<ScoutedPlayer> loadingScoutPlayers_;
    std::optional<bool> localTeamIsBlue_;
    double liveGameTimeSeconds_ = 0;
    std::optional<WallTime> liveGameTimeSampledAt_;
    std::optional<WallTime> ingameWallClockAnchor_;
    std::optional<ScheduledTimer> inGamePresenceTimer_;
    bool isInGameProcessRunning_ = false;
    bool isLCUProbing_ = false;
    bool matchSessionActive_ = false;
    std::optional<QString> cachedPlatformId_;
    std::optional<std::string> lcuGameflowPhase_;
    std::optional<std::int64_t> lcuQueueId_;
    std::optional<std::string> lcuQueueType_;
    bool liveClientWaitingLogged_ = false;
    std::optional<WallTime> jungleVisionStopRequestedAt_;

    // The League client probe while it reads (connection and profile, then the game mode),
    // with its answer.
    struct LCUProbeRun {
        TaskHandle read;
        std::function<void(bool)> done;
    };
    std::optional<LCUProbeRun> lcuProbe_;
    // A presence poll in flight: the next tick is skipped until it ended.
    bool presencePollRunning_ = false;
    // The presence poll's read under way (game mode, then the process table).
    std::optional<TaskHandle> presencePollRead_;
    // The Live Client reads of the polling and of refresh under way.
    std::vector<TaskHandle> liveClientReads_;
    // Whether the last presence poll found the game process.
    bool gameProcessFound_ = false;

    // Live game feed, camp timers and match summary
    struct FinalCapture;
    // One successful poll: statistics, samples, clock, timers, role and side.
    void applyLiveGameSnapshot(const vedaziv::LiveClientGameSnapshot& snapshot);
    void updateLiveGameState(const vedaziv::LiveClientGameSnapshot& snapshot, double gameTime);
    void updateLocalPlayerRole(const std::vector<vedaziv::LiveClientPlayer>& players,
                               const std::optional<std::string>& localName);
    void captureStep(std::shared_ptr<FinalCapture> capture);
    void cancelAbilityCatalogTask();
    const LeagueItemPriceCatalogProtocol* priceCatalog() const { return itemPriceCatalog_.get(); }

    void setInGameStats(InGameStatsSnapshot value);
    void setLastMatchSummary(std::optional<MatchGameSummary> value);
    void setLiveGameTimeSeconds(double value);
    void setLiveGameTimeSampledAt(std::optional<WallTime> value);
    void setCsPerMinuteSamples(std::vector<MetricTimelinePoint> value);
    void setGoldPerMinuteSamples(std::vector<MetricTimelinePoint> value);
    void setGoldDiffSamples(std::vector<MetricTimelinePoint> value);
    void setObjectiveTimers(std::vector<vedaziv::ObjectiveTimer> value);
    void setAllies(std::vector<AllySnapshot> value);
    void setTrackedEnemies(std::vector<TrackedEnemy> value);
    void setLocalPlayerIsJungle(bool value);
    void setJungleCampRespawns(JungleCampRespawns value);
    void setAbilityCatalog(std::shared_ptr<vedaziv::ChampionAbilityCatalog> value);

    vedaziv::ObjectiveTimerEngine objectiveTimerEngine_;
    vedaziv::SpellCooldownTracker spellCooldownTracker_{1.0};
    std::vector<MetricTimelinePoint> csPerMinuteSamples_;
    std::vector<MetricTimelinePoint> goldPerMinuteSamples_;
    std::vector<MetricTimelinePoint> goldDiffSamples_;
    std::vector<vedaziv::ObjectiveTimer> objectiveTimers_;
    std::vector<AllySnapshot> allies_;
    std::vector<TrackedEnemy> trackedEnemies_;
    bool localPlayerIsJungle_ = false;
    JungleCampRespawns jungleCampRespawns_;
    std::shared_ptr<vedaziv::ChampionAbilityCatalog> abilityCatalog_;
    std::optional<TaskHandle> abilityCatalogTask_;
    // End-of-game captures under way (usually one).
    std::vector<std::shared_ptr<FinalCapture>> finalCaptures_;
};

} // namespace lumarok
