#pragma once

// The peers of a player's day for the end-to-end tests: the League client of a player
// signed in (its gameflow phase and champion-select session set by the test, its item sets
// and rune pages kept as written), the game's Live Client replaying the recorded game
// against bots, the stand-in game (a process under the game's executable name with its
// window in front), and the steps of a journey, which name every failure.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FreshHome.h"
#include "tests/support/TestXWindows.h"
#include "tests/support/TestPaths.h"

namespace e2e {

constexpr int liveClientPort = 2999;
inline const QRect gameFrame(0, 0, 1280, 720);

// The steps of a journey: every failure after `begin` names the step it happened in, and
// the test's output tells how long each step took (where a slow machine's time goes).
class Steps {
public:
    ~Steps() { finish(); }

    void begin(const std::string& step)
    {
        finish();
        trace_.emplace(__FILE__, __LINE__, "step: " + step);
        step_ = step;
        started_ = std::chrono::steady_clock::now();
    }

private:
    void finish()
    {
        if (!trace_)
            return;
        trace_.reset();
        const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        std::ostringstream line;
        line << "step took " << std::fixed << std::setprecision(1) << took << " s: " << step_;
        std::cout << line.str() << std::endl;
    }

    std::optional<testing::ScopedTrace> trace_;
    std::string step_;
    std::chrono::steady_clock::time_point started_;
};

// The League client of a player signed in: the account, the profile, its history, the
// gameflow phase and champion-select session the test sets, and the item sets and rune
// pages as the application writes them.
class LeagueClientDay {
public:
    using FakeLeagueClient = testsupport::FakeLeagueClient;
    static constexpr const char* setsPath = "/lol-item-sets/v1/item-sets/84736251/sets";

    explicit LeagueClientDay(const testsupport::FreshHome& home) : home_(home)
    {
        auto& client = client_;
        client.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::fixture("current-summoner.json"));
        client.onGet("/lol-summoner/v1/current-summoner/summoner-profile",
                     FakeLeagueClient::fixture("summoner-profile.json"));
        client.onGet("/lol-ranked/v1/current-ranked-stats", FakeLeagueClient::fixture("ranked-stats.json"));
        client.onPattern("GET", "/lol-ranked/v1/ranked-stats/.*", [](const FakeLeagueClient::Request&) {
            return FakeLeagueClient::fixture("ranked-stats.json");
        });
        client.onGet("/lol-login/v1/session", FakeLeagueClient::fixture("login-session.json"));
        client.onGet("/lol-platform-config/v1/initial-configuration",
                     FakeLeagueClient::fixture("platform-config.json"));
        client.onGet("/riotclient/region-locale", FakeLeagueClient::fixture("region-locale.json"));
        client.onGet("/lol-gameflow/v1/gameflow-phase", [this](const FakeLeagueClient::Request&) {
            std::lock_guard lock(mutex_);
            return FakeLeagueClient::json(nlohmann::json(phase_).dump());
        });
        client.onGet("/lol-gameflow/v1/session", FakeLeagueClient::fixture("gameflow-session.json"));
        client.onGet("/lol-match-history/v1/products/lol/current-summoner/matches",
                     FakeLeagueClient::fixture("match-history.json"));
        client.onPattern("GET", "/lol-match-history/v1/products/lol/.*/matches", [](const FakeLeagueClient::Request&) {
            return FakeLeagueClient::fixture("match-history.json");
        });
        client.onGet("/lol-champ-select/v1/session", [this](const FakeLeagueClient::Request&) {
            std::lock_guard lock(mutex_);
            if (!champSelect_)
                return FakeLeagueClient::json(R"({"errorCode":"RPC_ERROR","httpStatus":404,"message":"No active delegate"})", 404);
            return FakeLeagueClient::json(*champSelect_);
        });
        client.onGet(setsPath, [this](const FakeLeagueClient::Request&) {
            std::lock_guard lock(mutex_);
            return FakeLeagueClient::json(itemSets_);
        });
        client.on("PUT", setsPath, [this](const FakeLeagueClient::Request& request) {
            std::lock_guard lock(mutex_);
            itemSets_ = request.body;
            return FakeLeagueClient::json("{}");
        });
        client.onGet("/lol-perks/v1/pages", [this](const FakeLeagueClient::Request&) {
            std::lock_guard lock(mutex_);
            return FakeLeagueClient::json(runePages_.dump());
        });
        client.onPattern("PUT", "/lol-perks/v1/pages/[0-9]+", [this](const FakeLeagueClient::Request& request) {
            std::lock_guard lock(mutex_);
            const auto page = nlohmann::json::parse(request.body, nullptr, false);
            const auto id = std::stoll(request.path.substr(request.path.rfind('/') + 1));
            for (auto& stored : runePages_)
                if (stored.value("id", 0LL) == id && page.is_object()) {
                    stored = page;
                    stored["id"] = id;
                }
            return FakeLeagueClient::json("{}");
        });
        client.on("POST", "/lol-perks/v1/pages", [this](const FakeLeagueClient::Request& request) {
            std::lock_guard lock(mutex_);
            auto page = nlohmann::json::parse(request.body, nullptr, false);
            if (!page.is_object())
                return FakeLeagueClient::json("{}", 400);
            page["id"] = 100 + static_cast<long long>(runePages_.size());
            runePages_.push_back(page);
            return FakeLeagueClient::json(page.dump());
        });
        client.onPattern("DELETE", "/lol-perks/v1/pages/[0-9]+", [](const FakeLeagueClient::Request&) {
            return FakeLeagueClient::json("{}");
        });
        client.on("PUT", "/lol-perks/v1/currentpage", FakeLeagueClient::json("{}"));
        client.onGet("/lol-perks/v1/currentpage", [this](const FakeLeagueClient::Request&) {
            std::lock_guard lock(mutex_);
            return FakeLeagueClient::json(runePages_.empty() ? "{}" : runePages_.front().dump());
        });
    }

