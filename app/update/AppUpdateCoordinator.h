#pragma once

// The one owner of the self-update state (main thread). A check fetches the latest
// release through a feed client taken anew from the stored session token and judges it;
// an installation downloads the pending release, keeps it in the caches folder, verifies
// it and installs it in place (a release install) or saves it to the Downloads folder
// (any other run). Network, file and archive work runs on the background runner.

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "VedaZiv/Support/Http.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/update/AppUpdateClients.h"
#include "app/update/AppUpdateInstaller.h"
#include "app/update/AppUpdateManifest.h"

namespace lumarok {

class AppLocaleManager;

// Where the release feed is: the configured backend (LUMAROK_BACKEND_URL) and the session
// for it. An empty address means no backend is configured.
struct AppUpdateBackend {
    std::string baseURL;
    std::shared_ptr<const vedaziv::http::Session> session;

    static AppUpdateBackend configured();
};

class AppUpdateCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(double progress READ progress NOTIFY phaseChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY phaseChanged)
    Q_PROPERTY(QString downloadedPath READ downloadedPath NOTIFY phaseChanged)
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY phaseChanged)
    Q_PROPERTY(qint64 availableBuild READ availableBuild NOTIFY phaseChanged)
    Q_PROPERTY(QString availableReleaseNotes READ availableReleaseNotes NOTIFY phaseChanged)
    Q_PROPERTY(bool showUpdateAlert READ showUpdateAlert WRITE setShowUpdateAlert NOTIFY showUpdateAlertChanged)
    Q_PROPERTY(bool installsInPlace READ installsInPlace CONSTANT)
    Q_PROPERTY(QString currentVersionText READ currentVersionText CONSTANT)

public:
    struct Phase {
        enum class Kind {
            updateAvailable, // manifest
            downloading,     // progress 0.0 or 1.0
            failed,          // error: what went wrong, rendered at each display
            idle,
            checking,
            upToDate,
            installing,
            downloaded,      // path: the verified package in the Downloads folder
        };
        Kind kind = Kind::idle;
        std::optional<AppUpdateManifest> manifest;
        double progress = 0.0;
        // Kept rather than its text, so that the text is made in the language of the
        // moment (failureText), also after a change of language.
        std::exception_ptr error;
        QString path;

        static Phase updateAvailable(AppUpdateManifest manifest) { return {Kind::updateAvailable, std::move(manifest)}; }
        static Phase downloading(double progress) { return {Kind::downloading, std::nullopt, progress}; }
        static Phase failed(std::exception_ptr error) { return {Kind::failed, std::nullopt, 0.0, std::move(error)}; }
        static Phase downloaded(QString path) { return {Kind::downloaded, std::nullopt, 0.0, {}, std::move(path)}; }
        static Phase of(Kind kind) { return {kind}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    using ClientFactory = std::function<std::shared_ptr<AppUpdateManifestFetching>()>;

    struct Environment {
        std::shared_ptr<LumarokSessionStoreProtocol> sessionStore;
        AppUpdateBackend backend;
        // The feed client of one check or installation, made on the runner (it reads the
        // keychain); by default makeDefaultClient.
        ClientFactory makeClient;
        BundleInfo bundle = BundleInfo::current();
        SystemVersion system = SystemVersion::current();
        // The application's language, for every text the coordinator makes.
        std::function<QString()> locale;
        // The release install to replace; none when this run is no release install.
        std::optional<std::filesystem::path> installedFolder;
        std::filesystem::path cachesFolder;
        std::filesystem::path downloadsFolder;
        AppUpdateInstaller::Seams installerSeams;
        // Ends the application once the new version is starting.
        std::function<void()> terminate;
        BackgroundRunner* runner = nullptr;

        // This process: the keychain, the configured backend, the language manager's
        // locale, the executable's release install, the XDG caches and Downloads folders.
        static Environment forApplication(const AppLocaleManager* localeManager);
    };

    explicit AppUpdateCoordinator(Environment environment, QObject* parent = nullptr);
    ~AppUpdateCoordinator() override;

    // The feed client for the token in the store: the backend's feed with the trimmed
    // token; an unavailable client without a backend or without a non-blank token.
    static std::shared_ptr<AppUpdateManifestFetching> makeDefaultClient(const LumarokSessionStoreProtocol& sessionStore,
                                                                        const AppUpdateBackend& backend);
    // "<version> (<build>)", "?" for a missing value.
    static QString currentVersionText(const BundleInfo& bundle);
    // The text of `failed` for an error, in the language of the locale; nothing without one.
    static QString failureText(const std::exception_ptr& error, const QString& localeIdentifier);
    // Moves the downloaded file to "Lumarok-update.<ext>" in the caches folder (copying
    // across file systems), replacing an earlier one; the download is gone either way.
    static std::filesystem::path moveDownloadToCaches(const std::filesystem::path& download,
                                                      const std::filesystem::path& cachesFolder);

    // With a configured backend and a stored token: a check that may raise the alert.
    Q_INVOKABLE void checkOnLaunch();
    Q_INVOKABLE void checkForUpdates(bool presentAlert);
    // Installs the pending release; nothing without one or while an installation runs.
    Q_INVOKABLE void installUpdate();

    const Phase& currentPhase() const { return phase_; }
    const std::optional<AppUpdateManifest>& pendingManifest() const { return pendingManifest_; }
    QString phaseName() const;
    double progress() const { return phase_.progress; }
    // The failure's text in the coordinator's language of the moment; empty unless failed.
    QString failureMessage() const;
    QString downloadedPath() const { return phase_.path; }
    QString availableVersion() const;
    qint64 availableBuild() const;
    QString availableReleaseNotes() const;
    bool showUpdateAlert() const { return showUpdateAlert_; }
    void setShowUpdateAlert(bool show);
    bool installsInPlace() const { return environment_.installedFolder.has_value(); }
    QString currentVersionText() const { return currentVersionText(environment_.bundle); }

signals:
    void phaseChanged();
    void showUpdateAlertChanged();
    void pendingManifestChanged();

private:
    void setPhase(Phase phase);
    void setPendingManifest(AppUpdateManifest manifest);
    void finishCheck(const AppUpdateManifest& manifest, bool presentAlert);
    void failInstall(const std::exception_ptr& error);
    void installKeptPackage(const AppUpdateManifest& manifest, const std::filesystem::path& package);
    QString locale() const;
    BackgroundRunner& runner() const;

    Environment environment_;
    Phase phase_;
    bool showUpdateAlert_ = false;
    std::optional<AppUpdateManifest> pendingManifest_;
    TaskHandle checkTask_;
    bool installing_ = false;
};

} // namespace lumarok
