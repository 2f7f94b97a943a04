/*
 * Exercises the editable draft of a champion build from creation to the finished build. A draft
 * starts either from the defaults of a role or from a stored build, whose item set and perk list
 * are split into slots and rune lists. Edits then change the draft in place: slots grow and shrink
 * within limits, and a change of style refills the runes that depend on it. At the end makeBuild
 * joins the parts into a build again, while canSave tells whether the draft is complete enough. A
 * 0 in an id list stands for an empty slot throughout.
 */
#include <gtest/gtest.h>

#include "app/builds/LeagueBuildEditorDraft.h"
#include "tests/app/builds/BuildTestValues.h"

using namespace lumarok;
using Kind = LeagueBuildItemBlockKind;
using vedaziv::PlayerRole;
using Ids = std::vector<std::int64_t>;

namespace {

// The slot count is passed apart from the ids, so a case can set up a block in which the two
// disagree.
LeagueBuildItemBlockDraft block(Kind kind, Ids ids, int slotCount)
{
    return {LeagueBuildItemBlockDraft::freshId(), kind, kind.defaultTitle(), std::move(ids), slotCount};
}

// The count of 3 is there to be ignored: a draft block gets one slot per entry, whatever the
// entry's count.
vedaziv::ItemBlock itemBlock(std::string type, std::vector<std::string> ids)
{
    vedaziv::ItemBlock out{std::move(type), {}};
    for (auto& id : ids)
        out.items.push_back({std::move(id), 3});
    return out;
}

} // namespace

TEST(LeagueBuildEditorDraft, ANewDraftTakesTheRoleDefaults)
{
    // A new draft has the placeholder id "__new__" until makeBuild takes a real one from the
    // stamp.
    const LeagueBuildEditorDraft draft(266, "Aatrox", PlayerRole::top);
    EXPECT_EQ(draft.id(), "__new__");
    EXPECT_EQ(draft.buildName, "Lumarok – Aatrox");
    EXPECT_TRUE(draft.markActiveOnSave);
    EXPECT_EQ(draft.primaryStyleId, 8000);
    EXPECT_EQ(draft.subStyleId, 8400);
    EXPECT_EQ(draft.selectedPrimaryRunes, (Ids{8010, 9111, 9104, 8014}));
    EXPECT_EQ(draft.selectedSubRunes, (Ids{8473, 8453}));
    EXPECT_EQ(draft.selectedStatShards, (Ids{5008, 5008, 5011}));
    ASSERT_EQ(draft.itemBlocks.size(), 3u);
    // Each list is filled up with zeros to the slot count of its kind: 4 for start, 6 for core, 4
    // for situational.
    EXPECT_EQ(draft.itemBlocks[0].itemIds, (Ids{1054, 2003, 3340, 0}));
    EXPECT_EQ(draft.itemBlocks[1].itemIds, (Ids{3047, 0, 0, 0, 0, 0}));
    EXPECT_EQ(draft.itemBlocks[2].itemIds, (Ids{2055, 0, 0, 0}));
    EXPECT_EQ(draft.itemBlocks[2].kind, Kind::situational);
}

TEST(LeagueBuildEditorDraft, ApplyRoleDefaultsKeepsIdentityNameAndMark)
{
    // The build is stored as inactive, so the mark starts as false and would show it if the
    // defaults set it back to true.
    LeagueBuildEditorDraft draft(buildtests::build("B-7", 266, 100, false));
    draft.buildName = "Mein Build";
    // The defaults follow the role the draft holds when applyRoleDefaults is called, so the role
    // has to be set first.
    draft.role = PlayerRole::support;
    draft.applyRoleDefaults();
    EXPECT_EQ(draft.id(), "B-7");
    EXPECT_EQ(draft.championId, 266);
    EXPECT_EQ(draft.buildName, "Mein Build");
    EXPECT_FALSE(draft.markActiveOnSave);
    EXPECT_EQ(draft.primaryStyleId, 8400);
    EXPECT_EQ(draft.selectedPrimaryRunes, (Ids{8465, 8463, 8473, 8453}));
    EXPECT_EQ(draft.itemBlocks[0].itemIds, (Ids{3865, 2003, 2003, 3340}));
}

