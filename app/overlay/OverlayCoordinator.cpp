/*
 * Starts, stops and configures the in-game overlay, tying together the window manager, layout
 * store, hotkey service, game monitor and preferences. A start follows one path: loadCurrentMode
 * brings in the configuration stored for displayMode_, scheduleStart waits for the hub's probe or
 * a queued call, and startOverlay presents the windows and then registers the hotkeys. Edits are
 * made on a copy of configuration_, which storeChanged writes first and adopts only if the write
 * succeeded. The exception is a glass opacity preview: it changes configuration_ at once, while
 * storedGlassOpacity_ keeps the last stored value until the slider lets go. Service callbacks and
 * delayed actions run later than the event behind them, so their handlers look at the current
 * state again.
 */
#include "app/overlay/OverlayCoordinator.h"

#include <cmath>
#include <utility>

#include <QPointer>
#include <QSignalBlocker>

#include "VedaZiv/Support/Log.h"
#include "app/core/Observable.h"
#include "app/core/UserDefaults.h"
#include "app/core/permissions/SystemPermissions.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/tft/TftCompImportCoordinator.h"

namespace lumarok {

namespace {

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "Module_Overlay");
}

std::string describe(const std::exception& error)
{
    return error.what();
}

} // namespace

// Minimum and maximum come in pairs, width before height. The default row serves the seven kinds
// without a case of their own, so a new widget kind gets 160 to 560 by 72 to 420 unless it is
// given one.
OverlayWidgetSizeLimits overlayWidgetSizeLimits(OverlayWidgetKind kind)
{
    switch (kind) {
    case OverlayWidgetKind::miniGraph:
        return {200, 640, 80, 420};
    case OverlayWidgetKind::tftCompPanel:
        return {260, 760, 140, 620};
    case OverlayWidgetKind::loadingScout:
        return {420, 980, 200, 560};
    default:
        return {160, 560, 72, 420};
    }
}

OverlayCoordinator::OverlayCoordinator(Collaborators collaborators, RiotGameDataCoordinator* hub, QObject* parent)
    : QObject(parent)
    , windowManager_(std::move(collaborators.windowManager))
    , layoutStore_(std::move(collaborators.layoutStore))
    , hotkeyService_(std::move(collaborators.hotkeyService))
    , gameMonitor_(std::move(collaborators.gameMonitor))
    , preferencesStore_(std::move(collaborators.preferencesStore))
    , hub_(hub)
    , scheduler_(collaborators.scheduler ? *collaborators.scheduler : Scheduler::main())
{
    // A damaged stored layout is told to the user in the settings page, until the
    // configuration is stored again: the start that follows the load which found the
    // damage (or any later one) does not clear it.
    QPointer<OverlayCoordinator> self(this);
    layoutStore_->setDamageHandler([self](const OverlayLayoutDamage&) {
        if (self)
            assignIfChanged(self->layoutDamaged_, true, [&self] { emit self->layoutDamagedChanged(); });
    });
    // The damage handler has to be in place before this load, or damage found in the very first
    // read would go unreported.
    configuration_ = layoutStore_->load(OverlayDisplayMode::fullscreen);
    // Here the loaded configuration decides the mode; from then on displayMode_ decides which
    // configuration loadCurrentMode fetches.
    displayMode_ = configuration_.displayMode;
    autoStartEnabled_ = preferencesStore_->load().autoStartEnabled;
    // Bound before monitoring starts, so that a presence change reported by the monitor's start
    // already has a receiver.
    bindServiceCallbacks();
    startMonitoringIfAutoStart();
}

OverlayCoordinator::~OverlayCoordinator()
{
    // A quit (a window close, SIGTERM) in the middle of a slider drag keeps its value. The
    // objects that observe this one may be going too: they hear nothing of it.
    {
        // Blocks this object's signals only for the inner scope; the store itself still runs as
        // usual, because the layout store is a member and is alive until the destructor body has
        // ended.
        const QSignalBlocker silent(this);
        storeGlassOpacity();
    }
    // The services are held by shared pointers and may outlive the coordinator, so they must not
    // keep callbacks that belong to it.
    hotkeyService_->onEditHotkey = nullptr;
    hotkeyService_->onInteractHoldChanged = nullptr;
    gameMonitor_->setOnGamePresenceChanged(nullptr);
}

