// A recording, as a player makes one: with the stand-in game's window in front, the
// recording hot keys (pressed through XTest) start and, a few seconds later, stop a
// recording; a movie of the game's window appears in the recordings folder, decodes as one
// H.264 stream that shows every frame the recorder wrote within the time recorded, the
// application says it saved it, and no temporary file is left.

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

} // namespace

TEST(Journey, ARecording)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    testsupport::FreshHome home;
    LeagueClientDay league(home);
    league.setPhase("InProgress");
    league.start();
    const auto anchors = writeAnchors(home, {testsupport::FakeLeagueClient::authorityPem()});
    StandInGame game;
    SessionBus bus(home);
    ASSERT_FALSE(bus.address().isEmpty());
    AppRun app(home, dayEnvironment(home, bus, anchors), QString::fromStdString(testsupport::paths::executable()),
               QStringLiteral("recording"));

    steps.begin("the application starts");
    ASSERT_TRUE(app.start()) << app.errorOutput();
    // The recording page, which says what was saved last; then the game in front.
    AccessibilityReader reader(bus.address());
    ASSERT_TRUE(reader.isConnected());
    const auto section = reader.waitForNode(QStringLiteral("Recording"), app.firstPageLimit());
    ASSERT_TRUE(section.has_value()) << reader.describe();
    ASSERT_TRUE(reader.click(*section));
    ASSERT_TRUE(reader.waitForNode(QStringLiteral("Start"), 20s, QStringLiteral("push button")).has_value())
        << reader.describe();
    game.bringToFront();

    const auto folder = home.path() / "Videos/Lumarok";
    testsupport::XTestKeyboard keyboard;
    steps.begin("the start key starts a recording");
    // From before the start key until the movie is there: the most the movie can cover.
    QElapsedTimer recorded;
    recorded.start();
    keyboard.tap({keysym::superL, keysym::shiftL, keysym::r});
    keyboard.sync();
    // The start makes the movie's hidden temporary file in the folder.
    ASSERT_TRUE(waitFor([&] { return !filesIn(folder).empty(); }, 20s)) << app.errorOutput();
    // A few seconds of the game.
    pass(3s);

    steps.begin("the stop key stops it");
    keyboard.tap({keysym::superL, keysym::shiftL, keysym::x});
    keyboard.sync();
    fs::path movie;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& file : filesIn(folder))
                if (file.filename().string().starts_with("lumarok-") && file.extension() == ".mov")
                    movie = file;
            return !movie.empty();
        },
        20s))
        << app.errorOutput();
    const qint64 coveredMs = recorded.elapsed();

    steps.begin("the recorder says how many frames it wrote");
    static const std::regex written(R"(Film mit (\d+) Bildern geschrieben)");
    std::smatch match;
    std::string log;
    ASSERT_TRUE(waitFor([&] { return std::regex_search(log = app.errorOutput(), match, written); }, 20s)) << log;
    const int framesWritten = std::stoi(match[1].str());
    EXPECT_GT(framesWritten, 0);

    steps.begin("the movie decodes");
    const auto info = lumarok::inspectRecordingMovie(movie);
    EXPECT_EQ(info.streamCount, 1);
    EXPECT_TRUE(info.isH264);
    EXPECT_EQ(info.width, gameFrame.width());
    EXPECT_EQ(info.height, gameFrame.height());
    ASSERT_FALSE(info.firstFrame.isNull());
    // The game's picture, not something else: the gradient's colours at two corners.
    const QRgb corner = info.firstFrame.pixel(10, 10);
    EXPECT_NEAR(qRed(corner), qRed(game.picture().pixel(10, 10)), 12);
    EXPECT_NEAR(qGreen(corner), qGreen(game.picture().pixel(10, 10)), 12);
    // Every frame written is in the movie and shown (none cut by its edit list); each lasts
    // until the next, the last one frame at 30 a second, so the movie covers no more than
    // the time recorded. How many frames a busy machine takes is the benchmark's figure.
    EXPECT_EQ(info.packetCount, framesWritten);
    EXPECT_EQ(info.frameCount, framesWritten);
    EXPECT_GT(info.durationMs, 0);
    EXPECT_LE(info.durationMs, coveredMs + 34) << info.frameCount << " frames";

    steps.begin("the application says it saved the movie");
    EXPECT_TRUE(reader.waitForNode(QStringLiteral("Last saved: "), 20s).has_value())
        << reader.describe();

    steps.begin("no temporary file is left");
    for (const auto& file : filesIn(folder))
        EXPECT_EQ(file, movie) << "left beside the movie";

    steps.begin("the logs");
    app.end();
    checkLogs(home.path(), {app.standardError()});
    for (const auto& file : filesIn(folder))
        EXPECT_EQ(file, movie) << "left after quitting";
}
