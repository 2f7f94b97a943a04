#include "app/shell/OverlaySettingsViewModel.h"

#include <cmath>
#include <utility>

#include <QStringList>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/Observable.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/permissions/SystemPermissions.h"
#include "VedaZiv/Support/Log.h"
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
    , locale_(AppResolvedLocaleKey::current())
{
    jungleVisionEnabled_ = preferencesStore_->load().jungleVisionEnabled;
    refreshPermissions();
}

OverlaySettingsViewModel::~OverlaySettingsViewModel()
{
    // The page left while the slider was held; this page hears nothing of it any more.
    if (coordinator_) {
        disconnect(coordinator_, nullptr, this, nullptr);
        coordinator_->storeGlassOpacity();
    }
}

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
    connect(coordinator, &OverlayCoordinator::configurationChanged, this, &OverlaySettingsViewModel::hotkeyWarningChanged);
    connect(coordinator, &OverlayCoordinator::isEditHotkeyTakenElsewhereChanged, this,
            &OverlaySettingsViewModel::hotkeyWarningChanged);
    emit coordinatorChanged();
    emit hotkeyWarningChanged();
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
        coordinator_->previewGlassOpacity(overlaySliderOpacity(value));
}

void OverlaySettingsViewModel::storeGlassOpacity()
{
    if (coordinator_)
        coordinator_->storeGlassOpacity();
}

QString OverlaySettingsViewModel::opacityText() const
{
    return overlayOpacityText(glassOpacity_);
}

QString OverlaySettingsViewModel::errorText() const
{
    if (jungleVisionSaveFailed_)
        return catalog_.text(QStringLiteral("settings.overlay.jungle_vision.error.save_failed"), locale_);
    if (!coordinator_ || coordinator_->lastErrorMessage().isEmpty())
        return {};
    return LumarokAsyncUIState::failedText(coordinator_->lastErrorMessage(), catalog_, locale_);
}

void OverlaySettingsViewModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    emit localeChanged();
    emit errorTextChanged();
    emit hotkeyNoticeChanged();
    emit hotkeyWarningChanged();
}

void OverlaySettingsViewModel::setRecordingCoordinator(RecordingCoordinator* coordinator)
{
    if (!coordinator || recordingCoordinator_)
        return;
    recordingCoordinator_ = coordinator;
    connect(coordinator, &RecordingCoordinator::settingsChanged, this, &OverlaySettingsViewModel::hotkeyWarningChanged);
    emit recordingCoordinatorChanged();
    emit hotkeyWarningChanged();
}

QString OverlaySettingsViewModel::hotkeyNotice() const
{
    return notice_ ? notice_->text.in(locale_) : QString();
}

QString OverlaySettingsViewModel::hotkeyWarning() const
{
    if (!coordinator_)
        return {};
    QStringList lines;
    const auto assignments = hotkeyAssignments(
        recordingCoordinator_ ? &recordingCoordinator_->settings() : nullptr, &coordinator_->configuration());
    for (const HotkeyConflict& conflict : hotkeyConflicts(assignments)) {
        // Every pair with a recording key that the overlay is part of.
        const bool ours = conflict.served == HotkeyFunction::overlayEdit || conflict.served == HotkeyFunction::overlayHold;
        if (ours)
            lines.append(hotkeyConflictNotice(conflict).in(locale_));
    }
    const OverlayConfiguration& configuration = coordinator_->configuration();
    if (needsModifier(HotkeyFunction::overlayEdit, {configuration.hotkeyKeyCode, configuration.hotkeyModifiers}))
        lines.append(storedHotkeyNeedsModifierNotice(HotkeyFunction::overlayEdit).in(locale_));
    else if (coordinator_->isEditHotkeyTakenElsewhere())
        lines.append(HotkeyNotice{"settings.overlay.hotkey.taken_elsewhere", {}}.in(locale_));
    return lines.join(QLatin1Char('\n'));
}

void OverlaySettingsViewModel::setNotice(std::optional<Notice> notice)
{
    if (notice == notice_)
        return;
    notice_ = std::move(notice);
    emit hotkeyNoticeChanged();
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
    if (takeKey(HotkeyFunction::overlayEdit, editKeyCode_, editModifiers_, keyCode, modifiers))
        applyEditHotkey();
}

void OverlaySettingsViewModel::recordVisibilityHotkey(int keyCode, double modifiers)
{
    if (takeKey(HotkeyFunction::overlayHold, visibilityKeyCode_, visibilityModifiers_, keyCode, modifiers))
        applyVisibilityHotkey();
}

bool OverlaySettingsViewModel::takeKey(HotkeyFunction function, std::uint16_t& code, std::uint64_t& mask, int keyCode,
                                       double modifiers)
{
    const auto newCode = static_cast<std::uint16_t>(keyCode);
    const auto newMask = static_cast<std::uint64_t>(modifiers);
    if (needsModifier(function, {newCode, newMask})) {
        setNotice(Notice{true, hotkeyNeedsModifierNotice()});
        return false;
    }
    const auto holder = hotkeyHolder(
        function, {newCode, newMask},
        hotkeyAssignments(recordingCoordinator_ ? &recordingCoordinator_->settings() : nullptr,
                          coordinator_ ? &coordinator_->configuration() : nullptr));
    if (holder) {
        setNotice(Notice{true, hotkeyTakenNotice(*holder)});
        return false;
    }
    setNotice(std::nullopt);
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
    if (!coordinator_)
        return;
    applyEditHotkey();
    applyVisibilityHotkey();
    setNotice(Notice{false, {"settings.overlay.hotkey.applied", {}}});
}

void OverlaySettingsViewModel::applyJungleVisionPreference(bool enabled)
{
    AppPreferences preferences = preferencesStore_->load();
    preferences.jungleVisionEnabled = enabled;
    bool failed = false;
    try {
        preferencesStore_->save(preferences);
    } catch (const std::exception& error) {
        failed = true;
        vedaziv::log::logger("quillmore.Lumarok", "OverlaySettings")
            ->error("Jungle-Vision-Einstellung speichern fehlgeschlagen: {}", error.what());
    }
    // The switch keeps its new place for this run, as the auto-start switch does; the error
    // line says it was not stored. The hub is asked either way.
    assignIfChanged(jungleVisionEnabled_, enabled, [this] { emit jungleVisionEnabledChanged(); });
    assignIfChanged(jungleVisionSaveFailed_, failed, [this] { emit errorTextChanged(); });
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
