// An update, as a signed-in user gets one: a release installed from the project's own
// install rules into a folder of its own, started from there, finds a newer release on the
// backend's feed, downloads and verifies it, swaps the folders and starts the new version
// from the same folder; nothing is left beside it. The same check from the test build
// saves the verified archive in Downloads and leaves the build folder as it was.

#include <csignal>
#include <mutex>

#include <QDir>
#include <gtest/gtest.h>

#include "app/platform/linux/LibsecretSecretStore.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/update/AppUpdateInstaller.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestPaths.h"

using namespace e2e;
using testsupport::FakeAnswer;
using testsupport::FakeBackend;

namespace {

constexpr const char* accessToken = "e2e-update-token";
constexpr const char* newVersion = "99.0.0";
constexpr std::int64_t newBuild = 99;

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The processes of this test's namespace that run that executable.
std::vector<pid_t> processesRunning(const fs::path& executable)
{
    std::vector<pid_t> result;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        const auto target = fs::read_symlink(entry.path() / "exe", error);
        if (!error && target == executable)
            result.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return result;
}

int run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments);
}

// Installs the project's own package (what `cmake --install` makes of the test build) into
// the folder given; the release is its folder "Lumarok".
bool installRelease(const fs::path& prefix)
{
    return run(QStringLiteral("cmake"), {QStringLiteral("--install"), QString::fromStdString(testsupport::paths::buildFolder()),
                                         QStringLiteral("--prefix"), QString::fromStdString(prefix.string())})
        == 0;
}

// The backend's release feed as a signed-in user's release client meets it: as the backend
// does, it refuses every request without the user's bearer token (401) and answers the
// manifest and the package only to a client that accepts their types (406 otherwise). The
// manifest and package it serves can change between checks.
class ReleaseFeed {
public:
    static constexpr const char* manifestPath = "/api/v1/client/release";
    static constexpr const char* packagePath = "/api/v1/client/release/pkg";

    explicit ReleaseFeed(FakeBackend& backend) : backend_(backend)
    {
        backend.expectToken(accessToken);
        backend.handle("GET", manifestPath, [this](const testsupport::RecordedRequest& request) {
            if (request.header("Accept") != std::string("application/json"))
                return FakeAnswer::json(R"({"error":"not acceptable"})", 406);
            std::lock_guard lock(mutex_);
            return FakeAnswer::json(manifest_);
        });
        backend.handle("GET", packagePath, [this](const testsupport::RecordedRequest& request) {
            if (request.header("Accept") != std::string("application/octet-stream"))
                return FakeAnswer::json(R"({"error":"not acceptable"})", 406);
            std::lock_guard lock(mutex_);
            return FakeAnswer{200, package_, "application/gzip", {}, nullptr};
        });
        backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"nachtfalke@example.org"})"));
        backend.on("GET", std::string("/api/v1/matches/by-puuid/") + playerPuuid + "/ids", FakeAnswer::json("[]"));
        backend.on("GET", "/api/v1/builds", FakeAnswer::json(R"({"builds":[]})"));
    }

    // From now on the feed offers the release of that digest and serves that package.
    void serve(const std::string& digest, std::string package)
    {
        std::lock_guard lock(mutex_);
        manifest_ = releaseManifest(newVersion, newBuild, digest);
        package_ = std::move(package);
    }

    // Every request that reached the backend, as "METHOD path", for failure messages.
    std::string asked() const
    {
        std::string paths;
        for (const auto& request : backend_.requests())
            paths += request.method + " " + request.path + "\n";
        return paths;
    }

private:
    FakeBackend& backend_;
    mutable std::mutex mutex_;
    std::string manifest_;
    std::string package_;
};

} // namespace

