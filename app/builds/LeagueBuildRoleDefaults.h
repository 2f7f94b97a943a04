#pragma once

// The fixed defaults a build takes from its lane: the kinds of item block with their
// titles and slot limits, the editable item block, and per role the item blocks, the
// rune page and the summoner spells. Pure values: no I/O, no state, no failure.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Analytics/PlayerRole.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/LeagueClient/Models/RunePage.h"

namespace lumarok {

// "Lumarok – ": the product word, a space, an en dash (U+2013) and a space.
inline constexpr std::string_view lumarokNamePrefix = "Lumarok \u2013 ";

class LeagueBuildItemBlockKind {
public:
    enum Value : std::uint8_t { start, core, boots, situational };

    constexpr LeagueBuildItemBlockKind(Value value = start) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<LeagueBuildItemBlockKind, 4>& allCases();
    std::string_view rawValue() const;
    static std::optional<LeagueBuildItemBlockKind> fromRawValue(std::string_view text);

    std::string defaultTitle() const;
    int defaultSlotCount() const;
    int maximumSlotCount() const;
    // The block type for a block without a title: the prefix and the raw value with
    // its first letter capitalised ("Lumarok – Core").
    std::string fallbackBlockType() const;

    // The kind a title names, tested in lower case, first match winning: "start";
    // "boot", "schuh", "ward" or "stiefel"; "core", "voll", "full" or "kern" as a word of
    // its own; else situational. So a block titled with the editor's label of its kind
    // ("builds.editor.items.block.*", both languages) keeps that kind.
    static LeagueBuildItemBlockKind fromTitle(std::string_view title);

private:
    Value value_;
};

// One editable item block. `id` only tells blocks apart on screen: every block made gets
// a fresh one, unique within the process; it is never stored.
struct LeagueBuildItemBlockDraft {
    std::uint64_t id = 0;
    LeagueBuildItemBlockKind kind;
    std::string title;
    std::vector<std::int64_t> itemIds; // one per slot; 0 is an empty slot
    int slotCount = 0;

    friend bool operator==(const LeagueBuildItemBlockDraft&, const LeagueBuildItemBlockDraft&) = default;

    static std::uint64_t freshId();
    // A block of the kind with its default title and the given items and slot count.
    static LeagueBuildItemBlockDraft make(LeagueBuildItemBlockKind kind, std::vector<std::int64_t> itemIds);
};

struct RoleRuneDefaults {
    std::int64_t primaryStyleId = 0;
    std::int64_t subStyleId = 0;
    // Four primary runes (rows 0 to 3), two secondary runes, three stat shards.
    std::vector<std::int64_t> perkIds;
};

// The three default blocks of the role (unknown takes mid's), each with a fresh id.
std::vector<LeagueBuildItemBlockDraft> defaultItemBlocks(vedaziv::PlayerRole role);
// The same as League client blocks.
std::vector<vedaziv::ItemBlock> defaultItemSetBlocks(vedaziv::PlayerRole role);
// Type: the title when it holds more than white space, else the kind's fallback type;
// one entry (count 1) per item id above 0, in slot order.
vedaziv::ItemBlock makeItemBlock(const LeagueBuildItemBlockDraft& block);

RoleRuneDefaults roleRuneDefaults(vedaziv::PlayerRole role);
// "Lumarok – " and the champion name (as given), with the role's rune defaults.
vedaziv::RunePage recommendedRunePage(std::string_view championName, vedaziv::PlayerRole role);
// Titled like the page, for the champion on map 11, with the role's default blocks and
// the uid "lumarok-<role>-<championId>".
vedaziv::ItemSet recommendedItemSet(std::int64_t championId, std::string_view championName, vedaziv::PlayerRole role);
// The two summoner spell ids of the role.
std::array<std::int64_t, 2> roleSummonerSpells(vedaziv::PlayerRole role);

} // namespace lumarok
