/*
 * Holds the dashboard page's state and turns tab choices, refresh presses and page visibility into
 * calls on the hub. Tabs cross the QML boundary as raw strings and are converted to the enum on
 * entry, so unknown text never reaches the state. The setters emit only on a real change. Showing
 * the page starts a catalog load whose end is matched by a generation number, which hiding the
 * page also advances.
 */
#include "app/dashboard/DashboardViewModel.h"

#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

QString rawValue(DashboardTab tab)
{
    switch (tab) {
    case DashboardTab::overview:
        return QStringLiteral("overview");
    case DashboardTab::matchHistory:
        return QStringLiteral("matchHistory");
    }
    return {};
}

std::optional<DashboardTab> dashboardTabFromRawValue(const QString& raw)
{
    // Searching through rawValue keeps both directions in step, but a new tab must be added to
    // this list as well as to the switches and tabs().
    for (const DashboardTab tab : {DashboardTab::overview, DashboardTab::matchHistory}) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString titleKey(DashboardTab tab)
{
    switch (tab) {
    case DashboardTab::overview:
        return QStringLiteral("dashboard.tab.overview");
    case DashboardTab::matchHistory:
        return QStringLiteral("dashboard.tab.match_history");
    }
    return {};
}

DashboardViewModel::DashboardViewModel(QObject* parent, Scheduler& scheduler) : QObject(parent), scheduler_(scheduler)
{
}

DashboardViewModel::~DashboardViewModel() = default;

void DashboardViewModel::setHub(RiotGameDataCoordinator* hub)
{
    if (hub == hub_)
        return;
    hub_ = hub;
    emit hubChanged();
}

QStringList DashboardViewModel::tabs() const
{
    return {rawValue(DashboardTab::overview), rawValue(DashboardTab::matchHistory)};
}

QString DashboardViewModel::tabTitleKey(const QString& tab)
{
    const auto value = dashboardTabFromRawValue(tab);
    return value ? titleKey(*value) : QString();
}

void DashboardViewModel::selectTab(const QString& tab)
{
    const auto value = dashboardTabFromRawValue(tab);
    if (!value || *value == selectedTab_)
        return;
    // The new tab is stored and announced before the hub is called, so anything the refresh
    // triggers already sees the match history as selected.
    selectedTab_ = *value;
    emit selectedTabChanged();
    if (selectedTab_ == DashboardTab::matchHistory && hub_)
        hub_->refreshMatchHistoryIfNeeded();
}

void DashboardViewModel::refresh()
{
    if (isRefreshing_)
        return;
    // Set before the hub call so that a press arriving during it returns at the guard. The spin
    // ends by the timer alone, whether or not the hub has finished, and also runs without a hub.
    setRefreshing(true);
    if (hub_)
        hub_->refresh();
    refreshReset_ = scheduler_.after(refreshSpin, [this] { setRefreshing(false); });
}

void DashboardViewModel::shown()
{
    if (!hub_)
        return;
    if (hub_->summonerProfile())
        hub_->refreshMatchHistoryIfNeeded();
    const auto catalog = hub_->itemPriceCatalog();
    if (!catalog)
        return;
    // Shown twice in a row, the loads carry 1 and 2: when load 1 ends it finds 2 and leaves the
    // flag alone, and load 2 clears it.
    const int generation = ++catalogLoadGeneration_;
    setWaitingForCatalog(true);
    // The load's callback may run after this object is destroyed; the QPointer is then null and
    // the callback does nothing.
    QPointer<DashboardViewModel> self(this);
    catalog->load([self, generation] {
        if (self && self->catalogLoadGeneration_ == generation)
            self->setWaitingForCatalog(false);
    });
}

void DashboardViewModel::hidden()
{
    // Advancing the number makes the callback of a load still running stale, so it cannot end the
    // wait of a later show.
    ++catalogLoadGeneration_;
    setWaitingForCatalog(false);
}

void DashboardViewModel::setRefreshing(bool refreshing)
{
    if (refreshing == isRefreshing_)
        return;
    isRefreshing_ = refreshing;
    emit isRefreshingChanged();
}

void DashboardViewModel::setWaitingForCatalog(bool waiting)
{
    if (waiting == isWaitingForCatalog_)
        return;
    isWaitingForCatalog_ = waiting;
    emit isWaitingForCatalogChanged();
}

} // namespace lumarok
