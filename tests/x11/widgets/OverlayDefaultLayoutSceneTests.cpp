// The default layouts of both display modes on the real canvas, over the game window sizes
// users play at, in English and German, with the widgets as full as a game makes them (a
// lane opponent with the benchmark line, objective timers and every camp running; ten
// players on the loading screen). Every card the canvas places lies on the panel and
// paints all of its text inside its own box and the card's padding, none of it elided;
// the cards never cover each other, in play or edit mode, also with every kind switched
// on, in a game and while loading. In edit mode the banner covers no drawn card and no
// handle, and no text lies under a card's move badge or resize handle. A card that has
// nothing to show takes no room in play
// mode (without a compositing manager the panel is cut to the cards, and an empty one
// would be a dark rectangle over the game), but keeps its handles in edit mode, and there a
// real drag on what a card draws moves that card alone (an empty card moves by its handles
// only). A new user who picks the borderless mode gets its default layout through the real
// store. Every kind resized to its least size with the pointer, and the scout with ten
// players in one column, log no QML warning; a drag of the scout goes on to its release
// while the loading screen begins or ends.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include <QLineF>
#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/UserDefaults.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "app/overlay/OverlayWindowManager.h"
#include "app/widgets/OverlayCanvasModel.h"
#include "app/widgets/OverlayWidgetTypes.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/x11/widgets/OverlayCardTexts.h"

using namespace lumarok;
using json = nlohmann::json;

namespace {

using overlaycards::describe;
using overlaycards::handles;

// Ten minutes in: the local player against her lane opponent, a dragon taken at 8:20 and
// an inhibitor at 9:10, so that the objective list holds two first spawns and two timers.
vedaziv::LiveClientGameSnapshot busyGame()
{
    auto document = json::parse(R"({
      "activePlayer": {"summonerName": "Ada#EUW", "currentGold": 1200,
                       "scores": {"kills": 12, "deaths": 10, "assists": 13, "creepScore": 180}},
      "allPlayers": [
        {"summonerName": "Ada#EUW", "riotIdGameName": "Ada", "riotIdTagLine": "EUW", "championName": "Ahri",
         "team": "ORDER", "position": "MIDDLE", "level": 12,
         "scores": {"kills": 12, "deaths": 10, "assists": 13, "creepScore": 180}},
        {"summonerName": "Bo#EUW", "championName": "Lee Sin", "team": "ORDER", "position": "JUNGLE",
         "scores": {"kills": 1, "deaths": 0, "assists": 1, "creepScore": 60}},
        {"summonerName": "Cy#EUW", "championName": "Syndra", "team": "CHAOS", "position": "MIDDLE", "level": 11,
         "scores": {"kills": 10, "deaths": 12, "assists": 4, "creepScore": 170}},
        {"summonerName": "Dee#EUW", "championName": "Jinx", "team": "CHAOS", "position": "BOTTOM",
         "scores": {"kills": 4, "deaths": 2, "assists": 0, "creepScore": 90}}
      ],
      "events": {"Events": [
        {"EventID": 0, "EventName": "GameStart", "EventTime": 0.0},
        {"EventID": 1, "EventName": "DragonKill", "EventTime": 500.0, "KillerName": "Bo", "DragonType": "Fire"},
        {"EventID": 2, "EventName": "InhibKilled", "EventTime": 550.0, "KillerName": "Ada",
         "InhibKilled": "Barracks_T2_L1"}
      ]},
      "gameData": {"gameTime": 600.0, "gameMode": "CLASSIC"}
    })");
    vedaziv::LiveClientGameSnapshot snapshot;
    snapshot.response = vedaziv::LiveClientAllGameDataResponse::fromJson(document);
    snapshot.activePlayerDetail = snapshot.response.activePlayer;
    snapshot.players = *snapshot.response.allPlayers;
    return snapshot;
}

vedaziv::GameflowPlayer lobbyPlayer(const std::string& puuid, const std::string& name, std::int64_t championId)
{
    vedaziv::GameflowPlayer value;
    value.puuid = puuid;
    value.gameName = name;
    value.championId = championId;
    return value;
}

struct Canvas {
    OverlayDisplayMode mode;
    QSize gameWindow;
    // The panel over that window, in the window's coordinates, as the window manager
    // places it.
    QRect panel() const
    {
        return overlayPanelFrame(mode, QRectF(QPointF(0, 0), QSizeF(gameWindow)), std::nullopt);
    }
    std::string name() const { return std::string(toString(mode)) + " " + std::to_string(gameWindow.width()); }
    // As a parameterised test names it: "InFullscreenOver1280", "InTheBandOver2560".
    std::string testName() const
    {
        return (mode == OverlayDisplayMode::fullscreen ? "InFullscreenOver" : "InTheBandOver") +
               std::to_string(gameWindow.width());
    }
};

void PrintTo(const Canvas& canvas, std::ostream* out)
{
    *out << canvas.name();
}

const Canvas canvases[] = {
    {OverlayDisplayMode::fullscreen, {1280, 720}},  {OverlayDisplayMode::fullscreen, {1920, 1080}},
    {OverlayDisplayMode::fullscreen, {2560, 1440}}, {OverlayDisplayMode::borderless, {1280, 720}},
    {OverlayDisplayMode::borderless, {1920, 1080}}, {OverlayDisplayMode::borderless, {2560, 1440}},
};

const QString languages[] = {QStringLiteral("en"), QStringLiteral("de")};

class DefaultLayoutScene : public hubtest::HubTest {
protected:
    DefaultLayoutScene()
    {
        widgets::registerTypes();
        build();
    }
    ~DefaultLayoutScene() override
    {
        scene.reset();
        coordinator.reset();
    }

    // The default layout of the mode (with every kind the canvas places switched on when
    // `everyKind`), in a new scene in that language (the one before goes first, then its
    // coordinator).
    void launch(OverlayDisplayMode mode, bool everyKind, const QString& language)
    {
        auto widgets = OverlayConfiguration::defaultWidgets(mode);
        if (everyKind)
            for (auto& layout : widgets)
                layout.isEnabled = true;
        launchWith(mode, std::move(widgets), language);
    }

