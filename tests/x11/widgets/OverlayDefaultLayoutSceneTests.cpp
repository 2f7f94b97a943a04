// The default layouts of both display modes on the real canvas, at the game window sizes
// users play at, with every kind the canvas places switched on and the widgets as full as
// a game makes them (a lane opponent with the benchmark line, objective timers running;
// ten players on the loading screen). Every card the canvas places shows all of its text
// inside its padding, so that nothing is cut off; a card that has nothing to show takes
// no room in play mode (without a compositing manager the panel is cut to the cards, and
// an empty one would be a dark rectangle over the game), but keeps its handles in edit
// mode.

#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/overlay/OverlayCoordinator.h"
#include "app/widgets/OverlayWidgetTypes.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"

using namespace lumarok;
using json = nlohmann::json;

namespace {

constexpr double chromePadding = 16;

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
    // The panel's size over that window (the borderless panel is a strip).
    QSize panel() const
    {
        return mode == OverlayDisplayMode::fullscreen ? gameWindow
                                                      : QSize(std::min(gameWindow.width() - 32, 860), 120);
    }
};

const Canvas canvases[] = {
    {OverlayDisplayMode::fullscreen, {1280, 720}},  {OverlayDisplayMode::fullscreen, {1920, 1080}},
    {OverlayDisplayMode::fullscreen, {2560, 1440}}, {OverlayDisplayMode::borderless, {1280, 720}},
    {OverlayDisplayMode::borderless, {1920, 1080}}, {OverlayDisplayMode::borderless, {2560, 1440}},
};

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

    // The default layout of the mode with every kind the canvas places switched on, in a
    // new scene (the one before goes first, then its coordinator).
    void launch(OverlayDisplayMode mode)
    {
        scene.reset();
        coordinator.reset();
        OverlayConfiguration stored;
        stored.displayMode = mode;
        stored.widgets = OverlayConfiguration::defaultWidgets(mode);
        for (auto& layout : stored.widgets)
            layout.isEnabled = true;
        overlay.store->stored[mode] = stored;

        coordinator = std::make_unique<OverlayCoordinator>(
            overlay.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>()), hub.get());
        coordinator->launchOverlay(mode);
        settle();
        scene = std::make_unique<testsupport::QmlSceneFixture>();
        auto* context = scene->engine().rootContext();
        context->setContextProperty(QStringLiteral("riotGameDataCoordinator"), hub.get());
        context->setContextProperty(QStringLiteral("overlayPanelComposited"), false);
        context->setContextProperty(QStringLiteral("overlayCoordinator"), coordinator.get());
    }

    bool load(QSize size)
    {
        return scene->loadComponent(QStringLiteral("import QtQuick\nimport \"qrc:/qml/overlay\"\n"
                                                  "OverlayRootView { width: %1; height: %2 }")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .toUtf8(),
                                   size);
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
    }

    // Ten players on the loading screen, every one of them ranked.
    void loadTenPlayers()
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
            two.push_back(lobbyPlayer("p-two-" + std::to_string(i), "Enemy " + std::to_string(i), 10 + i));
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
        hub->probeLCU();
        settle();
        hub->refreshActiveGameMode();
        settle();
        hub->updateLifecyclePhase();
        settle();
        ASSERT_EQ(hub->lifecyclePhase(), GameLifecyclePhase::loading);
        ASSERT_EQ(hub->loadingScoutPlayers().size(), 10u);
    }

    static void visibleTexts(QQuickItem* item, std::vector<QQuickItem*>& texts)
    {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
            texts.push_back(item);
        for (QQuickItem* child : item->childItems())
            visibleTexts(child, texts);
    }

    // Every placed card: it shows text, all of it inside the card's padding; over the whole
    // game window (fullscreen), the card lies on the panel. (The borderless strip is 120 px
    // high: what it shows of cards that reach below it is not checked here.)
    void expectEveryCardFits(const QString& state, const Canvas& canvas)
    {
        auto* cards = scene->rootItem()->findChild<QQuickItem*>(QStringLiteral("overlayCards"));
        ASSERT_NE(cards, nullptr);
        int placed = 0;
        for (QQuickItem* card : cards->childItems()) {
            if (!card->isVisible() || !card->property("kind").isValid())
                continue;
            ++placed;
            const QString kind = card->property("kind").toString();
            SCOPED_TRACE((state + " " + kind).toStdString());
            const QRectF frame = testsupport::QmlSceneFixture::sceneRect(card);
            if (canvas.mode == OverlayDisplayMode::fullscreen)
                EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(canvas.panel())).contains(frame))
                    << frame.x() << ", " << frame.y() << " " << frame.width() << " x " << frame.height();
            const QRectF inside = frame.adjusted(chromePadding, chromePadding, -chromePadding, -chromePadding);
            std::vector<QQuickItem*> texts;
            visibleTexts(card, texts);
            EXPECT_FALSE(texts.empty()) << "a card without anything to show";
            for (QQuickItem* text : texts) {
                const QRectF at = testsupport::QmlSceneFixture::sceneRect(text);
                EXPECT_LE(at.bottom(), inside.bottom() + 0.5)
                    << "\"" << text->property("text").toString().toStdString() << "\" ends at " << at.bottom()
                    << ", the card's content at " << inside.bottom() << " (card " << frame.height() << " high)";
                EXPECT_LE(at.right(), inside.right() + 0.5)
                    << "\"" << text->property("text").toString().toStdString() << "\"";
            }
        }
        EXPECT_GT(placed, 0);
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

TEST_F(DefaultLayoutScene, EveryCardOfTheDefaultLayoutsShowsAllItsContentInAGame)
{
    playBusyGame();
    for (const Canvas& canvas : canvases) {
        SCOPED_TRACE(std::string(toString(canvas.mode)) + " " + std::to_string(canvas.gameWindow.width()));
        launch(canvas.mode);
        ASSERT_TRUE(load(canvas.panel()));
        expectEveryCardFits(QStringLiteral("in game"), canvas);
        // The loading scout has nothing to show in a game: no card, no room in play mode.
        auto* scout = container(QStringLiteral("loadingScout"));
        ASSERT_NE(scout, nullptr);
        EXPECT_FALSE(scout->isVisible());
        if (canvas.gameWindow == QSize(1280, 720))
            scene->saveShot(
                QStringLiteral("overlay-default-%1-1280.png").arg(QString::fromLatin1(toString(canvas.mode))));

        // In edit mode it is there with its handles, to be moved like every other widget.
        coordinator->toggleEditMode();
        scene->settle();
        EXPECT_TRUE(scout->isVisible());
        auto* handle = scout->findChild<QQuickItem*>(QStringLiteral("widgetResizeHandle"));
        ASSERT_NE(handle, nullptr);
        EXPECT_TRUE(handle->isVisible());
        coordinator->toggleEditMode();
        scene->settle();
        EXPECT_FALSE(scout->isVisible());
    }
}

TEST_F(DefaultLayoutScene, EveryCardOfTheDefaultLayoutsShowsAllItsContentWhileLoading)
{
    loadTenPlayers();
    for (const Canvas& canvas : canvases) {
        SCOPED_TRACE(std::string(toString(canvas.mode)) + " " + std::to_string(canvas.gameWindow.width()));
        launch(canvas.mode);
        ASSERT_TRUE(load(canvas.panel()));
        expectEveryCardFits(QStringLiteral("loading"), canvas);
        auto* scout = container(QStringLiteral("loadingScout"));
        ASSERT_NE(scout, nullptr);
        EXPECT_TRUE(scout->isVisible());
    }
}
