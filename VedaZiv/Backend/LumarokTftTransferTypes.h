#pragma once

// The resolved TFT composition inside a stored TFT build.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"

namespace vedaziv {

struct LumarokTftBoardPosition {
    std::int64_t row = 0;
    std::int64_t col = 0;

    static LumarokTftBoardPosition fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const LumarokTftBoardPosition&, const LumarokTftBoardPosition&) = default;
};

struct LumarokTftTraitEntry {
    std::optional<std::string> key;
    std::optional<std::string> name;

    static LumarokTftTraitEntry fromJson(const json::Json& value);
    json::Json toJson() const;
    // The name, else the key, else "?" (an empty text counts as missing).
    std::string displayName() const;
    friend bool operator==(const LumarokTftTraitEntry&, const LumarokTftTraitEntry&) = default;
};

// One unit; identity `championKey`.
struct LumarokTftResolvedUnit {
    std::string championKey;
    std::int64_t starLevel = 0;
    std::optional<LumarokRemoteGameAsset> champion;
    LumarokAssetSlots items;
    std::optional<LumarokTftBoardPosition> position;

    const std::string& identity() const { return championKey; }
    static LumarokTftResolvedUnit fromJson(const json::Json& value);
};

struct LumarokTftComposition {
    std::vector<LumarokTftResolvedUnit> units;
    std::vector<LumarokTftTraitEntry> traits;
    std::vector<LumarokRemoteGameAsset> augments;
    std::optional<std::string> notes;

    static LumarokTftComposition fromJson(const json::Json& value);
    // The tolerant reading of a trait list: texts become names, objects give their
    // "key" and "name" texts, anything else is skipped; a value that is not a list gives
    // no traits. Never fails.
    static std::vector<LumarokTftTraitEntry> readTraits(const json::Json* value);
};

} // namespace vedaziv
