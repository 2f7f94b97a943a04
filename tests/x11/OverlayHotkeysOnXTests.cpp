// The overlay's hot keys and the key dispatcher on an X server of the test's own: keys
// pressed through XTest while a test window has the focus.

#include <algorithm>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayHotkeyService.h"
#include "app/platform/linux/X11PermissionProbe.h"
#include "app/platform/linux/XcbHotkeyDispatcher.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XTestKeyboard.h"

using namespace lumarok;
namespace keysym = testsupport::keysym;
using testsupport::waitFor;

namespace {

// Key numbers as the bindings take them, not X keycodes: when a test remaps the keyboard, keyE
// keeps its value while the e symbol moves to another keycode.
constexpr std::uint16_t keyE = 14;
constexpr std::uint16_t keyR = 15;
constexpr std::uint16_t keyQ = 12;
constexpr std::uint16_t keyTab = 48;
// The modifiers of a binding, which the tests produce by holding Super and Shift.
constexpr std::uint64_t shiftCommand = 0x120000;
// The same combination as an X modifier mask: Shift (0x01) and Mod4 (0x40), where Super usually
// sits. It is used to grab the key directly, past the dispatcher.
constexpr std::uint16_t x11ShiftSuper = 0x41;

// A window that stands in for the game: it has the focus and records the keys it gets.
class KeyWindow final : public QWindow {
public:
    std::vector<int> pressed;
    std::vector<int> released;

    int count(const std::vector<int>& keys, int key) const { return static_cast<int>(std::count(keys.begin(), keys.end(), key)); }

protected:
    // Repeats of a held key are skipped, so that one physical press counts once however long it
    // lasts.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->isAutoRepeat())
            pressed.push_back(event->key());
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (!event->isAutoRepeat())
            released.push_back(event->key());
    }
};

// The service keeps company with the dispatcher, scheduler and permissions it is built from, so
// these are declared before it and destroyed after it. A fatal failure in SetUp keeps the test
// body from running.
class OverlayHotkeysOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dispatcher.isConnected());
        ASSERT_TRUE(dispatcher.canObserveKeys());
        window.resize(200, 120);
        window.show();
        window.requestActivate();
        // XTest keys go to whichever window has the focus, so keys sent before this holds could
        // miss the window and upset the counts.
        ASSERT_TRUE(waitFor([this] { return window.isExposed() && QGuiApplication::focusWindow() == &window; }));
        // Adds 1 for a press and 0 for a release. Q is kept for settle(): a test that used it for
        // something else would blur what the sentinel proves.
        sentinel = dispatcher.observe({keyQ}, [this](const ObservedKeyEvent& key) { sentinelPresses += key.isDown; });
        service.onEditHotkey = [this] { ++edits; };
        service.onInteractHoldChanged = [this](bool held) { holds.push_back(held); };
    }

    // Taps Q and waits until both the dispatcher and the window have it: whatever was
    // pressed before has then reached both.
    void settle()
    {
        // Both counts are taken before the tap and compared with "greater than", so settle() can
        // be called repeatedly in one test.
        const int dispatcherBefore = sentinelPresses;
        const int windowBefore = window.count(window.pressed, Qt::Key_Q);
        keyboard.tap({keysym::q});
        // The dispatcher and the window get their keys by separate ways, so one having Q says
        // nothing about the other. A timeout fails the test but returns only from settle(); the
        // test body goes on.
        ASSERT_TRUE(waitFor([&] {
            return sentinelPresses > dispatcherBefore && window.count(window.pressed, Qt::Key_Q) > windowBefore;
        }));
    }

    testsupport::LogCapture log;
    XcbHotkeyDispatcher dispatcher;
    testsupport::XTestKeyboard keyboard;
    KeyWindow window;
    ManualScheduler scheduler;
    X11PermissionProbe permissions;
    OverlayHotkeyService service{dispatcher, dispatcher, scheduler, permissions};
    InputSubscription sentinel;
    int sentinelPresses = 0;
    int edits = 0;
    std::vector<bool> holds;
};

} // namespace