std::unique_ptr<OverlayCoordinator> OverlayCoordinator::makeDefault(RiotGameDataCoordinator* hub,
                                                                    std::shared_ptr<GameProcessMonitorProtocol> gameMonitor,
                                                                    QQmlEngine& engine, QObject* parent)
{
    OverlayWindowManager::Collaborators windows;
    windows.host = OverlayPanelHost::makeSystem(engine);
    Collaborators c;
    c.windowManager = std::make_unique<OverlayWindowManager>(std::move(windows));
    c.layoutStore = std::make_shared<OverlayLayoutStore>(UserDefaults::standard());
    c.hotkeyService = std::make_shared<OverlayHotkeyService>();
    // The monitor comes from the caller, who can go on sharing it; the other collaborators are
    // created here for this coordinator.
    c.gameMonitor = std::move(gameMonitor);
    c.preferencesStore = std::make_shared<AppPreferencesStore>();
    return std::make_unique<OverlayCoordinator>(std::move(c), hub, parent);
}

// Timers that have finished stay in waits_ until the next runAfter sweeps them out, so the
// vector's size would count too many.
int OverlayCoordinator::pendingPresenceWaits() const
{
    int pending = 0;
    for (const auto& wait : waits_)
        pending += wait.isActive() ? 1 : 0;
    return pending;
}

// Each callback only posts its work with a queued call, so a handler runs in a later turn of the
// event loop and not inside the service's own call. Qt drops the posted call if the coordinator is
// destroyed first. Overlay state may change in between, which is why toggleEditMode,
// setInteractHeld and handleGamePresence test isOverlayVisible_ themselves.
void OverlayCoordinator::bindServiceCallbacks()
{
    QPointer<OverlayCoordinator> self(this);
    hotkeyService_->onEditHotkey = [self] {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self] { self->toggleEditMode(); }, Qt::QueuedConnection);
    };
    hotkeyService_->onInteractHoldChanged = [self](bool held) {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, held] { self->setInteractHeld(held); }, Qt::QueuedConnection);
    };
    gameMonitor_->setOnGamePresenceChanged([self](bool running) {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, running] { self->handleGamePresence(running); }, Qt::QueuedConnection);
    });
}

void OverlayCoordinator::runAfter(Scheduler::Duration delay, std::function<void()> action)
{
    // Without this sweep waits_ would gain an entry with each delayed action and keep the finished
    // ones.
    std::erase_if(waits_, [](const ScheduledTimer& wait) { return !wait.isActive(); });
    waits_.push_back(scheduler_.after(delay, std::move(action)));
}

// Used both at construction and when the preference changes. With auto-start off it only stops the
// monitor: an overlay that is already visible stays up.
void OverlayCoordinator::startMonitoringIfAutoStart()
{
    if (!autoStartEnabled_) {
        gameMonitor_->stop();
        return;
    }
    gameMonitor_->start();
    // The game may have been running before monitoring began, so the state is read directly
    // instead of waiting for a change. The overlay then starts without autoStartDelay, which
    // applies only to a game that appears later.
    setGameRunning(gameMonitor_->isGameRunning());
    if (gameMonitor_->isGameRunning() && !isOverlayVisible_) {
        loadCurrentMode();
        scheduleStart();
    }
}

// An empty text keeps the current display mode. An unknown one is logged and leaves mode,
// configuration and windows as they are.
void OverlayCoordinator::launchOverlay(const QString& displayMode)
{
    if (displayMode.isEmpty()) {
        launchOverlay(std::nullopt);
        return;
    }
    const auto mode = overlayDisplayModeFromString(displayMode.toStdString());
    if (!mode) {
        logger()->error("Unbekannter Anzeigemodus: {}", displayMode.toStdString());
        return;
    }
    launchOverlay(mode);
}

void OverlayCoordinator::launchOverlay(std::optional<OverlayDisplayMode> displayMode)
{
    // Must come before loadCurrentMode, which uses displayMode_ to choose the stored
    // configuration.
    if (displayMode)
        setDisplayMode(*displayMode);
    loadCurrentMode();
    scheduleStart();
}

