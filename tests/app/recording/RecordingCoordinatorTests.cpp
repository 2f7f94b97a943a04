// The recording coordinator over a scripted settings store and hot-key service, and the
// real recording service over a stand-in game, window and capturer, in virtual time.

#include "tests/app/recording/RecordingTestSupport.h"

using namespace lumarok;
using namespace recordingtest;

TEST_F(RecordingCoordinatorTest, RegistersTheKeysOfTheStoredSettingsAtOnce)
{
    {
        // The inner scope ends this coordinator before the stored settings and the hot-key fake
        // are replaced for the second one.
        const auto coordinator = makeCoordinator();
        EXPECT_EQ(coordinator->settings(), RecordingSettings{});
        ASSERT_EQ(hotkeys->registrations.size(), 1u);
        EXPECT_EQ(hotkeys->grabbedKeys, 2);
        EXPECT_FALSE(coordinator->isRecording());
        EXPECT_FALSE(coordinator->lastErrorMessage());
    }
    RecordingSettings disabled;
    disabled.isEnabled = false;
    stored = disabled;
    // A fresh fake starts its own count, so the 0 below comes from the disabled settings alone and
    // not from keys the first coordinator grabbed.
    hotkeys = std::make_shared<FakeRecordingHotkeys>();
    const auto coordinator = makeCoordinator();
    EXPECT_FALSE(coordinator->settings().isEnabled);
    EXPECT_EQ(hotkeys->grabbedKeys, 0);
}

TEST_F(RecordingCoordinatorTest, EqualSettingsAreSavedAndRegisteredWithoutAChangeSignal)
{
    const auto coordinator = makeCoordinator();
    int changes = 0;
    QObject::connect(coordinator.get(), &RecordingCoordinator::settingsChanged, [&] { ++changes; });
    coordinator->updateSettings(RecordingSettings{});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(storeView->saves, 1);
    // One registration from the construction and one from the update: equal settings hold back the
    // signal, not the save or the registration.
    EXPECT_EQ(hotkeys->registrations.size(), 2u);

    RecordingSettings other;
    other.startKeyCode = 14;
    coordinator->updateSettings(other);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(storeView->stored, other);
    EXPECT_EQ(hotkeys->registrations.back(), other);
}

TEST_F(RecordingCoordinatorTest, ASaveErrorOutlastsAStartAndAStopAndGoesWithTheNextSave)
{
    // Set before the coordinator is made; once it exists, the test switches the store itself
    // through storeView.
    failSaving = true;
    const auto coordinator = makeCoordinator();
    RecordingSettings disabled;
    disabled.isEnabled = false;
    coordinator->updateSettings(disabled);
    // The page's own text; the store's words go to the log.
    EXPECT_TRUE(coordinator->settingsSaveFailed());
    // A failed save has a flag of its own and leaves the general error message empty, so the start
    // and stop below cannot wipe it along with their own errors.
    EXPECT_FALSE(coordinator->lastErrorMessage());
    EXPECT_EQ(log.countLinesContaining(
                  "[quillmore.Lumarok/RecordingCoordinator] error: Aufnahme-Einstellungen speichern fehlgeschlagen: "
                  "Datenträger voll"),
              1);
    EXPECT_EQ(hotkeys->grabbedKeys, 0) << "the keys follow the settings in memory";

    // The state changes only when the start has finished.
    coordinator->startRecording();
    EXPECT_FALSE(coordinator->isRecording());
    settle(*coordinator);
    EXPECT_TRUE(coordinator->isRecording());
    EXPECT_FALSE(coordinator->lastErrorMessage());

    // Each round moves virtual time exactly to the next scheduled work, then waits for the output,
    // because a tick that finds a capture still under way is skipped. The stop then has frames to
    // save.
    for (int tick = 0; tick < 3; ++tick) {
        scheduler.advance(*scheduler.nextDelay());
        coordinator->recordingService().streamOutput()->waitUntilIdle();
    }
    coordinator->stopRecording();
    settle(*coordinator);
    EXPECT_FALSE(coordinator->isRecording());
    ASSERT_TRUE(coordinator->lastSavedURL().isLocalFile());
    EXPECT_TRUE(std::filesystem::exists(coordinator->lastSavedURL().toLocalFile().toStdString()));
    // A recording tells nothing of the settings: they are still not stored.
    EXPECT_TRUE(coordinator->settingsSaveFailed());

    storeView->failSaving = false;
    // These settings equal those already in memory. They must still reach the store, or a failed
    // save could not be made good by saving again.
    coordinator->updateSettings(disabled);
    EXPECT_FALSE(coordinator->settingsSaveFailed());
    EXPECT_EQ(storeView->stored, disabled);
}

