/*
 * Drives AppUpdateCoordinator through checks, downloads and installations, and reads the outcome
 * from its phase, failure text, pending manifest and alert flag. The fixture holds the
 * surroundings, such as the secret store, the backend, the runner and the locale, and
 * environment() hands them to the coordinator. Some tests put in a fake client; others let the
 * coordinator choose one by the stored token and talk to the fake backend. Work runs on the runner
 * and comes back through the Qt event loop, so a test starts an operation, calls settle() and then
 * looks at the result. The installation tests add real archives and a release folder, so the files
 * on disk count too.
 */
#include <QCoreApplication>

#include <filesystem>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include <mutex>

#include <unistd.h>

#include "VedaZiv/Riot/RiotError.h"
#include "app/core/AppStringCatalog.h"
#include "app/update/AppUpdateCoordinator.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using namespace updatetest;
using testsupport::FakeAnswer;
using PhaseKind = AppUpdateCoordinator::Phase::Kind;

namespace {

constexpr const char* releasePath = "/api/v1/client/release";
constexpr const char* packagePath = "/api/v1/client/release/pkg";

// Looks the key up in the app's own catalog, so an expectation fixes the key and the language but
// not the wording.
QString text(const char* key, const QString& locale = "en")
{
    return AppStringCatalog::localized(key, locale);
}

class CoordinatorTest : public testing::Test {
protected:
    // Ties a coordinator to the fixture's members. The callbacks capture `this`, so a test can
    // change `locale` between two checks of one coordinator, and the fixture has to outlive it.
    // makeClient is not set here, which leaves the choice of the client to the coordinator.
    AppUpdateCoordinator::Environment environment()
    {
        AppUpdateCoordinator::Environment environment;
        environment.sessionStore = sessionStore;
        environment.backend = {backend.baseUrl(), backend.session()};
        // The running version is 1.0.0 (57) on system 2.36.0: release 1.1.0 counts as an update,
        // while a release that needs 2.37 is refused.
        environment.bundle = {"1.0.0", "57"};
        environment.system = {2, 36, 0};
        environment.locale = [this] { return locale; };
        environment.cachesFolder = temporary.path() / "cache";
        environment.downloadsFolder = temporary.path() / "Downloads";
        environment.terminate = [this] { ++terminations; };
        environment.runner = &runner;
        return environment;
    }
    // Hands out the one shared FakeClient whenever a client is asked for, so a test steers the
    // next answer by setting manifest, fetchError or downloadError on it, and counts the downloads
    // there.
    std::unique_ptr<AppUpdateCoordinator> withFakeClient()
    {
        auto env = environment();
        env.makeClient = [this] { return client; };
        return std::make_unique<AppUpdateCoordinator>(env);
    }
    // Waits for the runner and then delivers what it posted to this thread. An event delivered
    // here may put the next piece of work on the runner, so one round would not be enough for a
    // chain of steps; four rounds let a chain of four finish. Without this call a test would see
    // the phase of an operation still under way.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            runner.waitForDone();
            QCoreApplication::processEvents();
        }
    }
    // Every phase the coordinator went through, with the progress of a download.
    void record(AppUpdateCoordinator& coordinator)
    {
        // The connection ends with the coordinator, its sender, so the captured reference is not
        // used beyond that. Two download phases can follow each other, and the progress with one
        // decimal tells them apart, as in "downloading 0.0" and "downloading 1.0".
        QObject::connect(&coordinator, &AppUpdateCoordinator::phaseChanged, [this, &coordinator] {
            auto name = coordinator.phaseName();
            if (coordinator.currentPhase().kind == PhaseKind::downloading)
                name += " " + QString::number(coordinator.progress(), 'f', 1);
            phases << name;
        });
    }

    testsupport::TemporaryFolder temporary;
    testsupport::FakeBackend backend;
    // The session store reads from this same object, so changing `secrets` signs the user in or
    // out for a coordinator that already exists.
    std::shared_ptr<testsupport::FakeSecretStore> secrets = std::make_shared<testsupport::FakeSecretStore>();
    std::shared_ptr<LumarokSessionKeychainStore> sessionStore = std::make_shared<LumarokSessionKeychainStore>(secrets);
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
    // Declared after the folder, the backend, the stores and the client, and therefore destroyed
    // before them. Coordinators get its address; the tests hold them as locals, which end earlier
    // still.
    BackgroundRunner runner{4};
    QString locale = "en";
    int terminations = 0;
    QStringList phases;
};

