// The overlay page's view model over the real overlay coordinator (recording window
// manager, hot-key service, game monitor and layout store), a hub whose jungle vision is
// a fake, a scripted permission probe and virtual time.

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/permissions/SystemPermissions.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/shell/OverlaySettingsViewModel.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"

using namespace hubtest;
using namespace testsupport;

namespace {

using M = OverlayDisplayMode;

// The preferences the page writes and the hub reads: the hub's jungle-vision flag is the
// stored one, as the application's hub reads it from the user defaults.
class SharedPreferences final : public AppPreferencesStoreProtocol {
public:
    // Keeps a reference to the hub's flag, which must outlive this store. Only save() copies into
    // it: a test that assigns value directly has to set the flag itself.
    explicit SharedPreferences(bool& hubFlag) : hubFlag_(hubFlag) {}
    AppPreferences load() const override { return value; }
    void save(const AppPreferences& preferences) override
    {
        // Counted before a possible failure, so saves is the number of attempts. The throw comes
        // before both assignments, and a failed save therefore leaves the stored value and the
        // hub's flag as they were.
        ++saves;
        if (failSaves)
            throw std::runtime_error("nicht schreibbar");
        value = preferences;
        hubFlag_ = preferences.jungleVisionEnabled;
    }
    AppPreferences value;
    bool failSaves = false;
    int saves = 0;

private:
    bool& hubFlag_;
};

// Adds the overlay coordinator and its page to the hub fixture. Both are made on demand, so a test
// can fill the stores first or ask for a hub before it opens the page.
class OverlaySettingsTest : public HubTest {
protected:
    // The confirmation of screen capture is static and outlasts a test. It is cleared before and
    // after, so that neither an earlier test nor this one decides the warnings of another.
    OverlaySettingsTest() { SystemPermissions::resetScreenCaptureConfirmedForTesting(); }
    ~OverlaySettingsTest() override
    {
        // The page holds a raw pointer to the coordinator, and the coordinator may hold one to the
        // fixture's hub. They end in this order, before the base class takes the hub down.
        model.reset();
        coordinator.reset();
        SystemPermissions::resetScreenCaptureConfirmedForTesting();
    }

    OverlayCoordinator& buildCoordinator(bool withHub = false)
    {
        coordinator = std::make_unique<OverlayCoordinator>(parts.collaborators(scheduler, preferences),
                                                           withHub ? &build(true) : nullptr);
        // Read again for each coordinator, after collaborators() has run, so that the presents a
        // test counts are those of the coordinator it has just made.
        windows = parts.windows;
        return *coordinator;
    }
    OverlaySettingsViewModel& page(PermissionStatusMonitor* monitor = nullptr)
    {
        // A coordinator that is already there is kept, with its mode and configuration; only the
        // page is new. A reference from an earlier call dangles afterwards, because the assignment
        // below destroys the old page.
        if (!coordinator)
            buildCoordinator();
        model = std::make_unique<OverlaySettingsViewModel>(
            OverlaySettingsViewModel::Collaborators{preferences, &probe, nullptr});
        model->setCoordinator(coordinator.get());
        model->setPermissionMonitor(monitor);
        return *model;
    }

    // Must stay ahead of the next three members: their initialisers copy the shared pointers out
    // of it, and members are initialised in the order of declaration.
    FakeOverlayParts parts;
    std::shared_ptr<MemoryLayoutStore> store = parts.store;
    std::shared_ptr<FakeOverlayHotkeyService> hotkeys = parts.hotkeys;
    std::shared_ptr<FakeGameMonitor> monitor = parts.monitor;
    // Bound to the hub fixture's flag, so that a save through the page is what the hub reads next.
    std::shared_ptr<SharedPreferences> preferences = std::make_shared<SharedPreferences>(visionEnabled);
    permissiontest::FakePermissionProbe probe;
    FakeWindowManager* windows = nullptr;
    std::unique_ptr<OverlayCoordinator> coordinator;
    std::unique_ptr<OverlaySettingsViewModel> model;
};

// The mode picks the default widgets as well as the display mode. A caller can store the result
// under another mode to get an entry that contradicts its key.
OverlayConfiguration storedConfiguration(M mode, double opacity)
{
    OverlayConfiguration configuration;
    configuration.displayMode = mode;
    configuration.widgets = OverlayConfiguration::defaultWidgets(mode);
    configuration.glassOpacity = opacity;
    return configuration;
}

} // namespace

