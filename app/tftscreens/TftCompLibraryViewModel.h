#pragma once

// The TFT composition library screen (qml/tftscreens/TftCompLibraryView.qml) and its set
// cards (TftSetCardView.qml): the one set builder coordinator of the screen, which card
// is expanded, the set waiting for the load confirmation, the status texts of imports and
// set uploads, and each card's rules (`tftSetCardState`).
//
// The sharing test (backend sync switched on and a stored session token) is read when a
// card expands and after every change of either coordinator, never per frame.
//
// Threads: main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>

#include "app/tft/TftCompModel.h"
#include "app/ui/KeyedListModel.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

class LeagueItemPriceCatalog;
class RiotGameDataCoordinator;
class TftCompEditorModel;
class TftCompImportCoordinator;
class TftSetBuilderCoordinator;
struct TftSyncAccess;
struct TftTeamPlannerLine;

// What a set card enables and shows; pure.
struct TftSetCardCompRow {
    std::string id;
    QString title;
    QString traitLine;    // the first four trait names joined by " · "
    bool isActive = false; // the overlay's composition, on the active set's card
    bool showsActivate = false;
    bool activateEnabled = false;
    QString activateLabelKey;
    friend bool operator==(const TftSetCardCompRow&, const TftSetCardCompRow&) = default;
};

struct TftSetCardState {
    bool loadEnabled = false;
    QString loadLabelKey;   // "tft.sets.action.reload" on the active set (in the account's planner), else "tft.sets.action.load"
    bool loadUsesGoldStyle = false;
    bool importEnabled = false;
    bool showsSharing = false;
    bool shareEnabled = false;
    bool shareBusy = false; // this set uploads: a spinner instead of the label
    bool showsCopyLink = false;
    std::vector<TftSetCardCompRow> rows;
};

struct TftSetCardInputs {
    bool isActive = false;
    bool isImportBlocked = false;
    std::optional<std::string> activeCompId;
    QString importText;
    std::optional<std::string> syncingSetId;
    bool hasShareLink = false;
    bool sharingAllowed = false;
    // The active set is not in the signed-in League account's team planner: its button
    // loads it ("tft.sets.action.load") rather than loading it again.
    bool notInPlanner = false;
};

TftSetCardState tftSetCardState(const TftLocalSet& set, const TftSetCardInputs& inputs);

// Spaces and tabs trimmed from both ends (line breaks stay).
QString trimmedSpacesAndTabs(const QString& text);

// The text a status shows: idle and loading none; success the template of `successKey`
// filled with the message; failure the catalog's text of a message that is a key, else
// the message as it stands.
QString tftLibraryStatusText(const LumarokAsyncUIState& state, const QString& successKey, const QString& locale);

// What the import status shows after a set's activation, or an import into the active
// set, while the team planner state is not idle. After an activation: the set is active
// for the overlay, and it is being written into the League client's team planner, was
// written (all its compositions), was written without some (how many of how many, and
// the first names of those left out for want of a known unit and of those the League
// client refused), or could not be (with the reason's text). After an
// import: the composition was imported into the set, and it is being written, was
// written, or could not be (with the reason's text).
QString tftTeamPlannerStatusText(const LumarokAsyncUIState& planner, const TftTeamPlannerLine& line,
                                 const QString& locale);

