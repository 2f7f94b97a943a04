#include "app/update/AppUpdateInstaller.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <limits>
#include <memory>

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"

namespace lumarok {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "AppUpdateInstall");
}

fs::filesystem_error fileError(const std::string& what, const fs::path& path, int error)
{
    return fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// A relative path that stays below its folder: not empty, not absolute, no "..".
bool staysInside(const fs::path& relative)
{
    if (relative.empty() || relative.is_absolute())
        return false;
    for (const auto& part : relative)
        if (part == "..")
            return false;
    return true;
}

// Where a link at `entry` (relative to the destination) pointing to `target` leads,
// written relative to the destination; none when that is outside it.
bool linkStaysInside(const fs::path& entry, const fs::path& target)
{
    if (target.empty() || target.is_absolute())
        return false;
    const fs::path resolved = (entry.parent_path() / target).lexically_normal();
    return resolved.empty() || (*resolved.begin() != ".." && !resolved.is_absolute());
}

bool isWithin(const fs::path& path, const fs::path& folder)
{
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

struct ArchiveReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct ArchiveWriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// A staging folder that is removed with all it holds unless it is kept.
class StagingFolder {
public:
    StagingFolder(const fs::path& installedFolder, std::int64_t installer)
        : path_(AppUpdateInstaller::makeStagingFolder(installedFolder, installer))
    {
    }
    ~StagingFolder()
    {
        if (!kept_)
            AppUpdateInstaller::removeFolderTree(path_);
    }
    const fs::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

using Rename = AppUpdateInstaller::Rename;
using vedaziv::files::renameAt;
using vedaziv::files::renameWithoutReplacing;

bool pathExists(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Moves the previous version out of the staging folder to "<installed>-previous-version"
// (or "-2" and so on when that is taken) beside the installed folder; none when it could
// not be moved.
std::optional<fs::path> keepPreviousVersion(const fs::path& previous, const fs::path& installedFolder,
                                            const Rename& rename)
{
    const std::string base = installedFolder.filename().string() + AppUpdateInstaller::keptPreviousSuffix;
    for (int attempt = 1; attempt < 100; ++attempt) {
        const fs::path target = installedFolder.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
        if (renameWithoutReplacing(previous, target, rename))
            return target;
        if (errno != EEXIST && errno != ENOTEMPTY)
            return std::nullopt;
    }
    return std::nullopt;
}

// A folder as the file system knows it, whatever its name: renames keep it.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<FolderIdentity> identityOf(const fs::path& folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderIdentity{info.st_dev, info.st_ino};
}

// Which of the places holds the folder; none when none does.
std::optional<fs::path> whereIs(const FolderIdentity& folder, const std::vector<fs::path>& places)
{
    for (const auto& place : places) {
        const auto identity = identityOf(place);
        if (identity && identity->device == folder.device && identity->inode == folder.inode)
            return place;
    }
    return std::nullopt;
}

// In the staging folder: where a recovery puts what holds the installed folder's place
// while the previous version goes back into it.
constexpr const char* displacedName = ".displaced";

// After a swap that failed, in either direction: puts the previous version back into the
// installed folder (moving whatever holds its place into the staging folder), or else
// beside it (keepPreviousVersion). Returns where the previous version is now; none when
// it is in none of the places a swap leaves it.
std::optional<fs::path> recoverPreviousVersion(const FolderIdentity& previous, const fs::path& installedFolder,
                                               const fs::path& newFolder, const fs::path& stagingFolder,
                                               const Rename& rename)
{
    const fs::path displaced = stagingFolder / displacedName;
    const auto at = whereIs(previous, {installedFolder, newFolder, newFolder.parent_path() / AppUpdateInstaller::asideName,
                                       displaced});
    if (!at || *at == installedFolder)
        return at;
    bool moved = false;
    if (pathExists(installedFolder)) {
        moved = renameWithoutReplacing(installedFolder, displaced, rename);
        if (!moved)
            logger()->error("{} nicht aus dem Weg zu räumen: {}", installedFolder.string(), std::strerror(errno));
    }
    if (!pathExists(installedFolder)) {
        if (renameWithoutReplacing(*at, installedFolder, rename)) {
            logger()->error("Vorherige Version nach {} zurückgelegt", installedFolder.string());
            return installedFolder;
        }
        logger()->error("Vorherige Version nicht nach {} zurücklegbar: {}", installedFolder.string(), std::strerror(errno));
        // What held the installed folder's place (the new version) goes back there.
        if (moved && !renameWithoutReplacing(displaced, installedFolder, rename))
            logger()->error("{} nicht zurücklegbar: {}", displaced.string(), std::strerror(errno));
    }
    if (const auto kept = keepPreviousVersion(*at, installedFolder, rename))
        return kept;
    logger()->error("Vorherige Version nicht neben {} ablegbar: {}", installedFolder.string(), std::strerror(errno));
    return at;
}

// The record of a swap in the user's data folder (the installed and the staging folder),
// from before its first rename until its outcome is settled: a start after a crash in
// between finds the folders by it (AppUpdateInstaller::repairRecordedSwaps).
class SwapRecord {
public:
    SwapRecord(const fs::path& folder, const fs::path& installedFolder, const fs::path& stagingFolder)
    {
        std::error_code error;
        fs::create_directories(folder, error);
        std::string pattern = (folder / "swap-XXXXXX").string();
        const int descriptor = ::mkstemp(pattern.data());
        if (descriptor < 0) {
            logger()->error("Tausch nicht vermerkbar in {}: {}", folder.string(), std::strerror(errno));
            return;
        }
        const std::string text =
            vedaziv::json::Json{{"installed", fs::absolute(installedFolder).string()},
                                {"staging", fs::absolute(stagingFolder).string()}}
                .dump();
        bool written = true;
        for (std::size_t done = 0; written && done < text.size();) {
            const auto n = ::write(descriptor, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            written = n > 0;
            done += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        written = ::fsync(descriptor) == 0 && written;
        written = ::close(descriptor) == 0 && written;
        if (!written) {
            logger()->error("Tausch nicht vermerkbar in {}: {}", pattern, std::strerror(errno));
            ::unlink(pattern.c_str());
            return;
        }
        path_ = pattern;
    }
    // The outcome is settled: nothing for a later start to repair.
    void settle()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
        path_.clear();
    }

private:
    fs::path path_;
};

// The name of the installed folder a staging folder belongs to; none when it holds no
// usable name.
std::optional<std::string> recordedInstalledFolder(const fs::path& stagingFolder)
{
    std::ifstream in(stagingFolder / AppUpdateInstaller::installedFolderRecord);
    std::string name;
    if (!in || !std::getline(in, name) || name.empty() || name == "." || name == ".."
        || name.find('/') != std::string::npos)
        return std::nullopt;
    return name;
}

// The interrupted exchange's aside folder below the staging folder (beside the new
// folder, wherever the release put it); none when there is none.
std::optional<fs::path> findAside(const fs::path& stagingFolder)
{
    std::deque<fs::path> pending{stagingFolder};
    while (!pending.empty()) {
        const fs::path current = pending.front();
        pending.pop_front();
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(current, error)) {
            if (!entry.is_directory(error) || entry.is_symlink(error))
                continue;
            if (entry.path().filename() == AppUpdateInstaller::asideName)
                return entry.path();
            pending.push_back(entry.path());
        }
    }
    return std::nullopt;
}

// Marks a staging folder that holds the only copy of the previous version, naming where
// it is. A marker that cannot be written whole (a full disk) is made empty instead: its
// name alone keeps the folder from every start's clean-up, and a start that puts the
// version back looks for it itself. Each failure is logged with its reason.
void markPreviousVersionKept(const fs::path& stagingFolder, const fs::path& kept)
{
    const fs::path marker = stagingFolder / AppUpdateInstaller::keepRecord;
    const std::error_code error = vedaziv::files::replaceFile(marker, kept.string() + "\n");
    if (!error)
        return;
    logger()->error("Vermerk {} nicht geschrieben: {}", marker.string(), error.message());
    const int handle = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (handle >= 0)
        ::close(handle);
    else
        logger()->error("Vermerk {} nicht angelegt: {}", marker.string(), std::strerror(errno));
}

} // namespace

QString InstallError::localizationKey() const
{
    switch (kind_) {
    case Kind::unsupportedArtifact: return QStringLiteral("updates.error.unsupported_artifact");
    case Kind::checksumMismatch: return QStringLiteral("updates.error.checksum_mismatch");
    case Kind::damagedPackage: return QStringLiteral("updates.error.damaged_package");
    case Kind::missingApplicationBundle: return QStringLiteral("updates.error.missing_application");
    case Kind::replaceFailed: return QStringLiteral("updates.error.install_failed");
    case Kind::relaunchFailed: return QStringLiteral("updates.error.relaunch_failed");
    case Kind::previousVersionKept: return QStringLiteral("updates.error.previous_version_kept");
    case Kind::installedVersionKept: return QStringLiteral("updates.error.installed_version_kept");
    }
    return QStringLiteral("updates.error.install_failed");
}

std::vector<QString> InstallError::formatArguments() const
{
    if (kind_ == Kind::unsupportedArtifact || kind_ == Kind::previousVersionKept || kind_ == Kind::installedVersionKept)
        return {QString::fromStdString(detail_)};
    return {};
}

bool AppUpdateInstaller::isSupportedArtifact(std::string_view artifactKind)
{
    const auto kind = vedaziv::text::lowercased(artifactKind);
    return kind == "zip" || kind == "tar";
}

std::optional<fs::path> AppUpdateInstaller::releaseInstallFolder(const fs::path& executable)
{
    const fs::path folder = executable.parent_path();
    std::error_code error;
    if (folder.empty() || !fs::is_regular_file(folder / markerFileName, error))
        return std::nullopt;
    const fs::path parent = folder.parent_path();
    if (::access(folder.c_str(), W_OK) != 0 || ::access(parent.c_str(), W_OK) != 0)
        return std::nullopt;
    return folder;
}

std::string AppUpdateInstaller::sha256Hex(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw fileError("Update-Paket nicht lesbar", file, errno ? errno : EIO);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> chunk(hashChunkSize);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (in.gcount() > 0)
            hash.addData(QByteArrayView(chunk.data(), in.gcount()));
    }
    if (in.bad())
        throw fileError("Update-Paket nicht lesbar", file, EIO);
    return hash.result().toHex().toStdString();
}

void AppUpdateInstaller::verifyChecksum(const AppUpdateManifest& manifest, const fs::path& package)
{
    const std::string actual = sha256Hex(package);
    if (vedaziv::text::lowercased(manifest.sha256) != actual) {
        logger()->error("Checksum mismatch expected={} actual={}", manifest.sha256, actual);
        throw InstallError::checksumMismatch();
    }
}

void AppUpdateInstaller::unpack(const fs::path& archivePath, const fs::path& destinationFolder)
{
    // Without links in its own path, so that the refusal to write through links concerns
    // only what the archive brings.
    const fs::path destination = fs::canonical(destinationFolder);
    std::unique_ptr<archive, ArchiveReadDeleter> in(archive_read_new());
    archive_read_support_format_zip(in.get());
    archive_read_support_format_tar(in.get());
    archive_read_support_filter_gzip(in.get());
    archive_read_support_filter_xz(in.get());
    std::unique_ptr<archive, ArchiveWriteDeleter> out(archive_write_disk_new());
    // Entries are written under the absolute destination, so libarchive's own refusal of
    // absolute paths cannot apply; the entries' own paths are checked below.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME
                                                  | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    const auto damaged = [](const std::string& detail) {
        logger()->error("Update-Paket beschädigt: {}", detail);
        return InstallError::damagedPackage(detail);
    };
    if (archive_read_open_filename(in.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK)
        throw damaged(archive_error_string(in.get()) ? archive_error_string(in.get()) : "nicht lesbar");

    archive_entry* entry = nullptr;
    while (true) {
        const int next = archive_read_next_header(in.get(), &entry);
        if (next == ARCHIVE_EOF)
            break;
        if (next < ARCHIVE_WARN)
            throw damaged(archive_error_string(in.get()) ? archive_error_string(in.get()) : "Eintrag nicht lesbar");
        const char* name = archive_entry_pathname(entry);
        if (!name || !staysInside(name))
            throw damaged(std::string("Pfad außerhalb: ") + (name ? name : ""));
        const fs::path relative(name);
        const char* hardlink = archive_entry_hardlink(entry);
        if (hardlink) {
            if (!staysInside(hardlink))
                throw damaged(std::string("Verknüpfung außerhalb: ") + name);
            archive_entry_set_hardlink(entry, (destination / hardlink).c_str());
        } else {
            switch (archive_entry_filetype(entry)) {
            case AE_IFREG:
            case AE_IFDIR:
                break;
            case AE_IFLNK: {
                const char* target = archive_entry_symlink(entry);
                if (!target || !linkStaysInside(relative, target))
                    throw damaged(std::string("Link außerhalb: ") + name);
                break;
            }
            default:
                throw damaged(std::string("Gerät oder Sonderdatei: ") + name);
            }
        }
        archive_entry_set_pathname(entry, (destination / relative).c_str());
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
        if (archive_write_header(out.get(), entry) < ARCHIVE_WARN)
            throw damaged(archive_error_string(out.get()) ? archive_error_string(out.get()) : name);
        if (archive_entry_size(entry) > 0) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            int read = ARCHIVE_OK;
            while ((read = archive_read_data_block(in.get(), &block, &size, &offset)) == ARCHIVE_OK) {
                if (archive_write_data_block(out.get(), block, size, offset) < ARCHIVE_WARN)
                    throw damaged(archive_error_string(out.get()) ? archive_error_string(out.get()) : name);
            }
            if (read != ARCHIVE_EOF)
                throw damaged(archive_error_string(in.get()) ? archive_error_string(in.get()) : name);
        }
        if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN)
            throw damaged(archive_error_string(out.get()) ? archive_error_string(out.get()) : name);
    }
    if (archive_write_close(out.get()) < ARCHIVE_WARN)
        throw damaged(archive_error_string(out.get()) ? archive_error_string(out.get()) : "Abschluss");

    // Each link checked once more on disk, where a chain of links is followed for real.
    const fs::path& root = destination;
    for (auto it = fs::recursive_directory_iterator(destination); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_symlink())
            continue;
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(it->path().parent_path() / fs::read_symlink(it->path()), error);
        if (error || !isWithin(resolved, root))
            throw damaged("Link außerhalb: " + it->path().string());
    }
}

