/*
 * Drives the account page: signing in with a device code, signing out, the account's email and the
 * sync switch. A sign-in runs as a chain of callbacks, from the start request through the poll to
 * saving the token, and its current step can be cancelled through one shared attempt object. Token
 * reads, saves and deletions go through `keychain_`, while the email request runs on `runner_`.
 * Results may arrive after the user has moved on, so two counters, one for the sign-in state and
 * one for the email, let callbacks recognise that they are outdated. The setters at the end signal
 * changes only.
 */
#include "app/shell/AccountSettingsViewModel.h"

#include <QClipboard>
#include <QGuiApplication>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Backend/LumarokSyncAPIClient.h"
#include "app/sync/LumarokBackendAccess.h"
#include "app/account/LumarokDeviceAuthLimits.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/BoundedText.h"
#include "app/core/ErrorDescription.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "LumarokAuth");
}

// The status key of a failed account operation: the application's own errors by their
// key, the keychain's by its own, anything else by `otherKey`. The error's description
// goes to the log.
QString failureKey(const std::exception_ptr& error, const char* otherKey)
{
    // Logged before the sorting below, so errors that have a key of their own leave their
    // description in the log too. The pointer must not be null, since rethrowing a null
    // exception_ptr is undefined.
    logger()->error("Konto-Vorgang fehlgeschlagen: {}", describeError(error));
    try {
        std::rethrow_exception(error);
    } catch (const LumarokLocalizedError& localized) {
        return localized.localizationKey();
    } catch (const LumarokSessionStoreError&) {
        return QStringLiteral("settings.account.lumarok.error.keychain");
    } catch (...) {
    }
    return QString::fromLatin1(otherKey);
}

} // namespace

// One sign-in: its start request and its poll. Cancelling both is what ends it: a
// cancelled handle runs no callback afterwards (an answer in flight included), so the
// callbacks below need no check of their own. Every release of an attempt cancels it
// first.
struct AccountSettingsViewModel::SignInAttempt {
    TaskHandle start;
    LumarokDeviceAuthClient::PollHandle poll;
    TaskHandle save;

    // The handles are filled one after another as the sign-in advances. Cancelling all three
    // therefore works at any stage; those of steps not yet reached are still default-constructed.
    void cancel()
    {
        start.cancel();
        poll.cancel();
        save.cancel();
    }
};

AccountSettingsViewModel::Collaborators AccountSettingsViewModel::Collaborators::production()
{
    Collaborators collaborators;
    collaborators.sessionStore = LumarokSessionKeychainStore::makeRemovingLegacyItem();
    collaborators.deviceAuthClient = std::make_unique<LumarokDeviceAuthClient>();
    collaborators.preferencesStore = std::make_shared<AppPreferencesStore>();
    collaborators.urlOpener = UrlOpener::system();
    collaborators.fetchEmail = backendEmailFetcher(vedaziv::LumarokWebConfiguration::baseURL(), sharedHttpSession());
    collaborators.runner = &BackgroundRunner::shared();
    collaborators.systemLocale = currentSystemLocaleIdentifier;
    return collaborators;
}

AccountSettingsViewModel::EmailFetcher AccountSettingsViewModel::backendEmailFetcher(
    std::string baseURL, std::shared_ptr<const vedaziv::http::Session> session)
{
    // The closure owns its base URL and its share of the session, so it depends on no view model.
    // The configuration check comes before the token is given to a transport: if it throws, no
    // request is made.
    return [baseURL = std::move(baseURL), session = std::move(session)](const std::string& token,
                                                                       const vedaziv::CancelToken& cancel) {
        requireConfiguredBackend(baseURL);
        const vedaziv::LumarokSyncAPIClient client(vedaziv::LumarokHTTPTransport(session, token, baseURL));
        return client.fetchAccountProfile(cancel).email;
    };
}

