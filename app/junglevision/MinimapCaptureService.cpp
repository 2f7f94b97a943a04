/*
 * Captures the game's minimap as a pixel buffer, with retries. captureMinimap opens a pending
 * capture and startAttempt sends Core::attempt to the background runner; there the game process,
 * its window and the minimap's rectangle are found in turn and the rectangle is captured.
 * attemptFinished takes the result and either plans another attempt or calls done. The attempts
 * share the caches in Core, guarded by a mutex and a generation number, while pending_ belongs to
 * the service and is matched by id, so late results are dropped.
 */
#include "app/junglevision/MinimapCaptureService.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <spdlog/spdlog.h>

#include "VedaZiv/Support/Log.h"
#include "app/core/permissions/SystemPermissions.h"
#include "app/junglevision/MinimapFrameDetection.h"
#include "app/junglevision/MinimapWindowList.h"
#include "app/junglevision/MinimapLocation.h"
#include "app/platform/linux/XcbWindowList.h"

namespace lumarok {

namespace {

using TimePoint = Scheduler::TimePoint;

// A rectangle of the window in whole pixels: origin rounded, each side rounded but at
// least 1.
QRect pixelRect(const QRectF& rect)
{
    // The minimum of 1 keeps a tiny rectangle from becoming empty: x 10.4 and width 0.3 give x 10
    // and width 1.
    return {static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())),
            std::max(1, static_cast<int>(std::lround(rect.width()))),
            std::max(1, static_cast<int>(std::lround(rect.height())))};
}

bool isFresh(const std::optional<TimePoint>& since, TimePoint now, Scheduler::Duration lifetime)
{
    // A missing time counts as stale, and so does an age equal to the lifetime.
    return since && now - *since < lifetime;
}

} // namespace

LumarokLogCode logCode(MinimapCaptureFailure kind)
{
    switch (kind) {
    case MinimapCaptureFailure::screenCaptureDenied:
        return LumarokLogCode::jungleVisionScreenCaptureDenied;
    case MinimapCaptureFailure::gameProcessMissing:
        return LumarokLogCode::jungleVisionGameProcessMissing;
    case MinimapCaptureFailure::windowMissing:
        return LumarokLogCode::jungleVisionWindowMissing;
    // Shares the final return, which also serves a value outside the enum.
    case MinimapCaptureFailure::captureFailed:
        break;
    }
    return LumarokLogCode::jungleVisionCaptureFailed;
}

MinimapCaptureResult MinimapCaptureResult::success(MinimapPixelBuffer buffer)
{
    MinimapCaptureResult result;
    result.buffer = std::move(buffer);
    return result;
}

MinimapCaptureResult MinimapCaptureResult::failed(MinimapCaptureFailure kind, std::optional<std::string> detail)
{
    MinimapCaptureResult result;
    result.failure = kind;
    result.detail = std::move(detail);
    return result;
}

// What an attempt on the pool needs; shared with attempts still running after the
// service is gone.
struct MinimapCaptureService::Core {
    // What one attempt leaves for the next. Read it through snapshot and change it through update,
    // as attempts and the service's own methods may touch it at the same time.
    struct Caches {
        std::optional<std::uint32_t> windowID;
        std::optional<std::vector<WindowInfo>> windowList;
        std::optional<TimePoint> windowListFetchedAt;
        std::optional<QRectF> minimapWindowRect;
        std::optional<TimePoint> minimapRectFetchedAt;
        bool configFilesResolved = false;

        // Leaves windowID alone; callers that no longer trust the window reset it as well. The
        // rectangle goes with the list because it was measured in a window from that list.
        void invalidateWindowList()
        {
            windowList.reset();
            windowListFetchedAt.reset();
            minimapWindowRect.reset();
            minimapRectFetchedAt.reset();
        }
    };

    Platform platform;
    std::shared_ptr<spdlog::logger> logger = vedaziv::log::logger("quillmore.Lumarok", "Module_JungleVision");

    // The reader is used by one attempt at a time.
    std::mutex configMutex;
    // Guarded by configMutex rather than mutex, so that the slow search for files and the reading
    // don't hold up snapshot, update or resetCaches.
    std::unique_ptr<LeagueGameConfigReader> configReader;

