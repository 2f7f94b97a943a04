/*
 * Checks the list of tracked jungle camps, their identity and their places on the minimap. A camp
 * paired with a territory can serve as a map key, so equality and hash have to agree. The
 * territory is relative to the player; normalizedMinimapPoint combines it with the side the player
 * is on to choose the blue or the red half.
 */
#include <cmath>
#include <set>
#include <unordered_map>

#include <gtest/gtest.h>

#include "app/junglevision/TrackedJungleCamp.h"

using namespace lumarok;
using vedaziv::JungleCamp;

TEST(TrackedJungleCamp, AllHoldsEveryCampOnBothHalvesWithDistinctIds)
{
    const auto camps = TrackedJungleCamp::all();
    ASSERT_EQ(camps.size(), 14u);
    std::set<std::string> ids;
    // The list runs in pairs, ally before enemy, which is why the loop steps by two: 7 camps make
    // 14 entries.
    for (std::size_t i = 0; i < camps.size(); i += 2) {
        EXPECT_EQ(camps[i].camp, camps[i + 1].camp);
        EXPECT_EQ(camps[i].territory, JungleCampTerritory::ally);
        EXPECT_EQ(camps[i + 1].territory, JungleCampTerritory::enemy);
    }
    for (const auto& camp : camps)
        ids.insert(camp.id());
    EXPECT_EQ(ids.size(), 14u);
    EXPECT_TRUE(ids.contains("enemy.redBrambleback"));
    EXPECT_TRUE(ids.contains("ally.blueSentinel"));
}

TEST(TrackedJungleCamp, EqualCampsAreOneKey)
{
    const TrackedJungleCamp a{JungleCamp::redBrambleback, JungleCampTerritory::enemy};
    const TrackedJungleCamp b{JungleCamp::redBrambleback, JungleCampTerritory::enemy};
    const TrackedJungleCamp c{JungleCamp::redBrambleback, JungleCampTerritory::ally};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // An unordered map needs equal keys to hash alike. Nothing is asked of the hash of c, since
    // unequal keys may collide.
    EXPECT_EQ(std::hash<TrackedJungleCamp>()(a), std::hash<TrackedJungleCamp>()(b));
    std::unordered_map<TrackedJungleCamp, double> respawns;
    respawns[a] = 100;
    // b equals a and overwrites its 100, so three writes leave two entries.
    respawns[b] = 200;
    respawns[c] = 300;
    EXPECT_EQ(respawns.size(), 2u);
    EXPECT_EQ(respawns.at(a), 200);
}

TEST(TrackedJungleCamp, TerritoryRawValuesAreExact)
{
    EXPECT_EQ(JungleCampTerritory(JungleCampTerritory::ally).rawValue(), "ally");
    EXPECT_EQ(JungleCampTerritory::fromRawValue("enemy"), JungleCampTerritory::enemy);
    // Raw values match in their exact case, and an empty or unknown word gives no territory.
    for (const char* other : {"Ally", "ENEMY", "", "neutral"})
        EXPECT_FALSE(JungleCampTerritory::fromRawValue(other).has_value()) << other;
}

TEST(TrackedJungleCamp, MinimapPointsOfBothSides)
{
    struct Case {
        JungleCamp camp;
        double blueX, blueY, redX, redY; // rounded to four places
    };
    // The red points are the blue ones turned half a circle about the map's centre, so the
    // coordinates add up to 1: for gromp 0.1424 + 0.8576 and 0.4322 + 0.5678.
    const Case cases[] = {
        {JungleCamp::blueSentinel, 0.2612, 0.4555, 0.7388, 0.5445},
        {JungleCamp::gromp, 0.1424, 0.4322, 0.8576, 0.5678},
        {JungleCamp::murkWolves, 0.2551, 0.5635, 0.7449, 0.4365},
        {JungleCamp::raptors, 0.4665, 0.6321, 0.5335, 0.3679},
        {JungleCamp::redBrambleback, 0.5270, 0.7288, 0.4730, 0.2712},
        {JungleCamp::krugs, 0.5614, 0.8165, 0.4386, 0.1835},
        {JungleCamp::scuttler, 0.7085, 0.6526, 0.2915, 0.3474},
    };
    // 5e-5 is half a unit of the fourth decimal, the rounding of the table. A missing point counts
    // as a miss.
    const auto near = [](const std::optional<QPointF>& point, double x, double y) {
        return point && std::abs(point->x() - x) < 5e-5 && std::abs(point->y() - y) < 5e-5;
    };
    for (const auto& c : cases) {
        const std::string name(c.camp.rawValue());
        // A camp lies in the blue jungle for an ally on blue or an enemy on red.
        EXPECT_TRUE(near(TrackedJungleCamp::normalizedMinimapPoint(c.camp, JungleCampTerritory::ally, true), c.blueX,
                         c.blueY))
            << name;
        EXPECT_TRUE(near(TrackedJungleCamp::normalizedMinimapPoint(c.camp, JungleCampTerritory::enemy, false),
                         c.blueX, c.blueY))
            << name;
        EXPECT_TRUE(near(TrackedJungleCamp::normalizedMinimapPoint(c.camp, JungleCampTerritory::ally, false), c.redX,
                         c.redY))
            << name;
        EXPECT_TRUE(near(TrackedJungleCamp::normalizedMinimapPoint(c.camp, JungleCampTerritory::enemy, true), c.redX,
                         c.redY))
            << name;
    }
    const auto gromp = TrackedJungleCamp::normalizedMinimapPoint(JungleCamp::gromp, JungleCampTerritory::ally, true);
    // 2110 / 14820 is about 0.1424. The y below is subtracted from 1 because map coordinates grow
    // upwards and picture rows downwards: 1 - 8450 / 14881 is about 0.4322.
    EXPECT_DOUBLE_EQ(gromp->x(), 2110.0 / 14820.0);
    EXPECT_DOUBLE_EQ(gromp->y(), 1.0 - 8450.0 / 14881.0);
}
