#pragma once

// The one controller of the in-game overlay: presents and removes the panel, reacts to the
// game appearing and disappearing, to the edit key and the hold-to-interact key, switches
// play and edit mode, and edits the configuration (moving and resizing widgets, the
// widgets' switches, glass opacity, both hot keys, auto-start, the reset).
//
// The layout (widget places and sizes) belongs to one display mode; glass opacity, both
// hot keys and the widgets' switches belong to the overlay as a whole and are written into
// the stored configuration of every display mode, all modes in one write of the settings
// file. The opacity slider previews its value while it moves and stores it once it lets
// go, or before anything loads a stored configuration (a start, a reload), which would
// drop the preview. A change whose write fails is taken back (the configuration and the
// hot keys as stored before), so the overlay, the settings page, every mode on disk and a
// later load agree; its failure stays said until a save works.
//
// Threads: lives on the main thread. The hot-key service's and the game monitor's reports
// reach it as queued calls that hold it by QPointer; the 1.5 s and 2.0 s waits after a
// presence report run on the Scheduler. The QML views read the properties and call the
// invokable operations.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include "app/core/AppPreferences.h"
#include "app/core/async/Scheduler.h"
#include "app/overlay/GameProcessMonitor.h"
#include "app/overlay/OverlayConfiguration.h"
#include "app/overlay/OverlayHotkeyService.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "app/overlay/OverlayWindowManager.h"

class QQmlEngine;

namespace lumarok {

class RiotGameDataCoordinator;
class TftCompImportCoordinator;

// Size limits of a widget kind, in points.
struct OverlayWidgetSizeLimits {
    double minWidth;
    double maxWidth;
    double minHeight;
    double maxHeight;
};
OverlayWidgetSizeLimits overlayWidgetSizeLimits(OverlayWidgetKind kind);

class OverlayCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOverlayVisible READ isOverlayVisible NOTIFY isOverlayVisibleChanged)
    Q_PROPERTY(bool isOverlayContentHidden READ isOverlayContentHidden NOTIFY isOverlayContentHiddenChanged)
    Q_PROPERTY(bool isInteractHeld READ isInteractHeld NOTIFY isInteractHeldChanged)
    Q_PROPERTY(QString interactionMode READ interactionModeText NOTIFY interactionModeChanged)
    Q_PROPERTY(QString displayMode READ displayModeText NOTIFY displayModeChanged)
    Q_PROPERTY(bool isGameRunning READ isGameRunning NOTIFY isGameRunningChanged)
    Q_PROPERTY(bool autoStartEnabled READ autoStartEnabled WRITE setAutoStartEnabled NOTIFY autoStartEnabledChanged)
    Q_PROPERTY(double glassOpacity READ glassOpacity NOTIFY configurationChanged)
    // What could not be stored, each on its own: the current configuration's last save
    // failed (set by a failed save, cleared by the next one that works); the last save of
    // the auto-start flag failed (the same); a stored layout was found damaged (cleared
    // once the current configuration is stored). Neither a start nor anything else clears
    // them. The page words them in the language of the moment.
    Q_PROPERTY(bool layoutSaveFailed READ layoutSaveFailed NOTIFY layoutSaveFailedChanged)
    Q_PROPERTY(bool autoStartSaveFailed READ autoStartSaveFailed NOTIFY autoStartSaveFailedChanged)
    Q_PROPERTY(bool layoutDamaged READ layoutDamaged NOTIFY layoutDamagedChanged)
    // The desktop or another program holds the edit key's combination (the key still
    // toggles edit mode, but also reaches the others); only while the keys are registered.
    Q_PROPERTY(bool isEditHotkeyTakenElsewhere READ isEditHotkeyTakenElsewhere NOTIFY isEditHotkeyTakenElsewhereChanged)
    Q_PROPERTY(QObject* riotGameDataCoordinator READ riotGameDataCoordinatorObject CONSTANT)
    // The application's TFT coordinator, whose composition the panel shows; set once after
    // construction.
    Q_PROPERTY(QObject* tftCompImportCoordinator READ tftCompImportCoordinatorObject NOTIFY tftCompImportCoordinatorChanged)

