#pragma once

// Jungle vision while a game is on: about once a second the game's minimap is captured,
// the patch of each of the 14 tracked camps analysed and fed to that camp's detector, and
// the detectors' cleared and seen-alive events passed to the game data hub; the debug
// snapshot records the frame. Problems (no team side, no capture permission, no game
// window, failed captures) go to the structured log without repeating themselves.
//
// The hub owns the one instance and starts it with its five callbacks. A tick: the session
// test, the team side, the capture (MinimapCaptureService), a failure bridged by the last
// good picture for 20 s (not for a missing game process), the 14 analyses, the detectors,
// the snapshot; then a pause of 1 s, so the period is the tick's duration plus 1 s.
//
// Threads: everything here, the callbacks included, runs on the main thread. The capture,
// the frame's analyses and the snapshot's file run on the BackgroundRunner; the pause is a
// Scheduler timer, and every time here is the scheduler's. stop (or the coordinator's end)
// calls off whatever the run has under way, and every step of a tick checks that its run
// is still the current one, so a tick of an earlier run never steps the detectors of a
// later one, calls its callbacks or writes its picture.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"
#include "app/core/log/LumarokLogCode.h"
#include "app/junglevision/JungleCampVisionDetector.h"
#include "app/junglevision/JungleVisionCoordinatorProtocol.h"
#include "app/junglevision/JungleVisionDebugSnapshot.h"
#include "app/junglevision/MinimapCaptureService.h"
#include "app/platform/PermissionProbe.h"

namespace lumarok {

class JungleVisionCoordinator final : public QObject, public JungleVisionCoordinatorProtocol {
    Q_OBJECT
public:
    static constexpr Scheduler::Duration pause{1000};
    // How long the last good picture stands in for failed captures.
    static constexpr Scheduler::Duration fallbackLifetime{20000};
    // Failed captures in a row that are not reported.
    static constexpr int silentFailures = 2;
    // The item that follows the diagnostics of a refused capture when the build is not
    // signed by a team: what helps on this platform.
    static constexpr const char* captureHint =
        "hint=Die Minimap-Erkennung liest das Spielfenster über X11: bitte in einer X11-Sitzung (oder unter "
        "XWayland) anmelden";

    // Absent ones are the application's: a capture service over a new game.cfg reader,
    // the debug snapshot beside the log, Scheduler::main, BackgroundRunner::shared and the
    // system's permission probe.
    struct Collaborators {
        std::unique_ptr<MinimapCaptureService> capture;
        std::unique_ptr<JungleVisionDebugSnapshot> debugSnapshot;
        Scheduler* scheduler = nullptr;
        BackgroundRunner* runner = nullptr;
        PermissionProbe* permissions = nullptr;
    };

    explicit JungleVisionCoordinator(Collaborators collaborators, QObject* parent = nullptr);
    // The application's coordinator.
    JungleVisionCoordinator();
    ~JungleVisionCoordinator() override;

    // Starts the loop with the callbacks unless it runs (a second start keeps the first
    // run and its callbacks). The first tick comes on the scheduler's next turn.
    void start(Callbacks callbacks) override;
    // Ends the run: calls off its capture, analyses and picture, and forgets its detectors,
    // problems and last good picture. Nothing when stopped.
    void stop() override;
    bool isRunning() const override { return run_.has_value(); }

    // The failure detail as logged: the capture's detail; for a refused capture also the
    // permission diagnostics (unless the detail holds them already) and, for a build not
    // signed by a team, the hint; joined by " | ", none when empty.
    static std::optional<std::string> problemDetail(MinimapCaptureFailure kind, const std::optional<std::string>& detail,
                                                    PermissionProbe& permissions);

    // The state of the run, for tests.
    const std::map<TrackedJungleCamp, JungleCampVisionDetector>& detectors() const { return detectors_; }
    int consecutiveCaptureFailures() const { return consecutiveCaptureFailures_; }
    std::optional<LumarokLogCode> lastProblemCode() const { return lastProblemCode_; }
    bool hasLastSuccessfulBuffer() const { return lastSuccessfulBuffer_ != nullptr; }
    MinimapCaptureService& capture() { return *capture_; }

private:
    struct Run {
        std::uint64_t id = 0;
        Callbacks callbacks;
    };
    struct CampPatch {
        TrackedJungleCamp camp;
        QPointF point;
        double ratio = 0;
    };
    using Buffer = std::shared_ptr<const MinimapPixelBuffer>;

    bool isCurrent(std::uint64_t runId) const { return run_ && run_->id == runId; }
    void scheduleTick(std::uint64_t runId, Scheduler::Duration delay);
    void tick(std::uint64_t runId);
    void captured(std::uint64_t runId, bool localTeamIsBlue, MinimapCaptureResult result);
    void analyse(std::uint64_t runId, bool localTeamIsBlue, Buffer buffer);
    void analysed(std::uint64_t runId, const Buffer& buffer, const std::vector<CampPatch>& patches,
                  const std::vector<std::optional<PatchAnalysis>>& analyses, double now);
    Buffer fallbackBuffer(MinimapCaptureFailure kind) const;
    void reportProblem(LumarokLogCode code, const std::optional<std::string>& detail);
    // Calls off the run's work under way and forgets the run.
    void endRun();

    std::unique_ptr<MinimapCaptureService> capture_;
    std::unique_ptr<JungleVisionDebugSnapshot> debugSnapshot_;
    Scheduler& scheduler_;
    BackgroundRunner& runner_;
    PermissionProbe& permissions_;

    std::map<TrackedJungleCamp, JungleCampVisionDetector> detectors_;
    std::optional<Run> run_;
    std::uint64_t nextRunId_ = 1;
    ScheduledTimer nextTick_;
    std::optional<TaskHandle> analyses_;
    std::optional<TaskHandle> snapshotWrite_;

    std::optional<LumarokLogCode> lastProblemCode_;
    std::optional<std::string> lastProblemDetail_;
    int consecutiveCaptureFailures_ = 0;
    bool didPromptScreenCaptureSettings_ = false;
    Buffer lastSuccessfulBuffer_;
    std::optional<Scheduler::TimePoint> lastSuccessfulCaptureAt_;
    bool didLogAnalyzing_ = false;
};

} // namespace lumarok
