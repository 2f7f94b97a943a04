/*
 * Splits a team-planner code into its set name and its champion numbers, or throws ParseError.
 * parse trims the text, finds the set name from the end and hands the part before it to one of two
 * readers, chosen by its first two characters. isTeamPlannerCode makes the same split and the same
 * hex check but reads no numbers, so it accepts "000TFTSet17" while parse refuses it for having no
 * champion.
 */
#include "app/tft/LeagueTftTeamPlannerCodeParser.h"

#include <optional>

#include "VedaZiv/Support/Text.h"
#include "VedaZiv/Support/Url.h"

namespace lumarok::LeagueTftTeamPlannerCodeParser {

namespace {

constexpr std::string_view setPrefix = "TFTSet";

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Empty text passes, so both callers test for an empty body themselves.
bool isHex(std::string_view text)
{
    for (const char c : text)
        if (vedaziv::url::hexValue(c) < 0)
            return false;
    return true;
}

// "1A3" gives 1 * 256 + 10 * 16 + 3 = 419. The callers pass at most three digits, so the value
// cannot overflow.
std::optional<std::int64_t> readHex(std::string_view chunk)
{
    std::int64_t value = 0;
    for (const char c : chunk) {
        const int digit = vedaziv::url::hexValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// The set name at the end of the text: "TFTSet" followed by the digits that end it.
std::optional<std::size_t> setNameStart(std::string_view text)
{
    // In "02001TFTSet17" the closing digits start at 11; less the 6 characters of the prefix, the
    // name starts at 5.
    std::size_t digitsStart = text.size();
    while (digitsStart > 0 && isAsciiDigit(text[digitsStart - 1]))
        --digitsStart;
    // The second test also keeps the subtraction below from wrapping around zero.
    if (digitsStart == text.size() || digitsStart < setPrefix.size())
        return std::nullopt;
    const std::size_t start = digitsStart - setPrefix.size();
    if (text.substr(start, setPrefix.size()) != setPrefix)
        return std::nullopt;
    return start;
}

} // namespace

ParseError::ParseError(Kind kind)
    : std::runtime_error(kind == Kind::invalidFormat ? "Der Team-Planer-Code hat kein gültiges Format."
                                                     : "Dem Team-Planer-Code fehlt der Set-Name.")
    , kind_(kind)
{
}

std::vector<std::int64_t> readThreeDigitCodes(std::string_view text)
{
    std::vector<std::int64_t> numbers;
    for (std::size_t at = 0; at + 3 <= text.size() && numbers.size() < maximumChampionNumbers; at += 3) {
        const auto value = readHex(text.substr(at, 3));
        if (!value || *value == 0)
            break;
        numbers.push_back(*value);
    }
    return numbers;
}

std::vector<std::int64_t> readTwoDigitCodes(std::string_view body)
{
    std::vector<std::int64_t> numbers;
    // The prefix is cut off in here, unlike in readThreeDigitCodes, where the caller does it.
    // Under four characters no full number is left after it.
    if (body.size() < 4)
        return numbers;
    const std::string_view rest = body.substr(2);
    for (std::size_t at = 0; at + 2 <= rest.size() && numbers.size() < maximumChampionNumbers; at += 2) {
        const auto value = readHex(rest.substr(at, 2));
        if (!value)
            break;
        if (*value != 0)
            numbers.push_back(*value);
    }
    return numbers;
}

ParsedCode parse(std::string_view code)
{
    const std::string text = vedaziv::text::trimmed(code);
    const auto start = setNameStart(text);
    if (!start)
        throw ParseError(ParseError::Kind::missingSetSuffix);
    ParsedCode parsed;
    parsed.setName = text.substr(*start);
    // This is a view into text, which must therefore outlive it.
    const std::string_view body = std::string_view(text).substr(0, *start);
    if (body.empty() || !isHex(body))
        throw ParseError(ParseError::Kind::invalidFormat);

    std::vector<std::int64_t> numbers;
    // "0201A01B" gives 26 and 27 from the chunks 01A and 01B; "011A001B" gives the same from 1A,
    // 00 and 1B, with the zero skipped.
    if (body.starts_with("02"))
        numbers = readThreeDigitCodes(body.substr(2));
    else if (body.starts_with("01"))
        numbers = readTwoDigitCodes(body);
    else
        numbers = readThreeDigitCodes(body);
    for (const auto number : numbers)
        if (number > 0)
            parsed.championNumbers.push_back(number);
    if (parsed.championNumbers.empty())
        throw ParseError(ParseError::Kind::invalidFormat);
    return parsed;
}

bool isTeamPlannerCode(std::string_view text)
{
    const std::string trimmed = vedaziv::text::trimmed(text);
    const auto start = setNameStart(trimmed);
    if (!start || *start == 0)
        return false;
    return isHex(std::string_view(trimmed).substr(0, *start));
}

} // namespace lumarok::LeagueTftTeamPlannerCodeParser
