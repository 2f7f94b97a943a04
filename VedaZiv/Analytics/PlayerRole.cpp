/*
 * Converts between player roles and text in a lenient and a strict way. parse accepts many
 * spellings, ignoring case, separators and whitespace, and falls back to unknown. fromJson takes
 * exact raw names and throws on anything else, so the output of toJson can be read back.
 */
#include "VedaZiv/Analytics/PlayerRole.h"

#include <string>
#include <utility>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Text.h"

namespace vedaziv {

namespace {

// Decodes one UTF-8 code point at `index` and advances past it; an invalid byte is taken
// as a code point of its own.
char32_t nextCodePoint(std::string_view text, std::size_t& index)
{
    // The index must be below the text size. The unsigned cast keeps bytes from 0x80 up from
    // turning negative where char is signed.
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is read as one byte, which prevents reading past
    // the end.
    if (index + length > text.size())
        length = 1;
    // The mask strips the length bits from the lead byte. For C2 A0 it leaves 2, and the loop
    // builds (2 << 6) | 0x20 = 0xA0, a no-break space.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[index + i]) & 0x3F);
    index += length;
    return codePoint;
}

} // namespace

const std::array<PlayerRole, 6>& PlayerRole::allCases()
{
    static const std::array<PlayerRole, 6> cases{top, jungle, mid, adc, support, unknown};
    return cases;
}

std::string_view PlayerRole::rawValue() const
{
    static constexpr std::array<std::string_view, 6> names{"top", "jungle", "mid", "adc", "support", "unknown"};
    return names[value_];
}

std::optional<PlayerRole> PlayerRole::fromRawValue(std::string_view text)
{
    for (PlayerRole role : allCases()) {
        if (role.rawValue() == text)
            return role;
    }
    return std::nullopt;
}

PlayerRole PlayerRole::parse(std::optional<std::string_view> position)
{
    if (!position)
        return unknown;
    const std::string lowered = text::lowercased(*position);
    std::string compact;
    for (std::size_t index = 0; index < lowered.size();) {
        const std::size_t start = index;
        const char32_t codePoint = nextCodePoint(lowered, index);
        if (codePoint == U'_' || codePoint == U'-' || text::isWhitespaceOrNewline(codePoint))
            continue;
        // Copies the original bytes of the code point, so multi-byte characters stay whole.
        // "Mid_Lane" ends up as "midlane".
        compact.append(lowered, start, index - start);
    }

    // Entries must be lowercase and free of separators, because they are compared with the
    // compacted text as a whole; "mid2" matches nothing and gives unknown.
    static const std::pair<std::string_view, Value> spellings[] = {
        {"top", top},         {"jungle", jungle},    {"jg", jungle},        {"jng", jungle},
        {"jgl", jungle},      {"middle", mid},       {"mid", mid},          {"midlane", mid},
        {"bottom", adc},      {"bot", adc},          {"adc", adc},          {"carry", adc},
        {"adcarry", adc},     {"marksman", adc},     {"botlane", adc},      {"utility", support},
        {"support", support}, {"sup", support},      {"supp", support},
    };
    for (const auto& [spelling, role] : spellings) {
        if (compact == spelling)
            return role;
    }
    return unknown;
}

PlayerRole PlayerRole::fromJson(const nlohmann::json& value)
{
    const auto text = json::decode<std::string>(value);
    const auto role = fromRawValue(text);
    // Unlike parse, an unlisted spelling is an error here: "jg" throws, while "unknown" is a valid
    // raw value.
    if (!role)
        throw json::DecodingError("Unbekannte Rolle: " + text);
    return *role;
}

nlohmann::json PlayerRole::toJson() const
{
    return std::string(rawValue());
}

} // namespace vedaziv
