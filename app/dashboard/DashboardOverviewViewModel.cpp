/*
 * Gathers game data, overlay state and permissions into display content and passes the user's
 * actions on to the objects behind them. Two paths run side by side: signals of the hub and its
 * catalog lead to recompute, which takes a DashboardHubState, turns it into the content and feeds
 * the hero; overlay and permission signals lead to recomputeStatus, which rebuilds the status
 * rows. Replacing a collaborator goes through reconnect, which rewires both paths and then runs
 * both. The content getters read the stored results, while the revision and the privacy-settings
 * offer are asked for on each read.
 */
#include "app/dashboard/DashboardOverviewViewModel.h"

#include <QVariantMap>

#include "VedaZiv/Analytics/PerformanceFigures.h"
#include "VedaZiv/Support/NumberFormat.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/permissions/SystemPermissions.h"
#include "app/overlay/OverlayCoordinator.h"

namespace lumarok {

namespace {

QString masteryLevelText(int level, const QString& locale)
{
    return AppStringCatalog::formatted(QStringLiteral("dashboard.profile.mastery_level_format"), locale,
                                       {static_cast<long long>(level)});
}

// 3 kills, 1 death and 7 assists give "3 / 1 / 7". An absent champion name stays absent here, so a
// match without a name remains distinct from no match at all.
DashboardLastMatchTexts lastMatchTexts(const MatchGameSummary& summary)
{
    DashboardLastMatchTexts texts;
    texts.championName = summary.championName;
    texts.kda = QStringLiteral("%1 / %2 / %3").arg(summary.kills).arg(summary.deaths).arg(summary.assists);
    texts.csPerMinute = QString::fromStdString(vedaziv::numfmt::oneDecimal(summary.csPerMinute));
    texts.totalGold = QString::fromStdString(vedaziv::ItemGoldCalculator::goldText(summary.totalGoldEarned));
    return texts;
}

// Uses the probe the monitor carries, so that requests and readings share it; the system probe
// stands in without a monitor, which keeps the permission actions usable.
PermissionProbe& probeOf(const PermissionStatusMonitor* monitor)
{
    return monitor ? monitor->probe() : PermissionProbe::system();
}

} // namespace

// Copies the values out of the hub, so make works on one fixed picture and can run without a hub.
DashboardHubState DashboardHubState::of(const RiotGameDataCoordinator& hub)
{
    DashboardHubState state;
    state.profile = hub.summonerProfile();
    state.isLive = hub.inGameStats().isActive;
    state.lcuState = hub.lcuState();
    state.liveClientState = hub.liveClientState();
    state.restState = hub.restState();
    state.topMasteries = hub.topMasteries();
    state.lastMatch = hub.lastMatchSummary();
    return state;
}

// Depends on its arguments alone. `catalog` may be null: the mastery tiles are then still made,
// with empty icon addresses.
DashboardOverviewContent DashboardOverviewContent::make(const DashboardHubState& state,
                                                        const LeagueItemPriceCatalog* catalog, const QString& locale)
{
    DashboardOverviewContent content;
    content.showsProfileHero = state.profile.has_value();
    // The three pills are present even without a hub, in this order. Only `connected` makes one
    // active; any other state reads as inactive.
    content.pills = {
        {QStringLiteral("riot.status.lcu"), state.lcuState == RiotConnectionState::connected},
        {QStringLiteral("riot.status.live_client"), state.liveClientState == RiotConnectionState::connected},
        {QStringLiteral("riot.status.rest_api"), state.restState == RiotConnectionState::connected},
    };
    for (const auto& mastery : state.topMasteries) {
        content.masteries.push_back({mastery.championId,
                                     catalog ? catalog->championIconURL(mastery.championId) : QUrl(),
                                     masteryLevelText(mastery.level, locale), mastery.formattedPoints(locale)});
    }
    if (state.lastMatch)
        content.lastMatch = lastMatchTexts(*state.lastMatch);
    return content;
}

// Labels and values are string keys, not texts, so the rows do not depend on the locale. A visible
// overlay with no game running gives "active" in the first row and "not_detected" in the second.
std::vector<DashboardStatusRow> dashboardStatusRows(bool overlayVisible, bool gameRunning, bool screenCapture,
                                                    bool accessibility, bool inputMonitoring)
{
    const auto granted = [](bool flag) {
        return flag ? QStringLiteral("app.control.status.granted") : QStringLiteral("app.control.status.missing");
    };
    return {
        {QStringLiteral("app.control.status.overlay"),
         overlayVisible ? QStringLiteral("app.control.status.active") : QStringLiteral("app.control.status.inactive")},
        {QStringLiteral("app.control.status.league"), gameRunning ? QStringLiteral("app.control.status.detected")
                                                                  : QStringLiteral("app.control.status.not_detected")},
        {QStringLiteral("app.control.status.screen_capture"), granted(screenCapture)},
        {QStringLiteral("app.control.status.accessibility"), granted(accessibility)},
        {QStringLiteral("app.control.status.input_monitoring"), granted(inputMonitoring)},
    };
}

// The hero is a child of this object and is deleted with it. It must exist before recompute, which
// updates it. Running both passes here gives the getters valid content before any collaborator is
// set: the signed-out card and the status rows in their negative form.
DashboardOverviewViewModel::DashboardOverviewViewModel(QObject* parent)
    : QObject(parent), locale_(AppResolvedLocaleKey::current()), hero_(new DashboardProfileHeroModel(this))
{
    recompute();
    recomputeStatus();
}

DashboardOverviewViewModel::~DashboardOverviewViewModel()
{
    // Cut while the members still exist. QObject's own destructor would drop these connections
    // only after them, and a signal arriving in between would recompute into destroyed members.
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
}

// The hub is not owned: the QPointer turns null when it is destroyed, so each use of it tests it
// first. The same holds for the overlay and the monitor.
void DashboardOverviewViewModel::setHub(RiotGameDataCoordinator* hub)
{
    if (hub == hub_)
        return;
    hub_ = hub;
    reconnect();
}

void DashboardOverviewViewModel::setOverlay(OverlayCoordinator* overlay)
{
    if (overlay == overlay_)
        return;
    overlay_ = overlay;
    reconnect();
}

void DashboardOverviewViewModel::setPermissionMonitor(PermissionStatusMonitor* monitor)
{
    if (monitor == permissionMonitor_)
        return;
    permissionMonitor_ = monitor;
    reconnect();
}

// Sets the hook for C++ callers. The script value the property returns is left as it was, and no
// signal is sent.
void DashboardOverviewViewModel::setHotkeyRefresh(HotkeyRefresh refresh)
{
    hotkeyRefresh_ = std::move(refresh);
}

void DashboardOverviewViewModel::setHotkeyRefreshValue(const QJSValue& function)
{
    hotkeyRefreshValue_ = function;
    // The lambda keeps its own copy of the function. A value that cannot be called clears the
    // hook, yet the property still returns that value.
    if (function.isCallable())
        hotkeyRefresh_ = [function]() mutable { function.call(); };
    else
        hotkeyRefresh_ = {};
    emit collaboratorsChanged();
}

void DashboardOverviewViewModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    // Only the content holds localised text; the status rows hold keys and need no new pass.
    recompute();
}

