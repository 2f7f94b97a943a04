/*
 * Checks the fixed tables a new build starts from: the kinds of item blocks with their titles and
 * slot limits, and the runes, items and summoner spells of each role. Rune defaults are compared
 * with literal values and then also checked against the rune catalog, so a mistake made in both
 * tables is still found. The later tests follow these defaults into the values meant for the
 * client, namely item blocks, rune pages and item sets. Draft blocks use 0 for an empty slot; the
 * item blocks made from them leave such slots out.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "app/builds/LeagueBuildRoleDefaults.h"
#include "app/builds/LeagueRuneCatalog.h"

using namespace lumarok;
using Kind = LeagueBuildItemBlockKind;
using vedaziv::PlayerRole;

namespace {

// The part of a draft block that can be compared with a literal. The block's own id is fresh each
// time, so whole blocks from two calls would differ.
struct BlockShape {
    Kind kind;
    std::vector<std::int64_t> itemIds;

    friend bool operator==(const BlockShape&, const BlockShape&) = default;
};

// Checks title and slot count on the way, so they need no column in the table of roles. Default
// blocks have exactly the default number of slots, with the empty ones present as zeros.
std::vector<BlockShape> shapes(const std::vector<LeagueBuildItemBlockDraft>& blocks)
{
    std::vector<BlockShape> out;
    for (const auto& block : blocks) {
        EXPECT_EQ(block.title, block.kind.defaultTitle());
        EXPECT_EQ(block.slotCount, static_cast<int>(block.itemIds.size()));
        EXPECT_EQ(block.slotCount, block.kind.defaultSlotCount());
        out.push_back({block.kind, block.itemIds});
    }
    return out;
}

// Which row of the style holds the rune; none when the style does not list it.
std::optional<int> rowOf(std::int64_t styleId, std::int64_t runeId)
{
    // An unlisted style gives a null pointer, which ends the loop before its first round and leads
    // to the empty result.
    const RuneStyle* style = LeagueRuneCatalog::style(styleId);
    for (int row = 0; style && row < 4; ++row) {
        for (const Rune& rune : style->slotRows[static_cast<std::size_t>(row)])
            if (rune.id == runeId)
                return row;
    }
    return std::nullopt;
}

} // namespace

TEST(LeagueBuildItemBlockKind, TitlesAndSlotLimits)
{
    // The fallback is the name used for a block whose title is blank. It differs from the default
    // title for core ("Core" against "Core Build") and boots ("Boots" against "Boots & Wards").
    const struct {
        Kind kind;
        const char* raw;
        const char* title;
        int defaultSlots;
        int mostSlots;
        const char* fallback;
    } cases[] = {
        {Kind::start, "start", "Lumarok – Start", 4, 5, "Lumarok – Start"},
        {Kind::core, "core", "Lumarok – Core Build", 6, 6, "Lumarok – Core"},
        {Kind::boots, "boots", "Lumarok – Boots & Wards", 2, 3, "Lumarok – Boots"},
        {Kind::situational, "situational", "Lumarok – Situational", 4, 6, "Lumarok – Situational"},
    };
    // Must hold before the loop, which uses one index for both lists. The order of the kinds is
    // therefore part of what is checked.
    ASSERT_EQ(Kind::allCases().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(Kind::allCases()[i], c.kind);
        EXPECT_EQ(c.kind.rawValue(), c.raw);
        EXPECT_EQ(Kind::fromRawValue(c.raw), c.kind);
        EXPECT_EQ(c.kind.defaultTitle(), c.title);
        EXPECT_EQ(c.kind.defaultSlotCount(), c.defaultSlots);
        EXPECT_EQ(c.kind.maximumSlotCount(), c.mostSlots);
        EXPECT_EQ(c.kind.fallbackBlockType(), c.fallback);
    }
    // The prefix: an en dash between spaces, 10 characters, 12 bytes.
    EXPECT_EQ(lumarokNamePrefix, "Lumarok \xE2\x80\x93 ");
    // size() counts bytes, and the dash takes three of them. A limit in characters, such as the 25
    // of a rune page name, cannot be worked out from it.
    EXPECT_EQ(lumarokNamePrefix.size(), 12u);
}

TEST(LeagueBuildItemBlockKind, FromTitleTakesTheFirstMatchInLowerCase)
{
    // The kinds are tried in the order start, boots, core, and whatever matches none is
    // situational. "START mit Boots" is therefore start, and "Ward-Core" is boots because "ward"
    // counts for boots. "Voller Build" and "Full build" are core, and an empty title is
    // situational.
    const struct {
        const char* title;
        Kind kind;
    } cases[] = {
        {"Lumarok – Boots & Wards", Kind::boots}, {"Lumarok – Core Build", Kind::core},
        {"Lumarok – Situational", Kind::situational}, {"Startitems", Kind::start},
        {"START mit Boots", Kind::start}, {"Schuhe", Kind::boots}, {"SCHUHE und Core", Kind::boots},
        {"Ward-Core", Kind::boots}, {"Voller Build", Kind::core}, {"Full build", Kind::core},
        {"Gegen Tanks", Kind::situational}, {"", Kind::situational},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kind::fromTitle(c.title), c.kind) << c.title;
}

// The editor's own labels of the kinds ("Start", "Kern", "Stiefel", "Situativ"; "Core",
// "Boots", "Situational") name their kind, "Kern" only as a word of its own; the first
// match still wins.
TEST(LeagueBuildItemBlockKind, FromTitleTakesTheEditorsOwnLabelOfEachKind)
{
    // A hyphen or colon ends the word, so "Kern-Items" is core, while "Kernel" and "Bunkern" are
    // not. "Stiefel" has no such limit and also matches inside "Laufstiefel". "Kern & Stiefel" is
    // boots, since boots is tried before core.
    const struct {
        const char* title;
        Kind kind;
    } cases[] = {
        {"Kern", Kind::core}, {"Stiefel", Kind::boots}, {"Kern: Kraken und Crits", Kind::core},
        {"Kernel", Kind::situational}, {"Kern & Stiefel", Kind::boots}, {"Startitems", Kind::start},
        {"KERN", Kind::core}, {"Kern-Items", Kind::core}, {"Lumarok \u2013 Kern", Kind::core},
        {"Bunkern", Kind::situational}, {"Kernschmelze", Kind::situational}, {"\u00dcberkern", Kind::situational},
        {"Laufstiefel", Kind::boots}, {"Start", Kind::start}, {"Situativ", Kind::situational},
        {"Core", Kind::core}, {"Boots", Kind::boots}, {"Situational", Kind::situational},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kind::fromTitle(c.title), c.kind) << c.title;
}

TEST(LeagueBuildRoleDefaults, EachRolesBlocksRunesAndSpells)
{
    // The same three shards end every role's page, so the table lists just the six runes before
    // them.
    const std::vector<std::int64_t> shards{5008, 5008, 5011};
    // Shared by mid and unknown, which must get the same items.
    const std::vector<BlockShape> midBlocks{{Kind::start, {1056, 2003, 3340, 0}},
                                            {Kind::core, {3020, 0, 0, 0, 0, 0}},
                                            {Kind::situational, {2055, 0, 0, 0}}};
    const std::vector<std::int64_t> topRunes{8010, 9111, 9104, 8014, 8473, 8453};
    // The adc row departs from the others: its core block is entirely empty, its third block is
    // boots instead of situational, and its start block has 2003 twice, which leaves no slot free.
    const struct {
        PlayerRole role;
        std::vector<BlockShape> blocks;
        std::int64_t primary;
        std::int64_t secondary;
        std::vector<std::int64_t> runes;
        std::array<std::int64_t, 2> spells;
    } cases[] = {
        {PlayerRole::top,
         {{Kind::start, {1054, 2003, 3340, 0}}, {Kind::core, {3047, 0, 0, 0, 0, 0}}, {Kind::situational, {2055, 0, 0, 0}}},
         8000, 8400, topRunes, {4, 12}},
        {PlayerRole::jungle,
         {{Kind::start, {1102, 2003, 3340, 0}}, {Kind::core, {3047, 0, 0, 0, 0, 0}}, {Kind::situational, {2055, 0, 0, 0}}},
         8000, 8100, {8010, 9111, 9105, 8014, 8143, 8105}, {4, 11}},
        {PlayerRole::mid, midBlocks, 8200, 8300, {8229, 8226, 8210, 8237, 8345, 8347}, {4, 14}},
        {PlayerRole::adc,
         {{Kind::start, {1055, 2003, 2003, 3340}}, {Kind::core, {0, 0, 0, 0, 0, 0}}, {Kind::boots, {3006, 2055}}},
         8000, 8100, {8008, 9111, 9104, 8014, 8139, 8105}, {4, 7}},
        {PlayerRole::support,
         {{Kind::start, {3865, 2003, 2003, 3340}}, {Kind::core, {3117, 0, 0, 0, 0, 0}}, {Kind::situational, {2055, 0, 0, 0}}},
         8400, 8300, {8465, 8463, 8473, 8453, 8345, 8347}, {4, 3}},
        // Unknown: top's runes, mid's spells and items.
        {PlayerRole::unknown, midBlocks, 8000, 8400, topRunes, {4, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.role.rawValue()));
        EXPECT_EQ(shapes(defaultItemBlocks(c.role)), c.blocks);
        const RoleRuneDefaults runes = roleRuneDefaults(c.role);
        EXPECT_EQ(runes.primaryStyleId, c.primary);
        EXPECT_EQ(runes.subStyleId, c.secondary);
        // Puts the full page together in its stored order: four primary runes, two secondary
        // runes, then the shards, nine ids in all.
        std::vector<std::int64_t> perks = c.runes;
        perks.insert(perks.end(), shards.begin(), shards.end());
        EXPECT_EQ(runes.perkIds, perks);
        EXPECT_EQ(roleSummonerSpells(c.role), c.spells);
    }
}

TEST(LeagueBuildRoleDefaults, EveryDefaultPageIsAValidPage)
{
    // Goes through the list of roles itself and not a table, so a role added there is checked
    // without a change here.
    for (const PlayerRole role : PlayerRole::allCases()) {
        SCOPED_TRACE(std::string(role.rawValue()));
        const RoleRuneDefaults page = roleRuneDefaults(role);
        // The checks below read positions 0 to 8, so a shorter page has to stop the test first.
        ASSERT_EQ(page.perkIds.size(), 9u);
        // A page cannot take both its primary and secondary runes from one style;
        // selectPrimaryStyle keeps the same rule for drafts.
        ASSERT_NE(page.primaryStyleId, page.subStyleId);
        // One primary rune from each of rows 0 to 3, in row order.
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(rowOf(page.primaryStyleId, page.perkIds[static_cast<std::size_t>(row)]), row);
        // Two secondary runes from two different rows, never the keystone row.
        const auto first = rowOf(page.subStyleId, page.perkIds[4]);
        // Position 5 holds the other secondary rune. The two may come in either row order, as long
        // as the rows differ.
        const auto second = rowOf(page.subStyleId, page.perkIds[5]);
        // Both must be found before they are dereferenced. A rune that is not in the secondary
        // style has no row and stops the test here.
        ASSERT_TRUE(first && second);
        EXPECT_NE(*first, *second);
        EXPECT_GT(*first, 0);
        EXPECT_GT(*second, 0);
        // Shards from the catalog's shards.
        for (std::size_t i = 6; i < 9; ++i) {
            // Position in the page does not matter for this check: each of the last three ids need
            // only occur somewhere in the catalog's list.
            const auto& shards = LeagueRuneCatalog::statShards();
            EXPECT_TRUE(std::any_of(shards.begin(), shards.end(),
                                    [&](const StatShard& shard) { return shard.id == page.perkIds[i]; }));
        }
    }
}

TEST(LeagueBuildRoleDefaults, MakeItemBlock)
{
    const auto block = [](Kind kind, std::string title, std::vector<std::int64_t> ids) {
        // Taken before the ids are moved. The braces below are evaluated from left to right, so
        // ids.size() as the last member would read a vector already moved from.
        const int count = static_cast<int>(ids.size());
        return LeagueBuildItemBlockDraft{LeagueBuildItemBlockDraft::freshId(), kind, std::move(title), std::move(ids),
                                         count};
    };
    // A title of white space gives way to the kind's fallback, but any other title is kept with
    // its blanks, as " Mein Start " shows. Ids of 0 or less are dropped: {0, -1, 3111, 0} leaves
    // one entry. A repeated id stays as two entries of count 1 and is not merged into a count of
    // 2. A block with no items left is still made.
    const struct {
        const char* name;
        LeagueBuildItemBlockDraft block;
        std::string type;
        std::vector<vedaziv::ItemEntry> items;
    } cases[] = {
        {"blank title", block(Kind::core, "   \n", {3047, 0, 0}), "Lumarok – Core", {{"3047", 1}}},
        {"empty title", block(Kind::boots, "", {3006}), "Lumarok – Boots", {{"3006", 1}}},
        {"padded title", block(Kind::start, " Mein Start ", {1055, 2003, 2003}), " Mein Start ",
         {{"1055", 1}, {"2003", 1}, {"2003", 1}}},
        {"zero and negative ids", block(Kind::situational, "S", {0, -1, 3111, 0}), "S", {{"3111", 1}}},
        {"all slots empty", block(Kind::core, "C", {0, 0, 0, 0, 0, 0}), "C", {}},
    };
    for (const auto& c : cases) {
        const vedaziv::ItemBlock made = makeItemBlock(c.block);
        EXPECT_EQ(made.type, c.type) << c.name;
        EXPECT_EQ(made.items, c.items) << c.name;
    }
}

TEST(LeagueBuildRoleDefaults, RecommendedPageAndItemSet)
{
    // The name goes in untrimmed behind the prefix, hence the two blanks after the dash.
    // makeRunePage of the applier, by contrast, trims it.
    const vedaziv::RunePage page = recommendedRunePage(" Kai'Sa ", PlayerRole::adc);
    EXPECT_EQ(page.name, "Lumarok –  Kai'Sa ");
    EXPECT_EQ(page.primaryStyleId, 8000);
    EXPECT_EQ(page.subStyleId, 8100);
    EXPECT_EQ(page.selectedPerkIds, roleRuneDefaults(PlayerRole::adc).perkIds);
    // A recommended page is a plain suggestion: it has no id and none of its marks is set, not
    // even current, which makeRunePage sets to true.
    EXPECT_FALSE(page.id || page.isActive || page.isDeletable || page.isEditable || page.current);

    const vedaziv::ItemSet set = recommendedItemSet(145, "Kai'Sa", PlayerRole::adc);
    EXPECT_EQ(set.title, "Lumarok – Kai'Sa");
    EXPECT_EQ(set.associatedChampions, (std::vector<std::int64_t>{145}));
    EXPECT_EQ(set.associatedMaps, (std::vector<std::int64_t>{11}));
    EXPECT_EQ(set.blocks, defaultItemSetBlocks(PlayerRole::adc));
    // Needed before blocks[1] is read.
    ASSERT_EQ(set.blocks.size(), 3u);
    EXPECT_EQ(set.blocks[1].type, "Lumarok – Core Build");
    // The adc core block starts with six empty slots. They produce no entries, yet the block
    // itself stays in the set with its title.
    EXPECT_TRUE(set.blocks[1].items.empty());
    // Built from role and champion alone, so asking twice for the same pair gives the same uid. A
    // build made from a draft adds eight characters of its id after this.
    EXPECT_EQ(set.uid, "lumarok-adc-145");
    EXPECT_EQ(set.sortrank, 0);
    EXPECT_EQ(set.mode, "any");
    EXPECT_EQ(set.type, "custom");
    EXPECT_EQ(set.map, "any");
    EXPECT_EQ(set.startedFrom, "blank");
    ASSERT_TRUE(set.preferredItemSlots.has_value()); // present and empty
    EXPECT_TRUE(set.preferredItemSlots->empty());
    // No random part, and the name plays no part in the uid.
    EXPECT_EQ(recommendedItemSet(145, "Andere", PlayerRole::adc).uid, set.uid);

    // An empty name leaves the bare prefix with its dash and trailing blank, where makeRunePage
    // would give just "Lumarok".
    EXPECT_EQ(recommendedRunePage("", PlayerRole::mid).name, "Lumarok – ");
    EXPECT_EQ(recommendedItemSet(1, "", PlayerRole::mid).title, "Lumarok – ");
}

TEST(LeagueBuildRoleDefaults, EveryBlockMadeHasAFreshId)
{
    // Two rounds over top's three blocks must leave six different ids. A set drops repeats, so an
    // id used again within a round or between rounds makes it smaller.
    std::set<std::uint64_t> ids;
    for (int round = 0; round < 2; ++round)
        for (const auto& block : defaultItemBlocks(PlayerRole::top))
            ids.insert(block.id);
    EXPECT_EQ(ids.size(), 6u);
}
