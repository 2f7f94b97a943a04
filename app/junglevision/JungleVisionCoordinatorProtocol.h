#pragma once

// What the game data hub asks of the jungle-camp vision: a loop that starts with the
// hub's callbacks and stops on request. All calls on the main thread.

#include <functional>
#include <optional>

#include "app/junglevision/TrackedJungleCamp.h"

namespace lumarok {

class JungleVisionCoordinatorProtocol {
public:
    struct Callbacks {
        std::function<double()> gameClock;               // game time in seconds
        std::function<std::optional<bool>()> teamIsBlue; // none while unknown
        std::function<bool()> sessionActive;
        std::function<void(const TrackedJungleCamp&)> campCleared;
        std::function<void(const TrackedJungleCamp&)> campSeenAlive;
    };
    virtual ~JungleVisionCoordinatorProtocol() = default;
    // Starts the loop unless one runs.
    virtual void start(Callbacks callbacks) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace lumarok
