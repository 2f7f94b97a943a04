/*
 * Makes the dashboard's view models and models available to QML under one module URI, version 1.0.
 * Seven types can be created from QML, while the profile hero model is registered by name only. A
 * function-local static guards the calls, so registerTypes may be called repeatedly and only the
 * first call registers.
 */
#include "app/dashboard/DashboardQmlTypes.h"

#include <QQmlEngine>

#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/dashboard/DashboardMatchDetailModels.h"
#include "app/dashboard/DashboardMatchHistoryModel.h"
#include "app/dashboard/DashboardOverviewViewModel.h"
#include "app/dashboard/DashboardProfileHeroModel.h"
#include "app/dashboard/DashboardViewModel.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/OverlayCoordinator.h"

namespace lumarok::dashboard {

void registerTypes()
{
    // The lambda runs as the initialiser of a static, which C++ executes once even when threads
    // arrive together; later calls find the value set and skip it.
    static const bool registered = [] {
        constexpr int major = 1;
        constexpr int minor = 0;
        qmlRegisterType<DashboardViewModel>(moduleUri, major, minor, "DashboardViewModel");
        qmlRegisterType<DashboardOverviewViewModel>(moduleUri, major, minor, "DashboardOverviewViewModel");
        qmlRegisterType<DashboardMatchHistoryTabModel>(moduleUri, major, minor, "DashboardMatchHistoryTabModel");
        qmlRegisterType<DashboardMatchDetailModel>(moduleUri, major, minor, "DashboardMatchDetailModel");
        qmlRegisterType<DashboardMatchScoreboardModel>(moduleUri, major, minor, "DashboardMatchScoreboardModel");
        qmlRegisterType<DashboardMatchStatsTableModel>(moduleUri, major, minor, "DashboardMatchStatsTableModel");
        qmlRegisterType<DashboardMatchCompareModel>(moduleUri, major, minor, "DashboardMatchCompareModel");
        // QML may name this type and read its properties, but an attempt to create one fails with
        // the given message.
        qmlRegisterUncreatableType<DashboardProfileHeroModel>(moduleUri, major, minor, "DashboardProfileHeroModel",
                                                              QStringLiteral("Das Profil kommt von der Übersicht"));
        return true;
    }();
    (void)registered;
}

} // namespace lumarok::dashboard
