// Jungle vision on the test process's own X server: a window of a stand-in game process,
// painted with the game-window picture of the minimap tests, is found by the window list,
// and its minimap read pixel for pixel by GetImage, also while the window (or a frame
// round it) is redirected through XComposite, as a compositing manager does, and another
// window covers it. Then the whole road: the hub's gate starts the real coordinator on it.

#include <cstring>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include "app/junglevision/JungleVisionCoordinator.h"
#include "app/junglevision/MinimapWindowList.h"
#include "app/platform/linux/XcbScreenCapturer.h"
#include "app/platform/linux/XcbWindowList.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/MinimapDrawing.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using namespace std::chrono_literals;
namespace minimap = testsupport::minimap;

namespace {

constexpr std::int32_t gamePid = 42; // the hub fixture's stand-in game process
constexpr std::int32_t otherPid = 77;

// Windows of the test's own on a connection of its own, destroyed at the end: created
// without a window manager, painted with put_image, redirected through XComposite.
class PaintedWindows {
public:
    PaintedWindows() : connection_(xcb_connect(nullptr, nullptr))
    {
        const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        depth_ = screen->root_depth;
        std::free(xcb_composite_query_version_reply(connection_, xcb_composite_query_version(connection_, 0, 4), nullptr));
    }
    ~PaintedWindows()
    {
        for (auto window = windows_.rbegin(); window != windows_.rend(); ++window)
            xcb_destroy_window(connection_, *window);
        xcb_delete_property(connection_, root_, atom("_NET_CLIENT_LIST_STACKING"));
        sync();
        xcb_disconnect(connection_);
    }

    // A mapped window in the colour, above the earlier ones.
    std::uint32_t create(QRect bounds, std::optional<std::int32_t> pid, std::uint32_t parent = 0,
                         bool redirected = false, std::uint32_t colour = 0xffffff)
    {
        const std::uint32_t window = xcb_generate_id(connection_);
        const std::uint32_t values[] = {colour, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, parent ? parent : root_,
                          static_cast<std::int16_t>(bounds.x()), static_cast<std::int16_t>(bounds.y()),
                          static_cast<std::uint16_t>(bounds.width()), static_cast<std::uint16_t>(bounds.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (pid) {
            const auto value = static_cast<std::uint32_t>(*pid);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                                1, &value);
        }
        if (redirected)
            xcb_composite_redirect_window(connection_, window, XCB_COMPOSITE_REDIRECT_MANUAL);
        xcb_map_window(connection_, window);
        windows_.push_back(window);
        sync();
        return window;
    }

    // Paints the picture into the window at its top-left corner, in bands of rows.
    void paint(std::uint32_t window, const QImage& picture)
    {
        const QImage pixels = picture.convertToFormat(QImage::Format_RGB32); // B, G, R, X here
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc, window, 0, nullptr);
        constexpr int band = 64;
        for (int y = 0; y < pixels.height(); y += band) {
            const int rows = std::min(band, pixels.height() - y);
            std::vector<std::uint8_t> data;
            for (int row = y; row < y + rows; ++row)
                data.insert(data.end(), pixels.constScanLine(row), pixels.constScanLine(row) + pixels.width() * 4);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(pixels.width()),
                          static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, depth_,
                          static_cast<std::uint32_t>(data.size()), data.data());
        }
        xcb_free_gc(connection_, gc);
        sync();
    }

    // The client windows, bottom to top, as a reparenting window manager lists them.
    void publishStacking(const std::vector<std::uint32_t>& clients)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_CLIENT_LIST_STACKING"),
                            XCB_ATOM_WINDOW, 32, static_cast<std::uint32_t>(clients.size()), clients.data());
        sync();
    }

    void destroy(std::uint32_t window)
    {
        xcb_destroy_window(connection_, window);
        windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
        sync();
    }

    void unmap(std::uint32_t window)
    {
        xcb_unmap_window(connection_, window);
        sync();
    }

    // Waits until the server has handled every request sent so far.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint8_t depth_;
    std::vector<std::uint32_t> windows_;
};

// Pixels of the capture that differ from the expected picture (colour or alpha 255).
int differingPixels(const QImage& captured, const QImage& expected)
{
    if (captured.size() != expected.size())
        return expected.width() * expected.height();
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QColor got = captured.pixelColor(x, y);
            differing += got.red() != qRed(want) || got.green() != qGreen(want) || got.blue() != qBlue(want)
                         || got.alpha() != 255;
        }
    return differing;
}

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
        PaintedWindows x;
        // A larger window of another process and a small one of the game's.
        const auto other = x.create({0, 0, 1600, 900}, otherPid);
        const auto small = x.create({20, 20, 300, 200}, gamePid);
        std::uint32_t game = 0;
        const QRect bounds(100, 50, 1280, 720);
        if (row.setting == Setting::redirectedFrame) {
            // The window manager's frame holds the game's window and lists the clients.
            const auto outer = x.create(bounds.adjusted(-4, -24, 4, 4), std::nullopt, 0, true, 0x202020);
            game = x.create({4, 24, 1280, 720}, gamePid, outer);
            x.publishStacking({other, small, game});
        } else {
            game = x.create(bounds, gamePid, 0, row.setting == Setting::redirected);
        }
        x.paint(game, frame.image);
        if (row.setting != Setting::plain)
            x.create({bounds.x() + 900, bounds.y() + 380, 380, 340}, std::nullopt); // over the minimap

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
    PaintedWindows x;
    XcbScreenCapturer capturer;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    const auto window = x.create({0, 0, 200, 100}, gamePid);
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
    PaintedWindows x;
    const auto game = x.create({0, 0, 1280, 720}, gamePid, 0, true);
    x.paint(game, minimap::gameWindowFrame().image);
    x.create({900, 380, 380, 340}, std::nullopt); // our overlay's place, over the minimap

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
