/*
 * Converts rune pages and the rune inventory between JSON and structs, one reader and one writer
 * per type. A page must carry its name, both style ids and its perk ids, while the remaining
 * fields may be absent. An inventory holds pages and settings as nested records, both optional.
 */
#include "VedaZiv/LeagueClient/Models/RunePage.h"

namespace vedaziv {

using json::Json;
using json::optional;
using json::required;

RunePage RunePage::fromJson(const Json& value)
{
    // The values fill the members by position, in declaration order. Exchanging two neighbours of
    // one type, such as primaryStyleId and subStyleId, would still compile and silently swap their
    // contents.
    return {optional<std::int64_t>(value, "id"),
            required<std::string>(value, "name"),
            required<std::int64_t>(value, "primaryStyleId"),
            required<std::int64_t>(value, "subStyleId"),
            required<std::vector<std::int64_t>>(value, "selectedPerkIds"),
            optional<bool>(value, "isActive"),
            optional<bool>(value, "isDeletable"),
            optional<bool>(value, "isEditable"),
            optional<bool>(value, "current")};
}

Json RunePage::toJson() const
{
    Json out = {{"name", name},
                {"primaryStyleId", primaryStyleId},
                {"subStyleId", subStyleId},
                {"selectedPerkIds", json::encode(selectedPerkIds)}};
    json::putOptional(out, "id", id);
    json::putOptional(out, "isActive", isActive);
    json::putOptional(out, "isDeletable", isDeletable);
    json::putOptional(out, "isEditable", isEditable);
    json::putOptional(out, "current", current);
    return out;
}

RuneInventorySettings RuneInventorySettings::fromJson(const Json& value)
{
    return {optional<bool>(value, "isCustomPageDisabled"), optional<bool>(value, "isDeletable"),
            optional<bool>(value, "isEditable")};
}

Json RuneInventorySettings::toJson() const
{
    // Starting from an empty object makes settings without any field write as {}; a
    // default-constructed Json would be null.
    Json out = Json::object();
    json::putOptional(out, "isCustomPageDisabled", isCustomPageDisabled);
    json::putOptional(out, "isDeletable", isDeletable);
    json::putOptional(out, "isEditable", isEditable);
    return out;
}

RuneInventory RuneInventory::fromJson(const Json& value)
{
    return {optional<std::vector<RunePage>>(value, "pages"), optional<RuneInventorySettings>(value, "settings")};
}

Json RuneInventory::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "pages", pages);
    json::putOptional(out, "settings", settings);
    return out;
}

} // namespace vedaziv
