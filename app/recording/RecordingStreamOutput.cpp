#include "app/recording/RecordingStreamOutput.h"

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
    captureThread_ = std::thread([this] { captureLoop(); });
    encodeThread_ = std::thread([this] { encodeLoop(); });
}

RecordingStreamOutput::~RecordingStreamOutput()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        frames_.clear();
        pendingTick_.reset();
    }
    changed_.notify_all();
    if (captureThread_.joinable())
        captureThread_.join();
    {
        std::lock_guard lock(mutex_);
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
        if (ended_ || stopping_ || capturing_)
            return false;
        pendingTick_ = timeMs;
        capturing_ = true;
    }
    changed_.notify_all();
    return true;
}

void RecordingStreamOutput::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !capturing_ && frames_.empty() && !encoding_; });
}

int RecordingStreamOutput::droppedFrames() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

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

void RecordingStreamOutput::captureLoop()
{
    for (;;) {
        std::int64_t timeMs = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return pendingTick_ || stopping_; });
            if (!pendingTick_)
                return;
            timeMs = *pendingTick_;
            pendingTick_.reset();
        }

        QImage picture;
        bool gone = false;
        try {
            // A vanished window's id goes to the next client that asks for one.
            const std::optional<std::int32_t> owner = source_.capturer->windowOwner(source_.window);
            if (!owner || *owner != source_.pid) {
                gone = true;
            } else {
                picture = source_.capturer->captureWindowRect(source_.window, wholeWindow);
                if (!picture.isNull()) {
                    picture = std::move(picture).convertToFormat(QImage::Format_RGB32);
                    if (const auto cursor = source_.capturer->cursorOverWindow(source_.window)) {
                        QPainter painter(&picture);
                        painter.drawImage(cursor->topLeft, cursor->picture);
                    }
                }
            }
        } catch (const ScreenCaptureError& error) {
            // Anything but the window's end (an unmapped window, say) costs this frame only.
            gone = error.kind() == ScreenCaptureError::Kind::windowGone;
        }

        {
            std::lock_guard lock(mutex_);
            capturing_ = false;
            if (!gone && !picture.isNull() && !ended_) {
                if (frames_.size() >= queueDepth)
                    ++dropped_;
                else
                    frames_.push_back({std::move(picture), timeMs});
            }
        }
        changed_.notify_all();
        if (gone)
            end(EndReason::windowGone);
    }
}

void RecordingStreamOutput::encodeLoop()
{
    for (;;) {
        Frame frame;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !frames_.empty() || stopping_; });
            if (frames_.empty())
                return;
            frame = std::move(frames_.front());
            frames_.pop_front();
            encoding_ = true;
        }
        bool failed = false;
        if (!writer_.hasFailed()) {
            try {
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
    outcome.failed = outcome.failed || writer_.hasFailed();
    outcome.framesWritten = writer_.framesWritten();
    return outcome;
}

} // namespace lumarok
