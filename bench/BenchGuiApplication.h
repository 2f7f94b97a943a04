#pragma once

// The benchmark process's one application object, for benchmarks that need a GUI one: made
// by the first of them that runs, on the offscreen platform, with private XDG folders and
// the game-data services on a closed loopback port, so that nothing a benchmark starts
// touches the user's files or leaves this machine. Null when another benchmark made a
// plain QCoreApplication first.

#include <QGuiApplication>
#include <QTemporaryDir>

namespace benchsupport {

inline QGuiApplication* guiApplication()
{
    static QTemporaryDir home;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(folder, (home.path() + "/" + folder).toUtf8());
        for (const char* service :
             {"LUMAROK_DDRAGON_BASE_URL", "LUMAROK_MERAKI_BASE_URL", "LUMAROK_COMMUNITY_DRAGON_BASE_URL"})
            qputenv(service, "http://127.0.0.1:9");
        qunsetenv("LUMAROK_BACKEND_URL");
        static int argc = 1;
        static char name[] = "lumarok_bench";
        static char* argv[] = {name, nullptr};
        QGuiApplication::setOrganizationName(QStringLiteral("quillmore"));
        QGuiApplication::setApplicationName(QStringLiteral("Lumarok"));
        new QGuiApplication(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

} // namespace benchsupport
