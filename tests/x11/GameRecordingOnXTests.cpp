// The recording service on an X server of the test's own: a painted test window with a
// stand-in pid is the game's window; time is virtual and each tick's capture finishes
// before the next tick.

#include <fstream>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/recording/GameRecordingService.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestXWindows.h"

using namespace lumarok;

namespace {

constexpr std::int32_t gamePid = 4242;

class GameApplications final : public RunningApplicationList {
public:
    bool gameRunning = true;
    std::vector<RunningApplication> runningApplications() const override
    {
        if (!gameRunning)
            return {};
        RunningApplication game;
        game.processIdentifier = gamePid;
        game.processName = "League of Legends";
        return {game};
    }
};

QImage filled(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GameRecordingOnX : public ::testing::Test {
protected:
    // 2025-03-07T18:04:05Z
    static constexpr std::int64_t startSeconds = 1741370645;

    void SetUp() override
    {
        window = windows.stack({{0, 0, windowSize.width(), windowSize.height(), gamePid}})[0];
        windows.paint(window, filled(windowSize, firstColour));
        makeService();
    }

    void makeService(RecordingEncoderSettings encoder = {})
    {
        service.reset();
        GameRecordingService::Platform platform;
        platform.applications = applications;
        platform.scheduler = &scheduler;
        platform.runner = &runner;
        platform.folder = folder.path() / "Lumarok";
        platform.encoder = std::move(encoder);
        service = std::make_unique<GameRecordingService>(std::move(platform));
        QObject::connect(service.get(), &GameRecordingService::operationFinished, [this] { ++operations; });
    }

    // Lets the work on the runner and the calls queued to the main thread finish.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        do {
            runner.waitForDone();
            QCoreApplication::processEvents();
        } while (service->isBusy() && waited.elapsed() < 30000);
        ASSERT_FALSE(service->isBusy());
    }

    // The recording's own end comes from a thread of the output through the main thread's
    // queue.
    void waitUntilEnded()
    {
        QElapsedTimer waited;
        waited.start();
        while (service->isRecording() && !service->isBusy() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }

    // Moves virtual time on tick by tick, letting each tick's capture finish; `paint` is
    // called before each tick.
    void record(std::chrono::milliseconds duration, const std::function<void(int)>& paint = {})
    {
        const auto end = scheduler.now() + duration;
        for (int tick = 0; service->isRecording() && scheduler.nextDelay(); ++tick) {
            const auto delay = *scheduler.nextDelay();
            if (scheduler.now() + delay > end)
                break;
            if (paint)
                paint(tick);
            scheduler.advance(delay);
            if (auto* output = service->streamOutput())
                output->waitUntilIdle();
        }
        scheduler.advance(std::chrono::duration_cast<Scheduler::Duration>(end - scheduler.now()));
    }

    std::filesystem::path recordingFolder() const { return folder.path() / "Lumarok"; }

    const QSize windowSize{481, 361}; // a game window is wider than 400 and taller than 300
    const QColor firstColour{200, 40, 30};
    testsupport::LogCapture log;
    testsupport::TemporaryFolder folder;
    testsupport::TestWindows windows;
    std::uint32_t window = 0;
    std::shared_ptr<GameApplications> applications = std::make_shared<GameApplications>();
    ManualScheduler scheduler{Scheduler::WallTime(std::chrono::seconds(startSeconds))};
    BackgroundRunner runner{4};
    std::unique_ptr<GameRecordingService> service;
    int operations = 0;
};

} // namespace

