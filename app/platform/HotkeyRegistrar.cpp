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

} // namespace lumarok
