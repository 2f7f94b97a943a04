#include "app/core/UserPerceivedText.h"

#include <utf8proc.h>

namespace lumarok {

std::string prefixOfUserPerceivedCharacters(std::string_view text, std::size_t count)
{
    std::size_t offset = 0;
    std::size_t characters = 0;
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
                return std::string(text.substr(0, offset));
            ++characters;
        }
        // An invalid byte stands alone: the next code point starts a character too.
        previous = valid ? codePoint : -1;
        if (!valid)
            state = 0;
        offset += length;
    }
    return std::string(text);
}

QString prefixOfUserPerceivedCharacters(const QString& text, std::size_t count)
{
    // Every character takes a UTF-16 unit at least: a short text needs no count.
    if (static_cast<std::size_t>(text.size()) <= count)
        return text;
    return QString::fromStdString(prefixOfUserPerceivedCharacters(text.toStdString(), count));
}

bool longerThanUserPerceivedCharacters(std::string_view text, std::size_t count)
{
    // Every character takes a byte at least: a short text needs no count.
    return text.size() > count && prefixOfUserPerceivedCharacters(text, count).size() < text.size();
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
