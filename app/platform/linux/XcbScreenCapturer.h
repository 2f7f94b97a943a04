#pragma once

// Window capture on an X server, over XCB: GetImage of the window itself. Under a
// compositing manager the window (or the frame round it) is redirected, so GetImage gives
// the window's own pixels even where others cover it; without one it gives what the
// screen shows in that rectangle. The pixels are converted by the window's visual into
// RGBA with alpha 255.
//
// Errors by their X error code: BadWindow and BadDrawable (the window is gone) are
// windowGone; everything else, BadMatch of an unmapped window included, is failed. X11
// never refuses capture for lack of a permission.
//
// The pointer's picture comes from XFixes (the server's current cursor image).
//
// One connection of its own, opened at construction; XCB lets calls come from several
// threads at once.

#include <string>

#include "app/platform/ScreenCapturer.h"

struct xcb_connection_t;

namespace lumarok {

class XcbScreenCapturer final : public ScreenCapturer {
public:
    // The display named like $DISPLAY; an empty name means $DISPLAY itself.
    explicit XcbScreenCapturer(const std::string& displayName = {});
    ~XcbScreenCapturer() override;
    XcbScreenCapturer(const XcbScreenCapturer&) = delete;
    XcbScreenCapturer& operator=(const XcbScreenCapturer&) = delete;

    bool isConnected() const;
    QImage captureWindowRect(std::uint32_t window, const QRect& rect) const override;
    std::optional<std::int32_t> windowOwner(std::uint32_t window) const override;
    std::optional<Cursor> cursorOverWindow(std::uint32_t window) const override;

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t pidAtom_ = 0;
    std::uint32_t root_ = 0;
    bool hasXFixes_ = false;
};

} // namespace lumarok
