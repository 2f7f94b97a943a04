#pragma once

// Global hot keys: a key combination grabbed for the whole display, so its presses reach
// the application while another one (the game) is in front, and no other window.
// Combinations are the stored key code and modifier bits (StoredKeyCodes.h).

#include <cstdint>
#include <functional>
#include <string>

#include "app/platform/InputSubscription.h"

namespace lumarok {

struct StoredKeyCombination {
    std::uint16_t keyCode = 0;
    // Stored modifier bits; only Shift, Control, Option and Command count.
    std::uint64_t modifiers = 0;

    // The same key with the same Shift, Control, Option and Command; other bits (Caps
    // Lock, Fn) do not count.
    bool isSameKeyAs(const StoredKeyCombination& other) const;
};

// One press of a grabbed combination.
struct HotkeyPress {
    // The display server's time of the key event in milliseconds, a 32-bit count that
    // wraps after about 49.7 days. The same press observed through KeyStateMonitor
    // carries the same time, however late either report is read.
    std::uint32_t serverTime = 0;
};

struct HotkeyGrabResult {
    enum class Status {
        granted,
        // The display refused the grab (another client holds it); `xErrorCode` says how.
        refusedByDisplay,
        // Another grab of this application holds the combination; `holder` is its owner.
        heldByOtherGrab,
        // The key has no keysym, or the current keyboard has no key for it.
        keyNotOnKeyboard,
        // There is no display connection.
        noDisplay,
    };
    Status status = Status::noDisplay;
    int xErrorCode = 0;
    std::string holder;
    // The grab, while granted.
    InputSubscription grab;

    bool granted() const { return status == Status::granted; }
    // Why the grab was refused, for the log (German): "X-Fehler 10", ...
    std::string describe() const;
};

class HotkeyRegistrar {
public:
    virtual ~HotkeyRegistrar() = default;

    // Grabs the combination for `owner`. Each press of it (not its auto-repeat) calls
    // onPress with that press on the main thread; a press reaches only the grab that
    // holds it, never the grabs of other owners. A combination that a grab of this
    // application already holds is refused. Main thread only.
    virtual HotkeyGrabResult grab(const std::string& owner, StoredKeyCombination combination,
                                  std::function<void(const HotkeyPress&)> onPress) = 0;

    // The registrar of this machine's display (shared by every owner in the application).
    static HotkeyRegistrar& system();
};

} // namespace lumarok
