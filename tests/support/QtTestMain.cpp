// The main of the application tests: a QGuiApplication on the offscreen platform, with
// configuration, data and cache folders of its own, so every test process starts clean.

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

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
    return RUN_ALL_TESTS();
}
