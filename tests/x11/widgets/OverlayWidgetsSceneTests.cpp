// The statistics, team gold, rates graph, loading scout and tracker widgets in a real Qt
// Quick scene over the hub fixture: a Live Client game with a lane opponent (who then
// leaves), the loading phase with scouted players, and the trackers' waiting states.
// Each loads without QML warnings and shows its key texts. And the status line with
// subtitles ordinary and long.

#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/models/ProfileModels.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/ui/LineChartItem.h"
#include "app/widgets/OverlayCanvasModel.h"
#include "app/widgets/OverlayWidgetTypes.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/QmlSceneFixture.h"

using namespace lumarok;
using json = nlohmann::json;

namespace {

// Ada (the local player, mid, ORDER) against Cy (mid, CHAOS) and Dee ten minutes in;
// without the opponents the Live Client lists only Ada's team.
vedaziv::LiveClientGameSnapshot laneGame(bool withOpponent, double gameTime = 600)
{
    // The base list holds only the ORDER side. Ada's 2 kills and Bo's 1 make the 3 team kills
    // behind her participation: 2 kills and 3 assists over 3 gives the 167% that the statistics
    // test expects.
    auto document = json::parse(R"({
      "activePlayer": {"summonerName": "Ada#EUW", "currentGold": 1200,
                       "scores": {"kills": 2, "deaths": 1, "assists": 3, "creepScore": 80}},
      "allPlayers": [
        {"summonerName": "Ada#EUW", "riotIdGameName": "Ada", "riotIdTagLine": "EUW", "championName": "Ahri",
         "team": "ORDER", "position": "MIDDLE", "level": 9,
         "scores": {"kills": 2, "deaths": 1, "assists": 3, "creepScore": 80}},
        {"summonerName": "Bo#EUW", "championName": "Lee Sin", "team": "ORDER", "position": "JUNGLE",
         "scores": {"kills": 1, "deaths": 0, "assists": 1, "creepScore": 60}}
      ],
      "events": {"Events": []}
    })");
    // Cy shares Ada's position on the other team, which makes Syndra the lane opponent. Dee stands
    // in the jungle and matters through the team sums: Cy's 1 kill and Dee's 4 make 5, so Cy's
    // participation is 1 of 5, or 20%.
    if (withOpponent) {
        document["allPlayers"].push_back(json::parse(R"(
          {"summonerName": "Cy#EUW", "championName": "Syndra", "team": "CHAOS", "position": "MIDDLE", "level": 8,
           "scores": {"kills": 1, "deaths": 2, "assists": 0, "creepScore": 70}})"));
        document["allPlayers"].push_back(json::parse(R"(
          {"summonerName": "Dee#EUW", "championName": "Jinx", "team": "CHAOS", "position": "JUNGLE",
           "scores": {"kills": 4, "deaths": 2, "assists": 0, "creepScore": 90}})"));
    }
    // The literal above has no gameData, and writing through the non-const operator[] creates the
    // object on the way. The time is in seconds: 600 is ten minutes, so Ada's 80 creeps are 8 a
    // minute.
    document["gameData"]["gameTime"] = gameTime;
    vedaziv::LiveClientGameSnapshot snapshot;
    snapshot.response = vedaziv::LiveClientAllGameDataResponse::fromJson(document);
    snapshot.activePlayerDetail = snapshot.response.activePlayer;
    // The optional can be dereferenced without a check because the document built here carries
    // allPlayers with and without the opponents. Removing that key from the literal would break
    // this line.
    snapshot.players = *snapshot.response.allPlayers;
    return snapshot;
}

// An empty championId stays empty in the result, which is how the loading test describes a player
// whose champion is not known.
vedaziv::GameflowPlayer lobbyPlayer(std::string puuid, std::string name, std::optional<std::int64_t> championId)
{
    vedaziv::GameflowPlayer value;
    value.puuid = std::move(puuid);
    value.gameName = std::move(name);
    value.championId = championId;
    return value;
}

// Joins the hub of the base fixture with a Qt Quick scene. A test loads one widget, changes what
// the SDK stubs answer, makes the hub read them and then looks at the texts and items of the
// scene. The scene is a member of this class and is therefore destroyed before the inherited hub,
// so the QML engine does not outlive the object its context property points to.
class WidgetScene : public hubtest::HubTest {
protected:
    WidgetScene()
    {
        widgets::registerTypes();
        // Must run before hub.get() below: the context property keeps the raw pointer it is given
        // at that moment, so a hub created later would not reach the QML.
        build();
        scene.engine().rootContext()->setContextProperty(QStringLiteral("riotGameDataCoordinator"), hub.get());
    }

    // The widget of that QML type in a card of the given size, over a canvas model on the hub.
    bool load(const char* widget, QSize size = QSize(360, 300))
    {
        // The widget name is pasted in as a QML type name, so it has to be one that the imports
        // above it resolve. The model's locale is bound to L.locale rather than set once, which
        // lets a test switch the language without loading the widget again.
        const QByteArray qml = QByteArray("import QtQuick\nimport Lumarok.Widgets 1.0\nimport \"qrc:/qml/widgets\"\n")
            + QStringLiteral("Item {\n  width: %1; height: %2\n").arg(size.width()).arg(size.height()).toUtf8()
            + "  OverlayCanvasModel { id: canvas; hub: riotGameDataCoordinator; locale: L.locale }\n  " + widget
            + " { objectName: \"widget\"; anchors.fill: parent; environment: canvas }\n}\n";
        return scene.loadComponent(qml, size);
    }

    // Plays one round of the live data: replace the answer, let the hub ask for it, then let the
    // scene follow. Calling it again with the other value makes the opponents appear or leave in a
    // widget that is already loaded.
    void readGame(bool withOpponent)
    {
        const auto snapshot = laneGame(withOpponent);
        // The snapshot is captured by value because the stub stays installed after this method
        // returns; a reference to the local would dangle on the next probe.
        sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [snapshot] { return snapshot; });
        hub->probeLiveClient();
        // The hub has to finish its work first, since the scene can only settle on values the hub
        // has already published.
        settle();
        scene.settle();
    }

    // Used as the message of failed checks, so that a missing text is reported together with what
    // the scene did show.
    QString joined() { return scene.visibleTexts().join(QStringLiteral(" | ")); }

    testsupport::QmlSceneFixture scene;
};

} // namespace

