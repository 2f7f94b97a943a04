/*
 * Backs the overlay settings page: it keeps its own copies of the slider value, the two key
 * combinations and the jungle vision switch, and turns failures and key conflicts into texts. The
 * page's changes go to the overlay coordinator or the preferences store, and the coordinator's
 * configurationChanged comes back through followConfiguration, which brings the copies in line.
 * Layout saves asked for by the page run inside savingFrom, so that the result arriving in
 * layoutSaveAttempted is charged to the control behind it. The overlay coordinator, the recording
 * coordinator and the permission monitor are each taken once and may arrive after construction.
 */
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
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

double overlaySliderOpacity(double configured)
{
    // NaN fails both comparisons below and would be returned as it is. Infinities also become the
    // default here instead of being clamped to a limit.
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
    // Clamps first, then rounds to a whole percent: 0.724, if inside the limits, becomes 72.4 and
    // is shown as 72%.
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
    // Read from the store once; afterwards only applyJungleVisionPreference changes the field.
    jungleVisionEnabled_ = preferencesStore_->load().jungleVisionEnabled;
    // No monitor is set yet, so this first check uses the collaborators' probe or else the
    // system's.
    refreshPermissions();
}

OverlaySettingsViewModel::~OverlaySettingsViewModel()
{
    // The page left while the slider was held; this page hears nothing of it any more.
    if (coordinator_) {
        // Has to come before the store, whose signals would otherwise reach an object under
        // destruction and make it emit in turn.
        disconnect(coordinator_, nullptr, this, nullptr);
        coordinator_->storeGlassOpacity();
    }
}

void OverlaySettingsViewModel::setCoordinator(OverlayCoordinator* coordinator)
{
    // One coordinator for the page's life; taking another would leave the first one's connections
    // in place.
    if (!coordinator || coordinator_)
        return;
    coordinator_ = coordinator;
    const OverlayConfiguration& configuration = coordinator->configuration();
    // Only the shown value is clamped here. An opacity outside the limits is not written back
    // until followConfiguration runs.
    glassOpacity_ = overlaySliderOpacity(configuration.glassOpacity);
    editKeyCode_ = configuration.hotkeyKeyCode;
    editModifiers_ = configuration.hotkeyModifiers;
    visibilityKeyCode_ = configuration.visibilityHotkeyKeyCode;
    visibilityModifiers_ = configuration.visibilityHotkeyModifiers;
    connect(coordinator, &OverlayCoordinator::configurationChanged, this, &OverlaySettingsViewModel::followConfiguration);
    for (const auto signal : {&OverlayCoordinator::layoutSaveFailedChanged, &OverlayCoordinator::autoStartSaveFailedChanged,
                              &OverlayCoordinator::layoutDamagedChanged})
        connect(coordinator, signal, this, &OverlaySettingsViewModel::errorTextChanged);
    // Reports only the attempts made from here on, which is why an earlier failure is read from
    // the coordinator's flag below.
    connect(coordinator, &OverlayCoordinator::layoutSaveAttempted, this, &OverlaySettingsViewModel::layoutSaveAttempted);
    // A save that failed before the page was made was asked for by none of its controls.
    if (coordinator->layoutSaveFailed())
        layoutFailures_.insert(LayoutPlace::control);
    connect(coordinator, &OverlayCoordinator::configurationChanged, this, &OverlaySettingsViewModel::hotkeyWarningChanged);
    connect(coordinator, &OverlayCoordinator::isEditHotkeyTakenElsewhereChanged, this,
            &OverlaySettingsViewModel::hotkeyWarningChanged);
    // Sent after all fields are filled, so a handler of the first signal already reads the
    // complete state.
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
    // The monitor may bring another probe, so the warnings are worked out again at once rather
    // than at its next change.
    refreshPermissions();
}

// The collaborators' probe wins over the monitor's, and the system's is the last resort. Looked up
// at each refresh, because setPermissionMonitor can change the answer.
PermissionProbe& OverlaySettingsViewModel::probe() const
{
    if (probe_)
        return *probe_;
    return monitor_ ? monitor_->probe() : PermissionProbe::system();
}

