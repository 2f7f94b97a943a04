#include "app/recording/RecordingTemporaryFile.h"

#include <cerrno>
#include <mutex>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "VedaZiv/Support/FileMode.h"

namespace lumarok {

namespace {

constexpr std::string_view prefix = ".lumarok-";
constexpr std::string_view suffix = ".mov";
constexpr std::size_t randomLength = 6;

// Making and locking a file, and locking and removing one, never interleave within the
// process: a new file is never taken for a leftover between its making and its lock.
std::mutex& fileMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

bool RecordingTemporaryFile::isTemporaryName(const std::string& name)
{
    if (name.size() != prefix.size() + randomLength + suffix.size() || !name.starts_with(prefix)
        || !name.ends_with(suffix))
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + randomLength; ++i)
        if (!isLetterOrDigit(name[i]))
            return false;
    return true;
}

std::unique_ptr<RecordingTemporaryFile> RecordingTemporaryFile::create(const std::filesystem::path& folder)
{
    std::string pattern = (folder / (std::string(prefix) + std::string(randomLength, 'X') + std::string(suffix))).string();
    std::lock_guard lock(fileMutex());
    // mkstemps puts letters and digits in place of the X's and opens the file with
    // O_EXCL, mode 0600; the movie it becomes takes the mode of the user's new files.
    const int descriptor = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "Temporäre Datei anlegen");
    ::fchmod(descriptor, static_cast<mode_t>(vedaziv::files::newFileMode()));
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        ::close(descriptor);
        throw std::system_error(error, std::generic_category(), "Temporäre Datei sperren");
    }
    return std::unique_ptr<RecordingTemporaryFile>(new RecordingTemporaryFile(pattern, descriptor));
}

RecordingTemporaryFile::~RecordingTemporaryFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::vector<std::filesystem::path> sortOutLeftoverRecordings(const std::filesystem::path& folder,
                                                             const SortLeftover& sort,
                                                             const UnreadableLeftover& unreadable,
                                                             const UnreadableLeftover& notRemoved)
{
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::filesystem::path file = entry->path();
        if (!RecordingTemporaryFile::isTemporaryName(file.filename().string()))
            continue;
        std::lock_guard lock(fileMutex());
        // O_NOFOLLOW: a link by that name is not ours; O_NONBLOCK: never wait on a FIFO.
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0) {
            // A regular file of that name that cannot be read: no recording writes one
            // it cannot read, so it is a leftover that stays as it is.
            const std::error_code reason(errno, std::generic_category());
            if (struct stat named {}; unreadable && ::lstat(file.c_str(), &named) == 0 && S_ISREG(named.st_mode)) {
                try {
                    unreadable(file, reason);
                } catch (...) {
                }
            }
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Held by a recording: the lock is taken.
        const bool free = ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)
                          && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        // Still the file that was locked under that name.
        if (free && ::lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino) {
            LeftoverVerdict verdict = LeftoverVerdict::keep;
            try {
                verdict = sort ? sort(file) : LeftoverVerdict::remove;
            } catch (...) {
            }
            if (verdict == LeftoverVerdict::remove) {
                if (::unlink(file.c_str()) == 0) {
                    removed.push_back(file);
                } else if (notRemoved) {
                    const std::error_code reason(errno, std::generic_category());
                    try {
                        notRemoved(file, reason);
                    } catch (...) {
                    }
                }
            }
        }
        ::close(descriptor);
    }
    return removed;
}

} // namespace lumarok
