#pragma once

// Data Dragon documents (version list, item, champion and summoner-spell documents, all
// "en_US") and the lookups built from them. Plain values: no I/O, no locking.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct DDragonItemGold {
    std::int64_t base = 0;
    std::int64_t total = 0;
    std::int64_t sell = 0;
    std::optional<bool> purchasable;

    static DDragonItemGold fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct DDragonImage {
    std::string full;

    static DDragonImage fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct DDragonItem {
    std::string name;
    DDragonItemGold gold;
    DDragonImage image;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::string> description;
    std::optional<std::vector<std::string>> from;
    std::optional<std::vector<std::string>> into;
    std::optional<std::int64_t> depth;
    std::optional<std::map<std::string, bool>> maps;
    std::optional<bool> inStore;
    std::optional<std::string> requiredAlly;
    std::optional<std::string> requiredChampion;

    static DDragonItem fromJson(const json::Json& value);
    json::Json toJson() const;
};

// "item.json": "data" maps decimal item ids (as text) to items.
struct DDragonItemResponse {
    std::map<std::string, DDragonItem> data;

    static DDragonItemResponse fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct DDragonChampionIndexEntry {
    std::string id;   // the champion key, which also names its image files
    std::string key;  // the numeric champion id as decimal text
    std::string name; // display name

    static DDragonChampionIndexEntry fromJson(const json::Json& value);
    json::Json toJson() const;
};

// "champion.json"; the member names of "data" are not used.
struct DDragonChampionIndexResponse {
    std::map<std::string, DDragonChampionIndexEntry> data;

    static DDragonChampionIndexResponse fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct DDragonSummonerSpell {
    std::string key; // the numeric spell id as decimal text
    std::optional<std::vector<double>> cooldown;

    static DDragonSummonerSpell fromJson(const json::Json& value);
    json::Json toJson() const;
};

// "summoner.json".
struct DDragonSummonerSpellResponse {
    std::map<std::string, DDragonSummonerSpell> data;

    static DDragonSummonerSpellResponse fromJson(const json::Json& value);
    json::Json toJson() const;
};

// Decodes a whole document; malformed JSON or a record of the wrong shape throws
// json::DecodingError.
template <class Document>
Document decodeDDragonDocument(std::string_view bytes)
{
    return json::decode<Document>(json::parse(bytes));
}

struct ItemGoldLookup {
    std::map<std::int64_t, std::int64_t> goldTotalByItemID;

    // The item's total gold; 0 when the id is unknown.
    std::int64_t goldTotal(std::int64_t itemID) const;
};

struct ItemCatalogEntry {
    std::int64_t id = 0;
    std::string name;
    std::int64_t goldBase = 0;
    std::int64_t goldTotal = 0;
    std::int64_t goldSell = 0;
    bool purchasable = false;
    std::string imageFull;
    std::vector<std::string> tags;
    std::vector<std::int64_t> from;
    std::vector<std::int64_t> into;
    std::optional<std::int64_t> depth;
    bool availableOnSummonersRift = true;
    bool visibleInStore = true;
    bool requiresAllyOrChampion = false;

    // Offered by the item pickers: purchasable, on Summoner's Rift, in the store and
    // without an ally or champion requirement.
    bool isShopItem() const;

    friend bool operator==(const ItemCatalogEntry&, const ItemCatalogEntry&) = default;
};

struct ItemCatalog {
    std::map<std::int64_t, ItemCatalogEntry> entriesByID;

    static const ItemCatalog& empty();
    // Every entry, ascending by id.
    std::vector<ItemCatalogEntry> sortedEntries() const;
    std::optional<ItemCatalogEntry> entry(std::int64_t itemID) const;
};

// The gold lookup and the catalog of one item document.
struct DDragonItemData {
    ItemGoldLookup lookup;
    ItemCatalog catalog;

    // Decodes the document and builds both values; nothing when it does not decode.
    // Members whose names are no decimal integer are skipped.
    static std::optional<DDragonItemData> build(std::string_view itemDocumentBytes);
    static DDragonItemData build(const DDragonItemResponse& document);
};

struct DDragonChampionIndex {
    std::map<std::int64_t, std::string> keysByID;
    std::map<std::int64_t, std::string> namesByID;
    std::map<std::string, std::string> aliasesByNormalizedName;

    static const DDragonChampionIndex& empty();
    static DDragonChampionIndex build(const DDragonChampionIndexResponse& document);

    // Lower-cased, without spaces and apostrophes; other punctuation stays.
    static std::string normalizedName(std::string_view name);

    // The key for an id, else for a known name or alias, else the name itself when it is
    // not empty; otherwise nothing.
    std::optional<std::string> championKey(std::optional<std::int64_t> championID, std::string_view name) const;
};

struct RiotDataDragonSnapshot {
    std::string version;
    ItemGoldLookup itemLookup;
    ItemCatalog itemCatalog;
    DDragonChampionIndex championIndex;
};

} // namespace vedaziv
