// Jungle vision on the test process's own X server: a window of a stand-in game process,
// painted with the game-window picture of the minimap tests, is found by the window list,
// and its minimap read pixel for pixel by GetImage, also while the window (or a frame
// round it) is redirected through XComposite, as a compositing manager does, and another
// window covers it. Then the whole road: the hub's gate starts the real coordinator on it.

#include <vector>

#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/junglevision/JungleVisionCoordinator.h"
#include "app/junglevision/MinimapWindowList.h"
#include "app/platform/linux/XcbScreenCapturer.h"
#include "app/platform/linux/XcbWindowList.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/MinimapDrawing.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestXWindows.h"

using namespace lumarok;
using namespace std::chrono_literals;
namespace minimap = testsupport::minimap;
using testsupport::TestWindows;
using testsupport::differingPixels;

namespace {

constexpr std::int32_t gamePid = 42; // the hub fixture's stand-in game process
constexpr std::int32_t otherPid = 77;

} // namespace

TEST(JungleVisionOnX, TheGameWindowIsChosenAndItsMinimapReadPixelForPixel)
{
    const auto frame = minimap::gameWindowFrame();
    XcbWindowList list;
    XcbScreenCapturer capturer;
    ASSERT_TRUE(list.isConnected());
    ASSERT_TRUE(capturer.isConnected());

    enum class Setting { plain, redirected, redirectedFrame, coveredUnredirected };
    const struct {
        const char* name;
        Setting setting;
    } rows[] = {
        {"a plain window", Setting::plain},
        {"the window redirected and covered", Setting::redirected},
        {"a frame round it redirected and covered", Setting::redirectedFrame},
        {"covered without redirection: the screen's pixels", Setting::coveredUnredirected},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindows x;
        // A larger window of another process and a small one of the game's.
        const auto other = x.create({0, 0, 1600, 900, otherPid});
        const auto small = x.create({20, 20, 300, 200, gamePid});
        std::uint32_t game = 0;
        if (row.setting == Setting::redirectedFrame) {
            // The window manager's frame holds the game's window and lists the clients.
            const auto outer = x.create({96, 26, 1288, 748, std::nullopt, true, 0, true, 0x202020});
            game = x.create({4, 24, 1280, 720, gamePid, true, outer});
            x.setRootWindows("_NET_CLIENT_LIST_STACKING", std::vector<std::uint32_t>{other, small, game});
        } else {
            game = x.create({100, 50, 1280, 720, gamePid, true, 0, row.setting == Setting::redirected});
        }
        x.paint(game, frame.image);
        if (row.setting != Setting::plain)
            x.create({1000, 430, 380, 340, std::nullopt, true, 0, false, 0xffffff}); // over the minimap

        const auto windows = list.windows();
        ASSERT_EQ(gameWindowID(windows, gamePid, true), game);
        EXPECT_EQ(capturer.windowOwner(game), gamePid);
        const QImage captured = capturer.captureWindowRect(game, frame.minimap);
        if (row.setting == Setting::coveredUnredirected)
            EXPECT_GT(differingPixels(captured, frame.image.copy(frame.minimap)), 1000);
        else
            EXPECT_EQ(differingPixels(captured, frame.image.copy(frame.minimap)), 0);
    }
}

TEST(JungleVisionOnX, ARectangleIsCutToTheWindowAndAGoneWindowIsWindowGone)
{
    TestWindows x;
    XcbScreenCapturer capturer;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    const auto window = x.create({0, 0, 200, 100, gamePid});
    x.paint(window, picture);

    const QImage corner = capturer.captureWindowRect(window, QRect(150, 60, 100, 100));
    EXPECT_EQ(corner.size(), QSize(50, 40));
    EXPECT_EQ(corner.pixelColor(10, 10), QColor(10, 200, 30));
    EXPECT_TRUE(capturer.captureWindowRect(window, QRect(300, 0, 10, 10)).isNull());

    // Not mapped and not redirected: the server has no pixels for it.
    x.unmap(window);
    try {
        capturer.captureWindowRect(window, QRect(0, 0, 10, 10));
        ADD_FAILURE() << "no error";
    } catch (const ScreenCaptureError& error) {
        EXPECT_EQ(error.kind(), ScreenCaptureError::Kind::failed) << error.what();
    }

    x.destroy(window);
    EXPECT_EQ(capturer.windowOwner(window), std::nullopt);
    try {
        capturer.captureWindowRect(window, QRect(0, 0, 10, 10));
        ADD_FAILURE() << "no error";
    } catch (const ScreenCaptureError& error) {
        EXPECT_EQ(error.kind(), ScreenCaptureError::Kind::windowGone) << error.what();
    }
}

