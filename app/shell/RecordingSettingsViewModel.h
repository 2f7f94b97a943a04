#pragma once

// What app/qml/shell/RecordingSettingsView.qml shows and does over the application's
// recording coordinator. The page edits a working copy of the recording settings: captured
// keys change only the copy until "apply" or the enable switch hands the whole copy to
// the coordinator; a change of the coordinator's settings replaces the copy. Start and
// stop go to the coordinator; while one started here is under way both buttons stay
// disabled, so a second press cannot start a second recording. Made by the view (once per
// visit of the page). Main thread.

#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/core/RecordingSettings.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/shell/HotkeyAssignments.h"

namespace lumarok {

class AppStringCatalog;

// Whether the page's start and stop buttons take a press.
struct RecordingButtons {
    bool canStart = false;
    bool canStop = false;
    friend bool operator==(const RecordingButtons&, const RecordingButtons&) = default;
};
// Start: recording enabled in the working copy, nothing recording, no operation of the
// page under way; stop: recording, no operation of the page under way.
RecordingButtons recordingButtons(bool enabledInCopy, bool isRecording, bool operationUnderWay);

class RecordingSettingsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::RecordingCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
    // The working copy.
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY workingCopyChanged)
    Q_PROPERTY(int startKeyCode READ startKeyCode NOTIFY workingCopyChanged)
    Q_PROPERTY(double startModifiers READ startModifiers NOTIFY workingCopyChanged)
    Q_PROPERTY(int stopKeyCode READ stopKeyCode NOTIFY workingCopyChanged)
    Q_PROPERTY(double stopModifiers READ stopModifiers NOTIFY workingCopyChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY buttonsChanged)
    Q_PROPERTY(bool canStop READ canStop NOTIFY buttonsChanged)
    // The file name of the last saved movie; empty before the first.
    Q_PROPERTY(QString lastSavedFileName READ lastSavedFileName NOTIFY lastSavedChanged)
    // The coordinator's error of the last start or stop, through the catalog when it is
    // one of its keys, in the language of `locale`.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // While the settings could not be stored: its line, in the language of `locale`;
    // empty once a save worked. It stands where the failed save was asked for: beside
    // "apply" when that asked (`settingsErrorAtApply`), else beside the switch. Where it
    // was asked is kept with the coordinator (`askedByApplyProperty`), so a later visit
    // of the page shows the line in the same place.
    Q_PROPERTY(QString settingsErrorText READ settingsErrorText NOTIFY settingsErrorChanged)
    Q_PROPERTY(bool settingsErrorAtApply READ settingsErrorAtApply NOTIFY settingsErrorChanged)
    // The resolved locale of the error line; the view binds it to the application's
    // language, so the line follows a change of language.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // The application's overlay coordinator, whose keys the recording keys may not take.
    Q_PROPERTY(lumarok::OverlayCoordinator* overlayCoordinator READ overlayCoordinator WRITE setOverlayCoordinator
                   NOTIFY overlayCoordinatorChanged)
    // A refused capture (an error) or the confirmation of "apply" (only when its save
    // worked); empty for none.
    Q_PROPERTY(QString hotkeyNotice READ hotkeyNotice NOTIFY hotkeyNoticeChanged)
    Q_PROPERTY(bool hotkeyNoticeIsError READ hotkeyNoticeIsError NOTIFY hotkeyNoticeChanged)
    // What keeps a stored recording key from working (a key that types or moves is not
    // taken and asks for another), one line each; empty for nothing.
    Q_PROPERTY(QString hotkeyWarning READ hotkeyWarning NOTIFY hotkeyWarningChanged)

public:
    explicit RecordingSettingsViewModel(QObject* parent = nullptr);
    // The catalog the error line looks keys up in (absent: the shared one).
    explicit RecordingSettingsViewModel(const AppStringCatalog* catalog, QObject* parent = nullptr);
    ~RecordingSettingsViewModel() override;

    RecordingCoordinator* coordinator() const { return coordinator_; }
    // Taken once: the working copy starts as its settings.
    void setCoordinator(RecordingCoordinator* coordinator);

    const RecordingSettings& workingCopy() const { return settings_; }
    bool isEnabled() const { return settings_.isEnabled; }
    int startKeyCode() const { return settings_.startKeyCode; }
    double startModifiers() const { return static_cast<double>(settings_.startModifiers); }
    int stopKeyCode() const { return settings_.stopKeyCode; }
    double stopModifiers() const { return static_cast<double>(settings_.stopModifiers); }
    bool operationUnderWay() const { return operationUnderWay_; }
    bool canStart() const { return buttons().canStart; }
    bool canStop() const { return buttons().canStop; }
    QString lastSavedFileName() const;
    QString errorText() const;
    QString settingsErrorText() const;
    bool settingsErrorAtApply() const;
    // The coordinator's dynamic property that holds whether "apply" asked for the save
    // that failed last.
    static constexpr const char* askedByApplyProperty = "lumarokSettingsSaveAskedByApply";
    const QString& locale() const { return locale_; }
    void setLocale(const QString& locale);
    OverlayCoordinator* overlayCoordinator() const { return overlayCoordinator_; }
    // Taken once.
    void setOverlayCoordinator(OverlayCoordinator* coordinator);
    QString hotkeyNotice() const;
    bool hotkeyNoticeIsError() const { return notice_ && notice_->isError; }
    QString hotkeyWarning() const;

    // The switch: the copy takes the value and the whole copy is applied.
    Q_INVOKABLE void setEnabled(bool enabled);
    // A capture button recorded (or refused) a key: only the copy changes, unless another
    // function holds the combination (then nothing changes and the notice names the
    // function) or the key types or moves without Ctrl, Alt or Super (the notice says so).
    Q_INVOKABLE void recordStartHotkey(int keyCode, double modifiers);
    Q_INVOKABLE void recordStopHotkey(int keyCode, double modifiers);
    // The apply button: hands the whole copy to the coordinator (stored, saved, keys
    // registered) and confirms it in the notice when the save worked.
    Q_INVOKABLE void apply();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

signals:
    void coordinatorChanged();
    void workingCopyChanged();
    void buttonsChanged();
    void lastSavedChanged();
    void errorTextChanged();
    void settingsErrorChanged();
    void localeChanged();
    void overlayCoordinatorChanged();
    void hotkeyNoticeChanged();
    void hotkeyWarningChanged();

private:
    RecordingButtons buttons() const;
    void setWorkingCopy(const RecordingSettings& settings);
    // Whether the recording service still works on an operation.
    void followOperation();
    // Hands the copy to the coordinator; false when its save failed. `fromApply` tells
    // where a failure's line stands.
    bool applyCopy(bool fromApply);
    // The copy takes the key unless another function holds it.
    void recordHotkey(HotkeyFunction function, int keyCode, double modifiers);
    struct Notice {
        bool isError = false;
        HotkeyNotice text;
        friend bool operator==(const Notice&, const Notice&) = default;
    };
    void setNotice(std::optional<Notice> notice);

    QPointer<RecordingCoordinator> coordinator_;
    QPointer<OverlayCoordinator> overlayCoordinator_;
    std::optional<Notice> notice_;
    const AppStringCatalog& catalog_;
    RecordingSettings settings_;
    bool operationUnderWay_ = false;
    QString locale_;
};

} // namespace lumarok
