#pragma once

// Runs one probe over and over: in a steady rhythm while it succeeds, and with an
// exponentially growing pause while it fails. The monitor knows nothing of what it
// probes; the probe reports success or failure through the callback it is handed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "app/core/async/Scheduler.h"

namespace spdlog {
class logger;
}

namespace lumarok {

// The reconnect delay's parameters and the number of failures in a row already waited for.
struct ExponentialBackoff {
    double baseDelay = 0;  // seconds after the first failure in a row
    double maxDelay = 0;   // upper bound in seconds
    double multiplier = 1; // factor between the delays of consecutive failures
    int attempt = 0;       // 0 after a success or a start

    // min(maxDelay, baseDelay * multiplier ^ attempt), in seconds.
    double currentDelay() const;

    bool operator==(const ExponentialBackoff&) const = default;
};

class ClientHealthMonitor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(Health health READ health NOTIFY healthChanged)
    Q_PROPERTY(int consecutiveFailures READ consecutiveFailures NOTIFY consecutiveFailuresChanged)
    Q_PROPERTY(bool hasLoopTask READ hasLoopTask NOTIFY loopTaskChanged)

public:
    enum class Health { unknown, healthy, unhealthy };
    Q_ENUM(Health)

    static QString toString(Health health);
    static std::optional<Health> healthFromString(const QString& rawValue);

    // The probe runs on the main thread and calls `done` exactly once, on the main thread,
    // with true for success. A call after the loop was cancelled or restarted is ignored.
    using ProbeDone = std::function<void(bool)>;
    using Probe = std::function<void(ProbeDone done)>;

    // Times in seconds. Nothing starts until start().
    ClientHealthMonitor(QString label, int attempt, double steadyInterval, double baseDelay, double maxDelay,
                        double multiplier, Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);
    ~ClientHealthMonitor() override;

    // (Re)starts the loop: a running loop is cancelled first, the back-off, the failure
    // count and the health are reset, and the first probe runs at once (on the next turn
    // of the scheduler, without a delay).
    void start(Probe probe);
    // Ends the loop: no further probe starts, and the answer of a probe in flight is
    // ignored. Health, failure count and attempt keep their last values.
    void cancelLoopTask();

    const QString& label() const { return label_; }
    double steadyInterval() const { return steadyInterval_; }
    const ExponentialBackoff& backoff() const { return backoff_; }
    Health health() const { return health_; }
    int consecutiveFailures() const { return consecutiveFailures_; }
    bool hasLoopTask() const { return loop_ != nullptr; }

signals:
    void healthChanged();
    void consecutiveFailuresChanged();
    // Also on every reset or increase of the attempt, even to the same value.
    void backoffChanged();
    void loopTaskChanged();

private:
    struct Loop;

    void runProbe(const std::shared_ptr<Loop>& loop);
    void probeFinished(const std::shared_ptr<Loop>& loop, bool success);
    void setAttempt(int attempt);
    void setHealth(Health health);
    void setConsecutiveFailures(int failures);

    QString label_;
    double steadyInterval_;
    ExponentialBackoff backoff_;
    std::shared_ptr<spdlog::logger> logger_;
    Health health_ = Health::unknown;
    int consecutiveFailures_ = 0;
    std::shared_ptr<Loop> loop_;
    Scheduler& scheduler_;
};

} // namespace lumarok
