#pragma once

// Window capture on an X server, over XCB: GetImage of the window itself (and, for
// recording, whole-window captures into a shared memory segment through MIT-SHM where
// the server offers it). Under a
// compositing manager the window (or the frame round it) is redirected, so GetImage gives
// the window's own pixels even where others cover it and wherever the window lies;
// without one it gives what the screen shows in that rectangle, and the server refuses
// (BadMatch) a rectangle reaching past the screen's edge: then the part on the screen is
// read and the rest of the picture is black (one helper for both kinds of capture). The
// pixels are converted by the window's visual into RGBA with alpha 255.
//
// Errors by their X error code: BadWindow and BadDrawable (the window is gone) are
// windowGone; everything else, BadMatch of an unmapped window included, is failed. X11
// never refuses capture for lack of a permission.
//
// The pointer's picture comes from XFixes (the server's current cursor image).
//
// windowPixelSource: ShmGetImage into a segment of its own (System V, marked for removal
// before the server is asked to attach it, so it never outlives this process), grown when
// the window grows; GetImage where the server has no MIT-SHM or refuses the segment, and
// for a frame of a redirected window reaching past the screen's edge (ShmGetImage wants
// the rectangle on the screen even then: BadMatch); the on-screen part of a window that
// is not redirected goes through the segment again. The source tells which way its last
// frame came (XcbWindowPixelSource::lastTransfer). Whole frames in the usual 24/32-bit
// little-endian TrueColor visual are handed out as they lie; other visuals, and frames
// with a black part, go through a buffer of the source. A source lives no longer than its
// capturer.
//
// One connection of its own, opened at construction; XCB lets calls come from several
// threads at once.

#include <string>

#include "app/platform/ScreenCapturer.h"

struct xcb_connection_t;

namespace lumarok {

// A whole-window source of XcbScreenCapturer, which also tells which way its last frame
// came from the server.
class XcbWindowPixelSource : public WindowPixelSource {
public:
    enum class Transfer {
        none,         // no frame yet
        sharedMemory, // ShmGetImage: the server wrote the pixels into our segment
        getImage,     // GetImage: the pixels came over the connection
    };
    virtual Transfer lastTransfer() const = 0;
};

class XcbScreenCapturer final : public ScreenCapturer {
public:
    struct Options {
        // Whether to use MIT-SHM where the server offers it (false: GetImage only).
        bool sharedMemory = true;
    };

    // The display named like $DISPLAY; an empty name means $DISPLAY itself.
    explicit XcbScreenCapturer(const std::string& displayName = {});
    XcbScreenCapturer(const std::string& displayName, Options options);
    ~XcbScreenCapturer() override;
    XcbScreenCapturer(const XcbScreenCapturer&) = delete;
    XcbScreenCapturer& operator=(const XcbScreenCapturer&) = delete;

    bool isConnected() const;
    QImage captureWindowRect(std::uint32_t window, const QRect& rect) const override;
    std::optional<std::int32_t> windowOwner(std::uint32_t window) const override;
    std::optional<Cursor> cursorOverWindow(std::uint32_t window) const override;
    std::unique_ptr<WindowPixelSource> windowPixelSource(std::uint32_t window) const override;
    // The same source with its own type; none without a connection.
    std::unique_ptr<XcbWindowPixelSource> xcbWindowPixelSource(std::uint32_t window) const;
    // Whether the server offers MIT-SHM (and it was not turned off).
    bool hasSharedMemory() const { return hasSharedMemory_; }

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t pidAtom_ = 0;
    std::uint32_t root_ = 0;
    bool hasXFixes_ = false;
    bool hasSharedMemory_ = false;
};

} // namespace lumarok
