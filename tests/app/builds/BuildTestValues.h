#pragma once

// Small builds and fixed stamps for the build library's tests.

#include <string>

#include "app/builds/LeagueBuildRoleDefaults.h"
#include "app/builds/LeagueChampionBuild.h"

namespace buildtests {

inline lumarok::LeagueChampionBuild build(std::string id, std::int64_t championId, double createdAt,
                                          bool active = false,
                                          vedaziv::PlayerRole role = vedaziv::PlayerRole::top)
{
    lumarok::LeagueChampionBuild value;
    value.id = std::move(id);
    value.championId = championId;
    value.championName = "Aatrox";
    value.name = "Build " + value.id;
    value.role = role;
    value.runePage = lumarok::recommendedRunePage(value.championName, role);
    value.itemSet = lumarok::recommendedItemSet(championId, value.championName, role);
    value.isActiveForChampion = active;
    value.createdAt = {createdAt};
    return value;
}

// Ids "ID-1", "ID-2", ... and a fixed time, so new builds are exact.
struct CountingStamp {
    int next = 0;
    lumarok::Instant time{755555123.25};

    lumarok::NewBuildStamp stamp()
    {
        return {[this] { return "0A1B2C3D-0000-4000-8000-00000000000" + std::to_string(++next); },
                [this] { return time; }};
    }
};

} // namespace buildtests
