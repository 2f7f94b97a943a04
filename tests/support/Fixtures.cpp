/*
 * Resolves fixture names against one folder and loads whole files into strings, keeping nothing
 * between calls.
 */
#include "tests/support/Fixtures.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string fixturePath(const std::string& relativePath)
{
    return testsupport::paths::fixturesFolder() + "/" + relativePath;
}

std::string readFixture(const std::string& relativePath)
{
    // Binary mode stops any newline translation.
    std::ifstream in(fixturePath(relativePath), std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + relativePath);
    std::ostringstream content;
    // An empty file sets failbit on `content`, but `str()` still gives an empty string.
    content << in.rdbuf();
    return content.str();
}

} // namespace testsupport
