#pragma once

// One table for the item pickers of both editors (the build editor's slots and the
// composition editor's item slots), run by each editor's scene test in a slot that holds
// an item and in an empty one: an item chosen by keys. Before the last key, the row the
// keys have marked (if any) wears the focus ring and no other row does; after the typed
// text and the keys the slot holds the outcome's item (or what it held), the field keeps
// the focus with the list closed (open where nothing was chosen), Tab goes on to the next
// slot, and the saved copy, read back, holds the slot's item. With a typed query the
// first Down marks the first match, so a typed name, Down and Return never empty a slot;
// the no-item row is reached by Up from there, or by Down with nothing typed.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QStringList>

// Last: Xlib's macros.
#include <X11/keysym.h>

namespace itempickerkeys {

// What the field gets typed: a prefix that one item alone matches, one that several match
// (more than the list shows, in the composition editor), or nothing (what the field held
// taken out).
enum class Typed { uniquePrefix, severalMatches, nothing };
// The slot's item before the keys.
enum class Slot { filled, empty };
enum class Outcome { uniqueMatch, noItem, firstMatch, lastShownMatch, oldItem };

struct Case {
    const char* what;
    Typed typed;
    std::vector<unsigned long> keys;
    Outcome outcome;
    // The row marked before the last key: the no-item row, the first or the last shown
    // match; none when nothing is marked.
    std::optional<Outcome> markedBeforeLastKey;
    // The list is still open after the keys (nothing chosen yet).
    bool listOpen = false;
};

// A run of the table: the slot's state and which half of the cases (each half in a scene
// of its own, so that no run is long), as test parameters named "filledSlotFirstHalf" and
// so on.
struct Run {
    Slot slot;
    int half;
};
inline auto runs()
{
    return testing::Values(Run{Slot::filled, 0}, Run{Slot::filled, 1}, Run{Slot::empty, 0}, Run{Slot::empty, 1});
}
inline std::string nameOf(const testing::TestParamInfo<Run>& info)
{
    return std::string(info.param.slot == Slot::filled ? "filledSlot" : "emptySlot")
           + (info.param.half == 0 ? "FirstHalf" : "SecondHalf");
}

// The cases of one half (0 or 1). The last case of each half chooses the first match, an
// item other than the old one in either slot, so that the copy saved after the half holds
// an item chosen by keys.
inline std::vector<Case> cases(int half)
{
    std::vector<unsigned long> pastTheEnd(20, XK_Down);
    pastTheEnd.push_back(XK_Return);
    if (half == 0)
        return {
            {"a unique prefix and Return chooses the one match", Typed::uniquePrefix, {XK_Return},
             Outcome::uniqueMatch, std::nullopt},
            {"a unique prefix, Down and Return: the one match", Typed::uniquePrefix, {XK_Down, XK_Return},
             Outcome::uniqueMatch, Outcome::uniqueMatch},
            {"Up from the first match: the no-item row", Typed::severalMatches, {XK_Down, XK_Up, XK_Return},
             Outcome::noItem, Outcome::noItem},
            {"nothing typed, Down and Return: the no-item row", Typed::nothing, {XK_Down, XK_Return},
             Outcome::noItem, Outcome::noItem},
            {"typed, Down and Return: the first match", Typed::severalMatches, {XK_Down, XK_Return},
             Outcome::firstMatch, Outcome::firstMatch},
        };
    return {
        {"Down past the end stays on the last row", Typed::severalMatches, pastTheEnd, Outcome::lastShownMatch,
         Outcome::lastShownMatch},
        {"Escape closes the list and keeps the item", Typed::severalMatches, {XK_Down, XK_Escape}, Outcome::oldItem,
         Outcome::firstMatch},
        {"Return with several matches and none marked waits", Typed::severalMatches, {XK_Return}, Outcome::oldItem,
         std::nullopt, true},
        {"Up goes back a row", Typed::severalMatches, {XK_Down, XK_Down, XK_Up, XK_Return}, Outcome::firstMatch,
         Outcome::firstMatch},
    };
}

// The names of the rows under `root` (objectName beginning with `rowPrefix`) whose mark
// (a descendant named `markName`) is visible.
inline QStringList markedRows(QQuickItem* root, const QString& rowPrefix, const QString& markName)
{
    QStringList rows;
    if (!root)
        return rows;
    const auto hasVisibleMark = [&](auto&& self, QQuickItem* item) -> bool {
        for (QQuickItem* child : item->childItems()) {
            if ((child->objectName() == markName && child->isVisible()) || self(self, child))
                return true;
        }
        return false;
    };
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName().startsWith(rowPrefix) && child->isVisible()) {
            if (hasVisibleMark(hasVisibleMark, child))
                rows.append(child->objectName());
        } else {
            rows.append(markedRows(child, rowPrefix, markName));
        }
    }
    return rows;
}

} // namespace itempickerkeys
