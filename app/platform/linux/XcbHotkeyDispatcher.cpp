/*
 * Grabs key combinations and watches single keys on an X display, and calls their owners back from
 * the event loop. One link carries the grabs, the other the raw key events and the modifier state;
 * State holds both along with the tables of what is registered. A socket notifier or a queued call
 * starts drain, which passes each event through handle to grabbedKeyPressed, rawKey or a rebuild
 * after a map change. Code that waits for a reply has to be followed by scheduleDrain, or events
 * read with the reply could lie unseen.
 */
#include "app/platform/linux/XcbHotkeyDispatcher.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
// xkb.h names a struct member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "VedaZiv/Support/Log.h"
#include "app/platform/StoredKeyCodes.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "HotkeyDispatcher");
}

constexpr std::uint32_t numLockKeysym = 0xff7f;
constexpr std::uint16_t lockMask = XCB_MOD_MASK_LOCK;

// XCB hands out replies and errors as malloc memory, so they must go back through free, not
// delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

// One connection to the display with its keyboard map, read on the main thread.
struct XcbHotkeyDispatcher::Link {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_key_symbols_t* symbols = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    // Set only once the server has accepted XKB. Until then xkbFirstEvent is 0, which is also the
    // type of an X error, so the two must be tested together.
    bool hasXkb = false;
    std::uint8_t xkbFirstEvent = 0;

    ~Link() { close(); }

    // The notifier goes first because it watches the descriptor that xcb_disconnect closes. The
    // pointers are cleared at the end so that the destructor can call this again after connect has
    // given up.
    void close()
    {
        notifier.reset();
        if (symbols)
            xcb_key_symbols_free(symbols);
        if (connection)
            xcb_disconnect(connection);
        symbols = nullptr;
        connection = nullptr;
    }

    bool open(const std::string& display)
    {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
        // xcb_connect returns an object even on failure, and that object still has to be
        // disconnected. The member stays null, which connected() reads as no display.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return false;
        }
        connection = c;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        // A display name such as ":0.1" yields screen number 1, so the loop steps once and root
        // becomes the second screen's root window.
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        root = screens.data->root;
        symbols = xcb_key_symbols_alloc(c);
        return true;
    }

    // XKB for this connection: the events of `events` (map changes reach an XKB client
    // through XKB's own events) and, for grabs, auto-repeat as presses without releases.
    void useXkb(std::uint16_t events, bool detectableAutoRepeat)
    {
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
        if (!xkb || !xkb->present)
            return;
        // The server refuses other XKB requests from a client that has not sent this one first.
        XcbReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
            connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
        if (!use || !use->supported)
            return;
        hasXkb = true;
        xkbFirstEvent = xkb->first_event;
        if (detectableAutoRepeat) {
            // Without this flag a held key sends a release before each repeated press. That
            // release would clear Grab::isDown, and the owner would be called again for every
            // repeat.
            constexpr std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
            std::free(xcb_xkb_per_client_flags_reply(
                connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
                nullptr));
        }
        // Naming the events both as affected and as select-all asks for them with all their
        // details, so no list of details has to follow.
        xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0xff, 0xff, nullptr);
    }

    std::vector<xcb_keycode_t> keyCodesFor(std::uint32_t keysym) const
    {
        std::vector<xcb_keycode_t> codes;
        // The list is null when no key carries the keysym, which leaves the result empty.
        // Otherwise it ends with XCB_NO_SYMBOL (0), which can't be a real key code.
        if (xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, keysym)) {
            for (xcb_keycode_t* code = list; *code != XCB_NO_SYMBOL; ++code)
                codes.push_back(*code);
            std::free(list);
        }
        return codes;
    }

    // The key codes of every keysym that sends the stored key.
    std::vector<xcb_keycode_t> keyCodesForStoredKey(std::uint16_t storedCode) const
    {
        // Each code is kept once, in order of first appearance: keysyms on keys {10, 20} and {20,
        // 30} give 10, 20, 30. The order matters because regrabAfterMapChange compares whole
        // lists.
        std::vector<xcb_keycode_t> codes;
        for (const std::uint32_t keysym : StoredKeyCodes::keysymsForKeyCode(storedCode))
            for (const xcb_keycode_t code : keyCodesFor(keysym))
                if (std::find(codes.begin(), codes.end(), code) == codes.end())
                    codes.push_back(code);
        return codes;
    }

    // Whether the event tells of a new keyboard map; if so the key symbols are read again.
    bool keyboardMapChanged(const xcb_generic_event_t* event)
    {
        // The top bit only marks events another client sent with SendEvent; without the mask those
        // would match no type.
        const std::uint8_t type = event->response_type & 0x7f;
        bool changed = false;
        if (type == XCB_MAPPING_NOTIFY)
            changed = reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER;
        else if (hasXkb && type == xkbFirstEvent) {
            // All XKB events share one event code; the second byte tells which kind it is.
            const auto xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
            changed = xkbType == XCB_XKB_MAP_NOTIFY || xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY;
        }
        if (changed) {
            // The table is a snapshot, so the old one would go on giving the key codes of the
            // former map. Each link replaces only its own copy.
            xcb_key_symbols_free(symbols);
            symbols = xcb_key_symbols_alloc(connection);
        }
        return changed;
    }
};

