/*
 * Runs the hand-over between an old version and the one its update started, and the cleaning up
 * afterwards. At the start the new version waits for the old process and only then repairs
 * interrupted swaps, because the installer passes over swaps whose process still runs. Later,
 * leftover staging folders are removed, with a wait for installations still in progress. Both
 * stages wait through `waitForProcessExit` and leave the folders to AppUpdateInstaller.
 */
#include "app/update/UpdateHandOver.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <thread>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/ThreadCancellation.h"
#include "app/update/AppUpdateInstaller.h"

namespace lumarok {

std::optional<pid_t> waitForPidArgument(const std::vector<std::string>& arguments)
{
    // `i + 1` skips a flag without a value. The first flag with one decides: an unusable value
    // gives none, and no later flag is tried.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != AppUpdateInstaller::waitForPidArgument)
            continue;
        const auto value = vedaziv::json::parseDecimal(arguments[i + 1]);
        // Zero and negative ids would address process groups in `kill`, and a larger value would
        // not survive the cast.
        if (value && *value > 0 && *value <= std::numeric_limits<pid_t>::max())
            return static_cast<pid_t>(*value);
        return std::nullopt;
    }
    return std::nullopt;
}

bool waitForProcessExit(pid_t pid, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    // A process descriptor becomes readable when the process ends and stays bound to it, even if
    // the id is used again meanwhile.
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor >= 0) {
        // The thread's cancellation wakes the wait through a second descriptor.
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        const vedaziv::ThreadCancellationWait cancellation([wake] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = wake >= 0 ? ::write(wake, &one, sizeof one) : 0;
        });
        pollfd waits[2] = {{descriptor, POLLIN, 0}, {wake, POLLIN, 0}};
        int ready = 0;
        do {
            // Recomputed after each interrupting signal, so signals do not lengthen the wait. The
            // clamp to 0 below matters, as a negative timeout makes `poll` wait without limit.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            ready = ::poll(waits, wake >= 0 ? 2 : 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        } while (ready < 0 && errno == EINTR);
        // A timeout, a `poll` error or a cancellation alone leaves this false.
        const bool ended = ready > 0 && (waits[0].revents & POLLIN) != 0;
        ::close(descriptor);
        if (wake >= 0)
            ::close(wake);
        return ended;
    }
    if (errno == ESRCH)
        return true;
    // A kernel without process descriptors: the process is asked after every pause.
    while (::kill(pid, 0) == 0 || errno == EPERM) {
        // Signal 0 only asks whether the process exists; EPERM means it does but belongs to
        // another user.
        if (Clock::now() >= deadline || vedaziv::isThreadCancelled())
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
        // Running out of time is logged and does not stop the start.
        if (!waitForProcessExit(*pid, handOverWaitLimit))
            logger->error("Vorherige Version (PID {}) nach {} s noch aktiv", *pid, handOverWaitLimit.count());
        else
            logger->debug("Vorherige Version (PID {}) beendet", *pid);
    }
    AppUpdateInstaller::repairRecordedSwaps(swapRecords.value_or(AppUpdateInstaller::swapRecordFolder()));
    if (const auto folder = AppUpdateInstaller::releaseInstallFolder(executable))
        AppUpdateInstaller::restoreInterruptedSwaps(folder->parent_path());
}

void removeUpdateLeftovers(const std::filesystem::path& executable, std::chrono::milliseconds waitLimit)
{
    using Clock = std::chrono::steady_clock;
    const auto folder = AppUpdateInstaller::releaseInstallFolder(executable);
    if (!folder)
        return;
    const auto logger = vedaziv::log::logger("quillmore.Lumarok", "AppUpdateInstall");
    const auto deadline = Clock::now() + waitLimit;
    // This process's own installation in progress ends only with it: never waited for.
    const auto othersRunning = [&] {
        auto running = AppUpdateInstaller::removeLeftovers(*folder);
        std::erase(running, AppUpdateInstaller::currentProcessId());
        return running;
    };
    // The previous version that has not yet ended (its hand-over wait ran out), or another
    // copy's installation: its staging folder is looked at again once it has ended. A
    // process already waited for that still counts as running is not waited for again.
    std::set<std::int64_t> waited;
    for (auto running = othersRunning(); !running.empty(); running = othersRunning()) {
        // Without this the loop would spin on a process that the wait reports as ended but the
        // installer still counts as running.
        if (std::all_of(running.begin(), running.end(), [&](std::int64_t pid) { return waited.contains(pid); }))
            return;
        for (const std::int64_t pid : running) {
            if (!waited.insert(pid).second)
                continue;
            // All waits share one deadline: if the first takes 90 s of two minutes, the next has
            // 30 s.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || !waitForProcessExit(static_cast<pid_t>(pid), left)) {
                logger->debug("Update-Reste bleiben: Prozess {} läuft noch", pid);
                return;
            }
        }
    }
}

} // namespace lumarok
