/*
 * Records one window on two threads, so that a slow encoder doesn't hold up capturing. `tick`
 * leaves a time in `pendingTick_`; `captureLoop` takes it, grabs the window with the cursor drawn
 * in, and queues the frame in `frames_`, from which `encodeLoop` feeds `writer_`. The flags and
 * the queue are shared under `mutex_`, and changes that a waiting thread depends on are announced
 * through `changed_`. `finish` lets the last tick and the queued frames reach the movie before
 * closing it, while the destructor throws waiting work away.
 */
#include "app/recording/RecordingStreamOutput.h"

#include <algorithm>

#include <QPainter>

namespace lumarok {

namespace {

// X11 windows are at most this wide and high; the capture is cut to the window.
const QRect wholeWindow(0, 0, 32767, 32767);

} // namespace

RecordingStreamOutput::RecordingStreamOutput(std::filesystem::path outputFile, Source source,
                                             RecordingEncoderSettings encoder, std::function<void(EndReason)> onEnded)
    : outputFile_(std::move(outputFile))
    , source_(std::move(source))
    , writer_(outputFile_, std::move(encoder))
    , onEnded_(std::move(onEnded))
{
    // The threads start in the body, not in the initializer list, because both loops use
    // `source_`, `writer_` and `onEnded_` at once.
    captureThread_ = std::thread([this] { captureLoop(); });
    encodeThread_ = std::thread([this] { encodeLoop(); });
}

RecordingStreamOutput::~RecordingStreamOutput()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        frames_.clear();
        // A tick not yet taken is given up; a capture under way ends on its own.
        if (pendingTick_) {
            // `capturing_` has to fall together with the tick: nobody would take the tick any more
            // to clear it, and `encodeLoop`, which waits for `!capturing_` on a stop, would never
            // return to be joined.
            pendingTick_.reset();
            capturing_ = false;
        }
    }
    changed_.notify_all();
    if (captureThread_.joinable())
        captureThread_.join();
    {
        std::lock_guard lock(mutex_);
        // Cleared a second time because a capture that was under way at the first clearing may
        // have queued its frame since.
        frames_.clear();
    }
    changed_.notify_all();
    if (encodeThread_.joinable())
        encodeThread_.join();
}

bool RecordingStreamOutput::tick(std::int64_t timeMs)
{
    {
        std::lock_guard lock(mutex_);
        if (ended_ || stopping_)
            return false;
        // `capturing_` stays true from an accepted tick until its capture has ended, so at most
        // one tick waits and none is overwritten. A tick that comes in between is counted and
        // refused, not queued.
        if (capturing_) {
            ++skipped_;
            return false;
        }
        pendingTick_ = timeMs;
        capturing_ = true;
    }
    changed_.notify_all();
    return true;
}

void RecordingStreamOutput::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    // A frame moves from `capturing_` to `frames_` to `encoding_`, each handover under one lock,
    // so this condition can't come true while a frame is between two stages.
    changed_.wait(lock, [this] { return !capturing_ && frames_.empty() && !encoding_; });
}

int RecordingStreamOutput::droppedFrames() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

RecordingStreamOutput::CaptureState RecordingStreamOutput::captureState() const
{
    std::lock_guard lock(mutex_);
    return captures_;
}

int RecordingStreamOutput::skippedTicks() const
{
    std::lock_guard lock(mutex_);
    return skipped_;
}

// Blends a cursor picture into the captured pixels in place. The fourth byte of each pixel is left
// as it was.
void drawOver(WindowPixels& pixels, const QImage& picture, QPoint topLeft)
{
    if (picture.isNull() || !pixels.data)
        return;
    const QImage cursor = picture.format() == QImage::Format_ARGB32_Premultiplied
                              ? picture
                              : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Clips a cursor that hangs over the window's edge: with `topLeft.x()` at -3 the loop starts
    // at x = 0 and reads source column 3. Without an overlap the area is empty and neither loop
    // runs.
    const QRect area = QRect(topLeft, cursor.size()).intersected(QRect(0, 0, pixels.width, pixels.height));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(cursor.constScanLine(y - topLeft.y()));
        std::uint8_t* target = pixels.data + static_cast<std::size_t>(pixels.stride) * static_cast<std::size_t>(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const std::uint32_t pixel = source[x - topLeft.x()];
            const std::uint32_t alpha = pixel >> 24;
            if (alpha == 0)
                continue;
            std::uint8_t* out = target + static_cast<std::size_t>(x) * 4;
            // Source over, premultiplied: out = source + out x (1 - alpha).
            const std::uint32_t keep = 255 - alpha;
            // Lowest byte first gives blue, green, red, the memory order of the target. Example
            // for red: alpha 128, premultiplied red 64 over 200 gives keep = 127, (200 * 127 +
            // 127) / 255 = 100, and so 164. The 127 rounds to the nearest value.
            const std::uint32_t channels[] = {pixel & 0xff, (pixel >> 8) & 0xff, (pixel >> 16) & 0xff};
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, channels[c] + (out[c] * keep + 127) / 255));
        }
    }
}

// Only the first reason is reported, whichever thread comes first. The callback runs on the
// capture or encode thread without the lock, so it may call `tick` or the getters, but not
// `finish` or the destructor, which would join the thread they run on.
void RecordingStreamOutput::end(EndReason reason)
{
    {
        std::lock_guard lock(mutex_);
        if (ended_)
            return;
        ended_ = true;
    }
    if (onEnded_)
        onEnded_(reason);
}

