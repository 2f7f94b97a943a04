/*
 * Checks the repository that sends builds to the backend with the session token from the secret
 * store, using fakes for both. The fixture plants a token; the tests then change the stored item,
 * the scripted answer or the address and look at the error, the requests received and the store
 * calls recorded. Together they fix an order of steps: an empty list returns at once, then the
 * address is checked, then the token is read, and only then is a request sent. The closing tests
 * look at the errors themselves: keys, equality, hashes and the language of their texts.
 */
#include <memory>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "app/sync/LumarokBackendAccess.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/account/LumarokDeviceAuthClient.h"
#include "app/sync/LumarokSyncError.h"
#include "app/core/AppStringCatalog.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using testsupport::FakeBackend;
using testsupport::FakeSecretStore;

namespace {

// Service and account of the session token. readsOfTheToken spells out the same pair in its call
// text, so the two must change together.
const FakeSecretStore::Key tokenItem{"quillmore.Lumarok.lumarok", "access-token"};

// The text lives in a static string, so the pointer outlasts the call, but the next call
// overwrites it. Copy the result before asking for another build.
const char* remoteBuild(const char* id)
{
    static std::string text;
    text = std::string(R"({"id":")") + id
        + R"(","gameType":"lol_item","externalId":"ext","name":"Build","patchVersion":"14.1.1","itemKeys":[],)"
          R"("items":[],"createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z"})";
    return text.c_str();
}

// The id goes into the external id and the name, so payloads "a" and "b" differ in both.
vedaziv::LumarokBuildSyncPayload payload(const std::string& id)
{
    vedaziv::LumarokBuildSyncPayload value;
    value.gameType = "lol_item";
    value.externalId = id;
    value.name = "Build " + id;
    value.patchVersion = "14.1.1";
    return value;
}

class SyncRepository : public ::testing::Test {
protected:
    // Runs after the repository member is built, so the tests also need the token to be read at
    // call time and not in the repository's constructor. The blanks and the line break around it
    // must be gone before it is sent, as the backend expects the bare text.
    SyncRepository()
    {
        secrets->items[tokenItem] = " tok-123 \n";
        backend.expectToken("tok-123");
    }

    // Counts exact matches in the recorded calls; each comparison adds 1 or 0. Removals and reads
    // of other items do not count.
    std::size_t readsOfTheToken() const
    {
        std::size_t count = 0;
        for (const auto& call : secrets->calls)
            count += call == "read quillmore.Lumarok.lumarok access-token";
        return count;
    }

    // The backend and the secrets must stay declared above the repository: members are built from
    // top to bottom, and its initializer uses both.
    FakeBackend backend;
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    LumarokBuildSyncRepository repository{std::make_shared<LumarokSessionKeychainStore>(secrets), backend.session(),
                                          backend.baseUrl()};
};

