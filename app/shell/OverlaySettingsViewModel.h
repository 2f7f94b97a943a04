#pragma once

// What app/qml/shell/OverlaySettingsView.qml shows and does over the application's overlay
// coordinator: the page's edit values (the slider's opacity, the two captured hot keys,
// the jungle-vision switch), the widgets' switches, the two permission warnings and the
// error line, and the page's operations. Every change goes at once to the coordinator, the
// preferences or the game data hub; the page keeps nothing else. The opacity slider's
// moves go to the coordinator as a preview, stored once the slider lets go.
//
// The edit values follow the coordinator's configuration: the opacity and both hot keys
// are taken again whenever another writer (a layout reset) changes them, so "apply" never
// undoes a reset. The permission warnings are read when the page is made and whenever
// the permission monitor's flags change, not on every frame.
//
// A captured combination that a recording key holds is refused with a notice naming that
// function, and nothing is stored; the edit and hold keys may share one. So is an edit key
// that types or moves without Ctrl, Alt or Super (the hold key may be one). The hot-key
// warning tells what keeps a stored key from working as set: a combination that stored
// settings give to the overlay and to recording (the overlay's key serves it), an edit
// key that types or moves (it is not taken; the user is asked for another), or an edit
// key that the desktop or another program holds.
//
// What could not be stored is said beside the control that asked for it, one line for
// each (`errorTexts`): the auto-start switch, the jungle-vision switch, and the layout's
// saves by the group whose control asked (the widgets' switches, the transparency, the
// hot keys; the overlay's controls and its own edits in the overlay go to the control
// group). A line goes when its store's next save works: every layout line with the next
// layout save. The notice of a damaged stored layout stands at the top until the layout
// is stored again. The lines, notices and warnings keep their catalog keys and render in
// the language of `locale`. Made by the view (once per visit of the page). Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "app/core/AppPreferences.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/shell/HotkeyAssignments.h"

namespace lumarok {

class AppStringCatalog;
class PermissionProbe;

// The opacity the slider and its text show for the configuration's value: a value that
// is not finite counts as the default 0.88, one outside 0.35 ... 1.0 is clamped.
double overlaySliderOpacity(double configured);
// The slider's text: the opacity × 100 rounded to the nearest whole number, then "%"
// ("57%" for 0.57), of overlaySliderOpacity.
QString overlayOpacityText(double configured);

class OverlaySettingsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::OverlayCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
    Q_PROPERTY(lumarok::PermissionStatusMonitor* permissionMonitor READ permissionMonitor WRITE setPermissionMonitor
                   NOTIFY permissionMonitorChanged)
    Q_PROPERTY(double glassOpacity READ glassOpacity WRITE setGlassOpacity NOTIFY glassOpacityChanged)
    Q_PROPERTY(QString opacityText READ opacityText NOTIFY glassOpacityChanged)
    Q_PROPERTY(int editKeyCode READ editKeyCode NOTIFY hotkeysChanged)
    Q_PROPERTY(double editModifiers READ editModifiers NOTIFY hotkeysChanged)
    Q_PROPERTY(int visibilityKeyCode READ visibilityKeyCode NOTIFY hotkeysChanged)
    Q_PROPERTY(double visibilityModifiers READ visibilityModifiers NOTIFY hotkeysChanged)
    Q_PROPERTY(bool jungleVisionEnabled READ jungleVisionEnabled NOTIFY jungleVisionEnabledChanged)
    Q_PROPERTY(bool showsScreenCaptureWarning READ showsScreenCaptureWarning NOTIFY permissionWarningsChanged)
    Q_PROPERTY(bool showsHotkeyWarning READ showsHotkeyWarning NOTIFY permissionWarningsChanged)
    // The failure lines by where they stand: "layoutDamaged" (the notice at the top),
    // "control", "autoStart", "widgets", "jungleVision", "appearance" and "hotkeys"; a
    // place without a failure is absent.
    Q_PROPERTY(QVariantMap errorTexts READ errorTexts NOTIFY errorTextChanged)
    // The resolved locale of the page's own texts; the view binds it to the application's
    // language, so they follow a change of language.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // The application's recording coordinator, whose keys the overlay's keys may not take.
    Q_PROPERTY(lumarok::RecordingCoordinator* recordingCoordinator READ recordingCoordinator WRITE
                   setRecordingCoordinator NOTIFY recordingCoordinatorChanged)
    // A refused capture (an error) or the confirmation of "apply"; empty for none.
    Q_PROPERTY(QString hotkeyNotice READ hotkeyNotice NOTIFY hotkeyNoticeChanged)
    Q_PROPERTY(bool hotkeyNoticeIsError READ hotkeyNoticeIsError NOTIFY hotkeyNoticeChanged)
    // What keeps a stored overlay key from working as set, one line each; empty for nothing.
    Q_PROPERTY(QString hotkeyWarning READ hotkeyWarning NOTIFY hotkeyWarningChanged)
    // [{kind, titleKey, symbol}] of the switchable widgets, in the kinds' order.
    Q_PROPERTY(QVariantList widgetRows READ widgetRows CONSTANT)
    // kind -> whether the current configuration shows it.
    Q_PROPERTY(QVariantMap widgetStates READ widgetStates NOTIFY widgetStatesChanged)

public:
    struct Collaborators {
        // Absent: the preferences in the standard user defaults.
        std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore;
        // Absent: the monitor's probe, else the system's.
        PermissionProbe* probe = nullptr;
        // Absent: the shared catalog.
        const AppStringCatalog* catalog = nullptr;
    };

