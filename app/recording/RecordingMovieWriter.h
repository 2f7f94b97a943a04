#pragma once

// One QuickTime movie with one H.264 video stream, written with the FFmpeg libraries in
// this process: pictures are converted to YUV 4:2:0 (libswscale, RecordingFrameConverter,
// which may run on another thread than the writer), encoded (libx264) and muxed ("mov").
// The movie's size is the first picture's, rounded down to even sides; later pictures of
// another size are scaled to it. The first picture is at time 0, each later one at its
// own time after it (milliseconds), so a picture that came late does not shorten the
// movie; each lasts until the next one, the last one frame interval.
//
// The movie is written in fragments (`recordingMovieFlags`): an empty index first, then
// from each keyframe to the next a fragment with its own index, on the disk as soon as
// it is complete. A keyframe comes at least every `keyframeIntervalMs` of the movie's
// time, whatever the frame rate, so a movie cut short (a kill, a crash, a full disk),
// once cut back to what a player takes of it (`cutBackToWholeFragments`), plays up to its
// last whole fragment, a few seconds before its end, or within its last fragment where the
// file's end cut its frames short.
//
// Not thread-safe: one thread at a time. Every failure throws std::runtime_error and
// leaves the writer failed (no further pictures are taken).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include <QImage>

struct AVFrame;

namespace lumarok {

struct RecordingEncoderSettings {
    // The encoder by its FFmpeg name; a seam for tests.
    std::string encoderName = "libx264";
    // The slowest (best compressing) of libx264's presets with which a whole 1080p
    // recording at 30 frames a second keeps every frame on two cores, capture included
    // (bench/RecordingCaptureBench.cpp).
    std::string preset = "superfast";
    int crf = 23;
    // The frame rate the encoder's rate control assumes; the times come with the pictures.
    int framesPerSecond = 30;
    // The movie's creation time (its recording's start), written into its header; none:
    // none is written.
    std::optional<std::chrono::system_clock::time_point> creationTime;
};

// The "mov" muxer's flags of every recording (RecordingMovieWriter.cpp).
extern const char* const recordingMovieFlags;
// The longest stretch of the movie's time without a keyframe, and so the longest fragment.
inline constexpr std::int64_t keyframeIntervalMs = 2000;

// Pixels in memory order blue, green, red, unused, 8 bits each (FFmpeg's BGR0, QImage's
// RGB32 on this machine), rows `stride` bytes apart, top row first.
struct RecordingPixels {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// A picture converted for the encoder: YUV 4:2:0 at the movie's size. Move-only.
class RecordingVideoFrame {
public:
    RecordingVideoFrame();
    ~RecordingVideoFrame();
    RecordingVideoFrame(RecordingVideoFrame&&) noexcept;
    RecordingVideoFrame& operator=(RecordingVideoFrame&&) noexcept;

    bool isNull() const { return !frame_; }
    int width() const;
    int height() const;

private:
    friend class RecordingFrameConverter;
    friend class RecordingMovieWriter;
    struct Frame;
    std::unique_ptr<Frame> frame_;
};

// Converts pictures to the encoder's format straight from their pixels (no picture made
// in between). The size is the first picture's, rounded down to even sides; later
// pictures of another size are scaled to it. One thread at a time.
class RecordingFrameConverter {
public:
    RecordingFrameConverter();
    ~RecordingFrameConverter();
    RecordingFrameConverter(const RecordingFrameConverter&) = delete;
    RecordingFrameConverter& operator=(const RecordingFrameConverter&) = delete;

    // Throws std::runtime_error (a picture smaller than 2 x 2 first of all).
    RecordingVideoFrame convert(const RecordingPixels& pixels);
    RecordingVideoFrame convert(const QImage& picture);

private:
    struct State;
    std::unique_ptr<State> state_;
};

class RecordingMovieWriter {
public:
    // Writes to `file` (created or truncated when the first picture arrives).
    RecordingMovieWriter(std::filesystem::path file, RecordingEncoderSettings settings);
    ~RecordingMovieWriter();
    RecordingMovieWriter(const RecordingMovieWriter&) = delete;
    RecordingMovieWriter& operator=(const RecordingMovieWriter&) = delete;

    // Adds a picture at its time in milliseconds (any origin; the first picture's time
    // becomes 0). A picture whose time is not after the last one's is dropped. The first
    // picture sets the writer up. Throws when set-up or writing fails.
    void append(const QImage& picture, std::int64_t timeMs);
    // The same for a converted picture; all of one movie come from one converter.
    void append(RecordingVideoFrame frame, std::int64_t timeMs);
    // Flushes the encoder and writes the trailer. Throws when that fails. Nothing happens
    // without a picture (no file is written then).
    void finish();