TEST_F(OverlayHotkeysOnX, TheEditKeyFiresOnceAndDoesNotReachTheFocusedWindow)
{
    service.registerHotkeys({keyE, shiftCommand}, OverlayHotkeyBinding{keyTab, 0});
    EXPECT_EQ(log.countLinesContaining("Hotkeys aktiv: rawKeys, grab"), 1);

    keyboard.tap({keysym::superL, keysym::shiftL, keysym::e});
    // That something did not happen can only be checked once a later key has arrived, so settle()
    // comes before the counts.
    settle();
    // Two mechanisms are active and either can report the press, yet it must fire once.
    EXPECT_EQ(edits, 1);
    // The text ends at the bracket because either mechanism may be the one named there.
    EXPECT_EQ(log.countLinesContaining("Edit-Hotkey ausgelöst ("), 1);
    EXPECT_EQ(window.count(window.pressed, Qt::Key_E), 0);
    EXPECT_EQ(window.count(window.released, Qt::Key_E), 0);

    // Without its modifiers the key is the window's.
    keyboard.tap({keysym::e});
    settle();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(window.count(window.pressed, Qt::Key_E), 1);
}

TEST_F(OverlayHotkeysOnX, TheHoldKeyReportsHeldAndReleasedAndStillReachesTheWindow)
{
    service.registerHotkeys({keyE, shiftCommand}, OverlayHotkeyBinding{keyTab, 0});

    // Pressed and released separately, not tapped, so that the held state can be checked in
    // between.
    keyboard.press(keysym::tab);
    keyboard.sync();
    // The hold report and the window's key event have no fixed order, so the wait is for both.
    ASSERT_TRUE(waitFor([&] { return holds.size() == 1 && window.count(window.pressed, Qt::Key_Tab) == 1; }));
    EXPECT_EQ(holds, std::vector<bool>{true});
    keyboard.release(keysym::tab);
    keyboard.sync();
    ASSERT_TRUE(waitFor([&] { return holds.size() == 2 && window.count(window.released, Qt::Key_Tab) == 1; }));
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));

    // Shift-Tab starts no hold.
    keyboard.tap({keysym::shiftL, keysym::tab});
    settle();
    // The hold binding has no modifiers, so Tab with Shift down does not match it and the count
    // stays at the earlier press and release.
    EXPECT_EQ(holds.size(), 2u);
}

TEST_F(OverlayHotkeysOnX, WhenAnotherClientHoldsTheEditKeyTheRefusalIsLoggedAndRawKeysAloneFire)
{
    // Must come before the registration: X grants a key with given modifiers to one client only,
    // and the first to ask gets it.
    ASSERT_TRUE(keyboard.grabKey(keysym::e, x11ShiftSuper));
    service.registerHotkeys({keyE, shiftCommand}, OverlayHotkeyBinding{keyTab, 0});
    // X error 10 is BadAccess, the server's answer to a grab that another client already holds.
    EXPECT_EQ(log.countLinesContaining("error: GrabKey fehlgeschlagen: X-Fehler 10"), 1);
    // This text would also match a line that goes on with "grab"; the list of mechanisms below
    // rules that out.
    EXPECT_EQ(log.countLinesContaining("Hotkeys aktiv: rawKeys"), 1);
    EXPECT_EQ(service.activeMechanisms(), std::vector<std::string>{"rawKeys"});
    EXPECT_TRUE(service.isEditGrabRefusedByOtherProgram());

    keyboard.tap({keysym::superL, keysym::shiftL, keysym::e});
    settle();
    EXPECT_EQ(edits, 1);
    // With the grab refused only raw keys can report the press, so the mechanism can be expected
    // by name.
    EXPECT_EQ(log.countLinesContaining("Edit-Hotkey ausgelöst (rawKeys)"), 1);

    // Unregistered, the refusal is over; a free combination is granted.
    service.unregister();
    EXPECT_FALSE(service.isEditGrabRefusedByOtherProgram());
    // E is still grabbed by the other client, so a different key is needed to show a registration
    // without refusal.
    service.registerHotkeys({keyR, shiftCommand}, OverlayHotkeyBinding{keyTab, 0});
    EXPECT_FALSE(service.isEditGrabRefusedByOtherProgram());
}