void OverlayCoordinator::reloadIfVisible(bool keepingMode)
{
    if (!isOverlayVisible_)
        return;
    loadCurrentMode();
    scheduleStart(keepingMode);
}

void OverlayCoordinator::loadCurrentMode()
{
    // A slider's preview is stored first: the load would take its value away.
    storeGlassOpacity();
    // The configuration stored for a mode runs in that mode, whatever it names.
    OverlayConfiguration loaded = layoutStore_->load(displayMode_);
    loaded.displayMode = displayMode_;
    setConfiguration(std::move(loaded));
}

// With a hub the start waits for the probe's answer but ignores its result, so the overlay comes
// up whether or not the probe succeeded. Without one the start is queued, and the caller returns
// before any window is presented.
void OverlayCoordinator::scheduleStart(bool keepingMode)
{
    QPointer<OverlayCoordinator> self(this);
    if (hub_) {
        hub_->probeLCU([self, keepingMode](bool) {
            if (self)
                self->startOverlay(keepingMode);
        });
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [self, keepingMode] {
            if (self)
                self->startOverlay(keepingMode);
        },
        Qt::QueuedConnection);
}

// Also runs for an overlay that is already visible, when reloadIfVisible presents it again with a
// freshly loaded configuration. The flags are reset before present, which is handed this object
// and can read them.
void OverlayCoordinator::startOverlay(bool keepingMode)
{
    // A stopped overlay is in play mode already (stopOverlay), so only a visible one keeps
    // its edit mode; the new panel takes the mode from here.
    if (!keepingMode)
        setInteractionMode(OverlayInteractionMode::play);
    setOverlayContentHidden(false);
    setInteractHeldFlag(false);
    windowManager_->present(*this, hub_);
    SystemPermissions::requestMissingPermissions(false);
    // Called directly rather than through refreshHotkeysIfVisible, which would do nothing on a
    // first start because isOverlayVisible_ is still false here.
    registerHotkeys();
    setOverlayVisible(true);
    const std::string gameMode = hub_ ? std::string(hub_->activeGameMode().rawValue()) : std::string("unknown");
    logger()->info("Overlay gestartet ({}, spielmodus: {})", toString(displayMode_), gameMode);
}

// The visibility test makes a second stop harmless: it neither saves again nor unregisters twice.
// Resetting to play mode at the end is what lets startOverlay skip that reset when it is asked to
// keep the mode.
void OverlayCoordinator::stopOverlay()
{
    if (!isOverlayVisible_)
        return;
    saveLayout();
    windowManager_->hide();
    hotkeyService_->unregister();
    // Asked again after unregistering, so that the flag shown to the user follows the service's
    // state rather than the last registration.
    followEditGrab();
    setOverlayVisible(false);
    setOverlayContentHidden(false);
    setInteractHeldFlag(false);
    setInteractionMode(OverlayInteractionMode::play);
}

void OverlayCoordinator::registerHotkeys()
{
    hotkeyService_->registerHotkeys({configuration_.hotkeyKeyCode, configuration_.hotkeyModifiers},
                                    OverlayHotkeyBinding{configuration_.visibilityHotkeyKeyCode,
                                                         configuration_.visibilityHotkeyModifiers});
    // Has to follow the registration, since that is the attempt whose refusal is being read.
    followEditGrab();
}

void OverlayCoordinator::followEditGrab()
{
    assignIfChanged(isEditHotkeyTakenElsewhere_, hotkeyService_->isEditGrabRefusedByOtherProgram(),
                    [this] { emit isEditHotkeyTakenElsewhereChanged(); });
}

// With the overlay hidden nothing is registered; a changed binding is then picked up from
// configuration_ by the next startOverlay.
void OverlayCoordinator::refreshHotkeysIfVisible()
{
    if (isOverlayVisible_)
        registerHotkeys();
}

void OverlayCoordinator::setInteractHeld(bool held)
{
    // The hold counts only in play mode, and a repeated value is dropped. If the key is down when
    // edit mode begins, toggleEditMode clears the flag, and the release that arrives later is
    // ignored here.
    if (!isOverlayVisible_ || interactionMode_ != OverlayInteractionMode::play || held == isInteractHeld_)
        return;
    setInteractHeldFlag(held);
    windowManager_->setInteractHeld(held);
}