TEST(Journey, AnUpdate)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    testsupport::FreshHome home;

    steps.begin("the release is installed from the project's own package");
    const auto prefix = home.path() / "opt";
    ASSERT_TRUE(installRelease(prefix));
    const auto installed = prefix / "Lumarok";
    const auto executable = installed / "lumarok";
    ASSERT_TRUE(fs::is_regular_file(installed / "lumarok-release.json"));
    ASSERT_TRUE(fs::is_regular_file(executable));

    steps.begin("a newer release is on the feed");
    // The same program under the newer release's number, told apart by a file of its own.
    const auto staging = home.path() / "staging";
    fs::create_directories(staging);
    fs::copy(installed, staging / "Lumarok", fs::copy_options::recursive);
    std::ofstream(staging / "Lumarok/NEWER-RELEASE") << newVersion;
    const auto package = home.path() / "package.tar.gz";
    ASSERT_EQ(run(QStringLiteral("tar"), {QStringLiteral("-czf"), QString::fromStdString(package.string()),
                                          QStringLiteral("-C"), QString::fromStdString(staging.string()),
                                          QStringLiteral("Lumarok")}),
              0);
    FakeBackend backend(FakeBackend::Scheme::http);
    ReleaseFeed feed(backend);
    feed.serve(lumarok::AppUpdateInstaller::sha256Hex(package), readText(package));

    SessionBus bus(home, true);
    ASSERT_FALSE(bus.address().isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    lumarok::LumarokSessionKeychainStore(std::make_shared<lumarok::LibsecretSecretStore>()).save(accessToken);
    LeagueClientDay league(home);
    league.start();
    const auto anchors = writeAnchors(home, {testsupport::FakeLeagueClient::authorityPem()});
    auto environment = dayEnvironment(home, bus, anchors);
    environment.insert("LUMAROK_BACKEND_URL", QString::fromStdString(backend.baseUrl()));

    std::vector<fs::path> standardErrors;
    {
        AppRun app(home, environment, QString::fromStdString(executable.string()), QStringLiteral("installed"));
        standardErrors.push_back(app.standardError());
        steps.begin("the installed release starts");
        ASSERT_TRUE(app.start()) << app.errorOutput();
        AccessibilityReader reader(bus.address());

        steps.begin("the update is offered and installed");
        ASSERT_TRUE(reader.clickNamed(QStringLiteral("Install"), app.firstPageLimit(), QStringLiteral("push button")))
            << feed.asked() << reader.describe() << app.errorOutput();

        steps.begin("the installed release hands over to the new one");
        EXPECT_TRUE(waitFor([&] { return app.process().state() == QProcess::NotRunning; }, 30s))
            << feed.asked() << reader.describe() << app.errorOutput();
        std::vector<pid_t> running;
        EXPECT_TRUE(waitFor([&] { return !(running = processesRunning(executable)).empty() && mainWindow(); },
                                applicationStartLimit))
            << app.errorOutput();
        EXPECT_TRUE(fs::is_regular_file(installed / "NEWER-RELEASE")) << "the folder holds another version";
        EXPECT_EQ(running.size(), 1u);

        steps.begin("nothing is left beside the new version");
        // The new version clears what the swap left as it starts.
        EXPECT_TRUE(waitFor([&] { return namesIn(prefix) == std::vector<std::string>{"Lumarok"}; }, 30s))
            << app.errorOutput();
        EXPECT_EQ(namesIn(prefix), std::vector<std::string>{"Lumarok"});
        EXPECT_EQ(namesIn(installed), namesIn(staging / "Lumarok"));

        for (const pid_t pid : running)
            ::kill(pid, SIGTERM);
        // Gone before the next start, which would otherwise hand over to it.
        ASSERT_TRUE(waitFor([&] { return processesRunning(executable).empty(); }, 30s))
            << "the new version still runs after SIGTERM";
    }

    steps.begin("the test build saves the archive in Downloads");
    const fs::path buildFolder = fs::path(testsupport::paths::executable()).parent_path();
    // A source build is no release install: without the marker it never replaces itself.
    ASSERT_FALSE(fs::exists(buildFolder / "lumarok-release.json"))
        << "the test build holds the release marker: it would replace its own folder";
    const auto buildFolderBefore = namesIn(buildFolder);
    const auto executableTime = fs::last_write_time(testsupport::paths::executable());
    {
        AppRun app(home, environment, QString::fromStdString(testsupport::paths::executable()), QStringLiteral("source-build"));
        standardErrors.push_back(app.standardError());
        ASSERT_TRUE(app.start()) << app.errorOutput();
        AccessibilityReader reader(bus.address());
        ASSERT_TRUE(reader.clickNamed(QStringLiteral("Download"), app.firstPageLimit(), QStringLiteral("push button")))
            << feed.asked() << reader.describe() << app.errorOutput();
        const auto saved = home.path() / "Downloads" / (std::string("Lumarok-") + newVersion + "-99.tar.gz");
        // The copy takes its name first and is written then: wait for all of it.
        const std::string whole = readText(package);
        EXPECT_TRUE(waitFor([&] { return readText(saved) == whole; }, 30s))
            << readText(saved).size() << " of " << whole.size() << " bytes\n"
            << app.errorOutput();
        EXPECT_EQ(app.process().state(), QProcess::Running);
        app.end();
    }
    EXPECT_EQ(namesIn(buildFolder), buildFolderBefore);
    EXPECT_EQ(fs::last_write_time(testsupport::paths::executable()), executableTime);

    steps.begin("the logs");
    checkLogs(home.path(), standardErrors);
}

namespace {

// Every path below the folder with its size: what a failed update must leave as it was.
std::vector<std::string> treeOf(const fs::path& folder)
{
    std::vector<std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::error_code error;
        const auto size = entry.is_regular_file(error) ? entry.file_size(error) : 0;
        tree.push_back(fs::relative(entry.path(), folder).string() + " " + std::to_string(size));
    }
    std::sort(tree.begin(), tree.end());
    return tree;
}

} // namespace

