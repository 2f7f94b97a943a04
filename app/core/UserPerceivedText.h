#pragma once

// Names and identifiers sent to the backend are cut by user-perceived characters
// (extended grapheme clusters), never inside one: "é" written as e + a combining accent,
// a flag or a family emoji each count as one character. And the one-line names of the
// libraries (builds, compositions, sets) stay on one line wherever they come in.

#include <cstddef>
#include <string>
#include <string_view>

#include <QString>

namespace lumarok {

// The first `count` user-perceived characters of UTF-8 text (all of it when it has fewer).
// An invalid byte counts as a character of its own.
std::string prefixOfUserPerceivedCharacters(std::string_view text, std::size_t count);

// The same for a text of the screens: what a view shows of a text from outside.
QString prefixOfUserPerceivedCharacters(const QString& text, std::size_t count);

// Whether the text has more than `count` user-perceived characters; looks at no more of
// it than those and one character.
bool longerThanUserPerceivedCharacters(std::string_view text, std::size_t count);

// The text on one line: each run of line breaks and other control characters (Unicode
// Cc, the line and paragraph separators) becomes one space. Invalid bytes stay as they
// are; nothing is trimmed.
std::string oneLineName(std::string_view text);

} // namespace lumarok
