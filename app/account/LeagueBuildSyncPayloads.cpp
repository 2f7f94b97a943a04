/*
 * Turns the two kinds of League build into the same payload type. Both paths copy the item set's
 * blocks, maps and sort rank into a metadata struct, convert that struct to JSON fields, and put a
 * short list of item ids, as decimal text, beside it. The source tag in the metadata is what tells
 * the two kinds apart, since the game type is the same. Application builds are checked and trimmed
 * here, while item set snapshots are taken as they come.
 */
#include "app/account/LeagueBuildSyncPayloads.h"

#include <algorithm>

#include "VedaZiv/Support/Text.h"
#include "app/sync/LumarokSyncError.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

using vedaziv::json::Json;

namespace {

std::vector<SyncedItemBlock> blocksOf(const vedaziv::ItemSet& itemSet)
{
    std::vector<SyncedItemBlock> blocks;
    blocks.reserve(itemSet.blocks.size());
    for (const auto& block : itemSet.blocks)
        blocks.push_back(SyncedItemBlock::from(block));
    return blocks;
}

// Takes at most the first `count` ids and keeps their order. For ids 3006 and 1001, a count of 1
// gives "3006"; a count of 5 gives both, because the limit is clamped to the list's size.
std::vector<std::string> decimalTexts(const std::vector<std::int64_t>& ids, std::size_t count)
{
    std::vector<std::string> texts;
    for (std::size_t index = 0; index < std::min(count, ids.size()); ++index)
        texts.push_back(std::to_string(ids[index]));
    return texts;
}

} // namespace

SyncedItemBlock SyncedItemBlock::from(const vedaziv::ItemBlock& block)
{
    SyncedItemBlock synced{block.type, {}};
    for (const auto& entry : block.items)
        if (const auto id = vedaziv::json::parseDecimal(entry.id))
            synced.itemIds.push_back(*id);
    return synced;
}

Json SyncedItemBlock::toJson() const
{
    return {{"type", type}, {"itemIds", itemIds}};
}

Json CustomBuildMetadata::toJson() const
{
    return {
        {"source", sourceTag},
        {"championId", championId},
        {"championName", championName},
        {"role", role},
        {"isActiveForChampion", isActiveForChampion},
        {"runePage", runePage.toJson()},
        {"allReferencedItemIds", allReferencedItemIds},
        {"itemBlocks", vedaziv::json::encode(itemBlocks)},
        {"associatedMaps", associatedMaps},
        {"sortrank", sortrank},
    };
}

Json BuildMetadata::toJson() const
{
    return {
        {"source", sourceTag},
        {"allReferencedItemIds", allReferencedItemIds},
        {"itemBlocks", vedaziv::json::encode(itemBlocks)},
        {"associatedMaps", associatedMaps},
        {"sortrank", sortrank},
    };
}

vedaziv::LumarokBuildSyncPayload makeCustomBuildPayload(const LeagueChampionBuild& build,
                                                        const std::string& patchVersion,
                                                        const std::map<std::int64_t, std::string>& championKeysByID)
{
    std::string externalId = sanitizedExternalId(build.id);
    if (externalId.empty())
        throw LumarokSyncError::syncFailed();
    // Trimming comes before the cut so that leading blanks do not use up the limit: three spaces
    // followed by 120 letters keep all 120 letters. A name made only of blanks ends up empty and
    // is refused below.
    std::string name = prefixOfUserPerceivedCharacters(vedaziv::text::trimmed(build.name), syncedNameLength);
    if (name.empty())
        throw LumarokSyncError::syncFailed();

    const auto referenced = referencedItemIds(build.itemSet);
    CustomBuildMetadata metadata;
    metadata.championId = build.championId;
    metadata.championName = build.championName;
    metadata.role = std::string(build.role.rawValue());
    metadata.isActiveForChampion = build.isActiveForChampion;
    metadata.runePage = build.runePage;
    metadata.allReferencedItemIds = referenced;
    metadata.itemBlocks = blocksOf(build.itemSet);
    metadata.associatedMaps = build.itemSet.associatedMaps;
    metadata.sortrank = build.itemSet.sortrank;

    vedaziv::LumarokBuildSyncPayload payload;
    payload.gameType = "lol_item";
    payload.externalId = std::move(externalId);
    payload.name = std::move(name);
    payload.patchVersion = patchVersion;
    // A champion missing from the map does not stop the build. The payload goes out without a
    // champion key, and the metadata still carries the id and name.
    if (const auto key = championKeysByID.find(build.championId); key != championKeysByID.end())
        payload.championKey = key->second;
    // Only the leading ids become item keys; the complete list travels in the metadata as
    // allReferencedItemIds.
    payload.itemKeys = decimalTexts(referenced, LocalBuildSnapshot::keyItemCount);
    payload.metadata = vedaziv::LumarokJSONValue::objectFields(metadata);
    return payload;
}

vedaziv::LumarokBuildSyncPayload makeItemSetPayload(const LocalBuildSnapshot& snapshot, const std::string& patchVersion,
                                                    const std::vector<vedaziv::LumarokEmbeddedItemAsset>& items)
{
    BuildMetadata metadata;
    metadata.allReferencedItemIds = snapshot.allItemIds;
    metadata.itemBlocks = blocksOf(snapshot.itemSet);
    metadata.associatedMaps = snapshot.itemSet.associatedMaps;
    metadata.sortrank = snapshot.itemSet.sortrank;

    vedaziv::LumarokBuildSyncPayload payload;
    payload.gameType = "lol_item";
    payload.externalId = snapshot.externalId;
    payload.name = snapshot.name;
    payload.patchVersion = patchVersion;
    payload.championKey = snapshot.championKey;
    // Passing the list's own size means no cut here. These are the snapshot's itemIds, a separate
    // list from the allItemIds placed in the metadata.
    payload.itemKeys = decimalTexts(snapshot.itemIds, snapshot.itemIds.size());
    payload.metadata = vedaziv::LumarokJSONValue::objectFields(metadata);
    // Asset keys are compared as text with the decimal item keys. With item keys "1001" and
    // "3006", assets keyed "3006" and "9999" leave only the first. An empty asset list simply
    // embeds nothing.
    for (const auto& item : items)
        if (std::find(payload.itemKeys.begin(), payload.itemKeys.end(), item.key) != payload.itemKeys.end())
            payload.items.push_back(item);
    return payload;
}

} // namespace lumarok
