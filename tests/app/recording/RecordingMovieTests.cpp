// The movie file itself: every frame written is a frame a player shows, and the check
// before a movie is announced reads its indexes and its ends, not the frames between; a
// capture under way at the stop still reaches it; a movie cut short plays up to a few
// seconds before its end, once cut back to its whole fragments. And the pointer drawn into
// a frame's pixels.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#include <QPainter>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "app/recording/RecordingMovieWriter.h"
#include "app/recording/RecordingStreamOutput.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/CallGate.h"
#include "tests/support/CannotRun.h"
#include "tests/support/MisbehavingDisk.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;

namespace {

QImage colourFrame(QSize size, int index)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((index * 47) % 360, 200, 220));
    return picture;
}

// Bytes this process has read so far (every thread, every file).
std::uint64_t bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// A capturer whose captures pass a gate, so a test can hold one under way. Its pictures
// are 1080p RGBA, as a window's, which the capture thread still converts once let go.
class GatedCapturer final : public ScreenCapturer {
public:
    static constexpr std::int32_t pid = 77;
    mutable testsupport::CallGate gate;

    QImage captureWindowRect(std::uint32_t, const QRect&) const override
    {
        gate.pass();
        QImage picture(1920, 1080, QImage::Format_RGBA8888);
        picture.fill(QColor::fromHsv((++captures_ * 47) % 360, 200, 220));
        return picture;
    }
    std::optional<std::int32_t> windowOwner(std::uint32_t) const override { return pid; }

private:
    mutable std::atomic<int> captures_{0};
};

} // namespace

TEST(RecordingMovie, TheCaptureUnderWayAtTheStopIsInTheMovie)
{
    // Whether an encoder that does not wait would end before the held capture is let go
    // is up to the threads; over several stops it loses the frame at least once.
    testsupport::TemporaryFolder folder;
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE(testing::Message() << "stop " << round);
        const auto file = folder.path() / ("stopped-" + std::to_string(round) + ".mov");
        const auto capturer = std::make_shared<GatedCapturer>();
        RecordingStreamOutput output(file, {capturer, 0x400001, GatedCapturer::pid}, {}, {});
        ASSERT_TRUE(output.tick(0));
        output.waitUntilIdle();

        // The second frame's capture is held under way while the stop begins.
        capturer->gate.close();
        ASSERT_TRUE(output.tick(33));
        ASSERT_TRUE(capturer->gate.waitUntilHolding(1));
        RecordingStreamOutput::Outcome outcome;
        std::thread stop([&] { outcome = output.finish(); });
        // Until the stop has begun a tick is skipped (and counted) for the capture under
        // way; from then on it is refused without being counted.
        for (int skipped = output.skippedTicks(); !output.tick(1000) && output.skippedTicks() > skipped;
             skipped = output.skippedTicks())
            std::this_thread::yield();
        capturer->gate.open();
        stop.join();

        EXPECT_FALSE(outcome.failed);
        EXPECT_EQ(outcome.framesWritten, 2);
        ASSERT_EQ(inspectRecordingMovie(file).frameCount, 2) << "frames in the movie";
    }
}

