// The main of the application tests: a QGuiApplication on the offscreen platform, with
// configuration, data and cache folders of its own, so every test process starts clean.

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/QtTestRun.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    return testsupport::runQtTests(argc, argv);
}
