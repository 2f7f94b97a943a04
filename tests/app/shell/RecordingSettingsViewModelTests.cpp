// The recording page's view model over the recording coordinator of the recording tests
// (scripted settings store and hot keys, the real recording service over a stand-in game).

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/shell/RecordingSettingsViewModel.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using namespace recordingtest;

namespace {

// Keeps one coordinator and one page model per test. Knobs of the base fixture such as failSaving
// are set before page() builds the coordinator; a test that wants a second set-up resets the model
// first, then the coordinator, and calls page() again.
class RecordingPageTest : public RecordingCoordinatorTest {
protected:
    // An existing coordinator is reused, but the model is replaced on every call, so a reference
    // from an earlier call is dead after the next one. Without a catalog the model gets a null
    // pointer.
    RecordingSettingsViewModel& page(const AppStringCatalog* catalog = nullptr)
    {
        if (!coordinator)
            coordinator = makeCoordinator();
        model = std::make_unique<RecordingSettingsViewModel>(catalog);
        model->setCoordinator(coordinator.get());
        return *model;
    }
    // Work still under way is settled while the coordinator and the model both exist. The model
    // goes next because it was given a plain pointer to the coordinator.
    ~RecordingPageTest() override
    {
        if (coordinator)
            settle(*coordinator);
        model.reset();
        coordinator.reset();
    }

    std::unique_ptr<RecordingCoordinator> coordinator;
    std::unique_ptr<RecordingSettingsViewModel> model;
};

} // namespace

TEST_F(RecordingPageTest, CapturedKeysStayInTheCopyUntilApplied)
{
    auto& vm = page();
    // Counted after page(), so that registrations made while setting up do not matter and only new
    // ones would show.
    const auto registered = hotkeys->registrations.size();
    vm.recordStartHotkey(14, 0x40000);
    vm.recordStopHotkey(15, 0x80000);
    EXPECT_EQ(vm.startKeyCode(), 14);
    // The modifiers are read as a double; 0x80000 is 524288, which a double holds exactly.
    EXPECT_EQ(vm.stopModifiers(), double(0x80000));
    EXPECT_EQ(coordinator->settings(), RecordingSettings{});
    EXPECT_EQ(storeView->saves, 0);
    EXPECT_EQ(hotkeys->registrations.size(), registered);

    // One apply() has to reach three places with the same value: the coordinator's settings, the
    // store and the hot key registration. Comparing each with the whole copy also covers the
    // fields that were not touched.
    vm.apply();
    EXPECT_EQ(coordinator->settings(), vm.workingCopy());
    EXPECT_EQ(storeView->stored, vm.workingCopy());
    EXPECT_EQ(hotkeys->registrations.back(), vm.workingCopy());
    EXPECT_EQ(coordinator->settings().startKeyCode, 14);
}

TEST_F(RecordingPageTest, TheSwitchAppliesTheWholeCopy)
{
    auto& vm = page();
    vm.recordStopHotkey(15, 0x80000);
    vm.setEnabled(false);
    // Built from the defaults plus the three changed fields. The stop key was captured but never
    // applied, so finding it in the result shows that the switch sends the pending keys along.
    RecordingSettings expected;
    expected.isEnabled = false;
    expected.stopKeyCode = 15;
    expected.stopModifiers = 0x80000;
    EXPECT_EQ(coordinator->settings(), expected);
    EXPECT_EQ(storeView->stored, expected);
    EXPECT_EQ(hotkeys->registrations.back(), expected);
    // The disabled settings are still handed to the registration, as the line above shows, but no
    // key may stay grabbed for them.
    EXPECT_EQ(hotkeys->grabbedKeys, 0);
    EXPECT_FALSE(vm.canStart());
}

TEST_F(RecordingPageTest, AChangeOfTheCoordinatorsSettingsReplacesTheCopy)
{
    auto& vm = page();
    vm.recordStartHotkey(14, 0x40000);
    // Leaves the start key at its default, so the comparison fails if the unapplied 14 survives in
    // the copy. An outside change wins over pending edits; the two are not merged.
    RecordingSettings other;
    other.stopKeyCode = 2;
    coordinator->updateSettings(other);
    EXPECT_EQ(vm.workingCopy(), other);
}