TEST(RecordingMovie, EveryFrameWrittenIsShownAndTheLastLastsOneFrame)
{
    struct Row {
        const char* name;
        std::vector<std::int64_t> times; // milliseconds, as the ticks hand them over
    };
    std::vector<std::int64_t> oneSecond;
    for (int tick = 1; tick <= 30; ++tick)
        oneSecond.push_back((tick * 1000 + 29) / 30); // the 1/30 s grid of the ticks
    const Row rows[] = {
        {"one frame", {500}},
        {"two frames", {34, 67}},
        {"one second on the tick grid", oneSecond},
        {"skipped ticks and a late one", {34, 67, 134, 167, 267, 300, 334}},
        {"a frame not after the last is dropped", {34, 67, 67, 100}},
    };
    testsupport::TemporaryFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto file = folder.path() / "movie.mov";
        RecordingMovieWriter writer(file, {});
        for (std::size_t i = 0; i < row.times.size(); ++i)
            writer.append(colourFrame({320, 240}, static_cast<int>(i)), row.times[i]);
        writer.finish();
        int distinct = 1;
        for (std::size_t i = 1; i < row.times.size(); ++i)
            distinct += row.times[i] > row.times[i - 1];
        ASSERT_EQ(writer.framesWritten(), distinct);

        // Decoded as a player does: the demuxer applies the movie's edit list.
        const RecordingMovieInfo movie = inspectRecordingMovie(file, RecordingMovieScan::allFrames);
        EXPECT_EQ(movie.packetCount, writer.framesWritten());
        EXPECT_EQ(movie.frameCount, writer.framesWritten()) << "frames a player shows";
        EXPECT_EQ(movie.startTimeMs, 0);
        EXPECT_EQ(movie.durationMs, row.times.back() - row.times.front() + 33);
        std::filesystem::remove(file);
    }
}

namespace {

// The times (milliseconds) of the movie's keyframes, as its packets mark them.
std::vector<std::int64_t> keyframeTimes(const std::filesystem::path& file)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return {};
    std::vector<std::int64_t> times;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (packet->flags & AV_PKT_FLAG_KEY)
            times.push_back(av_rescale_q(packet->pts, format->streams[packet->stream_index]->time_base, {1, 1000}));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return times;
}

// Where a player lands that seeks to the time (milliseconds): the time of the first packet
// read after the seek; none when the seek fails.
std::optional<std::int64_t> seekTo(const std::filesystem::path& file, std::int64_t timeMs)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::optional<std::int64_t> landed;
    const AVRational base = format->streams[0]->time_base;
    const std::int64_t target = av_rescale_q(timeMs, {1, 1000}, base);
    AVPacket* packet = av_packet_alloc();
    if (avformat_seek_file(format, 0, INT64_MIN, target, target, 0) >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->flags & AV_PKT_FLAG_KEY)
            landed = av_rescale_q(packet->pts, base, {1, 1000});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return landed;
}

} // namespace

// What a kill, a crash or a full disk leaves of a movie (the file as it stands, without
// its end) plays up to its last whole fragment: a keyframe, and with it a fragment, comes
// at least every two seconds of the movie however few frames a second come.
TEST(RecordingMovie, AMovieCutShortPlaysUpToAFewSecondsBeforeItsEnd)
{
    const struct {
        const char* name;
        int framesPerSecond;
    } rows[] = {{"30 frames a second", 30}, {"a busy machine's 10 frames a second", 10}};
    constexpr int seconds = 10;
    testsupport::TemporaryFolder folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto file = folder.path() / "movie.mov";
        const auto cut = folder.path() / "cut.mov";
        RecordingMovieWriter writer(file, {});
        const int frames = seconds * row.framesPerSecond;
        for (int frame = 0; frame < frames; ++frame)
            writer.append(recordingtest::movingSquare(frame), frame * 1000 / row.framesPerSecond);
        std::filesystem::copy_file(file, cut);

        EXPECT_TRUE(isPlayableRecording(cut));
        const RecordingMovieInfo left = inspectRecordingMovie(cut);
        // All but the last fragment (two seconds at most) and what the encoder holds.
        EXPECT_GE(left.frameCount, (seconds - 3) * row.framesPerSecond);
        EXPECT_EQ(left.frameCount, left.packetCount);

        writer.finish();
        const std::vector<std::int64_t> keyframes = keyframeTimes(file);
        ASSERT_FALSE(keyframes.empty());
        EXPECT_EQ(keyframes.front(), 0);
        for (std::size_t i = 1; i < keyframes.size(); ++i)
            EXPECT_LE(keyframes[i] - keyframes[i - 1], keyframeIntervalMs) << "after " << keyframes[i - 1] << " ms";
        EXPECT_GE(seconds * 1000 - keyframes.back(), 0);
        EXPECT_LE(seconds * 1000 - keyframes.back(), keyframeIntervalMs);
        // The finished movie seeks as a player seeks: to the keyframe at or before the time.
        const std::optional<std::int64_t> landed = seekTo(file, 7100);
        ASSERT_TRUE(landed);
        EXPECT_LE(*landed, 7100);
        EXPECT_GT(*landed, 7100 - keyframeIntervalMs);
        std::filesystem::remove(file);
        std::filesystem::remove(cut);
    }
}

