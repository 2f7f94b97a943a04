#pragma once

// The one rule for a text field whose text has a bound of user-perceived characters
// (app/core/UserPerceivedText.h): an edit that keeps the text within the bound is taken
// whole; one that would take it past the bound takes of what it puts in only as much as
// the bound leaves room for, so a character typed at the bound is not taken and the text
// stays as it was, and a paste longer than the room is cut to what fits, whole characters
// only (a character past the size of one ends it). As a field's maximum length does, but
// by characters.

#include <cstddef>

#include <QString>

namespace lumarok {

// What the field keeps of an edit from `before` (the text it showed) to `after` (the text
// after the user's key or paste): what the edit put in is the part of `after` between the
// parts both texts share at their start and at their end. A text past the bound already
// without it (stored so), or one the edit put in whole, takes the text's own cut
// (prefixOfUserPerceivedCharacters).
QString keptEdit(const QString& before, const QString& after, std::size_t count);

} // namespace lumarok
