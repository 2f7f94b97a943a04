// What the statistics, team gold, rates graph, loading scout and tracker widgets show, as
// tables over the hub's values: number patterns, comparison fallbacks, which charts, the
// scout's phase gate, columns and standing texts, the trackers' tiles and countdowns.

#include <gtest/gtest.h>

#include "app/widgets/OverlayAllyTrackerModel.h"
#include "app/widgets/OverlayLoadingScoutModel.h"
#include "app/widgets/OverlayMiniGraphModel.h"
#include "app/widgets/OverlaySpellTrackerModel.h"
#include "app/widgets/OverlayStatsPanelModel.h"
#include "app/widgets/OverlayTeamGoldModel.h"
#include "tests/app/hub/HubTestFixture.h"

using namespace lumarok;
using vedaziv::PlayerRole;
using vedaziv::TrackedSpellSlot;

namespace {

using Metrics = std::vector<std::pair<QString, QString>>;

// Cuts each label key down to the part after its last dot, so the tables can say "kda" whatever
// prefix the key carries. The panel's order is kept, so comparing the result with a table checks
// the order of the figures as well as their texts.
Metrics metricsOf(const OverlayStatsPanelModel::Panel& panel)
{
    Metrics out;
    for (const auto& metric : panel.metrics)
        out.emplace_back(metric.labelKey.section('.', -1), metric.value);
    return out;
}

// Fills just the gold total and the two rates. Kills, deaths and assists stay at their defaults,
// which is why the tables built on this expect "0 / 0 / 0".
InGameStatsSnapshot stats(int totalGold, double csPerMinute = 0, double goldPerMinute = 0)
{
    InGameStatsSnapshot value;
    value.totalGoldEarned = totalGold;
    value.csPerMinute = csPerMinute;
    value.goldPerMinute = goldPerMinute;
    return value;
}

} // namespace

// Without an opponent's champion name the panel has four figures. Kill participation and level are
// not listed at all, rather than listed with a dash.
TEST(OverlayStatsPanel, FiguresWithoutAnOpponent)
{
    // Gold stays a plain number up to 999 and from 1000 on turns into thousands with one decimal,
    // rounded: 15960 is 15.96 thousand and reads "16.0k", 12345 reads "12.3k". CS per minute keeps
    // one decimal (7.26 gives "7.3"), gold per minute none (412.6 gives "413").
    const struct {
        const char* name;
        InGameStatsSnapshot stats;
        Metrics metrics;
    } cases[] = {
        {"all zero", {}, {{"kda", "0 / 0 / 0"}, {"cs_per_min", "0.0"}, {"gold_per_min", "0"}, {"gold", "0"}}},
        {"999 gold", stats(999), {{"kda", "0 / 0 / 0"}, {"cs_per_min", "0.0"}, {"gold_per_min", "0"}, {"gold", "999"}}},
        {"1000 gold", stats(1000), {{"kda", "0 / 0 / 0"}, {"cs_per_min", "0.0"}, {"gold_per_min", "0"}, {"gold", "1.0k"}}},
        {"15,960 gold", stats(15960), {{"kda", "0 / 0 / 0"}, {"cs_per_min", "0.0"}, {"gold_per_min", "0"}, {"gold", "16.0k"}}},
        {"12,345 gold and rates", stats(12345, 7.26, 412.6),
         {{"kda", "0 / 0 / 0"}, {"cs_per_min", "7.3"}, {"gold_per_min", "413"}, {"gold", "12.3k"}}},
    };
    for (const auto& c : cases) {
        // The cases share the same expectation lines, so the trace is what tells in a failure
        // message which row broke.
        SCOPED_TRACE(c.name);
        const auto panel = OverlayStatsPanelModel::panel(c.stats);
        EXPECT_EQ(metricsOf(panel), c.metrics);
        EXPECT_FALSE(panel.opponentName);
        EXPECT_FALSE(panel.benchmarkText);
    }
}

