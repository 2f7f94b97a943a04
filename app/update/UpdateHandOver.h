#pragma once

// The start of a version that an update launched ("-WaitForPid <pid>"): it waits for the
// previous version to end before anything else happens (before the application object,
// its hot-key grabs and its single-instance channel exist). Every start, a source build's
// too, puts back an installed folder that an interrupted update left in its staging
// folder (by the swaps recorded in the user's data folder, and, for a release install,
// by the staging folders beside it); the instance that runs on removes the previous
// version's folder that an installation left there, once the process that installed it
// has ended.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace lumarok {

inline constexpr std::chrono::seconds handOverWaitLimit{30};
// How long the removal of leftovers waits, beyond the hand-over, for the processes whose
// installations it found still running.
inline constexpr std::chrono::minutes leftoverWaitLimit{2};

// The process named by "-WaitForPid <pid>" (a positive decimal number), if any.
std::optional<pid_t> waitForPidArgument(const std::vector<std::string>& arguments);

// Waits until the process has ended, at most `timeout`; true when it has ended (or never
// existed). On a thread whose cancellation fires (a quitting runner) the wait ends at
// once, false.
bool waitForProcessExit(pid_t pid, std::chrono::milliseconds timeout);

// main's first step: with "-WaitForPid", waits (at most 30 s) for that process; then puts
// back the installed folders of the swaps recorded in `swapRecords` (by default
// AppUpdateInstaller::swapRecordFolder()) and, in a release install, those beside it that
// an interrupted exchange left in a staging folder.
void finishUpdateHandOver(const std::vector<std::string>& arguments, const std::filesystem::path& executable,
                          const std::optional<std::filesystem::path>& swapRecords = std::nullopt);

// For the instance that runs on (after the single-instance check), on the runner: in a
// release install, removes the leftovers of earlier updates beside it, but no installation
// in progress. A staging folder whose process still runs (the previous version that is
// still ending, another copy's installation) is looked at again once that process has
// ended, within `waitLimit`; a quitting runner ends the wait at once.
void removeUpdateLeftovers(const std::filesystem::path& executable,
                           std::chrono::milliseconds waitLimit = leftoverWaitLimit);

} // namespace lumarok
