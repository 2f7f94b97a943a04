#pragma once

// The state behind the build library screen: the user's builds (the build store), the
// League client's item sets ("ItemSets.json") and the user's online builds, with the
// status of the last action the user sees (sync, code import, applying builds). It runs
// the backend sync, writes a champion's builds into the client, marks builds active,
// duplicates, imports and removes them, and works out which local and online builds
// still show beside the user's own. The status keeps catalog keys and their arguments,
// so it reads in the language of the screen, also after a change of language.
//
// Main thread. The store is read and written here (the library's builds stay
// synchronous), except that a share code is decoded and stored on the BackgroundRunner
// (a code may carry up to a thousand builds); "ItemSets.json", the keychain, the sync
// and the backend listing run there too; client writes go through the application's
// write queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "VedaZiv/Backend/LumarokRemoteBuild.h"
#include "VedaZiv/LeagueClient/LCUItemSetFile.h"
#include "VedaZiv/Riot/RiotGameSDKProtocol.h"
#include "app/sync/LocalBuildSnapshot.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/builds/LeagueBuildStore.h"
#include "app/builds/LeagueClientWriteQueue.h"
#include "app/builds/LumarokBuildSyncServiceProtocol.h"
#include "app/core/AppPreferences.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

class MyBuildsViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::LumarokAsyncUIState syncState READ syncState NOTIFY syncStateChanged)
    Q_PROPERTY(bool backendSyncEnabled READ backendSyncEnabled NOTIFY statusFactsChanged)
    Q_PROPERTY(bool hasSessionToken READ hasSessionToken NOTIFY statusFactsChanged)
    Q_PROPERTY(bool hasLibraryDamage READ hasLibraryDamage NOTIFY libraryDamageChanged)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY isImportingChanged)

public:
    // The text of a failed write of the build file.
    static constexpr const char* writeFailedKey = "builds.store.error.write_failed";

    struct Collaborators {
        std::shared_ptr<LeagueBuildStore> buildStore;      // the application's store
        std::shared_ptr<LeagueClientWriteQueue> writeQueue; // the application's queue
        std::shared_ptr<LeagueItemPriceCatalog> catalog;   // the hub's; none: no champion keys
        std::shared_ptr<LumarokSessionStoreProtocol> sessionStore;       // default: keychain
        std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore;   // default: AppPreferencesStore
        std::shared_ptr<const LumarokBuildSyncRepository> repository;   // default: over the session store
        std::shared_ptr<const LumarokBuildSyncServiceProtocol> syncService; // none: no sync
        const vedaziv::RiotGameSDKProtocol* sdk = nullptr; // default: the shared facade
        std::optional<vedaziv::LCUItemSetFiles> itemSetFiles; // default: the system's
        std::optional<NewBuildStamp> stamp;                  // default: random UUID, wall clock
        BackgroundRunner* runner = nullptr;                  // default: the shared runner
    };

    explicit MyBuildsViewModel(Collaborators collaborators, QObject* parent = nullptr);
    ~MyBuildsViewModel() override;

    // Re-reads the lists and the status facts; then, with backend sync on and a token
    // stored, starts a sync.
    Q_INVOKABLE void reload();
    // Replaces a running sync (which then changes nothing) by a new one. Without a sync
    // service the state stays as it is.
    Q_INVOKABLE void startSync();
    // Writes the builds of the build's champion into the client, re-reads the lists and,
    // with sync on and a token, syncs. `done` runs at the end (main thread).
    void applyToClient(const LeagueChampionBuild& build, std::function<void()> done = {});
    // Each re-reads the lists. setActive and duplicate then apply the champion's builds in
    // the background; a failed write of the build file shows as failed and applies nothing.
    // False when the write failed.
    Q_INVOKABLE bool setActive(const QString& buildId);
    Q_INVOKABLE bool duplicate(const QString& buildId);
    Q_INVOKABLE bool remove(const QString& buildId);
    // Decodes a share code and stores its builds with one write of the merged library,
    // both on the runner; meanwhile the status is loading. Then the status shows the
    // number stored, the decoder's text for a bad or too large code (nothing stored), or
    // the failed write (nothing stored); nothing is applied. importFinished tells the
    // number of builds stored.
    Q_INVOKABLE void importCode(const QString& code);
    // Shows a failure of the screen's own (a refused field text) as the status.
    void reportFailure(const LumarokAsyncUIState& failure) { setSyncState(failure); }
    // A write of the build file that the screen made itself (the editor's save): one that
    // failed shows as failed, one that worked takes away a failed write shown before.
    // False when it failed.
    bool wrote(LeagueBuildWriteResult result);
    Q_INVOKABLE void dismissLibraryDamage();

    std::vector<LocalBuildSnapshot> visibleLocalBuilds() const;
    std::vector<vedaziv::LumarokRemoteBuild> visibleRemoteBuilds() const;

    const std::vector<LocalBuildSnapshot>& localBuilds() const { return localBuilds_; }
    const std::vector<LeagueChampionBuild>& customBuilds() const { return customBuilds_; }
    // While customBuildsChanged tells a re-read that follows a write of this view model's
    // own (setActive, duplicate, remove, an import): the ids of the builds that write made,
    // changed or removed. Empty for any other re-read (a reload, a sync, another write of
    // the file), also where that re-read shows other changes beside them.
    const std::vector<std::string>& writtenBuildIds() const { return writtenBuildIds_; }
    const std::vector<vedaziv::LumarokRemoteBuild>& remoteBuilds() const { return remoteBuilds_; }
    const LumarokAsyncUIState& syncState() const { return syncState_; }
    // Backend sync is on, as last read: a backend is configured and the stored switch is
    // on. Without a backend it counts as off, whatever the switch says.
    bool backendSyncEnabled() const { return backendSyncEnabled_; }
    bool hasSessionToken() const { return hasSessionToken_; }
    // What the store found wrong with the build file, until dismissed.
    const std::optional<LeagueBuildLibraryDamage>& libraryDamage() const { return libraryDamage_; }
    bool hasLibraryDamage() const { return libraryDamage_.has_value(); }
    bool isSyncing() const { return syncTask_ && syncTask_->isRunning(); }
    bool isImporting() const { return importsRunning_ > 0; }

    LeagueBuildStore& buildStore() const { return *buildStore_; }
    AppPreferencesStoreProtocol& preferencesStore() const { return *preferencesStore_; }

