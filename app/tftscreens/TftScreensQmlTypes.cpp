/*
 * Makes the screens' view models creatable from QML and the geometry helper available as a
 * singleton, all under moduleUri and version 1.0. Call it before loading QML that imports this
 * module.
 */
#include "app/tftscreens/TftScreensQmlTypes.h"

#include <QQmlEngine>

#include "app/tftscreens/OverlayTftCompWidgetModel.h"
#include "app/tftscreens/TftBoardGridModel.h"
#include "app/tftscreens/TftCompLibraryViewModel.h"
#include "app/tftscreens/TftChampionHexPortraitModel.h"
#include "app/tftscreens/TftCompEditorQmlTypes.h"
#include "app/tftscreens/TftScreenGeometry.h"

namespace lumarok::tftscreens {

void registerTypes()
{
    // The initialiser of a function-local static runs once, even with concurrent first calls, so
    // repeated calls register nothing twice.
    static const bool registered = [] {
        constexpr int major = 1;
        constexpr int minor = 0;
        // The factory runs per QML engine, and the engine owns the object it returns.
        qmlRegisterSingletonType<TftScreenGeometry>(moduleUri, major, minor, "TftScreenGeometry",
                                                    [](QQmlEngine*, QJSEngine*) -> QObject* { return new TftScreenGeometry; });
        qmlRegisterType<TftChampionHexPortraitModel>(moduleUri, major, minor, "TftChampionHexPortraitModel");
        qmlRegisterType<TftBoardGridModel>(moduleUri, major, minor, "TftBoardGridModel");
        qmlRegisterType<TftCompLibraryViewModel>(moduleUri, major, minor, "TftCompLibraryViewModel");
        qmlRegisterType<OverlayTftCompWidgetModel>(moduleUri, major, minor, "OverlayTftCompWidgetModel");
        // The library screen shows the composition editor.
        registerEditorTypes();
        return true;
    }();
    (void)registered;
}

} // namespace lumarok::tftscreens