    explicit OverlaySettingsViewModel(QObject* parent = nullptr);
    explicit OverlaySettingsViewModel(Collaborators collaborators, QObject* parent = nullptr);
    ~OverlaySettingsViewModel() override;

    OverlayCoordinator* coordinator() const { return coordinator_; }
    // Taken once: the edit values start from its configuration.
    void setCoordinator(OverlayCoordinator* coordinator);
    PermissionStatusMonitor* permissionMonitor() const { return monitor_; }
    // Taken once; its flag changes read the warnings again.
    void setPermissionMonitor(PermissionStatusMonitor* monitor);

    double glassOpacity() const { return glassOpacity_; }
    // The slider moved: the clamped value goes to the coordinator as a preview, which the
    // overlay shows and nothing stores yet.
    void setGlassOpacity(double value);
    // The slider let go (the drag's release, the last arrow key's release): the previewed
    // value is stored, in one write, as the transparency group's save (a failure's line
    // stands there). Also when the page goes.
    Q_INVOKABLE void storeGlassOpacity();
    QString opacityText() const;
    int editKeyCode() const { return editKeyCode_; }
    double editModifiers() const { return static_cast<double>(editModifiers_); }
    int visibilityKeyCode() const { return visibilityKeyCode_; }
    double visibilityModifiers() const { return static_cast<double>(visibilityModifiers_); }
    bool jungleVisionEnabled() const { return jungleVisionEnabled_; }
    bool showsScreenCaptureWarning() const { return showsScreenCaptureWarning_; }
    bool showsHotkeyWarning() const { return showsHotkeyWarning_; }
    QVariantMap errorTexts() const;
    // Every failure line in the page's order, one a line; empty for none.
    QString errorText() const;
    const QString& locale() const { return locale_; }
    void setLocale(const QString& locale);
    RecordingCoordinator* recordingCoordinator() const { return recordingCoordinator_; }
    // Taken once.
    void setRecordingCoordinator(RecordingCoordinator* coordinator);
    QString hotkeyNotice() const;
    bool hotkeyNoticeIsError() const { return notice_ && notice_->isError; }
    QString hotkeyWarning() const;
    QVariantList widgetRows() const;
    QVariantMap widgetStates() const;