void OverlayCoordinator::toggleEditMode()
{
    if (!isOverlayVisible_)
        return;
    const OverlayInteractionMode old = interactionMode_;
    const OverlayInteractionMode next =
        old == OverlayInteractionMode::play ? OverlayInteractionMode::edit : OverlayInteractionMode::play;
    setInteractionMode(next);
    setInteractHeldFlag(false);
    windowManager_->setInteractionMode(next);
    // Only leaving edit mode saves; entering it has changed nothing in the layout yet.
    if (old == OverlayInteractionMode::edit)
        saveLayout();
    logger()->info("Interaction mode: {}", toString(next));
}

void OverlayCoordinator::saveLayout()
{
    // Stores the configuration as it stands, which also reports the attempt through noteLayoutSave
    // although no value changes.
    storeChanged(configuration_, nullptr);
}

// Writes first and adopts afterwards. Without everyMode only `changed` is written; with it,
// `changed` must already carry the edit, and everyMode makes the same edit in the other modes'
// configurations. An exception from loading, editing or saving is logged and returned as false,
// with configuration_ left untouched.
bool OverlayCoordinator::storeChanged(OverlayConfiguration changed,
                                      const std::function<void(OverlayConfiguration&)>& everyMode)
{
    // The copy to be written and `changed` can differ in opacity. With 0.88 stored and another
    // value being previewed, moving a widget writes the new position with 0.88, while
    // configuration_ receives the position together with the previewed value.
    std::vector<OverlayConfiguration> configurations{changed};
    // A previewed opacity waits for the slider to let go.
    if (storedGlassOpacity_)
        configurations.front().glassOpacity = *storedGlassOpacity_;
    bool saved = true;
    try {
        if (everyMode) {
            // Every mode's configuration in one write: the settings file is written once.
            for (const OverlayDisplayMode mode : allOverlayDisplayModes) {
                // Compares with the mode in `changed`, not with displayMode_, which may be ahead
                // of it. If borderless is launched during a fullscreen preview, displayMode_ is
                // already borderless when the opacity is stored: fullscreen is then the first
                // entry, and borderless is the one loaded from the store.
                if (mode == changed.displayMode)
                    continue;
                // Only one mode's configuration is kept in memory, so the other is read from the
                // store before it is changed.
                configurations.push_back(layoutStore_->load(mode));
                everyMode(configurations.back());
            }
            layoutStore_->saveAll(configurations);
        } else {
            layoutStore_->save(configurations.front());
        }
    } catch (const std::exception& error) {
        saved = false;
        if (everyMode)
            logger()->error("Konfiguration (alle Anzeigemodi) speichern fehlgeschlagen: {}", describe(error));
        else
            logger()->error("Layout speichern fehlgeschlagen: {}", describe(error));
    }
    // Nothing of a change that was not stored stays: the overlay, the page, every mode on
    // disk and a later load agree.
    if (saved)
        setConfiguration(std::move(changed));
    // Comes after configuration_ has been replaced, so listeners to the save signals see the state
    // that was stored.
    noteLayoutSave(saved);
    return saved;
}

void OverlayCoordinator::noteLayoutSave(bool saved)
{
    assignIfChanged(layoutSaveFailed_, !saved, [this] { emit layoutSaveFailedChanged(); });
    // What is stored now is whole: the damaged data is gone from the settings.
    if (saved)
        assignIfChanged(layoutDamaged_, false, [this] { emit layoutDamagedChanged(); });
    // Sent for each attempt, because a second failure in a row does not change layoutSaveFailed_
    // and would otherwise pass without a signal.
    emit layoutSaveAttempted(saved);
}

// A game that appears under a visible overlay only gets its hotkeys registered again after a
// delay. A game that ends takes a visible overlay down with it. A game that appears with no
// overlay starts one, but only with auto-start on; in the remaining cases just the running flag
// changes.
void OverlayCoordinator::handleGamePresence(bool running)
{
    setGameRunning(running);
    QPointer<OverlayCoordinator> self(this);
    if (running && isOverlayVisible_) {
        runAfter(hotkeyRefreshDelay, [self] {
            // The game may have ended or the overlay may have been stopped during the delay.
            if (self && self->isGameRunning_ && self->isOverlayVisible_)
                self->refreshHotkeysIfVisible();
        });
        return;
    }
    if (!running && isOverlayVisible_) {
        stopOverlay();
        return;
    }
    if (running && autoStartEnabled_) {
        runAfter(autoStartDelay, [self] {
            // Turning auto-start off or closing the game during the delay calls off the start.
            if (!self || !self->autoStartEnabled_ || !self->isGameRunning_)
                return;
            self->loadCurrentMode();
            self->scheduleStart();
        });
    }
}

