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
