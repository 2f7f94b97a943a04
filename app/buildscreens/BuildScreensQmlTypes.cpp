/*
 * Makes the C++ classes behind the build screens known to QML. Two view models can be created from
 * QML, three classes it may only name and receive, and the calls at the end chain in the editor's
 * and the TFT screens' own registrations. Run it before loading QML that imports the module, since
 * imports are resolved at load time.
 */
#include "app/buildscreens/BuildScreensQmlTypes.h"

#include <QQmlEngine>

#include "app/builds/ChampSelectImportCoordinator.h"
#include "app/builds/MyBuildsViewModel.h"
#include "app/buildscreens/ChampSelectImportViewModel.h"
#include "app/buildscreens/LeagueBuildEditorQmlTypes.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tftscreens/TftScreensQmlTypes.h"

namespace lumarok::buildscreens {

void registerTypes()
{
    // The lambda initialises a function-local static, so its body runs on the first call and later
    // calls skip it.
    static const bool registered = [] {
        constexpr int major = 1;
        constexpr int minor = 0;
        qmlRegisterType<MyBuildsScreenModel>(moduleUri, major, minor, "MyBuildsScreenModel");
        qmlRegisterType<ChampSelectImportViewModel>(moduleUri, major, minor, "ChampSelectImportViewModel");
        qmlRegisterUncreatableType<MyBuildsViewModel>(moduleUri, major, minor, "MyBuildsViewModel",
                                                      QStringLiteral("Die Build-Bibliothek kommt von der Shell"));
        qmlRegisterUncreatableType<ChampSelectImportCoordinator>(
            moduleUri, major, minor, "ChampSelectImportCoordinator",
            QStringLiteral("Der Champion-Select-Koordinator kommt von der App"));
        qmlRegisterUncreatableType<LeagueItemPriceCatalog>(moduleUri, major, minor, "LeagueItemPriceCatalog",
                                                           QStringLiteral("Der Katalog kommt vom Hub"));
        registerEditorTypes();
        // The TFT tab holds the TFT library screen.
        tftscreens::registerTypes();
        return true;
    }();
    (void)registered;
}

} // namespace lumarok::buildscreens
