/*
 * Sends a batch of prepared icons and, once the backend has accepted them, writes their keys to
 * the upload record that later runs consult. The static builders turn catalog data into the
 * metadata object stored in each asset; they touch no state, so a caller can use them while it is
 * still assembling the batch. The upload itself relies on the caller to pair assets and keys
 * correctly.
 */
#include "app/account/GameAssetSyncUploader.h"

#include "VedaZiv/Support/Log.h"

namespace lumarok {

using vedaziv::LumarokJSONObject;
using vedaziv::LumarokJSONValue;

std::int64_t GameAssetSyncUploader::upload(const std::vector<vedaziv::LumarokGameAssetUpload>& assets,
                                           const std::set<std::string>& keys, const std::string& patchVersion,
                                           const vedaziv::LumarokSyncAPIClient& client,
                                           const vedaziv::CancelToken& cancel) const
{
    if (assets.empty())
        return 0;
    // This must come before the recording: it throws on failure, and a key recorded too early
    // would count as present for the rest of the patch, so its icon would not be offered again.
    const std::int64_t count = client.uploadGameAssets(patchVersion, assets, cancel);
    // The keys are recorded as given, without a comparison with the assets. Pass only keys whose
    // asset is in the batch; a key whose icon could not be built has to stay out so that a later
    // run retries it.
    assetTracker_.markSynced(patchVersion, keys);
    vedaziv::log::logger("quillmore.Lumarok", "GameAssetSyncUploader")
        ->info("{} Assets hochgeladen (Patch {})", count, patchVersion);
    return count;
}

namespace {

// An empty list becomes an empty array, not null, so "from" and "into" keep their type for items
// without a recipe.
LumarokJSONValue integers(const std::vector<std::int64_t>& values)
{
    LumarokJSONValue::Array out;
    out.reserve(values.size());
    for (const auto value : values)
        out.push_back(LumarokJSONValue::int_(value));
    return LumarokJSONValue::array(std::move(out));
}

} // namespace

LumarokJSONObject GameAssetSyncUploader::leagueItemMetadata(const vedaziv::ItemCatalogEntry& item,
                                                            const std::string& patchVersion)
{
    LumarokJSONValue::Array tags;
    for (const auto& tag : item.tags)
        tags.push_back(LumarokJSONValue::string(tag));
    // All nine keys are written for each item. A missing depth becomes null instead of dropping
    // the key, which lets a reader tell "no depth known" from a changed format.
    return {
        {"id", LumarokJSONValue::int_(item.id)},
        {"name", LumarokJSONValue::string(item.name)},
        {"patchVersion", LumarokJSONValue::string(patchVersion)},
        {"gold", LumarokJSONValue::object({{"base", LumarokJSONValue::int_(item.goldBase)},
                                           {"total", LumarokJSONValue::int_(item.goldTotal)},
                                           {"sell", LumarokJSONValue::int_(item.goldSell)},
                                           {"purchasable", LumarokJSONValue::bool_(item.purchasable)}})},
        {"image", LumarokJSONValue::object({{"full", LumarokJSONValue::string(item.imageFull)}})},
        {"tags", LumarokJSONValue::array(std::move(tags))},
        {"from", integers(item.from)},
        {"into", integers(item.into)},
        {"depth", item.depth ? LumarokJSONValue::int_(*item.depth) : LumarokJSONValue::null()},
    };
}

LumarokJSONObject GameAssetSyncUploader::tftChampionMetadata(const std::string& key,
                                                             const std::optional<std::string>& name,
                                                             const std::string& patchVersion)
{
    LumarokJSONObject metadata{
        {"key", LumarokJSONValue::string(key)},
        {"patchVersion", LumarokJSONValue::string(patchVersion)},
        {"game", LumarokJSONValue::string("tft")},
    };
    // A missing name and an empty one are treated alike: the key is left out, so a reader finds
    // either a usable name or none.
    if (name && !name->empty())
        metadata.emplace("name", LumarokJSONValue::string(*name));
    return metadata;
}

LumarokJSONObject GameAssetSyncUploader::tftAssetMetadata(const std::string& key, const std::string& name,
                                                          const std::string& patchVersion)
{
    return {
        {"key", LumarokJSONValue::string(key)},
        {"name", LumarokJSONValue::string(name)},
        {"patchVersion", LumarokJSONValue::string(patchVersion)},
        {"game", LumarokJSONValue::string("tft")},
    };
}

} // namespace lumarok