TEST_F(OverlaySettingsTest, ADisplayModeLoadsItsStoredConfigurationAndStartsTheOverlayAlsoWhenCurrent)
{
    // Stored under borderless, though it names fullscreen: it runs borderless.
    store->stored[M::borderless] = storedConfiguration(M::fullscreen, 0.6);
    auto& vm = page();
    ASSERT_FALSE(coordinator->isOverlayVisible());

    vm.selectDisplayMode(QStringLiteral("borderless"));
    EXPECT_EQ(coordinator->displayMode(), M::borderless);
    // The stored entry names fullscreen. Everything in it is expected to be taken over except the
    // mode, which follows the key it was stored under.
    auto expected = store->stored[M::borderless];
    expected.displayMode = M::borderless;
    EXPECT_EQ(coordinator->configuration(), expected);
    // Selecting changes the configuration at once, but the overlay is presented by work that is
    // still pending; without settling there would be no present to count.
    settle();
    EXPECT_TRUE(coordinator->isOverlayVisible());
    EXPECT_EQ(windows->presents, 1);
    EXPECT_EQ(windows->presentedMode, M::borderless);
    EXPECT_DOUBLE_EQ(vm.glassOpacity(), 0.6);

    // The current mode again: its stored configuration is loaded anew and shown again.
    store->stored[M::borderless].glassOpacity = 0.7;
    // Choosing the current mode is not a no-op. The entry changed behind the coordinator's back is
    // read again, so 0.6 becomes 0.7, and the second present shows that the overlay was launched
    // anew.
    vm.selectDisplayMode(QStringLiteral("borderless"));
    settle();
    EXPECT_DOUBLE_EQ(coordinator->configuration().glassOpacity, 0.7);
    EXPECT_EQ(windows->presents, 2);
    EXPECT_DOUBLE_EQ(vm.glassOpacity(), 0.7);
}

TEST_F(OverlaySettingsTest, TheAutoStartWriteStoresTheFlagAndWatchesAgainEvenWhenUnchanged)
{
    auto& vm = page();
    // Counts are taken after the page is made, so that only the writes below are measured.
    const int saves = preferences->saves;
    const int stops = monitor->stops;
    vm.setAutoStart(false);
    EXPECT_EQ(preferences->saves, saves + 1);
    EXPECT_EQ(monitor->stops, stops + 1);
    vm.setAutoStart(true);
    vm.setAutoStart(true);
    EXPECT_EQ(preferences->saves, saves + 3);
    EXPECT_TRUE(preferences->value.autoStartEnabled);
    // An absolute count: making the page and writing "off" start no watch, and the two writes of
    // "on" start one each, the second although nothing changed.
    EXPECT_EQ(monitor->starts, 2);
}

