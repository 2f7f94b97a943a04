#pragma once

// Timers behind one interface, so that time can be driven by hand in tests.
// The application uses QtScheduler (QTimer on the main thread); tests use
// ManualScheduler, whose virtual time moves only when the test advances it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace lumarok {

class Scheduler;

// A scheduled action. Move-only; cancelling it, destroying it or assigning over it
// stops the action, so an owner that keeps its timers as members never gets a call
// after it is gone.
class ScheduledTimer {
public:
    ScheduledTimer() = default;
    ScheduledTimer(ScheduledTimer&& other) noexcept;
    ScheduledTimer& operator=(ScheduledTimer&& other) noexcept;
    ScheduledTimer(const ScheduledTimer&) = delete;
    ScheduledTimer& operator=(const ScheduledTimer&) = delete;
    ~ScheduledTimer();

    void cancel();
    // True while the action is still due (a one-shot action that ran is no longer active).
    bool isActive() const;

private:
    friend class Scheduler;
    ScheduledTimer(Scheduler* scheduler, std::weak_ptr<void> alive, std::uint64_t id);

    Scheduler* scheduler_ = nullptr;
    std::weak_ptr<void> alive_;
    std::uint64_t id_ = 0;
};

class Scheduler {
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::steady_clock::time_point;
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~Scheduler() = default;

    // Runs action once after delay.
    [[nodiscard]] ScheduledTimer after(Duration delay, std::function<void()> action);
    // Runs action every interval, first after one interval.
    [[nodiscard]] ScheduledTimer every(Duration interval, std::function<void()> action);

    // Monotonic time of this scheduler.
    virtual TimePoint now() const = 0;
    // Wall-clock time of this scheduler.
    virtual WallTime wallNow() const = 0;

    // The application's scheduler (a QtScheduler on the main thread).
    static Scheduler& main();

protected:
    virtual std::uint64_t start(Duration delay, bool repeating, std::function<void()> action) = 0;
    virtual void stop(std::uint64_t id) = 0;
    virtual bool isScheduled(std::uint64_t id) const = 0;

    // Expires with the scheduler, so that handles outliving it do nothing.
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);

private:
    friend class ScheduledTimer;
};

} // namespace lumarok
