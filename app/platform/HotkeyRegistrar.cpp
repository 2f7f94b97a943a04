#include "app/platform/HotkeyRegistrar.h"

namespace lumarok {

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
