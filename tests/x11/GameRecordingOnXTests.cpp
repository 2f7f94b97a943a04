// The recording service on an X server of the test's own: a painted test window with a
// stand-in pid is the game's window; time is virtual and each tick's capture finishes
// before the next tick. The server runs no compositing manager: a window past the
// screen's edge is recorded by its part on the screen, and a window unmapped during a
// recording shows the recording page's line until it is mapped again.

#include <fstream>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/recording/GameRecordingService.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/shell/ShellQmlTypes.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestXWindows.h"

using namespace lumarok;

namespace {

// The test windows carry this id and the application list reports it, so the two must agree for a
// window to count as the game's.
constexpr std::int32_t gamePid = 4242;

// Lists one running game, or nothing once `gameRunning` is false. The fixture and the service
// share the object, so a test can make the game vanish without building a new service.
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

// A folder that does not exist gives an empty list, so "no files" can be checked whether or not
// the service created it. The names are sorted because a directory iterator promises no order.
std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Joins a real X server and real worker threads with a clock that moves when a test moves it.
// Starting and stopping finish in the background, so `settle` follows them; frames come from
// `record` or `recordUntil`, which step the clock from tick to tick. A test that starts a
// recording and calls neither gets no frames.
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

    // Replaces the service with a new one that has no last error or saved movie, on the same
    // clock, runner and folder. The clock is not set back and `operations` keeps its count.
    void makeService(RecordingEncoderSettings encoder = {})
    {
        // The coordinator may own the current service, so it goes first. The old service is gone
        // before its successor starts to use the same scheduler and runner.
        coordinator.reset();
        ownService.reset();
        GameRecordingService::Platform platform;
        platform.applications = applications;
        platform.scheduler = &scheduler;
        platform.runner = &runner;
        platform.folder = folder.path() / "Lumarok";
        platform.encoder = std::move(encoder);
        ownService = std::make_unique<GameRecordingService>(std::move(platform));
        // A plain pointer beside the owning one: the tests go on using `service` when
        // `makeCoordinator` moves the ownership away.
        service = ownService.get();
        QObject::connect(service, &GameRecordingService::operationFinished, [this] { ++operations; });
    }

    // The recording coordinator over the service, as the application has it.
    void makeCoordinator()
    {
        coordinator = std::make_unique<RecordingCoordinator>(std::make_unique<recordingtest::FakeSettingsStore>(),
                                                             std::move(ownService),
                                                             std::make_shared<recordingtest::FakeRecordingHotkeys>());
        // `ownService` is empty after the move, so the pointer is taken anew from the coordinator.
        service = &coordinator->recordingService();
    }

    // The game's window, painted in the first colour, in place of the one made so far.
    void replaceWindow(const testsupport::TestWindows::Spec& spec)
    {
        // Cleared first, so that the old window does not remain as a second one with the game's
        // pid.
        windows.clear();
        window = windows.stack({spec})[0];
        windows.paint(window, filled(QSize(spec.width, spec.height), firstColour));
    }