    int framesWritten() const { return framesWritten_; }
    bool hasFailed() const { return failed_; }
    // The system's error of the first write that failed (no space left, say); none when
    // no write failed.
    std::error_code writeError() const { return writeError_; }

private:
    struct State;
    void setUp(int width, int height);
    void encode(bool flush);
    // Throws for a failed write and keeps its system error.
    void checkWrite(int code, const char* step);

    std::filesystem::path file_;
    RecordingEncoderSettings settings_;
    RecordingFrameConverter converter_;
    std::unique_ptr<State> state_;
    std::optional<std::int64_t> firstTimeMs_;
    std::int64_t lastPts_ = -1;
    std::int64_t lastKeyframePts_ = -1;
    int framesWritten_ = 0;
    std::error_code writeError_;
    bool failed_ = false;
    bool finished_ = false;
};

// What a movie file holds, read back with libavformat and decoded with libavcodec.
struct RecordingMovieInfo {
    int streamCount = 0;
    int videoStreamCount = 0;
    int audioStreamCount = 0;
    bool isH264 = false;
    int width = 0;
    int height = 0;
    // The stream's duration from the header, in milliseconds.
    std::int64_t durationMs = 0;
    // The first frame that decodes, as RGB32 (null when none does), and its time in
    // milliseconds.
    QImage firstFrame;
    std::int64_t startTimeMs = 0;
    // The time of the movie's last frame (its last packet's) in milliseconds, once that
    // frame decoded and every packet up to it was read whole; none otherwise.
    std::optional<std::int64_t> lastFrameTimeMs;
    // Of the video stream, as far as it was read: packets read, and frames decoded within
    // the movie's edit list (the frames a player shows).
    int packetCount = 0;
    int frameCount = 0;
    // The time of the latest frame that decoded, as far as the movie was read, in
    // milliseconds (the first frame's when only it was read); none when none did.
    std::optional<std::int64_t> lastDecodedTimeMs;
    // The creation time in the movie's header, when it has one.
    std::optional<std::chrono::system_clock::time_point> creationTime;
    // The library's code (an AVERROR) of a read error or a failed seek that kept the
    // reading from the movie's end after its first frame had decoded; none when nothing
    // failed.
    std::optional<int> readError;
};

enum class RecordingMovieScan {
    // As a player opens the movie (every fragment's index read) and shows its start and
    // its end: the first frame decoded, then from the last keyframe to the last frame.
    // The cost grows with the number of fragments, not with their frames.
    firstAndLastFrame,
    // Every packet decoded: the counts are the whole movie's.
    allFrames,
    // From the last keyframe whose frame data starts before `from` (by the fragments'
    // indexes; from the start without one) to the end: the counts, the first frame and the
    // latest frame are those of that part. What lies before it is not read, so the cost
    // grows with the part from there on, not with the movie.
    fromKeyframeBefore,
};

// A movie that could not be read, with the library's error code (an AVERROR), so that a
// file that was read and holds no movie (invalid data, nothing at all) is told apart from
// one that could not be read (a refused open, an I/O error, also one that comes before
// the first frame has decoded).
class RecordingMovieReadError : public std::runtime_error {
public:
    RecordingMovieReadError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }
    // The file was read and holds no movie: invalid data, or nothing before its end.
    bool isInvalidData() const;
    // The system's error behind it (EACCES, EIO, ...); none for the library's own codes.
    std::error_code systemError() const;

private:
    int code_;
};

// The system's error behind a library's code (EIO for AVERROR(EIO)); none for the
// library's own codes.
std::error_code recordingMovieSystemError(int code);

// How the movie's bytes are read: as pread(2) reads them from the open file (the count
// read, 0 at its end, -1 with errno set). Empty: pread itself; tests put in one that fails
// as a disk can.
using RecordingMovieRead = std::function<long(int file, void* into, std::size_t size, std::uint64_t offset)>;

// A decoded picture (`frame`, in a pixel format libswscale reads: the decoder's yuv420p)
// as pixels in `RecordingPixels`' order at `target`, frame->width x frame->height, rows
// `targetStride` bytes apart. Nothing is written outside those pixels: libswscale's x86
// routines write whole blocks of pixels, up to 32 bytes past a row's last pixel, so the
// conversion goes into a padded frame of its own and the visible pixels are copied from
// there. False when the library has no conversion for the frame, or no memory.
bool convertToRecordingPixels(const AVFrame& frame, std::uint8_t* target, int targetStride);

// Reads the movie (libavformat's default open, as a player's, over a reader of our own
// with the library's 32 KB buffer, which notes every read error, also one that the
// library passes over); throws RecordingMovieReadError when it cannot be opened or a read
// fails before its first frame has decoded. A read error after that is `readError`.
// With `length`, the file is read as if it ended there: as a cut to that length would
// leave it, without changing it. `from`: the offset of `fromKeyframeBefore`.
RecordingMovieInfo inspectRecordingMovie(const std::filesystem::path& file,
                                         RecordingMovieScan scan = RecordingMovieScan::allFrames,
                                         const RecordingMovieRead& read = {},
                                         std::optional<std::uint64_t> length = std::nullopt, std::uint64_t from = 0);

// What a player makes of a movie read with `firstAndLastFrame` or `allFrames`.
enum class RecordingMovieState {
    // One H.264 video stream, its first and its last frame decode.
    plays,
    // Its first frame decodes, its last one does not (zeros where a crash left unwritten
    // blocks, say): it plays from its start.
    endDamaged,
    // Read, and nothing of it plays: no frame decodes, or it is not one H.264 stream.
    nothingPlays,
    // Its first frame decodes; a read error (or a failed seek) kept the rest from being
    // read, so whether its end plays is not known (`readError`).
    endUnread,
};
RecordingMovieState recordingMovieState(const RecordingMovieInfo& info);

// The check of a recording before it is kept: read as a player opens it, its first frame
// and its last fragment (`firstAndLastFrame`). A file that was read without an error and
// holds no movie is `nothingPlays`; one that could not be read up to its first frame throws
// (RecordingMovieReadError, std::runtime_error), and nothing is said of it.
struct RecordingMovieCheck {
    RecordingMovieState state = RecordingMovieState::nothingPlays;
    RecordingMovieInfo info;
};
RecordingMovieCheck checkRecordingMovie(const std::filesystem::path& file, const RecordingMovieRead& read = {},
                                        std::optional<std::uint64_t> length = std::nullopt);

// Whether the file is a recording that plays to its end (`plays`). Never throws.
bool isPlayableRecording(const std::filesystem::path& file);
// The same for a movie read with `firstAndLastFrame` or `allFrames`.
bool isPlayableRecording(const RecordingMovieInfo& info);

// What `cutBackToWholeFragments` did, or what a cut would do: the file's length before and
// after.
struct RecordingMovieCut {
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesKept = 0;
};

// Cuts a movie that may have been cut short (a full disk, a kill) back to what a player
// takes of it: it refuses a movie that ends inside a box header or inside a fragment's
// index (`moof`), which counts only with frame data (`mdat`) after it, and plays the whole
// frames of frame data that the file's end cuts short. The top-level box headers are
// walked (a size of 1: a 64-bit size follows); frame data that runs past the file's end,
// and a box of a size of 0 ("to the end of the file", as the last frame data may be, or a
// header that reads as zeros) other than an index, are kept to the end. Then the file is
// truncated there and synced to the disk. A whole movie stays
// as it is (synced) and is opened for reading only, so a read-only file or disk refuses
// only a cut. Throws std::system_error when the file cannot be read, cut or synced.
// It is `wholeFragmentsOf` and then `cutMovieTo`.
RecordingMovieCut cutBackToWholeFragments(const std::filesystem::path& file);

// Where `cutBackToWholeFragments` would cut the movie, found by the same walk; the file is
// only read. Throws std::system_error when it cannot be read.
RecordingMovieCut wholeFragmentsOf(const std::filesystem::path& file);

// Truncates the movie to `cut.bytesKept` and syncs it; one to be kept whole
// (`bytesKept == bytesBefore`) is opened for reading only and synced. Throws
// std::system_error when it cannot be cut or synced.
void cutMovieTo(const std::filesystem::path& file, const RecordingMovieCut& cut);

// A cut never takes a frame that the movie as it was left plays. The walk trusts each box's
// size, and where a size field alone is damaged (a fragment's index of size 0 or one that
// claims more than the file, a header claiming more than the file) a player still reads
// on past it. So, where the walk would cut, the movie is read as it was left and as the cut
// would leave it (`checkRecordingMovie`, with the length), and each one's latest frame that
// decodes is compared (for a movie as left whose last fragment does not decode, over the
// frames that the cut would take: from the last keyframe before the cut to the end,
// `fromKeyframeBefore`, so the cost grows with the part after the cut, not with the movie):
// the check of the movie as left when it plays further, to be kept as it is; none when the
// cut keeps as much (or nothing of the movie as left plays), to be cut as the walk says.
// Throws RecordingMovieReadError for a read error in any read (also one after the first
// frame, and one that `read` fails to end the reading early): then it is not known what
// the cut would take.
std::optional<RecordingMovieCheck> playsFurtherThanItsCut(const std::filesystem::path& file,
                                                          const RecordingMovieCut& cut,
                                                          const RecordingMovieRead& read = {});

} // namespace lumarok