// Naming an opponent adds the kp and level rows. Each figure takes the hub's comparison text as it
// stands when there is one. Otherwise the first four fall back to the player's own numbers and the
// last two to "-".
TEST(OverlayStatsPanel, AgainstTheLaneOpponentTheHubsTextsOrTheFallbacks)
{
    InGameStatsSnapshot fallback = stats(12345, 7.26, 412.6);
    fallback.kills = 3;
    fallback.deaths = 1;
    fallback.assists = 7;
    fallback.opponentChampionName = QStringLiteral("Syndra");
    // Copied after the own figures and the opponent are set, so the two snapshots differ in
    // nothing but the comparison texts.
    InGameStatsSnapshot compared = fallback;
    compared.kdaComparisonDisplay = QStringLiteral("3/1/7 vs 1/3/0");
    compared.csPerMinuteComparisonDisplay = QStringLiteral("7.3 vs 6.1");
    compared.goldPerMinuteComparisonDisplay = QStringLiteral("413 vs 380");
    compared.totalGoldComparisonDisplay = QStringLiteral("12.3k vs 11.0k");
    compared.kpComparisonDisplay = QStringLiteral("55% vs 40%");
    compared.levelComparisonDisplay = QStringLiteral("11 vs 10");

    const struct {
        const char* name;
        // A reference, so both snapshots have to be declared before the table and outlive it.
        const InGameStatsSnapshot& stats;
        Metrics metrics;
    } cases[] = {
        {"no comparison texts yet", fallback,
         {{"kda", "3 / 1 / 7"}, {"cs_per_min", "7.3"}, {"gold_per_min", "413"}, {"gold", "12.3k"}, {"kp", "-"},
          {"level", "-"}}},
        {"the hub's texts", compared,
         {{"kda", "3/1/7 vs 1/3/0"}, {"cs_per_min", "7.3 vs 6.1"}, {"gold_per_min", "413 vs 380"},
          {"gold", "12.3k vs 11.0k"}, {"kp", "55% vs 40%"}, {"level", "11 vs 10"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto panel = OverlayStatsPanelModel::panel(c.stats);
        EXPECT_EQ(metricsOf(panel), c.metrics);
        EXPECT_EQ(panel.opponentName, QString("Syndra"));
    }
}

// The sign and the colour follow the unrounded difference, not the printed digits: -0.04 rounds to
// zero but still reads "-0.0" in red. Negative zero is not below zero, so it reads "+0.0" and is
// not red.
TEST(OverlayStatsPanel, TheBenchmarkLineIsSignedAndRedBelowZero)
{
    const struct {
        double difference;
        const char* text;
        bool red;
    } cases[] = {
        {0, "+0.0", false}, {-0.0, "+0.0", false}, {1.26, "+1.3", false},
        {-0.4, "-0.4", true}, {-0.04, "-0.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difference);
        InGameStatsSnapshot value;
        // Setting the difference is what brings the line up, even at 0. The snapshots of the first
        // test leave it unset and get no benchmark text.
        value.csBenchmarkDifference = c.difference;
        const auto panel = OverlayStatsPanelModel::panel(value);
        EXPECT_EQ(panel.benchmarkText, QString(c.text));
        EXPECT_EQ(panel.benchmarkBelowZero, c.red);
    }
}

// The difference is taken from the raw totals, not from the shortened texts: 999 against 1000
// gives "-1" although the pair reads "999 / 1.0k". It is shortened by the same rule as the totals,
// so 800 stays "+800" and 2500 becomes "+2.5k". Unlike the benchmark line, a difference of zero
// carries no sign.
TEST(OverlayTeamGold, ComparisonAndDifference)
{
    const struct {
        const char* name;
        int mine;
        int theirs;
        // When present, this replaces the pair of totals alone. The difference and its below-zero
        // flag still come from the two numbers.
        std::optional<QString> hubText;
        OverlayTeamGoldModel::Figures figures;
    } cases[] = {
        {"nothing yet", 0, 0, std::nullopt, {"0 / 0", "0", false}},
        {"ahead", 15000, 14200, std::nullopt, {"15.0k / 14.2k", "+800", false}},
        {"behind", 14200, 15000, std::nullopt, {"14.2k / 15.0k", "-800", true}},
        {"well ahead", 30500, 28000, std::nullopt, {"30.5k / 28.0k", "+2.5k", false}},
        {"well behind", 28000, 30500, std::nullopt, {"28.0k / 30.5k", "-2.5k", true}},
        {"999 and 1000", 999, 1000, std::nullopt, {"999 / 1.0k", "-1", true}},
        {"the hub's text, the difference from the totals", 15000, 14200, QStringLiteral("Blue 15k · Red 14k"),
         {"Blue 15k · Red 14k", "+800", false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InGameStatsSnapshot value;
        value.myTeamGold = c.mine;
        value.enemyTeamGold = c.theirs;
        value.teamGoldComparisonDisplay = c.hubText;
        EXPECT_EQ(OverlayTeamGoldModel::figures(value), c.figures);
    }
}

// With no samples the list is empty. Once there are some, both rate charts are listed, even if
// they have nothing to draw, while the gold difference is listed only with samples of its own. The
// order is fixed, with the gold difference first and CS before gold.
TEST(OverlayMiniGraph, WhichChartsShow)
{
    using Chart = OverlayMiniGraphModel::Chart;
    // Minute and value pairs, one below zero and one above, so that a lost sign would show in the
    // check of the points at the end.
    const std::vector<MetricTimelinePoint> some{{0, -1.5}, {1, 0.4}};
    const struct {
        const char* name;
        bool goldDifference;
        bool rates;
        std::vector<Chart> charts;
    } cases[] = {
        {"no samples: the waiting view", false, false, {}},
        {"only the gold difference: it and two empty charts", true, false,
         {Chart::goldDifference, Chart::csPerMinute, Chart::goldPerMinute}},
        {"no gold difference: CS over gold", false, true, {Chart::csPerMinute, Chart::goldPerMinute}},
        {"everything", true, true, {Chart::goldDifference, Chart::csPerMinute, Chart::goldPerMinute}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InGameStatsSnapshot value;
        if (c.goldDifference)
            value.goldDiffSamples = some;
        if (c.rates) {
            value.csPerMinuteSamples = some;
            value.goldPerMinuteSamples = some;
        }
        EXPECT_EQ(OverlayMiniGraphModel::charts(value), c.charts);
    }
    // Points keep their minute and value, negatives included.
    EXPECT_EQ(OverlayMiniGraphModel::points(some), (QVariantList{QPointF(0, -1.5), QPointF(1, 0.4)}));
}

namespace {

// Calls build() in the constructor, so it has run before a test body touches the hub. GoogleTest
// makes a new fixture object for each test, and the portrait test relies on that: it has to start
// without a Data Dragon snapshot.
class WidgetModelsTest : public hubtest::HubTest {
protected:
    WidgetModelsTest() { build(); }

    // Publishes a Data Dragon snapshot of version 14.1.1 that knows Ahri (103).
    void loadDataDragon()
    {
        vedaziv::RiotDataDragonSnapshot dataDragon;
        dataDragon.version = "14.1.1";
        // The one champion in the table. Any other id, such as the 999 used below, has no key and
        // therefore no portrait.
        dataDragon.championIndex.keysByID = {{103, "Ahri"}};
        // The lambda holds its own copy of the snapshot, so it can still be called after this
        // function has returned.
        sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [dataDragon] { return dataDragon; });
        // The answer has to be set before load() asks for it, and settle() has to run before the
        // check below looks for the result.
        hub->itemPriceCatalog()->load();
        settle();
        // A failed ASSERT returns from the function it stands in, so this helper must keep
        // returning void.
        ASSERT_TRUE(hub->itemPriceCatalog()->snapshot());
    }
};

// The defaults stand for data that has not arrived. Wins and losses are separate optionals, so a
// case can leave out just one of them.
ScoutedPlayer scouted(QString id, bool ally, std::optional<int> championId = std::nullopt,
                      std::optional<QString> tier = std::nullopt, std::optional<QString> division = std::nullopt,
                      std::optional<int> wins = std::nullopt, std::optional<int> losses = std::nullopt)
{
    ScoutedPlayer value;
    // Copied, not moved as the tier and division are, because the next line reads the id again.
    value.id = id;
    value.displayName = QStringLiteral("name-") + id;
    value.championId = championId;
    value.isAlly = ally;
    value.tier = std::move(tier);
    value.division = std::move(division);
    value.wins = wins;
    value.losses = losses;
    return value;
}

// Reduces a column to its ids, so one comparison covers who is in it and in which order.
std::vector<QString> ids(const std::vector<OverlayLoadingScoutModel::Row>& rows)
{
    std::vector<QString> out;
    for (const auto& row : rows)
        out.push_back(row.id);
    return out;
}

} // namespace

// Both conditions are needed: the loading phase and at least one player. Any other phase hides the
// scout even when players are known.
TEST_F(WidgetModelsTest, TheScoutShowsOnlyWhileLoadingWithPlayers)
{
    // Allies and enemies are mixed, so the checks after the loop show that splitting them into
    // columns leaves the order within each side alone.
    const std::vector<ScoutedPlayer> players{scouted("a", true), scouted("b", false), scouted("c", true),
                                             scouted("d", false), scouted("e", false)};
    const struct {
        GameLifecyclePhase phase;
        bool withPlayers;
        bool shown;
    } cases[] = {
        {GameLifecyclePhase::loading, true, true},       {GameLifecyclePhase::loading, false, false},
        {GameLifecyclePhase::inGame, true, false},       {GameLifecyclePhase::champSelect, true, false},
        {GameLifecyclePhase::idle, true, false},         {GameLifecyclePhase::postGame, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase.rawValue()) + (c.withPlayers ? " with players" : " empty"));
        const auto columns = OverlayLoadingScoutModel::columns(
            c.phase, c.withPlayers ? players : std::vector<ScoutedPlayer>{}, hub->itemPriceCatalog().get(), "en");
        EXPECT_EQ(columns.shown, c.shown);
        // A hidden scout must also hand out no rows, so players left over from loading do not
        // linger in the columns.
        if (!c.shown) {
            EXPECT_TRUE(columns.allies.empty());
            EXPECT_TRUE(columns.enemies.empty());
        }
    }
    // Both columns keep the hub's order.
    const auto columns =
        OverlayLoadingScoutModel::columns(GameLifecyclePhase::loading, players, hub->itemPriceCatalog().get(), "en");
    EXPECT_EQ(ids(columns.allies), (std::vector<QString>{"a", "c"}));
    EXPECT_EQ(ids(columns.enemies), (std::vector<QString>{"b", "d", "e"}));
    // Everyone allied: the enemy column is empty (its heading stands alone).
    const auto allied = OverlayLoadingScoutModel::columns(GameLifecyclePhase::loading, {scouted("a", true)},
                                                          hub->itemPriceCatalog().get(), "en");
    EXPECT_EQ(ids(allied.allies), (std::vector<QString>{"a"}));
    EXPECT_TRUE(allied.enemies.empty());
}

// The standing needs a tier, and its percentage needs both counts and at least one game: 11 wins
// of 20 games give 55 %, while 0 and 0 leave "Gold II" alone. The win-loss text needs just the two
// counts, so it appears without a tier and reads "0W 0L" for no games. An empty division leaves no
// gap after "Master".
TEST_F(WidgetModelsTest, TheScoutsStandingWinLossAndPortrait)
{
    const struct {
        const char* name;
        ScoutedPlayer player;
        std::optional<QString> standing;
        std::optional<QString> winLoss;
    } cases[] = {
        {"gold", scouted("a", true, 103, "GOLD", "II", 11, 9), QStringLiteral("Gold II \u00b7 55\u00a0%"),
         QStringLiteral("11W 9L")},
        {"master without a division", scouted("b", true, 103, "MASTER", "", 10, 10),
         QStringLiteral("Master \u00b7 50\u00a0%"), QStringLiteral("10W 10L")},
        {"no games", scouted("c", true, 103, "GOLD", "II", 0, 0), QStringLiteral("Gold II"), QStringLiteral("0W 0L")},
        {"no tier, counts known", scouted("d", true, 103, std::nullopt, std::nullopt, 5, 3), std::nullopt,
         QStringLiteral("5W 3L")},
        {"one count missing", scouted("e", true, 103, "GOLD", "II", 5, std::nullopt), QStringLiteral("Gold II"),
         std::nullopt},
        {"nothing arrived", scouted("f", true), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In German, with the no-break space before the sign.
        const auto columns = OverlayLoadingScoutModel::columns(GameLifecyclePhase::loading, {c.player},
                                                               hub->itemPriceCatalog().get(), "de");
        // An ASSERT, because the lines below index the first row and must not run on an empty
        // column.
        ASSERT_EQ(columns.allies.size(), 1u);
        EXPECT_EQ(columns.allies[0].standing, c.standing);
        EXPECT_EQ(columns.allies[0].winLoss, c.winLoss);
    }

    // The placeholder tile (an empty address) without a snapshot, a champion id or its key.
    const std::vector<ScoutedPlayer> players{scouted("known", true, 103), scouted("no-id", true),
                                             scouted("unknown-id", true, 999)};
    // Builds the columns anew on each call, so the same players can be looked at before and after
    // the catalog has its snapshot.
    const auto portraits = [&] {
        std::vector<QString> out;
        const auto columns =
            OverlayLoadingScoutModel::columns(GameLifecyclePhase::loading, players, hub->itemPriceCatalog().get(), "en");
        for (const auto& row : columns.allies)
            out.push_back(row.portrait.toString());
        return out;
    };
    // This has to come before loadDataDragon(): even the player with a known champion has no
    // portrait while there is no snapshot.
    EXPECT_EQ(portraits(), (std::vector<QString>{"", "", ""}));
    loadDataDragon();
    const auto loaded = portraits();
    // Compares just the end of the address, which holds the version and the champion key, and
    // leaves the host open.
    EXPECT_TRUE(loaded[0].endsWith("/cdn/14.1.1/img/champion/Ahri.png")) << loaded[0].toStdString();
    EXPECT_EQ(loaded[1], "");
    EXPECT_EQ(loaded[2], "");
}

namespace {

// The spells get the same name and number because the cases differ only in their ids. A missing
// ultimate cooldown stays nullopt, which the tracker test uses to make the ultimate's tile go
// away.
TrackedEnemy enemy(QString id, int level, std::vector<int> spells, std::optional<double> ultimate)
{
    TrackedEnemy value;
    value.id = id;
    value.summonerName = QStringLiteral("name-") + id;
    value.championName = QStringLiteral("Ahri");
    value.level = level;
    for (const int spell : spells)
        value.summonerSpells.push_back({spell, QStringLiteral("spell"), 300});
    value.ultimateCooldown = ultimate;
    return value;
}

// "4:3" for a cooling tile of spell 4 with 3 s left, "4" when ready, "R" for the ultimate.
std::vector<QString> tiles(const OverlaySpellTrackerModel::Row& row)
{
    std::vector<QString> out;
    for (const auto& tile : row.tiles) {
        // The spell id is read only for slots that are not the ultimate.
        QString text = tile.slot.isUltimate() ? QStringLiteral("R") : QString::number(tile.slot.spellId());
        if (!tile.ready)
            text += QStringLiteral(":") + tile.remaining;
        out.push_back(text);
    }
    return out;
}

} // namespace

// Marks are kept per enemy id and slot. A case picks up a mark by using the same id, and "fresh"
// has none. The remaining time is rounded to the nearest second, so 2.5 s reads "3" and 0.4 s
// reads "0" on a tile that is still cooling.
TEST(OverlaySpellTracker, TilesAndTheirCountdowns)
{
    vedaziv::SpellCooldownTracker tracker(1.0);
    // The time is passed in as a plain number, so the countdowns do not depend on how long the
    // test takes.
    const double now = 100;
    tracker.mark("flash-2.5", TrackedSpellSlot::summonerSpell(4), 2.5, now);
    tracker.mark("ignite-0.4", TrackedSpellSlot::summonerSpell(14), 0.4, now);
    // Marked 20 s in the past with 80 s to run, so 60 s are left and the tile reads "R:60".
    tracker.mark("ult-80", TrackedSpellSlot::ultimate(), 80, now - 20);
    // 10 s marked 10 s ago leaves exactly nothing, and that boundary counts as ready.
    tracker.mark("due", TrackedSpellSlot::summonerSpell(4), 10, now - 10);

    // The ultimate's tile needs level 6 and a known cooldown. A running mark does not bring it up:
    // "ult-80" is marked in all its cases, yet has no such tile at level 5 or without a cooldown.
    const struct {
        const char* name;
        TrackedEnemy enemy;
        std::vector<QString> tiles;
    } cases[] = {
        {"nothing marked: every tile ready", enemy("fresh", 6, {4, 14}, 80), {"4", "14", "R"}},
        {"2.5 s shows 3", enemy("flash-2.5", 3, {4, 14}, 80), {"4:3", "14"}},
        {"0.4 s shows 0", enemy("ignite-0.4", 3, {4, 14}, 80), {"4", "14:0"}},
        {"at its ready time the tile is ready", enemy("due", 3, {4}, std::nullopt), {"4"}},
        {"the ultimate from level 6", enemy("ult-80", 6, {4, 14}, 80), {"4", "14", "R:60"}},
        {"level 5: no ultimate tile", enemy("ult-80", 5, {4, 14}, 80), {"4", "14"}},
        {"no ultimate cooldown: no tile", enemy("ult-80", 11, {4, 14}, std::nullopt), {"4", "14"}},
        {"no spells: the ultimate alone", enemy("fresh", 6, {}, 80), {"R"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = OverlaySpellTrackerModel::rows({c.enemy}, tracker, now, "14.1.1");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(tiles(rows[0]), c.tiles);
    }

    // The enemies in the list's order, with their portraits and spell icons (none for an
    // id missing from the table, none without a version).
    const auto rows =
        OverlaySpellTrackerModel::rows({enemy("b", 1, {4, 9999}, std::nullopt), enemy("a", 1, {}, std::nullopt)},
                                       tracker, now, "14.1.1");
    ASSERT_EQ(rows.size(), 2u);
    // The ids run against the alphabet, so sorting by id would fail here.
    EXPECT_EQ(rows[0].id, "b");
    EXPECT_EQ(rows[1].id, "a");
    EXPECT_TRUE(rows[0].portrait.toString().endsWith("/cdn/14.1.1/img/champion/Ahri.png"));
    EXPECT_TRUE(rows[0].tiles[0].icon.toString().endsWith("/cdn/14.1.1/img/spell/SummonerFlash.png"))
        << rows[0].tiles[0].icon.toString().toStdString();
    EXPECT_TRUE(rows[0].tiles[1].icon.isEmpty());
    const auto unversioned = OverlaySpellTrackerModel::rows({enemy("b", 1, {4}, std::nullopt)}, tracker, now, "");
    EXPECT_TRUE(unversioned[0].portrait.isEmpty());
    EXPECT_TRUE(unversioned[0].tiles[0].icon.isEmpty());
}

// The tile names its slot as text, "spell." with the spell id or "ultimate", and clearing must hit
// that one slot of that one enemy.
TEST_F(WidgetModelsTest, ALongPressClearsTheTilesCooldownInTheHubsTracker)
{
    OverlaySpellTrackerModel model;
    model.setHub(hub.get());
    // Must be a reference: the checks have to read the tracker that the model changes through the
    // hub, not a copy.
    auto& tracker = hub->spellCooldownTracker();
    // Marked at 0 and read at 1, so each of these cooldowns would still be running. A slot that
    // reads as ready can only have been cleared.
    tracker.mark("e1", TrackedSpellSlot::summonerSpell(4), 300, 0);
    tracker.mark("e1", TrackedSpellSlot::ultimate(), 100, 0);
    tracker.mark("e2", TrackedSpellSlot::summonerSpell(4), 300, 0);

    model.clearCooldown("e1", "spell.4");
    EXPECT_TRUE(tracker.cooldown("e1", TrackedSpellSlot::summonerSpell(4), 1).isReady);
    // The two neighbours of the cleared slot, the same enemy's other slot and the same spell of
    // another enemy, must go on cooling.
    EXPECT_FALSE(tracker.cooldown("e1", TrackedSpellSlot::ultimate(), 1).isReady);
    EXPECT_FALSE(tracker.cooldown("e2", TrackedSpellSlot::summonerSpell(4), 1).isReady);
    model.clearCooldown("e1", "ultimate");
    EXPECT_TRUE(tracker.cooldown("e1", TrackedSpellSlot::ultimate(), 1).isReady);
    // A slot the tiles never name changes nothing.
    model.clearCooldown("e2", "spell.x");
    EXPECT_FALSE(tracker.cooldown("e2", TrackedSpellSlot::summonerSpell(4), 1).isReady);
}

// A countdown needs an ally who is dead and has time left. Respawn seconds on a living ally are
// ignored, and a dead one with 0 s gets none. The ultimate flag depends on the level alone, from 6
// on, dead or alive.
TEST(OverlayAllyTracker, RowsOfTheAllies)
{
    const auto ally = [](QString id, int level, bool dead, double respawn, PlayerRole role = PlayerRole::mid,
                         bool local = false) {
        AllySnapshot value;
        value.id = id;
        value.summonerName = QStringLiteral("name-") + id;
        value.championName = QStringLiteral("Ahri");
        value.role = role;
        value.level = level;
        value.isDead = dead;
        value.respawnSeconds = respawn;
        value.isLocalPlayer = local;
        return value;
    };
    // Seconds are rounded before they are split into minutes: 59.5 becomes 60 and reads "1:00",
    // not "0:60", and 65.4 becomes 65 and reads "1:05". An unknown role still gets a text key of
    // its own.
    const struct {
        const char* name;
        AllySnapshot ally;
        std::optional<QString> countdown;
        bool ultimate;
        QString roleKey;
    } cases[] = {
        {"dead, 65.4 s", ally("a", 6, true, 65.4), QStringLiteral("1:05"), true, "overlay.role.mid"},
        {"dead, 59.5 s", ally("b", 6, true, 59.5), QStringLiteral("1:00"), true, "overlay.role.mid"},
        {"dead, 0 s: the ultimate marker", ally("c", 6, true, 0), std::nullopt, true, "overlay.role.mid"},
        {"alive with respawn seconds", ally("d", 6, false, 30), std::nullopt, true, "overlay.role.mid"},
        {"level 5", ally("e", 5, false, 0, PlayerRole::support), std::nullopt, false, "overlay.role.support"},
        {"unknown role", ally("f", 1, false, 0, PlayerRole::unknown), std::nullopt, false, "overlay.role.unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = OverlayAllyTrackerModel::rows({c.ally}, "14.1.1");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].countdown, c.countdown);
        EXPECT_EQ(rows[0].ultimateUnlocked, c.ultimate);
        EXPECT_EQ(rows[0].roleKey, c.roleKey);
        EXPECT_EQ(rows[0].dead, c.ally.isDead);
        EXPECT_EQ(rows[0].level, QString::number(c.ally.level));
    }

    // The list's order (the local player is not moved), the portraits by version.
    const auto rows = OverlayAllyTrackerModel::rows(
        {ally("x", 12, false, 0), ally("me", 9, false, 0, PlayerRole::adc, true)}, "14.1.1");
    ASSERT_EQ(rows.size(), 2u);
    // The local player is second in the list and has the lower level, and stays second. The row is
    // marked by its flag, not by its place.
    EXPECT_EQ(rows[0].id, "x");
    EXPECT_FALSE(rows[0].localPlayer);
    EXPECT_TRUE(rows[1].localPlayer);
    EXPECT_TRUE(rows[0].portrait.toString().endsWith("/cdn/14.1.1/img/champion/Ahri.png"));
    EXPECT_TRUE(OverlayAllyTrackerModel::rows({ally("x", 1, false, 0)}, "")[0].portrait.isEmpty());
}