void DashboardOverviewViewModel::reconnect()
{
    // One list holds the connections to all collaborators, so replacing one drops and rebuilds
    // them all. Without this step the old object would keep triggering passes, and those kept
    // would be connected twice.
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
    connections_.clear();
    const auto content = [this] { recompute(); };
    const auto status = [this] { recomputeStatus(); };
    if (hub_) {
        // The braced list compiles only while these signals share one signature; a signal with
        // other parameters needs its own connect.
        for (const auto signal :
             {&RiotGameDataCoordinator::summonerProfileChanged, &RiotGameDataCoordinator::inGameStatsChanged,
              &RiotGameDataCoordinator::lcuStateChanged, &RiotGameDataCoordinator::liveClientStateChanged,
              &RiotGameDataCoordinator::restStateChanged, &RiotGameDataCoordinator::topMasteriesChanged,
              &RiotGameDataCoordinator::lastMatchSummaryChanged})
            connections_.push_back(connect(hub_, signal, this, content));
        // Icon addresses depend on the catalog as well as on the hub, so its changes rerun the
        // content pass too.
        if (const auto& catalog = hub_->itemPriceCatalog()) {
            connections_.push_back(connect(catalog.get(), &LeagueItemPriceCatalog::snapshotChanged, this, content));
            connections_.push_back(
                connect(catalog.get(), &LeagueItemPriceCatalog::visualContentRevisionChanged, this, content));
        }
    }
    if (overlay_) {
        connections_.push_back(connect(overlay_, &OverlayCoordinator::isOverlayVisibleChanged, this, status));
        connections_.push_back(connect(overlay_, &OverlayCoordinator::isGameRunningChanged, this, status));
    }
    if (permissionMonitor_) {
        for (const auto signal : {&PermissionStatusMonitor::hasScreenCaptureAccessChanged,
                                  &PermissionStatusMonitor::hasAccessibilityAccessChanged,
                                  &PermissionStatusMonitor::hasListenEventAccessChanged})
            connections_.push_back(connect(permissionMonitor_, signal, this, status));
    }
    // Sent before the two passes, so a handler of this signal still reads the former content and
    // rows; the signals of the passes announce the new ones.
    emit collaboratorsChanged();
    recompute();
    recomputeStatus();
}

