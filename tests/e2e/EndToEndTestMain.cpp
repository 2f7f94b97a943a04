// The main of the end-to-end tests, which start the application's own executable: the
// tests run in a network of their own (only a loopback interface), so that the fakes can
// serve the game's fixed port and nothing the application asks for leaves the machine,
// and among processes of their own (a process namespace with its own /proc), so that the
// application's game detection sees the test's stand-in game and no other test's; then
// they start an Xvfb of their own there. Everything the tests start ends with them. Where
// the system allows no such namespaces (neither as root nor through a user namespace),
// the tests skip.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"

namespace {

bool writeFile(const char* path, const std::string& text)
{
    FILE* file = std::fopen(path, "w");
    if (!file)
        return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

// Enters new network, process and mount namespaces. The process namespace takes effect
// for the children: the caller forks. Must run while the process has a single thread.
bool enterPrivateNamespaces()
{
    constexpr int namespaces = CLONE_NEWNET | CLONE_NEWPID | CLONE_NEWNS;
    if (::unshare(namespaces) != 0) {
        const auto uid = std::to_string(::getuid());
        const auto gid = std::to_string(::getgid());
        if (::unshare(CLONE_NEWUSER | namespaces) != 0)
            return false;
        // The same ids inside as outside, so that files keep their owner.
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", uid + " " + uid + " 1\n")
            || !writeFile("/proc/self/gid_map", gid + " " + gid + " 1\n"))
            return false;
    }
    return true;
}

// In the first process of the new namespaces: a /proc of its own, a /tmp of its own and the
// loopback up. The X server keeps its lock and socket files in /tmp under its display
// number and takes over a lock whose pid it cannot see, which every X server of another
// process namespace is: end-to-end tests running side by side would share display :0.
constexpr const char* xkbOutputFolder = "/var/lib/xkb";

bool setUpNamespaces()
{
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NOEXEC | MS_NODEV, nullptr) != 0)
        return false;
    // The project's sources and build may lie below /tmp (a clone made there): they are
    // bound into the new /tmp at the same places, so the tests still find their fixtures,
    // the executable and the build to install from.
    const int oldTmp = ::open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (oldTmp < 0 || ::mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        return false;
    for (const std::string& folder : {testsupport::paths::sourceFolder(), testsupport::paths::buildFolder()}) {
        std::error_code error;
        const auto canonical = std::filesystem::weakly_canonical(folder, error);
        const std::string path = error ? folder : canonical.string();
        if (!path.starts_with("/tmp/"))
            continue;
        const std::string below = path.substr(std::string("/tmp/").size());
        const std::string source = "/proc/self/fd/" + std::to_string(oldTmp) + "/" + below;
        std::filesystem::create_directories(path, error);
        if (error || ::mount(source.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
            ::close(oldTmp);
            return false;
        }
    }
    ::close(oldTmp);
    // The X server writes its compiled keymap as "server-<display>.xkm" into this folder:
    // servers of tests side by side, each on display :0, would write one file at once and
    // fail to start. Each gets a folder of its own where the folder exists.
    struct stat xkb {};
    if (::stat(xkbOutputFolder, &xkb) == 0 && S_ISDIR(xkb.st_mode)
        && ::mount("tmpfs", xkbOutputFolder, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=0755") != 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

// The exit status of the tests' process when its namespaces cannot be set up.
constexpr int namespacesUnusable = 77;

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery) needs neither network nor server.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Every test then says why it cannot run (EndToEndSupport.h).
    const auto runWithout = [](const std::string& reason) {
        std::cerr << reason << '\n';
        ::setenv("LUMAROK_E2E_NO_NAMESPACES", reason.c_str(), 1);
        return RUN_ALL_TESTS();
    };
    if (!enterPrivateNamespaces())
        return runWithout(std::string("no private namespaces: ") + std::strerror(errno));
    const pid_t tests = ::fork();
    if (tests < 0)
        return 2;
    if (tests > 0) {
        int status = 0;
        while (::waitpid(tests, &status, 0) < 0 && errno == EINTR) {
        }
        // Namespaces that could be entered but not set up (a container that refuses a
        // /proc of their own): as without namespaces.
        if (WIFEXITED(status) && WEXITSTATUS(status) == namespacesUnusable)
            return runWithout("private namespaces not usable (see the reason above)");
        return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
    }
    // The tests' process is the first of its namespace: when it ends, the kernel ends
    // every process started in it. It ends with the process that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!setUpNamespaces()) {
        std::cerr << "private namespaces not usable: " << std::strerror(errno) << '\n';
        ::_exit(namespacesUnusable);
    }
    std::unique_ptr<testsupport::PrivateXServer> server;
    try {
        server = std::make_unique<testsupport::PrivateXServer>();
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    ::setenv("DISPLAY", server->display().c_str(), 1);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
