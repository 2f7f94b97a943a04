#pragma once

// The overlay's window: shows the overlay root view in a panel above the game window.
// Twice a second (the keep-on-top tick) the panel follows the game window's frame, fades
// out while another application has been in front for three ticks in a row, and is raised
// above the game again. In play mode the mouse goes through to the game; edit mode and the
// held hold-to-interact key let the panel take it.
//
// Threads: lives on the main thread. The game's process comes from the shared game lookup
// (GameProcessLookup) on the BackgroundRunner, so the process table is never read on the
// main thread: a presentation builds its panel when its own read answers; the tick uses the
// latest answer of its reads (one in flight). The tick runs on the Scheduler.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QRect>
#include <QRectF>
#include <QUrl>

#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"
#include "app/game/GameProcessLookup.h"
#include "app/overlay/GameWindowLocator.h"
#include "app/overlay/OverlayConfiguration.h"
#include "app/platform/OverlayPanelHost.h"
#include "app/platform/RunningApplications.h"
#include "app/platform/WindowList.h"

namespace lumarok {

class OverlayCoordinator;
class RiotGameDataCoordinator;

// The panel's frame for a display mode, in logical pixels with y growing downwards:
// fullscreen covers the game window G (without one the main screen S); borderless is a
// band min(G.width - 32, 860) wide, centred on G, from 16 below G's top to 16 above its
// bottom (at least 120 high), so that its cards, which grow to their content, lie on it;
// without a game window 860 wide, centred on S, 48 in from S's top and bottom. Without a
// main screen S is (0, 0, 1440, 900).
QRect overlayPanelFrame(OverlayDisplayMode mode, const std::optional<QRectF>& gameWindow,
                        const std::optional<QRectF>& mainScreen);

// The level the panel would take above a game window of that layer (none: 1000): the
// larger of layer + 1 and the assistive-technology-high level (1500). X11 has no window
// levels: it is computed for the log only.
inline constexpr int assistiveTechHighWindowLevel = 1500;
int overlayPanelLevel(std::optional<int> gameLayer);

// The window manager as the coordinator sees it.
class OverlayWindowManagerProtocol {
public:
    virtual ~OverlayWindowManagerProtocol() = default;
    // Replaces any panel by a new one for the coordinator's display and interaction modes.
    // The new panel may come a moment later, once the game's process has been read off the
    // main thread; a hide before then drops it.
    virtual void present(OverlayCoordinator& coordinator, RiotGameDataCoordinator* hub) = 0;
    virtual void hide() = 0;
    virtual void setInteractionMode(OverlayInteractionMode mode) = 0;
    virtual void setInteractHeld(bool held) = 0;
    virtual void setContentHidden(bool hidden) = 0;
    virtual bool isVisible() const = 0;
};

class OverlayWindowManager final : public QObject, public OverlayWindowManagerProtocol {
    Q_OBJECT

public:
    static constexpr Scheduler::Duration keepOnTopInterval{500};
    static constexpr int missesBeforeFade = 3;
    static constexpr const char* rootViewSource = "qrc:/qml/overlay/OverlayRootView.qml";

    struct Collaborators {
        std::unique_ptr<OverlayPanelHost> host;
        // A lookup of its own over these applications when no lookup is handed in.
        std::shared_ptr<const RunningApplicationList> applications;
        std::shared_ptr<const WindowList> windows;                  // the system's by default
        // The main screen in logical pixels; the primary screen by default.
        std::function<std::optional<QRectF>()> mainScreen;
        GameWindowLocator::ScreenSource screens;                    // the application's by default
        Scheduler* scheduler = nullptr;                             // Scheduler::main() by default
        BackgroundRunner* runner = nullptr;                         // BackgroundRunner::shared() by default
        QUrl rootView = QUrl(QString::fromLatin1(rootViewSource));
        std::shared_ptr<GameProcessLookup> gameLookup; // GameProcessLookup::choose
    };

    explicit OverlayWindowManager(Collaborators collaborators, QObject* parent = nullptr);
    ~OverlayWindowManager() override;

    void present(OverlayCoordinator& coordinator, RiotGameDataCoordinator* hub) override;
    void hide() override;
    void setInteractionMode(OverlayInteractionMode mode) override;
    void setInteractHeld(bool held) override;
    void setContentHidden(bool hidden) override;
    bool isVisible() const override;

    // One keep-on-top tick (the timer runs them every 0.5 s while a panel exists).
    void keepOnTopTick();

    OverlayDisplayMode currentDisplayMode() const { return currentDisplayMode_; }
    OverlayInteractionMode currentInteractionMode() const { return currentInteractionMode_; }
    bool currentInteractHeld() const { return currentInteractHeld_; }
    bool isContentHidden() const { return isContentHidden_; }
    std::optional<int> currentGameLayer() const { return currentGameLayer_; }
    int gameWindowMissCount() const { return gameWindowMissCount_; }
    bool isKeepOnTopTimerRunning() const { return keepOnTopTimer_.isActive(); }
    // A presentation waits for the read of the game's process.
    bool isPresentationPending() const { return presentationPending_; }
    // The game's process as the latest answer of the game lookup gave it.
    std::optional<std::int32_t> gameProcess() const { return gamePid_; }
    OverlayPanelHost& host() const { return *host_; }

private:
    // The game window in logical pixels, with its layer.
    struct GameWindow {
        QRectF rect;
        int layer = 0;
    };
    std::optional<GameWindow> lookUpGameWindow();
    bool isGameFrontmost() const;
    void readGameProcess();
    void createPanel(OverlayCoordinator& coordinator, RiotGameDataCoordinator* hub);
    void applyMouseState();
    void startKeepOnTopTimer();

    std::unique_ptr<OverlayPanelHost> host_;
    std::shared_ptr<GameProcessLookup> gameLookup_;
    std::shared_ptr<const WindowList> windows_;
    std::function<std::optional<QRectF>()> mainScreen_;
    GameWindowLocator locator_;
    Scheduler& scheduler_;
    BackgroundRunner& runner_;
    QUrl rootView_;

    ScheduledTimer keepOnTopTimer_;
    OverlayDisplayMode currentDisplayMode_ = OverlayDisplayMode::fullscreen;
    std::optional<int> currentGameLayer_;
    OverlayInteractionMode currentInteractionMode_ = OverlayInteractionMode::play;
    bool currentInteractHeld_ = false;
    bool isContentHidden_ = false;
    int gameWindowMissCount_ = 0;

    std::optional<std::int32_t> gamePid_;
    bool isReadingApplications_ = false;
    // Counts presentations and hides: a read answering for an older one builds nothing.
    std::uint64_t presentation_ = 0;
    bool presentationPending_ = false;
};

} // namespace lumarok