    // Lets the work on the runner and the calls queued to the main thread finish.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        // Work on the runner can queue calls to the main thread, and those can start more work, so
        // both are drained in turn until the service is idle. The body runs at least once, which
        // delivers queued calls even when the service is idle already. The limit is real time, not
        // the virtual clock.
        do {
            runner.waitForDone();
            QCoreApplication::processEvents();
        } while (service->isBusy() && waited.elapsed() < 30000);
        // A fatal assertion in a helper leaves the helper, not the test: the failure is recorded
        // and the caller goes on.
        ASSERT_FALSE(service->isBusy());
    }

    // The recording's own end comes from a thread of the output through the main thread's
    // queue.
    void waitUntilEnded()
    {
        QElapsedTimer waited;
        waited.start();
        // Also stops when the service turns busy, since the end is then an operation that `settle`
        // can wait for. It reports nothing at the time limit, so callers check the state
        // afterwards.
        while (service->isRecording() && !service->isBusy() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }

    // Moves virtual time on tick by tick, letting each tick's capture finish, until the
    // condition holds after a tick or `limit` has passed; the virtual time it took.
    std::optional<std::chrono::milliseconds> recordUntil(const std::function<bool()>& condition,
                                                         std::chrono::milliseconds limit)
    {
        // The condition is looked at after a tick and not before the first one, so a state that
        // already holds still costs one tick. The limit is checked before a tick, so the last tick
        // may land a little past it. An ended recording gives no value, like a timeout.
        const auto start = scheduler.now();
        while (service->isRecording() && scheduler.nextDelay() && scheduler.now() - start < limit) {
            scheduler.advance(*scheduler.nextDelay());
            // Asked for after every tick, because the tick may have ended the recording and its
            // output. Waiting for the output ties the frame count to virtual time instead of the
            // machine's speed.
            if (auto* output = service->streamOutput())
                output->waitUntilIdle();
            if (condition())
                return std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - start);
        }
        return std::nullopt;
    }

    // Moves virtual time on tick by tick, letting each tick's capture finish; `paint` is
    // called before each tick.
    void record(std::chrono::milliseconds duration, const std::function<void(int)>& paint = {})
    {
        // Ticks due up to and including `end` run; a later one is left for the next call. With
        // ticks 30 ms apart, 100 ms runs those at 30, 60 and 90.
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
        // Moves the clock over the remainder, 10 ms in that example, so that it stands at `end`
        // exactly, also when the recording ended early. Consecutive calls therefore add up without
        // drift.
        scheduler.advance(std::chrono::duration_cast<Scheduler::Duration>(end - scheduler.now()));
    }

    std::filesystem::path recordingFolder() const { return folder.path() / "Lumarok"; }

    // Both sides are odd on purpose of the checks below: the movie's sides are even, so 481 x 361
    // is recorded as 480 x 360.
    const QSize windowSize{481, 361}; // a game window is wider than 400 and taller than 300
    const QColor firstColour{200, 40, 30};
    testsupport::LogCapture log;
    testsupport::TemporaryFolder folder;
    testsupport::TestWindows windows;
    std::uint32_t window = 0;
    std::shared_ptr<GameApplications> applications = std::make_shared<GameApplications>();
    ManualScheduler scheduler{Scheduler::WallTime(std::chrono::seconds(startSeconds))};
    BackgroundRunner runner{4};
    // Members are destroyed in reverse order, so the service, held here or by the coordinator
    // below, goes before the scheduler and the runner it has pointers to.
    std::unique_ptr<GameRecordingService> ownService;
    // The service, the fixture's own or the coordinator's.
    GameRecordingService* service = nullptr;
    std::unique_ptr<RecordingCoordinator> coordinator;
    // Counts the service's `operationFinished` signals, which shows whether a call was carried out
    // or ignored.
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

    // The window is repainted before each tick but the first, so the frames differ and the encoder
    // has real changes to write.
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
    // The name holds the second of the start, not of the stop: the clock has moved on by 1000 ms
    // since, yet the name still says 18-04-05. Hyphens stand where the time would have colons.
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
    // One second gives about 30 frames; one more or less is allowed for the ticks at either end.
    EXPECT_GE(movie.frameCount, 29);
    EXPECT_LE(movie.frameCount, 31);
    EXPECT_EQ(movie.frameCount, movie.packetCount) << "every frame written is shown";
    EXPECT_NEAR(static_cast<double>(movie.durationMs), 1000.0, 60.0);
    ASSERT_FALSE(movie.firstFrame.isNull());
    // The middle of the 480 x 360 picture. The colour has passed through a lossy encoder, so each
    // channel may be off by up to 12.
    const QColor centre = movie.firstFrame.pixelColor(240, 180);
    EXPECT_NEAR(centre.red(), firstColour.red(), 12);
    EXPECT_NEAR(centre.green(), firstColour.green(), 12);
    EXPECT_NEAR(centre.blue(), firstColour.blue(), 12);
}

