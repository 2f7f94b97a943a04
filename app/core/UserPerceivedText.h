#pragma once

// Names and identifiers sent to the backend are cut by user-perceived characters
// (extended grapheme clusters), never inside one: "é" written as e + a combining accent,
// a flag or a family emoji each count as one character. And the one-line names of the
// libraries (builds, compositions, sets) stay on one line wherever they come in.
//
// A character has no length of its own (a letter may carry any number of combining
// marks), so every bound of characters has two bounds of size beside it: a ceiling of
// code units, the bound times codeUnitsPerCharacter bytes of UTF-8, and the size of one
// character, at most codePointsPerCharacter code points. A text passes its bound when it
// has more characters than the bound, more bytes than the ceiling or a character of more
// code points; a cut keeps the whole characters before the first that passes. The one cut
// inside a character is that of a first character past the ceiling or the size of one
// character by itself: its first code point and "…".

#include <cstddef>
#include <string>
#include <string_view>

#include <QString>

namespace lumarok {

// Bytes of UTF-8 a character may take on average within a bound: more than the largest
// emoji sequence (a family of four with skin tones, 41 bytes), so that no text of
// ordinary characters meets the ceiling before the bound.
inline constexpr std::size_t codeUnitsPerCharacter = 48;

// The most code points of one character: a letter and 30 combining marks. No real
// character comes near it (the longest have about 11); it holds Unicode's stream-safe
// limit of 30 non-starters in a row and bounds runs of joiners, variation selectors and
// tags as well, so that no one character costs a view more than a few dozen code points.
inline constexpr std::size_t codePointsPerCharacter = 31;

// The ceiling of bytes of UTF-8 beside a bound of `count` characters.
constexpr std::size_t codeUnitCeiling(std::size_t count)
{
    return count * codeUnitsPerCharacter;
}

// The first `count` user-perceived characters of UTF-8 text (all of it when it has fewer
// and keeps the ceiling), no more of them than fit the ceiling of `count`, ending before
// the first character of more than codePointsPerCharacter code points. An invalid byte
// counts as a character of its own. Reads no more of the text than the ceiling and one
// code point.
std::string prefixOfUserPerceivedCharacters(std::string_view text, std::size_t count);

// The same for a text of the screens: what a view shows of a text from outside. Converts
// no more of it than the ceiling and two UTF-16 units.
QString prefixOfUserPerceivedCharacters(const QString& text, std::size_t count);

// The same, whole characters only: a first character past the ceiling or the size of one
// character is left out with the rest, where the cut above keeps its first code point and
// "…". For a piece that goes into a text behind other text, whose first character it is not.
QString prefixOfWholeUserPerceivedCharacters(const QString& text, std::size_t count);

// Whether the text has more than `count` user-perceived characters, more bytes than
// their ceiling or a character of more than codePointsPerCharacter code points; looks at
// no more of it than those and one character (the QString form converts no more than the
// ceiling and two UTF-16 units).
bool longerThanUserPerceivedCharacters(std::string_view text, std::size_t count);
bool longerThanUserPerceivedCharacters(const QString& text, std::size_t count);

// The text whole when it keeps the bound of `count` characters, else its first
// `count` - 1 characters (within their ceiling) and "…": never more than the bound and
// its ceiling.
std::string boundedUserPerceivedText(std::string_view text, std::size_t count);
QString boundedUserPerceivedText(const QString& text, std::size_t count);

// The text on one line: each run of line breaks and other control characters (Unicode
// Cc, the line and paragraph separators) becomes one space. Invalid bytes stay as they
// are; nothing is trimmed.
std::string oneLineName(std::string_view text);

} // namespace lumarok