signals:
    void localBuildsChanged();
    void customBuildsChanged();
    void remoteBuildsChanged();
    void syncStateChanged();
    void statusFactsChanged();
    void libraryDamageChanged();
    void isImportingChanged();
    // An import ended, having stored this many builds (0: none).
    void importFinished(int storedCount);
    // A write of the build file worked (wherever it was asked for).
    void libraryWritten();

private:
    // Re-reads the builds now and the item sets and the token on the runner; `then` runs
    // when they are published.
    // `written`: the builds the write before it made, changed or removed
    // (writtenBuildIds).
    void refreshLists(std::function<void()> then = {}, std::vector<std::string> written = {});
    void syncIfEnabled();
    // A backend is configured and the stored switch is on (read afresh).
    bool syncSwitchedOn() const;
    void applySavedBuilds(std::int64_t championId, std::function<void()> then = {});
    void applyInBackground(const std::string& buildId);
    // The sync itself, once the catalog it needs is there.
    void runSync(std::uint64_t round);
    void listRemoteBuilds(std::uint64_t sync);
    void syncFailed(const std::exception_ptr& error);
    void importEnded(int storedCount);

    void setLocalBuilds(std::vector<LocalBuildSnapshot> value);
    void setCustomBuilds(std::vector<LeagueChampionBuild> value);
    void setRemoteBuilds(std::vector<vedaziv::LumarokRemoteBuild> value);
    void setSyncState(LumarokAsyncUIState value);
    void setStatusFacts(bool syncEnabled, bool hasToken);

    std::shared_ptr<LeagueBuildStore> buildStore_;
    std::shared_ptr<LeagueClientWriteQueue> writeQueue_;
    std::shared_ptr<LeagueItemPriceCatalog> catalog_;
    std::shared_ptr<LumarokSessionStoreProtocol> sessionStore_;
    std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore_;
    std::shared_ptr<const LumarokBuildSyncRepository> repository_;
    std::shared_ptr<const LumarokBuildSyncServiceProtocol> syncService_;
    const vedaziv::RiotGameSDKProtocol& sdk_;
    vedaziv::LCUItemSetFiles itemSetFiles_;
    NewBuildStamp stamp_;
    BackgroundRunner& runner_;

    std::vector<LocalBuildSnapshot> localBuilds_;
    std::vector<LeagueChampionBuild> customBuilds_;
    std::vector<std::string> writtenBuildIds_;
    std::vector<vedaziv::LumarokRemoteBuild> remoteBuilds_;
    LumarokAsyncUIState syncState_;
    bool backendSyncEnabled_ = true;
    bool hasSessionToken_ = false;
    std::optional<LeagueBuildLibraryDamage> libraryDamage_;
    std::optional<TaskHandle> syncTask_;
    std::uint64_t syncRound_ = 0;
    std::uint64_t refreshRound_ = 0;
    int importsRunning_ = 0;
};

} // namespace lumarok
