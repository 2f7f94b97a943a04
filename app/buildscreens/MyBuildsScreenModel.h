#pragma once

// The build library screen's own state behind app/qml/buildscreens/MyBuildsView.qml: the
// selected tab and the reload it triggers, the sync status area, the user's builds
// grouped by champion, the rows of the local and online sections, the share-code field,
// the clipboard actions, and the build editor's draft with its save. Everything else
// (lists, sync, import, applying builds) is the window's MyBuildsViewModel. The screen
// builds a new one each time its section opens. Main thread.

#include <cstdint>
#include <optional>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "app/builds/LeagueBuildEditorDraft.h"
#include "app/builds/LeagueBuildShareCode.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/builds/MyBuildsViewModel.h"
#include "app/buildscreens/LeagueBuildEditorContract.h"
#include "app/buildscreens/LeagueBuildEditorModel.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/ui/KeyedListModel.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

enum class BuildLibraryTab { lol, tft };

// "lol", "tft".
QString rawValue(BuildLibraryTab tab);
std::optional<BuildLibraryTab> buildLibraryTabFromRawValue(const QString& raw);

// One champion's card of the user's builds.
struct CustomBuildGroup {
    std::int64_t championId = 0;
    QString championName;
    std::vector<LeagueChampionBuild> builds; // never empty
};

// What the sync status area shows: a hint (none, "builds.sync.disabled_hint" or
// "builds.sync.needs_login") and below it the status card of the last action, which
// offers a retry only while sync is on and a token is stored. The card shows whatever
// state is not idle, so import and apply outcomes are always seen.
struct BuildSyncStatusArea {
    QString hintKey;
    bool showsStatusCard = false;
    bool offersRetry = false;
    friend bool operator==(const BuildSyncStatusArea&, const BuildSyncStatusArea&) = default;
};

BuildSyncStatusArea buildSyncStatusArea(bool syncEnabled, bool hasToken, const LumarokAsyncUIState& state);

class MyBuildsScreenModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::MyBuildsViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(lumarok::LeagueItemPriceCatalog* catalog READ catalog WRITE setCatalog NOTIFY catalogChanged)
    // The resolved locale of the screen's texts and of the view model's reports.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString selectedTab READ selectedTabText NOTIFY selectedTabChanged)
    Q_PROPERTY(int contentRevision READ contentRevision NOTIFY catalogChanged)
    // The sync status area.
    Q_PROPERTY(QString statusHintKey READ statusHintKey NOTIFY statusAreaChanged)
    Q_PROPERTY(bool showsStatusCard READ showsStatusCard NOTIFY statusAreaChanged)
    Q_PROPERTY(bool offersRetry READ offersRetry NOTIFY statusAreaChanged)
    Q_PROPERTY(lumarok::LumarokAsyncUIState syncState READ syncState NOTIFY statusAreaChanged)
    // The status card's title while the state is loading: an import says that it imports
    // ("builds.import_code.loading"), else the sync's ("builds.sync.loading").
    Q_PROPERTY(QString statusLoadingKey READ statusLoadingKey NOTIFY statusAreaChanged)
    // The store's damage report until dismissed: its key and its text in the screen's
    // language (with the name of the copy kept aside), or empty.
    Q_PROPERTY(QString libraryDamageKey READ libraryDamageKey NOTIFY libraryDamageChanged)
    Q_PROPERTY(QString libraryDamageText READ libraryDamageText NOTIFY libraryDamageChanged)
    // The user's builds as the page's list shows them, one row each (a KeyedListModel,
    // changed row by row): a champion's card is its row ("champion:<id>": kind "champion",
    // championId, championName, countText, iconUrl) followed by its builds' rows
    // ("build:<id>": kind "build", championId, buildId, name, isActive, and lastInCard on
    // the card's last build).
    Q_PROPERTY(QObject* customRows READ customRowsObject CONSTANT)
    // The last failure of a row's own action, said beside that row until a later write of
    // the library works (or the row's next action): the row's key, the text in the
    // screen's language, and how many row failures there were (a failure with the same
    // text as the last one counts again, so that its row brings the line into view).
    Q_PROPERTY(QString failedRowKey READ failedRowKey NOTIFY rowFailureChanged)
    Q_PROPERTY(QString rowFailureText READ rowFailureText NOTIFY rowFailureChanged)
    Q_PROPERTY(int rowFailureCount READ rowFailureCount NOTIFY rowFailureChanged)
    Q_PROPERTY(bool hasCustomBuilds READ hasCustomBuilds NOTIFY customRowsChanged)
    // [{id, name, itemsText, iconUrl, hasChampion}]
    Q_PROPERTY(QVariantList localRows READ localRows NOTIFY listsChanged)
    // [{id, name, championKey, iconUrl, itemIconUrls, showsItemIcons, itemKeysText}]
    Q_PROPERTY(QVariantList remoteRows READ remoteRows NOTIFY listsChanged)
    Q_PROPERTY(QString importCodeText READ importCodeText WRITE setImportCodeText NOTIFY importCodeTextChanged)
    Q_PROPERTY(bool canImport READ canImport NOTIFY canImportChanged)
    Q_PROPERTY(bool isEditorPresented READ isEditorPresented NOTIFY editorDraftChanged)
    Q_PROPERTY(QString editorDraftId READ editorDraftId NOTIFY editorDraftChanged)
    // The editor sheet's own copy of the draft, while the sheet is up.
    Q_PROPERTY(lumarok::LeagueBuildEditorModel* editor READ editor NOTIFY editorDraftChanged)