// The check opens the movie as a player does, which reads every fragment's index, and
// decodes its first frame and its last fragment: not the frames between. Without the last
// fragment it could not tell a movie whose end is damaged.
TEST(RecordingMovie, TheCheckReadsTheIndexesAndTheLastFragmentNotTheFramesBetween)
{
    // 20 s of noise, which hardly compresses: megabytes of frames in each fragment.
    testsupport::TemporaryFolder folder;
    const auto file = folder.path() / "long.mov";
    {
        RecordingEncoderSettings settings;
        settings.preset = "ultrafast";
        RecordingMovieWriter writer(file, settings);
        std::mt19937 random(3);
        QImage picture(256, 144, QImage::Format_RGB32);
        for (int frame = 0; frame < 600; ++frame) {
            for (int y = 0; y < picture.height(); ++y) {
                auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    line[x] = random();
            }
            writer.append(picture, frame * 1000 / 30);
        }
        writer.finish();
    }
    const auto size = std::filesystem::file_size(file);
    ASSERT_GT(size, 8u * 1024 * 1024);
    const std::string bytes = testsupport::readFile(file);
    const std::vector<recordingtest::MovieBox> indexes = recordingtest::movieBoxes(bytes, "moof");
    const std::vector<recordingtest::MovieBox> frames = recordingtest::movieBoxes(bytes, "mdat");
    ASSERT_GE(indexes.size(), 10u);
    // An index and a read buffer (32 KB) for each fragment, the first frame's, and the last
    // fragment whole.
    const std::uint64_t mostRead = (indexes.size() + 2) * 64 * 1024 + frames.back().end() - indexes.back().offset;
    ASSERT_LT(mostRead, size / 3);

    const auto beforeCheck = bytesRead();
    EXPECT_EQ(checkRecordingMovie(file).state, RecordingMovieState::plays);
    const auto checkRead = bytesRead() - beforeCheck;
    EXPECT_LT(checkRead, mostRead) << "the check read " << checkRead << " of " << size << " bytes";
    EXPECT_GE(checkRead, frames.back().size) << "the last fragment's frames";

    // The whole scan reads it all and finds every frame.
    const auto beforeScan = bytesRead();
    const RecordingMovieInfo movie = inspectRecordingMovie(file, RecordingMovieScan::allFrames);
    EXPECT_GE(bytesRead() - beforeScan, size);
    EXPECT_EQ(movie.frameCount, 600);
    EXPECT_EQ(movie.lastFrameTimeMs, std::optional<std::int64_t>(599 * 1000 / 30));

    // Its last fragment's frames zeroed: the check finds its start and its damaged end.
    recordingtest::zeroFrameData(file, true);
    const RecordingMovieCheck damaged = checkRecordingMovie(file);
    EXPECT_EQ(damaged.state, RecordingMovieState::endDamaged);
    EXPECT_FALSE(damaged.info.firstFrame.isNull());
}

