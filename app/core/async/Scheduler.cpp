/*
 * Ties each scheduled action to a move-only handle. after() and every() pass the action to the
 * virtual start() and wrap the returned id in a ScheduledTimer, which later calls stop() or
 * isScheduled() with it. The handle also watches alive_, which tells it whether the scheduler
 * still exists.
 */
#include "app/core/async/Scheduler.h"

#include "app/core/async/QtScheduler.h"

namespace lumarok {

ScheduledTimer::ScheduledTimer(Scheduler* scheduler, std::weak_ptr<void> alive, std::uint64_t id)
    : scheduler_(scheduler), alive_(std::move(alive)), id_(id)
{
}

ScheduledTimer::ScheduledTimer(ScheduledTimer&& other) noexcept
    : scheduler_(other.scheduler_), alive_(std::move(other.alive_)), id_(other.id_)
{
    other.scheduler_ = nullptr;
    other.id_ = 0;
}

ScheduledTimer& ScheduledTimer::operator=(ScheduledTimer&& other) noexcept
{
    if (this != &other) {
        // The action held so far is stopped first; otherwise it would stay scheduled with no
        // handle to cancel it.
        cancel();
        scheduler_ = other.scheduler_;
        alive_ = std::move(other.alive_);
        id_ = other.id_;
        other.scheduler_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

ScheduledTimer::~ScheduledTimer()
{
    cancel();
}

void ScheduledTimer::cancel()
{
    // scheduler_ may dangle, so alive_ is checked before it is used.
    if (scheduler_ && !alive_.expired())
        scheduler_->stop(id_);
    scheduler_ = nullptr;
    alive_.reset();
}

bool ScheduledTimer::isActive() const
{
    return scheduler_ && !alive_.expired() && scheduler_->isScheduled(id_);
}

ScheduledTimer Scheduler::after(Duration delay, std::function<void()> action)
{
    return ScheduledTimer(this, alive_, start(delay, false, std::move(action)));
}

ScheduledTimer Scheduler::every(Duration interval, std::function<void()> action)
{
    return ScheduledTimer(this, alive_, start(interval, true, std::move(action)));
}

Scheduler& Scheduler::main()
{
    static QtScheduler instance;
    return instance;
}

} // namespace lumarok