TEST(LeagueBuildEditorDraft, MakeBuild)
{
    // The stamp hands out predictable ids and a fixed time, and counts the ids taken; the last
    // check of this test relies on that count.
    buildtests::CountingStamp stamp;
    LeagueBuildEditorDraft draft(266, "Aatrox ", PlayerRole::top);
    // The blanks and the line break around the name must be gone from all three places it is
    // written to: the build, its rune page and its item set.
    draft.buildName = "  Mein Build \n";
    const LeagueChampionBuild first = draft.makeBuild(stamp.stamp());
    EXPECT_EQ(first.id, "0A1B2C3D-0000-4000-8000-000000000001");
    // The uid is made of the role, the champion id and the first eight characters of the build id:
    // top, 266 and 0A1B2C3D.
    EXPECT_EQ(first.itemSet.uid, "lumarok-top-266-0A1B2C3D");
    EXPECT_EQ(first.name, "Mein Build");
    EXPECT_EQ(first.runePage.name, "Mein Build");
    EXPECT_EQ(first.itemSet.title, "Mein Build");
    EXPECT_EQ(first.championName, "Aatrox "); // not trimmed
    // The order is fixed: four primary runes, two secondary runes, three shards. A draft made from
    // a stored build splits the list by position, so another order would put runes in the wrong
    // lists.
    EXPECT_EQ(first.runePage.selectedPerkIds, (Ids{8010, 9111, 9104, 8014, 8473, 8453, 5008, 5008, 5011}));
    EXPECT_FALSE(first.runePage.id || first.runePage.isActive || first.runePage.current);
    EXPECT_EQ(first.itemSet.associatedChampions, (Ids{266}));
    EXPECT_EQ(first.itemSet.associatedMaps, (Ids{11}));
    EXPECT_EQ(first.itemSet.blocks, defaultItemSetBlocks(PlayerRole::top));
    EXPECT_EQ(first.itemSet.startedFrom, "blank");
    // The field is optional, so this passes only when the list is present and empty; an absent
    // list would not compare equal.
    EXPECT_EQ(first.itemSet.preferredItemSlots, std::vector<vedaziv::PreferredItemSlot>{});
    EXPECT_TRUE(first.isActiveForChampion);
    EXPECT_EQ(first.createdAt, stamp.time);

    // With the system's stamp: a 36-character id whose first eight characters end the uid,
    // and a different uid for every new build.
    const LeagueChampionBuild a = draft.makeBuild();
    const LeagueChampionBuild b = draft.makeBuild();
    EXPECT_EQ(a.id.size(), 36u);
    EXPECT_EQ(a.itemSet.uid, "lumarok-top-266-" + a.id.substr(0, 8));
    EXPECT_NE(a.itemSet.uid, b.itemSet.uid);

    // A stored build keeps its id, gets a new time.
    LeagueChampionBuild stored = buildtests::build("4F3E2D1C-AAAA-4BBB-8CCC-DDDDDDDDDDDD", 266, 100, false);
    // The uid is put together again from the kept id, so its last part is 4F3E2D1C and not a part
    // of a new id.
    const LeagueChampionBuild edited = LeagueBuildEditorDraft(stored).makeBuild(stamp.stamp());
    EXPECT_EQ(edited.id, stored.id);
    EXPECT_EQ(edited.itemSet.uid, "lumarok-top-266-4F3E2D1C");
    EXPECT_EQ(edited.createdAt, stamp.time);
    EXPECT_EQ(stamp.next, 1); // no new id was taken
}

TEST(LeagueBuildEditorDraft, CanSave)
{
    // The rule counts ids and does not look at their values: 4 + 2 + 3 must give nine. Dropping a
    // secondary rune gives 8 and an extra shard 10, both refused, while four zeros as primary
    // runes still count as four. The name must hold more than white space, and champion 0 is
    // refused.
    const struct {
        const char* name;
        std::function<void(LeagueBuildEditorDraft&)> change;
        bool canSave;
    } cases[] = {
        {"defaults", [](auto&) {}, true},
        {"name of spaces", [](auto& d) { d.buildName = "   \n"; }, false},
        {"champion 0", [](auto& d) { d.championId = 0; }, false},
        {"eight ids", [](auto& d) { d.selectedSubRunes.pop_back(); }, false},
        {"ten ids", [](auto& d) { d.selectedStatShards.push_back(5001); }, false},
        {"nine ids with zeros", [](auto& d) { d.selectedPrimaryRunes = {0, 0, 0, 0}; }, true},
    };
    for (const auto& c : cases) {
        LeagueBuildEditorDraft draft(266, "Aatrox", PlayerRole::top);
        c.change(draft);
        EXPECT_EQ(draft.canSave(), c.canSave) << c.name;
    }
}