TEST_F(GameRecordingOnX, AWindowPastTheScreensEdgeIsRecordedByItsPartOnTheScreen)
{
    // The screen is 1920 x 1080. The part past its edge is black in the movie.
    const struct {
        const char* name;
        testsupport::TestWindows::Spec window;
        // In the movie's first frame, away from the pointer in the screen's middle; a black
        // line one pixel wide is not checked, the encoder blends it with its neighbours.
        QPoint onScreen;
        std::optional<QPoint> offScreen;
    } rows[] = {
        {"the screen's size, its border at the origin", {0, 0, 1920, 1080, gamePid, true, 0, false, std::nullopt, 1},
         QPoint(480, 270), std::nullopt},
        {"past the right edge", {1700, 100, 481, 361, gamePid}, QPoint(100, 180), QPoint(400, 180)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts with an empty folder, a new window and a new service, so the saved
        // movie checked below can only be this row's.
        std::filesystem::remove_all(recordingFolder());
        replaceWindow(row.window);
        makeService();

        service->startRecording();
        settle();
        ASSERT_TRUE(service->isRecording());
        record(std::chrono::milliseconds(1000));
        // A capture cut off by the screen's edge has to count as a good frame, not as a failed
        // one.
        EXPECT_FALSE(service->capturesFailing());
        service->stopRecording();
        settle();

        EXPECT_FALSE(service->lastErrorMessage()) << service->lastErrorMessage()->toStdString();
        ASSERT_TRUE(service->lastSavedURL());
        const RecordingMovieInfo movie = inspectRecordingMovie(*service->lastSavedURL());
        EXPECT_GE(movie.frameCount, 29);
        // Integer division drops the odd pixel: 481 / 2 * 2 is 480, while 1920 stays 1920. The
        // movie has the window's full size, not the size of the part on the screen.
        EXPECT_EQ(movie.width, row.window.width / 2 * 2);
        EXPECT_EQ(movie.height, row.window.height / 2 * 2);
        ASSERT_FALSE(movie.firstFrame.isNull());
        const QColor shown = movie.firstFrame.pixelColor(row.onScreen);
        EXPECT_NEAR(shown.red(), firstColour.red(), 12);
        EXPECT_NEAR(shown.green(), firstColour.green(), 12);
        EXPECT_NEAR(shown.blue(), firstColour.blue(), 12);
        // The second row's window starts at x 1700 on a screen 1920 wide, so its columns 0 to 219
        // are on the screen. Column 100 shows the window's colour; column 400 lies past the edge.
        if (row.offScreen) {
            const QColor black = movie.firstFrame.pixelColor(*row.offScreen);
            // The brightest channel decides, so a dark but coloured pixel does not pass as black.
            EXPECT_LE(std::max({black.red(), black.green(), black.blue()}), 12);
        }
        // The log belongs to the whole test, so this also covers the rows before.
        EXPECT_EQ(log.countLinesContaining("kein Bild"), 0);
    }
}

// The page as the application shows it, over the coordinator of a real recording: the
// game's window unmapped mid-way (its captures fail), then mapped again.
TEST_F(GameRecordingOnX, AWindowThatGivesNoFramesShowsTheRecordingPagesLineUntilFramesComeAgain)
{
    using namespace std::chrono_literals;
    // QML types have to be registered before a component that uses them is loaded.
    shell::registerTypes();
    makeCoordinator();
    testsupport::QmlSceneFixture scene;
    // Set before loading, so that `recorder` resolves when the view's binding is first evaluated.
    // The scene is local to the test and goes before the fixture's coordinator, so the property
    // does not outlive its object.
    scene.engine().rootContext()->setContextProperty(QStringLiteral("recorder"), coordinator.get());
    ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                    "RecordingSettingsView { coordinator: recorder; width: 1024; height: 900 }",
                                    QSize(1024, 900)));
    // Found only while it is shown.
    const auto shownLine = [&] {
        // Lets the scene take over the coordinator's latest state before looking the line up.
        scene.settle();
        return scene.findByObjectName(QStringLiteral("recordingCapturesFailingLine"));
    };
    const QString english = QStringLiteral("The game window has given no frames for a few seconds (is it minimised?). "
                                           "The recording goes on and picks up again as soon as frames come.");
    const QString german = QStringLiteral("Das Spielfenster liefert seit einigen Sekunden keine Bilder (ist es "
                                          "minimiert?). Die Aufnahme läuft weiter und nimmt wieder auf, sobald Bilder "
                                          "kommen.");

    coordinator->startRecording();
    settle();
    ASSERT_TRUE(coordinator->isRecording());
    // Half a second of good frames first: the line must be absent while captures work, and the
    // movie gets its opening frames.
    record(500ms);
    EXPECT_EQ(shownLine(), nullptr);

    // Unmapped, the window is still the game's: the recording goes on without frames.
    windows.unmap(window);
    // The time is counted from this call, which comes after the last good frame. It can therefore
    // fall short of the 2 s the log names, and the checks accept 1500 to 2000 ms.
    const auto shownAfter = recordUntil([&] { return coordinator->capturesFailing(); }, 5s);
    ASSERT_TRUE(shownAfter) << "no line within 5 s";
    EXPECT_LE(*shownAfter, 2000ms);
    EXPECT_GE(*shownAfter, 1500ms) << "one failed frame is no failing recording";
    QQuickItem* line = shownLine();
    ASSERT_NE(line, nullptr);
    // Compared as standard strings, which the test framework prints as readable text on a
    // mismatch.
    EXPECT_EQ(line->property("text").toString().toStdString(), english.toStdString());
    scene.saveShot(QStringLiteral("recording-captures-failing-en.png"));
    scene.setLocale(QStringLiteral("de"));
    // The same item is read again after the change of language, so its text has to follow the
    // locale while it is shown, without the page being loaded anew.
    EXPECT_EQ(line->property("text").toString().toStdString(), german.toStdString());
    scene.saveShot(QStringLiteral("recording-captures-failing-de.png"));
    EXPECT_TRUE(coordinator->isRecording());
    EXPECT_EQ(coordinator->lastErrorMessageText(), QString()) << "the last start's or stop's error stays";

    // Said once in the log for the whole stretch.
    record(1s);
    // One more second of failed captures keeps the state but must not repeat the warning.
    EXPECT_TRUE(coordinator->capturesFailing());
    EXPECT_EQ(log.countLinesContaining("warning: Seit 2 s kein Bild vom Spielfenster, die Aufnahme läuft weiter: "
                                       "X-Fehler 8 (BadMatch) bei GetImage"),
              1)
        << testing::PrintToString(log.lines());
    // The shorter text catches a second warning in other words, which the full line above would
    // miss.
    EXPECT_EQ(log.countLinesContaining("kein Bild"), 1);

    windows.map(window);
    // An unmapped window's contents are not kept by a server without backing store, so it is
    // painted after it is mapped again.
    windows.paint(window, filled(windowSize, firstColour));
    const auto goneAfter = recordUntil([&] { return !coordinator->capturesFailing(); }, 5s);
    ASSERT_TRUE(goneAfter) << "the line stays";
    // Recovery has no waiting time like the one before the warning: at about 30 ticks a second,
    // 100 ms leaves room for some three.
    EXPECT_LE(*goneAfter, 100ms);
    EXPECT_EQ(shownLine(), nullptr);
    EXPECT_EQ(log.countLinesContaining("info: Wieder Bilder vom Spielfenster"), 1);

    coordinator->stopRecording();
    settle();
    EXPECT_FALSE(coordinator->isRecording());
    ASSERT_TRUE(service->lastSavedURL());
    // The 500 ms before the window was unmapped give about 15 frames at that rate, so the movie
    // must still hold the part from before the gap.
    EXPECT_GE(inspectRecordingMovie(*service->lastSavedURL()).frameCount, 15);
}

