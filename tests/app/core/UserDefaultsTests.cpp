#include <cerrno>
#include <functional>
#include <unistd.h>

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Files.h"
#include "app/core/UserDefaults.h"
#include "app/shell/SettingsFileNotice.h"
#include "tests/support/CannotRun.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/MisbehavingDisk.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;

namespace {

QString qPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

TEST(UserDefaults, StoresDataEntriesUnderExactKeysAndKeepsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.ini");
    const QByteArray json = R"({"language":"german","flags":[1,2]})";
    {
        UserDefaults defaults(path);
        EXPECT_FALSE(defaults.data("lumarok.app.preferences"));
        defaults.setData("lumarok.app.preferences", json);
        defaults.setData("lumarok.overlay.layout.fullscreen", "{}");
        EXPECT_EQ(defaults.data("lumarok.app.preferences"), json);
        defaults.remove("lumarok.overlay.layout.fullscreen");
        EXPECT_FALSE(defaults.contains("lumarok.overlay.layout.fullscreen"));
    }
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.data("lumarok.app.preferences"), json);
    EXPECT_FALSE(reopened.data("lumarok.app"));

    UserDefaults other(dir.filePath("other.ini"));
    EXPECT_FALSE(other.data("lumarok.app.preferences"));
}

TEST(UserDefaults, TheStandardStoreLivesInThisProcessesConfigFolder)
{
    // Each test process gets its own configuration folder (see the test main).
    EXPECT_TRUE(UserDefaults::standard().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

// What the file holds is what QSettings reads back, byte for byte: bytes that INI text
// escapes (quotes, backslashes, separators, line breaks, NUL, bytes above 0x7f, a hex
// digit right after an escaped byte) and keys outside letters and digits. A file that
// QSettings wrote loads.
TEST(UserDefaults, WritesTheIniThatQSettingsReadsBack)
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(static_cast<char>(b));
    const std::map<QString, QByteArray> entries{
        {"lumarok.app.preferences", R"({"language":"german","autoStartEnabled":true})"},
        {"lumarok.json", R"([{"name":"a;b,c=d \"q\" \\ x"}])"},
        {"lumarok.bytes", everyByte},
        {"lumarok.hex-after-escape", QByteArray("\x01" "abc\n0F\xff" "e", 9)},
        {"lumarok.spaces", "  leading and trailing  "},
        {"lumarok.utf8", "Grüße – 日本"},
        {"lumarok.empty", ""},
        {"Lumarok Main/Window ä", "{}"},
        {"LumarokMainWindow", R"({"x":1,"y":2,"width":1024,"height":622})"},
    };
    testsupport::TemporaryFolder folder;
    const auto path = folder.path() / "preferences.ini";
    {
        UserDefaults defaults(qPath(path));
        defaults.changeTogether([&] {
            for (const auto& [key, value] : entries)
                defaults.setData(key, value);
        });
    }
    const QSettings read(qPath(path), QSettings::IniFormat);
    EXPECT_EQ(read.status(), QSettings::NoError);
    EXPECT_EQ(read.allKeys().size(), static_cast<qsizetype>(entries.size()));
    for (const auto& [key, value] : entries) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(read.value(key).toByteArray(), value);
    }

    // Written by QSettings, as the application stored its settings before.
    const auto old = folder.path() / "old.ini";
    {
        QSettings written(qPath(old), QSettings::IniFormat);
        for (const auto& [key, value] : entries)
            written.setValue(key, value);
    }
    const UserDefaults loaded(qPath(old));
    EXPECT_FALSE(loaded.damage());
    for (const auto& [key, value] : entries)
        EXPECT_EQ(loaded.data(key), value) << key.toStdString();
}

