#pragma once

// Follows champion select in the League client. While polling (the hub's phase is
// champion select), it reads the champion-select session 2 s after the previous read
// ended; on every new pick of the local player it forms the recommendation, writes the
// champion's builds into the client when the user has some and automatic application is
// on, and presents the champion-select sheet. The sheet's two buttons import the
// recommendation's rune page and item set.
//
// Main thread. Facade calls run on the BackgroundRunner, every client write through the
// application's LeagueClientWriteQueue; the pause between polls is a one-shot Scheduler
// timer. Every stop or start begins a new round: whatever an earlier round still has
// under way (a read, a new pick's steps, an automatic application's outcome) publishes
// nothing and starts nothing; a write already queued still runs and its failure is still
// logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "VedaZiv/LeagueClient/Models/Gameflow.h"
#include "VedaZiv/Riot/RiotGameSDKProtocol.h"
#include "app/builds/ChampSelectRecommendation.h"
#include "app/builds/LeagueBuildStore.h"
#include "app/builds/LeagueClientWriteQueue.h"
#include "app/core/AppPreferences.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace spdlog {
class logger;
}

namespace lumarok {

class ChampSelectImportStatus {
public:
    enum class Kind { autoApplied, failed, idle, importingRunes, importingItemSet, success };

    ChampSelectImportStatus() = default;
    static ChampSelectImportStatus idle() { return {}; }
    static ChampSelectImportStatus autoApplied(int buildCount) { return {Kind::autoApplied, buildCount, {}}; }
    // The message is a catalog key (builds.client_error.*) or a finished text; the sheet
    // shows a key's text in its language.
    static ChampSelectImportStatus failed(QString message) { return {Kind::failed, 0, std::move(message)}; }
    static ChampSelectImportStatus importingRunes() { return {Kind::importingRunes, 0, {}}; }
    static ChampSelectImportStatus importingItemSet() { return {Kind::importingItemSet, 0, {}}; }
    static ChampSelectImportStatus success() { return {Kind::success, 0, {}}; }

    Kind kind() const { return kind_; }
    int buildCount() const { return buildCount_; }
    const QString& message() const { return message_; }
    // "autoApplied", "failed", "idle", "importingRunes", "importingItemSet", "success".
    QString rawValue() const;

    friend bool operator==(const ChampSelectImportStatus&, const ChampSelectImportStatus&) = default;

private:
    ChampSelectImportStatus(Kind kind, int buildCount, QString message)
        : kind_(kind)
        , buildCount_(buildCount)
        , message_(std::move(message))
    {
    }

