// The desktop entry and the scheme's default handler, in a temporary XDG home with the
// real xdg-mime, which the registration runs in a detached process: each test waits for
// that process to end before it looks at the home.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/platform/linux/DesktopEntryRegistration.h"
#include "tests/support/CannotRun.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

using lumarok::DesktopEntryRegistration;
using Outcome = DesktopEntryRegistration::Outcome;
namespace fs = std::filesystem;

namespace {

// Whether the process runs (not gone, not ended and waiting to be reaped).
bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto afterName = line.rfind(')');
    return afterName == std::string::npos || line.substr(afterName + 2, 1) != "Z";
}

// A home of the user's own: applications and mimeapps.list with someone else's entries.
class DesktopEntryHome : public testing::Test {
protected:
    DesktopEntryHome()
    {
        home.write("data/applications/viewer.desktop", viewerEntry);
        home.write("config/mimeapps.list", userDefaults);
    }

    DesktopEntryRegistration registration(const std::string& executable) const
    {
        return {QString::fromStdString(executable), {}, QStringLiteral("xdg-mime")};
    }
    // Registers the executable and waits for the handler's record to end.
    Outcome registered(const std::string& executable) const
    {
        qint64 record = 0;
        const Outcome outcome = registration(executable).run(&record);
        EXPECT_GT(record, 0) << "no handler record started";
        EXPECT_TRUE(testsupport::waitFor([&] { return !processRuns(record); })) << "the handler record still runs";
        return outcome;
    }
    fs::path entry() const { return home.path() / "data/applications/lumarok.desktop"; }
    std::string mimeapps() const { return testsupport::readFile(home.path() / "config/mimeapps.list"); }
    // Every file of the home with its content.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> all;
        for (const auto& item : fs::recursive_directory_iterator(home.path()))
            if (item.is_regular_file())
                all[fs::relative(item.path(), home.path()).string()] = testsupport::readFile(item.path());
        return all;
    }

    static inline const std::string viewerEntry =
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\nMimeType=image/png;\n";
    static inline const std::string userDefaults = "[Default Applications]\nimage/png=viewer.desktop\n";

    testsupport::TemporaryFolder home;
    testsupport::ScopedEnvironment environment{{
        {"HOME", home.path().string()},
        {"XDG_DATA_HOME", (home.path() / "data").string()},
        {"XDG_CONFIG_HOME", (home.path() / "config").string()},
        {"XDG_DATA_DIRS", (home.path() / "system").string()},
        {"XDG_CONFIG_DIRS", (home.path() / "system-config").string()},
        {"XDG_CURRENT_DESKTOP", std::nullopt},
        {"DESKTOP_SESSION", std::nullopt},
        {"KDE_FULL_SESSION", std::nullopt},
        {"GNOME_DESKTOP_SESSION_ID", std::nullopt},
    }};
};

} // namespace

