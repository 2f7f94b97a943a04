// A recording, as a player makes one: with the stand-in game's window in front, the
// recording hot keys (pressed through XTest) start and, a few seconds later, stop a
// recording; a movie of the game's window appears in the recordings folder, decodes as one
// H.264 stream that shows every frame the recorder wrote within the time recorded, the
// application says it saved it, and no temporary file is left. And a recording that the
// desktop ends: by a signal the application catches (saved whole), or by a kill (kept up
// to its last whole fragment, at the next start).

#include <csignal>
#include <cstring>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "app/recording/RecordingMovieWriter.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"
#include "tests/support/XTestKeyboard.h"
#include "tests/support/TestPaths.h"

using namespace e2e;
namespace keysym = testsupport::keysym;

namespace {

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> result;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        result.push_back(entry.path());
    return result;
}

// The movies under their names ("lumarok-….mov").
std::vector<fs::path> moviesIn(const fs::path& folder)
{
    std::vector<fs::path> movies;
    for (const auto& file : filesIn(folder))
        if (file.filename().string().starts_with("lumarok-") && file.extension() == ".mov")
            movies.push_back(file);
    return movies;
}

// The hidden temporary movies of recordings (".lumarok-XXXXXX.mov").
std::vector<fs::path> temporaryMoviesIn(const fs::path& folder)
{
    std::vector<fs::path> movies;
    for (const auto& file : filesIn(folder))
        if (file.filename().string().starts_with(".lumarok-"))
            movies.push_back(file);
    return movies;
}

// The frames the recorder says it wrote into the movie it saved, once it said so.
std::optional<int> framesWrittenIn(const std::string& log)
{
    static const std::regex written(R"(Film mit (\d+) Bildern geschrieben)");
    std::smatch match;
    if (!std::regex_search(log, match, written))
        return std::nullopt;
    return std::stoi(match[1].str());
}

// A day with the game running: the League client in game, the stand-in game's window, a
// session bus; each run of the application records into the home's recordings folder.
struct RecordingDay {
    testsupport::FreshHome home;
    LeagueClientDay league{home};
    fs::path anchors = writeAnchors(home, {testsupport::FakeLeagueClient::authorityPem()});
    StandInGame game;
    SessionBus bus{home};
    testsupport::XTestKeyboard keyboard;
    fs::path folder = home.path() / "Videos/Lumarok";

    explicit RecordingDay(const QRect& gameWindow = gameFrame) : game(gameWindow)
    {
        league.setPhase("InProgress");
        league.start();
    }

    AppRun run(const QString& logName)
    {
        return AppRun(home, dayEnvironment(home, bus, anchors), QString::fromStdString(testsupport::paths::executable()),
                      logName);
    }

    // Whether the main shell is up (its sidebar is read over the accessibility bus): the
    // application takes its keys from then on. A key pressed before is nobody's.
    bool waitForTheShell(AppRun& app)
    {
        AccessibilityReader reader(bus.address());
        return reader.waitForNode(QStringLiteral("Recording"), app.firstPageLimit()).has_value();
    }

    // The start key pressed with the game in front; true once the recording is under way
    // (its temporary movie is in the folder).
    bool startRecordingByKey()
    {
        game.bringToFront();
        keyboard.tap({keysym::superL, keysym::shiftL, keysym::r});
        keyboard.sync();
        return waitFor([&] { return !temporaryMoviesIn(folder).empty(); }, 20s);
    }
};

} // namespace

// Game windows of the usual size and of a width that leaves 8 over a multiple of 16
// (libswscale's x86 routines write whole blocks of pixels past such a row's end, which
// the check's picture of the first frame must leave room for).
namespace {

struct GameWindowSize {
    int width = 0;
    int height = 0;
    friend void PrintTo(const GameWindowSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }
};

} // namespace

class ARecording : public ::testing::TestWithParam<GameWindowSize> {};