std::optional<fs::path> AppUpdateInstaller::findApplicationBundle(const fs::path& folder)
{
    std::deque<fs::path> pending{folder};
    while (!pending.empty()) {
        const fs::path current = pending.front();
        pending.pop_front();
        std::error_code error;
        const auto marker = fs::symlink_status(current / markerFileName, error);
        const auto executable = fs::symlink_status(current / executableName, error);
        if (fs::is_regular_file(marker) && fs::is_regular_file(executable)
            && (executable.permissions() & fs::perms::owner_exec) != fs::perms::none)
            return current;
        std::vector<fs::path> children;
        for (const auto& entry : fs::directory_iterator(current, error))
            if (entry.is_directory() && !entry.is_symlink())
                children.push_back(entry.path());
        std::sort(children.begin(), children.end());
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return std::nullopt;
}

void AppUpdateInstaller::install(const AppUpdateManifest& manifest, const fs::path& package,
                                 const fs::path& installedFolder, const Seams& seams)
{
    if (!isSupportedArtifact(manifest.artifactKind))
        throw InstallError::unsupportedArtifact(manifest.artifactKind);
    verifyChecksum(manifest, package);
    // Named with the process the new version waits for: until it has ended, no start of
    // another copy removes the staging folder.
    StagingFolder staging(installedFolder, seams.processId.value_or(currentProcessId()));
    unpack(package, staging.path());
    const auto bundle = findApplicationBundle(staging.path());
    if (!bundle)
        throw InstallError::missingApplicationBundle();
    // From the swap on the staging folder may hold the only copy of the previous version:
    // replaceAndRelaunch alone decides what becomes of it.
    staging.keep();
    replaceAndRelaunch(*bundle, staging.path(), installedFolder, seams);
}

void AppUpdateInstaller::replaceAndRelaunch(const fs::path& newFolder, const fs::path& stagingFolder,
                                            const fs::path& installedFolder, const Seams& seams)
{
    const Rename rename = seams.rename;
    const FolderSwap swap = seams.swap ? seams.swap : FolderSwap([rename](const fs::path& a, const fs::path& b) {
        exchangeFolders(a, b, rename);
    });
    const Launcher launch = seams.launch ? seams.launch : Launcher(startDetached);
    const auto previous = identityOf(installedFolder);
    SwapRecord record(seams.swapRecords.value_or(swapRecordFolder()), installedFolder, stagingFolder);

    // After a failed swap: the previous version back in the installed folder is the
    // ordinary failure; kept anywhere else, the user learns where.
    const auto settleFailedSwap = [&](bool installing, const std::string& detail) {
        const auto where = previous ? recoverPreviousVersion(*previous, installedFolder, newFolder, stagingFolder, rename)
                                    : std::nullopt;
        if (where == installedFolder) {
            removeFolderTree(stagingFolder);
            record.settle();
            if (installing)
                throw InstallError::replaceFailed(detail);
            throw InstallError::relaunchFailed();
        }
        const fs::path kept = where.value_or(stagingFolder);
        if (where && !isWithin(*where, stagingFolder)) {
            removeFolderTree(stagingFolder);
            record.settle();
        } else {
            // The staging folder holds the only copy: marked, so that no start's clean-up
            // removes it; the record stays for a start that can put it back.
            markPreviousVersionKept(stagingFolder, kept);
        }
        logger()->error("Vorherige Version liegt in {}", kept.string());
        if (installing)
            throw InstallError::installedVersionKept(kept);
        throw InstallError::previousVersionKept(kept);
    };

    try {
        swap(newFolder, installedFolder);
    } catch (const std::exception& error) {
        logger()->error("Ordner tauschen fehlgeschlagen: {}", error.what());
        settleFailedSwap(true, error.what());
    }
    // From here on the installed folder holds the new version, newFolder the old one.
    const fs::path executable = installedFolder / executableName;
    if (launch(executable, {waitForPidArgument, std::to_string(seams.processId.value_or(currentProcessId()))})) {
        record.settle();
        return;
    }
    logger()->error("Neue Version nicht startbar: {}", executable.string());
    try {
        swap(newFolder, installedFolder);
    } catch (const std::exception& error) {
        logger()->error("Zurücktauschen fehlgeschlagen: {}", error.what());
        settleFailedSwap(false, error.what());
    }
    removeFolderTree(stagingFolder);
    record.settle();
    throw InstallError::relaunchFailed();
}

fs::path AppUpdateInstaller::saveVerifiedCopy(const AppUpdateManifest& manifest, const fs::path& package,
                                              const fs::path& folder)
{
    verifyChecksum(manifest, package);
    fs::create_directories(folder);
    const std::string stem = vedaziv::files::safeFileName("Lumarok-" + manifest.version + "-" + std::to_string(manifest.build));
    const std::string extension = packageExtension(package);
    std::ifstream in(package, std::ios::binary);
    if (!in)
        throw fileError("Update-Paket nicht lesbar", package, EIO);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string name = attempt == 1 ? stem : stem + " (" + std::to_string(attempt) + ")";
        const fs::path target = folder / (name + "." + extension);
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            throw fileError("Update nicht speicherbar", target, errno);
        bool written = true;
        std::vector<char> chunk(hashChunkSize);
        while (written && in) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            for (std::streamsize done = 0; written && done < in.gcount();) {
                const auto n = ::write(descriptor, chunk.data() + done, static_cast<std::size_t>(in.gcount() - done));
                if (n < 0 && errno == EINTR)
                    continue;
                written = n > 0;
                done += n > 0 ? n : 0;
            }
        }
        const int error = errno;
        written = ::close(descriptor) == 0 && written && !in.bad();
        if (!written) {
            ::unlink(target.c_str());
            throw fileError("Update nicht speicherbar", target, error ? error : EIO);
        }
        return target;
    }
    throw fileError("Update nicht speicherbar", folder / (stem + "." + extension), EEXIST);
}

