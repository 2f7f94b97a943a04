// The overlay's hot-key service over stand-ins for the display's grabs and key
// observation, in virtual time.

#include <optional>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayHotkeyService.h"
#include "app/platform/linux/X11PermissionProbe.h"
#include "tests/support/FakeHotkeys.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using testsupport::FakeHotkeyRegistrar;
using testsupport::FakeKeyStateMonitor;

namespace {

constexpr std::uint16_t keyE = 14;
constexpr std::uint16_t keyTab = 48;
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t capsLock = 0x10000;
const OverlayHotkeyBinding defaultEdit{keyE, command | shift};
const OverlayHotkeyBinding defaultHold{keyTab, 0};

struct Rig {
    FakeHotkeyRegistrar registrar;
    FakeKeyStateMonitor monitor;
    ManualScheduler scheduler;
    X11PermissionProbe permissions;
    OverlayHotkeyService service{registrar, monitor, scheduler, permissions};
    int edits = 0;
    std::vector<bool> holds;

    Rig()
    {
        service.onEditHotkey = [this] { ++edits; };
        service.onInteractHoldChanged = [this](bool held) { holds.push_back(held); };
    }
};

} // namespace

TEST(OverlayHotkeyService, MatchesPressesOfBothMechanismsOnceWithTheDebounceAndTheHeldFlag)
{
    enum class Kind { grabPress, down, up, registerAgain };
    struct Step {
        int atMs;
        Kind kind;
        std::uint16_t keyCode = 0;
        std::uint64_t modifiers = 0;
    };
    struct Case {
        const char* what;
        OverlayHotkeyBinding edit;
        std::optional<OverlayHotkeyBinding> hold;
        std::vector<Step> steps;
        int edits;
        std::vector<bool> holds;
    };
    const auto grab = [](int at) { return Step{at, Kind::grabPress, keyE, command | shift}; };
    const auto down = [](int at, std::uint16_t key, std::uint64_t modifiers = 0) { return Step{at, Kind::down, key, modifiers}; };
    const auto up = [](int at, std::uint16_t key, std::uint64_t modifiers = 0) { return Step{at, Kind::up, key, modifiers}; };
    const Case cases[] = {
        {"one press seen by both mechanisms, the first right after registration", defaultEdit, defaultHold,
         {down(0, keyE, command | shift), grab(0), up(40, keyE, command | shift)}, 1, {}},
        {"the grab first, the raw event 30 ms later", defaultEdit, defaultHold,
         {grab(0), down(30, keyE, command | shift)}, 1, {}},
        {"presses 200 ms apart count once", defaultEdit, defaultHold,
         {down(0, keyE, command | shift), grab(0), down(200, keyE, command | shift), grab(200)}, 1, {}},
        {"presses 300 ms apart count twice", defaultEdit, defaultHold,
         {down(0, keyE, command | shift), grab(0), down(300, keyE, command | shift), grab(300)}, 2, {}},
        {"an ignored press does not move the debounce", defaultEdit, defaultHold,
         {grab(0), grab(200), grab(260)}, 2, {}},
        {"registering again starts a fresh debounce", defaultEdit, defaultHold,
         {grab(0), Step{100, Kind::registerAgain}, grab(150)}, 2, {}},
        {"auto-repeat of the hold key: true once, false once", defaultEdit, defaultHold,
         {down(0, keyTab), down(500, keyTab), down(530, keyTab), down(560, keyTab), up(600, keyTab), up(610, keyTab)},
         0, {true, false}},
        {"Shift-Tab starts no hold", defaultEdit, defaultHold, {down(0, keyTab, shift), up(50, keyTab, shift)}, 0, {}},
        {"releasing Tab with Shift down ends a hold", defaultEdit, defaultHold,
         {down(0, keyTab), down(40, keyTab, shift), up(80, keyTab, shift)}, 0, {true, false}},
        {"a second hold after the release", defaultEdit, defaultHold,
         {down(0, keyTab), up(50, keyTab), down(60, keyTab), up(70, keyTab)}, 0, {true, false, true, false}},
        {"identical bindings only toggle", defaultHold, defaultHold,
         {down(0, keyTab), up(50, keyTab), down(400, keyTab), up(450, keyTab)}, 2, {}},
        {"no hold binding, no hold", defaultEdit, std::nullopt, {down(0, keyTab), up(50, keyTab)}, 0, {}},
        {"Caps Lock does not count", defaultEdit, defaultHold,
         {down(0, keyE, command | shift | capsLock), down(300, keyTab, capsLock), up(350, keyTab, capsLock)},
         1, {true, false}},
        {"Alt breaks the match", defaultEdit, defaultHold,
         {down(0, keyE, command | shift | option), down(300, keyTab, option), up(350, keyTab)}, 0, {}},
        {"the edit key without one of its modifiers", defaultEdit, defaultHold, {down(0, keyE, command)}, 0, {}},
    };
    for (const Case& c : cases) {
        Rig rig;
        testsupport::LogCapture log;
        rig.service.registerHotkeys(c.edit, c.hold);
        for (const Step& step : c.steps) {
            rig.scheduler.advance(std::chrono::milliseconds(step.atMs)
                                  - std::chrono::duration_cast<std::chrono::milliseconds>(
                                      rig.scheduler.now() - Scheduler::TimePoint{}));
            switch (step.kind) {
            case Kind::grabPress:
                rig.registrar.press(step.keyCode, step.modifiers);
                break;
            case Kind::down:
            case Kind::up:
                rig.monitor.key(step.keyCode, step.modifiers, step.kind == Kind::down);
                break;
            case Kind::registerAgain:
                rig.service.registerHotkeys(c.edit, c.hold);
                break;
            }
        }
        EXPECT_EQ(rig.edits, c.edits) << c.what;
        EXPECT_EQ(log.countLinesContaining("Edit-Hotkey ausgelöst ("), c.edits) << c.what;
        EXPECT_EQ(rig.holds, c.holds) << c.what;
    }
}

