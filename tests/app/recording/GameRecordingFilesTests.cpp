// The recording service's files over a stand-in game, window and capturer, in virtual
// time: what an earlier run left behind is kept when its start plays, stays when it cannot
// be finished and is removed only when nothing of it plays, the same for a stopped movie, a full disk keeps what
// was recorded before it, a read-only one is named, and movies take the user's mode.

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>

#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "VedaZiv/Support/ThreadCancellation.h"
#include "app/core/AppStringCatalog.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/AsUnprivilegedUser.h"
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

// Pictures with a corner of noise (`noise` pixels square), which hardly compresses: the
// movie grows by a few kilobytes a frame, or by about 100 KB with the whole picture noise.
class NoisyCapturer final : public ScreenCapturer {
public:
    explicit NoisyCapturer(int noise = 48) : noise_(noise) {}

    QImage captureWindowRect(std::uint32_t, const QRect&) const override
    {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        std::lock_guard lock(mutex_);
        for (int y = 0; y < std::min(noise_, 240); ++y)
            for (int x = 0; x < std::min(noise_, 320); ++x)
                picture.setPixel(x, y, random_());
        return picture;
    }
    std::optional<std::int32_t> windowOwner(std::uint32_t) const override { return gamePid; }

private:
    int noise_;
    mutable std::mutex mutex_;
    mutable std::mt19937 random_{7};
};

// Still noise with a fresh corner in each capture (noiseWithAFreshCorner): fragments of
// several times the check's read buffer.
class StillNoiseCapturer final : public ScreenCapturer {
public:
    QImage captureWindowRect(std::uint32_t, const QRect&) const override { return noiseWithAFreshCorner(frame_++); }
    std::optional<std::int32_t> windowOwner(std::uint32_t) const override { return gamePid; }

private:
    mutable std::atomic<int> frame_{0};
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
        platform.runner = serviceRunner;
        platform.folder = recordings;
        platform.encoder = std::move(encoder);
        platform.movieFinished = std::move(finished);
        platform.movieRead = movieRead;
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
    // The runner of the services made next.
    BackgroundRunner* serviceRunner = &runner;
    // How the services made next read their movies for the check.
    RecordingMovieRead movieRead;
};

// Where a read of the movie fails, found in its bytes.
using FailingOffset = std::function<std::uint64_t(const std::string& movie)>;

// Inside the first keyframe (the first of the first fragment's frames), `into` bytes in.
FailingOffset insideFirstKeyframe(std::uint64_t into)
{
    return [into](const std::string& movie) {
        const MovieBox frames = movieBoxes(movie, "mdat").at(0);
        EXPECT_LT(frames.offset + 8 + into, frames.end()) << "inside the first fragment's frames";
        return frames.offset + 8 + into;
    };
}

// In the second fragment's index, past its header.
std::uint64_t inSecondIndex(const std::string& movie)
{
    return movieBoxes(movie, "moof").at(1).offset + 24;
}

// In the middle of the last fragment's frames.
std::uint64_t inLastFrames(const std::string& movie)
{
    const MovieBox frames = movieBoxes(movie, "mdat").back();
    return frames.offset + frames.size / 2;
}

// What a kill leaves where the disk has the last fragment's index but not its frames: the
// movie as left opens, but its last fragment does not decode, and it plays no further than
// the cut that drops that index (a tie).
void endRightAfterTheLastIndex(std::string& bytes)
{
    bytes.resize(movieBoxes(bytes, "moof").back().end());
}

void cutInsideTheLastFramesHeader(std::string& bytes)
{
    bytes.resize(movieBoxes(bytes, "mdat").back().offset + 4);
}

// What the handling of a movie that its walk would cut may read (its bytes counted through
// the check's read): its checks, as left and as cut (that one twice: before and after the
// cut), counted by running them; and for the comparison's scan, once more what the check of
// the movie as cut reads of its indexes and of the fragment before the cut, and the part
// after the cut twice (its indexes, then its frames).
struct ReadAllowance {
    std::uint64_t checks = 0;
    std::uint64_t scan = 0;
    std::uint64_t size = 0;
};

ReadAllowance readAllowanceOf(const std::filesystem::path& file)
{
    const RecordingMovieCut cut = wholeFragmentsOf(file);
    const FailingRead asLeft;
    const FailingRead asCut;
    checkRecordingMovie(file, asLeft);
    checkRecordingMovie(file, asCut, cut.bytesKept);
    return {asLeft.bytesRead() + 2 * asCut.bytesRead(), asCut.bytesRead() + 2 * (cut.bytesBefore - cut.bytesKept),
            cut.bytesBefore};
}

// A read of a movie (RecordingMovieRead) that holds the read taking in the byte at `at` the
// second time (the middle of the frames before a planned cut: the check of the movie as cut
// reads them first, the comparison's scan second) until the reading is ended from outside:
// its thread's cancellation (the runner quits) or `release`, else for at most 10 s. It
// counts the reads that come after the one held, and tells whether the held one waited
// out those 10 s (what a quit that waits for the scan leaves it to).
class ReadHeldInTheScan {
public:
    explicit ReadHeldInTheScan(std::uint64_t at) : state_(std::make_shared<State>()) { state_->at = at; }

    // Whether a read is held, waiting up to 10 s for one.
    bool waitUntilHeld() const
    {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::seconds(10), [this] { return state_->held.load(); });
    }
    void release() const { state_->release(); }
    int readsAfterTheHeldOne() const { return state_->readsAfter; }
    bool heldReadRanToItsLimit() const { return state_->ranToItsLimit; }

    long operator()(int file, void* into, std::size_t size, std::uint64_t offset) const
    {
        const std::shared_ptr<State> state = state_;
        if (offset <= state->at && state->at - offset < size && ++state->takings == 2) {
            const vedaziv::ThreadCancellationWait quit([state] { state->release(); });
            std::unique_lock lock(state->mutex);
            state->held = true;
            state->changed.notify_all();
            if (!state->changed.wait_for(lock, std::chrono::seconds(10), [&state] { return state->released; }))
                state->ranToItsLimit = true;
        } else if (state->held) {
            ++state->readsAfter;
        }
        return static_cast<long>(::pread(file, into, size, static_cast<off_t>(offset)));
    }