public:
    // The champion a new build starts with, in the middle lane.
    static constexpr std::int64_t newBuildChampionId = 103;

    explicit MyBuildsScreenModel(QObject* parent = nullptr);
    ~MyBuildsScreenModel() override;

    MyBuildsViewModel* viewModel() const { return viewModel_; }
    void setViewModel(MyBuildsViewModel* viewModel);
    LeagueItemPriceCatalog* catalog() const { return catalog_; }
    void setCatalog(LeagueItemPriceCatalog* catalog);
    const QString& locale() const { return locale_; }
    void setLocale(const QString& locale);

    QStringList tabs() const;
    BuildLibraryTab selectedTab() const { return selectedTab_; }
    QString selectedTabText() const { return rawValue(selectedTab_); }
    int contentRevision() const { return catalog_ ? catalog_->visualContentRevision() : 0; }

    // "builds.tab.lol", "builds.tab.tft"; empty for an unknown raw value.
    Q_INVOKABLE static QString tabTitleKey(const QString& tab);
    // The screen came into view: the League tab reloads (once per screen).
    Q_INVOKABLE void shown();
    // The tab picker's choice; a change to the League tab reloads, to TFT nothing.
    Q_INVOKABLE void selectTab(const QString& tab);
    // The status card's retry.
    Q_INVOKABLE void retrySync();
    Q_INVOKABLE void dismissLibraryDamage();

    QString statusHintKey() const { return statusArea().hintKey; }
    bool showsStatusCard() const { return statusArea().showsStatusCard; }
    bool offersRetry() const { return statusArea().offersRetry; }
    LumarokAsyncUIState syncState() const { return viewModel_ ? viewModel_->syncState() : LumarokAsyncUIState(); }
    QString statusLoadingKey() const;
    // "builds.library.unreadable"; "builds.library.damaged_not_kept" when no copy could be
    // made; "builds.library.damaged_nothing_loaded" when no build could be read; else
    // "builds.library.damaged".
    QString libraryDamageKey() const;
    QString libraryDamageText() const;

    // The user's builds by champion: each card named after the champion's newest build,
    // its builds active first, then newest first; the cards by name, ignoring case.
    static std::vector<CustomBuildGroup> customBuildGroups(const std::vector<LeagueChampionBuild>& customBuilds);
    const QList<QVariantMap>& customRows() const { return customRows_.rows(); }
    QObject* customRowsObject() { return &customRows_; }
    bool hasCustomBuilds() const { return customRows_.count() > 0; }
    // The row of that key in customRows, or -1.
    Q_INVOKABLE int rowOfKey(const QString& key) const;
    QVariantList localRows() const;
    QVariantList remoteRows() const;
    // One online build's row: its champion's icon only for a valid address; the item icons
    // (valid addresses only) when `items` has entries, else its item keys joined by " · ".
    static QVariantMap remoteBuildRow(const vedaziv::LumarokRemoteBuild& remote);

    // The code field's whole text; a code pasted whole may be far longer than the field
    // shows (LumarokLongTextField).
    const QString& importCodeText() const { return importCodeText_; }
    // A text longer than importCodeLimit() (a code's own limit) is refused whole: the
    // field keeps the text it had (importCodeTextChanged tells it) and the status fails
    // with "builds.import_code.too_long", which names the limit.
    void setImportCodeText(const QString& text);
    static int importCodeLimit() { return static_cast<int>(LeagueBuildShareCode::maximumCodeLength); }
    // Some text besides blanks and tabs (line breaks count as text), and no import running.
    bool canImport() const;
    // Imports the field's code as typed; once it stored builds, the field is cleared
    // unless its text changed meanwhile. `keyAction`: the token of the key action that
    // asked for it (LumarokFocus.takeKeyAction), 0 for a click; ownRowsChanged tells it
    // with the imported builds' rows once the import ended.
    Q_INVOKABLE void importFromField(double keyAction = 0);
    // Opens the editor on a new build of champion 103 in the middle lane.
    Q_INVOKABLE void createBuild();
    // Opens the editor on the stored build; an unknown id opens nothing.
    Q_INVOKABLE void editBuild(const QString& buildId);
    // The build's "LMKB1." code on the clipboard; nothing when it cannot be encoded.
    // A code that an import would refuse (past a bound of LeagueBuildLimits) is not
    // copied: the row says so.
    Q_INVOKABLE void copyCode(const QString& buildId);
    // The champion's stored builds as one "LMKC1." code on the clipboard; nothing without
    // builds. A code that an import would refuse is not copied: the champion's row says so.
    Q_INVOKABLE void shareAll(qint64 championId);
    // A build row's actions (MyBuildsViewModel's); a failed write of the library is said
    // beside the row as well as in the status card. `keyAction` as for importFromField;
    // ownRowsChanged tells it once the rows show what the write did.
    Q_INVOKABLE void setActive(const QString& buildId, double keyAction = 0);
    Q_INVOKABLE void duplicate(const QString& buildId, double keyAction = 0);
    Q_INVOKABLE void remove(const QString& buildId, double keyAction = 0);
    const QString& failedRowKey() const { return failedRowKey_; }
    QString rowFailureText() const;
    int rowFailureCount() const { return rowFailureCount_; }
    // Removes the editor without storing anything.
    Q_INVOKABLE void dismissEditor();

    const std::optional<LeagueBuildEditorDraft>& editorDraft() const { return editorDraft_; }
    bool isEditorPresented() const { return editorDraft_.has_value(); }
    LeagueBuildEditorModel* editor() const { return editor_; }
    QString editorDraftId() const;
    // The champions the editor offers for a new build: the game data's whole names, each
    // with the name shown (shownChampionName in the screen's language), by that in the
    // user's locale.
    QList<LeagueChampionOption> championOptions() const;
    // The editor's save: stores the build. A failed write returns its text and keeps the
    // editor; otherwise the editor goes and the champion's builds go into the client.
    std::optional<QString> saveEditedBuild(const LeagueChampionBuild& build);

