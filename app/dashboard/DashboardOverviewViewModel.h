#pragma once

// The dashboard's overview tab: what it shows of the game data hub (profile hero or the
// signed-out card, connection pills, top masteries, the last match), of the overlay and
// of the permissions, in display form for a locale, and its actions (refresh, the two
// privacy settings panes, checking the permissions again). Everything is recomputed
// from the collaborators' change signals; the view (app/qml/dashboard/
// DashboardOverviewTabView.qml) only lays it out. Main thread.

#include <functional>
#include <optional>
#include <vector>

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include "app/core/models/MatchSummary.h"
#include "app/core/models/ProfileModels.h"
#include "app/dashboard/DashboardProfileHeroModel.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/OverlayCoordinator.h"

namespace lumarok {

// What the overview reads of the hub.
struct DashboardHubState {
    std::optional<SummonerProfile> profile;
    bool isLive = false; // the hub's in-game statistics are active
    RiotConnectionState lcuState;
    RiotConnectionState liveClientState;
    RiotConnectionState restState;
    std::vector<ChampionMasterySnapshot> topMasteries;
    std::optional<MatchGameSummary> lastMatch;

    static DashboardHubState of(const RiotGameDataCoordinator& hub);
};

struct DashboardStatusPill {
    QString titleKey;
    bool isActive = false;
    bool operator==(const DashboardStatusPill&) const = default;
};

struct DashboardMasteryTile {
    int championId = 0;
    QUrl iconURL;
    QString levelText;
    QString pointsText;
    bool operator==(const DashboardMasteryTile&) const = default;
};

struct DashboardLastMatchTexts {
    std::optional<QString> championName; // absent: row 1 shows only the KDA
    QString kda;                         // "3 / 1 / 7"
    QString csPerMinute;                 // "%.1f", always with a point
    QString totalGold;                   // "999", "1.0k", "25.6k"
    bool operator==(const DashboardLastMatchTexts&) const = default;
};

// The overview's sections in order; a section without content is not shown.
struct DashboardOverviewContent {
    bool showsProfileHero = false; // else the signed-out card
    std::vector<DashboardStatusPill> pills;
    std::vector<DashboardMasteryTile> masteries; // empty: no masteries card
    std::optional<DashboardLastMatchTexts> lastMatch;

    static DashboardOverviewContent make(const DashboardHubState& state, const LeagueItemPriceCatalog* catalog,
                                         const QString& locale);
};

struct DashboardStatusRow {
    QString labelKey;
    QString valueKey;
    bool operator==(const DashboardStatusRow&) const = default;
};

// The five rows of the application status card: overlay, game, the three permissions.
std::vector<DashboardStatusRow> dashboardStatusRows(bool overlayVisible, bool gameRunning, bool screenCapture,
                                                    bool accessibility, bool inputMonitoring);

class DashboardOverviewViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::RiotGameDataCoordinator* hub READ hub WRITE setHub NOTIFY collaboratorsChanged)
    Q_PROPERTY(lumarok::OverlayCoordinator* overlay READ overlay WRITE setOverlay NOTIFY collaboratorsChanged)
    Q_PROPERTY(lumarok::PermissionStatusMonitor* permissionMonitor READ permissionMonitor WRITE setPermissionMonitor
                   NOTIFY collaboratorsChanged)
    // The application's hot-key refresh (a function without arguments), called last by
    // refreshPermissions.
    Q_PROPERTY(QJSValue hotkeyRefresh READ hotkeyRefreshValue WRITE setHotkeyRefreshValue NOTIFY collaboratorsChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY contentChanged)

    Q_PROPERTY(bool showsProfileHero READ showsProfileHero NOTIFY contentChanged)
    Q_PROPERTY(lumarok::DashboardProfileHeroModel* hero READ hero CONSTANT)
    // [{titleKey, isActive}]
    Q_PROPERTY(QVariantList pills READ pills NOTIFY contentChanged)
    // [{championId, iconURL, levelText, pointsText}]
    Q_PROPERTY(QVariantList masteries READ masteries NOTIFY contentChanged)
    Q_PROPERTY(bool hasLastMatch READ hasLastMatch NOTIFY contentChanged)
    Q_PROPERTY(bool lastMatchHasChampion READ lastMatchHasChampion NOTIFY contentChanged)
    Q_PROPERTY(QString lastMatchChampion READ lastMatchChampion NOTIFY contentChanged)
    Q_PROPERTY(QString lastMatchKda READ lastMatchKda NOTIFY contentChanged)
    Q_PROPERTY(QString lastMatchCsPerMinute READ lastMatchCsPerMinute NOTIFY contentChanged)
    Q_PROPERTY(QString lastMatchTotalGold READ lastMatchTotalGold NOTIFY contentChanged)
    Q_PROPERTY(int contentRevision READ contentRevision NOTIFY contentChanged)
    // [{labelKey, valueKey}]
    Q_PROPERTY(QVariantList statusRows READ statusRows NOTIFY statusChanged)
    // The buttons that open the accessibility and input monitoring settings are offered
    // only where the platform has such pages.
    Q_PROPERTY(bool offersPrivacySettings READ offersPrivacySettings NOTIFY collaboratorsChanged)

