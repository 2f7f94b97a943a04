/*
 * Turns a composition snapshot into the two things a sync run needs: the build record for the
 * backend and the set of asset keys whose icons go with it. The snapshot is copied into a metadata
 * document that encodes itself to JSON, while the record beside it carries a short item list of
 * its own. Nothing is stored or sent here, so both functions depend on their arguments alone.
 */
#include "app/account/TftCompSyncPayload.h"

#include <algorithm>

#include "VedaZiv/Support/Text.h"
#include "app/account/LeagueBuildSyncPayloads.h"
#include "app/sync/LumarokSyncError.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

using vedaziv::json::Json;

Json TftCompSyncMetadata::Unit::toJson() const
{
    Json out = {{"championKey", championKey}, {"starLevel", starLevel}, {"itemKeys", itemKeys}};
    // Row and column are written together or not at all, so a unit off the board differs from one
    // at row 0, column 0.
    if (position) {
        out["row"] = position->row;
        out["col"] = position->col;
    }
    return out;
}

Json TftCompSyncMetadata::Trait::toJson() const
{
    Json out = Json::object();
    vedaziv::json::putOptional(out, "key", key);
    out["name"] = name;
    return out;
}

Json TftCompSyncMetadata::toJson() const
{
    return {
        {"source", sourceTag},
        {"units", vedaziv::json::encode(units)},
        {"traits", vedaziv::json::encode(traits)},
        {"augments", augments},
        {"notes", notes},
        {"sharePublic", sharePublic},
    };
}

vedaziv::LumarokBuildSyncPayload syncPayload(const TftCompSnapshot& comp, const std::string& patchVersion,
                                             std::optional<bool> sharePublic)
{
    // Trimmed before the cut, so leading blanks don't use up the length; a name of blanks alone
    // ends up empty and throws before anything is built.
    std::string name = prefixOfUserPerceivedCharacters(vedaziv::text::trimmed(comp.name), syncedNameLength);
    if (name.empty())
        throw LumarokSyncError::syncFailed();

    TftCompSyncMetadata metadata;
    std::vector<std::string> itemKeys;
    for (const auto& unit : comp.units) {
        metadata.units.push_back({unit.championKey, unit.starLevel, unit.itemKeys, unit.boardPosition});
        // The record's list drops repeats and stops at the limit, while the metadata above keeps
        // the unit's full list. Units holding [A, B] and [B, C] give A, B, C.
        for (const auto& key : unit.itemKeys)
            if (itemKeys.size() < tftBuildItemKeyCount && std::find(itemKeys.begin(), itemKeys.end(), key) == itemKeys.end())
                itemKeys.push_back(key);
    }
    for (const auto& trait : comp.traits)
        metadata.traits.push_back({trait.key, trait.name});
    metadata.augments = comp.augmentKeys;
    metadata.notes = comp.notes;
    // An explicit false wins over a shared composition; only an absent value falls back to the
    // snapshot.
    metadata.sharePublic = sharePublic.value_or(comp.sharePublic);

    vedaziv::LumarokBuildSyncPayload payload;
    payload.gameType = "tft_comp";
    payload.externalId = comp.id;
    payload.name = std::move(name);
    payload.patchVersion = patchVersion;
    payload.setVersion = comp.setVersion;
    payload.itemKeys = std::move(itemKeys);
    payload.metadata = vedaziv::LumarokJSONValue::objectFields(metadata);
    return payload;
}

std::set<std::string> requiredAssetKeys(const TftCompSnapshot& comp, const std::vector<std::string>& catalogItemKeys)
{
    // The set merges an item that is both worn and in the catalog, and it sorts: "augment:" keys
    // come before "champion:" and "item:" keys.
    std::set<std::string> keys;
    for (const auto& unit : comp.units) {
        if (!unit.championKey.empty())
            keys.insert("champion:" + unit.championKey);
        for (const auto& item : unit.itemKeys)
            if (!item.empty())
                keys.insert("item:" + item);
    }
    for (const auto& augment : comp.augmentKeys)
        if (!augment.empty())
            keys.insert("augment:" + augment);
    for (const auto& item : catalogItemKeys)
        keys.insert("item:" + item);
    return keys;
}

} // namespace lumarok