// Writes straight into the fake's items under the service and account the session store uses.
// Nothing is trimmed on the way, so a test can store a token with blanks around it.
void storeToken(testsupport::FakeSecretStore& secrets, const std::string& token)
{
    secrets.items[{LumarokSessionKeychainStore::tokenService, LumarokSessionKeychainStore::tokenAccount}] = token;
}

} // namespace

// One coordinator goes through all the steps, so their order matters: the phase follows the latest
// check, while the manifest offered first stays pending to the end and is what the last step tries
// to install.
TEST_F(CoordinatorTest, TransitionsOfChecksAndInstallations)
{
    auto coordinator = withFakeClient();
    record(*coordinator);

    // Nothing to install before a check offered something.
    coordinator->installUpdate();
    settle();
    EXPECT_EQ(coordinator->currentPhase().kind, PhaseKind::idle);
    EXPECT_EQ(client->downloads, 0);

    // A check from the settings never raises the alert; the launch check does; any check
    // withdraws it when it starts.
    coordinator->checkForUpdates(false);
    settle();
    EXPECT_EQ(coordinator->currentPhase(), AppUpdateCoordinator::Phase::updateAvailable(release("1.1.0")));
    EXPECT_FALSE(coordinator->showUpdateAlert());
    // The launch check looks for a stored token even with a fake client; blanks around it do not
    // make it count as absent.
    storeToken(*secrets, " token ");
    coordinator->checkOnLaunch();
    settle();
    EXPECT_TRUE(coordinator->showUpdateAlert());
    coordinator->checkForUpdates(false);
    // Asked before settle(): the alert goes down within the call itself, not when the answer
    // arrives.
    EXPECT_FALSE(coordinator->showUpdateAlert());
    settle();

    // A newer release for a newer system fails and keeps the pending release; so does a
    // check that finds nothing newer.
    client->manifest = release("1.2.0", "2.37");
    // This check asks for the alert with `true`, yet a failure must not raise it.
    coordinator->checkForUpdates(true);
    settle();
    EXPECT_EQ(coordinator->currentPhase().kind, PhaseKind::failed);
    EXPECT_EQ(coordinator->failureMessage(), text("updates.error.minimum_os"));
    EXPECT_FALSE(coordinator->showUpdateAlert());
    client->manifest = release("1.0.0");
    // The running version is 1.0.0 (57), so version and build both have to be equal for the
    // upToDate case.
    client->manifest.build = 57;
    coordinator->checkForUpdates(false);
    settle();
    EXPECT_EQ(coordinator->currentPhase().kind, PhaseKind::upToDate);
    EXPECT_EQ(coordinator->pendingManifest(), release("1.1.0"));

    // A failed fetch shows its text in the app's language.
    client->fetchError = std::make_exception_ptr(vedaziv::RiotError::requestFailed(500));
    // The locale is asked for again through the callback, so the coordinator made under "en"
    // answers in German from here on.
    locale = "de";
    coordinator->checkForUpdates(false);
    settle();
    EXPECT_EQ(coordinator->failureMessage(),
              AppStringCatalog::format(text("updates.error.server_status", "de"), "de", {QString("500")}));

    // The pending release is still installed: a failed download goes from 0.0 to failed.
    phases.clear();
    // The status 500 above gave the server's text with the number in it; -1 leads to the network
    // text, which is compared without a number.
    client->downloadError = std::make_exception_ptr(vedaziv::RiotError::requestFailed(-1));
    coordinator->installUpdate();
    settle();
    EXPECT_EQ(phases, (QStringList{"downloading 0.0", "failed"}));
    EXPECT_EQ(coordinator->failureMessage(), text("updates.error.network", "de"));
    EXPECT_EQ(client->downloads, 1);
    EXPECT_TRUE(coordinator->pendingManifest());
    EXPECT_EQ(terminations, 0);
}

