/*
 * Turns a lane into ready content for a build. defaultItemBlocks gives editable drafts,
 * defaultItemSetBlocks passes each of them through makeItemBlock to get client blocks, and
 * recommendedItemSet puts those into a stamped set; recommendedRunePage does the same job for
 * runes from roleRuneDefaults. The block kind supplies titles and slot numbers from small tables
 * indexed by its enum value, and fromTitle goes the other way, from a title back to a kind. The
 * one piece of state that changes is the counter behind freshId.
 */
#include "app/builds/LeagueBuildRoleDefaults.h"

#include <atomic>

#include <utf8proc.h>

#include "VedaZiv/Support/Text.h"
#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

using vedaziv::PlayerRole;

const std::array<LeagueBuildItemBlockKind, 4>& LeagueBuildItemBlockKind::allCases()
{
    // Listed in the order of the enum's values. The tables in rawValue, defaultTitle,
    // defaultSlotCount and maximumSlotCount are indexed by value_ and rely on that same order, so
    // a new kind needs an entry at its own position in each of them.
    static const std::array<LeagueBuildItemBlockKind, 4> cases{start, core, boots, situational};
    return cases;
}

std::string_view LeagueBuildItemBlockKind::rawValue() const
{
    static constexpr std::array<std::string_view, 4> names{"start", "core", "boots", "situational"};
    return names[value_];
}

std::optional<LeagueBuildItemBlockKind> LeagueBuildItemBlockKind::fromRawValue(std::string_view text)
{
    // The match is exact and case-sensitive: "core" gives core, "Core" gives nothing.
    for (LeagueBuildItemBlockKind kind : allCases()) {
        if (kind.rawValue() == text)
            return kind;
    }
    return std::nullopt;
}

std::string LeagueBuildItemBlockKind::defaultTitle() const
{
    static constexpr std::array<std::string_view, 4> titles{"Start", "Core Build", "Boots & Wards", "Situational"};
    return std::string(lumarokNamePrefix) + std::string(titles[value_]);
}

int LeagueBuildItemBlockKind::defaultSlotCount() const
{
    static constexpr std::array<int, 4> counts{4, 6, 2, 4};
    return counts[value_];
}

int LeagueBuildItemBlockKind::maximumSlotCount() const
{
    // No entry may fall below the same kind's default: 5, 6, 3 and 6 here against 4, 6, 2 and 4
    // there.
    static constexpr std::array<int, 4> counts{5, 6, 3, 6};
    return counts[value_];
}

std::string LeagueBuildItemBlockKind::fallbackBlockType() const
{
    std::string name(rawValue());
    // Plain ASCII arithmetic, which holds because every raw value starts with a lower-case ASCII
    // letter: 'c' becomes 'C'.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return std::string(lumarokNamePrefix) + name;
}

namespace {

// Whether the code point that ends (`before`) or starts at `offset` of the UTF-8 text is a
// letter; none there (the text's start or end) is not one.
bool letterAt(std::string_view text, std::size_t offset, bool before)
{
    if (before) {
        if (offset == 0)
            return false;
        // Walks back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the preceding
        // character. With a two-byte "ü" at offsets 0 and 1 and a word at 2, it starts at 1 and
        // stops at 0; decoding from 1 would fail and miss the letter.
        std::size_t start = offset - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        offset = start;
    }
    if (offset >= text.size())
        return false;
    utf8proc_int32_t codePoint = -1;
    const auto read = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset),
                                       static_cast<utf8proc_ssize_t>(text.size() - offset), &codePoint);
    // Malformed UTF-8 counts as no letter, so it separates words like punctuation does.
    if (read <= 0)
        return false;
    // Digits and combining marks are not among these categories, so "kern2" still holds "kern" as
    // a word.
    switch (utf8proc_category(codePoint)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
        return true;
    default:
        return false;
    }
}

// Whether `word` stands in the text as a word of its own: no letter right before or after
// it ("kern", "kern:", "kern-items"; not "kernel" or "bunkern").
bool containsWord(std::string_view text, std::string_view word)
{
    // A rejected hit does not end the search. In "bunkern kern" the hit at 3 fails on the "n"
    // before it, the search resumes at 4, and the hit at 8 passes.
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        if (!letterAt(text, at, true) && !letterAt(text, at + word.size(), false))
            return true;
    }
    return false;
}

} // namespace

LeagueBuildItemBlockKind LeagueBuildItemBlockKind::fromTitle(std::string_view title)
{
    // The order of the tests decides a title that names several kinds: "Starter Boots" is start,
    // and "Core Wards" is boots because "ward" is tested before "core". Apart from "kern", the
    // parts also match inside longer words.
    const std::string lowered = vedaziv::text::lowercased(title);
    const auto contains = [&](std::string_view part) { return lowered.find(part) != std::string::npos; };
    // The editor's own labels of the kinds count too: "Start", "Stiefel"/"Boots", "Kern"/"Core"
    // ("Situativ"/"Situational" name no other kind).
    if (contains("start"))
        return start;
    if (contains("boot") || contains("schuh") || contains("ward") || contains("stiefel"))
        return boots;
    if (contains("core") || contains("voll") || contains("full") || containsWord(lowered, "kern"))
        return core;
    return situational;
}

