#pragma once

// The editable form of a build while the editor sheet is open: the rune page split into
// three lists and the item set as blocks with a fixed number of slots. Never stored;
// `makeBuild` turns it into a build.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Analytics/PlayerRole.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "app/builds/LeagueBuildRoleDefaults.h"
#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

class LeagueBuildEditorDraft {
public:
    // The id of a draft that stands for no stored build yet.
    static constexpr std::string_view newDraftId = "__new__";

    // A new build of the champion: "Lumarok – " and the champion name as its name, the
    // role's recommended rune page and default item blocks, active on save.
    LeagueBuildEditorDraft(std::int64_t championId, std::string championName, vedaziv::PlayerRole role);
    // The form of a stored build.
    explicit LeagueBuildEditorDraft(const LeagueChampionBuild& build);

    const std::string& id() const { return id_; }

    std::int64_t championId = 0;
    std::string championName;
    std::string buildName;
    vedaziv::PlayerRole role;
    std::int64_t primaryStyleId = 0;
    std::int64_t subStyleId = 0;
    std::vector<std::int64_t> selectedPrimaryRunes;
    std::vector<std::int64_t> selectedSubRunes;
    std::vector<std::int64_t> selectedStatShards;
    std::vector<LeagueBuildItemBlockDraft> itemBlocks;
    bool markActiveOnSave = false;

    friend bool operator==(const LeagueBuildEditorDraft&, const LeagueBuildEditorDraft&) = default;

    // The role's recommended runes and default blocks; id, champion, name, role and
    // the active mark stay.
    void applyRoleDefaults();
    // Appends an empty block of the kind with its default title and slot count, while
    // the blocks are fewer than LeagueBuildLimits::blocks.
    void addBlock(LeagueBuildItemBlockKind kind);
    // One slot more, up to the kind's most; an index outside the list changes nothing.
    void increaseSlots(std::ptrdiff_t blockIndex);
    // One slot fewer, down to 1; ids beyond the new count are dropped from the end.
    void decreaseSlots(std::ptrdiff_t blockIndex);
    // The style becomes primary, its rows' first runes the primary runes (where the
    // catalog has none, the old rune of the row, else 0); a secondary style equal to it
    // moves to the first other style; the secondary runes are reset.
    void selectPrimaryStyle(std::int64_t styleId);
    // The secondary runes become the first runes of rows 1 and 2 of the secondary style
    // (where the catalog has none, the old entry, else 0).
    void resetSubRunes();
    // A name with more than white space, a champion id of 1 or more, nine rune ids.
    bool canSave() const;
    // The build of this draft (see the definition); does not check `canSave`.
    LeagueChampionBuild makeBuild(const NewBuildStamp& stamp = NewBuildStamp::system()) const;

private:
    // The rune lists of a page's perk ids: the first four, up to two after them, and
    // the last three (all ids when there are three or fewer).
    void setRunesFromPerkIds(const std::vector<std::int64_t>& perkIds);

    std::string id_;
};

// The draft blocks of a League client item set: kinds from the titles, one slot per
// entry, padded to the kind's default slot count; a core block is inserted before the
// first boots block (else at the end) when none came.
std::vector<LeagueBuildItemBlockDraft> blocksFromItemSet(const vedaziv::ItemSet& itemSet);

// The first rune of a row of a style in the rune catalog; none when the style, the row
// or a rune in it is missing.
std::optional<std::int64_t> firstRuneId(std::int64_t styleId, std::ptrdiff_t rowIndex);

} // namespace lumarok
