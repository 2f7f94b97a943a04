#pragma once

// Build sets: named groups of stored builds (used for sets of TFT compositions). The two
// received records fill sparse answers with defaults: "externalId" falls back to "id",
// "gameType" to "tft_comp", "sharePublic" to false.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokRemoteBuild.h"

namespace vedaziv {

// One entry of the list of sets; identity `id`.
struct LumarokRemoteBuildSetSummary {
    std::string id;
    std::string externalId;
    std::string gameType;
    std::string name;
    std::optional<std::string> description;
    bool sharePublic = false;
    std::int64_t buildCount = 0;
    std::optional<std::string> updatedAt;

    const std::string& identity() const { return id; }
    static LumarokRemoteBuildSetSummary fromJson(const json::Json& value);
};

// One set with its builds; identity `id`.
struct LumarokRemoteBuildSet {
    std::string id;
    std::string externalId;
    std::string gameType;
    std::string name;
    std::optional<std::string> description;
    bool sharePublic = false;
    std::optional<std::string> updatedAt;
    std::vector<LumarokRemoteBuild> builds;

    const std::string& identity() const { return id; }
    bool isTftComp() const { return gameType == "tft_comp"; }
    static LumarokRemoteBuildSet fromJson(const json::Json& value);
};

// The body that creates or updates a set.
struct LumarokBuildSetSyncPayload {
    std::string externalId;
    std::string name;
    std::optional<std::string> description; // an empty text is still written
    bool sharePublic = false;
    std::vector<std::string> buildExternalIds;

    json::Json toJson() const;
};

} // namespace vedaziv