// Configuration editing

void OverlayCoordinator::changeLayout(const QUuid& id, const std::function<void(OverlayWidgetLayout&)>& change)
{
    // The change is made on a copy, so a failed save leaves the widget where it was. An id that is
    // not in the current configuration ends the call without a save or a signal.
    OverlayConfiguration changed = configuration_;
    const auto layout = std::find_if(changed.widgets.begin(), changed.widgets.end(),
                                     [&id](const OverlayWidgetLayout& l) { return l.id == id; });
    if (layout == changed.widgets.end())
        return;
    change(*layout);
    storeChanged(std::move(changed), nullptr);
}

void OverlayCoordinator::moveWidget(const QUuid& id, double x, double y)
{
    // A number that is not finite cannot be written as JSON: letting it through would make the
    // whole save fail.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    changeLayout(id, [x, y](OverlayWidgetLayout& layout) {
        layout.originX = x;
        layout.originY = y;
    });
}

void OverlayCoordinator::resizeWidget(const QUuid& id, double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    changeLayout(id, [width, height](OverlayWidgetLayout& layout) {
        // The limits depend on the kind stored in the layout, so the size can be clamped only once
        // the widget is found. The origin stays as it is.
        layout.setSize(clampedWidgetSize(layout.kind, width, height));
    });
}

// Brings each side into its range separately and does not keep the proportions: a miniGraph of 150
// by 500 becomes 200 by 420. NaN would fail each comparison and come out unchanged, so
// resizeWidget rejects it beforehand.
QSizeF OverlayCoordinator::clampedWidgetSize(OverlayWidgetKind kind, double width, double height)
{
    const auto limits = overlayWidgetSizeLimits(kind);
    if (width <= limits.minWidth)
        width = limits.minWidth;
    if (limits.maxWidth < width)
        width = limits.maxWidth;
    if (height <= limits.minHeight)
        height = limits.minHeight;
    if (limits.maxHeight < height)
        height = limits.maxHeight;
    return {width, height};
}

// Resets the current display mode only. The edit hotkey and the opacity are carried over, while
// the visibility hotkey returns to its default along with the widgets.
void OverlayCoordinator::resetLayout()
{
    OverlayConfiguration reset;
    reset.displayMode = displayMode_;
    reset.widgets = OverlayConfiguration::defaultWidgets(displayMode_);
    reset.hotkeyKeyCode = configuration_.hotkeyKeyCode;
    reset.hotkeyModifiers = configuration_.hotkeyModifiers;
    reset.visibilityHotkeyKeyCode = OverlayConfiguration::defaultVisibilityHotkeyKeyCode;
    reset.visibilityHotkeyModifiers = OverlayConfiguration::defaultVisibilityHotkeyModifiers;
    reset.glassOpacity = configuration_.glassOpacity;
    reset.layoutRevision = OverlayConfiguration::currentLayoutRevision;
    storeChanged(std::move(reset), nullptr);
    // Loads from the store again, so after a failed save a visible overlay comes back with the
    // layout that is still stored.
    reloadIfVisible();
}

// `change` runs once on the current configuration and once on each other mode's, so it must give
// the right result for any mode and not rely on running a single time.
bool OverlayCoordinator::applyToEveryMode(const std::function<void(OverlayConfiguration&)>& change)
{
    OverlayConfiguration current = configuration_;
    change(current);
    return storeChanged(std::move(current), change);
}

namespace {

void setEnabledFlag(OverlayConfiguration& configuration, OverlayWidgetKind kind, bool enabled)
{
    for (auto& layout : configuration.widgets)
        if (layout.kind == kind) {
            layout.isEnabled = enabled;
            return;
        }
    // The stored layout has no widget of this kind, so the default one of the configuration's own
    // mode is added, with a fresh id. If that mode's defaults lack the kind too, nothing changes.
    for (auto layout : OverlayConfiguration::defaultWidgets(configuration.displayMode))
        if (layout.kind == kind) {
            layout.isEnabled = enabled;
            configuration.widgets.push_back(layout);
            return;
        }
}

} // namespace

