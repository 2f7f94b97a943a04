#pragma once

// Verifies a downloaded release and installs it. A release is a zip or tar archive (tar
// plain, with gzip or with xz) whose folder "Lumarok" holds the executable "lumarok" and
// the marker "lumarok-release.json"; a release install is such a folder, unpacked where
// the user chose.
//
// An in-place installation: the SHA-256 of the package is checked before anything is
// unpacked; the archive is unpacked into a hidden staging folder beside the installed one
// (".lumarok-update-<installing pid>-XXXXXX", which also names the installed folder in
// ".installed-folder"), refusing entries that would land outside it; the new folder and
// the installed one swap places in one step (renameat2 RENAME_EXCHANGE, else renames that
// undo themselves); the new executable starts with "-WaitForPid <our pid>". The old
// folder stays in the staging folder until the new version has started and removes it
// (`removeLeftovers`). Each swap is recorded in the user's data folder while it runs, so
// that any later start puts back an installed folder it left in the staging folder
// (`repairRecordedSwaps`). A failure at any step leaves the installed folder as it was
// and nothing beside it, except when the previous version cannot be put back into it: it
// is then kept, visibly, beside the installed folder ("<name>-previous-version"), or,
// when even that fails, in the staging folder, which nothing then removes.
//
// Everything blocks its thread (the coordinator runs it on the background runner).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Support/Files.h"
#include "app/update/AppUpdateError.h"
#include "app/update/AppUpdateManifest.h"

namespace lumarok {

class InstallError final : public AppUpdateError {
public:
    enum class Kind {
        unsupportedArtifact,      // "updates.error.unsupported_artifact" with the kind as given
        checksumMismatch,         // "updates.error.checksum_mismatch"
        damagedPackage,           // "updates.error.damaged_package"
        missingApplicationBundle, // "updates.error.missing_application"
        replaceFailed,            // "updates.error.install_failed"
        relaunchFailed,           // "updates.error.relaunch_failed"
        previousVersionKept,      // "updates.error.previous_version_kept" with the folder that holds it
        installedVersionKept,     // "updates.error.installed_version_kept" with the folder that holds it
    };

    static InstallError unsupportedArtifact(std::string kind) { return InstallError(Kind::unsupportedArtifact, std::move(kind)); }
    static InstallError checksumMismatch() { return InstallError(Kind::checksumMismatch); }
    static InstallError damagedPackage(std::string detail) { return InstallError(Kind::damagedPackage, std::move(detail)); }
    static InstallError missingApplicationBundle() { return InstallError(Kind::missingApplicationBundle); }
    static InstallError replaceFailed(std::string detail) { return InstallError(Kind::replaceFailed, std::move(detail)); }
    static InstallError relaunchFailed() { return InstallError(Kind::relaunchFailed); }
    static InstallError previousVersionKept(const std::filesystem::path& folder)
    {
        return InstallError(Kind::previousVersionKept, folder.string());
    }
    static InstallError installedVersionKept(const std::filesystem::path& folder)
    {
        return InstallError(Kind::installedVersionKept, folder.string());
    }

    Kind kind() const { return kind_; }
    // The artefact kind of unsupportedArtifact, the folder of previousVersionKept and
    // installedVersionKept; for the logs, what went wrong otherwise.
    const std::string& detail() const { return detail_; }

    QString localizationKey() const override;
    std::vector<QString> formatArguments() const override;

private:
    explicit InstallError(Kind kind, std::string detail = {}) : kind_(kind), detail_(std::move(detail)) {}

    Kind kind_;
    std::string detail_;
};

class AppUpdateInstaller {
public:
    static constexpr const char* bundleFolderName = "Lumarok";
    static constexpr const char* executableName = "lumarok";
    static constexpr const char* markerFileName = "lumarok-release.json";
    static constexpr const char* stagingPrefix = ".lumarok-update-";
    // In a staging folder: the name of the installed folder it belongs to.
    static constexpr const char* installedFolderRecord = ".installed-folder";
    // Where the exchange without RENAME_EXCHANGE puts the installed folder meanwhile:
    // beside the new folder.
    static constexpr const char* asideName = ".previous";
    static constexpr const char* keptPreviousSuffix = "-previous-version";
    // In a staging folder that holds the only copy of the previous version: where it is.
    // Such a staging folder is never removed as a leftover.
    static constexpr const char* keepRecord = ".previous-version-kept";
    static constexpr const char* waitForPidArgument = "-WaitForPid";
    static constexpr std::size_t hashChunkSize = 1024 * 1024;

    // Starts the executable with the arguments, detached; false when it could not start.
    using Launcher = std::function<bool(const std::filesystem::path& executable, const std::vector<std::string>& arguments)>;
    // Puts the new folder where the installed one is and the installed one where the new
    // one was, or throws std::filesystem::filesystem_error; after a failure either folder
    // may be in either place or in the new folder's aside (the installer finds them).
    using FolderSwap = std::function<void(const std::filesystem::path& newFolder, const std::filesystem::path& installed)>;
    // renameat2 of folders (flags 0, RENAME_NOREPLACE or RENAME_EXCHANGE): 0, or -1 with
    // errno set.
    using Rename = vedaziv::files::Rename;

    // What an installation does to the outside; an empty member is this process's own
    // (startDetached, exchangeFolders, renameat2, getpid, swapRecordFolder).
    struct Seams {
        Launcher launch;
        FolderSwap swap;
        Rename rename;
        std::optional<std::int64_t> processId;
        std::optional<std::filesystem::path> swapRecords;
    };