    // Those widget layouts, in a new scene in that language.
    void launchWith(OverlayDisplayMode mode, std::vector<OverlayWidgetLayout> widgets, const QString& language)
    {
        scene.reset();
        coordinator.reset();
        OverlayConfiguration stored;
        stored.displayMode = mode;
        stored.widgets = std::move(widgets);
        overlay.store->stored[mode] = stored;

        coordinator = std::make_unique<OverlayCoordinator>(
            overlay.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>()), hub.get());
        coordinator->launchOverlay(mode);
        settle();
        scene = std::make_unique<testsupport::QmlSceneFixture>(language);
        auto* context = scene->engine().rootContext();
        context->setContextProperty(QStringLiteral("riotGameDataCoordinator"), hub.get());
        context->setContextProperty(QStringLiteral("overlayPanelComposited"), false);
        context->setContextProperty(QStringLiteral("overlayCoordinator"), coordinator.get());
    }

    // The panel where the window manager puts it over a stand-in of the game window.
    bool load(const Canvas& canvas)
    {
        const QRect panel = canvas.panel();
        return scene->loadComponent(
            QStringLiteral("import QtQuick\nimport \"qrc:/qml/overlay\"\n"
                           "Item {\n"
                           "  width: %5; height: %6\n"
                           "  Rectangle { anchors.fill: parent; gradient: Gradient {\n"
                           "    GradientStop { position: 0; color: \"#4d6b4a\" }\n"
                           "    GradientStop { position: 0.6; color: \"#37503f\" }\n"
                           "    GradientStop { position: 1; color: \"#2a3b44\" } } }\n"
                           "  OverlayRootView { x: %1; y: %2; width: %3; height: %4 }\n"
                           "}")
                .arg(panel.x())
                .arg(panel.y())
                .arg(panel.width())
                .arg(panel.height())
                .arg(canvas.gameWindow.width())
                .arg(canvas.gameWindow.height())
                .toUtf8(),
            canvas.gameWindow);
    }

    void signIn()
    {
        setClientRunning(true);
        auto profile = hubtest::snapshot();
        sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot,
                                                                      [profile] { return profile; });
    }

    void playBusyGame()
    {
        signIn();
        scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
        sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [] { return busyGame(); });
        hub->probeLCU();
        settle();
        hub->refreshActiveGameMode();
        hub->probeLiveClient();
        settle();
        hub->updateLifecyclePhase();
        settle();
        ASSERT_EQ(hub->lifecyclePhase(), GameLifecyclePhase::inGame);
        ASSERT_EQ(hub->activeGameMode(), ActiveGameMode::league);
        ASSERT_TRUE(hub->inGameStats().opponentChampionName);
        ASSERT_TRUE(hub->inGameStats().csBenchmarkDifference);
        ASSERT_EQ(hub->objectiveTimers().size(), 2u);
        // Every camp taken: the objective timers at their fullest.
        for (const auto& camp : TrackedJungleCamp::all())
            hub->markJungleCampCleared(camp);
        settle();
    }

    // The hub reads the League client's phase and game mode as its loops would.
    void followTheLeagueClient()
    {
        hub->probeLCU();
        settle();
        hub->refreshActiveGameMode();
        settle();
        hub->updateLifecyclePhase();
        settle();
    }

    // Champion select of a League game: the loading scout has nothing to show yet.
    void enterChampSelect()
    {
        signIn();
        scriptLeague("ChampSelect", 420, "RANKED_SOLO_5x5");
        followTheLeagueClient();
        ASSERT_EQ(hub->lifecyclePhase(), GameLifecyclePhase::champSelect);
        ASSERT_EQ(hub->activeGameMode(), ActiveGameMode::league);
    }

    // A TFT game: the canvas places the composition panel alone.
    void playTftGame()
    {
        signIn();
        scriptLeague("InProgress", 1100, "RANKED_TFT");
        followTheLeagueClient();
        ASSERT_EQ(hub->activeGameMode(), ActiveGameMode::tft);
    }

    // Ten players on the loading screen, every one of them ranked; with `oneTeam` all ten
    // in the local player's team (one column of the scout).
    void loadTenPlayers(bool oneTeam = false)
    {
        signIn();
        vedaziv::GameflowSession lobby;
        lobby.phase = "InProgress";
        lobby.gameData = vedaziv::GameflowGameData{};
        lobby.gameData->queue = vedaziv::GameflowQueue{420, "RANKED_SOLO_5x5"};
        std::vector<vedaziv::GameflowPlayer> one{lobbyPlayer("puuid-ada", "Ada", 103)};
        std::vector<vedaziv::GameflowPlayer> two;
        for (int i = 1; i < 5; ++i)
            one.push_back(lobbyPlayer("p-one-" + std::to_string(i), "A rather long player name " + std::to_string(i),
                                      i));
        for (int i = 0; i < 5; ++i)
            (oneTeam ? one : two)
                .push_back(lobbyPlayer("p-two-" + std::to_string(i), (oneTeam ? "Ally " : "Enemy ") + std::to_string(i),
                                       10 + i));
        lobby.gameData->teamOne = one;
        lobby.gameData->teamTwo = two;
        sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, [lobby] { return lobby; });
        sdk.set<std::string>(sdk.gameflowPhase, [] { return std::string("InProgress"); });
        sdk.rankedStats = [](const std::string&) {
            vedaziv::LCURankedStats stats;
            vedaziv::LCURankedQueue queue;
            queue.queueType = "ranked_solo_5x5";
            queue.tier = "GRANDMASTER";
            queue.division = "";
            queue.wins = 123;
            queue.losses = 118;
            stats.queues = std::vector{queue};
            return stats;
        };
        followTheLeagueClient();
        ASSERT_EQ(hub->lifecyclePhase(), GameLifecyclePhase::loading);
        ASSERT_EQ(hub->loadingScoutPlayers().size(), 10u);
    }

    // Every placed card shows text, all of it painted inside its own box and the card's
    // padding and none of it elided, and in edit mode none of it under its handles; with
    // `apart`, every card lies on the panel and no two cover each other (nor a card the
    // handles of one that has nothing to show).
    void expectEveryCardFits(const std::string& state, const Canvas& canvas, bool apart)
    {
        auto* cards = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayCards"));
        ASSERT_NE(cards, nullptr);
        const QRectF panel(canvas.panel());
        std::vector<std::pair<QString, QRectF>> placed;
        for (QQuickItem* card : cards->childItems()) {
            if (!card->isVisible() || !card->property("kind").isValid())
                continue;
            const QString kind = card->property("kind").toString();
            SCOPED_TRACE(state + " " + kind.toStdString());
            const QRectF frame = testsupport::QmlSceneFixture::sceneRect(card);
            // A card with nothing to show draws only its handles (in edit mode): those are
            // what must stay apart from the other cards.
            const auto* shown = card->property("widget").value<QQuickItem*>();
            if (shown && shown->property("hasContent").isValid() && !shown->property("hasContent").toBool()) {
                for (const QRectF& handle : handles(card))
                    placed.emplace_back(kind + QStringLiteral(" (handle)"), handle);
            } else {
                placed.emplace_back(kind, frame);
            }
            if (apart)
                EXPECT_TRUE(panel.contains(frame)) << describe(frame) << " on the panel " << describe(panel);
            std::vector<QQuickItem*> texts;
            overlaycards::visibleTexts(card, texts);
            // A card with nothing to show is placed only in edit mode, for its handles.
            if (!shown || shown->property("hasContent").toBool() || !shown->property("hasContent").isValid())
                EXPECT_FALSE(texts.empty()) << "a card without anything to show";
            for (const QString& problem : overlaycards::textsOutsideTheirBoxes(card))
                ADD_FAILURE() << problem.toStdString();
            expectTextsClearOfHandles(card);
        }
        EXPECT_FALSE(placed.empty());
        if (!apart)
            return;
        for (std::size_t i = 0; i < placed.size(); ++i)
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(placed[i].second.intersects(placed[j].second))
                    << state << ": " << placed[i].first.toStdString() << " " << describe(placed[i].second)
                    << " and " << placed[j].first.toStdString() << " " << describe(placed[j].second);
    }

    // In edit mode no text the card paints (its charts' labels included) lies under its
    // move badge or its resize handle.
    static void expectTextsClearOfHandles(QQuickItem* card)
    {
        for (const QString& problem : overlaycards::textsUnderHandles(card))
            ADD_FAILURE() << problem.toStdString();
    }

    // The edit banner lies on the panel and covers no card that draws anything and no
    // card's handles (the cards are in front of it).
    void expectBannerClear(const std::string& state, const Canvas& canvas)
    {
        SCOPED_TRACE(state);
        auto* banner = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayEditBanner"));
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(banner->isVisible());
        const QRectF at = testsupport::QmlSceneFixture::sceneRect(banner);
        EXPECT_TRUE(QRectF(canvas.panel()).contains(at)) << describe(at);
        auto* cards = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayCards"));
        ASSERT_NE(cards, nullptr);
        for (QQuickItem* card : cards->childItems()) {
            if (!card->isVisible() || !card->property("kind").isValid())
                continue;
            const std::string kind = card->property("kind").toString().toStdString();
            const auto* widget = card->property("widget").value<QQuickItem*>();
            const bool draws = !widget || !widget->property("hasContent").isValid() ||
                               widget->property("hasContent").toBool();
            const QRectF frame = testsupport::QmlSceneFixture::sceneRect(card);
            if (draws)
                EXPECT_FALSE(at.intersects(frame)) << "the banner " << describe(at) << " over " << kind << " "
                                                   << describe(frame);
            for (const QRectF& handle : handles(card))
                EXPECT_FALSE(at.intersects(handle)) << "the banner " << describe(at) << " over a handle of " << kind
                                                    << " " << describe(handle);
        }
    }

    void shot(const Canvas& canvas, const QString& language, const char* state)
    {
        if (canvas.gameWindow.width() == 1920)
            return;
        scene->saveShot(QStringLiteral("overlay-default-%1-%2-%3-%4.png")
                            .arg(QString::fromLatin1(toString(canvas.mode)))
                            .arg(canvas.gameWindow.width())
                            .arg(language)
                            .arg(QString::fromLatin1(state)));
    }

    // In edit mode with every kind switched on (after the scene's play-mode checks): every
    // card lies on the panel and shows all of its content with no text under its handles,
    // and the banner covers no card and no handle.
    void expectEveryKindInEditMode(const std::string& state, const Canvas& canvas, const QString& language,
                                   const char* shotName)
    {
        coordinator->toggleEditMode();
        scene->settle();
        expectEveryCardFits(state, canvas, true);
        auto* cards = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayCards"));
        ASSERT_NE(cards, nullptr);
        for (QQuickItem* card : cards->childItems())
            if (card->isVisible() && card->property("kind").isValid())
                EXPECT_TRUE(QRectF(canvas.panel()).contains(testsupport::QmlSceneFixture::sceneRect(card)))
                    << state << ": " << card->property("kind").toString().toStdString() << " "
                    << describe(testsupport::QmlSceneFixture::sceneRect(card)) << " off the panel";
        expectBannerClear(state, canvas);
        shot(canvas, language, shotName);
    }

    // The container of that kind, shown or not.
    QQuickItem* container(const QString& kind)
    {
        auto* cards = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayCards"));
        for (QQuickItem* card : cards ? cards->childItems() : QList<QQuickItem*>())
            if (card->property("kind").toString() == kind)
                return card;
        return nullptr;
    }

    testsupport::FakeOverlayParts overlay;
    std::unique_ptr<OverlayCoordinator> coordinator;
    std::unique_ptr<testsupport::QmlSceneFixture> scene;
};

} // namespace

