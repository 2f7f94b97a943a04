#pragma once

// The controller of the TFT library: the compositions of the active set, the overlay's
// composition, the active set, the composition open in the editor, the status of the last
// action the user started and the text of the import field; creating, saving and deleting
// compositions and keeping them in step with the backend.
//
// A main-thread QObject. Store operations run on the main thread; the keychain reads and
// the backend calls run on the BackgroundRunner, and their continuations belong to the
// coordinator: nothing reaches it after it is gone. Properties notify only on a real
// change. The application builds one (LumarokApp) and hands it to the views.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QUrl>

#include "app/tft/LeagueTftTeamPlannerImportService.h"
#include "app/tft/TftCompModel.h"
#include "app/tft/TftTeamPlannerCoordinator.h"
#include "app/tft/TftSyncAccess.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

class LeagueItemPriceCatalog;
class TftChampionIconCatalog;
class TftExternalCompImportService;
class TftItemCatalog;

class TftCompImportCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString activeCompId READ activeCompIdText NOTIFY activeCompIdChanged)
    Q_PROPERTY(QString activeSetId READ activeSetIdText NOTIFY activeSetIdChanged)
    Q_PROPERTY(lumarok::LumarokAsyncUIState importState READ importState WRITE setImportState NOTIFY importStateChanged)
    Q_PROPERTY(bool isEditorPresented READ isEditorPresented WRITE setIsEditorPresented NOTIFY isEditorPresentedChanged)
    Q_PROPERTY(QString importURLText READ importURLText WRITE setImportURLText NOTIFY importURLTextChanged)
    Q_PROPERTY(QString editingTargetSetId READ editingTargetSetIdText NOTIFY editingTargetSetIdChanged)
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY libraryChanged)
    Q_PROPERTY(bool libraryDamaged READ libraryDamaged NOTIFY libraryDamagedChanged)
    Q_PROPERTY(lumarok::LumarokAsyncUIState linkImportState READ linkImportState NOTIFY linkImportStateChanged)