void OverlaySettingsViewModel::followConfiguration()
{
    const OverlayConfiguration& configuration = coordinator_->configuration();
    // A stored value above the maximum is shown as the maximum, differs from the stored one and is
    // written back. If that write raises configurationChanged again, the second run finds both
    // equal and stops. A stored NaN is replaced as well, since it equals nothing.
    const double shown = overlaySliderOpacity(configuration.glassOpacity);
    assignIfChanged(glassOpacity_, shown, [this] { emit glassOpacityChanged(); });
    // A value the slider cannot show goes back as the slider shows it.
    if (!(shown == configuration.glassOpacity))
        savingFrom(LayoutPlace::appearance, [this, shown] { coordinator_->setGlassOpacity(shown); });
    followKeys();
    emit widgetStatesChanged();
}

// Copies the stored keys into the page's fields and sends at most one signal for all four. It
// serves both to follow the configuration and to undo a key whose save failed. The callers make
// sure that coordinator_ is set.
void OverlaySettingsViewModel::followKeys()
{
    bool keysChanged = false;
    // Generic because key codes and modifier masks are integers of different widths.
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
}

void OverlaySettingsViewModel::setGlassOpacity(double value)
{
    // NaN has to be stopped here: it never equals the current value, so each call would count as a
    // change.
    if (!std::isfinite(value) || value == glassOpacity_)
        return;
    glassOpacity_ = value;
    emit glassOpacityChanged();
    // The field keeps the value as given, while the coordinator gets it within the limits. Storing
    // is left to storeGlassOpacity, so a drag need not save at each step.
    if (coordinator_)
        coordinator_->previewGlassOpacity(overlaySliderOpacity(value));
}

void OverlaySettingsViewModel::storeGlassOpacity()
{
    if (coordinator_)
        savingFrom(LayoutPlace::appearance, [this] { coordinator_->storeGlassOpacity(); });
}

QString OverlaySettingsViewModel::opacityText() const
{
    return overlayOpacityText(glassOpacity_);
}

// The one source of both errorTexts and errorText: the table's order is the order of the joined
// lines, and its place names are the keys of the map. The texts are made at each call, so after a
// change of language a signal is enough.
QList<std::pair<QString, QString>> OverlaySettingsViewModel::failureLines() const
{
    const auto layout = [this](LayoutPlace at) { return layoutFailures_.contains(at); };
    const struct {
        const char* place;
        bool failed;
        const char* key;
    } places[] = {
        {"layoutDamaged", coordinator_ && coordinator_->layoutDamaged(), "overlay.error.layout_damaged"},
        {"control", layout(LayoutPlace::control), "overlay.error.layout_save_failed"},
        {"autoStart", coordinator_ && coordinator_->autoStartSaveFailed(), "overlay.error.autostart_save_failed"},
        {"widgets", layout(LayoutPlace::widgets), "overlay.error.layout_save_failed"},
        {"jungleVision", jungleVisionSaveFailed_, "settings.overlay.jungle_vision.error.save_failed"},
        {"appearance", layout(LayoutPlace::appearance), "overlay.error.layout_save_failed"},
        {"hotkeys", layout(LayoutPlace::hotkeys), "overlay.error.layout_save_failed"},
    };
    QList<std::pair<QString, QString>> lines;
    for (const auto& place : places)
        if (place.failed)
            lines.append({QString::fromLatin1(place.place),
                          LumarokAsyncUIState::failedText(QString::fromLatin1(place.key), catalog_, locale_)});
    return lines;
}

QVariantMap OverlaySettingsViewModel::errorTexts() const
{
    QVariantMap texts;
    // A place without a failure has no entry at all, rather than an empty text.
    for (const auto& [place, text] : failureLines())
        texts.insert(place, text);
    return texts;
}

QString OverlaySettingsViewModel::errorText() const
{
    QStringList lines;
    for (const auto& line : failureLines())
        lines.append(line.second);
    return lines.join(QLatin1Char('\n'));
}

// Runs `save` with `place` as the control to blame and returns false if a failed attempt was
// reported meanwhile; no attempt at all counts as success. This relies on the coordinator
// reporting before `save` returns.
bool OverlaySettingsViewModel::savingFrom(LayoutPlace place, const std::function<void()>& save)
{
    const auto outerPlace = std::exchange(savingFrom_, place);
    const bool outerFailed = std::exchange(failedWhileSaving_, false);
    save();
    const bool failed = failedWhileSaving_;
    savingFrom_ = outerPlace;
    // Hands a failure on to an enclosing call. In applyHotkeys, if the edit key fails and the hold
    // key succeeds, the outer flag becomes true after the first and stays true after the second,
    // so the outer call returns false.
    failedWhileSaving_ = outerFailed || failed;
    return !failed;
}