// Errors the update's libraries describe in their own words (German texts, the system's
// reasons in English) show on the card as the update's own text for their kind in the
// app's language; the log keeps their words.
TEST_F(CoordinatorTest, OtherLibrariesFailuresReadInTheAppsLanguageAndTheirOwnWordsGoToTheLog)
{
    auto coordinator = withFakeClient();
    // The kind of text depends on the exception's type. filesystem_error is itself a runtime_error
    // by way of system_error, so it has to be recognised ahead of the general case, or a full disk
    // would read as an unexpected error.
    const auto diskFull = std::make_exception_ptr(std::filesystem::filesystem_error(
        "rename", "/tmp/Lumarok-update.zip", std::make_error_code(std::errc::no_space_on_device)));
    const auto german = std::make_exception_ptr(std::runtime_error("Datenträger voll"));
    const struct {
        const char* locale;
        std::exception_ptr error;
        const char* logged;
        const char* shown;
    } cases[] = {
        {"en", german, "Update check failed: Datenträger voll", "The update failed: an unexpected error occurred."},
        {"de", german, "Update check failed: Datenträger voll",
         "Das Update ist fehlgeschlagen: Ein unerwarteter Fehler ist aufgetreten."},
        {"en", diskFull, "Update check failed: filesystem error", "The update failed: a file of the update could not be saved."},
        {"de", diskFull, "Update check failed: filesystem error",
         "Das Update ist fehlgeschlagen: Eine Datei des Updates konnte nicht gespeichert werden."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.logged);
        // A new capture for each case, so the count of one below belongs to this check alone.
        testsupport::LogCapture log;
        locale = QString::fromLatin1(c.locale);
        client->fetchError = c.error;
        coordinator->checkForUpdates(false);
        settle();
        EXPECT_EQ(coordinator->failureMessage(), QString::fromUtf8(c.shown));
        // `logged` is only the beginning of the message. For the full disk it stops after
        // "filesystem error", because the rest of what() is worded by the standard library.
        EXPECT_EQ(log.countLinesContaining(std::string("[quillmore.Lumarok/AppUpdate] error: ") + c.logged), 1);
    }
}

// The kind is refused at the latest when the installation starts, so the count of downloads stays
// 0. The text names the kind as the manifest spells it.
TEST_F(CoordinatorTest, AnUnsupportedKindFailsBeforeAnyDownload)
{
    client->manifest = release("1.1.0", "2.36", "Pkg");
    auto coordinator = withFakeClient();
    coordinator->checkForUpdates(false);
    settle();
    coordinator->installUpdate();
    settle();
    EXPECT_EQ(coordinator->failureMessage(), "This update package is not supported: Pkg");
    EXPECT_EQ(client->downloads, 0);
}

// Each absent part gets a question mark in its own place, so the reader can still tell the version
// from the build.
TEST_F(CoordinatorTest, CurrentVersionTextMarksMissingValues)
{
    EXPECT_EQ(AppUpdateCoordinator::currentVersionText({"1.4.0", "57"}), "1.4.0 (57)");
    EXPECT_EQ(AppUpdateCoordinator::currentVersionText({"1.4.0", std::nullopt}), "1.4.0 (?)");
    EXPECT_EQ(AppUpdateCoordinator::currentVersionText({std::nullopt, "57"}), "? (57)");
}

// Table of stored tokens and the client each has to give. A token that is absent, empty or nothing
// but white space leads to the unavailable client with accountRequired; one with something left
// after trimming leads to the web client.
TEST_F(CoordinatorTest, TheClientFollowsTheStoredToken)
{
    backend.expectToken("token");
    backend.on("GET", releasePath, FakeAnswer::json(release("1.1.0").toJson().dump()));
    struct Case {
        std::optional<std::string> token;
        bool web;
    };
    const Case cases[] = {{std::nullopt, false}, {"", false}, {" \n\t", false}, {"  token\n", true}, {"token", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token.value_or("<none>"));
        // Clearing first makes nullopt mean that no entry exists, which is a different case from a
        // stored empty string.
        secrets->items.clear();
        if (c.token)
            storeToken(*secrets, *c.token);
        const auto chosen = AppUpdateCoordinator::makeDefaultClient(*sessionStore, {backend.baseUrl(), backend.session()});
        if (!c.web) {
            // The cast gives null for another type of client, and the assertion stops the test
            // before reason() is called on it.
            const auto* unavailable = dynamic_cast<UnavailableAppUpdateClient*>(chosen.get());
            ASSERT_TRUE(unavailable);
            EXPECT_EQ(unavailable->reason(), UnavailableAppUpdateClient::Error::Reason::accountRequired);
            continue;
        }
        ASSERT_TRUE(dynamic_cast<LumarokWebUpdateClient*>(chosen.get()));
        EXPECT_EQ(chosen->fetchLatestManifest({}), release("1.1.0")); // the trimmed token passes
    }
    // Without a backend, whatever the token.
    const auto none = AppUpdateCoordinator::makeDefaultClient(*sessionStore, {"", backend.session()});
    // The token of the last case, "token", is still stored, so the empty address alone leads to
    // the unavailable client here.
    ASSERT_TRUE(dynamic_cast<UnavailableAppUpdateClient*>(none.get()));
    EXPECT_EQ(dynamic_cast<UnavailableAppUpdateClient&>(*none).reason(),
              UnavailableAppUpdateClient::Error::Reason::backendNotConfigured);
}

