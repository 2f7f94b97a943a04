#pragma once

#include <map>
#include <optional>

#include "app/core/async/Scheduler.h"

namespace lumarok {

// Virtual time for tests: nothing runs until advance() moves the clock. Actions run in
// order of their due time (ties in the order they were scheduled), with now() set to
// their due time while they run.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(WallTime wallStart = WallTime(std::chrono::seconds(1'800'000'000)));

    TimePoint now() const override { return now_; }
    WallTime wallNow() const override;

    // Moves virtual time forward, running every action that falls due on the way.
    void advance(Duration by);
    // Runs actions that are due now (a zero delay counts as due).
    void runDue() { advance(Duration::zero()); }

    std::size_t pendingCount() const { return entries_.size(); }
    // The delay until the next action, if any.
    std::optional<Duration> nextDelay() const;

protected:
    std::uint64_t start(Duration delay, bool repeating, std::function<void()> action) override;
    void stop(std::uint64_t id) override;
    bool isScheduled(std::uint64_t id) const override;

private:
    struct Entry {
        TimePoint due;
        Duration interval;
        bool repeating;
        std::function<void()> action;
    };

    TimePoint start_{};
    TimePoint now_{};
    WallTime wallStart_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Entry> entries_;
};

} // namespace lumarok
