#pragma once

// The windows of the display as the overlay and jungle vision look at them: id, owner
// process, client-area bounds and whether the window is viewable, front to back; and the
// process that owns the active window.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QRect>

namespace lumarok {

struct WindowInfo {
    std::uint32_t id = 0;
    // The process that owns the window, when the window says.
    std::optional<std::int32_t> ownerPid;
    // The client area in root coordinates (device pixels, y growing downwards).
    QRect bounds;
    // Mapped, and all its ancestors mapped.
    bool isViewable = false;

    bool operator==(const WindowInfo&) const = default;
};

class WindowList {
public:
    virtual ~WindowList() = default;
    // The top-level windows, front to back; a window whose geometry cannot be read is
    // left out. Empty when the display cannot be reached.
    virtual std::vector<WindowInfo> windows() const = 0;
    // The process that owns the active window, when it can be told.
    virtual std::optional<std::int32_t> activeWindowPid() const = 0;

    // The list of this session's display (X11 through XCB); an empty list without one.
    static std::shared_ptr<const WindowList> system();
};

} // namespace lumarok
