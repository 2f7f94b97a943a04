#pragma once

// Riot platforms, their regional routes and base addresses, and match ids.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vedaziv {

class RiotRegion {
public:
    enum Value : std::uint8_t {
        euw1, na1, kr, eun1, tr1, ru, br1, la1, la2, oc1, jp1, ph2, sg2, tw2, th2, vn2, me1, pbe1,
    };

    constexpr RiotRegion(Value value) : value_(value) {}
    constexpr Value value() const { return value_; }

    // All 18 platforms in declaration order.
    static const std::array<RiotRegion, 18>& allCases();

    // Exact, case-sensitive match of a raw value.
    static std::optional<RiotRegion> fromRawValue(std::string_view text);
    std::string_view rawValue() const;

    // "europe", "americas", "asia" or "sea".
    std::string_view regionalRoute() const;

    // "https://<platform>.<domain>" and "https://<route>.<domain>", no trailing "/".
    std::string platformBaseURL() const;
    std::string regionalBaseURL() const;

    // The canonical platform id of a written form (lower-cased, trimmed, "_" removed,
    // aliases resolved), or nothing.
    static std::optional<std::string> normalizedPlatformId(std::optional<std::string_view> text);
    static std::optional<RiotRegion> fromPlatformId(std::string_view text);
    // The route of the platform the text names; "europe" when it names none.
    static std::string routeForPlatformId(std::string_view text);
    static std::optional<RiotRegion> fromRegionalRoute(std::string_view route);

    // The domain of the Riot web API below both base addresses.
    static std::string_view apiDomain();

    friend constexpr bool operator==(RiotRegion a, RiotRegion b) { return a.value_ == b.value_; }

private:
    Value value_;
};

// Match ids: the platform id in upper case, "_", then the game number.
namespace RiotMatchId {
std::optional<std::string> platformId(std::string_view matchId);
std::string gameIdPart(std::string_view matchId);
std::string build(std::string_view gameIdPart, std::string_view platformId);
} // namespace RiotMatchId

} // namespace vedaziv

template <>
struct std::hash<vedaziv::RiotRegion> {
    std::size_t operator()(vedaziv::RiotRegion region) const noexcept
    {
        return std::hash<std::string_view>{}(region.rawValue());
    }
};