// The check tells a file that was read and holds no movie, which may go, from one that
// could not be read, which must stay: it throws for that with the system's reason.
TEST(RecordingMovie, TheCheckTellsAFileWithoutAMovieFromOneThatCannotBeRead)
{
    testsupport::TemporaryFolder folder;
    const auto header = folder.path() / "header.mov";
    recordingtest::writeCutShortMovie(header, std::chrono::system_clock::now());
    cutBackToWholeFragments(header);
    std::filesystem::resize_file(header, recordingtest::movieBoxes(testsupport::readFile(header), "moof").front().offset);
    std::filesystem::create_directory(folder.path() / "folder.mov");
    const struct {
        const char* name;
        std::filesystem::path file;
        // None: read, and nothing of it plays.
        std::optional<std::errc> unreadable;
    } rows[] = {
        {"0 bytes", folder.write("empty.mov", ""), std::nullopt},
        {"not a movie", folder.write("text.mov", std::string(4096, 'x')), std::nullopt},
        {"the header without a fragment", header, std::nullopt},
        {"no such file", folder.path() / "missing.mov", std::errc::no_such_file_or_directory},
        {"a folder, which refuses its read", folder.path() / "folder.mov", std::errc::is_a_directory},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.unreadable) {
            EXPECT_EQ(checkRecordingMovie(row.file).state, RecordingMovieState::nothingPlays);
            continue;
        }
        try {
            checkRecordingMovie(row.file);
            ADD_FAILURE() << "checked";
        } catch (const RecordingMovieReadError& error) {
            EXPECT_FALSE(error.isInvalidData());
            EXPECT_EQ(error.systemError(), std::make_error_code(*row.unreadable)) << error.what();
        }
    }
}

// A read error while the check reads a movie (a USB or a network disk that fails a read,
// once or every time) is never taken for a movie of which nothing plays: up to its first
// frame the check throws it, as for a refused open; after that the movie's end is said as
// not read. The file is left as it was.
TEST(RecordingMovie, AReadErrorInTheCheckIsNeverAMovieOfWhichNothingPlays)
{
    // 3 s of noise, which hardly compresses: each frame is several times larger than the
    // reader's 32 KB buffer, and there are two fragments.
    testsupport::TemporaryFolder folder;
    const auto file = folder.path() / "noise.mov";
    {
        RecordingEncoderSettings settings;
        settings.preset = "ultrafast";
        RecordingMovieWriter writer(file, settings);
        std::mt19937 random(5);
        QImage picture(512, 288, QImage::Format_RGB32);
        for (int frame = 0; frame < 90; ++frame) {
            for (int y = 0; y < picture.height(); ++y) {
                auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    line[x] = random();
            }
            writer.append(picture, frame * 1000 / 30);
        }
        writer.finish();
    }
    const std::string bytes = testsupport::readFile(file);
    const std::vector<recordingtest::MovieBox> indexes = recordingtest::movieBoxes(bytes, "moof");
    const std::vector<recordingtest::MovieBox> frames = recordingtest::movieBoxes(bytes, "mdat");
    ASSERT_EQ(indexes.size(), 2u);
    ASSERT_EQ(frames.size(), 2u);
    // Inside the first keyframe (the first of the first fragment's frames), past the
    // reader's first 32 KB.
    const std::uint64_t firstKeyframe = frames[0].offset + 8 + 40000;
    ASSERT_GT(firstKeyframe, 32u * 1024);
    ASSERT_LT(firstKeyframe, frames[0].end());
    ASSERT_EQ(checkRecordingMovie(file).state, RecordingMovieState::plays);

    const struct {
        const char* name;
        std::uint64_t at;
        // Thrown when the read fails once, and when it fails every time; else its end is
        // not read.
        bool throwsOnce;
        bool throwsEveryTime;
    } rows[] = {
        // Read again, the header opens and the first frame decodes.
        {"in its header, within the first 32 KB", 100, false, true},
        {"inside its first keyframe", firstKeyframe, true, true},
        {"in its second fragment's index", indexes[1].offset + 24, false, false},
        {"in its last fragment's frames", frames[1].offset + frames[1].size / 2, false, false},
    };
    for (const auto& row : rows) {
        for (const bool once : {true, false}) {
            SCOPED_TRACE(testing::Message() << row.name << (once ? ", once" : ", every time"));
            const recordingtest::FailingRead read(row.at, once);
            if (once ? row.throwsOnce : row.throwsEveryTime) {
                try {
                    checkRecordingMovie(file, read);
                    ADD_FAILURE() << "checked";
                } catch (const RecordingMovieReadError& error) {
                    EXPECT_FALSE(error.isInvalidData());
                    EXPECT_EQ(error.systemError(), std::errc::io_error) << error.what();
                }
            } else {
                const RecordingMovieCheck check = checkRecordingMovie(file, read);
                EXPECT_EQ(check.state, RecordingMovieState::endUnread);
                EXPECT_FALSE(check.info.firstFrame.isNull());
                EXPECT_TRUE(check.info.readError);
                if (check.info.readError)
                    EXPECT_EQ(recordingMovieSystemError(*check.info.readError), std::errc::io_error);
                EXPECT_FALSE(isPlayableRecording(check.info));
            }
            EXPECT_GE(read.failures(), 1) << "the read reached the bad block";
            EXPECT_EQ(testsupport::readFile(file), bytes);
        }
    }
}

