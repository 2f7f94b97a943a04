/*
 * Drives the self-update from a check to an installed or saved package and publishes its state as
 * properties. Each step runs its blocking part on the background runner with copies of what it
 * needs, then a callback moves phase_ on. A check ends in finishCheck, which alone sets
 * pendingManifest_; installUpdate needs that manifest and goes through the download, the move to
 * the caches folder and installKeptPackage. Failures of an installation end in failInstall, which
 * clears installing_ so that another try can start. Each setter emits its signal only when the
 * value differs.
 */
#include "app/update/AppUpdateCoordinator.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <QCoreApplication>
#include <QStandardPaths>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/ErrorDescription.h"

namespace lumarok {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "AppUpdate");
}

QString catalogText(const char* key, const QString& localeIdentifier, std::vector<QString> arguments = {})
{
    return AppStringCatalog::formatted(QString::fromLatin1(key), localeIdentifier,
                                       {arguments.begin(), arguments.end()});
}

// An offered release that needs a newer system than this one.
class MinimumSystemError final : public AppUpdateError {
public:
    QString localizationKey() const override { return QStringLiteral("updates.error.minimum_os"); }
};

fs::path writableLocation(QStandardPaths::StandardLocation location, const fs::path& fallback)
{
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? fallback : fs::path(path.toStdString());
}

} // namespace

AppUpdateBackend AppUpdateBackend::configured()
{
    return {vedaziv::LumarokWebConfiguration::baseURL(), std::make_shared<const vedaziv::http::Session>()};
}

AppUpdateCoordinator::Environment AppUpdateCoordinator::Environment::forApplication(const AppLocaleManager* localeManager)
{
    Environment environment;
    environment.sessionStore = LumarokSessionKeychainStore::makeRemovingLegacyItem();
    environment.backend = AppUpdateBackend::configured();
    // The locale is asked for at each call, so a change of language takes effect without a new
    // environment. The pointer is captured as it is: the manager has to outlive the coordinator.
    environment.locale = [localeManager] {
        return localeManager ? localeManager->resolvedLocale() : AppResolvedLocaleKey::defaultValue();
    };
    // Set only when the marker file lies beside the executable and both that folder and its parent
    // are writable; otherwise updates are saved to Downloads.
    environment.installedFolder =
        AppUpdateInstaller::releaseInstallFolder(QCoreApplication::applicationFilePath().toStdString());
    environment.cachesFolder = writableLocation(QStandardPaths::CacheLocation, fs::temp_directory_path());
    environment.downloadsFolder = writableLocation(QStandardPaths::DownloadLocation,
                                                   writableLocation(QStandardPaths::HomeLocation, fs::temp_directory_path()));
    environment.terminate = [] { QCoreApplication::quit(); };
    environment.runner = &BackgroundRunner::shared();
    return environment;
}

AppUpdateCoordinator::AppUpdateCoordinator(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment))
{
    if (!environment_.makeClient) {
        // Built from environment_, since the parameter has been moved from. The factory holds its
        // own store and backend, so it can run on the runner without touching this object; it
        // dereferences the store, which must be set.
        environment_.makeClient = [store = environment_.sessionStore, backend = environment_.backend] {
            return makeDefaultClient(*store, backend);
        };
    }
}

AppUpdateCoordinator::~AppUpdateCoordinator()
{
    checkTask_.cancel();
}

std::shared_ptr<AppUpdateManifestFetching> AppUpdateCoordinator::makeDefaultClient(
    const LumarokSessionStoreProtocol& sessionStore, const AppUpdateBackend& backend)
{
    using Reason = UnavailableAppUpdateClient::Error::Reason;
    if (backend.baseURL.empty())
        return std::make_shared<UnavailableAppUpdateClient>(Reason::backendNotConfigured);
    const auto token = sessionStore.read();
    // A token of blanks alone counts as none and leads to the account error below.
    const std::string trimmed = token ? vedaziv::text::trimmed(*token) : std::string();
    if (trimmed.empty())
        return std::make_shared<UnavailableAppUpdateClient>(Reason::accountRequired);
    return std::make_shared<LumarokWebUpdateClient>(
        vedaziv::LumarokClientReleaseAPIClient(vedaziv::LumarokHTTPTransport(backend.session, trimmed, backend.baseURL)));
}

