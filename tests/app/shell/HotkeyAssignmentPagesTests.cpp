// One key combination, one function: the recording page and the overlay page over the
// real recording and overlay coordinators (scripted settings store, layout store and hot
// keys), with the shared string catalog. A capture that another function holds is
// refused in the page's language and stores nothing; a pair that stored settings still
// give to two functions, and a grab that another program holds, show on the pages.

#include <string_view>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/shell/OverlaySettingsViewModel.h"
#include "app/shell/RecordingSettingsViewModel.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

namespace {

constexpr int keyE = 14;
constexpr int keyR = RecordingSettings::keyCodeR;
constexpr int keyX = RecordingSettings::keyCodeX;
constexpr int keyTab = 48;
constexpr int keyF5 = 0x60;
// Modifier masks are doubles because the pages take them so. The bits do not overlap, so adding
// works like combining: shiftCommand + capsLock is 0x120000 + 0x10000 = 0x130000. Adding a bit
// that is already in the sum would carry into the next one.
constexpr double shiftCommand = 0x120000;
constexpr double shift = 0x20000;
constexpr double control = 0x40000;
constexpr double capsLock = 0x10000;

// Holds both coordinators and both pages over the fakes. The pages get raw pointers to the
// coordinators, so the pages have to go first whenever the set is taken down.
class HotkeyPagesTest : public ::testing::Test, public recordingtest::RecordingWorld {
protected:
    ~HotkeyPagesTest() override
    {
        // The recording coordinator finishes its pending work while the pages and the overlay
        // still exist; after the resets there would be nothing left to settle.
        if (recording)
            settle(*recording);
        recordingPage.reset();
        overlayPage.reset();
        overlay.reset();
        recording.reset();
    }

    // Both coordinators and both pages, anew.
    void open()
    {
        // The same teardown order as in the destructor, so that a test may call this repeatedly.
        // The fakes in parts and the inherited stored settings stay, and what a test puts there
        // beforehand is what the new coordinators start from.
        recordingPage.reset();
        overlayPage.reset();
        overlay.reset();
        if (recording)
            settle(*recording);
        recording.reset();
        // Overlay layouts that an earlier round saved would otherwise be loaded by the new
        // coordinator, and its keys would no longer be the defaults.
        parts.store->stored.clear();
        recording = makeCoordinator();
        overlay = std::make_unique<OverlayCoordinator>(
            parts.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>()), nullptr);
        recordingPage = std::make_unique<RecordingSettingsViewModel>();
        recordingPage->setCoordinator(recording.get());
        // Each page is told of the other function's coordinator as well as its own. Without these
        // cross links a page could not name a holder on the other side, nor drop its warning when
        // the other side changes a key.
        recordingPage->setOverlayCoordinator(overlay.get());
        overlayPage = std::make_unique<OverlaySettingsViewModel>(
            OverlaySettingsViewModel::Collaborators{std::make_shared<testsupport::MemoryPreferences>(), &probe, nullptr});
        overlayPage->setCoordinator(overlay.get());
        overlayPage->setRecordingCoordinator(recording.get());
    }

    static QString name(const char* key, const char* locale)
    {
        return AppStringCatalog::localized(QString::fromLatin1(key), QString::fromLatin1(locale));
    }
    // The expected refusal: the function's name is looked up first and then put into the sentence,
    // both in the same locale, so a mix of languages would not compare equal.
    static QString taken(const char* functionKey, const char* locale)
    {
        return AppStringCatalog::formatted(QStringLiteral("settings.hotkeys.taken"), QString::fromLatin1(locale),
                                           {name(functionKey, locale)});
    }

    testsupport::FakeOverlayParts parts;
    permissiontest::FakePermissionProbe probe;
    // Declared coordinators first and pages last, so that even plain member destruction, which
    // runs in reverse, would end the pages before the coordinators they point to.
    std::unique_ptr<RecordingCoordinator> recording;
    std::unique_ptr<OverlayCoordinator> overlay;
    std::unique_ptr<RecordingSettingsViewModel> recordingPage;
    std::unique_ptr<OverlaySettingsViewModel> overlayPage;
};

} // namespace

