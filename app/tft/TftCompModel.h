#pragma once

// The TFT library's values: compositions with their units and traits, the user's local
// sets of compositions, a set received through a share link and the summary of the active
// set; their stored JSON form; and the names shown for compositions and units.
//
// Plain values. The JSON keys are the field names. Required fields must be present and
// non-null; absent optionals are left out when writing. A set reads tolerantly: missing
// "comps", "remoteSetId" or "sharePublic" take an empty list, none and false.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QMap>
#include <QString>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {
struct LumarokRemoteBuild;
struct LumarokRemoteBuildSet;
} // namespace vedaziv

namespace lumarok {

// A unit's cell: row 0...3, column 0...6.
struct TftBoardPosition {
    std::int64_t row = 0;
    std::int64_t col = 0;

    friend bool operator==(const TftBoardPosition&, const TftBoardPosition&) = default;
    static TftBoardPosition fromJson(const vedaziv::json::Json& value);
    vedaziv::json::Json toJson() const;
};

// One unit; identity `championKey`.
struct TftCompUnitSnapshot {
    std::string championKey;
    std::int64_t starLevel = 1;
    std::vector<std::string> itemKeys;
    std::optional<std::string> championIconURL; // as delivered with a backend build
    std::vector<std::string> itemIconURLs;
    std::optional<TftBoardPosition> boardPosition;

    const std::string& identity() const { return championKey; }
    friend bool operator==(const TftCompUnitSnapshot&, const TftCompUnitSnapshot&) = default;
    static TftCompUnitSnapshot fromJson(const vedaziv::json::Json& value);
    vedaziv::json::Json toJson() const;
};

// One trait; identity `key`, else `name`.
struct TftTraitSnapshot {
    std::optional<std::string> key;
    std::string name;

    const std::string& identity() const { return key ? *key : name; }
    friend bool operator==(const TftTraitSnapshot&, const TftTraitSnapshot&) = default;
    static TftTraitSnapshot fromJson(const vedaziv::json::Json& value);
    vedaziv::json::Json toJson() const;
};

// One team composition; identity `id`.
struct TftCompSnapshot {
    std::string id;
    std::optional<std::string> remoteBuildId;
    std::string name;
    std::string patchVersion;
    std::optional<std::string> setVersion;
    std::vector<TftCompUnitSnapshot> units;
    std::vector<TftTraitSnapshot> traits;
    std::vector<std::string> augmentKeys;
    std::string notes;
    bool sharePublic = false;

    const std::string& identity() const { return id; }
    friend bool operator==(const TftCompSnapshot&, const TftCompSnapshot&) = default;
    // Strict: every field but `remoteBuildId` and `setVersion` is required.
    static TftCompSnapshot fromJson(const vedaziv::json::Json& value);
    vedaziv::json::Json toJson() const;

    // The backend's build as a local composition; none unless it is a "tft_comp". Never fails.
    static std::optional<TftCompSnapshot> fromRemoteBuild(const vedaziv::LumarokRemoteBuild& remote);
    // The local composition with the backend's fields of the answer to its upload: id
    // (when the answer's externalId is not empty), build id, patch, set version (when
    // given) and the sharing flag of its metadata (when a boolean). Throws
    // TftCompLimitError when one of the answer's id, build id or versions passes its bound.
    static TftCompSnapshot mergingRemoteBuild(const vedaziv::LumarokRemoteBuild& remote, const TftCompSnapshot& local);
};

// A local set of compositions; identity `id`.
struct TftLocalSet {
    std::string id;
    std::string name;
    std::vector<TftCompSnapshot> comps;
    std::optional<std::string> remoteSetId;
    bool sharePublic = false;

