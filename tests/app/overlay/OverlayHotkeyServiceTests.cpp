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

// The tests feed key presses into an overlay hot-key service from two sides, as grabbed presses
// through the registrar and as raw key events through the monitor, and compare the edit toggles,
// hold changes and log lines that result. Rig wires one service to its fakes and records its
// callbacks. Most tests are tables: every case gets a fresh Rig and registers its bindings before
// any key is sent. Two clocks matter: the scheduler's time, when an event is read, and the server
// time it carries, by which two reports of one press are recognised.
constexpr std::uint16_t keyE = 14;
constexpr std::uint16_t keyTab = 48;
constexpr std::uint16_t keyF5 = 0x60;
// Each modifier is a single bit, so combinations are built with | and a case can add or drop one
// without touching the others: command | shift is 0x120000.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t capsLock = 0x10000;
const OverlayHotkeyBinding defaultEdit{keyE, command | shift};
// Bound without modifiers, so Tab with shift or option set starts no hold, while Tab with only
// capsLock set does.
const OverlayHotkeyBinding defaultHold{keyTab, 0};

// Members are built in declaration order and destroyed in reverse, so the fakes handed to the
// service exist before it and go away after it. Both callbacks capture this, so a Rig has to stay
// where it was made: a copy's callbacks would still write to the first one.
struct Rig {
    FakeHotkeyRegistrar registrar;
    FakeKeyStateMonitor monitor;
    ManualScheduler scheduler;
    X11PermissionProbe permissions;
    OverlayHotkeyService service{registrar, monitor, scheduler, permissions};
    int edits = 0;
    // Keeps the reported changes in order, true for a start and false for an end, so that a
    // repeated or missing report shows up; a single flag would hide auto-repeat reporting true
    // several times.
    std::vector<bool> holds;

    Rig()
    {
        service.onEditHotkey = [this] { ++edits; };
        service.onInteractHoldChanged = [this](bool held) { holds.push_back(held); };
    }
};

} // namespace

