// The table of stored keys: stored key codes and modifier bits to X11 and back.

#include <gtest/gtest.h>

#include "app/platform/StoredKeyCodes.h"

using namespace lumarok;

TEST(StoredKeyCodes, KeyCodesGoToKeysymsAndBack)
{
    struct Case {
        std::uint16_t keyCode;
        std::uint32_t keysym;
        const char* name;
    };
    const Case cases[] = {
        {14, 0x65, "E"},    {48, 0xff09, "Tab"}, {15, 0x72, "R"},      {7, 0x78, "X"},
        {0, 0x61, "A"},     {29, 0x30, "0"},     {53, 0xff1b, "Escape"}, {122, 0xffbe, "F1"},
        {89, 0xffb7, "Num 7"}, {117, 0xffff, "Delete"}, {49, 0x20, "Space"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredKeyCodes::keysymForKeyCode(c.keyCode), c.keysym) << c.keyCode;
        EXPECT_EQ(StoredKeyCodes::keyCodeForKeysym(c.keysym), c.keyCode) << c.keyCode;
        EXPECT_EQ(StoredKeyCodes::keyName(c.keyCode), c.name) << c.keyCode;
    }
    // Letters in either case; Tab as Shift turns it on most layouts.
    EXPECT_EQ(StoredKeyCodes::keyCodeForKeysym(0x45), 14);
    EXPECT_EQ(StoredKeyCodes::keyCodeForKeysym(0xfe20), 48);
}

TEST(StoredKeyCodes, CodesWithoutAKeysymHaveNoneAndAreNamedByNumber)
{
    // The command, shift, caps lock and option keys, the ISO section key, a code past the table.
    for (const std::uint16_t keyCode : {55, 56, 57, 58, 10, 200}) {
        EXPECT_EQ(StoredKeyCodes::keysymForKeyCode(keyCode), std::nullopt) << keyCode;
        EXPECT_EQ(StoredKeyCodes::keyName(keyCode), "Key " + std::to_string(keyCode));
    }
    for (const std::uint32_t keysym : {0xffe1u, 0xff7fu, 0x00e4u, 0u})
        EXPECT_EQ(StoredKeyCodes::keyCodeForKeysym(keysym), std::nullopt) << keysym;
    EXPECT_EQ(StoredKeyCodes::displayText(200, 0x100000), "Super+Key 200");
}

TEST(StoredKeyCodes, ModifierBitsBecomeX11MasksAndBack)
{
    struct Case {
        std::uint64_t stored;
        std::uint16_t x11;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "R"},
        {0x120000, 0x41, "Shift+Super+R"},
        {0x1E0000, 0x4D, "Ctrl+Alt+Shift+Super+R"},
        {0x20000, 0x01, "Shift+R"},
        {0x40000, 0x04, "Ctrl+R"},
        {0x80000, 0x08, "Alt+R"},
        {0x100000, 0x40, "Super+R"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredKeyCodes::x11ModifierMask(c.stored), c.x11) << std::hex << c.stored;
        EXPECT_EQ(StoredKeyCodes::storedModifiers(c.x11), c.stored) << std::hex << c.stored;
        EXPECT_EQ(StoredKeyCodes::displayText(15, c.stored), c.text);
    }
    // Caps Lock, Fn and the device-dependent bits are dropped; so are Lock and Num Lock.
    EXPECT_EQ(StoredKeyCodes::x11ModifierMask(0x10000 | 0x800000 | 0x20000 | 0x1), 0x01);
    EXPECT_EQ(StoredKeyCodes::storedModifiers(0x02 | 0x10 | 0x80 | 0x100 | 0x04), 0x40000u);
}

// The keys that type or move in every program, alone or with Shift, are not for a key
// taken from every program; with Ctrl, Alt or Super they are, and so are the function
// keys, Escape and the volume keys alone. Every default key passes.
TEST(StoredKeyCodes, KeysThatTypeOrMoveNeedCtrlAltOrSuper)
{
    using StoredKeyCodes::command;
    using StoredKeyCodes::control;
    using StoredKeyCodes::option;
    using StoredKeyCodes::shift;
    struct Case {
        const char* what;
        std::uint32_t keysym;
        std::uint64_t modifiers;
        bool typesOrMoves;
    };
    const Case cases[] = {
        {"Tab", 0xff09, 0, true},
        {"Shift+Tab", 0xff09, shift, true},
        {"Return", 0xff0d, 0, true},
        {"Space", 0x20, 0, true},
        {"a letter", 0x65, 0, true},
        {"Shift and a letter", 0x72, shift, true},
        {"a digit", 0x31, 0, true},
        {"punctuation", 0x2d, 0, true},
        {"Backspace", 0xff08, 0, true},
        {"Delete", 0xffff, 0, true},
        {"Down", 0xff54, 0, true},
        {"Home", 0xff50, 0, true},
        {"Page Down", 0xff56, 0, true},
        {"End", 0xff57, 0, true},
        {"the keypad's 7", 0xffb7, 0, true},
        {"the keypad's Enter", 0xff8d, 0, true},
        {"Ctrl+Tab", 0xff09, control, false},
        {"Alt+Return", 0xff0d, option, false},
        {"Super+Space", 0x20, command, false},
        {"Ctrl+Shift+a letter", 0x65, control | shift, false},
        {"F5", 0xffc2, 0, false},
        {"Shift+F1", 0xffbe, shift, false},
        {"Escape", 0xff1b, 0, false},
        {"the edit key's default", 0x65, shift | command, false},
        {"the start key's default", 0x72, shift | command, false},
        {"the stop key's default", 0x78, shift | command, false},
    };
    for (const Case& c : cases) {
        const auto keyCode = StoredKeyCodes::keyCodeForKeysym(c.keysym);
        ASSERT_TRUE(keyCode.has_value()) << c.what;
        EXPECT_EQ(StoredKeyCodes::typesOrMoves(*keyCode, c.modifiers), c.typesOrMoves) << c.what;
    }
}
