// The recording service's files over a stand-in game, window and capturer, in virtual
// time: what an earlier run left behind is kept when it plays and removed otherwise, a
// movie that is finished but does not play is never announced, a full disk keeps what
// was recorded before it, a read-only one is named, and movies take the user's mode.

#include <fstream>
#include <random>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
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
    // Zeros over the frames' data of the first or the last fragment: the movie opens and
    // names one H.264 stream, but the frames there do not decode.
    const auto zeroTheFrames = [](bool last) {
        return [last](const std::filesystem::path& file) {
            const std::vector<MovieBox> frames = movieBoxes(testsupport::readFile(file), "mdat");
            ASSERT_GE(frames.size(), last ? 2u : 1u) << "frame data in the movie";
            const MovieBox& zeroed = last ? frames.back() : frames.front();
            std::fstream movie(file, std::ios::in | std::ios::out | std::ios::binary);
            movie.seekp(static_cast<std::streamoff>(zeroed.offset + 8));
            const std::string zeros(zeroed.size - 8, '\0');
            movie.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        };
    };
    struct Row {
        const char* name;
        RecordingEncoderSettings encoder;
        std::function<void(const std::filesystem::path&)> finished;
        int frames = 10;
    };
    const Row rows[] = {
        {"another codec than H.264", {.encoderName = "mpeg4"}, {}},
        {"cut short within its first frame", {},
         [](const std::filesystem::path& file) {
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 4);
         }},
        {"frames that do not decode", {}, zeroTheFrames(false)},
        // Its start plays; a player shows nothing at its end.
        {"frames at its end that do not decode", {}, zeroTheFrames(true), 3 * GameRecordingService::framesPerSecond},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(recordings);
        const int savedBefore = log.countLinesContaining("Aufnahme gespeichert");
        auto service = makeService(row.encoder, row.finished);
        service->startRecording();
        settle(*service);
        ASSERT_TRUE(service->isRecording());
        record(*service, row.frames);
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
// disk before, cut back to its whole fragments, under the recording's name, and the
// page's line names the reason; a movie with no whole fragment is said as not saved.
// Nothing is left behind. The disk fills where it fills; the seam cuts what it left
// further, as a disk filling at that byte would have left it: inside a fragment's index
// (a player refuses such a movie), inside its box header, inside the first fragment.
TEST_F(GameRecordingFiles, AFullDiskEndsTheRecordingAndKeepsItsWholeFragments)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(1024 * 1024);
    recordings = disk.folder() / "Lumarok";

    enum class Cut { asTheDiskLeftIt, insideTheLastIndex, insideTheLastBoxHeader, insideTheFirstIndex };
    const struct {
        const char* name;
        Cut cut;
    } rows[] = {
        {"as the disk left it", Cut::asTheDiskLeftIt},
        {"inside the last fragment's index", Cut::insideTheLastIndex},
        {"inside the last fragment's box header", Cut::insideTheLastBoxHeader},
        {"inside the first fragment's index: nothing whole", Cut::insideTheFirstIndex},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(recordings);
        // What the movie held when the service took it, and where its last whole
        // fragment ends.
        std::string left;
        std::uint64_t wholeUpTo = 0;
        std::size_t fragmentsLeft = 0;
        const auto cut = [&](const std::filesystem::path& file) {
            left = testsupport::readFile(file);
            const std::vector<MovieBox> boxes = movieBoxes(left);
            const std::vector<MovieBox> indexes = movieBoxes(left, "moof");
            fragmentsLeft = indexes.size();
            if (indexes.size() < 2)
                return;
            std::uint64_t cutAt = left.size();
            switch (row.cut) {
            case Cut::asTheDiskLeftIt:
                wholeUpTo = boxes.back().type == "mdat" && boxes.back().end() <= left.size() ? boxes.back().end()
                                                                                             : indexes.back().offset;
                break;
            case Cut::insideTheLastIndex:
                cutAt = indexes.back().offset + indexes.back().size / 2;
                wholeUpTo = indexes.back().offset;
                break;
            case Cut::insideTheLastBoxHeader:
                cutAt = indexes.back().offset + 5;
                wholeUpTo = indexes.back().offset;
                break;
            case Cut::insideTheFirstIndex:
                cutAt = indexes.front().offset + indexes.front().size / 2;
                break;
            }
            left.resize(cutAt);
            std::filesystem::resize_file(file, cutAt);
        };
        auto service = makeService({}, cut, std::make_shared<NoisyCapturer>());
        const std::filesystem::path planned = makeOutputURL(recordings, scheduler.wallNow());
        service->startRecording();
        settle(*service);
        ASSERT_TRUE(service->isRecording());
        // Far more than the disk holds; the recording ends by itself when it is full.
        record(*service, 60 * GameRecordingService::framesPerSecond);
        settle(*service);

        EXPECT_FALSE(service->isRecording());
        ASSERT_GE(fragmentsLeft, 2u) << "fragments on the disk before it was full";
        if (row.cut == Cut::insideTheFirstIndex) {
            EXPECT_FALSE(service->lastSavedURL());
            EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("settings.recording.error.write_failed.no_space"));
            EXPECT_TRUE(namesIn(recordings).empty());
            continue;
        }
        ASSERT_TRUE(service->lastSavedURL());
        EXPECT_EQ(*service->lastSavedURL(), planned);
        EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("settings.recording.error.cut_short.no_space"));
        // Up to the end of its last whole fragment, and decoded as a player opens it
        // (libavformat's default open) to its last frame.
        const std::string kept = testsupport::readFile(*service->lastSavedURL());
        EXPECT_EQ(kept.size(), wholeUpTo);
        EXPECT_TRUE(left.starts_with(kept));
        const RecordingMovieInfo movie = inspectRecordingMovie(*service->lastSavedURL(), RecordingMovieScan::allFrames);
        EXPECT_TRUE(isPlayableRecording(movie));
        EXPECT_EQ(movie.frameCount, movie.packetCount);
        EXPECT_TRUE(movie.lastFrameTimeMs);
        EXPECT_GE(movie.frameCount, 2 * GameRecordingService::framesPerSecond) << "at least the first fragment";
        EXPECT_EQ(namesIn(recordings), std::vector<std::string>{planned.filename().string()});
    }
    EXPECT_EQ(log.countLinesContaining("Aufnahme abgebrochen, bis dahin gespeichert"), 3);
    EXPECT_EQ(log.countLinesContaining("No space left on device"), 4);
}