// Takes the first layout of the kind, the same one setEnabledFlag changes, so the two agree even
// if a kind occurs twice. A kind without a layout counts as enabled.
bool OverlayCoordinator::isWidgetEnabled(OverlayWidgetKind kind) const
{
    for (const auto& layout : configuration_.widgets)
        if (layout.kind == kind)
            return layout.isEnabled;
    return true;
}

void OverlayCoordinator::setWidgetEnabled(OverlayWidgetKind kind, bool enabled)
{
    // The spell and ally trackers are not offered, so switching them stores nothing.
    if (!isAvailable(kind))
        return;
    applyToEveryMode([kind, enabled](OverlayConfiguration& c) { setEnabledFlag(c, kind, enabled); });
}

// An unknown name reads as enabled, like a kind without a layout, whereas the setter ignores it.
bool OverlayCoordinator::isWidgetEnabled(const QString& kind) const
{
    const auto parsed = overlayWidgetKindFromString(kind.toStdString());
    return parsed ? isWidgetEnabled(*parsed) : true;
}

void OverlayCoordinator::setWidgetEnabled(const QString& kind, bool enabled)
{
    if (const auto parsed = overlayWidgetKindFromString(kind.toStdString()))
        setWidgetEnabled(*parsed, enabled);
}

namespace {

double clampedGlassOpacity(double value)
{
    if (value <= OverlayCoordinator::minimumGlassOpacity)
        return OverlayCoordinator::minimumGlassOpacity;
    if (value > OverlayCoordinator::maximumGlassOpacity)
        return OverlayCoordinator::maximumGlassOpacity;
    return value;
}

} // namespace

// Stores the opacity for all display modes and ends any preview.
void OverlayCoordinator::setGlassOpacity(double value)
{
    if (!std::isfinite(value))
        return;
    value = clampedGlassOpacity(value);
    // The remembered value must be cleared before storing, or storeChanged would write it in place
    // of the new one. It is kept locally because a failed save has to undo the preview; without a
    // preview configuration_ was never changed and there is nothing to undo.
    const std::optional<double> stored = std::exchange(storedGlassOpacity_, std::nullopt);
    if (applyToEveryMode([value](OverlayConfiguration& c) { c.glassOpacity = value; }) || !stored)
        return;
    // The overlay and the slider show the stored value again.
    OverlayConfiguration unchanged = configuration_;
    unchanged.glassOpacity = *stored;
    setConfiguration(std::move(unchanged));
}

// Changes only what is shown and writes nothing, so a drag does not touch the settings at each
// step.
void OverlayCoordinator::previewGlassOpacity(double value)
{
    if (!std::isfinite(value))
        return;
    value = clampedGlassOpacity(value);
    if (value == configuration_.glassOpacity)
        return;
    // Only the first step of a drag records the stored value; later steps would record a previewed
    // one.
    if (!storedGlassOpacity_)
        storedGlassOpacity_ = configuration_.glassOpacity;
    OverlayConfiguration previewed = configuration_;
    previewed.glassOpacity = value;
    setConfiguration(std::move(previewed));
}

// Does nothing unless a preview is pending, so it can be called before each load and on
// destruction without causing a needless write.
void OverlayCoordinator::storeGlassOpacity()
{
    if (storedGlassOpacity_)
        setGlassOpacity(configuration_.glassOpacity);
}

void OverlayCoordinator::setEditHotkey(int keyCode, qulonglong modifiers)
{
    const auto code = static_cast<std::uint16_t>(keyCode);
    applyToEveryMode([code, modifiers](OverlayConfiguration& c) {
        c.hotkeyKeyCode = code;
        c.hotkeyModifiers = modifiers;
    });
    // Registers from configuration_, so if the save failed the previous binding is registered
    // again.
    refreshHotkeysIfVisible();
}