std::uint64_t LeagueBuildItemBlockDraft::freshId()
{
    // Counting starts at 1, so a fresh id differs from the 0 of a default-made draft. Relaxed
    // order is enough: callers on several threads need distinct numbers, and no other data is
    // published through the counter.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

LeagueBuildItemBlockDraft LeagueBuildItemBlockDraft::make(LeagueBuildItemBlockKind kind,
                                                          std::vector<std::int64_t> itemIds)
{
    // Read before itemIds is moved into the draft: the members are initialised in order, so a size
    // taken in the last position would come from the moved-from vector.
    const int slotCount = static_cast<int>(itemIds.size());
    return {freshId(), kind, kind.defaultTitle(), std::move(itemIds), slotCount};
}

std::vector<LeagueBuildItemBlockDraft> defaultItemBlocks(PlayerRole role)
{
    using Kind = LeagueBuildItemBlockKind;
    using Block = LeagueBuildItemBlockDraft;
    // The zeros are real empty slots: make takes the slot count from the list's length, so each
    // list here is as long as its kind's defaultSlotCount. This block is made before the switch,
    // so its id is lower than those of the blocks shown ahead of it; ids say nothing about order.
    const Block situational = Block::make(Kind::situational, {2055, 0, 0, 0});
    switch (role) {
    case PlayerRole::top:
        return {Block::make(Kind::start, {1054, 2003, 3340, 0}), Block::make(Kind::core, {3047, 0, 0, 0, 0, 0}),
                situational};
    case PlayerRole::jungle:
        return {Block::make(Kind::start, {1102, 2003, 3340, 0}), Block::make(Kind::core, {3047, 0, 0, 0, 0, 0}),
                situational};
    case PlayerRole::adc:
        return {Block::make(Kind::start, {1055, 2003, 2003, 3340}), Block::make(Kind::core, {0, 0, 0, 0, 0, 0}),
                Block::make(Kind::boots, {3006, 2055})};
    case PlayerRole::support:
        return {Block::make(Kind::start, {3865, 2003, 2003, 3340}), Block::make(Kind::core, {3117, 0, 0, 0, 0, 0}),
                situational};
    case PlayerRole::mid:
    case PlayerRole::unknown:
        break;
    }
    return {Block::make(Kind::start, {1056, 2003, 3340, 0}), Block::make(Kind::core, {3020, 0, 0, 0, 0, 0}),
            situational};
}

std::vector<vedaziv::ItemBlock> defaultItemSetBlocks(PlayerRole role)
{
    std::vector<vedaziv::ItemBlock> blocks;
    for (const auto& block : defaultItemBlocks(role))
        blocks.push_back(makeItemBlock(block));
    return blocks;
}

vedaziv::ItemBlock makeItemBlock(const LeagueBuildItemBlockDraft& block)
{
    vedaziv::ItemBlock out;
    // Trimming only decides whether the title is blank; a title that is kept goes in with its
    // outer spaces.
    out.type = vedaziv::text::trimmed(block.title).empty() ? block.kind.fallbackBlockType() : block.title;
    // Empty slots vanish and repeats are not merged: {3047, 0, 0, 0, 0, 0} gives one entry, while
    // {1055, 2003, 2003, 3340} gives four, with "2003" twice at count 1.
    for (const std::int64_t itemId : block.itemIds) {
        if (itemId > 0)
            out.items.push_back({std::to_string(itemId), 1});
    }
    return out;
}

RoleRuneDefaults roleRuneDefaults(PlayerRole role)
{
    // Every page: one primary rune from each of rows 0 to 3 of its primary style, two
    // secondary runes from two different rows of its secondary style, then the shards.
    switch (role) {
    case PlayerRole::jungle:
        return {8000, 8100, {8010, 9111, 9105, 8014, 8143, 8105, 5008, 5008, 5011}};
    case PlayerRole::mid:
        return {8200, 8300, {8229, 8226, 8210, 8237, 8345, 8347, 5008, 5008, 5011}};
    case PlayerRole::adc:
        return {8000, 8100, {8008, 9111, 9104, 8014, 8139, 8105, 5008, 5008, 5011}};
    case PlayerRole::support:
        return {8400, 8300, {8465, 8463, 8473, 8453, 8345, 8347, 5008, 5008, 5011}};
    case PlayerRole::top:
    // An unknown role shares top's page here, whereas defaultItemBlocks and roleSummonerSpells
    // give it mid's values.
    case PlayerRole::unknown:
        break;
    }
    return {8000, 8400, {8010, 9111, 9104, 8014, 8473, 8453, 5008, 5008, 5011}};
}

vedaziv::RunePage recommendedRunePage(std::string_view championName, PlayerRole role)
{
    const RoleRuneDefaults defaults = roleRuneDefaults(role);
    vedaziv::RunePage page;
    page.name = std::string(lumarokNamePrefix) + std::string(championName);
    page.primaryStyleId = defaults.primaryStyleId;
    page.subStyleId = defaults.subStyleId;
    page.selectedPerkIds = defaults.perkIds;
    return page;
}

vedaziv::ItemSet recommendedItemSet(std::int64_t championId, std::string_view championName, PlayerRole role)
{
    vedaziv::ItemSet set;
    set.title = std::string(lumarokNamePrefix) + std::string(championName);
    set.associatedChampions = {championId};
    set.associatedMaps = {11};
    set.blocks = defaultItemSetBlocks(role);
    set.sortrank = 0;
    // The uid comes from role and champion alone, so the same pair asks for the same uid each
    // time; an imported build passes its own id as well.
    stampLumarokItemSet(set, buildItemSetUid(role, championId));
    return set;
}

std::array<std::int64_t, 2> roleSummonerSpells(PlayerRole role)
{
    // The first id is 4 for every role; only the second depends on the lane.
    switch (role) {
    case PlayerRole::top:
        return {4, 12};
    case PlayerRole::jungle:
        return {4, 11};
    case PlayerRole::adc:
        return {4, 7};
    case PlayerRole::support:
        return {4, 3};
    case PlayerRole::mid:
    case PlayerRole::unknown:
        break;
    }
    return {4, 14};
}

} // namespace lumarok