// The dispatcher owns this through a shared_ptr, while notifiers, queued calls and subscriptions
// hold it weakly. Whichever of them runs late finds nothing to lock and returns.
struct XcbHotkeyDispatcher::State : std::enable_shared_from_this<State> {
    struct Grab {
        std::string owner;
        StoredKeyCombination combination;
        // Compared with a press whose lock bits have been removed, so a lock bit in here would
        // keep the grab from ever matching.
        std::uint16_t x11Modifiers = 0;
        // The X key codes the server holds for this grab, empty while it holds none.
        std::vector<xcb_keycode_t> keyCodes;
        std::function<void(const HotkeyPress&)> onPress;
        bool isDown = false;
    };
    struct Observation {
        // Stored key codes, not X key codes; observedKeys translates between the two.
        std::vector<std::uint16_t> keyCodes;
        std::function<void(const ObservedKeyEvent&)> onKey;
    };

    // Grabs and observed keys need two connections: while a client's grab is active the
    // server gives that client no raw key events (they would go through the grab, whose
    // mask has none), so the hold key would go unseen while the edit key is down.
    Link grabLink;
    Link observeLink;

    bool hasXInput22 = false;
    std::uint8_t xinputOpcode = 0;
    // Read once on connecting and then replaced by each XKB state event; it stays 0 without XKB.
    std::uint16_t xkbModifiers = 0;
    std::uint16_t numLockMask = 0;

    // The dispatcher's capture gate (HotkeyRegistrar::captureGate); none once it is gone.
    HotkeyCaptureGate* captureGate = nullptr;

    // Shared by grabs and observations and never reused, so a subscription that ends late cannot
    // remove a newer entry.
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, Grab> grabs;
    std::map<std::uint64_t, Observation> observations;
    // X key code -> stored key code of the observed keys in the current keyboard map.
    std::map<xcb_keycode_t, std::uint16_t> observedKeys;
    bool rawEventsSelected = false;

    bool connected() const { return grabLink.connection != nullptr; }