QString AppUpdateCoordinator::currentVersionText(const BundleInfo& bundle)
{
    return QString::fromStdString(bundle.shortVersion.value_or("?") + " (" + bundle.buildVersion.value_or("?") + ")");
}

QString AppUpdateCoordinator::failureText(const std::exception_ptr& error, const QString& localeIdentifier)
{
    using Kind = vedaziv::RiotError::Kind;
    if (!error)
        return {};
    // The libraries' own descriptions (German, or the system's words) go to the log only;
    // the screen names what went wrong in its own language.
    const auto generic = [&](const char* reasonKey) {
        return catalogText("updates.error.generic", localeIdentifier, {catalogText(reasonKey, localeIdentifier)});
    };
    try {
        // Rethrowing reveals the type behind the pointer. The first matching handler wins:
        // AppUpdateError derives from LumarokLocalizedError, so it has to come first, or its
        // finished text would be wrapped in the generic one.
        std::rethrow_exception(error);
    } catch (const AppUpdateError& updateError) {
        return updateError.text(localeIdentifier);
    } catch (const LumarokLocalizedError& own) {
        return catalogText("updates.error.generic", localeIdentifier, {own.localizedMessage(localeIdentifier)});
    } catch (const vedaziv::RiotError& riotError) {
        const auto status = [&](std::int64_t code) {
            return catalogText("updates.error.server_status", localeIdentifier, {QString::number(code)});
        };
        switch (riotError.kind()) {
        case Kind::unauthorized:
            return catalogText("updates.error.unauthorized", localeIdentifier);
        case Kind::decodingFailed:
            return catalogText("updates.error.invalid_response", localeIdentifier);
        case Kind::invalidURL:
            // Only a payload naming the base address variable means no backend; another invalid
            // URL leaves the switch and ends as unexpected.
            if (riotError.payloadText() == vedaziv::LumarokWebConfiguration::baseURLVariable)
                return catalogText("updates.error.no_backend", localeIdentifier);
            break;
        case Kind::requestFailed:
            // A negative code is taken as no answer from the server: -1 gives the network text,
            // while 500 gives the status text with "500".
            if (riotError.statusCode() < 0)
                return catalogText("updates.error.network", localeIdentifier);
            return status(riotError.statusCode());
        case Kind::notFound:
            return status(404);
        case Kind::serviceUnavailable:
            return status(503);
        case Kind::rateLimitExceeded:
            return status(429);
        default:
            break;
        }
    } catch (const vedaziv::http::TransportError&) {
        return catalogText("updates.error.network", localeIdentifier);
    } catch (const vedaziv::json::DecodingError&) {
        return catalogText("updates.error.invalid_response", localeIdentifier);
    } catch (const std::system_error&) {
        // Moving, copying or writing the package (filesystem_error is one of these).
        return generic("updates.error.reason.files");
    } catch (...) {
    }
    // Reached from the breaks above and from the empty catch-all, so an unknown error still yields
    // a text.
    return generic("updates.error.reason.unexpected");
}

fs::path AppUpdateCoordinator::moveDownloadToCaches(const fs::path& download, const fs::path& cachesFolder)
{
    try {
        fs::create_directories(cachesFolder);
        const fs::path target = cachesFolder / ("Lumarok-update." + AppUpdateInstaller::packageExtension(download));
        std::error_code ignored;
        fs::remove(target, ignored);
        std::error_code moved;
        fs::rename(download, target, moved);
        if (moved) {
            // Another file system: copied, then the download removed.
            fs::copy_file(download, target, fs::copy_options::overwrite_existing);
            fs::remove(download, ignored);
        }
        return target;
    } catch (...) {
        // The error code overload keeps a failed removal from throwing in place of the original
        // exception.
        std::error_code ignored;
        fs::remove(download, ignored);
        throw;
    }
}