TEST_F(GameRecordingOnX, RecordsTheGameWindowIntoAPlayableMovie)
{
    service->startRecording();
    settle();
    ASSERT_TRUE(service->isRecording());
    EXPECT_FALSE(service->lastErrorMessage());
    EXPECT_EQ(log.countLinesContaining("[quillmore.Lumarok/GameRecording] info: Aufnahme gestartet"), 1);

    record(std::chrono::milliseconds(1000), [&](int tick) {
        // The first frame keeps the first colour; later ones change.
        if (tick > 0)
            windows.paint(window, filled(windowSize, QColor(20, (tick * 8) % 256, 200)));
    });
    service->stopRecording();
    settle();

    EXPECT_FALSE(service->isRecording());
    EXPECT_FALSE(service->lastErrorMessage());
    ASSERT_TRUE(service->lastSavedURL());
    EXPECT_EQ(*service->lastSavedURL(), recordingFolder() / "lumarok-2025-03-07T18-04-05Z.mov");
    EXPECT_EQ(filesIn(recordingFolder()), std::vector<std::string>{"lumarok-2025-03-07T18-04-05Z.mov"});
    EXPECT_EQ(log.countLinesContaining("info: Aufnahme gespeichert"), 1);

    const RecordingMovieInfo movie = inspectRecordingMovie(*service->lastSavedURL());
    EXPECT_EQ(movie.streamCount, 1);
    EXPECT_EQ(movie.audioStreamCount, 0);
    EXPECT_TRUE(movie.isH264);
    EXPECT_EQ(movie.width, 480);
    EXPECT_EQ(movie.height, 360);
    EXPECT_EQ(movie.startTimeMs, 0);
    EXPECT_GE(movie.frameCount, 29);
    EXPECT_LE(movie.frameCount, 31);
    EXPECT_EQ(movie.frameCount, movie.packetCount) << "every frame written is shown";
    EXPECT_NEAR(static_cast<double>(movie.durationMs), 1000.0, 60.0);
    ASSERT_FALSE(movie.firstFrame.isNull());
    const QColor centre = movie.firstFrame.pixelColor(240, 180);
    EXPECT_NEAR(centre.red(), firstColour.red(), 12);
    EXPECT_NEAR(centre.green(), firstColour.green(), 12);
    EXPECT_NEAR(centre.blue(), firstColour.blue(), 12);
}

