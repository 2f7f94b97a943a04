#pragma once

// Small helpers of the XCB backends: replies freed on scope exit, and atoms by name.

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace lumarok::xcb {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Owns a reply (or error) that XCB allocated.
template <class T>
Reply<T> take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The atom of the name (interned if new); XCB_ATOM_NONE when the server does not answer.
inline xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    auto reply = take(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace lumarok::xcb
