#include "app/shell/RecordingSettingsViewModel.h"

#include <QFileInfo>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

RecordingButtons recordingButtons(bool enabledInCopy, bool isRecording, bool operationUnderWay)
{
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
    settings_ = coordinator->settings();
    connect(coordinator, &RecordingCoordinator::settingsChanged, this,
            [this] { setWorkingCopy(coordinator_->settings()); });
    connect(coordinator, &RecordingCoordinator::isRecordingChanged, this, &RecordingSettingsViewModel::buttonsChanged);
    connect(coordinator, &RecordingCoordinator::lastSavedURLChanged, this, &RecordingSettingsViewModel::lastSavedChanged);
    connect(coordinator, &RecordingCoordinator::lastErrorMessageChanged, this,
            &RecordingSettingsViewModel::errorTextChanged);
    // After the coordinator has copied the service's state (it connected first).
    connect(&coordinator->recordingService(), &GameRecordingService::operationFinished, this,
            &RecordingSettingsViewModel::followOperation);
    emit coordinatorChanged();
    emit workingCopyChanged();
    emit buttonsChanged();
    emit lastSavedChanged();
    emit errorTextChanged();
}

RecordingButtons RecordingSettingsViewModel::buttons() const
{
    return recordingButtons(settings_.isEnabled, coordinator_ && coordinator_->isRecording(), operationUnderWay_);
}

void RecordingSettingsViewModel::setWorkingCopy(const RecordingSettings& settings)
{
    if (settings == settings_)
        return;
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

void RecordingSettingsViewModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    emit localeChanged();
    emit errorTextChanged();
}

void RecordingSettingsViewModel::setEnabled(bool enabled)
{
    RecordingSettings changed = settings_;
    changed.isEnabled = enabled;
    setWorkingCopy(changed);
    apply();
}

void RecordingSettingsViewModel::recordStartHotkey(int keyCode, double modifiers)
{
    RecordingSettings changed = settings_;
    changed.startKeyCode = static_cast<std::uint16_t>(keyCode);
    changed.startModifiers = static_cast<std::uint64_t>(modifiers);
    setWorkingCopy(changed);
}

void RecordingSettingsViewModel::recordStopHotkey(int keyCode, double modifiers)
{
    RecordingSettings changed = settings_;
    changed.stopKeyCode = static_cast<std::uint16_t>(keyCode);
    changed.stopModifiers = static_cast<std::uint64_t>(modifiers);
    setWorkingCopy(changed);
}

void RecordingSettingsViewModel::apply()
{
    if (coordinator_)
        coordinator_->updateSettings(settings_);
}

void RecordingSettingsViewModel::start()
{
    if (!coordinator_ || !canStart())
        return;
    operationUnderWay_ = true;
    emit buttonsChanged();
    coordinator_->startRecording();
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
    if (!operationUnderWay_ || !coordinator_ || coordinator_->recordingService().isBusy())
        return;
    operationUnderWay_ = false;
    emit buttonsChanged();
}

} // namespace lumarok