// Each canvas is a test of its own (in both languages), so that each stays well inside the
// time a single test is given on a slow machine.
class DefaultLayoutCanvasScene : public DefaultLayoutScene, public testing::WithParamInterface<Canvas> {};

TEST_P(DefaultLayoutCanvasScene, EveryCardOfTheDefaultLayoutsShowsAllItsContentInAGame)
{
    const Canvas& canvas = GetParam();
    playBusyGame();
    for (const QString& language : languages) {
        SCOPED_TRACE(canvas.name() + " " + language.toStdString());
        launch(canvas.mode, false, language);
        ASSERT_TRUE(load(canvas));
        expectEveryCardFits("in game", canvas, true);
        // The loading scout has nothing to show in a game: no card, no room in play mode.
        auto* scout = container(QStringLiteral("loadingScout"));
        ASSERT_NE(scout, nullptr);
        EXPECT_FALSE(scout->isVisible());
        shot(canvas, language, "play");

        // In edit mode it is there with its handles, to be moved like every other widget,
        // and no card covers another one's handles.
        coordinator->toggleEditMode();
        scene->settle();
        EXPECT_TRUE(scout->isVisible());
        auto* handle = scout->findChild<QQuickItem*>(QStringLiteral("widgetResizeHandle"));
        ASSERT_NE(handle, nullptr);
        EXPECT_TRUE(handle->isVisible());
        expectEveryCardFits("in game, edit mode", canvas, true);
        expectBannerClear("in game, edit mode", canvas);
        shot(canvas, language, "edit");
        coordinator->toggleEditMode();
        scene->settle();
        EXPECT_FALSE(scout->isVisible());

        // Every kind switched on: each shows all of its content, on the panel, apart
        // from the others (in the borderless band at 720 px the objective timers need
        // more camp columns to stay on it).
        launch(canvas.mode, true, language);
        ASSERT_TRUE(load(canvas));
        expectEveryCardFits("in game, every kind", canvas, true);
        shot(canvas, language, "everykind");
        expectEveryKindInEditMode("in game, every kind, edit mode", canvas, language, "everykind-edit");
    }
}

// On the loading screen as in a game above: the default layout in play mode, then every
// kind switched on in play and in edit mode (the cards on the panel, no text under a
// handle, the banner over no card and no handle).
TEST_P(DefaultLayoutCanvasScene, EveryCardOfTheDefaultLayoutsShowsAllItsContentWhileLoading)
{
    const Canvas& canvas = GetParam();
    loadTenPlayers();
    for (const QString& language : languages) {
        SCOPED_TRACE(canvas.name() + " " + language.toStdString());
        launch(canvas.mode, false, language);
        ASSERT_TRUE(load(canvas));
        expectEveryCardFits("loading", canvas, true);
        auto* scout = container(QStringLiteral("loadingScout"));
        ASSERT_NE(scout, nullptr);
        EXPECT_TRUE(scout->isVisible());
        shot(canvas, language, "loading");

        // Every kind switched on: the objective timers show while the game loads too,
        // apart from the scout and every other card.
        launch(canvas.mode, true, language);
        ASSERT_TRUE(load(canvas));
        expectEveryCardFits("loading, every kind", canvas, true);
        shot(canvas, language, "loading-everykind");
        expectEveryKindInEditMode("loading, every kind, edit mode", canvas, language, "loading-everykind-edit");
    }
}

INSTANTIATE_TEST_SUITE_P(ModeAndCanvas, DefaultLayoutCanvasScene, testing::ValuesIn(canvases),
                         [](const testing::TestParamInfo<Canvas>& info) { return info.param.testName(); });

