#pragma once

// Names and identifiers sent to the backend are cut by user-perceived characters
// (extended grapheme clusters), never inside one: "é" written as e + a combining accent,
// a flag or a family emoji each count as one character. And the one-line names of the
// libraries (builds, compositions, sets) stay on one line wherever they come in.
//
// A character has no length of its own (a letter may carry any number of combining
// marks), so every bound of characters has a ceiling of code units beside it: the bound
// times codeUnitsPerCharacter bytes of UTF-8. A text passes its bound when it has more
// characters than the bound or more bytes than the ceiling; a cut keeps whole characters
// within both. The one cut inside a character is that of a first character larger than
// the ceiling by itself: its first code point and "…".

#include <cstddef>
#include <string>
#include <string_view>

#include <QString>

namespace lumarok {

// Bytes of UTF-8 a character may take on average within a bound: more than the largest
// emoji sequence (a family of four with skin tones, 41 bytes), so that no text of
// ordinary characters meets the ceiling before the bound.
inline constexpr std::size_t codeUnitsPerCharacter = 48;

// The ceiling of bytes of UTF-8 beside a bound of `count` characters.
constexpr std::size_t codeUnitCeiling(std::size_t count)
{
    return count * codeUnitsPerCharacter;
}

// The first `count` user-perceived characters of UTF-8 text (all of it when it has fewer
// and keeps the ceiling), no more of them than fit the ceiling of `count`. An invalid byte
// counts as a character of its own. Reads no more of the text than the ceiling and one
// code point.
std::string prefixOfUserPerceivedCharacters(std::string_view text, std::size_t count);

// The same for a text of the screens: what a view shows of a text from outside. Converts
// no more of it than the ceiling and two UTF-16 units.
QString prefixOfUserPerceivedCharacters(const QString& text, std::size_t count);

// Whether the text has more than `count` user-perceived characters or more bytes than
// their ceiling; looks at no more of it than those and one character.
bool longerThanUserPerceivedCharacters(std::string_view text, std::size_t count);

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