namespace {

// The hub over the scripted facade, with the real jungle vision on this X server.
class JungleVisionEndToEnd : public hubtest::HubTest {
protected:
    JungleVisionEndToEnd()
    {
        // A game at 10 minutes; the local player Ada is on the blue side.
        auto game = nlohmann::json::parse(R"({
          "activePlayer": {"summonerName": "Ada#EUW"},
          "allPlayers": [
            {"summonerName": "Ada#EUW", "championName": "Lee Sin", "team": "ORDER", "position": "JUNGLE"},
            {"summonerName": "Cy#EUW", "championName": "Syndra", "team": "CHAOS", "position": "MIDDLE"}
          ],
          "gameData": {"gameTime": 600}
        })");
        sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [game] {
            vedaziv::LiveClientGameSnapshot snapshot;
            snapshot.response = vedaziv::LiveClientAllGameDataResponse::fromJson(game);
            snapshot.activePlayerDetail = snapshot.response.activePlayer;
            snapshot.players = *snapshot.response.allPlayers;
            return snapshot;
        });
        scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
        applications->setGameRunning(true);

        LeagueGameConfigFiles files;
        files.fixedFiles = {folder.path() / "game.cfg"};
        files.discovery.processes = std::make_shared<testsupport::FakeProcessList>();
        MinimapCaptureService::Platform platform;
        platform.applications = applications;
        JungleVisionCoordinator::Collaborators c;
        c.capture = std::make_unique<MinimapCaptureService>(std::make_unique<LeagueGameConfigReader>(files), platform,
                                                            &scheduler, &runner);
        c.debugSnapshot = std::make_unique<JungleVisionDebugSnapshot>(folder.path() / "debug.png", scheduler);
        c.scheduler = &scheduler;
        c.runner = &runner;
        realVision = std::make_shared<JungleVisionCoordinator>(std::move(c));
    }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<JungleVisionCoordinator> realVision;
};

} // namespace

TEST_F(JungleVisionEndToEnd, TheHubStartsVisionAndClearedCampsReachItsRespawnTimes)
{
    TestWindows x;
    const auto game = x.create({0, 0, 1280, 720, gamePid, true, 0, true});
    x.paint(game, minimap::gameWindowFrame().image);
    x.create({900, 380, 380, 340, std::nullopt, true, 0, false, 0xffffff}); // our overlay's place

    auto& hub = build(true, realVision);
    hub.start();
    advance(2s);
    ASSERT_EQ(hub.lifecyclePhase(), GameLifecyclePhase::inGame);
    ASSERT_EQ(hub.localTeamIsBlue(), true);
    ASSERT_TRUE(realVision->isRunning());

    // Every camp drawn is seen alive.
    advance(4s);
    for (const auto& [camp, detector] : realVision->detectors())
        EXPECT_EQ(detector.state().kind(), JungleCampVisionDetector::State::alive) << camp.id();
    EXPECT_TRUE(hub.jungleCampRespawns().empty());

    // Two camps are taken: their icons are painted over.
    const TrackedJungleCamp gromp{vedaziv::JungleCamp::gromp, JungleCampTerritory::enemy};
    const TrackedJungleCamp raptors{vedaziv::JungleCamp::raptors, JungleCampTerritory::ally};
    x.paint(game, minimap::gameWindowFrame({1280, 720}, 299, true, [&](const TrackedJungleCamp& camp) {
                      return !(camp == gromp) && !(camp == raptors);
                  }).image);
    for (int second = 0; second < 15 && hub.jungleCampRespawns().size() < 2; ++second)
        advance(1s);
    const auto respawns = hub.jungleCampRespawns();
    ASSERT_EQ(respawns.size(), 2u);
    EXPECT_TRUE(respawns.contains(gromp));
    EXPECT_TRUE(respawns.contains(raptors));
    // Cleared at the hub's clock (the game reports 600 s throughout): one respawn period on.
    EXPECT_NEAR(respawns.at(gromp), 600 + gromp.camp.respawnSeconds(), 2);

    hub.stop();
    visionEnabled = false;
    hub.updateJungleVisionActivation();
    EXPECT_FALSE(realVision->isRunning());
}