// Each step happens when the scheduler reads `atMs` (when the main thread gets to it) and
// carries the server time of its key event, the same as `atMs` unless given.
TEST(OverlayHotkeyService, MatchesPressesOfBothMechanismsOnceWithTheDebounceAndTheHeldFlag)
{
    // A physical press is often two steps here, one per mechanism. registerAgain repeats the
    // case's own registration in the middle of the run.
    enum class Kind { grabPress, down, up, registerAgain };
    struct Step {
        // An absolute time, not a delay: the loop advances by the difference to the scheduler's
        // current time, so the steps of a case must be listed in non-decreasing order. Steps with
        // equal values are read at the same moment.
        std::int64_t atMs;
        Kind kind;
        std::uint16_t keyCode = 0;
        std::uint64_t modifiers = 0;
        std::optional<std::uint32_t> serverMs;
    };
    struct Case {
        const char* what;
        OverlayHotkeyBinding edit;
        // Left empty, the service is registered without a hold key, and Tab then reports nothing.
        std::optional<OverlayHotkeyBinding> hold;
        std::vector<Step> steps;
        int edits;
        std::vector<bool> holds;
    };
    using Server = std::optional<std::uint32_t>;
    // Fixed to the default edit combination, so cases that bind another edit key send raw events
    // instead.
    const auto grab = [](std::int64_t at, Server server = std::nullopt) {
        return Step{at, Kind::grabPress, keyE, command | shift, server};
    };
    const auto down = [](std::int64_t at, std::uint16_t key, std::uint64_t modifiers = 0, Server server = std::nullopt) {
        return Step{at, Kind::down, key, modifiers, server};
    };
    // Takes no server time, so a release carries the time at which it is read.
    const auto up = [](std::int64_t at, std::uint16_t key, std::uint64_t modifiers = 0) {
        return Step{at, Kind::up, key, modifiers};
    };
    // The raw counterpart of grab: given the same server time, the two describe one press.
    const auto editDown = [&](std::int64_t at, Server server = std::nullopt) {
        return down(at, keyE, command | shift, server);
    };
    // Held in 64 bits so that 30 * day does not overflow. That case adds 2,592,000,000 ms to a
    // server time of 1000, which still fits in 32 unsigned bits but is more than 2^31, so a
    // difference read as signed would be negative and the second press would look older than the
    // first.
    constexpr std::int64_t day = 24 * 60 * 60 * 1000;
    // The debounce runs on server time from the last press that counted. Presses at 0, 200 and 260
    // give two toggles: 200 is too close to 0 and is dropped, and 260 is measured from 0, not from
    // 200. Where grab and raw keys carry the same server time, only the first report counts, even
    // if the other is read 400 ms later or after a newer press. The wrap case goes from 0xFFFFFF00
    // to 0x2C, which is 256 + 44 = 300 ms, so it counts twice.
    const Case cases[] = {
        {"one press seen by both mechanisms, the first right after registration", defaultEdit, defaultHold,
         {editDown(0), grab(0), up(40, keyE, command | shift)}, 1, {}},
        {"the grab first, the raw event 30 ms later", defaultEdit, defaultHold, {grab(0), editDown(30, 0)}, 1, {}},
        {"the grab reads the press 400 ms after the raw keys did", defaultEdit, defaultHold,
         {editDown(0, 5000), grab(400, 5000)}, 1, {}},
        {"the raw keys read the press 400 ms after the grab did", defaultEdit, defaultHold,
         {grab(0, 5000), editDown(400, 5000)}, 1, {}},
        {"presses 200 ms apart count once", defaultEdit, defaultHold,
         {editDown(0), grab(0), editDown(200), grab(200)}, 1, {}},
        {"presses 300 ms apart count twice", defaultEdit, defaultHold,
         {editDown(0), grab(0), editDown(300), grab(300)}, 2, {}},
        {"presses 300 ms apart count twice when both are read at once", defaultEdit, defaultHold,
         {editDown(0, 5000), editDown(0, 5300), grab(0, 5000), grab(0, 5300)}, 2, {}},
        {"the grab's reports of two presses read after the raw keys had both", defaultEdit, defaultHold,
         {editDown(0, 5000), editDown(400, 5400), grab(450, 5000), grab(450, 5400)}, 2, {}},
        {"presses 200 ms apart by the server, read 400 ms apart", defaultEdit, defaultHold,
         {grab(0, 5000), grab(400, 5200)}, 1, {}},
        {"an ignored press does not move the debounce", defaultEdit, defaultHold,
         {grab(0), grab(200), grab(260)}, 2, {}},
        {"presses across the wrap of the server time", defaultEdit, defaultHold,
         {grab(0, 0xFFFFFF00u), editDown(0, 0xFFFFFF00u), grab(300, 0x2Cu), editDown(300, 0x2Cu)}, 2, {}},
        {"a press 30 days after the last one", defaultEdit, defaultHold,
         {grab(0, 1000), grab(30 * day, static_cast<std::uint32_t>(1000 + 30 * day))}, 2, {}},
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
        {"identical bindings only toggle", OverlayHotkeyBinding{keyF5, 0}, OverlayHotkeyBinding{keyF5, 0},
         {down(0, keyF5), up(50, keyF5), down(400, keyF5), up(450, keyF5)}, 2, {}},
        // An edit key that types or moves is not watched: Tab stays the hold key alone.
        {"an edit key of Tab alone does nothing, the hold key works", defaultHold, defaultHold,
         {down(0, keyTab), up(50, keyTab), down(400, keyTab), up(450, keyTab)}, 0, {true, false, true, false}},
        {"an edit key of a letter alone does nothing", OverlayHotkeyBinding{keyE, shift}, defaultHold,
         {down(0, keyE, shift), up(50, keyE, shift), down(400, keyE), up(450, keyE)}, 0, {}},
        {"no hold binding, no hold", defaultEdit, std::nullopt, {down(0, keyTab), up(50, keyTab)}, 0, {}},
        {"Caps Lock does not count", defaultEdit, defaultHold,
         {down(0, keyE, command | shift | capsLock), down(300, keyTab, capsLock), up(350, keyTab, capsLock)},
         1, {true, false}},
        {"Alt breaks the match", defaultEdit, defaultHold,
         {down(0, keyE, command | shift | option), down(300, keyTab, option), up(350, keyTab)}, 0, {}},
        {"the edit key without one of its modifiers", defaultEdit, defaultHold, {down(0, keyE, command)}, 0, {}},
    };
    for (const Case& c : cases) {
        // A new service per case, so neither the debounce nor a hold left open by one case reaches
        // the next.
        Rig rig;
        testsupport::LogCapture log;
        rig.service.registerHotkeys(c.edit, c.hold);
        for (const Step& step : c.steps) {
            // Turns the absolute step time into the remaining distance: after a step at 0,
            // editDown(200) advances by 200 ms and the grab(200) behind it by 0.
            rig.scheduler.advance(std::chrono::milliseconds(step.atMs)
                                  - std::chrono::duration_cast<std::chrono::milliseconds>(
                                      rig.scheduler.now() - Scheduler::TimePoint{}));
            // Without an explicit server time the event is read the moment it happened. With one,
            // reading lags behind: editDown(30, 0) is a press made at 0 that the main thread gets
            // to at 30.
            const std::uint32_t serverTime = step.serverMs.value_or(static_cast<std::uint32_t>(step.atMs));
            switch (step.kind) {
            case Kind::grabPress:
                rig.registrar.press(step.keyCode, step.modifiers, serverTime);
                break;
            case Kind::down:
            case Kind::up:
                rig.monitor.key(step.keyCode, step.modifiers, step.kind == Kind::down, serverTime);
                break;
            case Kind::registerAgain:
                rig.service.registerHotkeys(c.edit, c.hold);
                break;
            }
        }
        EXPECT_EQ(rig.edits, c.edits) << c.what;
        // The log must name each toggle once and no dropped press, so its count has to equal that
        // of the callback.
        EXPECT_EQ(log.countLinesContaining("Edit-Hotkey ausgelöst ("), c.edits) << c.what;
        EXPECT_EQ(rig.holds, c.holds) << c.what;
    }
}

