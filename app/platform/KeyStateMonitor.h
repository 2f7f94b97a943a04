#pragma once

// Observing keys going down and up anywhere on the display without taking them: the
// window in front (the game) still receives every key. Used for a key that is held (the
// overlay's hold-to-interact key) and for hot keys that no grab may hold.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/platform/InputSubscription.h"

namespace lumarok {

struct ObservedKeyEvent {
    // Stored key code (StoredKeyCodes.h).
    std::uint16_t keyCode = 0;
    // Stored modifier bits of the modifiers held at that moment (Shift, Control, Option,
    // Command; locks never appear).
    std::uint64_t modifiers = 0;
    bool isDown = false;
    // The display server's time of the key event in milliseconds, a 32-bit count that
    // wraps after about 49.7 days; a grabbed press of the same key carries the same time
    // (HotkeyPress).
    std::uint32_t serverTime = 0;
};

class KeyStateMonitor {
public:
    virtual ~KeyStateMonitor() = default;

    // Calls onKey on the main thread for each press and release of one of `keyCodes`
    // (other keys are never reported). An empty subscription when the display cannot
    // report keys this way. Main thread only.
    virtual InputSubscription observe(std::vector<std::uint16_t> keyCodes,
                                      std::function<void(const ObservedKeyEvent&)> onKey) = 0;

    // The monitor of this machine's display.
    static KeyStateMonitor& system();
};

} // namespace lumarok
