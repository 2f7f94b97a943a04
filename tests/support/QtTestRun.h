#pragma once

// What both Qt test mains share: configuration, data, cache and state folders of the
// process's own (so every test process starts clean), the application's names, the
// QGuiApplication the tests run in, and a report of the test and the stack that a crash
// ends the process in (CrashReport.h). The platform is chosen by the caller beforehand.

#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/CrashReport.h"

namespace testsupport {

inline int runQtTests(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8());

    QGuiApplication::setOrganizationName(QStringLiteral("quillmore"));
    QGuiApplication::setApplicationName(QStringLiteral("Lumarok"));
    QGuiApplication app(argc, argv);
    reportCrashes();
    return RUN_ALL_TESTS();
}

} // namespace testsupport
