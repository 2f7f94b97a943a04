/*
 * Remembers the last accepted use of each player's spell slot in one hash map and answers from it
 * how long the slot stays down at a given game time. The end time is computed once when a use is
 * marked, so a query only subtracts and changes nothing. The haste functions at the end share no
 * state with the tracker: they sum item haste and shorten a base cooldown.
 */
#include "VedaZiv/Analytics/SpellCooldownTracker.h"

#include <algorithm>

namespace vedaziv {

const TrackedCooldown TrackedCooldown::ready{};

std::size_t SpellCooldownTracker::KeyHash::operator()(const Key& key) const noexcept
{
    return std::hash<std::string>{}(key.playerId) * 31 + std::hash<TrackedSpellSlot>{}(key.slot);
}

SpellCooldownTracker::SpellCooldownTracker(double debounceInterval)
    : debounceInterval_(debounceInterval > 0 ? debounceInterval : 0)
{
}

bool SpellCooldownTracker::mark(const std::string& playerId, TrackedSpellSlot slot, double cooldown, double gameTime)
{
    Key key{playerId, slot};
    const auto found = usageByKey_.find(key);
    // Measured from the last accepted use, since an ignored report stores nothing: with an
    // interval of 5, uses at 100, 104 and 106 give true, false, true. A game time before the
    // stored one is ignored too, so reset() has to come before the clock starts over.
    if (found != usageByKey_.end() && gameTime - found->second.markedAtGameTime < debounceInterval_)
        return false;
    // A cooldown that is negative or not a number counts as none.
    const Usage usage{gameTime, gameTime + (cooldown > 0 ? cooldown : 0)};
    if (found != usageByKey_.end())
        found->second = usage;
    else
        usageByKey_.emplace(std::move(key), usage);
    return true;
}

TrackedCooldown SpellCooldownTracker::cooldown(const std::string& playerId, TrackedSpellSlot slot,
                                               double gameTime) const
{
    const auto found = usageByKey_.find(Key{playerId, slot});
    if (found == usageByKey_.end())
        return TrackedCooldown::ready;
    // A use at 100 with cooldown 300 is ready at 400: at 250 this leaves 150, at exactly 400 it
    // leaves 0 and counts as ready.
    const double remaining = found->second.readyAt - gameTime;
    if (remaining <= 0)
        return TrackedCooldown::ready;
    return {false, remaining, found->second.readyAt};
}

void SpellCooldownTracker::clear(const std::string& playerId, TrackedSpellSlot slot)
{
    usageByKey_.erase(Key{playerId, slot});
}

void SpellCooldownTracker::reset()
{
    usageByKey_.clear();
}

namespace AbilityHasteEstimator {

const std::vector<std::pair<std::int64_t, int>>& hasteByItemId()
{
    static const std::vector<std::pair<std::int64_t, int>> table{
        {3158, 12}, {6655, 25}, {3157, 15}, {6653, 25}, {3110, 20}, {3001, 25}, {4633, 15}, {3107, 10},
        {3115, 15}, {6620, 20}, {6692, 15}, {3142, 12}, {6691, 15}, {3068, 15}, {4005, 20}, {2065, 20},
    };
    return table;
}

int haste(const std::vector<std::int64_t>& itemIds)
{
    const auto& table = hasteByItemId();
    int total = 0;
    for (std::int64_t id : itemIds) {
        const auto entry =
            std::find_if(table.begin(), table.end(), [id](const auto& row) { return row.first == id; });
        if (entry != table.end())
            total += entry->second;
    }
    return total;
}

double cooldown(double baseCooldown, int haste)
{
    // Haste 25 turns 100 seconds into 100 × 100 / 125 = 80; the clamp keeps the divisor from
    // reaching 0.
    return baseCooldown * 100 / (std::max(haste, 0) + 100);
}

} // namespace AbilityHasteEstimator

} // namespace vedaziv
