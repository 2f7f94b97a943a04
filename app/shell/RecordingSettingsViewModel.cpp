/*
 * Lets a page edit a working copy of the recording settings and start or stop a recording through
 * the coordinator. A captured key changes only the copy; apply() and the enable switch send the
 * whole copy through applyCopy(), and the coordinator's settingsChanged overwrites the copy with
 * what it holds. The notice answers the last capture or apply, while the warning is worked out
 * from the coordinator's settings, not from the copy. A start or stop sets operationUnderWay_,
 * which turns both buttons off until followOperation() finds the recording service no longer busy.
 */
#include "app/shell/RecordingSettingsViewModel.h"

#include <utility>

#include <QFileInfo>
#include <QStringList>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

RecordingButtons recordingButtons(bool enabledInCopy, bool isRecording, bool operationUnderWay)
{
    // Start comes first, then stop. Stop does not ask for the enabled flag, so a running recording
    // can still be ended after the switch goes off: (false, true, false) gives {false, true}. With
    // an operation under way both are false.
    return {enabledInCopy && !isRecording && !operationUnderWay, isRecording && !operationUnderWay};
}

RecordingSettingsViewModel::RecordingSettingsViewModel(QObject* parent)
    : RecordingSettingsViewModel(nullptr, parent)
{
}

RecordingSettingsViewModel::RecordingSettingsViewModel(const AppStringCatalog* catalog, QObject* parent)
    : QObject(parent)
    , catalog_(catalog ? *catalog : AppStringCatalog::shared())
    , locale_(AppResolvedLocaleKey::current())
{
}

RecordingSettingsViewModel::~RecordingSettingsViewModel() = default;

void RecordingSettingsViewModel::setCoordinator(RecordingCoordinator* coordinator)
{
    if (!coordinator || coordinator_)
        return;
    coordinator_ = coordinator;
    // Assigned directly instead of through setWorkingCopy(), because the signals at the end
    // announce everything at once, also when the settings equal the defaults.
    settings_ = coordinator->settings();
    // This replaces the whole copy, so captured keys that were not applied yet are lost when the
    // coordinator's settings change.
    connect(coordinator, &RecordingCoordinator::settingsChanged, this,
            [this] { setWorkingCopy(coordinator_->settings()); });
    connect(coordinator, &RecordingCoordinator::isRecordingChanged, this, &RecordingSettingsViewModel::buttonsChanged);
    connect(coordinator, &RecordingCoordinator::lastSavedURLChanged, this, &RecordingSettingsViewModel::lastSavedChanged);
    connect(coordinator, &RecordingCoordinator::lastErrorMessageChanged, this,
            &RecordingSettingsViewModel::errorTextChanged);
    connect(coordinator, &RecordingCoordinator::settingsSaveFailedChanged, this,
            &RecordingSettingsViewModel::settingsErrorChanged);
    connect(coordinator, &RecordingCoordinator::settingsChanged, this, &RecordingSettingsViewModel::hotkeyWarningChanged);
    connect(coordinator, &RecordingCoordinator::hotkeyGrabsChanged, this,
            &RecordingSettingsViewModel::hotkeyWarningChanged);
    // After the coordinator has copied the service's state (it connected first).
    connect(&coordinator->recordingService(), &GameRecordingService::operationFinished, this,
            &RecordingSettingsViewModel::followOperation);
    emit coordinatorChanged();
    emit workingCopyChanged();
    emit buttonsChanged();
    emit lastSavedChanged();
    emit errorTextChanged();
    emit settingsErrorChanged();
    emit hotkeyWarningChanged();
}

void RecordingSettingsViewModel::setOverlayCoordinator(OverlayCoordinator* coordinator)
{
    if (!coordinator || overlayCoordinator_)
        return;
    overlayCoordinator_ = coordinator;
    connect(coordinator, &OverlayCoordinator::configurationChanged, this,
            &RecordingSettingsViewModel::hotkeyWarningChanged);
    emit overlayCoordinatorChanged();
    emit hotkeyWarningChanged();
}

RecordingButtons RecordingSettingsViewModel::buttons() const
{
    return recordingButtons(settings_.isEnabled, coordinator_ && coordinator_->isRecording(), operationUnderWay_);
}

