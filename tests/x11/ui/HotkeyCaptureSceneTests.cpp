// The hot-key capture button with real key presses on the test process's X server: what
// it stores (and that Escape alone cancels), that the recording press reaches no field,
// which presses it lets pass, and that its application event filter comes and goes with
// the capture.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/platform/linux/X11KeySymbols.h"
#include "app/ui/HotkeyCaptureController.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/XTestKeyboard.h"

// Last: Xlib's macros.
#include <X11/keysym.h>

using lumarok::HotkeyCaptureController;
using testsupport::QmlSceneFixture;

namespace {

// A settings page: a focused text field and the button, whose owner stores what it records.
const QByteArray capturePage =
    "import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumarok.Kit\n"
    "Column { id: page; width: 400; spacing: 10; property int code: 48; property double mods: 0; property int recordings: 0\n"
    "  TextField { objectName: \"field\"; width: 300; focus: true }\n"
    "  HotkeyCaptureButton { objectName: \"capture\"; keyCode: page.code; modifiers: page.mods\n"
    "    onRecorded: function(keyCode, modifiers) { page.code = keyCode; page.mods = modifiers; page.recordings++ } } }";

class CapturePage {
public:
    explicit CapturePage(QmlSceneFixture& fixture) : fixture_(fixture)
    {
        EXPECT_TRUE(fixture.loadComponent(capturePage));
        field = fixture.findByObjectName(QStringLiteral("field"));
        button = fixture.findByObjectName(QStringLiteral("capture"));
        fixture.window()->requestActivate();
        fixture.waitUntil([&] { return fixture.window()->isActive(); });
        field->forceActiveFocus();
    }

    int code() const { return fixture_.root()->property("code").toInt(); }
    qint64 modifiers() const { return static_cast<qint64>(fixture_.root()->property("mods").toDouble()); }
    int recordings() const { return fixture_.root()->property("recordings").toInt(); }
    QString label() const { return button->property("text").toString(); }
    bool capturing() const { return button->property("isCapturing").toBool(); }
    QString typed() const { return field->property("text").toString(); }

    QQuickItem* field = nullptr;
    QQuickItem* button = nullptr;

private:
    QmlSceneFixture& fixture_;
};

} // namespace

TEST(HotkeyCaptureScene, SuperShiftRIsStoredAs15And0x120000AndReachesNoField)
{
    QmlSceneFixture fixture;
    CapturePage page(fixture);
    ASSERT_TRUE(page.field && page.button);
    EXPECT_EQ(page.label(), "Tab");
    // The field has the keyboard: typing reaches it.
    fixture.typeText(QStringLiteral("a"));
    EXPECT_EQ(page.typed(), "a");

    fixture.click(page.button);
    EXPECT_TRUE(page.capturing());
    EXPECT_EQ(page.label(), "Press a shortcut …");
    EXPECT_EQ(HotkeyCaptureController::installedFilters(), 1);
    EXPECT_TRUE(page.field->hasActiveFocus());

    fixture.pressChord({XK_Super_L, XK_Shift_L, XK_r});
    EXPECT_EQ(page.recordings(), 1);
    EXPECT_EQ(page.code(), 15);
    EXPECT_EQ(page.modifiers(), 0x120000);
    EXPECT_EQ(page.typed(), "a");
    EXPECT_FALSE(page.capturing());
    EXPECT_EQ(page.label(), "Shift+Super+R");
    EXPECT_EQ(HotkeyCaptureController::installedFilters(), 0);

    // Afterwards keys reach the field again.
    fixture.typeText(QStringLiteral("b"));
    EXPECT_EQ(page.typed(), "ab");
    EXPECT_EQ(page.recordings(), 1);
}

