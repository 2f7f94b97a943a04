/*
 * Translates Data Dragon's item, champion and summoner-spell documents between JSON and plain
 * structs, then turns the item and champion documents into tables for lookup by number or name.
 * The decoded structs stay close to the JSON and keep absent members absent; defaults are applied
 * only when the tables are built. Ids arrive as text and are parsed at that point, and entries
 * whose id is not a number are skipped. The finished tables are then read through the lookup
 * methods.
 */
#include "VedaZiv/StaticData/DDragonModels.h"

#include <algorithm>

#include "VedaZiv/Support/Text.h"

namespace vedaziv {

using json::Json;

// The three prices are required, while purchasable may be missing; DDragonItemData::build decides
// what a missing value means.
DDragonItemGold DDragonItemGold::fromJson(const Json& value)
{
    DDragonItemGold gold;
    gold.base = json::required<std::int64_t>(value, "base");
    gold.total = json::required<std::int64_t>(value, "total");
    gold.sell = json::required<std::int64_t>(value, "sell");
    gold.purchasable = json::optional<bool>(value, "purchasable");
    return gold;
}

Json DDragonItemGold::toJson() const
{
    // Member names must match those in fromJson, or an encoded value could not be read back. The
    // same holds for the other pairs below.
    Json out{{"base", base}, {"total", total}, {"sell", sell}};
    json::putOptional(out, "purchasable", purchasable);
    return out;
}

DDragonImage DDragonImage::fromJson(const Json& value)
{
    return {json::required<std::string>(value, "full")};
}

Json DDragonImage::toJson() const
{
    return Json{{"full", full}};
}

// Name, gold and image are required of every item. The rest stays optional because the defaults
// differ by member: later, a missing inStore counts as true but a missing purchasable as false.
DDragonItem DDragonItem::fromJson(const Json& value)
{
    DDragonItem item;
    item.name = json::required<std::string>(value, "name");
    item.gold = json::required<DDragonItemGold>(value, "gold");
    item.image = json::required<DDragonImage>(value, "image");
    item.tags = json::optional<std::vector<std::string>>(value, "tags");
    item.description = json::optional<std::string>(value, "description");
    item.from = json::optional<std::vector<std::string>>(value, "from");
    item.into = json::optional<std::vector<std::string>>(value, "into");
    item.depth = json::optional<std::int64_t>(value, "depth");
    item.maps = json::optional<std::map<std::string, bool>>(value, "maps");
    item.inStore = json::optional<bool>(value, "inStore");
    item.requiredAlly = json::optional<std::string>(value, "requiredAlly");
    item.requiredChampion = json::optional<std::string>(value, "requiredChampion");
    return item;
}

Json DDragonItem::toJson() const
{
    Json out{{"name", name}, {"gold", gold.toJson()}, {"image", image.toJson()}};
    json::putOptional(out, "tags", tags);
    json::putOptional(out, "description", description);
    json::putOptional(out, "from", from);
    json::putOptional(out, "into", into);
    json::putOptional(out, "depth", depth);
    json::putOptional(out, "maps", maps);
    json::putOptional(out, "inStore", inStore);
    json::putOptional(out, "requiredAlly", requiredAlly);
    json::putOptional(out, "requiredChampion", requiredChampion);
    return out;
}

DDragonItemResponse DDragonItemResponse::fromJson(const Json& value)
{
    return {json::required<std::map<std::string, DDragonItem>>(value, "data")};
}

Json DDragonItemResponse::toJson() const
{
    return Json{{"data", json::encode(data)}};
}

// Here id is the champion's text key and key is its number written as text: Data Dragon lists
// Wukong with id "MonkeyKing" and key "62".
DDragonChampionIndexEntry DDragonChampionIndexEntry::fromJson(const Json& value)
{
    return {json::required<std::string>(value, "id"), json::required<std::string>(value, "key"),
            json::required<std::string>(value, "name")};
}

Json DDragonChampionIndexEntry::toJson() const
{
    return Json{{"id", id}, {"key", key}, {"name", name}};
}

DDragonChampionIndexResponse DDragonChampionIndexResponse::fromJson(const Json& value)
{
    return {json::required<std::map<std::string, DDragonChampionIndexEntry>>(value, "data")};
}

Json DDragonChampionIndexResponse::toJson() const
{
    return Json{{"data", json::encode(data)}};
}

// The key is the spell's number as text. The cooldown list may be absent, and
// ChampionAbilityCatalog passes over such spells.
DDragonSummonerSpell DDragonSummonerSpell::fromJson(const Json& value)
{
    return {json::required<std::string>(value, "key"), json::optional<std::vector<double>>(value, "cooldown")};
}

Json DDragonSummonerSpell::toJson() const
{
    Json out{{"key", key}};
    json::putOptional(out, "cooldown", cooldown);
    return out;
}

DDragonSummonerSpellResponse DDragonSummonerSpellResponse::fromJson(const Json& value)
{
    return {json::required<std::map<std::string, DDragonSummonerSpell>>(value, "data")};
}

Json DDragonSummonerSpellResponse::toJson() const
{
    return Json{{"data", json::encode(data)}};
}

// An unknown item counts as 0 gold, so the result does not tell it apart from an item whose total
// is 0. Use ItemCatalog::entry to check whether an item exists.
std::int64_t ItemGoldLookup::goldTotal(std::int64_t itemID) const
{
    const auto it = goldTotalByItemID.find(itemID);
    return it == goldTotalByItemID.end() ? 0 : it->second;
}

bool ItemCatalogEntry::isShopItem() const
{
    return purchasable && availableOnSummonersRift && visibleInStore && !requiresAllyOrChampion;
}

const ItemCatalog& ItemCatalog::empty()
{
    // One shared instance, created on first use and kept until the program ends, so callers may
    // hold the reference.
    static const ItemCatalog instance;
    return instance;
}

std::vector<ItemCatalogEntry> ItemCatalog::sortedEntries() const
{
    std::vector<ItemCatalogEntry> result;
    result.reserve(entriesByID.size());
    for (const auto& [id, entry] : entriesByID)
        result.push_back(entry);
    return result; // the map is ordered by id
}

// Returns a copy, which stays usable even if the catalogue is destroyed.
std::optional<ItemCatalogEntry> ItemCatalog::entry(std::int64_t itemID) const
{
    const auto it = entriesByID.find(itemID);
    if (it == entriesByID.end())
        return std::nullopt;
    return it->second;
}

namespace {

// Keeps order and duplicates but drops texts that are not decimal numbers: "1001", "x", "3006"
// gives 1001 and 3006. An absent list gives an empty one.
std::vector<std::int64_t> parseIDs(const std::optional<std::vector<std::string>>& texts)
{
    std::vector<std::int64_t> ids;
    if (!texts)
        return ids;
    for (const auto& text : *texts)
        if (const auto id = json::parseDecimal(text))
            ids.push_back(*id);
    return ids;
}

bool isNonEmpty(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

} // namespace

// Only a decoding failure becomes an empty result; other exceptions pass through to the caller.
std::optional<DDragonItemData> DDragonItemData::build(std::string_view itemDocumentBytes)
{
    try {
        return build(decodeDDragonDocument<DDragonItemResponse>(itemDocumentBytes));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

// One pass fills both the gold lookup and the catalogue, so the two hold the same ids. Items that
// cannot be bought are kept as well; isShopItem does the filtering later.
DDragonItemData DDragonItemData::build(const DDragonItemResponse& document)
{
    DDragonItemData result;
    for (const auto& [memberName, item] : document.data) {
        const auto id = json::parseDecimal(memberName);
        if (!id)
            continue;
        result.lookup.goldTotalByItemID[*id] = item.gold.total;

        ItemCatalogEntry entry;
        entry.id = *id;
        entry.name = item.name;
        entry.goldBase = item.gold.base;
        entry.goldTotal = item.gold.total;
        entry.goldSell = item.gold.sell;
        entry.purchasable = item.gold.purchasable.value_or(false);
        entry.imageFull = item.image.full;
        entry.tags = item.tags.value_or(std::vector<std::string>{});
        entry.from = parseIDs(item.from);
        entry.into = parseIDs(item.into);
        entry.depth = item.depth;
        // An item counts as available unless its map table says otherwise: "11" set to false makes
        // it unavailable, while a table that lists only "12" leaves this true.
        entry.availableOnSummonersRift = true;
        if (item.maps) {
            const auto rift = item.maps->find("11");
            if (rift != item.maps->end())
                entry.availableOnSummonersRift = rift->second;
        }
        entry.visibleInStore = item.inStore.value_or(true);
        // An empty requirement text is treated like an absent one, so it does not keep the item
        // out of the shop.
        entry.requiresAllyOrChampion = isNonEmpty(item.requiredAlly) || isNonEmpty(item.requiredChampion);
        result.catalog.entriesByID[*id] = std::move(entry);
    }
    return result;
}

const DDragonChampionIndex& DDragonChampionIndex::empty()
{
    static const DDragonChampionIndex instance;
    return instance;
}

DDragonChampionIndex DDragonChampionIndex::build(const DDragonChampionIndexResponse& document)
{
    DDragonChampionIndex index;
    for (const auto& [memberName, entry] : document.data) {
        const auto id = json::parseDecimal(entry.key);
        // Champion numbers start at 1 here; zero and negative keys are left out of all three
        // tables.
        if (!id || *id < 1)
            continue;
        index.keysByID[*id] = entry.id;
        index.namesByID[*id] = entry.name;
        // Both spellings lead to the same text key, so "monkeyking" and "wukong" each find
        // "MonkeyKing". If two entries share a normalised name, the one visited last wins.
        index.aliasesByNormalizedName[normalizedName(entry.id)] = entry.id;
        index.aliasesByNormalizedName[normalizedName(entry.name)] = entry.id;
    }
    return index;
}

// Used both for storing and for looking up, so the two sides must keep the same rule. "Kai'Sa"
// becomes "kaisa" and "Lee Sin" becomes "leesin"; other punctuation stays, so "Dr. Mundo" becomes
// "dr.mundo".
std::string DDragonChampionIndex::normalizedName(std::string_view name)
{
    std::string result = text::lowercased(name);
    std::erase_if(result, [](char c) { return c == ' ' || c == '\''; });
    return result;
}

std::optional<std::string> DDragonChampionIndex::championKey(std::optional<std::int64_t> championID,
                                                             std::string_view name) const
{
    // The number takes precedence over the name. A number missing from the index is no failure;
    // the search goes on with the name.
    if (championID) {
        const auto it = keysByID.find(*championID);
        if (it != keysByID.end())
            return it->second;
    }
    const auto alias = aliasesByNormalizedName.find(normalizedName(name));
    if (alias != aliasesByNormalizedName.end())
        return alias->second;
    // An unknown name is returned unchanged, so a result does not prove that the index knows the
    // champion. Nothing comes back only when both the number and the name lead nowhere and the
    // name is empty.
    if (!name.empty())
        return std::string(name);
    return std::nullopt;
}

} // namespace vedaziv
