#include "app/update/UpdateHandOver.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "app/update/AppUpdateInstaller.h"

namespace lumarok {

std::optional<pid_t> waitForPidArgument(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != AppUpdateInstaller::waitForPidArgument)
            continue;
        const auto value = vedaziv::json::parseDecimal(arguments[i + 1]);
        if (value && *value > 0 && *value <= std::numeric_limits<pid_t>::max())
            return static_cast<pid_t>(*value);
        return std::nullopt;
    }
    return std::nullopt;
}

bool waitForProcessExit(pid_t pid, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor >= 0) {
        pollfd wait{descriptor, POLLIN, 0};
        const auto deadline = Clock::now() + timeout;
        int ready = 0;
        do {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            ready = ::poll(&wait, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        } while (ready < 0 && errno == EINTR);
        ::close(descriptor);
        return ready > 0;
    }
    if (errno == ESRCH)
        return true;
    // A kernel without process descriptors: the process is asked after every pause.
    const auto deadline = Clock::now() + timeout;
    while (::kill(pid, 0) == 0 || errno == EPERM) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void finishUpdateHandOver(const std::vector<std::string>& arguments, const std::filesystem::path& executable,
                          const std::optional<std::filesystem::path>& swapRecords)
{
    const auto logger = vedaziv::log::logger("quillmore.Lumarok", "AppUpdateInstall");
    if (const auto pid = waitForPidArgument(arguments)) {
        if (!waitForProcessExit(*pid, handOverWaitLimit))
            logger->error("Vorherige Version (PID {}) nach {} s noch aktiv", *pid, handOverWaitLimit.count());
    }
    AppUpdateInstaller::repairRecordedSwaps(swapRecords.value_or(AppUpdateInstaller::swapRecordFolder()));
    if (const auto folder = AppUpdateInstaller::releaseInstallFolder(executable))
        AppUpdateInstaller::restoreInterruptedSwaps(folder->parent_path());
}

void removeUpdateLeftovers(const std::filesystem::path& executable)
{
    if (const auto folder = AppUpdateInstaller::releaseInstallFolder(executable))
        AppUpdateInstaller::removeLeftovers(*folder);
}

} // namespace lumarok
