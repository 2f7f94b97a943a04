#pragma once

// The absolute folders and programs of this checkout and its build, for the tests that
// start the application, install the build or read the sources. They live in one source
// file that CMake generates (build/tests/generated/TestPaths.cpp), so that no compile
// option names a path: the compiler cache then serves every other test file to a clone of
// the project in another folder.

#include <string>

namespace testsupport::paths {

// tests/fixtures of the sources.
std::string fixturesFolder();
// The project's source folder.
std::string sourceFolder();
// The build folder the tests were built in.
std::string buildFolder();
// The application's executable in that build.
std::string executable();
// The cmake program that configured the build.
std::string cmakeCommand();

} // namespace testsupport::paths
