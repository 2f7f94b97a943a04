#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "VedaZiv/Support/ThreadCancellation.h"
#include "app/update/UpdateHandOver.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using namespace std::chrono_literals;

namespace {

// A process that runs until `end` (the previous version, still ending).
class RunningProcess {
public:
    RunningProcess()
    {
        int pipeEnds[2] = {-1, -1};
        if (::pipe(pipeEnds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipeEnds[1]);
            char byte;
            while (::read(pipeEnds[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(pipeEnds[0]);
        writeEnd_ = pipeEnds[1];
    }
    ~RunningProcess() { collect(); }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    pid_t pid() const { return pid_; }
    // It ends (and stays uncollected until the object goes).
    void end()
    {
        if (writeEnd_ >= 0)
            ::close(std::exchange(writeEnd_, -1));
    }
    // It ends and is collected: its id names no process any more.
    void collect()
    {
        end();
        if (pid_ > 0 && !collected_)
            collected_ = ::waitpid(pid_, nullptr, 0) == pid_;
    }

private:
    pid_t pid_ = -1;
    int writeEnd_ = -1;
    bool collected_ = false;
};

} // namespace

TEST(UpdateHandOver, WaitForPidArgumentTable)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<pid_t> pid;
    };
    const Case cases[] = {
        {{"lumarok", "-WaitForPid", "4242"}, 4242},
        {{"lumarok", "-PermissionSetup", "-WaitForPid", "+17"}, 17},
        {{"lumarok", "-WaitForPid"}, std::nullopt},
        {{"lumarok", "-WaitForPid", "abc"}, std::nullopt},
        {{"lumarok", "-WaitForPid", "0"}, std::nullopt},
        {{"lumarok", "-WaitForPid", "-5"}, std::nullopt},
        {{"lumarok", "-waitforpid", "5"}, std::nullopt},
        {{"lumarok"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(waitForPidArgument(c.arguments), c.pid) << c.arguments.size();
}

TEST(UpdateHandOver, WaitsForTheGivenProcessToEnd)
{
    RunningProcess child;
    ASSERT_GT(child.pid(), 0);
    EXPECT_FALSE(waitForProcessExit(child.pid(), std::chrono::milliseconds(30))) << "still running";
    child.end();
    EXPECT_TRUE(waitForProcessExit(child.pid(), std::chrono::seconds(30)));
    child.collect();
    EXPECT_TRUE(waitForProcessExit(child.pid(), std::chrono::seconds(30))) << "gone altogether";
}

TEST(UpdateHandOver, OnlyTheInstanceThatRunsOnRemovesLeftoversAndNeverAnInstallationInProgress)
{
    testsupport::TemporaryFolder temporary;
    const updatetest::ReleaseInstall installed(temporary.path());
    const auto apps = installed.folder.parent_path();
    // An installation of this very process (a running one), one whose process has
    // ended, and one of a version that did not name its process.
    const auto running = AppUpdateInstaller::makeStagingFolder(installed.folder, AppUpdateInstaller::currentProcessId());
    const auto ended = AppUpdateInstaller::makeStagingFolder(installed.folder, 999'999'999);
    // One that holds the only copy of a previous version, which a failed update kept.
    const auto keeping = AppUpdateInstaller::makeStagingFolder(installed.folder, 999'999'999);
    std::ofstream(keeping / AppUpdateInstaller::keepRecord) << (keeping / "Lumarok").string() << '\n';
    std::filesystem::create_directories(apps / ".lumarok-update-abc123/Lumarok");
    std::filesystem::create_directories(apps / "Other");
    const auto everything = updatetest::namesIn(apps);
    ASSERT_EQ(everything.size(), 6u);

    // The hand-over (every launch, before the single-instance check) removes nothing.
    finishUpdateHandOver({"lumarok", "-WaitForPid", "999999999"}, installed.folder / "lumarok");
    EXPECT_EQ(updatetest::namesIn(apps), everything);

    // This process's own installation ends only with it: the removal does not wait for it.
    auto removal = std::async(std::launch::async, [&] { removeUpdateLeftovers(installed.folder / "lumarok"); });
    ASSERT_EQ(removal.wait_for(10s), std::future_status::ready) << "the removal waits for this very process";
    auto remaining = std::vector<std::string>{keeping.filename().string(), running.filename().string(), "Lumarok", "Other"};
    std::sort(remaining.begin(), remaining.end());
    EXPECT_EQ(updatetest::namesIn(apps), remaining);
    EXPECT_FALSE(std::filesystem::exists(ended));

    // A source build (no marker) removes nothing beside it.
    const auto build = temporary.path() / "build" / "app";
    std::filesystem::create_directories(build);
    std::filesystem::create_directories(build.parent_path() / ".lumarok-update-abc123");
    removeUpdateLeftovers(build / "lumarok");
    EXPECT_TRUE(std::filesystem::exists(build.parent_path() / ".lumarok-update-abc123"));
}

TEST(UpdateHandOver, AStartPutsBackAnInstalledFolderThatAnInterruptedSwapLeftAside)
{
    struct Case {
        std::string name;
        bool installerRuns;
        bool installedFolderBack; // the crash came after the new version was moved in
        bool putBack;
    };
    const Case cases[] = {
        {"installer ended", false, false, true},
        {"installer still swapping", true, false, false},
        {"installed folder present", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder temporary;
        const updatetest::ReleaseInstall installed(temporary.path());
        const auto previousTree = updatetest::treeOf(installed.folder);
        // Another release install in the same folder is the copy that starts.
        const auto other = temporary.path() / "other";
        const updatetest::ReleaseInstall second(other);
        std::filesystem::rename(second.folder, installed.folder.parent_path() / "Second");
        const updatetest::InterruptedSwap swap(
            temporary.path(), installed, c.installerRuns ? AppUpdateInstaller::currentProcessId() : 999'999'999);
        if (c.installedFolderBack)
            std::filesystem::rename(swap.staging / "Lumarok", installed.folder);
        const auto stagingBefore = updatetest::treeOf(swap.staging);

        finishUpdateHandOver({"lumarok"}, installed.folder.parent_path() / "Second" / "lumarok");
        if (c.putBack) {
            EXPECT_EQ(updatetest::treeOf(installed.folder), previousTree);
            EXPECT_FALSE(std::filesystem::exists(swap.staging / ".previous"));
        } else {
            EXPECT_EQ(updatetest::treeOf(swap.staging), stagingBefore);
            EXPECT_EQ(std::filesystem::exists(installed.folder), c.installedFolderBack);
        }
    }
}

TEST(UpdateHandOver, AnyStartPutsBackWhatARecordedSwapLeftAsideAndNoneRemovesIt)
{
    // The installing process ends (or is killed) between the fallback's first and second rename.
    struct Crash {};
    struct Case {
        std::string name;
        bool installerRuns;
        bool renamesFail; // the start cannot put the folder back
        bool putBack;
    };
    const Case cases[] = {
        {"installer ended", false, false, true},
        {"installer still swapping", true, false, false},
        {"cannot be put back", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder temporary;
        const updatetest::ReleaseInstall installed(temporary.path());
        const auto apps = installed.folder.parent_path();
        const auto previousTree = updatetest::treeOf(installed.folder);
        const auto records = temporary.path() / "data" / "UpdateSwaps";
        const auto package = temporary.path() / "new.tar";
        updatetest::writeArchive(package, "tar", updatetest::releaseEntries("1.1.0"));
        const AppUpdateManifest manifest{"1.1.0", 58, "2.36", std::nullopt, "https://example.org/p",
                                         AppUpdateInstaller::sha256Hex(package), "tar"};
        AppUpdateInstaller::Seams seams;
        seams.processId = c.installerRuns ? AppUpdateInstaller::currentProcessId() : 999'999'999;
        seams.swapRecords = records;
        seams.launch = [](const std::filesystem::path&, const std::vector<std::string>&) { return true; };
        int renames = 0;
        seams.rename = [&renames](const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags) {
            if (flags & RENAME_EXCHANGE) {
                errno = EINVAL;
                return -1;
            }
            if (++renames > 1)
                throw Crash{};
            return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
        };
        EXPECT_THROW(AppUpdateInstaller::install(manifest, package, installed.folder, seams), Crash);
        ASSERT_FALSE(std::filesystem::exists(installed.folder));
        const auto interrupted = updatetest::namesIn(apps);
        ASSERT_EQ(interrupted.size(), 1u);
        const auto staging = apps / interrupted[0];
        const auto stagingTree = updatetest::treeOf(staging);

        // A start of a source build (no release install anywhere near).
        const auto build = temporary.path() / "build" / "app";
        std::filesystem::create_directories(build);
        if (c.renamesFail) {
            AppUpdateInstaller::repairRecordedSwaps(records, [](const std::filesystem::path&, const std::filesystem::path&,
                                                                unsigned) {
                errno = EACCES;
                return -1;
            });
        } else {
            finishUpdateHandOver({"lumarok"}, build / "lumarok", records);
        }
        // Then the clean-up of the instance that runs on, a release install beside it.
        AppUpdateInstaller::removeLeftovers(installed.folder);
        if (c.putBack) {
            EXPECT_EQ(updatetest::treeOf(installed.folder), previousTree);
            EXPECT_EQ(updatetest::namesIn(apps), std::vector<std::string>{"Lumarok"});
            EXPECT_TRUE(std::filesystem::is_empty(records));
            continue;
        }
        EXPECT_FALSE(std::filesystem::exists(installed.folder));
        EXPECT_EQ(updatetest::namesIn(apps), interrupted);
        EXPECT_EQ(updatetest::treeOf(staging), stagingTree);
        EXPECT_EQ(updatetest::namesIn(records).size(), 1u);
        if (c.renamesFail) {
            // A later start that can put it back does.
            finishUpdateHandOver({"lumarok"}, build / "lumarok", records);
            EXPECT_EQ(updatetest::treeOf(installed.folder), previousTree);
            EXPECT_TRUE(std::filesystem::is_empty(records));
        }
    }
}

// The new version starts while the previous one is still ending (on a busy machine its
// quit can outlast the hand-over's wait): the previous version's folder stays while that
// process runs and goes once it has ended. The wait has its limit, and the application's
// quit ends it at once; the folder then stays for a later start.
TEST(UpdateHandOver, ThePreviousVersionsFolderGoesOnceItsProcessHasEnded)
{
    enum class Then { previousEnds, limitRunsOut, applicationQuits };
    struct Case {
        const char* name;
        Then then;
        std::chrono::milliseconds limit;
        bool removed;
    };
    const Case cases[] = {
        {"the previous version ends", Then::previousEnds, leftoverWaitLimit, true},
        {"the wait's limit runs out first", Then::limitRunsOut, 100ms, false},
        {"the application quits first", Then::applicationQuits, leftoverWaitLimit, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder temporary;
        const updatetest::ReleaseInstall installed(temporary.path());
        RunningProcess previous;
        ASSERT_GT(previous.pid(), 0);
        const auto staging = AppUpdateInstaller::makeStagingFolder(installed.folder, previous.pid());
        std::filesystem::create_directories(staging / "Lumarok");
        testsupport::LogCapture log;
        // The removal on the runner, whose quit fires the thread's cancellation.
        const auto quit = vedaziv::CancelToken::make();
        auto removal = std::async(std::launch::async, [&] {
            const vedaziv::ThreadCancellationScope scope(quit);
            removeUpdateLeftovers(installed.folder / "lumarok", c.limit);
        });
        const std::string firstLook = staging.filename().string() + " bleiben: Prozess "
                                      + std::to_string(previous.pid()) + " läuft noch";
        EXPECT_TRUE(testsupport::waitFor([&] { return log.text().find(firstLook) != std::string::npos; }));
        if (c.then == Then::previousEnds)
            previous.end();
        if (c.then == Then::applicationQuits)
            vedaziv::cancelAndWakeWaits(quit);
        const bool returned = removal.wait_for(10s) == std::future_status::ready;
        EXPECT_TRUE(returned) << "the removal still waits";
        EXPECT_EQ(std::filesystem::exists(staging), !c.removed);
        EXPECT_TRUE(std::filesystem::exists(installed.folder / "lumarok"));
        previous.end();
        removal.wait();
    }
}
