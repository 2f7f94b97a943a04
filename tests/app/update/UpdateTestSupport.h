#pragma once

// A scripted release feed, a release install in a temporary folder, and what the installer tests compare: the
// tree of a folder with contents, link targets and modes.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "app/update/AppUpdateClients.h"
#include "app/update/AppUpdateCoordinator.h"
#include "app/update/AppUpdateInstaller.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/app/update/ReleaseArchive.h"
#include "tests/support/TemporaryFolder.h"

namespace updatetest {

namespace fs = std::filesystem;

// Every entry below the folder: "dir", "link -> target" or the content, with the mode.
inline std::map<std::string, std::string> treeOf(const fs::path& folder)
{
    std::map<std::string, std::string> tree;
    if (!fs::exists(folder))
        return tree;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const auto relative = it->path().lexically_relative(folder).string();
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        const std::string mode = " mode " + std::to_string(info.st_mode & 07777);
        if (it->is_symlink())
            tree[relative] = "link -> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[relative] = "dir" + mode;
        else
            tree[relative] = testsupport::readFile(it->path()) + mode;
    }
    return tree;
}

inline std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "<root>/apps/Lumarok": version 1.0.0 unpacked as a user would.
struct ReleaseInstall {
    explicit ReleaseInstall(const fs::path& root) : folder(root / "apps" / "Lumarok")
    {
        fs::create_directories(folder.parent_path());
        const auto archive = root / "installed.tar";
        writeArchive(archive, "tar", releaseEntries("1.0.0"));
        lumarok::AppUpdateInstaller::unpack(archive, folder.parent_path());
        fs::remove(archive);
    }
    fs::path folder;
};

// What an exchange without RENAME_EXCHANGE leaves when it stops after its first rename:
// the installed folder moved to the staging folder's ".previous", the new version
// (1.1.0) unpacked beside it, the installed folder missing. The installing process has
// the given id.
struct InterruptedSwap {
    InterruptedSwap(const fs::path& root, const ReleaseInstall& installed, std::int64_t installer)
    {
        staging = lumarok::AppUpdateInstaller::makeStagingFolder(installed.folder, installer);
        const auto archive = root / "new.tar";
        writeArchive(archive, "tar", releaseEntries("1.1.0"));
        lumarok::AppUpdateInstaller::unpack(archive, staging);
        fs::remove(archive);
        fs::rename(installed.folder, staging / lumarok::AppUpdateInstaller::asideName);
    }
    fs::path staging;
};

inline lumarok::AppUpdateManifest release(std::string version, std::string minimum = "2.36", std::string kind = "zip")
{
    return {std::move(version), 60, std::move(minimum), "Neu", "https://elsewhere.example.org/p", "00",
            std::move(kind)};
}

// A feed client whose answers the test scripts; it counts the calls that reach it.
class FakeClient final : public lumarok::AppUpdateManifestFetching {
public:
    lumarok::AppUpdateManifest fetchLatestManifest(const vedaziv::CancelToken&) override
    {
        std::lock_guard lock(mutex);
        ++fetches;
        if (fetchError)
            std::rethrow_exception(fetchError);
        return manifest;
    }
    fs::path downloadArtifact(const lumarok::AppUpdateManifest&, const vedaziv::CancelToken&) override
    {
        std::lock_guard lock(mutex);
        ++downloads;
        if (downloadError)
            std::rethrow_exception(downloadError);
        return downloadFile;
    }

    std::mutex mutex;
    lumarok::AppUpdateManifest manifest = release("1.1.0");
    std::exception_ptr fetchError;
    std::exception_ptr downloadError;
    fs::path downloadFile;
    int fetches = 0;
    int downloads = 0;
};

// An update coordinator over the scripted feed with a stored token, version 1.0.0 (57)
// on system 2.36, in English unless the test sets `language`; an installation fails at its download unless the test
// scripts the feed otherwise.
struct ScriptedUpdates {
    explicit ScriptedUpdates(bool installsInPlace = false)
    {
        lumarok::AppUpdateCoordinator::Environment environment;
        environment.sessionStore = std::make_shared<lumarok::LumarokSessionKeychainStore>(secrets);
        environment.backend = {"http://127.0.0.1:9", nullptr};
        environment.makeClient = [this] { return client; };
        environment.bundle = {"1.0.0", "57"};
        environment.system = {2, 36, 0};
        environment.locale = [this] { return language; };
        environment.cachesFolder = temporary.path() / "cache";
        environment.downloadsFolder = temporary.path() / "Downloads";
        if (installsInPlace)
            environment.installedFolder = temporary.path() / "apps" / "Lumarok";
        environment.terminate = [] {};
        environment.runner = &runner;
        coordinator = std::make_unique<lumarok::AppUpdateCoordinator>(environment);
        secrets->items[{lumarok::LumarokSessionKeychainStore::tokenService,
                        lumarok::LumarokSessionKeychainStore::tokenAccount}] = "tok";
        client->downloadError = std::make_exception_ptr(std::runtime_error("offline"));
    }
    ~ScriptedUpdates()
    {
        settle();
        coordinator.reset();
    }
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            runner.waitForDone();
            QCoreApplication::processEvents();
        }
    }

    testsupport::TemporaryFolder temporary;
    std::shared_ptr<testsupport::FakeSecretStore> secrets = std::make_shared<testsupport::FakeSecretStore>();
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
    lumarok::BackgroundRunner runner{2};
    QString language = QStringLiteral("en");
    std::unique_ptr<lumarok::AppUpdateCoordinator> coordinator;
};

} // namespace updatetest