void DashboardOverviewViewModel::recompute()
{
    // The catalog pointer is borrowed for this pass only; neither make nor the hero keeps it.
    const LeagueItemPriceCatalog* catalog = hub_ ? hub_->itemPriceCatalog().get() : nullptr;
    const DashboardHubState state = hub_ ? DashboardHubState::of(*hub_) : DashboardHubState{};
    content_ = DashboardOverviewContent::make(state, catalog, locale_);
    // Updated before contentChanged goes out, so that its receivers find the hero and the content
    // in step. The hero signals only a real difference, whereas contentChanged follows every pass.
    hero_->update(state.profile, catalog, state.isLive, locale_);
    emit contentChanged();
}

void DashboardOverviewViewModel::recomputeStatus()
{
    // A missing collaborator counts as false: without a monitor the three permission rows read
    // "missing", without an overlay the first two read "inactive" and "not_detected".
    statusRows_ = dashboardStatusRows(overlay_ && overlay_->isOverlayVisible(), overlay_ && overlay_->isGameRunning(),
                                      permissionMonitor_ && permissionMonitor_->hasScreenCaptureAccess(),
                                      permissionMonitor_ && permissionMonitor_->hasAccessibilityAccess(),
                                      permissionMonitor_ && permissionMonitor_->hasListenEventAccess());
    emit statusChanged();
}

QVariantList DashboardOverviewViewModel::pills() const
{
    QVariantList list;
    for (const auto& pill : content_.pills)
        list.append(QVariantMap{{QStringLiteral("titleKey"), pill.titleKey}, {QStringLiteral("isActive"), pill.isActive}});
    return list;
}

QVariantList DashboardOverviewViewModel::masteries() const
{
    QVariantList list;
    for (const auto& tile : content_.masteries) {
        list.append(QVariantMap{{QStringLiteral("championId"), tile.championId},
                                {QStringLiteral("iconURL"), tile.iconURL},
                                {QStringLiteral("levelText"), tile.levelText},
                                {QStringLiteral("pointsText"), tile.pointsText}});
    }
    return list;
}

// Empty both without a match and for a match without a name; lastMatchHasChampion and hasLastMatch
// tell these apart.
QString DashboardOverviewViewModel::lastMatchChampion() const
{
    return content_.lastMatch ? content_.lastMatch->championName.value_or(QString()) : QString();
}

int DashboardOverviewViewModel::contentRevision() const
{
    // Read straight from the catalog, not from the stored content. Bindings still follow it,
    // because a revision change reruns recompute, which emits contentChanged.
    return hub_ && hub_->itemPriceCatalog() ? hub_->itemPriceCatalog()->visualContentRevision() : 0;
}

QVariantList DashboardOverviewViewModel::statusRows() const
{
    QVariantList list;
    for (const auto& row : statusRows_)
        list.append(QVariantMap{{QStringLiteral("labelKey"), row.labelKey}, {QStringLiteral("valueKey"), row.valueKey}});
    return list;
}

bool DashboardOverviewViewModel::offersPrivacySettings() const
{
    // The answer depends on the probe, which changes with the monitor; hence the property is
    // announced by collaboratorsChanged.
    return SystemPermissions::canOpenPrivacySettings(probeOf(permissionMonitor_));
}

void DashboardOverviewViewModel::refresh()
{
    // Nothing is recomputed here: whatever the hub loads comes back through its change signals.
    // Without a hub the call does nothing.
    if (hub_)
        hub_->refresh();
}

void DashboardOverviewViewModel::openAccessibilitySettings()
{
    SystemPermissions::openPrivacySettings("Privacy_Accessibility", probeOf(permissionMonitor_));
}

void DashboardOverviewViewModel::openInputMonitoringSettings()
{
    SystemPermissions::openPrivacySettings("Privacy_ListenEvent", probeOf(permissionMonitor_));
}

void DashboardOverviewViewModel::refreshPermissions()
{
    SystemPermissions::requestMissingPermissions(true, probeOf(permissionMonitor_));
    // Reading after the request lets the monitor pick up what was just granted; its change signals
    // then rebuild the rows. The hot-key hook below runs with or without a monitor.
    if (permissionMonitor_)
        permissionMonitor_->refresh();
    if (hotkeyRefresh_)
        hotkeyRefresh_();
}

} // namespace lumarok
