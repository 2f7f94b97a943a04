#pragma once

// Rune pages in their one JSON form (the League client's endpoints and the application's
// stored builds) and the client's rune inventory. Reading is strict; writing leaves
// absent optional fields out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct RunePage {
    std::optional<std::int64_t> id; // assigned by the client; absent on a new page
    std::string name;
    std::int64_t primaryStyleId = 0;
    std::int64_t subStyleId = 0;
    std::vector<std::int64_t> selectedPerkIds;
    std::optional<bool> isActive;
    std::optional<bool> isDeletable;
    std::optional<bool> isEditable;
    std::optional<bool> current;

    static RunePage fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const RunePage&, const RunePage&) = default;
};

struct RuneInventorySettings {
    std::optional<bool> isCustomPageDisabled;
    std::optional<bool> isDeletable;
    std::optional<bool> isEditable;

    static RuneInventorySettings fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct RuneInventory {
    std::optional<std::vector<RunePage>> pages;
    std::optional<RuneInventorySettings> settings;

    static RuneInventory fromJson(const json::Json& value);
    json::Json toJson() const;
};

} // namespace vedaziv