// The coordinator picks its own client here, so the backend's list of requests shows which checks
// reached the network. A token remembered from an earlier check would show as a second request
// after signing out.
TEST_F(CoordinatorTest, EveryCheckTakesTheTokenOfItsTimeAndSendsNothingWithoutOne)
{
    backend.expectToken("token");
    backend.on("GET", releasePath, FakeAnswer::json(release("1.1.0").toJson().dump()));
    AppUpdateCoordinator coordinator(environment());
    coordinator.checkOnLaunch();
    settle();
    EXPECT_EQ(coordinator.currentPhase().kind, PhaseKind::idle) << "no launch check without a token";
    // Unlike the launch check, which stays quiet in idle, a check the user asks for says that an
    // account is needed.
    coordinator.checkForUpdates(false);
    settle();
    EXPECT_EQ(coordinator.failureMessage(), text("updates.error.account_required"));
    EXPECT_TRUE(backend.requests().empty());

    storeToken(*secrets, "token"); // signed in later
    coordinator.checkForUpdates(false);
    settle();
    EXPECT_EQ(coordinator.currentPhase().kind, PhaseKind::updateAvailable);
    EXPECT_EQ(backend.requests().size(), 1u);

    secrets->items.clear(); // signed out
    coordinator.checkForUpdates(false);
    settle();
    EXPECT_EQ(coordinator.failureMessage(), text("updates.error.account_required"));
    // Still the one request of the signed-in check.
    EXPECT_EQ(backend.requests().size(), 1u);
}

// The closed gate holds whoever reads the secret, as a locked keychain would. If the read ran on
// this thread, checkOnLaunch() would block and the test would never come to open the gate.
TEST_F(CoordinatorTest, TheKeychainIsReadOnTheRunnerWhileTheWindowGoesOn)
{
    backend.expectToken("token");
    backend.on("GET", releasePath, FakeAnswer::json(release("1.1.0").toJson().dump()));
    storeToken(*secrets, "token");
    AppUpdateCoordinator coordinator(environment());
    // Locked: the launch check and a check of the settings return at once.
    secrets->gate.close();
    coordinator.checkOnLaunch();
    coordinator.checkForUpdates(false);
    EXPECT_EQ(coordinator.currentPhase().kind, PhaseKind::checking);
    // Waits until a read has reached the gate. Without that, the next expectation could hold
    // merely because nothing had been read yet.
    ASSERT_TRUE(testsupport::waitFor([&] { return secrets->gate.waiting() > 0; }));
    EXPECT_FALSE(secrets->calledOn(std::this_thread::get_id()));
    // The gate has to open before settle(), which waits for the runner and would otherwise wait
    // for the blocked read.
    secrets->gate.open();
    settle();
    EXPECT_EQ(coordinator.currentPhase().kind, PhaseKind::updateAvailable);
    EXPECT_TRUE(coordinator.showUpdateAlert()); // the launch check's, which came last
    EXPECT_FALSE(secrets->calledOn(std::this_thread::get_id()));
}