TEST(LeagueBuildEditorDraft, SlotOperations)
{
    // The most slots are 5 for start, 6 for core and situational, 3 for boots; the least is 1.
    // Growing adds a 0 only where an id is missing: {3006, 2055} with 2 slots becomes {3006, 2055,
    // 0}, but five ids with 4 slots just get a count of 5. Shrinking drops the last id even when
    // that slot is filled, so the 4 of {1, 2, 3, 4} is lost.
    const struct {
        const char* name;
        LeagueBuildItemBlockDraft block;
        bool increase;
        // Signed, so that -1 can be passed. An index outside the list must leave both blocks as
        // they were.
        std::ptrdiff_t index; // into a list of [other block, this block]
        int slotCount;
        Ids itemIds;
    } cases[] = {
        {"start at its most", block(Kind::start, {1, 2, 3, 4, 5}, 5), true, 1, 5, {1, 2, 3, 4, 5}},
        {"core at its most", block(Kind::core, {1, 0, 0, 0, 0, 0}, 6), true, 1, 6, {1, 0, 0, 0, 0, 0}},
        {"boots at its most", block(Kind::boots, {1, 2, 3}, 3), true, 1, 3, {1, 2, 3}},
        {"situational at its most", block(Kind::situational, {1, 0, 0, 0, 0, 0}, 6), true, 1, 6, {1, 0, 0, 0, 0, 0}},
        {"one more", block(Kind::boots, {3006, 2055}, 2), true, 1, 3, {3006, 2055, 0}},
        {"one more, ids already there", block(Kind::situational, {1, 2, 3, 4, 5}, 4), true, 1, 5, {1, 2, 3, 4, 5}},
        {"one fewer drops from the end", block(Kind::start, {1, 2, 3, 4}, 4), false, 1, 3, {1, 2, 3}},
        {"one slot stays", block(Kind::boots, {7}, 1), false, 1, 1, {7}},
        {"index -1", block(Kind::boots, {3006, 2055}, 2), true, -1, 2, {3006, 2055}},
        {"index of the length", block(Kind::boots, {3006, 2055}, 2), false, 2, 2, {3006, 2055}},
    };
    for (const auto& c : cases) {
        LeagueBuildEditorDraft draft(266, "Aatrox", PlayerRole::top);
        // The block under test sits at index 1 behind another one, so a change made to the wrong
        // block is noticed.
        draft.itemBlocks = {block(Kind::core, {9}, 1), c.block};
        const auto other = draft.itemBlocks[0];
        if (c.increase)
            draft.increaseSlots(c.index);
        else
            draft.decreaseSlots(c.index);
        EXPECT_EQ(draft.itemBlocks[1].slotCount, c.slotCount) << c.name;
        EXPECT_EQ(draft.itemBlocks[1].itemIds, c.itemIds) << c.name;
        EXPECT_EQ(draft.itemBlocks[0], other) << c.name;
    }

    LeagueBuildEditorDraft draft(266, "Aatrox", PlayerRole::top);
    // Added at the end with the default title and slot count of its kind, all slots empty. A
    // second block of the same kind would be told apart by its id.
    draft.addBlock(Kind::boots);
    ASSERT_EQ(draft.itemBlocks.size(), 4u);
    EXPECT_EQ(draft.itemBlocks[3].kind, Kind::boots);
    EXPECT_EQ(draft.itemBlocks[3].title, "Lumarok – Boots & Wards");
    EXPECT_EQ(draft.itemBlocks[3].slotCount, 2);
    EXPECT_EQ(draft.itemBlocks[3].itemIds, (Ids{0, 0}));
    EXPECT_NE(draft.itemBlocks[3].id, draft.itemBlocks[2].id);
}

