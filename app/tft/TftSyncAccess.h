#pragma once

// What both TFT coordinators reach the library and the backend through: the store, the
// sync repository, the account's TFT sync service (none until it exists), the
// preferences, the session store and the runner for the blocking calls.

#include <exception>
#include <functional>
#include <memory>

#include "app/tft/TftBuildSyncService.h"
#include "app/tft/TftCompStore.h"
#include "app/ui/LumarokAsyncUIState.h"

class QObject;

namespace lumarok {

class AppPreferencesStoreProtocol;
class BackgroundRunner;
class LumarokBuildSyncRepository;
class LumarokSessionStoreProtocol;

struct TftSyncAccess {
    std::shared_ptr<TftCompStore> store;
    std::shared_ptr<LumarokBuildSyncRepository> repository;
    std::shared_ptr<TftBuildSyncServiceProtocol> tftSyncService;
    std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore;
    std::shared_ptr<LumarokSessionStoreProtocol> sessionStore;
    BackgroundRunner* runner = nullptr;

    // Absent collaborators become the application's: a store over the standard user
    // defaults, a repository and a session store over the keychain (each removing the
    // legacy item), the preferences over the standard user defaults and the shared
    // runner. The sync service stays absent when none was given.
    static TftSyncAccess withDefaults(TftSyncAccess given);

    // Backend sync is on: a backend is configured and the stored switch is on (read
    // afresh). Without a backend it counts as off, whatever the switch says.
    bool syncSwitchedOn() const;
    // Backend sync is on and there is a service to upload through.
    bool canUpload() const;
    // Reads, on the runner, whether a session token is stored; a failing read counts as none.
    void checkToken(QObject* owner, std::function<void(bool)> continuation) const;
    // Ends the stored session when the error is the backend's 401, on the runner.
    void invalidateSessionIfUnauthorized(QObject* owner, std::exception_ptr error) const;
};

// The state a TFT coordinator shows after a write of the library that worked: idle in
// place of a failed write it showed before (the library is stored now), else the state as
// it is.
LumarokAsyncUIState afterLibraryStored(const LumarokAsyncUIState& state);

} // namespace lumarok
