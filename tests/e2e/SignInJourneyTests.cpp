// Sign-in and sync, as a new user has them: the backend (a loopback fake) serves the
// device authorisation, the browser the application opens is told the code and confirms it
// on the backend; the account page then shows the signed-in state, the token stands in the
// Secret Service and a restart is still signed in. Signed in (the token in the Secret
// Service as the sign-in leaves it), a build made in the application reaches the backend;
// after signing out nothing more is sent.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <optional>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/platform/linux/LibsecretSecretStore.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestPaths.h"

using namespace e2e;
using testsupport::FakeAnswer;
using testsupport::FakeBackend;

namespace {

constexpr const char* userCode = "WDJB-MJHT";
constexpr const char* accessToken = "e2e-access-token-7f3a";

constexpr const char* deviceCode = "dev-4711";
constexpr const char* formType = "application/x-www-form-urlencoded";

// The fields of a form body ("a=1&b=2"), decoded as a form is: "+" is a space, "%xx" a byte.
std::map<std::string, std::string> formFields(const std::string& body)
{
    const auto decode = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out.push_back(' ');
            } else if (text[i] == '%' && i + 2 < text.size()
                       && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                       && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                out.push_back(text[i]);
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        const auto end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const auto equals = pair.find('=');
        if (!pair.empty())
            fields[decode(pair.substr(0, equals))] = equals == std::string::npos ? "" : decode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

// The one field of a device sign-in form, or nothing when the request is not that form.
std::optional<std::string> formField(const testsupport::RecordedRequest& request, const std::string& name)
{
    if (request.header("Content-Type") != std::string(formType))
        return std::nullopt;
    const auto fields = formFields(request.body);
    const auto field = fields.find(name);
    if (fields.size() != 1 || field == fields.end())
        return std::nullopt;
    return field->second;
}

// The backend's device authorisation and account, and its build sync storing what comes.
// As the backend does, it issues one device code to the application's label, refuses a
// form without its field, and answers a poll with a code it never issued as an invalid
// grant: a sign-in that polls with anything but the issued code never ends signed in.
void scriptAccountBackend(FakeBackend& backend, std::atomic<bool>& confirmed)
{
    backend.handle("POST", "/api/device/authorize", [](const testsupport::RecordedRequest& request) {
        if (formField(request, "device_label") != std::string("Lumarok Desktop"))
            return FakeAnswer::json(R"({"error":"invalid_request"})", 400);
        return FakeAnswer::json(std::string(R"({"device_code":")") + deviceCode + R"(","user_code":")" + userCode
                                + R"(","verification_uri_complete":"https://lumarok.example/device?user_code=)"
                                + userCode + R"(","expires_in":900,"interval":1})");
    });
    backend.handle("POST", "/api/device/token", [&confirmed](const testsupport::RecordedRequest& request) {
        const auto code = formField(request, "device_code");
        if (!code)
            return FakeAnswer::json(R"({"error":"invalid_request"})", 400);
        if (*code != deviceCode)
            return FakeAnswer::json(R"({"error":"invalid_grant"})", 400);
        // This backend answers a poll still waiting for the browser with 202.
        if (!confirmed)
            return FakeAnswer::json(R"({"error":"authorization_pending"})", 202);
        return FakeAnswer::json(std::string(R"({"access_token":")") + accessToken + R"(","token_type":"Bearer"})");
    });
    // The page the browser shows: confirming the code there lets the device's poll through.
    backend.handle("POST", "/device/confirm", [&confirmed](const testsupport::RecordedRequest& request) {
        if (request.body != std::string("user_code=") + userCode)
            return FakeAnswer::json(R"({"error":"unknown code"})", 404);
        confirmed = true;
        return FakeAnswer::json(R"({"confirmed":true})");
    });
    backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"nachtfalke@example.org"})"));
    backend.on("POST", "/api/v1/builds/sync",
               FakeAnswer::json(R"({"build":{"id":"srv-1","gameType":"lol_item","externalId":"ext","name":"Ahri Mid",)"
                                R"("patchVersion":"latest","itemKeys":[],"items":[],)"
                                R"("createdAt":"2026-12-14T20:00:00Z","updatedAt":"2026-12-14T20:00:00Z"}})"));
    backend.on("GET", "/api/v1/builds", FakeAnswer::json(R"({"builds":[]})"));
    backend.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":0})"));
    backend.on("GET", "/api/v1/client/release", FakeAnswer::json(currentReleaseManifest()));
    // The Riot proxy: no ranked games of the player's yet.
    backend.on("GET", std::string("/api/v1/matches/by-puuid/") + playerPuuid + "/ids", FakeAnswer::json("[]"));
}

