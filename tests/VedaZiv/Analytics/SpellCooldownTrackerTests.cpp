/*
 * Tests the tracking of spell cooldowns per player and slot, and the estimate of ability haste
 * from items. mark stores a use with its cooldown and game time unless it follows the last
 * accepted use too closely; cooldown then works out the remaining time for whatever game time it
 * is given. clear forgets one slot of one player and reset forgets everything, the debounce
 * included. The haste functions keep no state: a fixed table gives haste per item, and the sum
 * shortens a base cooldown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "VedaZiv/Analytics/SpellCooldownTracker.h"

using vedaziv::SpellCooldownTracker;
using vedaziv::TrackedCooldown;
using vedaziv::TrackedSpellSlot;
namespace AbilityHasteEstimator = vedaziv::AbilityHasteEstimator;

namespace {
// Summoner spell slots are told apart by their spell id, while the ultimate is a kind of its own.
const TrackedSpellSlot flash = TrackedSpellSlot::summonerSpell(4);
const TrackedSpellSlot teleport = TrackedSpellSlot::summonerSpell(12);
const TrackedSpellSlot ultimate = TrackedSpellSlot::ultimate();
} // namespace

TEST(SpellCooldownTracker, DebouncesRepeatedReportsOfOneUse)
{
    SpellCooldownTracker tracker(1.0);
    EXPECT_EQ(tracker.debounceInterval(), 1.0);
    // The interval runs from the last accepted use, not from the last report: 101.0 is accepted,
    // one second after 100.0, although 100.99 was turned down in between. A rejected report leaves
    // the ready time at 100 + 300 = 400.
    const struct {
        double gameTime;
        bool accepted;
        double readyAt; // of the query at gameTime + 49.5
    } marks[] = {
        {100.0, true, 400}, {100.5, false, 400}, {100.99, false, 400}, {101.0, true, 401}, {101.5, false, 401},
    };
    for (const auto& m : marks) {
        EXPECT_EQ(tracker.mark("enemy-1", flash, 300, m.gameTime), m.accepted) << m.gameTime;
        const auto answer = tracker.cooldown("enemy-1", flash, m.gameTime + 49.5);
        EXPECT_FALSE(answer.isReady);
        EXPECT_EQ(answer.readyAt, m.readyAt) << m.gameTime;
        EXPECT_NEAR(answer.remaining, m.readyAt - m.gameTime - 49.5, 1e-9) << m.gameTime;
    }

    // An interval below zero is raised to 0, which switches debouncing off, so two uses at the
    // same game time are both accepted.
    for (double interval : {-5.0, 0.0, -std::numeric_limits<double>::infinity()}) {
        SpellCooldownTracker eager(interval);
        EXPECT_EQ(eager.debounceInterval(), 0) << interval;
        EXPECT_TRUE(eager.mark("p", ultimate, 80, 10));
        EXPECT_TRUE(eager.mark("p", ultimate, 80, 10));
    }
}

TEST(SpellCooldownTracker, AnswersReadyWithoutAUseOrOnceTheCooldownIsOver)
{
    SpellCooldownTracker tracker(1.0);
    EXPECT_EQ(tracker.cooldown("never", flash, 0), TrackedCooldown::ready);
    EXPECT_EQ(TrackedCooldown::ready, (TrackedCooldown{true, 0, 0}));

    tracker.mark("p", flash, 300, 100);
    // The expected values are isReady, remaining and readyAt. The slot is ready at exactly 100 +
    // 300 = 400, and a ready answer carries zeros instead of the old times.
    const struct {
        double gameTime;
        TrackedCooldown expected;
    } cases[] = {
        {100, {false, 300, 400}},
        {399.5, {false, 0.5, 400}},
        {400, TrackedCooldown::ready},
        {450, TrackedCooldown::ready},
        {200, {false, 200, 400}}, // the use stays stored after a ready answer
    };
    for (const auto& c : cases)
        EXPECT_EQ(tracker.cooldown("p", flash, c.gameTime), c.expected) << c.gameTime;

    // A negative cooldown, or one that is not a number, leaves the slot ready at once.
    EXPECT_TRUE(tracker.mark("q", flash, -10, 50));
    EXPECT_EQ(tracker.cooldown("q", flash, 50), TrackedCooldown::ready);
    // The use is accepted even though its cooldown is not a number; the query must then give plain
    // ready, not a remaining time that is not a number.
    EXPECT_TRUE(tracker.mark("r", flash, std::nan(""), 50));
    EXPECT_EQ(tracker.cooldown("r", flash, 50), TrackedCooldown::ready);
}

TEST(SpellCooldownTracker, KeepsPlayersAndSlotsApart)
{
    EXPECT_EQ(TrackedSpellSlot::summonerSpell(4), flash);
    EXPECT_NE(flash, teleport);
    // A spell id of 0 must not be mistaken for the ultimate, so the kind of slot takes part in the
    // comparison.
    EXPECT_NE(TrackedSpellSlot::summonerSpell(0), ultimate);
    EXPECT_EQ(std::set<std::size_t>({std::hash<TrackedSpellSlot>{}(flash), std::hash<TrackedSpellSlot>{}(teleport),
                                     std::hash<TrackedSpellSlot>{}(ultimate)})
                  .size(),
              3u);

    SpellCooldownTracker tracker(1.0);
    EXPECT_TRUE(tracker.mark("p", flash, 300, 10));
    EXPECT_TRUE(tracker.mark("p", teleport, 360, 10));
    EXPECT_TRUE(tracker.mark("p", ultimate, 100, 10));
    // 10.2 lies within a second of the same spell used by "p", but the debounce is kept per
    // player.
    EXPECT_TRUE(tracker.mark("other", flash, 300, 10.2));
    EXPECT_EQ(tracker.cooldown("p", flash, 20).readyAt, 310);
    EXPECT_EQ(tracker.cooldown("p", teleport, 20).readyAt, 370);
    EXPECT_EQ(tracker.cooldown("p", ultimate, 20).readyAt, 110);

    tracker.clear("p", teleport);
    // Clearing a player with no stored use is allowed and leaves the others alone.
    tracker.clear("nobody", flash);
    EXPECT_EQ(tracker.cooldown("p", teleport, 20), TrackedCooldown::ready);
    EXPECT_EQ(tracker.cooldown("p", flash, 20).readyAt, 310);
    EXPECT_DOUBLE_EQ(tracker.cooldown("other", flash, 20).readyAt, 310.2);
    // A cleared slot takes a new use at once, inside the old debounce interval.
    EXPECT_TRUE(tracker.mark("p", teleport, 360, 10.5));

    tracker.reset();
    for (const char* player : {"p", "other"})
        for (TrackedSpellSlot slot : {flash, teleport, ultimate})
            EXPECT_EQ(tracker.cooldown(player, slot, 20), TrackedCooldown::ready);
    // Without the reset this use would be refused, as it comes 0.5 seconds after the one at 10.
    EXPECT_TRUE(tracker.mark("p", flash, 300, 10.5));
}

TEST(AbilityHasteEstimator, SumsItemHasteAndShortensCooldowns)
{
    const auto& table = AbilityHasteEstimator::hasteByItemId();
    // The size is asserted first because front() and back() need a table that is not empty. The
    // two ends also pin the order of the entries.
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table.front(), (std::pair<std::int64_t, int>{3158, 12}));
    EXPECT_EQ(table.back(), (std::pair<std::int64_t, int>{2065, 20}));

    // An item owned twice counts twice, 12 + 12 = 24, and ids outside the table, such as 9999, add
    // nothing.
    const struct {
        std::vector<std::int64_t> items;
        int haste;
    } hasteCases[] = {
        {{3158, 3158, 9999}, 24}, {{}, 0}, {{0, 1001}, 0}, {{6655, 3001, 3107, 4005, 2065, 3068}, 115},
    };
    for (const auto& c : hasteCases)
        EXPECT_EQ(AbilityHasteEstimator::haste(c.items), c.haste) << c.items.size();

    // The result is base * 100 / (100 + haste): 120 * 100 / 120 = 100, and a haste of 100 halves
    // 300 to 150. Negative haste counts as 0, so it cannot lengthen a cooldown.
    const struct {
        double base;
        int haste;
        double expected;
    } cooldownCases[] = {{120, 20, 100}, {120, -50, 120}, {120, 0, 120}, {300, 100, 150}, {0, 50, 0}};
    for (const auto& c : cooldownCases)
        EXPECT_DOUBLE_EQ(AbilityHasteEstimator::cooldown(c.base, c.haste), c.expected) << c.base << " " << c.haste;
}
