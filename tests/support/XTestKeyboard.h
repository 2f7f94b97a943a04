#pragma once

// Synthetic key presses on the test process's own X server (XTest), through an X
// connection of its own. The same connection can stand in for another X client, for
// example one that holds a key grab.
//
//   testsupport::XTestKeyboard keyboard;          // DISPLAY of the test process
//   keyboard.tap({XK_Super_L, XK_Shift_L, XK_e});  // modifiers down, key, all up again
//   keyboard.sync();                               // the server has processed them

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct xcb_connection_t;
struct _XCBKeySymbols;

namespace testsupport {

// Keysyms the tests use.
namespace keysym {
constexpr std::uint32_t tab = 0xff09;
constexpr std::uint32_t shiftL = 0xffe1;
constexpr std::uint32_t superL = 0xffeb;
constexpr std::uint32_t altL = 0xffe9;
constexpr std::uint32_t e = 0x65;
constexpr std::uint32_t q = 0x71;
constexpr std::uint32_t r = 0x72;
constexpr std::uint32_t x = 0x78;
} // namespace keysym

class XTestKeyboard {
public:
    // Connects to `display` (DISPLAY when empty); throws when it cannot.
    explicit XTestKeyboard(const std::string& display = {});
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // The first key code that carries the keysym; throws when none does.
    std::uint8_t keyCode(std::uint32_t keysym);
    void press(std::uint32_t keysym);
    void release(std::uint32_t keysym);
    void pressKeyCode(std::uint8_t keyCode);
    void releaseKeyCode(std::uint8_t keyCode);
    // Presses the keysyms in order and releases them in reverse order.
    void tap(std::initializer_list<std::uint32_t> keysyms);
    // Waits until the server has processed every request of this connection.
    void sync();

    // As another X client: grabs the key with these X11 modifiers on the root window;
    // false when the server refuses.
    bool grabKey(std::uint32_t keysym, std::uint16_t x11Modifiers);
    // As another program: gives the key code these keysyms (column by column) in the
    // keyboard map, which tells every client that the map changed.
    void remapKeyCode(std::uint8_t keyCode, std::vector<std::uint32_t> keysyms);

private:
    xcb_connection_t* connection_ = nullptr;
    _XCBKeySymbols* symbols_ = nullptr;
    std::uint32_t root_ = 0;
};

} // namespace testsupport
