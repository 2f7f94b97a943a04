/*
 * Runs one League sync from start to finish. It gathers the asset keys the builds and the catalog
 * call for, asks the tracker which of them are still missing for the patch, downloads those icons
 * and uploads them as one batch. Only then does it turn the builds into payloads, send them and
 * count what the backend lists. Icons that cannot be had are skipped and retried by a later run,
 * whereas an error in a payload or a backend request ends the run. Icons recorded before such an
 * error stay recorded, so a repeated run does not upload them again.
 */
#include "app/account/LumarokBuildSyncService.h"

#include <algorithm>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "VedaZiv/Support/Log.h"
#include "app/account/LeagueBuildSyncPayloads.h"
#include "app/sync/LumarokSyncError.h"

namespace lumarok {

using vedaziv::LumarokJSONValue;

namespace {

constexpr const char* latestPatch = "latest";
constexpr const char* pngType = "image/png";

std::shared_ptr<const LumarokBuildSyncRepository> repositoryOrDefault(
    std::shared_ptr<const LumarokBuildSyncRepository> repository)
{
    return repository ? std::move(repository) : std::make_shared<const LumarokBuildSyncRepository>();
}

} // namespace

std::string leaguePatchVersion(const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog)
{
    // A catalog with an empty version counts as having none, so the patch text is never empty.
    return catalog && !catalog->version.empty() ? catalog->version : std::string(latestPatch);
}

std::optional<std::pair<std::string, std::string>> splitAssetKey(const std::string& key)
{
    const auto colon = key.find(':');
    // "item:1001" gives "item" and "1001", and "a:b:c" gives "a" and "b:c". ":1001" and "item:"
    // give nothing, because one side would be empty.
    if (colon == std::string::npos || colon == 0 || colon + 1 == key.size())
        return std::nullopt;
    return std::pair{key.substr(0, colon), key.substr(colon + 1)};
}

LeagueChampionAssetFacts leagueChampionAssetFacts(const std::string& championKey, const std::string& patchVersion,
                                                  const vedaziv::DDragonChampionIndex& index)
{
    // The index is keyed by champion id, so looking up a champion key means scanning its values.
    // The comparison is exact, including upper and lower case.
    const auto match = std::find_if(index.keysByID.begin(), index.keysByID.end(),
                                    [&](const auto& entry) { return entry.second == championKey; });
    if (match == index.keysByID.end())
        return {championKey, {{"key", LumarokJSONValue::string(championKey)}}};
    // The label starts as the champion key and is replaced below only if the index has a non-empty
    // name for the id.
    LeagueChampionAssetFacts facts{championKey,
                                   {{"id", LumarokJSONValue::int_(match->first)},
                                    {"key", LumarokJSONValue::string(championKey)},
                                    {"patchVersion", LumarokJSONValue::string(patchVersion)}}};
    if (const auto name = index.namesByID.find(match->first); name != index.namesByID.end() && !name->second.empty()) {
        facts.label = name->second;
        facts.metadata.emplace("name", LumarokJSONValue::string(name->second));
    }
    return facts;
}

void throwIfCancelled(const vedaziv::CancelToken& cancel)
{
    if (cancel.isCancelled())
        throw vedaziv::CancelledError();
}

// The service's own tracker answers which keys are missing, while the uploader's tracker records
// new ones. Both must use the same defaults, or the next run would not see what this one recorded.
LumarokBuildSyncService::LumarokBuildSyncService(std::shared_ptr<const LumarokBuildSyncRepository> repository,
                                                 UserDefaults* defaults,
                                                 std::shared_ptr<const vedaziv::http::Session> session)
    : repository_(repositoryOrDefault(std::move(repository)))
    , assetTracker_(defaults ? *defaults : UserDefaults::standard())
    , assetUploader_(BuildAssetSyncTracker(defaults ? *defaults : UserDefaults::standard()))
    , iconLoader_(std::move(session))
{
}

LumarokBuildSyncCounts LumarokBuildSyncService::syncBuilds(const std::vector<LocalBuildSnapshot>& localBuilds,
                                                           const std::vector<LeagueChampionBuild>& customBuilds,
                                                           const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog,
                                                           bool syncEnabled, const vedaziv::CancelToken& cancel) const
{
    if (!syncEnabled)
        throw LumarokSyncError::syncDisabled();
    const std::string patch = leaguePatchVersion(catalog);
    // Made before the icon downloads, so a run without a login fails at once instead of after
    // fetching icons it could not send.
    const auto client = repository_->makeClient();

    const auto missing = assetTracker_.missingKeys(patch, collectAssetKeys(localBuilds, customBuilds, catalog));
    std::vector<vedaziv::LumarokGameAssetUpload> assets;
    std::set<std::string> builtKeys;
    for (const auto& key : missing) { // a std::set: ascending string order
        auto asset = makeAssetUpload(key, patch, catalog, cancel);
        // The icon loader reports a cancelled download as a missing icon, so the token has to be
        // checked here. Without this the loop would walk through the remaining keys as if each
        // icon had failed.
        throwIfCancelled(cancel);
        // A key without an asset stays out of builtKeys and is therefore not recorded, which makes
        // it missing again in the next run.
        if (asset) {
            assets.push_back(std::move(*asset));
            builtKeys.insert(key);
        }
    }
    const std::int64_t assetCount = assetUploader_.upload(assets, builtKeys, patch, client, cancel);

    // Without a catalog the map is empty, and the application's builds are sent without a champion
    // key.
    const auto championKeys = catalog ? catalog->championIndex.keysByID : std::map<std::int64_t, std::string>();
    std::vector<vedaziv::LumarokBuildSyncPayload> payloads;
    payloads.reserve(localBuilds.size() + customBuilds.size());
    // The empty list means that no item assets are embedded; icons have already travelled in the
    // separate upload above.
    for (const auto& snapshot : localBuilds)
        payloads.push_back(makeItemSetPayload(snapshot, patch, {}));
    // All payloads are built before the first build is sent, so one that throws keeps every build
    // of this run back. Icons uploaded above remain on record.
    for (const auto& build : customBuilds)
        payloads.push_back(makeCustomBuildPayload(build, patch, championKeys));

    const auto synced = client.syncBuilds(payloads, cancel);
    const auto listed = repository_->makeClient().listBuilds(std::string("lol_item"), 100, cancel);

    const auto syncedCount = static_cast<std::int64_t>(synced.size());
    vedaziv::log::logger("quillmore.Lumarok", "BuildSync")
        ->info("Build-Sync abgeschlossen: {} Assets, {} Builds", assetCount, syncedCount);
    return {assetCount, syncedCount, static_cast<std::int64_t>(listed.size())};
}

std::set<std::string> LumarokBuildSyncService::collectAssetKeys(
    const std::vector<LocalBuildSnapshot>& localBuilds, const std::vector<LeagueChampionBuild>& customBuilds,
    const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog)
{
    // The set removes repeats: item 1001 used by two builds and present in the catalog yields a
    // single "item:1001", hence one download.
    std::set<std::string> keys;
    for (const auto& snapshot : localBuilds) {
        for (const auto id : snapshot.allItemIds)
            keys.insert("item:" + std::to_string(id));
        if (snapshot.championKey)
            keys.insert("champion:" + *snapshot.championKey);
    }
    for (const auto& build : customBuilds) {
        for (const auto id : referencedItemIds(build.itemSet))
            keys.insert("item:" + std::to_string(id));
        // An application build knows its champion only by id, and the key has to come from the
        // catalog. Snapshots above bring their key along.
        if (catalog) {
            const auto& championKeys = catalog->championIndex.keysByID;
            if (const auto key = championKeys.find(build.championId); key != championKeys.end())
                keys.insert("champion:" + key->second);
        }
    }
    if (catalog)
        for (const auto& [id, entry] : catalog->itemCatalog.entriesByID)
            keys.insert("item:" + std::to_string(id));
    return keys;
}

std::optional<vedaziv::LumarokGameAssetUpload> LumarokBuildSyncService::makeAssetUpload(
    const std::string& key, const std::string& patchVersion,
    const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog, const vedaziv::CancelToken& cancel) const
{
    const auto parts = splitAssetKey(key);
    // Without a catalog each key ends here, so such a run uploads and records no icons but still
    // sends its builds.
    if (!parts || !catalog)
        return std::nullopt;
    const auto& [kind, value] = *parts;

    if (kind == "item") {
        const auto id = vedaziv::json::parseDecimal(value);
        // "item:0" and "item:-1" split correctly but are refused here, before any download.
        if (!id || *id < 1)
            return std::nullopt;
        const auto url = vedaziv::RiotDataDragonURLBuilder::itemIconURL(catalog->version, *id);
        if (!url)
            return std::nullopt;
        auto content = iconLoader_.loadIcon(*url, cancel);
        if (!content)
            return std::nullopt;
        vedaziv::LumarokGameAssetUpload asset{"item", value, std::move(*content), pngType, std::nullopt, {}};
        // A build can refer to an item the catalog lacks. If its icon loads, it is still uploaded,
        // with a label such as "Item 1001" and only the id as metadata.
        if (const auto entry = catalog->itemCatalog.entry(*id)) {
            asset.label = entry->name;
            asset.metadata = GameAssetSyncUploader::leagueItemMetadata(*entry, patchVersion);
        } else {
            asset.label = "Item " + std::to_string(*id);
            asset.metadata = {{"id", LumarokJSONValue::int_(*id)}};
        }
        return asset;
    }

    if (kind == "champion") {
        const auto url = vedaziv::RiotDataDragonURLBuilder::championSquareURL(catalog->version, value);
        if (!url)
            return std::nullopt;
        // The icon is fetched before the label and metadata are worked out, since without an icon
        // there is nothing to describe.
        auto content = iconLoader_.loadIcon(*url, cancel);
        if (!content)
            return std::nullopt;
        auto facts = leagueChampionAssetFacts(value, patchVersion, catalog->championIndex);
        return vedaziv::LumarokGameAssetUpload{"champion", value, std::move(*content), pngType, std::move(facts.label),
                                               std::move(facts.metadata)};
    }
    return std::nullopt;
}

} // namespace lumarok
