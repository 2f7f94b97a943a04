#pragma once

// The one controller of recording: holds and stores the recording settings, keeps the two
// recording hot keys registered for them, starts and stops recordings for the hot keys
// and the recording page, and shows the recording state (`isRecording`, `lastSavedURL`,
// `lastErrorMessage`, copies of the service's, taken when an operation has finished or
// the recording ended by itself; `capturesFailing`, the service's, whenever it changes;
// `keptRecordings`, the names of the service's kept leftovers, and `leftoverNotices`, what
// the page says of those whose end is damaged or could not be read, or that could not be
// finished). Whether the settings
// could not be stored is a state of its own (`settingsSaveFailed`): set by a failed save,
// cleared by the next save that works, untouched by recordings.
//
// Hot-key presses hold the coordinator weakly and only queue the start or stop on the
// main thread. Combinations that the overlay holds are left to it (`setReservedHotkeys`);
// what became of each key at the last registration is `hotkeyGrabs`. Main thread. Logs to "quillmore.Lumarok/RecordingCoordinator".

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "app/core/RecordingSettings.h"
#include "app/recording/GameRecordingService.h"
#include "app/recording/RecordingHotkeyService.h"

namespace lumarok {

class RecordingCoordinator final : public QObject {
    Q_OBJECT
    // isEnabled, startKeyCode, startModifiers, stopKeyCode, stopModifiers.
    Q_PROPERTY(QVariantMap settings READ settingsMap NOTIFY settingsChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QUrl lastSavedURL READ lastSavedURL NOTIFY lastSavedURLChanged)
    // The last start's or stop's error: a localisation key of the catalog, or a
    // ready-made text; empty for none.
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessageText NOTIFY lastErrorMessageChanged)
    // The last save of the settings failed (they hold in memory for this run).
    Q_PROPERTY(bool settingsSaveFailed READ settingsSaveFailed NOTIFY settingsSaveFailedChanged)
    // The running recording gets no frames from the game window for a while (it goes on).
    Q_PROPERTY(bool capturesFailing READ capturesFailing NOTIFY capturesFailingChanged)
    // The file names of the movies that an earlier run left unfinished and this start kept.
    Q_PROPERTY(QStringList keptRecordings READ keptRecordings NOTIFY keptRecordingsChanged)
    // Of the movies that an earlier run left unfinished, those kept with a damaged end and
    // those that stay: one map each, "key" (a localisation key whose first "%@" is the
    // file's name, its second the name of the folder that holds it), "file" (the name) and
    // "folder" (the folder's name).
    Q_PROPERTY(QVariantList leftoverNotices READ leftoverNotices NOTIFY keptRecordingsChanged)

public:
    RecordingCoordinator(std::unique_ptr<RecordingSettingsStoreProtocol> settingsStore,
                         std::unique_ptr<GameRecordingService> recordingService,
                         std::shared_ptr<RecordingHotkeyServiceProtocol> hotkeyService, QObject* parent = nullptr);
    ~RecordingCoordinator() override;

    // Over the standard user defaults, the system's recording and the display's key grabs.
    static std::unique_ptr<RecordingCoordinator> makeDefault();

    const RecordingSettings& settings() const { return settings_; }
    QVariantMap settingsMap() const;
    bool isRecording() const { return isRecording_; }
    QUrl lastSavedURL() const { return lastSavedURL_; }
    const std::optional<QString>& lastErrorMessage() const { return lastErrorMessage_; }
    QString lastErrorMessageText() const { return lastErrorMessage_.value_or(QString()); }
    bool settingsSaveFailed() const { return settingsSaveFailed_; }
    bool capturesFailing() const { return capturesFailing_; }
    const QStringList& keptRecordings() const { return keptRecordings_; }
    const QVariantList& leftoverNotices() const { return leftoverNotices_; }
    GameRecordingService& recordingService() const { return *recordingService_; }
    RecordingHotkeyGrabs hotkeyGrabs() const { return hotkeyGrabs_; }

    // Stores the settings (notifying only when they differ), saves them and registers the
    // hot keys for them, whether or not saving worked.
    void updateSettings(const RecordingSettings& settings);
    // The same from the page: the map's keys as `settings`; missing ones keep their values.
    Q_INVOKABLE void updateSettingsFrom(const QVariantMap& settings);
    // Saves `settings`; sets `settingsSaveFailed` when that failed, clears it when it worked.
    void saveSettings();
    Q_INVOKABLE void registerHotkeys();
    // The combinations that other functions of the application hold: no recording key is
    // grabbed for them. The keys are registered again when that changes what they may grab.
    void setReservedHotkeys(std::vector<StoredKeyCombination> combinations);
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();
    // Copies the service's state into the properties.
    void syncServiceState();

signals:
    void settingsChanged();
    void isRecordingChanged();
    void lastSavedURLChanged();
    void lastErrorMessageChanged();
    void settingsSaveFailedChanged();
    void capturesFailingChanged();
    void keptRecordingsChanged();
    void hotkeyGrabsChanged();

private:
    void bindHotkeyHandlers();
    void setLastErrorMessage(std::optional<QString> message);

    std::unique_ptr<RecordingSettingsStoreProtocol> settingsStore_;
    std::unique_ptr<GameRecordingService> recordingService_;
    std::shared_ptr<RecordingHotkeyServiceProtocol> hotkeyService_;
    RecordingSettings settings_;
    bool isRecording_ = false;
    QUrl lastSavedURL_;
    std::optional<QString> lastErrorMessage_;
    bool settingsSaveFailed_ = false;
    bool capturesFailing_ = false;
    QStringList keptRecordings_;
    QVariantList leftoverNotices_;
    RecordingHotkeyGrabs hotkeyGrabs_;
};

} // namespace lumarok