std::string AppUpdateInstaller::packageExtension(const fs::path& package)
{
    std::ifstream in(package, std::ios::binary);
    char head[6] = {};
    in.read(head, sizeof head);
    const std::string_view bytes(head, static_cast<std::size_t>(in.gcount()));
    if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06"))
        return "zip";
    if (bytes.starts_with("\x1f\x8b"))
        return "tar.gz";
    if (bytes == std::string_view("\xfd" "7zXZ\0", 6))
        return "tar.xz";
    return "tar";
}

fs::path AppUpdateInstaller::makeStagingFolder(const fs::path& installedFolder, std::int64_t processId)
{
    std::string pattern =
        (installedFolder.parent_path() / (std::string(stagingPrefix) + std::to_string(processId) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw InstallError::replaceFailed("Staging-Ordner nicht anlegbar: " + std::string(std::strerror(errno)));
    const fs::path folder = pattern;
    if (const std::error_code error =
            vedaziv::files::replaceFile(folder / installedFolderRecord, installedFolder.filename().string() + "\n")) {
        removeFolderTree(folder);
        throw InstallError::replaceFailed("Staging-Ordner nicht beschreibbar: " + folder.string() + ": " + error.message());
    }
    return folder;
}

std::optional<std::int64_t> AppUpdateInstaller::stagingProcessId(const fs::path& stagingFolder)
{
    const std::string name = stagingFolder.filename().string();
    if (!name.starts_with(stagingPrefix))
        return std::nullopt;
    const std::string rest = name.substr(std::strlen(stagingPrefix));
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 10)
        return std::nullopt;
    std::int64_t id = 0;
    for (const char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        id = id * 10 + (c - '0');
    }
    return id > 0 ? std::optional<std::int64_t>(id) : std::nullopt;
}

bool AppUpdateInstaller::processRuns(std::int64_t processId)
{
    if (processId <= 0 || processId > std::numeric_limits<pid_t>::max())
        return false;
    if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM)
        return false;
    // A process that has ended but that its parent has not yet reaped still answers the
    // signal: its state in /proc tells ("Z", "X"). The previous version of an update is
    // such a process until whoever started it collects it.
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const auto end = line.rfind(')');
    if (end == std::string::npos || end + 2 >= line.size())
        return true;
    const char state = line[end + 2];
    return state != 'Z' && state != 'X';
}

