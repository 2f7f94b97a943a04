#pragma once

// The dashboard page: the selected tab (overview or match history), the refresh button's
// spin, and what happens when the page is shown, leaves or changes its tab. The view
// (app/qml/dashboard/DashboardView.qml) builds only the selected tab's view. Main thread.

#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/core/async/Scheduler.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

enum class DashboardTab { overview, matchHistory };

QString rawValue(DashboardTab tab);
std::optional<DashboardTab> dashboardTabFromRawValue(const QString& raw);
QString titleKey(DashboardTab tab);

class DashboardViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::RiotGameDataCoordinator* hub READ hub WRITE setHub NOTIFY hubChanged)
    // The raw values of the tabs in display order.
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString selectedTab READ selectedTabText NOTIFY selectedTabChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    // True from showing the page until its item-catalog load ends or the page leaves.
    Q_PROPERTY(bool isWaitingForCatalog READ isWaitingForCatalog NOTIFY isWaitingForCatalogChanged)

public:
    // How long the refresh button spins after a press.
    static constexpr Scheduler::Duration refreshSpin{900};

    explicit DashboardViewModel(QObject* parent = nullptr, Scheduler& scheduler = Scheduler::main());
    ~DashboardViewModel() override;

    RiotGameDataCoordinator* hub() const { return hub_; }
    void setHub(RiotGameDataCoordinator* hub);
    QStringList tabs() const;
    DashboardTab selectedTab() const { return selectedTab_; }
    QString selectedTabText() const { return rawValue(selectedTab_); }
    bool isRefreshing() const { return isRefreshing_; }
    bool isWaitingForCatalog() const { return isWaitingForCatalog_; }

    // The tab's title key ("dashboard.tab.overview"); empty for an unknown raw value.
    Q_INVOKABLE static QString tabTitleKey(const QString& tab);
    // The tab picker's choice (also of the selected tab). A change to the match history
    // refreshes it when needed; a change to the overview calls nothing.
    Q_INVOKABLE void selectTab(const QString& tab);
    // The refresh button: ignored while spinning; else one hub refresh and 0.9 s of spin.
    Q_INVOKABLE void refresh();
    // The page appeared: the match history when a profile is known, and a new load of
    // the item catalog, every time.
    Q_INVOKABLE void shown();
    // The page went away: its catalog load is no longer waited for.
    Q_INVOKABLE void hidden();

signals:
    void hubChanged();
    void selectedTabChanged();
    void isRefreshingChanged();
    void isWaitingForCatalogChanged();

private:
    void setRefreshing(bool refreshing);
    void setWaitingForCatalog(bool waiting);

    Scheduler& scheduler_;
    QPointer<RiotGameDataCoordinator> hub_;
    DashboardTab selectedTab_ = DashboardTab::overview;
    bool isRefreshing_ = false;
    bool isWaitingForCatalog_ = false;
    // Counts the shows, so that a load of an earlier one does not end the wait.
    int catalogLoadGeneration_ = 0;
    ScheduledTimer refreshReset_;
};

} // namespace lumarok
