#pragma once

// A TFT composition as it travels to the backend: a build of game type "tft_comp" whose
// metadata is the TftCompSyncMetadata document; and the game assets (icons) the
// composition needs, as keys "champion:<key>", "item:<key>" and "augment:<key>".

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"
#include "VedaZiv/Support/Json.h"
#include "app/tft/TftCompModel.h"

namespace lumarok {

// Only ever encoded; the backend's answer is read through its metadata map.
struct TftCompSyncMetadata {
    static constexpr const char* sourceTag = "lumarok_client";

    struct Unit {
        std::string championKey;
        std::int64_t starLevel = 1;
        std::vector<std::string> itemKeys;
        std::optional<TftBoardPosition> position; // "row" and "col", left out when absent

        vedaziv::json::Json toJson() const;
    };
    struct Trait {
        std::optional<std::string> key; // left out when absent
        std::string name;

        vedaziv::json::Json toJson() const;
    };

    std::vector<Unit> units;
    std::vector<Trait> traits;
    std::vector<std::string> augments;
    std::string notes;
    bool sharePublic = false;

    vedaziv::json::Json toJson() const;
};

// The build record carries at most this many item keys.
inline constexpr std::size_t tftBuildItemKeyCount = 7;

// The upload of a composition: its trimmed name cut after 120 user-perceived characters
// (an empty one throws LumarokSyncError::syncFailed), shared as `sharePublic` says or
// else as the composition is; the record's item keys are the first seven distinct ones
// of the units in first-seen order. Local values go unchanged.
vedaziv::LumarokBuildSyncPayload syncPayload(const TftCompSnapshot& comp, const std::string& patchVersion,
                                             std::optional<bool> sharePublic = std::nullopt);

// The asset keys of the composition's champions, items and augments (empty keys left
// out) and of every key of the TFT item catalog (`catalogItemKeys`).
std::set<std::string> requiredAssetKeys(const TftCompSnapshot& comp, const std::vector<std::string>& catalogItemKeys);

} // namespace lumarok
