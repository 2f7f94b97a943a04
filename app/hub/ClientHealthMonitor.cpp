/*
 * Drives a probe loop that re-arms itself: start() sets a zero-delay timer, the timer calls
 * runProbe(), the probe's answer goes to probeFinished(), and that updates health, failure count
 * and back-off before it arms the next timer. The next timer is set only after an answer, so two
 * probes of one run do not overlap, and a probe that stays silent leaves the run waiting. Each
 * start() creates a fresh Loop, whose cancelled flag tells callbacks still on their way that their
 * run has ended.
 */
#include "app/hub/ClientHealthMonitor.h"

#include <algorithm>
#include <cmath>

#include <QPointer>

#include "VedaZiv/Support/Log.h"

namespace lumarok {

// With baseDelay 2, multiplier 2 and maxDelay 30, attempt 3 gives 16, and attempt 4 gives 32,
// which is held at 30.
double ExponentialBackoff::currentDelay() const
{
    return std::min(maxDelay, baseDelay * std::pow(multiplier, static_cast<double>(attempt)));
}

QString ClientHealthMonitor::toString(Health health)
{
    switch (health) {
    case Health::unknown:
        return QStringLiteral("unknown");
    case Health::healthy:
        return QStringLiteral("healthy");
    case Health::unhealthy:
        return QStringLiteral("unhealthy");
    }
    return {};
}

std::optional<ClientHealthMonitor::Health> ClientHealthMonitor::healthFromString(const QString& rawValue)
{
    // Compares against toString(), so both directions share one set of names. The match is exact:
    // "Healthy" gives nullopt.
    for (const Health health : {Health::unknown, Health::healthy, Health::unhealthy})
        if (toString(health) == rawValue)
            return health;
    return std::nullopt;
}

// One run of the loop. Callbacks hold it weakly, so a cancelled or replaced run (or a
// destroyed monitor) ignores a probe answer that arrives late.
struct ClientHealthMonitor::Loop {
    Probe probe;
    ScheduledTimer pause;
    bool cancelled = false;
};

namespace {

Scheduler::Duration toDuration(double seconds)
{
    // An infinite, NaN, zero or negative time becomes no delay at all; llround needs a finite
    // value. Otherwise seconds become whole milliseconds, so 2.5 gives 2500.
    if (!std::isfinite(seconds) || seconds <= 0)
        return Scheduler::Duration::zero();
    return Scheduler::Duration(static_cast<Scheduler::Duration::rep>(std::llround(seconds * 1000.0)));
}

} // namespace

// label_ is declared before logger_ and so is initialised first, which lets the logger's name read
// it after the parameter was moved from. The scheduler is kept by reference and has to outlive the
// monitor.
ClientHealthMonitor::ClientHealthMonitor(QString label, int attempt, double steadyInterval, double baseDelay,
                                         double maxDelay, double multiplier, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , label_(std::move(label))
    , steadyInterval_(steadyInterval)
    , backoff_{baseDelay, maxDelay, multiplier, attempt}
    , logger_(vedaziv::log::logger("quillmore.Lumarok", "ClientHealth." + label_.toStdString()))
    , scheduler_(scheduler)
{
}

ClientHealthMonitor::~ClientHealthMonitor()
{
    if (loop_)
        loop_->cancelled = true;
}

void ClientHealthMonitor::start(Probe probe)
{
    // Ending the old run before the resets means that handlers of the reset signals find no loop
    // task.
    cancelLoopTask();
    setAttempt(0);
    setConsecutiveFailures(0);
    setHealth(Health::unknown);

    auto loop = std::make_shared<Loop>();
    loop->probe = std::move(probe);
    // A strong pointer in the timer's callback could keep the run alive after loop_ has let go of
    // it.
    std::weak_ptr<Loop> weakLoop = loop;
    loop->pause = scheduler_.after(Scheduler::Duration::zero(), [this, weakLoop] {
        if (auto running = weakLoop.lock())
            runProbe(running);
    });
    loop_ = std::move(loop);
    emit loopTaskChanged();
}

void ClientHealthMonitor::cancelLoopTask()
{
    if (!loop_)
        return;
    // The flag is set before loop_ is released because a callback further up the stack may still
    // hold this run. The signal comes last, so its handlers already see hasLoopTask() as false.
    loop_->cancelled = true;
    loop_->pause.cancel();
    loop_.reset();
    emit loopTaskChanged();
}

void ClientHealthMonitor::runProbe(const std::shared_ptr<Loop>& loop)
{
    if (loop->cancelled)
        return;
    std::weak_ptr<Loop> weakLoop = loop;
    QPointer<ClientHealthMonitor> self(this);
    // Shared by all copies of the callback: a flag captured by value would exist once per copy,
    // and a second answer through another copy would be counted again.
    auto answered = std::make_shared<bool>(false);
    // Copied, so that a probe that restarts the monitor keeps its own callable alive.
    auto probe = loop->probe;
    probe([self, weakLoop, answered](bool success) {
        if (*answered)
            return;
        *answered = true;
        auto running = weakLoop.lock();
        if (!self || !running || running->cancelled)
            return;
        self->probeFinished(running, success);
    });
}

void ClientHealthMonitor::probeFinished(const std::shared_ptr<Loop>& loop, bool success)
{
    double delay = steadyInterval_;
    if (!success) {
        setHealth(Health::unhealthy);
        setConsecutiveFailures(consecutiveFailures_ + 1);
        // Read before the attempt goes up, so the first failure waits baseDelay itself. With base
        // 2, multiplier 2 and maximum 30, failures in a row wait 2, 4, 8, 16 and then 30 seconds.
        delay = backoff_.currentDelay();
        setAttempt(backoff_.attempt + 1);
        logger_->debug("{} nicht erreichbar – Reconnect in {:.1f}s (Versuch {})", label_.toStdString(), delay,
                       consecutiveFailures_);
    } else {
        // Logs only on the change to healthy, so a steady run of successes adds no further lines.
        if (health_ != Health::healthy) {
            logger_->info("{} verbunden", label_.toStdString());
            setHealth(Health::healthy);
        }
        setConsecutiveFailures(0);
        setAttempt(0);
    }
    // The signals emitted above may have led a handler to cancel or restart the monitor; an ended
    // run must not arm another timer.
    if (loop->cancelled)
        return;
    std::weak_ptr<Loop> weakLoop = loop;
    loop->pause = scheduler_.after(toDuration(delay), [this, weakLoop] {
        if (auto running = weakLoop.lock())
            runProbe(running);
    });
}

void ClientHealthMonitor::setAttempt(int attempt)
{
    backoff_.attempt = attempt;
    emit backoffChanged();
}

void ClientHealthMonitor::setHealth(Health health)
{
    if (health_ == health)
        return;
    health_ = health;
    emit healthChanged();
}

void ClientHealthMonitor::setConsecutiveFailures(int failures)
{
    if (consecutiveFailures_ == failures)
        return;
    consecutiveFailures_ = failures;
    emit consecutiveFailuresChanged();
}

} // namespace lumarok
