/*
 * Tracks the failures of a service and spaces out retries with growing pauses. Holders that ask
 * forService() for the same name and scheduler share one object, so a failure seen by one pauses
 * all. failed() starts or lengthens the pause, and succeeded() clears it.
 */
#include "app/core/async/ServiceRetryPause.h"

#include <algorithm>
#include <map>
#include <utility>

namespace lumarok {

ServiceRetryPause::ServiceRetryPause(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

std::shared_ptr<ServiceRetryPause> ServiceRetryPause::forService(const std::string& service, Scheduler& scheduler)
{
    // Main thread only, like every holder of a pause.
    static std::map<std::pair<std::string, const Scheduler*>, std::weak_ptr<ServiceRetryPause>> pauses;
    auto& held = pauses[{service, &scheduler}];
    if (auto pause = held.lock())
        return pause;
    auto pause = std::make_shared<ServiceRetryPause>(scheduler);
    held = pause;
    return pause;
}

bool ServiceRetryPause::isPaused() const
{
    return failures_ > 0 && scheduler_.now() < until_;
}

ServiceRetryPause::Duration ServiceRetryPause::remaining() const
{
    if (!isPaused())
        return Duration::zero();
    return std::chrono::duration_cast<Duration>(until_ - scheduler_.now());
}

ServiceRetryPause::Duration ServiceRetryPause::failed()
{
    // Failures reported during a pause neither count nor extend it.
    if (isPaused())
        return length_;
    // Successive pauses last firstPause, then twice and four times that, up to longestPause.
    length_ = failures_ == 0 ? firstPause : std::min(length_ * 2, longestPause);
    ++failures_;
    until_ = scheduler_.now() + length_;
    return length_;
}

void ServiceRetryPause::succeeded()
{
    if (failures_ == 0)
        return;
    failures_ = 0;
    length_ = Duration::zero();
    // Emitted after the reset, so directly connected slots already see isPaused() false.
    emit resumed();
}

} // namespace lumarok