    // "zip" or "tar" in any letter case.
    static bool isSupportedArtifact(std::string_view artifactKind);

    // The folder of a release install that holds the executable: it holds the marker, and
    // it and its parent are writable. None for a source build or a copy elsewhere.
    static std::optional<std::filesystem::path> releaseInstallFolder(const std::filesystem::path& executable);

    // Lower-case hexadecimal SHA-256 of the file, read in pieces of 1 MiB. Throws
    // std::filesystem::filesystem_error when it cannot be read.
    static std::string sha256Hex(const std::filesystem::path& file);
    // Compares the file's digest with the manifest's (lower-cased, not trimmed); a
    // difference is logged and thrown as checksumMismatch.
    static void verifyChecksum(const AppUpdateManifest& manifest, const std::filesystem::path& package);

    // Unpacks the archive into the (existing) destination. Absolute paths, "..", links
    // that lead outside the destination and anything but files, folders and links make
    // the package damaged. Permissions (without set-id bits) and inner links are kept.
    static void unpack(const std::filesystem::path& archive, const std::filesystem::path& destination);
    // The first folder (breadth first, in name order, links not followed) that holds the
    // marker and the executable.
    static std::optional<std::filesystem::path> findApplicationBundle(const std::filesystem::path& folder);

    // The whole in-place installation; on success the new version is starting and waits
    // for this process to end. Throws InstallError (or a file error while hashing).
    static void install(const AppUpdateManifest& manifest, const std::filesystem::path& package,
                        const std::filesystem::path& installedFolder, const Seams& seams);
    // Swaps the new folder in and starts its executable; undoes the swap and removes the
    // staging folder when either fails. After a swap that failed half-way (in either
    // direction) the previous version goes back into the installed folder; when it cannot,
    // it moves to "<installed name>-previous-version" beside the installed folder, or, when
    // even that fails, stays in the staging folder, which is then marked (`keepRecord`) and
    // not removed; installedVersionKept (the installation's swap) or previousVersionKept
    // (the swap back after a failed start) names where it is. The swap is recorded in
    // `swapRecords` (the user's data folder) until its outcome is settled. It owns the
    // staging folder from its call on.
    static void replaceAndRelaunch(const std::filesystem::path& newFolder, const std::filesystem::path& stagingFolder,
                                   const std::filesystem::path& installedFolder, const Seams& seams);

    // For a run that is no release install: the verified package as
    // "Lumarok-<version>-<build>.<ext>" in the folder (with " (2)" and so on when the name is
    // taken; no file is ever replaced). Returns the new file.
    static std::filesystem::path saveVerifiedCopy(const AppUpdateManifest& manifest, const std::filesystem::path& package,
                                                  const std::filesystem::path& folder);
    // "zip", "tar.gz", "tar.xz" or "tar", by the file's first bytes.
    static std::string packageExtension(const std::filesystem::path& package);

    // A new staging folder beside the installed folder, named with this process's id and
    // holding the installed folder's name. Throws replaceFailed.
    static std::filesystem::path makeStagingFolder(const std::filesystem::path& installedFolder,
                                                   std::int64_t processId);
    // The id of the process that made the staging folder (from its name); none for a name
    // without one.
    static std::optional<std::int64_t> stagingProcessId(const std::filesystem::path& stagingFolder);
    // Whether the process runs (a process of another user counts; one that has ended but
    // is not yet reaped does not).
    static bool processRuns(std::int64_t processId);
    // Removes the folder with all it holds, read-only folders too (each gets its owner's
    // write permission first). Failures are ignored.
    static void removeFolderTree(const std::filesystem::path& folder);

    // Removes the hidden staging folders beside an installed folder (the previous version
    // after an update), but none whose installing process still runs, none that keeps a
    // previous version (`keepRecord`) and none whose recorded installed folder is missing.
    // Failures are ignored. Returns the ids of the installing processes that still run
    // (whose folders it left).
    static std::vector<std::int64_t> removeLeftovers(const std::filesystem::path& installedFolder);
    // Puts back an installed folder that an interrupted exchange left in a staging folder
    // (its ".previous") while the installed folder is missing, for every staging folder
    // in the given folder whose installing process has ended. Returns the folders put back.
    static std::vector<std::filesystem::path> restoreInterruptedSwaps(const std::filesystem::path& folder);

    // Where swaps in progress are recorded: "quillmore/Lumarok/UpdateSwaps" in the user's
    // data folder ($XDG_DATA_HOME, else ~/.local/share), known before the application
    // object exists.
    static std::filesystem::path swapRecordFolder();
    // For every recorded swap whose installing process has ended: while its installed
    // folder is missing, puts back the previous version that the swap left in its staging
    // folder (the fallback's aside, or the folder a kept failure names). A record goes once
    // its installed folder exists or its staging folder is gone; one whose folder cannot be
    // put back stays, and so does its staging folder. Returns the folders put back.
    static std::vector<std::filesystem::path> repairRecordedSwaps(const std::filesystem::path& recordFolder,
                                                                  const Rename& rename = {});

    static void exchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b,
                                const Rename& rename = {});
    static bool startDetached(const std::filesystem::path& executable, const std::vector<std::string>& arguments);
    static std::int64_t currentProcessId();
};

} // namespace lumarok
