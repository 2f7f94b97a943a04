/*
 * Checks the fixed spawn and respawn tables and the engine that turns kill events into countdown
 * timers. The engine keeps state between calls: ingest takes an event list and the game time,
 * skips events whose key it has already processed, stores one timer per objective key and returns
 * those still running, soonest respawn first. awaitingFirstSpawn takes such timers with the game
 * time and lists the neutral objectives whose first spawn lies ahead. Results are compared as
 * short strings, so order counts as well as content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VedaZiv/Analytics/ObjectiveTimerEngine.h"

using vedaziv::JungleCamp;
using vedaziv::LiveClientEvent;
using vedaziv::NeutralObjectiveSpawn;
using vedaziv::ObjectiveKind;
using vedaziv::ObjectiveTimer;
using vedaziv::ObjectiveTimerEngine;

namespace {

// The optional arguments can be left out because the engine handles each gap in its own way:
// without an id the key is made from name, time and inhibitor, without a time the event is
// dropped, and without an inhibitor name the timer is plain "inhibitor".
LiveClientEvent kill(std::optional<std::int64_t> id, std::string name, std::optional<double> time,
                     std::optional<std::string> inhibitor = std::nullopt)
{
    LiveClientEvent event;
    event.eventID = id;
    event.eventName = std::move(name);
    event.eventTime = time;
    event.inhibKilled = std::move(inhibitor);
    return event;
}

// "id@respawnAt" of each timer, in the order returned.
std::string describe(const std::vector<ObjectiveTimer>& timers)
{
    // The cast drops the fraction, so a respawn at 1201.5 reads as 1201.
    std::string text;
    for (const auto& timer : timers)
        text += (text.empty() ? "" : " ") + timer.id + "@" + std::to_string(static_cast<long long>(timer.respawnAt));
    return text;
}

} // namespace

TEST(ObjectiveSpawnTables, HoldEveryCaseInOrderWithItsTimes)
{
    // Joining the cases into one string makes a missing, extra or reordered case fail a single
    // comparison. Void grubs print "-" because they have no ObjectiveKind.
    std::string spawns;
    for (NeutralObjectiveSpawn spawn : NeutralObjectiveSpawn::allCases()) {
        spawns += std::string(spawn.rawValue()) + "=" + std::to_string(int(spawn.firstSpawnSeconds())) + "/"
            + std::string(spawn.objectiveKind() ? spawn.objectiveKind()->rawValue() : "-") + " ";
        EXPECT_EQ(NeutralObjectiveSpawn::fromRawValue(spawn.rawValue()), spawn);
        EXPECT_EQ(spawn.id(), spawn.rawValue());
    }
    EXPECT_EQ(spawns, "dragon=300/dragon voidgrubs=480/- herald=900/herald baron=1200/baron ");

    std::string camps;
    for (JungleCamp camp : JungleCamp::allCases()) {
        camps += std::string(camp.rawValue()) + "=" + std::to_string(int(camp.firstSpawnSeconds())) + "/"
            + std::to_string(int(camp.respawnSeconds())) + " ";
        EXPECT_EQ(JungleCamp::fromRawValue(camp.rawValue()), camp);
    }
    EXPECT_EQ(camps, "blueSentinel=55/300 gromp=67/135 murkWolves=55/135 raptors=55/135 redBrambleback=55/300 "
                     "krugs=67/135 scuttler=175/150 ");

    // Each kind pairs the event name that reports its kill with the delay added to the kill time:
    // a baron killed at 1500 returns at 1500 + 360 = 1860.
    std::string kinds;
    for (ObjectiveKind kind : ObjectiveKind::allCases()) {
        kinds += std::string(kind.rawValue()) + "=" + std::string(kind.eventName()) + "/"
            + std::to_string(int(kind.respawnDelaySeconds())) + " ";
        EXPECT_EQ(ObjectiveKind::fromRawValue(kind.rawValue()), kind);
        EXPECT_EQ(ObjectiveKind::fromEventName(kind.eventName()), kind);
    }
    EXPECT_EQ(kinds, "dragon=DragonKill/300 baron=BaronKill/360 herald=HeraldKill/360 inhibitor=InhibKilled/300 ");

    for (std::string_view bad : {"Dragon", "", "voidGrubs", "inhibitor:x"})
        EXPECT_FALSE(NeutralObjectiveSpawn::fromRawValue(bad)) << bad;
    for (std::string_view bad : {"Gromp", "blue", ""})
        EXPECT_FALSE(JungleCamp::fromRawValue(bad)) << bad;
    // Event names must match exactly: case and a trailing space count, and events of other sorts
    // give no kind.
    for (std::string_view bad : {"dragonkill", "DRAGONKILL", "InhibKilled ", "TurretKilled", "ChampionKill", ""})
        EXPECT_FALSE(ObjectiveKind::fromEventName(bad)) << bad;
    EXPECT_FALSE(ObjectiveKind::fromRawValue("Baron"));
}

TEST(ObjectiveTimer, RemainingAvailableAndSoonAroundTheRespawn)
{
    // The soon window is the last 30 seconds, with 30 itself included: 1860 - 1830 = 30 is soon,
    // 30.1 is not. At the respawn the timer changes from soon to available, and the remaining time
    // stays at 0 afterwards instead of going negative.
    const ObjectiveTimer timer{"baron", ObjectiveKind::baron, 1860};
    const struct {
        double gameTime;
        double remaining;
        bool available;
        bool soon;
    } cases[] = {
        {1800, 60, false, false},  {1829.9, 30.1, false, false}, {1830, 30, false, true},
        {1859.9, 0.1, false, true}, {1860, 0, true, false},      {1900, 0, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(timer.remainingSeconds(c.gameTime), c.remaining, 1e-9) << c.gameTime;
        EXPECT_EQ(timer.isAvailable(c.gameTime), c.available) << c.gameTime;
        EXPECT_EQ(timer.isSoon(c.gameTime), c.soon) << c.gameTime;
    }
}

TEST(ObjectiveTimerEngine, RepeatedListsCreateOneTimerPerObjective)
{
    ObjectiveTimerEngine engine;
    const std::vector events{kill(1, "DragonKill", 400), kill(2, "ChampionKill", 410)};
    std::vector<ObjectiveTimer> timers;
    // The same list comes in ten times, as a polled feed sends it; the kill at 400 must still give
    // one timer, at 400 + 300 = 700.
    for (int tick = 0; tick < 10; ++tick)
        timers = engine.ingest(events, 410 + tick);
    EXPECT_EQ(describe(timers), "dragon@700");
    // The dragon alone leaves a key, since a champion kill is no objective.
    EXPECT_EQ(engine.processedEventKeys().size(), 1u);

    // A later dragon replaces the first; the old events arriving again change nothing.
    auto later = events;
    later.push_back(kill(3, "DragonKill", 800));
    EXPECT_EQ(describe(engine.ingest(later, 800)), "dragon@1100");
    // This list lacks the newer kill. It must not bring 700 back, and does not, because its dragon
    // event is already processed.
    EXPECT_EQ(describe(engine.ingest(events, 801)), "dragon@1100");
    EXPECT_EQ(describe(engine.ingest({}, 802)), "dragon@1100");
}

TEST(ObjectiveTimerEngine, ReturnsRunningTimersByRespawnAndDropsExpiredOnes)
{
    ObjectiveTimerEngine engine;
    // Events 5 and 6 name no inhibitor, one through an empty string and one through no value, so
    // they share the key "inhibitor" and the later one sets it to 1470 + 300 = 1770. Named
    // inhibitors keep a timer each.
    const std::vector events{
        kill(1, "BaronKill", 1500),
        kill(2, "InhibKilled", 1400, "Barracks_T2_L1"),
        kill(3, "InhibKilled", 1450, "Barracks_T2_C1"),
        kill(4, "HeraldKill", 1000),
        kill(5, "InhibKilled", 1460, ""),
        kill(6, "InhibKilled", 1470),
    };
    EXPECT_EQ(describe(engine.ingest(events, 1500)),
              "inhibitor:Barracks_T2_L1@1700 inhibitor:Barracks_T2_C1@1750 inhibitor@1770 baron@1860");
    // The herald timer ran out at 1360 but still counts as known.
    EXPECT_EQ(engine.timersByKey().size(), 5u);
    // A timer is returned up to its respawn time but not at it: the baron is listed at 1859.9 and
    // gone at 1860.
    EXPECT_EQ(describe(engine.ingest(events, 1859.9)), "baron@1860");
    EXPECT_EQ(describe(engine.ingest(events, 1860)), "");

    // Forgetting the processed keys is what lets the same events count again below.
    engine.reset();
    EXPECT_TRUE(engine.processedEventKeys().empty());
    EXPECT_EQ(describe(engine.ingest({}, 1500)), "");
    // After a reset the same list re-creates what still lies ahead.
    EXPECT_EQ(describe(engine.ingest(events, 1760)), "inhibitor@1770 baron@1860");
}

TEST(ObjectiveTimerEngine, EventsWithoutIdOrTimeAndForeignNames)
{
    ObjectiveTimerEngine engine;
    // No time: ignored and not remembered, so a later copy with a time counts.
    EXPECT_EQ(describe(engine.ingest({kill(7, "DragonKill", std::nullopt)}, 500)), "");
    EXPECT_EQ(describe(engine.ingest({kill(7, "DragonKill", 450)}, 500)), "dragon@750");

    // Without ids, equal name, time to the millisecond and inhibitor name are one event.
    EXPECT_EQ(describe(engine.ingest({kill(std::nullopt, "InhibKilled", 900.0001, "A"),
                                      kill(std::nullopt, "InhibKilled", 900.0004, "A")},
                                     900)),
              "inhibitor:A@1200");
    // Both times print as 900.000 with three decimals, so the second event meets the key of the
    // first. The other key in the set belongs to event 7.
    EXPECT_EQ(engine.processedEventKeys().count("ev:InhibKilled:900.000:A"), 1u);
    EXPECT_EQ(engine.processedEventKeys().size(), 2u);
    // A different millisecond is a different kill and restarts the timer.
    EXPECT_EQ(describe(engine.ingest({kill(std::nullopt, "InhibKilled", 901.5, "A")}, 902)),
              "inhibitor:A@1201");

    // None of these three matches a kill name: one has no name, one differs in case and one ends
    // in a space. They leave neither timer nor key, so the third key is that of the kill at 901.5.
    LiveClientEvent nameless;
    nameless.eventTime = 950;
    EXPECT_EQ(describe(engine.ingest({nameless, kill(20, "dragonkill", 950), kill(21, "BaronKill ", 950)}, 950)),
              "inhibitor:A@1201");
    EXPECT_EQ(engine.processedEventKeys().size(), 3u);
}

TEST(NeutralObjectiveSpawn, AwaitsTheFirstSpawnUntilItsTimeOrATimerOfItsKind)
{
    const auto names = [](const std::vector<NeutralObjectiveSpawn>& spawns) {
        std::string text;
        for (NeutralObjectiveSpawn spawn : spawns)
            text += (text.empty() ? "" : " ") + std::string(spawn.rawValue());
        return text;
    };
    const std::vector<ObjectiveTimer> none;
    // A herald or dragon timer (an early kill, or a feed out of order) hides the entry;
    // nothing hides the void grubs.
    const std::vector<ObjectiveTimer> early{{"herald", ObjectiveKind::herald, 1000},
                                            {"dragon", ObjectiveKind::dragon, 600},
                                            {"inhibitor", ObjectiveKind::inhibitor, 900}};
    // Each first spawn is tried just before and exactly at its second, and the entry leaves the
    // list at that second. In the last row 250 lies before every first spawn, so it is the timers
    // that remove dragon and herald; the inhibitor timer matches no entry.
    const struct {
        double gameTime;
        const std::vector<ObjectiveTimer>& timers;
        const char* awaiting;
    } cases[] = {
        {0, none, "dragon voidgrubs herald baron"},  {299.9, none, "dragon voidgrubs herald baron"},
        {300, none, "voidgrubs herald baron"},       {479.9, none, "voidgrubs herald baron"},
        {480, none, "herald baron"},                 {899.9, none, "herald baron"},
        {900, none, "baron"},                        {1199.9, none, "baron"},
        {1200, none, ""},                            {250, early, "voidgrubs baron"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(NeutralObjectiveSpawn::awaitingFirstSpawn(c.gameTime, c.timers)), c.awaiting) << c.gameTime;
}
