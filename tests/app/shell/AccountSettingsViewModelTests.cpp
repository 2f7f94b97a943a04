
/*
 * Drives the account settings view model through sign-in, sign-out, the e-mail fetch and the sync
 * switch, against a scripted backend, a secret store that can be made to fail, and virtual time. A
 * test scripts the answers before the step that asks for them, then lets pending work finish with
 * settle() or moves the clock with advance(), which is what sets off the poll for the token. The
 * outcome is read from the model's state and status and from the world's record of requests and
 * stored tokens. Where calls overlap, gates hold an answer or a store call back until the test
 * opens them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/core/AppStringCatalog.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using testsupport::waitFor;
using State = AccountSettingsViewModel::AuthUIState;

namespace {

// Where the scripted start sends the user to confirm the code.
const QString activateAddress = QStringLiteral("https://lumarok.example/activate?code=WXYZ-1234");

class SignIn : public ::testing::Test {
protected:
    // Declared before the model, so that at teardown the model goes first and its world is still
    // there while it is destroyed.
    shelltest::AccountWorld world;
    std::unique_ptr<AccountSettingsViewModel> model;

    // A second call puts a new model over the same world, as a restart of the app would. Signal
    // connections belong to the old model and go with it, so connect after this call.
    void make() { model = std::make_unique<AccountSettingsViewModel>(world.collaborators()); }

    // Starts a sign-in and lets it reach the browser.
    void startAndWait()
    {
        world.scriptAuthorize();
        model->startSignIn();
        // Read before settle(): the model must show signingIn as soon as startSignIn() returns,
        // not once the backend has answered.
        EXPECT_EQ(model->authState(), (State{State::signingIn, {}}));
        world.time.settle();
        // ASSERT_EQ returns from the function it stands in, which has to be void for that; it ends
        // this helper and not the test that called it.
        ASSERT_EQ(model->authState(), State::waiting("WXYZ-1234", activateAddress));
    }

    std::vector<std::string> pathsSent() const
    {
        std::vector<std::string> paths;
        for (const auto& request : world.backend.requests())
            paths.push_back(request.path);
        return paths;
    }
};

} // namespace

// The model learns its state from the secret store alone. The request list is checked at the very
// end, so it speaks for both models built here.
TEST_F(SignIn, ConstructionFollowsTheStoredTokenWithoutARequest)
{
    make();
    world.time.settle();
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
    EXPECT_FALSE(model->hasStoredToken());
    world.storeToken("tok");
    // The token was put into the store behind the first model's back; a fresh model reads it
    // during construction.
    make();
    world.time.settle();
    EXPECT_EQ(model->authState(), (State{State::signedIn, {}}));
    EXPECT_TRUE(model->hasStoredToken());
    world.time.settle();
    EXPECT_TRUE(world.backend.requests().empty());
}

TEST_F(SignIn, ConfirmedInTheBrowserStoresTheTrimmedTokenAndFetchesTheEmail)
{
    make();
    QStringList states;
    // Runs directly within the signal, so it notes each state at the moment it is announced, even
    // one that is replaced before the test looks again.
    QObject::connect(model.get(), &AccountSettingsViewModel::authStateChanged, [&] { states << model->authStateText(); });
    // The token has blanks in front and, once the JSON is decoded, a blank and a line break behind
    // it; "tok-1" is what must be saved and sent.
    world.backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"  tok-1 \n"})"));
    world.backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"ana@example.org"})"));
    startAndWait();
    ASSERT_EQ(world.opener->opened.size(), 1u);
    EXPECT_EQ(world.opener->opened[0], QUrl("https://lumarok.example/activate?code=WXYZ-1234"));

    // Nothing has asked for the token up to here. The move of the clock brings the first poll, and
    // the save and the e-mail fetch follow within the same call.
    world.advance(5);
    // The whole list is compared, so a state announced twice fails as well as one left out.
    EXPECT_EQ(states, (QStringList{"signingIn", "waitingForBrowser", "signedIn"}));
    EXPECT_EQ(world.storedToken(), "tok-1");
    EXPECT_TRUE(model->hasStoredToken());
    EXPECT_EQ(model->accountEmail(), QStringLiteral("ana@example.org"));
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_in_success"));
    EXPECT_EQ(model->statusFallback(), std::nullopt);
    // The e-mail fetch is the last request, and its header must carry the trimmed token.
    EXPECT_EQ(world.backend.requests().back().header("Authorization"), "Bearer tok-1");
    const auto authorize = world.backend.requests().front();
    // The body is form-encoded, with the space in the label written as %20 and not as a plus sign.
    EXPECT_EQ(authorize.body, "device_label=Lumarok%20Desktop");
}

// No token is stored beforehand, so each failure has to end signed out. The state comes from the
// store and not from the kind of error.
TEST_F(SignIn, FailuresSetTheStateFromTheStoredTokenAndTheirMessage)
{
    const struct {
        const char* name;
        FakeAnswer tokenAnswer;
        // Handed to the store as the error its next save gives; without a value the store works.
        std::optional<int> keychainFailure;
        // Each case sets either this key or the fallback below. The network failure needs the
        // fallback because its text has "HTTP 500" filled in, which a bare key can't carry.
        std::optional<QString> key;
        std::optional<QString> fallback;
    } cases[] = {
        {"access denied", FakeAnswer::json(R"({"error":"access_denied"})", 400), {},
         QStringLiteral("settings.account.lumarok.error.access_denied"), std::nullopt},
        {"expired", FakeAnswer::json(R"({"error":"expired_token"})", 400), {},
         QStringLiteral("settings.account.lumarok.error.expired"), std::nullopt},
        {"network detail", FakeAnswer::empty(500), {}, std::nullopt,
         AppStringCatalog::format(AppStringCatalog::localized("settings.account.lumarok.error.network", "en"), "en",
                                  {QStringLiteral("HTTP 500")})},
        {"keychain failure", FakeAnswer::json(R"({"access_token":"tok"})"), -2,
         QStringLiteral("settings.account.lumarok.error.keychain"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A world for each case keeps scripted answers, requests and tokens of one case out of the
        // next.
        shelltest::AccountWorld each;
        each.backend.on("POST", "/api/device/token", c.tokenAnswer);
        each.secrets->writeFailure = c.keychainFailure;
        AccountSettingsViewModel vm(each.collaborators());
        each.scriptAuthorize();
        vm.startSignIn();
        each.time.settle();
        ASSERT_EQ(vm.authState(), State::waiting("WXYZ-1234", activateAddress));
        each.advance(5);
        EXPECT_EQ(vm.authState(), (State{State::signedOut, {}}));
        EXPECT_EQ(vm.statusKey(), c.key);
        EXPECT_EQ(vm.statusFallback(), c.fallback);
        // Matters most in the keychain case: the backend did hand out a token there, but the
        // failed write must leave none behind.
        EXPECT_EQ(each.storedToken(), std::nullopt);
    }
}

// The counterpart of the failures above: the same kind of error ends signed in here, because the
// old token is still in the store.
TEST_F(SignIn, ARefusedStartWithATokenStoredEndsSignedInWithTheNetworkText)
{
    world.storeToken("old");
    make();
    // Scripted by hand instead of through startAndWait(), which expects the start to succeed and
    // the browser to open.
    world.backend.on("POST", "/api/device/authorize", FakeAnswer::empty(503));
    model->startSignIn();
    world.time.settle();
    EXPECT_EQ(model->authState(), (State{State::signedIn, {}}));
    EXPECT_EQ(model->statusKey(), std::nullopt);
    EXPECT_EQ(model->statusFallback(), QStringLiteral("Network error during sign-in (HTTP 503)."));
}

TEST_F(SignIn, CancelWhileWaitingKeepsItsMessageAndSavesNoTokenThatArrivesLater)
{
    make();
    // The answer is ready before the cancel, so a poll that went on running would get a token and
    // be caught by the checks below.
    world.backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"late"})"));
    startAndWait();
    model->cancelSignIn();
    // No settle() comes before these checks: a cancel has to take effect before the call returns.
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_in_cancelled"));
    EXPECT_FALSE(model->hasAuthTask());

    // Goes well past the first poll, which the tests above see at 5, so that a poll left alive
    // would have had its turn.
    world.advance(30);
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_in_cancelled"));
    EXPECT_EQ(world.storedToken(), std::nullopt);
}

TEST_F(SignIn, ACancelThatLandsDuringTheTokenRequestIsNoNetworkError)
{
    make();
    // The token answer fails; the cancel comes while its request is on its way.
    world.backend.on("POST", "/api/device/token", FakeAnswer::empty(500));
    startAndWait();
    // The clock is moved and the due work run by hand, without the settling that would also take
    // in the answer. This leaves the poll's request open for the cancel to meet.
    world.time.scheduler.advance(std::chrono::seconds(5));
    world.time.scheduler.runDue();
    model->cancelSignIn();
    // Now the 500 arrives. Without the cancel it would leave a network text in the fallback, as in
    // the table of failures above.
    world.time.settle();
    world.advance(10);
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_in_cancelled"));
    EXPECT_EQ(model->statusFallback(), std::nullopt);
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
}

TEST_F(SignIn, SignOutDuringThePollEndsItAndNoTokenIsSavedAfterwards)
{
    make();
    world.backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"late"})"));
    startAndWait();
    model->signOut();
    // Unlike a cancel, a sign-out has to delete from the store, which is done off this thread, so
    // its result is there after settling.
    world.time.settle();
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_out_success"));
    world.advance(30);
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_out_success"));
    EXPECT_EQ(world.storedToken(), std::nullopt);
    // The start is the one request made: the sign-out came before the first poll, and the 30 that
    // passed since brought none.
    EXPECT_EQ(pathsSent(), (std::vector<std::string>{"/api/device/authorize"}));
}

TEST_F(SignIn, ASignOutWhileTheSignInFetchesTheEmailKeepsItsOwnMessage)
{
    make();
    world.backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"tok"})"));
    world.backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"ana@example.org"})"));
    startAndWait();
    // The user signs out as soon as the token is saved, while the e-mail is on its way.
    QObject context;
    // Queued, so signOut() runs from the event loop after the code that announced signedIn has
    // returned, and not in the middle of it. This form of connect needs a context object, whose
    // end also ends the connection.
    QObject::connect(
        model.get(), &AccountSettingsViewModel::authStateChanged, &context,
        [&] {
            // The sign-out announces a state too; without this test the slot would answer that one
            // with another sign-out.
            if (model->authState().kind == State::signedIn)
                model->signOut();
        },
        Qt::QueuedConnection);
    world.advance(5);
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
    // The sign-in is still finishing when the sign-out comes. Neither its success message nor the
    // fetched address may overwrite what the sign-out left.
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_out_success"));
    EXPECT_EQ(model->accountEmail(), std::nullopt);
    EXPECT_EQ(world.storedToken(), std::nullopt);
}

TEST_F(SignIn, ShowingThePageAgainWhileWaitingShowsSignedOutAndTheConfirmationStillSignsIn)
{
    make();
    world.backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"tok"})"));
    world.backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"ana@example.org"})"));
    startAndWait();
    // The refresh reads the store, finds no token yet and shows signedOut in place of the waiting
    // state, but it must not end the poll.
    model->refreshAuthState();
    world.time.settle();
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
    world.advance(5);
    EXPECT_EQ(model->authState(), (State{State::signedIn, {}}));
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_in_success"));
}

TEST_F(SignIn, SignOutWithoutATokenSucceedsAndAFailedOneKeepsTheState)
{
    make();
    model->signOut();
    world.time.settle();
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_out_success"));

    world.storeToken("tok");
    model->refreshAuthState();
    // Set without settling after the refresh: that one reads, so an error on removal does not
    // touch it and meets the sign-out queued behind it.
    world.secrets->removeFailure = -3;
    model->signOut();
    world.time.settle();
    EXPECT_EQ(model->authState(), (State{State::signedIn, {}}));
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.error.keychain"));
    EXPECT_EQ(model->statusFallback(), std::nullopt);
}

// What the page shows after a failure of the keychain, the device client or the settings
// file is the catalog's text in the app's language; the errors' own descriptions (German)
// only reach the log.
TEST(AccountFailureTexts, ReadInTheAppsLanguage)
{
    // Each value is used twice below: once to arrange what will fail before the model exists, once
    // to choose the action that runs into it.
    enum class Failure { keychainOnSave, keychainOnSignOut, startWithoutAddress, preferencesSave };
    const struct {
        const char* name;
        Failure failure;
        const char* key;
        const char* english;
    } cases[] = {
        {"the token cannot be saved", Failure::keychainOnSave, "settings.account.lumarok.error.keychain",
         "The system keychain could not be used."},
        {"the token cannot be deleted", Failure::keychainOnSignOut, "settings.account.lumarok.error.keychain",
         "The system keychain could not be used."},
        {"the sign-in address forms no URL", Failure::startWithoutAddress, "settings.account.lumarok.error.failed",
         "The sign-in could not be completed."},
        {"the sync switch cannot be stored", Failure::preferencesSave, "settings.account.sync.error.save_failed",
         "The setting could not be saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shelltest::AccountWorld world;
        // Taken out before the switch, since one case swaps the device client and the model takes
        // the parts over by move.
        auto parts = world.collaborators();
        switch (c.failure) {
        case Failure::keychainOnSave:
            world.backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"tok"})"));
            world.secrets->writeFailure = -2;
            break;
        case Failure::keychainOnSignOut:
            world.storeToken("tok");
            world.secrets->removeFailure = -3;
            break;
        case Failure::startWithoutAddress:
            // The bracket opens an IPv6 address that never closes, so no valid URL can be made
            // from this base.
            parts.deviceAuthClient = std::make_unique<LumarokDeviceAuthClient>(
                "http://[", world.backend.session(), &world.time.scheduler, &world.time.runner);
            break;
        case Failure::preferencesSave:
            world.preferences->failSaves = true;
            break;
        }
        AccountSettingsViewModel vm(std::move(parts));
        world.time.settle();
        switch (c.failure) {
        case Failure::keychainOnSave:
        case Failure::startWithoutAddress:
            world.scriptAuthorize();
            vm.startSignIn();
            world.time.settle();
            world.advance(5);
            break;
        case Failure::keychainOnSignOut:
            vm.signOut();
            world.time.settle();
            break;
        case Failure::preferencesSave:
            // Needs no settling: the switch saves before it returns, and the error can be read at
            // once.
            vm.setSyncEnabled(false);
            break;
        }
        // The switch's failure has a line of its own, beside the switch.
        const QString shown = c.failure == Failure::preferencesSave ? vm.syncSaveErrorKey() : vm.statusMessageKey();
        ASSERT_EQ(shown, QString::fromLatin1(c.key));
        EXPECT_EQ(vm.statusFallback(), std::nullopt);
        const QString english = AppStringCatalog::localized(c.key, "en");
        const QString german = AppStringCatalog::localized(c.key, "de");
        EXPECT_TRUE(english.startsWith(QString::fromUtf8(c.english))) << english.toStdString();
        // Together with the next check this catches a key without a German text of its own,
        // whether the lookup then gives back the English text or the key.
        EXPECT_NE(german, english);
        EXPECT_NE(german, QString::fromLatin1(c.key));
    }
}

TEST_F(SignIn, AnEmailFetchThatEndsAfterASignOutOrANewerFetchWritesNothing)
{
    // The backend holds the answers of the fetches that are to end late.
    const auto afterSignOut = std::make_shared<testsupport::CallGate>();
    const auto older = std::make_shared<testsupport::CallGate>();
    afterSignOut->close();
    older->close();
    // The three answers are used up in the order of the requests: the first fetch gets "first",
    // the next "older", the last "newer".
    world.backend.on("GET", "/api/v1/account/me",
                     FakeAnswer::json(R"({"email":"first@example.org"})").heldAt(afterSignOut));
    world.backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"older@example.org"})").heldAt(older));
    world.backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"newer@example.org"})"));
    world.storeToken("tok");
    make();

    // A fetch whose answer comes after the sign-out.
    model->refreshAccountEmail();
    // The request must have reached the backend before the sign-out, or there would be no late
    // answer to drop.
    ASSERT_TRUE(waitFor([&] { return world.backend.requests().size() == 1; }));
    model->signOut();
    ASSERT_TRUE(waitFor([&] { return model->statusKey() == QStringLiteral("settings.account.lumarok.sign_out_success"); }));
    afterSignOut->open();
    world.time.settle();
    EXPECT_EQ(model->accountEmail(), std::nullopt);

    // Two fetches: the older one's answer comes after the newer one's and is dropped.
    world.storeToken("tok");
    model->refreshAuthState();
    world.time.settle();
    std::vector<std::string> order;
    model->refreshAccountEmail([&] { order.push_back("older"); });
    // Makes sure the older fetch has taken the held answer; otherwise the newer one could get it
    // and the roles would be swapped.
    ASSERT_TRUE(waitFor([&] { return world.backend.requests().size() == 2; }));
    model->refreshAccountEmail([&] { order.push_back("newer"); });
    ASSERT_TRUE(waitFor([&] { return order.size() == 1; }));
    EXPECT_EQ(model->accountEmail(), QStringLiteral("newer@example.org"));
    older->open();
    world.time.settle();
    // The callback of the overtaken fetch still runs, so a caller waiting for it is not left
    // hanging; its address is what gets dropped.
    EXPECT_EQ(order, (std::vector<std::string>{"newer", "older"}));
    EXPECT_EQ(model->accountEmail(), QStringLiteral("newer@example.org"));
}

TEST_F(SignIn, TheSessionStoreIsCalledOnlyOffTheMainThreadOneCallAtATimeInOrder)
{
    world.storeToken("old");
    world.backend.on("POST", "/api/device/token", FakeAnswer::json(R"({"access_token":"tok"})"));
    world.backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"ana@example.org"})"));
    // Locked: the construction's read waits, and the model is still usable meanwhile.
    world.secrets->gate.close();
    make();
    // One call has reached the closed gate, so the store is in use on another thread while this
    // one goes on.
    ASSERT_TRUE(waitFor([&] { return world.secrets->gate.waiting() == 1; }));
    model->refreshAuthState();
    model->signOut();
    model->refreshAuthState();
    EXPECT_FALSE(world.secrets->calledOn(std::this_thread::get_id()));
    // The calls wait one behind the other, not side by side.
    EXPECT_EQ(world.secrets->gate.waiting(), 1);
    world.secrets->gate.open();
    world.time.settle();
    // In the order asked: the construction's read, the refresh, the sign-out, the refresh.
    const std::string read = "read quillmore.Lumarok.lumarok access-token";
    const std::string remove = "remove quillmore.Lumarok.lumarok access-token";
    // After the remove come two reads, one more than the last refresh alone accounts for.
    EXPECT_EQ(world.secrets->calls, (std::vector<std::string>{read, read, remove, read, read}));
    EXPECT_EQ(model->authState(), (State{State::signedOut, {}}));
    EXPECT_EQ(model->statusKey(), QStringLiteral("settings.account.lumarok.sign_out_success"));

    // A whole sign-in with its save and e-mail fetch keeps off the main thread too.
    startAndWait();
    world.advance(5);
    EXPECT_EQ(model->authState(), (State{State::signedIn, {}}));
    EXPECT_EQ(model->accountEmail(), QStringLiteral("ana@example.org"));
    EXPECT_EQ(world.storedToken(), "tok");
    // Asked again because the sign-in adds calls that the first half did not make, among them the
    // write of the token.
    EXPECT_FALSE(world.secrets->calledOn(std::this_thread::get_id()));
}

TEST_F(SignIn, SyncSwitchStoresOnlyItsFieldAndEqualStatesNotifyOnce)
{
    // Gives a field beside the switch a known value, to show that saving the switch leaves it as
    // it was.
    world.preferences->preferences.autoApplyChampionBuild = false;
    make();
    int states = 0;
    QObject::connect(model.get(), &AccountSettingsViewModel::authStateChanged, [&] { ++states; });
    EXPECT_TRUE(model->isSyncEnabled());
    model->setSyncEnabled(false);
    EXPECT_FALSE(world.preferences->preferences.backendSyncEnabled);
    EXPECT_FALSE(world.preferences->preferences.autoApplyChampionBuild);
    EXPECT_EQ(world.preferences->preferences.language, AppLanguage::english);
    model->refreshAuthState();
    model->refreshAuthState();
    world.time.settle();
    // The construction and both refreshes find no token and end signed out, which the model
    // already showed, so nothing is announced. The switch does not count as a change of the auth
    // state either.
    EXPECT_EQ(states, 0);
}
