#pragma once

// The role of a player in a game, parsed from the many ways the game's interfaces write a
// position ("MIDDLE", "utility", "jg", "Bot Lane", ...).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vedaziv {

class PlayerRole {
public:
    enum Value : std::uint8_t { top, jungle, mid, adc, support, unknown };

    constexpr PlayerRole(Value value = unknown) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // All six roles in declaration order.
    static const std::array<PlayerRole, 6>& allCases();

    // "top", "jungle", "mid", "adc", "support", "unknown".
    std::string_view rawValue() const;
    // Exact match of a raw value; anything else is no role.
    static std::optional<PlayerRole> fromRawValue(std::string_view text);

    // Lower-cases the text, drops "_", "-" and white space, and matches the known
    // spellings of each position; no text or any other text gives `unknown`.
    static PlayerRole parse(std::optional<std::string_view> position);

    // JSON form: the raw value as a string; any other value throws json::DecodingError.
    static PlayerRole fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

private:
    Value value_;
};

} // namespace vedaziv