// A write that fails at its write, sync or close (as a full disk or a quota makes it)
// throws, leaves the file byte for byte, and the entries in memory keep their old values;
// changes made together go back together.
TEST(UserDefaults, AFailedWriteKeepsTheFileAndTheOldValues)
{
    const auto failWith = [](int error) {
        return [error](auto&&...) -> long {
            errno = error;
            return -1;
        };
    };
    const struct {
        const char* name;
        vedaziv::files::FileWriteCalls calls;
        std::errc expected;
    } cases[] = {
        {"write", {failWith(ENOSPC), {}, {}}, std::errc::no_space_on_device},
        {"sync", {{}, failWith(EIO), {}}, std::errc::io_error},
        {"close", {{}, {}, [](int handle) { ::close(handle); errno = EDQUOT; return -1; }},
         static_cast<std::errc>(EDQUOT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder folder;
        const auto path = folder.path() / "preferences.ini";
        {
            UserDefaults before(qPath(path));
            before.setData("lumarok.a", "old");
            before.setData("lumarok.keep", "kept");
        }
        const std::string before = testsupport::bytesOnDisk(path);

        UserDefaults defaults(qPath(path), c.calls);
        try {
            defaults.setData("lumarok.a", "new");
            ADD_FAILURE() << "no error";
        } catch (const UserDefaultsWriteError& error) {
            EXPECT_EQ(error.code(), std::make_error_code(c.expected));
        }
        EXPECT_EQ(defaults.data("lumarok.a"), "old");
        EXPECT_THROW(defaults.remove("lumarok.a"), UserDefaultsWriteError);
        EXPECT_EQ(defaults.data("lumarok.a"), "old");
        EXPECT_THROW(defaults.changeTogether([&] {
            defaults.setData("lumarok.a", "changed");
            defaults.setData("lumarok.b", "added");
        }),
                     UserDefaultsWriteError);
        EXPECT_EQ(defaults.data("lumarok.a"), "old");
        EXPECT_FALSE(defaults.contains("lumarok.b"));
        EXPECT_EQ(testsupport::bytesOnDisk(path), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
}

// A file of NUL bytes (what a crash in a write can leave) or one that cannot be read is
// kept aside under a name of its own before the first write, the start says so once,
// and it is never overwritten.
TEST(UserDefaults, ADamagedFileIsKeptAsideAndAnnouncedOnce)
{
    testsupport::TemporaryFolder folder;
    const auto path = folder.path() / "preferences.ini";
    {
        UserDefaults defaults(qPath(path));
        defaults.setData("lumarok.app.preferences", R"({"language":"german"})");
        defaults.setData("lumarok.tft.sets.library", R"([{"id":"S1","name":"Reroll","comps":[]}])");
    }
    const std::string nuls(std::filesystem::file_size(path), '\0');
    ASSERT_FALSE(vedaziv::files::replaceFile(path, nuls));

    {
        UserDefaults defaults(qPath(path));
        const auto damage = defaults.damage();
        ASSERT_TRUE(damage);
        EXPECT_FALSE(defaults.data("lumarok.app.preferences"));
        const QString keptAs = damage->keptAs;
        EXPECT_TRUE(QFileInfo(keptAs).fileName().startsWith("preferences.damaged-")) << keptAs.toStdString();
        EXPECT_TRUE(keptAs.endsWith(".ini"));
        EXPECT_EQ(testsupport::bytesOnDisk(keptAs.toStdString()), nuls);

        SettingsFileNotice notice(damage);
        EXPECT_TRUE(notice.shown());
        EXPECT_EQ(notice.messageKey(), "settings.file.damaged");
        EXPECT_EQ(notice.keptAsName(), QFileInfo(keptAs).fileName());
        notice.dismiss();
        EXPECT_FALSE(notice.shown());

        defaults.setData("lumarok.app.preferences", R"({"language":"english"})");
        EXPECT_EQ(testsupport::bytesOnDisk(keptAs.toStdString()), nuls);
    }
    // The next start finds a sound file: no word, no further copy.
    const UserDefaults again(qPath(path));
    EXPECT_FALSE(again.damage());
    EXPECT_EQ(again.data("lumarok.app.preferences"), R"({"language":"english"})");
    EXPECT_FALSE(SettingsFileNotice(again.damage()).shown());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);

    // Neither empty files nor files of the app's keys are damaged.
    const auto empty = folder.write("empty.ini", "");
    EXPECT_FALSE(UserDefaults(qPath(empty)).damage());
}

// A damaged file on a read-only disk cannot be moved aside: it stays as it is, the notice
// says so, and every write fails until the move succeeds.
TEST(UserDefaults, ADamagedFileThatCannotBeMovedIsNeverReplaced)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk;
    const auto path = disk.folder() / "preferences.ini";
    const std::string nuls(300, '\0');
    ASSERT_FALSE(vedaziv::files::replaceFile(path, nuls));
    disk.setReadOnly(true);
    UserDefaults defaults(qPath(path));
    ASSERT_TRUE(defaults.damage());
    EXPECT_TRUE(defaults.damage()->keptAs.isEmpty());
    EXPECT_EQ(SettingsFileNotice(defaults.damage()).messageKey(), "settings.file.damaged_not_kept");
    EXPECT_THROW(defaults.setData("lumarok.a", "2"), UserDefaultsWriteError);
    EXPECT_EQ(testsupport::bytesOnDisk(path), nuls);

    disk.setReadOnly(false);
    defaults.setData("lumarok.a", "2");
    EXPECT_TRUE(QFileInfo(defaults.damage()->keptAs).fileName().startsWith("preferences.damaged-"));
    EXPECT_EQ(testsupport::bytesOnDisk(defaults.damage()->keptAs.toStdString()), nuls);
    EXPECT_EQ(UserDefaults(qPath(path)).data("lumarok.a"), "2");
}

// A change that leaves every entry as it was writes nothing, so it cannot fail either
// (a start on a full disk that stores what it read); a real change still writes once.
TEST(UserDefaults, AChangeThatChangesNothingWritesNothing)
{
    testsupport::TemporaryFolder folder;
    const auto path = folder.path() / "preferences.ini";
    {
        UserDefaults before(qPath(path));
        before.changeTogether([&] {
            before.setData("lumarok.a", "1");
            before.setData("lumarok.b", "2");
        });
    }
    int writes = 0;
    const auto full = testsupport::countedFullDiskCalls(writes);
    UserDefaults defaults(qPath(path), full);
    const struct {
        const char* name;
        std::function<void()> change;
    } unchanged[] = {
        {"setData of the value held", [&] { defaults.setData("lumarok.a", "1"); }},
        {"remove of a missing entry", [&] { defaults.remove("lumarok.none"); }},
        {"changeTogether of nothing", [&] { defaults.changeTogether([] {}); }},
        {"changeTogether of the values held",
         [&] {
             defaults.changeTogether([&] {
                 defaults.setData("lumarok.a", "1");
                 defaults.setData("lumarok.b", "2");
             });
         }},
        {"changeTogether that puts a value back",
         [&] {
             defaults.changeTogether([&] {
                 defaults.setData("lumarok.a", "changed");
                 defaults.remove("lumarok.b");
                 defaults.setData("lumarok.a", "1");
                 defaults.setData("lumarok.b", "2");
             });
         }},
        {"nested changeTogether of the value held",
         [&] { defaults.changeTogether([&] { defaults.changeTogether([&] { defaults.setData("lumarok.b", "2"); }); }); }},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(c.change());
        EXPECT_EQ(writes, 0);
    }
    EXPECT_EQ(defaults.data("lumarok.a"), "1");
    EXPECT_EQ(defaults.data("lumarok.b"), "2");
    // A real change tries its one write, and fails on the full disk.
    EXPECT_THROW(defaults.changeTogether([&] {
        defaults.setData("lumarok.a", "1");
        defaults.setData("lumarok.b", "3");
    }),
                 UserDefaultsWriteError);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(defaults.data("lumarok.b"), "2");
}

// A settings file kept elsewhere through a symbolic link (a dotfiles folder) stays linked:
// a change is written to the link's target, and a damaged target is moved aside in its own
// folder, the link left in place for the next write to make the target anew.
TEST(UserDefaults, ALinkedSettingsFileStaysLinked)
{
    namespace fs = std::filesystem;
    testsupport::TemporaryFolder folder;
    const fs::path dotfiles = folder.path() / "dotfiles";
    const fs::path config = folder.path() / "config";
    fs::create_directories(dotfiles);
    fs::create_directories(config);
    const fs::path target = dotfiles / "preferences.ini";
    const fs::path link = config / "preferences.ini";
    fs::create_symlink("../dotfiles/preferences.ini", link);
    {
        UserDefaults defaults(qPath(link));
        defaults.setData("lumarok.a", "1");
        defaults.setData("lumarok.a", "2");
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(UserDefaults(qPath(target)).data("lumarok.a"), "2");

    const std::string nuls(200, '\0');
    ASSERT_FALSE(vedaziv::files::replaceFile(target, nuls));
    ASSERT_TRUE(fs::is_symlink(link));
    UserDefaults defaults(qPath(link));
    ASSERT_TRUE(defaults.damage());
    const QFileInfo kept(defaults.damage()->keptAs);
    EXPECT_EQ(fs::path(kept.absolutePath().toStdString()), dotfiles);
    EXPECT_TRUE(kept.fileName().startsWith("preferences.damaged-")) << kept.fileName().toStdString();
    EXPECT_EQ(testsupport::bytesOnDisk(kept.filePath().toStdString()), nuls);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(std::distance(fs::directory_iterator(config), {}), 1);

    defaults.setData("lumarok.a", "3");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(UserDefaults(qPath(target)).data("lumarok.a"), "3");
}