TEST_F(RecordingCoordinatorTest, AKeyAfterTheCoordinatorIsGoneDoesNothing)
{
    auto coordinator = makeCoordinator();
    // Pressed, then the coordinator goes before the queued start runs.
    hotkeys->onStartHotkeyPressed();
    // The start is still queued here; the event loop below runs with its coordinator already
    // destroyed.
    coordinator.reset();
    QCoreApplication::processEvents();
    // The fixture keeps the hot-key fake alive, so its handlers can still be called and must not
    // touch the destroyed coordinator.
    hotkeys->onStopHotkeyPressed();
    hotkeys->onStartHotkeyPressed();
    QCoreApplication::processEvents();
    // Work on the runner may post back to the main thread, so the events are processed once more
    // after it; otherwise the log could be counted too early.
    runner.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.countLinesContaining("Aufnahme gestartet"), 0);
    EXPECT_EQ(log.countLinesContaining("Aufnahme starten"), 0);
}

TEST_F(RecordingCoordinatorTest, AKeyStartsOnTheNextTurnOfTheMainThread)
{
    const auto coordinator = makeCoordinator();
    hotkeys->onStartHotkeyPressed();
    EXPECT_FALSE(coordinator->recordingService().isBusy()) << "the key handler only queues the start";
    QCoreApplication::processEvents();
    // The service counts as busy while the start is still under way; isRecording is checked after
    // settle has let it finish.
    EXPECT_TRUE(coordinator->recordingService().isBusy());
    settle(*coordinator);
    EXPECT_TRUE(coordinator->isRecording());
}

// The page's orange line goes as the stop begins, by hand or by key, not only when the
// movie has been finished: the recording no longer goes on.
TEST_F(RecordingCoordinatorTest, AStopTakesAwayTheFailingCapturesAsItBegins)
{
    const struct {
        const char* name;
        bool byKey;
    } stops[] = {{"by hand", false}, {"by key", true}};
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        // The flag outlives a round: the first one leaves it true, and the second needs working
        // captures to start with.
        capturesFail->store(false);
        // A new coordinator for each round, so a saved movie or a cleared flag from the stop by
        // hand cannot pass for the result of the stop by key.
        const auto coordinator = makeCoordinator();
        coordinator->startRecording();
        settle(*coordinator);
        ASSERT_TRUE(coordinator->isRecording());
        // A few frames, then none.
        for (int tick = 0; tick < 3; ++tick) {
            scheduler.advance(*scheduler.nextDelay());
            coordinator->recordingService().streamOutput()->waitUntilIdle();
        }
        capturesFail->store(true);
        ASSERT_TRUE(recordUntil(*coordinator, [&] { return coordinator->capturesFailing(); }));

        // Tells three outcomes apart: empty when the failing state was never cleared, false when
        // it was cleared with the service already idle, true when the stop was still under way.
        std::optional<bool> clearedDuringTheStop;
        QObject::connect(coordinator.get(), &RecordingCoordinator::capturesFailingChanged, [&] {
            if (!coordinator->capturesFailing())
                clearedDuringTheStop = coordinator->recordingService().isBusy();
        });
        if (stop.byKey)
            hotkeys->onStopHotkeyPressed();
        else
            coordinator->stopRecording();
        // Completes the stop for both ways, including anything a key press has left queued.
        settle(*coordinator);

        EXPECT_EQ(clearedDuringTheStop, std::optional(true)) << "cleared only when the movie was finished, or never";
        EXPECT_FALSE(coordinator->capturesFailing());
        EXPECT_FALSE(coordinator->isRecording());
        EXPECT_TRUE(coordinator->lastSavedURL().isLocalFile()) << "the frames before are kept";
    }
}