TEST_F(WidgetScene, TheStatsPanelComparesWithTheLaneOpponentUntilHeLeaves)
{
    ASSERT_TRUE(load("OverlayStatsPanelWidgetView"));
    // Before the game: the four plain cells of zeros.
    QStringList texts = scene.visibleTexts();
    // contains() on a string list compares whole entries, so this expects a text that is exactly
    // "STATISTICS", not one that merely includes it. The same holds for the other text checks on
    // these lists.
    EXPECT_TRUE(texts.contains("STATISTICS")) << joined().toStdString();
    EXPECT_TRUE(texts.contains("0 / 0 / 0"));
    // The participation cell belongs to the comparison with an opponent, so it must be missing
    // here, appear after the first reading and be missing again once the opponent has left.
    EXPECT_EQ(scene.findByObjectName("statsMetric.overlay.widget.stats.kp"), nullptr);
    EXPECT_EQ(scene.findByObjectName("statsBenchmark"), nullptr);

    readGame(true);
    // This reference serves the checks up to the next readGame(). The later checks ask the hub
    // again, because the reading changes the figures.
    const auto& stats = hub->inGameStats();
    ASSERT_EQ(stats.opponentChampionName, QString("Syndra"));
    texts = scene.visibleTexts();
    for (const char* text : {"vs. Syndra", "KDA", "CS/min", "Gold/min", "Gold", "Kill participation", "Level",
                             "CS/min against the role's benchmark"})
        EXPECT_TRUE(texts.contains(text)) << text << ": " << joined().toStdString();
    // The expected comparison is the hub's own string, so this checks that the widget shows it
    // unchanged and does not depend on how the hub formats it.
    EXPECT_TRUE(texts.contains(*stats.kdaComparisonDisplay)) << joined().toStdString();
    EXPECT_TRUE(texts.contains(*stats.levelComparisonDisplay));
    // Ada took part in 5 of her team's 3 kills, Cy in 1 of 5.
    EXPECT_TRUE(texts.contains("167% / 20%")) << joined().toStdString();
    auto* benchmark = scene.findByObjectName("statsBenchmarkValue");
    ASSERT_NE(benchmark, nullptr);
    ASSERT_TRUE(stats.csBenchmarkDifference);
    // The sign of the difference picks the colour: red below the benchmark, gold otherwise. A
    // difference of exactly zero takes the gold branch.
    EXPECT_EQ(benchmark->property("color").value<QColor>(),
              *stats.csBenchmarkDifference < 0 ? QColor::fromRgb(224, 97, 97) : QColor::fromRgb(200, 170, 110));
    scene.saveShot("overlay-stats-panel.png");

    // The opponent leaves: four cells again and no trailing text.
    readGame(false);
    // The list taken earlier is a copy and does not follow the scene, so it has to be read again
    // after each change.
    texts = scene.visibleTexts();
    EXPECT_FALSE(texts.contains("vs. Syndra")) << joined().toStdString();
    EXPECT_EQ(scene.findByObjectName("statsMetric.overlay.widget.stats.kp"), nullptr);
    EXPECT_EQ(scene.findByObjectName("statsMetric.overlay.widget.stats.level"), nullptr);
    EXPECT_TRUE(texts.contains(hub->inGameStats().kdaText())) << joined().toStdString() << " / "
                                                               << hub->inGameStats().kdaText().toStdString();

    // German follows the language, its percentages as the loading scout writes them.
    scene.setLocale(QStringLiteral("de"));
    // The opponent was removed above and has to come back, as the comparison texts exist only with
    // one.
    readGame(true);
    EXPECT_TRUE(scene.visibleTexts().contains("gegen Syndra")) << joined().toStdString();
    // The space before each percent sign is U+00A0. With whole entries compared, an ordinary space
    // in the widget's text would fail here although it looks the same on screen.
    EXPECT_TRUE(scene.visibleTexts().contains(QString::fromUtf8("167\u00a0% / 20\u00a0%"))) << joined().toStdString();
    scene.saveShot("overlay-stats-panel-de.png");
}

