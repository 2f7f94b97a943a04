/*
 * Builds one stored build from the backend's JSON object, field by field. Identifier, external id,
 * name and patch version are required, so a failure there throws and no partly filled record gets
 * out; the other fields fall back to a default or stay absent.
 */
#include "VedaZiv/Backend/LumarokRemoteBuild.h"

namespace vedaziv {

LumarokRemoteBuild LumarokRemoteBuild::fromJson(const json::Json& value)
{
    LumarokRemoteBuild build;
    build.id = json::required<std::string>(value, "id");
    build.gameType = json::valueOr<std::string>(value, "gameType", "lol_item");
    build.externalId = json::required<std::string>(value, "externalId");
    build.name = json::required<std::string>(value, "name");
    build.championKey = json::optional<std::string>(value, "championKey");
    build.patchVersion = json::required<std::string>(value, "patchVersion");
    build.setVersion = json::optional<std::string>(value, "setVersion");
    // A missing list gives an empty vector here, whereas itemBlocks below stays nullopt, so only
    // there can a caller tell absent from empty.
    build.itemKeys = json::valueOr<std::vector<std::string>>(value, "itemKeys", {});
    build.items = backendjson::optionalAssetSlots(value, "items");
    build.itemBlocks = json::optional<std::vector<LumarokRemoteItemBlock>>(value, "itemBlocks");
    build.champion = json::optional<LumarokRemoteGameAsset>(value, "champion");
    build.composition = json::optional<LumarokTftComposition>(value, "composition");
    build.metadata = json::optional<LumarokJSONObject>(value, "metadata");
    build.updatedAt = json::optional<std::string>(value, "updatedAt");
    return build;
}

} // namespace vedaziv
