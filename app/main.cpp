#include <QGuiApplication>

#include "app/core/GameDataSetup.h"
#include "app/LumarokApp.h"

int main(int argc, char* argv[])
{
    QGuiApplication::setOrganizationName(QStringLiteral("quillmore"));
    QGuiApplication::setApplicationName(QStringLiteral("Lumarok"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMAROK_VERSION));
    QGuiApplication application(argc, argv);
    vedaziv::RiotGameSDK::configureShared(lumarok::gameDataConfiguration());

    lumarok::LumarokApp app(QGuiApplication::arguments());
    if (!app.showMainWindow())
        return 1;
    application.exec();
    return 0;
}
