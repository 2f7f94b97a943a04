#pragma once

// The match detail sheet of the dashboard's match history and its three tabs: the sheet
// (header, tab bar, body by the hub's detail state, retry and close), the scoreboard,
// the statistics table and the comparison. Each reads the hub's current `matchDetail`
// and item catalog; the pure parts are plain functions over a `MatchDetail`. The views
// are app/qml/dashboard/DashboardMatchDetailView.qml and its tabs. Main thread.

#include <optional>
#include <utility>
#include <vector>

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include "app/core/models/GameState.h"
#include "app/core/models/ProfileModels.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

class LeagueItemPriceCatalog;

enum class MatchDetailTab { scoreboard, stats, compare };

QString rawValue(MatchDetailTab tab);
std::optional<MatchDetailTab> matchDetailTabFromRawValue(const QString& raw);
QString titleKey(MatchDetailTab tab);

// What the sheet's body shows for the hub's detail state.
struct DashboardMatchDetailBody {
    enum Kind { loading, failed, loaded, empty };
    Kind kind = loading;
    QString failureText; // only for `failed`: the catalog text of the failure

    static DashboardMatchDetailBody make(const MatchDetailLoadState& state, bool hasDetail, const QString& locale);
};

// The sheet's header over a loaded match.
struct DashboardMatchDetailHeader {
    std::optional<bool> win; // none without a local participant: no result
    QString queueKey;
    QString duration;
    QString endDate;
    QString mapKey;

    static DashboardMatchDetailHeader make(const MatchDetail& detail, const QString& locale);
};

class DashboardMatchDetailModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::RiotGameDataCoordinator* hub READ hub WRITE setHub NOTIFY hubChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY contentChanged)
    // The match the sheet was opened for; only retry uses it.
    Q_PROPERTY(QString matchId READ matchId WRITE setMatchId NOTIFY matchIdChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString selectedTab READ selectedTabText NOTIFY selectedTabChanged)
    // "loading", "failed", "loaded" or "empty".
    Q_PROPERTY(QString bodyState READ bodyState NOTIFY contentChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY contentChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY contentChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY contentChanged)
    Q_PROPERTY(bool win READ win NOTIFY contentChanged)
    Q_PROPERTY(QString queueKey READ queueKey NOTIFY contentChanged)
    Q_PROPERTY(QString duration READ duration NOTIFY contentChanged)
    Q_PROPERTY(QString endDate READ endDate NOTIFY contentChanged)
    Q_PROPERTY(QString mapKey READ mapKey NOTIFY contentChanged)

public:
    explicit DashboardMatchDetailModel(QObject* parent = nullptr);
    ~DashboardMatchDetailModel() override;

    RiotGameDataCoordinator* hub() const { return hub_; }
    void setHub(RiotGameDataCoordinator* hub);
    QString locale() const { return locale_; }
    void setLocale(const QString& locale);
    QString matchId() const { return matchId_; }
    void setMatchId(const QString& matchId);
    QStringList tabs() const;
    MatchDetailTab selectedTab() const { return selectedTab_; }
    QString selectedTabText() const { return rawValue(selectedTab_); }
    const DashboardMatchDetailBody& body() const { return body_; }
    QString bodyState() const;
    QString failureText() const { return body_.failureText; }
    bool hasDetail() const { return header_.has_value(); }
    bool hasResult() const { return header_ && header_->win.has_value(); }
    bool win() const { return hasResult() && *header_->win; }
    QString queueKey() const { return header_ ? header_->queueKey : QString(); }
    QString duration() const { return header_ ? header_->duration : QString(); }
    QString endDate() const { return header_ ? header_->endDate : QString(); }
    QString mapKey() const { return header_ ? header_->mapKey : QString(); }

    Q_INVOKABLE static QString tabTitleKey(const QString& tab);
    // A tab button; an unknown raw value changes nothing.
    Q_INVOKABLE void selectTab(const QString& tab);
    // Loads the sheet's match again.
    Q_INVOKABLE void retry();
    // The close button: resets the hub's detail, then asks the owner to dismiss.
    Q_INVOKABLE void close();