TEST_F(WidgetScene, TeamGoldShowsTheHubsComparisonAndTheDifferenceOfTheTotals)
{
    ASSERT_TRUE(load("OverlayTeamGoldWidgetView", QSize(300, 260)));
    QStringList texts = scene.visibleTexts();
    EXPECT_TRUE(texts.contains("TEAM GOLD")) << joined().toStdString();
    EXPECT_TRUE(texts.contains("0 / 0"));
    EXPECT_TRUE(texts.contains("Difference"));

    readGame(true);
    const auto& stats = hub->inGameStats();
    // Stops the test when there is no comparison, because the next check dereferences the
    // optional.
    ASSERT_TRUE(stats.teamGoldComparisonDisplay);
    texts = scene.visibleTexts();
    EXPECT_TRUE(texts.contains(*stats.teamGoldComparisonDisplay)) << joined().toStdString();
    // Own team minus enemy team, so the sign is seen from the local player's side. The totals come
    // from the hub and pass through the shared formatter, which keeps estimated amounts out of the
    // test as literals.
    const QString difference = formattedGoldDifference(stats.myTeamGold - stats.enemyTeamGold);
    EXPECT_TRUE(texts.contains(difference)) << difference.toStdString() << ": " << joined().toStdString();
    EXPECT_TRUE(texts.contains("Gold of all players, estimated from the game's live data."));
    scene.saveShot("overlay-team-gold.png");
}