// The session store, the device client and the preferences store are used without a null check and
// must be supplied; the URL opener and the email fetcher may be empty, and the runner and the
// locale function have defaults. `keychain_` is built from `*runner_`, so `runner_` has to be
// declared before it in the class, as members are initialised in declaration order.
AccountSettingsViewModel::AccountSettingsViewModel(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , sessionStore_(std::move(collaborators.sessionStore))
    , deviceAuthClient_(std::move(collaborators.deviceAuthClient))
    , preferencesStore_(std::move(collaborators.preferencesStore))
    , urlOpener_(std::move(collaborators.urlOpener))
    , fetchEmail_(std::move(collaborators.fetchEmail))
    , runner_(collaborators.runner ? collaborators.runner : &BackgroundRunner::shared())
    , keychain_(*runner_)
    , systemLocale_(collaborators.systemLocale ? std::move(collaborators.systemLocale)
                                               : std::function<QString()>(currentSystemLocaleIdentifier))
{
    refreshAuthState();
}

AccountSettingsViewModel::~AccountSettingsViewModel()
{
    cancelAuthTask();
}

QString AccountSettingsViewModel::authStateText() const
{
    switch (authState_.kind) {
    case AuthUIState::waitingForBrowser:
        return QStringLiteral("waitingForBrowser");
    case AuthUIState::signedOut:
        return QStringLiteral("signedOut");
    case AuthUIState::signingIn:
        return QStringLiteral("signingIn");
    case AuthUIState::signedIn:
        return QStringLiteral("signedIn");
    }
    return QStringLiteral("signedOut");
}

bool AccountSettingsViewModel::isSyncEnabled() const
{
    return preferencesStore_->load().backendSyncEnabled;
}

void AccountSettingsViewModel::setSyncEnabled(bool enabled)
{
    // Loads the whole set and changes one field, so that saving writes the other preferences back
    // as they were loaded.
    AppPreferences preferences = preferencesStore_->load();
    preferences.backendSyncEnabled = enabled;
    QString failure;
    try {
        preferencesStore_->save(preferences);
    } catch (...) {
        failure = failureKey(std::current_exception(), "settings.account.sync.error.save_failed");
    }
    // A successful save leaves `failure` empty, which clears the error of an earlier attempt. Two
    // failures in a row with the same key signal once.
    if (failure != syncSaveErrorKey_) {
        syncSaveErrorKey_ = failure;
        emit syncSaveErrorChanged();
    }
    // The switch shows the stored value again either way.
    emit syncEnabledChanged();
}

void AccountSettingsViewModel::startSignIn()
{
    // The old attempt is cancelled before the counter moves on, and the new one is stored before
    // it runs. Raising the counter makes token reads begun earlier, say by a failed sign-in, drop
    // their results instead of overwriting the new attempt's state.
    cancelAuthTask();
    ++stateGeneration_;
    authTask_ = std::make_shared<SignInAttempt>();
    runSignIn(authTask_);
}

void AccountSettingsViewModel::copyVerificationAddress()
{
    // The clipboard needs a QGuiApplication. With a plain QCoreApplication, or no application at
    // all, the cast gives null and nothing is copied.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (authState_.verificationAddress.isEmpty() || !application)
        return;
    QGuiApplication::clipboard()->setText(authState_.verificationAddress);
}

void AccountSettingsViewModel::runSignIn(const std::shared_ptr<SignInAttempt>& attempt)
{
    setAuthState({AuthUIState::signingIn, {}});
    clearStatus();
    // The success callback holds the attempt itself, because it has to put the poll's handle into
    // it; from then on, cancelling the attempt reaches the poll.
    attempt->start = deviceAuthClient_->startAuthorization(
        deviceLabel,
        [this, attempt](LumarokDeviceAuthClient::AuthorizationSession session) {
            // The page shows the code and the address either way: a browser that comes up
            // elsewhere, or none at all, leaves the user the address to open by hand.
            const bool opened = urlOpener_ && urlOpener_->open(session.verificationURIComplete);
            if (!opened)
                logger()->warn("Anmeldeseite konnte nicht im Browser geöffnet werden");
            setAuthState(AuthUIState::waiting(session.userCode,
                                              session.verificationURIComplete.toString(QUrl::FullyEncoded), opened));
            attempt->poll = deviceAuthClient_->pollForAccessToken(
                session, [this, attempt](std::string token) { tokenReceived(attempt, token); },
                [this](std::exception_ptr error) { signInFailed(error); });
        },
        [this](std::exception_ptr error) { signInFailed(error); });
}

void AccountSettingsViewModel::tokenReceived(const std::shared_ptr<SignInAttempt>& attempt, const std::string& token)
{
    // The task captures the store and the token by value and touches no member of the view model.
    // The result is what the store reports after the save, not an assumption that saving worked.
    attempt->save = keychain_.run(
        this,
        [store = sessionStore_, token](const vedaziv::CancelToken& cancel) {
            // An attempt that ended before its turn on the lane saves nothing.
            if (!cancel.isCancelled())
                store->save(token);
            return store->hasToken();
        },
        [this, attempt](bool stored) {
            setHasStoredToken(stored);
            setAuthState({AuthUIState::signedIn, {}});
            // The success message only while no other operation has taken the attempt's place.
            refreshAccountEmail([this, attempt] {
                if (authTask_ == attempt)
                    setStatusKey(QString::fromLatin1(signInSuccessKey));
            });
        },
        [this](std::exception_ptr error) { signInFailed(error); });
}

// Shared by the start request, the poll and the save. The state to return to depends on the store:
// someone who still has an earlier token goes back to signed in, otherwise to signed out. The
// message is set only after that read, and not at all if another sign-in or a cancellation has
// raised the counter meanwhile.
void AccountSettingsViewModel::signInFailed(const std::exception_ptr& error)
{
    const unsigned generation = stateGeneration_;
    readStoredToken([this, generation, error](bool stored) {
        if (generation != stateGeneration_)
            return;
        setStateFromStoredToken(stored);
        try {
            std::rethrow_exception(error);
        } catch (const LumarokDeviceAuthClient::PollError& pollError) {
            // A network failure is shown as finished text in the preferences' language; the other
            // kinds are shown by key.
            if (pollError.kind() == LumarokDeviceAuthClient::PollError::Kind::network)
                setStatusFallback(pollError.localizedMessage(preferencesLocale()));
            else
                setStatusKey(pollError.localizationKey());
        } catch (const LumarokDeviceAuthLimitError& limit) {
            // The line names the bound the backend's answer passed.
            logger()->error("Konto-Vorgang fehlgeschlagen: {}", describeError(error));
            setStatusFallback(limit.localizedMessage(preferencesLocale()));
        } catch (...) {
            setStatusKey(failureKey(error, "settings.account.lumarok.error.failed"));
        }
    });
}

void AccountSettingsViewModel::cancelSignIn()
{
    cancelAuthTask();
    // If the counter was 4, a read begun by a failed sign-in carries 4 and is ignored once this
    // makes it 5, so its error cannot replace the cancellation message.
    const unsigned generation = ++stateGeneration_;
    // At once from the token as last read, then from the store itself.
    setStateFromStoredToken(hasStoredToken_);
    setStatusKey(QString::fromLatin1(signInCancelledKey));
    readStoredToken([this, generation](bool stored) {
        if (generation == stateGeneration_)
            setStateFromStoredToken(stored);
    });
}

void AccountSettingsViewModel::signOut()
{
    cancelAuthTask();
    // Taken without raising it. A sign-in started while the deletion is waiting raises it, and the
    // outcome below then leaves that sign-in's state and message alone.
    const unsigned generation = stateGeneration_;
    struct Outcome {
        std::exception_ptr error;
        bool stored = false;
    };
    keychain_.run(
        this,
        [store = sessionStore_] {
            Outcome outcome;
            // Caught inside the task so that the store is still asked afterwards whether a token
            // remains; the callback needs both answers.
            try {
                store->deleteToken();
            } catch (...) {
                outcome.error = std::current_exception();
            }
            outcome.stored = store->hasToken();
            return outcome;
        },
        [this, generation](Outcome outcome) {
            setHasStoredToken(outcome.stored);
            if (outcome.error) {
                if (generation == stateGeneration_)
                    setStatusKey(failureKey(outcome.error, "settings.account.lumarok.error.keychain"));
                // After a failed deletion the email and the sign-in state stay as they are.
                return;
            }
            // A fetch still on its way writes nothing now.
            ++emailGeneration_;
            // Cleared even when a newer sign-in has begun, as the address belonged to the deleted
            // token.
            setAccountEmail(std::nullopt);
            if (generation != stateGeneration_)
                return;
            setAuthState({AuthUIState::signedOut, {}});
            setStatusKey(QString::fromLatin1(signOutSuccessKey));
        });
}

void AccountSettingsViewModel::refreshAuthState()
{
    const unsigned generation = stateGeneration_;
    readStoredToken([this, generation](bool stored) {
        if (generation != stateGeneration_)
            return;
        setStateFromStoredToken(stored);
        if (!stored)
            setAccountEmail(std::nullopt);
    });
}

// Two steps: read the token, then ask the backend for the address. Each call raises the email
// counter, so of two overlapping calls, numbered 3 and 4, only the second may write the address.
// `done` runs for both, also when there is no token or the fetch fails, since the sign-in's
// success message waits for it.
void AccountSettingsViewModel::refreshAccountEmail(std::function<void()> done)
{
    const unsigned generation = ++emailGeneration_;
    const auto finish = [this, generation, done](std::optional<QString> email) {
        if (generation == emailGeneration_)
            setAccountEmail(std::move(email));
        if (done)
            done();
    };
    keychain_.run(
        this,
        [store = sessionStore_] {
            if (!store->hasToken())
                return std::string();
            // A token of nothing but whitespace becomes empty here and is treated below like a
            // missing one.
            return QString::fromStdString(store->read().value_or(std::string())).trimmed().toStdString();
        },
        [this, finish](std::string token) {
            if (token.empty() || !fetchEmail_) {
                finish(std::nullopt);
                return;
            }
            // Run on the general runner, so that a slow request does not hold up token operations
            // waiting on `keychain_`.
            runner_->run(
                this,
                [fetch = fetchEmail_, token](const vedaziv::CancelToken& cancel) {
                    return boundedText(fetch(token, cancel), limits, Text::email);
                },
                [finish](std::string email) { finish(QString::fromStdString(email)); },
                [finish](std::exception_ptr) { finish(std::nullopt); });
        },
        [finish](std::exception_ptr) { finish(std::nullopt); });
}

// A read that fails counts as no stored token, so callers handle a single answer and need no error
// path.
void AccountSettingsViewModel::readStoredToken(std::function<void(bool)> then)
{
    keychain_.run(
        this, [store = sessionStore_] { return store->hasToken(); }, [then](bool stored) { then(stored); },
        [then](std::exception_ptr) { then(false); });
}

void AccountSettingsViewModel::cancelAuthTask()
{
    // Dropping the pointer alone would not end the attempt, because its callbacks hold copies of
    // it.
    if (authTask_)
        authTask_->cancel();
    authTask_.reset();
}

void AccountSettingsViewModel::setAuthState(AuthUIState state)
{
    // An equal state is still stored, but without a signal.
    if (state == authState_) {
        authState_ = std::move(state);
        return;
    }
    authState_ = std::move(state);
    emit authStateChanged();
}

void AccountSettingsViewModel::setStateFromStoredToken(bool stored)
{
    setHasStoredToken(stored);
    setAuthState({stored ? AuthUIState::signedIn : AuthUIState::signedOut, {}});
}

void AccountSettingsViewModel::setStatusKey(const QString& key)
{
    setStatus(key, std::nullopt);
}

void AccountSettingsViewModel::setStatusFallback(const QString& text)
{
    setStatus(std::nullopt, text);
}

void AccountSettingsViewModel::clearStatus()
{
    setStatus(std::nullopt, std::nullopt);
}

// The callers above pass a key, a text or neither, never both. Both are replaced together, so a
// new key also removes an old text, with one signal for the change.
void AccountSettingsViewModel::setStatus(std::optional<QString> key, std::optional<QString> fallback)
{
    if (key == statusMessageKey_ && fallback == statusMessageFallback_)
        return;
    statusMessageKey_ = std::move(key);
    statusMessageFallback_ = std::move(fallback);
    emit statusMessageChanged();
}

void AccountSettingsViewModel::setAccountEmail(std::optional<QString> email)
{
    if (email == accountEmail_)
        return;
    accountEmail_ = std::move(email);
    emit accountEmailChanged();
}

void AccountSettingsViewModel::setHasStoredToken(bool stored)
{
    if (stored == hasStoredToken_)
        return;
    hasStoredToken_ = stored;
    emit hasStoredTokenChanged();
}

// Worked out anew for each message. A text already set as fallback keeps the language it was made
// in.
QString AccountSettingsViewModel::preferencesLocale() const
{
    return localeOf(preferencesStore_->load().language, systemLocale_());
}

} // namespace lumarok
