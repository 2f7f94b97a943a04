#pragma once

// The kit's clock (the type-ahead's pause, the popups that wait for the typing to pause)
// in the hand of a test for as long as the object lives.

#include "app/core/async/ManualScheduler.h"
#include "app/ui/LumarokKit.h"

namespace testsupport {

struct KitClock {
    KitClock() { lumarok::kit::setScheduler(&clock); }
    ~KitClock() { lumarok::kit::setScheduler(nullptr); }
    KitClock(const KitClock&) = delete;
    KitClock& operator=(const KitClock&) = delete;

    lumarok::ManualScheduler clock;
};

} // namespace testsupport