TEST_F(OverlaySettingsTest, OpacityIsClampedForTheSliderAndItsTextAndWrittenBackWhenItChanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double configured;
        double shown;
        const char* text;
    };
    // The range is 0.35 to 1.0, and a value that is no number falls back to 0.88. The rows 0.57
    // and 0.58 guard the rounding of the text: times 100 they give slightly less than 57 and 58 in
    // binary floating point, and cutting off the fraction would show 56% and 57%.
    for (const Case& c : {Case{0.2, 0.35, "35%"}, Case{0.35, 0.35, "35%"}, Case{0.57, 0.57, "57%"},
                          Case{0.58, 0.58, "58%"}, Case{0.88, 0.88, "88%"}, Case{1.0, 1.0, "100%"},
                          Case{1.2, 1.0, "100%"}, Case{nan, 0.88, "88%"}}) {
        SCOPED_TRACE(c.configured);
        EXPECT_DOUBLE_EQ(overlaySliderOpacity(c.configured), c.shown);
        EXPECT_EQ(overlayOpacityText(c.configured), QString::fromLatin1(c.text));

        // Configured when the page is made: shown clamped, nothing written.
        model.reset();
        // The page is gone already, so the coordinator may go too. A new one is needed in each
        // round because the value has to be in the store when it is made.
        coordinator.reset();
        store->stored.clear();
        store->saves.clear();
        store->stored[M::fullscreen] = storedConfiguration(M::fullscreen, c.configured);
        buildCoordinator();
        auto& vm = page();
        EXPECT_DOUBLE_EQ(vm.glassOpacity(), c.shown);
        EXPECT_EQ(vm.opacityText(), QString::fromLatin1(c.text));
        // Opening the page must not write: an odd value such as 0.2 is shown as 0.35 but stays as
        // stored until something changes.
        EXPECT_EQ(store->totalSaves(), 0);

        // Arriving while the page is shown: written back as the slider shows it.
        store->stored[M::borderless] = storedConfiguration(M::borderless, c.configured);
        // Now the value arrives through a change the page hears of. For 0.2 the slider shows 0.35,
        // and the same 0.35 has to end up in the coordinator.
        vm.selectDisplayMode(QStringLiteral("borderless"));
        EXPECT_DOUBLE_EQ(vm.glassOpacity(), c.shown);
        EXPECT_DOUBLE_EQ(coordinator->configuration().glassOpacity, c.shown);
        // The selection has also launched the overlay. Its pending work is finished here, before
        // the next round destroys the coordinator.
        settle();
    }

    // The slider's own values go to the coordinator within range.
    auto& vm = page();
    // The coordinator of the last round is still in use, and its mode is borderless. Finding 0.5
    // under fullscreen after the store call thus shows that the opacity is written for the other
    // mode too.
    vm.setGlassOpacity(0.5);
    EXPECT_DOUBLE_EQ(coordinator->configuration().glassOpacity, 0.5);
    vm.storeGlassOpacity();
    EXPECT_DOUBLE_EQ(store->stored[M::fullscreen].glassOpacity, 0.5);
    // Below the range, so both the coordinator and the page have to hold the lower bound, 0.35,
    // instead of 0.2.
    vm.setGlassOpacity(0.2);
    EXPECT_DOUBLE_EQ(coordinator->configuration().glassOpacity, 0.35);
    EXPECT_DOUBLE_EQ(vm.glassOpacity(), 0.35);
}

TEST_F(OverlaySettingsTest, AppliedHotkeysAreWrittenAlwaysAndRegisteredOnlyWhileTheOverlayIsShown)
{
    auto& vm = page();
    // Hidden: written into every mode, nothing registered.
    vm.recordEditHotkey(15, 0x100000);
    EXPECT_EQ(coordinator->configuration().hotkeyKeyCode, 15);
    EXPECT_EQ(store->stored[M::borderless].hotkeyKeyCode, 15);
    EXPECT_EQ(hotkeys->registrations, 0);

    vm.selectDisplayMode(QStringLiteral("fullscreen"));
    settle();
    ASSERT_TRUE(coordinator->isOverlayVisible());
    // Launching registers keys itself, so the later counts are measured from here.
    const int afterStart = hotkeys->registrations;
    vm.recordVisibilityHotkey(49, 0x20000);
    EXPECT_EQ(hotkeys->registrations, afterStart + 1);
    // Stops the test before the next lines read through hold while it is empty.
    ASSERT_TRUE(hotkeys->hold);
    EXPECT_EQ(hotkeys->hold->keyCode, 49);
    EXPECT_EQ(hotkeys->hold->modifiers, 0x20000u);
    // The same key again is no change.
    vm.recordVisibilityHotkey(49, 0x20000);
    EXPECT_EQ(hotkeys->registrations, afterStart + 1);
    // "Apply" writes both again.
    vm.applyHotkeys();
    // registrations counts single keys. The capture added one, its repetition none, and applying
    // adds two, the edit key and the hold key, although neither changed: 1 + 0 + 2 = 3.
    EXPECT_EQ(hotkeys->registrations, afterStart + 3);
    EXPECT_EQ(hotkeys->edit->keyCode, 15);

    coordinator->stopOverlay();
    const int hidden = hotkeys->registrations;
    vm.applyHotkeys();
    // Applying while hidden still writes the configuration but must not take keys from the
    // desktop, so the count stays where stopping left it.
    EXPECT_EQ(hotkeys->registrations, hidden);
}

