#pragma once

// The one reader of keys from the X display: key grabs (HotkeyRegistrar) and observed
// keys (KeyStateMonitor) over XCB connections of its own (not Qt's), read on the main
// thread. Grabs and observation use one connection each: while a client's grab is
// active the server sends that client no raw key events.
//
// - Grabs are passive grabs on the root window, in the four variants with Caps Lock and
//   Num Lock, for every key code that carries the combination's keysym in the current
//   keyboard map. A grab the display refuses (BadAccess: another client holds it) is
//   seen through a checked request and reported with its X error code. When the
//   keyboard map changes, every grab is made again on the new key codes. The server
//   gives a grabbed press to this connection only, never to the application's windows:
//   while a capture of a new combination waits (captureGate), the press goes to it
//   instead of the grab's owner.
// - Observed keys come from XInput 2.2 raw key events on the root window, listen-only:
//   from 2.2 on they arrive also while a client (ours or the game) holds a grab. Raw
//   events carry no modifiers; those come from the keyboard's XKB state, which the
//   dispatcher follows through XKB state events. Raw events are selected only while
//   something is observed, and only observed keys are reported.

#include <memory>
#include <string>

#include "app/platform/HotkeyRegistrar.h"
#include "app/platform/KeyStateMonitor.h"

namespace lumarok {

class XcbHotkeyDispatcher final : public HotkeyRegistrar, public KeyStateMonitor {
public:
    // Connects to `display` (the environment's DISPLAY when empty). Without a display every
    // grab and observation is refused. Build it on the main thread.
    explicit XcbHotkeyDispatcher(const std::string& display = {});
    ~XcbHotkeyDispatcher() override;
    XcbHotkeyDispatcher(const XcbHotkeyDispatcher&) = delete;
    XcbHotkeyDispatcher& operator=(const XcbHotkeyDispatcher&) = delete;

    bool isConnected() const;
    // Whether keys can be observed (XInput 2.2 or later on the display).
    bool canObserveKeys() const;

    HotkeyGrabResult grab(const std::string& owner, StoredKeyCombination combination,
                          std::function<void(const HotkeyPress&)> onPress) override;
    InputSubscription observe(std::vector<std::uint16_t> keyCodes,
                              std::function<void(const ObservedKeyEvent&)> onKey) override;

    // The dispatcher of the application (HotkeyRegistrar::system(), KeyStateMonitor::system()),
    // built on first use; it lives until the process ends.
    static XcbHotkeyDispatcher& shared();

private:
    struct Link;
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace lumarok
