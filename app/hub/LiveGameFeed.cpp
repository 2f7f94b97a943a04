/*
 * Computes the figures and choices of the live game feed from values passed in, and returns new
 * values without changing the caller's. Name comparisons go through folded(), so case and outer
 * spaces do not matter. The gold and item estimates are summed in double and become integers
 * through truncatedAmount(), which keeps absurd input within range. Creep scores come from
 * LiveLaneComparisonBuilder, so the choice of scores and the gold estimate count CS in the same
 * way.
 */
#include "app/hub/LiveGameFeed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VedaZiv/Support/Text.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/hub/LiveLaneComparisonBuilder.h"

namespace lumarok {

using vedaziv::LiveClientPlayer;
using vedaziv::LiveClientScores;

namespace {

std::string folded(std::string_view text)
{
    return vedaziv::text::lowercased(vedaziv::text::trimmed(text));
}

} // namespace

std::int64_t truncatedAmount(double value)
{
    // NaN compares false with everything and would slip past both range checks below. Converting
    // it, or a value out of range, to an integer is undefined in C++. Ordinary values lose their
    // fraction: 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Makes up to three passes, from the strictest match to the loosest, and each pass covers the
// whole list before the next begins. A full match late in the list therefore beats a game name
// match near its start: with the Riot ID texts "Fox#ONE" and "Fox#TWO", the name "fox#two" gives
// index 1.
std::optional<std::size_t> findLocalPlayerIndex(const std::vector<LiveClientPlayer>& players, std::string_view name)
{
    const std::string target = folded(name);
    for (std::size_t index = 0; index < players.size(); ++index) {
        const auto riotIdText = players[index].riotIdText();
        if (riotIdText && folded(*riotIdText) == target)
            return index;
    }
    // Folding after the cut also removes a space left before the "#": "Fox #ONE" becomes "fox".
    const std::string wanted = folded(gameNamePart(name));
    for (std::size_t index = 0; index < players.size(); ++index) {
        const auto gameName = players[index].resolvedGameName();
        if (gameName && folded(*gameName) == wanted)
            return index;
    }
    // Game clients of some versions name the local player "Name#TAG" but list it as a bare
    // "Name": an entry without a tag of its own stands for the game name, when it is the
    // only one that does.
    std::optional<std::size_t> untagged;
    for (std::size_t index = 0; index < players.size(); ++index) {
        const auto& player = players[index];
        const auto riotIdText = player.riotIdText();
        // The tag may sit in the text, in the flat field or in the nested Riot ID; an empty field
        // counts as no tag.
        const bool hasTag = (riotIdText && riotIdText->find('#') != std::string::npos)
            || (player.riotIdTagLine && !player.riotIdTagLine->empty())
            || (player.riotId && player.riotId->tagLine && !player.riotId->tagLine->empty());
        if (!riotIdText || hasTag || folded(*riotIdText) != wanted)
            continue;
        // A second candidate makes the choice ambiguous, and no player is better here than the
        // wrong one's figures.
        if (untagged)
            return std::nullopt;
        untagged = index;
    }
    return untagged;
}

std::optional<LiveClientPlayer> findLocalPlayer(const std::vector<LiveClientPlayer>& players, std::string_view name)
{
    const auto index = findLocalPlayerIndex(players, name);
    return index ? std::optional<LiveClientPlayer>(players[*index]) : std::nullopt;
}

std::optional<LiveClientScores> preferredScores(const std::optional<LiveClientScores>& a,
                                                const std::optional<LiveClientScores>& b)
{
    if (!b)
        return a;
    if (!a)
        return b;
    using LiveLaneComparisonBuilder::creepScore;
    // A tie goes to b: 50 against 50 gives b, and only 51 in a against 50 in b gives a.
    return creepScore(b) < creepScore(a) ? a : b;
}

std::vector<MetricTimelinePoint> appendMinuteSample(std::vector<MetricTimelinePoint> list, double value, int minute)
{
    // Only the last point is compared, so samples are expected in the order of time; an earlier
    // minute would be appended as a new point.
    if (!list.empty() && list.back().minute == minute)
        list.back().value = value;
    else
        list.push_back({minute, value});
    if (list.size() > maximumMinuteSamples)
        list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(maximumMinuteSamples));
    return list;
}

std::string gameNamePart(std::string_view name)
{
    // Without a "#", find() gives npos, and substr() then takes the whole name.
    return std::string(name.substr(0, name.find('#')));
}

// Example with 10 minutes, 80 CS, 6 kills and 4 assists: passive 1020 + 500 = 1520, CS 1760, kills
// 6 * 380 + 25 = 2305, assists 700, together 6285.
std::int64_t estimateGoldFromScores(const std::optional<LiveClientScores>& scores, double minutes)
{
    if (!scores)
        return 500;
    const double m = minutes;
    const auto cs = static_cast<double>(LiveLaneComparisonBuilder::creepScore(scores));
    const auto kills = static_cast<double>(scores->kills.value_or(0));
    const auto assists = static_cast<double>(scores->assists.value_or(0));

    // Every step in floating point and truncated at the end of its term: the same figures
    // as integer arithmetic for any real game, and no overflow for absurd ones.
    const double passive = static_cast<double>(truncatedAmount(m * 102)) + 500;
    const double csGold = static_cast<double>(truncatedAmount(cs * 22.0));
    // The minutes are held between 0 and 35, so a kill is worth from 300 to 580 gold.
    const double perKill = static_cast<double>(truncatedAmount(std::min(std::max(m, 0.0), 35.0) * 8)) + 300;
    // Each kill after the fifth adds 25; the maximum with 0 keeps smaller counts from being
    // charged for it.
    const double killGold = kills * perKill + std::max(kills - 5, 0.0) * 25;
    const double assistGold = assists * 175;
    return truncatedAmount(passive + csGold + killGold + assistGold);
}

std::int64_t estimateItemValue(const std::optional<std::vector<vedaziv::LiveClientItem>>& items,
                               const LeagueItemPriceCatalogProtocol* catalog)
{
    if (!items)
        return 0;
    double total = 0;
    for (const auto& item : *items) {
        if (!item.itemID || *item.itemID < 1)
            continue;
        std::int64_t unitPrice = item.price.value_or(0);
        if (catalog) {
            // A catalog price of 0 or less counts as unknown and leaves the item's own price in
            // place, as does a null catalog.
            if (const auto known = catalog->itemGoldTotal(*item.itemID); known && *known > 0)
                unitPrice = *known;
        }
        // A missing, zero or negative count is taken as one item. A price of 50 with count 3 adds
        // 150.
        const std::int64_t quantity = item.count && *item.count > 1 ? *item.count : 1;
        total += static_cast<double>(unitPrice) * static_cast<double>(quantity);
    }
    return truncatedAmount(total);
}

} // namespace lumarok