    // The client is found through its lockfile in the default Wine prefix.
    void start() const { client_.writeLockfile(lockfile()); }
    // The client is gone: its lockfile removed and its port closed.
    void kill()
    {
        std::filesystem::remove(lockfile());
        client_.stop();
    }
    // The client is back, on a new port with a new password, and writes its lockfile again.
    void revive()
    {
        client_.restart("n3w:s3ss10n");
        start();
    }
    // Requests after the given count that the client accepted (its password was right).
    std::size_t authorizedRequestsSince(std::size_t count, const std::string& path) const
    {
        const auto all = client_.requests();
        std::size_t result = 0;
        for (auto i = count; i < all.size(); ++i)
            if (all[i].authorized && all[i].path == path)
                ++result;
        return result;
    }
    std::size_t requestTotal() const { return client_.requests().size(); }
    std::filesystem::path lockfile() const
    {
        return home_.path() / ".wine/drive_c/Riot Games/League of Legends/lockfile";
    }

    void setPhase(std::string phase)
    {
        std::lock_guard lock(mutex_);
        phase_ = std::move(phase);
    }
    // The champion-select session, or none (the client answers 404 as outside it).
    void setChampSelect(std::optional<std::string> session)
    {
        std::lock_guard lock(mutex_);
        champSelect_ = std::move(session);
    }
    std::string itemSets() const
    {
        std::lock_guard lock(mutex_);
        return itemSets_;
    }
    nlohmann::json runePages() const
    {
        std::lock_guard lock(mutex_);
        return runePages_;
    }
    std::size_t requestCount(const std::string& method, const std::string& path) const
    {
        std::size_t count = 0;
        for (const auto& request : client_.requests())
            if (request.method == method && request.path == path)
                ++count;
        return count;
    }
    // The application's own clock, the sentinel of a check that one of its loops did *not*
    // go on: its presence tick reads the gameflow phase about every 2 s (its connection
    // probe too, every 20 s), and a tick reads only once the last tick's read has been
    // handled. Waits until the application has read the phase `reads` more times.
    bool waitForPhaseReads(std::size_t reads, std::chrono::milliseconds limit = std::chrono::seconds(30)) const
    {
        static const std::string path = "/lol-gameflow/v1/gameflow-phase";
        const std::size_t before = requestCount("GET", path);
        return waitFor([&] { return requestCount("GET", path) >= before + reads; }, limit);
    }

