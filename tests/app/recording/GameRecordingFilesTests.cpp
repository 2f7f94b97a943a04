// The recording service's files over a stand-in game, window and capturer, in virtual
// time: what an earlier run left behind is kept when it plays and removed otherwise, a
// movie that is finished but does not play is never announced, and a full disk keeps
// what was recorded before it.

#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/CannotRun.h"
#include "tests/support/MisbehavingDisk.h"

using namespace recordingtest;

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Pictures with a corner of noise, which hardly compresses: the movie grows by a few
// kilobytes a frame.
class NoisyCapturer final : public ScreenCapturer {
public:
    QImage captureWindowRect(std::uint32_t, const QRect&) const override
    {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        std::lock_guard lock(mutex_);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                picture.setPixel(x, y, random_());
        return picture;
    }
    std::optional<std::int32_t> windowOwner(std::uint32_t) const override { return gamePid; }

private:
    mutable std::mutex mutex_;
    mutable std::mt19937 random_{7};
};

class GameRecordingFiles : public ::testing::Test {
protected:
    std::unique_ptr<GameRecordingService> makeService(RecordingEncoderSettings encoder = {},
                                                      std::function<void(const std::filesystem::path&)> finished = {},
                                                      std::shared_ptr<const ScreenCapturer> capturer = {})
    {
        GameRecordingService::Platform platform;
        platform.applications = std::make_shared<GameOnly>();
        platform.windows = std::make_shared<GameWindowOnly>();
        platform.capturer = capturer ? std::move(capturer) : std::make_shared<PlainCapturer>();
        platform.scheduler = &scheduler;
        platform.runner = &runner;
        platform.folder = recordings;
        platform.encoder = std::move(encoder);
        platform.movieFinished = std::move(finished);
        return std::make_unique<GameRecordingService>(std::move(platform));
    }

    void settle(const GameRecordingService& service)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            runner.waitForDone();
            QCoreApplication::processEvents();
        } while (service.isBusy() && waited.elapsed() < 20000);
        ASSERT_FALSE(service.isBusy());
    }

    // Moves virtual time on tick by tick, each tick's frame captured and encoded.
    void record(GameRecordingService& service, int frames)
    {
        for (int frame = 0; frame < frames && service.isRecording(); ++frame) {
            scheduler.advance(*scheduler.nextDelay());
            if (auto* output = service.streamOutput())
                output->waitUntilIdle();
        }
    }

    testsupport::LogCapture log;
    testsupport::TemporaryFolder folder;
    std::filesystem::path recordings = folder.path() / "Lumarok";
    ManualScheduler scheduler{Scheduler::WallTime(std::chrono::seconds(1741370645))};
    BackgroundRunner runner{2};
};

} // namespace

TEST_F(GameRecordingFiles, LeftoversThatPlayAreKeptOthersGoUnlessARecordingHoldsThem)
{
    // A recording under way in the folder (another service: another run of the app).
    auto running = makeService();
    running->startRecording();
    settle(*running);
    ASSERT_TRUE(running->isRecording());
    record(*running, 3);
    const auto held = namesIn(recordings);
    ASSERT_EQ(held.size(), 1u);
    ASSERT_TRUE(RecordingTemporaryFile::isTemporaryName(held[0])) << held[0];

    folder.write("outside.mov", "not ours");
    const std::pair<const char*, bool> entries[] = {
        // name, removed
        {".lumarok-aB3xY9.mov", true},
        {".lumarok-000000.mov", true},
        {".lumarok-aB3xY.mov", false},
        {".lumarok-aB3x-9.mov", false},
        {".lumarok-aB3xY9.mov.part", false},
        {"lumarok-aB3xY9.mov", false},
        {"lumarok-2025-03-07T18-04-05Z.mov", false},
        {"sub/.lumarok-aB3xY9.mov", false},
    };
    for (const auto& [name, removed] : entries)
        folder.write(std::filesystem::path("Lumarok") / name, "half a movie");
    std::filesystem::create_directory(recordings / ".lumarok-folder.mov");
    std::filesystem::create_symlink(folder.path() / "outside.mov", recordings / ".lumarok-linked.mov");
    // What kills left: a movie whose header names its start (a minute before the running
    // one's), and one whose start is that of the running recording, whose name a file of
    // the table above already has.
    const auto minuteBefore = Scheduler::WallTime(std::chrono::seconds(1741370645 - 60));
    writeCutShortMovie(recordings / ".lumarok-Kill01.mov", minuteBefore);
    writeCutShortMovie(recordings / ".lumarok-Kill02.mov", scheduler.wallNow());

    auto service = makeService();
    settle(*service);

    std::vector<std::string> expected = {held[0],
                                         ".lumarok-folder.mov",
                                         ".lumarok-linked.mov",
                                         "lumarok-2025-03-07T18-03-05Z.mov",
                                         "lumarok-2025-03-07T18-04-05Z-2.mov",
                                         "sub"};
    for (const auto& [name, removed] : entries)
        if (!removed)
            expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(recordings), expected);
    EXPECT_EQ(testsupport::readFile(folder.path() / "outside.mov"), "not ours");
    EXPECT_EQ(log.countLinesContaining("info: Unfertige Aufnahme entfernt: .lumarok-aB3xY9.mov"), 1);
    EXPECT_EQ(log.countLinesContaining("Unfertige Aufnahme entfernt"), 2);
    EXPECT_EQ(log.countLinesContaining(
                  "info: Abgebrochene Aufnahme behalten: .lumarok-Kill01.mov als lumarok-2025-03-07T18-03-05Z.mov"),
              1);
    const std::vector<std::filesystem::path> kept = {recordings / "lumarok-2025-03-07T18-03-05Z.mov",
                                                     recordings / "lumarok-2025-03-07T18-04-05Z-2.mov"};
    std::vector<std::filesystem::path> keptByService = service->keptLeftovers();
    std::sort(keptByService.begin(), keptByService.end());
    EXPECT_EQ(keptByService, kept);
    for (const auto& movie : kept) {
        const RecordingMovieInfo info = inspectRecordingMovie(movie);
        EXPECT_TRUE(isPlayableRecording(movie));
        // Five seconds written, of which the last fragment (two seconds at most) and what
        // the encoder held were not on the disk yet.
        EXPECT_GE(info.frameCount, 2 * 30) << movie;
    }

    // The running recording goes on and is saved beside the others of its name.
    record(*running, 3);
    running->stopRecording();
    settle(*running);
    ASSERT_TRUE(running->lastSavedURL());
    EXPECT_EQ(*running->lastSavedURL(), recordings / "lumarok-2025-03-07T18-04-05Z-3.mov");
    EXPECT_TRUE(isPlayableRecording(*running->lastSavedURL()));

    // Once it is saved, nothing of it is left to remove or keep.
    auto later = makeService();
    settle(*later);
    EXPECT_EQ(log.countLinesContaining("Unfertige Aufnahme entfernt"), 2);
    EXPECT_EQ(log.countLinesContaining("Abgebrochene Aufnahme behalten"), 2);
    EXPECT_TRUE(later->keptLeftovers().empty());
}

