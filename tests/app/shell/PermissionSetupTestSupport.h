#pragma once
// What the permission setup tests share: the real coordinator and monitor over a scripted
// probe, virtual time and preferences in a private folder.

#include <QTemporaryDir>

#include "app/core/UserDefaults.h"
#include "app/core/async/ManualScheduler.h"
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/permissions/SystemPermissions.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"

namespace shelltest {

struct PermissionSetupWorld {
    PermissionSetupWorld() { lumarok::SystemPermissions::resetScreenCaptureConfirmedForTesting(); }

    bool storedCompletion() { return lumarok::AppPreferencesStore(defaults).load().permissionSetupCompleted; }

    QTemporaryDir folder;
    lumarok::UserDefaults defaults{folder.filePath("defaults.ini")};
    permissiontest::FakePermissionProbe probe;
    lumarok::ManualScheduler scheduler;
    lumarok::PermissionStatusMonitor monitor{probe, scheduler};
    lumarok::LumarokPermissionSetupCoordinator coordinator{lumarok::AppPreferencesStore(defaults), scheduler};
};

} // namespace shelltest