// Compares the whole log of a registration, so an extra line fails as much as a missing one. Raw
// keys come before the grab in both the list and the log line, and the closing error appears only
// when neither mechanism took the keys.
TEST(OverlayHotkeyService, LogsTheMechanismsThatTookTheKeysAndWhyOneWasLeftOut)
{
    struct Case {
        const char* what;
        bool observable;
        // The X error number with which the registrar refuses the grab; empty lets the grab
        // succeed.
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
        // Both fakes have to be set up before registerHotkeys, which is where the mechanisms are
        // tried and logged.
        rig.monitor.available = c.observable;
        rig.registrar.refuseWithXError = c.grabRefusal;
        testsupport::LogCapture log;
        rig.service.registerHotkeys(defaultEdit, defaultHold);
        EXPECT_EQ(rig.service.activeMechanisms(), c.mechanisms) << c.what;
        // Checked before the key press below, because a press that toggles writes a log line of
        // its own.
        EXPECT_EQ(log.lines(), c.lines) << c.what;
        // Without a grab the edit key still toggles through the raw events.
        rig.monitor.key(keyE, command | shift, true, 0);
        // The press goes in through the monitor alone, so it toggles only where raw events are
        // available, whether or not the grab was refused.
        EXPECT_EQ(rig.edits, c.observable ? 1 : 0) << c.what;
    }
}

// An edit key that types or moves in every program (kept from older settings) is neither
// grabbed nor watched, and says so in the log; the hold key stays. With a modifier such a
// key is a hot key like any other.
TEST(OverlayHotkeyService, AnEditKeyThatTypesOrMovesIsNotTaken)
{
    struct Case {
        const char* what;
        OverlayHotkeyBinding edit;
        std::size_t grabs;
        // The key codes in the order they are watched, edit key before hold key: F5 alone gives
        // {keyF5, keyTab}. A refused edit key adds nothing, and Alt+Tab shares its key code with
        // the hold key, so Tab is listed once.
        std::vector<std::uint16_t> watched;
    };
    const Case cases[] = {
        {"Tab", {keyTab, 0}, 0, {keyTab}},
        {"Shift+Tab", {keyTab, shift}, 0, {keyTab}},
        {"E alone", {keyE, 0}, 0, {keyTab}},
        {"Space with Shift", {0x31, shift}, 0, {keyTab}},
        {"Alt+Tab", {keyTab, option}, 1, {keyTab}},
        {"F5 alone", {keyF5, 0}, 1, {keyF5, keyTab}},
    };
    for (const Case& c : cases) {
        Rig rig;
        testsupport::LogCapture log;
        rig.service.registerHotkeys(c.edit, defaultHold);
        EXPECT_EQ(rig.registrar.grabCount(), c.grabs) << c.what;
        EXPECT_EQ(rig.monitor.observedKeys(), c.watched) << c.what;
        EXPECT_EQ(log.countLinesContaining("Edit-Hotkey nicht registriert"), c.grabs == 0 ? 1 : 0) << c.what;
        // The service keeps an edit binding exactly when it was grabbed; a refused one leaves it
        // empty rather than storing a binding that cannot fire.
        EXPECT_EQ(rig.service.editBinding().has_value(), c.grabs == 1) << c.what;
    }
}