// A bad day on the feed: the newer release's archive comes damaged (another checksum than
// the feed's, or cut short). The installed release says so in its language, keeps running
// as it was with nothing beside it, and installs the release once the feed serves it whole.
TEST(Journey, ABadDayOnTheFeed)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    testsupport::FreshHome home;

    steps.begin("the release is installed from the project's own package");
    const auto prefix = home.path() / "opt";
    ASSERT_TRUE(installRelease(prefix));
    const auto installed = prefix / "Lumarok";
    const auto executable = installed / "lumarok";
    const auto installedTree = treeOf(installed);
    const auto staging = home.path() / "staging";
    fs::create_directories(staging);
    fs::copy(installed, staging / "Lumarok", fs::copy_options::recursive);
    std::ofstream(staging / "Lumarok/NEWER-RELEASE") << newVersion;
    const auto package = home.path() / "package.tar.gz";
    ASSERT_EQ(run(QStringLiteral("tar"), {QStringLiteral("-czf"), QString::fromStdString(package.string()),
                                          QStringLiteral("-C"), QString::fromStdString(staging.string()),
                                          QStringLiteral("Lumarok")}),
              0);
    const std::string whole = readText(package);
    std::string changed = whole;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x5a);
    const std::string cut = whole.substr(0, whole.size() / 2);
    const auto cutFile = home.path() / "cut.tar.gz";
    std::ofstream(cutFile, std::ios::binary) << cut;

    FakeBackend backend(FakeBackend::Scheme::http);
    ReleaseFeed feed(backend);
    const std::string wholeDigest = lumarok::AppUpdateInstaller::sha256Hex(package);
    feed.serve(wholeDigest, changed);

    SessionBus bus(home, true);
    ASSERT_FALSE(bus.address().isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    lumarok::LumarokSessionKeychainStore(std::make_shared<lumarok::LibsecretSecretStore>()).save(accessToken);
    LeagueClientDay league(home);
    league.start();
    const auto anchors = writeAnchors(home, {testsupport::FakeLeagueClient::authorityPem()});
    auto environment = dayEnvironment(home, bus, anchors);
    environment.insert("LUMAROK_BACKEND_URL", QString::fromStdString(backend.baseUrl()));

    AppRun app(home, environment, QString::fromStdString(executable.string()), QStringLiteral("bad-feed"));
    steps.begin("the installed release starts and is offered the newer one");
    ASSERT_TRUE(app.start()) << app.errorOutput();
    AccessibilityReader reader(bus.address());
    ASSERT_TRUE(reader.clickNamed(QStringLiteral("Install"), app.firstPageLimit(), QStringLiteral("push button")))
        << feed.asked() << reader.describe() << app.errorOutput();

    const struct {
        const char* step;
        std::string digest;
        std::string body;
        QString says;
    } damaged[] = {
        {"an archive with another checksum is refused", wholeDigest, changed,
         QStringLiteral("The SHA-256 checksum does not match – the update was discarded.")},
        {"a cut archive is refused", lumarok::AppUpdateInstaller::sha256Hex(cutFile), cut,
         QStringLiteral("The update package is damaged and was not installed.")},
    };
    bool first = true;
    for (const auto& c : damaged) {
        steps.begin(c.step);
        if (!first) {
            feed.serve(c.digest, c.body);
            ASSERT_TRUE(reader.clickNamed(QStringLiteral("Check for updates"), 20s, QStringLiteral("push button")))
                << reader.describe();
            ASSERT_TRUE(reader.clickNamed(QStringLiteral("Install update"), 20s, QStringLiteral("push button")))
                << reader.describe() << app.errorOutput();
        }
        if (first) {
            ASSERT_TRUE(reader.clickNamed(QStringLiteral("Settings"), 20s, QStringLiteral("push button")))
                << reader.describe();
            first = false;
        }
        EXPECT_TRUE(reader.waitForNode(c.says, 30s).has_value()) << reader.describe() << app.errorOutput();
        EXPECT_EQ(app.process().state(), QProcess::Running);
        EXPECT_EQ(treeOf(installed), installedTree);
        EXPECT_EQ(namesIn(prefix), std::vector<std::string>{"Lumarok"});
    }

    steps.begin("the feed serves the archive whole again and it is installed");
    feed.serve(wholeDigest, whole);
    ASSERT_TRUE(reader.clickNamed(QStringLiteral("Check for updates"), 20s, QStringLiteral("push button")))
        << reader.describe();
    ASSERT_TRUE(reader.clickNamed(QStringLiteral("Install update"), 20s, QStringLiteral("push button")))
        << reader.describe() << app.errorOutput();
    EXPECT_TRUE(waitFor([&] { return app.process().state() == QProcess::NotRunning; }, 30s))
        << reader.describe() << app.errorOutput();
    std::vector<pid_t> running;
    EXPECT_TRUE(waitFor([&] { return !(running = processesRunning(executable)).empty() && mainWindow(); },
                                applicationStartLimit))
        << app.errorOutput();
    EXPECT_TRUE(fs::is_regular_file(installed / "NEWER-RELEASE")) << "the folder holds another version";
    for (const pid_t pid : running)
        ::kill(pid, SIGTERM);
    EXPECT_TRUE(waitFor([&] { return processesRunning(executable).empty(); }, 30s))
        << "the new version still runs after SIGTERM";

    steps.begin("the logs");
    const int provoked = checkLogs(home.path(), {app.standardError()}, "Update install failed|Checksum mismatch|Update-Paket beschädigt");
    EXPECT_GE(provoked, 2);
}
