// The recording hot keys on an X server of the test's own, through the key dispatcher:
// keys pressed through XTest, another X client's grabs standing in for other programs.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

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
    EXPECT_EQ(log.countLinesContaining("error: RecordingHotkey RegisterEventHotKey fehlgeschlagen: 10"), 1);
}