TEST_F(SyncRepository, SendsTheTrimmedTokenAsBearerAndReadsItOnEveryCall)
{
    backend.on("POST", "/api/v1/builds/sync", FakeAnswer::json(std::string(R"({"build":)") + remoteBuild("r1") + "}"));
    const auto stored = repository.syncBuild(payload("a"));
    EXPECT_EQ(stored.id, "r1");
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(backend.requests().front().header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(backend.requests().front().path, "/api/v1/builds/sync");

    // A sign-out elsewhere counts from the next call.
    secrets->items.erase(tokenItem);
    // FAIL records the failure and returns from the test, so the catch below cannot swallow it.
    try {
        repository.syncBuilds({payload("a")});
        FAIL() << "no error";
    } catch (const LumarokSyncError& error) {
        EXPECT_EQ(error, LumarokSyncError::notAuthenticated());
    }
    // Still the one request from before: the second call ended before anything was sent. A token
    // remembered from the first call would have made it two.
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(SyncRepository, NoTokenOrOnlyBlanksIsNotAuthenticated)
{
    // The null pointer stands for an item that is missing altogether; the other three are stored
    // but hold nothing once trimmed.
    for (const char* stored : std::initializer_list<const char*>{"", "   ", " \n\t", nullptr}) {
        if (stored)
            secrets->items[tokenItem] = stored;
        else
            secrets->items.erase(tokenItem);
        // Making the client is enough to get the error, with no build to send.
        EXPECT_THROW(repository.makeClient(), LumarokSyncError) << (stored ? stored : "none");
        try {
            repository.syncBuild(payload("a"));
        } catch (const LumarokSyncError& error) {
            EXPECT_EQ(error.kind(), LumarokSyncError::Kind::notAuthenticated);
        }
    }
    // The error is raised locally and does not come from a refusal by the backend.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(SyncRepository, NoPayloadsReadNoTokenAndSendNothing)
{
    // With the token gone, a repository that made its client before looking at the list would
    // throw here.
    secrets->items.erase(tokenItem);
    EXPECT_TRUE(repository.syncBuilds({}).empty());
    EXPECT_EQ(readsOfTheToken(), 0u);
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(SyncRepository, AnAnswerWithoutTheBuildIsSyncFailed)
{
    // No body, no field, a null build, and the list field where the single one is due: a
    // successful status is not enough, the build itself must be in the answer.
    for (const char* body : {"", "{}", R"({"build":null})", R"({"builds":[]})"}) {
        // A new server for each body, so no round can be given the answer of an earlier one.
        FakeBackend server;
        server.on("POST", "/api/v1/builds/sync", FakeAnswer::json(body));
        const LumarokBuildSyncRepository each(std::make_shared<LumarokSessionKeychainStore>(secrets),
                                              server.session(), server.baseUrl());
        try {
            each.syncBuild(payload("a"));
            // Unlike FAIL, this lets the remaining bodies run.
            ADD_FAILURE() << "no error for " << body;
        } catch (const LumarokSyncError& error) {
            EXPECT_EQ(error, LumarokSyncError::syncFailed()) << body;
        }
    }
}

TEST_F(SyncRepository, BackendErrorsPassThroughUnchanged)
{
    // A failed request keeps its own error type; it is not turned into syncFailed, which is for
    // answers that lack the build.
    backend.on("POST", "/api/v1/builds/sync", FakeAnswer::empty(503));
    // The inner catch checks the kind and throws again, so the outer check sees the type and also
    // fails if nothing was thrown.
    EXPECT_THROW(
        {
            try {
                repository.syncBuild(payload("a"));
            } catch (const vedaziv::RiotError& error) {
                EXPECT_EQ(error.kind(), vedaziv::RiotError::Kind::serviceUnavailable);
                throw;
            }
        },
        vedaziv::RiotError);
    secrets->items[tokenItem] = "another-token"; // the backend answers 401
    EXPECT_THROW(
        {
            try {
                repository.syncBuilds({payload("a"), payload("b")});
            } catch (const vedaziv::RiotError& error) {
                EXPECT_EQ(error.kind(), vedaziv::RiotError::Kind::unauthorized);
                throw;
            }
        },
        vedaziv::RiotError);
}

TEST_F(SyncRepository, OnlyTheBackendsUnauthorizedEndsTheSession)
{
    // What counts is the error's type and kind, not the number 401: requestFailed(401), a
    // runtime_error with that text and a thrown int 401 all leave the token in place. Exception
    // pointers let one table hold such unrelated types, and a null one as well.
    const struct {
        const char* name;
        std::exception_ptr error;
        bool deletes;
    } cases[] = {
        {"unauthorized", std::make_exception_ptr(vedaziv::RiotError::unauthorized()), true},
        {"notFound", std::make_exception_ptr(vedaziv::RiotError::notFound()), false},
        {"requestFailed(401)", std::make_exception_ptr(vedaziv::RiotError::requestFailed(401)), false},
        {"rateLimitExceeded", std::make_exception_ptr(vedaziv::RiotError::rateLimitExceeded(3)), false},
        {"notAuthenticated", std::make_exception_ptr(LumarokSyncError::notAuthenticated()), false},
        {"runtime_error", std::make_exception_ptr(std::runtime_error("401 unauthorized")), false},
        {"not an exception", std::make_exception_ptr(401), false},
        {"nothing", std::exception_ptr(), false},
    };
    for (const auto& c : cases) {
        // Put back in each round, since the first row deletes it. The log capture is new each time
        // too, so the message of that row cannot count for a later one.
        secrets->items[tokenItem] = "tok-123";
        testsupport::LogCapture log;
        repository.invalidateSessionIfUnauthorized(c.error);
        EXPECT_EQ(!secrets->items.contains(tokenItem), c.deletes) << c.name;
        EXPECT_EQ(log.text().find("Lumarok-Session nach 401 invalidiert") != std::string::npos, c.deletes)
            << c.name << log.text();
    }

    // A failing deletion is logged and goes no further.
    secrets->items[tokenItem] = "tok-123";
    // The removal now fails with status 5, which has to turn up in the logged text.
    secrets->removeFailure = 5;
    testsupport::LogCapture log;
    // Passes the error itself instead of an exception pointer; both forms are accepted.
    EXPECT_NO_THROW(repository.invalidateSessionIfUnauthorized(vedaziv::RiotError::unauthorized()));
    EXPECT_NE(log.text().find("[quillmore.Lumarok/BuildSyncRepository] error: Session invalidieren fehlgeschlagen: "
                              "Keychain-Fehler (5)"),
              std::string::npos)
        << log.text();
    // The failed removal leaves the token where it was, so the session is not ended.
    EXPECT_TRUE(secrets->items.contains(tokenItem));
}

TEST_F(SyncRepository, WithoutAConfiguredBackendNothingIsReadOrSent)
{
    // The token and the network session are in place; only the address is empty. That gives an
    // error type of its own, raised before the token is read, while an empty list still returns
    // normally.
    const LumarokBuildSyncRepository unconfigured(std::make_shared<LumarokSessionKeychainStore>(secrets),
                                                  backend.session(), "");
    EXPECT_THROW(unconfigured.makeClient(), LumarokBackendNotConfiguredError);
    EXPECT_THROW(unconfigured.syncBuild(payload("a")), LumarokBackendNotConfiguredError);
    EXPECT_TRUE(unconfigured.syncBuilds({}).empty());
    EXPECT_EQ(readsOfTheToken(), 0u);
    EXPECT_TRUE(backend.requests().empty());
}

TEST(LumarokSyncError, KeysAndEquality)
{
    // The keys are compared literally because the texts are looked up in the string catalog by
    // them.
    EXPECT_EQ(LumarokSyncError::notAuthenticated().localizationKey(), "builds.sync.error.not_authenticated");
    EXPECT_EQ(LumarokSyncError::syncDisabled().localizationKey(), "builds.sync.error.disabled");
    EXPECT_EQ(LumarokSyncError::syncFailed().localizationKey(), "builds.sync.error.failed");
    EXPECT_NE(LumarokSyncError::syncFailed(), LumarokSyncError::syncDisabled());
    // Hashable by case: as keys, the three cases stay apart and repeats fold.
    const std::unordered_set<LumarokSyncError> seen{
        LumarokSyncError::notAuthenticated(), LumarokSyncError::syncDisabled(), LumarokSyncError::syncFailed(),
        LumarokSyncError::syncFailed(), LumarokSyncError(LumarokSyncError::Kind::notAuthenticated)};
    // Five go in and three remain: syncFailed is there twice, and the error built from its kind
    // equals the one from the named function.
    EXPECT_EQ(seen.size(), 3u);
    // The set would keep the cases apart by equality even if their hashes collided, so the hash
    // values are compared on their own.
    const std::hash<LumarokSyncError> hash;
    EXPECT_NE(hash(LumarokSyncError::notAuthenticated()), hash(LumarokSyncError::syncDisabled()));
    EXPECT_NE(hash(LumarokSyncError::syncDisabled()), hash(LumarokSyncError::syncFailed()));
    EXPECT_NE(hash(LumarokSyncError::notAuthenticated()), hash(LumarokSyncError::syncFailed()));
}

// The texts users see follow the application's language, not the system's.
TEST(AccountErrorTexts, FollowTheApplicationsLanguage)
{
    // Held through their common base, so three error types go through the same checks.
    const std::vector<std::shared_ptr<LumarokLocalizedError>> errors{
        std::make_shared<LumarokSyncError>(LumarokSyncError::notAuthenticated()),
        std::make_shared<LumarokSyncError>(LumarokSyncError::syncDisabled()),
        std::make_shared<LumarokSyncError>(LumarokSyncError::syncFailed()),
        std::make_shared<LumarokDeviceAuthClient::PollError>(LumarokDeviceAuthClient::PollError::Kind::expired),
        std::make_shared<LumarokDeviceAuthClient::PollError>(
            LumarokDeviceAuthClient::PollError::network("HTTP 500")),
        std::make_shared<LumarokBackendNotConfiguredError>(),
    };
    // A chosen language wins over the system's: English on a "de_DE" system shows "en". Automatic
    // follows the system for German, "de_AT" giving "de", and falls back to English for "fr_FR".
    const struct {
        AppLanguage language;
        const char* system;
        const char* shown;
    } cases[] = {
        {AppLanguage::english, "de_DE", "en"},
        {AppLanguage::german, "en_US", "de"},
        {AppLanguage::automatic, "de_AT", "de"},
        {AppLanguage::automatic, "fr_FR", "en"},
    };
    for (const auto& c : cases) {
        const auto manager = accounttest::appLanguage(c.language, c.system);
        for (const auto& error : errors) {
            const QString expected = error->localizedMessage(c.shown);
            // Without this, a text missing from the catalog could pass the comparisons below with
            // the bare key on both sides.
            EXPECT_NE(expected, error->localizationKey());
            EXPECT_EQ(error->errorDescription(), expected) << error->localizationKey().toStdString() << " " << c.system;
            EXPECT_EQ(QString::fromUtf8(error->what()), expected);
            // The system's language would have given the other text.
            if (c.language != AppLanguage::automatic) {
                // Shows that the two languages really differ for this error; otherwise a match
                // above would prove nothing. Automatic rows are left out, as their text already
                // follows the system.
                EXPECT_NE(error->errorDescription(c.system), expected);
            }
        }
    }
    // The language setting changed while the application runs.
    const auto manager = accounttest::appLanguage(AppLanguage::english, "de_DE");
    // Starts in English on a German system, so the German text below can only come from the new
    // choice.
    manager->chooseLanguage("german");
    EXPECT_EQ(LumarokSyncError::syncFailed().errorDescription(),
              AppStringCatalog::shared().text("builds.sync.error.failed", "de"));
}

} // namespace
