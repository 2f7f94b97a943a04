// One game window lookup among 100 top-level windows (the game's window among 99 of
// other processes, listed by the root's stacking list) on an X server of the benchmark's
// own. The overlay panel looks twice a second.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

#include "app/overlay/GameWindowLocator.h"
#include "app/platform/linux/XcbReply.h"
#include "app/platform/linux/XcbWindowList.h"
#include "tests/support/PrivateXServer.h"

namespace {

using namespace lumarok;

void BM_GameWindowLocate(benchmark::State& state)
{
    testsupport::PrivateXServer server;
    xcb_connection_t* connection = xcb_connect(server.display().c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t pidAtom = lumarok::xcb::internAtom(connection, "_NET_WM_PID");
    std::vector<std::uint32_t> stacking;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t window = xcb_generate_id(connection);
        const std::uint32_t overrideRedirect = 1;
        const bool game = i == 37;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, static_cast<std::int16_t>(i * 7),
                          static_cast<std::int16_t>(i * 5), game ? 1600 : 400, game ? 900 : 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        const std::uint32_t pid = game ? 4242 : 1000 + i;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(connection, window);
        stacking.push_back(window);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, lumarok::xcb::internAtom(connection, "_NET_CLIENT_LIST_STACKING"),
                        XCB_ATOM_WINDOW, 32, static_cast<std::uint32_t>(stacking.size()), stacking.data());
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    // No Qt application here: one screen the size of the server's, standing for the real one.
    GameWindowLocator locator(std::make_shared<XcbWindowList>(server.display()), [] {
        GameWindowLocator::Screens screens;
        screens.all.push_back({nullptr, QRect(0, 0, 1920, 1080)});
        return screens;
    });
    for (auto _ : state) {
        auto frame = locator.locate(4242);
        if (!frame) {
            state.SkipWithError("the game window was not found");
            break;
        }
        benchmark::DoNotOptimize(frame);
    }
    xcb_disconnect(connection);
}
BENCHMARK(BM_GameWindowLocate)->Unit(benchmark::kMicrosecond);

} // namespace
