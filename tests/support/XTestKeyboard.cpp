/*
 * Sends key events to an X server through XTest and can act as a second X client that grabs keys
 * or changes the keyboard map. Keysyms are first turned into key codes through the symbol table
 * made in the constructor, and the event is then queued and flushed. A flush does not wait for the
 * server; a caller that needs the effect done follows with `sync`, as `tap` does itself.
 */
#include "tests/support/XTestKeyboard.h"

#include <cstdlib>
#include <stdexcept>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace testsupport {

XTestKeyboard::XTestKeyboard(const std::string& display)
{
    int screen = 0;
    connection_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen);
    // xcb_connect reports failure through the connection's error state, not by a null result. The
    // failed connection still has to be released, here by hand, as the destructor does not run
    // when a constructor throws.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("XTestKeyboard: no X connection");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The display name chooses the screen: ":0.1" gives 1, so the iterator steps once.
    for (int i = 0; i < screen && screens.rem; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    symbols_ = xcb_key_symbols_alloc(connection_);
}

XTestKeyboard::~XTestKeyboard()
{
    xcb_key_symbols_free(symbols_);
    xcb_disconnect(connection_);
}

std::uint8_t XTestKeyboard::keyCode(std::uint32_t keysym)
{
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
    // The list is null when no key carries the keysym.
    const std::uint8_t code = codes ? codes[0] : XCB_NO_SYMBOL;
    std::free(codes);
    if (code == XCB_NO_SYMBOL)
        throw std::runtime_error("XTestKeyboard: no key for keysym " + std::to_string(keysym));
    return code;
}

void XTestKeyboard::pressKeyCode(std::uint8_t code)
{
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection_);
}

void XTestKeyboard::releaseKeyCode(std::uint8_t code)
{
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection_);
}

void XTestKeyboard::press(std::uint32_t keysym)
{
    pressKeyCode(keyCode(keysym));
}

void XTestKeyboard::release(std::uint32_t keysym)
{
    releaseKeyCode(keyCode(keysym));
}

void XTestKeyboard::tap(std::initializer_list<std::uint32_t> keysyms)
{
    for (std::uint32_t keysym : keysyms)
        press(keysym);
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
        release(*it);
    sync();
}

void XTestKeyboard::sync()
{
    // A focus query changes nothing but has a reply, and the server handles a connection's
    // requests in order, so the reply comes after the earlier ones were processed.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool XTestKeyboard::grabKey(std::uint32_t keysym, std::uint16_t x11Modifiers)
{
    // The checked request waits for the server's verdict, so a combination another client already
    // holds comes back here as an error.
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 0, root_, x11Modifiers, keyCode(keysym), XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return error == nullptr;
}

void XTestKeyboard::remapKeyCode(std::uint8_t code, std::vector<std::uint32_t> keysyms)
{
    xcb_change_keyboard_mapping(connection_, 1, code, static_cast<std::uint8_t>(keysyms.size()), keysyms.data());
    sync();
}

} // namespace testsupport
