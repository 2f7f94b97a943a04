// A game to its end, as a player has it: the application over the League client in game
// and the Live Client replaying today's game against bots, the overlay started over the
// stand-in game; then the game ends (the client's gameflow turns to the end of the game
// while the game still shows its end screen) and the application writes the match summary
// once, takes the overlay away and stops asking the Live Client; the player then leaves
// the game.

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/AppPreferences.h"
#include "app/core/UserDefaults.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"

using namespace e2e;

TEST(Journey, AGameToItsEnd)
{
    if (qEnvironmentVariableIsSet("LUMAROK_E2E_NO_NAMESPACES"))
        GTEST_SKIP() << "the system allows no network and process namespaces";
    Steps steps;
    testsupport::FreshHome home;
    {
        lumarok::UserDefaults defaults(
            QString::fromStdString((home.path() / "config/quillmore/Lumarok/preferences.ini").string()));
        lumarok::AppPreferencesStore store(defaults);
        auto preferences = store.load();
        preferences.autoStartEnabled = true;
        store.save(preferences);
    }
    LeagueClientDay league(home);
    league.setPhase("InProgress");
    league.start();
    testsupport::FakeLiveClient live(liveClientPort);
    playBackRecordedGame(live);
    const auto anchors =
        writeAnchors(home, {testsupport::FakeLeagueClient::authorityPem(), live.authority().certificatePem()});
    StandInGame game;
    SessionBus bus(home);
    ASSERT_FALSE(bus.address().isEmpty());
    AppRun app(home, dayEnvironment(home, bus, anchors), QStringLiteral(LUMAROK_EXECUTABLE), QStringLiteral("game"));

    steps.begin("the application starts");
    ASSERT_TRUE(app.start()) << app.errorOutput();
    game.bringToFront();

    steps.begin("the overlay comes over the game");
    ASSERT_TRUE(waitFor([] { return overlayWindow().has_value(); }, 20s)) << app.errorOutput();
    AccessibilityReader reader(bus.address());
    ASSERT_TRUE(reader.isConnected());
    static const QRegularExpression kda(QStringLiteral("^KDA: 9 ?/ ?1 ?/ ?4( |$)"));
    QStringList names;
    EXPECT_TRUE(waitFor(
        [&] {
            names = reader.names();
            return std::any_of(names.begin(), names.end(), [](const QString& n) { return kda.match(n).hasMatch(); });
        },
        20s))
        << names.join(" | ").toStdString();

    steps.begin("the game ends");
    // The end-of-game screen: the client's gameflow turns to the end of the game while the
    // game's process and its Live Client are still there.
    const auto summary = dataFolder(home) / "last_match_summary.json";
    EXPECT_FALSE(fs::exists(summary));
    league.setPhase("EndOfGame");

    steps.begin("the match summary is written");
    ASSERT_TRUE(waitFor([&] { return fs::exists(summary); }, 20s)) << app.errorOutput();
    pass(500ms);
    const auto written = fs::last_write_time(summary);
    const std::string content = readText(summary);
    const auto record = nlohmann::json::parse(content, nullptr, false);
    ASSERT_TRUE(record.is_object()) << content;
    // The last frame's figures: 9/1/4 and 151 CS.
    EXPECT_EQ(record.value("kills", -1), 9) << content;
    EXPECT_EQ(record.value("deaths", -1), 1) << content;
    EXPECT_EQ(record.value("assists", -1), 4) << content;
    EXPECT_EQ(record.value("creepScore", -1), 151) << content;

    steps.begin("the overlay goes away");
    EXPECT_TRUE(waitFor([] { return !overlayWindow().has_value(); }, 10s));

    steps.begin("Live Client polling stops");
    // A read under way when the game ended may still arrive; then nothing more.
    pass(1s);
    const auto asked = live.requests().size();
    pass(5s);
    const auto requests = live.requests();
    EXPECT_EQ(requests.size(), asked);
    for (auto i = asked; i < requests.size(); ++i)
        ADD_FAILURE() << "asked after the end: " << requests[i].target;
    EXPECT_FALSE(overlayWindow().has_value()) << "the overlay came back over the end-of-game screen";

    steps.begin("the player leaves the game");
    game.end();
    live.stop();
    league.setPhase("None");
    pass(4s);
    EXPECT_EQ(app.process().state(), QProcess::Running);

    steps.begin("the summary was written once");
    EXPECT_EQ(fs::last_write_time(summary), written);
    EXPECT_EQ(readText(summary), content);

    steps.begin("the logs");
    app.end();
    checkLogs(home.path(), {app.standardError()});
}
