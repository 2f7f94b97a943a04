#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Files.h"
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
