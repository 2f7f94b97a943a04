// The footprint of the `lumarok` executable as a user starts it: an X server of its own
// (Xvfb, the Qt Quick backend left as users get it) whose compositing manager's selection
// is taken as on a user's desktop, a fresh home, no League client, the game-data services
// on a closed loopback port. Resident memory (RSS and PSS from /proc/PID/smaps_rollup)
// and thread count in three states:
//   idle       the dashboard, settled;
//   pages      back on the dashboard after every sidebar page was shown once;
//   overlay    the overlay panel over a stand-in game (a process named as the game's
//              executable, with a 1600 x 900 window that is the active one, and the
//              game's Live Client on port 2999 answering one unchanging match), jungle
//              vision running;
// then, with the overlay up and nothing changing, the process's CPU use (one core =
// 100 %) and the main thread's wake-ups per second, over LUMAROK_BENCH_CPU_SECONDS
// (default 60) seconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "app/platform/linux/XcbReply.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrivateXServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Footprint {
    double rssMB = 0;
    double pssMB = 0;
    int threads = 0;
};

// A "Field:   123 kB" line of a /proc file, in megabytes.
double kilobyteField(const std::string& file, const char* field)
{
    std::ifstream in(file);
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtod(line.c_str() + length + 1, nullptr) / 1024.0;
    return 0;
}

