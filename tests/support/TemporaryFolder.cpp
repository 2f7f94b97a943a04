/*
 * Makes a uniquely named folder for a test, writes and reads files in binary, and deletes the
 * folder with the object; failures throw, except in the destructor.
 */
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp overwrites the six X's in place, so the string must be writable and holds the real
    // path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumarok-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("could not create a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error_code a failed removal cannot throw out of the destructor, which would
    // terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::write(const std::filesystem::path& relativePath, const std::string& text) const
{
    const auto target = path_ / relativePath;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("could not write " + target.string());
    return target;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("could not read " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace testsupport
