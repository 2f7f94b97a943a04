#pragma once

// The window list of an X server, over XCB. The top-level windows come from the root's
// _NET_CLIENT_LIST_STACKING when a window manager keeps it, else from the root's children
// (both list bottom to top). Per window: _NET_WM_PID, the geometry translated into root
// coordinates, and the map state. The active window is the root's _NET_ACTIVE_WINDOW,
// else the input focus. Every request of a listing is sent before the first reply is read.
//
// One connection of its own, opened at construction; calls from one thread at a time.

#include <string>

#include "app/platform/WindowList.h"

struct xcb_connection_t;

namespace lumarok {

class XcbWindowList final : public WindowList {
public:
    // The display named like $DISPLAY; an empty name means $DISPLAY itself.
    explicit XcbWindowList(const std::string& displayName = {});
    ~XcbWindowList() override;
    XcbWindowList(const XcbWindowList&) = delete;
    XcbWindowList& operator=(const XcbWindowList&) = delete;

    bool isConnected() const;
    std::vector<WindowInfo> windows() const override;
    std::optional<std::int32_t> activeWindowPid() const override;

private:
    std::vector<std::uint32_t> stackingBottomToTop() const;
    std::optional<std::int32_t> pidOf(std::uint32_t window) const;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t clientListStackingAtom_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t pidAtom_ = 0;
};

} // namespace lumarok