// Built in QML, it makes its set builder once every property is set (so from the
// services given); built in C++ with a factory, at once.
class TftCompLibraryViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // The application's ShellServices: the TFT import coordinator, the hub and how the set
    // builder is made (with the account's TFT sync service).
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(QObject* coordinator READ coordinatorObject WRITE setCoordinatorObject NOTIFY coordinatorChanged)
    Q_PROPERTY(QObject* hub READ hubObject WRITE setHubObject NOTIFY hubChanged)
    // The resolved locale ("de", "en") of every text.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)

    Q_PROPERTY(QObject* setBuilder READ setBuilderObject NOTIFY servicesChanged)
    Q_PROPERTY(QObject* assets READ assetsObject NOTIFY coordinatorChanged)
    // One row per set, keyed by the set's id, in the order of the set builder's sets: id,
    // name, compCount, compCountText, isActive, isExpanded, isImportBlocked, and the card
    // state (loadEnabled, loadLabelKey, loadUsesGoldStyle, importEnabled, showsSharing,
    // shareEnabled, shareBusy, showsCopyLink, sharePublic, rows: id, title, traitLine,
    // isActive, showsActivate, activateEnabled, activateLabelKey). A change reaches the
    // rows it concerns as changed roles, so a card (and the import field the user types
    // in) stays while its set does.
    Q_PROPERTY(QObject* cards READ cardsObject CONSTANT)
    Q_PROPERTY(QString expandedSetId READ expandedSetId NOTIFY cardsChanged)
    Q_PROPERTY(bool isImportBlocked READ isImportBlocked NOTIFY cardsChanged)
    Q_PROPERTY(QString newSetName READ newSetName WRITE setNewSetName NOTIFY newSetNameChanged)
    Q_PROPERTY(bool canCreateSet READ canCreateSet NOTIFY newSetNameChanged)
    Q_PROPERTY(QString importText READ importText WRITE setImportText NOTIFY importTextChanged)
    // The loaded-set line's value ("" while no active set summary is stored).
    Q_PROPERTY(QString loadedSetSummary READ loadedSetSummary NOTIFY cardsChanged)
    Q_PROPERTY(bool hasPendingActivation READ hasPendingActivation NOTIFY pendingActivationChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY pendingActivationChanged)
    // "idle", "loading", "success", "failed" and the text to show; after a set's
    // activation, the state of its write into the team planner (a loading text too).
    Q_PROPERTY(QString importStatusKind READ importStatusKind NOTIFY statusChanged)
    Q_PROPERTY(QString importStatusText READ importStatusText NOTIFY statusChanged)
    // The set's line: how the last write of a set into the team planner went, while the
    // import status does not say it (an import or a single write ended after it); "idle"
    // and "" otherwise.
    Q_PROPERTY(QString setWriteStatusKind READ setWriteStatusKind NOTIFY statusChanged)
    Q_PROPERTY(QString setWriteStatusText READ setWriteStatusText NOTIFY statusChanged)
    Q_PROPERTY(QString syncStatusKind READ syncStatusKind NOTIFY statusChanged)
    Q_PROPERTY(QString syncStatusText READ syncStatusText NOTIFY statusChanged)
    Q_PROPERTY(bool libraryDamaged READ libraryDamaged NOTIFY statusChanged)
    // One line per damaged list: whether anything of it loaded, and the settings key under
    // which its damaged data was kept.
    Q_PROPERTY(QString libraryDamageText READ libraryDamageText NOTIFY statusChanged)
    Q_PROPERTY(bool isEditorPresented READ isEditorPresented WRITE setIsEditorPresented NOTIFY editorChanged)
    Q_PROPERTY(bool hasEditingComp READ hasEditingComp NOTIFY editorChanged)
    // The editor sheet's working copy: made from `editingComp` when the sheet comes up,
    // kept (whatever the coordinator's composition does) until the sheet goes.
    Q_PROPERTY(QObject* editor READ editorObject NOTIFY editorModelChanged)
    // The shared TFT item catalog the editor's item slots search.
    Q_PROPERTY(QObject* itemCatalog READ itemCatalogObject CONSTANT)

