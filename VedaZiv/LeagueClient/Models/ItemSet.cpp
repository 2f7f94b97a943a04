/*
 * Maps item sets and their two wrappers, ItemSetsFile and LCUItemSetsCollection, to and from JSON.
 * Reading runs from the wrapper down through ItemSet and ItemBlock to ItemEntry, and a failure at
 * a lower level ends the read of the whole document. Writing always emits the required keys, even
 * for empty vectors, because the matching fromJson insists on them.
 */
#include "VedaZiv/LeagueClient/Models/ItemSet.h"

namespace vedaziv {

using json::Json;
using json::optional;
using json::required;

ItemEntry ItemEntry::fromJson(const Json& value)
{
    return {required<std::string>(value, "id"), required<std::int64_t>(value, "count")};
}

Json ItemEntry::toJson() const
{
    // A braced list of pairs that each begin with a string becomes a JSON object, not an array.
    return {{"id", id}, {"count", count}};
}

ItemBlock ItemBlock::fromJson(const Json& value)
{
    return {required<std::string>(value, "type"), required<std::vector<ItemEntry>>(value, "items")};
}

Json ItemBlock::toJson() const
{
    return {{"type", type}, {"items", json::encode(items)}};
}

PreferredItemSlot PreferredItemSlot::fromJson(const Json& value)
{
    return {required<std::string>(value, "id"), required<std::int64_t>(value, "preferredItemSlot")};
}

Json PreferredItemSlot::toJson() const
{
    return {{"id", id}, {"preferredItemSlot", preferredItemSlot}};
}

ItemSet ItemSet::fromJson(const Json& value)
{
    // Values are matched to members by position, so this list must follow the header's order.
    // mode, type, map and startedFrom are neighbours of one type, and a swap among them would
    // compile unnoticed.
    return {required<std::string>(value, "title"),
            required<std::vector<std::int64_t>>(value, "associatedChampions"),
            required<std::vector<std::int64_t>>(value, "associatedMaps"),
            required<std::vector<ItemBlock>>(value, "blocks"),
            required<std::string>(value, "uid"),
            required<std::int64_t>(value, "sortrank"),
            optional<std::string>(value, "mode"),
            optional<std::string>(value, "type"),
            optional<std::string>(value, "map"),
            optional<std::string>(value, "startedFrom"),
            optional<std::vector<PreferredItemSlot>>(value, "preferredItemSlots")};
}

Json ItemSet::toJson() const
{
    Json out = {{"title", title},
                {"associatedChampions", json::encode(associatedChampions)},
                {"associatedMaps", json::encode(associatedMaps)},
                {"blocks", json::encode(blocks)},
                {"uid", uid},
                {"sortrank", sortrank}};
    json::putOptional(out, "mode", mode);
    json::putOptional(out, "type", type);
    json::putOptional(out, "map", map);
    json::putOptional(out, "startedFrom", startedFrom);
    json::putOptional(out, "preferredItemSlots", preferredItemSlots);
    return out;
}

ItemSetsFile ItemSetsFile::fromJson(const Json& value)
{
    // Keys other than itemSets are not kept, so a collection read through this type loses its
    // accountId and timestamp when written back.
    return {required<std::vector<ItemSet>>(value, "itemSets")};
}

Json ItemSetsFile::toJson() const
{
    return {{"itemSets", json::encode(itemSets)}};
}

LCUItemSetsCollection LCUItemSetsCollection::fromJson(const Json& value)
{
    // Only itemSets is required here: an object without accountId and timestamp is accepted, but
    // one without itemSets fails.
    return {optional<std::int64_t>(value, "accountId"), required<std::vector<ItemSet>>(value, "itemSets"),
            optional<std::int64_t>(value, "timestamp")};
}

Json LCUItemSetsCollection::toJson() const
{
    Json out = {{"itemSets", json::encode(itemSets)}};
    json::putOptional(out, "accountId", accountId);
    json::putOptional(out, "timestamp", timestamp);
    return out;
}

} // namespace vedaziv
