// The application as a new user runs it: its own executable with a fresh home under the
// test's Xvfb (no window manager, no compositing manager), against a League client on a
// loopback port (its lockfile in a Wine-style prefix) and a Live Client on the game's port
// replaying a recorded game against bots, with a stand-in game process and its 1280 x 720
// window in front. Overlay auto-start is on; after a stretch of play the test reads the
// overlay through the accessibility bus, as a screen reader would, and checks the League
// client's requests, the logs and the overlay window.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <xcb/xcb.h>

#include "app/core/AppPreferences.h"
#include "app/core/UserDefaults.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FreshHome.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestXWindows.h"
#include "tests/support/XTestKeyboard.h"
#include "tests/support/TestPaths.h"
#include "tests/e2e/EndToEndSupport.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;
using testsupport::FakeLeagueClient;
using namespace e2e;

namespace {

constexpr int liveClientPort = 2999;
const QRect gameFrame(0, 0, 1280, 720);

// "m:ss" in seconds.
std::optional<int> countdownSeconds(const std::string& text)
{
    static const std::regex pattern(R"((\d+):(\d\d))");
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return std::nullopt;
    return std::stoi(match[1]) * 60 + std::stoi(match[2]);
}

// The League client of a player signed in and in a game against bots, answering what the
// application asks in that state.
void scriptLeagueClient(FakeLeagueClient& client)
{
    client.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::fixture("current-summoner.json"));
    client.onGet("/lol-summoner/v1/current-summoner/summoner-profile",
                 FakeLeagueClient::fixture("summoner-profile.json"));
    client.onGet("/lol-ranked/v1/current-ranked-stats", FakeLeagueClient::fixture("ranked-stats.json"));
    client.onPattern("GET", "/lol-ranked/v1/ranked-stats/.*",
                     [](const FakeLeagueClient::Request&) { return FakeLeagueClient::fixture("ranked-stats.json"); });
    client.onGet("/lol-login/v1/session", FakeLeagueClient::fixture("login-session.json"));
    client.onGet("/lol-platform-config/v1/initial-configuration", FakeLeagueClient::fixture("platform-config.json"));
    client.onGet("/riotclient/region-locale", FakeLeagueClient::fixture("region-locale.json"));
    client.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::json("\"InProgress\""));
    client.onGet("/lol-gameflow/v1/session", FakeLeagueClient::fixture("gameflow-session.json"));
    client.onGet("/lol-match-history/v1/products/lol/current-summoner/matches",
                 FakeLeagueClient::fixture("match-history.json"));
    client.onPattern("GET", "/lol-match-history/v1/products/lol/.*/matches",
                     [](const FakeLeagueClient::Request&) { return FakeLeagueClient::fixture("match-history.json"); });
}

// The CPU time of each thread of a process so far: user plus system time in seconds, by
// thread id, with the thread's name.
struct ThreadTimes {
    std::map<int, std::pair<std::string, double>> threads;
};

ThreadTimes threadTimes(qint64 pid)
{
    ThreadTimes times;
    const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::error_code ignored;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ignored)) {
        const std::string stat = readText(task.path() / "stat");
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int index = 3; fields >> field && index <= 15; ++index)
            if (index == 14 || index == 15)
                ticks += std::strtod(field.c_str(), nullptr);
        times.threads[std::stoi(task.path().filename().string())] = {stat.substr(open + 1, close - open - 1),
                                                                     ticks / ticksPerSecond};
    }
    return times;
}

// Mesa's software rasteriser and its shader cache ("<program>:disk$0"): the GL stack's
// threads, not the application's own.
bool isGraphicsThread(const std::string& name)
{
    return name.starts_with("llvmpipe") || name.starts_with("lp:") || name.find(":disk$") != std::string::npos;
}

// Each thread's share of a core between two readings, the application's own threads
// apart from the GL stack's, on stdout.
void printThreadShares(const ThreadTimes& before, const ThreadTimes& after, double seconds)
{
    double own = 0;
    double graphics = 0;
    std::cout << "CPU of the application's threads over " << seconds << " s (one core = 100 %):\n";
    for (const auto& [tid, thread] : after.threads) {
        const auto earlier = before.threads.find(tid);
        const double used = thread.second - (earlier == before.threads.end() ? 0.0 : earlier->second.second);
        const double share = 100.0 * used / seconds;
        (isGraphicsThread(thread.first) ? graphics : own) += share;
        std::cout << "  " << tid << " " << thread.first << (isGraphicsThread(thread.first) ? " (GL)" : "") << ": "
                  << share << " %\n";
    }
    std::cout << "own threads: " << own << " %, GL stack: " << graphics << " %, together: " << own + graphics
              << " %" << std::endl;
}

} // namespace