TEST_F(HotkeyPagesTest, ACaptureThatAnotherFunctionHoldsIsRefusedInThePagesLanguageAndStoresNothing)
{
    // Defaults: recording start Shift+Command+R, stop Shift+Command+X; overlay edit
    // Shift+Command+E, hold Tab.
    enum class Capture { recordingStart, recordingStop, overlayEdit, overlayHold };
    // Twelve captures against the default keys. Caps Lock does not make a combination different:
    // 0x130000 is refused like 0x120000. The edit and hold keys belong to the overlay and may
    // coincide, so that row is accepted, while Control+E shares only the letter with
    // Shift+Command+E and is free.
    const struct {
        const char* what;
        Capture capture;
        int keyCode;
        double modifiers;
        const char* holderKey; // none: accepted; or the refusal of a key that types or moves
        // The hold key moved to F5 first (a key the edit and recording keys may have).
        bool holdOnF5 = false;
    } cases[] = {
        {"the edit key for recording start", Capture::recordingStart, keyE, shiftCommand,
         "settings.hotkeys.function.overlay_edit"},
        {"the edit key with Caps Lock for recording stop", Capture::recordingStop, keyE, shiftCommand + capsLock,
         "settings.hotkeys.function.overlay_edit"},
        // Tab alone types and moves: refused as such before any holder is looked for.
        {"the hold key for recording stop", Capture::recordingStop, keyTab, 0, "settings.hotkeys.needs_modifier"},
        {"the hold key on F5 for recording stop", Capture::recordingStop, keyF5, 0,
         "settings.hotkeys.function.overlay_hold", true},
        {"Shift and a letter for the edit key", Capture::overlayEdit, keyR, shift, "settings.hotkeys.needs_modifier"},
        {"a function key alone for the edit key", Capture::overlayEdit, keyF5, 0, nullptr},
        // The hold key is only watched: Tab alone is its own default.
        {"Shift+Tab for the hold key", Capture::overlayHold, keyTab, shift, nullptr},
        {"the stop key for recording start", Capture::recordingStart, keyX, shiftCommand,
         "settings.hotkeys.function.recording_stop"},
        {"the start key for the edit key", Capture::overlayEdit, keyR, shiftCommand,
         "settings.hotkeys.function.recording_start"},
        {"the stop key for the hold key", Capture::overlayHold, keyX, shiftCommand,
         "settings.hotkeys.function.recording_stop"},
        {"the edit key for the hold key", Capture::overlayHold, keyE, shiftCommand, nullptr},
        {"the edit key's letter with other modifiers for recording start", Capture::recordingStart, keyE, control,
         nullptr},
    };
    for (const char* locale : {"en", "de"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + locale);
            // A fresh set for each round, since an accepted capture changes the settings and would
            // alter who holds what in the next row.
            open();
            recordingPage->setLocale(QString::fromLatin1(locale));
            overlayPage->setLocale(QString::fromLatin1(locale));
            // Goes straight to the coordinator and before the copies below are taken. The change
            // and its save therefore belong to the starting state and are not mistaken for an
            // effect of the capture.
            if (c.holdOnF5)
                overlay->setVisibilityHotkey(keyF5, 0);
            // The two pages keep a capture in different places: the recording page in its working
            // copy until it is applied, the overlay page at once in the coordinator's
            // configuration. Both are remembered, because a refusal must leave both untouched.
            const RecordingSettings copyBefore = recordingPage->workingCopy();
            const OverlayConfiguration overlayBefore = overlay->configuration();
            const int overlaySaves = parts.store->totalSaves();
            const bool onRecordingPage = c.capture == Capture::recordingStart || c.capture == Capture::recordingStop;
            switch (c.capture) {
            case Capture::recordingStart: recordingPage->recordStartHotkey(c.keyCode, c.modifiers); break;
            case Capture::recordingStop: recordingPage->recordStopHotkey(c.keyCode, c.modifiers); break;
            case Capture::overlayEdit: overlayPage->recordEditHotkey(c.keyCode, c.modifiers); break;
            case Capture::overlayHold: overlayPage->recordVisibilityHotkey(c.keyCode, c.modifiers); break;
            }
            const QString notice = onRecordingPage ? recordingPage->hotkeyNotice() : overlayPage->hotkeyNotice();
            if (!c.holderKey) {
                // An accepted capture leaves no notice, and the place that belongs to the
                // capturing page must differ from its copy; the checks for a refusal are then
                // skipped.
                EXPECT_EQ(notice, QString());
                if (onRecordingPage)
                    EXPECT_NE(recordingPage->workingCopy(), copyBefore);
                else
                    EXPECT_NE(overlay->configuration(), overlayBefore);
                continue;
            }
            // holderKey has two readings: the needs_modifier key is a whole sentence, the others
            // are function names that go into the "taken" sentence. The string_view makes the
            // comparison one of text and not of pointers.
            const bool typing = std::string_view(c.holderKey) == "settings.hotkeys.needs_modifier";
            EXPECT_EQ(notice, typing ? name(c.holderKey, locale) : taken(c.holderKey, locale));
            EXPECT_TRUE(onRecordingPage ? recordingPage->hotkeyNoticeIsError() : overlayPage->hotkeyNoticeIsError());
            EXPECT_EQ(recordingPage->workingCopy(), copyBefore);
            // The coordinator still has the default settings, so a refused capture has not slipped
            // past the working copy into what is stored.
            EXPECT_EQ(recording->settings(), RecordingSettings{});
            EXPECT_EQ(overlay->configuration(), overlayBefore);
            EXPECT_EQ(parts.store->totalSaves(), overlaySaves);
        }
    }
    // The texts themselves, as a German user reads them.
    EXPECT_EQ(taken("settings.hotkeys.function.overlay_edit", "de"),
              "Diese Tastenkombination gehört schon zu „Overlay: Bearbeitungsmodus“. Nichts wurde geändert; wähle eine "
              "andere.");
    EXPECT_EQ(taken("settings.hotkeys.function.recording_start", "en"),
              "This combination already belongs to “Recording: start”. Nothing was changed; choose another one.");
}

