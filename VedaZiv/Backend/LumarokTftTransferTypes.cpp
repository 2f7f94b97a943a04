/*
 * Converts the JSON of a stored TFT composition into value types and writes board positions and
 * trait entries back to JSON. Reading begins at the composition, which decodes its units and,
 * through them, each unit's champion, item slots and board position. The trait list takes a path
 * of its own through a tolerant reader, so an odd trait costs only that trait or one of its texts.
 */
#include "VedaZiv/Backend/LumarokTftTransferTypes.h"

namespace vedaziv {

LumarokTftBoardPosition LumarokTftBoardPosition::fromJson(const json::Json& value)
{
    return {json::required<std::int64_t>(value, "row"), json::required<std::int64_t>(value, "col")};
}

json::Json LumarokTftBoardPosition::toJson() const
{
    return {{"row", row}, {"col", col}};
}

LumarokTftTraitEntry LumarokTftTraitEntry::fromJson(const json::Json& value)
{
    return {json::optional<std::string>(value, "key"), json::optional<std::string>(value, "name")};
}

json::Json LumarokTftTraitEntry::toJson() const
{
    // Begins as an empty object because a default-constructed value would be JSON null.
    json::Json out = json::Json::object();
    json::putOptional(out, "key", key);
    json::putOptional(out, "name", name);
    return out;
}

std::string LumarokTftTraitEntry::displayName() const
{
    if (name && !name->empty())
        return *name;
    if (key && !key->empty())
        return *key;
    return "?";
}

LumarokTftResolvedUnit LumarokTftResolvedUnit::fromJson(const json::Json& value)
{
    LumarokTftResolvedUnit unit;
    unit.championKey = json::required<std::string>(value, "championKey");
    unit.starLevel = json::required<std::int64_t>(value, "starLevel");
    unit.champion = json::optional<LumarokRemoteGameAsset>(value, "champion");
    unit.items = backendjson::requiredAssetSlots(value, "items");
    unit.position = json::optional<LumarokTftBoardPosition>(value, "position");
    return unit;
}

std::vector<LumarokTftTraitEntry> LumarokTftComposition::readTraits(const json::Json* value)
{
    std::vector<LumarokTftTraitEntry> traits;
    if (value == nullptr || !value->is_array())
        return traits;
    // Gives none for a member that is missing or is not a text, so a number under "key" does not
    // cost the entry its name.
    const auto textMember = [](const json::Json& object, const char* key) -> std::optional<std::string> {
        const auto it = object.find(key);
        if (it != object.end() && it->is_string())
            return it->get<std::string>();
        return std::nullopt;
    };
    // For example ["A", {"key": "b"}, 7] gives two entries: the name "A" without a key, then the
    // key "b" without a name.
    for (const auto& element : *value) {
        if (element.is_string())
            traits.push_back({std::nullopt, element.get<std::string>()});
        else if (element.is_object())
            traits.push_back({textMember(element, "key"), textMember(element, "name")});
    }
    return traits;
}

LumarokTftComposition LumarokTftComposition::fromJson(const json::Json& value)
{
    LumarokTftComposition composition;
    const auto& object = json::requireObject(value);
    composition.units = json::valueOr<std::vector<LumarokTftResolvedUnit>>(object, "units", {});
    const auto traits = object.find("traits");
    // A missing list is passed as null, which readTraits answers with no traits.
    composition.traits = readTraits(traits == object.end() ? nullptr : &*traits);
    composition.augments = json::valueOr<std::vector<LumarokRemoteGameAsset>>(object, "augments", {});
    composition.notes = json::optional<std::string>(object, "notes");
    return composition;
}

} // namespace vedaziv
