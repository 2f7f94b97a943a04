/*
 * Answers name and timing queries for a camp by using its enum value as an index into one constant
 * table, and finds a camp by scanning the same names.
 */
#include "VedaZiv/Analytics/JungleCamp.h"

namespace vedaziv {

namespace {

struct CampRow {
    std::string_view rawValue;
    double firstSpawnSeconds;
    double respawnSeconds;
};

// Rows must stand in the order of the Value enum, since lookups go by position; a swapped row
// would give a camp another one's name and times.
constexpr std::array<CampRow, 7> campTable{{
    {"blueSentinel", 55, 300},
    {"gromp", 67, 135},
    {"murkWolves", 55, 135},
    {"raptors", 55, 135},
    {"redBrambleback", 55, 300},
    {"krugs", 67, 135},
    {"scuttler", 175, 150},
}};

} // namespace

const std::array<JungleCamp, 7>& JungleCamp::allCases()
{
    static constexpr std::array<JungleCamp, 7> cases{blueSentinel, gromp, murkWolves, raptors,
                                                     redBrambleback, krugs, scuttler};
    return cases;
}

std::string_view JungleCamp::rawValue() const
{
    return campTable[value_].rawValue;
}

std::optional<JungleCamp> JungleCamp::fromRawValue(std::string_view text)
{
    // Unmatched text such as "Gromp" or an empty string ends the scan with nullopt.
    for (const JungleCamp camp : allCases())
        if (camp.rawValue() == text)
            return camp;
    return std::nullopt;
}

double JungleCamp::firstSpawnSeconds() const
{
    return campTable[value_].firstSpawnSeconds;
}

double JungleCamp::respawnSeconds() const
{
    return campTable[value_].respawnSeconds;
}

} // namespace vedaziv