void RecordingSettingsViewModel::setWorkingCopy(const RecordingSettings& settings)
{
    if (settings == settings_)
        return;
    // Taken before the assignment, since the buttons depend on this one field of the copy and are
    // announced only when it flips.
    const bool wasEnabled = settings_.isEnabled;
    settings_ = settings;
    emit workingCopyChanged();
    if (wasEnabled != settings_.isEnabled)
        emit buttonsChanged();
}

QString RecordingSettingsViewModel::lastSavedFileName() const
{
    if (!coordinator_ || coordinator_->lastSavedURL().isEmpty())
        return {};
    return QFileInfo(coordinator_->lastSavedURL().toLocalFile()).fileName();
}

QString RecordingSettingsViewModel::errorText() const
{
    if (!coordinator_ || !coordinator_->lastErrorMessage())
        return {};
    return LumarokAsyncUIState::failedText(*coordinator_->lastErrorMessage(), catalog_, locale_);
}

bool RecordingSettingsViewModel::settingsErrorAtApply() const
{
    // The flag lives as a dynamic property on the coordinator, so a page made later still finds
    // where the failed save was asked from. Never set, it reads as false, which stands for the
    // enable switch.
    return coordinator_ && coordinator_->property(askedByApplyProperty).toBool();
}

QString RecordingSettingsViewModel::settingsErrorText() const
{
    if (!coordinator_ || !coordinator_->settingsSaveFailed())
        return {};
    return LumarokAsyncUIState::failedText(QStringLiteral("settings.recording.error.save_failed"), catalog_, locale_);
}

void RecordingSettingsViewModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    emit localeChanged();
    // The texts are rendered from their keys on each read, so the view only has to be told to read
    // them again.
    emit errorTextChanged();
    emit settingsErrorChanged();
    emit hotkeyNoticeChanged();
    emit hotkeyWarningChanged();
}

QString RecordingSettingsViewModel::hotkeyNotice() const
{
    return notice_ ? notice_->text.in(locale_) : QString();
}

QString RecordingSettingsViewModel::hotkeyWarning() const
{
    if (!coordinator_)
        return {};
    const RecordingSettings& stored = coordinator_->settings();
    QStringList lines;
    const auto assignments =
        hotkeyAssignments(&stored, overlayCoordinator_ ? &overlayCoordinator_->configuration() : nullptr);
    // The assignments cover the overlay's keys too; a conflict is listed only when a recording key
    // is on one of its sides, so one between two overlay keys is left out.
    for (const HotkeyConflict& conflict : hotkeyConflicts(assignments)) {
        const bool ours = conflict.served == HotkeyFunction::recordingStart || conflict.served == HotkeyFunction::recordingStop
            || conflict.idle == HotkeyFunction::recordingStart || conflict.idle == HotkeyFunction::recordingStop;
        if (ours)
            lines.append(hotkeyConflictNotice(conflict).in(locale_));
    }
    // A stored key can lack the modifier that recordHotkey() demands, because that check covers
    // only keys captured here.
    for (const auto& [key, function] :
         {std::pair{StoredKeyCombination{stored.startKeyCode, stored.startModifiers}, HotkeyFunction::recordingStart},
          std::pair{StoredKeyCombination{stored.stopKeyCode, stored.stopModifiers}, HotkeyFunction::recordingStop}}) {
        if (needsModifier(function, key))
            lines.append(storedHotkeyNeedsModifierNotice(function).in(locale_));
    }
    const RecordingHotkeyGrabs grabs = coordinator_->hotkeyGrabs();
    for (const auto& [grab, function] : {std::pair{grabs.start, HotkeyFunction::recordingStart},
                                          std::pair{grabs.stop, HotkeyFunction::recordingStop}}) {
        // The other grab results add no line.
        if (grab == RecordingHotkeyGrab::refusedByOtherProgram)
            lines.append(HotkeyNotice{"settings.recording.hotkeys.taken_elsewhere", {hotkeyFunctionKey(function)}}.in(locale_));
    }
    // Conflicts come first, then missing modifiers, then refused grabs. With one conflict and a
    // refused stop key the text has two lines; with no lines it is empty, which means no warning.
    return lines.join(QLatin1Char('\n'));
}

void RecordingSettingsViewModel::setNotice(std::optional<Notice> notice)
{
    if (notice == notice_)
        return;
    notice_ = std::move(notice);
    emit hotkeyNoticeChanged();
}

