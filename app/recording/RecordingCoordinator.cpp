/*
 * Connects the recording page and the hot keys to the recording service and mirrors the service's
 * state into Qt properties. Requests go down as direct calls or queued key presses; results come
 * back through the service's signals, whose slots copy the state and emit a change signal when a
 * value differs. The settings live in settings_, which saveSettings and registerHotkeys read
 * instead of taking an argument, so it has to be current before either runs. The constructor
 * therefore loads it first and registers the keys last, after their handlers are bound.
 */
#include "app/recording/RecordingCoordinator.h"

#include <algorithm>
#include <utility>

#include <QMetaObject>
#include <QPointer>

#include "VedaZiv/Support/Log.h"
#include "app/core/Observable.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "RecordingCoordinator");
}

} // namespace

RecordingCoordinator::RecordingCoordinator(std::unique_ptr<RecordingSettingsStoreProtocol> settingsStore,
                                           std::unique_ptr<GameRecordingService> recordingService,
                                           std::shared_ptr<RecordingHotkeyServiceProtocol> hotkeyService,
                                           QObject* parent)
    : QObject(parent)
    , settingsStore_(std::move(settingsStore))
    , recordingService_(std::move(recordingService))
    , hotkeyService_(std::move(hotkeyService))
{
    settings_ = settingsStore_->load();
    // Every finished operation, and a recording that ended by itself, reach the screens.
    connect(recordingService_.get(), &GameRecordingService::operationFinished, this,
            &RecordingCoordinator::syncServiceState);
    // Found at the recording's ticks, apart from any operation.
    connect(recordingService_.get(), &GameRecordingService::capturesFailingChanged, this, [this] {
        assignIfChanged(capturesFailing_, recordingService_->capturesFailing(), [this] { emit capturesFailingChanged(); });
    });
    // Found on the runner at the service's start, maybe before this connection.
    const auto copyKeptRecordings = [this] {
        QStringList names;
        QVariantList notices;
        for (const LeftoverRecording& leftover : recordingService_->leftovers()) {
            const QString name = QString::fromStdString(leftover.file.filename().string());
            // A leftover can land in both lists: one kept with a damaged end gives its name here
            // and a notice below. One that stays unfinished gives a notice at most, and one that
            // plays to its end gives only a name.
            if (!leftover.notFinished)
                names.append(name);
            if (const QString key = leftover.noticeKey(); !key.isEmpty())
                notices.append(QVariantMap{
                    {QStringLiteral("key"), key},
                    {QStringLiteral("file"), name},
                    {QStringLiteral("folder"), QString::fromStdString(leftover.file.parent_path().filename().string())}});
        }
        // Both lists share one change signal, so they are compared together. This also keeps the
        // direct call below and a later leftoversKept with the same content from signalling twice.
        if (names == keptRecordings_ && notices == leftoverNotices_)
            return;
        keptRecordings_ = names;
        leftoverNotices_ = notices;
        emit keptRecordingsChanged();
    };
    connect(recordingService_.get(), &GameRecordingService::leftoversKept, this, copyKeptRecordings);
    copyKeptRecordings();
    bindHotkeyHandlers();
    registerHotkeys();
}

RecordingCoordinator::~RecordingCoordinator() = default;

std::unique_ptr<RecordingCoordinator> RecordingCoordinator::makeDefault()
{
    return std::make_unique<RecordingCoordinator>(std::make_unique<RecordingSettingsStore>(),
                                                  std::make_unique<GameRecordingService>(),
                                                  std::make_shared<RecordingHotkeyService>());
}

QVariantMap RecordingCoordinator::settingsMap() const
{
    return {
        {QStringLiteral("isEnabled"), settings_.isEnabled},
        {QStringLiteral("startKeyCode"), settings_.startKeyCode},
        {QStringLiteral("startModifiers"), static_cast<qulonglong>(settings_.startModifiers)},
        {QStringLiteral("stopKeyCode"), settings_.stopKeyCode},
        {QStringLiteral("stopModifiers"), static_cast<qulonglong>(settings_.stopModifiers)},
    };
}

void RecordingCoordinator::bindHotkeyHandlers()
{
    // The keys hold the coordinator weakly and only queue the work on the main thread.
    QPointer<RecordingCoordinator> weak(this);
    // The handlers sit in a shared service that can outlive the coordinator, hence the QPointer,
    // which turns null with it. A call already queued when the coordinator goes is dropped by Qt
    // along with its receiver.
    hotkeyService_->onStartHotkeyPressed = [weak] {
        if (weak)
            QMetaObject::invokeMethod(weak.data(), &RecordingCoordinator::startRecording, Qt::QueuedConnection);
    };
    hotkeyService_->onStopHotkeyPressed = [weak] {
        if (weak)
            QMetaObject::invokeMethod(weak.data(), &RecordingCoordinator::stopRecording, Qt::QueuedConnection);
    };
}