TEST(HotkeyCaptureScene, KeysAreRecordedWithTheirModifiersOnlyAndModifiersAloneWait)
{
    const struct {
        const char* name;
        QList<unsigned long> chord;
        int code;
        qint64 modifiers;
        const char* label;
        int recordings = 1;
    } cases[] = {
        {"Ctrl+Alt+Super+X", {XK_Control_L, XK_Alt_L, XK_Super_L, XK_x}, 7, 0x1C0000, "Ctrl+Alt+Super+X"},
        // Escape with a modifier is recorded with what is held.
        {"Shift+Escape", {XK_Shift_L, XK_Escape}, 53, 0x20000, "Shift+Escape"},
        // Escape alone cancels: nothing is recorded, the key stays.
        {"Escape", {XK_Escape}, 48, 0, "Tab", 0},
        {"F5", {XK_F5}, 96, 0, "F5"},
        {"the 1 key with Shift", {XK_Shift_L, XK_1}, 18, 0x20000, "Shift+1"},
        {"keypad 7", {XK_KP_7}, 89, 0, "Num 7"},
        // The standard map's launcher symbols of F13 and F20.
        {"F13", {0x1008ff81}, 0x69, 0, "F13"},
        {"Ctrl+F20", {XK_Control_L, 0x1008ffb2}, 0x5A, 0x40000, "Ctrl+F20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlSceneFixture fixture;
        CapturePage page(fixture);
        fixture.click(page.button);
        // Modifiers pressed and released alone do not end the capture.
        fixture.pressChord({XK_Shift_L});
        fixture.pressChord({XK_Control_L, XK_Super_L});
        EXPECT_TRUE(page.capturing());
        EXPECT_EQ(page.recordings(), 0);

        fixture.pressChord(c.chord);
        EXPECT_EQ(page.recordings(), c.recordings);
        EXPECT_EQ(page.code(), c.code);
        EXPECT_EQ(page.modifiers(), c.modifiers);
        EXPECT_FALSE(page.capturing());
        EXPECT_EQ(page.label(), c.label);
        EXPECT_EQ(page.typed(), "");
        // The press that followed the shortcut override was swallowed too.
        EXPECT_EQ(HotkeyCaptureController::installedFilters(), 0);
    }
}

TEST(HotkeyCaptureScene, CapsLockIsDropped)
{
    QmlSceneFixture fixture;
    CapturePage page(fixture);
    fixture.pressChord({XK_Caps_Lock});
    fixture.click(page.button);
    fixture.pressChord({XK_Shift_L, XK_r});
    EXPECT_EQ(page.code(), 15);
    EXPECT_EQ(page.modifiers(), 0x20000);
    fixture.click(page.button);
    fixture.pressChord({XK_g});
    EXPECT_EQ(page.code(), 5);
    EXPECT_EQ(page.modifiers(), 0);
    fixture.pressChord({XK_Caps_Lock});
}

TEST(HotkeyCaptureScene, TwoClicksLeaveOneFilterAndHidingTheButtonRecordsNothing)
{
    QmlSceneFixture fixture;
    CapturePage page(fixture);
    fixture.click(page.button);
    fixture.click(page.button);
    EXPECT_TRUE(page.capturing());
    EXPECT_EQ(HotkeyCaptureController::installedFilters(), 1);

    page.button->setVisible(false);
    fixture.settle();
    EXPECT_EQ(HotkeyCaptureController::installedFilters(), 0);
    EXPECT_FALSE(page.capturing());
    fixture.typeText(QStringLiteral("q"));
    EXPECT_EQ(page.recordings(), 0);
    EXPECT_EQ(page.code(), 48);
    EXPECT_EQ(page.typed(), "q");

    // Shown again, it shows the unchanged combination and records on the next click.
    page.button->setVisible(true);
    fixture.settle();
    EXPECT_EQ(page.label(), "Tab");
    fixture.click(page.button);
    fixture.pressChord({XK_Tab});
    EXPECT_EQ(page.recordings(), 1);
    EXPECT_EQ(page.label(), "Tab");
    EXPECT_EQ(HotkeyCaptureController::installedFilters(), 0);
}

TEST(HotkeyCaptureScene, ADestroyedButtonLeavesNoFilter)
{
    {
        QmlSceneFixture fixture;
        CapturePage page(fixture);
        fixture.click(page.button);
        EXPECT_EQ(HotkeyCaptureController::installedFilters(), 1);
    }
    EXPECT_EQ(HotkeyCaptureController::installedFilters(), 0);
}

TEST(HotkeyCaptureScene, AKeyTheTableCannotStoreIsSwallowedAndSaidSoWhileTheCaptureWaits)
{
    // A key that sends ä, as on a German keyboard, on a key code the map leaves free.
    testsupport::XTestKeyboard keyboard;
    constexpr std::uint8_t freeKeyCode = 248;
    keyboard.remapKeyCode(freeKeyCode, {XK_adiaeresis, XK_Adiaeresis});
    const struct {
        const char* locale;
        const char* unusable;
        const char* prompt;
    } cases[] = {{"en", "This key cannot be used", "Press a shortcut …"},
                 {"de", "Diese Taste kann nicht verwendet werden", "Tastenkombination drücken …"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QmlSceneFixture fixture{QString::fromLatin1(c.locale)};
        CapturePage page(fixture);
        fixture.settle();
        fixture.click(page.button);
        keyboard.pressKeyCode(freeKeyCode);
        keyboard.releaseKeyCode(freeKeyCode);
        ASSERT_TRUE(fixture.waitUntil([&] { return page.label() == QString::fromUtf8(c.unusable); }));
        EXPECT_EQ(page.typed(), "");
        EXPECT_TRUE(page.capturing());
        EXPECT_EQ(page.recordings(), 0);
        EXPECT_EQ(HotkeyCaptureController::installedFilters(), 1);

        fixture.saveShot(QStringLiteral("hotkey-capture-%1.png").arg(QString::fromLatin1(c.locale)));

        // The capture waits on: the next usable key is recorded.
        fixture.pressChord({XK_r});
        EXPECT_EQ(page.recordings(), 1);
        EXPECT_EQ(page.code(), 15);
        EXPECT_EQ(page.typed(), "");
        // A new capture starts with the prompt.
        fixture.click(page.button);
        EXPECT_EQ(page.label(), QString::fromUtf8(c.prompt));
        page.button->setVisible(false);
        fixture.settle();
    }
    keyboard.remapKeyCode(freeKeyCode, {0});
}

// Presses of K with the native key states X reports, sent to the window: AltGr (Mod5), with
// Ctrl or alone, is refused with a line that says so and the capture waits on, nothing
// stored; the modifiers a stored combination has bits for are stored as they are.
TEST(HotkeyCaptureScene, APressWithAltGrIsRefusedAndOtherModifiersAreStored)
{
    std::uint32_t kKey = 0;
    for (std::uint32_t code = 8; code < 256 && kKey == 0; ++code)
        if (lumarok::x11keys::unshiftedKeysym(code) == std::optional<std::uint32_t>(XK_k))
            kKey = code;
    ASSERT_NE(kKey, 0u);
    const struct {
        const char* name;
        std::uint32_t state;
        Qt::KeyboardModifiers qtModifiers;
        bool refused;
        qint64 stored;
    } cases[] = {
        {"Ctrl+Mod5", 0x04 | 0x80, Qt::ControlModifier | Qt::GroupSwitchModifier, true, 0},
        {"Mod5", 0x80, Qt::GroupSwitchModifier, true, 0},
        {"Ctrl+Mod1", 0x04 | 0x08, Qt::ControlModifier | Qt::AltModifier, false, 0xC0000},
        {"Mod4+Shift", 0x40 | 0x01, Qt::MetaModifier | Qt::ShiftModifier, false, 0x120000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlSceneFixture fixture;
        CapturePage page(fixture);
        fixture.click(page.button);
        ASSERT_TRUE(page.capturing());
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_K, c.qtModifiers, kKey, XK_k, c.state, QStringLiteral("k"));
            QCoreApplication::sendEvent(fixture.window(), &key);
        }
        fixture.settle();
        EXPECT_EQ(page.typed(), "");
        if (c.refused) {
            EXPECT_EQ(page.label(), "AltGr cannot be part of a hot key");
            EXPECT_TRUE(page.capturing());
            EXPECT_EQ(page.recordings(), 0);
            EXPECT_EQ(page.code(), 48);
            EXPECT_EQ(page.modifiers(), 0);
        } else {
            EXPECT_FALSE(page.capturing());
            EXPECT_EQ(page.recordings(), 1);
            EXPECT_EQ(page.code(), 40);
            EXPECT_EQ(page.modifiers(), c.stored);
        }
    }
}