TEST_F(DesktopEntryHome, WritesTheEntryAndMakesItTheSchemesDefaultKeepingTheUsersOwn)
{
    ASSERT_EQ(registered("/opt/Lumarok/lumarok"), Outcome::entryWritten);
    EXPECT_EQ(testsupport::readFile(entry()), "[Desktop Entry]\n"
                                              "Type=Application\n"
                                              "Name=Lumarok\n"
                                              "Exec=\"/opt/Lumarok/lumarok\" %u\n"
                                              "Terminal=false\n"
                                              "Categories=Game;\n"
                                              "MimeType=x-scheme-handler/lumarok;\n");
    const std::string defaults = mimeapps();
    EXPECT_NE(defaults.find("x-scheme-handler/lumarok=lumarok.desktop"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("image/png=viewer.desktop"), std::string::npos) << defaults;

    // Nothing else in the home changed: only the entry and the recorded default.
    auto after = files();
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(after["data/applications/viewer.desktop"], viewerEntry);

    // Started again from the same place: nothing is written.
    const auto written = fs::last_write_time(entry());
    EXPECT_EQ(registered("/opt/Lumarok/lumarok"), Outcome::unchanged);
    EXPECT_EQ(fs::last_write_time(entry()), written);
    EXPECT_EQ(files(), after);
}

TEST_F(DesktopEntryHome, AnEntryOfAnotherExecutableIsReplacedAndAChosenHandlerKept)
{
    home.write("data/applications/lumarok.desktop",
               "[Desktop Entry]\nType=Application\nName=Lumarok\nExec=\"/old/place/lumarok\" %u\n"
               "MimeType=x-scheme-handler/lumarok;\n");
    ASSERT_EQ(registered("/home/nutzer/Lumarok/lumarok"), Outcome::entryWritten);
    EXPECT_NE(testsupport::readFile(entry()).find("Exec=\"/home/nutzer/Lumarok/lumarok\" %u\n"), std::string::npos);
    EXPECT_NE(mimeapps().find("x-scheme-handler/lumarok=lumarok.desktop"), std::string::npos);

    // The user made another program the scheme's handler: an unchanged entry keeps it.
    home.write("data/applications/other.desktop",
               "[Desktop Entry]\nType=Application\nName=Other\nExec=other %u\nMimeType=x-scheme-handler/lumarok;\n");
    home.write("config/mimeapps.list", userDefaults + "x-scheme-handler/lumarok=other.desktop\n");
    EXPECT_EQ(registered("/home/nutzer/Lumarok/lumarok"), Outcome::unchanged);
    EXPECT_NE(mimeapps().find("x-scheme-handler/lumarok=other.desktop"), std::string::npos);
}

// A full or read-only applications folder: the entry of another executable stays byte
// for byte, the run fails before any default is recorded, and the log says why.
TEST(DesktopEntryOnAMisbehavingDisk, AnEntryThatCannotBeWrittenStaysAsItWas)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(64 * 1024);
    const fs::path entry = disk.folder() / DesktopEntryRegistration::fileName;
    const std::string old = "[Desktop Entry]\nType=Application\nName=Lumarok\nExec=\"/old/place/lumarok\" %u\n";
    ASSERT_FALSE(vedaziv::files::replaceFile(entry, old));
    // Recording the default would "succeed": only the entry's write can fail the run.
    const DesktopEntryRegistration registration{QStringLiteral("/opt/Lumarok/lumarok"),
                                                QString::fromStdString(disk.folder().string()), QStringLiteral("true")};
    for (const auto& trouble : testsupport::diskTroubles) {
        if (trouble.leaveFree > 0)
            continue; // the entry is smaller than a page
        SCOPED_TRACE(trouble.name);
        testsupport::LogCapture log;
        trouble.during(disk, [&] { EXPECT_EQ(registration.run(), Outcome::failed); });
        EXPECT_EQ(testsupport::readFile(entry), old);
        EXPECT_EQ(std::distance(fs::directory_iterator(disk.folder()), fs::directory_iterator()), 1);
        EXPECT_NE(log.text().find("Desktop-Eintrag nicht geschrieben: " + trouble.reason()), std::string::npos)
            << log.text();
    }
    EXPECT_EQ(registration.run(), Outcome::entryWritten);
}

TEST(DesktopEntryRegistration, ExecQuotesThePathAsTheEntryFormatAsks)
{
    const struct {
        QString executable;
        QString exec;
    } cases[] = {
        {"/opt/Lumarok/lumarok", R"("/opt/Lumarok/lumarok" %u)"},
        {"/home/a b/lumarok", R"("/home/a b/lumarok" %u)"},
        {"/home/a\"b/lumarok", R"("/home/a\\"b/lumarok" %u)"},
        {"/home/$x`y/lumarok", R"("/home/\\$x\\`y/lumarok" %u)"},
        {"/home/a\\b/lumarok", R"("/home/a\\\\b/lumarok" %u)"},
        {"/home/100%/lumarok", R"("/home/100%%/lumarok" %u)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntryRegistration::execValue(c.executable), c.exec) << c.executable.toStdString();
}