TEST_F(GameRecordingOnX, FailuresLeaveNoFileAndKeepTheLastSavedMovie)
{
    enum class Case { noGameWindow, noFolder, encoderSetUpFails, stopBeforeFirstFrame, windowDestroyed };
    struct Row {
        Case which;
        const char* name;
        std::optional<QString> message;
        bool keepsFrames;
    };
    const Row rows[] = {
        {Case::noGameWindow, "no game window", QStringLiteral("settings.recording.error.no_game_window"), false},
        {Case::noFolder, "a file where the folder goes", QStringLiteral("settings.recording.error.write_failed"), false},
        {Case::encoderSetUpFails, "encoder set-up fails", QStringLiteral("settings.recording.error.write_failed"), false},
        {Case::stopBeforeFirstFrame, "stop before the first frame", QStringLiteral("settings.recording.error.no_frames"),
         false},
        {Case::windowDestroyed, "window destroyed mid-way", std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(recordingFolder());
        applications->gameRunning = true;
        windows.clear();
        window = windows.stack({{0, 0, windowSize.width(), windowSize.height(), gamePid}})[0];
        windows.paint(window, filled(windowSize, firstColour));
        makeService(row.which == Case::encoderSetUpFails ? RecordingEncoderSettings{.encoderName = "no-such-encoder"}
                                                         : RecordingEncoderSettings{});

        // A movie saved before, which a failure must not take away.
        service->startRecording();
        settle();
        record(std::chrono::milliseconds(100));
        if (row.which == Case::encoderSetUpFails) {
            waitUntilEnded();
            settle();
            EXPECT_FALSE(service->lastSavedURL());
            EXPECT_FALSE(service->isRecording()) << "a failing encoder ends the recording at once";
            EXPECT_EQ(service->lastErrorMessage(), row.message);
            EXPECT_TRUE(filesIn(recordingFolder()).empty());
            continue;
        }
        service->stopRecording();
        settle();
        ASSERT_TRUE(service->lastSavedURL());
        const std::filesystem::path before = *service->lastSavedURL();
        scheduler.advance(std::chrono::seconds(1));
        std::vector<std::string> expectedFiles = filesIn(recordingFolder());
        std::filesystem::path expectedName;

        switch (row.which) {
        case Case::noGameWindow:
            applications->gameRunning = false;
            service->startRecording();
            break;
        case Case::noFolder:
            std::filesystem::remove_all(recordingFolder());
            { std::ofstream(recordingFolder()) << "not a folder"; }
            expectedFiles.clear();
            service->startRecording();
            break;
        case Case::stopBeforeFirstFrame:
            service->startRecording();
            settle();
            ASSERT_TRUE(service->isRecording());
            service->stopRecording();
            break;
        case Case::windowDestroyed:
            expectedName = makeOutputURL(recordingFolder(), scheduler.wallNow());
            expectedFiles.push_back(expectedName.filename().string());
            service->startRecording();
            settle();
            record(std::chrono::milliseconds(200));
            windows.destroy(window);
            record(std::chrono::milliseconds(100));
            waitUntilEnded();
            break;
        case Case::encoderSetUpFails:
            break;
        }
        settle();

        EXPECT_FALSE(service->isRecording());
        EXPECT_EQ(service->lastErrorMessage(), row.message);
        if (row.keepsFrames) {
            ASSERT_TRUE(service->lastSavedURL());
            EXPECT_EQ(*service->lastSavedURL(), expectedName);
            const RecordingMovieInfo movie = inspectRecordingMovie(*service->lastSavedURL());
            EXPECT_GE(movie.frameCount, 5);
        } else {
            EXPECT_EQ(service->lastSavedURL(), std::optional(before));
        }
        std::sort(expectedFiles.begin(), expectedFiles.end());
        if (row.which == Case::noFolder)
            EXPECT_TRUE(std::filesystem::is_regular_file(recordingFolder()));
        else
            EXPECT_EQ(filesIn(recordingFolder()), expectedFiles) << "no half-written or temporary file";
    }
}

TEST_F(GameRecordingOnX, TwoRecordingsInOneSecondKeepBothFiles)
{
    for (int i = 0; i < 2; ++i) {
        service->startRecording();
        settle();
        record(std::chrono::milliseconds(100));
        service->stopRecording();
        settle();
    }
    EXPECT_EQ(filesIn(recordingFolder()), (std::vector<std::string>{"lumarok-2025-03-07T18-04-05Z-2.mov",
                                                                      "lumarok-2025-03-07T18-04-05Z.mov"}));
    EXPECT_EQ(*service->lastSavedURL(), recordingFolder() / "lumarok-2025-03-07T18-04-05Z-2.mov");
}

TEST_F(GameRecordingOnX, OneOperationAtATime)
{
    // Stop while idle: nothing happens.
    service->stopRecording();
    QCoreApplication::processEvents();
    EXPECT_EQ(operations, 0);
    EXPECT_TRUE(log.lines().empty());

    // Start twice: one recording.
    service->startRecording();
    service->startRecording();
    settle();
    EXPECT_TRUE(service->isRecording());
    service->startRecording();
    settle();
    EXPECT_EQ(operations, 1);
    EXPECT_EQ(log.countLinesContaining("Aufnahme gestartet"), 1);
    record(std::chrono::milliseconds(100));
    service->stopRecording();
    settle();
    ASSERT_TRUE(service->lastSavedURL());

    // A stop during a start runs when the start has finished.
    service->startRecording();
    service->stopRecording();
    EXPECT_TRUE(service->isBusy());
    settle();
    EXPECT_FALSE(service->isRecording());
    EXPECT_EQ(log.countLinesContaining("Aufnahme gestartet"), 2);
    EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("settings.recording.error.no_frames"));
    EXPECT_EQ(filesIn(recordingFolder()).size(), 1u);
}
