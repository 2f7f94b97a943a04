#pragma once

// One champion build of the user's library: a rune page and an item set in the League
// client's own shapes, for one champion and one lane. A plain value; its JSON record is
// the element of the library file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "VedaZiv/Analytics/PlayerRole.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/LeagueClient/Models/RunePage.h"
#include "VedaZiv/Support/Json.h"
#include "app/core/models/Instant.h"

namespace lumarok {

struct LeagueChampionBuild {
    std::string id;
    std::int64_t championId = 0;
    std::string championName;
    std::string name;
    vedaziv::PlayerRole role = vedaziv::PlayerRole::unknown;
    vedaziv::RunePage runePage;
    vedaziv::ItemSet itemSet;
    bool isActiveForChampion = false;
    Instant createdAt;

    friend bool operator==(const LeagueChampionBuild&, const LeagueChampionBuild&) = default;

    // Exactly the nine keys; every one is required, "role" must be one of the six raw
    // values and "createdAt" a number (seconds since 2001-01-01 UTC). Throws
    // vedaziv::json::DecodingError.
    static LeagueChampionBuild fromJson(const vedaziv::json::Json& value);
    // Throws EncodingError (app/core/models/MatchSummary.h) for a `createdAt` that is
    // not finite.
    vedaziv::json::Json toJson() const;
};

// Where a new build takes its id and its creation time. The application uses a random
// UUID and the wall clock; tests pass fixed ones.
struct NewBuildStamp {
    std::function<std::string()> newId;
    std::function<Instant()> now;

    static NewBuildStamp system();
};

// A random UUID in its 36-character upper-case hyphenated form.
std::string newBuildId();

// "lumarok-<role>-<championId>", the uid of an item set the application writes; with a
// build id, "-" and its first eight characters follow.
std::string buildItemSetUid(vedaziv::PlayerRole role, std::int64_t championId);
std::string buildItemSetUid(vedaziv::PlayerRole role, std::int64_t championId, std::string_view buildId);

// Gives an item set the fields of every set the application writes: the uid, mode
// "any", type "custom", map "any", started from "blank" and an empty (present) list of
// preferred item slots. Title, champions, maps, blocks and sort rank stay.
void stampLumarokItemSet(vedaziv::ItemSet& itemSet, std::string uid);

// The first `count` characters (code points) of UTF-8 text; the whole text when shorter.
std::string utf8Prefix(std::string_view text, std::size_t count);

} // namespace lumarok