TEST(PlayedBackGame, TheOverlayShowsTheReplayedFiguresOverAQuietLeagueClient)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();

    // A fresh home with the folders of the desktop's base directories.
    testsupport::FreshHome home;
    // Overlay auto-start and the objective timers switched on, as the settings' overlay
    // page stores them.
    {
        lumarok::UserDefaults defaults(
            QString::fromStdString((home.path() / "config/quillmore/Lumarok/preferences.ini").string()));
        lumarok::AppPreferencesStore store(defaults);
        lumarok::AppPreferences preferences = store.load();
        preferences.autoStartEnabled = true;
        store.save(preferences);
        lumarok::OverlayLayoutStore layouts(defaults);
        auto configuration = layouts.load(lumarok::OverlayDisplayMode::fullscreen);
        for (auto& layout : configuration.widgets)
            if (layout.kind == lumarok::OverlayWidgetKind::objectiveTimers)
                layout.isEnabled = true;
        layouts.save(configuration);
    }

    // The League client, found through its lockfile in the default Wine prefix.
    FakeLeagueClient league;
    scriptLeagueClient(league);
    league.writeLockfile(home.path() / ".wine/drive_c/Riot Games/League of Legends/lockfile");

    // The game's Live Client, replaying the recorded game frame by frame.
    testsupport::FakeLiveClient live(liveClientPort);
    const json recording =
        json::parse(testsupport::readFile(fs::path(testsupport::paths::fixturesFolder()) / "LiveClient/replay-bot-game.json"));
    std::vector<std::string> frames;
    for (const auto& frame : recording.at("frames"))
        frames.push_back(frame.dump());
    const json& last = recording.at("frames").back();
    live.playBack(frames);
    live.setAnswer("liveclientdata/activeplayername", {200, json(last.at("activePlayer").at("summonerName")).dump()});
    live.setAnswer("liveclientdata/activeplayer", {200, last.at("activePlayer").dump()});
    live.setAnswer("liveclientdata/playerlist", {200, last.at("allPlayers").dump()});
    live.setAnswer("liveclientdata/eventdata", {200, last.at("events").dump()});
    live.setAnswer("liveclientdata/gamestats", {200, last.at("gameData").dump()});

    // Both fakes' roots, trusted for the loopback services as the bundled root is.
    const fs::path anchors = home.path() / "loopback-roots.pem";
    std::ofstream(anchors) << FakeLeagueClient::authorityPem() << live.authority().certificatePem();

    // The stand-in game: a process under the game's executable name, and its window in front.
    Child game;
    game.process.start(QStringLiteral("bash"),
                       {QStringLiteral("-c"), QStringLiteral("exec -a 'League of Legends.exe' sleep 120")});
    ASSERT_TRUE(game.process.waitForStarted());
    testsupport::TestWindows windows;
    const auto gameWindow = windows.create({gameFrame.x(), gameFrame.y(), gameFrame.width(), gameFrame.height(),
                                            static_cast<std::int32_t>(game.process.processId()), true, 0, false,
                                            0x1d3a2a});
    QImage picture(gameFrame.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(30 + x * 40 / picture.width(), 60 + y * 60 / picture.height(), 45));
    windows.paint(gameWindow, picture);
    windows.setRootWindows("_NET_CLIENT_LIST_STACKING", std::vector<std::uint32_t>{gameWindow});
    windows.setRootWindows("_NET_ACTIVE_WINDOW", std::vector<std::uint32_t>{gameWindow});
    windows.focus(gameWindow);

    // A session bus of the test's own, on which the accessibility bus starts on demand.
    Child bus;
    bus.process.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.process.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return bus.process.canReadLine(); }, 20s));
    const QString busAddress = QString::fromUtf8(bus.process.readLine()).trimmed();

    QProcessEnvironment environment = home.environment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    environment.insert("LUMAROK_LOOPBACK_CA_FILES", QString::fromStdString(anchors.string()));
    environment.remove("WINEPREFIX");
    environment.remove("LUMAROK_BACKEND_URL");
    environment.remove("SESSION_MANAGER");
    // The public data services stay unreachable, as without network.
    for (const char* service :
         {"LUMAROK_DDRAGON_BASE_URL", "LUMAROK_MERAKI_BASE_URL", "LUMAROK_COMMUNITY_DRAGON_BASE_URL"})
        environment.insert(service, "http://127.0.0.1:9");

    Child app;
    const fs::path standardError = home.path() / "lumarok-stderr.txt";
    app.process.setProcessEnvironment(environment);
    app.process.setStandardOutputFile(QString::fromStdString((home.path() / "lumarok-stdout.txt").string()));
    app.process.setStandardErrorFile(QString::fromStdString(standardError.string()));
    // scripts/measure-played-back-game starts the optimised build's executable here.
    const QString executable = qEnvironmentVariableIsSet("LUMAROK_E2E_APPLICATION")
        ? qEnvironmentVariable("LUMAROK_E2E_APPLICATION")
        : QString::fromStdString(testsupport::paths::executable());
    app.process.start(executable, {});
    ASSERT_TRUE(app.process.waitForStarted());
    const auto appStarted = std::chrono::steady_clock::now();

    // The main window opens over the game; the player brings the game to the front again.
    ASSERT_TRUE(waitFor(
        [] {
            const auto all = topLevels();
            return std::any_of(all.begin(), all.end(),
                               [](const TopLevel& w) {
                                   return w.name == "Lumarok" && w.viewable && w.frame.width() > 100;
                               });
        },
        applicationStartLimit))
        << readText(standardError);
    windows.raise(gameWindow);
    windows.paint(gameWindow, picture); // what the main window covered
    windows.focus(gameWindow);
    // Auto-start finds the game and shows the overlay over its window.
    ASSERT_TRUE(waitFor([] { return overlayWindow().has_value(); }, 60s)) << readText(standardError);
    // A stretch of play.
    AccessibilityReader reader(busAddress);
    QStringList names;
    const auto shows = [&](const QString& prefix) {
        return std::any_of(names.begin(), names.end(), [&](const QString& name) { return name.startsWith(prefix); });
    };
    // The player's own KDA, alone ("9 / 1 / 4") or before the lane opponent's ("9/1/4 / 3/6/2").
    const auto showsKda = [&] {
        static const QRegularExpression kda(QStringLiteral("^KDA: 9 ?/ ?1 ?/ ?4( |$)"));
        return std::any_of(names.begin(), names.end(), [&](const QString& name) { return kda.match(name).hasMatch(); });
    };
    // The overlay in play: past the loading screen, the figures of the game.
    ASSERT_TRUE(waitFor(
        [&] {
            names = reader.names();
            return showsKda() && shows(QStringLiteral("Dragon: "));
        },
        60s))
        << names.join(" | ").toStdString() << readText(standardError);
    // Whatever happened until now, the League client gets the same stretch of steady state.
    // Asked for the threads' CPU (LUMAROK_E2E_THREAD_CPU_SECONDS), the stretch lasts that
    // long from here, untouched by the test, and each thread's share is printed.
    const int measuredSeconds = qEnvironmentVariableIntValue("LUMAROK_E2E_THREAD_CPU_SECONDS");
    if (measuredSeconds > 0) {
        const auto before = threadTimes(app.process.processId());
        const auto from = std::chrono::steady_clock::now();
        waitFor([&] { return std::chrono::steady_clock::now() - from > std::chrono::seconds(measuredSeconds); },
                std::chrono::seconds(measuredSeconds + 10));
        const auto after = threadTimes(app.process.processId());
        printThreadShares(before, after, std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
    } else {
        waitFor([&] { return std::chrono::steady_clock::now() - appStarted > 30s; }, 40s);
    }
    names = reader.names();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - appStarted).count();

    // The overlay covers the game window's frame, above it.
    const auto panel = overlayWindow();
    ASSERT_TRUE(panel.has_value());
    EXPECT_EQ(panel->frame, gameFrame);
    {
        const auto stack = topLevels(); // bottom to top
        const auto at = [&](std::uint32_t id) {
            return std::find_if(stack.begin(), stack.end(), [&](const TopLevel& w) { return w.id == id; });
        };
        EXPECT_GT(at(panel->id), at(gameWindow));
    }
    // Where only the loading scout's frame lies, the game shows: outside the loading
    // screen the scout takes no room. The overlay is in play (above); its frame of that
    // state reaches the screen within a busy machine's limit.
    const QPoint inScoutFrame(700, 650);
    QImage play;
    EXPECT_TRUE(waitFor(
        [&] {
            play = screenshot(gameFrame);
            return play.pixel(inScoutFrame) == picture.pixel(inScoutFrame);
        },
        20s))
        << std::hex << play.pixel(inScoutFrame) << " where the game shows " << picture.pixel(inScoutFrame);
    saveShot(play, QStringLiteral("e2e-overlay-play.png"));

    // The statistics of the last frame: 9/1/4 and 151 CS at 16:35.
    ASSERT_TRUE(reader.isConnected());
    EXPECT_TRUE(showsKda()) << names.join(" | ").toStdString();
    EXPECT_TRUE(shows(QStringLiteral("CS/min: 9.1"))) << names.join(" | ").toStdString();

    // The objective timers: the dragon of 15:58 back at 20:58, the herald of 15:42 at
    // 21:42, the baron's first spawn at 20:00; they count down together.
    std::map<std::string, int> remaining;
    for (const QString& name : names)
        for (const char* objective : {"Dragon", "Herald", "Baron"})
            if (name.startsWith(QString::fromLatin1(objective) + ": "))
                if (const auto seconds = countdownSeconds(name.toStdString()))
                    remaining.emplace(objective, *seconds);
    ASSERT_EQ(remaining.size(), 3u) << names.join(" | ").toStdString();
    const double dragonAt = 958.2 + 300;
    EXPECT_NEAR(remaining["Herald"] - remaining["Dragon"], 941.8 + 360 - dragonAt, 2.0);
    EXPECT_NEAR(remaining["Baron"] - remaining["Dragon"], 1200 - dragonAt, 2.0);
    // The clock has gone on from the last frame, not from anywhere else.
    EXPECT_LE(remaining["Dragon"], dragonAt - 995.4 + 1);
    EXPECT_GE(remaining["Dragon"], dragonAt - 995.4 - elapsed);

    // Edit mode (Super+Shift+E): the whole panel, darkened, with the handles.
    {
        testsupport::XTestKeyboard keyboard;
        keyboard.tap({testsupport::keysym::superL, testsupport::keysym::shiftL, testsupport::keysym::e});
        keyboard.sync();
        // The panel covers all of the game, darkened.
        QImage edit;
        EXPECT_TRUE(waitFor(
            [&] {
                edit = screenshot(gameFrame);
                return edit.pixel(inScoutFrame) != picture.pixel(inScoutFrame);
            },
            20s));
        saveShot(edit, QStringLiteral("e2e-overlay-edit.png"));
        keyboard.tap({testsupport::keysym::superL, testsupport::keysym::shiftL, testsupport::keysym::e});
        keyboard.sync();
    }

    // The League client heard the health monitor's rhythm (a probe every 20 s) and the
    // probes of the events of this run (start, overlay start), not a poll.
    std::map<std::string, int> counts;
    for (const auto& request : league.requests())
        ++counts[request.path];
    const int allowed = 3 + static_cast<int>(elapsed / 20);
    for (const char* path :
         {"/lol-summoner/v1/current-summoner", "/lol-summoner/v1/current-summoner/summoner-profile",
          "/lol-ranked/v1/current-ranked-stats", "/lol-login/v1/session",
          "/lol-platform-config/v1/initial-configuration", "/riotclient/region-locale"})
        EXPECT_LE(counts[path], allowed) << path << " in " << elapsed << " s";
    // The gameflow, read by the presence tick every 2 s and by the game-mode refresh beside
    // it: at most once a second.
    for (const char* path : {"/lol-gameflow/v1/gameflow-phase", "/lol-gameflow/v1/session"})
        EXPECT_LE(counts[path], static_cast<int>(elapsed) + 2) << path << " in " << elapsed << " s";
    if (HasFailure())
        for (const auto& [path, count] : counts)
            std::cerr << count << " " << path << '\n';

    app.end();

    // The QML log: Qt's and QML's messages go to stderr beside the system log's lines;
    // there is none of them, no warning.
    const std::string qmlLog = readText(standardError);
    static const std::regex systemLogLine(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[[^\]]+\] [a-z]+: )");
    for (const auto& line : lines(qmlLog)) {
        EXPECT_TRUE(std::regex_search(line, systemLogLine)) << line;
        EXPECT_EQ(line.find("qrc:/"), std::string::npos) << line;
    }

    // The application's logs, its diagnostic log file and its system log (on stderr): no
    // error but the ones a machine without network gives (the public game data services).
    // The system log mirrors every coded record of the file, its warnings as errors: those
    // are judged by their status in the file.
    std::string fileLog;
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        if (entry.path().filename().string().starts_with("lumarok-") && entry.path().extension() == ".log")
            fileLog += readText(entry.path());
    ASSERT_FALSE(fileLog.empty());
    static const std::regex expected(R"(Data Dragon|Meraki|Community Dragon|127\.0\.0\.1 port 9\b)");
    static const std::regex mirrored(R"(\] (error|critical): \[[A-Z]+-\d{3}\] )");
    int errors = 0;
    for (const auto& line : lines(fileLog)) {
        if (line.find("] [ERROR] [") != std::string::npos) {
            ++errors;
            EXPECT_TRUE(std::regex_search(line, expected)) << line;
        }
    }
    for (const auto& line : lines(qmlLog)) {
        if ((line.find("] error:") != std::string::npos || line.find("] critical:") != std::string::npos)
            && !std::regex_search(line, mirrored)) {
            ++errors;
            EXPECT_TRUE(std::regex_search(line, expected)) << line;
        }
    }
    // The offline catalog's failures, which the check above lets through, were there to see.
    EXPECT_GT(errors, 0);
}
