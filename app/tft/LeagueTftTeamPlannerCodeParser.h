#pragma once

// The League client's team-planner codes: hexadecimal champion numbers followed by the
// set name ("TFTSet" and its ASCII digits at the very end). Read only, never written.
// Pure functions, safe on any thread.
//
// Grammar of the body before the set name: "02" then three-digit numbers, "01" then
// two-digit numbers, anything else three-digit numbers without a prefix. A zero chunk
// ends a three-digit list but is skipped in a two-digit list; a cut last chunk is ignored.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/tft/TftCompLimits.h"

namespace lumarok::LeagueTftTeamPlannerCodeParser {

class ParseError final : public std::runtime_error {
public:
    enum class Kind {
        invalidFormat,    // no champion part, a character that is no hex digit, or no number
        missingSetSuffix, // no set name at the end
    };
    explicit ParseError(Kind kind);
    Kind kind() const { return kind_; }
    friend bool operator==(const ParseError& a, const ParseError& b) { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

// The most champion numbers a code gives: one more than a composition holds
// (tftCompUnitLimit), so that a longer code is refused rather than cut.
inline constexpr std::size_t maximumChampionNumbers = tftCompUnitLimit + 1;

struct ParsedCode {
    std::string setName;                       // "TFTSet" and its digits, as written
    std::vector<std::int64_t> championNumbers; // positive, in code order, repeats kept; at most maximumChampionNumbers
};

// Reads a code (trimmed of white space and line breaks first); throws ParseError.
ParsedCode parse(std::string_view code);
// Whether the trimmed text ends in a set name and everything before it is a non-empty run
// of hexadecimal digits. Lengths and the version prefix are not looked at.
bool isTeamPlannerCode(std::string_view text);

// The two readers of champion numbers that parse uses; each stops after
// maximumChampionNumbers numbers.
std::vector<std::int64_t> readThreeDigitCodes(std::string_view text);
std::vector<std::int64_t> readTwoDigitCodes(std::string_view body);

} // namespace lumarok::LeagueTftTeamPlannerCodeParser
