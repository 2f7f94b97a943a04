// The main of the end-to-end tests, which start the application's own executable: the
// test process first moves into a network of its own (only a loopback interface), so that
// the fakes can serve the game's fixed port and nothing the application asks for leaves
// the machine, then starts an Xvfb of its own there. Where the system allows no network
// namespace (neither as root nor through a user namespace), the tests skip.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/PrivateXServer.h"

namespace {

bool writeFile(const char* path, const std::string& text)
{
    FILE* file = std::fopen(path, "w");
    if (!file)
        return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

// Enters a network namespace with its loopback interface up. Must run while the process
// has a single thread.
bool enterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        const auto uid = std::to_string(::getuid());
        const auto gid = std::to_string(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return false;
        // The same ids inside as outside, so that files keep their owner.
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", uid + " " + uid + " 1\n")
            || !writeFile("/proc/self/gid_map", gid + " " + gid + " 1\n"))
            return false;
    }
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

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery) needs neither network nor server.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    if (!enterPrivateNetwork()) {
        std::cerr << "no network namespace: " << std::strerror(errno) << '\n';
        ::setenv("LUMAROK_E2E_NO_NETWORK", "1", 1);
        return RUN_ALL_TESTS();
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
