#pragma once

// One build as the backend stores and returns it: a League item build ("lol_item") or a
// TFT composition ("tft_comp").

#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"
#include "VedaZiv/Backend/LumarokTftTransferTypes.h"

namespace vedaziv {

struct LumarokRemoteBuild {
    std::string id;
    std::string gameType = "lol_item"; // missing or null in the answer gives "lol_item"
    std::string externalId;
    std::string name;
    std::optional<std::string> championKey;
    std::string patchVersion;
    std::optional<std::string> setVersion;
    std::vector<std::string> itemKeys;
    std::optional<LumarokAssetSlots> items;              // absent stays absent
    std::optional<std::vector<LumarokRemoteItemBlock>> itemBlocks;
    std::optional<LumarokRemoteGameAsset> champion;
    std::optional<LumarokTftComposition> composition;
    std::optional<LumarokJSONObject> metadata;           // absent differs from empty
    std::optional<std::string> updatedAt;

    const std::string& identity() const { return id; }
    bool isTftComp() const { return gameType == "tft_comp"; }
    bool isLolItem() const { return gameType == "lol_item"; }

    static LumarokRemoteBuild fromJson(const json::Json& value);
};

} // namespace vedaziv
