/*
 * Lists an X server's windows front to back and finds the process behind the active one, over an
 * XCB connection that the constructor opens and the destructor closes. Both public queries give an
 * empty result without a connection, then send their requests together before waiting for replies,
 * so the server works on them in one round trip. Windows can vanish between two requests, so a
 * missing reply means skipping that window or answering none rather than an error. Process ids
 * come from the _NET_WM_PID property.
 */
#include "app/platform/linux/XcbWindowList.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

#include "app/platform/linux/XcbReply.h"

namespace lumarok {

namespace {

using xcb::internAtom;
using xcb::take;

// The 32-bit values of a property reply of the given type, or none when the property is
// absent or of another form.
std::optional<std::vector<std::uint32_t>> values32(const xcb_get_property_reply_t* reply, xcb_atom_t type)
{
    // An absent property comes back with type None, so the type test covers it. A property that
    // exists but holds nothing passes and gives an empty vector, which is why callers that need a
    // value also test for empty.
    if (!reply || reply->type != type || reply->format != 32)
        return std::nullopt;
    const auto* data = static_cast<const std::uint32_t*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(reply)));
    // The length is in bytes: 12 bytes make 3 values.
    const int count = xcb_get_property_value_length(const_cast<xcb_get_property_reply_t*>(reply)) / 4;
    return std::vector<std::uint32_t>(data, data + count);
}

} // namespace

XcbWindowList::XcbWindowList(const std::string& displayName)
{
    int screenNumber = 0;
    // A failed connect still yields an object carrying the error, which the destructor has to
    // release; hence the plain return below.
    connection_ = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    if (!connection_ || xcb_connection_has_error(connection_))
        return;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The display name picks the screen: ":0.1" sets screenNumber to 1, and the loop steps once.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    root_ = screens.data->root;
    clientListStackingAtom_ = internAtom(connection_, "_NET_CLIENT_LIST_STACKING");
    activeWindowAtom_ = internAtom(connection_, "_NET_ACTIVE_WINDOW");
    pidAtom_ = internAtom(connection_, "_NET_WM_PID");
}

XcbWindowList::~XcbWindowList()
{
    if (connection_)
        xcb_disconnect(connection_);
}

bool XcbWindowList::isConnected() const
{
    // A connection whose screen was not found counts as unconnected, since every query here starts
    // from the root.
    return connection_ && !xcb_connection_has_error(connection_) && root_ != 0;
}

std::vector<std::uint32_t> XcbWindowList::stackingBottomToTop() const
{
    // The limit counts 32-bit units, so up to 65536 window ids.
    auto stackingCookie = xcb_get_property(connection_, 0, root_, clientListStackingAtom_, XCB_ATOM_WINDOW, 0, 65536);
    auto treeCookie = xcb_query_tree(connection_, root_);
    auto stacking = take(xcb_get_property_reply(connection_, stackingCookie, nullptr));
    auto tree = take(xcb_query_tree_reply(connection_, treeCookie, nullptr));
    // An empty list from the window manager is taken as it is; only an absent or malformed one
    // leads to the root's children, which QueryTree also gives bottom to top.
    if (auto windows = values32(stacking.get(), XCB_ATOM_WINDOW))
        return *windows;
    if (!tree)
        return {};
    const auto* children = xcb_query_tree_children(tree.get());
    return std::vector<std::uint32_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

std::vector<WindowInfo> XcbWindowList::windows() const
{
    if (!isConnected())
        return {};
    const auto stack = stackingBottomToTop();

    struct Cookies {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t pid;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(stack.size());
    // Geometry holds a position relative to the parent, perhaps a window manager's frame, so the
    // window's own origin is translated to the root: at (5, 25) in a borderless frame at (100, 50)
    // it becomes (105, 75).
    for (const auto window : stack)
        cookies.push_back({xcb_get_geometry(connection_, window), xcb_translate_coordinates(connection_, window, root_, 0, 0),
                           xcb_get_window_attributes(connection_, window),
                           xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1)});

    std::vector<WindowInfo> result;
    result.reserve(stack.size());
    for (std::size_t i = 0; i < stack.size(); ++i) {
        // Every reply is read, so none is left queued on the connection.
        auto geometry = take(xcb_get_geometry_reply(connection_, cookies[i].geometry, nullptr));
        auto position = take(xcb_translate_coordinates_reply(connection_, cookies[i].position, nullptr));
        auto attributes = take(xcb_get_window_attributes_reply(connection_, cookies[i].attributes, nullptr));
        auto pid = take(xcb_get_property_reply(connection_, cookies[i].pid, nullptr));
        if (!geometry || !position)
            continue;
        WindowInfo info;
        info.id = stack[i];
        info.bounds = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
        // Viewable needs all ancestors mapped too; without attributes the window stays listed as
        // not viewable.
        info.isViewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (auto values = values32(pid.get(), XCB_ATOM_CARDINAL); values && !values->empty())
            info.ownerPid = static_cast<std::int32_t>((*values)[0]);
        result.push_back(info);
    }
    // Front to back.
    return {result.rbegin(), result.rend()};
}

std::optional<std::int32_t> XcbWindowList::pidOf(std::uint32_t window) const
{
    // The focus may rest on a child of the top-level window that carries the pid.
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE && window != root_; ++depth) {
        auto pidCookie = xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
        auto treeCookie = xcb_query_tree(connection_, window);
        auto pid = take(xcb_get_property_reply(connection_, pidCookie, nullptr));
        auto tree = take(xcb_query_tree_reply(connection_, treeCookie, nullptr));
        if (auto values = values32(pid.get(), XCB_ATOM_CARDINAL); values && !values->empty())
            return static_cast<std::int32_t>((*values)[0]);
        if (!tree)
            return std::nullopt;
        // Climbs one level per round trip; the depth limit bounds the wait, and the root's own
        // properties are never consulted.
        window = tree->parent;
    }
    return std::nullopt;
}

std::optional<std::int32_t> XcbWindowList::activeWindowPid() const
{
    if (!isConnected())
        return std::nullopt;
    auto activeCookie = xcb_get_property(connection_, 0, root_, activeWindowAtom_, XCB_ATOM_WINDOW, 0, 1);
    auto focusCookie = xcb_get_input_focus(connection_);
    auto active = take(xcb_get_property_reply(connection_, activeCookie, nullptr));
    auto focus = take(xcb_get_input_focus_reply(connection_, focusCookie, nullptr));
    // An active window without a pid ends the search here; the input focus counts only when no
    // active window is named.
    if (auto values = values32(active.get(), XCB_ATOM_WINDOW); values && !values->empty() && (*values)[0] != 0)
        return pidOf((*values)[0]);
    // PointerRoot (1) and None name no window.
    if (focus && focus->focus != XCB_WINDOW_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
        return pidOf(focus->focus);
    return std::nullopt;
}

std::shared_ptr<const WindowList> WindowList::system()
{
    // Connects on the first call; later callers share that connection.
    static const auto instance = std::make_shared<const XcbWindowList>();
    return instance;
}

} // namespace lumarok