TEST_F(WidgetScene, TheGraphWaitsThenDrawsItsThreeCharts)
{
    ASSERT_TRUE(load("OverlayMiniGraphWidgetView", QSize(320, 300)));
    EXPECT_TRUE(scene.visibleTexts().contains("Waiting for the first game minute")) << joined().toStdString();
    // While the graph waits, the chart item itself must be absent, not just empty.
    EXPECT_EQ(scene.findByObjectName("miniGraphChart.csPerMinute"), nullptr);

    readGame(true);
    EXPECT_FALSE(scene.visibleTexts().contains("Waiting for the first game minute"));
    const auto& stats = hub->inGameStats();
    // One reading of a game at ten minutes leaves exactly one sample. Each chart below is
    // therefore expected to hold a single point.
    ASSERT_EQ(stats.goldDiffSamples.size(), 1u);
    for (const char* chart : {"miniGraphChart.goldDifference", "miniGraphChart.csPerMinute",
                              "miniGraphChart.goldPerMinute"}) {
        // The cast gives null both when no item has that name and when the item is of another
        // type, so the following assertion covers both cases.
        auto* item = qobject_cast<LineChartItem*>(scene.findByObjectName(chart));
        ASSERT_NE(item, nullptr) << chart;
        EXPECT_EQ(item->height(), 64);
        EXPECT_EQ(item->points().size(), 1);
    }
    // The gold difference lies inside its chart's range.
    auto* gold = qobject_cast<LineChartItem*>(scene.findByObjectName("miniGraphChart.goldDifference"));
    // The sample exists because the count was asserted above, and the chart pointer was checked in
    // the loop under the same name. With a single point the range has to be widened around it or
    // at least touch it, which the two inclusive comparisons allow.
    const double value = stats.goldDiffSamples.front().value;
    EXPECT_LE(gold->yMinimum(), value);
    EXPECT_GE(gold->yMaximum(), value);
    auto* cs = scene.findByObjectName("miniGraphChart.csPerMinute");
    auto* goldPerMinute = scene.findByObjectName("miniGraphChart.goldPerMinute");
    // The tops must increase strictly: gold difference first, then creeps per minute, then gold
    // per minute. Charts laid over each other at the same height would fail.
    EXPECT_LT(testsupport::QmlSceneFixture::sceneRect(gold).top(), testsupport::QmlSceneFixture::sceneRect(cs).top());
    EXPECT_LT(testsupport::QmlSceneFixture::sceneRect(cs).top(),
              testsupport::QmlSceneFixture::sceneRect(goldPerMinute).top());
    scene.saveShot("overlay-mini-graph.png");
}

