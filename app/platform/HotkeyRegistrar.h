#pragma once

// Global hot keys: a key combination grabbed for the whole display, so its presses reach
// the application while another one (the game) is in front, and no other window.
// Combinations are the stored key code and modifier bits (StoredKeyCodes.h).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// The capture of a new combination (the settings pages' capture buttons) against the
// application's own global keys. While a capture waits, every key press is the capture's:
// a press of a combination that a grab of the application holds goes to the capture and
// not to the grab's owner, and the application's key watches (KeyStateMonitor) leave it
// alone, so no hot key acts on it and no hold begins. The press that ended a capture stays
// the capture's however late a key watch reads it: it is known by its stored key code and
// its server time, which every reader of one press sees alike. Main thread.
class HotkeyCaptureGate {
public:
    // A grabbed press that the capture takes, with the combination of the grab that holds
    // it (stored key code and modifier bits).
    using GrabbedPress = std::function<void(const StoredKeyCombination&, const HotkeyPress&)>;

    // A capture waits from now until the returned subscription ends; the grabbed presses
    // meanwhile go to onGrabbedPress. Of captures that wait at once, the last begun gets
    // them.
    InputSubscription beginCapture(GrabbedPress onGrabbedPress);
    bool isCaptureWaiting() const { return !captures_->empty(); }

    // For registrars, on a press (not its auto-repeat) of a combination that one of their
    // grabs holds: true when a waiting capture took it; the grab's owner then gets
    // nothing.
    bool offerGrabbedPress(const StoredKeyCombination& combination, const HotkeyPress& press);
    // For the capture, on a press that it takes from the application's own key events.
    void notePressTaken(std::uint16_t keyCode, std::uint32_t serverTime);

    // For key watches, on a key going down: true while a capture waits and for the press
    // that a capture took; the watch then lets it pass.
    bool isCapturePress(std::uint16_t keyCode, std::uint32_t serverTime) const;

private:
    struct TakenPress {
        std::uint16_t keyCode = 0;
        std::uint32_t serverTime = 0;
    };
    std::uint64_t nextCapture_ = 1;
    // The waiting captures by the order they began; shared with their subscriptions.
    std::shared_ptr<std::map<std::uint64_t, GrabbedPress>> captures_ =
        std::make_shared<std::map<std::uint64_t, GrabbedPress>>();
    std::optional<TakenPress> lastTaken_;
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

    // Where a capture of a new combination takes this registrar's grabbed presses; an
    // implementation offers every grabbed press to it before calling the grab's onPress.
    HotkeyCaptureGate& captureGate() { return captureGate_; }

private:
    HotkeyCaptureGate captureGate_;
};

} // namespace lumarok
