// The recording service's files over a stand-in game, window and capturer, in virtual
// time: what an earlier run left behind is kept when its start plays, stays when it cannot
// be finished and is removed only when nothing of it plays, the same for a stopped movie, a full disk keeps what
// was recorded before it, a read-only one is named, and movies take the user's mode.

#include <cstring>
#include <fstream>
#include <random>

#include <sys/mount.h>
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

// What becomes of a finished movie at the stop and at the quit: one of which nothing
// plays is removed and never announced; one whose start plays is kept under its name,
// and the page says when its end does not play; one whose cut, check or naming cannot run
// stays as it is, under its temporary name, and the page says why.
TEST_F(GameRecordingFiles, AStoppedMovieIsRemovedOnlyWhenNothingOfItPlays)
{
    // A mount of its own, which refuses root too.
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    enum class Outcome { removed, kept, stays };
    struct Row {
        const char* name;
        RecordingEncoderSettings encoder;
        std::function<void(const std::filesystem::path&)> finished;
        Outcome outcome;
        const char* error;
        int frames = 10;
    };
    const Row rows[] = {
        {"another codec than H.264", {.encoderName = "mpeg4"}, {}, Outcome::removed,
         "settings.recording.error.write_failed"},
        {"cut short within its first frame", {},
         [](const std::filesystem::path& file) {
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 4);
         },
         Outcome::removed, "settings.recording.error.write_failed"},
        {"frames that do not decode", {}, [](const std::filesystem::path& file) { zeroFrameData(file, false); },
         Outcome::removed, "settings.recording.error.write_failed"},
        {"0 bytes", {}, [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 0); },
         Outcome::removed, "settings.recording.error.write_failed"},
        // Its start plays; a player shows nothing at its end.
        {"frames at its end that do not decode", {}, [](const std::filesystem::path& file) { zeroFrameData(file, true); },
         Outcome::kept, "settings.recording.error.end_damaged", 3 * GameRecordingService::framesPerSecond},
        {"the check cannot read it (an I/O error)", {},
         [](const std::filesystem::path&) { throw std::system_error(EIO, std::generic_category(), "Film lesen"); },
         Outcome::stays, "settings.recording.error.not_finished.io_error"},
        // A file mounted over itself cannot be renamed (EBUSY).
        {"the naming fails", {},
         [](const std::filesystem::path& file) {
             if (::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
                 throw std::logic_error(std::string("bind mount: ") + std::strerror(errno));
         },
         Outcome::stays, "settings.recording.error.not_finished"},
    };
    for (const bool quit : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << (quit ? ", at the quit" : ", at the stop"));
            std::filesystem::remove_all(recordings);
            const int savedBefore = log.countLinesContaining("Aufnahme gespeichert");
            std::string left;
            std::filesystem::path mounted;
            auto service = makeService(row.encoder, [&](const std::filesystem::path& file) {
                left = testsupport::readFile(file);
                if (row.finished)
                    row.finished(file);
                left = testsupport::readFile(file);
                mounted = file;
            });
            const std::filesystem::path planned = makeOutputURL(recordings, scheduler.wallNow());
            service->startRecording();
            settle(*service);
            ASSERT_TRUE(service->isRecording());
            const std::string temporary = namesIn(recordings).at(0);
            record(*service, row.frames);
            if (quit) {
                service.reset();
            } else {
                service->stopRecording();
                settle(*service);
                EXPECT_FALSE(service->isRecording());
                EXPECT_EQ(service->lastErrorMessage().value_or(QString()).toStdString(), row.error);
                EXPECT_EQ(service->lastSavedURL(),
                          row.outcome == Outcome::kept ? std::optional(planned) : std::nullopt);
            }
            const std::string leftInFolder = testsupport::bytesOnDisk(recordings / temporary);
            ::umount2(mounted.c_str(), MNT_DETACH);

            switch (row.outcome) {
            case Outcome::removed:
                EXPECT_EQ(log.countLinesContaining("Aufnahme gespeichert"), savedBefore);
                EXPECT_TRUE(namesIn(recordings).empty()) << "nothing left in the folder";
                break;
            case Outcome::kept:
                EXPECT_EQ(namesIn(recordings), std::vector<std::string>{planned.filename().string()});
                EXPECT_EQ(testsupport::readFile(planned), left) << "kept whole";
                EXPECT_EQ(checkRecordingMovie(planned).state, RecordingMovieState::endDamaged);
                EXPECT_EQ(log.countLinesContaining("Aufnahme gespeichert"), savedBefore + 1);
                EXPECT_GE(log.countLinesContaining("Aufnahme gespeichert, ihr Ende lässt sich nicht abspielen"), 1);
                break;
            case Outcome::stays:
                EXPECT_EQ(namesIn(recordings), std::vector<std::string>{temporary});
                EXPECT_EQ(leftInFolder, left) << "as it was";
                EXPECT_EQ(checkRecordingMovie(recordings / temporary).state, RecordingMovieState::plays);
                EXPECT_EQ(log.countLinesContaining("Aufnahme gespeichert"), savedBefore);
                break;
            }
        }
    }
}