    const std::string& identity() const { return id; }
    friend bool operator==(const TftLocalSet&, const TftLocalSet&) = default;
    // Tolerant about missing keys; a present value of the wrong type (a composition that
    // does not decode included) fails the whole set.
    static TftLocalSet fromJson(const vedaziv::json::Json& value);
    // As fromJson, but a composition that does not decode is left out and counted in
    // `skippedComps`; the rest of the set loads.
    static TftLocalSet fromJsonSkippingComps(const vedaziv::json::Json& value, std::size_t& skippedComps);
    vedaziv::json::Json toJson() const;
};

// A set as a share link delivers it; identity `id`.
struct TftCompSetSnapshot {
    std::string id;
    std::optional<std::string> remoteSetId;
    std::string name;
    std::vector<TftCompSnapshot> comps;

    const std::string& identity() const { return id; }
    friend bool operator==(const TftCompSetSnapshot&, const TftCompSetSnapshot&) = default;
    static TftCompSetSnapshot fromJson(const vedaziv::json::Json& value);
    vedaziv::json::Json toJson() const;

    // The backend's set: its externalId (else its id) as id, its builds that are TFT
    // compositions as comps. Never fails.
    static TftCompSetSnapshot fromRemoteSet(const vedaziv::LumarokRemoteBuildSet& remote);
};

// The summary of the active set kept beside the sets.
struct TftActiveSetInfo {
    std::string id;
    std::string name;
    std::int64_t compCount = 0;

    friend bool operator==(const TftActiveSetInfo&, const TftActiveSetInfo&) = default;
    static TftActiveSetInfo fromJson(const vedaziv::json::Json& value);
    vedaziv::json::Json toJson() const;
};

// --- Names ---

// The text shown for a unit: a non-blank known name, else the key without its "TFT<n>_"
// prefix, "_" as spaces and a space before an upper-case letter that follows a
// lower-case letter or digit; "?" for a blank key. Pure.
std::string championDisplayName(std::string_view championKey, const std::optional<std::string>& knownName);

// Whether the League client's team planner gave this name: it starts with "Team Planner"
// and contains "TFT" or ", ".
bool isTeamPlannerDefaultName(std::string_view name);

// The first four units' names joined by ", ", with "…" when there are more;
// "tft.comp.unnamed" for none. Names come from the display-name table when it has the key.
std::string compSummaryTitle(const std::vector<TftCompUnitSnapshot>& units, const QMap<QString, QString>& displayNames,
                             const QString& localeIdentifier);
// With the shared champion catalog's names, in the application's language. Main thread.
std::string compSummaryTitle(const std::vector<TftCompUnitSnapshot>& units);

// The composition's trimmed name, or its summary title when that is blank or a team
// planner default. Main thread.
std::string compDisplayName(const TftCompSnapshot& comp);

// The name of a composition read from a team-planner code, in the application's language.
std::string teamPlannerDefaultName(const std::optional<std::string>& setLabel);
std::string teamPlannerDefaultName(const std::optional<std::string>& setLabel, const QString& localeIdentifier);

// Full Unicode lower case (QString::toLower), as names are compared.
std::string lowercasedName(std::string_view name);

// The trimmed base name ("Comp" when blank), or the first of "<name> (2)", "<name> (3)",
// ... whose lower-cased form is not among the taken (lower-cased) names; a name with its
// suffix keeps the name's bound (tftCompNameLimit), the base cut to make room for it.
std::string uniqueName(std::string_view baseName, const std::set<std::string>& takenLowercased);
// uniqueName against the trimmed names of the set's other compositions (those whose id
// differs from excludedId).
std::string uniqueCompName(std::string_view name, std::string_view excludedId, const TftLocalSet& set);

} // namespace lumarok

template <>
struct std::hash<lumarok::TftBoardPosition> {
    std::size_t operator()(const lumarok::TftBoardPosition& position) const
    {
        const std::size_t row = std::hash<std::int64_t>()(position.row);
        return row ^ (std::hash<std::int64_t>()(position.col) + 0x9e3779b97f4a7c15ULL + (row << 6) + (row >> 2));
    }
};
