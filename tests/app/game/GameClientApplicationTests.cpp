#include <csignal>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/ProcessList.h"
#include "app/game/GameClientApplication.h"
#include "tests/support/FakeProcessList.h"

extern char** environ;

using namespace lumarok;
using testsupport::FakeProcessList;

TEST(GameClientApplication, RecognisesTheGameByExecutableBundleProgramAndProcessName)
{
    struct Case {
        const char* what;
        RunningApplication application;
        bool isGame;
    };
    const auto exe = [](const char* path) { return RunningApplication{1, path, std::nullopt, std::nullopt, {}}; };
    const auto bundle = [](const char* path) { return RunningApplication{1, std::nullopt, path, std::nullopt, {}}; };
    const auto program = [](const char* argv0) {
        return RunningApplication{1, "/usr/bin/wine64-preloader", std::nullopt, std::nullopt, {argv0, "-x"}};
    };
    const auto named = [](const char* name) {
        return RunningApplication{1, "/usr/bin/wine64-preloader", std::nullopt, name, {}};
    };
    const Case cases[] = {
        {"executable name, any letter case, anywhere", exe("/opt/x/LeagueOfLegends"), true},
        {"executable with .exe", exe("/games/League of Legends.EXE"), true},
        {"executable of the app bundle",
         exe("/Applications/League of Legends.app/Contents/LoL/Game/LeagueofLegends.app/Contents/MacOS/LeagueofLegends"),
         true},
        {"bundle folder name", bundle("/Games/LEAGUEOFLEGENDS.APP"), true},
        {"bundle path with a trailing slash", bundle("/x/LoL/Game/LeagueOfLegends.app/"), true},
        {"an executable inside the bundle under another name", exe("/x/lol/game/leagueoflegends.app"), true},
        {"the launcher is not the game", exe("/Applications/League of Legends.app/Contents/MacOS/LeagueClient"), false},
        {"a longer name", exe("/usr/bin/leagueoflegends-helper"), false},
        {"neither executable nor bundle", RunningApplication{1, std::nullopt, std::nullopt, std::nullopt, {}}, false},
        {"program name with backslashes",
         program(R"(C:\Riot Games\League of Legends\Game\League of Legends.exe)"), true},
        {"program name without a folder", program("LeagueOfLegends.exe"), true},
        {"program path of the bundle with backslashes", program(R"(Z:\lol\game\LeagueOfLegends.app)"), true},
        {"the client under the layer", program(R"(C:\Riot Games\League of Legends\LeagueClientUx.exe)"), false},
        {"process name cut to 15 bytes", named("LeagueofLegends"), true},
        {"process name of another program", named("League of Legen"), false},
        {"empty program name", program(""), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isGameClientApplication(c.application), c.isGame) << c.what;
}

TEST(GameClientApplication, FindsTheFirstGameInTheProcessTable)
{
    auto processes = std::make_shared<FakeProcessList>();
    processes->add(10, {"/usr/bin/bash", std::vector<std::string>{"bash"}, {}, "bash"});
    ProcessTableApplicationList applications(processes);
    EXPECT_FALSE(findRunningGameApplication(applications).has_value());

    processes->add(20, {"/usr/bin/wine64-preloader", std::vector<std::string>{R"(C:\LoL\League of Legends.exe)"}, {},
                        "League of Legen"});
    processes->add(30, {"/x/LeagueOfLegends", std::nullopt, {}, std::nullopt});
    EXPECT_EQ(findRunningGameApplication(applications), 20);

    const auto listed = applications.runningApplications();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1].processIdentifier, 20);
    EXPECT_EQ(listed[1].processName, "League of Legen");
    EXPECT_EQ(listed[2].executablePath, "/x/LeagueOfLegends");
    EXPECT_TRUE(listed[2].arguments.empty()); // unreadable arguments
    EXPECT_FALSE(listed[2].bundlePath.has_value());
}

TEST(GameClientApplication, SeesAGameStartedUnderACompatibilityLayerInTheSystemList)
{
    // A stand-in process whose program name is the game's, as a compatibility layer starts it.
    const std::string programName = R"(C:\Riot Games\League of Legends\Game\League of Legends.exe)";
    std::vector<char*> argv{const_cast<char*>(programName.c_str()), const_cast<char*>("60"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv.data(), environ), 0);

    bool seen = false;
    for (const auto& application : RunningApplicationList::system()->runningApplications())
        if (application.processIdentifier == child) {
            EXPECT_TRUE(isGameClientApplication(application));
            ASSERT_FALSE(application.arguments.empty());
            EXPECT_EQ(application.arguments.front(), programName);
            seen = true;
        } else if (application.processIdentifier == getpid()) {
            EXPECT_FALSE(isGameClientApplication(application));
        }
    EXPECT_TRUE(seen);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