// A token is stored, so the cleared address is all that is lacking. The launch check says nothing
// about it, while a check by the user fails with a text that follows the locale of its time.
TEST_F(CoordinatorTest, WithoutABackendTheCheckSaysSoInTheAppsLanguage)
{
    storeToken(*secrets, "token");
    auto env = environment();
    env.backend.baseURL.clear();
    AppUpdateCoordinator coordinator(env);
    coordinator.checkOnLaunch();
    settle();
    EXPECT_EQ(coordinator.currentPhase().kind, PhaseKind::idle);
    for (const QString language : {"de", "en"}) {
        locale = language;
        coordinator.checkForUpdates(false);
        settle();
        EXPECT_EQ(coordinator.failureMessage(), text("updates.error.no_backend", language));
    }
    // Backs up the loop above: if both texts were equal, it would pass without showing that the
    // language counts.
    EXPECT_NE(text("updates.error.no_backend", "de"), text("updates.error.no_backend", "en"));
    EXPECT_TRUE(backend.requests().empty());
}

// The whole way: the feed and the package from the backend, into a release install.
class InstallationTest : public CoordinatorTest {
protected:
    // Without a token the check would end before it reaches the feed.
    void SetUp() override { storeToken(*secrets, "token"); }
    // A backend of its own for each release.
    void publish(const std::string& format, const std::vector<ArchiveEntry>& entries, const std::string& digest = {})
    {
        // A new backend starts with an empty list of requests and no answers. The coordinator made
        // with the old address has to be gone by then, as it is at the end of each loop round
        // below.
        feed = std::make_unique<testsupport::FakeBackend>();
        feed->expectToken("token");
        const auto file = temporary.path() / ("release." + format);
        writeArchive(file, format, entries);
        // The tar kinds are written "TAR" whatever their compression, so these runs also show that
        // the kind's case does not matter.
        auto manifest = release("1.1.0", "2.36", format == "zip" ? "zip" : "TAR");
        // An empty digest means the archive's true one, taken from the finished file; a test
        // passes another to make the checksum fail.
        manifest.sha256 = digest.empty() ? AppUpdateInstaller::sha256Hex(file) : digest;
        feed->on("GET", releasePath, FakeAnswer::json(manifest.toJson().dump()));
        feed->on("GET", packagePath, {200, testsupport::readFile(file), "application/octet-stream"});
        published = file;
    }
    // Takes the published release all the way, check and installation with a settle() after each,
    // so a test only reads results from what it returns. publish() has to come first, because the
    // feed's address is read here. Without an installed folder the coordinator saves the archive
    // instead of installing it.
    std::unique_ptr<AppUpdateCoordinator> coordinatorFor(std::optional<fs::path> installedFolder,
                                                         AppUpdateInstaller::FolderSwap swap = {})
    {
        auto env = environment();
        env.backend = {feed->baseUrl(), feed->session()};
        env.installedFolder = std::move(installedFolder);
        // Records the start of the new version instead of running it, and reports success so that
        // the coordinator goes on to terminate().
        env.installerSeams.launch = [this](const fs::path& executable, const std::vector<std::string>& arguments) {
            launched.emplace_back(executable, arguments);
            return true;
        };
        env.installerSeams.swap = std::move(swap);
        auto coordinator = std::make_unique<AppUpdateCoordinator>(env);
        record(*coordinator);
        coordinator->checkForUpdates(false);
        settle();
        coordinator->installUpdate();
        settle();
        return coordinator;
    }

    // The base class is complete before this member, so the temporary folder already exists; it is
    // also removed after it.
    ReleaseInstall installed{temporary.path()};
    std::unique_ptr<testsupport::FakeBackend> feed;
    fs::path published;
    std::vector<std::pair<fs::path, std::vector<std::string>>> launched;
};

