// How the capture button names a stored combination: modifiers in a fixed order, then
// the key's name from the stored-key table, "Key N" for codes the table does not know.

#include <gtest/gtest.h>

#include "app/ui/HotkeyCaptureController.h"
#include "tests/support/QtPrinting.h"

using lumarok::HotkeyCaptureController;

TEST(HotkeyDisplayText, NamesEveryKeyGroupWithItsModifiersInOrder)
{
    const struct {
        int keyCode;
        double modifiers;
        const char* text;
    } cases[] = {
        {15, 0x120000, "Shift+Super+R"},
        {7, 0x1C0000, "Ctrl+Alt+Super+X"},
        {15, 0x1E0000, "Ctrl+Alt+Shift+Super+R"},
        {200, 0, "Key 200"},
        {18, 0x40000, "Ctrl+1"},
        {39, 0, "'"},
        {36, 0, "Return"},
        {48, 0, "Tab"},
        {49, 0, "Space"},
        {51, 0, "Backspace"},
        {53, 0, "Escape"},
        {123, 0, "Left"},
        {126, 0, "Up"},
        {115, 0, "Home"},
        {119, 0, "End"},
        {116, 0, "Page Up"},
        {121, 0, "Page Down"},
        {117, 0, "Delete"},
        {122, 0, "F1"},
        {80, 0, "F19"},
        {89, 0, "Num 7"},
        {76, 0, "Num Enter"},
        // Bits beyond the four modifiers (Caps Lock 0x10000, Fn 0x800000) are not shown.
        {15, 0x10000 | 0x800000 | 0x100000, "Super+R"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyCaptureController::displayText(c.keyCode, c.modifiers), c.text) << c.keyCode;
}

// Shown to the user, the modifiers are named in the app's language; the key names stay.
TEST(HotkeyDisplayText, NamesTheModifiersInTheLanguageOfTheLocale)
{
    const struct {
        const char* locale;
        double modifiers;
        const char* text;
    } cases[] = {
        {"de", 0x1E0000, "Strg+Alt+Umschalt+Super+R"},
        {"de_DE", 0x60000, "Strg+Umschalt+R"},
        {"en", 0x1E0000, "Ctrl+Alt+Shift+Super+R"},
        {"en_GB", 0x60000, "Ctrl+Shift+R"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyCaptureController::displayText(15, c.modifiers, QString::fromLatin1(c.locale)), c.text) << c.locale;
}