// Cards of every kind at the least size of their kind (which their content grows), side by
// side, on the loading screen and in a game, in both languages: in play and in edit mode
// every text is painted whole inside its box, its tile and the card's padding (no elided
// title, no label past its tile), and in edit mode none lies under a handle.
TEST_F(DefaultLayoutScene, AtTheLeastSizeOfTheirKindEveryTextFitsItsBoxAndTheHandlesLeaveItClear)
{
    const Canvas canvas{OverlayDisplayMode::fullscreen, {2560, 1440}};
    const OverlayWidgetKind kinds[] = {OverlayWidgetKind::statusText, OverlayWidgetKind::statsPanel,
                                       OverlayWidgetKind::miniGraph,  OverlayWidgetKind::teamGold,
                                       OverlayWidgetKind::objectiveTimers, OverlayWidgetKind::loadingScout};
    std::vector<OverlayWidgetLayout> widgets;
    double x = 16;
    for (const OverlayWidgetKind kind : kinds) {
        const QSizeF least = OverlayCanvasModel::clampedSize(kind, 0, 0);
        widgets.push_back({QUuid::createUuid(), kind, x, 16, least.width(), least.height(), true});
        // Room for the objective timers' two camp columns, which widen them past their least.
        x += std::max(least.width(), 300.0) + 16;
    }
    for (const bool loading : {true, false}) {
        if (loading) {
            loadTenPlayers();
        } else {
            // Twelve camps running, so that the last row of camp buttons is full in any
            // number of columns.
            playBusyGame();
            for (const auto camp : {vedaziv::JungleCamp::gromp, vedaziv::JungleCamp::krugs})
                hub->clearJungleCampTimer({camp, JungleCampTerritory::enemy});
            settle();
        }
        for (const QString& language : languages) {
            launchWith(canvas.mode, widgets, language);
            ASSERT_TRUE(load(canvas));
            for (const bool editing : {false, true}) {
                SCOPED_TRACE((loading ? "loading " : "in game ") + language.toStdString() +
                             (editing ? " edit mode" : " play mode"));
                if (editing) {
                    coordinator->toggleEditMode();
                    scene->settle();
                }
                auto* cards = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayCards"));
                ASSERT_NE(cards, nullptr);
                int checked = 0;
                for (QQuickItem* card : cards->childItems()) {
                    if (!card->isVisible() || !card->property("kind").isValid())
                        continue;
                    SCOPED_TRACE(card->property("kind").toString().toStdString());
                    ++checked;
                    for (const QString& problem : overlaycards::textsOutsideTheirBoxes(card))
                        ADD_FAILURE() << problem.toStdString();
                    expectTextsClearOfHandles(card);
                }
                // Every kind on the loading screen; in a game, all but the scout in play mode.
                EXPECT_EQ(checked, loading || editing ? 6 : 5);
                scene->saveShot(QStringLiteral("overlay-least-size-%1-%2-%3.png")
                                    .arg(QLatin1String(loading ? "loading" : "game"), language,
                                         QLatin1String(editing ? "edit" : "play")));
            }
        }
    }
}

// A statistics card stored at 160 px, the least width of its kind, in a layout that is
// otherwise the mode's default: at the right end of the band, between the status and the
// graph in a row across the band, and at the right edge of the screen in fullscreen. In a
// game, in both languages, in play and edit mode, it is drawn as wide as stored: every
// card lies on the panel, no two drawn cards (nor a card and the handles of one with
// nothing to show) cover each other, and every text is whole in its box and on one line
// where it is a value.
TEST_F(DefaultLayoutScene, AStatisticsCardStoredAtItsLeastWidthStaysOnThePanelAndClearOfItsNeighbours)
{
    playBusyGame();
    struct Case {
        const char* name;
        Canvas canvas;
        // The places of the kinds that the case moves, the default layout's elsewhere.
        std::map<OverlayWidgetKind, QRectF> moved;
    };
    const auto stats = OverlayWidgetKind::statsPanel;
    const Case cases[] = {
        {"band-right", {OverlayDisplayMode::borderless, {1280, 720}}, {{stats, {684, 16, 160, 120}}}},
        {"band-row",
         {OverlayDisplayMode::borderless, {1280, 720}},
         {{OverlayWidgetKind::statusText, {16, 16, 240, 88}},
          {stats, {264, 16, 160, 120}},
          {OverlayWidgetKind::miniGraph, {432, 16, 320, 88}}}},
        {"fullscreen-right", {OverlayDisplayMode::fullscreen, {1280, 720}}, {{stats, {1104, 64, 160, 300}}}},
    };
    for (const Case& c : cases) {
        auto widgets = OverlayConfiguration::defaultWidgets(c.canvas.mode);
        for (auto& layout : widgets)
            if (const auto place = c.moved.find(layout.kind); place != c.moved.end()) {
                layout.originX = place->second.x();
                layout.originY = place->second.y();
                layout.width = place->second.width();
                layout.height = place->second.height();
            }
        for (const QString& language : languages) {
            SCOPED_TRACE(std::string(c.name) + " " + language.toStdString());
            launchWith(c.canvas.mode, widgets, language);
            ASSERT_TRUE(load(c.canvas));
            auto* card = container(QStringLiteral("statsPanel"));
            ASSERT_NE(card, nullptr);
            for (const bool editing : {false, true}) {
                if (editing) {
                    coordinator->toggleEditMode();
                    scene->settle();
                }
                const std::string state = editing ? "edit mode" : "play mode";
                EXPECT_EQ(testsupport::QmlSceneFixture::sceneRect(card).width(), 160) << state;
                expectEveryCardFits(state, c.canvas, true);
                scene->saveShot(QStringLiteral("overlay-narrow-statistics-%1-%2-%3.png")
                                    .arg(QLatin1String(c.name), language, QLatin1String(editing ? "edit" : "play")));
            }
        }
    }
}

// In edit mode with every kind switched on, in both modes over the least and a large game
// window: while the game loads (every card has something to show) and in a game (the
// loading scout has nothing to show, and its frame lies over other cards in the band), a
// real drag that starts on what a card draws moves that card and no other, and only its
// stored layout changes. Where an empty card's frame covers another card, the drag starts
// there. The empty card takes the pointer only on its handles: a drag on its move badge
// moves it, one on its resize handle resizes it, one on the rest of its frame does nothing.
// A move that would take a card past the panel's edge stops there: the cards each case
// names, and no other, are stored at the edge. Each phase, mode and canvas is a test of
// its own, so that each stays well inside the time a single test is given on a slow
// machine.
struct DragCase {
    const char* name;
    bool loading;
    Canvas canvas;
    // The kinds whose move by the drag would take them past the panel's edge.
    std::vector<QString> heldAtTheEdge;
    // Whether the empty scout's frame lies over another card, so that some drags start there.
    bool anEmptyFrameCoversACard;
};

void PrintTo(const DragCase& c, std::ostream* out)
{
    *out << c.name;
}

