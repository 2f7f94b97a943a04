/*
 * Builds the overlay panel and keeps it placed over the game. A presentation first asks for the
 * game's process on the background runner and creates the panel when the answer comes; a repeating
 * tick then adjusts frame, alpha and stacking. Both work from the last known process id, which
 * gives the game window's rectangle and tells whether the game is in front. A counter raised by
 * presentations and hides makes late answers harmless, and the interaction mode and the held key
 * together decide the mouse state.
 */
#include "app/overlay/OverlayWindowManager.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "VedaZiv/Support/Log.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/OverlayCoordinator.h"

namespace lumarok {

namespace {

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "Module_Overlay");
}

constexpr double fallbackScreenWidth = 1440;
constexpr double fallbackScreenHeight = 900;
constexpr double stripHeight = 120; // the least height of the borderless panel
constexpr double stripWidth = 860;

// Each value is rounded on its own, halves away from zero: 289.5 becomes 290.
QRect rounded(double x, double y, double width, double height)
{
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(std::lround(width)),
            static_cast<int>(std::lround(height))};
}

std::optional<QRectF> primaryScreenArea()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return QRectF(screen->geometry());
    return std::nullopt;
}

} // namespace

QRect overlayPanelFrame(OverlayDisplayMode mode, const std::optional<QRectF>& gameWindow,
                        const std::optional<QRectF>& mainScreen)
{
    if (gameWindow) {
        const QRectF& g = *gameWindow;
        if (mode == OverlayDisplayMode::fullscreen)
            return rounded(g.x(), g.y(), g.width(), g.height());
        // A 1920 x 1080 game window at (0, 0) gives width min(1888, 860) = 860, x = 960 - 430 =
        // 530, y = 16 and height 1048. At 140 high, the least height wins over 108, so the band
        // ends at 136.
        const double width = std::min(g.width() - 32, stripWidth);
        return rounded(g.center().x() - width / 2, g.top() + 16, width, std::max(stripHeight, g.height() - 32));
    }
    const QRectF s = mainScreen.value_or(QRectF(0, 0, fallbackScreenWidth, fallbackScreenHeight));
    if (mode == OverlayDisplayMode::fullscreen)
        return rounded(s.x(), s.y(), s.width(), s.height());
    // On the 1440 x 900 fallback screen this gives (290, 48, 860, 804).
    return rounded(s.center().x() - stripWidth / 2, s.top() + 48, stripWidth, std::max(stripHeight, s.height() - 96));
}

int overlayPanelLevel(std::optional<int> gameLayer)
{
    // No game layer gives max(1001, 1500) = 1500; a layer of 2000 gives 2001.
    return std::max(gameLayer.value_or(1000) + 1, assistiveTechHighWindowLevel);
}

