// A bad day, as a signed-in player has one, in two tests of its two mishaps: the backend
// answers 500 while the builds sync, and the League client dies in the middle of champion
// select. The application says so in its language, keeps running, loses nothing stored,
// and recovers when the peer returns.

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/sync/LumarokSessionKeychainStore.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestPaths.h"

using namespace e2e;
using testsupport::FakeAnswer;
using testsupport::FakeBackend;

namespace {

constexpr const char* accessToken = "e2e-bad-day-token";

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::size_t syncRequests(const FakeBackend& backend)
{
    std::size_t count = 0;
    for (const auto& request : backend.requests())
        if (request.method == "POST" && request.path == "/api/v1/builds/sync")
            ++count;
    return count;
}

const FakeAnswer storedBuild =
    FakeAnswer::json(R"({"build":{"id":"srv-1","gameType":"lol_item","externalId":"ext","name":"Ahri Mid",)"
                     R"("patchVersion":"latest","itemKeys":[],"items":[],)"
                     R"("createdAt":"2026-12-14T20:00:00Z","updatedAt":"2026-12-14T20:00:00Z"}})");

// The day: a player signed in on an earlier day (the token in the home's Secret Service),
// the backend, whose build sync answers 500, and the League client in the lobby; the
// application started, with a build imported on My Builds.
struct BadDay {
    BadDay()
    {
        if (bus.address().isEmpty())
            return; // startWithABuild fails
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        lumarok::LumarokSessionKeychainStore().save(accessToken);
        backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"nachtfalke@example.org"})"));
        backend.on("GET", "/api/v1/builds", FakeAnswer::json(R"({"builds":[]})"));
        backend.on("POST", "/api/v1/builds/sync", FakeAnswer::json(R"({"error":"internal"})", 500));
        backend.on("GET", "/api/v1/client/release", FakeAnswer::json(currentReleaseManifest()));
        // The Riot proxy: no ranked games of the player's yet.
        backend.on("GET", std::string("/api/v1/matches/by-puuid/") + playerPuuid + "/ids", FakeAnswer::json("[]"));
        league.setPhase("Lobby");
        league.start();
        auto environment =
            dayEnvironment(home, bus, writeAnchors(home, {testsupport::FakeLeagueClient::authorityPem()}));
        environment.insert("LUMAROK_BACKEND_URL", QString::fromStdString(backend.baseUrl()));
        app.emplace(home, environment, QString::fromStdString(testsupport::paths::executable()), QStringLiteral("bad-day"));
    }

    // Starts the application and imports a build on My Builds; `stored` is then the
    // library as it was written.
    void startWithABuild(Steps& steps)
    {
        steps.begin("the application starts");
        ASSERT_FALSE(bus.address().isEmpty());
        ASSERT_TRUE(app.has_value());
        ASSERT_TRUE(app->start()) << app->errorOutput();
        reader.emplace(bus.address());
        ASSERT_TRUE(reader->isConnected());
        builds = reader->waitForNode(QStringLiteral("My Builds"), app->firstPageLimit());
        ASSERT_TRUE(builds.has_value()) << reader->describe();
        dashboard = reader->waitForNode(QStringLiteral("Dashboard"), 20s);
        ASSERT_TRUE(dashboard.has_value()) << reader->describe();

        steps.begin("a build is imported");
        ASSERT_TRUE(reader->click(*builds));
        ASSERT_TRUE(importOnMyBuildsPage(*reader, sharedBuildCode("Ahri Mid"))) << reader->describe();
        ASSERT_TRUE(waitFor([&] { return readText(library).find("\"Ahri Mid\"") != std::string::npos; }, 20s))
            << readText(library);
        stored = readText(library);
    }

    testsupport::FreshHome home;
    SessionBus bus{home, true};
    FakeBackend backend{FakeBackend::Scheme::http};
    LeagueClientDay league{home};
    std::optional<AppRun> app;
    std::optional<AccessibilityReader> reader;
    std::optional<AccessibilityReader::Node> builds;
    std::optional<AccessibilityReader::Node> dashboard;
    const fs::path library = dataFolder(home) / "league_champion_builds.json";
    std::string stored;
};

} // namespace