// The token as the Secret Service holds it now (the system's store keeps what it read).
std::optional<std::string> storedToken()
{
    return lumarok::LumarokSessionKeychainStore(std::make_shared<lumarok::LibsecretSecretStore>()).read();
}

// Requests with the bearer token that reached the backend.
std::size_t signedRequests(const FakeBackend& backend)
{
    std::size_t count = 0;
    for (const auto& request : backend.requests())
        if (request.header("Authorization") == std::string("Bearer ") + accessToken)
            ++count;
    return count;
}

// The day of an account: a home with a session bus and its Secret Service, the backend,
// the League client of a signed-in player, and the browser the application opens, which
// writes the address it is told into a file of the home.
struct AccountDay {
    AccountDay()
    {
        scriptAccountBackend(backend, confirmed);
        league.start();
        const auto bin = home.path() / "bin";
        fs::create_directories(bin);
        {
            std::ofstream script(bin / "xdg-open");
            script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
        }
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        environment = dayEnvironment(home, bus, writeAnchors(home, {testsupport::FakeLeagueClient::authorityPem()}));
        environment.insert("LUMAROK_BACKEND_URL", QString::fromStdString(backend.baseUrl()));
        environment.insert("PATH", QString::fromStdString(bin.string()) + ":" + environment.value("PATH"));
        // The test's own reads and writes of the Secret Service go to the home's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    }

    // A run of the application in this home, its stderr kept for `checkLogs`.
    std::unique_ptr<AppRun> run(const QString& name)
    {
        auto app = std::make_unique<AppRun>(home, environment, QString::fromStdString(testsupport::paths::executable()), name);
        standardErrors.push_back(app->standardError());
        return app;
    }

    testsupport::FreshHome home;
    SessionBus bus{home, true};
    std::atomic<bool> confirmed = false;
    FakeBackend backend{FakeBackend::Scheme::http};
    LeagueClientDay league{home};
    const fs::path opened = home.path() / "browser-opened.txt";
    QProcessEnvironment environment;
    std::vector<fs::path> standardErrors;
};

// Waits for the account button of the application just started, opens the account page
// and waits for "Sign out".
::testing::AssertionResult openSignedInAccountPage(AccessibilityReader& reader, const AppRun& app)
{
    const auto account = reader.waitForNode(QStringLiteral("Open account"), app.firstPageLimit());
    if (!account || !reader.click(*account))
        return ::testing::AssertionFailure() << "no account button: " << reader.describe();
    if (!reader.waitForNode(QStringLiteral("Sign out"), 20s))
        return ::testing::AssertionFailure() << "not signed in: " << reader.describe();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(Journey, SignInWithTheBrowserLastsARestart)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    AccountDay day;
    ASSERT_FALSE(day.bus.address().isEmpty());
    auto& backend = day.backend;
    const auto& opened = day.opened;

    auto app = day.run(QStringLiteral("first"));
    steps.begin("the application starts");
    ASSERT_TRUE(app->start()) << app->errorOutput();
    auto reader = std::make_unique<AccessibilityReader>(day.bus.address());
    ASSERT_TRUE(reader->isConnected());

    steps.begin("the account page opens");
    const auto account = reader->waitForNode(QStringLiteral("Open account"), app->firstPageLimit());
    ASSERT_TRUE(account.has_value()) << reader->describe();
    ASSERT_TRUE(reader->click(*account));

    steps.begin("sign-in opens the browser with the code");
    const auto signIn = reader->waitForNode(QStringLiteral("Sign in with browser"), 20s);
    ASSERT_TRUE(signIn.has_value()) << reader->describe();
    ASSERT_TRUE(reader->click(*signIn));
    ASSERT_TRUE(waitFor([&] { return readText(opened).find(userCode) != std::string::npos; }, 20s))
        << readText(opened) << app->errorOutput();
    EXPECT_EQ(readText(opened), std::string("https://lumarok.example/device?user_code=") + userCode + "\n");
    ASSERT_TRUE(reader->waitForNode(QStringLiteral("Code: ") + userCode, 20s).has_value())
        << reader->describe();

    steps.begin("the waiting page shows the address where the code is confirmed");
    const QString address = QStringLiteral("https://lumarok.example/device?user_code=") + userCode;
    EXPECT_TRUE(waitFor([&] { return reader->findText(address).has_value(); }, 20s)) << reader->describe();

    steps.begin("the code is confirmed in the browser");
    {
        httplib::Client browser(backend.baseUrl());
        const auto confirmation =
            browser.Post("/device/confirm", std::string("user_code=") + userCode, "application/x-www-form-urlencoded");
        ASSERT_TRUE(confirmation);
        ASSERT_EQ(confirmation->status, 200);
    }

    steps.begin("the account page shows the signed-in state");
    const auto polls = [&] {
        std::string bodies;
        for (const auto& request : backend.requests())
            if (request.path == "/api/device/token")
                bodies += request.body + "\n";
        return bodies;
    };
    EXPECT_TRUE(reader->waitForNode(QStringLiteral("Signed in successfully."), 20s).has_value())
        << "polls:\n" << polls() << reader->describe();
    EXPECT_TRUE(reader->waitForNode(QStringLiteral("Sign out"), 20s).has_value())
        << reader->describe();

    steps.begin("the token is in the Secret Service");
    EXPECT_EQ(storedToken(), std::optional<std::string>(accessToken));

    steps.begin("a restart is still signed in");
    reader.reset();
    app->end();
    app = day.run(QStringLiteral("second"));
    ASSERT_TRUE(app->start()) << app->errorOutput();
    reader = std::make_unique<AccessibilityReader>(day.bus.address());
    EXPECT_TRUE(openSignedInAccountPage(*reader, *app));

    steps.begin("the logs");
    reader.reset();
    app->end();
    checkLogs(day.home.path(), day.standardErrors);
}

TEST(Journey, SignedInABuildReachesTheBackendUntilSignOut)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    AccountDay day;
    ASSERT_FALSE(day.bus.address().isEmpty());
    auto& backend = day.backend;
    auto& league = day.league;