TEST(LeagueBuildEditorDraft, StyleChanges)
{
    // The two styles must differ. When the new primary equals the secondary, the secondary moves
    // to 8000, or to 8100 if 8000 is the one just chosen. Primary runes become the first of each
    // of the four rows, secondary runes the first of rows 1 and 2: 8100 gives {8112, 8126, 8137,
    // 8135} as primary and {8126, 8137} as secondary. For an unknown style the old runes stay,
    // padded with zeros to four or two.
    const struct {
        const char* name;
        std::int64_t subBefore;
        Ids primaryBefore;
        Ids subRunesBefore;
        std::int64_t style;
        std::int64_t subAfter;
        Ids primaryAfter;
        Ids subRunesAfter;
    } cases[] = {
        {"primary takes the secondary's style", 8200, {8010, 9111, 9104, 8014}, {8224, 8210}, 8200, 8000,
         {8214, 8224, 8210, 8237}, {9101, 9104}},
        {"another style, secondary stays", 8400, {8010, 9111, 9104, 8014}, {1, 2}, 8100, 8400,
         {8112, 8126, 8137, 8135}, {8446, 8429}},
        {"8000 over secondary 8000 moves it to 8100", 8000, {}, {}, 8000, 8100, {8005, 9101, 9104, 8014},
         {8126, 8137}},
        {"no such style keeps and pads the old runes", 8400, {8010, 9111}, {5, 6}, 9999, 8400, {8010, 9111, 0, 0},
         {8446, 8429}},
        {"no such secondary style keeps the old secondary runes", 7777, {8010, 9111, 9104, 8014}, {8473}, 8000, 7777,
         {8005, 9101, 9104, 8014}, {8473, 0}},
    };
    for (const auto& c : cases) {
        LeagueBuildEditorDraft draft(266, "Aatrox", PlayerRole::top);
        // The fields are set directly, without the rules of selectPrimaryStyle, so that a case can
        // start from 8000 as both styles or from the unknown 7777.
        draft.subStyleId = c.subBefore;
        draft.selectedPrimaryRunes = c.primaryBefore;
        draft.selectedSubRunes = c.subRunesBefore;
        draft.selectPrimaryStyle(c.style);
        // The requested style is stored even when it is unknown, as with 9999.
        EXPECT_EQ(draft.primaryStyleId, c.style) << c.name;
        EXPECT_EQ(draft.subStyleId, c.subAfter) << c.name;
        EXPECT_EQ(draft.selectedPrimaryRunes, c.primaryAfter) << c.name;
        EXPECT_EQ(draft.selectedSubRunes, c.subRunesAfter) << c.name;
        // Shards belong to no style, so a change of style leaves them alone.
        EXPECT_EQ(draft.selectedStatShards, (Ids{5008, 5008, 5011})) << c.name;
    }

    LeagueBuildEditorDraft draft(266, "Aatrox", PlayerRole::top);
    // Setting the field does not touch the runes; resetSubRunes refills them from the style set
    // here and leaves the primary runes as they are.
    draft.subStyleId = 8300;
    draft.resetSubRunes();
    EXPECT_EQ(draft.selectedSubRunes, (Ids{8306, 8313}));
    EXPECT_EQ(draft.selectedPrimaryRunes, (Ids{8010, 9111, 9104, 8014}));
}

TEST(LeagueBuildEditorDraft, FirstRuneId)
{
    // Rows count from 0 to 3. A row outside that range or a style that is not listed gives no
    // value instead of a rune.
    EXPECT_EQ(firstRuneId(8200, 0), 8214);
    EXPECT_EQ(firstRuneId(8400, 3), 8451);
    EXPECT_EQ(firstRuneId(8400, 4), std::nullopt);
    EXPECT_EQ(firstRuneId(8400, -1), std::nullopt);
    EXPECT_EQ(firstRuneId(8500, 0), std::nullopt);
}

