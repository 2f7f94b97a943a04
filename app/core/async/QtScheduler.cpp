/*
 * Backs each scheduled action with a parentless QTimer, which timers_ tracks by id. start()
 * creates and registers the timer, and a one-shot removes itself when it fires. stop() removes it
 * earlier, and the destructor deletes those left, whose callbacks capture this scheduler.
 */
#include "app/core/async/QtScheduler.h"

namespace lumarok {

QtScheduler::~QtScheduler()
{
    for (auto& [id, timer] : timers_)
        delete timer.data();
}

Scheduler::TimePoint QtScheduler::now() const
{
    return std::chrono::steady_clock::now();
}

Scheduler::WallTime QtScheduler::wallNow() const
{
    return std::chrono::system_clock::now();
}

std::uint64_t QtScheduler::start(Duration delay, bool repeating, std::function<void()> action)
{
    const std::uint64_t id = nextId_++;
    auto* timer = new QTimer();
    timer->setSingleShot(!repeating);
    timer->setInterval(static_cast<int>(delay.count()));
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeating, action = std::move(action)] {
        if (!repeating) {
            // A one-shot timer is finished before its action runs, so the action may
            // schedule anew or be cancelled without touching this timer.
            const auto it = timers_.find(id);
            if (it != timers_.end()) {
                it->second->deleteLater();
                timers_.erase(it);
            }
            // The local copy outlives the call, whatever becomes of the timer that holds the
            // original.
            auto run = action;
            run();
            return;
        }
        action();
    });
    timers_.emplace(id, timer);
    timer->start();
    return id;
}

void QtScheduler::stop(std::uint64_t id)
{
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    // The timer stops at once, but its deletion waits for the event loop: a repeating action may
    // cancel itself while its timer is still emitting timeout.
    if (it->second) {
        it->second->stop();
        it->second->deleteLater();
    }
    timers_.erase(it);
}

bool QtScheduler::isScheduled(std::uint64_t id) const
{
    return timers_.contains(id);
}

} // namespace lumarok