// The host has no default and must be handed in, since other methods use it without a check. The
// locator is built from windows_, so windows_ has to stay declared before it in the class.
OverlayWindowManager::OverlayWindowManager(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , host_(std::move(collaborators.host))
    , gameLookup_(GameProcessLookup::choose(std::move(collaborators.gameLookup), std::move(collaborators.applications)))
    , windows_(collaborators.windows ? std::move(collaborators.windows) : WindowList::system())
    , mainScreen_(collaborators.mainScreen ? std::move(collaborators.mainScreen) : primaryScreenArea)
    , locator_(windows_, std::move(collaborators.screens))
    , scheduler_(collaborators.scheduler ? *collaborators.scheduler : Scheduler::main())
    , runner_(collaborators.runner ? *collaborators.runner : BackgroundRunner::shared())
    , rootView_(std::move(collaborators.rootView))
{
}

OverlayWindowManager::~OverlayWindowManager()
{
    keepOnTopTimer_.cancel();
    if (host_)
        host_->destroy();
}

void OverlayWindowManager::present(OverlayCoordinator& coordinator, RiotGameDataCoordinator* hub)
{
    // Besides removing the old panel, this stops its timer, so no tick runs between the two
    // panels.
    hide();
    currentInteractHeld_ = false;
    isContentHidden_ = false;
    currentDisplayMode_ = coordinator.displayMode();
    currentInteractionMode_ = coordinator.interactionMode();

    // The panel is built once the game's process is known, so that its first frame covers
    // the game window and its first alpha follows the game being in front. A later
    // presentation or a hide drops this one.
    const std::uint64_t presentation = ++presentation_;
    // Either object may be destroyed while the process is being read. Without the coordinator no
    // panel is built; a vanished hub arrives as null and the panel is still created.
    QPointer<OverlayCoordinator> requester(&coordinator);
    QPointer<RiotGameDataCoordinator> requestedHub(hub);
    const auto build = [this, presentation, requester, requestedHub](std::optional<std::int32_t> pid) {
        // From a count of 0, the first present ends at 2 (one step in hide, one of its own). A
        // second present ends at 4, so the answer carrying 2 is ignored.
        if (presentation != presentation_ || !requester)
            return;
        presentationPending_ = false;
        gamePid_ = pid;
        createPanel(*requester, requestedHub.data());
    };
    // Set before the run starts, so that an answer delivered at once could still clear it.
    presentationPending_ = true;
    // The task holds its own share of the lookup, which keeps it alive while the read runs. The
    // time is taken here, on the calling thread, not in the task.
    auto lookup = gameLookup_;
    runner_.run(
        this, [lookup, now = scheduler_.now()] { return lookup->gameProcess(now); }, build,
        // An unreadable process table finds no game.
        [build](std::exception_ptr) { build(std::nullopt); });
}

void OverlayWindowManager::createPanel(OverlayCoordinator& coordinator, RiotGameDataCoordinator* hub)
{
    const auto game = lookUpGameWindow();
    currentGameLayer_ = game ? std::optional<int>(game->layer) : std::nullopt;
    const int level = overlayPanelLevel(currentGameLayer_);
    const QRect frame = overlayPanelFrame(currentDisplayMode_, game ? std::optional<QRectF>(game->rect) : std::nullopt,
                                          mainScreen_());

    OverlayPanelContent content{rootView_,
                                {{QStringLiteral("overlayCoordinator"), &coordinator},
                                 {QStringLiteral("riotGameDataCoordinator"), hub}}};
    host_->create(content, frame);
    // One hub: without it the widgets show their empty states.
    if (!hub)
        logger()->error("Overlay ohne RiotGameDataCoordinator – Live-Widgets ohne Daten");

    // The mode may have changed while the process was being read; it was only stored then, as
    // there was no panel. This call applies it to the new host.
    setInteractionMode(currentInteractionMode_);
    gameWindowMissCount_ = 0;
    // The first alpha doesn't wait for the miss count: in play mode, a panel created behind
    // another application starts transparent.
    host_->setAlpha(isGameFrontmost() || currentInteractionMode_ == OverlayInteractionMode::edit ? 1.0 : 0.0);
    if (!isContentHidden_)
        host_->orderFront();
    startKeepOnTopTimer();
    logger()->info("Overlay frame=({}, {}, {}, {}) level={} gameLayer={}", frame.x(), frame.y(), frame.width(),
                   frame.height(), level, currentGameLayer_.value_or(-1));
}

// The display mode, the interaction mode and the last known process id survive a hide. Calling it
// without a panel is fine and still drops a pending presentation.
void OverlayWindowManager::hide()
{
    // A presentation still waiting for the game's process is dropped.
    ++presentation_;
    presentationPending_ = false;
    keepOnTopTimer_.cancel();
    if (host_->exists()) {
        host_->orderOut();
        host_->destroy();
    }
    currentGameLayer_.reset();
    isContentHidden_ = false;
}

void OverlayWindowManager::setInteractionMode(OverlayInteractionMode mode)
{
    currentInteractionMode_ = mode;
    if (mode == OverlayInteractionMode::edit) {
        applyMouseState();
        if (host_->exists())
            host_->orderFront();
    } else {
        // Leaving edit mode also forgets a held key, so the panel doesn't go on taking the mouse
        // in play mode.
        currentInteractHeld_ = false;
        applyMouseState();
    }
    logger()->info("Overlay interaction: {}", toString(mode));
}

void OverlayWindowManager::setInteractHeld(bool held)
{
    currentInteractHeld_ = held;
    applyMouseState();
}

void OverlayWindowManager::setContentHidden(bool hidden)
{
    // The flag is stored even without a panel, because createPanel reads it for a presentation
    // that is still pending.
    isContentHidden_ = hidden;
    if (!host_->exists())
        return;
    if (hidden)
        host_->orderOut();
    else
        host_->orderFront();
}

bool OverlayWindowManager::isVisible() const
{
    return host_->exists() && host_->isVisible();
}

void OverlayWindowManager::keepOnTopTick()
{
    if (!host_->exists())
        return;
    // Hidden content ends the tick early: no process read is started and the miss count stands
    // still.
    if (isContentHidden_) {
        if (host_->isVisible())
            host_->orderOut();
        return;
    }
    // The read answers through the runner, so the lines below normally work with the process id of
    // an earlier tick.
    readGameProcess();
    const auto game = lookUpGameWindow();
    // The first and second misses in a row leave the alpha alone and still follow the window; the
    // third sets it to 0. From then on each miss returns before orderFront, so the panel isn't
    // raised over the other application. A single tick with the game in front, or edit mode,
    // resets the count and restores the alpha.
    if (isGameFrontmost() || currentInteractionMode_ == OverlayInteractionMode::edit) {
        gameWindowMissCount_ = 0;
        if (host_->alpha() < 1)
            host_->setAlpha(1);
    } else if (++gameWindowMissCount_ >= missesBeforeFade) {
        host_->setAlpha(0);
        return;
    }

    // Stays empty when no game window is found, which places the panel by the main screen. The
    // last known layer is kept in that case.
    std::optional<QRectF> gameRect;
    if (game) {
        currentGameLayer_ = game->layer;
        gameRect = game->rect;
    }
    const QRect target = overlayPanelFrame(currentDisplayMode_, gameRect, mainScreen_());
    // The level is X11's to keep: the panel bypasses the window manager and is raised below.
    if (host_->frame() != target)
        host_->setFrame(target);
    applyMouseState();
    host_->orderFront();
}

std::optional<OverlayWindowManager::GameWindow> OverlayWindowManager::lookUpGameWindow()
{
    if (!gamePid_)
        return std::nullopt;
    const auto frame = locator_.locate(*gamePid_);
    if (!frame)
        return std::nullopt;
    // The window list counts device pixels; the panel's frame is in logical ones.
    const QRectF rect = frame->logicalRect();
    return GameWindow{rect, frame->windowLayer};
}

bool OverlayWindowManager::isGameFrontmost() const
{
    if (!gamePid_)
        return false;
    // Processes are compared, not windows, so any active window of the game's process counts as
    // the game being in front.
    const auto active = windows_->activeWindowPid();
    return active && *active == *gamePid_;
}

void OverlayWindowManager::readGameProcess()
{
    // Ticks that come while a read is still running start no further one. Both callbacks must
    // clear the flag, or the process id would never be refreshed by a tick again.
    if (isReadingApplications_)
        return;
    isReadingApplications_ = true;
    auto lookup = gameLookup_;
    runner_.run(
        this, [lookup, now = scheduler_.now()] { return lookup->gameProcess(now); },
        [this](std::optional<std::int32_t> pid) {
            isReadingApplications_ = false;
            gamePid_ = pid;
        },
        [this](std::exception_ptr) {
            // An unreadable process table finds no game.
            isReadingApplications_ = false;
            gamePid_.reset();
        });
}

void OverlayWindowManager::applyMouseState()
{
    if (!host_->exists())
        return;
    const bool editing = currentInteractionMode_ == OverlayInteractionMode::edit;
    // Play mode passes (false, false), a held key (true, false) and edit mode (true, true).
    host_->setMouseState(editing || currentInteractHeld_, editing);
}

void OverlayWindowManager::startKeepOnTopTimer()
{
    // Cancelling first leaves one timer at most, and the guarded pointer turns a tick after
    // destruction into nothing.
    keepOnTopTimer_.cancel();
    QPointer<OverlayWindowManager> self(this);
    keepOnTopTimer_ = scheduler_.every(keepOnTopInterval, [self] {
        if (self)
            self->keepOnTopTick();
    });
}

} // namespace lumarok