TEST_F(RecordingPageTest, TheErrorLineLooksUpOnlyKeysOfTheCatalog)
{
    // A failed save leaves the coordinator's key for it.
    const AppStringCatalog catalog({{"settings.recording.error.save_failed", {{"en", "Not saved here"}}}});
    const AppStringCatalog other({{"settings.recording.error.no_display", {{"en", "No display here"}}}});
    const AppStringCatalog empty({});
    struct Case {
        const AppStringCatalog* catalog;
        QString shown;
    };
    // A catalog that has the key gives its text. One that holds a different key and one that is
    // empty both fall back to the key itself, so the line is never blank after a failure.
    for (const Case& c : {Case{&catalog, "Not saved here"}, Case{&other, "settings.recording.error.save_failed"},
                          Case{&empty, "settings.recording.error.save_failed"}}) {
        SCOPED_TRACE(c.shown.toStdString());
        model.reset();
        coordinator.reset();
        // Must be set before page() makes the coordinator with its store. Once those exist, the
        // switch is storeView->failSaving, as the next test uses it.
        failSaving = true;
        auto& vm = page(c.catalog);
        EXPECT_EQ(vm.settingsErrorText(), QString());
        vm.apply();
        EXPECT_EQ(vm.settingsErrorText(), c.shown);
    }
}

// A save that failed is said where it was asked for, never confirmed as applied, and its
// line goes with the next save that works, whichever control asked for it.
TEST_F(RecordingPageTest, AFailedSaveIsSaidWhereItWasAskedForUntilASaveWorks)
{
    failSaving = true;
    auto& vm = page(&AppStringCatalog::shared());
    vm.setLocale(QStringLiteral("en"));
    const QString notSaved = QStringLiteral("The recording settings could not be saved.");

    vm.apply();
    EXPECT_EQ(vm.settingsErrorText(), notSaved);
    EXPECT_TRUE(vm.settingsErrorAtApply());
    EXPECT_EQ(vm.hotkeyNotice(), QString()) << "nothing was applied to the disk";

    // This save fails too, and the same words now belong to the switch: settingsErrorAtApply()
    // tells the page which control should carry the line.
    vm.setEnabled(false);
    EXPECT_EQ(vm.settingsErrorText(), notSaved);
    EXPECT_FALSE(vm.settingsErrorAtApply()) << "the line moves to the switch";

    storeView->failSaving = false;
    vm.apply();
    EXPECT_EQ(vm.settingsErrorText(), QString());
    EXPECT_EQ(vm.hotkeyNotice(), QStringLiteral("Hot keys applied."));
    // The switch's change outlived its own failed save. It stayed in the working copy, and the
    // successful apply() wrote it along with the rest.
    EXPECT_FALSE(storeView->stored->isEnabled);
}

