#include "app/game/GameProcessLookup.h"

#include "app/game/GameClientApplication.h"

namespace lumarok {

GameProcessLookup::GameProcessLookup(std::shared_ptr<const RunningApplicationList> applications)
    : applications_(std::move(applications))
{
}

std::optional<std::int32_t> GameProcessLookup::gameProcess(Scheduler::TimePoint now)
{
    std::lock_guard lock(mutex_);
    if (known_) {
        // Its own entry still names the game: no scan. The id of an ended process may be
        // handed out again, so the entry is tested as a whole.
        const auto application = applications_->runningApplication(*known_);
        if (application && isGameClientApplication(*application))
            return known_;
        known_.reset();
        return scan(now);
    }
    // Readers' times may arrive slightly out of order from the pool: an earlier time than
    // the last scan's counts as within the interval.
    if (lastScan_ && now - *lastScan_ < scanInterval)
        return std::nullopt;
    return scan(now);
}

std::optional<std::int32_t> GameProcessLookup::scan(Scheduler::TimePoint now)
{
    // A table that cannot be listed counts as scanned: the next try waits its interval.
    lastScan_ = now;
    ++fullScans_;
    known_ = findRunningGameApplication(*applications_);
    return known_;
}

std::shared_ptr<GameProcessLookup> GameProcessLookup::shared()
{
    static const auto instance = std::make_shared<GameProcessLookup>(RunningApplicationList::system());
    return instance;
}

std::shared_ptr<GameProcessLookup> GameProcessLookup::choose(std::shared_ptr<GameProcessLookup> given,
                                                             std::shared_ptr<const RunningApplicationList> applications)
{
    if (given)
        return given;
    if (applications)
        return std::make_shared<GameProcessLookup>(std::move(applications));
    return shared();
}

} // namespace lumarok