TEST_P(ARecording, IsKeptAndShowsItsFirstFrame)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    const QSize size(GetParam().width, GetParam().height);
    RecordingDay day(QRect(QPoint(0, 0), size));
    ASSERT_FALSE(day.bus.address().isEmpty());
    AppRun app = day.run(QStringLiteral("recording"));

    steps.begin("the application starts");
    ASSERT_TRUE(app.start()) << app.errorOutput();
    // The recording page, which says what was saved last.
    AccessibilityReader reader(day.bus.address());
    ASSERT_TRUE(reader.isConnected());
    const auto section = reader.waitForNode(QStringLiteral("Recording"), app.firstPageLimit());
    ASSERT_TRUE(section.has_value()) << reader.describe();
    ASSERT_TRUE(reader.click(*section));
    ASSERT_TRUE(reader.waitForNode(QStringLiteral("Start"), 20s, QStringLiteral("push button")).has_value())
        << reader.describe();

    steps.begin("the start key starts a recording");
    // From before the start key until the movie is there: the most the movie can cover.
    QElapsedTimer recorded;
    recorded.start();
    ASSERT_TRUE(day.startRecordingByKey()) << app.errorOutput();
    // A few seconds of the game.
    pass(3s);

    steps.begin("the stop key stops it");
    day.keyboard.tap({keysym::superL, keysym::shiftL, keysym::x});
    day.keyboard.sync();
    fs::path movie;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto movies = moviesIn(day.folder);
            if (!movies.empty())
                movie = movies.front();
            return !movie.empty();
        },
        20s))
        << app.errorOutput();
    const qint64 coveredMs = recorded.elapsed();

    steps.begin("the recorder says how many frames it wrote");
    std::optional<int> framesWritten;
    ASSERT_TRUE(waitFor([&] { return (framesWritten = framesWrittenIn(app.errorOutput())).has_value(); }, 20s))
        << app.errorOutput();
    EXPECT_GT(*framesWritten, 0);

    steps.begin("the movie decodes");
    const auto info = lumarok::inspectRecordingMovie(movie);
    EXPECT_EQ(info.streamCount, 1);
    EXPECT_TRUE(info.isH264);
    EXPECT_EQ(info.width, size.width());
    EXPECT_EQ(info.height, size.height());
    ASSERT_FALSE(info.firstFrame.isNull());
    EXPECT_EQ(info.firstFrame.size(), size);
    // The game's picture, not something else: the gradient's colours at two corners.
    for (const QPoint at : {QPoint(10, 10), QPoint(size.width() - 10, size.height() - 10)}) {
        const QRgb shown = info.firstFrame.pixel(at);
        const QRgb painted = day.game.picture().pixel(at);
        EXPECT_NEAR(qRed(shown), qRed(painted), 12) << at.x() << "," << at.y();
        EXPECT_NEAR(qGreen(shown), qGreen(painted), 12) << at.x() << "," << at.y();
    }
    // Every frame written is in the movie and shown (none cut by its edit list); each lasts
    // until the next, the last one frame at 30 a second, so the movie covers no more than
    // the time recorded. How many frames a busy machine takes is the benchmark's figure.
    EXPECT_EQ(info.packetCount, *framesWritten);
    EXPECT_EQ(info.frameCount, *framesWritten);
    EXPECT_GT(info.durationMs, 0);
    EXPECT_LE(info.durationMs, coveredMs + 34) << info.frameCount << " frames";

    steps.begin("the application says it saved the movie");
    EXPECT_TRUE(reader.waitForNode(QStringLiteral("Last saved: "), 20s).has_value())
        << reader.describe();

    steps.begin("no temporary file is left");
    for (const auto& file : filesIn(day.folder))
        EXPECT_EQ(file, movie) << "left beside the movie";

    steps.begin("the application runs on after its check of the movie");
    EXPECT_EQ(app.process().state(), QProcess::Running) << app.errorOutput();

    steps.begin("the logs");
    app.end();
    checkLogs(day.home.path(), {app.standardError()});
    for (const auto& file : filesIn(day.folder))
        EXPECT_EQ(file, movie) << "left after quitting";
}