void RecordingSettingsViewModel::setEnabled(bool enabled)
{
    RecordingSettings changed = settings_;
    changed.isEnabled = enabled;
    // The copy must change first, because applyCopy() sends the copy. Keys captured but not yet
    // applied are therefore sent along with the switch.
    setWorkingCopy(changed);
    applyCopy(false);
}

void RecordingSettingsViewModel::recordStartHotkey(int keyCode, double modifiers)
{
    recordHotkey(HotkeyFunction::recordingStart, keyCode, modifiers);
}

void RecordingSettingsViewModel::recordStopHotkey(int keyCode, double modifiers)
{
    recordHotkey(HotkeyFunction::recordingStop, keyCode, modifiers);
}

void RecordingSettingsViewModel::recordHotkey(HotkeyFunction function, int keyCode, double modifiers)
{
    // QML passes numbers as doubles, which hold whole values exactly up to 2^53; the mask becomes
    // an integer again here so that it compares bit for bit.
    const StoredKeyCombination key{static_cast<std::uint16_t>(keyCode), static_cast<std::uint64_t>(modifiers)};
    // Both checks come before any change, so a refused key leaves the copy as it was and only the
    // notice tells of it.
    if (needsModifier(function, key)) {
        setNotice(Notice{true, hotkeyNeedsModifierNotice()});
        return;
    }
    // Against the other key of the copy and the overlay's keys as they are stored.
    const auto holder = hotkeyHolder(
        function, key, hotkeyAssignments(&settings_, overlayCoordinator_ ? &overlayCoordinator_->configuration() : nullptr));
    if (holder) {
        setNotice(Notice{true, hotkeyTakenNotice(*holder)});
        return;
    }
    // An accepted key clears the notice of an earlier refusal. It stays in the copy until apply()
    // or setEnabled() sends it.
    setNotice(std::nullopt);
    RecordingSettings changed = settings_;
    if (function == HotkeyFunction::recordingStart) {
        changed.startKeyCode = key.keyCode;
        changed.startModifiers = key.modifiers;
    } else {
        changed.stopKeyCode = key.keyCode;
        changed.stopModifiers = key.modifiers;
    }
    setWorkingCopy(changed);
}

void RecordingSettingsViewModel::apply()
{
    if (!coordinator_)
        return;
    // A save that failed confirms nothing: its line beside the button says so.
    if (applyCopy(true))
        setNotice(Notice{false, {"settings.recording.hotkeys.applied", {}}});
    else
        setNotice(std::nullopt);
}

bool RecordingSettingsViewModel::applyCopy(bool fromApply)
{
    if (!coordinator_)
        return false;
    // The result is read right after this call, so the coordinator must have tried the save by the
    // time it returns.
    coordinator_->updateSettings(settings_);
    const bool failed = coordinator_->settingsSaveFailed();
    // The origin is noted only for a failure, as it decides where the line stands. If the switch's
    // save failed before and apply's fails now, the coordinator's failed state stays true, so the
    // move from one place to the other is announced here.
    if (failed && fromApply != settingsErrorAtApply()) {
        coordinator_->setProperty(askedByApplyProperty, fromApply);
        emit settingsErrorChanged();
    }
    return !failed;
}

void RecordingSettingsViewModel::start()
{
    if (!coordinator_ || !canStart())
        return;
    // Set before the coordinator is called, so the buttons are off from the first moment and an
    // operationFinished sent during the call is already followed.
    operationUnderWay_ = true;
    emit buttonsChanged();
    coordinator_->startRecording();
    // Covers a start that left the service idle, for example one that ended at once; without this
    // call the buttons would wait for a finish signal that may not come.
    followOperation();
}

void RecordingSettingsViewModel::stop()
{
    if (!coordinator_ || !canStop())
        return;
    operationUnderWay_ = true;
    emit buttonsChanged();
    coordinator_->stopRecording();
    followOperation();
}

void RecordingSettingsViewModel::followOperation()
{
    // operationFinished also arrives for operations not begun on this page, which the first test
    // ignores. While the service is still busy the buttons stay off until a later signal.
    if (!operationUnderWay_ || !coordinator_ || coordinator_->recordingService().isBusy())
        return;
    operationUnderWay_ = false;
    emit buttonsChanged();
}

} // namespace lumarok
