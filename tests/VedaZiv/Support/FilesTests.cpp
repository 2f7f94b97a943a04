#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <gtest/gtest.h>

#include "VedaZiv/Support/FileMode.h"
#include "VedaZiv/Support/Files.h"
#include "tests/support/CannotRun.h"
#include "tests/support/MisbehavingDisk.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;

// A file whose read fails part-way (a process's /proc files while the process ends) is
// no file, never an exception. Reading /proc/self/mem from its start fails the same way.
TEST(ReadFile, AFailingReadGivesNothing)
{
    ASSERT_TRUE(std::filesystem::is_regular_file("/proc/self/mem"));
    EXPECT_EQ(files::readFile("/proc/self/mem"), std::nullopt);

    testsupport::TemporaryFolder folder;
    EXPECT_EQ(files::readFile(folder.write("a.txt", "bytes")), "bytes");
    EXPECT_EQ(files::readFile(folder.path() / "missing"), std::nullopt);
    EXPECT_EQ(files::readFile(folder.path()), std::nullopt);
}

namespace {

// renameat2 as on a file system without RENAME_NOREPLACE.
int renameWithoutTheFlag(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags)
{
    if (flags & RENAME_NOREPLACE) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

// link(2) as on a file system without hard links.
int noHardLinks(const std::filesystem::path&, const std::filesystem::path&)
{
    errno = EPERM;
    return -1;
}

} // namespace

// A move never replaces what stands at the target (a file, a link, an empty folder),
// also on a file system without RENAME_NOREPLACE, with or without hard links; a free name
// takes it.
TEST(RenameWithoutReplacing, MovesOnlyToAFreeName)
{
    const struct {
        const char* system;
        files::Rename rename;
        files::Link link;
    } systems[] = {
        {"RENAME_NOREPLACE", {}, {}},
        {"without it", renameWithoutTheFlag, {}},
        {"without it and without hard links", renameWithoutTheFlag, noHardLinks},
    };
    for (const auto& [system, rename, link] : systems) {
        SCOPED_TRACE(system);
        testsupport::TemporaryFolder folder;
        const auto from = folder.write("neu", "neu");
        folder.write("datei", "alt");
        std::filesystem::create_directory(folder.path() / "leer");
        std::filesystem::create_symlink(folder.path() / "fehlt", folder.path() / "verweis");
        for (const char* taken : {"datei", "leer", "verweis"}) {
            SCOPED_TRACE(taken);
            errno = 0;
            EXPECT_FALSE(files::renameWithoutReplacing(from, folder.path() / taken, rename, link));
            EXPECT_EQ(errno, EEXIST);
        }
        EXPECT_EQ(files::readFile(folder.path() / "datei"), "alt");
        EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "leer"));
        EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "verweis"));
        EXPECT_TRUE(files::renameWithoutReplacing(from, folder.path() / "frei", rename, link));
        EXPECT_EQ(files::readFile(folder.path() / "frei"), "neu");
        EXPECT_FALSE(std::filesystem::exists(from));

        // A folder moves the same way.
        std::filesystem::create_directory(folder.path() / "ordner");
        folder.write("ordner/drin", "drin");
        EXPECT_FALSE(files::renameWithoutReplacing(folder.path() / "ordner", folder.path() / "leer", rename, link));
        EXPECT_TRUE(files::renameWithoutReplacing(folder.path() / "ordner", folder.path() / "verschoben", rename, link));
        EXPECT_EQ(files::readFile(folder.path() / "verschoben" / "drin"), "drin");
    }
}

// Without RENAME_NOREPLACE, a file that another program puts at the target after the
// failed rename, right before the step that moves the file there, is kept: the file's
// move takes a hard link, which cannot replace. A folder's move never tries a link.
TEST(RenameWithoutReplacing, AFileThatAppearsBeforeTheFallbackIsKept)
{
    testsupport::TemporaryFolder folder;
    const auto from = folder.write("neu", "neu");
    const auto to = folder.path() / "ziel";
    int intrusions = 0;
    int links = 0;
    const auto intrude = [&] {
        if (intrusions++ == 0)
            folder.write("ziel", "fremd");
    };
    const files::Rename rename = [&](const std::filesystem::path& a, const std::filesystem::path& b, unsigned flags) {
        if (!(flags & RENAME_NOREPLACE))
            intrude();
        return renameWithoutTheFlag(a, b, flags);
    };
    const files::Link link = [&](const std::filesystem::path& a, const std::filesystem::path& b) {
        ++links;
        intrude();
        return ::link(a.c_str(), b.c_str());
    };
    errno = 0;
    EXPECT_FALSE(files::renameWithoutReplacing(from, to, rename, link));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(intrusions, 1);
    EXPECT_EQ(files::readFile(to), "fremd");
    EXPECT_EQ(files::readFile(from), "neu");

    std::filesystem::create_directory(folder.path() / "ordner");
    links = 0;
    EXPECT_TRUE(files::renameWithoutReplacing(folder.path() / "ordner", folder.path() / "verschoben", rename, link));
    EXPECT_EQ(links, 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "verschoben"));
}