// The notice has to be formed from the refusal and the current locale. Text kept as it was first
// shown would still be German after the switch to English.
TEST_F(HotkeyPagesTest, ARefusalFollowsALanguageSwitchAndAFreeCaptureClearsIt)
{
    open();
    recordingPage->setLocale(QStringLiteral("de"));
    recordingPage->recordStartHotkey(keyE, shiftCommand);
    EXPECT_EQ(recordingPage->hotkeyNotice(), taken("settings.hotkeys.function.overlay_edit", "de"));
    recordingPage->setLocale(QStringLiteral("en"));
    EXPECT_EQ(recordingPage->hotkeyNotice(), taken("settings.hotkeys.function.overlay_edit", "en"));
    // Control+E (0x40000) differs from the overlay's Shift+Command+E (0x120000), so the capture is
    // free and takes the old refusal away.
    recordingPage->recordStartHotkey(keyE, control);
    EXPECT_EQ(recordingPage->hotkeyNotice(), QString());
}

TEST_F(HotkeyPagesTest, ApplyConfirmsOnBothPages)
{
    open();
    recordingPage->setLocale(QStringLiteral("de"));
    recordingPage->recordStartHotkey(keyE, control);
    // The capture has only changed the working copy; apply() hands it to the coordinator, where
    // the last check of this half finds Control as 0x40000.
    recordingPage->apply();
    EXPECT_EQ(recordingPage->hotkeyNotice(), "Hotkeys übernommen.");
    EXPECT_FALSE(recordingPage->hotkeyNoticeIsError());
    EXPECT_EQ(recording->settings().startModifiers, 0x40000u);

    overlayPage->setLocale(QStringLiteral("en"));
    // Nothing was captured on this page. Applying unchanged keys is confirmed all the same.
    overlayPage->applyHotkeys();
    EXPECT_EQ(overlayPage->hotkeyNotice(), "Hot keys applied.");
    EXPECT_FALSE(overlayPage->hotkeyNoticeIsError());
}

