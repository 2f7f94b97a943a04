/*
 * Makes the overlay's C++ classes known to the QML engine under one module name and version. All
 * of the work sits in the initializer of a function-local static, so the first call of
 * `registerTypes` registers and later calls find it done. The TFT screens' types are registered
 * along with them.
 */
#include "app/widgets/OverlayWidgetTypes.h"

#include <QQmlEngine>

#include "app/tftscreens/TftScreensQmlTypes.h"
#include "app/widgets/OverlayAllyTrackerModel.h"
#include "app/widgets/OverlayCanvasModel.h"
#include "app/widgets/OverlayLoadingScoutModel.h"
#include "app/widgets/OverlayMiniGraphModel.h"
#include "app/widgets/OverlayMinimapTimersModel.h"
#include "app/widgets/OverlayObjectiveTimersModel.h"
#include "app/widgets/OverlaySpellTrackerModel.h"
#include "app/widgets/OverlayStatsPanelModel.h"
#include "app/widgets/OverlayTeamGoldModel.h"

namespace lumarok::widgets {

void registerTypes()
{
    // C++ runs this initializer exactly once, even when several threads arrive together; the
    // others wait until it has finished. The value itself carries no information.
    static const bool registered = [] {
        constexpr int major = 1;
        constexpr int minor = 0;
        // QML creates these types itself, so each needs a constructor that works without
        // arguments; the models get by with a default null parent.
        qmlRegisterType<OverlayCanvasModel>(moduleUri, major, minor, "OverlayCanvasModel");
        qmlRegisterType<OverlayObjectiveTimersModel>(moduleUri, major, minor, "OverlayObjectiveTimersModel");
        qmlRegisterType<OverlayMinimapTimersModel>(moduleUri, major, minor, "OverlayMinimapTimersModel");
        qmlRegisterType<OverlayStatsPanelModel>(moduleUri, major, minor, "OverlayStatsPanelModel");
        qmlRegisterType<OverlayTeamGoldModel>(moduleUri, major, minor, "OverlayTeamGoldModel");
        qmlRegisterType<OverlayMiniGraphModel>(moduleUri, major, minor, "OverlayMiniGraphModel");
        qmlRegisterType<OverlayLoadingScoutModel>(moduleUri, major, minor, "OverlayLoadingScoutModel");
        qmlRegisterType<OverlaySpellTrackerModel>(moduleUri, major, minor, "OverlaySpellTrackerModel");
        qmlRegisterType<OverlayAllyTrackerModel>(moduleUri, major, minor, "OverlayAllyTrackerModel");
        // QML may name these two types, for instance for a property, but an attempt to create one
        // fails with the given message.
        qmlRegisterUncreatableType<OverlayClock>(moduleUri, major, minor, "OverlayClock",
                                                 QStringLiteral("OverlayClock kommt vom OverlayCanvasModel"));
        qmlRegisterUncreatableType<KeyedListModel>(moduleUri, major, minor, "KeyedListModel",
                                                   QStringLiteral("Listen kommen aus C++"));
        // The TFT panel draws with the TFT screens' portrait and board.
        tftscreens::registerTypes();
        return true;
    }();
    (void)registered;
}

} // namespace lumarok::widgets
