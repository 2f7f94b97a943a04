#pragma once

// What the build library asks of the build sync service: upload the League client's item
// sets and the user's builds with the icons they need, and count what happened. The
// service of the account subsystem implements it.

#include <cstdint>
#include <optional>
#include <vector>

#include "VedaZiv/StaticData/DDragonModels.h"
#include "VedaZiv/Support/Cancellation.h"
#include "app/sync/LocalBuildSnapshot.h"
#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

struct LumarokBuildSyncCounts {
    std::int64_t assetsUploaded = 0;
    std::int64_t buildsSynced = 0;   // builds the backend's sync call returned
    std::int64_t remoteBuilds = 0;   // "lol_item" builds listed after the upload
};

class LumarokBuildSyncServiceProtocol {
public:
    virtual ~LumarokBuildSyncServiceProtocol() = default;
    // Blocking; runs on the BackgroundRunner. `catalog`: the Data Dragon snapshot the
    // screens show, if one is loaded. Throws LumarokSyncError syncDisabled when the flag
    // is false, notAuthenticated without a session token, and passes backend errors
    // (RiotError) on.
    virtual LumarokBuildSyncCounts syncBuilds(const std::vector<LocalBuildSnapshot>& localBuilds,
                                              const std::vector<LeagueChampionBuild>& customBuilds,
                                              const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog,
                                              bool syncEnabled, const vedaziv::CancelToken& cancel) const = 0;
};

} // namespace lumarok
