// The overlay coordinator with recording collaborators on virtual time: its life cycle,
// the presence and hot-key reports, and the editing of the configuration.

#include <unistd.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/UserDefaults.h"
#include "app/overlay/OverlayCoordinator.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace hubtest;
using namespace testsupport;

namespace {

using M = OverlayDisplayMode;
using K = OverlayWidgetKind;
using I = OverlayInteractionMode;

// Tests take the fakes from shared pointers held here, so a row can swap one for a fresh fake
// before it calls a build method; swapping it afterwards does not reach the coordinator already
// built. Expectations then read the same fakes, or the configuration, to see what the coordinator
// did.
class OverlayCoordinatorTest : public VirtualTimeTest {
protected:
    OverlayCoordinatorTest() : VirtualTimeTest(1) {}
    // The coordinator ends before the stores, the fakes and the virtual time of the base class.
    // Its end is not passive: an opacity still in preview is written then, which needs a live
    // store.
    ~OverlayCoordinatorTest() override { coordinator.reset(); }

    // Builds over the memory store. The flag goes into the preferences first because the
    // coordinator reads it while it is being constructed; setting it later would have to go
    // through setAutoStartEnabled.
    OverlayCoordinator& build(bool autoStart = false)
    {
        preferences->preferences.autoStartEnabled = autoStart;
        // The fakes a row put in place.
        FakeOverlayParts parts{store, hotkeys, monitor};
        // The new coordinator is fully constructed before the assignment destroys a previous one,
        // so for a moment both exist on whatever fakes they share. Tests that count calls per row
        // therefore renew the fakes or reset the coordinator between rows.
        coordinator = std::make_unique<OverlayCoordinator>(parts.collaborators(scheduler, preferences), nullptr);
        windows = parts.windows;
        return *coordinator;
    }
    // The coordinator over the real layout store, on a user defaults of the test's own.
    OverlayCoordinator& buildOnTheRealStore(bool autoStart = false)
    {
        preferences->preferences.autoStartEnabled = autoStart;
        realStore = std::make_shared<OverlayLayoutStore>(defaults);
        FakeOverlayParts parts{store, hotkeys, monitor};
        auto collaborators = parts.collaborators(scheduler, preferences);
        // Only the layout store is exchanged; the other collaborators are still the fakes. The
        // memory store sees nothing from this coordinator, so tests on this path check the entries
        // in defaults and not store->stored or its save counts.
        collaborators.layoutStore = realStore;
        coordinator = std::make_unique<OverlayCoordinator>(std::move(collaborators), nullptr);
        windows = parts.windows;
        return *coordinator;
    }
    // Uses a coordinator that a test has already built, with its flag and store, and builds a
    // plain one only when there is none. Without an argument it launches fullscreen, so calling it
    // on a coordinator that is in borderless switches the mode.
    OverlayCoordinator& started(M mode = M::fullscreen)
    {
        if (!coordinator)
            build();
        coordinator->launchOverlay(mode);
        // A launch finishes through queued work, so visibility, presents and registrations are
        // checked only once the queue has been run.
        settle();
        EXPECT_TRUE(coordinator->isOverlayVisible());
        return *coordinator;
    }
    // The state's row: visible, mode, held.
    std::tuple<bool, I, bool> state() const
    {
        return {coordinator->isOverlayVisible(), coordinator->interactionMode(), coordinator->isInteractHeld()};
    }
    // Returns a reference into the coordinator's live configuration. Copy what is needed, such as
    // the id, before calling anything that changes the widgets. A kind without a layout throws,
    // which ends the test instead of handing back a dangling reference.
    const OverlayWidgetLayout& first(K kind) const
    {
        for (const auto& layout : coordinator->configuration().widgets)
            if (layout.kind == kind)
                return layout;
        throw std::logic_error("no layout of that kind");
    }

