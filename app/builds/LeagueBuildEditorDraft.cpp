/*
 * Holds the editor's working copy of a build and converts it in both directions. The constructors
 * fill it from role defaults or a stored build, the editing methods change runes and slots in
 * place, and makeBuild joins the parts into a new build. Perk ids are split by position into
 * primary runes, secondary runes and stat shards, and makeBuild must join them in that same order.
 * An id of 0 stands for an empty item slot. The two free functions supply the blocks of a stored
 * item set and the first rune of a catalog row.
 */
#include "app/builds/LeagueBuildEditorDraft.h"

#include <algorithm>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Text.h"
#include "app/builds/LeagueBuildLimits.h"
#include "app/builds/LeagueRuneCatalog.h"

namespace lumarok {

using vedaziv::PlayerRole;

// The body's championName parameter is moved from in the initializer list, so the name is built
// from this->championName. That works because the member is declared before buildName and is
// therefore already set.
LeagueBuildEditorDraft::LeagueBuildEditorDraft(std::int64_t championId, std::string championName, PlayerRole role)
    : championId(championId)
    , championName(std::move(championName))
    , buildName(std::string(lumarokNamePrefix) + this->championName)
    , role(role)
    , markActiveOnSave(true)
    , id_(newDraftId)
{
    applyRoleDefaults();
}

// The rune lists are filled in the body, since one perk id list has to be split three ways.
LeagueBuildEditorDraft::LeagueBuildEditorDraft(const LeagueChampionBuild& build)
    : championId(build.championId)
    , championName(build.championName)
    , buildName(build.name)
    , role(build.role)
    , primaryStyleId(build.runePage.primaryStyleId)
    , subStyleId(build.runePage.subStyleId)
    , itemBlocks(blocksFromItemSet(build.itemSet))
    , markActiveOnSave(build.isActiveForChampion)
    , id_(build.id)
{
    setRunesFromPerkIds(build.runePage.selectedPerkIds);
}

// Nine ids split into indexes 0–3, 4–5 and 6–8. The shards are counted from the end, the other two
// lists from the front, and the min calls keep every iterator inside a short list.
void LeagueBuildEditorDraft::setRunesFromPerkIds(const std::vector<std::int64_t>& perkIds)
{
    const std::size_t count = perkIds.size();
    const std::size_t primaryEnd = std::min<std::size_t>(4, count);
    const std::size_t subEnd = std::min<std::size_t>(primaryEnd + 2, count);
    selectedPrimaryRunes.assign(perkIds.begin(), perkIds.begin() + static_cast<std::ptrdiff_t>(primaryEnd));
    selectedSubRunes.assign(perkIds.begin() + static_cast<std::ptrdiff_t>(primaryEnd),
                            perkIds.begin() + static_cast<std::ptrdiff_t>(subEnd));
    selectedStatShards.assign(perkIds.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, count)),
                              perkIds.end());
}

// Uses the current champion name and role, so a changed role must be set before the call. Runes
// and blocks edited so far are replaced.
void LeagueBuildEditorDraft::applyRoleDefaults()
{
    const vedaziv::RunePage page = recommendedRunePage(championName, role);
    primaryStyleId = page.primaryStyleId;
    subStyleId = page.subStyleId;
    setRunesFromPerkIds(page.selectedPerkIds);
    itemBlocks = defaultItemBlocks(role);
}

void LeagueBuildEditorDraft::addBlock(LeagueBuildItemBlockKind kind)
{
    if (itemBlocks.size() >= LeagueBuildLimits::blocks)
        return;
    itemBlocks.push_back(
        LeagueBuildItemBlockDraft::make(kind, std::vector<std::int64_t>(static_cast<std::size_t>(kind.defaultSlotCount()), 0)));
}

void LeagueBuildEditorDraft::increaseSlots(std::ptrdiff_t blockIndex)
{
    if (blockIndex < 0 || blockIndex >= static_cast<std::ptrdiff_t>(itemBlocks.size()))
        return;
    auto& block = itemBlocks[static_cast<std::size_t>(blockIndex)];
    if (block.slotCount >= block.kind.maximumSlotCount())
        return;
    // At 3 slots with 3 ids the count becomes 4 and one 0 is appended, which keeps the list as
    // long as the count.
    ++block.slotCount;
    if (static_cast<int>(block.itemIds.size()) < block.slotCount)
        block.itemIds.push_back(0);
}

void LeagueBuildEditorDraft::decreaseSlots(std::ptrdiff_t blockIndex)
{
    if (blockIndex < 0 || blockIndex >= static_cast<std::ptrdiff_t>(itemBlocks.size()))
        return;
    auto& block = itemBlocks[static_cast<std::size_t>(blockIndex)];
    if (block.slotCount <= 1)
        return;
    // At 4 slots with 4 ids the count becomes 3 and the fourth id is lost; raising the count again
    // brings back a 0, not the old item.
    --block.slotCount;
    if (static_cast<int>(block.itemIds.size()) > block.slotCount)
        block.itemIds.resize(static_cast<std::size_t>(block.slotCount));
}