    FakeLeagueClient& client() { return client_; }

private:
    const testsupport::FreshHome& home_;
    mutable FakeLeagueClient client_;
    mutable std::mutex mutex_;
    std::string phase_ = "None";
    std::optional<std::string> champSelect_;
    // The player's own set is there from the start.
    std::string itemSets_ =
        R"({"accountId":2458731902847104,"itemSets":[{"title":"mine","uid":"user-1","associatedChampions":[103],"associatedMaps":[],"blocks":[],"sortrank":0}],"timestamp":0})";
    nlohmann::json runePages_ = nlohmann::json::parse(
        R"([{"id":5,"name":"Mine","primaryStyleId":8000,"subStyleId":8100,"selectedPerkIds":[8005,9111,9104,8014,8139,8135,5008,5008,5002],"isEditable":true,"isDeletable":true,"current":true}])");
};

// The game's Live Client replaying the recorded game against bots frame by frame, its
// other answers those of the last frame.
inline void playBackRecordedGame(testsupport::FakeLiveClient& live)
{
    const auto recording = nlohmann::json::parse(
        testsupport::readFile(std::filesystem::path(testsupport::paths::fixturesFolder()) / "LiveClient/replay-bot-game.json"));
    std::vector<std::string> frames;
    for (const auto& frame : recording.at("frames"))
        frames.push_back(frame.dump());
    const auto& last = recording.at("frames").back();
    live.playBack(frames);
    live.setAnswer("liveclientdata/activeplayername",
                   {200, nlohmann::json(last.at("activePlayer").at("summonerName")).dump()});
    live.setAnswer("liveclientdata/activeplayer", {200, last.at("activePlayer").dump()});
    live.setAnswer("liveclientdata/playerlist", {200, last.at("allPlayers").dump()});
    live.setAnswer("liveclientdata/eventdata", {200, last.at("events").dump()});
    live.setAnswer("liveclientdata/gamestats", {200, last.at("gameData").dump()});
}

// The stand-in game: a process under the game's executable name, and its window (at
// `frame`) in front of everything, painted with a gradient.
class StandInGame {
public:
    explicit StandInGame(const QRect& frame = gameFrame) : picture_(frame.size(), QImage::Format_RGB32)
    {
        process_.process.start(QStringLiteral("bash"),
                               {QStringLiteral("-c"), QStringLiteral("exec -a 'League of Legends.exe' sleep 600")});
        process_.process.waitForStarted();
        window_ = windows_.create({frame.x(), frame.y(), frame.width(), frame.height(),
                                   static_cast<std::int32_t>(process_.process.processId()), true, 0, false,
                                   0x1d3a2a});
        for (int y = 0; y < picture_.height(); ++y)
            for (int x = 0; x < picture_.width(); ++x)
                picture_.setPixel(x, y, qRgb(30 + x * 40 / picture_.width(), 60 + y * 60 / picture_.height(), 45));
        windows_.setRootWindows("_NET_CLIENT_LIST_STACKING", std::vector<std::uint32_t>{window_});
        bringToFront();
    }

    bool isRunning() const { return process_.process.state() == QProcess::Running; }
    std::uint32_t window() const { return window_; }
    const QImage& picture() const { return picture_; }

    // The game's window in front again, painted anew (what covered it) and with the keyboard.
    void bringToFront()
    {
        windows_.raise(window_);
        windows_.paint(window_, picture_);
        windows_.setRootWindows("_NET_ACTIVE_WINDOW", std::vector<std::uint32_t>{window_});
        windows_.focus(window_);
        windows_.sync();
    }