TEST_F(WidgetScene, TheLoadingScoutShowsBothTeamsOnlyWhileLoading)
{
    // Ada is signed in; her team is the first one.
    setClientRunning(true);
    auto profile = hubtest::snapshot();
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [profile] { return profile; });
    vedaziv::GameflowSession lobby;
    lobby.phase = "InProgress";
    lobby.gameData = vedaziv::GameflowGameData{};
    lobby.gameData->queue = vedaziv::GameflowQueue{420, "RANKED_SOLO_5x5"};
    // Ada's puuid here has to match the signed-in profile for the hub to take the first team as
    // her own. Bo has no champion id, so his row must appear without one.
    lobby.gameData->teamOne = std::vector{lobbyPlayer("puuid-ada", "Ada", 103), lobbyPlayer("p-bo", "Bo", std::nullopt)};
    lobby.gameData->teamTwo = std::vector{lobbyPlayer("p-cy", "Cy", 7), lobbyPlayer("p-dee", "Dee", 222)};
    sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, [lobby] { return lobby; });
    sdk.set<std::string>(sdk.gameflowPhase, [] { return std::string("InProgress"); });
    // The answer depends on the puuid, and the figures give the texts checked below: Ada's 11 wins
    // in 20 games are 55%, Cy's 10 in 20 are 50%. Bo and Dee take the last branch with no tier and
    // no games, which must read "Unranked" and "0W 0L".
    sdk.rankedStats = [](const std::string& puuid) {
        vedaziv::LCURankedStats stats;
        vedaziv::LCURankedQueue queue;
        queue.queueType = "ranked_solo_5x5";
        if (puuid == "puuid-ada") {
            queue.tier = "GOLD";
            queue.division = "II";
            queue.wins = 11;
            queue.losses = 9;
        } else if (puuid == "p-cy") {
            queue.tier = "MASTER";
            queue.division = "";
            queue.wins = 10;
            queue.losses = 10;
        } else {
            queue.wins = 0;
            queue.losses = 0;
        }
        stats.queues = std::vector{queue};
        return stats;
    };

    // The widget is loaded before the hub has probed anything, so the same instance is seen going
    // from hidden to shown and back to hidden.
    ASSERT_TRUE(load("OverlayLoadingScoutWidgetView", QSize(520, 240)));
    // Not loading yet: nothing at all, not even the card.
    EXPECT_TRUE(scene.visibleTexts().isEmpty()) << joined().toStdString();
    EXPECT_EQ(scene.findByObjectName("loadingScoutCard"), nullptr);

    // The steps build on each other and each is settled before the next: the client is probed,
    // then the game mode is refreshed, and only then is the phase worked out. At this point the
    // client reports a game in progress while this test has not yet supplied any live game, which
    // is what makes the phase loading.
    hub->probeLCU();
    settle();
    hub->refreshActiveGameMode();
    settle();
    hub->updateLifecyclePhase();
    settle();
    scene.settle();
    // An assertion rather than an expectation, since in any other phase the widget draws nothing
    // and every check below would fail for the wrong reason.
    ASSERT_EQ(hub->lifecyclePhase(), GameLifecyclePhase::loading);
    ASSERT_EQ(hub->loadingScoutPlayers().size(), 4u);
    const QStringList texts = scene.visibleTexts();
    for (const char* text : {"LOADING SCREEN", "Your team", "Enemies", "Ada", "Bo", "Cy", "Dee", "Gold II \u00b7 55%",
                             "11W 9L", "Master \u00b7 50%", "10W 10L", "Unranked", "0W 0L"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << ": " << joined().toStdString();
    // Columns: the own team left, the enemies right, each in the hub's order.
    const auto left = [&](const char* name) { return testsupport::QmlSceneFixture::sceneRect(scene.findByObjectName(name)); };
    // The helper returns the whole rectangle in scene coordinates despite its name. Comparing
    // top() checks the order of rows within a team, comparing left() checks which team has which
    // column.
    EXPECT_LT(left("scoutPlayer.puuid:puuid-ada").top(), left("scoutPlayer.puuid:p-bo").top());
    EXPECT_LT(left("scoutPlayer.puuid:puuid-ada").left(), left("scoutPlayer.puuid:p-cy").left());
    EXPECT_LT(left("scoutPlayer.puuid:p-cy").top(), left("scoutPlayer.puuid:p-dee").top());
    // Without a Data Dragon snapshot every portrait is the placeholder tile.
    EXPECT_NE(scene.findByObjectName("scoutPortraitPlaceholder"), nullptr);
    scene.saveShot("overlay-loading-scout.png");
    // German writes the rates as the statistics do, with a no-break space before the sign.
    scene.setLocale(QStringLiteral("de"));
    scene.settle();
    for (const char* text : {"Gold II \u00b7 55\u00a0%", "Master \u00b7 50\u00a0%"})
        EXPECT_TRUE(scene.visibleTexts().contains(QString::fromUtf8(text))) << text << ": " << joined().toStdString();
    scene.saveShot("overlay-loading-scout-de.png");
    scene.setLocale(QStringLiteral("en"));

    // The game starts: the widget draws nothing again.
    sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [] { return laneGame(true); });
    // Now that live data can be read, the same two calls move the phase on. The phase has to be
    // updated after the probe, as it is derived from what the probe found.
    hub->probeLiveClient();
    settle();
    hub->updateLifecyclePhase();
    settle();
    scene.settle();
    ASSERT_EQ(hub->lifecyclePhase(), GameLifecyclePhase::inGame);
    // The scene must be free of any text, not only of the players: the title and the card go as
    // well.
    EXPECT_TRUE(scene.visibleTexts().isEmpty()) << joined().toStdString();
}

