// A game to its end, as a player has it: the application over the League client in game
// and the Live Client replaying today's game against bots, the overlay started over the
// stand-in game; then the game ends (the client's gameflow turns to the end of the game
// while the game still shows its end screen) and the application writes the match summary
// once, takes the overlay away and stops asking the Live Client; the player then leaves
// the game.

#include <cerrno>
#include <cstring>
#include <map>

#include <QRegularExpression>
#include <sys/inotify.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/AppPreferences.h"
#include "app/core/UserDefaults.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"
#include "tests/support/TestPaths.h"

using namespace e2e;

namespace {

// Every write of one file in a folder, as the kernel reports it (inotify): a file made
// under the name (a safe save's first write links its unnamed file there), one written
// beside it and renamed over it (its later writes), or one written in place and closed
// (its creation and close count once).
class FileWrites {
public:
    explicit FileWrites(const fs::path& file) : name_(file.filename().string())
    {
        fs::create_directories(file.parent_path());
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && ::inotify_add_watch(fd_, file.parent_path().c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileWrites()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool isWatching() const { return fd_ >= 0; }

    // The writes reported so far.
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            if (length <= 0)
                return count_;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name) {
                    const bool closesItsCreation = (event->mask & IN_CLOSE_WRITE) && created_;
                    if (!closesItsCreation)
                        ++count_;
                    created_ = (event->mask & IN_CREATE) != 0;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string name_;
    int fd_ = -1;
    int count_ = 0;
    bool created_ = false;
};

} // namespace

TEST(Journey, AGameToItsEnd)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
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
    AppRun app(home, dayEnvironment(home, bus, anchors), QString::fromStdString(testsupport::paths::executable()), QStringLiteral("game"));

    steps.begin("the application starts");
    ASSERT_TRUE(app.start()) << app.errorOutput();
    game.bringToFront();

    steps.begin("the overlay comes over the game");
    // The first wait after the start: what is left of the start's limit, at least a minute.
    ASSERT_TRUE(waitFor([] { return overlayWindow().has_value(); },
                        std::max<std::chrono::milliseconds>(60s, app.firstPageLimit())))
        << app.errorOutput();
    AccessibilityReader reader(bus.address());
    ASSERT_TRUE(reader.isConnected());
    static const QRegularExpression kda(QStringLiteral("^KDA: 9 ?/ ?1 ?/ ?4( |$)"));
    QStringList names;
    EXPECT_TRUE(waitFor(
        [&] {
            names = reader.names();
            return std::any_of(names.begin(), names.end(), [](const QString& n) { return kda.match(n).hasMatch(); });
        },
        30s))
        << names.join(" | ").toStdString();

    steps.begin("the game ends");
    // The end-of-game screen: the client's gameflow turns to the end of the game while the
    // game's process and its Live Client are still there.
    const auto summary = dataFolder(home) / "last_match_summary.json";
    EXPECT_FALSE(fs::exists(summary));
    FileWrites summaryWrites(summary);
    ASSERT_TRUE(summaryWrites.isWatching()) << std::strerror(errno);
    league.setPhase("EndOfGame");

    steps.begin("the match summary is written");
    ASSERT_TRUE(waitFor([&] { return summaryWrites.count() > 0; }, 30s)) << app.errorOutput();
    const std::string content = readText(summary);
    const auto record = nlohmann::json::parse(content, nullptr, false);
    ASSERT_TRUE(record.is_object()) << content;
    // The last frame's figures: 9/1/4 and 151 CS.
    EXPECT_EQ(record.value("kills", -1), 9) << content;
    EXPECT_EQ(record.value("deaths", -1), 1) << content;
    EXPECT_EQ(record.value("assists", -1), 4) << content;
    EXPECT_EQ(record.value("creepScore", -1), 151) << content;

    steps.begin("the overlay goes away");
    EXPECT_TRUE(waitFor([] { return !overlayWindow().has_value(); }, 30s));

    steps.begin("Live Client polling stops");
    // Each of the application's readers has at most one read in flight: a read sent before
    // the end may still arrive, however late, but no reader asks again. Its loops ask about
    // once a second, so a loop that went on asks twice while the application's presence
    // tick (every 2 s) reads the League client's phase four times.
    const auto asked = live.requests().size();
    ASSERT_TRUE(league.waitForPhaseReads(4)) << app.errorOutput();
    const auto requests = live.requests();
    std::map<std::string, int> askedAfter;
    for (auto i = asked; i < requests.size(); ++i)
        if (++askedAfter[requests[i].target] > 1)
            ADD_FAILURE() << "asked again after the end: " << requests[i].target;
    EXPECT_FALSE(overlayWindow().has_value()) << "the overlay came back over the end-of-game screen";

    steps.begin("the player leaves the game");
    game.end();
    live.stop();
    league.setPhase("None");
    // The application has read the phase and handled it, and looked for the game's process
    // (a presence tick does both and reads only once the last tick is done).
    ASSERT_TRUE(league.waitForPhaseReads(3)) << app.errorOutput();
    EXPECT_EQ(app.process().state(), QProcess::Running);

    steps.begin("the summary was written once");
    EXPECT_EQ(summaryWrites.count(), 1) << "the summary was written again after the end";
    EXPECT_EQ(readText(summary), content);

    steps.begin("the logs");
    app.end();
    checkLogs(home.path(), {app.standardError()});
}
