// The recording coordinator over a scripted settings store and hot-key service, and the
// real recording service over a stand-in game, window and capturer, in virtual time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/recording/RecordingCoordinator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;

namespace {

constexpr std::int32_t gamePid = 77;
constexpr std::uint32_t gameWindow = 0x400001;

class FakeSettingsStore final : public RecordingSettingsStoreProtocol {
public:
    std::optional<RecordingSettings> stored;
    bool failSaving = false;
    int saves = 0;

    RecordingSettings load() const override { return stored.value_or(RecordingSettings{}); }
    void save(const RecordingSettings& settings) override
    {
        ++saves;
        if (failSaving)
            throw std::runtime_error("Datenträger voll");
        stored = settings;
    }
};

class FakeRecordingHotkeys final : public RecordingHotkeyServiceProtocol {
public:
    std::vector<RecordingSettings> registrations;
    int grabbedKeys = 0;

    void registerHotkeys(const RecordingSettings& settings) override
    {
        registrations.push_back(settings);
        grabbedKeys = settings.isEnabled ? 2 : 0;
    }
    void unregister() override { grabbedKeys = 0; }
};

class GameOnly final : public RunningApplicationList {
public:
    std::vector<RunningApplication> runningApplications() const override
    {
        RunningApplication game;
        game.processIdentifier = gamePid;
        game.processName = "League of Legends";
        return {game};
    }
};

class GameWindowOnly final : public WindowList {
public:
    std::vector<WindowInfo> windows() const override { return {{gameWindow, gamePid, QRect(0, 0, 640, 480), true}}; }
    std::optional<std::int32_t> activeWindowPid() const override { return gamePid; }
};

class PlainCapturer final : public ScreenCapturer {
public:
    QImage captureWindowRect(std::uint32_t, const QRect&) const override
    {
        QImage picture(640, 480, QImage::Format_RGBA8888);
        picture.fill(Qt::darkGreen);
        return picture;
    }
    std::optional<std::int32_t> windowOwner(std::uint32_t) const override { return gamePid; }
};

class RecordingCoordinatorTest : public ::testing::Test {
protected:
    std::unique_ptr<RecordingCoordinator> makeCoordinator()
    {
        auto store = std::make_unique<FakeSettingsStore>();
        store->stored = stored;
        store->failSaving = failSaving;
        storeView = store.get();
        GameRecordingService::Platform platform;
        platform.applications = std::make_shared<GameOnly>();
        platform.windows = std::make_shared<GameWindowOnly>();
        platform.capturer = std::make_shared<PlainCapturer>();
        platform.scheduler = &scheduler;
        platform.runner = &runner;
        platform.folder = folder.path() / "Lumarok";
        return std::make_unique<RecordingCoordinator>(std::move(store),
                                                      std::make_unique<GameRecordingService>(std::move(platform)),
                                                      hotkeys);
    }

    void settle(RecordingCoordinator& coordinator)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            runner.waitForDone();
            QCoreApplication::processEvents();
        } while (coordinator.recordingService().isBusy() && waited.elapsed() < 10000);
    }

    testsupport::LogCapture log;
    testsupport::TemporaryFolder folder;
    ManualScheduler scheduler;
    BackgroundRunner runner{2};
    std::shared_ptr<FakeRecordingHotkeys> hotkeys = std::make_shared<FakeRecordingHotkeys>();
    std::optional<RecordingSettings> stored;
    bool failSaving = false;
    FakeSettingsStore* storeView = nullptr;
};

} // namespace

TEST_F(RecordingCoordinatorTest, RegistersTheKeysOfTheStoredSettingsAtOnce)
{
    {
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
    EXPECT_EQ(hotkeys->registrations.size(), 2u);

    RecordingSettings other;
    other.startKeyCode = 14;
    coordinator->updateSettings(other);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(storeView->stored, other);
    EXPECT_EQ(hotkeys->registrations.back(), other);
}

TEST_F(RecordingCoordinatorTest, AStartClearsASaveErrorAndAStopShowsTheMovie)
{
    failSaving = true;
    const auto coordinator = makeCoordinator();
    RecordingSettings disabled;
    disabled.isEnabled = false;
    coordinator->updateSettings(disabled);
    EXPECT_EQ(coordinator->lastErrorMessage(), QStringLiteral("Datenträger voll"));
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

    for (int tick = 0; tick < 3; ++tick) {
        scheduler.advance(*scheduler.nextDelay());
        coordinator->recordingService().streamOutput()->waitUntilIdle();
    }
    coordinator->stopRecording();
    settle(*coordinator);
    EXPECT_FALSE(coordinator->isRecording());
    ASSERT_TRUE(coordinator->lastSavedURL().isLocalFile());
    EXPECT_TRUE(std::filesystem::exists(coordinator->lastSavedURL().toLocalFile().toStdString()));
}

TEST_F(RecordingCoordinatorTest, AKeyAfterTheCoordinatorIsGoneDoesNothing)
{
    auto coordinator = makeCoordinator();
    // Pressed, then the coordinator goes before the queued start runs.
    hotkeys->onStartHotkeyPressed();
    coordinator.reset();
    QCoreApplication::processEvents();
    hotkeys->onStopHotkeyPressed();
    hotkeys->onStartHotkeyPressed();
    QCoreApplication::processEvents();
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
    EXPECT_TRUE(coordinator->recordingService().isBusy());
    settle(*coordinator);
    EXPECT_TRUE(coordinator->isRecording());
}
