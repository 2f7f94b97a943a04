#pragma once

// Pure helpers of the hub's live game feed: finding the local player in the player list,
// choosing between two score records, the per-minute sample lists and the gold estimate
// from the scoreboard. No state, no threads; the hub calls them on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/LiveClient/LiveClientModels.h"
#include "app/core/models/MatchSummary.h"

namespace lumarok {

class LeagueItemPriceCatalogProtocol;

// A sample list keeps at most this many points, one per game minute.
inline constexpr std::size_t maximumMinuteSamples = 45;

// The player the statistics, team gold and lane comparison are about: the first whose
// Riot ID text equals the name, else the first whose game name equals the name's game
// name part, else the one entry without a tag of its own (no "#" in its Riot ID text, no
// tag line) whose Riot ID text equals that game name part (several such give none); all
// compared trimmed and lower-cased.
std::optional<std::size_t> findLocalPlayerIndex(const std::vector<vedaziv::LiveClientPlayer>& players,
                                                std::string_view name);
std::optional<vedaziv::LiveClientPlayer> findLocalPlayer(const std::vector<vedaziv::LiveClientPlayer>& players,
                                                         std::string_view name);

// b unless it is missing or shows fewer CS than a.
std::optional<vedaziv::LiveClientScores> preferredScores(const std::optional<vedaziv::LiveClientScores>& a,
                                                         const std::optional<vedaziv::LiveClientScores>& b);

// The list with the minute's value: the last point replaced when it has that minute,
// else appended; the oldest points dropped beyond 45.
std::vector<MetricTimelinePoint> appendMinuteSample(std::vector<MetricTimelinePoint> list, double value, int minute);

// The text before the first "#" (empty for a name that starts with "#"); the whole name
// without one.
std::string gameNamePart(std::string_view name);

// The gold a player has earned so far, estimated from kills, assists, CS and the passive
// income of the minutes played; 500 without scores.
std::int64_t estimateGoldFromScores(const std::optional<vedaziv::LiveClientScores>& scores, double minutes);

// The value of the items: each listed item (id at least 1) at its catalog price when the
// catalog knows it, else at its own price, times its count.
std::int64_t estimateItemValue(const std::optional<std::vector<vedaziv::LiveClientItem>>& items,
                               const LeagueItemPriceCatalogProtocol* catalog);

// A floating-point amount truncated toward zero, held inside the integer range (not a
// number gives 0), so absurd figures from the game never overflow.
std::int64_t truncatedAmount(double value);

} // namespace lumarok
