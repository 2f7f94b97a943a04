#pragma once

// Item sets in their one JSON form: the League client's item-set endpoint, the client's
// "ItemSets.json" file and the application's stored builds all use it. Reading is
// strict: a missing required key or a value of the wrong type fails the whole read.
// Writing leaves absent optional fields out and writes nothing beyond the named keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct ItemEntry {
    std::string id; // the item id as text, never a number
    std::int64_t count = 0;

    static ItemEntry fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const ItemEntry&, const ItemEntry&) = default;
};

struct ItemBlock {
    std::string type;
    std::vector<ItemEntry> items;

    static ItemBlock fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const ItemBlock&, const ItemBlock&) = default;
};

struct PreferredItemSlot {
    std::string id;
    std::int64_t preferredItemSlot = 0;

    static PreferredItemSlot fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const PreferredItemSlot&, const PreferredItemSlot&) = default;
};

struct ItemSet {
    std::string title;
    std::vector<std::int64_t> associatedChampions;
    std::vector<std::int64_t> associatedMaps;
    std::vector<ItemBlock> blocks;
    std::string uid;
    std::int64_t sortrank = 0;
    std::optional<std::string> mode;
    std::optional<std::string> type;
    std::optional<std::string> map;
    std::optional<std::string> startedFrom;
    std::optional<std::vector<PreferredItemSlot>> preferredItemSlots;

    static ItemSet fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const ItemSet&, const ItemSet&) = default;
};

// The top level of "ItemSets.json".
struct ItemSetsFile {
    std::vector<ItemSet> itemSets;

    static ItemSetsFile fromJson(const json::Json& value);
    json::Json toJson() const;
};

// The body of the League client's item-set endpoint.
struct LCUItemSetsCollection {
    std::optional<std::int64_t> accountId;
    std::vector<ItemSet> itemSets;
    std::optional<std::int64_t> timestamp;

    static LCUItemSetsCollection fromJson(const json::Json& value);
    json::Json toJson() const;
};

} // namespace vedaziv
