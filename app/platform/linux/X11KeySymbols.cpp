/*
 * Looks up the symbol a key carries at one level of the keyboard map, over the X connection Qt
 * already holds. Both public functions go through keysymAt and differ only in the level they pass.
 */
#include "app/platform/linux/X11KeySymbols.h"

#include <memory>

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace lumarok::x11keys {

namespace {

std::optional<std::uint32_t> keysymAt(std::uint32_t x11KeyCode, int level)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // X key codes run from 8 to 255. The check also keeps the cast below exact: 264 would
    // otherwise wrap to 8 and name another key.
    if (!connection || x11KeyCode < 8 || x11KeyCode > 255)
        return std::nullopt;
    // Read afresh each time: a capture is rare, and the map may have changed since.
    std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> symbols(xcb_key_symbols_alloc(connection),
                                                                            &xcb_key_symbols_free);
    if (!symbols)
        return std::nullopt;
    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols.get(), static_cast<xcb_keycode_t>(x11KeyCode), level);
    if (keysym == XCB_NO_SYMBOL)
        return std::nullopt;
    return keysym;
}

} // namespace

std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t x11KeyCode)
{
    return keysymAt(x11KeyCode, 0);
}

std::optional<std::uint32_t> levelOneKeysym(std::uint32_t x11KeyCode)
{
    return keysymAt(x11KeyCode, 1);
}

} // namespace lumarok::x11keys
