// The main of the tests that need a real X server (the platform backends and the Qt Quick
// scenes): each test process starts an Xvfb of its own and runs a QGuiApplication on
// Qt's xcb platform there, with configuration, data and cache folders of its own.

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/MisbehavingDisk.h"
#include "tests/support/QtTestRun.h"

#include "tests/support/PrivateXServer.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery) needs no server.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // A mount namespace of the process's own before any thread starts (the X server's
    // reader, Qt's), so that a test can put a full or read-only disk under the folders
    // every thread writes to (tests/support/MisbehavingDisk.h). Where it cannot be had,
    // the tests that need it say why.
    testsupport::MisbehavingDisk::cannotMountReason();

    std::unique_ptr<testsupport::PrivateXServer> server;
    try {
        server = std::make_unique<testsupport::PrivateXServer>();
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(server->display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    // No desktop session here: no accessibility bridge, no theme lookups on D-Bus.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "0");
    qunsetenv("SESSION_MANAGER");
    // A test whose name holds "AtScale1_5", run alone (as ctest runs each), sees a screen
    // scaled by 1.5, as on a laptop set so: the scale is the whole process's.
    if (std::string(testing::GTEST_FLAG(filter)).find("AtScale1_5") != std::string::npos)
        qputenv("QT_SCALE_FACTOR", "1.5");
    // The software renderer's compiled shaders are kept beside the test program for every
    // test process of the build, not in the process's own cache folder: compiling them
    // anew took each process's first window a second or more (several on a loaded
    // machine). What a test sees does not depend on it; the renderer's cache takes
    // processes writing at once.
    std::error_code noProgram;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", noProgram);
    if (qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DIR") && !noProgram)
        qputenv("MESA_SHADER_CACHE_DIR", QByteArray::fromStdString((program.parent_path() / "shader-cache").string()));

    return testsupport::runQtTests(argc, argv);
}
