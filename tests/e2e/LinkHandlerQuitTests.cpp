// The application quits while the desktop's handler of "lumarok" links is still being
// registered (xdg-mime slow, as on a busy machine): the quit neither waits for the
// registration nor cuts it short, and the registration finishes after the application
// has gone.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"
#include "tests/support/TestPaths.h"

using namespace e2e;

namespace {

// Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
void closeWindow(std::uint32_t window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto atom = [c](const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Checked: the reply comes once the server has handled the request. A request only
    // flushed can be dropped with the connection's end on a busy server.
    std::free(xcb_request_check(
        c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event))));
    xcb_disconnect(c);
}

} // namespace

TEST(Quit, LeavesTheLinkHandlersRegistrationToFinishOnItsOwn)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    testsupport::FreshHome home;

    // A stand-in xdg-mime first on the PATH: it notes that it runs, holds until the test
    // writes to its gate (a named pipe), then does its work: it records its arguments.
    const auto bin = home.path() / "bin";
    const auto started = home.path() / "xdg-mime-started.txt";
    const auto gate = home.path() / "xdg-mime-gate";
    const auto recorded = home.path() / "xdg-mime-recorded.txt";
    fs::create_directories(bin);
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    std::ofstream(bin / "xdg-mime") << "#!/bin/sh\n"
                                    << "echo \"$*\" >> '" << started.string() << "'\n"
                                    << "read held < '" << gate.string() << "'\n"
                                    << "echo \"$*\" >> '" << recorded.string() << "'\n";
    fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
    const std::string registration = "default lumarok.desktop x-scheme-handler/lumarok\n";

    SessionBus bus(home);
    ASSERT_FALSE(bus.address().isEmpty());
    auto environment = dayEnvironment(home, bus, writeAnchors(home, {}));
    environment.insert("PATH", QString::fromStdString(bin.string()) + ":" + environment.value("PATH"));
    AppRun app(home, environment, QString::fromStdString(testsupport::paths::executable()), QStringLiteral("quit"));

    steps.begin("the application starts and registers its link handler, which xdg-mime holds");
    ASSERT_TRUE(app.start()) << app.errorOutput();
    ASSERT_TRUE(waitFor([&] { return readText(started) == registration; }, app.firstPageLimit()))
        << readText(started) << app.errorOutput();

    steps.begin("the user closes the window and the application quits");
    const auto window = mainWindow();
    ASSERT_TRUE(window.has_value());
    closeWindow(window->id);
    ASSERT_TRUE(waitFor([&] { return app.process().state() == QProcess::NotRunning; }, 60s)) << app.errorOutput();
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 0);
    EXPECT_EQ(app.errorOutput().find("QProcess: Destroyed while process"), std::string::npos) << app.errorOutput();

    steps.begin("the registration finishes after the application has gone");
    // The stand-in still waits at its gate: the gate has a reader.
    int writer = -1;
    EXPECT_TRUE(waitFor(
        [&] {
            writer = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return writer >= 0;
        },
        20s))
        << "xdg-mime no longer runs: the quit ended it";
    if (writer >= 0) {
        EXPECT_EQ(::write(writer, "go\n", 3), 3);
        ::close(writer);
    }
    EXPECT_TRUE(waitFor([&] { return readText(recorded) == registration; }, 20s)) << readText(recorded);

    steps.begin("the logs");
    checkLogs(home.path(), {app.standardError()});
}