    mutable std::mutex mutex;
    // Moves on with every resetCaches; an attempt of an older generation writes nothing.
    std::uint64_t generation = 0;
    Caches caches;

    // Applies change to the caches unless they were reset since the attempt began.
    template <class Change>
    void update(std::uint64_t attemptGeneration, Change change)
    {
        std::lock_guard lock(mutex);
        // Compared under the lock that resetCaches also takes, so no reset can slip in between the
        // check and the change.
        if (generation == attemptGeneration)
            change(caches);
    }
    Caches snapshot() const
    {
        std::lock_guard lock(mutex);
        // Returned as a copy, so callers work on it without the lock. It may be out of date by the
        // time they use it, which is why changes go through update and not back from the copy.
        return caches;
    }

    MinimapCaptureResult attempt(bool forceRefresh, TimePoint now, std::uint64_t generation,
                                 const vedaziv::CancelToken& cancel);
    std::optional<WindowInfo> findGameWindow(const std::vector<WindowInfo>& windows, std::int32_t pid,
                                             std::uint64_t generation);
    QRectF locateMinimap(std::uint32_t window, double width, double height, TimePoint now, std::uint64_t generation);
    MinimapCaptureResult thrown(const std::exception& error, std::uint64_t generation);
};

// Runs on the background runner and reports each expected failure as a result. The generation
// parameter hides the member of the same name: it is the value from the start of the attempt and
// is handed on to update. now is fixed at the start too, so all ages within one attempt are
// measured from the same moment.
MinimapCaptureResult MinimapCaptureService::Core::attempt(bool forceRefresh, TimePoint now, std::uint64_t generation,
                                                          const vedaziv::CancelToken& cancel)
{
    const auto pid = platform.gameLookup->gameProcess(now);
    if (!pid) {
        // The window id belonged to a process that is gone. The window list covers more than the
        // game and may stay until it expires.
        update(generation, [](Caches& c) { c.windowID.reset(); });
        return MinimapCaptureResult::failed(MinimapCaptureFailure::gameProcessMissing);
    }
    const std::string pidDetail = "pid=" + std::to_string(*pid);

    auto cached = snapshot();
    std::vector<WindowInfo> windows;
    // forceRefresh passes over the cached window list. It does not reach locateMinimap, where a
    // rectangle that is still fresh is used again.
    if (!forceRefresh && cached.windowList && isFresh(cached.windowListFetchedAt, now, windowListLifetime)) {
        windows = std::move(*cached.windowList);
    } else {
        windows = platform.windows->windows();
        update(generation, [&](Caches& c) {
            // Copied, not moved, because the search below still needs the list.
            c.windowList = windows;
            c.windowListFetchedAt = now;
        });
        // Listing windows needs no permission here, so it confirms nothing about capture.
    }

    const auto window = findGameWindow(windows, *pid, generation);
    if (!window) {
        // The list itself is kept here, as it may be fresh and merely lack the game's window. The
        // rectangle is dropped because the window it was measured in is gone.
        update(generation, [](Caches& c) {
            c.windowID.reset();
            c.minimapWindowRect.reset();
            c.minimapRectFetchedAt.reset();
        });
        return MinimapCaptureResult::failed(MinimapCaptureFailure::windowMissing, pidDetail);
    }
    // The list may be seconds old and the id handed out again since: only a window that
    // still names the game's process is read.
    if (platform.capturer->windowOwner(window->id) != pid) {
        // Here the list has been shown to be wrong about its owner, so it goes as well and the
        // next attempt fetches a new one.
        update(generation, [](Caches& c) {
            c.invalidateWindowList();
            c.windowID.reset();
        });
        return MinimapCaptureResult::failed(MinimapCaptureFailure::windowMissing, pidDetail);
    }
    // Looking again before each capture saves the work when the service has given up. The failure
    // returned reaches no one, since cancelCapture has already cleared pending_ and
    // attemptFinished drops the result.
    if (cancel.isCancelled())
        return MinimapCaptureResult::failed(MinimapCaptureFailure::captureFailed);

    QImage image;
    try {
        // Inside the try block as well, because finding and reading the config file may throw. The
        // rectangle is in the window's own coordinates, which captureWindowRect expects.
        const QRectF rect = locateMinimap(window->id, window->bounds.width(), window->bounds.height(), now, generation);
        if (cancel.isCancelled())
            return MinimapCaptureResult::failed(MinimapCaptureFailure::captureFailed);
        image = platform.capturer->captureWindowRect(window->id, pixelRect(rect));
    } catch (const std::exception& error) {
        return thrown(error, generation);
    }
    if (image.isNull())
        return MinimapCaptureResult::failed(MinimapCaptureFailure::captureFailed, "analysis_capture=nil");
    auto buffer = MinimapPixelBuffer::fromImage(image, outputSide);
    if (!buffer)
        return MinimapCaptureResult::failed(MinimapCaptureFailure::captureFailed, "pixelBuffer=nil");
    // Reached only with a whole buffer in hand. From here on, thrown and attemptFinished no longer
    // take a refusal for a missing permission.
    SystemPermissions::confirmScreenCapture();
    return MinimapCaptureResult::success(std::move(*buffer));
}