// Follows one service through a second registration and then an unregister in the middle of a
// hold. The grab and observer counts show that nothing of the earlier state stays behind, and the
// presses show that it no longer acts.
TEST(OverlayHotkeyService, RegisteringReplacesEverythingAndUnregisteringEndsItQuietly)
{
    Rig rig;
    rig.service.registerHotkeys(defaultEdit, defaultHold);
    rig.service.registerHotkeys(OverlayHotkeyBinding{15, command}, defaultHold);
    EXPECT_EQ(rig.registrar.grabCount(), 1u);
    // One observer serves both keys, so a count of 2 would mean that the first registration's
    // observer is still attached.
    EXPECT_EQ(rig.monitor.observerCount(), 1u);
    rig.registrar.press(keyE, command | shift, 0);
    // The old combination is sent through both mechanisms, since either one could have kept it.
    rig.monitor.key(keyE, command | shift, true, 0);
    EXPECT_EQ(rig.edits, 0) << "the old edit key is gone";
    rig.registrar.press(15, command, 0);
    EXPECT_EQ(rig.edits, 1);

    rig.monitor.key(keyTab, 0, true, 10);
    ASSERT_EQ(rig.holds, std::vector<bool>{true});
    // Called while Tab is still down, so the hold is dropped without a false being reported.
    // Whoever unregisters has to end its own held state.
    rig.service.unregister();
    EXPECT_FALSE(rig.service.isHoldActive());
    EXPECT_EQ(rig.holds, std::vector<bool>{true}) << "unregistering reports no release";
    EXPECT_EQ(rig.registrar.grabCount(), 0u);
    EXPECT_EQ(rig.monitor.observerCount(), 0u);
    // Moves well past the debounce: the press at server time 1000 is a full second after the one
    // counted at 0, so only the missing registration can explain that it does not toggle.
    rig.scheduler.advance(std::chrono::seconds(1));
    rig.registrar.press(15, command, 1000);
    // The late release of the dropped hold must not be reported either.
    rig.monitor.key(keyTab, 0, false, 1010);
    EXPECT_EQ(rig.edits, 1);
    EXPECT_EQ(rig.holds, std::vector<bool>{true});
}

// A call from another thread logs the critical line at once but only queues the registration,
// which then runs when the main thread processes its events.
TEST(OverlayHotkeyService, RegistrationOffTheMainThreadIsLoggedAndRunsOnTheMainThread)
{
    Rig rig;
    testsupport::LogCapture log;
    // Joined before anything is checked, so the log and the grab count are read after the call has
    // returned, with no race against the worker.
    std::thread([&] { rig.service.registerHotkeys(defaultEdit, defaultHold); }).join();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[quillmore.Lumarok/Module_OverlayHotkey] critical: "
                                                    "OverlayHotkeyService.register/unregister muss auf dem "
                                                    "Main-Thread laufen"});
    // Still zero, which shows that the worker thread did not register anything itself.
    EXPECT_EQ(rig.registrar.grabCount(), 0u);
    // Delivers the queued call. The Rig has to be alive until then, since the call works on its
    // service.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.registrar.grabCount(), 1u);
    EXPECT_EQ(rig.monitor.observerCount(), 1u);
}

