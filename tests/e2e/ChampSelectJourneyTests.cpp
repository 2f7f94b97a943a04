// A build into champion select, as a player takes it: a share code pasted on the My Builds
// page imports the build; the League client then enters champion select with that
// champion for the local player, and the application writes the build's rune page and
// item set into the client and says so on the champion-select sheet; leaving champion
// select ends the application's polling of it.

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"
#include "tests/support/TestPaths.h"

using namespace e2e;


TEST(Journey, ABuildIntoChampionSelect)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    testsupport::FreshHome home;
    LeagueClientDay league(home);
    league.setPhase("Lobby");
    league.start();
    const auto anchors = writeAnchors(home, {testsupport::FakeLeagueClient::authorityPem()});
    SessionBus bus(home);
    ASSERT_FALSE(bus.address().isEmpty());
    AppRun app(home, dayEnvironment(home, bus, anchors), QString::fromStdString(testsupport::paths::executable()), QStringLiteral("builds"));

    steps.begin("the application starts");
    ASSERT_TRUE(app.start()) << app.errorOutput();
    AccessibilityReader reader(bus.address());
    ASSERT_TRUE(reader.isConnected());

    steps.begin("the My Builds page opens");
    const auto section = reader.waitForNode(QStringLiteral("My Builds"), app.firstPageLimit());
    ASSERT_TRUE(section.has_value()) << reader.describe();
    ASSERT_TRUE(reader.click(*section));

    steps.begin("the share code is pasted and imported");
    ASSERT_TRUE(importOnMyBuildsPage(reader, sharedBuildCode("Ahri Mid"))) << reader.describe();
    EXPECT_TRUE(reader.waitForNode(QStringLiteral("Builds imported: 1."), 20s).has_value()) << reader.describe();
    const auto library = dataFolder(home) / "league_champion_builds.json";
    ASSERT_TRUE(waitFor([&] { return readText(library).find("\"Ahri Mid\"") != std::string::npos; }, 20s))
        << readText(library);

    steps.begin("the client enters champion select");
    league.setChampSelect(testsupport::readFile(fs::path(testsupport::paths::fixturesFolder()) / "LeagueClient/champ-select-session.json"));
    league.setPhase("ChampSelect");

    steps.begin("the item set is written");
    EXPECT_TRUE(waitFor(
        [&] {
            const auto sets = nlohmann::json::parse(league.itemSets(), nullptr, false);
            if (!sets.is_object() || !sets.contains("itemSets"))
                return false;
            bool own = false, mine = false;
            for (const auto& set : sets.at("itemSets")) {
                const auto uid = set.value("uid", std::string());
                own = own || (uid.starts_with("lumarok-") && set.value("associatedChampions", nlohmann::json()).dump() == "[103]");
                mine = mine || uid == "user-1";
            }
            return own && mine;
        },
        20s))
        << league.itemSets();

    steps.begin("the rune page is written");
    EXPECT_TRUE(waitFor(
        [&] {
            for (const auto& page : league.runePages())
                if (page.value("name", std::string()).starts_with("Lumarok"))
                    return true;
            return false;
        },
        20s))
        << league.runePages().dump();

    steps.begin("the champion-select sheet says it applied them");
    EXPECT_TRUE(reader.waitForNode(QStringLiteral("Applied automatically (builds: 1)"), 20s).has_value())
        << reader.describe();

    steps.begin("leaving champion select ends the polling");
    league.setChampSelect(std::nullopt);
    league.setPhase("InProgress");
    // The presence tick (every 2 s) has read the new phase and the application has handled
    // it; a poll under way may still finish meanwhile.
    ASSERT_TRUE(league.waitForPhaseReads(3)) << app.errorOutput();
    const auto polls = league.requestCount("GET", "/lol-champ-select/v1/session");
    // Four more presence ticks: a poll that went on (every 2 s) would have asked by then.
    ASSERT_TRUE(league.waitForPhaseReads(4)) << app.errorOutput();
    EXPECT_EQ(league.requestCount("GET", "/lol-champ-select/v1/session"), polls);

    steps.begin("the logs");
    app.end();
    checkLogs(home.path(), {app.standardError()});
}
