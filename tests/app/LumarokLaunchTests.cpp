#include <gtest/gtest.h>

#include "app/LumarokLaunch.h"
#include "app/core/log/LumarokLogExporter.h"
#include "app/core/log/SystemLogBuffer.h"
#include "tests/app/update/UpdateTestSupport.h"

using namespace lumarok;

// Lines logged before the application object exists (here: the hand-over putting back an
// interrupted update) are part of the exported session log. Each test runs in a process
// of its own, so nothing else has attached the session log's buffer before.
TEST(LumarokLaunch, TheSessionLogHoldsWhatTheHandOverLogged)
{
    testsupport::TemporaryFolder temporary;
    const updatetest::ReleaseInstall installed(temporary.path());
    const updatetest::ReleaseInstall second(temporary.path() / "other");
    std::filesystem::rename(second.folder, installed.folder.parent_path() / "Second");
    const updatetest::InterruptedSwap swap(temporary.path(), installed, 999'999'999);

    prepareLaunch({"lumarok"}, installed.folder.parent_path() / "Second" / "lumarok");
    ASSERT_TRUE(std::filesystem::exists(installed.folder));

    LumarokLogExporter::Sources sources;
    sources.systemLog = SystemLogBuffer::shared();
    const std::string session = LumarokLogExporter(sources).sessionLogText();
    EXPECT_NE(session.find("Unterbrochener Tausch"), std::string::npos) << session;
    EXPECT_NE(session.find(installed.folder.string()), std::string::npos) << session;
}