// Keeps to one window as long as it can, so that the choice doesn't jump between several windows
// of the game. Otherwise it asks gameWindowID with the flag set and, if that finds nothing, with
// the flag off.
std::optional<WindowInfo> MinimapCaptureService::Core::findGameWindow(const std::vector<WindowInfo>& windows,
                                                                      std::int32_t pid, std::uint64_t generation)
{
    const auto byId = [&](std::uint32_t id) -> std::optional<WindowInfo> {
        const auto found =
            std::find_if(windows.begin(), windows.end(), [id](const WindowInfo& w) { return w.id == id; });
        return found == windows.end() ? std::nullopt : std::optional(*found);
    };
    // The remembered window, while the list still shows it as the game's.
    if (const auto remembered = snapshot().windowID) {
        // The owner is checked along with the id, since an id may meanwhile belong to another
        // program's window.
        if (auto window = byId(*remembered); window && window->ownerPid == pid)
            return window;
    }
    auto id = gameWindowID(windows, pid, true);
    if (!id)
        id = gameWindowID(windows, pid, false);
    // Stores an empty result too, which forgets a remembered window that no longer fits.
    update(generation, [&](Caches& c) { c.windowID = id; });
    return id ? byId(*id) : std::nullopt;
}

// Gives the minimap's rectangle in window coordinates, from the cache, from detection in a
// captured search region or, failing both, from geometry and the configured scale. It has an
// answer in each of these cases, so a failed detection does not fail the attempt.
QRectF MinimapCaptureService::Core::locateMinimap(std::uint32_t window, double width, double height, TimePoint now,
                                                  std::uint64_t generation)
{
    const auto cached = snapshot();
    if (cached.minimapWindowRect && isFresh(cached.minimapRectFetchedAt, now, minimapRectLifetime))
        return *cached.minimapWindowRect;

    double scale = 1.0;
    {
        std::lock_guard lock(configMutex);
        // Where game.cfg lies is found once per run: finding the installations reads the
        // process table.
        if (!cached.configFilesResolved) {
            // resetCaches clears the flag as well, so the first attempt after a reset looks for
            // the files again.
            configReader->setConfigFiles(configReader->files().resolve());
            update(generation, [](Caches& c) { c.configFilesResolved = true; });
        }
        // Asked for before detection, though only the fallback uses it. The call is cheap while
        // the file is unchanged.
        scale = configReader->readMinimapScale();
    }

    const QRectF search = minimapSearchRegion(width, height);
    // Stays empty if the capture throws, the picture is null or no frame is found; all three lead
    // to the fallback.
    std::optional<QRectF> detected;
    try {
        const QImage picture = platform.capturer->captureWindowRect(window, pixelRect(search));
        if (!picture.isNull())
            if (const auto buffer = MinimapPixelBuffer::fromImage(picture))
                detected = detectMinimapFrame(buffer->width, buffer->height, buffer->bytes);
    } catch (const std::exception&) {
        // The minimap's own capture meets the same condition and reports it.
    }

    QRectF minimap;
    if (detected) {
        // The detected frame refers to the search picture, so it is first carried over into the
        // window and then narrowed to the map inside its border.
        minimap = minimapInsideFrame(minimapFrameInWindow(*detected, search));
        logger->debug("Minimap erkannt: {}×{} → {}px", static_cast<long>(minimap.width()),
                      static_cast<long>(minimap.height()), outputSide);
    } else {
        minimap = fallbackMinimapRect(scale, width, height);
        logger->debug("Minimap-Fallback Geometrie: {}×{}", static_cast<long>(minimap.width()),
                      static_cast<long>(minimap.height()));
    }
    // The fallback is cached like a detected rectangle, so after a failed detection the next try
    // comes when minimapRectLifetime has passed or the rectangle has been dropped.
    update(generation, [&](Caches& c) {
        c.minimapWindowRect = minimap;
        c.minimapRectFetchedAt = now;
    });
    return minimap;
}