    // Kept apart from construction because weak_from_this yields an empty pointer until a
    // shared_ptr owns the object.
    void connect(const std::string& display)
    {
        // Either both links are open or neither is: connected() looks at grabLink alone, so a
        // half-open pair must not remain.
        if (!grabLink.open(display) || !observeLink.open(display)) {
            logger()->info("Keine X-Verbindung – keine globalen Hotkeys");
            grabLink.close();
            observeLink.close();
            return;
        }
        grabLink.useXkb(XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY, true);
        readNumLockMask();

        xcb_connection_t* c = observeLink.connection;
        const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
        if (xinput && xinput->present) {
            XcbReply<xcb_input_xi_query_version_reply_t> version(
                xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
            // The server answers with the version it will speak. 2.2, 2.3 and 3.0 pass; 2.1 does
            // not.
            if (version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2))) {
                hasXInput22 = true;
                xinputOpcode = xinput->major_opcode;
            }
        }
        if (!hasXInput22)
            logger()->info("XInput 2.2 fehlt – Tasten werden nur über Tastengriffe erkannt");
        observeLink.useXkb(XCB_XKB_EVENT_TYPE_STATE_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY
                               | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY,
                           false);
        if (observeLink.hasXkb) {
            // State events tell only of changes, so modifiers already held are read here. The
            // events were selected before, so a change during the query is not lost.
            XcbReply<xcb_xkb_get_state_reply_t> state(
                xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
            if (state)
                xkbModifiers = state->mods;
        }

        // The lambda may keep a plain Link pointer because both links are members of State, which
        // the locked pointer keeps alive during the call.
        for (Link* link : {&grabLink, &observeLink}) {
            link->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(link->connection),
                                                               QSocketNotifier::Read);
            QObject::connect(link->notifier.get(), &QSocketNotifier::activated, link->notifier.get(),
                             [weak = weak_from_this(), link] {
                                 if (auto self = weak.lock())
                                     self->drain(*link);
                             });
            xcb_flush(link->connection);
        }
        scheduleDrain();
    }

    // Events that XCB read along with a reply wait in its queue without waking the
    // notifier: after every request that waited for a reply, read them on the next turn
    // of the event loop.
    void scheduleDrain()
    {
        // The notifier is also the context of the queued call: once it is destroyed, Qt drops
        // calls still waiting. After a broken connection nothing more is queued.
        if (!grabLink.notifier)
            return;
        QMetaObject::invokeMethod(
            grabLink.notifier.get(),
            [weak = weak_from_this()] {
                if (auto self = weak.lock()) {
                    self->drain(self->grabLink);
                    self->drain(self->observeLink);
                }
            },
            Qt::QueuedConnection);
    }

    void drain(Link& link)
    {
        if (!link.connection || !link.notifier)
            return;
        // A callback may destroy the dispatcher and with it the last other owner; this keeps State
        // and its connections valid until the loop is done.
        auto keepAlive = shared_from_this();
        // The event is freed right after handle, so no handler may keep a pointer to it. Null
        // means an empty queue or a broken connection, which the check after the loop tells apart.
        while (xcb_generic_event_t* event = xcb_poll_for_event(link.connection)) {
            handle(link, event);
            std::free(event);
        }
        if (xcb_connection_has_error(link.connection)) {
            logger()->error("X-Verbindung der Hotkeys unterbrochen");
            // A broken socket stays readable and would wake the event loop without end. Both
            // readers stop, even if only one connection failed.
            grabLink.notifier.reset();
            observeLink.notifier.reset();
            return;
        }
        xcb_flush(link.connection);
    }

    void handle(Link& link, const xcb_generic_event_t* event)
    {
        // Each connection gets its own notice of a map change and renews its own tables. Both
        // rebuilds may wait for replies, hence the drain afterwards.
        if (link.keyboardMapChanged(event)) {
            if (&link == &grabLink)
                regrabAfterMapChange();
            else
                rebuildObservedKeys();
            scheduleDrain();
            return;
        }
        const std::uint8_t type = event->response_type & 0x7f;
        // A release is matched by key code alone, without modifiers. With Ctrl+R, Ctrl may be let
        // go first; the release of R then no longer shows Ctrl but must still clear isDown.
        if (&link == &grabLink) {
            if (type == XCB_KEY_PRESS)
                grabbedKeyPressed(*reinterpret_cast<const xcb_key_press_event_t*>(event));
            else if (type == XCB_KEY_RELEASE)
                for (auto& [id, grab] : grabs)
                    if (std::find(grab.keyCodes.begin(), grab.keyCodes.end(),
                                  reinterpret_cast<const xcb_key_release_event_t*>(event)->detail)
                        != grab.keyCodes.end())
                        grab.isDown = false;
            return;
        }
        if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            // Other extensions send generic events too, so the opcode has to match before the
            // event type means anything.
            if (hasXInput22 && generic->extension == xinputOpcode
                && (generic->event_type == XCB_INPUT_RAW_KEY_PRESS || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)) {
                // Raw press and release events have the same layout, so one cast serves both.
                const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
                rawKey(raw->detail, generic->event_type == XCB_INPUT_RAW_KEY_PRESS, raw->time);
            }
        } else if (link.hasXkb && type == link.xkbFirstEvent
                   && reinterpret_cast<const std::uint8_t*>(event)[1] == XCB_XKB_STATE_NOTIFY) {
            xkbModifiers = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event)->mods;
        }
    }

    void grabbedKeyPressed(const xcb_key_press_event_t& press)
    {
        // The low eight bits are the modifiers; mouse buttons and the keyboard group lie above
        // them. Control (0x04) with Caps Lock (0x02) and Num Lock (0x10) on arrives as 0x16 and
        // leaves 0x04, which matches a plain Control grab.
        const std::uint16_t modifiers = press.state & 0xff & ~(lockMask | numLockMask);
        std::vector<std::uint64_t> pressed;
        for (auto& [id, grab] : grabs) {
            if (grab.x11Modifiers != modifiers
                || std::find(grab.keyCodes.begin(), grab.keyCodes.end(), press.detail) == grab.keyCodes.end())
                continue;
            // A press while the key is down is its auto-repeat.
            if (!grab.isDown)
                pressed.push_back(id);
            // Set even if the capture gate takes the press below, so the repeats of that held key
            // don't reach the owner once the capture ends.
            grab.isDown = true;
        }
        // While a capture of a new combination waits, the press is the capture's alone.
        if (!pressed.empty() && captureGate
            && captureGate->offerGrabbedPress(grabs.at(pressed.front()).combination, HotkeyPress{press.time}))
            return;
        // A callback may end grabs: look each one up again before calling it.
        for (std::uint64_t id : pressed)
            if (auto it = grabs.find(id); it != grabs.end() && it->second.onPress) {
                // Called through a copy, because a callback that ends its own grab erases the
                // entry and would destroy the function while it runs.
                auto onPress = it->second.onPress;
                onPress(HotkeyPress{press.time});
            }
    }

    void rawKey(std::uint32_t xKeyCode, bool isDown, xcb_timestamp_t serverTime)
    {
        // Raw events arrive for every key on the keyboard; those nobody observes end here.
        const auto observed = observedKeys.find(static_cast<xcb_keycode_t>(xKeyCode));
        if (observed == observedKeys.end())
            return;
        const ObservedKeyEvent key{observed->second, StoredKeyCodes::storedModifiers(xkbModifiers), isDown, serverTime};
        // The ids are gathered first because a callback may add or end observations. Each is then
        // looked up again and called through a copy, as for grabs.
        std::vector<std::uint64_t> ids;
        for (const auto& [id, observation] : observations)
            if (std::find(observation.keyCodes.begin(), observation.keyCodes.end(), key.keyCode)
                != observation.keyCodes.end())
                ids.push_back(id);
        for (std::uint64_t id : ids)
            if (auto it = observations.find(id); it != observations.end() && it->second.onKey) {
                auto onKey = it->second.onKey;
                onKey(key);
            }
    }

    void readNumLockMask()
    {
        // Num Lock has no fixed modifier bit, so it is searched for in the server's modifier map.
        // The mask stays 0 if no modifier carries it or the reply fails.
        numLockMask = 0;
        const std::vector<xcb_keycode_t> numLock = grabLink.keyCodesFor(numLockKeysym);
        xcb_connection_t* c = grabLink.connection;
        XcbReply<xcb_get_modifier_mapping_reply_t> map(
            xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
        if (!map)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
        const int perModifier = map->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < perModifier; ++i) {
                // The map is eight rows of perModifier codes, with 0 for an unused slot. With four
                // per row, index 17 is row 4, slot 1, so a Num Lock code there gives 1 << 4 =
                // 0x10.
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (code != 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end())
                    numLockMask |= static_cast<std::uint16_t>(1u << modifier);
            }
    }

    std::set<std::uint16_t> lockVariants(std::uint16_t numLock) const
    {
        // A passive grab matches its modifiers exactly, so each lock state needs one of its own. A
        // Num Lock bit of 0x10 gives 0, 0x02, 0x10 and 0x12; with no Num Lock bit the set shrinks
        // to 0 and 0x02.
        return {0, lockMask, numLock, static_cast<std::uint16_t>(lockMask | numLock)};
    }

    // Grabs every variant on every key code; the first refusal's X error code, or 0.
    int grabKeys(const Grab& grab)
    {
        xcb_connection_t* c = grabLink.connection;
        // All requests go out before the first answer is awaited: two key codes in four variants
        // make eight cookies, not eight round trips in turn.
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t code : grab.keyCodes)
            for (std::uint16_t variant : lockVariants(numLockMask))
                cookies.push_back(xcb_grab_key_checked(c, 0, grabLink.root, grab.x11Modifiers | variant, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        // Every cookie is checked even after a refusal, so that no error is left waiting in XCB;
        // only the first code is kept.
        int errorCode = 0;
        for (const xcb_void_cookie_t& cookie : cookies)
            if (XcbReply<xcb_generic_error_t> error{xcb_request_check(c, cookie)}; error && !errorCode)
                errorCode = error->error_code;
        // All or nothing: a combination that worked only with Caps Lock off, say, is given back
        // whole.
        if (errorCode)
            ungrabKeys(grab, numLockMask);
        return errorCode;
    }

    // Releases only this client's grabs, so a variant another client holds stays with it.
    // Returns once the server has released them (a round trip), so the key is free for
    // other clients and windows as soon as the caller goes on.
    void ungrabKeys(const Grab& grab, std::uint16_t numLock)
    {
        // numLock has to be the mask the grabs were made with. After a map change that is the old
        // one; with the new one, old variants would stay grabbed.
        xcb_connection_t* c = grabLink.connection;
        for (xcb_keycode_t code : grab.keyCodes)
            for (std::uint16_t variant : lockVariants(numLock))
                xcb_ungrab_key(c, code, grabLink.root, grab.x11Modifiers | variant);
        // The focus itself is not used. The server handles a client's requests in order, so this
        // reply proves that the ungrabs before it are done.
        XcbReply<xcb_get_input_focus_reply_t> processed(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        scheduleDrain();
    }

    // XKB reports a map change also when the master keyboard only switches to another
    // device with the same map; grabs are made again only where their key codes or the
    // Num Lock bit really changed, so a held grab is never dropped for nothing.
    void regrabAfterMapChange()
    {
        // Saved before the new mask is read, both to notice a change and to release the old
        // variants.
        const std::uint16_t oldNumLockMask = numLockMask;
        readNumLockMask();
        for (auto& [id, grab] : grabs) {
            std::vector<xcb_keycode_t> keyCodes = grabLink.keyCodesForStoredKey(grab.combination.keyCode);
            if (keyCodes == grab.keyCodes && numLockMask == oldNumLockMask)
                continue;
            // Must come before the new key codes are stored, since it releases the codes still
            // listed in the grab.
            ungrabKeys(grab, oldNumLockMask);
            grab.keyCodes = std::move(keyCodes);
            // The release of a key held during the change may come with a code no longer listed; a
            // leftover isDown would then make the next press look like a repeat.
            grab.isDown = false;
            if (grab.keyCodes.empty()) {
                logger()->warn("Tastengriff nach Tastaturwechsel nicht möglich: Taste nicht auf der Tastatur");
            } else if (const int errorCode = grabKeys(grab)) {
                logger()->warn("Tastengriff nach Tastaturwechsel abgelehnt: X-Fehler {}", errorCode);
                // The grab stays registered without a hold on the server. Its empty list differs
                // from any key codes found at the next map change, so it is tried again then.
                grab.keyCodes.clear();
            }
        }
    }

    void rebuildObservedKeys()
    {
        // Built anew each time, because observations may share a key and ending one must not
        // remove a key another still needs.
        observedKeys.clear();
        for (const auto& [id, observation] : observations)
            for (std::uint16_t keyCode : observation.keyCodes)
                for (xcb_keycode_t code : observeLink.keyCodesForStoredKey(keyCode))
                    observedKeys.emplace(code, keyCode);
    }

    void selectRawEvents(bool select)
    {
        // Apart from saving requests, this keeps the destructor from sending an XInput request
        // when nothing was ever observed, as on a server without 2.2.
        if (select == rawEventsSelected)
            return;
        // The request expects the mask words directly behind the header, whose 1 is their number
        // in units of four bytes. A mask of 0 ends the selection.
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               select ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE)
                      : 0u};
        xcb_input_xi_select_events(observeLink.connection, observeLink.root, 1, &mask.head);
        xcb_flush(observeLink.connection);
        rawEventsSelected = select;
    }
};