// A replace that fails at any step leaves the old file byte for byte, leaves no temporary
// file behind and names the error; on a disk with room the new content is in place.
TEST(ReplaceFile, AFailureAtAnyStepKeepsTheOldFile)
{
    const auto failWith = [](int error) {
        return [error](auto&&...) -> long {
            errno = error;
            return -1;
        };
    };
    struct Case {
        const char* name;
        files::FileWriteCalls calls;
        std::errc expected;
    };
    const Case cases[] = {
        {"write", {failWith(ENOSPC), {}, {}}, std::errc::no_space_on_device},
        {"write of nothing", {[](int, const char*, std::size_t) -> long { return 0; }, {}, {}},
         std::errc::no_space_on_device},
        {"sync", {{}, [](int) { errno = EIO; return -1; }, {}}, std::errc::io_error},
        // A full disk or a quota often shows only when the file is closed.
        {"close", {{}, {}, [](int handle) { ::close(handle); errno = EDQUOT; return -1; }},
         static_cast<std::errc>(EDQUOT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder folder;
        const auto file = folder.write("library.json", "old content");
        EXPECT_EQ(files::replaceFile(file, std::string(9000, 'n'), c.calls), std::make_error_code(c.expected));
        EXPECT_EQ(files::readFile(file), "old content");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }

    testsupport::TemporaryFolder folder;
    const auto file = folder.write("library.json", "old content");
    EXPECT_FALSE(files::replaceFile(file, "new content"));
    EXPECT_EQ(files::readFile(file), "new content");
}

// A new file's mode is what the user's umask leaves of 0666, as for any program's new
// file; a replaced one keeps its own.
TEST(ReplaceFile, ANewFileTakesTheModeOfTheUsersNewFiles)
{
    // Before anything of this process reads it (each test runs in a process of its own).
    const mode_t before = ::umask(002);
    testsupport::TemporaryFolder folder;
    EXPECT_FALSE(files::replaceFile(folder.path() / "new.json", "first"));
    const auto kept = folder.write("kept.json", "old");
    std::filesystem::permissions(kept, static_cast<std::filesystem::perms>(0600));
    EXPECT_FALSE(files::replaceFile(kept, "new"));
    ::umask(before);

    EXPECT_EQ(files::newFileMode(), 0664u);
    EXPECT_EQ(std::filesystem::status(folder.path() / "new.json").permissions(),
              static_cast<std::filesystem::perms>(0664));
    EXPECT_EQ(std::filesystem::status(kept).permissions(), static_cast<std::filesystem::perms>(0600));
}

// The same on a real file system that is full, has one page free, or is read-only.
TEST(ReplaceFile, AFullOrReadOnlyDiskKeepsTheOldFile)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(64 * 1024);
    const auto file = disk.folder() / "library.json";
    const std::string old(3000, 'o');
    ASSERT_FALSE(files::replaceFile(file, old));
    const std::string larger(12000, 'n');

    disk.fill(0);
    EXPECT_EQ(files::replaceFile(file, larger), std::errc::no_space_on_device);
    EXPECT_EQ(files::readFile(file), old);
    disk.empty();
    disk.fill(4096);
    EXPECT_EQ(files::replaceFile(file, larger), std::errc::no_space_on_device);
    EXPECT_EQ(files::readFile(file), old);
    disk.empty();
    disk.setReadOnly(true);
    EXPECT_EQ(files::replaceFile(file, larger), std::errc::read_only_file_system);
    EXPECT_EQ(files::readFile(file), old);
    disk.setReadOnly(false);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.folder()), {}), 1);
    EXPECT_FALSE(files::replaceFile(file, larger));
    EXPECT_EQ(files::readFile(file), larger);
}

// A file kept in another folder through a symbolic link (a dotfiles setup) stays linked:
// the link's target takes the new content, written through a temporary file in the
// target's own folder (a rename cannot cross file systems), and the link stays as it was.
TEST(ReplaceFile, ALinkStaysALinkAndItsTargetTakesTheContent)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // The link's text, the target's path inside the folder, and whether the target
        // exists before the write.
        std::string linkText;
        fs::path target;
        bool targetExists;
        // A second link between the named one and the target.
        bool chain;
    };
    testsupport::TemporaryFolder folder;
    const Case cases[] = {
        {"absolute", (folder.path() / "dotfiles/a/preferences.ini").string(), "dotfiles/a/preferences.ini", true, false},
        {"relative", "../dotfiles/b/preferences.ini", "dotfiles/b/preferences.ini", true, false},
        {"a chain of two", "", "dotfiles/c/preferences.ini", true, true},
        {"to a file not made yet", "../dotfiles/d/preferences.ini", "dotfiles/d/preferences.ini", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path config = folder.path() / "config" / c.name;
        fs::create_directories(config);
        const fs::path target = folder.path() / c.target;
        fs::create_directories(target.parent_path());
        if (c.targetExists)
            folder.write(fs::relative(target, folder.path()), "old");
        const fs::path link = config / "preferences.ini";
        fs::path linkText = c.linkText;
        if (c.chain) {
            fs::create_symlink(target, folder.path() / "dotfiles/c/middle.ini");
            linkText = folder.path() / "dotfiles/c/middle.ini";
        } else if (linkText.is_relative()) {
            linkText = fs::path("..") / linkText;
        }
        fs::create_symlink(linkText, link);
        const auto linkBefore = fs::read_symlink(link);

        fs::path temporaryFolder;
        files::FileWriteCalls calls;
        calls.write = [&](int handle, const char* bytes, std::size_t size) -> long {
            temporaryFolder = fs::read_symlink("/proc/self/fd/" + std::to_string(handle)).parent_path();
            return ::write(handle, bytes, size);
        };
        EXPECT_FALSE(files::replaceFile(link, "new", calls));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), linkBefore);
        EXPECT_EQ(files::readFile(target), "new");
        EXPECT_EQ(files::linkTarget(link).lexically_normal(), target.lexically_normal());
        EXPECT_EQ(fs::canonical(temporaryFolder), fs::canonical(target.parent_path()));
        // Nothing left beside the link or the target.
        EXPECT_EQ(std::distance(fs::directory_iterator(config), {}), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), {}), c.chain ? 2 : 1);
    }
}
