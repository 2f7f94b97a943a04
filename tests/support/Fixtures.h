#pragma once

// Test fixtures live in tests/fixtures/<area>/..., mirroring the source tree
// (tests/fixtures/LiveClient/allgamedata.json, ...).

#include <string>

namespace testsupport {

// The absolute path of tests/fixtures/<relativePath>.
std::string fixturePath(const std::string& relativePath);
// The bytes of that file; a missing fixture fails the test with an exception.
std::string readFixture(const std::string& relativePath);

} // namespace testsupport