void AppUpdateCoordinator::checkOnLaunch()
{
    if (environment_.backend.baseURL.empty() || !environment_.sessionStore)
        return; // nothing to ask; the settings' check says so
    // The keychain is read on the runner: it may wait for the user to unlock it.
    runner().run(
        this,
        [store = environment_.sessionStore] {
            // Only yes or no goes back to the main thread; the default client reads the token
            // again for the check.
            const auto token = store->read();
            return token && !vedaziv::text::trimmed(*token).empty();
        },
        [this](bool hasToken) {
            if (hasToken)
                checkForUpdates(true);
        });
}

void AppUpdateCoordinator::checkForUpdates(bool presentAlert)
{
    checkTask_.cancel(); // the latest check decides
    setPhase(Phase::of(Phase::Kind::checking));
    setShowUpdateAlert(false);
    // The client is made on the runner too: it reads the token from the keychain.
    checkTask_ = runner().run(
        this,
        [makeClient = environment_.makeClient](const vedaziv::CancelToken& cancel) {
            // The work uses only its captured copy of the factory. The callbacks change members
            // without a lock, so they belong on the coordinator's thread.
            return makeClient()->fetchLatestManifest(cancel);
        },
        [this, presentAlert](AppUpdateManifest manifest) { finishCheck(manifest, presentAlert); },
        [this](std::exception_ptr error) {
            logger()->error("Update check failed: {}", describeError(error));
            setPhase(Phase::failed(error));
        });
}

void AppUpdateCoordinator::finishCheck(const AppUpdateManifest& manifest, bool presentAlert)
{
    // Asked first, so that a release no newer than this one reads as up to date even when it needs
    // a newer system.
    if (!manifest.isNewer(environment_.bundle)) {
        setPhase(Phase::of(Phase::Kind::upToDate));
        return;
    }
    // Returning before setPendingManifest keeps a release this system cannot run from becoming the
    // pending one.
    if (!manifest.supportsCurrentOS(environment_.system)) {
        setPhase(Phase::failed(std::make_exception_ptr(MinimumSystemError())));
        return;
    }
    // Set before the phase, so that a slot on phaseChanged already finds the release installUpdate
    // would take. It outlives the phase, which lets a failed installation be started again.
    setPendingManifest(manifest);
    setPhase(Phase::updateAvailable(manifest));
    if (presentAlert)
        setShowUpdateAlert(true);
}

void AppUpdateCoordinator::installUpdate()
{
    if (!pendingManifest_ || installing_)
        return;
    // A copy handed through the later steps: a check finishing meanwhile may replace
    // pendingManifest_, but the package is still verified against the manifest it was requested
    // with.
    const AppUpdateManifest manifest = *pendingManifest_;
    // Refused before anything is downloaded. Case does not matter: "ZIP" passes, "dmg" fails.
    if (!AppUpdateInstaller::isSupportedArtifact(manifest.artifactKind)) {
        failInstall(std::make_exception_ptr(InstallError::unsupportedArtifact(manifest.artifactKind)));
        return;
    }
    // A flag of its own, because a check can change the phase while the installation runs.
    // failInstall and a saved copy clear it.
    installing_ = true;
    setPhase(Phase::downloading(0.0));
    runner().run(
        this,
        [makeClient = environment_.makeClient, manifest](const vedaziv::CancelToken& cancel) {
            return makeClient()->downloadArtifact(manifest, cancel);
        },
        [this, manifest](fs::path download) {
            setPhase(Phase::downloading(1.0));
            // A second task, since across file systems the move copies the whole package, which
            // would block the main thread.
            runner().run(
                this, [download, caches = environment_.cachesFolder] { return moveDownloadToCaches(download, caches); },
                [this, manifest](fs::path kept) {
                    setPhase(Phase::of(Phase::Kind::installing));
                    installKeptPackage(manifest, kept);
                },
                [this](std::exception_ptr error) { failInstall(error); });
        },
        [this](std::exception_ptr error) { failInstall(error); });
}

