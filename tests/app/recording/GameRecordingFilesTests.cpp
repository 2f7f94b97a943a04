// The recording service's files over a stand-in game, window and capturer, in virtual
// time: what an earlier run left behind is removed, and a movie that is finished but
// does not play is never announced.

#include <fstream>

#include <gtest/gtest.h>

#include "tests/app/recording/RecordingTestSupport.h"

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

class GameRecordingFiles : public ::testing::Test {
protected:
    std::unique_ptr<GameRecordingService> makeService(RecordingEncoderSettings encoder = {},
                                                      std::function<void(const std::filesystem::path&)> finished = {})
    {
        GameRecordingService::Platform platform;
        platform.applications = std::make_shared<GameOnly>();
        platform.windows = std::make_shared<GameWindowOnly>();
        platform.capturer = std::make_shared<PlainCapturer>();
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

TEST_F(GameRecordingFiles, LeftoverTemporaryMoviesGoWhenTheServiceStartsUnlessARecordingHoldsThem)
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

    auto service = makeService();
    settle(*service);

    std::vector<std::string> expected = {held[0], ".lumarok-folder.mov", ".lumarok-linked.mov", "sub"};
    for (const auto& [name, removed] : entries)
        if (!removed)
            expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(recordings), expected);
    EXPECT_EQ(testsupport::readFile(folder.path() / "outside.mov"), "not ours");
    EXPECT_EQ(log.countLinesContaining("info: Unfertige Aufnahme entfernt: .lumarok-aB3xY9.mov"), 1);
    EXPECT_EQ(log.countLinesContaining("Unfertige Aufnahme entfernt"), 2);

    // The running recording goes on and is saved.
    record(*running, 3);
    running->stopRecording();
    settle(*running);
    ASSERT_TRUE(running->lastSavedURL());
    EXPECT_TRUE(isPlayableRecording(*running->lastSavedURL()));

    // Once it is saved, nothing of it is left to remove.
    auto later = makeService();
    settle(*later);
    EXPECT_EQ(log.countLinesContaining("Unfertige Aufnahme entfernt"), 2);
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
        {"cut short after finishing", {},
         [](const std::filesystem::path& file) {
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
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
