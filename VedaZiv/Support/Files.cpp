#include "VedaZiv/Support/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "VedaZiv/Support/FileMode.h"

namespace vedaziv::files {

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    try {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return std::nullopt;
        return bytes;
    } catch (const std::ios_base::failure&) {
        // The stream library throws on a failed read whatever its exception mask says, as
        // when a process's /proc files go away while they are read.
        return std::nullopt;
    }
}

std::filesystem::path linkTarget(const std::filesystem::path& path)
{
    // As many links as the kernel follows in one path before it gives ELOOP.
    constexpr int mostLinks = 40;
    std::filesystem::path current = path;
    for (int link = 0; link <= mostLinks; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

std::error_code replaceFile(const std::filesystem::path& named, std::string_view bytes, const FileWriteCalls& calls)
{
    const auto lastError = [] { return std::error_code(errno, std::generic_category()); };
    const std::filesystem::path path = linkTarget(named);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int handle = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (handle < 0)
        return lastError();
    const auto fail = [&](std::error_code error, bool open) {
        if (open)
            calls.close ? calls.close(handle) : ::close(handle);
        ::unlink(temporary.c_str());
        return error;
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        const long result = calls.write ? calls.write(handle, bytes.data() + written, bytes.size() - written)
                                        : ::write(handle, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return fail(result < 0 ? lastError() : std::make_error_code(std::errc::no_space_on_device), true);
        written += static_cast<std::size_t>(result);
    }
    struct stat old {};
    ::fchmod(handle, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode());
    if ((calls.sync ? calls.sync(handle) : ::fsync(handle)) != 0)
        return fail(lastError(), true);
    // A close that fails has still released the handle.
    if ((calls.close ? calls.close(handle) : ::close(handle)) != 0)
        return fail(lastError(), false);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(lastError(), false);
    // The new name itself on the disk; the content is there already, so this may fail.
    if (const int folderHandle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderHandle >= 0) {
        ::fsync(folderHandle);
        ::close(folderHandle);
    }
    return {};
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    return !replaceFile(path, bytes);
}

std::string safeFileName(std::string_view name)
{
    std::string result(name);
    for (char& c : result)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    if (result.find_first_not_of('.') == std::string::npos)
        result.insert(result.begin(), '_');
    return result;
}

bool renameAt(const Rename& rename, const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags)
{
    if (rename)
        return rename(from, to, flags) == 0;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0;
}

namespace {

// The file system has no such call or no such flag.
bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP; // ENOTSUP is EOPNOTSUPP here
}

} // namespace

bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, const Rename& rename,
                            const Link& link)
{
    if (renameAt(rename, from, to, RENAME_NOREPLACE))
        return true;
    if (!unsupported(errno))
        return false;
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        // A new name by a hard link is refused when the name is taken, whatever came there.
        if ((link ? link(from, to) : ::link(from.c_str(), to.c_str())) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        // EPERM is link(2)'s answer on a file system without hard links.
        if (errno != EPERM && !unsupported(errno))
            return false;
    }
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return renameAt(rename, from, to, 0);
}

} // namespace vedaziv::files
