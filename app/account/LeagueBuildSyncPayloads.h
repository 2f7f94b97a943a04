#pragma once

// How the League builds travel to the backend: the application's champion builds and the
// League client's item sets, both as builds of game type "lol_item" whose metadata
// carries what the backend needs to rebuild them. The metadata is free-form JSON for the
// backend, so its keys and value types are the contract.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/Support/Json.h"
#include "app/sync/LocalBuildSnapshot.h"
#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

// One item block as the metadata carries it: every entry id that reads as a decimal
// integer, in entry order, zero, negative ids and repeats included.
struct SyncedItemBlock {
    std::string type;
    std::vector<std::int64_t> itemIds;

    static SyncedItemBlock from(const vedaziv::ItemBlock& block);
    vedaziv::json::Json toJson() const;
};

// The metadata of an application build. Every key is always written.
struct CustomBuildMetadata {
    static constexpr const char* sourceTag = "lumarok_custom_build";

    std::int64_t championId = 0;
    std::string championName;
    std::string role; // "top", "jungle", "mid", "adc", "support", "unknown"
    bool isActiveForChampion = false;
    vedaziv::RunePage runePage;
    std::vector<std::int64_t> allReferencedItemIds;
    std::vector<SyncedItemBlock> itemBlocks;
    std::vector<std::int64_t> associatedMaps;
    std::int64_t sortrank = 0;

    vedaziv::json::Json toJson() const;
};

// The metadata of an item set of the League client. Every key is always written.
struct BuildMetadata {
    static constexpr const char* sourceTag = "lcu_itemset";

    std::vector<std::int64_t> allReferencedItemIds;
    std::vector<SyncedItemBlock> itemBlocks;
    std::vector<std::int64_t> associatedMaps;
    std::int64_t sortrank = 0;

    vedaziv::json::Json toJson() const;
};

// Names sent to the backend are cut after this many user-perceived characters.
inline constexpr std::size_t syncedNameLength = 120;

// The payload of an application build. Throws LumarokSyncError::syncFailed when its id
// cleans to nothing or its trimmed name is empty; a metadata conversion error passes on.
vedaziv::LumarokBuildSyncPayload makeCustomBuildPayload(const LeagueChampionBuild& build,
                                                        const std::string& patchVersion,
                                                        const std::map<std::int64_t, std::string>& championKeysByID);

// The payload of an item set: its name and id as they stand, and those of the embedded
// assets whose key is one of the item keys, in the order given.
vedaziv::LumarokBuildSyncPayload makeItemSetPayload(const LocalBuildSnapshot& snapshot, const std::string& patchVersion,
                                                    const std::vector<vedaziv::LumarokEmbeddedItemAsset>& items);

} // namespace lumarok