TEST_F(OverlayHotkeysOnX, AfterUnregisteringNothingFiresAndTheEditKeyIsFreeAgain)
{
    service.registerHotkeys({keyE, shiftCommand}, OverlayHotkeyBinding{keyTab, 0});
    service.unregister();

    keyboard.tap({keysym::superL, keysym::shiftL, keysym::e});
    keyboard.tap({keysym::tab});
    settle();
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(holds.empty());
    // The same combination that the grab kept from the window now arrives there, which shows that
    // the grab was given up and not just ignored.
    EXPECT_EQ(window.count(window.pressed, Qt::Key_E), 1);
    EXPECT_EQ(window.count(window.pressed, Qt::Key_Tab), 1);
}

TEST_F(OverlayHotkeysOnX, TwoOwnersEachGetOnlyTheirOwnKey)
{
    service.registerHotkeys({keyE, shiftCommand}, OverlayHotkeyBinding{keyTab, 0});
    int recordingPresses = 0;
    const auto countRecording = [&](const HotkeyPress&) { ++recordingPresses; };
    HotkeyGrabResult recording = dispatcher.grab("recording", {keyR, shiftCommand}, countRecording);
    ASSERT_TRUE(recording.granted()) << recording.describe();
    // E with these modifiers already belongs to the service. The dispatcher reports that as held
    // by another of its own grabs, with the holder's name, unlike a refusal by the X server.
    const HotkeyGrabResult taken = dispatcher.grab("recording", {keyE, shiftCommand}, countRecording);
    EXPECT_EQ(taken.status, HotkeyGrabResult::Status::heldByOtherGrab);
    EXPECT_EQ(taken.holder, "overlay");

    keyboard.tap({keysym::superL, keysym::shiftL, keysym::r});
    settle();
    EXPECT_EQ(recordingPresses, 1);
    EXPECT_EQ(edits, 0);

    keyboard.tap({keysym::superL, keysym::shiftL, keysym::e});
    settle();
    // Unchanged from the first combination: the overlay's key must not reach the recording's
    // callback.
    EXPECT_EQ(recordingPresses, 1);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(window.count(window.pressed, Qt::Key_R), 0);
    EXPECT_EQ(window.count(window.pressed, Qt::Key_E), 0);
}

TEST_F(OverlayHotkeysOnX, AChangedKeyboardMapMovesTheGrabsAndObservedKeysToTheNewKeys)
{
    int presses = 0;
    std::vector<bool> editKeyDown;
    // The callback refers to the counter, so the counter is declared first and outlives the grab.
    HotkeyGrabResult grab = dispatcher.grab("test", {keyE, shiftCommand}, [&](const HotkeyPress&) { ++presses; });
    ASSERT_TRUE(grab.granted()) << grab.describe();
    InputSubscription observed =
        dispatcher.observe({keyE}, [&](const ObservedKeyEvent& key) { editKeyDown.push_back(key.isDown); });
    // Read before the remapping: afterwards a lookup of e would give the key that used to be R.
    const std::uint8_t oldE = keyboard.keyCode(keysym::e);
    const std::uint8_t oldR = keyboard.keyCode(keysym::r);
    // After these two steps the old E key types x and the old R key types e, so a grab left on the
    // old keycode can be told from one that moved.
    keyboard.remapKeyCode(oldE, {'x', 'X'});
    keyboard.remapKeyCode(oldR, {'e', 'E'});
    // The Q tap comes after the remapping, so its arrival shows that the dispatcher has gone past
    // the change before the combinations are pressed.
    settle();

    const std::uint8_t superL = keyboard.keyCode(keysym::superL);
    const std::uint8_t shiftL = keyboard.keyCode(keysym::shiftL);
    // Pressed by keycode, because a tap by symbol would look up the new place of e and never try
    // the old key.
    for (const std::uint8_t code : {oldE, oldR}) {
        keyboard.pressKeyCode(superL);
        keyboard.pressKeyCode(shiftL);
        keyboard.pressKeyCode(code);
        keyboard.releaseKeyCode(code);
        keyboard.releaseKeyCode(shiftL);
        keyboard.releaseKeyCode(superL);
    }
    settle();
    // Each key is pressed once with the modifiers, so a count of 1 alone does not say which fired.
    // The x that reached the window shows that the old E key is free, which leaves the old R key.
    EXPECT_EQ(presses, 1);
    // One press and one release: the observation, like the grab, follows the symbol to its new key
    // and drops the old one.
    EXPECT_EQ(editKeyDown, (std::vector<bool>{true, false}));
    EXPECT_EQ(window.count(window.pressed, Qt::Key_X), 1);
    EXPECT_EQ(window.count(window.pressed, Qt::Key_E), 0);
    EXPECT_EQ(window.count(window.released, Qt::Key_E), 0);
}

