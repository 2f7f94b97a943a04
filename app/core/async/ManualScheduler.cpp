/*
 * Holds scheduled actions in a map by id and runs them inside advance(), on the caller's stack.
 * start() and stop() add and remove entries, and advance() takes the earliest due one until none
 * is left up to its target. Both clocks derive from now_, so they move together.
 */
#include "app/core/async/ManualScheduler.h"

#include <optional>

namespace lumarok {

ManualScheduler::ManualScheduler(WallTime wallStart) : wallStart_(wallStart) {}

Scheduler::WallTime ManualScheduler::wallNow() const
{
    return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(now_ - start_);
}

void ManualScheduler::advance(Duration by)
{
    const TimePoint target = now_ + by;
    // The search starts afresh each round because an action may add or remove entries. With a 10
    // ms interval, advance(25 ms) from zero runs at 10 and 20, then ends at 25.
    while (true) {
        auto next = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.due <= target && (next == entries_.end() || it->second.due < next->second.due))
                next = it;
        if (next == entries_.end())
            break;
        now_ = std::max(now_, next->second.due);
        if (next->second.repeating) {
            // A zero interval would never let time move on; treat it as 1 ms.
            next->second.due += std::max(next->second.interval, Duration(1));
            // A copy, since the action may cancel its own timer and erase the entry.
            auto action = next->second.action;
            action();
        } else {
            // Erased before the call, so the action finds itself no longer scheduled.
            auto action = std::move(next->second.action);
            entries_.erase(next);
            action();
        }
    }
    now_ = target;
}

std::optional<Scheduler::Duration> ManualScheduler::nextDelay() const
{
    std::optional<Duration> best;
    for (const auto& [id, entry] : entries_) {
        const auto delay = std::chrono::duration_cast<Duration>(entry.due - now_);
        if (!best || delay < *best)
            best = delay;
    }
    return best;
}

std::uint64_t ManualScheduler::start(Duration delay, bool repeating, std::function<void()> action)
{
    const std::uint64_t id = nextId_++;
    entries_.emplace(id, Entry{now_ + delay, delay, repeating, std::move(action)});
    return id;
}

void ManualScheduler::stop(std::uint64_t id)
{
    entries_.erase(id);
}

bool ManualScheduler::isScheduled(std::uint64_t id) const
{
    return entries_.contains(id);
}

} // namespace lumarok
