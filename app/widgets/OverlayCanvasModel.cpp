/*
 * Combines two observed objects, the overlay coordinator and the hub, into the state the canvas
 * binds to. Setting either one drops the old connections, stores the new pointer, connects its
 * signals and then recomputes, since the state it already holds is not announced by a signal.
 * updateLayouts() draws on both sources and runs when either changes, while the subtitle depends
 * on the hub and the locale alone. Moves and resizes go the other way: they are handed to the
 * coordinator, and the list follows only once it signals a change.
 */
#include "app/widgets/OverlayCanvasModel.h"

#include "app/core/AppStringCatalog.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/OverlayCoordinator.h"

namespace lumarok {

namespace {

// These names must match the map keys that updateLayouts() writes, or a role would find no value
// in its row.
QStringList layoutRoles()
{
    return {QStringLiteral("layoutId"), QStringLiteral("kind"),  QStringLiteral("originX"),
            QStringLiteral("originY"),  QStringLiteral("width"), QStringLiteral("height")};
}

// The form without braces is still accepted by QUuid::fromString(), so an id given to QML here
// comes back intact in moveWidget() and resizeWidget().
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

std::optional<OverlayWidgetKind> kindOf(const QString& raw)
{
    return overlayWidgetKindFromString(raw.toStdString());
}

QString rawText(OverlayWidgetKind kind)
{
    // The length is passed along because a string_view need not end in a null character.
    const std::string_view raw = toString(kind);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

void disconnectAll(std::vector<QMetaObject::Connection>& connections)
{
    for (const auto& connection : connections)
        QObject::disconnect(connection);
    // Emptied so that the next object's connections start from a clean list instead of piling up
    // behind dead handles.
    connections.clear();
}

} // namespace

// Works out the subtitle at once, so the property has a text before a hub is set; the layout list
// stays empty until a coordinator arrives.
OverlayCanvasModel::OverlayCanvasModel(QObject* parent) : QObject(parent), layouts_(layoutRoles())
{
    updateStatusSubtitle();
}

// Disconnects by hand because QObject's own destructor would do it only after the members the
// slots use are gone.
OverlayCanvasModel::~OverlayCanvasModel()
{
    disconnectAll(coordinatorConnections_);
    disconnectAll(hubConnections_);
}

// Keeps the configuration's order and filters by mode: in TFT only the comp panel can pass, in
// League the kinds of the default branch. Any other mode, such as unknown, gives an empty list.
std::vector<OverlayWidgetLayout> OverlayCanvasModel::visibleLayouts(const OverlayConfiguration& configuration,
                                                                    ActiveGameMode gameMode)
{
    std::vector<OverlayWidgetLayout> out;
    for (const auto& layout : configuration.widgets) {
        if (!layout.isEnabled)
            continue;
        switch (layout.kind) {
        // These kinds get no container in any mode, even when enabled; the minimap timers are
        // decided by showsMinimapTimers() instead.
        case OverlayWidgetKind::spellTracker:
        case OverlayWidgetKind::allyTracker:
        case OverlayWidgetKind::minimapTimers:
            continue;
        case OverlayWidgetKind::tftCompPanel:
            if (gameMode == ActiveGameMode::tft)
                out.push_back(layout);
            continue;
        // A kind added to the enum lands here and is shown in League unless it gets a case of its
        // own.
        default:
            if (gameMode == ActiveGameMode::league)
                out.push_back(layout);
        }
    }
    return out;
}

bool OverlayCanvasModel::showsMinimapTimers(const OverlayConfiguration& configuration,
                                            OverlayDisplayMode displayMode, ActiveGameMode gameMode)
{
    if (displayMode != OverlayDisplayMode::fullscreen || gameMode != ActiveGameMode::league)
        return false;
    // The first minimap layout decides, enabled or not; later ones of that kind are not looked at.
    // A configuration without one shows no layer.
    for (const auto& layout : configuration.widgets)
        if (layout.kind == OverlayWidgetKind::minimapTimers)
            return layout.isEnabled;
    return false;
}

QSizeF OverlayCanvasModel::clampedSize(OverlayWidgetKind kind, double width, double height)
{
    return OverlayCoordinator::clampedWidgetSize(kind, width, height);
}

// The limits apply to the sum, not to the drag: a 200 by 100 widget dragged by (30, -20) asks for
// 230 by 80, and that size is then clamped. The stored layout stays untouched.
QSizeF OverlayCanvasModel::effectiveSize(const OverlayWidgetLayout& layout, QSizeF resizeDelta)
{
    return clampedSize(layout.kind, layout.width + resizeDelta.width(), layout.height + resizeDelta.height());
}

bool OverlayCanvasModel::acceptsHits(OverlayInteractionMode mode, bool interactHeld, OverlayWidgetKind kind)
{
    // Edit mode is tested first, so there neither the hold key nor the kind matters.
    if (mode == OverlayInteractionMode::edit)
        return true;
    return interactHeld && (kind == OverlayWidgetKind::objectiveTimers || kind == OverlayWidgetKind::tftCompPanel);
}

QString OverlayCanvasModel::statusSubtitle(const RiotGameDataCoordinator& hub, const QString& locale)
{
    return statusSubtitle(hub.inGameStats(), hub.liveClientState(), hub.lcuState(), locale);
}

QString OverlayCanvasModel::statusSubtitle(const InGameStatsSnapshot& stats, RiotConnectionState liveClientState,
                                           RiotConnectionState lcuState, const QString& locale)
{
    // An active game whose champion is not known yet falls through to the plain live text below.
    if (stats.isActive && stats.championName) {
        const QString format = AppStringCatalog::localized(QStringLiteral("overlay.widget.status.live_champion"), locale);
        // An empty name still fills the placeholder (the formatter keeps it for a null text).
        const QString name = stats.championName->isNull() ? QStringLiteral("") : *stats.championName;
        return AppStringCatalog::format(format, AppStringCatalog::languageCode(locale), {name});
    }
    // The order ranks the sources: an active game wins over a connected Live Client, and that over
    // a connected League client, so both being connected reads as live_client.
    QString key;
    if (stats.isActive)
        key = QStringLiteral("overlay.widget.status.live");
    else if (liveClientState == RiotConnectionState::connected)
        key = QStringLiteral("overlay.widget.status.live_client");
    else if (lcuState == RiotConnectionState::connected)
        key = QStringLiteral("overlay.widget.status.client_only");
    else
        key = QStringLiteral("overlay.widget.status.subtitle");
    return AppStringCatalog::localized(key, locale);
}

QSizeF OverlayCanvasModel::clampedSize(const QString& kind, double width, double height) const
{
    const auto known = kindOf(kind);
    return known ? clampedSize(*known, width, height) : QSizeF(width, height);
}

bool OverlayCanvasModel::acceptsHits(const QString& kind) const
{
    const auto known = kindOf(kind);
    // Without a coordinator there is no mode to judge by, so the widget takes no clicks.
    if (!known || !coordinator_)
        return false;
    return acceptsHits(coordinator_->interactionMode(), coordinator_->isInteractHeld(), *known);
}

void OverlayCanvasModel::moveWidget(const QString& layoutId, double x, double y)
{
    // Text that is not a valid id parses to a null QUuid, which is passed on as it is.
    if (coordinator_)
        coordinator_->moveWidget(QUuid::fromString(layoutId), x, y);
}

void OverlayCanvasModel::resizeWidget(const QString& layoutId, double width, double height)
{
    if (coordinator_)
        coordinator_->resizeWidget(QUuid::fromString(layoutId), width, height);
}

// Accepts null, which detaches the canvas: the recompute below then empties the list and hides the
// minimap layer. Setting the same object again does nothing, so connections are not doubled.
void OverlayCanvasModel::setCoordinator(OverlayCoordinator* coordinator)
{
    if (coordinator_ == coordinator)
        return;
    disconnectAll(coordinatorConnections_);
    coordinator_ = coordinator;
    if (coordinator) {
        auto& c = coordinatorConnections_;
        // The opacity is part of the configuration, so it is announced with every configuration
        // change, even when its own value stayed the same.
        c.push_back(connect(coordinator, &OverlayCoordinator::configurationChanged, this, [this] {
            updateLayouts();
            emit glassOpacityChanged();
        }));
        c.push_back(connect(coordinator, &OverlayCoordinator::displayModeChanged, this, &OverlayCanvasModel::updateLayouts));
        // One signal serves both the editing and interactHeld properties, so the mode and the hold
        // key both lead to it.
        c.push_back(connect(coordinator, &OverlayCoordinator::interactionModeChanged, this,
                            &OverlayCanvasModel::interactionChanged));
        c.push_back(connect(coordinator, &OverlayCoordinator::isInteractHeldChanged, this,
                            &OverlayCanvasModel::interactionChanged));
    }
    // Runs before the signals below, so their listeners already see the new coordinator's layouts.
    updateLayouts();
    emit coordinatorChanged();
    emit glassOpacityChanged();
    emit interactionChanged();
}

// Follows the same steps as setCoordinator(). Both derived values are recomputed, because the game
// mode filters the layouts and the connection states choose the subtitle.
void OverlayCanvasModel::setHub(RiotGameDataCoordinator* hub)
{
    if (hub_ == hub)
        return;
    disconnectAll(hubConnections_);
    hub_ = hub;
    if (hub) {
        auto& c = hubConnections_;
        c.push_back(connect(hub, &RiotGameDataCoordinator::activeGameModeChanged, this, &OverlayCanvasModel::updateLayouts));
        // The loop works because the three signals share one member pointer type; one with other
        // parameters would need its own connect call.
        for (auto signal : {&RiotGameDataCoordinator::inGameStatsChanged, &RiotGameDataCoordinator::liveClientStateChanged,
                            &RiotGameDataCoordinator::lcuStateChanged})
            c.push_back(connect(hub, signal, this, &OverlayCanvasModel::updateStatusSubtitle));
    }
    updateLayouts();
    updateStatusSubtitle();
    emit hubChanged();
}

void OverlayCanvasModel::setLocale(const QString& locale)
{
    if (locale_ == locale)
        return;
    locale_ = locale;
    updateStatusSubtitle();
    emit localeChanged();
}

double OverlayCanvasModel::glassOpacity() const
{
    return coordinator_ ? coordinator_->configuration().glassOpacity : defaultGlassOpacity;
}

bool OverlayCanvasModel::editing() const
{
    return coordinator_ && coordinator_->interactionMode() == OverlayInteractionMode::edit;
}

bool OverlayCanvasModel::interactHeld() const
{
    return coordinator_ && coordinator_->isInteractHeld();
}

OverlayCoordinator* OverlayCanvasModel::coordinator() const
{
    return coordinator_;
}

RiotGameDataCoordinator* OverlayCanvasModel::hub() const
{
    return hub_;
}

QObject* OverlayCanvasModel::coordinatorObject() const
{
    return coordinator_;
}

void OverlayCanvasModel::setCoordinatorObject(QObject* object)
{
    // The cast gives null for an object of another type, so assigning one from QML clears the
    // coordinator instead of keeping the old one.
    setCoordinator(qobject_cast<OverlayCoordinator*>(object));
}

QObject* OverlayCanvasModel::hubObject() const
{
    return hub_;
}

void OverlayCanvasModel::setHubObject(QObject* object)
{
    // As with the coordinator, an object of the wrong type clears the hub.
    setHub(qobject_cast<RiotGameDataCoordinator*>(object));
}

void OverlayCanvasModel::setTftCoordinator(QObject* object)
{
    if (object == tftCoordinator_)
        return;
    tftCoordinator_ = object;
    emit tftCoordinatorChanged();
}

void OverlayCanvasModel::updateLayouts()
{
    // With no hub the mode is unknown, so no container is shown even when widgets are enabled.
    const ActiveGameMode mode = hub_ ? hub_->activeGameMode() : ActiveGameMode(ActiveGameMode::unknown);
    QList<QVariantMap> rows;
    bool minimap = false;
    if (coordinator_) {
        for (const auto& layout : visibleLayouts(coordinator_->configuration(), mode))
            rows.append({{QStringLiteral("key"), idText(layout.id)},
                         {QStringLiteral("layoutId"), idText(layout.id)},
                         {QStringLiteral("kind"), rawText(layout.kind)},
                         {QStringLiteral("originX"), layout.originX},
                         {QStringLiteral("originY"), layout.originY},
                         {QStringLiteral("width"), layout.width},
                         {QStringLiteral("height"), layout.height}});
        minimap = showsMinimapTimers(coordinator_->configuration(), coordinator_->displayMode(), mode);
    }
    // The rows are handed over on every run, also when empty, so widgets of a previous mode or
    // coordinator disappear.
    layouts_.setRows(std::move(rows));
    // Signalled only on a real change, since this runs for every configuration edit, including
    // moves of other widgets.
    if (minimap != showsMinimapTimers_) {
        showsMinimapTimers_ = minimap;
        emit showsMinimapTimersChanged();
    }
}

void OverlayCanvasModel::updateStatusSubtitle()
{
    QString text = hub_ ? statusSubtitle(*hub_, locale_)
                        : AppStringCatalog::localized(QStringLiteral("overlay.widget.status.subtitle"), locale_);
    // Several hub updates can lead to the same text, for instance new stats for the same champion;
    // the comparison keeps those from reaching QML.
    if (text != statusSubtitle_) {
        statusSubtitle_ = std::move(text);
        emit statusSubtitleChanged();
    }
}

} // namespace lumarok