TEST_F(OverlayHotkeysOnX, ObservedKeysArriveWhileAGrabIsActiveAndTheNextPressCountsAgain)
{
    int presses = 0;
    std::vector<bool> tabDown;
    HotkeyGrabResult grab = dispatcher.grab("test", {keyE, shiftCommand}, [&](const HotkeyPress&) { ++presses; });
    ASSERT_TRUE(grab.granted()) << grab.describe();
    InputSubscription observed =
        dispatcher.observe({keyTab}, [&](const ObservedKeyEvent& key) { tabDown.push_back(key.isDown); });

    // Tab pressed and released while the grab is active (the edit key down).
    keyboard.press(keysym::superL);
    keyboard.press(keysym::shiftL);
    // This press activates the grab, which lasts while E is down, so the Tab tap that follows
    // falls inside it. Releasing E before Tab would miss the case.
    keyboard.press(keysym::e);
    keyboard.tap({keysym::tab});
    keyboard.release(keysym::e);
    keyboard.release(keysym::shiftL);
    keyboard.release(keysym::superL);
    settle();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(tabDown, (std::vector<bool>{true, false}));

    keyboard.tap({keysym::superL, keysym::shiftL, keysym::e});
    settle();
    // The second combination must count as a new press, so the keys seen during the first grab
    // must not leave E looking held.
    EXPECT_EQ(presses, 2);
}

// The overlay tells one press seen both ways by its server time: both report the same.
TEST_F(OverlayHotkeysOnX, AGrabbedPressAndItsRawKeyEventCarryOneServerTime)
{
    std::vector<std::uint32_t> grabbed;
    std::vector<std::uint32_t> observed;
    HotkeyGrabResult grab = dispatcher.grab("test", {keyE, shiftCommand},
                                            [&](const HotkeyPress& press) { grabbed.push_back(press.serverTime); });
    ASSERT_TRUE(grab.granted()) << grab.describe();
    // The grab reports presses only, so releases are left out here to let the two lists match
    // entry by entry.
    InputSubscription observation = dispatcher.observe({keyE}, [&](const ObservedKeyEvent& key) {
        if (key.isDown)
            observed.push_back(key.serverTime);
    });
    for (int press = 0; press < 2; ++press) {
        keyboard.tap({keysym::superL, keysym::shiftL, keysym::e});
        settle();
    }
    ASSERT_EQ(grabbed.size(), 2u);
    EXPECT_EQ(observed, grabbed);
    // Two fields that were never filled in would be equal as well, so a real time is required.
    EXPECT_NE(grabbed.front(), 0u);
    // X server time is a 32-bit millisecond count that wraps. The unsigned difference read as
    // signed keeps the order across the wrap: from 0xfffffff0 to 0x10 gives 32, where a plain
    // comparison would call the later time smaller.
    EXPECT_GE(static_cast<std::int32_t>(grabbed.back() - grabbed.front()), 0);
}

TEST_F(OverlayHotkeysOnX, FunctionKeysWithLauncherSymbolsAreGrabbedThroughThem)
{
    // The standard map sends F13 as XF86Tools and F20 as XF86AudioMicMute.
    const struct {
        const char* name;
        // The key number the binding is given; the field after it is the symbol by which the
        // keyboard map sends that key.
        std::uint16_t storedKey;
        std::uint32_t keysym;
    } cases[] = {{"F13", 0x69, 0x1008ff81}, {"F18", 0x4F, 0x1008ff49}, {"F20", 0x5A, 0x1008ffb2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int presses = 0;
        HotkeyGrabResult grab = dispatcher.grab("test", {c.storedKey, 0}, [&](const HotkeyPress&) { ++presses; });
        ASSERT_TRUE(grab.granted()) << grab.describe();
        // Tapped by its launcher symbol, so the press fires only if the grab found the key under
        // that symbol.
        keyboard.tap({c.keysym});
        settle();
        EXPECT_EQ(presses, 1);
    }
}