private:
    struct State {
        std::uint64_t at = 0;
        std::atomic<int> takings{0};
        std::atomic<int> readsAfter{0};
        std::mutex mutex;
        std::condition_variable changed;
        std::atomic<bool> held{false};
        std::atomic<bool> ranToItsLimit{false};
        bool released = false;

        void release()
        {
            std::lock_guard lock(mutex);
            released = true;
            changed.notify_all();
        }
    };
    std::shared_ptr<State> state_;
};

// The page's line about a leftover, as the page fills it in.
std::string noticeOf(const LeftoverRecording& leftover)
{
    const QString key = leftover.noticeKey();
    if (key.isEmpty())
        return {};
    return AppStringCatalog::formatted(key, QStringLiteral("en_US"),
                                       {QString::fromStdString(leftover.file.filename().string()),
                                        QString::fromStdString(leftover.file.parent_path().filename().string())})
        .toStdString();
}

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
// stays under its temporary name, as it was or as its cut left it, and the page and the
// log say which and why (a folder that refused, by its name). At the quit, one that the
// walk would cut is neither compared, cut, checked nor removed: it stays hidden as it is
// for the next start.
TEST_F(GameRecordingFiles, AStoppedMovieIsRemovedOnlyWhenNothingOfItPlays)
{
    // A mount of its own, which refuses root too.
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    // kept: its end does not play; keptUnread: its end could not be read; staysCutBack:
    // stays, cut back to its last whole fragment; leftAtTheQuit: a quit left it as it is,
    // for the next start, where a cut would be planned.
    enum class Outcome { removed, kept, keptUnread, stays, staysCutBack, leftAtTheQuit };
    struct Row {
        const char* name;
        RecordingEncoderSettings encoder;
        std::function<void(const std::filesystem::path&)> finished;
        Outcome outcome;
        const char* error;
        int frames = 10;
        // The check's read fails there every time (a disk's bad block).
        FailingOffset readFails = {};
        // The pictures' noise (pixels square); 0: plain pictures.
        int noise = 0;
        // The log's line about it, when it stays ("<name>": its temporary name, "<folder>":
        // the recordings' folder).
        const char* logLine = nullptr;
        // Run as an unprivileged user, whom a folder's permissions refuse.
        bool asUser = false;
    };
    // Cut inside its last fragment's index, as a disk filling there leaves it; its whole
    // fragments end where that index begins.
    std::uint64_t wholeUpTo = 0;
    const auto cutInsideLastIndex = [&wholeUpTo](const std::filesystem::path& file) {
        const MovieBox index = movieBoxes(testsupport::readFile(file), "moof").back();
        wholeUpTo = index.offset;
        std::filesystem::resize_file(file, index.offset + index.size / 2);
    };
    // A file mounted over itself cannot be renamed (EBUSY).
    const auto mountOverItself = [](const std::filesystem::path& file) {
        if (::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
            throw std::logic_error(std::string("bind mount: ") + std::strerror(errno));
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
        {"the naming fails", {}, mountOverItself, Outcome::stays, "settings.recording.error.not_finished", 10, {}, 0,
         "Film nicht benannt, er bleibt, wie er ist, als <name>: Device or resource busy (Ordner <folder>)"},
        {"cut back, then the naming fails", {},
         [&](const std::filesystem::path& file) {
             cutInsideLastIndex(file);
             mountOverItself(file);
         },
         Outcome::staysCutBack, "settings.recording.error.cut_not_named", 3 * GameRecordingService::framesPerSecond, {},
         48, "Film gekürzt, aber nicht benannt, er bleibt gekürzt als <name>: Device or resource busy (Ordner <folder>)"},
        {"cut back, then a folder the user may not change refuses its name", {},
         [&](const std::filesystem::path& file) {
             cutInsideLastIndex(file);
             ::chmod(file.parent_path().c_str(), 0555);
         },
         Outcome::staysCutBack, "settings.recording.error.cut_not_named.folder_no_permission",
         3 * GameRecordingService::framesPerSecond, {}, 48, "Film gekürzt, aber nicht benannt, er bleibt gekürzt als <name>: Permission denied (Ordner <folder>)", true},
        // A read error inside the check is never "nothing plays".
        {"a read error inside its first keyframe", {}, {}, Outcome::stays,
         "settings.recording.error.not_finished.io_error", 10, insideFirstKeyframe(20000), 320},
        {"a read error in its second fragment's index", {}, {}, Outcome::keptUnread,
         "settings.recording.error.end_unread.io_error", 3 * GameRecordingService::framesPerSecond, inSecondIndex, 48},
        {"a read error in its last fragment's frames", {}, {}, Outcome::keptUnread,
         "settings.recording.error.end_unread.io_error", 3 * GameRecordingService::framesPerSecond, inLastFrames, 48},
    };
    // Why rows as an unprivileged user could not run.
    std::string cannotRun;
    for (const bool quit : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << (quit ? ", at the quit" : ", at the stop"));
            std::filesystem::remove_all(recordings);
            const int savedBefore = log.countLinesContaining("Aufnahme gespeichert");
            std::string left;
            std::filesystem::path mounted;
            // The walk would cut it.
            bool cutPlanned = false;
            const FailingRead read;
            movieRead = read;
            auto service = makeService(
                row.encoder,
                [&](const std::filesystem::path& file) {
                    left = testsupport::readFile(file);
                    if (row.finished)
                        row.finished(file);
                    left = testsupport::readFile(file);
                    mounted = file;
                    const RecordingMovieCut cut = wholeFragmentsOf(file);
                    cutPlanned = cut.bytesKept < cut.bytesBefore;
                    if (row.readFails)
                        read.failAt(row.readFails(left));
                },
                row.noise > 0 ? std::make_shared<NoisyCapturer>(row.noise) : nullptr);
            const std::filesystem::path planned = makeOutputURL(recordings, scheduler.wallNow());
            std::optional<testsupport::AsUnprivilegedUser> user;
            if (row.asUser) {
                std::filesystem::create_directories(recordings);
                user.emplace(folder.path());
                if (!user->reason().empty()) {
                    if (testsupport::underContinuousIntegration())
                        ADD_FAILURE() << "cannot run under CI: " << user->reason();
                    cannotRun = user->reason();
                    continue;
                }
            }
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
                EXPECT_EQ(service->lastSavedURL(), row.outcome == Outcome::kept || row.outcome == Outcome::keptUnread
                                                       ? std::optional(planned)
                                                       : std::nullopt);
            }
            user.reset();
            ::chmod(recordings.c_str(), 0755);
            const Outcome outcome = quit && cutPlanned ? Outcome::leftAtTheQuit : row.outcome;
            if (row.logLine && outcome == row.outcome) {
                std::string line = row.logLine;
                line.replace(line.find("<name>"), 6, temporary);
                line.replace(line.find("<folder>"), 8, recordings.string());
                EXPECT_EQ(log.countLinesContaining(line), 1) << line;
            }
            if (row.readFails)
                EXPECT_GE(read.failures(), 1) << "the check's read reached the bad block";
            const std::string leftInFolder = testsupport::bytesOnDisk(recordings / temporary);
            ::umount2(mounted.c_str(), MNT_DETACH);

            switch (outcome) {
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
            case Outcome::keptUnread:
                EXPECT_EQ(namesIn(recordings), std::vector<std::string>{planned.filename().string()});
                EXPECT_EQ(testsupport::readFile(planned), left) << "kept whole";
                EXPECT_EQ(checkRecordingMovie(planned).state, RecordingMovieState::plays);
                EXPECT_EQ(log.countLinesContaining("Aufnahme gespeichert"), savedBefore + 1);
                EXPECT_GE(log.countLinesContaining("Aufnahme gespeichert, ihr Ende ließ sich nicht lesen"), 1);
                EXPECT_GE(log.countLinesContaining("(Input/output error)"), 1);
                break;
            case Outcome::stays:
                EXPECT_EQ(namesIn(recordings), std::vector<std::string>{temporary});
                EXPECT_EQ(leftInFolder, left) << "as it was";
                if (leftInFolder == left)
                    EXPECT_EQ(checkRecordingMovie(recordings / temporary).state, RecordingMovieState::plays);
                EXPECT_EQ(log.countLinesContaining("Aufnahme gespeichert"), savedBefore);
                break;
            case Outcome::staysCutBack: {
                EXPECT_EQ(namesIn(recordings), std::vector<std::string>{temporary});
                EXPECT_EQ(leftInFolder, left.substr(0, wholeUpTo)) << "cut back to its last whole fragment";
                EXPECT_NE(leftInFolder, left) << "a cut back changes it";
                EXPECT_EQ(checkRecordingMovie(recordings / temporary).state, RecordingMovieState::plays);
                EXPECT_EQ(log.countLinesContaining("Aufnahme gespeichert"), savedBefore);
                break;
            }
            case Outcome::leftAtTheQuit:
                EXPECT_EQ(namesIn(recordings), std::vector<std::string>{temporary});
                EXPECT_EQ(leftInFolder, left) << "as it was";
                EXPECT_EQ(read.bytesRead(), 0u) << "nothing compared or checked";
                EXPECT_EQ(log.countLinesContaining("Aufnahme gespeichert"), savedBefore);
                EXPECT_EQ(log.countLinesContaining("Film beim Beenden weder gekürzt noch geprüft, er bleibt, wie er ist, "
                                                   "als "
                                                   + temporary + " für den nächsten Start"),
                          1);
                break;
            }
        }
    }
    if (!cannotRun.empty())
        GTEST_SKIP() << cannotRun;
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
    // As a kill left it: it ends inside its last fragment's frames; or inside its last
    // fragment's index, which a player refuses (cut back to the fragment before).
    // Or whole, of noise, its frames each larger than the check's read buffer.
    enum class Left { asKilled, cutInsideLastIndex, whole, lastFramesZeroed, empty, noise };
    using Step = LeftoverRecording::Step;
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
        // The check's read fails there, once (a USB or network disk).
        FailingOffset readFails = {};
    } rows[] = {
        // A player plays it up to its last whole frame; its last frame is cut short.
        {"as a kill left it", Left::asKilled, false, false, LeftoverRecording{named, true},
         "The end of lumarok-2025-03-07T18-04-05Z.mov is damaged and does not play; the recording plays from its "
         "start."},
        {"cut inside its last fragment's index", Left::cutInsideLastIndex, false, false, LeftoverRecording{named}, ""},
        {"its last fragment zeroed", Left::lastFramesZeroed, false, false, LeftoverRecording{named, true},
         "The end of lumarok-2025-03-07T18-04-05Z.mov is damaged and does not play; the recording plays from its "
         "start."},
        {"the keep step throws", Left::asKilled, false, true, LeftoverRecording{leftover, false, io},
         "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
         ".lumarok-Kill01.mov in the videos folder, and Lumarok tries again at its next start. The disk reported a "
         "read or write error."},
        {"whole, the naming fails (a read-only disk)", Left::whole, true, false,
         LeftoverRecording{leftover, false, readOnly, std::nullopt, false, Step::naming},
         "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
         ".lumarok-Kill01.mov in the videos folder, and Lumarok tries again at its next start. The disk is "
         "read-only."},
        {"the cut fails (a read-only disk)", Left::cutInsideLastIndex, true, false,
         LeftoverRecording{leftover, false, readOnly},
         "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
         ".lumarok-Kill01.mov in the videos folder, and Lumarok tries again at its next start. The disk is "
         "read-only."},
        {"0 bytes", Left::empty, false, false, std::nullopt, ""},
        // A read error inside the check is never "nothing plays".
        {"a read error inside its first keyframe", Left::noise, false, false,
         LeftoverRecording{leftover, false, io, std::nullopt, false, Step::reading},
         "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
         ".lumarok-Kill01.mov in the videos folder, and Lumarok tries again at its next start. The disk reported a "
         "read or write error.",
         insideFirstKeyframe(40000)},
        {"a read error in its second fragment's index", Left::noise, false, false,
         LeftoverRecording{named, false, std::nullopt, io},
         "The recording lumarok-2025-03-07T18-04-05Z.mov was kept, but it could not be read to its end when it was "
         "checked: it plays from its start; whether it plays to its end is not known. The disk reported a read error.",
         inSecondIndex},
        {"a read error in its last fragment's frames", Left::noise, false, false,
         LeftoverRecording{named, false, std::nullopt, io},
         "The recording lumarok-2025-03-07T18-04-05Z.mov was kept, but it could not be read to its end when it was "
         "checked: it plays from its start; whether it plays to its end is not known. The disk reported a read error.",
         inLastFrames},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        disk.setReadOnly(false);
        std::filesystem::remove_all(recordings);
        std::filesystem::create_directories(recordings);
        if (row.left == Left::empty) {
            std::ofstream(leftover, std::ios::binary).flush();
        } else if (row.left == Left::noise) {
            // Made once, copied for each row.
            const auto noise = folder.path() / "noise.mov";
            if (!std::filesystem::exists(noise))
                writeCutShortMovie(noise, scheduler.wallNow(), 3, QSize(512, 288));
            std::filesystem::copy_file(noise, leftover);
        } else {
            writeCutShortMovie(leftover, scheduler.wallNow());
            const std::uint64_t lastIndex = movieBoxes(testsupport::readFile(leftover), "moof").back().offset;
            if (row.left == Left::asKilled)
                std::filesystem::resize_file(leftover, std::filesystem::file_size(leftover) - 10);
            if (row.left == Left::cutInsideLastIndex)
                std::filesystem::resize_file(leftover, lastIndex + 20);
            if (row.left == Left::lastFramesZeroed)
                zeroFrameData(leftover, true);
        }
        const std::string left = testsupport::readFile(leftover);
        const std::vector<MovieBox> indexes = movieBoxes(left, "moof");
        // What the cut keeps: up to the last whole fragment where the file ends inside its
        // index, all of it else.
        const std::string whole = row.left == Left::cutInsideLastIndex ? left.substr(0, indexes.back().offset) : left;
        const int removedBefore = log.countLinesContaining("Unfertige Aufnahme entfernt");
        const FailingRead read(row.readFails ? row.readFails(left) : std::numeric_limits<std::uint64_t>::max(), true);
        movieRead = read;
        disk.setReadOnly(row.readOnlyDisk);
        // Told of each leftover before its cut and its check.
        auto service = makeService({}, [&](const std::filesystem::path&) {
            if (row.keepThrows)
                throw std::system_error(io, "Film öffnen");
        });
        settle(*service);
        disk.setReadOnly(false);
        if (row.readFails)
            EXPECT_EQ(read.failures(), 1) << "the check's read reached the bad block once";

        EXPECT_EQ(log.countLinesContaining("Unfertige Aufnahme entfernt"), removedBefore + (row.outcome ? 0 : 1));
        if (!row.outcome) {
            EXPECT_TRUE(service->leftovers().empty());
            EXPECT_TRUE(namesIn(recordings).empty());
            continue;
        }
        EXPECT_EQ(service->leftovers(), std::vector<LeftoverRecording>{*row.outcome});
        ASSERT_EQ(namesIn(recordings), std::vector<std::string>{row.outcome->file.filename().string()});
        const RecordingMovieCheck check = checkRecordingMovie(row.outcome->file);
        EXPECT_NE(check.state, RecordingMovieState::nothingPlays);
        // One that stays is as it was; one kept is whole after the cut back.
        EXPECT_EQ(testsupport::readFile(row.outcome->file), row.outcome->notFinished ? left : whole);
        // The page's line about it, as the page fills it in.
        ASSERT_EQ(service->leftovers().size(), 1u);
        EXPECT_EQ(noticeOf(service->leftovers().at(0)), std::string(row.notice));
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

// Each leftover's line says what was done to it, as an unprivileged user meets it: in a
// folder that the user may not change, one that needed a cut is cut back and then cannot
// take its name, one that is whole stays as it is, one of which nothing plays cannot be
// removed and stays, cut back where it needed a cut, and each line names the folder that
// refused; one that the user may not read stays as it is, with its line and a log line.
TEST_F(GameRecordingFiles, ALeftoversLineSaysWhatWasDoneToIt)
{
    // empty: 0 bytes, what a kill at the start leaves; nothing of it plays, nothing to cut.
    enum class Left { cutInsideLastIndex, cutInsideFirstIndex, whole, empty };
    const struct File {
        const char* name;
        Left left;
        mode_t mode;
    } cutShort{".lumarok-Kill01.mov", Left::cutInsideLastIndex, 0644}, whole{".lumarok-Kill02.mov", Left::whole, 0644},
        unreadable{".lumarok-Kill03.mov", Left::whole, 0000},
        nothingWhole{".lumarok-Kill04.mov", Left::cutInsideFirstIndex, 0644},
        nothingPlays{".lumarok-Kill05.mov", Left::empty, 0644};
    using Step = LeftoverRecording::Step;
    const auto refused = std::make_error_code(std::errc::permission_denied);
    struct Expected {
        const File& file;
        LeftoverRecording outcome;
        // Cut back to its last whole fragment (nothing, inside the first); else as it was.
        bool cutBack;
        const char* notice;
        const char* logLine;
    };
    const struct {
        const char* name;
        mode_t folderMode;
        std::vector<Expected> leftovers;
    } rows[] = {
        {"a folder the user may not change",
         0555,
         {{cutShort, LeftoverRecording{recordings / cutShort.name, false, refused, std::nullopt, true, Step::naming}, true,
           "A recording that was cut short was cut back to its whole fragments but could not be finished then: it "
           "stays, cut back, as the hidden file .lumarok-Kill01.mov in the videos folder, and Lumarok tries again at "
           "its next start. You have no permission to change the folder \u201cLumarok\u201d that holds it.",
           "Abgebrochene Aufnahme gekürzt, aber nicht benannt, sie bleibt als .lumarok-Kill01.mov: Permission denied "
           "(Ordner "},
          {whole, LeftoverRecording{recordings / whole.name, false, refused, std::nullopt, false, Step::naming}, false,
           "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
           ".lumarok-Kill02.mov in the videos folder, and Lumarok tries again at its next start. You have no "
           "permission to change the folder \u201cLumarok\u201d that holds it.",
           "Abgebrochene Aufnahme nicht fertig gestellt, sie bleibt als .lumarok-Kill02.mov: Permission denied "
           "(Ordner "},
          {nothingWhole,
           LeftoverRecording{recordings / nothingWhole.name, false, refused, std::nullopt, true, Step::removing}, true,
           "Nothing of a recording that was cut short plays; it was cut back to its whole fragments but could not be "
           "removed then: it stays, cut back, as the hidden file .lumarok-Kill04.mov in the videos folder, and Lumarok "
           "tries again at its next start. You have no permission to change the folder \u201cLumarok\u201d that holds "
           "it.",
           "Unfertige Aufnahme ließ sich nicht entfernen, sie bleibt gekürzt als .lumarok-Kill04.mov: Permission denied "
           "(Ordner "},
          {nothingPlays,
           LeftoverRecording{recordings / nothingPlays.name, false, refused, std::nullopt, false, Step::removing},
           false,
           "Nothing of a recording that was cut short plays, but it could not be removed: it stays as it is, as the "
           "hidden file .lumarok-Kill05.mov in the videos folder, and Lumarok tries again at its next start. You have "
           "no permission to change the folder \u201cLumarok\u201d that holds it.",
           "Unfertige Aufnahme ließ sich nicht entfernen, sie bleibt als .lumarok-Kill05.mov: Permission denied "
           "(Ordner "}}},
        {"a leftover the user may not read",
         0755,
         {{unreadable, LeftoverRecording{recordings / unreadable.name, false, refused, std::nullopt, false, Step::reading},
           false,
           "A recording that was cut short could not be finished: it stays as it is, as the hidden file "
           ".lumarok-Kill03.mov in the videos folder, and Lumarok tries again at its next start. You have no "
           "permission to read the file.",
           "Abgebrochene Aufnahme lässt sich nicht lesen, sie bleibt als .lumarok-Kill03.mov: Permission denied"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(recordings);
        std::filesystem::create_directories(recordings);
        std::map<std::string, std::string> before;
        std::map<std::string, std::string> cutBack;
        for (const Expected& expected : row.leftovers) {
            const auto file = recordings / expected.file.name;
            writeCutShortMovie(file, scheduler.wallNow());
            const std::vector<MovieBox> indexes = movieBoxes(testsupport::readFile(file), "moof");
            std::uint64_t wholeUpTo = indexes.back().offset;
            if (expected.file.left == Left::cutInsideLastIndex)
                std::filesystem::resize_file(file, wholeUpTo + 20);
            if (expected.file.left == Left::cutInsideFirstIndex) {
                wholeUpTo = indexes.front().offset;
                std::filesystem::resize_file(file, wholeUpTo + 20);
            }
            if (expected.file.left == Left::empty)
                std::filesystem::resize_file(file, 0);
            before[expected.file.name] = testsupport::readFile(file);
            cutBack[expected.file.name] = before[expected.file.name].substr(0, wholeUpTo);
            ::chmod(file.c_str(), expected.file.mode);
        }
        ::chmod(recordings.c_str(), row.folderMode);

        std::vector<LeftoverRecording> outcomes;
        {
            const testsupport::AsUnprivilegedUser user(folder.path());
            if (!user.reason().empty()) {
                ::chmod(recordings.c_str(), 0755);
                SKIP_OR_FAIL_UNDER_CI(user.reason());
            }
            auto service = makeService();
            settle(*service);
            outcomes = service->leftovers();
        }
        ::chmod(recordings.c_str(), 0755);
        std::sort(outcomes.begin(), outcomes.end(), [](const auto& a, const auto& b) { return a.file < b.file; });

        ASSERT_EQ(outcomes.size(), row.leftovers.size());
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const Expected& expected = row.leftovers[i];
            SCOPED_TRACE(expected.file.name);
            EXPECT_EQ(outcomes[i], expected.outcome);
            EXPECT_EQ(noticeOf(outcomes[i]), std::string(expected.notice));
            EXPECT_EQ(log.countLinesContaining(expected.logLine), 1);
            // The line against the file's bytes: cut back where it says so, else as it was.
            const std::string name = expected.file.name;
            EXPECT_EQ(testsupport::bytesOnDisk(recordings / name), expected.cutBack ? cutBack[name] : before[name]);
            if (expected.file.left != Left::empty)
                EXPECT_NE(cutBack[name], before[name]) << "a cut back changes it";
        }
        EXPECT_EQ(namesIn(recordings).size(), row.leftovers.size()) << "nothing removed or named";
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
        bool framesCutShort = false;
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
                // Frames that the disk cut short play: the movie stays as the disk left it.
                // A box header cut short or an index without frames goes.
                wholeUpTo = boxes.back().type != "mdat" ? indexes.back().offset
                            : boxes.back().end() <= left.size() ? boxes.back().end()
                                                                : left.size();
                framesCutShort = boxes.back().type == "mdat" && boxes.back().end() > left.size();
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
        // Up to the end of its last whole fragment, or to the frames the disk cut short,
        // and decoded as a player opens it (libavformat's default open) to its last frame.
        const std::string kept = testsupport::readFile(*service->lastSavedURL());
        EXPECT_EQ(kept.size(), wholeUpTo);
        EXPECT_TRUE(left.starts_with(kept));
        const RecordingMovieInfo movie = inspectRecordingMovie(*service->lastSavedURL(), RecordingMovieScan::allFrames);
        if (!framesCutShort) {
            EXPECT_TRUE(isPlayableRecording(movie));
            EXPECT_EQ(movie.frameCount, movie.packetCount);
            EXPECT_TRUE(movie.lastFrameTimeMs);
        }
        EXPECT_GE(movie.frameCount, 2 * GameRecordingService::framesPerSecond) << "at least the first fragment";
        EXPECT_EQ(namesIn(recordings), std::vector<std::string>{planned.filename().string()});
    }
    EXPECT_EQ(log.countLinesContaining("Aufnahme abgebrochen, bis dahin gespeichert"), 3);
    EXPECT_EQ(log.countLinesContaining("No space left on device"), 4);
}

// What a kill or a crash leaves may end anywhere in a fragment: the next start cuts it back
// to what a player plays of it and keeps it when its start plays, as a player opens it;
// frames that the file's end cuts short, or behind a header that reads as zeros, play, so
// they stay; with no whole index nothing plays and it is removed.
TEST_F(GameRecordingFiles, ALeftoverCutInsideAFragmentKeepsWhatAPlayerPlays)
{
    const auto whole = folder.path() / "as-killed.mov";
    writeCutShortMovie(whole, scheduler.wallNow());
    const std::string bytes = testsupport::readFile(whole);
    const std::vector<MovieBox> indexes = movieBoxes(bytes, "moof");
    const std::vector<MovieBox> frames = movieBoxes(bytes, "mdat");
    ASSERT_GE(indexes.size(), 2u);
    ASSERT_EQ(frames.size(), indexes.size());
    const MovieBox second = indexes[1];
    const auto zeroedHeader = [&bytes](const MovieBox& box) {
        std::string zeroed = bytes;
        zeroed.replace(box.offset, 8, std::string(8, '\0'));
        return zeroed;
    };
    const struct {
        const char* name;
        std::string left;
        // The bytes kept; 0: removed.
        std::uint64_t kept;
    } rows[] = {
        {"inside its second fragment's index", bytes.substr(0, second.offset + second.size / 2), second.offset},
        {"inside its second fragment's box header", bytes.substr(0, second.offset + 3), second.offset},
        {"inside its second fragment's frames", bytes.substr(0, second.end() + 100), second.end() + 100},
        {"inside its first fragment's frames", bytes.substr(0, frames[0].offset + frames[0].size / 2),
         frames[0].offset + frames[0].size / 2},
        {"its first fragment's frames behind a zeroed header", zeroedHeader(frames[0]), bytes.size()},
        {"its second fragment's frames behind a zeroed header", zeroedHeader(frames[1]), bytes.size()},
        {"inside its first fragment's index", bytes.substr(0, indexes[0].offset + indexes[0].size / 2), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(recordings);
        // What a player shows of it as it was left, where nothing of it is to be cut.
        const auto shown = folder.write("shown.mov", row.left);
        const std::optional<RecordingMovieInfo> played =
            row.kept == row.left.size() ? std::optional(inspectRecordingMovie(shown, RecordingMovieScan::allFrames))
                                        : std::nullopt;
        folder.write(std::filesystem::path("Lumarok") / ".lumarok-Kill01.mov", row.left);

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
        EXPECT_EQ(testsupport::readFile(movie), row.left.substr(0, row.kept));
        const RecordingMovieInfo info = inspectRecordingMovie(movie, RecordingMovieScan::allFrames);
        // At least the first fragment's frames (two seconds at 30 frames a second) where
        // it was whole; every frame that played as it was left.
        EXPECT_GE(info.frameCount, row.kept >= second.offset ? 60 : 1);
        if (played) {
            EXPECT_GT(played->frameCount, 0);
            EXPECT_EQ(info.frameCount, played->frameCount);
        }
    }
}

// A movie whose size field alone is damaged, every other byte as written: a fragment's
// index of size 0 or claiming 1 GB, the header claiming 1 MB past the file. The walk over
// the boxes stops there, but a player reads on past it, so the cut never takes a frame that
// the movie as it was left plays: counted over all frames, no fewer decode after than
// before, nothing that played is removed, and the line says what the kept movie is; at the
// start (a leftover) and at the stop (damaged before its cut). A read error in the movie as
// it was left leaves it as it was, hidden, and says so. Where the movie as left does not
// decode at its end and plays no further than its cut (it ends right after its last index,
// or inside its last frames' header), the comparison reads only what the cut could take:
// the bytes read, beside its checks, stay below the part after the cut, the fragment
// before it and the indexes (in movies of noise, whose frames are larger than the read
// buffer, so that a scan of the whole movie would read more).
TEST_F(GameRecordingFiles, ADamagedSizeFieldNeverCostsFramesThatPlay)
{
    const auto setSize = [](std::string& bytes, std::uint64_t at, std::uint64_t size) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((size >> (24 - 8 * i)) & 0xff);
    };
    const std::uint64_t gigabyte = 1u << 30;
    const std::uint64_t megabyte = 1u << 20;
    const auto index = [](const std::string& bytes, std::size_t number) {
        return movieBoxes(bytes, "moof").at(number).offset;
    };
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
        // The read of the movie fails there (found in its bytes as written), every time.
        std::function<std::uint64_t(const std::string&)> readFails = {};
        // Its end does not decode and it ties with its cut: the comparison scans what the
        // cut would take, and the bytes read are counted.
        bool scanned = false;
    } rows[] = {
        {"its first index of size 0", [&](std::string& bytes) { setSize(bytes, index(bytes, 0), 0); }},
        {"its first index claiming 1 GB", [&](std::string& bytes) { setSize(bytes, index(bytes, 0), gigabyte); }},
        {"its header claiming 1 MB past the file",
         [&](std::string& bytes) {
             const MovieBox header = movieBoxes(bytes, "moov").at(0);
             setSize(bytes, header.offset, bytes.size() - header.offset + megabyte);
         }},
        {"a later index of size 0", [&](std::string& bytes) { setSize(bytes, index(bytes, 1), 0); }},
        {"a later index claiming 1 GB", [&](std::string& bytes) { setSize(bytes, index(bytes, 1), gigabyte); }},
        {"a later index of size 0, a read error in it", [&](std::string& bytes) { setSize(bytes, index(bytes, 1), 0); },
         inSecondIndex},
        {"ends right after its last index", endRightAfterTheLastIndex, {}, true},
        {"cut inside its last frames' header", cutInsideTheLastFramesHeader, {}, true},
    };
    // The frames that decode, over all of them; none for a file that holds no movie.
    const auto framesOf = [](const std::filesystem::path& file) {
        try {
            return inspectRecordingMovie(file, RecordingMovieScan::allFrames).frameCount;
        } catch (const RecordingMovieReadError& error) {
            EXPECT_TRUE(error.isInvalidData()) << error.what();
            return 0;
        }
    };
    const std::string endDamaged = "The end of lumarok-2025-03-07T18-04-05Z.mov is damaged and does not play; the "
                                   "recording plays from its start.";
    const std::string staysAsItIs = "A recording that was cut short could not be finished: it stays as it is, as the "
                                    "hidden file .lumarok-Kill01.mov in the videos folder, and Lumarok tries again at "
                                    "its next start. The disk reported a read or write error.";
    const auto written = folder.path() / "as-killed.mov";
    writeCutShortMovie(written, scheduler.wallNow(), 7);
    const std::string asKilled = testsupport::readFile(written);
    ASSERT_GE(movieBoxes(asKilled, "moof").size(), 3u) << "fragments after the later index";
    const auto writtenNoisy = folder.path() / "as-killed-noisy.mov";
    writeCutShortMovie(writtenNoisy, scheduler.wallNow(), 7, [](int frame) { return noiseWithAFreshCorner(frame); });
    const std::string asKilledNoisy = testsupport::readFile(writtenNoisy);
    ASSERT_GE(movieBoxes(asKilledNoisy, "moof").size(), 3u);
    for (const auto& row : rows) {
        for (const bool atStop : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.name << (atStop ? ", at the stop" : ", at the start"));
            std::filesystem::remove_all(recordings);
            const FailingRead read;
            movieRead = read;
            std::string left;
            int before = 0;
            ReadAllowance allowed;
            // Damages the movie as it stands, counts what of it decodes, and lets the read
            // fail where the row says.
            const auto damage = [&](const std::filesystem::path& file) {
                std::string bytes = testsupport::readFile(file);
                const std::uint64_t failing = row.readFails ? row.readFails(bytes) : 0;
                row.damage(bytes);
                std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
                left = bytes;
                before = framesOf(file);
                if (row.scanned)
                    allowed = readAllowanceOf(file);
                if (row.readFails)
                    read.failAt(failing);
            };
            std::unique_ptr<GameRecordingService> service;
            std::string temporary = ".lumarok-Kill01.mov";
            // A leftover takes its name from the start in its header.
            const std::filesystem::path named = atStop ? makeOutputURL(recordings, scheduler.wallNow())
                                                       : recordings / "lumarok-2025-03-07T18-04-05Z.mov";
            if (atStop) {
                service = makeService({}, damage, row.scanned ? std::make_shared<StillNoiseCapturer>() : nullptr);
                service->startRecording();
                settle(*service);
                ASSERT_TRUE(service->isRecording());
                temporary = namesIn(recordings).at(0);
                record(*service, 7 * GameRecordingService::framesPerSecond);
                service->stopRecording();
                settle(*service);
            } else {
                damage(folder.write(std::filesystem::path("Lumarok") / temporary,
                                    row.scanned ? asKilledNoisy : asKilled));
                service = makeService();
                settle(*service);
            }
            ASSERT_GT(before, 0) << "the movie as it was left plays";
            if (row.scanned) {
                ASSERT_LT(allowed.scan, allowed.size) << "a scan of the whole movie reads more";
                const std::uint64_t readBytes = read.bytesRead();
                EXPECT_LE(readBytes, allowed.checks + allowed.scan)
                    << "read " << readBytes << " bytes of " << allowed.size << ", its checks " << allowed.checks;
                std::cout << "[ bytes ] " << row.name << (atStop ? ", at the stop: " : ", at the start: ") << readBytes
                          << " read of " << allowed.size << ", its checks " << allowed.checks << ", the scan "
                          << (readBytes > allowed.checks ? readBytes - allowed.checks : 0) << " (at most " << allowed.scan
                          << ")\n";
                EXPECT_EQ(std::filesystem::exists(named) ? std::filesystem::file_size(named) : 0,
                          wholeFragmentsOf(folder.write("left.mov", left)).bytesKept)
                    << "cut: it played no further as it was left";
            }

            if (row.readFails) {
                EXPECT_GE(read.failures(), 1) << "the read reached the bad block";
                EXPECT_EQ(namesIn(recordings), std::vector<std::string>{temporary});
                if (std::filesystem::exists(recordings / temporary))
                    EXPECT_EQ(testsupport::readFile(recordings / temporary), left) << "as it was";
                if (atStop) {
                    EXPECT_EQ(service->lastErrorMessage().value_or(QString()).toStdString(),
                              "settings.recording.error.not_finished.io_error");
                    EXPECT_EQ(service->lastSavedURL(), std::nullopt);
                } else {
                    ASSERT_EQ(service->leftovers().size(), 1u);
                    EXPECT_EQ(noticeOf(service->leftovers().at(0)), staysAsItIs);
                }
                continue;
            }
            EXPECT_EQ(namesIn(recordings), std::vector<std::string>{named.filename().string()}) << "kept";
            if (!std::filesystem::exists(named))
                continue;
            const int after = framesOf(named);
            EXPECT_GE(after, before);
            const RecordingMovieState state = checkRecordingMovie(named).state;
            EXPECT_NE(state, RecordingMovieState::nothingPlays);
            if (std::string(row.name).starts_with("its header")) {
                EXPECT_EQ(state, RecordingMovieState::plays) << "it plays to its end";
            }
            if (atStop) {
                EXPECT_EQ(service->lastSavedURL(), std::optional(named));
                EXPECT_EQ(service->lastErrorMessage().value_or(QString()).toStdString(),
                          state == RecordingMovieState::endDamaged ? "settings.recording.error.end_damaged" : "");
            } else {
                EXPECT_EQ(service->keptLeftovers(), std::vector<std::filesystem::path>{named});
                ASSERT_EQ(service->leftovers().size(), 1u);
                EXPECT_EQ(noticeOf(service->leftovers().at(0)),
                          state == RecordingMovieState::endDamaged ? endDamaged : std::string());
            }
            std::cout << "[ frames ] " << row.name << (atStop ? ", at the stop: " : ", at the start: ") << before
                      << " before, " << after << " after\n";
        }
    }
}

// A quit never waits for the comparison of a movie with its cut. The service's end, or its
// runner's quit, ends the start's scan of a leftover at its next read, without waiting for
// the read held at that moment (it never runs to its limit); the leftover stays hidden, byte for byte, no failure is reported, and the next start sorts it
// out. A quit while recording (on the main thread) compares nothing where a cut would be
// planned: it cuts nothing, removes nothing and reads nothing for a check, and the movie
// stays hidden as it is for the next start.
TEST_F(GameRecordingFiles, AQuitEndsTheComparisonAndLeavesTheMovieHiddenAsItWas)
{
    const auto written = folder.path() / "as-killed.mov";
    writeCutShortMovie(written, scheduler.wallNow(), 7, [](int frame) { return noiseWithAFreshCorner(frame); });
    const std::string asKilled = testsupport::readFile(written);
    enum class Quit { serviceEndsMidScan, runnerQuitsMidScan, whileRecording };
    const struct {
        const char* name;
        void (*damage)(std::string&);
    } damages[] = {
        {"ends right after its last index", endRightAfterTheLastIndex},
        {"cut inside its last frames' header", cutInsideTheLastFramesHeader},
    };
    const std::string leftForLater = "beim Beenden";
    for (const auto& damaged : damages) {
        for (const Quit quit : {Quit::serviceEndsMidScan, Quit::runnerQuitsMidScan, Quit::whileRecording}) {
            SCOPED_TRACE(testing::Message() << damaged.name
                                            << (quit == Quit::serviceEndsMidScan   ? ", the service ends mid-scan"
                                                : quit == Quit::runnerQuitsMidScan ? ", the runner quits mid-scan"
                                                                                   : ", a quit while recording"));
            std::filesystem::remove_all(recordings);
            const int errorsBefore = log.countLinesContaining("] error: ");
            const int leftBefore = log.countLinesContaining(leftForLater);
            std::string left;
            std::string temporary = ".lumarok-Kill01.mov";
            std::uint64_t kept = 0;
            if (quit == Quit::whileRecording) {
                const FailingRead read;
                movieRead = read;
                auto service = makeService(
                    {},
                    [&](const std::filesystem::path& file) {
                        std::string bytes = testsupport::readFile(file);
                        damaged.damage(bytes);
                        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
                        left = bytes;
                        kept = wholeFragmentsOf(file).bytesKept;
                    },
                    std::make_shared<StillNoiseCapturer>());
                service->startRecording();
                settle(*service);
                ASSERT_TRUE(service->isRecording());
                temporary = namesIn(recordings).at(0);
                record(*service, 7 * GameRecordingService::framesPerSecond);
                service.reset();
                ASSERT_FALSE(left.empty()) << "the movie was finished";
                EXPECT_EQ(read.bytesRead(), 0u) << "nothing compared or checked";
            } else {
                left = asKilled;
                damaged.damage(left);
                const auto leftover = folder.write(std::filesystem::path("Lumarok") / temporary, left);
                kept = wholeFragmentsOf(leftover).bytesKept;
                std::optional<MovieBox> framesBefore;
                for (const MovieBox& frames : movieBoxes(left, "mdat"))
                    if (frames.end() <= kept)
                        framesBefore = frames;
                ASSERT_TRUE(framesBefore);
                const ReadHeldInTheScan held(framesBefore->offset + framesBefore->size / 2);
                movieRead = held;
                auto ownRunner = std::make_unique<BackgroundRunner>(2);
                if (quit == Quit::runnerQuitsMidScan)
                    serviceRunner = ownRunner.get();
                auto service = makeService();
                serviceRunner = &runner;
                ASSERT_TRUE(held.waitUntilHeld()) << "the scan reached the frames before the cut";
                QElapsedTimer quitting;
                quitting.start();
                if (quit == Quit::serviceEndsMidScan) {
                    service.reset();
                    held.release();
                    runner.waitForDone();
                } else {
                    ownRunner.reset();
                }
                const qint64 tookMs = quitting.elapsed();
                held.release();
                service.reset();
                EXPECT_FALSE(held.heldReadRanToItsLimit()) << "the quit waited for the scan";
                EXPECT_EQ(held.readsAfterTheHeldOne(), 0) << "a read after the quit";
                std::cout << "[ quit ] " << damaged.name << ": the scan ended " << tookMs << " ms after the quit\n";
            }
            EXPECT_EQ(namesIn(recordings), std::vector<std::string>{temporary}) << "hidden";
            if (std::filesystem::exists(recordings / temporary))
                EXPECT_EQ(testsupport::readFile(recordings / temporary), left) << "as it was";
            EXPECT_EQ(log.countLinesContaining("] error: "), errorsBefore) << log.text();
            EXPECT_EQ(log.countLinesContaining(leftForLater), leftBefore + 1) << log.text();

            // The next start sorts it out: cut back to its whole fragments and kept.
            movieRead = {};
            auto next = makeService();
            settle(*next);
            EXPECT_EQ(next->keptLeftovers().size(), 1u);
            for (const std::filesystem::path& movie : next->keptLeftovers())
                EXPECT_EQ(std::filesystem::file_size(movie), kept);
        }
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
