#pragma once

// Sends prepared game assets (icons) to the backend and records their keys as uploaded
// for the patch; builds the metadata objects that travel with each asset.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokSyncAPIClient.h"
#include "VedaZiv/StaticData/DDragonModels.h"
#include "app/account/BuildAssetSyncTracker.h"

namespace lumarok {

class GameAssetSyncUploader {
public:
    explicit GameAssetSyncUploader(BuildAssetSyncTracker assetTracker = BuildAssetSyncTracker())
        : assetTracker_(assetTracker)
    {
    }

    // Sends the assets (batches of 50) and records `keys` for the patch; returns the count
    // the backend reports. No assets: nothing is sent or recorded, 0. A failing request
    // passes through and records nothing, not even for batches already accepted. Blocks:
    // run it on the BackgroundRunner.
    std::int64_t upload(const std::vector<vedaziv::LumarokGameAssetUpload>& assets, const std::set<std::string>& keys,
                        const std::string& patchVersion, const vedaziv::LumarokSyncAPIClient& client,
                        const vedaziv::CancelToken& cancel = {}) const;

    // "id", "name", "patchVersion", "gold" {"base", "total", "sell", "purchasable"},
    // "image" {"full"}, "tags", "from", "into" and "depth" (null when the catalog has none).
    static vedaziv::LumarokJSONObject leagueItemMetadata(const vedaziv::ItemCatalogEntry& item,
                                                         const std::string& patchVersion);
    // "key", "patchVersion", "game": "tft", and "name" only when a non-empty name is given.
    static vedaziv::LumarokJSONObject tftChampionMetadata(const std::string& key, const std::optional<std::string>& name,
                                                          const std::string& patchVersion);
    // "key", "name" (even when empty), "patchVersion", "game": "tft".
    static vedaziv::LumarokJSONObject tftAssetMetadata(const std::string& key, const std::string& name,
                                                       const std::string& patchVersion);

    const BuildAssetSyncTracker& assetTracker() const { return assetTracker_; }

private:
    BuildAssetSyncTracker assetTracker_;
};

} // namespace lumarok
