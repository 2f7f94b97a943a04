/*
 * Takes the first stored build's rune page and item set, or asks the role defaults when the list
 * is empty, then derives the summoner spells from the role that supplied them.
 */
#include "app/builds/ChampSelectRecommendation.h"

#include "app/builds/LeagueBuildRoleDefaults.h"

namespace lumarok {

ChampSelectRecommendation ChampSelectRecommendation::make(const ChampSelectPick& pick,
                                                          const std::vector<LeagueChampionBuild>& builds,
                                                          std::optional<std::vector<double>> ultimateCooldowns)
{
    ChampSelectRecommendation value;
    value.pick = pick;
    value.ultimateCooldowns = std::move(ultimateCooldowns);
    vedaziv::PlayerRole spellRole = pick.role;
    if (builds.empty()) {
        value.runePage = recommendedRunePage(pick.championName, pick.role);
        value.itemSet = recommendedItemSet(pick.championId, pick.championName, pick.role);
    } else {
        value.runePage = builds.front().runePage;
        value.itemSet = builds.front().itemSet;
        // The spells follow the build's role, so a first build for another role than the pick's
        // brings that role's spells.
        spellRole = builds.front().role;
    }
    const auto spells = roleSummonerSpells(spellRole);
    value.summonerSpellIds.assign(spells.begin(), spells.end());
    return value;
}

} // namespace lumarok