// A whole movie is cut back without being opened for writing: on a disk that became
// read-only (which refuses root too) it passes, where one that needs a cut is refused and
// left as it was.
TEST(RecordingMovie, AWholeMovieIsNotOpenedForWritingByTheCutBack)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(16 * 1024 * 1024);
    const auto whole = disk.folder() / "whole.mov";
    const auto killed = disk.folder() / "killed.mov";
    recordingtest::writeCutShortMovie(whole, std::chrono::system_clock::now());
    cutBackToWholeFragments(whole);
    // Cut inside its last fragment's index, which a player refuses.
    std::filesystem::copy_file(whole, killed);
    std::filesystem::resize_file(killed,
                                 recordingtest::movieBoxes(testsupport::readFile(whole), "moof").back().offset + 20);
    const std::string wholeBytes = testsupport::readFile(whole);
    const std::string killedBytes = testsupport::readFile(killed);

    disk.setReadOnly(true);
    RecordingMovieCut cut;
    EXPECT_NO_THROW(cut = cutBackToWholeFragments(whole));
    EXPECT_EQ(cut.bytesKept, wholeBytes.size());
    try {
        cutBackToWholeFragments(killed);
        ADD_FAILURE() << "cut on a read-only disk";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::read_only_file_system);
    }
    disk.setReadOnly(false);
    EXPECT_EQ(testsupport::readFile(whole), wholeBytes);
    EXPECT_EQ(testsupport::readFile(killed), killedBytes);
}

