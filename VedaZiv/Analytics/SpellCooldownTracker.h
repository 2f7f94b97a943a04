#pragma once

// When a summoner spell or ultimate was last seen used and when it is ready again, and
// the ability haste that items give. Game seconds are passed in by the caller.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vedaziv {

// A summoner spell by its numeric id, or the champion's ultimate.
class TrackedSpellSlot {
public:
    static constexpr TrackedSpellSlot summonerSpell(std::int64_t spellId) { return {false, spellId}; }
    static constexpr TrackedSpellSlot ultimate() { return {true, 0}; }

    constexpr bool isUltimate() const { return ultimate_; }
    // The summoner spell's id; 0 for the ultimate.
    constexpr std::int64_t spellId() const { return spellId_; }

    friend constexpr bool operator==(TrackedSpellSlot, TrackedSpellSlot) = default;

private:
    constexpr TrackedSpellSlot(bool ultimate, std::int64_t spellId) : ultimate_(ultimate), spellId_(spellId) {}
    bool ultimate_;
    std::int64_t spellId_;
};

struct TrackedCooldown {
    bool isReady = true;
    double remaining = 0; // seconds until ready, 0 when ready
    double readyAt = 0;   // game time when ready again, 0 when ready

    static const TrackedCooldown ready;

    friend bool operator==(const TrackedCooldown&, const TrackedCooldown&) = default;
};

// Per player and slot, the last accepted use. A report of the same use within the
// debounce interval does not restart the cooldown. Main thread only.
class SpellCooldownTracker {
public:
    // A negative or zero interval means every use is accepted.
    explicit SpellCooldownTracker(double debounceInterval);

    double debounceInterval() const { return debounceInterval_; }

    // Records a use; false when it was ignored as a repeat within the interval. A
    // negative cooldown counts as 0.
    bool mark(const std::string& playerId, TrackedSpellSlot slot, double cooldown, double gameTime);
    TrackedCooldown cooldown(const std::string& playerId, TrackedSpellSlot slot, double gameTime) const;
    // Forgets one slot of one player.
    void clear(const std::string& playerId, TrackedSpellSlot slot);
    void reset();

private:
    struct Key {
        std::string playerId;
        TrackedSpellSlot slot;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Usage {
        double markedAtGameTime = 0;
        double readyAt = 0;
    };

    double debounceInterval_;
    std::unordered_map<Key, Usage, KeyHash> usageByKey_;
};

// Ability haste from the items held, and a cooldown shortened by it.
namespace AbilityHasteEstimator {

// Item id and the ability haste it gives, in table order.
const std::vector<std::pair<std::int64_t, int>>& hasteByItemId();
// The sum over the items; unknown ids count 0, an id held twice counts twice.
int haste(const std::vector<std::int64_t>& itemIds);
// base × 100 / (haste + 100), a negative haste counting as 0.
double cooldown(double baseCooldown, int haste);

} // namespace AbilityHasteEstimator

} // namespace vedaziv

template <>
struct std::hash<vedaziv::TrackedSpellSlot> {
    std::size_t operator()(vedaziv::TrackedSpellSlot slot) const noexcept
    {
        return slot.isUltimate() ? ~std::size_t{0} : std::hash<std::int64_t>{}(slot.spellId());
    }
};
