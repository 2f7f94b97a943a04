#pragma once

// The one table of stored keys. Settings keep a key as the virtual key code and modifier
// bits they have always stored (the key's position on a US keyboard, for example 15 for
// R and 48 for Tab; Shift 0x20000, Control 0x40000, Option 0x80000, Command 0x100000),
// so stored values keep their meaning. This table turns them into X11 keysyms and
// modifier masks and back (Command is Super/Mod4, Option is Alt/Mod1), and names a
// combination for the screens ("Ctrl+Alt+Shift+Super+R").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumarok::StoredKeyCodes {

// Stored modifier bits; only these four count, every other bit (Caps Lock, Fn, the
// device-dependent ones) is dropped.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t modifierMask = shift | control | option | command;

// The Escape key, which without a modifier cancels a capture of a new combination.
constexpr std::uint16_t escape = 0x35;

// X11 modifier masks (the core protocol's key-button state bits).
constexpr std::uint16_t x11Shift = 0x01;
constexpr std::uint16_t x11Lock = 0x02;
constexpr std::uint16_t x11Control = 0x04;
constexpr std::uint16_t x11Mod1 = 0x08;
constexpr std::uint16_t x11Mod4 = 0x40;
// AltGr (ISO level 3) in the usual keyboard maps: no stored bit stands for it, so a
// combination with it is never stored.
constexpr std::uint16_t x11Mod5 = 0x80;

// The keysym of a stored key code (lower-case for letters); none for codes without
// one, such as the modifier keys themselves.
std::optional<std::uint32_t> keysymForKeyCode(std::uint16_t keyCode);
// The stored key code of a keysym; letters in either case, and the launcher keysyms the
// standard evdev map gives F13 to F18 and F20. None for keysyms the table does not know.
std::optional<std::uint16_t> keyCodeForKeysym(std::uint32_t keysym);
// Every keysym that sends a stored key: its own first, then those of keyboard maps that
// have no function-key keysym for it. Empty for codes without one.
std::vector<std::uint32_t> keysymsForKeyCode(std::uint16_t keyCode);

// Stored modifier bits to the X11 mask (Shift, Control, Mod1 for Option, Mod4 for
// Command); other bits are dropped.
std::uint16_t x11ModifierMask(std::uint64_t storedModifiers);
// An X11 modifier state to stored bits; Lock, Num Lock (Mod2) and the other bits are
// dropped.
std::uint64_t storedModifiers(std::uint16_t x11State);

// The stored key code of Tab.
constexpr std::uint16_t tab = 0x30;

// Whether the combination is a key that types or moves in every program, pressed without
// Control, Option or Command (Shift alone still types): letters, digits, punctuation,
// Space, Tab, Return, Backspace, Delete, the arrows, Home, End, Page Up, Page Down and the
// keypad. Such a combination is never taken from the other programs. Function keys,
// Escape, Insert and the volume keys are none, alone too.
bool typesOrMoves(std::uint16_t keyCode, std::uint64_t storedModifiers);

// The key's name: the character of a printing key upper-cased ("R", "1", "-"), a name
// for the others ("Tab", "F5", "Num 7"), "Key <code>" for codes the table does not know.
std::string keyName(std::uint16_t keyCode);
// What the modifiers are called where a combination is shown to the user.
struct ModifierNames {
    std::string control = "Ctrl";
    std::string option = "Alt";
    std::string shift = "Shift";
    std::string command = "Super";
};
// "Ctrl+Alt+Shift+Super+R": the modifiers present, in this order, then the key's name;
// the modifiers by the names given ("Strg+Alt+Umschalt+Super+R").
std::string displayText(std::uint16_t keyCode, std::uint64_t storedModifiers, const ModifierNames& names = {});

} // namespace lumarok::StoredKeyCodes