void AppUpdateCoordinator::installKeptPackage(const AppUpdateManifest& manifest, const fs::path& package)
{
    const auto fail = [this](std::exception_ptr error) { failInstall(error); };
    if (const auto installed = environment_.installedFolder) {
        // The install call verifies the checksum, unpacks beside the installed folder, swaps the
        // two folders and launches the new version. It throws when a step fails, so the success
        // callback means that the new process was started.
        runner().run(
            this,
            [manifest, package, folder = *installed, seams = environment_.installerSeams] {
                AppUpdateInstaller::install(manifest, package, folder, seams);
            },
            [this] {
                // The new version is starting and waits for this process to end.
                if (environment_.terminate)
                    environment_.terminate();
            },
            fail);
        // On success installing_ stays set, so no second installation starts before the process
        // ends.
        return;
    }
    runner().run(
        this,
        [manifest, package, folder = environment_.downloadsFolder] {
            // Verifies first, then writes under a free name, such as "Lumarok-2.1-7 (2).zip" when
            // the first is taken. If it throws, the cached package stays.
            const auto saved = AppUpdateInstaller::saveVerifiedCopy(manifest, package, folder);
            std::error_code ignored;
            fs::remove(package, ignored);
            return saved;
        },
        [this](fs::path saved) {
            // Cleared before the phase signal, so that a slot on phaseChanged can already start
            // another installation.
            installing_ = false;
            setPhase(Phase::downloaded(QString::fromStdString(saved.string())));
        },
        fail);
}

void AppUpdateCoordinator::failInstall(const std::exception_ptr& error)
{
    logger()->error("Update install failed: {}", describeError(error));
    installing_ = false;
    setPhase(Phase::failed(error));
}

void AppUpdateCoordinator::setPhase(Phase phase)
{
    // Exception pointers compare by object, so a second failure with the same text still differs
    // and emits; checking after checking emits nothing.
    if (phase_ == phase)
        return;
    phase_ = std::move(phase);
    emit phaseChanged();
}

void AppUpdateCoordinator::setPendingManifest(AppUpdateManifest manifest)
{
    if (pendingManifest_ == manifest)
        return;
    pendingManifest_ = std::move(manifest);
    emit pendingManifestChanged();
}

void AppUpdateCoordinator::setShowUpdateAlert(bool show)
{
    if (showUpdateAlert_ == show)
        return;
    showUpdateAlert_ = show;
    emit showUpdateAlertChanged();
}

QString AppUpdateCoordinator::phaseName() const
{
    switch (phase_.kind) {
    case Phase::Kind::updateAvailable: return QStringLiteral("updateAvailable");
    case Phase::Kind::downloading: return QStringLiteral("downloading");
    case Phase::Kind::failed: return QStringLiteral("failed");
    case Phase::Kind::idle: return QStringLiteral("idle");
    case Phase::Kind::checking: return QStringLiteral("checking");
    case Phase::Kind::upToDate: return QStringLiteral("upToDate");
    case Phase::Kind::installing: return QStringLiteral("installing");
    case Phase::Kind::downloaded: return QStringLiteral("downloaded");
    }
    return QStringLiteral("idle");
}

QString AppUpdateCoordinator::failureMessage() const
{
    return failureText(phase_.error, locale());
}

QString AppUpdateCoordinator::availableVersion() const
{
    // Only updateAvailable carries a manifest, so this is empty again once the download starts;
    // pendingManifest_ still has it.
    return phase_.manifest ? QString::fromStdString(phase_.manifest->version) : QString();
}

qint64 AppUpdateCoordinator::availableBuild() const
{
    return phase_.manifest ? phase_.manifest->build : 0;
}

QString AppUpdateCoordinator::availableReleaseNotes() const
{
    return phase_.manifest ? QString::fromStdString(phase_.manifest->releaseNotes.value_or("")) : QString();
}

QString AppUpdateCoordinator::locale() const
{
    // Calling an empty std::function throws, so an unset locale falls back to the default.
    return environment_.locale ? environment_.locale() : AppResolvedLocaleKey::defaultValue();
}

BackgroundRunner& AppUpdateCoordinator::runner() const
{
    return environment_.runner ? *environment_.runner : BackgroundRunner::shared();
}

} // namespace lumarok