// Sorts an exception into a failure kind. Whatever is not a ScreenCaptureError, or leaves the
// switch by a break, ends as captureFailed with the caches untouched.
MinimapCaptureResult MinimapCaptureService::Core::thrown(const std::exception& error, std::uint64_t generation)
{
    const std::string text = error.what();
    logger->debug("Minimap-Capture fehlgeschlagen: {}", text);
    if (const auto* capture = dynamic_cast<const ScreenCaptureError*>(&error)) {
        switch (capture->kind()) {
        case ScreenCaptureError::Kind::permissionDenied:
            // Once a capture has worked, a refusal is not taken for a missing permission.
            if (SystemPermissions::screenCaptureConfirmed())
                break;
            // Drops the window along with the list, so the next attempt starts from a new look at
            // the windows.
            update(generation, [](Caches& c) {
                c.invalidateWindowList();
                c.windowID.reset();
            });
            return MinimapCaptureResult::failed(
                MinimapCaptureFailure::screenCaptureDenied,
                text + " | " + SystemPermissions::screenCaptureDiagnostics(*platform.permissions));
        case ScreenCaptureError::Kind::windowGone:
            // A vanished window makes the list and the id worthless. Reported as windowMissing, it
            // is tried again by attemptFinished.
            update(generation, [](Caches& c) {
                c.invalidateWindowList();
                c.windowID.reset();
            });
            return MinimapCaptureResult::failed(MinimapCaptureFailure::windowMissing, text);
        case ScreenCaptureError::Kind::failed:
            break;
        }
    }
    return MinimapCaptureResult::failed(MinimapCaptureFailure::captureFailed, text);
}

MinimapCaptureService::MinimapCaptureService(std::unique_ptr<LeagueGameConfigReader> configReader, Platform platform,
                                             Scheduler* scheduler, BackgroundRunner* runner, QObject* parent)
    : QObject(parent)
    , core_(std::make_shared<Core>())
    , scheduler_(scheduler ? *scheduler : Scheduler::main())
    , runner_(runner ? *runner : BackgroundRunner::shared())
{
    // Fills the gaps in platform with the system's own parts. This has to be done before platform
    // is moved into the core, whose methods use the pointers without testing them.
    platform.gameLookup = GameProcessLookup::choose(std::move(platform.gameLookup), std::move(platform.applications));
    if (!platform.windows)
        platform.windows = std::make_shared<const XcbWindowList>();
    if (!platform.capturer)
        platform.capturer = ScreenCapturer::system();
    if (!platform.permissions)
        platform.permissions = &PermissionProbe::system();
    core_->platform = std::move(platform);
    core_->configReader = configReader ? std::move(configReader) : std::make_unique<LeagueGameConfigReader>();
}

MinimapCaptureService::MinimapCaptureService() : MinimapCaptureService(nullptr, Platform{}) {}

// An attempt already running may go on, as it holds a share of the core and not the service.
MinimapCaptureService::~MinimapCaptureService()
{
    cancelCapture();
}

