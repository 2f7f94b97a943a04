#pragma once

// The figures and texts the screens show for a player: expected CS per minute by role
// and game minute, the gold value of items, per-match statistics, a comparison with the
// lane opponent, and the length of a match. Pure functions without state.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Analytics/PlayerRole.h"
#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/StaticData/DDragonModels.h"

namespace vedaziv {

namespace CSBenchmarkCatalog {

// A base by role (unknown 6.0) times a factor by game minute: 0.7 below 5, 0.9 to 9,
// 1.0 to 19, 0.95 to 29, 0.85 from 30.
double expectedCSPerMinute(PlayerRole role, int gameMinute);
// The actual value minus the expected one.
double csPerMinuteDelta(PlayerRole role, int gameMinute, double actualCSPerMinute);

} // namespace CSBenchmarkCatalog

namespace ItemGoldCalculator {

// item0 to item6 (the trinket included), in slot order, without empty slots.
std::vector<std::int64_t> itemIds(const ParticipantDto& participant);
// Total gold of those items; an item missing from the lookup adds nothing.
std::int64_t itemGold(const ParticipantDto& participant, const ItemGoldLookup& lookup);
// The item gold of every participant of the team.
std::int64_t teamItemGold(std::int64_t teamId, const std::vector<ParticipantDto>& participants,
                          const ItemGoldLookup& lookup);
// "999" below 1000, else thousands with one decimal: "1.0k", "12.3k".
std::string goldText(std::int64_t gold);

} // namespace ItemGoldCalculator

// One player's figures of a match. The per-minute rates divide by the duration as it
// stands, so a zero duration gives infinite or not-a-number rates.
struct PerformanceStats {
    std::int64_t kills = 0;
    std::int64_t deaths = 0;
    std::int64_t assists = 0;
    std::int64_t totalCS = 0; // lane minions plus neutral monsters
    std::int64_t goldEarned = 0;
    std::int64_t champLevel = 0;
    std::int64_t totalDamageToChampions = 0;
    std::int64_t visionScore = 0;
    double durationMinutes = 0;

    double csPerMinute() const;
    double goldPerMinute() const;
    double damagePerMinute() const;
    double visionPerMinute() const;
    std::string csPerMinuteText() const;   // one decimal
    std::string goldPerMinuteText() const; // no decimals
    std::string kdaText() const;
    std::string killParticipationText(std::int64_t teamKills) const;

    friend bool operator==(const PerformanceStats&, const PerformanceStats&) = default;
};

namespace PerformanceStatsCalculator {

PerformanceStats stats(const ParticipantDto& participant, double durationMinutes);
double csPerMinute(const ParticipantDto& participant, double minutes);
double goldPerMinute(const ParticipantDto& participant, double minutes);
double damagePerMinute(const ParticipantDto& participant, double minutes);
double visionPerMinute(const ParticipantDto& participant, double minutes);
// (kills + assists) / team kills × 100, not rounded; 0 when the team has no kill.
double killParticipation(const ParticipantDto& participant, std::int64_t teamKills);

// "Perfect" without deaths, else (kills + assists) / deaths with one decimal.
std::string kdaText(std::int64_t kills, std::int64_t deaths, std::int64_t assists);
std::string kdaText(const ParticipantDto& participant);
// The participation as a whole percentage, halves rounded up: "13%"; "0%" without team kills.
std::string killParticipationText(std::int64_t kills, std::int64_t assists, std::int64_t teamKills);
// a − b with one decimal, "+" in front when not negative: "+0.0", "-0.0", "+1.5".
std::string signedDifferenceText(double a, double b);

// The champion kills of the first team with that id; 0 when unknown.
std::int64_t teamKills(std::int64_t teamId, const std::optional<std::vector<TeamDto>>& teams);
// The first player of another team on the same, non-empty team position.
std::optional<ParticipantDto> laneOpponent(const ParticipantDto& player,
                                           const std::vector<ParticipantDto>& participants);

} // namespace PerformanceStatsCalculator

// Six texts comparing a player ("mine / theirs") with the lane opponent.
struct MatchComparisonDisplay {
    std::string csm;
    std::string gpm;
    std::string kpPercent;
    std::string kda;
    std::string level;
    std::string items;

    // A gold per minute that has no whole-number form (zero or non-finite duration)
    // is shown as "-".
    static MatchComparisonDisplay build(const ParticipantDto& player, const std::vector<ParticipantDto>& participants,
                                        const std::optional<std::vector<TeamDto>>& teams,
                                        const ItemGoldLookup& lookup, double durationMinutes);
    // "CSM", "GPM", "KP%", "KDA", "LVL", "Items" to their texts.
    std::map<std::string, std::string> valuesByLabel() const;

    friend bool operator==(const MatchComparisonDisplay&, const MatchComparisonDisplay&) = default;
};

namespace MatchDurationCalculator {

// gameDuration in seconds when the match has an end timestamp, else it is milliseconds.
double durationSeconds(const MatchInfo& info);
// Never less than one second's worth (1/60).
double durationMinutes(const MatchInfo& info);

} // namespace MatchDurationCalculator

} // namespace vedaziv