void OverlaySettingsViewModel::layoutSaveAttempted(bool saved)
{
    // One successful save clears the failures of every place, not just of the one saving.
    // failedWhileSaving_ is left alone, so an earlier failure inside the same savingFrom still
    // counts.
    if (saved) {
        if (!layoutFailures_.empty()) {
            layoutFailures_.clear();
            emit errorTextChanged();
        }
        return;
    }
    // Set even if the place has already failed before: savingFrom must hear of each failure, while
    // errorTextChanged is sent only for a newly failed place.
    failedWhileSaving_ = true;
    // Saves the page did not ask for: the overlay's own edits, leaving edit mode, the end
    // of a game.
    if (layoutFailures_.insert(savingFrom_.value_or(LayoutPlace::control)).second)
        emit errorTextChanged();
}

void OverlaySettingsViewModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    // The notice is held as catalog keys and the other texts are built on reading, so nothing has
    // to be translated again here.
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
    // Until this is set, the recording keys are missing from the assignments, and neither takeKey
    // nor hotkeyWarning can see a clash with them.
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
        // Looking at the served side is enough, because an overlay key wins over a recording key.
        // The pair left out is the recording start and stop keys sharing one combination.
        if (ours)
            lines.append(hotkeyConflictNotice(conflict).in(locale_));
    }
    const OverlayConfiguration& configuration = coordinator_->configuration();
    // At most one of these two lines appears: a key that lacks its modifier is not taken in the
    // first place, so whether another program holds it does not matter.
    if (needsModifier(HotkeyFunction::overlayEdit, {configuration.hotkeyKeyCode, configuration.hotkeyModifiers}))
        lines.append(storedHotkeyNeedsModifierNotice(HotkeyFunction::overlayEdit).in(locale_));
    else if (coordinator_->isEditHotkeyTakenElsewhere())
        lines.append(HotkeyNotice{"settings.overlay.hotkey.taken_elsewhere", {}}.in(locale_));
    return lines.join(QLatin1Char('\n'));
}

void OverlaySettingsViewModel::setNotice(std::optional<Notice> notice)
{
    // The same refusal twice in a row sends no second signal.
    if (notice == notice_)
        return;
    notice_ = std::move(notice);
    emit hotkeyNoticeChanged();
}

QVariantList OverlaySettingsViewModel::widgetRows() const
{
    QVariantList rows;
    // The `kind` string is also the key in widgetStates and the name setWidgetEnabled expects, so
    // the three have to stay in step.
    for (const OverlayWidgetKind kind : availableOverlayWidgetKinds())
        rows.append(QVariantMap{{QStringLiteral("kind"), qString(toString(kind))},
                                {QStringLiteral("titleKey"), qString(titleKey(kind))},
                                {QStringLiteral("symbol"), iconName(kind)}});
    return rows;
}

QVariantMap OverlaySettingsViewModel::widgetStates() const
{
    QVariantMap states;
    // Without a coordinator each widget reads as switched on.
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
    // Not wrapped in savingFrom, because a failure of this save has its own flag in the
    // coordinator and its own line in failureLines.
    if (coordinator_)
        coordinator_->setAutoStartEnabled(enabled);
}

