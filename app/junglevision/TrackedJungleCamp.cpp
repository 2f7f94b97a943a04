/*
 * Turns a camp and its territory into a text id, a hash and a minimap point. One table of blue
 * side positions feeds both the camp list and the minimap lookup, so a camp added there shows up
 * in both.
 */
#include "app/junglevision/TrackedJungleCamp.h"

#include <map>

namespace lumarok {

namespace {

// The map in game units, y growing upwards.
constexpr double mapWidth = 14820;
constexpr double mapHeight = 14881;

// Positions of the blue side's camps in game units.
const std::map<vedaziv::JungleCamp::Value, QPointF>& bluePositions()
{
    // Built on the first call and shared afterwards. The map sorts by enum value, so all() follows
    // that order, not the one written here.
    static const std::map<vedaziv::JungleCamp::Value, QPointF> table{
        {vedaziv::JungleCamp::blueSentinel, {3871, 8102}}, {vedaziv::JungleCamp::gromp, {2110, 8450}},
        {vedaziv::JungleCamp::murkWolves, {3780, 6495}},   {vedaziv::JungleCamp::raptors, {6913, 5475}},
        {vedaziv::JungleCamp::redBrambleback, {7810, 4035}}, {vedaziv::JungleCamp::krugs, {8320, 2730}},
        {vedaziv::JungleCamp::scuttler, {10500, 5170}},
    };
    return table;
}

} // namespace

std::string_view JungleCampTerritory::rawValue() const
{
    return value_ == ally ? "ally" : "enemy";
}

std::optional<JungleCampTerritory> JungleCampTerritory::fromRawValue(std::string_view text)
{
    if (text == "ally")
        return JungleCampTerritory(ally);
    if (text == "enemy")
        return JungleCampTerritory(enemy);
    return std::nullopt;
}

std::string TrackedJungleCamp::id() const
{
    return std::string(territory.rawValue()) + "." + std::string(camp.rawValue());
}

std::vector<TrackedJungleCamp> TrackedJungleCamp::all()
{
    std::vector<TrackedJungleCamp> camps;
    for (const auto& [camp, position] : bluePositions()) {
        camps.push_back({camp, JungleCampTerritory::ally});
        camps.push_back({camp, JungleCampTerritory::enemy});
    }
    return camps;
}

std::optional<QPointF> TrackedJungleCamp::normalizedMinimapPoint(vedaziv::JungleCamp camp,
                                                                 JungleCampTerritory territory, bool localTeamIsBlue)
{
    const auto& table = bluePositions();
    const auto it = table.find(camp);
    if (it == table.end())
        return std::nullopt;
    QPointF position = it->second;
    // For a red side player the enemy's camps give false == false and so lie in the blue jungle.
    const bool inBlueJungle = (territory == JungleCampTerritory::ally) == localTeamIsBlue;
    if (!inBlueJungle)
        position = {mapWidth - position.x(), mapHeight - position.y()};
    // Game y grows upwards but minimap y downwards, hence the subtraction from 1. Gromp at (2110,
    // 8450) gives about (0.142, 0.432); mirrored to (12710, 6431) it gives (0.858, 0.568).
    return QPointF(position.x() / mapWidth, 1.0 - position.y() / mapHeight);
}

} // namespace lumarok

std::size_t std::hash<lumarok::TrackedJungleCamp>::operator()(const lumarok::TrackedJungleCamp& camp) const noexcept
{
    const std::size_t first = std::hash<std::string_view>()(camp.camp.rawValue());
    const std::size_t second = std::hash<std::string_view>()(camp.territory.rawValue());
    // The shifts and the constant make the result depend on which hash comes first, which a bare
    // XOR would not.
    return first ^ (second + 0x9e3779b97f4a7c15ULL + (first << 6) + (first >> 2));
}