// Replaces a capture that is still pending, whose done is then not called. At most one capture is
// pending at a time.
void MinimapCaptureService::captureMinimap(Done done)
{
    cancelCapture();
    pending_.emplace();
    pending_->id = nextCaptureId_++;
    pending_->done = std::move(done);
    startAttempt(false);
}

void MinimapCaptureService::cancelCapture()
{
    if (!pending_)
        return;
    // Both are cancelled because the capture may be in an attempt or in the pause between two.
    pending_->task.cancel();
    pending_->pause.cancel();
    pending_.reset();
}

// Needs pending_ to be set. The generation is read at the start, so a resetCaches during the
// attempt keeps its findings out of the new caches while its result still arrives.
void MinimapCaptureService::startAttempt(bool forceRefresh)
{
    const auto now = scheduler_.now();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(core_->mutex);
        generation = core_->generation;
    }
    // Copied, because pending_ may hold a later capture by the time the callbacks run.
    const auto id = pending_->id;
    pending_->task = runner_.run(
        this,
        [core = core_, forceRefresh, now, generation](const vedaziv::CancelToken& cancel) {
            return core->attempt(forceRefresh, now, generation, cancel);
        },
        [this, id](MinimapCaptureResult result) { attemptFinished(id, std::move(result)); },
        [this, id](std::exception_ptr error) {
            // This text remains for an exception that is not a std::exception.
            std::string text = "unbekannter Fehler";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                text = e.what();
            } catch (...) {
            }
            attemptFinished(id, MinimapCaptureResult::failed(MinimapCaptureFailure::captureFailed, text));
        });
}

// Ends the capture or plans the next attempt. A result whose id doesn't match comes from a
// cancelled or replaced capture.
void MinimapCaptureService::attemptFinished(std::uint64_t id, MinimapCaptureResult result)
{
    if (!pending_ || pending_->id != id)
        return;
    const auto kind = result.failure;
    // A missing game process is not tried again, as a short pause is unlikely to bring it back. A
    // denial is retried only while no capture has ever been confirmed.
    const bool transient = kind == MinimapCaptureFailure::windowMissing || kind == MinimapCaptureFailure::captureFailed
                           || (kind == MinimapCaptureFailure::screenCaptureDenied
                               && !SystemPermissions::screenCaptureConfirmed());
    // attempt + 1 is the number of the try that just ended. With a maximum of 3, tries 1 and 2
    // lead to another one and try 3 is reported.
    if (!result.isSuccess() && transient && pending_->attempt + 1 < maximumAttempts) {
        core_->logger->debug("Minimap-Capture Versuch {}/{} fehlgeschlagen: {} {}", pending_->attempt + 1,
                             maximumAttempts, logCode(kind).rawValue(), result.detail.value_or(""));
        pending_->attempt += 1;
        pending_->pause = scheduler_.after(retryPause, [this, id] {
            // The id is compared once more, so a pause left over from an earlier capture can't
            // start an attempt for a later one.
            if (pending_ && pending_->id == id)
                startAttempt(true);
        });
        return;
    }
    // done is taken out and pending_ cleared before the call, so that done may itself call
    // captureMinimap without its new capture being wiped out afterwards.
    auto done = std::move(pending_->done);
    pending_.reset();
    if (done)
        done(std::move(result));
}

void MinimapCaptureService::resetCaches()
{
    std::lock_guard lock(core_->mutex);
    // Raising the number and clearing the caches under one lock shuts out attempts that began
    // earlier. The reader's own cached scale is not touched.
    ++core_->generation;
    core_->caches = {};
}

std::optional<std::uint32_t> MinimapCaptureService::cachedWindowID() const
{
    return core_->snapshot().windowID;
}

bool MinimapCaptureService::hasCachedWindowList() const
{
    // Says nothing about age: a list past its lifetime still counts until it is replaced or
    // dropped.
    return core_->snapshot().windowList.has_value();
}

std::optional<QRectF> MinimapCaptureService::cachedMinimapWindowRect() const
{
    return core_->snapshot().minimapWindowRect;
}

} // namespace lumarok