XcbHotkeyDispatcher::XcbHotkeyDispatcher(const std::string& display) : state_(std::make_shared<State>())
{
    state_->captureGate = &captureGate();
    state_->connect(display);
}

XcbHotkeyDispatcher::~XcbHotkeyDispatcher()
{
    // A running drain can keep State alive beyond this object, so the pointer to the dispatcher's
    // gate is cleared before anything else.
    state_->captureGate = nullptr;
    if (!state_->connected())
        return;
    // Released here rather than left to the disconnect, which waits until a running drain lets go
    // of State.
    for (auto& [id, grab] : state_->grabs)
        state_->ungrabKeys(grab, state_->numLockMask);
    state_->selectRawEvents(false);
}

bool XcbHotkeyDispatcher::isConnected() const
{
    return state_->connected();
}

bool XcbHotkeyDispatcher::canObserveKeys() const
{
    return state_->connected() && state_->hasXInput22;
}

HotkeyGrabResult XcbHotkeyDispatcher::grab(const std::string& owner, StoredKeyCombination combination,
                                           std::function<void(const HotkeyPress&)> onPress)
{
    using Status = HotkeyGrabResult::Status;
    HotkeyGrabResult result;
    State& state = *state_;
    if (!state.connected()) {
        result.status = Status::noDisplay;
        return result;
    }
    // Cut down before the comparison and before storing, so that bits outside the mask cannot make
    // one combination look like two.
    combination.modifiers &= StoredKeyCodes::modifierMask;
    // The server would not report this case: it refuses only another client's grab and lets the
    // same client's new one replace the old. Ending either would then release the key for both.
    for (const auto& [id, held] : state.grabs)
        if (held.combination.keyCode == combination.keyCode && held.combination.modifiers == combination.modifiers) {
            result.status = Status::heldByOtherGrab;
            result.holder = held.owner;
            return result;
        }
    State::Grab grab{owner, combination, StoredKeyCodes::x11ModifierMask(combination.modifiers),
                     state.grabLink.keyCodesForStoredKey(combination.keyCode), std::move(onPress)};
    // Looking up key codes may have waited for the keyboard map's reply. Queued ahead of the early
    // returns, so that a failed grab also gets its leftover events read.
    state.scheduleDrain();
    if (grab.keyCodes.empty()) {
        result.status = Status::keyNotOnKeyboard;
        return result;
    }
    // grabKeys has already given back the variants that were granted and nothing is registered
    // yet, so a refusal leaves no grab behind.
    if (const int errorCode = state.grabKeys(grab)) {
        result.status = Status::refusedByDisplay;
        result.xErrorCode = errorCode;
        return result;
    }
    const std::uint64_t id = state.nextId++;
    state.grabs.emplace(id, std::move(grab));
    result.status = Status::granted;
    result.grab = InputSubscription([weak = std::weak_ptr<State>(state_), id] {
        auto self = weak.lock();
        if (!self)
            return;
        const auto it = self->grabs.find(id);
        if (it == self->grabs.end())
            return;
        // The current mask is the right one, as regrabAfterMapChange renews all grabs when it
        // changes. Erasing comes last because ungrabKeys still reads the entry.
        self->ungrabKeys(it->second, self->numLockMask);
        self->grabs.erase(it);
    });
    return result;
}