// Each row but the encoder's first saves a good movie and then provokes its failure. That way a
// failure that clears the last saved URL, or leaves a stray file behind, shows up against a known
// state.
TEST_F(GameRecordingOnX, FailuresLeaveNoFileAndKeepTheLastSavedMovie)
{
    enum class Case {
        noGameWindow,
        gameWindowUnmapped,
        noFolder,
        encoderSetUpFails,
        stopBeforeFirstFrame,
        windowDestroyed
    };
    struct Row {
        Case which;
        const char* name;
        // The key of the message the service must report, or nothing where the recording ends
        // without an error.
        std::optional<QString> message;
        // True where frames were already written when the recording ended: these are saved as a
        // movie, which becomes the last saved one.
        bool keepsFrames;
    };
    const Row rows[] = {
        {Case::noGameWindow, "no game window", QStringLiteral("settings.recording.error.no_game_window"), false},
        {Case::gameWindowUnmapped, "the game's window minimised (unmapped)",
         QStringLiteral("settings.recording.error.game_window_unmapped"), false},
        {Case::noFolder, "a file where the folder goes",
         QStringLiteral("settings.recording.error.start_failed.not_a_folder"), false},
        {Case::encoderSetUpFails, "encoder set-up fails", QStringLiteral("settings.recording.error.write_failed"), false},
        {Case::stopBeforeFirstFrame, "stop before the first frame", QStringLiteral("settings.recording.error.no_frames"),
         false},
        {Case::windowDestroyed, "window destroyed mid-way", std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes what the row before left: a game that is not running, a missing or unmapped
        // window, or a plain file in the folder's place, which remove_all deletes as well.
        std::filesystem::remove_all(recordingFolder());
        applications->gameRunning = true;
        windows.clear();
        window = windows.stack({{0, 0, windowSize.width(), windowSize.height(), gamePid}})[0];
        windows.paint(window, filled(windowSize, firstColour));
        // The unknown encoder name is in force from the service's first recording, so this row
        // cannot save a movie beforehand and is checked apart.
        makeService(row.which == Case::encoderSetUpFails ? RecordingEncoderSettings{.encoderName = "no-such-encoder"}
                                                         : RecordingEncoderSettings{});

        // A movie saved before, which a failure must not take away.
        service->startRecording();
        settle();
        record(std::chrono::milliseconds(100));
        if (row.which == Case::encoderSetUpFails) {
            // The start itself goes through; the failure comes up in the output and reaches the
            // service through the main thread's queue, so the end is waited for before the checks.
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
        // File names count whole seconds. A second later the next recording gets a name of its
        // own, not the first one's with a number added.
        scheduler.advance(std::chrono::seconds(1));
        std::vector<std::string> expectedFiles = filesIn(recordingFolder());
        std::filesystem::path expectedName;

        switch (row.which) {
        case Case::noGameWindow:
            applications->gameRunning = false;
            service->startRecording();
            break;
        case Case::gameWindowUnmapped:
            windows.unmap(window);
            service->startRecording();
            break;
        case Case::noFolder:
            std::filesystem::remove_all(recordingFolder());
            { std::ofstream(recordingFolder()) << "not a folder"; }
            // The movie saved before went with the folder, so no file is expected any more.
            expectedFiles.clear();
            service->startRecording();
            break;
        case Case::stopBeforeFirstFrame:
            service->startRecording();
            // Settling finishes the start but leaves the virtual clock alone, so no tick has come
            // due and the stop finds no frames.
            settle();
            ASSERT_TRUE(service->isRecording());
            service->stopRecording();
            break;
        case Case::windowDestroyed:
            // Worked out before the start, as the name comes from the wall time at that moment and
            // the clock moves on while recording.
            expectedName = makeOutputURL(recordingFolder(), scheduler.wallNow());
            expectedFiles.push_back(expectedName.filename().string());
            service->startRecording();
            settle();
            // About six frames at 30 a second, enough for the five asked for below.
            record(std::chrono::milliseconds(200));
            windows.destroy(window);
            // The ticks after the window is gone let the service notice the loss; the recording
            // then ends by itself, with no stop called.
            record(std::chrono::milliseconds(100));
            waitUntilEnded();
            break;
        // Handled before the switch; listed to keep every case named.
        case Case::encoderSetUpFails:
            break;
        }
        // Waits for the start or stop that the row left running.
        settle();

        EXPECT_FALSE(service->isRecording());
        EXPECT_EQ(service->lastErrorMessage(), row.message);
        if (row.keepsFrames) {
            ASSERT_TRUE(service->lastSavedURL());
            EXPECT_EQ(*service->lastSavedURL(), expectedName);
            const RecordingMovieInfo movie = inspectRecordingMovie(*service->lastSavedURL());
            EXPECT_GE(movie.frameCount, 5);
        } else {
            // The URL must stay even in the row whose test code removed the movie along with its
            // folder.
            EXPECT_EQ(service->lastSavedURL(), std::optional(before));
        }
        // The list has to be in the order `filesIn` gives, and a name may have been appended to
        // it.
        std::sort(expectedFiles.begin(), expectedFiles.end());
        // `filesIn` would give an empty list for a plain file as well, so this row asks whether
        // the file is still there and was not replaced by a folder.
        if (row.which == Case::noFolder)
            EXPECT_TRUE(std::filesystem::is_regular_file(recordingFolder()));
        else
            EXPECT_EQ(filesIn(recordingFolder()), expectedFiles) << "no half-written or temporary file";
    }
}

// The starts are 100 ms apart on the virtual clock, at 18:04:05.0 and 18:04:05.1, so both ask for
// the same name and the second gets "-2".
TEST_F(GameRecordingOnX, TwoRecordingsInOneSecondKeepBothFiles)
{
    for (int i = 0; i < 2; ++i) {
        service->startRecording();
        settle();
        record(std::chrono::milliseconds(100));
        service->stopRecording();
        settle();
    }
    // In sorted order "-2.mov" comes first, because a hyphen sorts before a full stop.
    EXPECT_EQ(filesIn(recordingFolder()), (std::vector<std::string>{"lumarok-2025-03-07T18-04-05Z-2.mov",
                                                                      "lumarok-2025-03-07T18-04-05Z.mov"}));
    EXPECT_EQ(*service->lastSavedURL(), recordingFolder() / "lumarok-2025-03-07T18-04-05Z-2.mov");
}

TEST_F(GameRecordingOnX, OneOperationAtATime)
{
    // Stop while idle: nothing happens.
    service->stopRecording();
    // Gives a signal that was queued by mistake the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(operations, 0);
    EXPECT_TRUE(log.lines().empty());

    // Start twice: one recording.
    service->startRecording();
    // This start comes while the first is still under way, the third while the recording runs.
    // Neither may count as an operation or write a second log line.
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
    // Both calls return before their work is done: the start is under way and the stop waits
    // behind it.
    EXPECT_TRUE(service->isBusy());
    settle();
    EXPECT_FALSE(service->isRecording());
    // The second line in the log shows that the start was completed, not cancelled, before the
    // stop ran.
    EXPECT_EQ(log.countLinesContaining("Aufnahme gestartet"), 2);
    // No tick came between start and stop, so there is nothing to save, and the one file in the
    // folder is the earlier movie.
    EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("settings.recording.error.no_frames"));
    EXPECT_EQ(filesIn(recordingFolder()).size(), 1u);
}