void RecordingCoordinator::updateSettings(const RecordingSettings& settings)
{
    // Assigned first, because the two calls below read settings_. Equal settings skip only the
    // signal: they are still saved and registered, so applying them again retries a failed save.
    assignIfChanged(settings_, settings, [this] { emit settingsChanged(); });
    saveSettings();
    registerHotkeys();
}

void RecordingCoordinator::updateSettingsFrom(const QVariantMap& map)
{
    // Starts from the current settings, whose values serve as the defaults for missing keys: a map
    // with only "isEnabled" leaves both combinations alone. A value that is present but does not
    // convert to a number becomes 0, and a key code keeps its low 16 bits, so 65574 becomes 38.
    RecordingSettings settings = settings_;
    settings.isEnabled = map.value(QStringLiteral("isEnabled"), settings.isEnabled).toBool();
    settings.startKeyCode = static_cast<std::uint16_t>(map.value(QStringLiteral("startKeyCode"), settings.startKeyCode).toUInt());
    settings.startModifiers = map.value(QStringLiteral("startModifiers"), static_cast<qulonglong>(settings.startModifiers)).toULongLong();
    settings.stopKeyCode = static_cast<std::uint16_t>(map.value(QStringLiteral("stopKeyCode"), settings.stopKeyCode).toUInt());
    settings.stopModifiers = map.value(QStringLiteral("stopModifiers"), static_cast<qulonglong>(settings.stopModifiers)).toULongLong();
    updateSettings(settings);
}

void RecordingCoordinator::saveSettings()
{
    bool failed = false;
    try {
        settingsStore_->save(settings_);
    } catch (const std::exception& error) {
        // The page shows its own text in its language; the store's words go to the log.
        failed = true;
        logger()->error("Aufnahme-Einstellungen speichern fehlgeschlagen: {}", error.what());
    }
    // Reached after success and failure alike; a second failure in a row changes nothing and emits
    // no signal.
    assignIfChanged(settingsSaveFailed_, failed, [this] { emit settingsSaveFailedChanged(); });
}

void RecordingCoordinator::registerHotkeys()
{
    hotkeyService_->registerHotkeys(settings_);
    // Read after the registration, since the grabs are its outcome.
    assignIfChanged(hotkeyGrabs_, hotkeyService_->grabs(), [this] { emit hotkeyGrabsChanged(); });
}

void RecordingCoordinator::setReservedHotkeys(std::vector<StoredKeyCombination> combinations)
{
    // Registered again only when that changes what a recording key may grab.
    const auto reservedKeys = [this](const std::vector<StoredKeyCombination>& reserved) {
        // Gives two flags, start key reserved and stop key reserved, for one list. If a new list
        // adds a combination that is neither recording key, the pair stays the same and nothing is
        // registered again; if it adds the start key, the first flag turns from false to true and
        // the keys are registered anew.
        const auto isReserved = [&reserved](StoredKeyCombination key) {
            return std::any_of(reserved.begin(), reserved.end(),
                               [&key](const StoredKeyCombination& r) { return r.isSameKeyAs(key); });
        };
        return std::pair{isReserved({settings_.startKeyCode, settings_.startModifiers}),
                         isReserved({settings_.stopKeyCode, settings_.stopModifiers})};
    };
    // Has to be worked out before the move below, which empties the new list and overwrites the
    // old one.
    const bool affectsKeys = reservedKeys(combinations) != reservedKeys(hotkeyService_->reservedCombinations);
    hotkeyService_->reservedCombinations = std::move(combinations);
    // While recording is disabled the list is only stored, ready for the next registration.
    if (affectsKeys && settings_.isEnabled)
        registerHotkeys();
}

void RecordingCoordinator::startRecording()
{
    // Only passes the request on; isRecording_ follows when operationFinished runs
    // syncServiceState.
    recordingService_->startRecording();
}

void RecordingCoordinator::stopRecording()
{
    recordingService_->stopRecording();
}

void RecordingCoordinator::syncServiceState()
{
    // The properties change one after another, each with its own signal, so a slot on
    // isRecordingChanged that reads lastSavedURL or lastErrorMessage can still see the previous
    // value.
    assignIfChanged(isRecording_, recordingService_->isRecording(), [this] { emit isRecordingChanged(); });
    const auto& saved = recordingService_->lastSavedURL();
    const QUrl url = saved ? QUrl::fromLocalFile(QString::fromStdString(saved->string())) : QUrl();
    assignIfChanged(lastSavedURL_, url, [this] { emit lastSavedURLChanged(); });
    setLastErrorMessage(recordingService_->lastErrorMessage());
}

void RecordingCoordinator::setLastErrorMessage(std::optional<QString> message)
{
    // An empty optional clears an earlier error, and the property then reads as empty text.
    assignIfChanged(lastErrorMessage_, std::move(message), [this] { emit lastErrorMessageChanged(); });
}

} // namespace lumarok
