#pragma once

// The sign-in to the backend as the main window shows it: the state of the device
// sign-in, the outcome message of the last account operation and the account's e-mail
// address. The session token itself stays in the session store, whose holding a token is
// the one test of being signed in. The main shell owns one instance; the account page and
// the account bar of every page header read the same one. Main thread.
//
// A sign-in runs as one attempt (`authTask`): the device client's start, its poll, the
// saving of the token and the e-mail fetch. Cancelling the attempt (cancelSignIn, signOut,
// a new sign-in) ends it at once: whatever arrives afterwards, a token included, is
// dropped, and the attempt writes nothing more.
//
// The session store is never called on the main thread (the secret store may wait for
// the user to unlock it): its reads and writes run one after another, in the order the
// operations asked for them, on the runner, and their outcome is applied when it is back.
// An outcome that a newer operation has overtaken (a sign-in started meanwhile) changes
// no state.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "VedaZiv/Support/Cancellation.h"
#include "app/account/LumarokDeviceAuthClient.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/core/AppPreferences.h"
#include "app/core/LimitTable.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/platform/UrlOpener.h"

namespace lumarok {

class AccountSettingsViewModel final : public QObject {
    Q_OBJECT
    // "waitingForBrowser", "signedOut", "signingIn" or "signedIn".
    Q_PROPERTY(QString authState READ authStateText NOTIFY authStateChanged)
    // The user code while waiting for the browser, else empty.
    Q_PROPERTY(QString userCode READ userCode NOTIFY authStateChanged)
    // The address where the code is confirmed, while waiting for the browser; else empty.
    Q_PROPERTY(QString verificationAddress READ verificationAddress NOTIFY authStateChanged)
    // While waiting: the desktop did not take the address, so no browser came up with it.
    Q_PROPERTY(bool browserOpenFailed READ browserOpenFailed NOTIFY authStateChanged)
    Q_PROPERTY(QString statusMessageKey READ statusMessageKey NOTIFY statusMessageChanged)
    Q_PROPERTY(QString statusMessageFallback READ statusMessageFallback NOTIFY statusMessageChanged)
    // Empty while unknown.
    Q_PROPERTY(QString accountEmail READ accountEmailText NOTIFY accountEmailChanged)
    // Whether the session store holds a token, as last read (after every operation and
    // by refreshAuthState), so views do not read the keychain per frame.
    Q_PROPERTY(bool hasStoredToken READ hasStoredToken NOTIFY hasStoredTokenChanged)
    Q_PROPERTY(bool isSyncEnabled READ isSyncEnabled WRITE setSyncEnabled NOTIFY syncEnabledChanged)
    // The catalog key of the sync switch's last failed save, shown beside the switch until
    // a save of it works; empty for none. Apart from the status of sign-in and sign-out.
    Q_PROPERTY(QString syncSaveErrorKey READ syncSaveErrorKey NOTIFY syncSaveErrorChanged)
    // Whether a backend address is configured; without one neither sign-in nor sync can work.
    Q_PROPERTY(bool hasBackend READ hasBackend CONSTANT)

public:
    static constexpr const char* deviceLabel = "Lumarok Desktop";
    static constexpr const char* signInSuccessKey = "settings.account.lumarok.sign_in_success";
    static constexpr const char* signInCancelledKey = "settings.account.lumarok.sign_in_cancelled";
    static constexpr const char* signOutSuccessKey = "settings.account.lumarok.sign_out_success";

    // The bound of the account's e-mail address as the backend sends it (an address has
    // at most 254 characters): cut to it as it comes in, on the runner, never refused.
    enum class Text { email };
    static constexpr LimitRow<Text> limits[] = {
        {Text::email, nullptr, 254},
    };

    struct AuthUIState {
        enum Kind { waitingForBrowser, signedOut, signingIn, signedIn };
        Kind kind = signedOut;
        // waitingForBrowser only: the code, the address where it is confirmed and whether
        // the desktop opened that address.
        std::string userCode;
        QString verificationAddress;
        bool browserOpened = true;

        static AuthUIState waiting(std::string code, QString address = {}, bool opened = true)
        {
            return {waitingForBrowser, std::move(code), std::move(address), opened};
        }
        friend bool operator==(const AuthUIState& a, const AuthUIState& b)
        {
            return a.kind == b.kind
                && (a.kind != waitingForBrowser
                    || (a.userCode == b.userCode && a.verificationAddress == b.verificationAddress
                        && a.browserOpened == b.browserOpened));
        }
    };

    // The account's e-mail address for a (trimmed) token; blocking, on the runner.
    using EmailFetcher = std::function<std::string(const std::string& token, const vedaziv::CancelToken&)>;

    struct Collaborators {
        std::shared_ptr<LumarokSessionStoreProtocol> sessionStore;
        std::unique_ptr<LumarokDeviceAuthClient> deviceAuthClient;
        std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore;
        std::shared_ptr<UrlOpener> urlOpener;
        EmailFetcher fetchEmail;
        BackgroundRunner* runner = nullptr;
        // The system locale, for the automatic language of the network message.
        std::function<QString()> systemLocale;