public:
    static constexpr Scheduler::Duration hotkeyRefreshDelay{1500};
    static constexpr Scheduler::Duration autoStartDelay{2000};
    static constexpr double minimumGlassOpacity = 0.35;
    static constexpr double maximumGlassOpacity = 1.0;

    struct Collaborators {
        std::unique_ptr<OverlayWindowManagerProtocol> windowManager;
        std::shared_ptr<OverlayLayoutStoreProtocol> layoutStore;
        std::shared_ptr<OverlayHotkeyServiceProtocol> hotkeyService;
        std::shared_ptr<GameProcessMonitorProtocol> gameMonitor;
        std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore;
        Scheduler* scheduler = nullptr; // Scheduler::main() by default
    };

    // Loads the fullscreen configuration and the auto-start preference, and starts the
    // game monitor when auto-start is on. Nothing else: no panel, no hot key.
    OverlayCoordinator(Collaborators collaborators, RiotGameDataCoordinator* hub, QObject* parent = nullptr);
    ~OverlayCoordinator() override;

    // The application's coordinator: the Qt Quick panel (built in `engine`), the layout
    // store under "lumarok.overlay.layout", the hot-key service, the given game monitor and
    // the preferences store.
    static std::unique_ptr<OverlayCoordinator> makeDefault(RiotGameDataCoordinator* hub,
                                                           std::shared_ptr<GameProcessMonitorProtocol> gameMonitor,
                                                           QQmlEngine& engine, QObject* parent = nullptr);

    bool isOverlayVisible() const { return isOverlayVisible_; }
    bool isOverlayContentHidden() const { return isOverlayContentHidden_; }
    bool isInteractHeld() const { return isInteractHeld_; }
    OverlayInteractionMode interactionMode() const { return interactionMode_; }
    OverlayDisplayMode displayMode() const { return displayMode_; }
    bool isGameRunning() const { return isGameRunning_; }
    bool autoStartEnabled() const { return autoStartEnabled_; }
    const OverlayConfiguration& configuration() const { return configuration_; }
    double glassOpacity() const { return configuration_.glassOpacity; }
    bool layoutSaveFailed() const { return layoutSaveFailed_; }
    bool autoStartSaveFailed() const { return autoStartSaveFailed_; }
    bool layoutDamaged() const { return layoutDamaged_; }
    bool isEditHotkeyTakenElsewhere() const { return isEditHotkeyTakenElsewhere_; }
    RiotGameDataCoordinator* riotGameDataCoordinator() const { return hub_; }
    TftCompImportCoordinator* tftCompImportCoordinator() const;
    void setTftCompImportCoordinator(TftCompImportCoordinator* coordinator);
    OverlayWindowManagerProtocol& windowManager() const { return *windowManager_; }
    GameProcessMonitorProtocol& gameMonitor() const { return *gameMonitor_; }
    // Waits after presence reports that have not run yet.
    int pendingPresenceWaits() const;

    // Life cycle.
    void startMonitoringIfAutoStart();
    // Loads the configuration of the mode (raw value; empty: the current one) and starts
    // the overlay, after a League client probe when there is a hub.
    Q_INVOKABLE void launchOverlay(const QString& displayMode = QString());
    void launchOverlay(std::optional<OverlayDisplayMode> displayMode);
    // While visible: loads the stored configuration of the current mode and starts the
    // overlay again, in play mode; `keepingMode` (a new language) in the interaction mode
    // it is in when it starts (edit mode stays edit mode).
    Q_INVOKABLE void reloadIfVisible(bool keepingMode = false);
    Q_INVOKABLE void stopOverlay();
    Q_INVOKABLE void registerHotkeys();
    Q_INVOKABLE void refreshHotkeysIfVisible();
    void setInteractHeld(bool held);
    Q_INVOKABLE void toggleEditMode();
    Q_INVOKABLE void saveLayout();
    void handleGamePresence(bool running);

    // Configuration editing. A value that is not finite is ignored: kept in memory it would
    // fail every later save.
    Q_INVOKABLE void moveWidget(const QUuid& id, double x, double y);
    Q_INVOKABLE void resizeWidget(const QUuid& id, double width, double height);
    static QSizeF clampedWidgetSize(OverlayWidgetKind kind, double width, double height);
    Q_INVOKABLE void resetLayout();
    bool isWidgetEnabled(OverlayWidgetKind kind) const;
    void setWidgetEnabled(OverlayWidgetKind kind, bool enabled);
    // By the kind's raw value; an unknown kind is enabled and cannot be switched.
    Q_INVOKABLE bool isWidgetEnabled(const QString& kind) const;
    Q_INVOKABLE void setWidgetEnabled(const QString& kind, bool enabled);
    // Clamps the value to 0.35 ... 1.0 and stores it in every display mode's configuration;
    // when that fails, the opacity stored before (also before a preview) stays.
    Q_INVOKABLE void setGlassOpacity(double value);
    // A slider's value while it moves: the overlay shows it at once (the clamped value
    // becomes the current configuration's), and nothing is stored until storeGlassOpacity,
    // or the coordinator's end (a quit in the middle of a drag).
    Q_INVOKABLE void previewGlassOpacity(double value);
    // Stores the value previewed last, as setGlassOpacity does; nothing when none waits.
    Q_INVOKABLE void storeGlassOpacity();
    Q_INVOKABLE void setEditHotkey(int keyCode, qulonglong modifiers);
    Q_INVOKABLE void setVisibilityHotkey(int keyCode, qulonglong modifiers);
    void setAutoStartEnabled(bool enabled);
    void persistAutoStart();

