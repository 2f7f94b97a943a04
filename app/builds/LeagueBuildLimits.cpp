/*
 * Checks a build against fixed upper bounds and words the refusal for imports and for shares. One
 * function walks the build and names the first bound passed; the import check turns that into an
 * exception, while sharing code can look up a text key and a number for it. Two tables carry the
 * data: one maps error kinds to message keys, the other maps bounds to their value, share key and
 * import error. Both take their numbers from LeagueBuildLimits, so a message and its check name
 * the same figure.
 */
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

// Each bound of a build: its number, the line of a share refused for it, and the error of
// an import past it (none for the blocks and their items: the code's own tooLarge).
struct BoundRow {
    LeagueBuildBound bound;
    std::size_t value;
    const char* shareKey;
    std::optional<Kind> importKind;
};

// A new bound needs a row here and a test in firstLeagueBuildBoundPassed; if an import should name
// it, it also needs an error kind with an entry in the table above.
constexpr BoundRow boundRows[] = {
    {LeagueBuildBound::championName, LeagueBuildLimits::championName, "builds.share.limit.champion_name",
     Kind::championName},
    {LeagueBuildBound::selectedRunes, LeagueBuildLimits::selectedRunes, "builds.share.limit.selected_runes",
     Kind::selectedRunes},
    {LeagueBuildBound::associatedChampions, LeagueBuildLimits::associatedChampions,
     "builds.share.limit.associated_champions", Kind::associatedChampions},
    {LeagueBuildBound::associatedMaps, LeagueBuildLimits::associatedMaps, "builds.share.limit.associated_maps",
     Kind::associatedMaps},
    {LeagueBuildBound::blocks, LeagueBuildLimits::blocks, "builds.share.limit.blocks", std::nullopt},
    {LeagueBuildBound::blockTitle, LeagueBuildLimits::blockTitle, "builds.share.limit.block_title", Kind::blockTitle},
    {LeagueBuildBound::itemsPerBlock, LeagueBuildLimits::itemsPerBlock, "builds.share.limit.items_per_block",
     std::nullopt},
    {LeagueBuildBound::itemId, LeagueBuildLimits::itemId, "builds.share.limit.item_id", Kind::itemId},
};

const BoundRow& boundRowOf(LeagueBuildBound bound)
{
    for (const auto& row : boundRows)
        if (row.bound == bound)
            return row;
    // Reached only by a bound without a row, which would then be measured and reported as the
    // champion name.
    return boundRows[0];
}

// True means over the bound: a text exactly as long as the bound is still accepted.
bool passesText(std::string_view text, LeagueBuildBound bound)
{
    return longerThanUserPerceivedCharacters(text, boundRowOf(bound).value);
}

// Strictly greater, like the text check, so a list holding exactly the allowed number is accepted.
bool passesCount(std::size_t count, LeagueBuildBound bound)
{
    return count > boundRowOf(bound).value;
}

} // namespace

QString LeagueBuildLimitError::localizationKey() const
{
    return QString::fromLatin1(rowOf(kind_).key);
}

std::vector<AppStringCatalog::FormatArgument> LeagueBuildLimitError::arguments() const
{
    // The single argument is the number that the localized text shows for this kind.
    return {static_cast<long long>(rowOf(kind_).bound)};
}

// Forwards to the overload on parts, so a whole build and its separate parts meet the same checks.
std::optional<LeagueBuildBound> firstLeagueBuildBoundPassed(const LeagueChampionBuild& build)
{
    return firstLeagueBuildBoundPassed(build.championName, build.runePage, build.itemSet);
}

// The order decides which bound is reported when several are passed: a set with too many blocks
// and an overlong title gives blocks.
std::optional<LeagueBuildBound> firstLeagueBuildBoundPassed(std::string_view championName,
                                                            const vedaziv::RunePage& runePage,
                                                            const vedaziv::ItemSet& itemSet)
{
    using Bound = LeagueBuildBound;
    if (passesText(championName, Bound::championName))
        return Bound::championName;
    if (passesCount(runePage.selectedPerkIds.size(), Bound::selectedRunes))
        return Bound::selectedRunes;
    if (passesCount(itemSet.associatedChampions.size(), Bound::associatedChampions))
        return Bound::associatedChampions;
    if (passesCount(itemSet.associatedMaps.size(), Bound::associatedMaps))
        return Bound::associatedMaps;
    // Tested before the loop, so the walk below never covers more blocks than the bound allows.
    if (passesCount(itemSet.blocks.size(), Bound::blocks))
        return Bound::blocks;
    for (const auto& block : itemSet.blocks) {
        // The item count comes before the item ids for the same reason: the inner loop then runs
        // over a bounded list.
        if (passesCount(block.items.size(), Bound::itemsPerBlock))
            return Bound::itemsPerBlock;
        if (passesText(block.type, Bound::blockTitle))
            return Bound::blockTitle;
        for (const auto& item : block.items)
            if (passesText(item.id, Bound::itemId))
                return Bound::itemId;
    }
    return std::nullopt;
}

std::size_t leagueBuildBoundValue(LeagueBuildBound bound)
{
    return boundRowOf(bound).value;
}

// Each bound has a share key, including the two that have no import error of their own.
const char* leagueBuildShareRefusalKey(LeagueBuildBound bound)
{
    return boundRowOf(bound).shareKey;
}

void checkLeagueBuildLimits(const LeagueChampionBuild& build)
{
    checkLeagueBuildLimits(build.championName, build.runePage, build.itemSet);
}

// Works without a finished build, from the name, page and set alone. Returns normally when every
// bound is kept and throws for the first one passed.
void checkLeagueBuildLimits(std::string_view championName, const vedaziv::RunePage& runePage,
                            const vedaziv::ItemSet& itemSet)
{
    const auto passed = firstLeagueBuildBoundPassed(championName, runePage, itemSet);
    if (!passed)
        return;
    // An overlong champion name throws LeagueBuildLimitError with its own kind; too many blocks or
    // too many items in a block have no kind and fall through to tooLarge. Callers therefore have
    // to expect two exception types.
    if (const auto kind = boundRowOf(*passed).importKind)
        throw LeagueBuildLimitError(*kind);
    throw LeagueBuildShareCode::ShareCodeError(LeagueBuildShareCode::ShareCodeError::tooLarge);
}

} // namespace lumarok