    std::shared_ptr<MemoryLayoutStore> store = std::make_shared<MemoryLayoutStore>();
    std::shared_ptr<FakeOverlayHotkeyService> hotkeys = std::make_shared<FakeOverlayHotkeyService>();
    std::shared_ptr<FakeGameMonitor> monitor = std::make_shared<FakeGameMonitor>();
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    // Not owned here. It is null until a build method has run and is replaced by each of them, so
    // read it only for the coordinator built last.
    FakeWindowManager* windows = nullptr;
    testsupport::TemporaryFolder folder;
    // Must stay declared after folder: members are initialised in declaration order and the path
    // comes from it. The folder in turn outlives the defaults, as destruction runs the other way
    // round.
    UserDefaults defaults{QString::fromStdString((folder.path() / "defaults.conf").string())};
    std::shared_ptr<OverlayLayoutStore> realStore;
    std::unique_ptr<OverlayCoordinator> coordinator;
};

// A stored layout with one widget record that cannot be read beside one that can.
QByteArray damagedLayout(M mode)
{
    // The text is well-formed JSON and only the id of the first record is malformed, so the damage
    // concerns one record and not the entry as a whole. The mode is written into the text so that
    // it agrees with the key the entry is stored under.
    return QByteArray::fromStdString(
        std::string(R"({"displayMode":")") + std::string(toString(mode)) +
        R"(","widgets":[{"id":"not-an-id","kind":"statusText","originX":1,"originY":2,"width":300,"height":100},)"
        R"({"id":"0B8B1D8C-2F5A-4C43-9A51-7A1D8E3B6C11","kind":"teamGold","originX":40,"originY":300,)"
        R"("width":320,"height":140}],"layoutRevision":8})");
}

// Life cycle

TEST_F(OverlayCoordinatorTest, BuiltItLoadsTheFullscreenConfigurationAndStartsNothing)
{
    for (const bool autoStart : {false, true}) {
        SCOPED_TRACE(autoStart);
        // A fresh monitor for each pass, because started and stops are compared as absolute values
        // and the coordinator of the first pass is still alive while the second one is built.
        monitor = std::make_shared<FakeGameMonitor>();
        auto& c = build(autoStart);
        EXPECT_EQ(c.displayMode(), M::fullscreen);
        EXPECT_EQ(c.autoStartEnabled(), autoStart);
        EXPECT_EQ(monitor->started, autoStart);
        // With the flag off, construction brings the monitor into line by stopping it once,
        // although it was never started; with the flag on it is started and not stopped.
        EXPECT_EQ(monitor->stops, autoStart ? 0 : 1);
        // Running the queue first gives a wrongly queued launch the chance to show itself; without
        // this the zero counts below would prove little.
        settle();
        EXPECT_EQ(windows->presents, 0);
        EXPECT_EQ(hotkeys->registrations, 0);
        EXPECT_FALSE(c.isGameRunning());
    }
}

// The steps run in order on one coordinator and each begins in the state the step before left, so
// inserting or moving one changes what the following ones test.
TEST_F(OverlayCoordinatorTest, StateTable)
{
    using Row = std::tuple<bool, I, bool>;
    // Held and edit exclude each other: no expected row has both. The hold key gives interaction
    // only while playing, and a hidden overlay is back in play mode with nothing held.
    const Row hidden{false, I::play, false}, playing{true, I::play, false}, held{true, I::play, true},
        editing{true, I::edit, false};
    struct Step {
        const char* event;
        std::function<void(OverlayCoordinator&)> act;
        Row expected;
    };
    // Entering edit mode drops a hold, so leaving it again gives playing and not held. A launch of
    // an overlay that is already visible also returns it from edit to play, and a stop clears
    // either state.
    const std::vector<Step> steps{
        {"toggle while hidden", [](auto& c) { c.toggleEditMode(); }, hidden},
        {"held while hidden", [](auto& c) { c.setInteractHeld(true); }, hidden},
        {"start", [this](auto& c) { c.launchOverlay(M::fullscreen); settle(); }, playing},
        {"held", [](auto& c) { c.setInteractHeld(true); }, held},
        {"toggle from held", [](auto& c) { c.toggleEditMode(); }, editing},
        {"held while editing", [](auto& c) { c.setInteractHeld(true); }, editing},
        {"toggle from editing", [](auto& c) { c.toggleEditMode(); }, playing},
        {"held", [](auto& c) { c.setInteractHeld(true); }, held},
        {"released", [](auto& c) { c.setInteractHeld(false); }, playing},
        {"edit, then start again", [this](auto& c) { c.toggleEditMode(); c.launchOverlay(std::nullopt); settle(); },
         playing},
        {"held, then stop", [](auto& c) { c.setInteractHeld(true); c.stopOverlay(); }, hidden},
        {"start, edit, stop", [this](auto& c) { c.launchOverlay(std::nullopt); settle(); c.toggleEditMode(); c.stopOverlay(); },
         hidden},
    };
    auto& c = build();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.event);
        step.act(c);
        EXPECT_EQ(state(), step.expected);
    }
}

TEST_F(OverlayCoordinatorTest, StartPresentsRegistersAndClearsTheLastError)
{
    LogCapture log;
    auto& c = started(M::borderless);
    EXPECT_EQ(windows->presentedMode, M::borderless);
    EXPECT_EQ(hotkeys->registrations, 1);
    // Nothing was stored before this start, so both bindings are those of the default
    // configuration.
    EXPECT_EQ(hotkeys->edit, (OverlayHotkeyBinding{14, 0x120000}));
    EXPECT_EQ(hotkeys->hold, (OverlayHotkeyBinding{48, 0}));
    EXPECT_NE(log.text().find("Overlay gestartet (borderless, spielmodus: unknown)"), std::string::npos);

    // A failed save in edit mode, then a start: the layout is still not stored, and says
    // so until a save works.
    c.toggleEditMode();
    // The failure is armed while edit mode is on, since entering it does not save. The toggle that
    // follows leaves edit mode and makes the save that fails.
    store->failingModes[M::borderless] = true;
    c.toggleEditMode();
    EXPECT_TRUE(c.layoutSaveFailed());
    EXPECT_NE(log.text().find("Layout speichern fehlgeschlagen: Datenträger voll"), std::string::npos);
    c.launchOverlay(std::nullopt);
    settle();
    EXPECT_TRUE(c.layoutSaveFailed());
    // A start on a visible overlay is a full one: the windows are presented and the hot keys
    // registered a second time, and even so the failure stays reported.
    EXPECT_EQ(windows->presents, 2);
    EXPECT_EQ(hotkeys->registrations, 2);

    // The notice of a damaged layout is no failed operation: a start and a failed save
    // keep it beside the failure; the save that works ends both.
    store->onDamage(OverlayLayoutDamage{});
    c.launchOverlay(std::nullopt);
    settle();
    // Borderless saves still fail at this point, so this attempt must leave the damage notice and
    // the save failure standing side by side. Only after the failing mode is released does one
    // working save end both.
    c.saveLayout();
    EXPECT_TRUE(c.layoutDamaged());
    EXPECT_TRUE(c.layoutSaveFailed());
    store->failingModes[M::borderless] = false;
    c.saveLayout();
    EXPECT_FALSE(c.layoutDamaged());
    EXPECT_FALSE(c.layoutSaveFailed());
}