signals:
    void isOverlayVisibleChanged();
    void isOverlayContentHiddenChanged();
    void isInteractHeldChanged();
    void interactionModeChanged();
    void displayModeChanged();
    void isGameRunningChanged();
    void autoStartEnabledChanged();
    void configurationChanged();
    void layoutSaveFailedChanged();
    void autoStartSaveFailedChanged();
    void layoutDamagedChanged();
    // After every save of the current configuration, whether it reached the disk (the
    // page tells by it which of its controls asked for a save that failed).
    void layoutSaveAttempted(bool saved);
    void isEditHotkeyTakenElsewhereChanged();
    void tftCompImportCoordinatorChanged();

private:
    void startOverlay(bool keepingMode = false);
    void scheduleStart(bool keepingMode = false);
    void bindServiceCallbacks();
    void runAfter(Scheduler::Duration delay, std::function<void()> action);
    // Applies a change of a setting of the whole overlay to the current configuration and
    // to the stored configuration of every other display mode; false when it was not stored.
    bool applyToEveryMode(const std::function<void(OverlayConfiguration&)>& change);
    // Stores `changed` as the current display mode's configuration (with `everyMode`
    // applied to every other mode's stored one in the same write) and makes it the
    // current configuration; a change that cannot be stored is taken back, the current
    // configuration stays as it was. A previewed opacity is stored as it was before the
    // preview. False when the write failed.
    bool storeChanged(OverlayConfiguration changed, const std::function<void(OverlayConfiguration&)>& everyMode);
    // Replaces the first layout of that id through `change` and stores the result; nothing
    // when there is none.
    void changeLayout(const QUuid& id, const std::function<void(OverlayWidgetLayout&)>& change);
    // Makes the current mode's stored configuration the current one, after storing a
    // previewed opacity (the load would drop it).
    void loadCurrentMode();

    void setOverlayVisible(bool visible);
    void setOverlayContentHidden(bool hidden);
    void setInteractHeldFlag(bool held);
    void setInteractionMode(OverlayInteractionMode mode);
    void setDisplayMode(OverlayDisplayMode mode);
    void setGameRunning(bool running);
    void setConfiguration(OverlayConfiguration configuration);
    // Follows a save of the current configuration (alone or with every mode's): sets or
    // clears the failed-save state and tells the page.
    void noteLayoutSave(bool saved);
    void followEditGrab();
    QString interactionModeText() const;
    QString displayModeText() const;
    QObject* riotGameDataCoordinatorObject() const;
    QObject* tftCompImportCoordinatorObject() const;

    bool isOverlayVisible_ = false;
    bool isOverlayContentHidden_ = false;
    bool isInteractHeld_ = false;
    OverlayInteractionMode interactionMode_ = OverlayInteractionMode::play;
    OverlayDisplayMode displayMode_ = OverlayDisplayMode::fullscreen;
    bool isGameRunning_ = false;
    bool autoStartEnabled_ = false;
    OverlayConfiguration configuration_;
    bool layoutSaveFailed_ = false;
    bool autoStartSaveFailed_ = false;
    bool layoutDamaged_ = false;
    bool isEditHotkeyTakenElsewhere_ = false;
    // While the current glass opacity is a preview that no store holds yet: the opacity
    // before the preview.
    std::optional<double> storedGlassOpacity_;

    std::unique_ptr<OverlayWindowManagerProtocol> windowManager_;
    std::shared_ptr<OverlayLayoutStoreProtocol> layoutStore_;
    std::shared_ptr<OverlayHotkeyServiceProtocol> hotkeyService_;
    std::shared_ptr<GameProcessMonitorProtocol> gameMonitor_;
    std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore_;
    RiotGameDataCoordinator* hub_ = nullptr;
    QPointer<QObject> tftCompImportCoordinator_;
    Scheduler& scheduler_;
    std::vector<ScheduledTimer> waits_;
};

} // namespace lumarok
