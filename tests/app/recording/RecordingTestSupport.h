#pragma once

// The recording coordinator over a scripted settings store and hot-key service, and the
// real recording service over a stand-in game, window and capturer, in virtual time.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/core/async/ManualScheduler.h"
#include "app/recording/RecordingCoordinator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

namespace recordingtest {

using namespace lumarok;

constexpr std::int32_t gamePid = 77;
constexpr std::uint32_t gameWindow = 0x400001;

class FakeSettingsStore final : public RecordingSettingsStoreProtocol {
public:
    std::optional<RecordingSettings> stored;
    bool failSaving = false;
    std::string failure = "Datenträger voll";
    int saves = 0;

    RecordingSettings load() const override { return stored.value_or(RecordingSettings{}); }
    void save(const RecordingSettings& settings) override
    {
        ++saves;
        if (failSaving)
            throw std::runtime_error(failure);
        stored = settings;
    }
};

class FakeRecordingHotkeys final : public RecordingHotkeyServiceProtocol {
public:
    std::vector<RecordingSettings> registrations;
    int grabbedKeys = 0;
    // Combinations that another program holds: the display refuses them.
    std::vector<StoredKeyCombination> heldElsewhere;

    void registerHotkeys(const RecordingSettings& settings) override
    {
        registrations.push_back(settings);
        grabbedKeys = 0;
        current = {};
        if (!settings.isEnabled)
            return;
        current.start = grab({settings.startKeyCode, settings.startModifiers});
        current.stop = grab({settings.stopKeyCode, settings.stopModifiers});
    }
    void unregister() override
    {
        grabbedKeys = 0;
        current = {};
    }
    RecordingHotkeyGrabs grabs() const override { return current; }

private:
    RecordingHotkeyGrab grab(StoredKeyCombination key)
    {
        const auto among = [&key](const std::vector<StoredKeyCombination>& list) {
            return std::any_of(list.begin(), list.end(), [&key](const auto& held) { return held.isSameKeyAs(key); });
        };
        if (among(reservedCombinations))
            return RecordingHotkeyGrab::leftToOtherFunction;
        if (among(heldElsewhere))
            return RecordingHotkeyGrab::refusedByOtherProgram;
        ++grabbedKeys;
        return RecordingHotkeyGrab::grabbed;
    }
    RecordingHotkeyGrabs current;
};

// The game alone, or nothing while it is not running.
class GameOnly final : public RunningApplicationList {
public:
    explicit GameOnly(bool running = true) : running_(running) {}

    std::vector<RunningApplication> runningApplications() const override
    {
        if (!running_)
            return {};
        RunningApplication game;
        game.processIdentifier = gamePid;
        game.processName = "League of Legends";
        return {game};
    }

private:
    bool running_;
};

// The game's window, viewable or not mapped (minimised).
class GameWindowOnly final : public WindowList {
public:
    explicit GameWindowOnly(bool viewable = true) : viewable_(viewable) {}

    std::vector<WindowInfo> windows() const override
    {
        return {{gameWindow, gamePid, QRect(0, 0, 640, 480), viewable_}};
    }
    std::optional<std::int32_t> activeWindowPid() const override { return gamePid; }

private:
    bool viewable_;
};

// A green picture per capture, or none while `failing` is set (the window still there).
class PlainCapturer final : public ScreenCapturer {
public:
    explicit PlainCapturer(std::shared_ptr<const std::atomic<bool>> failing = noFailure())
        : failing_(std::move(failing))
    {
    }

    QImage captureWindowRect(std::uint32_t, const QRect&) const override
    {
        if (failing_->load())
            return {};
        QImage picture(640, 480, QImage::Format_RGBA8888);
        picture.fill(Qt::darkGreen);
        return picture;
    }
    std::optional<std::int32_t> windowOwner(std::uint32_t) const override { return gamePid; }

private:
    static std::shared_ptr<const std::atomic<bool>> noFailure() { return std::make_shared<std::atomic<bool>>(false); }

    std::shared_ptr<const std::atomic<bool>> failing_;
};

// A green picture with a square that moves a little from frame to frame (no scene cut).
inline QImage movingSquare(int frame, QSize size = {320, 240})
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QPainter(&picture).fillRect(QRect(10 + frame % (size.width() - 60), 40, 40, 40), Qt::yellow);
    return picture;
}

// Noise that stands still, with a corner of noise that changes from frame to frame
// (`fresh` pixels square): the encoder sees no scene cut, so a keyframe comes every 2 s
// only, and each frame between takes about the corner's share of a keyframe. A fragment
// is then several times the check's 32 KB read buffer.
inline QImage noiseWithAFreshCorner(int frame, QSize size = {320, 240}, int fresh = 128)
{
    QImage picture(size, QImage::Format_RGB32);
    std::mt19937 still(5);
    std::mt19937 changing(1000 + static_cast<unsigned>(frame));
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = x < fresh && y < fresh ? changing() : still();
    }
    return picture;
}