// A capture of a new combination (the settings pages' capture button) over the registrar's
// capture gate: while it waits neither key acts, the grabbed edit press goes to it, and the
// press that ended it is not acted on however late the raw keys read it; afterwards every
// key acts again.
TEST(OverlayHotkeyService, KeysPressedIntoAWaitingCaptureDoNotActAndActAgainOnceItEnds)
{
    constexpr std::uint16_t keyQ = 12;
    // A capture can end in three ways here: grabPress hands it a grabbed combination,
    // takeFromWindow ends it on a key seen by the window, and endCapture ends it without a key.
    enum class Kind { capture, takeFromWindow, endCapture, grabPress, down, up };
    struct Step {
        Kind kind;
        std::uint16_t keyCode = 0;
        std::uint64_t modifiers = 0;
        // Tells which reports belong to one press. A raw event at 5000 after a capture ended on
        // the same key at 5000 is ignored, while one at 5400 is a new press and acts.
        std::uint32_t serverMs = 0;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int edits;
        std::vector<bool> holds;
        // The grabbed combinations that the capture got, as stored key codes.
        std::vector<std::uint16_t> captured;
    };
    const Step capture{Kind::capture};
    const Step endCapture{Kind::endCapture};
    const auto grab = [](std::uint32_t server) { return Step{Kind::grabPress, keyE, command | shift, server}; };
    const auto editDown = [](std::uint32_t server) { return Step{Kind::down, keyE, command | shift, server}; };
    const auto down = [](std::uint16_t key, std::uint32_t server) { return Step{Kind::down, key, 0, server}; };
    const auto up = [](std::uint16_t key, std::uint32_t server) { return Step{Kind::up, key, 0, server}; };
    // The capture takes a press that reached the application's window (the key is not grabbed).
    const auto fromWindow = [](std::uint16_t key, std::uint32_t server) {
        return Step{Kind::takeFromWindow, key, 0, server};
    };
    // Suppression covers new presses, not releases: a hold begun at 4000 still reports false when
    // Tab goes up during the capture. It also needs the same key, so a capture that ended on keyQ
    // does not swallow the edit press at 5100.
    const Case cases[] = {
        {"the edit key, the raw keys read it first", {capture, editDown(5000), grab(5000)}, 0, {}, {keyE}},
        {"the edit key, the raw keys read it after the capture ended", {capture, grab(5000), editDown(5000)}, 0, {},
         {keyE}},
        {"the hold key while the capture waits", {capture, down(keyTab, 5000), up(keyTab, 5050)}, 0, {}, {}},
        {"the hold key that ended the capture, read late",
         {capture, fromWindow(keyTab, 5000), down(keyTab, 5000), up(keyTab, 5050)}, 0, {}, {}},
        {"after the capture ended on the edit key, both keys act",
         {capture, grab(5000), editDown(5000), grab(5400), editDown(5400), down(keyTab, 5600), up(keyTab, 5650)}, 1,
         {true, false}, {keyE}},
        {"after the capture ended without a key (focus lost), both keys act",
         {capture, endCapture, grab(5000), editDown(5000), down(keyTab, 5200), up(keyTab, 5250)}, 1, {true, false},
         {}},
        {"a capture that ended on another key leaves the next presses alone",
         {capture, fromWindow(keyQ, 5000), editDown(5100), grab(5100), down(keyTab, 5300)}, 1, {true}, {}},
        {"a hold begun before the capture still ends on its release",
         {down(keyTab, 4000), capture, up(keyTab, 5000)}, 0, {true, false}, {}},
    };
    for (const Case& c : cases) {
        Rig rig;
        testsupport::LogCapture log;
        rig.service.registerHotkeys(defaultEdit, defaultHold);
        HotkeyCaptureGate& gate = rig.registrar.captureGate();
        // Owns the waiting capture: holding it keeps the gate waiting, and resetting it ends the
        // capture. It is declared after the Rig, so it is released before the gate goes away.
        InputSubscription waiting;
        std::vector<std::uint16_t> captured;
        for (const Step& step : c.steps) {
            // Reading time moves 100 ms per step whatever the server times say, so late reports
            // are told apart by serverMs and not by when they are read.
            rig.scheduler.advance(std::chrono::milliseconds(100));
            switch (step.kind) {
            case Kind::capture:
                // As the capture button: a grabbed press ends the capture.
                waiting = gate.beginCapture([&](const StoredKeyCombination& combination, const HotkeyPress&) {
                    captured.push_back(combination.keyCode);
                    // Ends the capture from inside its own callback, so the gate has to cope with
                    // losing the subscription while it is still delivering the press.
                    waiting.reset();
                });
                break;
            case Kind::takeFromWindow:
                // Noting the key code and server time lets the raw report of this press be
                // recognised after the capture is over. Without it, the late Tab at 5000 would
                // start a hold.
                gate.notePressTaken(step.keyCode, step.serverMs);
                waiting.reset();
                break;
            case Kind::endCapture:
                waiting.reset();
                break;
            case Kind::grabPress:
                rig.registrar.press(step.keyCode, step.modifiers, step.serverMs);
                break;
            case Kind::down:
            case Kind::up:
                rig.monitor.key(step.keyCode, step.modifiers, step.kind == Kind::down, step.serverMs);
                break;
            }
        }
        EXPECT_EQ(rig.edits, c.edits) << c.what;
        EXPECT_EQ(log.countLinesContaining("Edit-Hotkey ausgelöst ("), c.edits) << c.what;
        EXPECT_EQ(rig.holds, c.holds) << c.what;
        EXPECT_EQ(captured, c.captured) << c.what;
        // Some cases never end their capture, such as the one that only presses the hold key.
        // Releasing it here lets the next check hold for every case, and ends the callback's use
        // of the local variables.
        waiting.reset();
        EXPECT_FALSE(gate.isCaptureWaiting()) << c.what;
    }
}
