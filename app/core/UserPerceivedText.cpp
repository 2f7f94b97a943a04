#include "app/core/UserPerceivedText.h"

#include <algorithm>

#include <utf8proc.h>

namespace lumarok {

namespace {

constexpr std::string_view ellipsis = "…";

// Where a cut of `count` characters within `ceiling` bytes ends: `end` bytes of whole
// characters, none of more than codePointsPerCharacter code points, all of the text when
// `whole`. `baseEnd` is the end of the first code point when the first character by
// itself passes the ceiling or the size of one character (else 0).
struct Cut {
    std::size_t end = 0;
    bool whole = false;
    std::size_t baseEnd = 0;
};

Cut cutOf(std::string_view text, std::size_t count, std::size_t ceiling)
{
    std::size_t offset = 0;
    std::size_t characters = 0;
    std::size_t characterStart = 0;
    std::size_t firstCodePointEnd = 0;
    std::size_t codePoints = 0; // of the character read
    utf8proc_int32_t previous = -1;
    utf8proc_int32_t state = 0;
    while (offset < text.size()) {
        utf8proc_int32_t codePoint = -1;
        const auto read = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset),
                                           static_cast<utf8proc_ssize_t>(text.size() - offset), &codePoint);
        const std::size_t length = read > 0 ? static_cast<std::size_t>(read) : 1;
        const bool valid = read > 0;
        const bool startsCharacter = previous < 0 || !valid
            || utf8proc_grapheme_break_stateful(previous, codePoint, &state);
        if (startsCharacter) {
            if (characters == count)
                return {offset, false, 0};
            ++characters;
            characterStart = offset;
            codePoints = 0;
        }
        // The character this code point belongs to passes the ceiling or the size of one
        // character: it is left out.
        if (offset + length > ceiling || ++codePoints > codePointsPerCharacter)
            return {characterStart, false, characterStart == 0 ? firstCodePointEnd : 0};
        if (offset == 0)
            firstCodePointEnd = length;
        // An invalid byte stands alone: the next code point starts a character too.
        previous = valid ? codePoint : -1;
        if (!valid)
            state = 0;
        offset += length;
    }
    return {text.size(), true, 0};
}

// What a cut keeps: the whole characters, or the first code point of a first character
// larger than the ceiling and "…" when there is room for both.
std::string keptPart(std::string_view text, const Cut& cut, std::size_t count)
{
    if (cut.baseEnd == 0)
        return std::string(text.substr(0, cut.end));
    std::string base(text.substr(0, cut.baseEnd));
    if (count >= 2)
        base += ellipsis;
    return base;
}

// The UTF-8 of as much of a QString as a cut of `count` characters reads: the ceiling and
// two UTF-16 units (a unit takes a byte of UTF-8 at least), never half a surrogate pair.
std::string windowOf(const QString& text, std::size_t count)
{
    const auto limit = codeUnitCeiling(count) + 2;
    if (static_cast<std::size_t>(text.size()) <= limit)
        return text.toStdString();
    auto units = static_cast<qsizetype>(limit);
    if (text.at(units - 1).isHighSurrogate())
        ++units;
    return text.left(units).toStdString();
}

// Every code point takes a UTF-16 unit at least and a unit three bytes of UTF-8 at most:
// a text of no more units than the bound and the size of one character keeps every
// bound without a count.
bool keepsEveryBoundUncounted(const QString& text, std::size_t count)
{
    return static_cast<std::size_t>(text.size()) <= std::min(count, codePointsPerCharacter);
}

} // namespace

std::string prefixOfUserPerceivedCharacters(std::string_view text, std::size_t count)
{
    const Cut cut = cutOf(text, count, codeUnitCeiling(count));
    if (cut.whole)
        return std::string(text);
    return keptPart(text, cut, count);
}

namespace {

// The cut of a QString: `wholeOnly` keeps only the whole characters before the first past
// the bounds, without the first character's base and "…".
QString prefixOf(const QString& text, std::size_t count, bool wholeOnly)
{
    if (keepsEveryBoundUncounted(text, count))
        return text;
    const std::string window = windowOf(text, count);
    const Cut cut = cutOf(window, count, codeUnitCeiling(count));
    if (cut.whole)
        return text;
    return QString::fromStdString(wholeOnly ? window.substr(0, cut.end) : keptPart(window, cut, count));
}

} // namespace

QString prefixOfUserPerceivedCharacters(const QString& text, std::size_t count)
{
    return prefixOf(text, count, false);
}

QString prefixOfWholeUserPerceivedCharacters(const QString& text, std::size_t count)
{
    return prefixOf(text, count, true);
}

bool longerThanUserPerceivedCharacters(std::string_view text, std::size_t count)
{
    // Every code point takes a byte at least: a short text needs no count.
    if (text.size() <= std::min(count, codePointsPerCharacter))
        return false;
    if (text.size() > codeUnitCeiling(count))
        return true;
    return !cutOf(text, count, codeUnitCeiling(count)).whole;
}

std::string boundedUserPerceivedText(std::string_view text, std::size_t count)
{
    if (!longerThanUserPerceivedCharacters(text, count))
        return std::string(text);
    if (count == 0)
        return {};
    const Cut cut = cutOf(text, count - 1, codeUnitCeiling(count) - ellipsis.size());
    if (cut.baseEnd != 0)
        return std::string(text.substr(0, cut.baseEnd)) + std::string(ellipsis);
    return std::string(text.substr(0, cut.end)) + std::string(ellipsis);
}

bool longerThanUserPerceivedCharacters(const QString& text, std::size_t count)
{
    if (keepsEveryBoundUncounted(text, count))
        return false;
    const std::string window = windowOf(text, count);
    // A window shorter than the text holds more bytes than the ceiling.
    return window.size() > codeUnitCeiling(count) || longerThanUserPerceivedCharacters(window, count);
}

QString boundedUserPerceivedText(const QString& text, std::size_t count)
{
    if (keepsEveryBoundUncounted(text, count))
        return text;
    const std::string window = windowOf(text, count);
    // A window shorter than the text holds more bytes than the ceiling.
    if (window.size() <= codeUnitCeiling(count) && !longerThanUserPerceivedCharacters(window, count))
        return text;
    return QString::fromStdString(boundedUserPerceivedText(window, count));
}

std::string oneLineName(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    std::size_t offset = 0;
    bool inBreak = false;
    while (offset < text.size()) {
        utf8proc_int32_t codePoint = -1;
        const auto read = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset),
                                           static_cast<utf8proc_ssize_t>(text.size() - offset), &codePoint);
        const std::size_t length = read > 0 ? static_cast<std::size_t>(read) : 1;
        const auto category = read > 0 ? utf8proc_category(codePoint) : UTF8PROC_CATEGORY_CN;
        const bool breaks = read > 0
            && (category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP);
        if (breaks) {
            if (!inBreak)
                line += ' ';
        } else {
            line.append(text.substr(offset, length));
        }
        inBreak = breaks;
        offset += length;
    }
    return line;
}

} // namespace lumarok