// What a kill leaves of a recording of `seconds` at 30 frames a second with the pictures
// `picture` gives for each frame: the movie as it stands on the disk before it is
// finished, at `file`. Its header names `started` as its start.
inline void writeCutShortMovie(const std::filesystem::path& file, std::chrono::system_clock::time_point started,
                               int seconds, const std::function<QImage(int frame)>& picture)
{
    const auto writing = file.parent_path() / "writing.mov";
    {
        RecordingEncoderSettings settings;
        settings.creationTime = started;
        RecordingMovieWriter writer(writing, settings);
        for (int frame = 0; frame < seconds * 30; ++frame)
            writer.append(picture(frame), frame * 1000 / 30);
        std::filesystem::copy_file(writing, file);
    }
    std::filesystem::remove(writing);
}

// The same with a moving square, or with `noise`, pictures of noise of that size, which
// hardly compresses: each frame is larger than the check's 32 KB read buffer.
inline void writeCutShortMovie(const std::filesystem::path& file, std::chrono::system_clock::time_point started,
                               int seconds = 5, QSize noise = {})
{
    std::mt19937 random(11);
    writeCutShortMovie(file, started, seconds, [&](int frame) {
        if (noise.isEmpty())
            return movingSquare(frame);
        QImage picture(noise, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = random();
        }
        return picture;
    });
}

// A top-level box of a movie file as its header states it: its type, where it starts and
// how long it says it is (the last one may reach past the file's end).
struct MovieBox {
    std::string type;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t end() const { return offset + size; }
};

