#include "app/builds/LeagueBuildLimits.h"

#include "app/builds/LeagueBuildShareCode.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/core/LimitTable.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

namespace {

using Kind = LeagueBuildLimitError::Kind;

// The rows of LeagueBuildLimitError: its text's key and the bound it names.
constexpr LimitRow<Kind> rows[] = {
    {Kind::championName, "builds.limit.champion_name", LeagueBuildLimits::championName},
    {Kind::selectedRunes, "builds.limit.selected_runes", LeagueBuildLimits::selectedRunes},
    {Kind::associatedChampions, "builds.limit.associated_champions", LeagueBuildLimits::associatedChampions},
    {Kind::associatedMaps, "builds.limit.associated_maps", LeagueBuildLimits::associatedMaps},
    {Kind::blockTitle, "builds.limit.block_title", LeagueBuildLimits::blockTitle},
    {Kind::itemId, "builds.limit.item_id", LeagueBuildLimits::itemId},
};

const LimitRow<Kind>& rowOf(Kind kind)
{
    return limitRowOf(rows, kind);
}

void checkText(std::string_view text, Kind kind)
{
    if (longerThanUserPerceivedCharacters(text, rowOf(kind).bound))
        throw LeagueBuildLimitError(kind);
}

void checkCount(std::size_t count, Kind kind)
{
    if (count > rowOf(kind).bound)
        throw LeagueBuildLimitError(kind);
}

} // namespace

QString LeagueBuildLimitError::localizationKey() const
{
    return QString::fromLatin1(rowOf(kind_).key);
}

std::vector<AppStringCatalog::FormatArgument> LeagueBuildLimitError::arguments() const
{
    return {static_cast<long long>(rowOf(kind_).bound)};
}

void checkLeagueBuildLimits(const LeagueChampionBuild& build)
{
    checkLeagueBuildLimits(build.championName, build.runePage, build.itemSet);
}

void checkLeagueBuildLimits(std::string_view championName, const vedaziv::RunePage& runePage,
                            const vedaziv::ItemSet& itemSet)
{
    checkText(championName, Kind::championName);
    checkCount(runePage.selectedPerkIds.size(), Kind::selectedRunes);
    checkCount(itemSet.associatedChampions.size(), Kind::associatedChampions);
    checkCount(itemSet.associatedMaps.size(), Kind::associatedMaps);
    if (itemSet.blocks.size() > LeagueBuildLimits::blocks)
        throw LeagueBuildShareCode::ShareCodeError(LeagueBuildShareCode::ShareCodeError::tooLarge);
    for (const auto& block : itemSet.blocks) {
        if (block.items.size() > LeagueBuildLimits::itemsPerBlock)
            throw LeagueBuildShareCode::ShareCodeError(LeagueBuildShareCode::ShareCodeError::tooLarge);
        checkText(block.type, Kind::blockTitle);
        for (const auto& item : block.items)
            checkText(item.id, Kind::itemId);
    }
}

} // namespace lumarok