Footprint footprintOf(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    Footprint footprint;
    footprint.rssMB = kilobyteField(proc + "/smaps_rollup", "Rss");
    footprint.pssMB = kilobyteField(proc + "/smaps_rollup", "Pss");
    std::ifstream status(proc + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            footprint.threads = std::atoi(line.c_str() + 8);
    return footprint;
}

// User plus system time of a process (or of one of its threads), in clock ticks.
long long cpuTicks(const std::string& statFile)
{
    std::ifstream in(statFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::atoll(field.c_str());
        if (index == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// The main thread's voluntary context switches: each is one wait for an event ended.
long long mainThreadWakeups(pid_t pid)
{
    const std::string file = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status";
    return static_cast<long long>(kilobyteField(file, "voluntary_ctxt_switches") * 1024.0);
}

class Display {
public:
    explicit Display(const std::string& name) : connection_(xcb_connect(name.c_str(), nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        pidAtom_ = lumarok::xcb::internAtom(connection_, "_NET_WM_PID");
    }
    ~Display() { xcb_disconnect(connection_); }

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

    // The viewable top-level windows of a process, with their frames in root coordinates.
    struct Window {
        xcb_window_t id;
        int x, y, width, height;
    };
    std::vector<Window> viewableWindowsOf(pid_t pid) const
    {
        std::vector<Window> found;
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree)
            return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* property = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, children[i], pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
            auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, children[i]), nullptr);
            const bool ours = property && property->format == 32 && xcb_get_property_value_length(property) == 4
                && *static_cast<const std::uint32_t*>(xcb_get_property_value(property)) == static_cast<std::uint32_t>(pid);
            if (ours && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry)
                found.push_back({children[i], geometry->x, geometry->y, geometry->width, geometry->height});
            std::free(property);
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
        return found;
    }

    void click(int x, int y)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }

    // Takes _NET_WM_CM_S0, as the compositing manager of a user's desktop does.
    void claimCompositing()
    {
        const xcb_window_t owner = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, root_, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection_, owner, lumarok::xcb::internAtom(connection_, "_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    // A mapped 1600 x 900 window owned by the given process, made the active one.
    xcb_window_t showActiveWindowOf(pid_t pid)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t values[] = {0x101010, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 160, 90, 1600, 900, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const auto owner = static_cast<std::uint32_t>(pid);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, pidAtom_, XCB_ATOM_CARDINAL, 32, 1, &owner);
        xcb_map_window(connection_, window);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, lumarok::xcb::internAtom(connection_, "_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        return window;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

// A child process that ends with this one; argv[0] is the name it shows.
pid_t startChild(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& program)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(1);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
}

void stopChild(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

bool running(pid_t pid)
{
    return ::waitpid(pid, nullptr, WNOHANG) == 0;
}

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return condition();
}

std::vector<std::string> applicationEnvironment(const QString& home, const std::string& display)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        // The Qt platform and scene graph choices stay as a user's desktop has them.
        if (name == "DISPLAY" || name == "HOME" || name.rfind("XDG_", 0) == 0 || name.rfind("QT_", 0) == 0
            || name.rfind("QSG_", 0) == 0 || name.rfind("LUMAROK_", 0) == 0 || name == "DBUS_SESSION_BUS_ADDRESS")
            continue;
        environment.push_back(entry);
    }
    const std::string root = home.toStdString();
    environment.push_back("DISPLAY=" + display);
    environment.push_back("HOME=" + root);
    environment.push_back("XDG_CONFIG_HOME=" + root + "/.config");
    environment.push_back("XDG_DATA_HOME=" + root + "/.local/share");
    environment.push_back("XDG_CACHE_HOME=" + root + "/.cache");
    environment.push_back("XDG_STATE_HOME=" + root + "/.local/state");
    environment.push_back("XDG_RUNTIME_DIR=" + root + "/run");
    // The game-data services on a closed loopback port: nothing leaves this machine.
    for (const char* service :
         {"LUMAROK_DDRAGON_BASE_URL", "LUMAROK_MERAKI_BASE_URL", "LUMAROK_COMMUNITY_DRAGON_BASE_URL"})
        environment.push_back(std::string(service) + "=http://127.0.0.1:9");
    return environment;
}

void report(benchmark::State& state, const char* name, const Footprint& footprint)
{
    state.counters[std::string(name) + "_RSS_MB"] = footprint.rssMB;
    state.counters[std::string(name) + "_PSS_MB"] = footprint.pssMB;
    state.counters[std::string(name) + "_threads"] = footprint.threads;
}

void BM_ExecutableFootprint(benchmark::State& state)
{
    const char* seconds = std::getenv("LUMAROK_BENCH_CPU_SECONDS");
    const int cpuSeconds = seconds ? std::atoi(seconds) : 60;
    for (auto _ : state) {
        testsupport::PrivateXServer server;
        Display display(server.display());
        display.claimCompositing();
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            // The overlay starts with the game; the setup of permissions was done.
            QSettings preferences(home.path() + "/.config/quillmore/Lumarok/preferences.ini", QSettings::IniFormat);
            preferences.setValue(QStringLiteral("lumarok.app.preferences"),
                                 QByteArray(R"({"autoStartEnabled":true,"permissionSetupCompleted":true})"));
        }
        // The game's Live Client on its own port, with the trust anchor the game's would be.
        std::unique_ptr<testsupport::FakeLiveClient> liveClient;
        try {
            liveClient = std::make_unique<testsupport::FakeLiveClient>(2999);
        } catch (const std::exception&) {
            state.SkipWithError("port 2999 is taken: the stand-in game's Live Client cannot serve");
            return;
        }
        liveClient->stop();
        auto environment = applicationEnvironment(home.path(), server.display());
        environment.push_back("LUMAROK_LOOPBACK_CA_FILES="
                              + liveClient->authority().writeCertificateFile(home.path().toStdString()));
        const pid_t app = startChild({LUMAROK_EXECUTABLE}, environment, LUMAROK_EXECUTABLE);
        std::vector<Display::Window> windows;
        if (!waitUntil([&] { return !(windows = display.viewableWindowsOf(app)).empty() || !running(app); }, 30s)
            || !running(app)) {
            stopChild(app);
            state.SkipWithError("the main window did not appear");
            return;
        }
        const Display::Window main = windows.front();

        std::this_thread::sleep_for(8s);
        report(state, "idle", footprintOf(app));

        // The sidebar's five rows (32 px high, 34 px apart, the first centred 92 px down),
        // then the dashboard again.
        for (int row : {1, 2, 3, 4, 0}) {
            display.click(main.x + 110, main.y + 92 + 34 * row);
            std::this_thread::sleep_for(3s);
        }
        std::this_thread::sleep_for(3s);
        report(state, "pages", footprintOf(app));

        // The game: its process, its window, its Live Client with a match that stands still.
        liveClient->setAnswer("liveclientdata/allgamedata",
                              {200, testsupport::readFixture("LiveClient/allgamedata.json")});
        liveClient->open();
        const pid_t game = startChild({"League of Legends.exe", "600"}, environment, "/bin/sleep");
        display.showActiveWindowOf(game);
        const bool overlayShown = waitUntil([&] { return display.viewableWindowsOf(app).size() >= 2; }, 30s);
        if (!overlayShown) {
            stopChild(game);
            stopChild(app);
            state.SkipWithError("the overlay did not appear over the game");
            return;
        }
        std::this_thread::sleep_for(5s);
        report(state, "overlay", footprintOf(app));

        const std::string stat = "/proc/" + std::to_string(app) + "/stat";
        const long long ticksBefore = cpuTicks(stat);
        const long long wakeupsBefore = mainThreadWakeups(app);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(cpuSeconds));
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = static_cast<double>(cpuTicks(stat) - ticksBefore) / static_cast<double>(::sysconf(_SC_CLK_TCK));
        state.counters["overlay_CPU_percent"] = 100.0 * cpu / elapsed;
        state.counters["overlay_main_wakeups_per_s"] = static_cast<double>(mainThreadWakeups(app) - wakeupsBefore) / elapsed;
        report(state, "overlay_after_cpu", footprintOf(app));

        stopChild(game);
        stopChild(app);
    }
}
BENCHMARK(BM_ExecutableFootprint)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