namespace {

// A box of that type with `payload` bytes after its header; a 64-bit size with `large`,
// a size of 0 ("to the end of the file") with `open`.
std::string box(const char* type, std::size_t payload, bool large = false, bool open = false)
{
    const std::uint64_t size = payload + (large ? 16 : 8);
    std::string bytes;
    const auto number = [&bytes](std::uint64_t value, int length) {
        for (int i = length - 1; i >= 0; --i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    number(open ? 0 : large ? 1 : size, 4);
    bytes += type;
    if (large)
        number(size, 8);
    bytes += std::string(payload, 'x');
    return bytes;
}

} // namespace

TEST(RecordingMovie, AMovieCutShortIsCutBackToTheEndOfItsLastWholeFragment)
{
    const std::string header = box("ftyp", 12) + box("moov", 100);
    const std::string first = box("moof", 60) + box("mdat", 300);
    const std::string secondIndex = box("moof", 60);
    const std::string secondFrames = box("mdat", 500, true);
    const std::string movie = header + first + secondIndex + secondFrames;
    const std::size_t firstEnd = header.size() + first.size();
    const std::size_t secondFramesAt = firstEnd + secondIndex.size();

    // The second fragment's frames behind a header that reads as zeros (a crash's
    // unwritten block): a box "to the end of the file", whose frames a player reads.
    const std::string zeroedFrames = header + first + secondIndex + std::string(8, '\0') + std::string(500, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::size_t kept;
    } rows[] = {
        {"whole, its last frames behind a 64-bit size", movie, movie.size()},
        {"whole, with a box after its fragments", movie + box("mfra", 40), movie.size() + 48},
        // A player plays the whole frames of frame data that the file's end cuts short.
        {"inside the last frames", movie.substr(0, movie.size() - 10), movie.size() - 10},
        {"inside the first frames", movie.substr(0, header.size() + 100), header.size() + 100},
        {"inside the 64-bit size of the last frames", movie.substr(0, secondFramesAt + 12), firstEnd},
        {"right after the last index", movie.substr(0, secondFramesAt), firstEnd},
        {"inside the last index", movie.substr(0, firstEnd + 30), firstEnd},
        {"inside the last index's size", movie.substr(0, firstEnd + 2), firstEnd},
        {"inside the first index", movie.substr(0, header.size() + 20), header.size()},
        {"inside the header", movie.substr(0, 50), 20},
        {"frames that say they run to the end", movie + box("mdat", 40, false, true), movie.size() + 48},
        {"the last frames' header zeroed", zeroedFrames, zeroedFrames.size()},
        {"an index that says it runs to the end", movie + box("moof", 40, false, true), movie.size()},
        {"a box shorter than its header", movie + std::string("\0\0\0\4free", 8), movie.size()},
        {"another box cut short at the end", movie + box("free", 40).substr(0, 20), movie.size()},
    };
    testsupport::TemporaryFolder folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto file = folder.write("cut.mov", row.bytes);
        const RecordingMovieCut cut = cutBackToWholeFragments(file);
        EXPECT_EQ(cut.bytesBefore, row.bytes.size());
        EXPECT_EQ(cut.bytesKept, row.kept);
        EXPECT_EQ(testsupport::readFile(file), row.bytes.substr(0, row.kept));
    }
    EXPECT_THROW(cutBackToWholeFragments(folder.path() / "missing.mov"), std::system_error);
}

TEST(RecordingMovie, ThePointerIsDrawnOverThePixelsAsAPainterWould)
{
    // A pointer picture with every kind of alpha (premultiplied), put where it lies partly
    // outside the frame on each side, and wholly outside.
    QImage pointer(5, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pointer.height(); ++y)
        for (int x = 0; x < pointer.width(); ++x) {
            const int alpha = (x * 4 + y) * 255 / 19;
            pointer.setPixel(x, y, qPremultiply(qRgba(250 - x * 40, 30 + y * 60, 200, alpha)));
        }
    const QPoint places[] = {{2, 1}, {-2, -1}, {7, 5}, {-3, 6}, {20, 20}, {-5, 0}};
    for (const QPoint place : places) {
        SCOPED_TRACE(testing::Message() << place.x() << "," << place.y());
        QImage frame(9, 7, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb(x * 28, 255 - y * 30, (x * y * 7) % 256));
        QImage painted = frame.copy();
        {
            QPainter painter(&painted);
            painter.drawImage(place, pointer);
        }
        // The pixels of a frame with a row longer than the picture, as the server gives them.
        std::vector<std::uint8_t> memory(static_cast<std::size_t>(frame.height()) * 48, 0x5a);
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(memory.data() + y * 48, frame.constScanLine(y), 9 * 4);
        WindowPixels pixels{memory.data(), 9, 7, 48};
        drawOver(pixels, pointer, place);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const std::uint8_t* got = memory.data() + y * 48 + x * 4;
                const QRgb want = painted.pixel(x, y);
                EXPECT_NEAR(got[0], qBlue(want), 1) << x << "," << y;
                EXPECT_NEAR(got[1], qGreen(want), 1) << x << "," << y;
                EXPECT_NEAR(got[2], qRed(want), 1) << x << "," << y;
            }
            // Nothing beyond the row's pixels is touched.
            for (int i = 9 * 4; i < 48; ++i)
                ASSERT_EQ(memory[static_cast<std::size_t>(y * 48 + i)], 0x5a);
        }
    }
}

