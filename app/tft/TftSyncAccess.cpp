/*
 * Fills in the collaborators the TFT coordinators share and answers whether syncing is possible.
 * Token reads and session endings go to the runner, so callers get the answer later or go on
 * without waiting.
 */
#include "app/tft/TftSyncAccess.h"

#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/core/AppPreferences.h"
#include "app/core/async/BackgroundRunner.h"

namespace lumarok {

TftSyncAccess TftSyncAccess::withDefaults(TftSyncAccess given)
{
    if (!given.store)
        given.store = std::make_shared<TftCompStore>();
    if (!given.repository)
        given.repository = std::make_shared<LumarokBuildSyncRepository>();
    if (!given.preferencesStore)
        given.preferencesStore = std::make_shared<AppPreferencesStore>();
    if (!given.sessionStore)
        given.sessionStore = LumarokSessionKeychainStore::makeRemovingLegacyItem();
    if (!given.runner)
        given.runner = &BackgroundRunner::shared();
    return given;
}

bool TftSyncAccess::syncSwitchedOn() const
{
    // The order matters: preferences are loaded only once a backend is known, and preferencesStore
    // must be set by then.
    return repository && repository->hasBackend() && preferencesStore->load().backendSyncEnabled;
}

bool TftSyncAccess::canUpload() const
{
    return tftSyncService && syncSwitchedOn();
}

void TftSyncAccess::checkToken(QObject* owner, std::function<void(bool)> continuation) const
{
    // The work captures the store's shared pointer instead of this, so it does not depend on the
    // struct staying alive.
    runner->run(
        owner, [sessionStore = sessionStore] { return sessionStore->hasToken(); },
        [continuation](bool hasToken) { continuation(hasToken); },
        [continuation](std::exception_ptr) { continuation(false); });
}

void TftSyncAccess::invalidateSessionIfUnauthorized(QObject* owner, std::exception_ptr error) const
{
    runner->run(owner, [repository = repository, error] { repository->invalidateSessionIfUnauthorized(error); }, [] {});
}

LumarokAsyncUIState afterLibraryStored(const LumarokAsyncUIState& state)
{
    // A save failure is recognised by its message key alone, so this relies on the key being the
    // same whatever the error code.
    const bool saveFailure = state.kind() == LumarokAsyncUIState::Kind::Failed
        && state.message() == TftLibrarySaveError(std::error_code()).localizationKey();
    return saveFailure ? LumarokAsyncUIState::idle() : state;
}

} // namespace lumarok
