#pragma once

// Windows of the test's own on the test's X server, on a connection of their own, all
// destroyed at the end: created without a window manager (override-redirect), with the
// _NET_WM_PID of a stand-in process, optionally inside another window, redirected through
// XComposite as a compositing manager does, and painted with a picture. The root's
// _NET_CLIENT_LIST_STACKING and _NET_ACTIVE_WINDOW stand in for a window manager's.
// For the x11 tests (it needs the xcb-composite library).

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QColor>
#include <QImage>
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include "app/platform/linux/XcbReply.h"

namespace testsupport {

class TestWindows {
public:
    TestWindows() : connection_(xcb_connect(nullptr, nullptr))
    {
        const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        depth_ = screen->root_depth;
        std::free(xcb_composite_query_version_reply(connection_, xcb_composite_query_version(connection_, 0, 4), nullptr));
    }
    ~TestWindows()
    {
        clear();
        setRootWindows("_NET_CLIENT_LIST_STACKING", std::nullopt);
        setRootWindows("_NET_ACTIVE_WINDOW", std::nullopt);
        sync();
        xcb_disconnect(connection_);
    }
    TestWindows(const TestWindows&) = delete;
    TestWindows& operator=(const TestWindows&) = delete;

    struct Spec {
        int x, y, width, height;
        std::optional<std::int32_t> pid;
        bool mapped = true;
        std::uint32_t parent = 0; // none: the root
        bool redirected = false;  // redirected by hand through XComposite
        std::optional<std::uint32_t> background; // a colour 0xRRGGBB
        int border = 0;                          // the border's width; x and y are its outer corner
    };

    std::uint32_t create(const Spec& spec)
    {
        const std::uint32_t window = xcb_generate_id(connection_);
        std::uint32_t mask = XCB_CW_OVERRIDE_REDIRECT;
        std::vector<std::uint32_t> values;
        if (spec.background) {
            mask |= XCB_CW_BACK_PIXEL;
            values.push_back(*spec.background);
        }
        values.push_back(1);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, spec.parent ? spec.parent : root_,
                          static_cast<std::int16_t>(spec.x), static_cast<std::int16_t>(spec.y),
                          static_cast<std::uint16_t>(spec.width), static_cast<std::uint16_t>(spec.height),
                          static_cast<std::uint16_t>(spec.border),
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask, values.data());
        if (spec.pid) {
            const auto pid = static_cast<std::uint32_t>(*spec.pid);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                                &pid);
        }
        if (spec.redirected)
            xcb_composite_redirect_window(connection_, window, XCB_COMPOSITE_REDIRECT_MANUAL);
        if (spec.mapped)
            xcb_map_window(connection_, window);
        windows_.push_back(window);
        sync();
        return window;
    }

    // Creates the windows front to back (each new one is raised above the earlier ones,
    // so they are created back to front) and publishes them as the stacking list.
    std::vector<std::uint32_t> stack(const std::vector<Spec>& frontToBack, bool publish = true)
    {
        std::vector<std::uint32_t> ids(frontToBack.size());
        for (std::size_t i = frontToBack.size(); i-- > 0;)
            ids[i] = create(frontToBack[i]);
        if (publish)
            setRootWindows("_NET_CLIENT_LIST_STACKING", std::vector<std::uint32_t>(ids.rbegin(), ids.rend()));
        sync();
        return ids;
    }

    // Paints the picture into the window at its top-left corner, in bands of rows.
    void paint(std::uint32_t window, const QImage& picture)
    {
        const QImage pixels = picture.convertToFormat(QImage::Format_RGB32); // B, G, R, X on this server
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc, window, 0, nullptr);
        constexpr int band = 64;
        for (int y = 0; y < pixels.height(); y += band) {
            const int rows = std::min(band, pixels.height() - y);
            std::vector<std::uint8_t> data;
            for (int row = y; row < y + rows; ++row)
                data.insert(data.end(), pixels.constScanLine(row), pixels.constScanLine(row) + pixels.width() * 4);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(pixels.width()),
                          static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, depth_,
                          static_cast<std::uint32_t>(data.size()), data.data());
        }
        xcb_free_gc(connection_, gc);
        sync();
    }

    // Raises the window above its siblings, as a window manager does with the window the
    // user brings to the front.
    void raise(std::uint32_t window)
    {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        sync();
    }

    void move(std::uint32_t window, int x, int y)
    {
        const std::uint32_t place[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        sync();
    }

    void resize(std::uint32_t window, int width, int height)
    {
        const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        sync();
    }

    void unmap(std::uint32_t window)
    {
        xcb_unmap_window(connection_, window);
        sync();
    }

    void map(std::uint32_t window)
    {
        xcb_map_window(connection_, window);
        sync();
    }

    void destroy(std::uint32_t window)
    {
        xcb_destroy_window(connection_, window);
        windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
        sync();
    }

    // Destroys every window, the latest first.
    void clear()
    {
        for (auto window = windows_.rbegin(); window != windows_.rend(); ++window)
            xcb_destroy_window(connection_, *window);
        windows_.clear();
        sync();
    }

    void setRootWindows(const char* name, std::optional<std::vector<std::uint32_t>> windows)
    {
        if (windows)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom(name), XCB_ATOM_WINDOW, 32,
                                static_cast<std::uint32_t>(windows->size()), windows->data());
        else
            xcb_delete_property(connection_, root_, atom(name));
        sync();
    }

    void focus(std::uint32_t window)
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
    }

    // Waits until the server has handled every request sent so far.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    xcb_atom_t atom(const char* name) { return lumarok::xcb::internAtom(connection_, name); }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint8_t depth_;
    std::vector<std::uint32_t> windows_;
};

// Pixels of a capture that differ from the expected picture (colour, or alpha not 255);
// every pixel when the sizes differ.
inline int differingPixels(const QImage& captured, const QImage& expected)
{
    if (captured.size() != expected.size())
        return expected.width() * expected.height();
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QColor got = captured.pixelColor(x, y);
            differing += got.red() != qRed(want) || got.green() != qGreen(want) || got.blue() != qBlue(want)
                         || got.alpha() != 255;
        }
    return differing;
}

} // namespace testsupport
