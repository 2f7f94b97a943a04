// The recording hot keys on an X server of the test's own, through the key dispatcher:
// keys pressed through XTest, another X client's grabs standing in for other programs, and
// the overlay's real hot-key service beside them.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayHotkeyService.h"
#include "app/platform/linux/X11PermissionProbe.h"
#include "app/platform/linux/XcbHotkeyDispatcher.h"
#include "app/recording/RecordingHotkeyService.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XTestKeyboard.h"

using namespace lumarok;
namespace keysym = testsupport::keysym;
using testsupport::waitFor;

namespace {

constexpr std::uint16_t keyQ = 12;
constexpr std::uint16_t x11ShiftSuper = 0x41;

class RecordingHotkeysOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dispatcher.isConnected());
        ASSERT_TRUE(dispatcher.canObserveKeys());
        sentinel = dispatcher.observe({keyQ}, [this](const ObservedKeyEvent& key) { sentinelPresses += key.isDown; });
        service.onStartHotkeyPressed = [this] {
            ++starts;
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
        service.onStopHotkeyPressed = [this] { ++stops; };
    }

    // Taps Q and waits until the dispatcher has it: whatever was pressed before has arrived.
    void settle()
    {
        const int before = sentinelPresses;
        keyboard.tap({keysym::q});
        ASSERT_TRUE(waitFor([&] { return sentinelPresses > before; }));
    }

    testsupport::LogCapture log;
    XcbHotkeyDispatcher dispatcher;
    testsupport::XTestKeyboard keyboard;
    RecordingHotkeyService service{dispatcher};
    InputSubscription sentinel;
    int sentinelPresses = 0;
    int starts = 0;
    int stops = 0;
    bool onMainThread = true;
};

} // namespace

TEST_F(RecordingHotkeysOnX, TheDefaultKeysStartAndStopOnceOnTheMainThread)
{
    service.registerHotkeys(RecordingSettings{});
    keyboard.tap({keysym::superL, keysym::shiftL, keysym::r});
    settle();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(log.countLinesContaining("[quillmore.Lumarok/RecordingHotkey] info: Aufnahme-Start-Hotkey ausgelöst"), 1);

    keyboard.tap({keysym::superL, keysym::shiftL, keysym::x});
    settle();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(log.countLinesContaining("info: Aufnahme-Stop-Hotkey ausgelöst"), 1);

    // Without its modifiers the key is not ours.
    keyboard.tap({keysym::r});
    settle();
    EXPECT_EQ(starts, 1);
}

// A start key of R alone, kept from older settings, is not taken from other programs:
// another X client can still grab it; the stop key stays.
TEST_F(RecordingHotkeysOnX, AStoredKeyThatTypesIsNotGrabbedAndTheOtherKeyStays)
{
    RecordingSettings settings;
    settings.startKeyCode = RecordingSettings::keyCodeR;
    settings.startModifiers = 0;
    service.registerHotkeys(settings);
    EXPECT_FALSE(service.isStartRegistered());
    EXPECT_TRUE(service.isStopRegistered());
    EXPECT_EQ(service.grabs(), (RecordingHotkeyGrabs{RecordingHotkeyGrab::refused, RecordingHotkeyGrab::grabbed}));
    EXPECT_EQ(log.countLinesContaining("RecordingHotkey Start nicht registriert: die Taste tippt oder bewegt"), 1);
    EXPECT_TRUE(keyboard.grabKey(keysym::r, 0));
    keyboard.tap({keysym::superL, keysym::shiftL, keysym::x});
    settle();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(stops, 1);
}

TEST_F(RecordingHotkeysOnX, DisabledSettingsGrabNothing)
{
    service.registerHotkeys(RecordingSettings{});
    RecordingSettings disabled;
    disabled.isEnabled = false;
    service.registerHotkeys(disabled);
    EXPECT_FALSE(service.isStartRegistered());
    EXPECT_FALSE(service.isStopRegistered());
    // Another X client can take both.
    EXPECT_TRUE(keyboard.grabKey(keysym::r, x11ShiftSuper));
    EXPECT_TRUE(keyboard.grabKey(keysym::x, x11ShiftSuper));
}

