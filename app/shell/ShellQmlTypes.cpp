/*
 * Makes the shell's C++ classes usable from QML under one module URI at version 1.0, then lets the
 * dashboard, build and TFT screens register theirs. The whole run sits behind one static guard, so
 * repeated calls cost nothing. QML that imports the module needs this call to have happened before
 * it is loaded.
 */
#include "app/shell/ShellQmlTypes.h"

#include <QQmlEngine>

#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/dashboard/DashboardQmlTypes.h"
#include "app/shell/AccountSettingsViewModel.h"
#include "app/shell/AppUpdateViewModel.h"
#include "app/shell/ChampSelectSettings.h"
#include "app/shell/DiagnosticsExport.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/OverlaySettingsViewModel.h"
#include "app/shell/PermissionSetupModel.h"
#include "app/shell/RecordingSettingsViewModel.h"
#include "app/tftscreens/TftScreensQmlTypes.h"

namespace lumarok::shell {

void registerTypes()
{
    // A local static is initialized exactly once, even when threads call at the same time; the
    // lambda's result only serves to give it a value.
    static const bool registered = [] {
        constexpr int major = 1;
        constexpr int minor = 0;
        qmlRegisterType<MainShellModel>(moduleUri, major, minor, "MainShellModel");
        qmlRegisterType<ChampSelectSettings>(moduleUri, major, minor, "ChampSelectSettings");
        qmlRegisterType<DiagnosticsExport>(moduleUri, major, minor, "DiagnosticsExport");
        // Uncreatable types can be named in QML, for properties and enums, but not instantiated
        // there; the text is the error QML reports on an attempt.
        qmlRegisterUncreatableType<DiagnosticsSaveSheet>(moduleUri, major, minor, "DiagnosticsSaveSheetState",
                                                         QStringLiteral("Das Blatt gehört zum Export"));
        qmlRegisterType<PermissionSetupModel>(moduleUri, major, minor, "PermissionSetupModel");
        qmlRegisterType<OverlaySettingsViewModel>(moduleUri, major, minor, "OverlaySettingsViewModel");
        qmlRegisterType<RecordingSettingsViewModel>(moduleUri, major, minor, "RecordingSettingsViewModel");
        qmlRegisterType<AppUpdateViewModel>(moduleUri, major, minor, "AppUpdateViewModel");
        qmlRegisterUncreatableType<AccountSettingsViewModel>(moduleUri, major, minor, "AccountSettingsViewModel",
                                                             QStringLiteral("Das Konto kommt von der Shell"));
        qmlRegisterUncreatableType<ShellServices>(moduleUri, major, minor, "ShellServices",
                                                  QStringLiteral("Die Dienste kommen aus C++"));
        // The pages the shell shows.
        dashboard::registerTypes();
        // Inside the same guard, so these too run once through this function.
        buildscreens::registerTypes();
        tftscreens::registerTypes();
        return true;
    }();
    (void)registered;
}

} // namespace lumarok::shell