public:
    // What the screen builds its set builder from; absent parts are the application's.
    using SetBuilderFactory = std::function<std::unique_ptr<TftSetBuilderCoordinator>()>;

    explicit TftCompLibraryViewModel(QObject* parent = nullptr) : TftCompLibraryViewModel(SetBuilderFactory(), parent) {}
    explicit TftCompLibraryViewModel(SetBuilderFactory makeSetBuilder, QObject* parent = nullptr);
    ~TftCompLibraryViewModel() override;

    QObject* servicesObject() const;
    void setServicesObject(QObject* value);
    QObject* coordinatorObject() const;
    void setCoordinatorObject(QObject* value);
    QObject* hubObject() const;
    void setHubObject(QObject* value);
    QString locale() const { return locale_; }
    void setLocale(const QString& value);

    TftSetBuilderCoordinator& setBuilder();
    QObject* setBuilderObject();
    QObject* assetsObject() const;
    // The rows as the cards read them.
    const QList<QVariantMap>& cards() const { return cards_.rows(); }
    QObject* cardsObject() { return &cards_; }
    QString expandedSetId() const { return QString::fromStdString(expandedSetId_.value_or("")); }
    bool isImportBlocked() const;
    QString newSetName() const;
    void setNewSetName(const QString& value);
    bool canCreateSet() const;
    QString importText() const;
    void setImportText(const QString& value);
    QString loadedSetSummary() const;
    bool hasPendingActivation() const { return pendingActivation_.has_value(); }
    const std::optional<TftLocalSet>& pendingActivation() const { return pendingActivation_; }
    QString confirmMessage() const;
    QString importStatusKind() const;
    QString importStatusText() const;
    QString setWriteStatusKind() const;
    QString setWriteStatusText() const;
    QString syncStatusKind() const;
    QString syncStatusText() const;
    bool libraryDamaged() const;
    QString libraryDamageText() const;
    bool isEditorPresented() const;
    void setIsEditorPresented(bool value);
    bool hasEditingComp() const;
    TftCompEditorModel* editor() const;
    QObject* editorObject() const;
    QObject* itemCatalogObject() const;
    bool sharingAllowed() const { return sharingAllowed_; }

    void classBegin() override {}
    void componentComplete() override { setBuilder(); }

    // The screen appears: pending uploads, then the item and champion catalogs.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void reloadSets();
    Q_INVOKABLE void createSet();
    Q_INVOKABLE void toggleExpanded(const QString& setId);
    // A card's load button: only remembers the set until confirmed or cancelled.
    Q_INVOKABLE void requestActivation(const QString& setId);
    Q_INVOKABLE void confirmActivation();
    Q_INVOKABLE void cancelActivation();
    Q_INVOKABLE void deleteSet(const QString& setId);
    Q_INVOKABLE void importInto(const QString& setId);
    Q_INVOKABLE void activateComp(const QString& setId, const QString& compId);
    Q_INVOKABLE void editComp(const QString& setId, const QString& compId);
    Q_INVOKABLE void removeComp(const QString& compId);
    Q_INVOKABLE void newComp(const QString& setId);
    Q_INVOKABLE void setSharePublic(const QString& setId, bool isPublic);
    Q_INVOKABLE void shareSet(const QString& setId);
    // Puts the set's share link on the clipboard as plain text.
    Q_INVOKABLE void copyLink(const QString& setId);
    // The user closed the notice of a damaged library.
    Q_INVOKABLE void dismissLibraryDamage();
    // The editor's save: the coordinator stores the edited composition (a new one into
    // `targetSetId`, the set its sheet was opened for; default: the coordinator's
    // editingTargetSetId), then the list reloads. No value: stored; a text: why the store
    // or a limit refused it, for the editor to show.
    std::optional<QString> saveEditedComp(TftCompSnapshot comp);
    std::optional<QString> saveEditedComp(TftCompSnapshot comp, std::optional<std::string> targetSetId);

signals:
    void servicesChanged();
    void coordinatorChanged();
    void hubChanged();
    void localeChanged();
    // The cards changed, and with them what goes along: the expanded set, the blocked
    // flag, the loaded-set line.
    void cardsChanged();
    void newSetNameChanged();
    void importTextChanged();
    void pendingActivationChanged();
    void statusChanged();
    // An outcome or a state of the lines was reported (an import's, a team planner write's,
    // a set upload's; not a new language): the page brings its lines into view.
    void statusReported();
    void editorChanged();
    void editorModelChanged();

private:
    bool showsTeamPlannerState() const;
    bool showsSetWriteState() const;
    void followEditor();
    std::optional<TftLocalSet> setWithId(const QString& setId) const;
    void refreshSharing();
    void rebuildCards();

    SetBuilderFactory makeSetBuilder_;
    QPointer<QObject> services_;
    std::unique_ptr<TftSetBuilderCoordinator> setBuilder_;
    QPointer<TftCompImportCoordinator> coordinator_;
    QPointer<RiotGameDataCoordinator> hub_;
    QString locale_ = QStringLiteral("en");
    std::optional<std::string> expandedSetId_;
    std::optional<TftLocalSet> pendingActivation_;
    bool sharingAllowed_ = false;
    // Counts the sharing checks; only the latest one's answer counts.
    std::uint64_t sharingRound_ = 0;
    KeyedListModel cards_;
    QList<QMetaObject::Connection> coordinatorConnections_;
    QList<QMetaObject::Connection> hubConnections_;
    // Goes with deleteLater: its own save or cancel ends it.
    QPointer<TftCompEditorModel> editor_;
};

} // namespace lumarok
