#pragma once

// A share code ("LMKC1.") as long as fits into a number of characters, of builds of one
// champion (Ahri, 103) that hold the most item blocks and items a code may: whole builds,
// the last one with as many blocks as fit. It decodes and imports. Header only.

#include <string>
#include <vector>

#include "app/builds/LeagueBuildRoleDefaults.h"
#include "app/builds/LeagueBuildShareCode.h"

namespace testsupport {

inline lumarok::LeagueChampionBuild longCodeBuild(int index, std::size_t blocks)
{
    lumarok::LeagueChampionBuild build;
    build.id = "0A1B2C3D-0000-4000-8000-" + std::to_string(100000000000 + index);
    build.championId = 103;
    build.championName = "Ahri";
    build.name = "Ahri " + std::to_string(index);
    build.role = vedaziv::PlayerRole::mid;
    build.runePage = lumarok::recommendedRunePage(build.championName, build.role);
    build.itemSet = lumarok::recommendedItemSet(build.championId, build.championName, build.role);
    build.itemSet.blocks.assign(blocks, {});
    for (auto& block : build.itemSet.blocks) {
        block.type = "Block of a long item list";
        for (std::size_t item = 0; item < lumarok::LeagueBuildShareCode::maximumItemsPerBlock; ++item)
            block.items.push_back({std::to_string(3000 + item), 1});
    }
    return build;
}

inline std::string longShareCode(std::size_t length)
{
    using lumarok::LeagueBuildShareCode;
    std::vector<lumarok::LeagueChampionBuild> builds;
    std::string code;
    for (int index = 0;; ++index) {
        builds.push_back(longCodeBuild(index, LeagueBuildShareCode::maximumBlocksPerBuild));
        std::string next = LeagueBuildShareCode::encode(builds, LeagueBuildShareCode::championBuildsPrefix);
        if (next.size() <= length) {
            code = std::move(next);
            continue;
        }
        // The last build with fewer blocks, as many as fit.
        for (std::size_t blocks = LeagueBuildShareCode::maximumBlocksPerBuild - 1; blocks > 0; --blocks) {
            builds.back() = longCodeBuild(index, blocks);
            next = LeagueBuildShareCode::encode(builds, LeagueBuildShareCode::championBuildsPrefix);
            if (next.size() <= length)
                return next;
        }
        return code;
    }
}

} // namespace testsupport