public:
    // Absent collaborators are the application's (TftSyncAccess::withDefaults), an item
    // price catalog of its own over the game-data facade and the shared TFT item and
    // champion catalogs. There is no sync service by default: uploads and remote
    // deletions are skipped as with backend sync switched off.
    struct Collaborators {
        TftSyncAccess sync;
        std::shared_ptr<LeagueItemPriceCatalog> itemCatalog;
        TftItemCatalog* tftItemCatalog = nullptr;
        TftChampionIconCatalog* championCatalog = nullptr;
        // The team-planner bridge (default: the default catalog over the shared facade)
        // and the web page import (default: its own session and board decoder).
        std::shared_ptr<const LeagueTftTeamPlannerImportService> teamPlannerImporter;
        std::shared_ptr<const TftExternalCompImportService> externalImporter;
    };

    explicit TftCompImportCoordinator(Collaborators collaborators, QObject* parent = nullptr);
    ~TftCompImportCoordinator() override;

    // Built with every collaborator left to its default, then started up.
    static std::unique_ptr<TftCompImportCoordinator> makeDefault(QObject* parent = nullptr);

    // Migrates an old flat library into a set, clears what an earlier version left of a
    // deleted active set (TftCompStore::clearLeftoversWithoutActiveSet), then restores the
    // overlay's composition, the active set and the library from the store. Nothing
    // asynchronous starts.
    void startUp();
    // Makes a flat library from before sets the first set ("tft.sets.migrated_name").
    void migrateLibraryIntoSet();

    // --- State ---
    const std::vector<TftCompSnapshot>& library() const { return library_; }
    const std::optional<std::string>& activeCompId() const { return activeCompId_; }
    const std::optional<std::string>& activeSetId() const { return activeSetId_; }
    const std::optional<TftCompSnapshot>& editingComp() const { return editingComp_; }
    const LumarokAsyncUIState& importState() const { return importState_; }
    bool isEditorPresented() const { return isEditorPresented_; }
    const QString& importURLText() const { return importURLText_; }
    const std::optional<std::string>& editingTargetSetId() const { return editingTargetSetId_; }
    int libraryCount() const { return static_cast<int>(library_.size()); }
    // A stored list did not read whole: what was readable loaded, the stored bytes are kept
    // aside. Stays until dismissed; a damage found later raises it again.
    bool libraryDamaged() const { return !libraryDamage_.empty(); }
    // The damages reported since the last dismissal, in the order they were found.
    const std::vector<TftStoreDamage>& libraryDamage() const { return libraryDamage_; }
    // The outcome of the last link the system handed the application (handleOpenedLink,
    // refuseOpenedLink): loading while it imports, then its importState. Nothing else
    // sets it, so a save's upload or a set's activation never shows as a link import.
    const LumarokAsyncUIState& linkImportState() const { return linkImportState_; }

    void setLibrary(std::vector<TftCompSnapshot> library);
    void setActiveCompId(std::optional<std::string> id);
    void setActiveSetId(std::optional<std::string> id);
    void setEditingComp(std::optional<TftCompSnapshot> comp);
    // Notifies importStateChanged on a real change only; importStateReported always, so
    // that an outcome equal to the one shown (the same failure again) still reaches a
    // view the user closed.
    void setImportState(const LumarokAsyncUIState& state);
    void setIsEditorPresented(bool presented);
    // The import field's text. A text longer than maximumImportTextLength in UTF-8, what an
    // import takes, is refused whole: the field keeps the text it had (importURLTextChanged
    // tells it) and importState fails with "tft.library.import.too_long", which names the
    // limit.
    void setImportURLText(const QString& text);
    void setEditingTargetSetId(std::optional<std::string> id);
    // The user saw the damage notice.
    Q_INVOKABLE void dismissLibraryDamage();

    TftCompStore& store() const { return *sync_.store; }
    // The writes into the League client's team planner and their lines.
    TftTeamPlannerCoordinator& teamPlanner() const { return *teamPlanner_; }
    LeagueItemPriceCatalog& itemCatalog() const { return *itemCatalog_; }

    // --- Queries ---
    // The composition of the library whose id is the overlay's, or none.
    std::optional<TftCompSnapshot> activeComp() const;
    // (one-based position, library size) of the overlay's composition, or none.
    std::optional<std::pair<int, int>> activeCompPosition() const;

    // The set an import or a save goes to when nothing names one: the active set when it
    // is stored, else the first stored set, else a new empty set
    // ("tft.sets.import_default_name"), stored but not activated.
    std::string defaultImportSetId();
    // Loads the item price catalog, the TFT item catalog and the TFT champion catalog in
    // the application's language, one after another; then `done`.
    void prepareCatalogs(std::function<void()> done);

    // --- Editing and sync ---
    // Opens the editor on a new composition for the set; nothing is stored.
    void beginNewComp(const std::string& setId);
    // Stores the editor's composition (under a name unique in its set) and uploads it,
    // reporting through importState. A stored composition takes the editor's fields (name,
    // notes, sharing, units' stars, items and cells) and keeps the rest as stored (build
    // id, versions); a note the user did not change stays as stored. Only what the editor
    // changed is checked against the limits, so a composition stored past a limit saves.
    // A new one goes into `targetSetId` (default: editingTargetSetId), else the default
    // import set. False when the limits or the store refused it (importState says why);
    // `done` runs when the upload ended, or at once after a refusal.
    bool saveEditedComp(TftCompSnapshot comp, std::function<void()> done = {});
    bool saveEditedComp(TftCompSnapshot comp, std::optional<std::string> targetSetId, std::function<void()> done);
    // Removes the composition everywhere and, with sync on, its backend copy.
    void deleteComp(const std::string& compId, std::function<void()> done = {});
    // Uploads, one after another, every composition of a stored set that has no build id.
    void uploadPendingComps(std::function<void()> done = {});
    // Stores the summary (id, name, count) of the active set.
    void refreshActiveSetInfo();
    // The set was deleted: the line that names it (its activation, with the team planner's
    // outcome) goes with it, while it still shows. When it was the active set, the library,
    // the overlay's composition and the active set follow the store, which emptied them.
    void forgetSet(const std::string& setId);

    using SyncCompletion = std::function<void(std::optional<TftCompSnapshot>)>;
    // Uploads one composition. Gives the composition unchanged when sync is off, the
    // composition as the backend now knows it after an upload, none without a token or
    // after a failure. The answer is merged into every stored copy as stored when it
    // arrives: only the backend's fields (build id, patch, set version, sharing flag) and
    // the champion icons the upload completed, so a save made meanwhile stays.
    void syncComp(const TftCompSnapshot& comp, bool reportsState, SyncCompletion completion = {});
    // The background upload of an imported composition (with sync on and a token): when
    // it fails while the import's success still shows, that success becomes failed
    // "builds.sync.error.failed". Call after the import's success was set.
    void uploadImportedComp(const TftCompSnapshot& comp, std::function<void()> done = {});
    // The backend's composition with that build id; fails with LumarokSyncError
    // notAuthenticated without a token, TftCompImportError notTftComp for a build that is
    // no TFT composition, and the backend client's errors.
    void fetchSharedComp(const std::string& buildId, std::function<void(TftCompSnapshot)> onValue,
                         std::function<void(std::exception_ptr)> onError);

    // --- Import ---
    // A link the system opened: an own share link of a composition or a set, read through
    // the backend. Refused while a game runs or with backend sync off; a backend 401 ends
    // the session. `done` runs when the import ended.
    void handleIncomingURL(const QUrl& url, bool importBlocked, std::optional<std::string> targetSetId,
                           std::function<void()> done = {});
    // A link the system opened: handleIncomingURL without a target set, its outcome also
    // as linkImportState.
    void handleOpenedLink(const QUrl& url, bool importBlocked, std::function<void()> done = {});
    // A message from the system that is no link: importState and linkImportState failed
    // with the key.
    void refuseOpenedLink(const QString& messageKey);
    // The import field's text for a set: JSON, a team-planner code, a team-builder or
    // MetaTFT link, an own share link, or another link (handed to handleIncomingURL). A
    // text longer than maximumImportTextLength (UTF-8) fails as tooLarge, unread.
    Q_INVOKABLE void importFromText(const QString& text, const QString& targetSetId, bool importBlocked)
    {
        importFromText(text, targetSetId.toStdString(), importBlocked);
    }
    void importFromText(const QString& text, const std::string& targetSetId, bool importBlocked,
                        std::function<void()> done = {});
    // The backend's shared set as a new local set, activated at once; its compositions
    // the library holds already become copies with ids of their own.
    void importRemoteSet(const std::string& remoteSetId, std::function<void()> onDone,
                         std::function<void(std::exception_ptr)> onError);
    // Stores the composition in its set under a unique name (a set that is gone: the
    // default import set; a composition the library holds in another set: as a copy with
    // an id of its own and no build id), makes it the overlay's and, when the set is
    // active, writes the set anew with it into the planner (the push reports as
    // teamPlannerState beside the import's success), opens the editor on it and uploads
    // it in the background with sync on and a token. `elsewhere` runs, with the composition
    // as stored and its set's id, when it was stored in a set that is not active.
    void completeImport(TftCompSnapshot comp, std::string targetSetId,
                        std::function<void(const TftCompSnapshot&, const std::string&)> elsewhere = {});

    // --- Activation ---
    // Makes the composition the overlay's; nothing when it already is.
    void activateCompForOverlay(const TftCompSnapshot& comp);
    // Steps through the library from the overlay's composition (from the first when it is
    // not there), wrapping at both ends.
    Q_INVOKABLE void cycleActiveComp(int step);
    // Makes the set active: its compositions the library, its first the overlay's, and
    // all of them the planner's teams of their set (in the background). Loading the set
    // that is active already keeps the overlay's composition while the set holds it.
    void activateSet(const TftLocalSet& set, bool importBlocked);