TEST_F(WidgetScene, TheSpellTrackerWaitsForTheEnemies)
{
    ASSERT_TRUE(load("OverlaySpellTrackerWidgetView"));
    const QStringList texts = scene.visibleTexts();
    EXPECT_TRUE(texts.contains("SUMMONER SPELLS")) << joined().toStdString();
    EXPECT_TRUE(texts.contains("Waiting for the enemies"));
    // The waiting state must not bring along the hint about resetting an icon.
    EXPECT_FALSE(texts.contains("In edit mode, press and hold an icon to reset its cooldown."));
    scene.saveShot("overlay-spell-tracker.png");
}

TEST_F(WidgetScene, TheAllyTrackerWaitsForTheAllies)
{
    ASSERT_TRUE(load("OverlayAllyTrackerWidgetView"));
    const QStringList texts = scene.visibleTexts();
    EXPECT_TRUE(texts.contains("ALLIES")) << joined().toStdString();
    EXPECT_TRUE(texts.contains("Waiting for your allies"));
    scene.saveShot("overlay-ally-tracker.png");
}

TEST_F(WidgetScene, TheContainerBuildsTheWidgetOfEachKind)
{
    // Each row names the kind given to the container, the object name of the model expected inside
    // it and the title the widget shows. A null title stands for a widget that must show no text
    // at all.
    const struct {
        const char* kind;
        const char* model;
        const char* title;
    } cases[] = {
        {"statsPanel", "statsPanelModel", "STATISTICS"},
        {"teamGold", "teamGoldModel", "TEAM GOLD"},
        {"miniGraph", "miniGraphModel", "CS AND GOLD PER MINUTE"},
        {"spellTracker", "spellTrackerModel", "SUMMONER SPELLS"},
        {"allyTracker", "allyTrackerModel", "ALLIES"},
        // Outside the loading phase the scout is there but draws nothing.
        {"loadingScout", "loadingScoutModel", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QByteArray qml = QByteArray("import QtQuick\nimport Lumarok.Widgets 1.0\nimport \"qrc:/qml/widgets\"\n"
                                          "Item {\n  width: 360; height: 320\n"
                                          "  OverlayCanvasModel { id: canvas; hub: riotGameDataCoordinator; "
                                          "locale: L.locale }\n"
                                          "  OverlayWidgetContainerView { environment: canvas; kind: \"")
            + c.kind + "\"; layoutId: \"x\"; layoutWidth: 340; layoutHeight: 300 }\n}\n";
        ASSERT_TRUE(scene.loadComponent(qml, QSize(360, 320)));
        // findChild walks the QObject tree, so it also reaches objects that are not visual items.
        // Finding the model proves the right widget was built even for the scout, which has no
        // text to recognise it by.
        EXPECT_NE(scene.root()->findChild<QObject*>(QString::fromLatin1(c.model)), nullptr);
        const QStringList texts = scene.visibleTexts();
        if (c.title)
            EXPECT_TRUE(texts.contains(QString::fromLatin1(c.title))) << joined().toStdString();
        else
            EXPECT_TRUE(texts.isEmpty()) << joined().toStdString();
    }
}

// The objective timers in their container on canvases of several sizes, every camp
// running: the camp columns follow the room left below and beside the card's origin
// (fewest columns that fit the height, no more than fit the width), and where the room
// allows, the card ends within it.
TEST_F(WidgetScene, TheObjectiveTimersTakeTheCampColumnsTheRoomLeaves)
{
    // The game and the cleared camps are in place before a card is loaded, so each card below is
    // built with the timers already running.
    readGame(true);
    for (const auto& camp : TrackedJungleCamp::all())
        hub->markJungleCampCleared(camp);
    settle();
    // The height left is the canvas height less the origin and a margin of 16: 1000 - 16 - 16 =
    // 968 gives two columns, 688 - 336 - 16 = 336 gives three and 688 - 440 - 16 = 232 gives four.
    // The last row has the same 232 but a width of 16 + 404 + 16, which leaves 404 beside the
    // origin and holds the count at three.
    const struct {
        const char* name;
        QSize canvas;
        QPointF origin;
        int columns;
        bool fits;
    } cases[] = {
        {"a tall canvas", {1280, 1000}, {16, 16}, 2, true},
        {"the band at 720 px, under team gold", {860, 688}, {16, 336}, 3, true},
        {"little room below", {860, 688}, {16, 440}, 4, false},
        {"little room below, room for three columns beside", {16 + 404 + 16, 688}, {16, 440}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout size stays at 220 x 88 for all cases, so a different number of columns can
        // only come from the canvas and the origin.
        const QByteArray qml =
            QByteArray("import QtQuick\nimport Lumarok.Widgets 1.0\nimport \"qrc:/qml/widgets\"\n")
            + QStringLiteral("Item {\n  width: %1; height: %2\n").arg(c.canvas.width()).arg(c.canvas.height()).toUtf8()
            + "  OverlayCanvasModel { id: canvas; hub: riotGameDataCoordinator; locale: L.locale }\n"
            + QStringLiteral("  OverlayWidgetContainerView { objectName: \"card\"; environment: canvas; "
                             "kind: \"objectiveTimers\"; layoutId: \"x\"; originX: %1; originY: %2; "
                             "layoutWidth: 220; layoutHeight: 88 }\n}\n")
                  .arg(c.origin.x())
                  .arg(c.origin.y())
                  .toUtf8();
        ASSERT_TRUE(scene.loadComponent(qml, c.canvas));
        auto* card = scene.findByObjectName("card");
        ASSERT_NE(card, nullptr);
        auto* widget = card->property("widget").value<QQuickItem*>();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->property("campColumns").toInt(), c.columns);
        const QRectF frame = testsupport::QmlSceneFixture::sceneRect(card);
        // Where the room is too small the card may run past the canvas, so the outer margin of 16
        // is checked just for the cases marked as fitting.
        if (c.fits) {
            EXPECT_LE(frame.bottom(), c.canvas.height() - 16) << frame.bottom();
            EXPECT_LE(frame.right(), c.canvas.width() - 16) << frame.right();
        }
        // Checked for every case, including those that do not fit: whatever size the card takes,
        // its texts must paint inside its own padding of 16 on each side. The second call only
        // builds the failure message.
        EXPECT_TRUE(testsupport::QmlSceneFixture::textsPaintedOutside(card, frame.adjusted(16, 16, -16, -16)).isEmpty())
            << testsupport::QmlSceneFixture::textsPaintedOutside(card, frame.adjusted(16, 16, -16, -16))
                   .join(QStringLiteral("; "))
                   .toStdString();
    }
}

// The status line in its card of the default layout's width (240), in German, with the
// Live Client's champion named as ordinary champions are, at the champion name's bound in
// one word of wide letters, and a sentence too long for two lines: an ordinary line stays
// whole; a long one breaks between words where it can and inside a word where it must,
// takes at most two lines, ends the second with "…" and paints inside the card.
TEST(StatusLineScene, ALongSubtitleTakesThreeLinesAndElides)
{
    // No hub is needed here. The subtitle comes from a static function, and both the scene and the
    // texts are set to German so that they agree.
    testsupport::QmlSceneFixture scene(QStringLiteral("de"));
    // The card's height follows its implicit height, so it grows with the number of lines. The
    // subtitle is bound to a property of the root, which lets the loop below change it without
    // loading again.
    ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport \"qrc:/qml/widgets\"\n"
                                    "Item { id: root; width: 400; height: 300; property string subtitle\n"
                                    "  OverlayStatusTextWidgetView { objectName: \"card\"; x: 20; y: 20; width: 240;"
                                    " height: implicitHeight; title: \"Lumarok\"; subtitle: root.subtitle } }",
                                    QSize(400, 300)));
    // Only the active flag and the name are filled in; with both connections up this is enough for
    // the line that names the champion. The name is embedded in a German sentence, so the subtitle
    // is longer than the name alone.
    const auto champion = [](const QString& name) {
        InGameStatsSnapshot stats;
        stats.isActive = true;
        stats.championName = name;
        return OverlayCanvasModel::statusSubtitle(stats, RiotConnectionState::connected, RiotConnectionState::connected,
                                                  QStringLiteral("de"));
    };
    // The last field says whether the subtitle is expected to fit on one line uncut. The two names
    // at the limit consist of one repeated letter without a space, so they offer no word break,
    // while the long sentence offers many.
    const struct {
        const char* name;
        QString subtitle;
        bool whole;
    } cases[] = {
        {"an ordinary champion", champion(QStringLiteral("Nunu & Willump")), true},
        {"the waiting line", OverlayCanvasModel::statusSubtitle({}, RiotConnectionState::disconnected,
                                                                RiotConnectionState::disconnected, QStringLiteral("de")),
         true},
        {"a champion at its bound in wide letters", champion(QString(championNameLimit, QLatin1Char('W'))), false},
        {"a champion at its bound in Cyrillic", champion(QString(championNameLimit, QChar(0x0428))), false},
        {"a long sentence", champion(QStringLiteral("Ein sehr langer Name aus vielen kurzen Wörtern, der nicht auf drei "
                                                    "Zeilen passt, weil er immer weiter geht und noch mehr sagt, "
                                                    "und darum gekürzt wird")),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same card is used for all cases, so this also checks that the line returns to the
        // right state after a text of another length.
        scene.root()->setProperty("subtitle", c.subtitle);
        scene.settle();
        QQuickItem* card = scene.findByObjectName(QStringLiteral("card"));
        QQuickItem* line = scene.findByObjectName(QStringLiteral("overlayStatusSubtitle"));
        ASSERT_TRUE(card && line);
        // Eliding affects what is painted, not the property, so the full subtitle must still be
        // readable here even when it is shown cut.
        EXPECT_EQ(line->property("text").toString(), c.subtitle);
        EXPECT_LE(line->property("lineCount").toInt(), 3);
        // Checked in both directions: a text marked whole must not be cut, and one that is too
        // long must report that it was.
        EXPECT_EQ(line->property("truncated").toBool(), !c.whole);
        if (c.whole) {
            EXPECT_EQ(line->property("lineCount").toInt(), 1);
        }
        const QRectF cardRect = testsupport::QmlSceneFixture::sceneRect(card);
        const QRectF painted = testsupport::QmlSceneFixture::paintedRect(line);
        // The padding is 16 with one pixel of tolerance for the painted extent. The card spans x
        // from 20 to 260, so the text may paint from 35 to 245.
        EXPECT_GE(painted.left(), cardRect.left() + 16 - 1);
        EXPECT_LE(painted.right(), cardRect.right() - 16 + 1) << "the card ends at " << cardRect.right();
        // The card's height is not fixed, so this catches a card that did not grow along with its
        // lines.
        EXPECT_LE(painted.bottom(), cardRect.bottom() - 16 + 1) << "the card ends at " << cardRect.bottom();
        scene.saveShot(QStringLiteral("overlay-status-line-%1.png").arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
}
