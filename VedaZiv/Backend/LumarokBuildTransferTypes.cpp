/*
 * Converts builds and their assets between C++ records and the backend's JSON. The toJson methods
 * start with the fixed fields, add optional ones only when set, and encode lists and maps even
 * when empty. The fromJson methods read field by field and throw on the first one that does not
 * fit. Asset lists go through the backendjson helpers, which keep empty slots and name the failing
 * key.
 */
#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"

namespace vedaziv {

std::string_view toString(LumarokBuildGameType type)
{
    // Any value but tftComp gives "lol_item", so a further game type needs its own branch here as
    // well as an entry in allLumarokBuildGameTypes.
    return type == LumarokBuildGameType::tftComp ? "tft_comp" : "lol_item";
}

std::optional<LumarokBuildGameType> lumarokBuildGameTypeFromString(std::string_view text)
{
    // Compares with the output of toString, so each spelling is kept in one place and both
    // directions agree.
    for (const auto type : allLumarokBuildGameTypes) {
        if (toString(type) == text)
            return type;
    }
    return std::nullopt;
}

LumarokAccountProfile LumarokAccountProfile::fromJson(const json::Json& value)
{
    return {json::required<std::string>(value, "email")};
}

json::Json LumarokEmbeddedItemAsset::toJson() const
{
    json::Json out = {{"key", key}, {"content", content}, {"mimeType", mimeType}};
    json::putOptional(out, "label", label);
    out["metadata"] = json::encode(metadata);
    return out;
}

json::Json LumarokBuildSyncPayload::toJson() const
{
    json::Json out = {{"gameType", gameType}, {"externalId", externalId}, {"name", name}, {"patchVersion", patchVersion}};
    json::putOptional(out, "setVersion", setVersion);
    json::putOptional(out, "championKey", championKey);
    out["itemKeys"] = json::encode(itemKeys);
    out["metadata"] = json::encode(metadata);
    out["items"] = json::encode(items);
    return out;
}

json::Json LumarokGameAssetUpload::toJson() const
{
    json::Json out = {{"type", type}, {"key", key}, {"content", content}, {"mimeType", mimeType}};
    json::putOptional(out, "label", label);
    out["metadata"] = json::encode(metadata);
    return out;
}

LumarokRemoteGameAsset LumarokRemoteGameAsset::fromJson(const json::Json& value)
{
    LumarokRemoteGameAsset asset;
    asset.id = json::required<std::string>(value, "id");
    asset.type = json::required<std::string>(value, "type");
    asset.key = json::required<std::string>(value, "key");
    asset.patchVersion = json::required<std::string>(value, "patchVersion");
    asset.label = json::optional<std::string>(value, "label");
    asset.mimeType = json::optional<std::string>(value, "mimeType");
    asset.byteSize = json::optional<std::int64_t>(value, "byteSize");
    asset.contentHash = json::optional<std::string>(value, "contentHash");
    asset.metadata = json::optional<LumarokJSONObject>(value, "metadata");
    asset.url = json::optional<std::string>(value, "url");
    asset.updatedAt = json::optional<std::string>(value, "updatedAt");
    return asset;
}

LumarokRemoteItemBlock LumarokRemoteItemBlock::fromJson(const json::Json& value)
{
    LumarokRemoteItemBlock block;
    block.type = json::required<std::string>(value, "type");
    block.items = backendjson::requiredAssetSlots(value, "items");
    return block;
}

namespace backendjson {

LumarokAssetSlots decodeAssetSlots(const json::Json& value)
{
    if (!value.is_array())
        json::detail::throwTypeMismatch("array", value);
    LumarokAssetSlots slots;
    slots.reserve(value.size());
    for (const auto& entry : value) {
        // A null still takes up a position: [a, null, b] gives three slots with the second empty,
        // so the later assets keep their index.
        if (entry.is_null())
            slots.emplace_back(std::nullopt);
        else
            slots.emplace_back(json::decode<LumarokRemoteGameAsset>(entry));
    }
    return slots;
}

// Missing and null both give nothing, while an empty array gives an empty list; callers can tell
// the two apart.
std::optional<LumarokAssetSlots> optionalAssetSlots(const json::Json& object, std::string_view key)
{
    const auto& obj = json::requireObject(object);
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    try {
        return decodeAssetSlots(*it);
    } catch (const json::DecodingError& error) {
        // Puts the key in front of the message, as the error from inside the array does not know
        // which member it was in.
        throw json::DecodingError(std::string(key) + ": " + error.what());
    }
}

LumarokAssetSlots requiredAssetSlots(const json::Json& object, std::string_view key)
{
    auto slots = optionalAssetSlots(object, key);
    // Reached for a null member as well as a missing one; an empty array passes.
    if (!slots)
        throw json::DecodingError("Pflichtfeld fehlt: " + std::string(key));
    return std::move(*slots);
}

} // namespace backendjson

} // namespace vedaziv

vedaziv::LumarokBuildGameType vedaziv::json::Decoder<vedaziv::LumarokBuildGameType>::decode(const Json& value)
{
    // A value that is not a string already fails in the string decoder; the check below handles
    // strings that name no known type.
    const auto type = lumarokBuildGameTypeFromString(Decoder<std::string>::decode(value));
    if (!type)
        throw DecodingError("Unbekannter Build-Typ: " + value.dump());
    return *type;
}