    Kind kind_ = Kind::idle;
    int buildCount_ = 0;
    QString message_;
};

class ChampSelectImportCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY isPollingChanged)
    Q_PROPERTY(bool isPresented READ isPresented WRITE setIsPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(bool hasPick READ hasPick NOTIFY pickChanged)
    Q_PROPERTY(QString pickChampionName READ pickChampionName NOTIFY pickChanged)
    Q_PROPERTY(QString pickRole READ pickRole NOTIFY pickChanged)
    Q_PROPERTY(bool hasRecommendation READ hasRecommendation NOTIFY recommendationChanged)
    Q_PROPERTY(QString importStatus READ importStatusText NOTIFY importStatusChanged)
    Q_PROPERTY(QString importStatusMessage READ importStatusMessage NOTIFY importStatusChanged)
    Q_PROPERTY(int autoAppliedBuildCount READ autoAppliedBuildCount NOTIFY importStatusChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessageText NOTIFY lastErrorMessageChanged)

public:
    using ImportStatus = ChampSelectImportStatus;
    // The local summoner's id (main thread), used when the session does not name the
    // local player's cell.
    using SummonerIdProvider = std::function<std::optional<std::string>()>;

    static constexpr std::chrono::milliseconds pollPause{2000};

    struct Collaborators {
        const vedaziv::RiotGameSDKProtocol* sdk = nullptr; // default: the shared facade
        std::shared_ptr<LeagueItemPriceCatalog> assets;    // the hub's catalog
        SummonerIdProvider summonerIdProvider;
        std::shared_ptr<LeagueBuildStore> buildStore;
        std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore; // default: a new AppPreferencesStore
        std::shared_ptr<LeagueClientWriteQueue> writeQueue;
        Scheduler* scheduler = nullptr;   // default: Scheduler::main()
        BackgroundRunner* runner = nullptr; // default: BackgroundRunner::shared()
    };

    // Nothing starts here.
    explicit ChampSelectImportCoordinator(Collaborators collaborators, QObject* parent = nullptr);
    ~ChampSelectImportCoordinator() override;

    // Starts the poll loop unless it runs.
    Q_INVOKABLE void startPolling();
    // Ends the loop; clears pick, recommendation and sheet, status idle. The last error
    // message stays.
    Q_INVOKABLE void stopPolling();
    // The sheet's buttons. Both act only on a recommendation for the current pick; the
    // item-set import shows its status at once, the rune import when its step runs.
    Q_INVOKABLE void importRunes();
    Q_INVOKABLE void importItemSet();

    bool isPolling() const { return polling_; }
    const std::optional<ChampSelectPick>& pick() const { return pick_; }
    const std::optional<ChampSelectRecommendation>& recommendation() const { return recommendation_; }
    const ImportStatus& importStatus() const { return importStatus_; }
    const std::optional<QString>& lastErrorMessage() const { return lastErrorMessage_; }
    bool isPresented() const { return isPresented_; }
    void setIsPresented(bool value);

    // The local player of a session: the player of the own team in the session's local
    // cell, else the first whose trimmed summoner id equals the trimmed given id.
    static std::optional<vedaziv::ChampSelectPlayer> findLocalPlayer(const vedaziv::ChampSelectSession& session,
                                                                     const std::optional<std::string>& summonerId);

signals:
    void isPollingChanged();
    void pickChanged();
    void recommendationChanged();
    void importStatusChanged();
    void lastErrorMessageChanged();
    void isPresentedChanged();

private:
    void poll();
    void handleSession(const vedaziv::ChampSelectSession& session, std::uint64_t round);
    void handleNewPick(std::int64_t championId, vedaziv::PlayerRole role, std::uint64_t round);
    void continueNewPick(const ChampSelectPick& pick, std::optional<std::vector<double>> cooldowns,
                         std::uint64_t round);
    void applyAutomatically(std::vector<LeagueChampionBuild> builds, std::function<void()> then, std::uint64_t round);
    void finishNewPick(const ChampSelectPick& pick, std::uint64_t round);
    void pollEnded(std::uint64_t round);
    bool isCurrent(std::uint64_t round) const { return round == round_; }
    // The recommendation, when it is for the current pick.
    std::optional<ChampSelectRecommendation> currentRecommendation() const;
    void importFailed(const std::exception_ptr& error, const char* logFormat);
    // Queues a manual import's write; its outcome sets the status and is logged.
    void enqueueImport(std::function<void(const vedaziv::CancelToken&)> write, const char* successLog,
                       const char* failureLogFormat);

    void setPolling(bool value);
    void setPick(std::optional<ChampSelectPick> value);
    void setRecommendation(std::optional<ChampSelectRecommendation> value);
    void setImportStatus(ImportStatus value);
    void setLastErrorMessage(std::optional<QString> value);

    bool hasPick() const { return pick_.has_value(); }
    QString pickChampionName() const;
    QString pickRole() const;
    bool hasRecommendation() const { return recommendation_.has_value(); }
    QString importStatusText() const { return importStatus_.rawValue(); }
    QString importStatusMessage() const { return importStatus_.message(); }
    int autoAppliedBuildCount() const { return importStatus_.buildCount(); }
    QString lastErrorMessageText() const { return lastErrorMessage_.value_or(QString()); }

    const vedaziv::RiotGameSDKProtocol& sdk_;
    std::shared_ptr<LeagueItemPriceCatalog> assets_;
    SummonerIdProvider summonerIdProvider_;
    std::shared_ptr<LeagueBuildStore> buildStore_;
    std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore_;
    std::shared_ptr<LeagueClientWriteQueue> writeQueue_;
    Scheduler& scheduler_;
    BackgroundRunner& runner_;
    std::shared_ptr<spdlog::logger> logger_;

    bool polling_ = false;
    std::uint64_t round_ = 0;
    std::optional<TaskHandle> pollRead_;
    std::optional<TaskHandle> pickRead_;
    ScheduledTimer pollTimer_;

    std::optional<ChampSelectPick> pick_;
    std::optional<ChampSelectRecommendation> recommendation_;
    ImportStatus importStatus_;
    std::optional<QString> lastErrorMessage_;
    bool isPresented_ = false;
};

} // namespace lumarok
