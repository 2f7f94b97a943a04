#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(UpdateHandOver, TheNewVersionRemovesThePreviousOneAfterTheWait)
{
    testsupport::TemporaryFolder temporary;
    const updatetest::ReleaseInstall installed(temporary.path());
    std::filesystem::create_directories(installed.folder.parent_path() / ".lumarok-update-abc123/Lumarok");
    std::filesystem::create_directories(installed.folder.parent_path() / "Other");
    finishUpdateHandOver({"lumarok", "-WaitForPid", "999999999"}, installed.folder / "lumarok");
    EXPECT_EQ(updatetest::namesIn(installed.folder.parent_path()), (std::vector<std::string>{"Lumarok", "Other"}));
}