        // The application's: the keychain store (its legacy item removed), the device
        // client and the e-mail fetch at the configured backend, the standard preferences,
        // the desktop's opener and the shared runner.
        static Collaborators production();
    };

    // GET "/api/v1/account/me" at the backend with the token.
    static EmailFetcher backendEmailFetcher(std::string baseURL,
                                            std::shared_ptr<const vedaziv::http::Session> session);

    // Starts from the stored token (signedIn or signedOut); sends nothing.
    explicit AccountSettingsViewModel(Collaborators collaborators, QObject* parent = nullptr);
    ~AccountSettingsViewModel() override;

    const AuthUIState& authState() const { return authState_; }
    QString authStateText() const;
    QString userCode() const { return QString::fromStdString(authState_.userCode); }
    QString verificationAddress() const { return authState_.verificationAddress; }
    bool browserOpenFailed() const
    {
        return authState_.kind == AuthUIState::waitingForBrowser && !authState_.browserOpened;
    }
    const std::optional<QString>& statusKey() const { return statusMessageKey_; }
    const std::optional<QString>& statusFallback() const { return statusMessageFallback_; }
    QString statusMessageKey() const { return statusMessageKey_.value_or(QString()); }
    QString statusMessageFallback() const { return statusMessageFallback_.value_or(QString()); }
    const std::optional<QString>& accountEmail() const { return accountEmail_; }
    QString accountEmailText() const { return accountEmail_.value_or(QString()); }
    bool hasStoredToken() const { return hasStoredToken_; }
    // A sign-in attempt is held (running, or the last one until the next operation).
    bool hasAuthTask() const { return authTask_ != nullptr; }
    LumarokSessionStoreProtocol& sessionStore() const { return *sessionStore_; }
    bool hasBackend() const { return !deviceAuthClient_->baseURL().empty(); }

    // The stored preferences' backendSyncEnabled; writing stores only that field.
    bool isSyncEnabled() const;
    const QString& syncSaveErrorKey() const { return syncSaveErrorKey_; }
    void setSyncEnabled(bool enabled);

    // The account page's sign-in button: cancels the held attempt and starts a new one.
    Q_INVOKABLE void startSignIn();
    // Puts the verification address on the clipboard (while there is one).
    Q_INVOKABLE void copyVerificationAddress();
    // Ends the running attempt: the state follows the stored token, with the
    // cancellation message.
    Q_INVOKABLE void cancelSignIn();
    // Ends the running attempt and deletes the token.
    Q_INVOKABLE void signOut();
    // The state from the stored token, once it is read; without one the e-mail goes too.
    Q_INVOKABLE void refreshAuthState();
    // Fetches the e-mail address with the stored token; `done` runs when it ended. A fetch
    // that ends after a sign-out or after a newer fetch writes nothing.
    Q_INVOKABLE void refreshAccountEmail() { refreshAccountEmail({}); }
    void refreshAccountEmail(std::function<void()> done);

signals:
    void authStateChanged();
    void statusMessageChanged();
    void accountEmailChanged();
    void hasStoredTokenChanged();
    void syncEnabledChanged();
    void syncSaveErrorChanged();

private:
    struct SignInAttempt;

    void runSignIn(const std::shared_ptr<SignInAttempt>& attempt);
    void tokenReceived(const std::shared_ptr<SignInAttempt>& attempt, const std::string& token);
    void signInFailed(const std::exception_ptr& error);
    void cancelAuthTask();
    // Reads on the keychain lane whether a token is stored; an unreadable store counts as none.
    void readStoredToken(std::function<void(bool)> then);

    void setAuthState(AuthUIState state);
    void setStateFromStoredToken(bool stored);
    void setStatusKey(const QString& key);
    void setStatusFallback(const QString& text);
    void clearStatus();
    void setStatus(std::optional<QString> key, std::optional<QString> fallback);
    void setAccountEmail(std::optional<QString> email);
    void setHasStoredToken(bool stored);
    QString preferencesLocale() const;

    std::shared_ptr<LumarokSessionStoreProtocol> sessionStore_;
    std::unique_ptr<LumarokDeviceAuthClient> deviceAuthClient_;
    std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore_;
    std::shared_ptr<UrlOpener> urlOpener_;
    EmailFetcher fetchEmail_;
    BackgroundRunner* runner_;
    // Every call of the session store, one at a time and in order.
    BackgroundLane keychain_;
    std::function<QString()> systemLocale_;

    AuthUIState authState_;
    std::optional<QString> statusMessageKey_;
    std::optional<QString> statusMessageFallback_;
    std::optional<QString> accountEmail_;
    QString syncSaveErrorKey_;
    bool hasStoredToken_ = false;
    std::shared_ptr<SignInAttempt> authTask_;
    // Counts e-mail fetches and sign-outs; a fetch writes only while it is the latest.
    unsigned emailGeneration_ = 0;
    // Counts the operations that set the state before the store has answered (a sign-in
    // started or cancelled); an answer of the store applies its state only while none came
    // after the call that asked for it.
    unsigned stateGeneration_ = 0;
};

} // namespace lumarok