// The check's picture of a movie's first frame: the decoder's yuv420p converted into a
// target of exactly the picture's size (a QImage's rows, and rows further apart with bytes
// between them), at every width's remainder modulo 32 (libswscale's x86 routines write
// whole blocks of pixels) and a few heights. Nothing past the last row or between the rows
// is written, and every pixel has the colour its Y, U and V stand for (BT.601, limited
// range), so a pixel put at another place or left out shows.
TEST(RecordingMovie, TheFirstFramesPictureIsWrittenWithinItsTargetAtEveryWidth)
{
    constexpr std::uint8_t guard = 0xa5;
    constexpr std::size_t guardBytes = 256;
    const auto luma = [](int x, int y) { return 30 + (x * 37 + y * 11) % 190; };
    const auto blueDifference = [](int x, int y) { return 90 + (x * 5 + y * 3) % 81; };
    const auto redDifference = [](int x, int y) { return 90 + (x * 3 + y * 7) % 81; };
    for (const int height : {2, 36, 400}) {
        for (int width = 584; width <= 615; ++width) {
            for (const int gap : {0, 12}) {
                SCOPED_TRACE(testing::Message() << width << " x " << height << " (width % 32 = " << width % 32
                                                << "), " << gap << " bytes between rows");
                struct FrameFree {
                    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
                };
                std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
                ASSERT_TRUE(frame);
                frame->format = AV_PIX_FMT_YUV420P;
                frame->width = width;
                frame->height = height;
                ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(luma(x, y));
                for (int y = 0; y < (height + 1) / 2; ++y)
                    for (int x = 0; x < (width + 1) / 2; ++x) {
                        frame->data[1][y * frame->linesize[1] + x] = static_cast<std::uint8_t>(blueDifference(x, y));
                        frame->data[2][y * frame->linesize[2] + x] = static_cast<std::uint8_t>(redDifference(x, y));
                    }

                const int stride = width * 4 + gap;
                const std::size_t size = static_cast<std::size_t>(stride) * (height - 1) + width * 4;
                std::vector<std::uint8_t> target(size + guardBytes, guard);
                ASSERT_TRUE(convertToRecordingPixels(*frame, target.data(), stride));

                std::optional<std::size_t> firstWrittenPast;
                for (std::size_t i = size; i < target.size() && !firstWrittenPast; ++i)
                    if (target[i] != guard)
                        firstWrittenPast = i - size;
                std::size_t lastWrittenPast = 0;
                for (std::size_t i = size; i < target.size(); ++i)
                    if (target[i] != guard)
                        lastWrittenPast = i - size + 1;
                EXPECT_FALSE(firstWrittenPast) << "written past the target's end: up to " << lastWrittenPast
                                               << " bytes";
                int gapsWritten = 0;
                for (int y = 0; y + 1 < height; ++y)
                    for (int i = width * 4; i < stride; ++i)
                        gapsWritten += target[static_cast<std::size_t>(y) * stride + i] != guard;
                EXPECT_EQ(gapsWritten, 0) << "bytes written between the rows";

                int wrongPixels = 0;
                std::string firstWrong;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const double light = 1.164 * (luma(x, y) - 16);
                        const double u = blueDifference(x / 2, y / 2) - 128;
                        const double v = redDifference(x / 2, y / 2) - 128;
                        const auto channel = [](double value) {
                            return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
                        };
                        const int want[3] = {channel(light + 2.017 * u), channel(light - 0.392 * u - 0.813 * v),
                                             channel(light + 1.596 * v)};
                        const std::uint8_t* got = target.data() + static_cast<std::size_t>(y) * stride + x * 4;
                        bool right = true;
                        for (int c = 0; c < 3; ++c)
                            right = right && std::abs(got[c] - want[c]) <= 4;
                        if (!right && wrongPixels++ == 0)
                            firstWrong = testing::PrintToString(std::vector<int>{x, y, got[2], got[1], got[0],
                                                                                 want[2], want[1], want[0]});
                    }
                EXPECT_EQ(wrongPixels, 0) << "first (x, y, red, green, blue got, then wanted): " << firstWrong;
            }
        }
    }
}
