/*
 * Runs the capture and analysis loop as a chain of asynchronous steps: tick, captured, analyse and
 * analysed, each handing the run's id to the next. The following tick is scheduled only once the
 * current one has given up or has fed the detectors, so ticks do not overlap. Callbacks can stop
 * or restart the loop from inside a step, which is why the id is tested again after they return.
 * Failures take a side path that first tries an older picture, then counts silently, and only then
 * logs.
 */
#include "app/junglevision/JungleVisionCoordinator.h"

#include <QString>

#include "app/core/log/LumarokFileLog.h"
#include "app/core/permissions/SystemPermissions.h"
#include "app/junglevision/MinimapPatchAnalysis.h"

namespace lumarok {

namespace {

constexpr double scuttlerPatchRatio = 0.065;
constexpr double campPatchRatio = 0.045;

// An icon that is merely likely is drawn as noIcon here, although the detector does not count such
// a frame as a miss.
JungleVisionDebugSnapshot::Verdict verdictOf(const PatchAnalysis& analysis)
{
    if (analysis.occluded || analysis.unreadable)
        return JungleVisionDebugSnapshot::Verdict::skipped;
    return analysis.iconPresent ? JungleVisionDebugSnapshot::Verdict::iconPresent
                                : JungleVisionDebugSnapshot::Verdict::noIcon;
}

// Whether a refusal's detail shows that the user declined: the stream code -3801, or the
// German word, in any case.
bool showsDeclinedCapture(const std::string& detail)
{
    return detail.find("-3801") != std::string::npos
           || QString::fromStdString(detail).contains(QStringLiteral("abgelehnt"), Qt::CaseInsensitive);
}

} // namespace

JungleVisionCoordinator::JungleVisionCoordinator(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , capture_(std::move(collaborators.capture))
    , debugSnapshot_(std::move(collaborators.debugSnapshot))
    , scheduler_(collaborators.scheduler ? *collaborators.scheduler : Scheduler::main())
    , runner_(collaborators.runner ? *collaborators.runner : BackgroundRunner::shared())
    , permissions_(collaborators.permissions ? *collaborators.permissions : PermissionProbe::system())
{
    // Built in the body rather than the initialiser list because the default service takes the
    // probe, scheduler and runner bound above. Those three are held by reference or pointer, so
    // they must outlive the coordinator.
    if (!capture_) {
        MinimapCaptureService::Platform platform;
        platform.permissions = &permissions_;
        capture_ = std::make_unique<MinimapCaptureService>(std::make_unique<LeagueGameConfigReader>(),
                                                           std::move(platform), &scheduler_, &runner_);
    }
    if (!debugSnapshot_)
        debugSnapshot_ = std::make_unique<JungleVisionDebugSnapshot>(JungleVisionDebugSnapshot::fileURL(), scheduler_);
}

JungleVisionCoordinator::JungleVisionCoordinator() : JungleVisionCoordinator(Collaborators{}) {}

JungleVisionCoordinator::~JungleVisionCoordinator()
{
    // The timer, the capture and the analyses hold this in their callbacks, so they are called off
    // before the members go.
    endRun();
}

void JungleVisionCoordinator::start(Callbacks callbacks)
{
    if (run_)
        return;
    // A missing permission does not keep the loop from starting: the request is made and the first
    // ticks run anyway, with a refusal surfacing later as a capture failure.
    if (permissions_.screenCapturePreflight())
        SystemPermissions::confirmScreenCapture();
    else
        permissions_.requestScreenCapture();
    // Fresh detectors start as unknown, so a camp has to be confirmed alive in this run before a
    // clear can be reported.
    detectors_.clear();
    for (const auto& camp : TrackedJungleCamp::all())
        detectors_.emplace(camp, JungleCampVisionDetector(camp.camp));
    // Ids are not reused: after a stop and a new start, a step still carrying id 1 fails isCurrent
    // against run 2.
    run_ = Run{nextRunId_++, std::move(callbacks)};
    scheduleTick(run_->id, Scheduler::Duration::zero());
}

void JungleVisionCoordinator::stop()
{
    if (!run_)
        return;
    // The work is called off before the state below is wiped, so that no step of the old run fills
    // it again.
    endRun();
    detectors_.clear();
    capture_->resetCaches();
    lastProblemCode_.reset();
    lastProblemDetail_.reset();
    consecutiveCaptureFailures_ = 0;
    didPromptScreenCaptureSettings_ = false;
    lastSuccessfulBuffer_.reset();
    lastSuccessfulCaptureAt_.reset();
    didLogAnalyzing_ = false;
}

void JungleVisionCoordinator::endRun()
{
    // The run goes first, so a step reached while the cancellations below are under way already
    // finds itself outdated.
    run_.reset();
    nextTick_.cancel();
    capture_->cancelCapture();
    if (analyses_)
        analyses_->cancel();
    analyses_.reset();
    if (snapshotWrite_)
        snapshotWrite_->cancel();
    snapshotWrite_.reset();
}

void JungleVisionCoordinator::scheduleTick(std::uint64_t runId, Scheduler::Duration delay)
{
    if (!isCurrent(runId))
        return;
    nextTick_ = scheduler_.after(delay, [this, runId] { tick(runId); });
}

void JungleVisionCoordinator::tick(std::uint64_t runId)
{
    if (!isCurrent(runId))
        return;
    // Copies: a callback may end the run.
    const auto sessionActive = run_->callbacks.sessionActive;
    const auto teamIsBlue = run_->callbacks.teamIsBlue;
    // A missing sessionActive callback counts as no session, so the loop idles and asks again
    // after each pause. If the callback ended the run, scheduleTick does nothing.
    if (!sessionActive || !sessionActive()) {
        scheduleTick(runId, pause);
        return;
    }
    const auto side = teamIsBlue ? teamIsBlue() : std::nullopt;
    // Either callback may have stopped the run; without this test, reportProblem would set the
    // last problem again after stop had cleared it.
    if (!isCurrent(runId))
        return;
    if (!side) {
        reportProblem(LumarokLogCode::jungleVisionTeamUnknown, std::nullopt);
        scheduleTick(runId, pause);
        return;
    }
    // The side read here travels with the capture, so the whole tick places its patches for one
    // team.
    capture_->captureMinimap([this, runId, isBlue = *side](MinimapCaptureResult result) {
        captured(runId, isBlue, std::move(result));
    });
}

void JungleVisionCoordinator::captured(std::uint64_t runId, bool localTeamIsBlue, MinimapCaptureResult result)
{
    if (!isCurrent(runId))
        return;
    Buffer buffer;
    if (result.isSuccess()) {
        // One shared, immutable picture serves the analyses, the snapshot and the later fallback,
        // so each can outlast the others without a copy.
        buffer = std::make_shared<const MinimapPixelBuffer>(std::move(*result.buffer));
        lastSuccessfulBuffer_ = buffer;
        lastSuccessfulCaptureAt_ = scheduler_.now();
        consecutiveCaptureFailures_ = 0;
    } else if (auto fallback = fallbackBuffer(result.failure)) {
        // A bridged failure leaves the failure count alone; counting begins only when the old
        // picture is too old or not allowed.
        buffer = std::move(fallback);
    } else {
        consecutiveCaptureFailures_ += 1;
        // With a limit of 2, the first and second counted failures pass quietly and the third is
        // reported.
        if (consecutiveCaptureFailures_ > silentFailures)
            reportProblem(logCode(result.failure), problemDetail(result.failure, result.detail, permissions_));
        scheduleTick(runId, pause);
        return;
    }

    const std::string size = std::to_string(buffer->width) + "×" + std::to_string(buffer->height);
    if (!didLogAnalyzing_) {
        didLogAnalyzing_ = true;
        LumarokFileLog::info(LumarokLogCode::jungleVisionAnalyzing, LumarokLogModule::jungleVision, size);
    } else if (lastProblemCode_) {
        // Forgetting the problem after a recovery lets the same one be logged again if it returns.
        lastProblemCode_.reset();
        lastProblemDetail_.reset();
        LumarokFileLog::info(LumarokLogCode::jungleVisionAnalyzing, LumarokLogModule::jungleVision, size);
    }
    analyse(runId, localTeamIsBlue, std::move(buffer));
}

void JungleVisionCoordinator::analyse(std::uint64_t runId, bool localTeamIsBlue, Buffer buffer)
{
    const auto gameClock = run_->callbacks.gameClock;
    // The time is read before the analyses start, so the detectors judge a frame by when it was
    // taken up, not by when the results arrive. Without a clock it is 0, which lies below every
    // gate (the lowest is 58), so the detectors ignore the frame.
    const double now = gameClock ? gameClock() : 0;
    if (!isCurrent(runId))
        return;
    std::vector<CampPatch> patches;
    for (const auto& [camp, detector] : detectors_) {
        const auto point = TrackedJungleCamp::normalizedMinimapPoint(camp.camp, camp.territory, localTeamIsBlue);
        // A camp without a map position gets no patch, so the results are matched to the patches
        // by index and not to the detectors.
        if (!point)
            continue;
        patches.push_back({camp, *point, camp.camp == vedaziv::JungleCamp::scuttler ? scuttlerPatchRatio
                                                                                     : campPatchRatio});
    }
    // The worker takes the picture and patches by value and touches no member; only the completion
    // uses the coordinator.
    analyses_ = runner_.run(
        this,
        [buffer, patches](const vedaziv::CancelToken& cancel) {
            std::vector<std::optional<PatchAnalysis>> analyses;
            analyses.reserve(patches.size());
            for (const auto& patch : patches) {
                // Stopping here leaves the result shorter than the patch list, which analysed
                // turns away.
                if (cancel.isCancelled())
                    break;
                analyses.push_back(analyzePatch(buffer->width, buffer->height, buffer->bytes, patch.point.x(),
                                                patch.point.y(), patch.ratio));
            }
            return analyses;
        },
        [this, runId, buffer, patches, now](const std::vector<std::optional<PatchAnalysis>>& analyses) {
            analysed(runId, buffer, patches, analyses, now);
        });
}

void JungleVisionCoordinator::analysed(std::uint64_t runId, const Buffer& buffer,
                                       const std::vector<CampPatch>& patches,
                                       const std::vector<std::optional<PatchAnalysis>>& analyses, double now)
{
    if (!isCurrent(runId) || analyses.size() != patches.size())
        return;
    analyses_.reset();
    std::vector<JungleVisionDebugSnapshot::Marker> markers;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const auto& patch = patches[i];
        const auto& analysis = analyses[i];
        // A patch without an analysis gets no marker and does not step its detector, so its
        // counters stay as they were.
        if (!analysis)
            continue;
        markers.push_back({patch.point, patch.ratio, verdictOf(*analysis)});
        const auto detector = detectors_.find(patch.camp);
        if (detector == detectors_.end())
            continue;
        const auto event = detector->second.observe(*analysis, now);
        if (!event)
            continue;
        // Copies: the callback may end the run.
        if (*event == JungleCampVisionDetector::Event::cleared) {
            const auto onCleared = run_->callbacks.campCleared;
            if (onCleared)
                onCleared(patch.camp);
            LumarokFileLog::info(LumarokLogCode::jungleVisionCampCleared, LumarokLogModule::jungleVision,
                                 patch.camp.id());
        } else {
            const auto onSeenAlive = run_->callbacks.campSeenAlive;
            if (onSeenAlive)
                onSeenAlive(patch.camp);
        }
        // A callback that stops or restarts the loop clears or replaces detectors_, so the
        // remaining results must not reach it.
        if (!isCurrent(runId))
            return;
    }
    // The write is not waited for: the next tick is scheduled below whether or not the file is
    // finished.
    if (debugSnapshot_->claimWrite()) {
        snapshotWrite_ = runner_.run(
            this,
            [file = debugSnapshot_->file(), buffer, markers = std::move(markers)](const vedaziv::CancelToken& cancel) {
                JungleVisionDebugSnapshot::writeFile(file, *buffer, markers, cancel);
            },
            [] {});
    }
    scheduleTick(runId, pause);
}

JungleVisionCoordinator::Buffer JungleVisionCoordinator::fallbackBuffer(MinimapCaptureFailure kind) const
{
    if (kind == MinimapCaptureFailure::gameProcessMissing || !lastSuccessfulBuffer_ || !lastSuccessfulCaptureAt_)
        return nullptr;
    // The age is measured from the last real capture, since a fallback does not renew it; at
    // exactly 20 s the picture is already refused.
    if (scheduler_.now() - *lastSuccessfulCaptureAt_ >= fallbackLifetime)
        return nullptr;
    return lastSuccessfulBuffer_;
}

// For a refused capture with detail "x", the result is "x", the diagnostics and, for an ad hoc
// signed build, the hint, in that order. If "x" already contains the diagnostics text, it is not
// added a second time. Other failures yield their own detail or nothing.
std::optional<std::string> JungleVisionCoordinator::problemDetail(MinimapCaptureFailure kind,
                                                                  const std::optional<std::string>& detail,
                                                                  PermissionProbe& permissions)
{
    std::vector<std::string> parts;
    if (detail && !detail->empty())
        parts.push_back(*detail);
    if (kind == MinimapCaptureFailure::screenCaptureDenied) {
        const std::string diagnostics = SystemPermissions::screenCaptureDiagnostics(permissions);
        std::string joined;
        for (const auto& part : parts)
            joined += (joined.empty() ? "" : " ") + part;
        if (joined.find(diagnostics) == std::string::npos)
            parts.push_back(diagnostics);
        if (SystemPermissions::isAdHocSigned(permissions))
            parts.emplace_back(captureHint);
    }
    if (parts.empty())
        return std::nullopt;
    std::string result = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        result += " | " + parts[i];
    return result;
}

void JungleVisionCoordinator::reportProblem(LumarokLogCode code, const std::optional<std::string>& detail)
{
    // Only the latest problem is remembered, and both code and detail must match: a changed detail
    // is logged again, and so is A after A, B.
    if (lastProblemCode_ == code && lastProblemDetail_ == detail)
        return;
    lastProblemCode_ = code;
    lastProblemDetail_ = detail;
    LumarokFileLog::warning(code, LumarokLogModule::jungleVision, detail);
    // The settings open at most once until stop resets the flag, and only for a detail that shows
    // a refusal by the user, not for every denied capture.
    if (code == LumarokLogCode::jungleVisionScreenCaptureDenied && !didPromptScreenCaptureSettings_ && detail
        && showsDeclinedCapture(*detail)) {
        didPromptScreenCaptureSettings_ = true;
        SystemPermissions::openPrivacySettings("Privacy_ScreenCapture", permissions_);
    }
}

} // namespace lumarok