class DefaultLayoutDragScene : public DefaultLayoutScene, public testing::WithParamInterface<DragCase> {
protected:
    // Set when a drag started on a card under an empty card's frame.
    bool anEmptyFrameCoveredACard = false;

    void dragEachCardAlone(bool loading, const Canvas& canvas, const std::vector<QString>& heldAtTheEdge)
    {
        const QPointF by(36, 24);
        // The screen of the test's X server: the pointer reaches no farther.
        const QRectF screen(0, 0, 1920, 1080);
        const QRectF panel(canvas.panel());
        if (loading)
            loadTenPlayers();
        else
            playBusyGame();
        const std::string where = (loading ? "loading, " : "in game, ") + canvas.name();
        SCOPED_TRACE(where);
        launch(canvas.mode, true, QStringLiteral("en"));
        ASSERT_TRUE(load(canvas));
        coordinator->toggleEditMode();
        scene->settle();
        auto* cards = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayCards"));
        ASSERT_NE(cards, nullptr);

        struct Card {
            QQuickItem* item;
            QString kind;
            bool empty;
        };
        std::vector<Card> placed;
        for (QQuickItem* card : cards->childItems()) {
            if (!card->isVisible() || !card->property("kind").isValid())
                continue;
            const auto* widget = card->property("widget").value<QQuickItem*>();
            const bool empty = widget && widget->property("hasContent").isValid() &&
                               !widget->property("hasContent").toBool();
            placed.push_back({card, card->property("kind").toString(), empty});
        }
        ASSERT_GE(placed.size(), 6u);
        EXPECT_EQ(std::count_if(placed.begin(), placed.end(), [](const Card& c) { return c.empty; }),
                  loading ? 0 : 1);

        // Whether the point lies on a card other than `self`: on what it draws, or on
        // an empty one's handles.
        const auto onAnother = [&](const QPointF& point, const QQuickItem* self) {
            for (const Card& other : placed) {
                if (other.item == self)
                    continue;
                if (!other.empty && testsupport::QmlSceneFixture::sceneRect(other.item).contains(point))
                    return true;
                for (const QRectF& handle : handles(other.item))
                    if (handle.contains(point))
                        return true;
            }
            return false;
        };
        const auto storedWidgets = [&] { return overlay.store->stored[canvas.mode].widgets; };
        // Drags from `from` (scene coordinates) by `by`: the stored layouts afterwards
        // are `expected`, each differing layout named.
        const auto dragAndExpect = [&](const std::string& what, const QPointF& from,
                                       const std::vector<OverlayWidgetLayout>& expected) {
            SCOPED_TRACE(what + " from " + std::to_string(int(from.x())) + "," + std::to_string(int(from.y())));
            ASSERT_TRUE(screen.contains(from) && screen.contains(from + by)) << "off the test's screen";
            // In two steps of 22 px, each past the 10 px drag threshold (fewer frames to wait for).
            scene->drag(scene->rootItem(), from, from + by, 2);
            const auto after = storedWidgets();
            ASSERT_EQ(after.size(), expected.size());
            for (std::size_t i = 0; i < after.size(); ++i)
                EXPECT_TRUE(after[i] == expected[i])
                    << toString(after[i].kind) << " stored at " << after[i].originX << "," << after[i].originY
                    << " " << after[i].width << " x " << after[i].height << " instead of " << expected[i].originX
                    << "," << expected[i].originY << " " << expected[i].width << " x " << expected[i].height;
        };
        // Puts every layout that a drag changed back as it was stored before.
        const auto restore = [&](const std::vector<OverlayWidgetLayout>& before) {
            const auto now = storedWidgets();
            for (std::size_t i = 0; i < before.size() && i < now.size(); ++i) {
                const auto& layout = before[i];
                if (now[i].origin() != layout.origin())
                    coordinator->moveWidget(layout.id, layout.originX, layout.originY);
                if (now[i].size() != layout.size())
                    coordinator->resizeWidget(layout.id, layout.width, layout.height);
            }
            scene->settle();
            ASSERT_TRUE(storedWidgets() == before);
        };
        const auto changed = [&](const std::vector<OverlayWidgetLayout>& before, const QString& kind,
                                 const std::function<void(OverlayWidgetLayout&)>& change) {
            auto out = before;
            for (auto& layout : out)
                if (QString::fromLatin1(toString(layout.kind)) == kind)
                    change(layout);
            return out;
        };
        // The card's layout moved by the drag: by `by`, or, where that would take the
        // card drawn at `frame` past the panel's edge, held at that edge. Only the kinds
        // the case names go past it.
        const auto moved = [&](const QString& kind, const QRectF& frame) {
            return [&, kind, frame](OverlayWidgetLayout& layout) {
                const QPointF free = layout.origin() + by;
                const QPointF held(std::min(std::max(free.x(), 0.0), panel.width() - frame.width()),
                                   std::max(std::min(free.y(), panel.height() - frame.height()), 0.0));
                const bool named =
                    std::find(heldAtTheEdge.begin(), heldAtTheEdge.end(), kind) != heldAtTheEdge.end();
                EXPECT_EQ(held != free, named)
                    << kind.toStdString() << (named ? " stays on the panel" : " goes past the panel's edge")
                    << " when moved to " << free.x() << "," << free.y() << " drawn " << describe(frame);
                layout.originX = held.x();
                layout.originY = held.y();
            };
        };

        for (const Card& card : placed) {
            if (card.empty)
                continue;
            SCOPED_TRACE(card.kind.toStdString());
            const QRectF frame = testsupport::QmlSceneFixture::sceneRect(card.item);
            const std::vector<QRectF> own = handles(card.item);
            // Whole pixels on the card, off its resize handle and off every other
            // card; under an empty card's frame where there is such a point.
            std::optional<QPointF> start;
            std::optional<QPointF> underEmpty;
            for (double y = std::ceil(frame.top()) + 2; y < frame.bottom() - 2; y += 4)
                for (double x = std::ceil(frame.left()) + 2; x < frame.right() - 2; x += 4) {
                    const QPointF point(x, y);
                    if ((own.size() == 2 && own[1].contains(point)) || onAnother(point, card.item))
                        continue;
                    if (!start || QLineF(point, frame.center()).length() < QLineF(*start, frame.center()).length())
                        start = point;
                    for (const Card& other : placed)
                        if (other.empty && !underEmpty &&
                            testsupport::QmlSceneFixture::sceneRect(other.item).contains(point))
                            underEmpty = point;
                }
            ASSERT_TRUE(start) << "no free point on the card";
            anEmptyFrameCoveredACard = anEmptyFrameCoveredACard || underEmpty.has_value();
            const auto before = storedWidgets();
            dragAndExpect("a drag on " + card.kind.toStdString(), underEmpty.value_or(*start),
                          changed(before, card.kind, moved(card.kind, frame)));
            restore(before);
        }

        for (const Card& card : placed) {
            if (!card.empty)
                continue;
            const std::vector<QRectF> own = handles(card.item);
            ASSERT_EQ(own.size(), 2u) << "the empty card shows its handles";
            // Its frame outside the handles and the other cards takes no drag.
            const QRectF frame = testsupport::QmlSceneFixture::sceneRect(card.item);
            std::optional<QPointF> bare;
            for (double y = std::ceil(frame.top()) + 2; y < frame.bottom() - 2 && !bare; y += 4)
                for (double x = std::ceil(frame.left()) + 2; x < frame.right() - 2 && !bare; x += 4)
                    if (!own[0].contains(QPointF(x, y)) && !own[1].contains(QPointF(x, y)) &&
                        !onAnother(QPointF(x, y), card.item))
                        bare = QPointF(x, y);
            auto before = storedWidgets();
            if (bare)
                dragAndExpect("a drag on the empty frame of " + card.kind.toStdString(), *bare, before);
            // Its move badge moves it, its resize handle resizes it.
            dragAndExpect("a drag on the move badge of " + card.kind.toStdString(), own[0].center(),
                          changed(before, card.kind, moved(card.kind, frame)));
            restore(before);
            const QSizeF drawn = frame.size();
            dragAndExpect("a drag on the resize handle of " + card.kind.toStdString(), own[1].center(),
                          changed(before, card.kind, [&](OverlayWidgetLayout& layout) {
                              // Grown as far as the panel's right and lower edges at most.
                              const QSizeF size = OverlayCanvasModel::clampedSize(
                                  layout.kind, std::min(drawn.width() + by.x(), panel.width() - layout.originX),
                                  std::min(drawn.height() + by.y(), panel.height() - layout.originY));
                              layout.width = size.width();
                              layout.height = size.height();
                          }));
            restore(before);
        }
    }
};