// The movie's top-level boxes, read from their 8-byte headers (a 64-bit size where the
// size says 1), up to the first header that the file does not hold whole.
inline std::vector<MovieBox> movieBoxes(const std::string& bytes)
{
    const auto number = [&bytes](std::uint64_t at, int length) {
        std::uint64_t value = 0;
        for (int i = 0; i < length; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    std::vector<MovieBox> boxes;
    for (std::uint64_t at = 0; at + 8 <= bytes.size();) {
        MovieBox box{bytes.substr(at + 4, 4), at, number(at, 4)};
        if (box.size == 1 && at + 16 <= bytes.size())
            box.size = number(at + 8, 8);
        if (box.size < 8)
            break;
        boxes.push_back(box);
        at += box.size;
    }
    return boxes;
}

// The boxes of that type, in order.
inline std::vector<MovieBox> movieBoxes(const std::string& bytes, const std::string& type)
{
    std::vector<MovieBox> boxes = movieBoxes(bytes);
    std::erase_if(boxes, [&type](const MovieBox& box) { return box.type != type; });
    return boxes;
}

// Zeros over the frame data of the movie's first or last fragment (`mdat`), what a crash
// can leave where unwritten blocks read as zeros: the movie opens and names one H.264
// stream, but the frames there do not decode.
inline void zeroFrameData(const std::filesystem::path& file, bool last)
{
    const std::vector<MovieBox> frames = movieBoxes(testsupport::readFile(file), "mdat");
    ASSERT_GE(frames.size(), last ? 2u : 1u) << "frame data in the movie";
    const MovieBox& zeroed = last ? frames.back() : frames.front();
    std::fstream movie(file, std::ios::in | std::ios::out | std::ios::binary);
    movie.seekp(static_cast<std::streamoff>(zeroed.offset + 8));
    const std::string zeros(zeroed.size - 8, '\0');
    movie.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    ASSERT_TRUE(movie.good());
}

// A read of a movie's bytes for the check (RecordingMovieRead) that fails with EIO where it
// reaches `at`, as a disk with a bad block does: the bytes before it come, the read at it
// fails, every time or only the first time (`once`: a USB or network disk that fails a
// read once). `at` may be set once the movie is there (before the check reads it). It
// counts the bytes it gave.
class FailingRead {
public:
    explicit FailingRead(std::uint64_t at = std::numeric_limits<std::uint64_t>::max(), bool once = false)
        : state_(std::make_shared<State>())
    {
        state_->at = at;
        state_->once = once;
    }

    void failAt(std::uint64_t at) const { state_->at = at; }
    // The reads that failed so far.
    int failures() const { return state_->failures; }
    // The bytes read so far.
    std::uint64_t bytesRead() const { return state_->bytesRead; }

    long operator()(int file, void* into, std::size_t size, std::uint64_t offset) const
    {
        const std::uint64_t at = state_->at;
        if (offset <= at && at - offset < size && !(state_->once && state_->failures > 0)) {
            if (offset < at)
                return counted(::pread(file, into, at - offset, static_cast<off_t>(offset)));
            ++state_->failures;
            errno = EIO;
            return -1;
        }
        return counted(::pread(file, into, size, static_cast<off_t>(offset)));
    }

private:
    long counted(ssize_t got) const
    {
        if (got > 0)
            state_->bytesRead += static_cast<std::uint64_t>(got);
        return static_cast<long>(got);
    }

    struct State {
        std::atomic<std::uint64_t> at;
        bool once = false;
        std::atomic<int> failures{0};
        std::atomic<std::uint64_t> bytesRead{0};
    };
    std::shared_ptr<State> state_;
};

// The coordinator's collaborators; each coordinator made takes the store's script as it
// stands then.
struct RecordingWorld {
    std::unique_ptr<RecordingCoordinator> makeCoordinator()
    {
        auto store = std::make_unique<FakeSettingsStore>();
        store->stored = stored;
        store->failSaving = failSaving;
        store->failure = failure;
        storeView = store.get();
        GameRecordingService::Platform platform;
        platform.applications = std::make_shared<GameOnly>(gameRunning);
        platform.windows = std::make_shared<GameWindowOnly>(gameWindowViewable);
        platform.capturer = std::make_shared<PlainCapturer>(capturesFail);
        platform.scheduler = &scheduler;
        platform.runner = &runner;
        platform.folder = folder.path() / "Lumarok";
        platform.movieFinished = movieFinished;
        platform.movieRead = movieRead;
        return std::make_unique<RecordingCoordinator>(std::move(store),
                                                      std::make_unique<GameRecordingService>(std::move(platform)),
                                                      hotkeys);
    }

    // Moves the recording on tick by tick, each tick's capture finished, until the
    // condition holds after a tick; false when it does not within a minute of virtual time.
    bool recordUntil(RecordingCoordinator& coordinator, const std::function<bool()>& condition)
    {
        for (int tick = 0; tick < 60 * GameRecordingService::framesPerSecond; ++tick) {
            if (condition())
                return true;
            if (!coordinator.recordingService().streamOutput() || !scheduler.nextDelay())
                return false;
            scheduler.advance(*scheduler.nextDelay());
            coordinator.recordingService().streamOutput()->waitUntilIdle();
        }
        return condition();
    }

    void settle(RecordingCoordinator& coordinator)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            runner.waitForDone();
            QCoreApplication::processEvents();
        } while (coordinator.recordingService().isBusy() && waited.elapsed() < 20000);
    }

    testsupport::LogCapture log;
    testsupport::TemporaryFolder folder;
    ManualScheduler scheduler;
    BackgroundRunner runner{2};
    std::shared_ptr<FakeRecordingHotkeys> hotkeys = std::make_shared<FakeRecordingHotkeys>();
    std::optional<RecordingSettings> stored;
    bool failSaving = false;
    std::string failure = "Datenträger voll";
    // False: a recording finds no game window to record.
    bool gameRunning = true;
    // False: the game's window is not mapped (minimised).
    bool gameWindowViewable = true;
    // Set: the captures give no picture, as those of an unmapped window.
    std::shared_ptr<std::atomic<bool>> capturesFail = std::make_shared<std::atomic<bool>>(false);
    // Told of each finished movie and each leftover before its cut and check; what it
    // throws, the cut or the check would have thrown.
    std::function<void(const std::filesystem::path&)> movieFinished;
    // How the check reads each movie; empty: the file itself.
    RecordingMovieRead movieRead;
    FakeSettingsStore* storeView = nullptr;
};

class RecordingCoordinatorTest : public ::testing::Test, public RecordingWorld {};

// Two recordings an earlier run left cut short in the world's folder: the first one's
// movie is whole but for its last frame's data, the second cannot be read (an I/O error).
inline void leaveTwoCutShortRecordings(RecordingWorld& world)
{
    const auto recordings = world.folder.path() / "Lumarok";
    std::filesystem::create_directories(recordings);
    writeCutShortMovie(recordings / ".lumarok-Kill01.mov", Scheduler::WallTime(std::chrono::seconds(1741370645)));
    zeroFrameData(recordings / ".lumarok-Kill01.mov", true);
    writeCutShortMovie(recordings / ".lumarok-Kill02.mov", Scheduler::WallTime(std::chrono::seconds(1741370645 + 60)));
    world.movieFinished = [](const std::filesystem::path& file) {
        if (file.filename() == ".lumarok-Kill02.mov")
            throw std::system_error(EIO, std::generic_category(), "Film lesen");
    };
}

} // namespace recordingtest
