#include "app/widgets/OverlayWidgetTypes.h"

#include <QQmlEngine>

#include "app/tftscreens/TftScreensQmlTypes.h"
#include "app/widgets/OverlayCanvasModel.h"
#include "app/widgets/OverlayMinimapTimersModel.h"
#include "app/widgets/OverlayObjectiveTimersModel.h"

namespace lumarok::widgets {

void registerTypes()
{
    static const bool registered = [] {
        constexpr int major = 1;
        constexpr int minor = 0;
        qmlRegisterType<OverlayCanvasModel>(moduleUri, major, minor, "OverlayCanvasModel");
        qmlRegisterType<OverlayObjectiveTimersModel>(moduleUri, major, minor, "OverlayObjectiveTimersModel");
        qmlRegisterType<OverlayMinimapTimersModel>(moduleUri, major, minor, "OverlayMinimapTimersModel");
        qmlRegisterUncreatableType<OverlayClock>(moduleUri, major, minor, "OverlayClock",
                                                 QStringLiteral("OverlayClock kommt vom OverlayCanvasModel"));
        qmlRegisterUncreatableType<OverlayKeyedListModel>(moduleUri, major, minor, "OverlayKeyedListModel",
                                                          QStringLiteral("Listen kommen aus C++"));
        // The TFT panel draws with the TFT screens' portrait and board.
        tftscreens::registerTypes();
        return true;
    }();
    (void)registered;
}

} // namespace lumarok::widgets