TEST_P(DefaultLayoutDragScene, ADragOnWhatACardDrawsMovesThatCardAlone)
{
    const DragCase& c = GetParam();
    dragEachCardAlone(c.loading, c.canvas, c.heldAtTheEdge);
    // In the band the empty scout's frame lies over the objective timers in a game: some
    // drags above started there.
    if (c.anEmptyFrameCoversACard) {
        EXPECT_TRUE(anEmptyFrameCoveredACard);
    }
}

// The drops held at the edge: in the band the statistics (16 px from its right edge) and
// the loading scout (16 px from it as well), in fullscreen at 1280 px the objective timers
// that a game widens to four camp columns (18 px from the right edge).
INSTANTIATE_TEST_SUITE_P(
    PhaseModeAndCanvas, DefaultLayoutDragScene,
    testing::Values(
        DragCase{"WhileLoadingInFullscreenOver1280", true, {OverlayDisplayMode::fullscreen, {1280, 720}}, {}, false},
        DragCase{"WhileLoadingInFullscreenOver2560", true, {OverlayDisplayMode::fullscreen, {2560, 1440}}, {}, false},
        DragCase{"WhileLoadingInTheBandOver1280",
                 true,
                 {OverlayDisplayMode::borderless, {1280, 720}},
                 {QStringLiteral("statsPanel"), QStringLiteral("loadingScout")},
                 false},
        DragCase{"WhileLoadingInTheBandOver2560",
                 true,
                 {OverlayDisplayMode::borderless, {2560, 1440}},
                 {QStringLiteral("statsPanel"), QStringLiteral("loadingScout")},
                 false},
        DragCase{"InAGameInFullscreenOver1280",
                 false,
                 {OverlayDisplayMode::fullscreen, {1280, 720}},
                 {QStringLiteral("objectiveTimers")},
                 false},
        DragCase{"InAGameInFullscreenOver2560", false, {OverlayDisplayMode::fullscreen, {2560, 1440}}, {}, false},
        DragCase{"InAGameInTheBandOver1280",
                 false,
                 {OverlayDisplayMode::borderless, {1280, 720}},
                 {QStringLiteral("statsPanel"), QStringLiteral("loadingScout")},
                 true},
        DragCase{"InAGameInTheBandOver2560",
                 false,
                 {OverlayDisplayMode::borderless, {2560, 1440}},
                 {QStringLiteral("statsPanel"), QStringLiteral("loadingScout")},
                 true}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Each kind the canvas places, alone on the canvas at its default size, pulled by its
// resize handle with the pointer in edit mode until it is at the least size of its kind
// (or of its content): while the game loads (every League card draws), in a game (the
// scout empty) and in a TFT game, in both languages. The size drawn at the end is the one
// stored, and the scene logs no QML warning on the way (a binding loop among them). Each
// League phase in each language is a test of its own, so that each stays well inside a
// single test's time.
class LeastSizeResizeScene : public DefaultLayoutScene {
protected:
    void resizeEachKindToItsLeast(const std::vector<OverlayWidgetKind>& kinds, const QString& language)
    {
        const Canvas canvas{OverlayDisplayMode::fullscreen, {1280, 720}};
        const auto defaults = OverlayConfiguration::defaultWidgets(canvas.mode);
        for (const OverlayWidgetKind kind : kinds) {
            const QString name = QString::fromLatin1(toString(kind));
            SCOPED_TRACE(language.toStdString() + " " + name.toStdString());
            const auto found = std::find_if(defaults.begin(), defaults.end(),
                                            [&](const OverlayWidgetLayout& layout) { return layout.kind == kind; });
            ASSERT_NE(found, defaults.end());
            OverlayWidgetLayout layout = *found;
            layout.originX = 40;
            layout.originY = 40;
            layout.isEnabled = true;
            launchWith(canvas.mode, {layout}, language);
            ASSERT_TRUE(load(canvas));
            coordinator->toggleEditMode();
            scene->settle();
            auto* card = container(name);
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(card->isVisible());
            auto* handle = card->findChild<QQuickItem*>(QStringLiteral("widgetResizeHandle"));
            ASSERT_NE(handle, nullptr);
            // The handle pulled up and left by the whole card: past every least size.
            const QPointF grip(handle->width() / 2, handle->height() / 2);
            scene->drag(handle, grip, grip - QPointF(card->width(), card->height()));
            // The least size of the kind, or of the content where it needs more.
            const QSizeF least = OverlayCanvasModel::clampedSize(kind, card->property("naturalWidth").toReal(),
                                                                 card->property("naturalHeight").toReal());
            const auto& stored = overlay.store->stored[canvas.mode].widgets.at(0);
            EXPECT_EQ(stored.size(), least) << "stored " << stored.width << " x " << stored.height << " instead of "
                                            << least.width() << " x " << least.height();
            EXPECT_TRUE(scene->waitUntil([&] { return QSizeF(card->width(), card->height()) == least; }))
                << "drawn " << card->width() << " x " << card->height();
            const QStringList warnings = scene->takeWarnings();
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        }
    }

    const std::vector<OverlayWidgetKind> leagueKinds = {
        OverlayWidgetKind::statusText, OverlayWidgetKind::statsPanel,      OverlayWidgetKind::miniGraph,
        OverlayWidgetKind::teamGold,   OverlayWidgetKind::objectiveTimers, OverlayWidgetKind::loadingScout};
};

class LeastSizeResizeByLanguageScene : public LeastSizeResizeScene, public testing::WithParamInterface<QString> {};

TEST_P(LeastSizeResizeByLanguageScene, WhileLoadingThePointerResizesEveryKindToItsLeastSizeWithoutAQmlWarning)
{
    loadTenPlayers();
    resizeEachKindToItsLeast(leagueKinds, GetParam());
}

TEST_P(LeastSizeResizeByLanguageScene, InAGameThePointerResizesEveryKindToItsLeastSizeWithoutAQmlWarning)
{
    playBusyGame();
    resizeEachKindToItsLeast(leagueKinds, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Language, LeastSizeResizeByLanguageScene, testing::ValuesIn(languages),
                         [](const testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

// One kind alone: both languages in one test.
TEST_F(LeastSizeResizeScene, InATftGameThePointerResizesThePanelToItsLeastSizeWithoutAQmlWarning)
{
    playTftGame();
    for (const QString& language : languages)
        resizeEachKindToItsLeast({OverlayWidgetKind::tftCompPanel}, language);
}

// The loading scout at its place in the fullscreen default layout over a 1920 x 1080 game,
// with all ten players in the local player's team: one column of ten rows, every text whole
// inside its box and the card's padding, in play and edit mode, in both languages, and no
// QML warning (a binding loop among them).
TEST_F(DefaultLayoutScene, TheLoadingScoutWithTenPlayersInOneColumnShowsThemAllWithoutAQmlWarning)
{
    const Canvas canvas{OverlayDisplayMode::fullscreen, {1920, 1080}};
    std::vector<OverlayWidgetLayout> widgets;
    for (const auto& layout : OverlayConfiguration::defaultWidgets(canvas.mode))
        if (layout.kind == OverlayWidgetKind::loadingScout)
            widgets.push_back(layout);
    ASSERT_EQ(widgets.size(), 1u);
    widgets.front().isEnabled = true;
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        enterChampSelect();
        launchWith(canvas.mode, widgets, language);
        ASSERT_TRUE(load(canvas));
        // The loading screen begins with the card on the panel: the players come, then
        // their standings one by one.
        loadTenPlayers(true);
        scene->settle();
        for (const bool editing : {false, true}) {
            SCOPED_TRACE(editing ? "edit mode" : "play mode");
            if (editing) {
                coordinator->toggleEditMode();
                scene->settle();
            }
            expectEveryCardFits("ten players in one column", canvas, true);
            auto* allies = scene->findByObjectName(QStringLiteral("scoutAllies"));
            ASSERT_NE(allies, nullptr);
            std::vector<QQuickItem*> rows;
            for (QQuickItem* item : allies->childItems())
                if (item->isVisible() && item->objectName().startsWith(QStringLiteral("scoutPlayer.")))
                    rows.push_back(item);
            EXPECT_EQ(rows.size(), 10u);
            auto* enemies = scene->findByObjectName(QStringLiteral("scoutEnemies"));
            ASSERT_NE(enemies, nullptr);
            for (QQuickItem* item : enemies->childItems())
                EXPECT_FALSE(item->isVisible() && item->objectName().startsWith(QStringLiteral("scoutPlayer.")))
                    << item->objectName().toStdString();
            const QStringList warnings = scene->takeWarnings();
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
            scene->saveShot(QStringLiteral("overlay-scout-one-column-1920-%1-%2.png")
                                .arg(language, QLatin1String(editing ? "edit" : "play")));
        }
    }
}

// A drag of the loading scout in edit mode runs to its release while the card changes
// between empty and filled under it: the loading screen begins during a drag of the empty
// card by its move badge, or ends during a drag of the filled card by what it draws. The
// card lands where the pointer ends, and that origin is stored. Edit mode ending during a
// drag still ends it there: nothing is stored and the card stays where it was.
TEST_F(DefaultLayoutScene, ADragOfTheLoadingScoutRunsToItsReleaseWhenTheCardFillsOrEmptiesOnTheWay)
{
    const Canvas canvas{OverlayDisplayMode::fullscreen, {1280, 720}};
    const QPointF origin(300, 100);
    const QPointF firstLeg(30, 20);
    const QPointF secondLeg(90, 60);
    QQuickItem* card = nullptr;
    const auto empty = [&] {
        const auto* widget = card->property("widget").value<QQuickItem*>();
        return widget && !widget->property("hasContent").toBool();
    };
    const struct {
        const char* name;
        std::function<void()> before;
        bool emptyBefore;
        std::function<void()> during;
        // Whether what `during` changes has reached the card.
        std::function<bool()> changed;
        QPointF moved;
    } cases[] = {
        // In this order: the game starts last.
        {"the loading screen begins", [&] { enterChampSelect(); }, true, [&] { loadTenPlayers(); },
         [&] { return !empty(); }, firstLeg + secondLeg},
        {"edit mode ends", [&] { loadTenPlayers(); }, false, [&] { coordinator->toggleEditMode(); },
         [&] { return !card->property("editing").toBool(); }, QPointF(0, 0)},
        {"the loading screen ends", [&] { loadTenPlayers(); }, false, [&] { playBusyGame(); }, [&] { return empty(); },
         firstLeg + secondLeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        if (HasFatalFailure())
            return;
        launchWith(canvas.mode, {{QUuid::createUuid(), OverlayWidgetKind::loadingScout, origin.x(), origin.y(), 420,
                                  200, true}},
                   QStringLiteral("de"));
        ASSERT_TRUE(load(canvas));
        coordinator->toggleEditMode();
        scene->settle();
        card = container(QStringLiteral("loadingScout"));
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(empty(), c.emptyBefore);
        // The empty card by its move badge, the filled one by its player list.
        const QPointF from = c.emptyBefore ? handles(card).at(0).center()
                                           : testsupport::QmlSceneFixture::sceneRect(card).topLeft() + QPointF(120, 90);
        auto* root = scene->rootItem();
        scene->drag(root, from, from + firstLeg, 4, [&] {
            c.during();
            scene->settle();
            ASSERT_TRUE(scene->waitUntil(c.changed)) << "the card did not change";
            for (int step = 1; step <= 4; ++step)
                scene->moveTo(root, from + firstLeg + secondLeg * (step / 4.0));
        });
        const QPointF landed = origin + c.moved;
        const QPointF stored = overlay.store->stored[canvas.mode].widgets.at(0).origin();
        EXPECT_EQ(stored, landed) << "stored at " << stored.x() << "," << stored.y() << " instead of " << landed.x()
                                  << "," << landed.y();
        EXPECT_TRUE(scene->waitUntil([&] {
            return testsupport::QmlSceneFixture::sceneRect(card).topLeft() == landed + QPointF(canvas.panel().topLeft());
        })) << describe(testsupport::QmlSceneFixture::sceneRect(card));
    }
}

// Whatever the cards leave free, the edit banner finds it: off the centre, its text on two
// lines, at the lower edge of the band; there it covers no card and no handle, and its
// text shows whole.
TEST_F(DefaultLayoutScene, TheEditBannerFindsTheRoomThatAnySetOfCardsLeaves)
{
    playBusyGame();
    const auto card = [](OverlayWidgetKind kind, double x, double y, double width, double height) {
        return OverlayWidgetLayout{QUuid::createUuid(), kind, x, y, width, height, true};
    };
    const auto status = OverlayWidgetKind::statusText;
    struct Case {
        const char* name;
        Canvas canvas;
        std::vector<OverlayWidgetLayout> widgets;
    };
    const Case cases[] = {
        {"a column of cards down the centre",
         {OverlayDisplayMode::borderless, {1280, 720}},
         {card(status, 330, 16, 200, 420), card(status, 330, 452, 200, 220)}},
        {"cards on both sides of a narrow gap",
         {OverlayDisplayMode::borderless, {1280, 720}},
         {card(status, 16, 16, 250, 420), card(status, 16, 444, 250, 228), card(status, 594, 16, 250, 420),
          card(status, 594, 444, 250, 228)}},
        {"cards down to the lower edge of the band",
         {OverlayDisplayMode::borderless, {1280, 720}},
         {card(status, 16, 16, 410, 420), card(status, 434, 16, 410, 420), card(status, 16, 444, 410, 150),
          card(status, 434, 444, 410, 150)}},
        {"a card at the top centre of the screen",
         {OverlayDisplayMode::fullscreen, {1280, 720}},
         {card(status, 400, 16, 480, 420), card(OverlayWidgetKind::statsPanel, 16, 16, 360, 420),
          card(OverlayWidgetKind::miniGraph, 904, 16, 360, 420)}},
    };
    for (const QString& language : languages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + language.toStdString());
            launchWith(c.canvas.mode, c.widgets, language);
            ASSERT_TRUE(load(c.canvas));
            coordinator->toggleEditMode();
            scene->settle();
            expectBannerClear("edit mode", c.canvas);
            auto* banner = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayEditBanner"));
            ASSERT_NE(banner, nullptr);
            for (const QString& problem : testsupport::QmlSceneFixture::textsPaintedOutside(
                     banner, testsupport::QmlSceneFixture::sceneRect(banner)))
                ADD_FAILURE() << problem.toStdString();
            scene->saveShot(QStringLiteral("overlay-banner-%1-%2.png")
                                .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')), language));
        }
    }
}

// While a card is dragged the banner stays where it is, also when the card passes over it
// (it lies behind the cards); when the drag ends it goes where the cards leave room.
TEST_F(DefaultLayoutScene, TheEditBannerMakesRoomWhenADragEndsNotDuringIt)
{
    playBusyGame();
    const Canvas canvas{OverlayDisplayMode::borderless, {1280, 720}};
    launchWith(canvas.mode, {{QUuid::createUuid(), OverlayWidgetKind::statusText, 16, 300, 240, 88, true}},
               QStringLiteral("de"));
    ASSERT_TRUE(load(canvas));
    coordinator->toggleEditMode();
    scene->settle();
    expectBannerClear("before the drag", canvas);
    auto* banner = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayEditBanner"));
    auto* card = container(QStringLiteral("statusText"));
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(card, nullptr);
    const QRectF before = testsupport::QmlSceneFixture::sceneRect(banner);
    const QRectF from = testsupport::QmlSceneFixture::sceneRect(card);

    // The card's top edge to the banner's, centred on it.
    const QPointF grab(100, 44);
    const QPointF by(before.center().x() - from.center().x(), before.top() - from.top());
    int checks = 0;
    scene->drag(card, grab, grab + by, 8, [&] {
        ++checks;
        const QRectF dragged = testsupport::QmlSceneFixture::sceneRect(card);
        EXPECT_TRUE(dragged.intersects(before)) << "the card " << describe(dragged) << " is not over the banner";
        EXPECT_EQ(describe(testsupport::QmlSceneFixture::sceneRect(banner)), describe(before))
            << "the banner moved during the drag";
    });
    EXPECT_EQ(checks, 1);
    scene->settle();
    const QPointF dropped = testsupport::QmlSceneFixture::sceneRect(card).topLeft();
    EXPECT_NEAR(dropped.x(), from.x() + by.x(), 1);
    EXPECT_NEAR(dropped.y(), from.y() + by.y(), 1);
    EXPECT_NE(describe(testsupport::QmlSceneFixture::sceneRect(banner)), describe(before));
    expectBannerClear("after the drag", canvas);
    scene->saveShot(QStringLiteral("overlay-banner-after-drag-de.png"));
}

// A new user: the overlay page changes a setting of every mode (which writes both stored
// entries), then the overlay starts in the borderless mode, which was never stored, and a
// game begins. The cards are the borderless default layout, apart and inside the band.
TEST_F(DefaultLayoutScene, ANewUsersFirstBorderlessGameHasTheBorderlessLayout)
{
    playBusyGame();
    testsupport::TemporaryFolder folder;
    UserDefaults defaults(QString::fromStdString((folder.path() / "defaults.conf").string()));
    auto store = std::make_shared<OverlayLayoutStore>(defaults);
    auto collaborators = overlay.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>());
    collaborators.layoutStore = store;
    coordinator = std::make_unique<OverlayCoordinator>(std::move(collaborators), hub.get());
    coordinator->setGlassOpacity(0.8);
    coordinator->launchOverlay(QStringLiteral("borderless"));
    settle();

    const Canvas canvas{OverlayDisplayMode::borderless, {1920, 1080}};
    scene = std::make_unique<testsupport::QmlSceneFixture>(QStringLiteral("en"));
    auto* context = scene->engine().rootContext();
    context->setContextProperty(QStringLiteral("riotGameDataCoordinator"), hub.get());
    context->setContextProperty(QStringLiteral("overlayPanelComposited"), false);
    context->setContextProperty(QStringLiteral("overlayCoordinator"), coordinator.get());
    ASSERT_TRUE(load(canvas));
    expectEveryCardFits("a new user's first borderless game", canvas, true);
    scene->saveShot(QStringLiteral("overlay-new-user-borderless-1920-en.png"));

    // Every placed card at the place of its kind in the borderless default layout.
    std::map<QString, QPointF> places;
    for (const auto& layout : OverlayConfiguration::defaultWidgets(OverlayDisplayMode::borderless))
        places[QString::fromLatin1(toString(layout.kind))] = layout.origin() + QPointF(canvas.panel().topLeft());
    int placed = 0;
    auto* cards = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayCards"));
    ASSERT_NE(cards, nullptr);
    for (QQuickItem* card : cards->childItems()) {
        if (!card->isVisible() || !card->property("kind").isValid())
            continue;
        const QString kind = card->property("kind").toString();
        ASSERT_TRUE(places.contains(kind)) << kind.toStdString();
        EXPECT_EQ(testsupport::QmlSceneFixture::sceneRect(card).topLeft(), places[kind]) << kind.toStdString();
        ++placed;
    }
    EXPECT_EQ(placed, 4);
    // What was written for the borderless mode is that layout too.
    const auto stored = store->load(OverlayDisplayMode::borderless);
    ASSERT_EQ(stored.glassOpacity, 0.8);
    for (const auto& layout : stored.widgets)
        if (places.contains(QString::fromLatin1(toString(layout.kind))))
            EXPECT_EQ(layout.origin() + QPointF(canvas.panel().topLeft()),
                      places[QString::fromLatin1(toString(layout.kind))])
                << toString(layout.kind);
    // The store lives in this test only.
    scene.reset();
    coordinator.reset();
}
