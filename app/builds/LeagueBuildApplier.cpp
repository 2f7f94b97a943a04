/*
 * Sends a champion's builds to the League client in two steps, first all item sets and then one
 * rune page. The rune page is rebuilt by makeRunePage, so the name the client gets comes from the
 * build and not from its stored page.
 */
#include "app/builds/LeagueBuildApplier.h"

#include <algorithm>

#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

int LeagueBuildApplier::apply(const std::vector<LeagueChampionBuild>& builds, const vedaziv::RiotGameSDKProtocol& sdk,
                              const vedaziv::CancelToken& cancel)
{
    if (builds.empty())
        return 0;
    const auto active = std::find_if(builds.begin(), builds.end(),
                                     [](const LeagueChampionBuild& build) { return build.isActiveForChampion; });
    // With several active builds the first in the list wins; front() needs the empty check above.
    const LeagueChampionBuild& runeBuild = active != builds.end() ? *active : builds.front();

    std::vector<vedaziv::ItemSet> itemSets;
    itemSets.reserve(builds.size());
    for (const auto& build : builds)
        itemSets.push_back(build.itemSet);
    sdk.replaceAllAppItemSets(itemSets, itemSetUidPrefix, cancel);
    sdk.applyRunePage(makeRunePage(runeBuild.runePage, runeBuild.name), cancel);

    vedaziv::log::logger("quillmore.Lumarok", "LeagueBuildApplier")
        ->info("Champion-Builds angewendet: {} Sets, Runen von {}", builds.size(), runeBuild.name);
    return static_cast<int>(builds.size());
}

vedaziv::RunePage LeagueBuildApplier::makeRunePage(const vedaziv::RunePage& page, std::string_view name)
{
    std::string title = vedaziv::text::trimmed(name);
    if (title.empty())
        title = runePageNamePrefix;
    // "Poke" becomes "Lumarok – Poke", while a name already starting with the prefix is left alone
    // and never gets it twice.
    if (!std::string_view(title).starts_with(runePageNamePrefix))
        title = std::string(runePageNamePrefix) + " – " + title;

    vedaziv::RunePage result;
    // An added prefix uses 10 of the 25 characters, leaving 15 for the build's own name.
    result.name = prefixOfUserPerceivedCharacters(title, runePageNameLength);
    result.primaryStyleId = page.primaryStyleId;
    result.subStyleId = page.subStyleId;
    result.selectedPerkIds = page.selectedPerkIds;
    result.current = true;
    return result;
}

} // namespace lumarok