void AppUpdateInstaller::removeFolderTree(const fs::path& folder)
{
    // A folder without its owner's write permission cannot be emptied: every folder gets
    // it first (and read and search permission, to be listed). Links are not followed.
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
        const fs::path current = pending.back();
        pending.pop_back();
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        if ((info.st_mode & S_IRWXU) != S_IRWXU)
            ::chmod(current.c_str(), (info.st_mode & 07777) | S_IRWXU);
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(current, error))
            if (entry.is_directory(error) && !entry.is_symlink(error))
                pending.push_back(entry.path());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::vector<std::int64_t> AppUpdateInstaller::removeLeftovers(const fs::path& installedFolder)
{
    std::vector<std::int64_t> running;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(installedFolder.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(stagingPrefix) || !entry.is_directory(error) || entry.is_symlink(error))
            continue;
        // An installation in progress (this process's own or another copy's).
        if (const auto installer = stagingProcessId(entry.path()); installer && processRuns(*installer)) {
            logger()->debug("Update-Reste {} bleiben: Prozess {} läuft noch", entry.path().string(), *installer);
            running.push_back(*installer);
            continue;
        }
        if (fs::exists(entry.path() / keepRecord, error)) {
            logger()->debug("Update-Reste {} bleiben: vorherige Version aufbewahrt", entry.path().string());
            continue;
        }
        // It may hold the only copy of its installed folder.
        if (const auto installedName = recordedInstalledFolder(entry.path());
            installedName && !pathExists(entry.path().parent_path() / *installedName)) {
            logger()->debug("Update-Reste {} bleiben: {} fehlt", entry.path().string(), *installedName);
            continue;
        }
        removeFolderTree(entry.path());
        logger()->debug("Update-Reste {} entfernt{}", entry.path().string(),
                        pathExists(entry.path()) ? " (nicht vollständig)" : "");
    }
    return running;
}

