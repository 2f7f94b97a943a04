#pragma once

// The keyboard map of the application's own X connection (Qt's xcb platform).

#include <cstdint>
#include <optional>

namespace lumarok::x11keys {

// The keysym of an X key code without modifiers (group 0, level 0: "r" for the R key,
// "1" for the 1 key whatever Shift does). None without an X connection or for a key code
// without one.
std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t x11KeyCode);
// The same at level 1 (with Shift, or with Num Lock on the keypad: "KP_7" where level 0
// is "KP_Home").
std::optional<std::uint32_t> levelOneKeysym(std::uint32_t x11KeyCode);

} // namespace lumarok::x11keys