TEST(OverlayHotkeyService, LogsTheMechanismsThatTookTheKeysAndWhyOneWasLeftOut)
{
    struct Case {
        const char* what;
        bool observable;
        std::optional<int> grabRefusal;
        std::vector<std::string> mechanisms;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"both", true, std::nullopt, {"rawKeys", "grab"},
         {"[quillmore.Lumarok/Module_OverlayHotkey] info: Hotkeys aktiv: rawKeys, grab"}},
        {"grab refused", true, 10, {"rawKeys"},
         {"[quillmore.Lumarok/Module_OverlayHotkey] error: GrabKey fehlgeschlagen: X-Fehler 10",
          "[quillmore.Lumarok/Module_OverlayHotkey] info: Hotkeys aktiv: rawKeys"}},
        {"no raw events", false, std::nullopt, {"grab"},
         {"[quillmore.Lumarok/Module_OverlayHotkey] info: Hotkeys aktiv: grab"}},
        {"none", false, 10, {},
         {"[quillmore.Lumarok/Module_OverlayHotkey] error: GrabKey fehlgeschlagen: X-Fehler 10",
          "[quillmore.Lumarok/Module_OverlayHotkey] error: Hotkey-Registrierung fehlgeschlagen – Bedienungshilfen und "
          "Eingabeüberwachung prüfen (accessibility=true, listenEvent=true)"}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.monitor.available = c.observable;
        rig.registrar.refuseWithXError = c.grabRefusal;
        testsupport::LogCapture log;
        rig.service.registerHotkeys(defaultEdit, defaultHold);
        EXPECT_EQ(rig.service.activeMechanisms(), c.mechanisms) << c.what;
        EXPECT_EQ(log.lines(), c.lines) << c.what;
        // Without a grab the edit key still toggles through the raw events.
        rig.monitor.key(keyE, command | shift, true);
        EXPECT_EQ(rig.edits, c.observable ? 1 : 0) << c.what;
    }
}

TEST(OverlayHotkeyService, RegisteringReplacesEverythingAndUnregisteringEndsItQuietly)
{
    Rig rig;
    rig.service.registerHotkeys(defaultEdit, defaultHold);
    rig.service.registerHotkeys(OverlayHotkeyBinding{15, command}, defaultHold);
    EXPECT_EQ(rig.registrar.grabCount(), 1u);
    EXPECT_EQ(rig.monitor.observerCount(), 1u);
    rig.registrar.press(keyE, command | shift);
    rig.monitor.key(keyE, command | shift, true);
    EXPECT_EQ(rig.edits, 0) << "the old edit key is gone";
    rig.registrar.press(15, command);
    EXPECT_EQ(rig.edits, 1);

    rig.monitor.key(keyTab, 0, true);
    ASSERT_EQ(rig.holds, std::vector<bool>{true});
    rig.service.unregister();
    EXPECT_FALSE(rig.service.isHoldActive());
    EXPECT_EQ(rig.holds, std::vector<bool>{true}) << "unregistering reports no release";
    EXPECT_EQ(rig.registrar.grabCount(), 0u);
    EXPECT_EQ(rig.monitor.observerCount(), 0u);
    rig.scheduler.advance(std::chrono::seconds(1));
    rig.registrar.press(15, command);
    rig.monitor.key(keyTab, 0, false);
    EXPECT_EQ(rig.edits, 1);
    EXPECT_EQ(rig.holds, std::vector<bool>{true});
}

TEST(OverlayHotkeyService, RegistrationOffTheMainThreadIsLoggedAndRunsOnTheMainThread)
{
    Rig rig;
    testsupport::LogCapture log;
    std::thread([&] { rig.service.registerHotkeys(defaultEdit, defaultHold); }).join();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[quillmore.Lumarok/Module_OverlayHotkey] critical: "
                                                    "OverlayHotkeyService.register/unregister muss auf dem "
                                                    "Main-Thread laufen"});
    EXPECT_EQ(rig.registrar.grabCount(), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.registrar.grabCount(), 1u);
    EXPECT_EQ(rig.monitor.observerCount(), 1u);
}
