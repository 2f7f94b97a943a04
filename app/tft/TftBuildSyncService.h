#pragma once

// The upload of compositions to the backend, as the TFT coordinators call it. The
// account's TFT build sync service implements it; until it is there the coordinators hold
// none and treat uploads and remote deletions as with backend sync switched off.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "VedaZiv/Backend/LumarokRemoteBuild.h"
#include "app/tft/TftCompModel.h"

class QObject;

namespace lumarok {

class LeagueItemPriceCatalog;

struct TftBuildSyncResult {
    std::int64_t uploadedAssets = 0;         // icons the backend stored in this sync
    vedaziv::LumarokRemoteBuild syncedComp; // the backend's copy of the composition
};

// Main thread. Each operation returns at once and later calls exactly one of its two
// callbacks on the main thread, unless `owner` was destroyed first (then none).
class TftBuildSyncServiceProtocol {
public:
    using Failure = std::function<void(std::exception_ptr)>;

    virtual ~TftBuildSyncServiceProtocol() = default;

    // Uploads the icons the backend lacks for the patch and the composition as a build
    // of game type "tft_comp", shared as `sharePublic` says (the composition's own flag
    // when none). Fails with LumarokSyncError syncDisabled when `syncEnabled` is false,
    // notAuthenticated without a token, and with the backend client's errors.
    virtual void syncComp(const TftCompSnapshot& comp, LeagueItemPriceCatalog& itemCatalog, bool syncEnabled,
                          std::optional<bool> sharePublic, QObject* owner,
                          std::function<void(TftBuildSyncResult)> onValue, Failure onError) = 0;

    // Deletes the backend's build with that id; an absent or empty id does nothing. Fails
    // like syncComp.
    virtual void deleteRemoteComp(const std::optional<std::string>& remoteBuildId, bool syncEnabled, QObject* owner,
                                  std::function<void()> onDone, Failure onError) = 0;
};

} // namespace lumarok
