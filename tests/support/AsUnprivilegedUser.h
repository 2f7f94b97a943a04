#pragma once

// File permissions as a user meets them, in a test process that runs as root (as under
// CI): while an AsUnprivilegedUser lives, every thread of the process acts as the user
// "nobody" (the effective user and group ids; glibc changes them in all threads at once),
// and root's saved id brings root back when it goes. The folders and files that the
// unprivileged user is to own are handed over first (`handOver`). A process that is not
// root already meets permissions: nothing changes then. Where no unprivileged id can be
// taken (a user namespace that maps root alone), `reason()` says why; tests then end
// through SKIP_OR_FAIL_UNDER_CI.

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class AsUnprivilegedUser {
public:
    static constexpr uid_t nobody = 65534;

    // Hands the folder and everything below it to the unprivileged user, then becomes it.
    explicit AsUnprivilegedUser(const std::filesystem::path& handOver)
    {
        if (::geteuid() != 0)
            return;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(handOver)) {
            if (::lchown(entry.path().c_str(), nobody, nobody) != 0) {
                fail("chown");
                return;
            }
        }
        if (::lchown(handOver.c_str(), nobody, nobody) != 0) {
            fail("chown");
            return;
        }
        if (::setresgid(static_cast<gid_t>(-1), nobody, static_cast<gid_t>(-1)) != 0) {
            fail("setresgid");
            return;
        }
        if (::setresuid(static_cast<uid_t>(-1), nobody, static_cast<uid_t>(-1)) != 0) {
            const std::string what = std::string("setresuid: ") + std::strerror(errno);
            ::setresgid(static_cast<gid_t>(-1), 0, static_cast<gid_t>(-1));
            reason_ = what;
            return;
        }
        dropped_ = true;
    }

    ~AsUnprivilegedUser()
    {
        if (!dropped_)
            return;
        ::setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1));
        ::setresgid(static_cast<gid_t>(-1), 0, static_cast<gid_t>(-1));
    }

    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

    // Empty when the process meets file permissions now, else why it does not.
    const std::string& reason() const { return reason_; }

private:
    void fail(const char* step) { reason_ = std::string(step) + ": " + std::strerror(errno); }

    bool dropped_ = false;
    std::string reason_;
};

} // namespace testsupport