TEST_F(OverlayCoordinatorTest, TheNoticeOfADamagedLayoutOutlivesTheStartThatFoundIt)
{
    // Writes straight into the user defaults, past the layout store, so the damage is first met
    // when something loads the entry.
    const auto damage = [this](M mode) {
        defaults.setData(QStringLiteral("lumarok.overlay.layout.") + QString::fromLatin1(toString(mode).data()),
                         damagedLayout(mode));
    };
    struct Row {
        const char* path;
        std::function<void()> run;
    };
    // Each path reaches a load in a different way, and each ends with a visible overlay. The
    // auto-start rows damage fullscreen because a newly built coordinator is in that mode and a
    // launch by auto-start keeps the current one.
    const std::vector<Row> rows{
        {"launch of the damaged mode",
         [&] {
             damage(M::borderless);
             buildOnTheRealStore().launchOverlay(std::optional<M>(M::borderless));
         }},
        {"reload while visible",
         [&] {
             auto& c = buildOnTheRealStore();
             c.launchOverlay(std::optional<M>(M::borderless));
             settle();
             // Shows that the clean launch raised no notice, so the one checked later comes from
             // the reload. A failing ASSERT leaves only this lambda; the checks after row.run()
             // are still carried out.
             ASSERT_FALSE(c.layoutDamaged());
             damage(M::borderless);
             c.reloadIfVisible();
         }},
        {"auto-start with the game already running",
         [&] {
             damage(M::fullscreen);
             monitor->running = true;
             buildOnTheRealStore(true);
         }},
        {"auto-start after the game is reported",
         [&] {
             buildOnTheRealStore(true);
             // Damaged only after construction, so the load made while building sees no damage and
             // the notice has to come from the load of the delayed launch.
             damage(M::fullscreen);
             monitor->report(true);
             settle();
             advance(OverlayCoordinator::autoStartDelay);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        // The rows share one user defaults, and a launch or an earlier damage leaves entries
        // behind. Removing both modes and taking a new monitor lets every row begin as on a first
        // run.
        defaults.remove(QStringLiteral("lumarok.overlay.layout.fullscreen"));
        defaults.remove(QStringLiteral("lumarok.overlay.layout.borderless"));
        monitor = std::make_shared<FakeGameMonitor>();
        row.run();
        settle();
        ASSERT_TRUE(coordinator->isOverlayVisible());
        EXPECT_TRUE(coordinator->layoutDamaged());
        // A later start, whose load finds nothing wrong, leaves it there too.
        coordinator->launchOverlay(std::nullopt);
        settle();
        EXPECT_TRUE(coordinator->layoutDamaged());
        // Ended inside the loop, so that no coordinator of this row is still at work when the next
        // row removes the entries and replaces the monitor.
        coordinator.reset();
    }
}

// Saves happen when edit mode is left and when a visible overlay is stopped. A stop while hidden
// returns before it saves, hides or unregisters anything.
TEST_F(OverlayCoordinatorTest, LeavingEditSavesEnteringDoesNotAndAStopWhileHiddenTouchesNothing)
{
    auto& c = build();
    c.stopOverlay();
    EXPECT_EQ(store->totalSaves(), 0);
    EXPECT_EQ(windows->hides, 0);
    EXPECT_EQ(hotkeys->unregistrations, 0);

    started();
    c.toggleEditMode();
    EXPECT_EQ(store->totalSaves(), 0);
    c.toggleEditMode();
    EXPECT_EQ(store->saves[M::fullscreen], 1);
    c.stopOverlay();
    // The second save comes from the stop itself, although edit mode was already left: 1 after the
    // toggle, 2 after the stop.
    EXPECT_EQ(store->saves[M::fullscreen], 2);
    EXPECT_EQ(windows->hides, 1);
    EXPECT_EQ(hotkeys->unregistrations, 1);
}

TEST_F(OverlayCoordinatorTest, TheHoldKeyIsIgnoredWhileHiddenOrEditingAndPassedOnce)
{
    auto& c = build();
    c.setInteractHeld(true);
    started();
    c.toggleEditMode();
    c.setInteractHeld(true);
    c.toggleEditMode();
    // Only the calls of the next three lines count. Had the earlier presses, made while hidden or
    // editing, been remembered as held, the next press would be no change and "held" would be
    // missing from the list.
    windows->calls.clear();
    c.setInteractHeld(true);
    // A key that repeats its press reports no change, so the windows hear of it once: two presses
    // and one release give one "held" and one "released".
    c.setInteractHeld(true);
    c.setInteractHeld(false);
    EXPECT_EQ(windows->calls, (std::vector<std::string>{"held", "released"}));
}

TEST_F(OverlayCoordinatorTest, ServiceReportsArriveQueuedAndNotAfterTheCoordinatorIsGone)
{
    auto& c = started();
    // Called directly, as the service would from its own context. The coordinator only queues the
    // work, so the mode must still be unchanged until the events are processed.
    hotkeys->onEditHotkey();
    EXPECT_EQ(c.interactionMode(), I::play) << "queued, not called inside the report";
    QCoreApplication::processEvents();
    EXPECT_EQ(c.interactionMode(), I::edit);
    c.toggleEditMode();
    hotkeys->onInteractHoldChanged(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.isInteractHeld());
    monitor->report(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.isOverlayVisible());

    // The copy keeps the callback callable even if the service's own member is cleared when the
    // coordinator ends. It plays a report that is already under way at that moment.
    auto edit = hotkeys->onEditHotkey;
    // From here on c refers to a destroyed object. The test passes when neither the call nor the
    // event processing after it reaches the coordinator that is gone.
    coordinator.reset();
    // Calling an empty std::function throws, so the copy has to be checked before it is used.
    ASSERT_TRUE(edit);
    edit();
    QCoreApplication::processEvents();
}

// Each row sets visibility and the flag, reports the game's presence once and compares what
// changed after both waits have run out. Only a visible overlay is hidden when the game goes, and
// only the flag lets a running game bring up a hidden one.
TEST_F(OverlayCoordinatorTest, PresenceTable)
{
    struct Row {
        const char* name;
        bool visible;
        bool autoStart;
        bool report;
        // Presents, hides and registrations 2.5 s after the report (beyond the start's).
        int presents;
        int hides;
        int registrations;
    };
    // With auto-start the single registration is the launch's own; the separate renewal after 1.5
    // s belongs to an overlay that was visible when the report came.
    const std::vector<Row> rows{
        {"gone, visible", true, false, false, 0, 1, 0},
        {"gone, hidden", false, true, false, 0, 0, 0},
        {"running, visible", true, false, true, 0, 0, 1},
        {"running, hidden, auto-start on", false, true, true, 1, 0, 1},
        {"running, hidden, auto-start off", false, false, true, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        store = std::make_shared<MemoryLayoutStore>();
        hotkeys = std::make_shared<FakeOverlayHotkeyService>();
        monitor = std::make_shared<FakeGameMonitor>();
        // The monitor starts in the opposite state, so that the report is a real change. For the
        // rows where the game goes away it is therefore already running while the coordinator is
        // built, and with the flag on that alone launches the overlay.
        monitor->running = !row.report;
        auto& c = build(row.autoStart);
        // Lets such a launch complete before the branch below stops it; a stop made earlier would
        // find nothing visible and the queued launch would follow it. For the other hidden rows
        // that stop does nothing.
        settle();
        if (row.visible)
            started();
        else
            c.stopOverlay(); // an auto-start of the running game
        ASSERT_EQ(c.isOverlayVisible(), row.visible);
        // The set-up may already have presented, hidden or registered, so the expectations are
        // differences from these values.
        const int presents = windows->presents, hides = windows->hides, registrations = hotkeys->registrations;
        monitor->report(row.report);
        settle();
        EXPECT_EQ(c.isGameRunning(), row.report);
        // 2.5 s of virtual time is beyond both waits, 1.5 s for renewing the hot keys and 2.0 s
        // for the automatic start, so whatever was going to happen has happened.
        advance(2500ms);
        EXPECT_EQ(windows->presents - presents, row.presents);
        EXPECT_EQ(windows->hides - hides, row.hides);
        EXPECT_EQ(hotkeys->registrations - registrations, row.registrations);
        // Each report that started a wait must also have ended it; a count left over would mean
        // that waits pile up with repeated reports.
        EXPECT_EQ(c.pendingPresenceWaits(), 0);
        coordinator.reset();
    }
}

// A wait checks the state again when it ends, since the game, the flag or the overlay may have
// changed meanwhile. The steps stop just short of a deadline and then land on it: 1250 ms and 250
// ms make 1.5 s, 1750 ms and 250 ms make 2.0 s.
TEST_F(OverlayCoordinatorTest, TheWaitsLookAgainBeforeActing)
{
    // Visible: the hot keys are registered again 1.5 s after the report, not sooner, and
    // not at all when the game went away meanwhile.
    auto& c = started();
    monitor->report(true);
    settle();
    advance(1250ms);
    EXPECT_EQ(hotkeys->registrations, 1);
    advance(250ms);
    EXPECT_EQ(hotkeys->registrations, 2);
    monitor->report(true);
    settle();
    advance(500ms);
    // The game goes away 0.5 s into the second wait, which stops the overlay at once. The 2 s that
    // follow pass the 1.5 s mark, and the count must stay at 2.
    monitor->report(false);
    settle();
    advance(2s);
    EXPECT_EQ(hotkeys->registrations, 2);
    EXPECT_EQ(hotkeys->unregistrations, 1);

    // Hidden with auto-start: 2.0 s, loading the current mode's configuration; switching
    // auto-start off meanwhile starts nothing.
    c.setAutoStartEnabled(true);
    monitor->report(true);
    settle();
    advance(1750ms);
    EXPECT_FALSE(c.isOverlayVisible());
    advance(250ms);
    EXPECT_TRUE(c.isOverlayVisible());
    c.stopOverlay();
    monitor->report(true);
    settle();
    advance(1s);
    // Switched off 1 s into the wait. Together with the next 2 s that makes 3 s, well past the 2.0
    // s at which the launch would have come.
    c.setAutoStartEnabled(false);
    EXPECT_FALSE(monitor->started);
    advance(2s);
    EXPECT_FALSE(c.isOverlayVisible());
}

TEST_F(OverlayCoordinatorTest, SwitchingAutoStartOnWhileTheGameRunsLaunchesOffLeavesItVisible)
{
    auto& c = build(false);
    monitor->running = true;
    c.setAutoStartEnabled(true);
    EXPECT_TRUE(monitor->started);
    EXPECT_TRUE(preferences->preferences.autoStartEnabled);
    EXPECT_TRUE(c.isGameRunning());
    // No virtual time is advanced here: a game already running when the flag is switched on is
    // launched for at once, without the 2.0 s that follow a fresh report.
    settle();
    EXPECT_TRUE(c.isOverlayVisible());
    c.setAutoStartEnabled(false);
    EXPECT_FALSE(monitor->started);
    EXPECT_FALSE(preferences->preferences.autoStartEnabled);
    EXPECT_TRUE(c.isOverlayVisible());

    // A preference that cannot be stored is told; the monitor follows all the same.
    preferences->failSaves = true;
    LogCapture log;
    c.setAutoStartEnabled(true);
    // Unlike a layout change, the flag is not taken back when its write fails: it holds for this
    // run and the monitor obeys it, while autoStartSaveFailed tells that it was not stored.
    EXPECT_TRUE(c.autoStartEnabled());
    EXPECT_TRUE(monitor->started);
    EXPECT_TRUE(c.autoStartSaveFailed());
    EXPECT_FALSE(c.layoutSaveFailed());
    EXPECT_NE(log.text().find("Auto-Start speichern fehlgeschlagen: nicht schreibbar"), std::string::npos);
    // The next flag stored ends it.
    preferences->failSaves = false;
    c.setAutoStartEnabled(false);
    EXPECT_FALSE(c.autoStartSaveFailed());
}

// One failure never takes the place of another: each ends with its own store's next save
// that works.
TEST_F(OverlayCoordinatorTest, EachFailureKeepsItsOwnStateUntilItsStoreSaves)
{
    auto& c = build();
    // The coordinator has to have installed this callback. Invoking it by hand raises the damage
    // notice without needing a damaged entry, and the check comes first because an empty
    // std::function would throw.
    ASSERT_TRUE(store->onDamage);
    store->onDamage(OverlayLayoutDamage{});
    store->failingModes[M::fullscreen] = true;
    c.saveLayout();
    preferences->failSaves = true;
    c.setAutoStartEnabled(true);
    EXPECT_TRUE(c.layoutDamaged());
    EXPECT_TRUE(c.layoutSaveFailed());
    EXPECT_TRUE(c.autoStartSaveFailed());

    preferences->failSaves = false;
    c.setAutoStartEnabled(false);
    EXPECT_FALSE(c.autoStartSaveFailed());
    EXPECT_TRUE(c.layoutSaveFailed()) << "the flag's store saved, not the layout's";
    EXPECT_TRUE(c.layoutDamaged());

    store->failingModes[M::fullscreen] = false;
    // Counts the signal as well as its argument: one saveLayout must announce one attempt, and a
    // successful one.
    int attempts = 0;
    QObject::connect(&c, &OverlayCoordinator::layoutSaveAttempted, [&](bool saved) {
        ++attempts;
        EXPECT_TRUE(saved);
    });
    c.saveLayout();
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(c.layoutSaveFailed());
    EXPECT_FALSE(c.layoutDamaged());
}

// Editing

TEST_F(OverlayCoordinatorTest, ResizingKeepsEachKindWithinItsLimits)
{
    struct Row {
        K kind;
        QSizeF asked;
        QSizeF stored;
    };
    // Width and height are limited separately and each kind has its own range. A statusText asked
    // for 50 by 50 gets 160 by 72, and 1000 by 1000 gets 560 by 420; values on a limit or just
    // inside it, such as 161 by 73, stay as they are.
    const std::vector<Row> rows{
        {K::statusText, {50, 50}, {160, 72}},      {K::statusText, {1000, 1000}, {560, 420}},
        {K::loadingScout, {100, 100}, {420, 200}}, {K::tftCompPanel, {2000, 2000}, {760, 620}},
        {K::miniGraph, {700, 500}, {640, 420}},    {K::miniGraph, {300, 200}, {300, 200}},
        {K::objectiveTimers, {160, 72}, {160, 72}},
        {K::statsPanel, {100, 50}, {160, 72}},     {K::statsPanel, {161, 73}, {161, 73}},
    };
    auto& c = build();
    for (const auto& row : rows) {
        SCOPED_TRACE(toString(row.kind));
        // The limits are checked twice, on the static function alone and through resizeWidget, so
        // that neither can drift from the other. The store must hold the resized widgets right
        // after the call, without a separate save.
        EXPECT_EQ(OverlayCoordinator::clampedWidgetSize(row.kind, row.asked.width(), row.asked.height()), row.stored);
        const QUuid id = first(row.kind).id;
        c.resizeWidget(id, row.asked.width(), row.asked.height());
        EXPECT_EQ(first(row.kind).size(), row.stored);
        EXPECT_EQ(store->stored.at(M::fullscreen).widgets, c.configuration().widgets);
    }
}

TEST_F(OverlayCoordinatorTest, MovesAreStoredExactlyForTheFirstLayoutOfTheId)
{
    auto& c = build();
    OverlayConfiguration twins = c.configuration();
    // The copy keeps the id of the original, which gives two layouts with one id.
    twins.widgets.push_back(twins.widgets.front());
    store->stored[M::fullscreen] = twins;
    // The coordinator loaded its configuration when it was built; only this launch makes it read
    // the changed entry.
    c.launchOverlay(M::fullscreen);
    settle();
    const QUuid id = c.configuration().widgets.front().id;
    // Origins are not limited, unlike sizes: a negative x and a y far down are kept exactly. Only
    // the first layout with the id moves, so its twin at the end stays where it was.
    c.moveWidget(id, -30, 5000);
    EXPECT_EQ(c.configuration().widgets.front().origin(), QPointF(-30, 5000));
    EXPECT_EQ(c.configuration().widgets.back().origin(), twins.widgets.back().origin());
    EXPECT_EQ(store->stored.at(M::fullscreen).widgets.front().origin(), QPointF(-30, 5000));

    const int saves = store->totalSaves();
    // An id that no layout has changes nothing, so there must be no save either.
    c.moveWidget(QUuid::createUuid(), 1, 2);
    c.resizeWidget(QUuid::createUuid(), 300, 300);
    EXPECT_EQ(store->totalSaves(), saves);
}

// JSON has no number for NaN or infinity, so such a value must be refused before it enters the
// configuration that later saves write out.
TEST_F(OverlayCoordinatorTest, NonFiniteValuesAreIgnoredSoLaterSavesStillWork)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto& c = build();
    const QUuid id = first(K::statusText).id;
    const OverlayConfiguration before = c.configuration();
    c.moveWidget(id, nan, 5);
    c.moveWidget(id, 5, -inf);
    c.resizeWidget(id, nan, 100);
    c.resizeWidget(id, 300, inf);
    c.setGlassOpacity(nan);
    // Infinity is ignored and not brought down to 1.0, as a finite value that is too large would
    // be.
    c.setGlassOpacity(inf);
    // This would also catch a NaN that slipped in, since NaN compares unequal even to itself.
    EXPECT_EQ(c.configuration(), before);
    EXPECT_EQ(store->totalSaves(), 0);
    c.moveWidget(id, 10, 20);
    EXPECT_FALSE(c.layoutSaveFailed());
    EXPECT_EQ(store->saves[M::fullscreen], 1);
}

TEST_F(OverlayCoordinatorTest, OpacityIsClampedAndWrittenIntoBothModes)
{
    // The range is 0.35 to 1.0, with both ends allowed: 0.2 becomes 0.35 and 1.5 becomes 1.0.
    // Neighbouring rows expect different results, so no row passes merely because the value was
    // already there.
    const std::vector<std::pair<double, double>> rows{{0.2, 0.35}, {1.5, 1.0}, {0.35, 0.35}, {1.0, 1.0}, {0.6, 0.6}};
    auto& c = build();
    for (const auto& [asked, stored] : rows) {
        SCOPED_TRACE(asked);
        c.setGlassOpacity(asked);
        EXPECT_EQ(c.configuration().glassOpacity, stored);
        EXPECT_EQ(store->stored.at(M::fullscreen).glassOpacity, stored);
        EXPECT_EQ(store->stored.at(M::borderless).glassOpacity, stored);
    }
}

TEST_F(OverlayCoordinatorTest, SharedSettingsReachBothModesAndCreateANeverStoredOne)
{
    // On the real store: a mode never stored starts from its default configuration, with
    // that mode's default layout.
    {
        auto& real = buildOnTheRealStore();
        const QString borderlessKey = QStringLiteral("lumarok.overlay.layout.borderless");
        // Building has loaded fullscreen only, so the borderless entry does not exist yet and must
        // be created by the change of a shared setting.
        ASSERT_FALSE(defaults.data(borderlessKey));
        real.setEditHotkey(15, 0x40000);
        const auto data = defaults.data(borderlessKey);
        ASSERT_TRUE(data);
        const auto reading = OverlayConfigurationReading::read(*data, M::borderless);
        ASSERT_FALSE(reading.isDamaged());
        const auto& borderless = reading.configuration;
        EXPECT_EQ(borderless.displayMode, M::borderless);
        std::vector<K> kinds, borderlessKinds;
        for (const auto& layout : borderless.widgets)
            kinds.push_back(layout.kind);
        for (const auto& layout : OverlayConfiguration::defaultWidgets(M::borderless))
            borderlessKinds.push_back(layout.kind);
        EXPECT_EQ(kinds, borderlessKinds);
        // Bounded by both sizes because the comparison above does not stop the test when it fails,
        // and indexing past the shorter list would be undefined.
        for (std::size_t i = 0; i < kinds.size() && i < borderlessKinds.size(); ++i)
            EXPECT_EQ(borderless.widgets[i].origin(), OverlayConfiguration::defaultWidgets(M::borderless)[i].origin());
        EXPECT_EQ(borderless.hotkeyKeyCode, 15);
        EXPECT_EQ(borderless.hotkeyModifiers, 0x40000u);
        EXPECT_EQ(hotkeys->registrations, 0) << "hidden: nothing registered";
        // The coordinator on the real store ends before the one on the memory store is built, so
        // the two never share the fakes.
        coordinator.reset();
    }

    // The same through the memory store, which can fail its saves.
    auto& c = build();
    ASSERT_EQ(store->stored.count(M::borderless), 0u);
    c.setEditHotkey(15, 0x40000);
    ASSERT_EQ(store->stored.count(M::borderless), 1u);
    EXPECT_EQ(store->stored.at(M::borderless).widgets.size(), OverlayConfiguration::defaultWidgets(M::borderless).size());
    EXPECT_EQ(store->stored.at(M::borderless).hotkeyKeyCode, 15);

    started();
    const int registrations = hotkeys->registrations;
    c.setVisibilityHotkey(49, 0x20000);
    // While the overlay is visible, a new binding takes effect at once through exactly one further
    // registration, with no restart.
    EXPECT_EQ(hotkeys->registrations, registrations + 1);
    EXPECT_EQ(hotkeys->hold, (OverlayHotkeyBinding{49, 0x20000}));
    EXPECT_EQ(store->stored.at(M::borderless).visibilityHotkeyKeyCode, 49);
    EXPECT_EQ(store->stored.at(M::fullscreen).visibilityHotkeyModifiers, 0x20000u);

    // Both modes go in one write: either mode's save failing stores neither, is reported
    // and logged; the change is taken back.
    for (const M failing : {M::borderless, M::fullscreen}) {
        SCOPED_TRACE(toString(failing));
        LogCapture log;
        store->failingModes.clear();
        // A save that works clears what the one before failed at.
        c.setGlassOpacity(0.5);
        ASSERT_FALSE(c.layoutSaveFailed());
        store->failingModes[failing] = true;
        c.setGlassOpacity(0.7);
        EXPECT_EQ(c.configuration().glassOpacity, 0.5);
        EXPECT_EQ(store->stored.at(M::fullscreen).glassOpacity, 0.5);
        EXPECT_EQ(store->stored.at(M::borderless).glassOpacity, 0.5);
        EXPECT_TRUE(c.layoutSaveFailed());
        EXPECT_NE(log.text().find("Konfiguration (alle Anzeigemodi) speichern fehlgeschlagen: Datenträger voll"),
                  std::string::npos);
        // A start does not clear it.
        started();
        EXPECT_TRUE(c.layoutSaveFailed());
    }
}

// The slider's moves are a preview that the overlay shows and nothing stores; letting go
// stores the last one into both modes in one write of the settings file, and so does the
// coordinator's end (a quit in the middle of a drag). Every shared setting is one write,
// and one that changes nothing is none.
TEST_F(OverlayCoordinatorTest, APreviewedOpacityIsStoredOnceWhenTheSliderLetsGo)
{
    int writes = 0;
    const auto file = folder.path() / "counted.ini";
    vedaziv::files::FileWriteCalls counted;
    // Each write of the settings file is counted at its sync step. The hook still calls fsync, so
    // the files are written as usual and the count is the only difference.
    counted.sync = [&writes](int handle) {
        ++writes;
        return ::fsync(handle);
    };
    UserDefaults countedDefaults(QString::fromStdString(file.string()), counted);
    // Both modes stored before, as after any earlier start (a mode never stored is written
    // in its normalised form at its first load).
    for (const M mode : {M::fullscreen, M::borderless})
        OverlayLayoutStore(countedDefaults).save(OverlayConfiguration::defaultFor(mode).normalized(mode));
    // Needed because buildOnTheRealStore uses the fixture's own defaults, whose writes are not
    // counted. It does not set windows, so this test must not use that pointer.
    const auto makeCoordinator = [&] {
        FakeOverlayParts parts{store, hotkeys, monitor};
        auto collaborators = parts.collaborators(scheduler, preferences);
        collaborators.layoutStore = std::make_shared<OverlayLayoutStore>(countedDefaults);
        return std::make_unique<OverlayCoordinator>(std::move(collaborators), nullptr);
    };
    // Read from the file's entry as it is (a store's load may write a normalised entry back).
    const auto storedOpacity = [&](M mode) {
        // An entry that does not exist is reported as the default opacity, so the helper can be
        // asked about either mode at any time.
        const auto name = toString(mode);
        const auto entry = countedDefaults.data(QStringLiteral("lumarok.overlay.layout.")
                                                + QString::fromLatin1(name.data(), name.size()));
        return entry ? OverlayConfigurationReading::read(*entry, mode).configuration.glassOpacity
                     : OverlayConfiguration::defaultGlassOpacity;
    };
    coordinator = makeCoordinator();
    auto& c = *coordinator;
    // Starts the count after the set-up, whose saves and loads may have written too.
    writes = 0;
    int changes = 0;
    QObject::connect(&c, &OverlayCoordinator::configurationChanged, [&changes] { ++changes; });
    // Each of the five steps is shown and announced, which makes five changes and no write. The
    // last, 0.20, is limited to 0.35, so a preview obeys the same range as a stored value.
    for (const double step : {0.80, 0.70, 0.60, 0.50, 0.20})
        c.previewGlassOpacity(step);
    EXPECT_EQ(c.glassOpacity(), 0.35);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(storedOpacity(M::fullscreen), OverlayConfiguration::defaultGlassOpacity);
    c.storeGlassOpacity();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(storedOpacity(M::fullscreen), 0.35);
    EXPECT_EQ(storedOpacity(M::borderless), 0.35);
    // Nothing waits now; a release without a move stores nothing.
    c.storeGlassOpacity();
    EXPECT_EQ(writes, 1);

    // Each shared setting once; the same value again not at all.
    c.setWidgetEnabled(K::teamGold, false);
    EXPECT_EQ(writes, 2);
    c.setWidgetEnabled(K::teamGold, false);
    // 0.35 is what is stored already, and the edit key is set to its own value. Even the explicit
    // saveLayout finds the entries unchanged, so the count stays at 2.
    c.setGlassOpacity(0.35);
    c.setEditHotkey(c.configuration().hotkeyKeyCode, c.configuration().hotkeyModifiers);
    c.saveLayout();
    EXPECT_EQ(writes, 2);

    // A quit in the middle of a drag keeps the value.
    c.previewGlassOpacity(0.9);
    EXPECT_EQ(writes, 2);
    // The end of the coordinator makes the third write, for both modes together. It also has to
    // come inside the test body, because the connection and the counting hook refer to local
    // variables.
    coordinator.reset();
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(storedOpacity(M::fullscreen), 0.9);
    EXPECT_EQ(storedOpacity(M::borderless), 0.9);
}

// A change whose write fails is taken back: the configuration and the registered hot keys
// stay what is stored, in every mode, so a later load shows the same; the failure is said
// until a save works. A previewed opacity that cannot be stored goes back to the stored one.
TEST_F(OverlayCoordinatorTest, AChangeThatIsNotStoredIsTakenBack)
{
    // Covers changes that go to all modes and changes that concern only the current layout. A new
    // way of editing that saves at once belongs in this table.
    const struct {
        const char* name;
        std::function<void(OverlayCoordinator&)> change;
    } rows[] = {
        {"the edit key", [](auto& c) { c.setEditHotkey(20, 0x40000); }},
        {"the hold key", [](auto& c) { c.setVisibilityHotkey(49, 0x20000); }},
        {"a widget's switch", [](auto& c) { c.setWidgetEnabled(K::teamGold, false); }},
        {"the opacity", [](auto& c) { c.setGlassOpacity(0.5); }},
        {"a previewed opacity let go",
         [](auto& c) {
             c.previewGlassOpacity(0.6);
             c.storeGlassOpacity();
         }},
        {"a move", [](auto& c) { c.moveWidget(c.configuration().widgets.front().id, 3, 4); }},
        {"a resize", [](auto& c) { c.resizeWidget(c.configuration().widgets.front().id, 500, 300); }},
        {"the reset", [](auto& c) { c.resetLayout(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        store = std::make_shared<MemoryLayoutStore>();
        hotkeys = std::make_shared<FakeOverlayHotkeyService>();
        auto& c = build();
        started(M::borderless);
        // A stored position away from the default makes the reset a real change. The edit key set
        // next is shared, so it creates the fullscreen entry too, which is why two entries are
        // expected below.
        c.moveWidget(c.configuration().widgets.front().id, 70, 80);
        c.setEditHotkey(15, 0x40000);
        const OverlayConfiguration before = c.configuration();
        const auto storedBefore = store->stored;
        ASSERT_EQ(storedBefore.size(), 2u);
        // Both modes fail, so a change is refused whether it writes the current mode alone or
        // both.
        store->failingModes = {{M::fullscreen, true}, {M::borderless, true}};
        row.change(c);
        EXPECT_TRUE(c.layoutSaveFailed());
        EXPECT_EQ(c.configuration(), before);
        EXPECT_EQ(store->stored, storedBefore);
        // The service must still have the stored bindings, also after the rows that tried to
        // change a key; otherwise the overlay would react to keys that the configuration does not
        // show.
        EXPECT_EQ(hotkeys->edit, (OverlayHotkeyBinding{15, 0x40000}));
        EXPECT_EQ(hotkeys->hold, (OverlayHotkeyBinding{before.visibilityHotkeyKeyCode, before.visibilityHotkeyModifiers}));
        c.launchOverlay(std::nullopt);
        settle();
        EXPECT_EQ(c.configuration(), before) << "a load gives what was shown";
        EXPECT_TRUE(c.layoutSaveFailed());
        coordinator.reset();
    }
}

// The other saves while the slider is held store the opacity as it was before the preview,
// in every mode: the preview is stored in all of them, or in none.
TEST_F(OverlayCoordinatorTest, OtherSavesLeaveAPreviewToTheSlidersRelease)
{
    auto& c = started(M::borderless);
    c.previewGlassOpacity(0.5);
    c.setEditHotkey(15, 0x40000);
    c.setWidgetEnabled(K::teamGold, false);
    // This sequence goes through a shared key, a widget switch, a move, the save on leaving edit
    // mode and the save on stopping. Each writes the configuration while the preview is pending,
    // and none may carry the 0.5 along.
    c.moveWidget(c.configuration().widgets.front().id, 3, 4);
    c.toggleEditMode();
    c.toggleEditMode();
    c.stopOverlay();
    EXPECT_EQ(c.glassOpacity(), 0.5);
    for (const M mode : {M::fullscreen, M::borderless})
        EXPECT_EQ(store->stored.at(mode).glassOpacity, OverlayConfiguration::defaultGlassOpacity) << toString(mode);
    // The release still works after the overlay was stopped: the pending value belongs to the
    // configuration and does not depend on visible windows.
    c.storeGlassOpacity();
    for (const M mode : {M::fullscreen, M::borderless})
        EXPECT_EQ(store->stored.at(mode).glassOpacity, 0.5) << toString(mode);
}

// A previewed opacity is stored before anything loads a stored configuration: the load
// would drop it, and the slider's release would store the value loaded.
TEST_F(OverlayCoordinatorTest, APreviewIsStoredBeforeEveryLoad)
{
    // The field visible says whether the overlay must be up before the load: a reload acts only on
    // a visible one. The rows for a start or auto-start begin hidden.
    const struct {
        const char* name;
        bool visible;
        std::function<void(OverlayCoordinator&)> load;
    } rows[] = {
        {"a start in the current mode", false, [](auto& c) { c.launchOverlay(std::nullopt); }},
        {"a start in the other mode", false, [](auto& c) { c.launchOverlay(M::borderless); }},
        {"a reload", true, [](auto& c) { c.reloadIfVisible(); }},
        {"the reset", true, [](auto& c) { c.resetLayout(); }},
        {"the game found with auto-start", false,
         [this](auto&) {
             monitor->report(true);
             settle();
             advance(2000ms);
         }},
        {"auto-start switched on while the game runs", false,
         [this](auto& c) {
             monitor->running = true;
             c.setAutoStartEnabled(true);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        store = std::make_shared<MemoryLayoutStore>();
        monitor = std::make_shared<FakeGameMonitor>();
        // The row that waits for a report needs the flag on from the beginning and is picked by
        // its name, so a change of that text in the table has to be repeated here.
        auto& c = build(std::string(row.name) == "the game found with auto-start");
        if (row.visible)
            started();
        c.previewGlassOpacity(0.5);
        row.load(c);
        settle();
        EXPECT_EQ(c.glassOpacity(), 0.5);
        // A mode that was never stored counts as 0.0 and fails the comparison, so the preview has
        // to reach both entries and not only the mode being loaded.
        for (const M mode : {M::fullscreen, M::borderless})
            EXPECT_EQ(store->stored.count(mode) ? store->stored.at(mode).glassOpacity : 0.0, 0.5) << toString(mode);
        // The release that follows has nothing left to store.
        const int writes = store->writes;
        c.storeGlassOpacity();
        EXPECT_EQ(store->writes, writes);
        coordinator.reset();
    }
}

TEST_F(OverlayCoordinatorTest, WidgetSwitches)
{
    auto& c = build();
    // Unavailable kinds: nothing changes, nothing is saved.
    for (const K kind : {K::spellTracker, K::allyTracker}) {
        c.setWidgetEnabled(kind, false);
        c.setWidgetEnabled(kind, true);
    }
    EXPECT_EQ(store->totalSaves(), 0);

    c.setWidgetEnabled(K::teamGold, false);
    EXPECT_FALSE(c.isWidgetEnabled(K::teamGold));
    EXPECT_FALSE(c.isWidgetEnabled(QStringLiteral("teamGold")));
    EXPECT_FALSE(store->stored.at(M::borderless).widgets.empty());
    for (const auto& layout : store->stored.at(M::borderless).widgets) {
        if (layout.kind == K::teamGold)
            EXPECT_FALSE(layout.isEnabled);
    }

    // Borderless has no minimap timers: enabling them leaves it without, but reaches the
    // stored fullscreen configuration.
    c.setWidgetEnabled(K::minimapTimers, false);
    c.launchOverlay(M::borderless);
    settle();
    auto withoutTimers = c.configuration();
    std::erase_if(withoutTimers.widgets, [](const auto& l) { return l.kind == K::minimapTimers; });
    // Put into the store behind the coordinator's back, so it takes another launch to load it. The
    // launch before was needed to obtain a borderless configuration to edit.
    store->stored[M::borderless] = withoutTimers;
    c.launchOverlay(M::borderless);
    settle();
    const auto count = c.configuration().widgets.size();
    c.setWidgetEnabled(K::minimapTimers, true);
    // Nothing is appended, because the default layout of borderless has no such widget to copy.
    // The kind then counts as enabled for want of a layout that says otherwise.
    EXPECT_EQ(c.configuration().widgets.size(), count);
    EXPECT_TRUE(c.isWidgetEnabled(K::minimapTimers)) << "no layout of the kind: enabled";
    for (const auto& layout : store->stored.at(M::fullscreen).widgets) {
        if (layout.kind == K::minimapTimers)
            EXPECT_TRUE(layout.isEnabled);
    }

    // A kind the configuration lacks gets the mode's default layout, new id, at the end.
    auto withoutGold = c.configuration();
    std::erase_if(withoutGold.widgets, [](const auto& l) { return l.kind == K::teamGold; });
    store->stored[M::borderless] = withoutGold;
    c.launchOverlay(M::borderless);
    settle();
    // A copy and not a reference, because the next call appends to the live list and both the old
    // size and the old ids are compared with it.
    const auto ids = c.configuration().widgets;
    c.setWidgetEnabled(K::teamGold, true);
    ASSERT_EQ(c.configuration().widgets.size(), ids.size() + 1);
    const auto& appended = c.configuration().widgets.back();
    EXPECT_EQ(appended.kind, K::teamGold);
    EXPECT_TRUE(appended.isEnabled);
    for (const auto& layout : ids)
        EXPECT_NE(layout.id, appended.id);
}

// A reset restores the widgets and the hold key of the current mode only. The edit key and the
// opacity are kept, and the other mode's entry stays as it was.
TEST_F(OverlayCoordinatorTest, ResetGivesTheDefaultLayoutWithTabAndKeepsTheOtherMode)
{
    auto& c = build();
    c.setEditHotkey(15, 0x40000);
    c.setGlassOpacity(0.5);
    c.setVisibilityHotkey(49, 0x80000);
    c.moveWidget(first(K::statusText).id, 3, 4);
    // Copied after the shared settings were changed, so it holds the new keys and opacity. The
    // hold key 49 must survive there, while the current mode goes back to 48.
    const auto otherBefore = store->stored.at(M::borderless);

    c.resetLayout();
    const auto& r = c.configuration();
    EXPECT_EQ(r.hotkeyKeyCode, 15);
    EXPECT_EQ(r.hotkeyModifiers, 0x40000u);
    EXPECT_EQ(r.glassOpacity, 0.5);
    EXPECT_EQ(r.visibilityHotkeyKeyCode, 48);
    EXPECT_EQ(r.visibilityHotkeyModifiers, 0u);
    // This local list hides the fixture's user defaults of the same name for the rest of the test.
    const auto defaults = OverlayConfiguration::defaultWidgets(M::fullscreen);
    ASSERT_EQ(r.widgets.size(), defaults.size());
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        EXPECT_EQ(r.widgets[i].kind, defaults[i].kind);
        EXPECT_EQ(r.widgets[i].origin(), defaults[i].origin());
    }
    EXPECT_EQ(store->stored.at(M::fullscreen), r);
    EXPECT_EQ(store->stored.at(M::borderless), otherBefore);
    settle();
    EXPECT_EQ(windows->presents, 0) << "hidden: a reset starts nothing";

    started();
    c.resetLayout();
    settle();
    // One present comes from the start and one from the reset, which launches a visible overlay
    // again so that the default layout is shown.
    EXPECT_EQ(windows->presents, 2) << "visible: started again";
}

} // namespace
