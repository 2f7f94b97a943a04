/*
 * Compares key combinations, words grab results for the log and lets waiting captures take grabbed
 * presses. The gate keeps captures in a map by rising id and remembers the last press taken, so a
 * key watch that reads this press after the capture has ended can still recognize it.
 */
#include "app/platform/HotkeyRegistrar.h"

#include "app/platform/StoredKeyCodes.h"

namespace lumarok {

bool StoredKeyCombination::isSameKeyAs(const StoredKeyCombination& other) const
{
    return keyCode == other.keyCode
        && (modifiers & StoredKeyCodes::modifierMask) == (other.modifiers & StoredKeyCodes::modifierMask);
}

std::string HotkeyGrabResult::describe() const
{
    switch (status) {
    case Status::granted:
        return "erteilt";
    case Status::refusedByDisplay:
        return "X-Fehler " + std::to_string(xErrorCode);
    case Status::heldByOtherGrab:
        return "bereits belegt (" + holder + ")";
    case Status::keyNotOnKeyboard:
        return "Taste nicht auf der Tastatur";
    case Status::noDisplay:
        return "keine X-Verbindung";
    }
    return {};
}

InputSubscription HotkeyCaptureGate::beginCapture(GrabbedPress onGrabbedPress)
{
    const std::uint64_t id = nextCapture_++;
    captures_->emplace(id, std::move(onGrabbedPress));
    // The weak pointer lets a subscription outlive the gate. Ids aren't reused, so ending one
    // capture can't remove another.
    return InputSubscription([captures = std::weak_ptr(captures_), id] {
        if (auto waiting = captures.lock())
            waiting->erase(id);
    });
}

bool HotkeyCaptureGate::offerGrabbedPress(const StoredKeyCombination& combination, const HotkeyPress& press)
{
    if (captures_->empty())
        return false;
    // Noted before the callback, which may end the capture and leave this record as the only trace
    // of the press.
    notePressTaken(combination.keyCode, press.serverTime);
    // The capture may end itself (and others begin) in the call.
    const GrabbedPress take = captures_->rbegin()->second;
    if (take)
        take(combination, press);
    return true;
}

void HotkeyCaptureGate::notePressTaken(std::uint16_t keyCode, std::uint32_t serverTime)
{
    lastTaken_ = TakenPress{keyCode, serverTime};
}

bool HotkeyCaptureGate::isCapturePress(std::uint16_t keyCode, std::uint32_t serverTime) const
{
    // If key 12 was taken at time 5000, the same key at 5300 is a new press and doesn't match.
    return isCaptureWaiting()
        || (lastTaken_ && lastTaken_->keyCode == keyCode && lastTaken_->serverTime == serverTime);
}

} // namespace lumarok
