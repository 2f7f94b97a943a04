#pragma once

// The seven jungle camps of one half of the map, with their first spawn and respawn
// times in game seconds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace vedaziv {

class JungleCamp {
public:
    enum Value : std::uint8_t { blueSentinel, gromp, murkWolves, raptors, redBrambleback, krugs, scuttler };

    constexpr JungleCamp(Value value = blueSentinel) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // All seven camps in declaration order.
    static const std::array<JungleCamp, 7>& allCases();

    // The case name ("blueSentinel", "gromp", ...).
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Exact, case-sensitive match of a raw value.
    static std::optional<JungleCamp> fromRawValue(std::string_view text);

    // Game time of the first spawn, and the time from a clear to the next spawn.
    double firstSpawnSeconds() const;
    double respawnSeconds() const;

private:
    Value value_;
};

} // namespace vedaziv

template <>
struct std::hash<vedaziv::JungleCamp> {
    std::size_t operator()(vedaziv::JungleCamp camp) const noexcept { return static_cast<std::size_t>(camp); }
};
