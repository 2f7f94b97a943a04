#include <fcntl.h>
#include <stdio.h>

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

// A move never replaces what stands at the target (a file, a link, an empty folder),
// also on a file system without RENAME_NOREPLACE; a free name takes it.
TEST(RenameWithoutReplacing, MovesOnlyToAFreeName)
{
    const files::Rename withoutTheFlag = [](const std::filesystem::path& from, const std::filesystem::path& to,
                                            unsigned flags) {
        if (flags & RENAME_NOREPLACE) {
            errno = EINVAL;
            return -1;
        }
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
    };
    for (const auto& [system, rename] : {std::pair{"RENAME_NOREPLACE", files::Rename{}}, std::pair{"without it", withoutTheFlag}}) {
        SCOPED_TRACE(system);
        testsupport::TemporaryFolder folder;
        const auto from = folder.write("neu", "neu");
        folder.write("datei", "alt");
        std::filesystem::create_directory(folder.path() / "leer");
        std::filesystem::create_symlink(folder.path() / "fehlt", folder.path() / "verweis");
        for (const char* taken : {"datei", "leer", "verweis"}) {
            SCOPED_TRACE(taken);
            errno = 0;
            EXPECT_FALSE(files::renameWithoutReplacing(from, folder.path() / taken, rename));
            EXPECT_EQ(errno, EEXIST);
        }
        EXPECT_EQ(files::readFile(folder.path() / "datei"), "alt");
        EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "leer"));
        EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "verweis"));
        EXPECT_TRUE(files::renameWithoutReplacing(from, folder.path() / "frei", rename));
        EXPECT_EQ(files::readFile(folder.path() / "frei"), "neu");
        EXPECT_FALSE(std::filesystem::exists(from));
    }
}
