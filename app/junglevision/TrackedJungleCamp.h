#pragma once

// One of the 14 followed jungle camps: a camp in the local player's own jungle (ally) or
// in the enemy's, and where it lies on the minimap. The key of the camp detectors, of the
// hub's respawn times and of the overlay's camp timers.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPointF>

#include "VedaZiv/Analytics/JungleCamp.h"

namespace lumarok {

class JungleCampTerritory {
public:
    enum Value : std::uint8_t { ally, enemy };

    constexpr JungleCampTerritory(Value value = ally) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // "ally", "enemy".
    std::string_view rawValue() const;
    // Exact, case-sensitive match of a raw value.
    static std::optional<JungleCampTerritory> fromRawValue(std::string_view text);

private:
    Value value_;
};

struct TrackedJungleCamp {
    vedaziv::JungleCamp camp;
    JungleCampTerritory territory;

    // Territory raw value, ".", camp raw value: "enemy.gromp", "ally.blueSentinel".
    std::string id() const;

    friend bool operator==(const TrackedJungleCamp& a, const TrackedJungleCamp& b)
    {
        return a.camp == b.camp && a.territory == b.territory;
    }
    // An order for sorted containers: by camp, then territory.
    friend auto operator<=>(const TrackedJungleCamp& a, const TrackedJungleCamp& b)
    {
        if (const auto order = static_cast<int>(a.camp) <=> static_cast<int>(b.camp); order != 0)
            return order;
        return static_cast<int>(a.territory) <=> static_cast<int>(b.territory);
    }

    // Every camp with a position, the ally entry before the enemy entry: 14 entries.
    static std::vector<TrackedJungleCamp> all();

    // The camp's place on the minimap, both coordinates in 0...1 with the origin at the
    // top left. The stored positions are those of the blue side's camps; the camp lies in
    // the blue side's jungle when (territory is ally) equals localTeamIsBlue, else the
    // position is mirrored through the map's centre. None for a camp without a position.
    static std::optional<QPointF> normalizedMinimapPoint(vedaziv::JungleCamp camp, JungleCampTerritory territory,
                                                         bool localTeamIsBlue);
};

} // namespace lumarok

template <>
struct std::hash<lumarok::TrackedJungleCamp> {
    std::size_t operator()(const lumarok::TrackedJungleCamp& camp) const noexcept;
};
