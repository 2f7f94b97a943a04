/*
 * Pins the seven jungle camps to their raw strings, first spawn and respawn times in seconds, and
 * reads every string back into its camp. Spellings outside the table must give no value.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Analytics/JungleCamp.h"

using vedaziv::JungleCamp;

TEST(JungleCamp, RawValuesAndTimesInDeclarationOrder)
{
    struct Row {
        const char* raw;
        double firstSpawn;
        double respawn;
    };
    const Row rows[] = {{"blueSentinel", 55, 300}, {"gromp", 67, 135},          {"murkWolves", 55, 135},
                        {"raptors", 55, 135},      {"redBrambleback", 55, 300}, {"krugs", 67, 135},
                        {"scuttler", 175, 150}};
    // ASSERT ends the test when the counts differ, because the loop reads allCases() by index.
    ASSERT_EQ(JungleCamp::allCases().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const JungleCamp camp = JungleCamp::allCases()[i];
        EXPECT_EQ(camp.rawValue(), rows[i].raw);
        EXPECT_EQ(JungleCamp::fromRawValue(rows[i].raw), camp);
        EXPECT_EQ(camp.firstSpawnSeconds(), rows[i].firstSpawn) << rows[i].raw;
        EXPECT_EQ(camp.respawnSeconds(), rows[i].respawn) << rows[i].raw;
    }
    for (const char* other : {"Gromp", "blue_sentinel", "", "dragon"})
        EXPECT_FALSE(JungleCamp::fromRawValue(other).has_value()) << other;
}