public:
    using HotkeyRefresh = std::function<void()>;

    explicit DashboardOverviewViewModel(QObject* parent = nullptr);
    ~DashboardOverviewViewModel() override;

    RiotGameDataCoordinator* hub() const { return hub_; }
    void setHub(RiotGameDataCoordinator* hub);
    OverlayCoordinator* overlay() const { return overlay_; }
    void setOverlay(OverlayCoordinator* overlay);
    PermissionStatusMonitor* permissionMonitor() const { return permissionMonitor_; }
    void setPermissionMonitor(PermissionStatusMonitor* monitor);
    void setHotkeyRefresh(HotkeyRefresh refresh);
    QJSValue hotkeyRefreshValue() const { return hotkeyRefreshValue_; }
    void setHotkeyRefreshValue(const QJSValue& function);
    QString locale() const { return locale_; }
    void setLocale(const QString& locale);

    const DashboardOverviewContent& content() const { return content_; }
    const std::vector<DashboardStatusRow>& statusRowList() const { return statusRows_; }
    bool showsProfileHero() const { return content_.showsProfileHero; }
    DashboardProfileHeroModel* hero() const { return hero_; }
    QVariantList pills() const;
    QVariantList masteries() const;
    bool hasLastMatch() const { return content_.lastMatch.has_value(); }
    bool lastMatchHasChampion() const { return content_.lastMatch && content_.lastMatch->championName; }
    QString lastMatchChampion() const;
    QString lastMatchKda() const { return content_.lastMatch ? content_.lastMatch->kda : QString(); }
    QString lastMatchCsPerMinute() const { return content_.lastMatch ? content_.lastMatch->csPerMinute : QString(); }
    QString lastMatchTotalGold() const { return content_.lastMatch ? content_.lastMatch->totalGold : QString(); }
    int contentRevision() const;
    QVariantList statusRows() const;
    bool offersPrivacySettings() const;

    // The signed-out card's button: one League client probe and a match-history load.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openAccessibilitySettings();
    Q_INVOKABLE void openInputMonitoringSettings();
    // Asks for the missing permissions (with the accessibility prompt), reads them again,
    // then runs the application's hot-key refresh, in this order.
    Q_INVOKABLE void refreshPermissions();

signals:
    void collaboratorsChanged();
    void contentChanged();
    void statusChanged();

private:
    void reconnect();
    void recompute();
    void recomputeStatus();

    QPointer<RiotGameDataCoordinator> hub_;
    QPointer<OverlayCoordinator> overlay_;
    QPointer<PermissionStatusMonitor> permissionMonitor_;
    HotkeyRefresh hotkeyRefresh_;
    QJSValue hotkeyRefreshValue_;
    QString locale_;
    DashboardProfileHeroModel* hero_;
    DashboardOverviewContent content_;
    std::vector<DashboardStatusRow> statusRows_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace lumarok