TEST_F(GameRecordingFiles, AMovieThatDoesNotPlayIsNeverAnnounced)
{
    // Zeros over the frames' data: the movie opens and names one H.264 stream, but no
    // frame of it decodes.
    const auto zeroTheFrames = [](const std::filesystem::path& file) {
        std::fstream movie(file, std::ios::in | std::ios::out | std::ios::binary);
        std::uint64_t at = 0;
        const auto size = std::filesystem::file_size(file);
        while (at + 8 <= size) {
            unsigned char header[8] = {};
            movie.seekg(static_cast<std::streamoff>(at));
            movie.read(reinterpret_cast<char*>(header), 8);
            const std::uint64_t length = (std::uint64_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
            if (length < 8)
                break;
            if (std::string(reinterpret_cast<char*>(header) + 4, 4) == "mdat") {
                movie.seekp(static_cast<std::streamoff>(at + 8));
                const std::string zeros(length - 8, '\0');
                movie.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
                return;
            }
            at += length;
        }
        FAIL() << "no frame data in the movie";
    };
    struct Row {
        const char* name;
        RecordingEncoderSettings encoder;
        std::function<void(const std::filesystem::path&)> finished;
    };
    const Row rows[] = {
        {"another codec than H.264", {.encoderName = "mpeg4"}, {}},
        {"cut short within its first frame", {},
         [](const std::filesystem::path& file) {
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 4);
         }},
        {"frames that do not decode", {}, zeroTheFrames},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(recordings);
        const int savedBefore = log.countLinesContaining("Aufnahme gespeichert");
        auto service = makeService(row.encoder, row.finished);
        service->startRecording();
        settle(*service);
        ASSERT_TRUE(service->isRecording());
        record(*service, 10);
        service->stopRecording();
        settle(*service);

        EXPECT_FALSE(service->isRecording());
        EXPECT_FALSE(service->lastSavedURL());
        EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("settings.recording.error.write_failed"));
        EXPECT_EQ(log.countLinesContaining("Aufnahme gespeichert"), savedBefore);
        EXPECT_TRUE(namesIn(recordings).empty()) << "nothing left in the folder";
    }
}

// The disk fills up during a recording: it ends there, the movie keeps what reached the
// disk before (its whole fragments) under the recording's name, and the page's line names
// the reason. Nothing is left behind.
TEST_F(GameRecordingFiles, AFullDiskEndsTheRecordingAndKeepsWhatWasRecordedBefore)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(1024 * 1024);
    recordings = disk.folder() / "Lumarok";
    auto service = makeService({}, {}, std::make_shared<NoisyCapturer>());
    service->startRecording();
    settle(*service);
    ASSERT_TRUE(service->isRecording());
    // Far more than the disk holds; the recording ends by itself when it is full.
    record(*service, 60 * GameRecordingService::framesPerSecond);
    settle(*service);

    EXPECT_FALSE(service->isRecording());
    ASSERT_TRUE(service->lastSavedURL()) << testsupport::MisbehavingDisk::cannotMountReason();
    EXPECT_EQ(*service->lastSavedURL(), recordings / "lumarok-2025-03-07T18-04-05Z.mov");
    EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("settings.recording.error.cut_short.no_space"));
    const RecordingMovieInfo movie = inspectRecordingMovie(*service->lastSavedURL());
    EXPECT_TRUE(isPlayableRecording(*service->lastSavedURL()));
    EXPECT_GE(movie.frameCount, 2 * GameRecordingService::framesPerSecond) << "at least the first fragment";
    EXPECT_EQ(log.countLinesContaining("Aufnahme abgebrochen, bis dahin gespeichert"), 1);
    EXPECT_EQ(log.countLinesContaining("No space left on device"), 1);
    EXPECT_EQ(namesIn(recordings), std::vector<std::string>{"lumarok-2025-03-07T18-04-05Z.mov"});
}
