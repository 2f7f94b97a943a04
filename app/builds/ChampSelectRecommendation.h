#pragma once

// The local player's pick in champion select and what the application recommends for it:
// the user's first build of the champion (in the store's order), else the role defaults.
// Plain values; forming a recommendation is pure computation.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Analytics/PlayerRole.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/LeagueClient/Models/RunePage.h"
#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

struct ChampSelectPick {
    std::int64_t championId = 0;
    std::string championName; // the Data Dragon key, or "Unknown"
    vedaziv::PlayerRole role = vedaziv::PlayerRole::unknown;

    std::int64_t identity() const { return championId; }
    friend bool operator==(const ChampSelectPick&, const ChampSelectPick&) = default;
};

struct ChampSelectRecommendation {
    ChampSelectPick pick;
    vedaziv::RunePage runePage;
    vedaziv::ItemSet itemSet;
    std::vector<std::int64_t> summonerSpellIds; // two, in display order
    std::optional<std::vector<double>> ultimateCooldowns; // per level, level 1 first

    // `builds`: the champion's builds in the store's order. With builds, the first one's
    // page and set unchanged and the spells of its role; without, the defaults of the
    // pick's champion and role.
    static ChampSelectRecommendation make(const ChampSelectPick& pick, const std::vector<LeagueChampionBuild>& builds,
                                          std::optional<std::vector<double>> ultimateCooldowns);
};

} // namespace lumarok
