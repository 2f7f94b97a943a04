#pragma once

// Reads a team composition from pasted JSON: one composition object, or an array of them
// of which the first is used. Lenient about everything but the name and each unit's
// champion key: missing values take defaults, numbers out of range are held within it.
// Keys not read are ignored; null counts as absent; a value of the wrong JSON type makes
// the text unreadable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Support/Json.h"
#include "app/tft/TftCompModel.h"

namespace lumarok::TftCompJSONImporter {

// The JSON shape that is read.
struct TftCompImportPayload {
    struct Unit {
        std::string championKey;
        std::optional<std::int64_t> starLevel;
        std::optional<std::vector<std::string>> itemKeys;
        std::optional<std::int64_t> row;
        std::optional<std::int64_t> col;
    };
    struct Trait {
        std::optional<std::string> key;
        std::optional<std::string> name;
    };
    std::optional<std::string> externalId;
    std::optional<std::string> remoteBuildId;
    std::optional<std::string> name;
    std::optional<std::string> patchVersion;
    std::optional<std::string> setVersion;
    std::optional<std::vector<Unit>> units;
    std::optional<std::vector<Trait>> traits;
    std::optional<std::vector<std::string>> augments;
    std::optional<std::string> notes;

    // Throws json::DecodingError for a shape that does not fit.
    static TftCompImportPayload fromJson(const vedaziv::json::Json& value);
};

// The composition of the text; TftCompImportError tooLarge for a text longer than
// maximumImportTextLength (nothing is read), invalidJSON (logged) for text that holds
// none, missingName for one without a name. `fallbackPatchVersion` is taken when the text
// names no patch.
TftCompSnapshot importComp(std::string_view text, const std::string& fallbackPatchVersion);
// The composition of a payload; throws TftCompImportError missingName.
TftCompSnapshot makeComp(const TftCompImportPayload& payload, const std::string& fallbackPatchVersion);

} // namespace lumarok::TftCompJSONImporter
