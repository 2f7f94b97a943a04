/*
 * Turns a repeating scheduler timer into ticked(); the constructor and later switches both arm it
 * through setScheduler().
 */
#include "app/widgets/OverlayClock.h"

namespace lumarok {

OverlayClock::OverlayClock(Scheduler* scheduler, QObject* parent) : QObject(parent)
{
    setScheduler(scheduler ? *scheduler : Scheduler::main());
}

void OverlayClock::setScheduler(Scheduler& scheduler)
{
    timer_ = scheduler.every(interval, [this] { emit ticked(); });
}

} // namespace lumarok
