// The objective timers and the minimap badges over the hub, on virtual time: first
// spawns, running and due timers, the camp buttons and enemy rows, the minimap square
// and the pit badges.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/widgets/OverlayCountdown.h"
#include "app/widgets/OverlayMinimapTimersModel.h"
#include "app/widgets/OverlayObjectiveTimersModel.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using namespace std::chrono_literals;
using json = nlohmann::json;
using vedaziv::JungleCamp;

namespace {

class TimersTest : public hubtest::HubTest {
protected:
    TimersTest() { build(true); }

    // One Live Client read at `gameTime` with these kills ({name, time}), then `after` of
    // wall time.
    void readGame(double gameTime, std::vector<std::pair<std::string, double>> kills = {},
                  std::chrono::milliseconds after = 0ms)
    {
        json events = json::array();
        int id = 0;
        for (const auto& [name, time] : kills)
            events.push_back({{"EventID", id++}, {"EventName", name}, {"EventTime", time}});
        const json document = {{"gameData", {{"gameTime", gameTime}}}, {"events", {{"Events", events}}}};
        vedaziv::LiveClientGameSnapshot snapshot;
        snapshot.response = vedaziv::LiveClientAllGameDataResponse::fromJson(document);
        sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [snapshot] { return snapshot; });
        hub->probeLiveClient();
        settle();
        scheduler.advance(after);
    }

    std::vector<std::pair<QString, QString>> objectives(double now)
    {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& row : OverlayObjectiveTimersModel::snapshot(*hub, now).objectives)
            out.emplace_back(row.id, countdownText(row.remaining) + (row.soon ? "!" : ""));
        return out;
    }
};

using Rows = std::vector<std::pair<QString, QString>>;

} // namespace

