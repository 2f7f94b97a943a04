#pragma once

// A disk that misbehaves as a user's can: a small file system that is full or nearly so,
// or a folder that became read-only. It is a tmpfs of a few pages, mounted in a mount
// namespace of the test process's own (each ctest test runs in a process of its own), so
// nothing of it is seen outside and it goes with the process. Make it before the test
// starts a thread that writes (a thread pool, a runner): threads that were running before
// stay in the old namespace and would write below the mount; the constructor fails the
// test when it finds such a thread. Where the process may not have a namespace of its own
// (not root, and no user namespaces), `cannotMountReason()` says why; tests then end
// through SKIP_OR_FAIL_UNDER_CI.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace testsupport {

// A file's bytes as they are on the disk now, "<missing>" when there is none: what a
// failed write must leave byte for byte.
inline std::string bytesOnDisk(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MisbehavingDisk {
public:
    // Empty when this process can mount file systems of its own, else the reason.
    static std::string cannotMountReason()
    {
        static const std::string reason = enterPrivateMounts();
        return reason;
    }

    // A tmpfs of `size` bytes at a new folder; it starts empty and writable.
    explicit MisbehavingDisk(std::size_t size = 64 * 1024)
    {
        if (const std::string reason = cannotMountReason(); !reason.empty())
            throw std::runtime_error("no private mounts: " + reason);
        ensureOneMountNamespace();
        char pattern[] = "/tmp/lumarok-disk-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        folder_ = pattern;
        const std::string options = "size=" + std::to_string(size) + ",mode=0755";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            throw std::runtime_error(std::string("mount tmpfs: ") + std::strerror(errno));
    }

    ~MisbehavingDisk()
    {
        ::umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove(folder_, ignored);
    }

    MisbehavingDisk(const MisbehavingDisk&) = delete;
    MisbehavingDisk& operator=(const MisbehavingDisk&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Fills the file system with a file of its own until at most `leaveFree` bytes are left
    // (0: full; 4096: one page).
    void fill(std::size_t leaveFree = 0)
    {
        const auto filler = folder_ / ".filler";
        std::ofstream out(filler, std::ios::binary | std::ios::app);
        const std::string page(4096, 'x');
        while (std::filesystem::space(folder_).available > leaveFree) {
            const auto available = std::filesystem::space(folder_).available;
            const std::size_t chunk = std::min<std::size_t>(page.size(), available - leaveFree);
            out.write(page.data(), static_cast<std::streamsize>(chunk));
            out.flush();
            if (!out)
                break;
        }
    }

    // Takes the filler away again: the space is free.
    void empty()
    {
        std::error_code ignored;
        std::filesystem::remove(folder_ / ".filler", ignored);
    }

    // The whole file system becomes read-only, or writable again.
    void setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", flags, nullptr) != 0)
            throw std::runtime_error(std::string("remount: ") + std::strerror(errno));
    }

private:
    static std::string enterPrivateMounts()
    {
        if (::unshare(CLONE_NEWNS) != 0) {
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return std::string("unshare: ") + std::strerror(errno);
            writeProcFile("/proc/self/setgroups", "deny");
            writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        // Mounts made here stay here.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mount --make-rprivate /: ") + std::strerror(errno);
        return {};
    }

    static void writeProcFile(const char* path, const std::string& text)
    {
        std::ofstream out(path);
        out << text;
    }

    // Every thread of the process sees the namespace the mounts are made in.
    static void ensureOneMountNamespace()
    {
        std::set<std::string> namespaces;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::error_code error;
            const auto target = std::filesystem::read_symlink(task.path() / "ns" / "mnt", error);
            if (!error)
                namespaces.insert(target.string());
        }
        if (namespaces.size() > 1)
            throw std::runtime_error("a thread started before the private mounts writes beside them");
    }

    std::filesystem::path folder_;
};

} // namespace testsupport
