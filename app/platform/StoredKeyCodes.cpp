#include "app/platform/StoredKeyCodes.h"

#include <array>
#include <cstddef>

namespace lumarok::StoredKeyCodes {

namespace {

struct Key {
    std::uint16_t code;
    std::uint32_t keysym;
    const char* name;
};

// Stored codes by the key's position on a US keyboard; keysyms as X11 names them
// (letters lower-case). The modifier keys, Caps Lock, Fn and the keypad's clear key (Num
// Lock on a PC keyboard) have no entry: they are never a hot key of their own.
constexpr std::array keys = std::to_array<Key>({
    {0x00, 0x0061, "A"}, {0x01, 0x0073, "S"}, {0x02, 0x0064, "D"}, {0x03, 0x0066, "F"},
    {0x04, 0x0068, "H"}, {0x05, 0x0067, "G"}, {0x06, 0x007a, "Z"}, {0x07, 0x0078, "X"},
    {0x08, 0x0063, "C"}, {0x09, 0x0076, "V"}, {0x0B, 0x0062, "B"}, {0x0C, 0x0071, "Q"},
    {0x0D, 0x0077, "W"}, {0x0E, 0x0065, "E"}, {0x0F, 0x0072, "R"}, {0x10, 0x0079, "Y"},
    {0x11, 0x0074, "T"}, {0x12, 0x0031, "1"}, {0x13, 0x0032, "2"}, {0x14, 0x0033, "3"},
    {0x15, 0x0034, "4"}, {0x16, 0x0036, "6"}, {0x17, 0x0035, "5"}, {0x18, 0x003d, "="},
    {0x19, 0x0039, "9"}, {0x1A, 0x0037, "7"}, {0x1B, 0x002d, "-"}, {0x1C, 0x0038, "8"},
    {0x1D, 0x0030, "0"}, {0x1E, 0x005d, "]"}, {0x1F, 0x006f, "O"}, {0x20, 0x0075, "U"},
    {0x21, 0x005b, "["}, {0x22, 0x0069, "I"}, {0x23, 0x0070, "P"}, {0x24, 0xff0d, "Return"},
    {0x25, 0x006c, "L"}, {0x26, 0x006a, "J"}, {0x27, 0x0027, "'"}, {0x28, 0x006b, "K"},
    {0x29, 0x003b, ";"}, {0x2A, 0x005c, "\\"}, {0x2B, 0x002c, ","}, {0x2C, 0x002f, "/"},
    {0x2D, 0x006e, "N"}, {0x2E, 0x006d, "M"}, {0x2F, 0x002e, "."}, {0x30, 0xff09, "Tab"},
    {0x31, 0x0020, "Space"}, {0x32, 0x0060, "`"}, {0x33, 0xff08, "Backspace"},
    {0x35, 0xff1b, "Escape"},
    {0x40, 0xffce, "F17"}, {0x41, 0xffae, "Num ."}, {0x43, 0xffaa, "Num *"}, {0x45, 0xffab, "Num +"},
    {0x48, 0x1008ff13, "Volume Up"}, {0x49, 0x1008ff11, "Volume Down"}, {0x4A, 0x1008ff12, "Mute"},
    {0x4B, 0xffaf, "Num /"}, {0x4C, 0xff8d, "Num Enter"}, {0x4E, 0xffad, "Num -"},
    {0x4F, 0xffcf, "F18"}, {0x50, 0xffd0, "F19"}, {0x51, 0xffbd, "Num ="},
    {0x52, 0xffb0, "Num 0"}, {0x53, 0xffb1, "Num 1"}, {0x54, 0xffb2, "Num 2"}, {0x55, 0xffb3, "Num 3"},
    {0x56, 0xffb4, "Num 4"}, {0x57, 0xffb5, "Num 5"}, {0x58, 0xffb6, "Num 6"}, {0x59, 0xffb7, "Num 7"},
    {0x5A, 0xffd1, "F20"}, {0x5B, 0xffb8, "Num 8"}, {0x5C, 0xffb9, "Num 9"},
    {0x60, 0xffc2, "F5"}, {0x61, 0xffc3, "F6"}, {0x62, 0xffc4, "F7"}, {0x63, 0xffc0, "F3"},
    {0x64, 0xffc5, "F8"}, {0x65, 0xffc6, "F9"}, {0x67, 0xffc8, "F11"}, {0x69, 0xffca, "F13"},
    {0x6A, 0xffcd, "F16"}, {0x6B, 0xffcb, "F14"}, {0x6D, 0xffc7, "F10"}, {0x6F, 0xffc9, "F12"},
    {0x71, 0xffcc, "F15"},
    // The help key sits where a PC keyboard has Insert.
    {0x72, 0xff63, "Insert"}, {0x73, 0xff50, "Home"}, {0x74, 0xff55, "Page Up"},
    {0x75, 0xffff, "Delete"}, {0x76, 0xffc1, "F4"}, {0x77, 0xff57, "End"}, {0x78, 0xffbf, "F2"},
    {0x79, 0xff56, "Page Down"}, {0x7A, 0xffbe, "F1"}, {0x7B, 0xff51, "Left"}, {0x7C, 0xff53, "Right"},
    {0x7D, 0xff54, "Down"}, {0x7E, 0xff52, "Up"},
});

// The standard evdev keyboard map gives F13 to F18 and F20 no function-key keysym but a
// launcher's (F19 has none at all); a key that sends one of these is that function key.
struct Alias {
    std::uint16_t code;
    std::uint32_t keysym;
};
constexpr std::array aliases = std::to_array<Alias>({
    {0x69, 0x1008ff81}, // F13: XF86Tools
    {0x6B, 0x1008ff45}, // F14: XF86Launch5
    {0x71, 0x1008ff46}, // F15: XF86Launch6
    {0x6A, 0x1008ff47}, // F16: XF86Launch7
    {0x40, 0x1008ff48}, // F17: XF86Launch8
    {0x4F, 0x1008ff49}, // F18: XF86Launch9
    {0x5A, 0x1008ffb2}, // F20: XF86AudioMicMute
});

const Key* byCode(std::uint16_t code)
{
    for (const Key& key : keys)
        if (key.code == code)
            return &key;
    return nullptr;
}

constexpr std::uint32_t isoLeftTab = 0xfe20;

} // namespace

std::optional<std::uint32_t> keysymForKeyCode(std::uint16_t keyCode)
{
    if (const Key* key = byCode(keyCode))
        return key->keysym;
    return std::nullopt;
}

std::optional<std::uint16_t> keyCodeForKeysym(std::uint32_t keysym)
{
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    else if (keysym == isoLeftTab) // Tab with Shift down on most layouts
        keysym = 0xff09;
    for (const Key& key : keys)
        if (key.keysym == keysym)
            return key.code;
    for (const Alias& alias : aliases)
        if (alias.keysym == keysym)
            return alias.code;
    return std::nullopt;
}

std::vector<std::uint32_t> keysymsForKeyCode(std::uint16_t keyCode)
{
    std::vector<std::uint32_t> keysyms;
    if (const Key* key = byCode(keyCode))
        keysyms.push_back(key->keysym);
    for (const Alias& alias : aliases)
        if (alias.code == keyCode)
            keysyms.push_back(alias.keysym);
    return keysyms;
}

bool typesOrMoves(std::uint16_t keyCode, std::uint64_t storedModifiers)
{
    if (storedModifiers & (control | option | command))
        return false;
    const auto keysym = keysymForKeyCode(keyCode);
    if (!keysym)
        return false;
    const std::uint32_t k = *keysym;
    const bool printing = k >= 0x20 && k <= 0x7e;
    // Backspace, Tab, Return; Home, the arrows, Page Up, Page Down, End; Delete.
    const bool editing = k == 0xff08 || k == 0xff09 || k == 0xff0d || (k >= 0xff50 && k <= 0xff57) || k == 0xffff;
    // The keypad's Enter, operators, digits and equals sign.
    const bool keypad = k == 0xff8d || (k >= 0xffaa && k <= 0xffb9) || k == 0xffbd;
    return printing || editing || keypad;
}

std::uint16_t x11ModifierMask(std::uint64_t storedModifiers)
{
    std::uint16_t mask = 0;
    if (storedModifiers & shift)
        mask |= x11Shift;
    if (storedModifiers & control)
        mask |= x11Control;
    if (storedModifiers & option)
        mask |= x11Mod1;
    if (storedModifiers & command)
        mask |= x11Mod4;
    return mask;
}

std::uint64_t storedModifiers(std::uint16_t x11State)
{
    std::uint64_t stored = 0;
    if (x11State & x11Shift)
        stored |= shift;
    if (x11State & x11Control)
        stored |= control;
    if (x11State & x11Mod1)
        stored |= option;
    if (x11State & x11Mod4)
        stored |= command;
    return stored;
}

std::string keyName(std::uint16_t keyCode)
{
    if (const Key* key = byCode(keyCode))
        return key->name;
    return "Key " + std::to_string(keyCode);
}

std::string displayText(std::uint16_t keyCode, std::uint64_t storedModifiers, const ModifierNames& names)
{
    std::string text;
    if (storedModifiers & control)
        text += names.control + "+";
    if (storedModifiers & option)
        text += names.option + "+";
    if (storedModifiers & shift)
        text += names.shift + "+";
    if (storedModifiers & command)
        text += names.command + "+";
    return text + keyName(keyCode);
}

} // namespace lumarok::StoredKeyCodes