signals:
    void hubChanged();
    void contentChanged();
    void matchIdChanged();
    void selectedTabChanged();
    void dismissRequested();

private:
    void reconnect();
    void recompute();

    QPointer<RiotGameDataCoordinator> hub_;
    QString locale_;
    QString matchId_;
    MatchDetailTab selectedTab_ = MatchDetailTab::scoreboard;
    DashboardMatchDetailBody body_;
    std::optional<DashboardMatchDetailHeader> header_;
    std::vector<QMetaObject::Connection> connections_;
};

// --- Scoreboard ---

// A player's gold: below 1000 the number, else whole thousands ("%.0f") and "k".
QString scoreboardPlayerGoldText(long long gold);
// A team's gold grouped in the given locale (the system's: 52,310 in English).
QString scoreboardTeamGoldText(long long gold, const QLocale& locale);
// The local row is the participant with the match's local puuid, nothing else.
bool isScoreboardLocalRow(const MatchParticipantDetail& participant, const MatchDetail& detail);

// --- Statistics table ---

// The columns: by team id, then sort index; equal pairs keep the list's order.
std::vector<MatchParticipantDetail> statsTableColumns(const MatchDetail& detail);
// The puuid highlighted when the table is shown: the local participant's, else the
// match's local puuid.
QString statsTableInitialHighlight(const MatchDetail& detail);

// --- Comparison ---

struct DashboardMatchComparison {
    // Everyone but the local participant (everyone without one), in list order.
    static std::vector<MatchParticipantDetail> opponentCandidates(const MatchDetail& detail);
    // The first candidate of the other team, else the first candidate.
    static std::optional<MatchParticipantDetail> defaultOpponent(const MatchDetail& detail);
    // The stored key while a candidate has it, else the default's key, else empty.
    static QString resolvedOpponentKey(const MatchDetail& detail, const std::optional<QString>& selectionKey);
    static std::optional<MatchParticipantDetail> selectedOpponent(const MatchDetail& detail,
                                                                  const std::optional<QString>& selectionKey);
    // The sections compared, by title key: overview, combat and, only with detailed
    // statistics, damage.
    static std::vector<std::pair<QString, const std::vector<MatchStatDefinition>*>> sections(const MatchDetail& detail);
    // The two bars of a metric row in a strip of `stripWidth`: each half is (W − 4) ÷ 2,
    // scaled by the larger value (at least 1).
    static std::pair<double, double> barWidths(long long local, long long opponent, double stripWidth);
};

// The tabs' models read the hub's detail and catalog and follow their changes.
class DashboardMatchDetailTabModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::RiotGameDataCoordinator* hub READ hub WRITE setHub NOTIFY hubChanged)
    Q_PROPERTY(int contentRevision READ contentRevision NOTIFY contentChanged)

public:
    using QObject::QObject;
    ~DashboardMatchDetailTabModel() override;

    RiotGameDataCoordinator* hub() const { return hub_; }
    void setHub(RiotGameDataCoordinator* hub);
    int contentRevision() const;

signals:
    void hubChanged();
    void contentChanged();

protected:
    const MatchDetail* detail() const;
    const LeagueItemPriceCatalog* catalog() const;
    virtual void recompute() = 0;
    void reconnect();

private:
    QPointer<RiotGameDataCoordinator> hub_;
    std::vector<QMetaObject::Connection> connections_;
};

class DashboardMatchScoreboardModel : public DashboardMatchDetailTabModel {
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY contentChanged)
    // [{teamId, label, kda, gold, bans: [url], objectives: [6 counts], players: [{id,
    //   isLocal, name, level, portraitURL, spells: [url, url], runes: [url, url],
    //   items: [{iconURL, isFilled}], kda, creepScore, gold}]}]
    Q_PROPERTY(QVariantList teams READ teams NOTIFY contentChanged)