    // The game ends: its window goes, then its process.
    void end()
    {
        windows_.destroy(window_);
        windows_.setRootWindows("_NET_CLIENT_LIST_STACKING", std::vector<std::uint32_t>{});
        windows_.setRootWindows("_NET_ACTIVE_WINDOW", std::nullopt);
        windows_.sync();
        process_.end();
    }

    testsupport::TestWindows& windows() { return windows_; }

private:
    Child process_;
    testsupport::TestWindows windows_;
    std::uint32_t window_ = 0;
    QImage picture_;
};

// The PEM roots of the loopback fakes in one file, which LUMAROK_LOOPBACK_CA_FILES names.
inline std::filesystem::path writeAnchors(const testsupport::FreshHome& home, const std::vector<std::string>& pems)
{
    const auto path = home.path() / "loopback-roots.pem";
    std::ofstream out(path);
    for (const auto& pem : pems)
        out << pem;
    return path;
}

} // namespace e2e

namespace e2e {

// The application's environment for a day in the fresh home: the test's session bus, the
// loopback fakes' roots trusted, no backend unless the journey sets one.
inline QProcessEnvironment dayEnvironment(const testsupport::FreshHome& home, const SessionBus& bus,
                                          const std::filesystem::path& anchors)
{
    QProcessEnvironment environment = home.environment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    environment.insert("LUMAROK_LOOPBACK_CA_FILES", QString::fromStdString(anchors.string()));
    environment.remove("LUMAROK_BACKEND_URL");
    return environment;
}

// Where the application keeps its data in the fresh home.
inline std::filesystem::path dataFolder(const testsupport::FreshHome& home)
{
    return home.path() / "data/quillmore/Lumarok";
}

} // namespace e2e

#include "app/builds/LeagueBuildShareCode.h"
#include "tests/app/builds/BuildTestValues.h"

namespace e2e {

// The share code of one mid-lane build for the champion 103, named as given.
inline std::string sharedBuildCode(const std::string& name)
{
    auto build = buildtests::build("0A1B2C3D-0000-4000-8000-000000000001", 103, 755555123.25, true,
                                   vedaziv::PlayerRole::mid);
    build.championName = "Ahri";
    build.name = name;
    build.runePage = lumarok::recommendedRunePage(build.championName, vedaziv::PlayerRole::mid);
    build.itemSet = lumarok::recommendedItemSet(103, build.championName, vedaziv::PlayerRole::mid);
    return lumarok::LeagueBuildShareCode::encode({build}, lumarok::LeagueBuildShareCode::singleBuildPrefix);
}

// On the My Builds page: the code pasted into the field (typed, as the clipboard's paste
// types it) and the Import button clicked. False when the page shows no field or button.
inline bool importOnMyBuildsPage(AccessibilityReader& reader, const std::string& code)
{
    const auto field = reader.waitForNode(QStringLiteral("Build code"), 20s, QStringLiteral("text"));
    const auto window = mainWindow();
    if (!field || !window)
        return false;
    focusWindow(window->id);
    if (!reader.click(*field))
        return false;
    typeText(code);
    const auto importButton = reader.waitForNode(QStringLiteral("Import"), 20s, QStringLiteral("push button"));
    return importButton && reader.click(*importButton);
}

} // namespace e2e

#include "app/update/AppUpdateManifest.h"

namespace e2e {

// The release feed's answer for a release of that version and build.
inline std::string releaseManifest(const std::string& version, std::int64_t build, const std::string& sha256 = std::string(64, '0'),
                                   const std::string& kind = "tar")
{
    return nlohmann::json{{"version", version},
                          {"build", build},
                          {"minimumSystemVersion", "2.0"},
                          {"downloadURL", "https://lumarok.example/releases/pkg"},
                          {"sha256", sha256},
                          {"artifactKind", kind}}
        .dump();
}

// The player's puuid (the League client's current summoner).
inline constexpr const char* playerPuuid = "5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d";

// The feed of a signed-in user's backend answering that the running release is the latest.
inline std::string currentReleaseManifest()
{
    return releaseManifest(lumarok::BundleInfo::current().shortVersion.value_or("0"), 0);
}

} // namespace e2e
