// One full in-game analytics update, as the game data hub runs it on every Live Client
// tick late in a game: objective timers from 150 events, the enemies' spell cooldowns
// and the figures of all 10 players.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VedaZiv/Analytics/ObjectiveTimerEngine.h"
#include "VedaZiv/Analytics/PerformanceFigures.h"
#include "VedaZiv/Analytics/SpellCooldownTracker.h"

namespace {

using namespace vedaziv;

// Builds a fixed list with no randomness, so each run measures the same input. Ids count up from 0
// and times rise with them in steps of 12.37 s: id 0 is at 90 s, id 10 at 213.7 s.
std::vector<LiveClientEvent> lateGameEvents()
{
    // The eight names repeat in this order, so 150 events hold 19 of each of the first six and 18
    // of each of the last two.
    static const char* names[] = {"DragonKill", "TurretKilled", "InhibKilled", "ChampionKill", "HeraldKill",
                                  "ChampionKill", "BaronKill", "Multikill"};
    std::vector<LiveClientEvent> events;
    for (int id = 0; id < 150; ++id) {
        LiveClientEvent event;
        event.eventID = id;
        event.eventName = names[id % 8];
        event.eventTime = 90.0 + id * 12.37;
        event.killerName = "Spieler Nummer " + std::to_string(id % 10);
        // Remainder 2 is the place of "InhibKilled" in the list above, so only those events name
        // an inhibitor; id 10 gives "Barracks_T1_L1". Reordering the names means changing this
        // test as well.
        if (id % 8 == 2)
            event.inhibKilled = "Barracks_T" + std::to_string(1 + id % 2) + "_L" + std::to_string(id % 3);
        events.push_back(std::move(event));
    }
    return events;
}

// The input both benchmarks share: events, ten players, two teams and item prices. They hold it as
// const, so whatever changes from tick to tick lives in the engine and the tracker.
struct LateGame {
    std::vector<LiveClientEvent> events = lateGameEvents();
    std::vector<ParticipantDto> participants;
    // Sized to two teams before the constructor's body runs, which fills them by index without
    // checking the optional.
    std::optional<std::vector<TeamDto>> teams = std::vector<TeamDto>(2);
    ItemGoldLookup lookup;
    double gameTime = 1921.4;

    LateGame()
    {
        static const char* positions[] = {"TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"};
        for (int i = 0; i < 10; ++i) {
            ParticipantDto p;
            p.puuid = "puuid-" + std::to_string(i);
            // Players 0 to 4 are team 100 and 5 to 9 team 200. With the position taken from `i %
            // 5`, players i and i + 5 share a role, so everyone has one opposite number: 1 and 6
            // are the two junglers.
            p.teamId = i < 5 ? 100 : 200;
            p.teamPosition = positions[i % 5];
            p.kills = 3 + i, p.deaths = i % 4, p.assists = 5 + i;
            p.totalMinionsKilled = 180 + 7 * i, p.neutralMinionsKilled = 12;
            p.goldEarned = 11000 + 150 * i, p.champLevel = 15 + i % 3;
            p.totalDamageDealtToChampions = 20000 + 900 * i, p.visionScore = 20 + i;
            // Everyone carries the same items, and `item5` is left at its default.
            p.item0 = 3158, p.item1 = 3031, p.item2 = 6655, p.item3 = 3110, p.item4 = 1055, p.item6 = 3340;
            participants.push_back(std::move(p));
        }
        for (int t = 0; t < 2; ++t) {
            (*teams)[t].teamId = 100 * (t + 1);
            (*teams)[t].objectives = ObjectivesDto{};
            (*teams)[t].objectives->champion = ObjectiveDto{std::nullopt, 25 + 4 * t};
        }
        // Covers exactly the item ids the players carry, so each of them has a price: 3158 costs
        // 458 and 6655 costs 955.
        for (std::int64_t id : {3158, 3031, 6655, 3110, 1055, 3340})
            lookup.goldTotalByItemID[id] = 300 + id % 3000;
    }
};

// The work of one tick after the timer step.
void cooldownsAndFigures(const LateGame& game, SpellCooldownTracker& tracker)
{
    // Players 5 to 9 are team 200, the enemies as seen from team 100.
    for (int i = 5; i < 10; ++i) {
        const std::string& enemy = game.participants[i].puuid;
        const int haste = AbilityHasteEstimator::haste(ItemGoldCalculator::itemIds(game.participants[i]));
        // Marked again on every call at the same game time, with a cooldown worked out from the
        // enemy's items.
        tracker.mark(enemy, TrackedSpellSlot::ultimate(), AbilityHasteEstimator::cooldown(120, haste),
                     game.gameTime);
        // Only the ultimate is marked here, so the two summoner spells measure the question for a
        // slot without a cooldown. `DoNotOptimize` keeps the compiler from dropping results nobody
        // reads.
        for (auto slot : {TrackedSpellSlot::summonerSpell(4), TrackedSpellSlot::summonerSpell(12),
                          TrackedSpellSlot::ultimate()})
            benchmark::DoNotOptimize(tracker.cooldown(enemy, slot, game.gameTime));
    }
    // 1921.4 s are about 32.02 minutes. The rates use the fraction, while the benchmark lookup
    // below gets the whole minute, 32.
    const double minutes = game.gameTime / 60;
    for (const ParticipantDto& player : game.participants) {
        const PerformanceStats stats = PerformanceStatsCalculator::stats(player, minutes);
        const PlayerRole role = PlayerRole::parse(player.teamPosition);
        benchmark::DoNotOptimize(CSBenchmarkCatalog::csPerMinuteDelta(role, int(minutes), stats.csPerMinute()));
        benchmark::DoNotOptimize(stats.csPerMinuteText());
        benchmark::DoNotOptimize(stats.goldPerMinuteText());
        benchmark::DoNotOptimize(stats.killParticipationText(
            PerformanceStatsCalculator::teamKills(player.teamId, game.teams)));
        // Likely to weigh most as the player count grows, since each player's call is handed the
        // whole list of participants.
        benchmark::DoNotOptimize(
            MatchComparisonDisplay::build(player, game.participants, game.teams, game.lookup, minutes));
    }
}

// A tick on a running engine: every event of the list has been seen before.
void BM_AnalyticsUpdateSteadyTick(benchmark::State& state)
{
    const LateGame game;
    ObjectiveTimerEngine engine;
    SpellCooldownTracker tracker(1.0);
    // Done before the timed loop, so the cost of taking in the events for the first time stays out
    // of the figure.
    engine.ingest(game.events, game.gameTime);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.ingest(game.events, game.gameTime));
        cooldownsAndFigures(game, tracker);
    }
}
BENCHMARK(BM_AnalyticsUpdateSteadyTick)->Unit(benchmark::kMicrosecond);

// The first tick after joining a game late: all 150 events are new.
void BM_AnalyticsUpdateFirstTick(benchmark::State& state)
{
    const LateGame game;
    ObjectiveTimerEngine engine;
    SpellCooldownTracker tracker(1.0);
    for (auto _ : state) {
        // Both resets sit inside the timed loop, so their cost is part of the figure. Without the
        // engine's reset, only the first iteration would meet new events and the rest would repeat
        // the steady tick.
        engine.reset();
        tracker.reset();
        benchmark::DoNotOptimize(engine.ingest(game.events, game.gameTime));
        cooldownsAndFigures(game, tracker);
    }
}
BENCHMARK(BM_AnalyticsUpdateFirstTick)->Unit(benchmark::kMicrosecond);

} // namespace