    steps.begin("the application starts with the token a sign-in left in the Secret Service");
    lumarok::LumarokSessionKeychainStore(std::make_shared<lumarok::LibsecretSecretStore>()).save(accessToken);
    ASSERT_EQ(storedToken(), std::optional<std::string>(accessToken));
    auto app = day.run(QStringLiteral("signed-in"));
    ASSERT_TRUE(app->start()) << app->errorOutput();
    auto reader = std::make_unique<AccessibilityReader>(day.bus.address());
    ASSERT_TRUE(reader->isConnected());
    ASSERT_TRUE(openSignedInAccountPage(*reader, *app));

    steps.begin("a build made in the application reaches the backend");
    ASSERT_TRUE(reader->clickNamed(QStringLiteral("My Builds"))) << reader->describe();
    ASSERT_TRUE(importOnMyBuildsPage(*reader, sharedBuildCode("Ahri Mid"))) << reader->describe();
    EXPECT_TRUE(reader->waitForNode(QStringLiteral("Builds imported: 1."), 20s).has_value()) << reader->describe();
    // The next sync (the page shown again) sends it.
    ASSERT_TRUE(reader->clickNamed(QStringLiteral("Open account"))) << reader->describe();
    ASSERT_TRUE(reader->waitForNode(QStringLiteral("Sign out"), 20s).has_value()) << reader->describe();
    ASSERT_TRUE(reader->clickNamed(QStringLiteral("My Builds"))) << reader->describe();
    const auto synced = [&] {
        for (const auto& request : backend.requests())
            if (request.method == "POST" && request.path == "/api/v1/builds/sync"
                && request.body.find("Ahri Mid") != std::string::npos
                && request.header("Authorization") == std::string("Bearer ") + accessToken)
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor(synced, 20s)) << app->errorOutput();

    steps.begin("signing out stops the sync");
    ASSERT_TRUE(reader->clickNamed(QStringLiteral("Open account"))) << reader->describe();
    ASSERT_TRUE(reader->clickNamed(QStringLiteral("Sign out"), 20s, QStringLiteral("push button"))) << reader->describe();
    EXPECT_TRUE(reader->waitForNode(QStringLiteral("Sign in with browser"), 20s).has_value()) << reader->describe();
    EXPECT_TRUE(waitFor([&] { return !storedToken(); }, 20s)) << "the token stayed in the Secret Service";
    // A request sent before the sign-out may still arrive meanwhile: one tick of the
    // application's own clock (LeagueDay.h).
    ASSERT_TRUE(league.waitForPhaseReads(1)) << app->errorOutput();
    const auto before = signedRequests(backend);
    const auto allBefore = backend.requests().size();
    ASSERT_TRUE(reader->clickNamed(QStringLiteral("My Builds"))) << reader->describe();
    // Signed in, opening My Builds syncs at once (above); three ticks later a sync that
    // signing out left would have reached the backend.
    ASSERT_TRUE(league.waitForPhaseReads(3)) << app->errorOutput();
    EXPECT_EQ(signedRequests(backend), before);
    EXPECT_EQ(backend.requests().size(), allBefore);

    steps.begin("the logs");
    reader.reset();
    app->end();
    checkLogs(day.home.path(), day.standardErrors);
}