void OverlaySettingsViewModel::setWidgetEnabled(const QString& kind, bool enabled)
{
    if (coordinator_)
        savingFrom(LayoutPlace::widgets, [&] { coordinator_->setWidgetEnabled(kind, enabled); });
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

// Checks a captured key and, if it is accepted and new, writes it through `code` and `mask` into
// the page's fields. True means that the caller still has to store it; false covers both a
// refusal, which leaves the fields untouched, and a key that is already set.
bool OverlaySettingsViewModel::takeKey(HotkeyFunction function, std::uint16_t& code, std::uint64_t& mask, int keyCode,
                                       double modifiers)
{
    // The cast keeps the low 16 bits, so the key code has to lie within 0 to 65535. The mask
    // arrives as a double, which holds whole numbers exactly up to 2^53, and must not be negative.
    const auto newCode = static_cast<std::uint16_t>(keyCode);
    const auto newMask = static_cast<std::uint64_t>(modifiers);
    if (needsModifier(function, {newCode, newMask})) {
        setNotice(Notice{true, hotkeyNeedsModifierNotice()});
        return false;
    }
    // Compared with what the coordinators hold, not with the page's fields. The function's own
    // entry does not count, so recording its present key again is no clash.
    const auto holder = hotkeyHolder(
        function, {newCode, newMask},
        hotkeyAssignments(recordingCoordinator_ ? &recordingCoordinator_->settings() : nullptr,
                          coordinator_ ? &coordinator_->configuration() : nullptr));
    if (holder) {
        setNotice(Notice{true, hotkeyTakenNotice(*holder)});
        return false;
    }
    // Comes before the comparison below, so that pressing the present key again also clears an
    // earlier refusal.
    setNotice(std::nullopt);
    if (newCode == code && newMask == mask)
        return false;
    code = newCode;
    mask = newMask;
    emit hotkeysChanged();
    return true;
}

// Without a coordinator nothing is stored and the field keeps the recorded key, until
// setCoordinator overwrites it with the configured one.
void OverlaySettingsViewModel::applyEditHotkey()
{
    // A key that was not stored is taken back: the fields show the stored one again.
    if (coordinator_
        && !savingFrom(LayoutPlace::hotkeys, [this] { coordinator_->setEditHotkey(editKeyCode_, editModifiers_); }))
        followKeys();
}

void OverlaySettingsViewModel::applyVisibilityHotkey()
{
    if (coordinator_
        && !savingFrom(LayoutPlace::hotkeys,
                       [this] { coordinator_->setVisibilityHotkey(visibilityKeyCode_, visibilityModifiers_); }))
        followKeys();
}

void OverlaySettingsViewModel::applyHotkeys()
{
    if (!coordinator_)
        return;
    // The outer savingFrom joins the results of the two inner ones. The hold key is tried even if
    // the edit key failed.
    const bool stored = savingFrom(LayoutPlace::hotkeys, [this] {
        applyEditHotkey();
        applyVisibilityHotkey();
    });
    // Keys that were not stored are not confirmed: the group's line says why.
    if (stored)
        setNotice(Notice{false, {"settings.overlay.hotkey.applied", {}}});
    else
        setNotice(std::nullopt);
}

void OverlaySettingsViewModel::applyJungleVisionPreference(bool enabled)
{
    // Loads the stored preferences afresh and changes one field, so that saving does not put back
    // old values of the others.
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
    // The switch shows what is stored, which is what the hub goes by: back to the stored
    // value when the save failed, and the line says so. The hub is asked either way.
    const bool shown = failed ? preferencesStore_->load().jungleVisionEnabled : enabled;
    assignIfChanged(jungleVisionEnabled_, shown, [this] { emit jungleVisionEnabledChanged(); });
    // A later save that succeeds also takes the earlier failure's line away.
    assignIfChanged(jungleVisionSaveFailed_, failed, [this] { emit errorTextChanged(); });
    // Has to follow the save, because the hub reads the stored value and not this switch.
    if (coordinator_ && coordinator_->riotGameDataCoordinator())
        coordinator_->riotGameDataCoordinator()->updateJungleVisionActivation();
}

void OverlaySettingsViewModel::refreshPermissions()
{
    // Either accessibility or input monitoring is enough for the keys: with the first missing and
    // the second granted, there is no hotkey warning.
    PermissionProbe& permissions = probe();
    const bool screenCaptureMissing = !SystemPermissions::screenCaptureGranted(permissions);
    // Input monitoring is asked only when accessibility is missing.
    const bool hotkeysMissing =
        !SystemPermissions::accessibilityGranted(permissions) && !SystemPermissions::inputMonitoringGranted(permissions);
    if (screenCaptureMissing == showsScreenCaptureWarning_ && hotkeysMissing == showsHotkeyWarning_)
        return;
    // Both flags are set before the one signal, so a handler never sees a new value beside an old
    // one.
    showsScreenCaptureWarning_ = screenCaptureMissing;
    showsHotkeyWarning_ = hotkeysMissing;
    emit permissionWarningsChanged();
}

QString OverlaySettingsViewModel::iconName(OverlayWidgetKind kind)
{
    // No default case, so that a compiler can point out a widget kind without a symbol; a value
    // outside the cases gives an empty name.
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
