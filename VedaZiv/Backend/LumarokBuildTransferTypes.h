#pragma once

// Records exchanged with the backend about builds and the game assets (icons) they use.
// Received records decode strictly: a required field must be present, non-null and of its
// type; an optional one may be missing or null but not of another type. Sent records
// leave absent optional fields out and always write lists and maps.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Backend/LumarokJSONValue.h"
#include "VedaZiv/Support/Json.h"

namespace vedaziv {

enum class LumarokBuildGameType { lolItem, tftComp };

inline constexpr std::array<LumarokBuildGameType, 2> allLumarokBuildGameTypes{
    LumarokBuildGameType::lolItem, LumarokBuildGameType::tftComp};

std::string_view toString(LumarokBuildGameType type);
// Exact, case-sensitive; any other text gives nothing.
std::optional<LumarokBuildGameType> lumarokBuildGameTypeFromString(std::string_view text);

} // namespace vedaziv

template <>
struct vedaziv::json::Decoder<vedaziv::LumarokBuildGameType> {
    static vedaziv::LumarokBuildGameType decode(const Json& value);
};

namespace vedaziv {

// Encodes the game type as its text.
inline void to_json(json::Json& out, LumarokBuildGameType type)
{
    out = std::string(toString(type));
}

// The signed-in account.
struct LumarokAccountProfile {
    std::string email;

    static LumarokAccountProfile fromJson(const json::Json& value);
};

// One item icon sent along with a build.
struct LumarokEmbeddedItemAsset {
    std::string key;
    std::string content;
    std::string mimeType;
    std::optional<std::string> label;
    LumarokJSONObject metadata;

    json::Json toJson() const;
};

// One build as it is sent for storage.
struct LumarokBuildSyncPayload {
    std::string gameType;
    std::string externalId;
    std::string name;
    std::string patchVersion;
    std::optional<std::string> setVersion;
    std::optional<std::string> championKey;
    std::vector<std::string> itemKeys;
    LumarokJSONObject metadata;
    std::vector<LumarokEmbeddedItemAsset> items;

    json::Json toJson() const;
};

// One asset for the backend's asset store. `content` holds the bytes as text (Base64 for
// images), `mimeType` their media type.
struct LumarokGameAssetUpload {
    std::string type;
    std::string key;
    std::string content;
    std::string mimeType;
    std::optional<std::string> label;
    LumarokJSONObject metadata;

    json::Json toJson() const;
};

// An asset as the backend stores it; identity `id`.
struct LumarokRemoteGameAsset {
    std::string id;
    std::string type;
    std::string key;
    std::string patchVersion;
    std::optional<std::string> label;
    std::optional<std::string> mimeType;
    std::optional<std::int64_t> byteSize;
    std::optional<std::string> contentHash;
    std::optional<LumarokJSONObject> metadata;
    std::optional<std::string> url;
    std::optional<std::string> updatedAt;

    static LumarokRemoteGameAsset fromJson(const json::Json& value);
};

// A list of assets in which a null entry is an empty slot that keeps its place.
using LumarokAssetSlots = std::vector<std::optional<LumarokRemoteGameAsset>>;

// One item block of a stored League build.
struct LumarokRemoteItemBlock {
    std::string type;
    LumarokAssetSlots items;

    static LumarokRemoteItemBlock fromJson(const json::Json& value);
};

namespace backendjson {
// Reads a JSON array whose entries are assets or null.
LumarokAssetSlots decodeAssetSlots(const json::Json& value);
// The member under key as asset slots: required, or absent when missing or null.
LumarokAssetSlots requiredAssetSlots(const json::Json& object, std::string_view key);
std::optional<LumarokAssetSlots> optionalAssetSlots(const json::Json& object, std::string_view key);
} // namespace backendjson

} // namespace vedaziv
