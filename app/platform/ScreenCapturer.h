#pragma once

// Reading one rectangle of one window as a picture, for jungle vision. The backend of
// this session's display reads the window's own pixels; where a compositing manager
// redirects the window (or a frame round it), those are its pixels even where other
// windows cover it, so nothing drawn above the game (our overlay included) gets in.
//
// Calls block on the display: make them off the main thread. They may come from several
// threads at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QImage>
#include <QPoint>
#include <QRect>

namespace lumarok {

// A capture that failed, by its kind; the text is for logs only, never for deciding.
class ScreenCaptureError : public std::runtime_error {
public:
    enum class Kind {
        permissionDenied, // the system refuses screen capture to this process
        windowGone,       // the window (or what it showed on) no longer exists
        failed,           // anything else
    };

    ScreenCaptureError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A window's whole picture as 32-bit pixels, bytes blue, green, red, unused in memory
// order (the X server's usual TrueColor layout, QImage::Format_RGB32 on this machine,
// FFmpeg's BGR0), top row first. The pixels belong to the WindowPixelSource that gave
// them and stay valid, and writable, until its next capture.
struct WindowPixels {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    // Bytes from one row to the next.
    int stride = 0;
};

// Captures of one window, again and again, for recording: the backend keeps what it
// needs between captures (a shared memory segment with the X server). One thread at a
// time.
class WindowPixelSource {
public:
    virtual ~WindowPixelSource() = default;
    // The window's whole area now; where only the screen holds the window's pixels (X11
    // without a compositing manager), the part past the screen's edge is black. Throws
    // ScreenCaptureError.
    virtual WindowPixels capture() = 0;
};

class ScreenCapturer {
public:
    virtual ~ScreenCapturer() = default;

    // The window's pixels in rect (the window's own coordinates, origin at its top-left
    // corner, one pixel per unit; cut to the window), as an opaque RGBA picture, black
    // where the rectangle reaches past the screen's edge and only the screen holds the
    // window's pixels (X11 without a compositing manager). A null picture when the
    // rectangle lies outside the window. Throws ScreenCaptureError.
    virtual QImage captureWindowRect(std::uint32_t window, const QRect& rect) const = 0;

    // The process that owns the window (the pid the window names); none when the window
    // no longer exists or names none. Window ids are reused once their window is gone,
    // so a capture checks this before it trusts an id it remembered.
    virtual std::optional<std::int32_t> windowOwner(std::uint32_t window) const = 0;

    // The pointer's picture (premultiplied ARGB) and where its top-left corner lies in the
    // window's own coordinates, for drawing it into a capture. None when the backend
    // cannot tell or the window is gone; the picture may lie partly or wholly outside the
    // window.
    struct Cursor {
        QImage picture;
        QPoint topLeft;
    };
    virtual std::optional<Cursor> cursorOverWindow(std::uint32_t /*window*/) const { return std::nullopt; }

    // Repeated whole-window captures of one window without a picture made for each; none
    // when the backend has no such way (captureWindowRect serves then).
    virtual std::unique_ptr<WindowPixelSource> windowPixelSource(std::uint32_t /*window*/) const { return nullptr; }

    // The capturer of this session's display (X11 through XCB).
    static std::shared_ptr<const ScreenCapturer> system();
};

} // namespace lumarok