TEST(Journey, ABadDayOfTheBackend)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    BadDay day;
    day.startWithABuild(steps);
    if (HasFatalFailure())
        return;
    auto& app = *day.app;
    auto& reader = *day.reader;
    auto& backend = day.backend;
    const auto& library = day.library;
    const auto& stored = day.stored;

    steps.begin("the backend answers 500 during the sync");
    const auto syncsBefore = syncRequests(backend);
    ASSERT_TRUE(reader.click(*day.dashboard));
    pass(1s);
    ASSERT_TRUE(reader.click(*day.builds));
    ASSERT_TRUE(waitFor([&] { return syncRequests(backend) > syncsBefore; }, 20s)) << app.errorOutput();
    EXPECT_TRUE(reader.waitForNode(QStringLiteral("Sync failed. Please try again later."), 20s).has_value())
        << reader.describe();
    EXPECT_EQ(app.process().state(), QProcess::Running);
    EXPECT_EQ(readText(library), stored);

    steps.begin("the backend returns and the sync goes through");
    backend.replace("POST", "/api/v1/builds/sync", storedBuild);
    const auto retry = reader.waitForNode(QStringLiteral("Sync again"), 20s, QStringLiteral("push button"));
    ASSERT_TRUE(retry.has_value()) << reader.describe();
    ASSERT_TRUE(reader.click(*retry));
    EXPECT_TRUE(reader.waitForNode(QStringLiteral("Synced: "), 20s).has_value()) << reader.describe();
    EXPECT_EQ(readText(library), stored);

    steps.begin("the logs");
    app.end();
    // The backend's 500 is the day's news, not an error of the application: it logs none.
    checkLogs(day.home.path(), {app.standardError()});
}

TEST(Journey, ABadDayOfTheLeagueClient)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    BadDay day;
    day.startWithABuild(steps);
    if (HasFatalFailure())
        return;
    auto& app = *day.app;
    auto& league = day.league;
    const auto& library = day.library;
    const auto& stored = day.stored;

    steps.begin("the League client dies in champion select");
    league.setChampSelect(
        testsupport::readFile(fs::path(testsupport::paths::fixturesFolder()) / "LeagueClient/champ-select-session.json"));
    league.setPhase("ChampSelect");
    ASSERT_TRUE(waitFor([&] { return league.itemSets().find("lumarok-") != std::string::npos; }, 20s))
        << league.itemSets();
    // The application notices the client gone at its next read: its file log says the
    // connection was lost (LCU-300).
    const auto connectionLost = [&] { return occurrences(diagnosticLog(day.home.path()), "[LCU-300]"); };
    const auto lostBefore = connectionLost();
    league.kill();
    EXPECT_TRUE(waitFor([&] { return connectionLost() > lostBefore; }, 30s))
        << diagnosticLog(day.home.path()) << app.errorOutput();
    EXPECT_EQ(app.process().state(), QProcess::Running);
    EXPECT_EQ(readText(library), stored);

    steps.begin("the League client returns");
    const auto before = league.requestTotal();
    league.revive();
    EXPECT_TRUE(waitFor(
        [&] { return league.authorizedRequestsSince(before, "/lol-champ-select/v1/session") > 0; }, 20s))
        << app.errorOutput();
    EXPECT_EQ(app.process().state(), QProcess::Running);

    steps.begin("the logs");
    app.end();
    // The client that went away may take the automatic application's last write with it,
    // which the champion-select log reports (CS-300), and nothing else.
    checkLogs(day.home.path(), {app.standardError()}, "Auto-Build fehlgeschlagen|Champ-Select Import fehlgeschlagen");
}
