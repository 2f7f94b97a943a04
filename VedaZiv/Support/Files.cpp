#include "VedaZiv/Support/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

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

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    static std::atomic<unsigned> counter{0};
    const auto temporary = path.parent_path()
        / ("." + path.filename().string() + ".tmp-" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()))
           + "-" + std::to_string(counter.fetch_add(1)));
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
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