std::vector<fs::path> AppUpdateInstaller::restoreInterruptedSwaps(const fs::path& folder)
{
    std::vector<fs::path> restored;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(stagingPrefix) || !entry.is_directory(error) || entry.is_symlink(error))
            continue;
        if (const auto installer = stagingProcessId(entry.path()); installer && processRuns(*installer))
            continue;
        const auto installedName = recordedInstalledFolder(entry.path());
        if (!installedName)
            continue;
        const fs::path installed = folder / *installedName;
        struct stat info {};
        if (::lstat(installed.c_str(), &info) == 0 || errno != ENOENT)
            continue;
        const auto aside = findAside(entry.path());
        if (!aside)
            continue;
        if (renameWithoutReplacing(*aside, installed)) {
            logger()->error("Unterbrochener Tausch: {} nach {} zurückgelegt", aside->string(), installed.string());
            restored.push_back(installed);
        } else {
            logger()->error("Unterbrochener Tausch: {} nicht zurücklegbar: {}", aside->string(), std::strerror(errno));
        }
    }
    return restored;
}

fs::path AppUpdateInstaller::swapRecordFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/.local/share");
    return fs::path(base.toStdString()) / "quillmore" / "Lumarok" / "UpdateSwaps";
}

std::vector<fs::path> AppUpdateInstaller::repairRecordedSwaps(const fs::path& recordFolder, const Rename& rename)
{
    std::vector<fs::path> restored;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(recordFolder, error)) {
        const fs::path recordFile = entry.path();
        if (!recordFile.filename().string().starts_with("swap-") || !entry.is_regular_file(error))
            continue;
        fs::path installed;
        fs::path staging;
        try {
            const auto json = vedaziv::json::parse(vedaziv::files::readFile(recordFile).value_or(""));
            installed = json.at("installed").get<std::string>();
            staging = json.at("staging").get<std::string>();
        } catch (const std::exception& failure) {
            // Cut short while it was written: the swap had not begun.
            logger()->error("Tauschvermerk {} unlesbar: {}", recordFile.string(), failure.what());
            fs::remove(recordFile, error);
            continue;
        }
        if (!installed.is_absolute() || !staging.is_absolute() || !pathExists(staging)) {
            fs::remove(recordFile, error);
            continue;
        }
        if (const auto installer = stagingProcessId(staging); installer && processRuns(*installer))
            continue;
        if (pathExists(installed)) {
            fs::remove(recordFile, error);
            continue;
        }
        // Where the previous version is: named by a kept failure, else the fallback's aside.
        std::optional<fs::path> previous;
        std::ifstream keep(staging / keepRecord);
        if (std::string named; keep && std::getline(keep, named) && isWithin(fs::path(named), staging))
            previous = fs::path(named);
        if (!previous)
            previous = findAside(staging);
        if (previous && renameWithoutReplacing(*previous, installed, rename)) {
            logger()->error("Unterbrochener Tausch: {} nach {} zurückgelegt", previous->string(), installed.string());
            fs::remove(staging / keepRecord, error);
            fs::remove(recordFile, error);
            restored.push_back(installed);
        } else {
            logger()->error("Unterbrochener Tausch: {} nicht zurücklegbar ({}): {}", installed.string(),
                            previous ? previous->string() : staging.string(), std::strerror(errno));
        }
    }
    return restored;
}