TEST_F(TimersTest, ObjectiveRows)
{
    // No game yet: every first spawn ahead, none soon; the camps show their check marks.
    auto start = OverlayObjectiveTimersModel::snapshot(*hub, 0);
    EXPECT_EQ(objectives(0), Rows({{"dragon", "5:00"}, {"voidgrubs", "8:00"}, {"herald", "15:00"}, {"baron", "20:00"}}));
    for (const auto& camp : start.camps)
        EXPECT_FALSE(camp.active) << camp.nameKey.toStdString();

    const struct {
        double now;
        Rows rows;
    } cases[] = {
        {299.6, {{"dragon", "0:00!"}, {"voidgrubs", "3:00"}, {"herald", "10:00"}, {"baron", "15:00"}}},
        {300, {{"voidgrubs", "3:00"}, {"herald", "10:00"}, {"baron", "15:00"}}},
        {450, {{"voidgrubs", "0:30!"}, {"herald", "7:30"}, {"baron", "12:30"}}},   // 30 s: soon
        {449.6, {{"voidgrubs", "0:30"}, {"herald", "7:30"}, {"baron", "12:30"}}},  // 30.4 s: not soon
        {480, {{"herald", "7:00"}, {"baron", "12:00"}}},
        {1200, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(objectives(c.now), c.rows);
        EXPECT_EQ(OverlayObjectiveTimersModel::snapshot(*hub, c.now).showsObjectiveWaiting, c.rows.empty());
    }
}

TEST_F(TimersTest, RunningAndDueTimers)
{
    // A dragon killed at 200 respawns at 500: its timer row replaces the first-spawn row.
    readGame(210, {{"DragonKill", 200}});
    EXPECT_EQ(objectives(210), Rows({{"voidgrubs", "4:30"}, {"herald", "11:30"}, {"baron", "16:30"}, {"dragon", "4:50"}}));
    // Due but still listed until the next read: 0:00 in the normal colours.
    readGame(499.6, {{"DragonKill", 200}}, 1000ms);
    EXPECT_EQ(objectives(hub->currentGameTimeSeconds()),
              Rows({{"herald", "6:39"}, {"baron", "11:39"}, {"dragon", "0:00"}}));
}

TEST_F(TimersTest, CampButtonsAndEnemyRows)
{
    // With a live game time, the first spawn counts down: gromp at 20 reads 0:47.
    readGame(20);
    auto snapshot = OverlayObjectiveTimersModel::snapshot(*hub, 20);
    ASSERT_EQ(snapshot.camps.size(), 7u);
    EXPECT_EQ(snapshot.camps[1].camp, JungleCamp::gromp);
    EXPECT_EQ(countdownText(snapshot.camps[1].remaining), "0:47");
    EXPECT_TRUE(snapshot.camps[1].active);

    OverlayObjectiveTimersModel model;
    model.setHub(hub.get());
    // A tap on an active first-spawn countdown starts the 135 s respawn instead.
    model.toggleCamp("gromp");
    const TrackedJungleCamp gromp{JungleCamp::gromp, JungleCampTerritory::ally};
    ASSERT_TRUE(hub->jungleCampRespawns().contains(gromp));
    EXPECT_DOUBLE_EQ(hub->jungleCampRespawns().at(gromp), 155);
    // A second tap clears it.
    model.toggleCamp("gromp");
    EXPECT_FALSE(hub->jungleCampRespawns().contains(gromp));

    // The respawn intervals.
    const struct {
        const char* camp;
        double interval;
    } intervals[] = {{"blueSentinel", 300}, {"murkWolves", 135}, {"raptors", 135}, {"redBrambleback", 300},
                     {"krugs", 135},        {"scuttler", 150}};
    for (const auto& c : intervals) {
        SCOPED_TRACE(c.camp);
        model.toggleCamp(c.camp);
        const TrackedJungleCamp tracked{*JungleCamp::fromRawValue(c.camp), JungleCampTerritory::ally};
        ASSERT_TRUE(hub->jungleCampRespawns().contains(tracked));
        EXPECT_DOUBLE_EQ(hub->jungleCampRespawns().at(tracked) - hub->currentGameTimeSeconds(), c.interval);
    }

    // Enemy rows: while their time is ahead, in TrackedJungleCamp::all's order.
    hub->markJungleCampCleared({JungleCamp::krugs, JungleCampTerritory::enemy});
    hub->markJungleCampCleared({JungleCamp::gromp, JungleCampTerritory::enemy});
    snapshot = OverlayObjectiveTimersModel::snapshot(*hub, 20);
    ASSERT_EQ(snapshot.enemies.size(), 2u);
    EXPECT_EQ(snapshot.enemies[0].camp.camp, JungleCamp::gromp);
    EXPECT_EQ(snapshot.enemies[1].camp.camp, JungleCamp::krugs);
    // Both respawn at 155: shown until then, gone when that time is reached.
    EXPECT_EQ(OverlayObjectiveTimersModel::snapshot(*hub, 154.9).enemies.size(), 2u);
    EXPECT_TRUE(OverlayObjectiveTimersModel::snapshot(*hub, 155).enemies.empty());
}

TEST_F(TimersTest, TheJungleHintFollowsTheVisionLoopOnTheClock)
{
    OverlayClock clock(&scheduler);
    OverlayObjectiveTimersModel model;
    model.setHub(hub.get());
    model.setClock(&clock);
    EXPECT_EQ(model.jungleHintKey(), "overlay.jungle.hint");
    vision->running = true; // not observable: the next tick sees it
    EXPECT_EQ(model.jungleHintKey(), "overlay.jungle.hint");
    scheduler.advance(1s);
    EXPECT_EQ(model.jungleHintKey(), "overlay.jungle.hint_auto");
}

TEST(OverlayMinimapRules, TheMinimapSquare)
{
    const struct {
        double width, height, scale;
        QRectF square;
    } cases[] = {
        {1920, 1080, 1.0, {1648, 808, 272, 272}},
        {1920, 1080, 0.5, {1784, 944, 136, 136}},
        {1920, 1080, 2.0, {1434, 594, 486, 486}},
        {1000, 100.5 / 0.252, 1.0, {899, 100.5 / 0.252 - 101, 101, 101}}, // 100.5 rounds up
        {800, 600, 0.3, {724.4, 524.4, 75.6, 75.6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const QRectF square = OverlayMinimapTimersModel::minimapSquare(c.width, c.height, c.scale);
        EXPECT_NEAR(square.width(), std::round(c.square.width()), 1e-9);
        EXPECT_NEAR(square.right(), c.width, 1e-9);
        EXPECT_NEAR(square.bottom(), c.height, 1e-9);
    }
}

TEST_F(TimersTest, ThePitBadges)
{
    const struct {
        double now;
        std::optional<QString> dragon;
        std::optional<QString> baron;
    } cases[] = {
        {0, "5:00", "8:00"},
        {600, std::nullopt, "5:00"},
        {1000, std::nullopt, "3:20"},
        {1200.5, std::nullopt, std::nullopt},
    };
    const auto text = [](std::optional<double> remaining) -> std::optional<QString> {
        return remaining ? std::optional(countdownText(*remaining)) : std::nullopt;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(text(OverlayMinimapTimersModel::dragonPitRemaining(hub->objectiveTimers(), c.now)), c.dragon);
        EXPECT_EQ(text(OverlayMinimapTimersModel::baronPitRemaining(hub->objectiveTimers(), c.now)), c.baron);
    }
    // A herald due at 1000 (killed at 640) still listed at 1000.5: the next first spawn,
    // the baron's; a baron timer then follows once the herald's is dropped.
    readGame(999.9, {{"HeraldKill", 640}}, 600ms);
    ASSERT_EQ(hub->objectiveTimers().size(), 1u);
    EXPECT_EQ(text(OverlayMinimapTimersModel::baronPitRemaining(hub->objectiveTimers(), 1000.5)), "3:20");
    EXPECT_EQ(text(OverlayMinimapTimersModel::baronPitRemaining(hub->objectiveTimers(), 1201)), std::nullopt);
}

TEST_F(TimersTest, CampBadgesOnTheMinimapScaleOfGameCfg)
{
    testsupport::TemporaryFolder folder;
    const auto config = folder.write("game.cfg", "[General]\nMinimapScale=2.0000\n");
    LeagueGameConfigFiles files;
    files.fixedFiles = {config};
    files.discovery.homeFolder = folder.path();
    files.discovery.processes = std::make_shared<testsupport::FakeProcessList>();
    OverlayMinimapTimersModel model(files, runner);
    settle();
    ASSERT_TRUE(model.configFilesResolved());
    model.setAreaWidth(1920);
    model.setAreaHeight(1080);
    model.setHub(hub.get());
    EXPECT_EQ(model.minimapSquare(), QRectF(1434, 594, 486, 486));

    readGame(600);
    hub->markJungleCampCleared({JungleCamp::gromp, JungleCampTerritory::enemy}); // 735
    scheduler.advance(104s);                                                      // 31 s left
    model.refresh();
    const auto badge = [&](const QString& id) {
        for (const auto& b : model.currentBadges())
            if (b.id == id)
                return std::optional(b);
        return std::optional<OverlayMinimapTimersModel::Badge>();
    };
    auto gromp = badge("enemy.gromp");
    ASSERT_TRUE(gromp);
    EXPECT_FALSE(gromp->soon);
    EXPECT_TRUE(gromp->enemy);
    // While the side is unknown, placed as for the blue team.
    const QPointF point = *TrackedJungleCamp::normalizedMinimapPoint(JungleCamp::gromp, JungleCampTerritory::enemy, true);
    EXPECT_NEAR(gromp->centre.x(), 1434 + 486 * point.x(), 1e-9);
    EXPECT_NEAR(gromp->centre.y(), 594 + 486 * point.y(), 1e-9);
    scheduler.advance(1s);
    model.refresh();
    EXPECT_TRUE(badge("enemy.gromp")->soon); // 30 s left
    scheduler.advance(30s);
    model.refresh();
    EXPECT_FALSE(badge("enemy.gromp")); // due: no badge
}

TEST_F(TimersTest, GameCfgIsReadOffTheMainThread)
{
    testsupport::TemporaryFolder folder;
    auto date = std::filesystem::file_time_type::clock::now() - 1h;
    const auto write = [&](const std::string& text) {
        const auto config = folder.write("game.cfg", text);
        date += 10s;
        std::filesystem::last_write_time(config, date);
        return config;
    };
    LeagueGameConfigFiles files;
    files.fixedFiles = {write("MinimapScale=2.0\n")};
    files.discovery.homeFolder = folder.path();
    files.discovery.processes = std::make_shared<testsupport::FakeProcessList>();
    OverlayMinimapTimersModel model(files, runner);
    model.setAreaWidth(1920);
    model.setAreaHeight(1080);
    // Until the first read has come back, the starting scale.
    EXPECT_EQ(model.minimapSquare(), QRectF(1648, 808, 272, 272));
    settle();
    EXPECT_EQ(model.minimapSquare(), QRectF(1434, 594, 486, 486));

    // A refresh only asks for a read; the square changes when the read comes back.
    write("MinimapScale=1.0\n");
    model.refresh();
    EXPECT_EQ(model.minimapSquare(), QRectF(1434, 594, 486, 486));
    settle();
    EXPECT_EQ(model.minimapSquare(), QRectF(1648, 808, 272, 272));

    // A refresh while a read is under way is not lost: one more read follows it.
    write("MinimapScale=2.0\n");
    model.refresh();
    write("MinimapScale=0.5\n");
    model.refresh();
    settle();
    EXPECT_EQ(model.minimapScale(), 0.5);
    EXPECT_EQ(model.minimapSquare(), QRectF(1784, 944, 136, 136));
}