// What earlier runs left: one whose start plays is kept whole under its recording's name
// (its damaged end named), one whose cut, check or naming cannot run stays as it is and is
// named with the reason, and only one that was read and of which nothing plays goes.
TEST_F(GameRecordingFiles, ALeftoverWhoseStartPlaysIsNeverRemoved)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(32 * 1024 * 1024);
    recordings = disk.folder() / "Lumarok";
    const auto leftover = recordings / ".lumarok-Kill01.mov";
    const auto named = recordings / "lumarok-2025-03-07T18-04-05Z.mov";
    // As a kill left it: it ends inside its last fragment's frames.
    enum class Left { asKilled, whole, lastFramesZeroed, empty };
    const auto io = std::error_code(EIO, std::generic_category());
    const auto readOnly = std::make_error_code(std::errc::read_only_file_system);
    const struct {
        const char* name;
        Left left;
        // The disk is read-only while the service sorts it out.
        bool readOnlyDisk;
        // The keep step throws, as a refused open or an I/O error does.
        bool keepThrows;
        // None: removed.
        std::optional<LeftoverRecording> outcome;
        const char* notice;
    } rows[] = {
        {"as a kill left it", Left::asKilled, false, false, LeftoverRecording{named}, ""},
        {"its last fragment zeroed", Left::lastFramesZeroed, false, false, LeftoverRecording{named, true},
         "The end of lumarok-2025-03-07T18-04-05Z.mov is damaged and does not play; the recording plays from its "
         "start."},
        {"the keep step throws", Left::asKilled, false, true, LeftoverRecording{leftover, false, io},
         "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
         ".lumarok-Kill01.mov in the videos folder, and Lumarok tries again at its next start. The disk reported a "
         "read or write error."},
        {"whole, the naming fails (a read-only disk)", Left::whole, true, false,
         LeftoverRecording{leftover, false, readOnly},
         "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
         ".lumarok-Kill01.mov in the videos folder, and Lumarok tries again at its next start. The disk is "
         "read-only."},
        {"the cut fails (a read-only disk)", Left::asKilled, true, false, LeftoverRecording{leftover, false, readOnly},
         "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
         ".lumarok-Kill01.mov in the videos folder, and Lumarok tries again at its next start. The disk is "
         "read-only."},
        {"0 bytes", Left::empty, false, false, std::nullopt, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        disk.setReadOnly(false);
        std::filesystem::remove_all(recordings);
        std::filesystem::create_directories(recordings);
        if (row.left == Left::empty) {
            std::ofstream(leftover, std::ios::binary).flush();
        } else {
            writeCutShortMovie(leftover, scheduler.wallNow());
            if (row.left == Left::asKilled)
                std::filesystem::resize_file(leftover, std::filesystem::file_size(leftover) - 10);
            if (row.left == Left::lastFramesZeroed)
                zeroFrameData(leftover, true);
        }
        const std::string left = testsupport::readFile(leftover);
        const std::vector<MovieBox> indexes = movieBoxes(left, "moof");
        // What the cut keeps: up to the last whole fragment.
        const std::string whole =
            row.left == Left::asKilled ? left.substr(0, indexes.empty() ? 0 : indexes.back().offset) : left;
        const int removedBefore = log.countLinesContaining("Unfertige Aufnahme entfernt");
        disk.setReadOnly(row.readOnlyDisk);
        // Told of each leftover before its cut and its check.
        auto service = makeService({}, [&](const std::filesystem::path&) {
            if (row.keepThrows)
                throw std::system_error(io, "Film öffnen");
        });
        settle(*service);
        disk.setReadOnly(false);

        EXPECT_EQ(log.countLinesContaining("Unfertige Aufnahme entfernt"), removedBefore + (row.outcome ? 0 : 1));
        if (!row.outcome) {
            EXPECT_TRUE(service->leftovers().empty());
            EXPECT_TRUE(namesIn(recordings).empty());
            continue;
        }
        EXPECT_EQ(service->leftovers(), std::vector<LeftoverRecording>{*row.outcome});
        EXPECT_EQ(namesIn(recordings), std::vector<std::string>{row.outcome->file.filename().string()});
        const RecordingMovieCheck check = checkRecordingMovie(row.outcome->file);
        EXPECT_NE(check.state, RecordingMovieState::nothingPlays);
        // One that stays is as it was; one kept is whole after the cut back.
        EXPECT_EQ(testsupport::readFile(row.outcome->file), row.outcome->notFinished ? left : whole);
        // The page's line about it, as the page fills it in.
        QString notice = row.outcome->noticeKey();
        if (!notice.isEmpty())
            notice = AppStringCatalog::shared().text(notice, QStringLiteral("en_US")).replace(
                QStringLiteral("%@"), QString::fromStdString(row.outcome->file.filename().string()));
        EXPECT_EQ(notice.toStdString(), std::string(row.notice));
    }
}

// A leftover whose sorting out fails stays; only one said to go is removed.
TEST_F(GameRecordingFiles, ALeftoverStaysWhenItsSortingOutThrows)
{
    const auto stays = folder.write(std::filesystem::path("Lumarok") / ".lumarok-Stays1.mov", "half a movie");
    const auto goes = folder.write(std::filesystem::path("Lumarok") / ".lumarok-Goes01.mov", "");
    const std::vector<std::filesystem::path> removed =
        sortOutLeftoverRecordings(recordings, [&](const std::filesystem::path& file) {
            if (file == stays)
                throw std::system_error(EIO, std::generic_category(), "Film lesen");
            return LeftoverVerdict::remove;
        });
    EXPECT_EQ(removed, std::vector<std::filesystem::path>{goes});
    EXPECT_EQ(namesIn(recordings), std::vector<std::string>{stays.filename().string()});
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