TEST_F(OverlaySettingsTest, AfterAResetTheHotkeyFieldsShowTheConfigurationsKeysAndApplyKeepsThem)
{
    auto& vm = page();
    // Both keys are moved off their defaults first, so that the reset has something to undo and
    // something to keep.
    vm.recordVisibilityHotkey(49, 0x20000);
    vm.recordEditHotkey(15, 0x100000);
    int changes = 0;
    QObject::connect(&vm, &OverlaySettingsViewModel::hotkeysChanged, [&] { ++changes; });

    coordinator->resetLayout();
    // One signal covers both keys, although the reset came from the coordinator and not from the
    // page.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(vm.visibilityKeyCode(), OverlayConfiguration::defaultVisibilityHotkeyKeyCode);
    EXPECT_EQ(vm.visibilityModifiers(), 0.0);
    EXPECT_EQ(vm.editKeyCode(), 15); // the reset keeps the edit key

    // Applying writes the page's fields back. Had they kept key 49 from before the reset, this
    // call would quietly undo it.
    vm.applyHotkeys();
    EXPECT_EQ(coordinator->configuration().visibilityHotkeyKeyCode, OverlayConfiguration::defaultVisibilityHotkeyKeyCode);
    EXPECT_EQ(coordinator->configuration().visibilityHotkeyModifiers, 0u);
    EXPECT_EQ(coordinator->configuration().hotkeyKeyCode, 15);
}

TEST_F(OverlaySettingsTest, TheJungleVisionSwitchSavesThePreferenceAndThenAsksTheHub)
{
    // A running jungle vision stops at once when the hub reads the stored "off"; had it
    // been asked before the save, it would still read "on" and only wait out its grace.
    buildCoordinator(true);
    // A running vision makes the order visible, since stopping it at once depends on what the hub
    // reads. The preference and the hub's flag are set separately, as assigning value does not go
    // through save().
    vision->running = true;
    preferences->value.jungleVisionEnabled = true;
    visionEnabled = true;
    auto& vm = page();
    EXPECT_TRUE(vm.jungleVisionEnabled());
    vm.applyJungleVisionPreference(false);
    EXPECT_FALSE(vm.jungleVisionEnabled());
    EXPECT_FALSE(preferences->value.jungleVisionEnabled);
    EXPECT_EQ(vision->stops, 1);

    // A failed save puts the switch back to the stored value and says so beside it; the
    // hub is still asked, and reads what is stored. The next save that works takes the
    // line away.
    EXPECT_EQ(vm.errorText(), QString());
    vm.setLocale(QStringLiteral("de"));
    preferences->failSaves = true;
    // Running again with the hub's flag off, so that one more stop proves that the hub was asked
    // in spite of the failed save.
    vision->running = true;
    visionEnabled = false;
    vm.applyJungleVisionPreference(true);
    EXPECT_FALSE(vm.jungleVisionEnabled()) << "the switch shows what the hub goes by";
    EXPECT_FALSE(preferences->value.jungleVisionEnabled);
    EXPECT_EQ(vm.errorTexts().keys(), QStringList{QStringLiteral("jungleVision")});
    EXPECT_EQ(vision->stops, 2);
    EXPECT_EQ(vm.errorText(), AppStringCatalog::localized(QStringLiteral("settings.overlay.jungle_vision.error.save_failed"),
                                                          QStringLiteral("de")));
    preferences->failSaves = false;
    vm.applyJungleVisionPreference(true);
    EXPECT_TRUE(preferences->value.jungleVisionEnabled);
    EXPECT_EQ(vm.errorText(), QString());
}

TEST_F(OverlaySettingsTest, WithoutAHubTheJungleVisionSwitchOnlySaves)
{
    buildCoordinator(false);
    preferences->value.jungleVisionEnabled = false;
    auto& vm = page();
    vm.applyJungleVisionPreference(true);
    EXPECT_TRUE(preferences->value.jungleVisionEnabled);
    // Exactly one save: opening the page writes nothing, and the missing hub does not keep the
    // switch from saving.
    EXPECT_EQ(preferences->saves, 1);
}

