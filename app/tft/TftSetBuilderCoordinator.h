#pragma once

// The controller of the TFT library screen's set list: creates, deletes and shares sets,
// uploads a set with its compositions and forms the share link of an uploaded set.
// Compositions inside a set belong to the TftCompImportCoordinator; the two meet only in
// the store's user defaults.
//
// A main-thread QObject; the keychain read and the backend calls run on the
// BackgroundRunner and their continuations belong to the coordinator. One set upload at a
// time (`syncingSetId`). Properties notify only on a real change.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "app/tft/TftCompModel.h"
#include "app/tft/TftSyncAccess.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

class LeagueItemPriceCatalog;

class TftSetBuilderCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::LumarokAsyncUIState syncState READ syncState NOTIFY syncStateChanged)
    Q_PROPERTY(QString syncingSetId READ syncingSetIdText NOTIFY syncingSetIdChanged)
    Q_PROPERTY(QString newSetName READ newSetName WRITE setNewSetName NOTIFY newSetNameChanged)
    Q_PROPERTY(int setCount READ setCount NOTIFY setsChanged)

public:
    // Absent collaborators are the application's (TftSyncAccess::withDefaults); `baseURL`
    // is the backend's address that share links start with (the configured one when absent).
    struct Collaborators {
        TftSyncAccess sync;
        std::optional<std::string> baseURL;
    };

    explicit TftSetBuilderCoordinator(Collaborators collaborators, QObject* parent = nullptr);

    const std::vector<TftLocalSet>& sets() const { return sets_; }
    const LumarokAsyncUIState& syncState() const { return syncState_; }
    const std::optional<std::string>& syncingSetId() const { return syncingSetId_; }
    const QString& newSetName() const { return newSetName_; }
    int setCount() const { return static_cast<int>(sets_.size()); }
    // The store, preferences and session it works with (the library screen's sharing test).
    const TftSyncAccess& sync() const { return sync_; }

    void setSets(std::vector<TftLocalSet> sets);
    void setSyncState(const LumarokAsyncUIState& state);
    void setSyncingSetId(std::optional<std::string> id);
    void setNewSetName(const QString& name);

    // A new empty set named by the trimmed `newSetName`, stored first; none for a blank name.
    std::optional<TftLocalSet> createSet();
    // Removes the set locally and, with sync on and a remote id, on the backend (its
    // compositions stay there), but only when the backend's set is this one's upload (its
    // external id is the set's id): an imported copy leaves the shared original. A failed
    // look-up deletes nothing and is logged. `done` runs when the remote deletion ended.
    void deleteSet(const std::string& setId, std::function<void()> done = {});
    // Stores the set's public sharing flag; the backend learns it with the next upload.
    void setSharePublic(bool isPublic, const std::string& setId);
    // Uploads the set's compositions one after another, then the set. On success the
    // backend's set id and sharing flag go into the set as stored then; a set deleted
    // meanwhile stays deleted. `done` runs when the upload ended or was refused.
    void syncSet(const TftLocalSet& set, LeagueItemPriceCatalog& itemCatalog, std::function<void()> done = {});
    // The backend's address followed by "import/set/" and the remote id as one encoded
    // segment; none before the set was uploaded or without a backend address.
    std::optional<std::string> shareLink(const TftLocalSet& set) const;

signals:
    void setsChanged();
    void syncStateChanged();
    void syncingSetIdChanged();
    void newSetNameChanged();

private:
    QString syncingSetIdText() const { return syncingSetId_ ? QString::fromStdString(*syncingSetId_) : QString(); }
    void uploadComp(std::shared_ptr<TftLocalSet> set, std::size_t index, LeagueItemPriceCatalog& itemCatalog,
                    std::shared_ptr<std::function<void()>> done);
    void uploadSet(std::shared_ptr<TftLocalSet> set, std::shared_ptr<std::function<void()>> done);
    void fail(std::exception_ptr error, std::shared_ptr<std::function<void()>> done);
    // Runs changes of the stored sets as one write; one that could not be written shows
    // as the sync line's failure (the page's status) and is logged: false then, and
    // nothing of it is stored.
    bool storeChange(const std::function<void()>& change);

    TftSyncAccess sync_;
    std::string baseURL_;

    std::vector<TftLocalSet> sets_;
    LumarokAsyncUIState syncState_;
    std::optional<std::string> syncingSetId_;
    QString newSetName_;
};

} // namespace lumarok
