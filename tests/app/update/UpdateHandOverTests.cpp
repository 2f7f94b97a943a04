#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "app/update/UpdateHandOver.h"
#include "tests/app/update/UpdateTestSupport.h"

using namespace lumarok;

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
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Runs until the test closes its end of the pipe.
        ::close(pipeEnds[1]);
        char byte;
        while (::read(pipeEnds[0], &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(pipeEnds[0]);
    EXPECT_FALSE(waitForProcessExit(child, std::chrono::milliseconds(30))) << "still running";
    ::close(pipeEnds[1]);
    EXPECT_TRUE(waitForProcessExit(child, std::chrono::seconds(30)));
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(waitForProcessExit(child, std::chrono::seconds(30))) << "gone altogether";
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

    removeUpdateLeftovers(installed.folder / "lumarok");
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