TEST_F(OverlaySettingsTest, PermissionWarningsFollowTheProbeWhenShownAndWhenTheMonitorSeesAChange)
{
    struct Case {
        bool screenCapture;
        bool confirmed;
        bool accessibility;
        bool listenEvent;
        bool captureWarning;
        bool hotkeyWarning;
    };
    // Either of two signs is enough to silence a warning. For capture they are the probe's grant
    // or a confirmation; for the hot keys, accessibility or event listening. Only the second row
    // lacks both in each pair and shows both warnings.
    for (const Case& c : {Case{true, false, true, true, false, false}, Case{false, false, false, false, true, true},
                          Case{false, true, false, true, false, false}, Case{true, false, true, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.screenCapture << c.confirmed << c.accessibility << c.listenEvent);
        // The confirmation from the row before would carry over, as it belongs to the process and
        // not to the page.
        SystemPermissions::resetScreenCaptureConfirmedForTesting();
        if (c.confirmed)
            SystemPermissions::confirmScreenCapture();
        probe.screenCapture = c.screenCapture;
        probe.accessibility = c.accessibility;
        probe.listenEvent = c.listenEvent;
        auto& vm = page();
        EXPECT_EQ(vm.showsScreenCaptureWarning(), c.captureWarning);
        EXPECT_EQ(vm.showsHotkeyWarning(), c.hotkeyWarning);
    }

    // Read again only when the monitor's flags change.
    SystemPermissions::resetScreenCaptureConfirmedForTesting();
    probe.grantAll(false);
    ManualScheduler monitorTime;
    PermissionStatusMonitor permissions(probe, monitorTime);
    auto& vm = page(&permissions);
    ASSERT_TRUE(vm.showsScreenCaptureWarning());
    // The probe answers differently from here on, but the page keeps its last reading until the
    // monitor's refresh() notices the change.
    probe.grantAll(true);
    EXPECT_TRUE(vm.showsScreenCaptureWarning());
    EXPECT_TRUE(vm.showsHotkeyWarning());
    permissions.refresh();
    EXPECT_FALSE(vm.showsScreenCaptureWarning());
    EXPECT_FALSE(vm.showsHotkeyWarning());
}

TEST_F(OverlaySettingsTest, WidgetSwitchesShowAndWriteTheConfiguration)
{
    auto& vm = page();
    // The check comes first because front() on an empty list is undefined.
    ASSERT_EQ(vm.widgetRows().size(), 8);
    EXPECT_EQ(vm.widgetRows().front().toMap().value("symbol"), QStringLiteral("text.alignleft"));
    EXPECT_TRUE(vm.widgetStates().value("teamGold").toBool());
    vm.setWidgetEnabled(QStringLiteral("teamGold"), false);
    EXPECT_FALSE(vm.widgetStates().value("teamGold").toBool());
    EXPECT_FALSE(coordinator->isWidgetEnabled(OverlayWidgetKind::teamGold));
    EXPECT_EQ(OverlaySettingsViewModel::iconName(OverlayWidgetKind::allyTracker), QStringLiteral("person.3.fill"));
    EXPECT_EQ(OverlaySettingsViewModel::iconName(OverlayWidgetKind::spellTracker), QStringLiteral("bolt.shield.fill"));
}

// The page stays while the language changes: each error line reads in the new language
// only, whichever way the switch goes.
TEST_F(OverlaySettingsTest, TheErrorLineFollowsALanguageSwitchBothWays)
{
    // Three ways to an error line, none through a control of the page: the store's damage
    // callback, a layout save and an auto-start save on the coordinator. The page has to pick them
    // up from the coordinator.
    const struct {
        const char* what;
        const char* key;
        std::function<void()> fail;
    } errors[] = {
        {"layout damaged", "overlay.error.layout_damaged", [this] { store->onDamage(OverlayLayoutDamage{}); }},
        {"layout not saved", "overlay.error.layout_save_failed",
         [this] {
             store->failingModes[M::fullscreen] = true;
             coordinator->saveLayout();
         }},
        {"auto-start not saved", "overlay.error.autostart_save_failed",
         [this] {
             preferences->failSaves = true;
             coordinator->setAutoStartEnabled(true);
         }},
    };
    const struct {
        const char* from;
        const char* to;
    } switches[] = {{"de", "en"}, {"en", "de"}};
    for (const auto& error : errors) {
        for (const auto& language : switches) {
            SCOPED_TRACE(std::string(error.what) + ", " + language.from + " to " + language.to);
            // A new page and coordinator, so that no error of the previous round is still shown.
            // The scripted failures are lifted as well and return only when fail() asks for them.
            model.reset();
            coordinator.reset();
            store->failingModes.clear();
            preferences->failSaves = false;
            auto& vm = page();
            vm.setLocale(QString::fromLatin1(language.from));
            error.fail();
            const QString before = AppStringCatalog::localized(error.key, QString::fromLatin1(language.from));
            const QString after = AppStringCatalog::localized(error.key, QString::fromLatin1(language.to));
            // If a key had the same text in both languages, the comparison after the switch would
            // pass without proving anything.
            ASSERT_NE(before, after);
            EXPECT_EQ(vm.errorText(), before);
            int changes = 0;
            // Connected after the failure, so that the one signal counted is that of the language
            // switch.
            QObject::connect(&vm, &OverlaySettingsViewModel::errorTextChanged, [&] { ++changes; });
            vm.setLocale(QString::fromLatin1(language.to));
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(vm.errorText(), after);
        }
    }
}

// A layout that could not be stored is said in the group whose control asked for the
// save, one line in each group that asked, and the overlay's own saves in the control
// group; the auto-start flag has its own line. The layout's next save that works takes
// every layout line away, and leaves the auto-start line to its own store.
TEST_F(OverlaySettingsTest, EachFailedSaveIsSaidInTheGroupThatAskedForIt)
{
    // place is the group's key in errorTexts(). The last two rows act on the coordinator, with no
    // control of the page involved, and their line belongs in the control group.
    const struct {
        const char* control;
        const char* place;
        std::function<void(OverlaySettingsViewModel&)> act;
    } rows[] = {
        {"a widget's switch", "widgets", [](auto& vm) { vm.setWidgetEnabled(QStringLiteral("teamGold"), false); }},
        {"the transparency", "appearance",
         [](auto& vm) {
             vm.setGlassOpacity(0.5);
             vm.storeGlassOpacity();
         }},
        {"a captured edit key", "hotkeys", [](auto& vm) { vm.recordEditHotkey(20, 0x120000); }},
        {"apply", "hotkeys", [](auto& vm) { vm.applyHotkeys(); }},
        {"the layout's reset", "control", [this](auto&) { coordinator->resetLayout(); }},
        {"leaving edit mode in the overlay", "control",
         [this](auto&) {
             // Edit mode needs a shown overlay, hence the launch and the settling. The first
             // toggle enters it and the second leaves it, which saves the layout.
             coordinator->launchOverlay(std::nullopt);
             settle();
             coordinator->toggleEditMode();
             coordinator->toggleEditMode();
         }},
    };
    const QString notSaved = QStringLiteral("The overlay layout could not be saved.");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        model.reset();
        coordinator.reset();
        store->failingModes.clear();
        preferences->failSaves = false;
        auto& vm = page();
        vm.setLocale(QStringLiteral("en"));
        // Set only once the page stands. One mode that cannot be written is enough for the line,
        // also for the hot keys, which go into every mode.
        store->failingModes[M::fullscreen] = true;
        row.act(vm);
        // The whole map is compared, so a line that also turned up in a group that did not ask
        // would fail here.
        EXPECT_EQ(vm.errorTexts(), (QVariantMap{{QString::fromLatin1(row.place), notSaved}}));
        EXPECT_EQ(vm.hotkeyNotice(), QString()) << "nothing is confirmed as applied";

        // A second failure elsewhere adds its own line; the auto-start flag has its own.
        vm.setWidgetEnabled(QStringLiteral("statsPanel"), false);
        preferences->failSaves = true;
        vm.setAutoStart(true);
        // The new failures must not push out the first line. In the row whose group is widgets
        // already, both layout checks look at the same line.
        EXPECT_EQ(vm.errorTexts().value(QString::fromLatin1(row.place)), notSaved);
        EXPECT_EQ(vm.errorTexts().value(QStringLiteral("widgets")), notSaved);
        EXPECT_EQ(vm.errorTexts().value(QStringLiteral("autoStart")),
                  QStringLiteral("The auto-start setting could not be saved."));

        store->failingModes.clear();
        // The layout can be stored again, and one successful save from the hot-key group clears
        // the lines of the other layout groups too. The preferences still fail, so the auto-start
        // line has to remain.
        vm.applyHotkeys();
        EXPECT_EQ(vm.hotkeyNotice(), QStringLiteral("Hot keys applied."));
        EXPECT_EQ(vm.errorTexts().keys(), QStringList{QStringLiteral("autoStart")});
        preferences->failSaves = false;
        // Only a save that reaches the preferences removes the auto-start line; after it no error
        // is left in the joined text.
        vm.setAutoStart(false);
        EXPECT_EQ(vm.errorText(), QString());
    }
}