public:
    explicit DashboardMatchScoreboardModel(QObject* parent = nullptr);
    QString locale() const { return locale_; }
    void setLocale(const QString& locale);
    QVariantList teams() const { return teams_; }

private:
    void recompute() override;
    QString locale_;
    QVariantList teams_;
};

class DashboardMatchStatsTableModel : public DashboardMatchDetailTabModel {
    Q_OBJECT
    // [{id, puuid, iconURL}] in column order.
    Q_PROPERTY(QVariantList columns READ columns NOTIFY contentChanged)
    // [{titleKey, rows: [{titleKey, cells: [text per column]}]}]: combat, damage.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY contentChanged)
    Q_PROPERTY(QString highlightedPuuid READ highlightedPuuid NOTIFY highlightedPuuidChanged)

public:
    using DashboardMatchDetailTabModel::DashboardMatchDetailTabModel;
    QVariantList columns() const { return columns_; }
    QVariantList sections() const { return sections_; }
    QString highlightedPuuid() const { return highlightedPuuid_.value_or(QString()); }
    const std::optional<QString>& highlight() const { return highlightedPuuid_; }

    // The table appeared: the local participant's column is highlighted.
    Q_INVOKABLE void shown();
    // A header cell: highlights that participant's column.
    Q_INVOKABLE void highlight(const QString& puuid);

signals:
    void highlightedPuuidChanged();

private:
    void recompute() override;
    QVariantList columns_;
    QVariantList sections_;
    std::optional<QString> highlightedPuuid_;
};

class DashboardMatchCompareModel : public DashboardMatchDetailTabModel {
    Q_OBJECT
    Q_PROPERTY(bool hasLocalParticipant READ hasLocalParticipant NOTIFY contentChanged)
    Q_PROPERTY(bool hasDetailedStats READ hasDetailedStats NOTIFY contentChanged)
    // [{key, displayName}] in picker order.
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY contentChanged)
    Q_PROPERTY(QString resolvedOpponentKey READ resolvedOpponentKey NOTIFY contentChanged)
    Q_PROPERTY(bool hasOpponent READ hasOpponent NOTIFY contentChanged)
    // {displayName, kda, portraitURL} of each side (empty maps without them).
    Q_PROPERTY(QVariantMap localCard READ localCard NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap opponentCard READ opponentCard NOTIFY contentChanged)
    // [{titleKey, rows: [{titleKey, localText, opponentText, localValue, opponentValue}]}]:
    // overview, combat and, with detailed statistics, damage.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY contentChanged)

public:
    using DashboardMatchDetailTabModel::DashboardMatchDetailTabModel;
    bool hasLocalParticipant() const { return hasLocal_; }
    bool hasDetailedStats() const { return hasDetailedStats_; }
    QVariantList candidates() const { return candidates_; }
    QString resolvedOpponentKey() const { return resolvedKey_; }
    bool hasOpponent() const { return !opponentCard_.isEmpty(); }
    QVariantMap localCard() const { return localCard_; }
    QVariantMap opponentCard() const { return opponentCard_; }
    QVariantList sections() const { return sections_; }
    const std::optional<QString>& opponentSelectionKey() const { return selectionKey_; }

    // The tab appeared: an empty choice becomes the default opponent's key.
    Q_INVOKABLE void shown();
    // The picker's choice.
    Q_INVOKABLE void chooseOpponent(const QString& key);
    // The width of the bar of `value` against `other` in a strip of `stripWidth`.
    Q_INVOKABLE static double barWidth(qint64 value, qint64 other, double stripWidth);

private:
    void recompute() override;
    bool hasLocal_ = false;
    bool hasDetailedStats_ = false;
    QVariantList candidates_;
    QString resolvedKey_;
    QVariantMap localCard_;
    QVariantMap opponentCard_;
    QVariantList sections_;
    std::optional<QString> selectionKey_;
};

} // namespace lumarok