TEST(LeagueBuildEditorDraft, BlocksFromItemSet)
{
    // The kind comes from the block's title, and ids are padded with zeros to the kind's default
    // slot count. More items than that widen the block: eight situational items keep eight slots,
    // although increaseSlots stops at 6. A set without a core block gets an empty one, placed
    // before the boots, or at the end when there are none. An item id must be a whole number from
    // start to end, so "12x" and "3 " are skipped while "+3031" is read as 3031.
    const struct {
        const char* name;
        std::vector<vedaziv::ItemBlock> blocks;
        std::vector<std::tuple<Kind, std::string, Ids, int>> expected;
    } cases[] = {
        {"core inserted before the boots",
         {itemBlock("Starter", {"1055", "2003"}), itemBlock("Schuhe", {"3006"})},
         {{Kind::start, "Starter", {1055, 2003, 0, 0}, 4},
          {Kind::core, "Lumarok – Core Build", {0, 0, 0, 0, 0, 0}, 6},
          {Kind::boots, "Schuhe", {3006, 0}, 2}}},
        {"eight situational items",
         {itemBlock("Gegen Magier", {"1", "2", "3", "4", "5", "6", "7", "8"})},
         {{Kind::situational, "Gegen Magier", {1, 2, 3, 4, 5, 6, 7, 8}, 8},
          {Kind::core, "Lumarok – Core Build", {0, 0, 0, 0, 0, 0}, 6}}},
        {"signs accepted, other texts skipped, a core block present",
         {itemBlock("Full", {"+3031", "-4", "abc", "", "12x", "3 "})},
         {{Kind::core, "Full", {3031, -4, 0, 0, 0, 0}, 6}}},
        {"no blocks", {}, {{Kind::core, "Lumarok – Core Build", {0, 0, 0, 0, 0, 0}, 6}}},
    };
    for (const auto& c : cases) {
        vedaziv::ItemSet set;
        set.blocks = c.blocks;
        const auto blocks = blocksFromItemSet(set);
        // Ends the test on a wrong number of blocks, since the loop uses the same index for both
        // lists.
        ASSERT_EQ(blocks.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const auto& [kind, title, ids, slotCount] = c.expected[i];
            EXPECT_EQ(blocks[i].kind, kind) << c.name << " " << i;
            EXPECT_EQ(blocks[i].title, title) << c.name << " " << i;
            EXPECT_EQ(blocks[i].itemIds, ids) << c.name << " " << i;
            EXPECT_EQ(blocks[i].slotCount, slotCount) << c.name << " " << i;
        }
    }
}

TEST(LeagueBuildEditorDraft, ADraftFromAStoredBuild)
{
    LeagueChampionBuild stored = buildtests::build("B-1", 266, 100, true, PlayerRole::jungle);
    stored.name = "Dschungel";
    stored.runePage.primaryStyleId = 8100;
    stored.runePage.subStyleId = 8000;
    // Five ids: four primary, the fifth alone as secondary, the last three as shards.
    stored.runePage.selectedPerkIds = {1, 2, 3, 4, 5};
    // The lists may overlap on a short page: ids 3 and 4 are primary runes and shards at once,
    // because shards are counted from the end.
    const LeagueBuildEditorDraft draft(stored);
    EXPECT_EQ(draft.id(), "B-1");
    EXPECT_EQ(draft.buildName, "Dschungel");
    EXPECT_EQ(draft.role, PlayerRole::jungle);
    EXPECT_EQ(draft.primaryStyleId, 8100);
    EXPECT_EQ(draft.subStyleId, 8000);
    EXPECT_EQ(draft.selectedPrimaryRunes, (Ids{1, 2, 3, 4}));
    EXPECT_EQ(draft.selectedSubRunes, (Ids{5}));
    EXPECT_EQ(draft.selectedStatShards, (Ids{3, 4, 5}));
    EXPECT_TRUE(draft.markActiveOnSave);
    ASSERT_EQ(draft.itemBlocks.size(), 3u);
    // The trailing 0 is padding added on loading, up to the four slots of a start block.
    EXPECT_EQ(draft.itemBlocks[0].itemIds, (Ids{1102, 2003, 3340, 0}));

    // With two ids both are taken as primary runes and again as shards, and nothing is left for
    // the secondary. None of the three lists is padded here.
    stored.runePage.selectedPerkIds = {7, 8};
    const LeagueBuildEditorDraft shortPage(stored);
    EXPECT_EQ(shortPage.selectedPrimaryRunes, (Ids{7, 8}));
    EXPECT_TRUE(shortPage.selectedSubRunes.empty());
    EXPECT_EQ(shortPage.selectedStatShards, (Ids{7, 8}));
}
