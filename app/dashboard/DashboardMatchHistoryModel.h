#pragma once

// The dashboard's match-history tab: the rows of the hub's match list in display form,
// the state view of an empty list, the recent-champions card, and which match's detail
// sheet is open. `openMatch` presents the sheet and starts the hub's detail load;
// `dismissMatchDetail` closes it and resets the hub's detail. The view
// (app/qml/dashboard/DashboardMatchHistoryTabView.qml) only lays it out. Main thread.

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include "app/core/models/GameState.h"
#include "app/core/models/ProfileModels.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

class LeagueItemPriceCatalog;

// A match-history row's gold: below 1000 the number; else "%.1f" of the thousands with
// every ".0" dropped, and "k" (12345 "12.3k", 10049 "10k").
QString matchHistoryGoldText(long long gold);

// The address a URL builder gave; empty for none.
QUrl dashboardURL(const std::optional<std::string>& address);

// The Data Dragon icon of an item id; empty without a snapshot or for an empty slot.
QUrl dashboardItemIconURL(const LeagueItemPriceCatalog* catalog, int itemId);

struct DashboardRecentChampion {
    QString name;
    int percent = 0;
    bool operator==(const DashboardRecentChampion&) const = default;
};

// The three champions played most often in the list (names compared as stored): count ×
// 100 ÷ total in whole numbers; equal counts keep the order of first appearance.
std::vector<DashboardRecentChampion> recentChampions(const std::vector<MatchHistoryEntry>& history);

// What stands in place of an empty list. Idle is shown as loading while a profile is
// known (its load is about to start); without one nothing will load until a player signs
// in, so idle then reads as unavailable with the needs-login hint (unless the hub set
// another hint), as a refresh would make it. A failure and the hub's last error read in
// the locale's language (the catalog text of their keys); an error line equal to the
// title is left out.
struct DashboardMatchHistoryStateView {
    bool showsLoading = false; // the progress indicator instead of the card
    QString title;
    QString hint;      // empty: none
    QString errorLine; // empty: none
    bool operator==(const DashboardMatchHistoryStateView&) const = default;

    static DashboardMatchHistoryStateView make(const MatchHistoryLoadState& state, bool hasProfile,
                                               const std::optional<QString>& hintKey, RiotConnectionState restState,
                                               const std::optional<QString>& lastErrorKey, const QString& locale);
};

struct DashboardItemCell {
    QUrl iconURL;
    bool isFilled = false; // an id of 1 or more
    bool operator==(const DashboardItemCell&) const = default;
};

// The item cells of slots 0 to 5 (a slot past the list is empty) and then the trinket.
std::vector<DashboardItemCell> dashboardItemCells(const std::vector<int>& items, int trinketId,
                                                  const LeagueItemPriceCatalog* catalog);

// [{iconURL, isFilled}] for QML.
QVariantList dashboardItemCellList(const std::vector<DashboardItemCell>& cells);

// One row of the list in display form.
struct DashboardMatchHistoryRow {
    QString matchId;
    bool win = false;
    QString resultKey; // "dashboard.match_history.win" or ".loss"
    QString queueKey;
    QString duration; // "m:ss"
    QString level;
    QUrl championIconURL;
    std::vector<DashboardItemCell> items; // seven cells
    QString kda;                          // "7 / 2 / 11"
    QString creepScore;
    QString gold;
    QString mapKey;
    QString dateAndDuration; // "32:05 • 14.03.2024"
    bool operator==(const DashboardMatchHistoryRow&) const = default;

    static DashboardMatchHistoryRow make(const MatchHistoryEntry& entry, const LeagueItemPriceCatalog* catalog,
                                         const QString& locale);
};

class DashboardMatchHistoryTabModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::RiotGameDataCoordinator* hub READ hub WRITE setHub NOTIFY hubChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY contentChanged)
    // [{matchId, win, resultKey, queueKey, duration, level, championIconURL,
    //   items: [{iconURL, isFilled}], kda, creepScore, gold, mapKey, dateAndDuration}]
    // Changes only when a row does, so that the list keeps its place otherwise.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool showsList READ showsList NOTIFY contentChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY contentChanged)
    Q_PROPERTY(bool stateShowsLoading READ stateShowsLoading NOTIFY contentChanged)
    Q_PROPERTY(QString stateTitle READ stateTitle NOTIFY contentChanged)
    Q_PROPERTY(QString stateHint READ stateHint NOTIFY contentChanged)
    Q_PROPERTY(QString stateErrorLine READ stateErrorLine NOTIFY contentChanged)
    // [{name, percent, playRateText, iconURL}]; empty while the list is.
    Q_PROPERTY(QVariantList recentChampions READ recentChampionList NOTIFY contentChanged)
    Q_PROPERTY(int contentRevision READ contentRevision NOTIFY contentChanged)
    // The match whose detail sheet is open; empty while none is.
    Q_PROPERTY(QString presentedMatchId READ presentedMatchId NOTIFY presentedMatchIdChanged)
    // The match id of the row at the top of the scrolled list.
    Q_PROPERTY(QString scrollAnchorMatchId READ scrollAnchorMatchId WRITE setScrollAnchorMatchId NOTIFY
                   scrollAnchorMatchIdChanged)

public:
    explicit DashboardMatchHistoryTabModel(QObject* parent = nullptr);
    ~DashboardMatchHistoryTabModel() override;

    RiotGameDataCoordinator* hub() const { return hub_; }
    void setHub(RiotGameDataCoordinator* hub);
    QString locale() const { return locale_; }
    void setLocale(const QString& locale);

    const std::vector<DashboardMatchHistoryRow>& rowList() const { return rows_; }
    const DashboardMatchHistoryStateView& stateView() const { return stateView_; }
    const std::vector<DashboardRecentChampion>& recentChampionPairs() const { return recent_; }
    QVariantList rows() const;
    bool showsList() const { return !rows_.empty(); }
    bool isRefreshing() const { return isRefreshing_; }
    bool stateShowsLoading() const { return stateView_.showsLoading; }
    QString stateTitle() const { return stateView_.title; }
    QString stateHint() const { return stateView_.hint; }
    QString stateErrorLine() const { return stateView_.errorLine; }
    QVariantList recentChampionList() const;
    int contentRevision() const;
    QString presentedMatchId() const { return presentedMatchId_.value_or(QString()); }
    const std::optional<QString>& presentedMatch() const { return presentedMatchId_; }
    QString scrollAnchorMatchId() const { return scrollAnchorMatchId_; }
    void setScrollAnchorMatchId(const QString& matchId);

    // A row's button: presents the sheet for the match, then starts the hub's load.
    Q_INVOKABLE void openMatch(const QString& matchId);
    // The sheet went away (its close button or any other dismissal): no sheet, and the
    // hub's detail is reset.
    Q_INVOKABLE void dismissMatchDetail();

signals:
    void hubChanged();
    void contentChanged();
    void rowsChanged();
    void presentedMatchIdChanged();
    void scrollAnchorMatchIdChanged();

private:
    void reconnect();
    void recompute();

    QPointer<RiotGameDataCoordinator> hub_;
    QString locale_;
    std::vector<DashboardMatchHistoryRow> rows_;
    DashboardMatchHistoryStateView stateView_;
    std::vector<DashboardRecentChampion> recent_;
    bool isRefreshing_ = false;
    std::optional<QString> presentedMatchId_;
    QString scrollAnchorMatchId_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace lumarok