void LeagueBuildEditorDraft::selectPrimaryStyle(std::int64_t styleId)
{
    primaryStyleId = styleId;
    // The two styles must differ. This has to be settled before resetSubRunes below, which reads
    // subStyleId to choose the runes.
    if (subStyleId == styleId) {
        const auto& ids = LeagueRuneCatalog::styleIds();
        const auto other = std::find_if(ids.begin(), ids.end(), [&](std::int64_t id) { return id != styleId; });
        if (other != ids.end())
            subStyleId = *other;
    }
    std::vector<std::int64_t> runes;
    for (std::ptrdiff_t row = 0; row < 4; ++row) {
        const auto old = static_cast<std::size_t>(row) < selectedPrimaryRunes.size()
                             ? selectedPrimaryRunes[static_cast<std::size_t>(row)]
                             : 0;
        // The old rune is kept only when the catalog has no rune for this row, so four entries
        // come out whatever the catalog holds.
        runes.push_back(firstRuneId(styleId, row).value_or(old));
    }
    selectedPrimaryRunes = std::move(runes);
    resetSubRunes();
}

void LeagueBuildEditorDraft::resetSubRunes()
{
    std::vector<std::int64_t> runes;
    for (std::size_t entry = 0; entry < 2; ++entry) {
        const auto old = entry < selectedSubRunes.size() ? selectedSubRunes[entry] : 0;
        // Row 0 holds the keystones, which are never secondary runes.
        runes.push_back(firstRuneId(subStyleId, static_cast<std::ptrdiff_t>(entry) + 1).value_or(old));
    }
    selectedSubRunes = std::move(runes);
}

bool LeagueBuildEditorDraft::canSave() const
{
    // Nine is 4 primary runes, 2 secondary runes and 3 shards. Only the total is tested: a 0 left
    // by a missing catalog row counts like a real rune.
    return !vedaziv::text::trimmed(buildName).empty() && championId >= 1
           && selectedPrimaryRunes.size() + selectedSubRunes.size() + selectedStatShards.size() == 9;
}

LeagueChampionBuild LeagueBuildEditorDraft::makeBuild(const NewBuildStamp& stamp) const
{
    const std::string trimmedName = vedaziv::text::trimmed(buildName);
    // A draft without a stored build gets a fresh id here, while an edited build keeps its own.
    // The id is fixed once because both the item set's uid and the returned build use it.
    const std::string buildId = id_.empty() || id_ == newDraftId ? stamp.newId() : id_;

    vedaziv::RunePage page;
    page.name = trimmedName;
    page.primaryStyleId = primaryStyleId;
    page.subStyleId = subStyleId;
    // Primary, secondary, shards: setRunesFromPerkIds relies on this order when the saved build is
    // opened again.
    page.selectedPerkIds = selectedPrimaryRunes;
    page.selectedPerkIds.insert(page.selectedPerkIds.end(), selectedSubRunes.begin(), selectedSubRunes.end());
    page.selectedPerkIds.insert(page.selectedPerkIds.end(), selectedStatShards.begin(), selectedStatShards.end());

    vedaziv::ItemSet itemSet;
    itemSet.title = trimmedName;
    itemSet.associatedChampions = {championId};
    itemSet.associatedMaps = {11};
    for (const auto& block : itemBlocks)
        itemSet.blocks.push_back(makeItemBlock(block));
    itemSet.sortrank = 0;
    stampLumarokItemSet(itemSet, buildItemSetUid(role, championId, buildId));

    return {buildId, championId, championName, trimmedName, role, std::move(page), std::move(itemSet),
            markActiveOnSave, stamp.now()};
}

// Reads titles back into kinds but keeps each block's own title, so a renamed block is not reset
// to a default one.
std::vector<LeagueBuildItemBlockDraft> blocksFromItemSet(const vedaziv::ItemSet& itemSet)
{
    std::vector<LeagueBuildItemBlockDraft> blocks;
    for (const auto& block : itemSet.blocks) {
        const auto kind = LeagueBuildItemBlockKind::fromTitle(block.type);
        std::vector<std::int64_t> ids;
        for (const auto& entry : block.items) {
            // Each entry fills one slot, whatever its count.
            if (const auto id = vedaziv::json::parseDecimal(entry.id))
                ids.push_back(*id);
        }
        // With a default of 3, one id gives 3 slots, two of them 0, and five ids give 5 slots.
        // Entries whose id is not a decimal number were left out above and take no slot.
        const int slotCount = std::max(kind.defaultSlotCount(), static_cast<int>(ids.size()));
        ids.resize(static_cast<std::size_t>(slotCount), 0);
        blocks.push_back({LeagueBuildItemBlockDraft::freshId(), kind, block.type, std::move(ids), slotCount});
    }
    const bool hasCore = std::any_of(blocks.begin(), blocks.end(),
                                     [](const auto& block) { return block.kind == LeagueBuildItemBlockKind::core; });
    if (!hasCore) {
        const auto boots = std::find_if(blocks.begin(), blocks.end(), [](const auto& block) {
            return block.kind == LeagueBuildItemBlockKind::boots;
        });
        // Without a boots block the search ends at end(), where insert appends; an item set
        // without blocks thus becomes a single core block of six empty slots.
        blocks.insert(boots, LeagueBuildItemBlockDraft::make(LeagueBuildItemBlockKind::core,
                                                             std::vector<std::int64_t>(6, 0)));
    }
    return blocks;
}

std::optional<std::int64_t> firstRuneId(std::int64_t styleId, std::ptrdiff_t rowIndex)
{
    // An unknown style gives a null pointer, so it is tested before slotRows is read.
    const RuneStyle* style = LeagueRuneCatalog::style(styleId);
    if (!style || rowIndex < 0 || rowIndex >= static_cast<std::ptrdiff_t>(style->slotRows.size()))
        return std::nullopt;
    const auto& row = style->slotRows[static_cast<std::size_t>(rowIndex)];
    if (row.empty())
        return std::nullopt;
    return row.front().id;
}

} // namespace lumarok