// Both formats go into the same installed folder one after the other, so each round first clears
// the records and the old version that the round before may have left beside the folder.
TEST_F(InstallationTest, InstallsTheReleaseAndHandsOverToIt)
{
    for (const std::string format : {"zip", "tar.gz"}) {
        SCOPED_TRACE(format);
        launched.clear();
        phases.clear();
        terminations = 0;
        AppUpdateInstaller::removeLeftovers(installed.folder);
        publish(format, releaseEntries("1.1.0"));
        const auto coordinator = coordinatorFor(installed.folder);

        // "installing" stays the last phase on success: the app is asked to end instead of showing
        // another one.
        EXPECT_EQ(phases, (QStringList{"checking", "updateAvailable", "downloading 0.0", "downloading 1.0", "installing"}));
        EXPECT_EQ(testsupport::readFile(installed.folder / "lumarok-release.json"), R"({"version":"1.1.0","build":58})");
        EXPECT_NE(fs::status(installed.folder / "lumarok").permissions() & fs::perms::owner_exec, fs::perms::none);
        // The link has to arrive as a link with its relative target, not as a copy of the library.
        EXPECT_EQ(fs::read_symlink(installed.folder / "lib/libcore.so"), "libcore.so.1");
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0].first, installed.folder / "lumarok");
        EXPECT_EQ(launched[0].second, (std::vector<std::string>{"-WaitForPid", std::to_string(::getpid())}));
        EXPECT_EQ(terminations, 1);
        // An installation in place leaves the package in the cache; a source build, tested further
        // down, does not.
        EXPECT_TRUE(fs::exists(temporary.path() / "cache" / ("Lumarok-update." + format)));
        EXPECT_EQ(feed->requests().back().path, packagePath); // not the manifest's address
    }
}

// Three failures that come after a complete download. Each has to end in its own text, with the
// installed tree and its parent folder as before, nothing started and the app still running.
TEST_F(InstallationTest, AFailedInstallationKeepsTheInstallAndShowsItsText)
{
    const auto before = treeOf(installed.folder);
    const auto failingSwap = [](const fs::path&, const fs::path& folder) {
        throw fs::filesystem_error("refused", folder, std::make_error_code(std::errc::permission_denied));
    };
    struct Case {
        std::string name;
        std::vector<ArchiveEntry> entries;
        std::string digest;
        AppUpdateInstaller::FolderSwap swap;
        const char* key;
    };
    auto leadingOut = releaseEntries("1.1.0");
    // The link lies in Lumarok/lib, so two of the four ".." reach the package's root and the other
    // two lead out of it.
    leadingOut.push_back(ArchiveEntry::symlink("Lumarok/lib/out", "../../../../x"));
    const std::vector<Case> cases = {
        {"wrong checksum", releaseEntries("1.1.0"), std::string(64, 'a'), {}, "updates.error.checksum_mismatch"},
        {"entry leading out", leadingOut, {}, {}, "updates.error.damaged_package"},
        {"failing swap", releaseEntries("1.1.0"), {}, failingSwap, "updates.error.install_failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        phases.clear();
        publish("zip", c.entries, c.digest);
        const auto coordinator = coordinatorFor(installed.folder, c.swap);
        // mid(2) leaves out "checking" and "updateAvailable". Even the wrong checksum shows
        // "installing" first, so the package is verified within that phase.
        EXPECT_EQ(phases.mid(2), (QStringList{"downloading 0.0", "downloading 1.0", "installing", "failed"}));
        EXPECT_EQ(coordinator->failureMessage(), text(c.key));
        EXPECT_EQ(treeOf(installed.folder), before);
        EXPECT_EQ(namesIn(installed.folder.parent_path()), std::vector<std::string>{"Lumarok"});
        EXPECT_TRUE(launched.empty());
        EXPECT_EQ(terminations, 0);
    }
}

// With no installed folder the archive goes to Downloads byte for byte, the phase carries its
// path, and no copy stays in the cache. The release folder that happens to exist is not touched,
// and the app is not ended.
TEST_F(InstallationTest, ASourceBuildGetsTheVerifiedArchiveInDownloads)
{
    const auto before = treeOf(installed.folder);
    publish("tar.gz", releaseEntries("1.1.0"));
    const auto coordinator = coordinatorFor(std::nullopt);
    EXPECT_FALSE(coordinator->installsInPlace());
    const auto saved = temporary.path() / "Downloads" / "Lumarok-1.1.0-60.tar.gz";
    EXPECT_EQ(coordinator->currentPhase(), AppUpdateCoordinator::Phase::downloaded(QString::fromStdString(saved.string())));
    EXPECT_EQ(testsupport::readFile(saved), testsupport::readFile(published));
    EXPECT_EQ(treeOf(installed.folder), before);
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(fs::exists(temporary.path() / "cache" / "Lumarok-update.tar.gz"));
}
