#include "app/shell/OverlaySettingsViewModel.h"

#include <cmath>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/Observable.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/permissions/SystemPermissions.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

namespace {

QString qString(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

double overlaySliderOpacity(double configured)
{
    if (!std::isfinite(configured))
        return OverlayConfiguration::defaultGlassOpacity;
    if (configured <= OverlayCoordinator::minimumGlassOpacity)
        return OverlayCoordinator::minimumGlassOpacity;
    if (configured > OverlayCoordinator::maximumGlassOpacity)
        return OverlayCoordinator::maximumGlassOpacity;
    return configured;
}

QString overlayOpacityText(double configured)
{
    return QString::number(std::lround(overlaySliderOpacity(configured) * 100)) + QLatin1Char('%');
}

OverlaySettingsViewModel::OverlaySettingsViewModel(QObject* parent)
    : OverlaySettingsViewModel(Collaborators{}, parent)
{
}

OverlaySettingsViewModel::OverlaySettingsViewModel(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , preferencesStore_(collaborators.preferencesStore ? std::move(collaborators.preferencesStore)
                                                       : std::make_shared<AppPreferencesStore>())
    , probe_(collaborators.probe)
    , catalog_(collaborators.catalog ? *collaborators.catalog : AppStringCatalog::shared())
{
    jungleVisionEnabled_ = preferencesStore_->load().jungleVisionEnabled;
    refreshPermissions();
}

OverlaySettingsViewModel::~OverlaySettingsViewModel() = default;

void OverlaySettingsViewModel::setCoordinator(OverlayCoordinator* coordinator)
{
    if (!coordinator || coordinator_)
        return;
    coordinator_ = coordinator;
    const OverlayConfiguration& configuration = coordinator->configuration();
    glassOpacity_ = overlaySliderOpacity(configuration.glassOpacity);
    editKeyCode_ = configuration.hotkeyKeyCode;
    editModifiers_ = configuration.hotkeyModifiers;
    visibilityKeyCode_ = configuration.visibilityHotkeyKeyCode;
    visibilityModifiers_ = configuration.visibilityHotkeyModifiers;
    connect(coordinator, &OverlayCoordinator::configurationChanged, this, &OverlaySettingsViewModel::followConfiguration);
    connect(coordinator, &OverlayCoordinator::lastErrorMessageChanged, this, &OverlaySettingsViewModel::errorTextChanged);
    emit coordinatorChanged();
    emit glassOpacityChanged();
    emit hotkeysChanged();
    emit widgetStatesChanged();
    emit errorTextChanged();
}

void OverlaySettingsViewModel::setPermissionMonitor(PermissionStatusMonitor* monitor)
{
    if (!monitor || monitor_)
        return;
    monitor_ = monitor;
    for (const auto signal : {&PermissionStatusMonitor::hasScreenCaptureAccessChanged,
                              &PermissionStatusMonitor::hasAccessibilityAccessChanged,
                              &PermissionStatusMonitor::hasListenEventAccessChanged})
        connect(monitor, signal, this, &OverlaySettingsViewModel::refreshPermissions);
    emit permissionMonitorChanged();
    refreshPermissions();
}

PermissionProbe& OverlaySettingsViewModel::probe() const
{
    if (probe_)
        return *probe_;
    return monitor_ ? monitor_->probe() : PermissionProbe::system();
}

void OverlaySettingsViewModel::followConfiguration()
{
    const OverlayConfiguration& configuration = coordinator_->configuration();
    const double shown = overlaySliderOpacity(configuration.glassOpacity);
    assignIfChanged(glassOpacity_, shown, [this] { emit glassOpacityChanged(); });
    // A value the slider cannot show goes back as the slider shows it.
    if (!(shown == configuration.glassOpacity))
        coordinator_->setGlassOpacity(shown);
    bool keysChanged = false;
    const auto follow = [&keysChanged](auto& field, auto value) {
        if (field != value) {
            field = value;
            keysChanged = true;
        }
    };
    follow(editKeyCode_, coordinator_->configuration().hotkeyKeyCode);
    follow(editModifiers_, coordinator_->configuration().hotkeyModifiers);
    follow(visibilityKeyCode_, coordinator_->configuration().visibilityHotkeyKeyCode);
    follow(visibilityModifiers_, coordinator_->configuration().visibilityHotkeyModifiers);
    if (keysChanged)
        emit hotkeysChanged();
    emit widgetStatesChanged();
}

void OverlaySettingsViewModel::setGlassOpacity(double value)
{
    if (!std::isfinite(value) || value == glassOpacity_)
        return;
    glassOpacity_ = value;
    emit glassOpacityChanged();
    if (coordinator_)
        coordinator_->setGlassOpacity(overlaySliderOpacity(value));
}

QString OverlaySettingsViewModel::opacityText() const
{
    return overlayOpacityText(glassOpacity_);
}

QString OverlaySettingsViewModel::errorText() const
{
    if (!coordinator_ || coordinator_->lastErrorMessage().isEmpty())
        return {};
    return LumarokAsyncUIState::failedText(coordinator_->lastErrorMessage(), catalog_, AppResolvedLocaleKey::current());
}

QVariantList OverlaySettingsViewModel::widgetRows() const
{
    QVariantList rows;
    for (const OverlayWidgetKind kind : availableOverlayWidgetKinds())
        rows.append(QVariantMap{{QStringLiteral("kind"), qString(toString(kind))},
                                {QStringLiteral("titleKey"), qString(titleKey(kind))},
                                {QStringLiteral("symbol"), iconName(kind)}});
    return rows;
}

QVariantMap OverlaySettingsViewModel::widgetStates() const
{
    QVariantMap states;
    for (const OverlayWidgetKind kind : availableOverlayWidgetKinds())
        states.insert(qString(toString(kind)), coordinator_ ? coordinator_->isWidgetEnabled(kind) : true);
    return states;
}

void OverlaySettingsViewModel::selectDisplayMode(const QString& mode)
{
    if (coordinator_)
        coordinator_->launchOverlay(mode);
}

void OverlaySettingsViewModel::setAutoStart(bool enabled)
{
    if (coordinator_)
        coordinator_->setAutoStartEnabled(enabled);
}

void OverlaySettingsViewModel::setWidgetEnabled(const QString& kind, bool enabled)
{
    if (coordinator_)
        coordinator_->setWidgetEnabled(kind, enabled);
    // The switch shows the configuration again, also when the write was refused.
    emit widgetStatesChanged();
}

void OverlaySettingsViewModel::recordEditHotkey(int keyCode, double modifiers)
{
    if (takeKey(editKeyCode_, editModifiers_, keyCode, modifiers))
        applyEditHotkey();
}

void OverlaySettingsViewModel::recordVisibilityHotkey(int keyCode, double modifiers)
{
    if (takeKey(visibilityKeyCode_, visibilityModifiers_, keyCode, modifiers))
        applyVisibilityHotkey();
}

bool OverlaySettingsViewModel::takeKey(std::uint16_t& code, std::uint64_t& mask, int keyCode, double modifiers)
{
    const auto newCode = static_cast<std::uint16_t>(keyCode);
    const auto newMask = static_cast<std::uint64_t>(modifiers);
    if (newCode == code && newMask == mask)
        return false;
    code = newCode;
    mask = newMask;
    emit hotkeysChanged();
    return true;
}

void OverlaySettingsViewModel::applyEditHotkey()
{
    if (coordinator_)
        coordinator_->setEditHotkey(editKeyCode_, editModifiers_);
}

void OverlaySettingsViewModel::applyVisibilityHotkey()
{
    if (coordinator_)
        coordinator_->setVisibilityHotkey(visibilityKeyCode_, visibilityModifiers_);
}

void OverlaySettingsViewModel::applyHotkeys()
{
    applyEditHotkey();
    applyVisibilityHotkey();
}

void OverlaySettingsViewModel::applyJungleVisionPreference(bool enabled)
{
    assignIfChanged(jungleVisionEnabled_, enabled, [this] { emit jungleVisionEnabledChanged(); });
    AppPreferences preferences = preferencesStore_->load();
    preferences.jungleVisionEnabled = enabled;
    try {
        preferencesStore_->save(preferences);
    } catch (const std::exception&) {
        // Dropped: the switch keeps its position and the hub is still asked.
    }
    if (coordinator_ && coordinator_->riotGameDataCoordinator())
        coordinator_->riotGameDataCoordinator()->updateJungleVisionActivation();
}

void OverlaySettingsViewModel::refreshPermissions()
{
    PermissionProbe& permissions = probe();
    const bool screenCaptureMissing = !SystemPermissions::screenCaptureGranted(permissions);
    // Input monitoring is asked only when accessibility is missing.
    const bool hotkeysMissing =
        !SystemPermissions::accessibilityGranted(permissions) && !SystemPermissions::inputMonitoringGranted(permissions);
    if (screenCaptureMissing == showsScreenCaptureWarning_ && hotkeysMissing == showsHotkeyWarning_)
        return;
    showsScreenCaptureWarning_ = screenCaptureMissing;
    showsHotkeyWarning_ = hotkeysMissing;
    emit permissionWarningsChanged();
}

QString OverlaySettingsViewModel::iconName(OverlayWidgetKind kind)
{
    switch (kind) {
    case OverlayWidgetKind::statusText: return QStringLiteral("text.alignleft");
    case OverlayWidgetKind::statsPanel: return QStringLiteral("chart.bar.fill");
    case OverlayWidgetKind::miniGraph: return QStringLiteral("chart.xyaxis.line");
    case OverlayWidgetKind::teamGold: return QStringLiteral("dollarsign.circle.fill");
    case OverlayWidgetKind::objectiveTimers: return QStringLiteral("timer");
    case OverlayWidgetKind::spellTracker: return QStringLiteral("bolt.shield.fill");
    case OverlayWidgetKind::allyTracker: return QStringLiteral("person.3.fill");
    case OverlayWidgetKind::tftCompPanel: return QStringLiteral("square.grid.3x3.fill");
    case OverlayWidgetKind::loadingScout: return QStringLiteral("person.text.rectangle.fill");
    case OverlayWidgetKind::minimapTimers: return QStringLiteral("map.circle.fill");
    }
    return {};
}

} // namespace lumarok