signals:
    void viewModelChanged();
    void catalogChanged();
    void localeChanged();
    void selectedTabChanged();
    void statusAreaChanged();
    void libraryDamageChanged();
    void listsChanged();
    void customRowsChanged();
    void importCodeTextChanged();
    void canImportChanged();
    void editorDraftChanged();
    void rowFailureChanged();
    // A write the screen asked for (a row's action, an import) is shown in customRows:
    // the token of the key action it carries (0: none) and the keys of the rows of the
    // builds that write made, changed or removed ("build:<id>"; none when it stored
    // nothing). Rows that a sync changed in the same re-read are not among them. Once per
    // write, right after the rows changed (or would have); `imported` for an import.
    void ownRowsChanged(double keyAction, const QStringList& keys, bool imported);

private:
    // The row's failure, or (with a state that is not a failure) the row's success, which
    // takes away a failure said beside that row.
    void rowOutcome(const QString& rowKey, const LumarokAsyncUIState& outcome);
    // Runs the view model's row action; its failed write is said beside the row.
    void rowWrite(const QString& buildId, bool (MyBuildsViewModel::*action)(const QString&), double keyAction);
    void clearRowFailure();
    // Copies the builds' code unless an import would refuse it; says a refusal beside the row.
    void copyImportableCode(const QString& rowKey, const std::vector<LeagueChampionBuild>& builds,
                            std::string_view prefix);
    BuildSyncStatusArea statusArea() const;
    void reloadIfLeagueTab();
    // The custom rows from the view model's builds, in the screen's language.
    void updateCustomRows();
    void setEditorDraft(std::optional<LeagueBuildEditorDraft> draft);
    // The open editor's champions, as the catalog has them now.
    void publishChampionList();
    const LeagueChampionBuild* customBuild(const QString& buildId) const;
    QString iconUrl(std::int64_t championId) const;

    QPointer<MyBuildsViewModel> viewModel_;
    QPointer<LeagueItemPriceCatalog> catalog_;
    QString locale_;
    BuildLibraryTab selectedTab_ = BuildLibraryTab::lol;
    bool wasShown_ = false;
    QString importCodeText_;
    QString importedText_; // of the last import started
    double importKeyAction_ = 0; // of the last import started
    // The rows of the builds the last write of the screen's own made, changed or removed.
    QStringList ownKeys_;
    KeyedListModel customRows_;
    std::optional<LeagueBuildEditorDraft> editorDraft_;
    // Goes with deleteLater: the editor's own save may end it.
    QPointer<LeagueBuildEditorModel> editor_;
    QString failedRowKey_;
    LumarokAsyncUIState rowFailure_;
    int rowFailureCount_ = 0;
};

} // namespace lumarok