// What a kill leaves may end anywhere in a fragment: the next start cuts it back to its
// last whole fragment and keeps it when that plays, as a player opens it, to its last
// frame; with no whole fragment it is removed.
TEST_F(GameRecordingFiles, ALeftoverCutInsideAFragmentIsKeptUpToTheFragmentBefore)
{
    const auto whole = folder.path() / "as-killed.mov";
    writeCutShortMovie(whole, scheduler.wallNow());
    const std::string bytes = testsupport::readFile(whole);
    const std::vector<MovieBox> indexes = movieBoxes(bytes, "moof");
    ASSERT_GE(indexes.size(), 2u);
    const MovieBox second = indexes[1];
    const struct {
        const char* name;
        std::uint64_t cutAt;
        // The bytes kept; 0: removed.
        std::uint64_t kept;
    } rows[] = {
        {"inside its second fragment's index", second.offset + second.size / 2, second.offset},
        {"inside its second fragment's box header", second.offset + 3, second.offset},
        {"inside its second fragment's frames", second.end() + 100, second.offset},
        {"inside its first fragment's index", indexes[0].offset + indexes[0].size / 2, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(recordings);
        folder.write(std::filesystem::path("Lumarok") / ".lumarok-Kill01.mov", bytes.substr(0, row.cutAt));

        auto service = makeService();
        settle(*service);

        if (row.kept == 0) {
            EXPECT_TRUE(service->keptLeftovers().empty());
            EXPECT_TRUE(namesIn(recordings).empty());
            continue;
        }
        const auto movie = recordings / "lumarok-2025-03-07T18-04-05Z.mov";
        EXPECT_EQ(service->keptLeftovers(), std::vector<std::filesystem::path>{movie});
        EXPECT_EQ(namesIn(recordings), std::vector<std::string>{movie.filename().string()});
        EXPECT_EQ(testsupport::readFile(movie), bytes.substr(0, row.kept));
        const RecordingMovieInfo info = inspectRecordingMovie(movie, RecordingMovieScan::allFrames);
        // The first fragment: two seconds at 30 frames a second, every one shown.
        EXPECT_EQ(info.packetCount, 60);
        EXPECT_EQ(info.frameCount, 60);
        EXPECT_EQ(info.lastFrameTimeMs, std::optional<std::int64_t>(59 * 1000 / 30));
    }
}

// The user's umask decides the mode of a movie, as of any file a program makes with
// 0666 (the temporary file it comes from is made 0600).
TEST_F(GameRecordingFiles, AMovieTakesTheModeOfTheUsersNewFiles)
{
    // Before anything of this process reads it (each test runs in a process of its own).
    const mode_t before = ::umask(002);
    auto service = makeService();
    service->startRecording();
    settle(*service);
    ASSERT_TRUE(service->isRecording());
    record(*service, 10);
    service->stopRecording();
    settle(*service);
    ::umask(before);

    ASSERT_TRUE(service->lastSavedURL());
    EXPECT_EQ(std::filesystem::status(*service->lastSavedURL()).permissions(), static_cast<std::filesystem::perms>(0664));
}

// A start whose folder cannot be written says why, in the words of the log export.
TEST_F(GameRecordingFiles, AStartOnAReadOnlyDiskNamesTheReason)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk;
    const struct {
        const char* name;
        bool folderThere;
    } rows[] = {{"the recordings' folder there", true}, {"no recordings' folder yet", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recordings = disk.folder() / (row.folderThere ? "Videos" : "Filme") / "Lumarok";
        if (row.folderThere)
            std::filesystem::create_directories(recordings);
        disk.setReadOnly(true);
        auto service = makeService();
        service->startRecording();
        settle(*service);
        disk.setReadOnly(false);

        EXPECT_FALSE(service->isRecording());
        const QString key = QStringLiteral("settings.recording.error.start_failed.read_only");
        EXPECT_EQ(service->lastErrorMessage(), key);
        EXPECT_TRUE(AppStringCatalog::shared().text(key, QStringLiteral("de_DE")).endsWith(
            QStringLiteral(": Im Ordner für Videos lässt sich keine Datei anlegen. Der Datenträger ist schreibgeschützt.")));
        EXPECT_EQ(std::filesystem::exists(recordings), row.folderThere);
    }
}