InputSubscription XcbHotkeyDispatcher::observe(std::vector<std::uint16_t> keyCodes,
                                               std::function<void(const ObservedKeyEvent&)> onKey)
{
    State& state = *state_;
    // The empty subscription is the only sign of refusal; onKey is dropped and never called.
    if (!canObserveKeys())
        return {};
    const std::uint64_t id = state.nextId++;
    state.observations.emplace(id, State::Observation{std::move(keyCodes), std::move(onKey)});
    // The table is filled before raw events are selected, so the first event already finds its
    // key.
    state.rebuildObservedKeys();
    state.selectRawEvents(true);
    state.scheduleDrain();
    return InputSubscription([weak = std::weak_ptr<State>(state_), id] {
        auto self = weak.lock();
        // erase returns 0 for an observation already gone, and nothing more is done. Otherwise raw
        // events stay selected as long as another observation remains.
        if (!self || !self->observations.erase(id))
            return;
        self->rebuildObservedKeys();
        self->selectRawEvents(!self->observations.empty());
    });
}

XcbHotkeyDispatcher& XcbHotkeyDispatcher::shared()
{
    // Never destroyed: grabs and observations may be released as late as process exit.
    static auto* dispatcher = new XcbHotkeyDispatcher();
    return *dispatcher;
}

HotkeyRegistrar& HotkeyRegistrar::system()
{
    // The same object serves as KeyStateMonitor::system(), so grabs and observed keys share one
    // pair of connections.
    return XcbHotkeyDispatcher::shared();
}

KeyStateMonitor& KeyStateMonitor::system()
{
    return XcbHotkeyDispatcher::shared();
}

} // namespace lumarok