void OverlayCoordinator::setVisibilityHotkey(int keyCode, qulonglong modifiers)
{
    const auto code = static_cast<std::uint16_t>(keyCode);
    applyToEveryMode([code, modifiers](OverlayConfiguration& c) {
        c.visibilityHotkeyKeyCode = code;
        c.visibilityHotkeyModifiers = modifiers;
    });
    refreshHotkeysIfVisible();
}

void OverlayCoordinator::setAutoStartEnabled(bool enabled)
{
    // Set before the two calls below, which both read it. The choice holds for the running program
    // even if saving it fails; that failure shows only in autoStartSaveFailed_.
    assignIfChanged(autoStartEnabled_, enabled, [this] { emit autoStartEnabledChanged(); });
    persistAutoStart();
    startMonitoringIfAutoStart();
}

void OverlayCoordinator::persistAutoStart()
{
    // Loads the preferences afresh and changes one field, so the other preferences are written
    // back as they were stored.
    AppPreferences preferences = preferencesStore_->load();
    preferences.autoStartEnabled = autoStartEnabled_;
    bool failed = false;
    try {
        preferencesStore_->save(preferences);
    } catch (const std::exception& error) {
        failed = true;
        logger()->error("Auto-Start speichern fehlgeschlagen: {}", describe(error));
    }
    // A successful save also clears the flag left by an earlier failure.
    assignIfChanged(autoStartSaveFailed_, failed, [this] { emit autoStartSaveFailedChanged(); });
}

// Observable state

void OverlayCoordinator::setOverlayVisible(bool visible)
{
    assignIfChanged(isOverlayVisible_, visible, [this] { emit isOverlayVisibleChanged(); });
}

void OverlayCoordinator::setOverlayContentHidden(bool hidden)
{
    assignIfChanged(isOverlayContentHidden_, hidden, [this] { emit isOverlayContentHiddenChanged(); });
}

void OverlayCoordinator::setInteractHeldFlag(bool held)
{
    // Changes the flag alone; setInteractHeld is the path that also tells the window manager.
    assignIfChanged(isInteractHeld_, held, [this] { emit isInteractHeldChanged(); });
}

void OverlayCoordinator::setInteractionMode(OverlayInteractionMode mode)
{
    assignIfChanged(interactionMode_, mode, [this] { emit interactionModeChanged(); });
}

void OverlayCoordinator::setDisplayMode(OverlayDisplayMode mode)
{
    // configuration_ still belongs to the previous mode after this, until loadCurrentMode replaces
    // it.
    assignIfChanged(displayMode_, mode, [this] { emit displayModeChanged(); });
}

void OverlayCoordinator::setGameRunning(bool running)
{
    assignIfChanged(isGameRunning_, running, [this] { emit isGameRunningChanged(); });
}

void OverlayCoordinator::setConfiguration(OverlayConfiguration configuration)
{
    // Edits, loads and previews hand over a complete configuration here, so listeners do not see
    // one that is half changed.
    assignIfChanged(configuration_, std::move(configuration), [this] { emit configurationChanged(); });
}

QString OverlayCoordinator::interactionModeText() const
{
    // A string_view need not end in a null character, so the length is passed along with the
    // pointer.
    return QString::fromLatin1(toString(interactionMode_).data(),
                               static_cast<qsizetype>(toString(interactionMode_).size()));
}

QString OverlayCoordinator::displayModeText() const
{
    return QString::fromLatin1(toString(displayMode_).data(), static_cast<qsizetype>(toString(displayMode_).size()));
}

QObject* OverlayCoordinator::riotGameDataCoordinatorObject() const
{
    return hub_;
}

TftCompImportCoordinator* OverlayCoordinator::tftCompImportCoordinator() const
{
    return qobject_cast<TftCompImportCoordinator*>(tftCompImportCoordinator_.data());
}

void OverlayCoordinator::setTftCompImportCoordinator(TftCompImportCoordinator* coordinator)
{
    // Setting the same object again sends no signal; null is accepted and clears the reference.
    if (tftCompImportCoordinator_.data() == coordinator)
        return;
    tftCompImportCoordinator_ = coordinator;
    emit tftCompImportCoordinatorChanged();
}

QObject* OverlayCoordinator::tftCompImportCoordinatorObject() const
{
    return tftCompImportCoordinator_.data();
}

} // namespace lumarok