TEST_F(RecordingHotkeysOnX, RegisteringTwiceLeavesOneGrabEachFreedByUnregister)
{
    service.registerHotkeys(RecordingSettings{});
    service.registerHotkeys(RecordingSettings{});
    keyboard.tap({keysym::superL, keysym::shiftL, keysym::r});
    settle();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(keyboard.grabKey(keysym::r, x11ShiftSuper)) << "ours while registered";

    service.unregister();
    EXPECT_TRUE(keyboard.grabKey(keysym::r, x11ShiftSuper));
    EXPECT_TRUE(keyboard.grabKey(keysym::x, x11ShiftSuper));
}

TEST_F(RecordingHotkeysOnX, ACombinationTheOverlayHoldsIsRefusedAndLogged)
{
    const auto ignorePress = [](const HotkeyPress&) {};
    InputSubscription overlayGrab =
        dispatcher.grab("overlay", {RecordingSettings::keyCodeR, RecordingSettings::commandShift}, ignorePress).grab;
    ASSERT_TRUE(overlayGrab);
    service.registerHotkeys(RecordingSettings{});
    EXPECT_FALSE(service.isStartRegistered());
    EXPECT_TRUE(service.isStopRegistered());
    EXPECT_EQ(service.grabs(), (RecordingHotkeyGrabs{RecordingHotkeyGrab::refused, RecordingHotkeyGrab::grabbed}));
    EXPECT_EQ(log.countLinesContaining(
                  "[quillmore.Lumarok/RecordingHotkey] error: RecordingHotkey RegisterEventHotKey fehlgeschlagen: "
                  "bereits belegt (overlay)"),
              1);

    // Another client's grab: the display refuses with BadAccess (10).
    service.unregister();
    overlayGrab.reset();
    ASSERT_TRUE(keyboard.grabKey(keysym::r, x11ShiftSuper));
    service.registerHotkeys(RecordingSettings{});
    EXPECT_FALSE(service.isStartRegistered());
    EXPECT_EQ(service.grabs().start, RecordingHotkeyGrab::refusedByOtherProgram);
    EXPECT_EQ(log.countLinesContaining("error: RecordingHotkey RegisterEventHotKey fehlgeschlagen: 10"), 1);
}

// Settings stored earlier give the overlay's edit key to recording start too. Recording
// registers first, as at the application's start; told the overlay's keys, it leaves the
// edit key alone, so a press toggles edit mode and starts no recording.
TEST_F(RecordingHotkeysOnX, AStoredPairWithTheOverlaysEditKeyServesEditModeAndStartsNoRecording)
{
    constexpr std::uint16_t keyE = 14;
    constexpr std::uint16_t keyTab = 48;
    ManualScheduler scheduler;
    X11PermissionProbe permissions;
    OverlayHotkeyService overlay{dispatcher, dispatcher, scheduler, permissions};
    int edits = 0;
    overlay.onEditHotkey = [&] { ++edits; };

    RecordingSettings stored;
    stored.startKeyCode = keyE;
    service.reservedCombinations = {{keyE, RecordingSettings::commandShift}, {keyTab, 0}};
    service.registerHotkeys(stored);
    EXPECT_EQ(service.grabs(),
              (RecordingHotkeyGrabs{RecordingHotkeyGrab::leftToOtherFunction, RecordingHotkeyGrab::grabbed}));
    overlay.registerHotkeys({keyE, RecordingSettings::commandShift}, OverlayHotkeyBinding{keyTab, 0});
    EXPECT_EQ(overlay.activeMechanisms(), (std::vector<std::string>{"rawKeys", "grab"}));

    keyboard.tap({keysym::superL, keysym::shiftL, keysym::e});
    settle();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(starts, 0);
    // The stop key still stops.
    keyboard.tap({keysym::superL, keysym::shiftL, keysym::x});
    settle();
    EXPECT_EQ(stops, 1);
}
