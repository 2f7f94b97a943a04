/*
 * Forks and execs Xvfb, then blocks until the server has written its display number to a pipe. The
 * constructor makes the display name from that number and keeps the child's pid, which the
 * destructor signals and reaps. When no number arrives, the constructor reaps the child itself and
 * throws.
 */
#include "tests/support/PrivateXServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int startTimeoutMs = 20'000;

} // namespace

PrivateXServer::PrivateXServer()
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("Xvfb: pipe failed");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("Xvfb: fork failed");
    if (pid_ == 0) {
        // The server ends with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl; one that died before it
        // shows here as a changed parent pid.
        if (::getppid() != parent)
            ::_exit(1);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        // The write end goes to the server as a descriptor without close-on-exec.
        const int writeFd = ::dup(pipeFds[1]);
        const std::string fd = std::to_string(writeFd);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
                 "+extension", "XTEST", "+extension", "Composite", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // A signal (another child of the test ending) interrupts the wait without ending it.
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMs);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Recomputed each round, so interruptions don't extend the 20 seconds. A negative timeout
        // would make poll wait forever, hence the clamp to 0.
        const int ready = ::poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char c = 0;
        const ssize_t got = ::read(pipeFds[0], &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file (0) means the child is gone, as after exit 127; it shows only because the
        // parent closed its own write end.
        if (got <= 0 || c == '\n')
            break;
        number.push_back(c);
    }
    ::close(pipeFds[0]);
    if (number.empty()) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }
    // The bytes "9", "9", newline give ":99".
    display_ = ":" + number;
}

PrivateXServer::~PrivateXServer()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace testsupport