void AppUpdateInstaller::exchangeFolders(const fs::path& a, const fs::path& b, const Rename& rename)
{
    if (renameAt(rename, a, b, RENAME_EXCHANGE))
        return;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw fileError("Ordner nicht tauschbar", b, errno);
    // Without an exchange on this file system: three renames, each undone on a failure.
    // An undo that fails too leaves the folders where they are, which the error names.
    const fs::path aside = a.parent_path() / asideName;
    const auto undo = [&rename](const fs::path& from, const fs::path& to) {
        if (!renameAt(rename, from, to, 0))
            logger()->error("Tausch nicht rückgängig: {} bleibt statt {}: {}", from.string(), to.string(),
                            std::strerror(errno));
    };
    if (!renameAt(rename, b, aside, 0))
        throw fileError("Ordner nicht tauschbar", b, errno);
    if (!renameAt(rename, a, b, 0)) {
        const int error = errno;
        undo(aside, b);
        throw fileError("Ordner nicht tauschbar", a, error);
    }
    if (!renameAt(rename, aside, a, 0)) {
        const int error = errno;
        if (renameAt(rename, b, a, 0))
            undo(aside, b);
        else
            logger()->error("Tausch nicht rückgängig: {} bleibt in {}: {}", a.string(), b.string(), std::strerror(errno));
        throw fileError("Ordner nicht tauschbar", aside, error);
    }
}

bool AppUpdateInstaller::startDetached(const fs::path& executable, const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(executable.string()), list,
                                   QString::fromStdString(executable.parent_path().string()));
}

std::int64_t AppUpdateInstaller::currentProcessId()
{
    return static_cast<std::int64_t>(::getpid());
}

} // namespace lumarok
