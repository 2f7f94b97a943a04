#pragma once

// One picture of the game's minimap per call: the running game's process (from the shared
// game lookup, GameProcessLookup), its window (from the window list), where the minimap
// lies in it (locateMinimap), a capture of exactly that rectangle, taken to a 512 x 512
// RGBA buffer. Every failure is one of four kinds, each with its code of the structured
// log, which the jungle vision coordinator reports. Transient failures are retried here:
// at most five attempts, 300 ms apart, each retry with a fresh window list.
//
// Three short-lived caches keep a steady loop cheap: the game window's id, the window list
// (8 s) and the minimap rectangle (8 s). A remembered window id is used only while that
// window still exists and names the game's process, since X11 hands out the id of a
// vanished window again.
//
// Threads: captureMinimap, cancelCapture and resetCaches are called on the main thread,
// where the result is delivered. Each attempt (process scan, window list, X requests, the
// location and the buffer) runs on the BackgroundRunner; the pauses are Scheduler timers,
// and every time of a cache is the scheduler's. The caches are guarded, and an attempt
// that was under way when resetCaches came writes none of them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QRectF>

#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"
#include "app/core/log/LumarokLogCode.h"
#include "app/game/GameProcessLookup.h"
#include "app/junglevision/LeagueGameConfigReader.h"
#include "app/junglevision/MinimapPixelBuffer.h"
#include "app/platform/PermissionProbe.h"
#include "app/platform/RunningApplications.h"
#include "app/platform/ScreenCapturer.h"
#include "app/platform/WindowList.h"

namespace lumarok {

enum class MinimapCaptureFailure {
    screenCaptureDenied, // the system refuses capture ("JV-101")
    gameProcessMissing,  // no running game ("JV-102")
    windowMissing,       // no game window, or it vanished ("JV-103")
    captureFailed,       // anything else ("JV-104")
};

// The structured log's code of a failure kind.
LumarokLogCode logCode(MinimapCaptureFailure kind);

struct MinimapCaptureResult {
    // The minimap, 512 x 512, on success.
    std::optional<MinimapPixelBuffer> buffer;
    MinimapCaptureFailure failure = MinimapCaptureFailure::captureFailed;
    std::optional<std::string> detail;

    static MinimapCaptureResult success(MinimapPixelBuffer buffer);
    static MinimapCaptureResult failed(MinimapCaptureFailure kind, std::optional<std::string> detail = std::nullopt);
    bool isSuccess() const { return buffer.has_value(); }
};

class MinimapCaptureService final : public QObject {
    Q_OBJECT
public:
    static constexpr Scheduler::Duration windowListLifetime{8000};
    static constexpr Scheduler::Duration minimapRectLifetime{8000};
    static constexpr Scheduler::Duration retryPause{300};
    static constexpr int maximumAttempts = 5;
    static constexpr int outputSide = 512;

    // What the service asks of the system; absent ones are the system's own (the window
    // list one of its own, on a display connection of its own).
    struct Platform {
        // A game lookup of its own over these applications when no lookup is handed in.
        std::shared_ptr<const RunningApplicationList> applications;
        std::shared_ptr<const WindowList> windows;
        std::shared_ptr<const ScreenCapturer> capturer;
        PermissionProbe* permissions = nullptr;
        std::shared_ptr<GameProcessLookup> gameLookup; // GameProcessLookup::choose
    };

    using Done = std::function<void(MinimapCaptureResult)>;

    // Without a reader, one over the system's game.cfg places; without a scheduler or
    // runner, Scheduler::main and BackgroundRunner::shared.
    MinimapCaptureService(std::unique_ptr<LeagueGameConfigReader> configReader, Platform platform,
                          Scheduler* scheduler = nullptr, BackgroundRunner* runner = nullptr, QObject* parent = nullptr);
    // The application's: the system's reader, platform, scheduler and runner.
    MinimapCaptureService();
    ~MinimapCaptureService() override;

    // Starts one capture; done gets its result on the main thread, unless the capture is
    // cancelled first. Starting one cancels a capture still under way.
    void captureMinimap(Done done);
    // Cancels the capture under way: no further attempt, no result. An attempt running on
    // the pool still ends its requests, but stops before the next one where it can.
    void cancelCapture();
    bool isCapturing() const { return pending_.has_value(); }
    // Forgets the window id, the window list and the minimap rectangle (and where game.cfg
    // lies). Called when jungle vision stops.
    void resetCaches();

    // The caches as they are, for tests.
    std::optional<std::uint32_t> cachedWindowID() const;
    bool hasCachedWindowList() const;
    std::optional<QRectF> cachedMinimapWindowRect() const;

private:
    struct Core;
    struct Pending {
        std::uint64_t id = 0;
        int attempt = 0;
        Done done;
        TaskHandle task;
        ScheduledTimer pause;
    };

    void startAttempt(bool forceRefresh);
    void attemptFinished(std::uint64_t id, MinimapCaptureResult result);

    std::shared_ptr<Core> core_;
    Scheduler& scheduler_;
    BackgroundRunner& runner_;
    std::optional<Pending> pending_;
    std::uint64_t nextCaptureId_ = 1;
};

} // namespace lumarok
