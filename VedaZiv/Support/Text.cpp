/*
 * Splits UTF-8 text into code points with their byte ranges and builds trimming, case mapping and
 * validation on that one list. An invalid byte becomes an entry of its own marked -1, so the
 * entries cover the whole input without gaps. Trimming stops at such an entry, case mapping copies
 * it and validation fails on it.
 */
#include "VedaZiv/Support/Text.h"

#include <utf8proc.h>

#include <vector>

namespace vedaziv::text {

namespace {

struct Decoded {
    utf8proc_int32_t codePoint; // -1 for an invalid byte
    std::size_t offset;
    std::size_t length;
};

std::vector<Decoded> decodeAll(std::string_view text)
{
    std::vector<Decoded> out;
    std::size_t offset = 0;
    while (offset < text.size()) {
        utf8proc_int32_t codePoint = -1;
        const auto* start = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset);
        const auto read = utf8proc_iterate(start, static_cast<utf8proc_ssize_t>(text.size() - offset), &codePoint);
        // A failed read gives no positive length; stepping one byte keeps the loop moving and lets
        // decoding resume at the next byte.
        const std::size_t length = read > 0 ? static_cast<std::size_t>(read) : 1;
        out.push_back({read > 0 ? codePoint : -1, offset, length});
        offset += length;
    }
    return out;
}

template <class Map>
std::string mapCodePoints(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    for (const auto& item : decodeAll(text)) {
        if (item.codePoint < 0) {
            out.append(text.substr(item.offset, item.length));
            continue;
        }
        // Four bytes hold the longest UTF-8 form; the mapped character may take more or fewer
        // bytes than the one it replaces.
        utf8proc_uint8_t buffer[4];
        const auto written = utf8proc_encode_char(map(item.codePoint), buffer);
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written));
    }
    return out;
}

} // namespace

bool isWhitespaceOrNewline(char32_t codePoint)
{
    // These control characters lie outside the separator categories tested below, so they are
    // matched by number.
    if ((codePoint >= 0x09 && codePoint <= 0x0D) || codePoint == 0x85)
        return true;
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(codePoint));
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL
        || category == UTF8PROC_CATEGORY_ZP;
}

std::string trimmed(std::string_view text)
{
    const auto items = decodeAll(text);
    std::size_t first = 0;
    std::size_t last = items.size();
    while (first < last && items[first].codePoint >= 0
           && isWhitespaceOrNewline(static_cast<char32_t>(items[first].codePoint)))
        ++first;
    while (last > first && items[last - 1].codePoint >= 0
           && isWhitespaceOrNewline(static_cast<char32_t>(items[last - 1].codePoint)))
        --last;
    // Empty or all white space: there may be no entry before last to read an offset from.
    if (first == last)
        return {};
    const std::size_t begin = items[first].offset;
    const std::size_t end = items[last - 1].offset + items[last - 1].length;
    return std::string(text.substr(begin, end - begin));
}

std::string lowercased(std::string_view text)
{
    return mapCodePoints(text, [](utf8proc_int32_t c) { return utf8proc_tolower(c); });
}

std::string uppercased(std::string_view text)
{
    return mapCodePoints(text, [](utf8proc_int32_t c) { return utf8proc_toupper(c); });
}

bool isValidUTF8(std::string_view bytes)
{
    for (const auto& item : decodeAll(bytes))
        if (item.codePoint < 0)
            return false;
    return true;
}

} // namespace vedaziv::text
