#pragma once

// The frames of one recording: captures of the game window, taken on a capture thread of
// their own when a tick asks for one, and encoded into the movie on an encoder thread.
//
// - A tick finds the capture thread idle and hands it the tick's time, or finds the last
//   capture unfinished and is skipped. The frame keeps its tick's time.
// - Where the capturer offers a WindowPixelSource, the capture thread takes the window's
//   pixels as the X server lays them out, draws the pointer into them (only where it
//   lies) and converts them for the encoder itself: no picture is made in between, and
//   the encoder thread only encodes. Otherwise each frame is a picture of the window
//   (captureWindowRect) with the pointer painted in, converted by the encoder thread.
// - Captured frames wait in a queue of at most five for the encoder; a frame that finds
//   the queue full is dropped.
// - A capture that fails otherwise (an unmapped window, say) costs its frame only; the
//   owner follows how captures go through `captureState`.
// - The window going away (or another process owning its id) and a failing encoder end
//   the frames: `onEnded` is told once, on one of the threads; the owner then finishes.
//
// tick is called on the owner's thread; finish blocks and may run on any thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <QImage>

#include "app/platform/ScreenCapturer.h"
#include "app/recording/RecordingMovieWriter.h"

namespace lumarok {

class RecordingStreamOutput {
public:
    static constexpr std::size_t queueDepth = 5;

    enum class EndReason {
        windowGone,  // the game window no longer exists
        writeFailed, // setting up the encoder or writing the movie failed
    };

    struct Source {
        std::shared_ptr<const ScreenCapturer> capturer;
        std::uint32_t window = 0;
        // The game's process; a window id that another process owns is the window gone.
        std::int32_t pid = 0;
    };

    RecordingStreamOutput(std::filesystem::path outputFile, Source source, RecordingEncoderSettings encoder,
                          std::function<void(EndReason)> onEnded);
    // Stops both threads; an unfinished movie stays unfinished.
    ~RecordingStreamOutput();
    RecordingStreamOutput(const RecordingStreamOutput&) = delete;
    RecordingStreamOutput& operator=(const RecordingStreamOutput&) = delete;

    const std::filesystem::path& outputFile() const { return outputFile_; }

    // Asks for a frame at this time (milliseconds, the tick's). False when skipped: the
    // last capture is unfinished, or the frames have ended.
    bool tick(std::int64_t timeMs);

    // Blocks until no capture is under way and every captured frame is encoded (for tests
    // that step time frame by frame).
    void waitUntilIdle();

    struct Outcome {
        int framesWritten = 0;
        bool failed = false;
        // The system's error of the write that failed, if one did (no space left, say).
        std::error_code writeError;
    };
    // Takes no further ticks, waits for the capture under way, encodes the queued
    // frames, flushes the encoder and writes the trailer. Blocks; call it once.
    Outcome finish();

    // How the captures go: the tick time of the last frame captured (none before the
    // first), whether the last capture failed, and its error (for the log).
    struct CaptureState {
        std::optional<std::int64_t> lastFrameMs;
        bool lastCaptureFailed = false;
        std::string lastFailure;
    };
    CaptureState captureState() const;

    // Frames dropped because the queue was full.
    int droppedFrames() const;
    // Ticks skipped because the last capture was unfinished.
    int skippedTicks() const;

private:
    struct Frame {
        QImage picture;
        RecordingVideoFrame converted;
        std::int64_t timeMs = 0;
    };

    void captureLoop();
    // One frame through the pixel source; a null frame when it gave none.
    Frame captureDirect(WindowPixelSource& pixels, RecordingFrameConverter& converter);
    void encodeLoop();
    void end(EndReason reason);

    const std::filesystem::path outputFile_;
    const Source source_;
    RecordingMovieWriter writer_;
    const std::function<void(EndReason)> onEnded_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::int64_t> pendingTick_;
    bool capturing_ = false;
    std::deque<Frame> frames_;
    bool encoding_ = false;
    bool stopping_ = false;
    bool ended_ = false;
    int dropped_ = 0;
    int skipped_ = 0;
    bool conversionFailed_ = false;
    CaptureState captures_;

    std::thread captureThread_;
    std::thread encodeThread_;
};

// Draws a premultiplied ARGB picture (the pointer's) over the pixels with its top-left
// corner at `topLeft`, clipped to them; only the pixels under it are touched.
void drawOver(WindowPixels& pixels, const QImage& picture, QPoint topLeft);

} // namespace lumarok