    // Sets the display mode, loads that mode's stored configuration, makes it the current
    // one and starts the overlay (after the hub's League client probe), also for the mode
    // already current and whether or not the overlay is shown. A raw value.
    Q_INVOKABLE void selectDisplayMode(const QString& mode);
    // The auto-start switch: stores the flag and starts or stops the game watch, also when
    // the value is the current one.
    Q_INVOKABLE void setAutoStart(bool enabled);
    Q_INVOKABLE void setWidgetEnabled(const QString& kind, bool enabled);
    // A capture button recorded (or refused) a key: a changed combination is applied at
    // once, unless a recording key holds it (then nothing changes and the notice names
    // that key) or it is an edit key that types or moves (the notice says it needs Ctrl,
    // Alt or Super).
    Q_INVOKABLE void recordEditHotkey(int keyCode, double modifiers);
    Q_INVOKABLE void recordVisibilityHotkey(int keyCode, double modifiers);
    // Writes the key into every display mode's configuration; the coordinator registers
    // the overlay's hot keys again only while the overlay is shown. A key that could not be
    // stored is taken back: the fields show the stored key again.
    Q_INVOKABLE void applyEditHotkey();
    Q_INVOKABLE void applyVisibilityHotkey();
    // The apply button: both, edit key first; the notice confirms it when both were
    // stored.
    Q_INVOKABLE void applyHotkeys();
    // Stores the preference first, then asks the hub, when there is one, to start or stop
    // jungle vision by the stored value. A failed save puts the switch back to the stored
    // value, which the hub goes by, and shows its line until a save works.
    Q_INVOKABLE void applyJungleVisionPreference(bool enabled);
    // Reads both permission warnings again.
    Q_INVOKABLE void refreshPermissions();

    // The system symbol of a widget kind.
    static QString iconName(OverlayWidgetKind kind);

signals:
    void coordinatorChanged();
    void permissionMonitorChanged();
    void glassOpacityChanged();
    void hotkeysChanged();
    void jungleVisionEnabledChanged();
    void permissionWarningsChanged();
    void errorTextChanged();
    void widgetStatesChanged();
    void localeChanged();
    void recordingCoordinatorChanged();
    void hotkeyNoticeChanged();
    void hotkeyWarningChanged();

private:
    // The groups whose controls save the layout, where a failed save's line stands.
    enum class LayoutPlace { control, widgets, appearance, hotkeys };
    // Runs `save` as asked by the controls of `place`: a layout save in it that fails
    // puts its line there. False when one failed.
    bool savingFrom(LayoutPlace place, const std::function<void()>& save);
    void layoutSaveAttempted(bool saved);
    // Each failure line's place and text, in the page's order.
    QList<std::pair<QString, QString>> failureLines() const;
    // The coordinator's configuration changed: the opacity and the keys follow it.
    void followConfiguration();
    // The key fields take the coordinator's keys.
    void followKeys();
    // A captured key into the fields; false when it is the one they hold or another
    // function holds it.
    bool takeKey(HotkeyFunction function, std::uint16_t& code, std::uint64_t& mask, int keyCode, double modifiers);
    struct Notice {
        bool isError = false;
        HotkeyNotice text;
        friend bool operator==(const Notice&, const Notice&) = default;
    };
    void setNotice(std::optional<Notice> notice);
    PermissionProbe& probe() const;

    QPointer<OverlayCoordinator> coordinator_;
    QPointer<RecordingCoordinator> recordingCoordinator_;
    QString locale_;
    std::optional<Notice> notice_;
    QPointer<PermissionStatusMonitor> monitor_;
    std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore_;
    PermissionProbe* probe_;
    const AppStringCatalog& catalog_;

    double glassOpacity_ = OverlayConfiguration{}.glassOpacity;
    std::uint16_t editKeyCode_ = 0;
    std::uint64_t editModifiers_ = 0;
    std::uint16_t visibilityKeyCode_ = 0;
    std::uint64_t visibilityModifiers_ = 0;
    bool jungleVisionEnabled_ = false;
    // The last save of the Jungle Vision switch failed; shown as its line.
    bool jungleVisionSaveFailed_ = false;
    // Where the layout saves that failed since the last one that worked were asked from.
    std::set<LayoutPlace> layoutFailures_;
    std::optional<LayoutPlace> savingFrom_;
    bool failedWhileSaving_ = false;
    bool showsScreenCaptureWarning_ = false;
    bool showsHotkeyWarning_ = false;
};

} // namespace lumarok