signals:
    void libraryChanged();
    void activeCompIdChanged();
    void activeSetIdChanged();
    void editingCompChanged();
    void importStateChanged();
    // Every state set, changed or not: each attempt's outcome.
    void importStateReported();
    void isEditorPresentedChanged();
    void importURLTextChanged();
    void editingTargetSetIdChanged();
    void libraryDamagedChanged();
    void linkImportStateChanged();
    // Every report of an opened link, changed or not.
    void linkImportStateReported();

private:
    QString activeCompIdText() const;
    QString activeSetIdText() const;
    QString editingTargetSetIdText() const;
    QString languageLocale() const;
    // The stored sync switch alone. Uploads ask TftSyncAccess, which also needs a
    // backend; an opened link without a backend is refused by its fetch, which names
    // the missing backend.
    bool storedSyncSwitch() const;
    TftCompSnapshot withChampionIcons(const TftCompSnapshot& comp) const;
    void uploadNext(std::shared_ptr<std::vector<TftCompSnapshot>> pending, std::size_t index, std::function<void()> done);
    std::string importPatchVersion() const;
    void importSharedLink(const QUrl& url, std::optional<std::string> targetSetId, bool invalidatesSession,
                          std::function<void()> done);
    void failImport(std::exception_ptr error, bool invalidatesSession, std::function<void()> done);
    // Runs changes of the stored library as one write; one that could not be written
    // shows on the import line (the page's status) and is logged: false then, and nothing
    // of it is stored.
    bool storeChange(const std::function<void()>& change);
    // The stored part of saveEditedComp; the composition takes its stored name.
    void storeEditedComp(TftCompSnapshot& comp, const std::optional<std::string>& targetSetId);
    // The stored part of activating a set, and what the page shows of it after.
    void storeActiveSet(const TftLocalSet& set, const std::string& overlayCompId);
    void showActivatedSet(const TftLocalSet& set, const std::string& overlayCompId);
    void importByKind(const std::string& text, const std::string& targetSetId, std::function<void()> done);

    void setLinkImportState(const LumarokAsyncUIState& state);

    TftSyncAccess sync_;
    std::shared_ptr<LeagueItemPriceCatalog> itemCatalog_;
    TftItemCatalog* tftItemCatalog_;
    TftChampionIconCatalog* championCatalog_;

    std::vector<TftCompSnapshot> library_;
    std::optional<std::string> activeCompId_;
    std::optional<std::string> activeSetId_;
    std::optional<TftCompSnapshot> editingComp_;
    LumarokAsyncUIState importState_;
    // Counts the real changes of importState_, so an outcome can tell whether what it
    // would replace is still the state it saw.
    std::uint64_t importStateGeneration_ = 0;
    // The set the shown line names (an activation's, an import's into the active set): the
    // importState generation it was shown in, and the set's id.
    std::optional<std::pair<std::uint64_t, std::string>> lineSet_;
    bool isEditorPresented_ = false;
    QString importURLText_;
    std::optional<std::string> editingTargetSetId_;
    std::vector<TftStoreDamage> libraryDamage_;
    // The damages reported so far, by where their bytes are kept.
    std::set<QString> reportedDamage_;
    LumarokAsyncUIState linkImportState_;

    std::shared_ptr<const LeagueTftTeamPlannerImportService> teamPlannerImporter_;
    std::shared_ptr<const TftExternalCompImportService> externalImporter_;
    // The planner's side of the page; gone before the rest of this object.
    std::unique_ptr<TftTeamPlannerCoordinator> teamPlanner_;
};

} // namespace lumarok