TEST_F(HotkeyPagesTest, AStoredPairForTwoFunctionsShowsOnBothPagesUntilOneIsChanged)
{
    // Stored earlier: recording start on the overlay's edit key.
    RecordingSettings settings;
    // Only the key code is replaced. The modifiers stay at the default Shift+Command, which
    // together with E is exactly the overlay's default edit key.
    settings.startKeyCode = keyE;
    // Has to be set before open(), since the recording coordinator made there starts from these
    // settings.
    stored = settings;
    open();
    const QString expected[] = {
        QStringLiteral("„Overlay: Bearbeitungsmodus“ und „Aufnahme: starten“ haben dieselbe Tastenkombination. Bis du "
                       "eine davon änderst, gilt sie nur für „Overlay: Bearbeitungsmodus“."),
        QStringLiteral("“Overlay: edit mode” and “Recording: start” have the same combination. Until you change one of "
                       "them, it only serves “Overlay: edit mode”."),
    };
    recordingPage->setLocale(QStringLiteral("de"));
    overlayPage->setLocale(QStringLiteral("en"));
    EXPECT_EQ(recordingPage->hotkeyWarning(), expected[0]);
    EXPECT_EQ(overlayPage->hotkeyWarning(), expected[1]);

    int recordingWarnings = 0;
    QObject::connect(recordingPage.get(), &RecordingSettingsViewModel::hotkeyWarningChanged, [&] { ++recordingWarnings; });
    // The change is made on the overlay page, yet the recording page must signal and clear its
    // warning too: the pair is gone for both functions. At least one signal is asked for, so
    // further ones do no harm.
    overlayPage->recordEditHotkey(keyE, control);
    EXPECT_GE(recordingWarnings, 1);
    EXPECT_EQ(recordingPage->hotkeyWarning(), QString());
    EXPECT_EQ(overlayPage->hotkeyWarning(), QString());
}

TEST_F(HotkeyPagesTest, AGrabAnotherProgramHoldsShowsOnThePageThatOwnsTheKey)
{
    // Both refusals are scripted before open(), because the recording keys are grabbed without
    // further action: the warning for the stop key is already there when the pages are first read.
    hotkeys->heldElsewhere = {{RecordingSettings::keyCodeX, RecordingSettings::commandShift}};
    parts.hotkeys->editHeldElsewhere = true;
    open();
    recordingPage->setLocale(QStringLiteral("de"));
    overlayPage->setLocale(QStringLiteral("de"));
    EXPECT_EQ(recordingPage->hotkeyWarning(),
              "Der Desktop oder ein anderes Programm belegt die Kombination von „Aufnahme: stoppen“ schon, daher kommt "
              "sie nicht bei Lumarok an. Wähle eine andere.");
    // The overlay's keys are registered only while it is shown.
    EXPECT_EQ(overlayPage->hotkeyWarning(), QString());
    overlay->launchOverlay(std::nullopt);
    // The launch finishes through the event loop. Only after the queued work has run is the
    // overlay visible and its edit key tried and refused.
    QCoreApplication::processEvents();
    ASSERT_TRUE(overlay->isOverlayVisible());
    EXPECT_EQ(overlayPage->hotkeyWarning(), name("settings.overlay.hotkey.taken_elsewhere", "de"));
    // No line break means that the warning is still the single line for the stop key; a second
    // problem would have added a line.
    EXPECT_EQ(recordingPage->hotkeyWarning().count(QLatin1Char('\n')), 0) << "the overlay's key is not the recording page's";
    // Hiding the overlay gives up its keys, so the failed grab no longer matters and the warning
    // goes.
    overlay->stopOverlay();
    EXPECT_EQ(overlayPage->hotkeyWarning(), QString());
}

TEST_F(HotkeyPagesTest, RecordingLeavesTheOverlaysKeysAloneOnceTold)
{
    RecordingSettings settings;
    settings.startKeyCode = keyE;
    settings.stopKeyCode = keyTab;
    // Tab with only Caps Lock (0x10000) is to count as the reserved plain Tab (0), because Caps
    // Lock is left out of the comparison.
    settings.stopModifiers = capsLock;
    stored = settings;
    open();
    // The list takes the place of the one before. The start key E with the default 0x120000 and
    // the stop key Tab both match an entry, so neither is grabbed and the count falls to 0.
    recording->setReservedHotkeys({{keyE, 0x120000}, {keyTab, 0}});
    EXPECT_EQ(recording->hotkeyGrabs(),
              (RecordingHotkeyGrabs{RecordingHotkeyGrab::leftToOtherFunction, RecordingHotkeyGrab::leftToOtherFunction}));
    EXPECT_EQ(hotkeys->grabbedKeys, 0);
    // The overlay's edit key moves away: the start key is recording's again.
    recording->setReservedHotkeys({{keyE, 0x20000}, {keyTab, 0}});
    // With the edit key on 0x20000 the start key's 0x120000 matches nothing and is grabbed at
    // once, without new settings. Tab is still reserved, hence one grab and not two.
    EXPECT_EQ(recording->hotkeyGrabs().start, RecordingHotkeyGrab::grabbed);
    EXPECT_EQ(hotkeys->grabbedKeys, 1);
}
