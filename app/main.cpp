#include <filesystem>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "app/core/GameDataSetup.h"
#include "app/LumarokApp.h"
#include "app/update/UpdateHandOver.h"

int main(int argc, char* argv[])
{
    // Started by an update: the previous version ends first.
    std::error_code noExecutable;
    lumarok::finishUpdateHandOver(std::vector<std::string>(argv, argv + argc),
                                  std::filesystem::read_symlink("/proc/self/exe", noExecutable));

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