// The store's own words ("Datenträger voll") never reach the page: a failed save reads in
// the page's language, also after a change of language, which the page announces.
TEST_F(RecordingPageTest, AFailedSaveReadsInThePagesLanguageBothWays)
{
    const struct {
        const char* failedIn;
        const char* shownIn;
        const char* shown;
    } cases[] = {
        {"de", "en", "The recording settings could not be saved."},
        {"en", "de", "Die Aufnahme-Einstellungen konnten nicht gespeichert werden."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        model.reset();
        coordinator.reset();
        failSaving = true;
        auto& vm = page(&AppStringCatalog::shared());
        vm.setLocale(QString::fromLatin1(c.failedIn));
        vm.apply();
        int changes = 0;
        // Connected after the failed apply(), so the count leaves out the signal for the error
        // itself. Exactly one is expected for the change of language that follows.
        QObject::connect(&vm, &RecordingSettingsViewModel::settingsErrorChanged, [&] { ++changes; });
        vm.setLocale(QString::fromLatin1(c.shownIn));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(vm.settingsErrorText(), QString::fromUtf8(c.shown));
    }
}

// The game runs but its window is minimised (not mapped): the start fails with words of
// its own, not "no game window", in the page's language.
TEST_F(RecordingPageTest, AStartWhileTheGameWindowIsMinimisedSaysSoInThePagesLanguage)
{
    const struct {
        const char* language;
        const char* shown;
    } cases[] = {
        {"en", "The game is running, but its window gives no picture (is it minimised?). Bring it back on screen and "
               "try again."},
        {"de", "Das Spiel läuft, aber sein Fenster liefert kein Bild (ist es minimiert?). Hol es wieder auf den "
               "Bildschirm und versuche es erneut."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        model.reset();
        coordinator.reset();
        // Set before page(), so that the coordinator built there already meets a window without a
        // picture.
        gameWindowViewable = false;
        auto& vm = page(&AppStringCatalog::shared());
        vm.setLocale(QString::fromLatin1(c.language));
        vm.start();
        // The start finishes asynchronously; its error can be read once the coordinator has
        // settled.
        settle(*coordinator);
        EXPECT_FALSE(coordinator->isRecording());
        // The coordinator holds a language-free key and the page turns it into words, which is why
        // this expectation is the same for both languages.
        EXPECT_EQ(coordinator->lastErrorMessageText().toStdString(), "settings.recording.error.game_window_unmapped");
        EXPECT_EQ(vm.errorText().toStdString(), c.shown);
    }
}

TEST_F(RecordingPageTest, StartAndStopTakeAPressOnlyWhenNothingOfThePageIsUnderWay)
{
    struct Case {
        bool enabled;
        bool recording;
        bool underWay;
        RecordingButtons buttons;
    };
    // The expected pair is start, then stop. Stop stays available when recording is switched off
    // during a recording ({false, true, false} gives {false, true}), so a running one can still be
    // ended. Work under way turns both off whatever the other two say.
    for (const Case& c : {Case{true, false, false, {true, false}}, Case{false, false, false, {false, false}},
                          Case{true, true, false, {false, true}}, Case{false, true, false, {false, true}},
                          Case{true, false, true, {false, false}}, Case{true, true, true, {false, false}}}) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.recording << c.underWay);
        EXPECT_EQ(recordingButtons(c.enabled, c.recording, c.underWay), c.buttons);
    }

    // A start pressed here keeps both buttons off until it has finished; a second press
    // in that time starts nothing.
    auto& vm = page();
    ASSERT_TRUE(vm.canStart());
    vm.start();
    // Checked before settle(), while the start is still pending. Settling first would miss the
    // span in which a second press has to be ignored.
    EXPECT_FALSE(vm.canStart());
    EXPECT_FALSE(vm.canStop());
    vm.start();
    settle(*coordinator);
    EXPECT_TRUE(coordinator->isRecording());
    EXPECT_FALSE(vm.canStart());
    EXPECT_TRUE(vm.canStop());
    EXPECT_EQ(log.countLinesContaining("Aufnahme gestartet"), 1);

    for (int tick = 0; tick < 3; ++tick) {
        // Virtual time moves to the next scheduled tick, and the wait lets the stream output
        // finish that tick's work before the following one or the stop. nextDelay() is
        // dereferenced, so a tick must be pending while recording.
        scheduler.advance(*scheduler.nextDelay());
        coordinator->recordingService().streamOutput()->waitUntilIdle();
    }
    vm.stop();
    EXPECT_FALSE(vm.canStop());
    EXPECT_FALSE(vm.canStart());
    settle(*coordinator);
    EXPECT_FALSE(coordinator->isRecording());
    EXPECT_TRUE(vm.canStart());
    // The middle of the file name is left open; just the prefix and the extension are fixed.
    EXPECT_TRUE(vm.lastSavedFileName().startsWith(QStringLiteral("lumarok-")));
    EXPECT_TRUE(vm.lastSavedFileName().endsWith(QStringLiteral(".mov")));
}
