#pragma once

// One table for the item pickers of both editors (the build editor's slots and the
// composition editor's item slots), run by each editor's scene test: an item chosen by
// keys in a slot that holds an item. After the typed text and the keys the slot holds
// the outcome's item (or its old one), the field keeps the focus with the list closed
// (open where nothing was chosen), Tab goes on to the next slot, and the saved copy holds
// the slot's item.

#include <vector>

// Last: Xlib's macros.
#include <X11/keysym.h>

namespace itempickerkeys {

// What the field gets typed: a prefix that one item alone matches, or one that several
// match (more than the list shows, in the composition editor).
enum class Typed { uniquePrefix, severalMatches };
enum class Outcome { uniqueMatch, noItem, firstMatch, lastShownMatch, oldItem };

struct Case {
    const char* what;
    Typed typed;
    std::vector<unsigned long> keys;
    Outcome outcome;
    // The list is still open after the keys (nothing chosen yet).
    bool listOpen = false;
};

inline std::vector<Case> cases()
{
    std::vector<unsigned long> pastTheEnd(20, XK_Down);
    pastTheEnd.push_back(XK_Return);
    return {
        {"a unique prefix and Return chooses the one match", Typed::uniquePrefix, {XK_Return}, Outcome::uniqueMatch},
        {"typed, Down and Return: the no-item row comes first", Typed::severalMatches, {XK_Down, XK_Return},
         Outcome::noItem},
        {"typed, Down twice and Return: the first match", Typed::severalMatches, {XK_Down, XK_Down, XK_Return},
         Outcome::firstMatch},
        {"Down past the end stays on the last row", Typed::severalMatches, pastTheEnd, Outcome::lastShownMatch},
        {"Up goes back a row", Typed::severalMatches, {XK_Down, XK_Down, XK_Down, XK_Up, XK_Return},
         Outcome::firstMatch},
        {"Escape closes the list and keeps the item", Typed::severalMatches, {XK_Down, XK_Down, XK_Escape},
         Outcome::oldItem},
        {"Return with several matches and none marked waits", Typed::severalMatches, {XK_Return}, Outcome::oldItem,
         true},
    };
}

} // namespace itempickerkeys