INSTANTIATE_TEST_SUITE_P(Journey, ARecording, ::testing::Values(GameWindowSize{1280, 720}, GameWindowSize{600, 400}),
                         [](const ::testing::TestParamInfo<GameWindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// What a logout, a shutdown or `kill` (SIGTERM), Ctrl+C (SIGINT) or a closed terminal
// (SIGHUP) does to a recording under way: the application ends as a window close ends it,
// and the movie is finished and saved with every frame recorded up to the signal.
class ARecordingEndedBySignal : public ::testing::TestWithParam<int> {};

TEST_P(ARecordingEndedBySignal, IsSavedToItsLastFrame)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    RecordingDay day;
    AppRun app = day.run(QStringLiteral("signal"));

    steps.begin("the application starts and records the game");
    ASSERT_TRUE(app.start()) << app.errorOutput();
    ASSERT_TRUE(day.waitForTheShell(app)) << app.errorOutput();
    ASSERT_TRUE(day.startRecordingByKey()) << app.errorOutput();
    pass(2s);

    steps.begin("the signal ends the application");
    ASSERT_EQ(::kill(static_cast<pid_t>(app.process().processId()), GetParam()), 0);
    // Finishing and checking the movie may take as long on a busy machine as a start.
    ASSERT_TRUE(waitFor([&] { return app.process().state() == QProcess::NotRunning; }, app.firstPageLimit()))
        << app.errorOutput();
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 0);

    steps.begin("the movie is saved and decodes to its last frame");
    const auto saved = moviesIn(day.folder);
    ASSERT_EQ(saved.size(), 1u) << app.errorOutput();
    EXPECT_TRUE(temporaryMoviesIn(day.folder).empty());
    const std::optional<int> framesWritten = framesWrittenIn(app.errorOutput());
    ASSERT_TRUE(framesWritten) << app.errorOutput();
    const auto info = lumarok::inspectRecordingMovie(saved[0]);
    EXPECT_EQ(info.packetCount, *framesWritten);
    EXPECT_EQ(info.frameCount, *framesWritten);
    EXPECT_GT(*framesWritten, 0);

    steps.begin("the logs");
    EXPECT_NE(app.errorOutput().find(std::string("Signal SIG") + sigabbrev_np(GetParam()) + " empfangen"),
              std::string::npos)
        << app.errorOutput();
    checkLogs(day.home.path(), {app.standardError()});
}

INSTANTIATE_TEST_SUITE_P(Journey, ARecordingEndedBySignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// A kill (SIGKILL), which no program can catch, in the middle of a recording: the movie
// left behind, cut back to its last whole fragment, plays, and the next start keeps it
// under a name of its own and says so on the recording page.
TEST(Journey, ARecordingWhoseProcessIsKilledIsKeptAtTheNextStart)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    RecordingDay day;
    std::string left;
    {
        AppRun app = day.run(QStringLiteral("killed"));
        steps.begin("the application starts and records the game");
        ASSERT_TRUE(app.start()) << app.errorOutput();
        ASSERT_TRUE(day.waitForTheShell(app)) << app.errorOutput();
        ASSERT_TRUE(day.startRecordingByKey()) << app.errorOutput();

        steps.begin("a whole fragment of the movie is on the disk");
        // One is written at each keyframe, every two seconds of the movie, however slowly
        // a busy machine records them.
        const auto temporaries = temporaryMoviesIn(day.folder);
        ASSERT_EQ(temporaries.size(), 1u);
        const fs::path leftover = temporaries[0];
        ASSERT_TRUE(waitFor([&] { return lumarok::isPlayableRecording(leftover); }, app.firstPageLimit()))
            << app.errorOutput();

        steps.begin("the process is killed");
        ASSERT_EQ(::kill(static_cast<pid_t>(app.process().processId()), SIGKILL), 0);
        ASSERT_TRUE(waitFor([&] { return app.process().state() == QProcess::NotRunning; }, 10s));
        ASSERT_EQ(temporaryMoviesIn(day.folder), std::vector<fs::path>{leftover});
        left = readText(leftover);
    }

    AppRun again = day.run(QStringLiteral("after-kill"));
    steps.begin("the next start keeps it under a name of its own");
    ASSERT_TRUE(again.start()) << again.errorOutput();
    ASSERT_TRUE(waitFor([&] { return moviesIn(day.folder).size() == 1; }, again.firstPageLimit()))
        << again.errorOutput();
    EXPECT_TRUE(temporaryMoviesIn(day.folder).empty());
    const auto kept = moviesIn(day.folder)[0];

    steps.begin("it plays, as a player opens it, to its last frame");
    // What the kill left, up to its last whole fragment: at least the one awaited.
    EXPECT_TRUE(left.starts_with(readText(kept)));
    const auto info = lumarok::inspectRecordingMovie(kept);
    EXPECT_TRUE(lumarok::isPlayableRecording(info));
    EXPECT_TRUE(info.lastFrameTimeMs);
    EXPECT_GT(info.frameCount, 0);
    EXPECT_EQ(info.frameCount, info.packetCount);

    steps.begin("the recording page says so");
    AccessibilityReader reader(day.bus.address());
    ASSERT_TRUE(reader.isConnected());
    ASSERT_TRUE(reader.clickNamed(QStringLiteral("Recording"), again.firstPageLimit())) << reader.describe();
    EXPECT_TRUE(reader
                    .waitForNode(QStringLiteral("Kept a recording that was cut short: ")
                                     + QString::fromStdString(kept.filename().string()),
                                 20s)
                    .has_value())
        << reader.describe();

    steps.begin("the logs");
    again.end();
    checkLogs(day.home.path(), {again.standardError()});
}