RecordingStreamOutput::Frame RecordingStreamOutput::captureDirect(WindowPixelSource& source,
                                                                  RecordingFrameConverter& converter)
{
    WindowPixels pixels = source.capture();
    // The cursor goes into the source's pixels before the conversion, as the converted frame is no
    // longer in a format that `drawOver` can write to.
    if (const auto cursor = source_.capturer->cursorOverWindow(source_.window))
        drawOver(pixels, cursor->picture, cursor->topLeft);
    Frame frame;
    frame.converted = converter.convert(RecordingPixels{pixels.data, pixels.width, pixels.height, pixels.stride});
    return frame;
}

void RecordingStreamOutput::captureLoop()
{
    // Made and used on this thread only; gone before the capturer.
    std::unique_ptr<WindowPixelSource> pixelSource = source_.capturer->windowPixelSource(source_.window);
    RecordingFrameConverter converter;
    for (;;) {
        std::int64_t timeMs = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return pendingTick_ || stopping_; });
            // A waiting tick is served even when `stopping_` is set; the thread leaves only when
            // there is none.
            if (!pendingTick_)
                return;
            timeMs = *pendingTick_;
            pendingTick_.reset();
        }

        Frame frame;
        bool gone = false;
        bool convertFailed = false;
        std::string failure = "kein Bild";
        try {
            // A vanished window's id goes to the next client that asks for one.
            const std::optional<std::int32_t> owner = source_.capturer->windowOwner(source_.window);
            if (!owner || *owner != source_.pid) {
                gone = true;
            } else if (pixelSource) {
                frame = captureDirect(*pixelSource, converter);
            } else {
                frame.picture = source_.capturer->captureWindowRect(source_.window, wholeWindow);
                // A null picture isn't an exception: it falls through with `failure` still at its
                // initial text and is recorded as a failed capture.
                if (!frame.picture.isNull()) {
                    frame.picture = std::move(frame.picture).convertToFormat(QImage::Format_RGB32);
                    if (const auto cursor = source_.capturer->cursorOverWindow(source_.window)) {
                        QPainter painter(&frame.picture);
                        painter.drawImage(cursor->topLeft, cursor->picture);
                    }
                }
            }
        } catch (const ScreenCaptureError& error) {
            // Anything but the window's end (an unmapped window, say) costs this frame only.
            gone = error.kind() == ScreenCaptureError::Kind::windowGone;
            failure = error.what();
        } catch (const std::runtime_error&) {
            // The conversion for the encoder failed: the movie cannot go on.
            convertFailed = true;
        }
        frame.timeMs = timeMs;
        const bool captured = !frame.picture.isNull() || !frame.converted.isNull();

        {
            std::lock_guard lock(mutex_);
            // Cleared under the same lock that queues the frame; otherwise a stopping `encodeLoop`
            // could see no capture and an empty queue, and leave before this frame arrives.
            capturing_ = false;
            conversionFailed_ = conversionFailed_ || convertFailed;
            if (captured) {
                captures_.lastFrameMs = timeMs;
                captures_.lastCaptureFailed = false;
            } else if (!gone && !convertFailed) {
                captures_.lastCaptureFailed = true;
                captures_.lastFailure = std::move(failure);
            }
            if (!gone && captured && !ended_) {
                // With a full queue the new frame is dropped, not an older one. Since pictures
                // carry their own times, the one before it just lasts longer in the movie.
                if (frames_.size() >= queueDepth)
                    ++dropped_;
                else
                    frames_.push_back(std::move(frame));
            }
        }
        changed_.notify_all();
        if (gone)
            end(EndReason::windowGone);
        else if (convertFailed)
            end(EndReason::writeFailed);
    }
}

void RecordingStreamOutput::encodeLoop()
{
    for (;;) {
        Frame frame;
        {
            std::unique_lock lock(mutex_);
            // A stop ends the encoding only once no capture is under way or waiting to be
            // taken: the frame of the last tick still reaches the movie.
            changed_.wait(lock, [this] { return !frames_.empty() || (stopping_ && !capturing_ && !pendingTick_); });
            if (frames_.empty())
                return;
            frame = std::move(frames_.front());
            frames_.pop_front();
            encoding_ = true;
        }
        bool failed = false;
        // After a failure the remaining frames are still taken off the queue but not written, so
        // `waitUntilIdle` and the joins come to an end. Appending happens without the lock, so
        // `tick` doesn't wait for the encoder.
        if (!writer_.hasFailed()) {
            try {
                if (!frame.converted.isNull())
                    writer_.append(std::move(frame.converted), frame.timeMs);
                else
                    writer_.append(frame.picture, frame.timeMs);
            } catch (const std::exception&) {
                failed = true;
            }
        }
        {
            std::lock_guard lock(mutex_);
            encoding_ = false;
        }
        changed_.notify_all();
        if (failed)
            end(EndReason::writeFailed);
    }
}

// The capture thread is joined first, since it may still queue a frame; then the encode thread,
// which empties the queue. Only then is `writer_` used from the calling thread, as it allows one
// thread at a time.
RecordingStreamOutput::Outcome RecordingStreamOutput::finish()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (captureThread_.joinable())
        captureThread_.join();
    changed_.notify_all();
    if (encodeThread_.joinable())
        encodeThread_.join();
    Outcome outcome;
    try {
        writer_.finish();
    } catch (const std::exception&) {
        outcome.failed = true;
    }
    {
        std::lock_guard lock(mutex_);
        // A writer that failed on an earlier frame, or a failed conversion, also marks the outcome
        // as failed, even when closing the movie threw nothing.
        outcome.failed = outcome.failed || writer_.hasFailed() || conversionFailed_;
    }
    outcome.framesWritten = writer_.framesWritten();
    outcome.writeError = writer_.writeError();
    return outcome;
}

} // namespace lumarok
