// The build editor's model: the padding rules of rune, shard and slot choices, the slot
// buttons per kind, the sheet's texts, and the editor itself (save enabling, the champion
// picker of new drafts, role defaults, blocks by id, save and cancel).

#include <functional>

#include <gtest/gtest.h>

#include "app/builds/LeagueBuildLimits.h"
#include "app/builds/LeagueBuildName.h"
#include "app/builds/LeagueBuildShareCode.h"
#include "app/buildscreens/LeagueBuildEditorModel.h"
#include "app/ui/KeyedListModel.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using Kind = LeagueBuildItemBlockKind;
using Ids = std::vector<std::int64_t>;
using vedaziv::PlayerRole;

namespace {

// Takes the ids and the slot count separately, so a test can build a block whose two numbers
// disagree, such as four ids in a block of two slots. Each call draws a fresh id, so two blocks
// made here do not share one.
LeagueBuildItemBlockDraft block(Kind kind, Ids itemIds, int slotCount)
{
    return {LeagueBuildItemBlockDraft::freshId(), kind, "Block", std::move(itemIds), slotCount};
}

// The choices the champion picker accepts in these tests. An id outside this list, such as 4242,
// stands for a champion the editor must refuse.
QList<LeagueChampionOption> options()
{
    return {{266, QStringLiteral("Aatrox"), QStringLiteral("Aatrox")},
            {103, QStringLiteral("Ahri"), QStringLiteral("Ahri")},
            {62, QStringLiteral("Wukong"), QStringLiteral("Wukong")}};
}

// An editor over a draft that records what reaches its save handler; `failWith` makes
// the handler report a failed write.
struct Editor {
    // The save handler and the close connection both capture `this`, so an Editor has to stay
    // where it was constructed: a copy or a move would leave them pointing at the old object.
    explicit Editor(LeagueBuildEditorDraft draft)
        : model(std::move(draft), options(),
                [this](const LeagueChampionBuild& build) -> std::optional<QString> {
                    // The build is recorded before the result is returned, so `saved` counts
                    // attempts to write, including those that `failWith` turns into failures.
                    saved.push_back(build);
                    return failWith;
                },
                stamp.stamp())
    {
        // Connected in the constructor body, when every member, `closes` included, has its initial
        // value.
        QObject::connect(&model, &LeagueBuildEditorModel::closeRequested, [this] { ++closes; });
    }

    // `stamp`, `saved` and `failWith` are declared before `model` because members are constructed
    // in declaration order: the model's initializer already calls `stamp.stamp()`, and its handler
    // uses the other two.
    buildtests::CountingStamp stamp;
    std::vector<LeagueChampionBuild> saved;
    // Empty means the write succeeds. A test may change it between two saves, since the handler
    // reads it at each call.
    std::optional<QString> failWith;
    LeagueBuildEditorModel model;
    int closes = 0;
};

// A draft that can be saved as it stands: it opens with a generated name, a champion and the top
// role's full rune page, along with three item blocks (start, core, situational). Tests that need
// an incomplete draft take something away from it.
LeagueBuildEditorDraft newDraft()
{
    return LeagueBuildEditorDraft(266, "Aatrox", PlayerRole::top);
}

// Built from a stored build with an id, which is what makes the editor treat it as existing: its
// champion is fixed and saving keeps the id.
LeagueBuildEditorDraft storedDraft()
{
    return LeagueBuildEditorDraft(buildtests::build("STORED-1", 103, 700000000, true, PlayerRole::mid));
}

// The key by which the editor's block methods address a block is its numeric id as decimal text.
// `at` throws for a position past the end, so a wrong position ends the test instead of reading
// foreign memory.
QString keyOf(const LeagueBuildEditorModel& model, int position)
{
    return QString::number(model.draft().itemBlocks.at(static_cast<std::size_t>(position)).id);
}

} // namespace

// A missing shard has two different fillers: reading past the list's end gives 5001, while writing
// past it pads the gap with 5008. Runes use 0 for both.
TEST(LeagueBuildEditorModel, RowChoicesReadAndWriteWithTheirFillers)
{
    struct Read {
        Ids list;
        std::size_t position;
        std::int64_t rune;
        std::int64_t shard;
    };
    // With the list {8010}, position 0 reads 8010 for both kinds, since the value is not checked
    // against the kind, and position 1 lies past the end, so the rune reads 0 and the shard 5001.
    for (const auto& [list, position, rune, shard] : std::vector<Read>{
             {{}, 0, 0, 5001}, {{8010}, 0, 8010, 8010}, {{8010}, 1, 0, 5001}, {{5002, 5003, 5011}, 2, 5011, 5011}}) {
        EXPECT_EQ(LeagueBuildEditorModel::runeSelection(list, position), rune) << position;
        EXPECT_EQ(LeagueBuildEditorModel::shardSelection(list, position), shard) << position;
    }

    struct Write {
        Ids list;
        std::size_t position;
        Ids runes;
        Ids shards;
    };
    // Writing 7 at position 2 of {1} fills position 1 first: the runes become {1, 0, 7} and the
    // shards {1, 5008, 7}. Inside the list the value is replaced and the length stays.
    for (const auto& [list, position, runes, shards] : std::vector<Write>{
             {{}, 0, {7}, {7}},
             {{}, 2, {0, 0, 7}, {5008, 5008, 7}},
             {{1, 2, 3}, 1, {1, 7, 3}, {1, 7, 3}},
             {{1}, 2, {1, 0, 7}, {1, 5008, 7}}}) {
        // Each writer changes its list in place, so both get their own copy of the same starting
        // list.
        Ids a = list;
        LeagueBuildEditorModel::writeRuneSelection(a, position, 7);
        EXPECT_EQ(a, runes) << position;
        Ids b = list;
        LeagueBuildEditorModel::writeShardSelection(b, position, 7);
        EXPECT_EQ(b, shards) << position;
    }
}

TEST(LeagueBuildEditorModel, SlotWritesPadAndSlotButtonsFollowKindAndCount)
{
    struct Write {
        const char* name;
        LeagueBuildItemBlockDraft block;
        std::size_t slot;
        Ids itemIds;
    };
    // A slot can be written when it lies below the larger of id count and slot count. In the first
    // row slot 5 is below 6, so index 4 is padded with 0 and 3006 follows. In the third, slot 3
    // lies past the count of 2 but within the four ids. In the last, slot 2 is outside both, and
    // the block stays as it was.
    for (const auto& c : std::vector<Write>{
             {"sixth slot of four ids", block(Kind::core, {1, 2, 3, 4}, 6), 5, {1, 2, 3, 4, 0, 3006}},
             {"within the ids", block(Kind::start, {1, 2}, 2), 0, {3006, 2}},
             {"ids longer than the count", block(Kind::boots, {1, 2, 3, 4}, 2), 3, {1, 2, 3, 3006}},
             {"beyond every row", block(Kind::boots, {1}, 2), 2, {1}}}) {
        auto written = c.block;
        LeagueBuildEditorModel::writeSlot(written, c.slot, 3006);
        EXPECT_EQ(written.itemIds, c.itemIds) << c.name;
        // Padding the ids must not change the declared slot count, which the add and remove
        // buttons go by.
        EXPECT_EQ(written.slotCount, c.block.slotCount) << c.name;
    }

    struct Buttons {
        Kind kind;
        int slotCount;
        bool add;
        bool remove;
    };
    // The upper bounds seen here are five slots for start, six for core and situational, and three
    // for boots; a single slot cannot be removed. Boots with four slots are already past their
    // bound: adding stays off, but removing is still offered so the block can shrink.
    for (const auto& [kind, slotCount, add, remove] : std::vector<Buttons>{
             {Kind::start, 1, true, false}, {Kind::start, 4, true, true},  {Kind::start, 5, false, true},
             {Kind::core, 5, true, true},   {Kind::core, 6, false, true},  {Kind::boots, 2, true, true},
             {Kind::boots, 3, false, true}, {Kind::boots, 4, false, true}, {Kind::situational, 6, false, true},
             {Kind::situational, 2, true, true}}) {
        // One zero per slot keeps the id count equal to the slot count, so the expected buttons do
        // not depend on which of the two is consulted.
        const auto b = block(kind, Ids(static_cast<std::size_t>(slotCount), 0), slotCount);
        EXPECT_EQ(LeagueBuildEditorModel::canAddSlot(b), add) << kind.rawValue() << " " << slotCount;
        EXPECT_EQ(LeagueBuildEditorModel::canRemoveSlot(b), remove) << kind.rawValue() << " " << slotCount;
    }
    // The rows drawn are the larger of both numbers: six slots with four ids give 6, and two slots
    // with four ids give 4, so stored ids past the slot count stay visible.
    EXPECT_EQ(LeagueBuildEditorModel::slotRowCount(block(Kind::core, {1, 2, 3, 4}, 6)), 6);
    EXPECT_EQ(LeagueBuildEditorModel::slotRowCount(block(Kind::boots, {1, 2, 3, 4}, 2)), 4);
}

TEST(LeagueBuildEditorModel, Texts)
{
    EXPECT_EQ(LeagueBuildEditorModel::styleTitle(8000), QStringLiteral("Präzision"));
    EXPECT_EQ(LeagueBuildEditorModel::styleTitle(8400), QStringLiteral("Entschlossenheit"));
    // An id without a known title is shown as its number, so a style or shard missing from the
    // tables still has a readable label.
    EXPECT_EQ(LeagueBuildEditorModel::styleTitle(9999), QStringLiteral("9999"));
    EXPECT_EQ(LeagueBuildEditorModel::statShardTitle(5013), QStringLiteral("Tenacity & Slow Resist"));
    EXPECT_EQ(LeagueBuildEditorModel::statShardTitle(5008), QStringLiteral("Adaptive Kraft"));
    EXPECT_EQ(LeagueBuildEditorModel::statShardTitle(4242), QStringLiteral("4242"));
    // Role and block titles take the language as an argument, unlike the style and shard titles
    // above, which are asked for by id alone.
    EXPECT_EQ(LeagueBuildEditorModel::roleTitle(PlayerRole::adc, "en"), QStringLiteral("ADC"));
    EXPECT_EQ(LeagueBuildEditorModel::roleTitle(PlayerRole::unknown, "de"), QStringLiteral("Unbekannt"));
    EXPECT_EQ(LeagueBuildEditorModel::blockKindTitle(Kind::boots, "de"), QStringLiteral("Stiefel"));
    EXPECT_EQ(LeagueBuildEditorModel::blockKindTitle(Kind::situational, "en"), QStringLiteral("Situational"));
}

TEST(LeagueBuildEditorModel, SaveIsOfferedOnlyWithNameChampionAndNineIds)
{
    Editor editor(newDraft());
    auto& model = editor.model;
    // Counts the signal, to show that it is sent when the answer turns and not at every edit.
    int canSave = 0;
    QObject::connect(&model, &LeagueBuildEditorModel::canSaveChanged, [&] { ++canSave; });
    EXPECT_TRUE(model.canSave());

    // A name of nothing but white space counts as empty, so the check has to look at the trimmed
    // text.
    model.setBuildName(QStringLiteral(" \n\t"));
    EXPECT_FALSE(model.canSave());
    // `save` is called although it is not offered: the model must refuse by itself, because a key
    // press can reach it without the button.
    model.save();
    EXPECT_TRUE(editor.saved.empty());
    model.setBuildName(QStringLiteral("Mine"));
    EXPECT_TRUE(model.canSave());
    // One turn to false with the blank name and one back to true with "Mine".
    EXPECT_EQ(canSave, 2);

    // A stored page of five ids splits into four, one and three: one more choice makes nine.
    auto stored = buildtests::build("STORED-8", 266, 700000000);
    stored.runePage.selectedPerkIds = {8010, 9111, 9104, 8014, 8473};
    Editor eight{LeagueBuildEditorDraft(stored)};
    EXPECT_FALSE(eight.model.canSave());
    // Row 1 lies past the single secondary rune, so the choice is appended, and 4 + 2 + 3 gives
    // the nine ids a page needs.
    eight.model.selectSubRune(1, 8453);
    EXPECT_TRUE(eight.model.canSave());

    // Name and runes stay complete here, so the champion id of 0 is the one thing that can block
    // saving.
    auto noChampion = newDraft();
    noChampion.championId = 0;
    Editor zero(noChampion);
    EXPECT_FALSE(zero.model.canSave());
    zero.model.save();
    EXPECT_TRUE(zero.saved.empty());
    // A refused save does not ask to close either; otherwise the user's draft would be lost.
    EXPECT_EQ(zero.closes, 0);
}

TEST(LeagueBuildEditorModel, OnlyNewDraftsPickTheirChampionAndPickingReplacesTheName)
{
    Editor fresh(newDraft());
    auto& model = fresh.model;
    EXPECT_TRUE(model.isNewBuild());
    model.setBuildName(QStringLiteral("typed by the user"));
    // Picking a champion by hand overwrites even a typed name, unlike `takeChampionKey`, which
    // leaves a typed name alone.
    model.selectChampion(62);
    EXPECT_EQ(model.championId(), 62);
    EXPECT_EQ(model.championName(), QStringLiteral("Wukong"));
    EXPECT_EQ(model.buildName(), QStringLiteral("Lumarok \u2013 Wukong"));
    EXPECT_EQ(model.role(), QStringLiteral("top")); // runes and items stay
    EXPECT_EQ(model.draft().selectedPrimaryRunes, (Ids{8010, 9111, 9104, 8014}));

    model.selectChampion(4242); // in no option
    EXPECT_EQ(model.championId(), 62);
    EXPECT_EQ(model.buildName(), QStringLiteral("Lumarok \u2013 Wukong"));

    // Whether a build is new is decided by its empty id, not by which constructor made the draft.
    auto emptyId = buildtests::build("", 266, 700000000);
    EXPECT_TRUE(Editor(LeagueBuildEditorDraft(emptyId)).model.isNewBuild());

    Editor stored(storedDraft());
    EXPECT_FALSE(stored.model.isNewBuild());
    // 266 is a valid option, so it is the stored build's id that keeps champion and name
    // unchanged.
    stored.model.selectChampion(266);
    EXPECT_EQ(stored.model.championId(), 103);
    EXPECT_EQ(stored.model.buildName(), QStringLiteral("Build STORED-1"));
}

// A new build opened before the game data came holds the unknown champion; once the
// list is there the draft takes its champion's key, and the name follows unless typed.
TEST(LeagueBuildEditorModel, ANewBuildOfTheUnknownChampionTakesTheKeyOnceTheListCame)
{
    // This is the name a new draft of the unknown champion generates. The stored build below gets
    // the same name and champion, so its id is what sets it apart from the new drafts.
    const QString untyped = QStringLiteral("Lumarok \u2013 Unknown");
    auto unknownStored = buildtests::build("STORED-2", 103, 700000000);
    unknownStored.championName = "Unknown";
    unknownStored.name = untyped.toStdString();
    const struct {
        const char* label;
        LeagueBuildEditorDraft draft;
        const char* typedName; // none: the name is left as opened
        const char* key;
        const char* championName;
        const char* buildName;
    } cases[] = {
        {"untyped name follows", LeagueBuildEditorDraft(103, "Unknown", PlayerRole::mid), nullptr, "Ahri", "Ahri",
         "Lumarok \u2013 Ahri"},
        {"typed name stays", LeagueBuildEditorDraft(103, "Unknown", PlayerRole::mid), "Mid poke", "Ahri", "Ahri",
         "Mid poke"},
        {"emptied name stays empty", LeagueBuildEditorDraft(103, "Unknown", PlayerRole::mid), "", "Ahri", "Ahri", ""},
        {"the key, not a display name", LeagueBuildEditorDraft(62, "Unknown", PlayerRole::top), nullptr, "MonkeyKing",
         "MonkeyKing", "Lumarok \u2013 MonkeyKing"},
        {"an unknown key changes nothing", LeagueBuildEditorDraft(103, "Unknown", PlayerRole::mid), nullptr, "Unknown",
         "Unknown", "Lumarok \u2013 Unknown"},
        {"no key changes nothing", LeagueBuildEditorDraft(103, "Unknown", PlayerRole::mid), nullptr, "", "Unknown",
         "Lumarok \u2013 Unknown"},
        {"a known champion stays", LeagueBuildEditorDraft(266, "Aatrox", PlayerRole::top), nullptr, "Ahri", "Aatrox",
         "Lumarok \u2013 Aatrox"},
        {"a stored build stays", LeagueBuildEditorDraft(unknownStored), nullptr, "Ahri", "Unknown",
         "Lumarok \u2013 Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Editor editor(c.draft);
        auto& model = editor.model;
        // A null pointer leaves the name as opened, while an empty string is really typed in. The
        // two must stay apart, because a name the user emptied counts as typed and must not be
        // filled again.
        if (c.typedName)
            model.setBuildName(QString::fromUtf8(c.typedName));
        // Connected after the name was typed, so the count covers the taking of the key alone.
        int metaChanges = 0;
        QObject::connect(&model, &LeagueBuildEditorModel::metaChanged, [&] { ++metaChanges; });
        model.takeChampionKey(QString::fromUtf8(c.key));
        EXPECT_EQ(model.championName(), QString::fromUtf8(c.championName));
        EXPECT_EQ(model.buildName(), QString::fromUtf8(c.buildName));
        // A key that changes nothing must also stay silent. If the draft already held the expected
        // champion name no signal is due; otherwise name and champion change together under one
        // signal.
        EXPECT_EQ(metaChanges, c.draft.championName == c.championName ? 0 : 1);
        EXPECT_EQ(model.championId(), c.draft.championId);
    }
}

// The edits before the first `selectRole` move the draft away from the role's defaults, so an
// unwanted reset would be seen in the runes, the shards and the blocks.
TEST(LeagueBuildEditorModel, ANewRoleTakesItsDefaultsAndTheSameRoleChangesNothing)
{
    Editor editor(newDraft());
    auto& model = editor.model;
    model.setBuildName(QStringLiteral("Mine"));
    model.setMarkActiveOnSave(false);
    model.selectPrimaryRune(0, 8021);
    model.selectStatShard(0, 5002);
    // Keeping the key, not just the title, shows whether the blocks were rebuilt: a rebuilt block
    // would carry a fresh id even with equal content.
    const QString firstBlock = keyOf(model, 0);
    model.removeBlock(keyOf(model, 2));

    // The draft already has this role, so choosing it again must not bring back the default runes
    // or the removed third block.
    model.selectRole(QStringLiteral("top"));
    EXPECT_EQ(model.draft().selectedPrimaryRunes[0], 8021);
    EXPECT_EQ(model.draft().selectedStatShards[0], 5002);
    EXPECT_EQ(model.blockCount(), 2);
    EXPECT_EQ(keyOf(model, 0), firstBlock);

    int styles = 0;
    QObject::connect(&model, &LeagueBuildEditorModel::stylesChanged, [&] { ++styles; });
    // A real change of role replaces styles, runes, shards and item blocks in one step, and the
    // views hear of the styles once.
    model.selectRole(QStringLiteral("mid"));
    EXPECT_EQ(styles, 1);
    EXPECT_EQ(model.role(), QStringLiteral("mid"));
    EXPECT_EQ(model.primaryStyleId(), 8200);
    EXPECT_EQ(model.subStyleId(), 8300);
    EXPECT_EQ(model.draft().selectedPrimaryRunes, (Ids{8229, 8226, 8210, 8237}));
    EXPECT_EQ(model.draft().selectedStatShards, (Ids{5008, 5008, 5011}));
    // The block removed earlier is back, because the new role brings its complete set of blocks
    // instead of changing the existing ones.
    EXPECT_EQ(model.blockCount(), 3);
    EXPECT_EQ(model.draft().itemBlocks[1].itemIds, (Ids{3020, 0, 0, 0, 0, 0}));
    // Name, champion and the active mark belong to the user's choices and survive the change of
    // role.
    EXPECT_EQ(model.buildName(), QStringLiteral("Mine"));
    EXPECT_EQ(model.championId(), 266);
    EXPECT_FALSE(model.markActiveOnSave());

    // A text that names no role leaves the current one in place; it does not fall back to the
    // unknown role, which the options below do not list either.
    model.selectRole(QStringLiteral("unknown-role"));
    EXPECT_EQ(model.role(), QStringLiteral("mid"));
    EXPECT_EQ(model.roleOptions(), (QStringList{"top", "jungle", "mid", "adc", "support"}));
}

TEST(LeagueBuildEditorModel, RuneChoicesWriteIntoTheDraft)
{
    auto draft = newDraft();
    // With both lists empty, every row has to show its read filler, and the writes that follow
    // have to pad.
    draft.selectedPrimaryRunes.clear();
    draft.selectedStatShards.clear();
    Editor editor(draft);
    auto& model = editor.model;
    EXPECT_EQ(model.shardSelections(), (QVariantList{5001, 5001, 5001}));
    // The filler reads the same as shard 5008 does, so the rows padded with 5008 by the next write
    // keep the text they showed before.
    EXPECT_EQ(model.shardLabels(), (QStringList{"Adaptive Kraft", "Adaptive Kraft", "Adaptive Kraft"}));
    model.selectStatShard(2, 5013);
    // Writing row 2 turns rows 0 and 1 into stored values of 5008; the 5001 they displayed until
    // now is not what gets stored.
    EXPECT_EQ(model.draft().selectedStatShards, (Ids{5008, 5008, 5013}));
    model.selectPrimaryRune(2, 9105);
    EXPECT_EQ(model.draft().selectedPrimaryRunes, (Ids{0, 0, 9105}));
    // The primary list has three entries where four are needed, so the page falls short of nine
    // ids.
    EXPECT_FALSE(model.canSave());

    // The secondary picker never offers the primary style; choosing it changes nothing.
    EXPECT_FALSE(model.subStyleOptions().contains(QVariant::fromValue<qint64>(8000)));
    model.selectSubStyle(8000);
    EXPECT_EQ(model.subStyleId(), 8400);
    // Choosing the secondary style again resets its two rows, and only those.
    model.selectSubRune(0, 8401);
    // Row 0 was just set to 8401, so the default pair showing up again proves the reset; the
    // unfinished primary runes must come through untouched.
    model.selectSubStyle(8400);
    EXPECT_EQ(model.draft().selectedSubRunes, (Ids{8446, 8429}));
    EXPECT_EQ(model.draft().selectedPrimaryRunes, (Ids{0, 0, 9105}));
    // A primary style equal to the secondary one moves the secondary style away.
    model.selectPrimaryStyle(8400);
    // Primary and secondary style must differ. With 8400 now primary, the secondary becomes 8000,
    // and both rune lists take the defaults of their new styles.
    EXPECT_EQ(model.subStyleId(), 8000);
    EXPECT_EQ(model.draft().selectedPrimaryRunes, (Ids{8437, 8446, 8429, 8451}));
    EXPECT_EQ(model.draft().selectedSubRunes, (Ids{9101, 9104}));
    // The shards belong to neither style, so a change of style keeps them.
    EXPECT_EQ(model.draft().selectedStatShards, (Ids{5008, 5008, 5013}));
    // The secondary rows list the runes of rows 1 and 2 of the secondary style.
    const auto subRows = model.subRowRunes();
    ASSERT_EQ(subRows.size(), 2);
    // The first rune of each row equals the default chosen for it above, 9101 and 9104, so the
    // default choice is one the row can display.
    EXPECT_EQ(subRows[0].toList().first().toMap().value("id").toLongLong(), 9101);
    EXPECT_EQ(subRows[1].toList().first().toMap().value("id").toLongLong(), 9104);
}

TEST(LeagueBuildEditorModel, BlocksAreAddressedByIdSoARemovedBlockIsNeverReached)
{
    Editor editor(newDraft());
    auto& model = editor.model;
    // `blocks` hands out a general type, so the cast is needed to read single roles; the assertion
    // stops the test before a null pointer is used.
    auto* rows = qobject_cast<KeyedListModel*>(model.blocks());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->count(), 3);
    // The keys are taken before anything is removed, since positions shift with each removal while
    // keys keep naming the same block.
    const QString start = keyOf(model, 0);
    const QString core = keyOf(model, 1);
    const QString situational = keyOf(model, 2);

    model.removeBlock(start);
    EXPECT_EQ(model.blockCount(), 2);
    // What the removed block's views may still send reaches no other block.
    model.setSlotItem(start, 0, 3006);
    model.setBlockTitle(start, QStringLiteral("stale"));
    model.increaseSlots(start);
    model.removeBlock(start);
    EXPECT_EQ(model.blockCount(), 2);
    // The core block has moved to position 0, where the removed one was. An edit addressed by
    // position would have hit it, so its unchanged item and title show that the stale key found
    // nothing.
    EXPECT_EQ(model.draft().itemBlocks[0].itemIds, (Ids{3047, 0, 0, 0, 0, 0}));
    EXPECT_EQ(model.draft().itemBlocks[0].title, "Lumarok \u2013 Core Build");

    model.setSlotItem(situational, 3, 3006);
    // Removing a slot drops its item too: {2055, 0, 0, 3006} shrinks to {2055, 0, 0}, and the slot
    // added again comes back empty instead of holding the old 3006.
    model.decreaseSlots(situational);
    model.increaseSlots(situational);
    EXPECT_EQ(model.draft().itemBlocks[1].itemIds, (Ids{2055, 0, 0, 0}));
    model.setBlockTitle(core, QStringLiteral(" Kern "));
    // The spaces around the title are kept as typed, so the text does not change under the cursor
    // of someone still writing.
    EXPECT_EQ(rows->get(0, "title"), QStringLiteral(" Kern "));
    EXPECT_EQ(rows->get(0, "key"), core);

    // New blocks go to the end whatever their kind, and a second core block is allowed.
    model.addBlock(QStringLiteral("boots"));
    model.addBlock(QStringLiteral("core"));
    EXPECT_EQ(rows->count(), 4);
    EXPECT_EQ(rows->get(2, "kind"), QStringLiteral("boots"));
    EXPECT_EQ(rows->get(3, "kind"), QStringLiteral("core"));
    EXPECT_EQ(rows->get(2, "slotRowCount"), 2);

    // The last block stays.
    model.removeBlock(keyOf(model, 0));
    // Each call looks up the key at position 0 anew, as the previous first block is gone. Three of
    // the four blocks go this way; the fourth call is refused.
    model.removeBlock(keyOf(model, 0));
    model.removeBlock(keyOf(model, 0));
    model.removeBlock(keyOf(model, 0));
    EXPECT_EQ(model.blockCount(), 1);
    // The survivor is the core block added last, which confirms that the removals went from the
    // front.
    EXPECT_EQ(rows->get(0, "kind"), QStringLiteral("core"));
}

TEST(LeagueBuildEditorModel, CancelNeverSavesAndSaveStoresOnceThenCloses)
{
    Editor cancelled(newDraft());
    cancelled.model.cancel();
    EXPECT_TRUE(cancelled.saved.empty());
    // Cancelling closes the editor through the same signal as a successful save, so the owner
    // needs one path for dropping it.
    EXPECT_EQ(cancelled.closes, 1);

    Editor editor(newDraft());
    editor.model.setBuildName(QStringLiteral("  Mine \n"));
    editor.model.save();
    ASSERT_EQ(editor.saved.size(), 1u);
    // The surrounding white space is trimmed when saving, not while typing.
    EXPECT_EQ(editor.saved[0].name, "Mine");
    // A pasted line break never reaches the rune page or the item set: it is a space in
    // the field already, which hears of it also when the name it holds stays the same.
    Editor pasted(newDraft());
    pasted.model.setBuildName(QStringLiteral("Burst\r\nmid\u2029\x01"));
    // A run of line breaks or control characters becomes a single space: "\r\n" gives the one
    // between the words, and the paragraph separator with the control character gives the one at
    // the end.
    EXPECT_EQ(pasted.model.buildName(), QStringLiteral("Burst mid "));
    int heard = 0;
    QObject::connect(&pasted.model, &LeagueBuildEditorModel::metaChanged, [&] { ++heard; });
    // This cleans to "Burst mid ", exactly what the model holds, yet the signal must still come:
    // the field shows the raw text and would otherwise keep it.
    pasted.model.setBuildName(QStringLiteral("Burst mid\n"));
    EXPECT_EQ(heard, 1);
    pasted.model.save();
    ASSERT_EQ(pasted.saved.size(), 1u);
    EXPECT_EQ(pasted.saved[0].name, "Burst mid");
    // The rune page and the item set carry the build's name as their own, so both must get the
    // cleaned and trimmed form.
    EXPECT_EQ(pasted.saved[0].runePage.name, "Burst mid");
    EXPECT_EQ(pasted.saved[0].itemSet.title, "Burst mid");
    // A new draft has no id of its own; it receives the first one from the counting stamp when it
    // is saved.
    EXPECT_EQ(editor.saved[0].id, "0A1B2C3D-0000-4000-8000-000000000001");
    EXPECT_TRUE(editor.saved[0].isActiveForChampion);
    EXPECT_EQ(editor.closes, 1);
    // A second press before the owner drops the editor stores nothing more.
    editor.model.save();
    EXPECT_EQ(editor.saved.size(), 1u);
    EXPECT_EQ(editor.closes, 1);

    Editor stored(storedDraft());
    stored.model.save();
    ASSERT_EQ(stored.saved.size(), 1u);
    // Saving a stored build must keep its id, so that the write replaces the build instead of
    // adding a second one.
    EXPECT_EQ(stored.saved[0].id, "STORED-1");
}

// `hasChanges`, what Return in a field asks before it saves: the draft differs from the
// one the editor opened with. An edit taken back counts as none; the game data's key of
// a new build's unknown champion is no change of the user's; the signal tells each turn.
TEST(LeagueBuildEditorModel, HasChangesWhileTheDraftDiffersFromTheOneOpened)
{
    using Edit = std::function<void(LeagueBuildEditorModel&)>;
    // Looks the key up at each call, because the drafts are made per case and their block ids are
    // not known beforehand.
    const auto firstBlock = [](LeagueBuildEditorModel& model) { return keyOf(model, 0); };
    const struct {
        const char* label;
        LeagueBuildEditorDraft draft;
        Edit edit;
        bool hasChanges;
    } cases[] = {
        {"a new build as opened", newDraft(), [](auto&) {}, false},
        {"a stored build as opened", storedDraft(), [](auto&) {}, false},
        {"a new build's name typed", newDraft(), [](auto& m) { m.setBuildName(QStringLiteral("Mine")); }, true},
        {"the name typed and typed back", newDraft(),
         [](auto& m) {
             // The starting value is read from the model rather than written out, so the case does
             // not depend on how the name is generated.
             const QString opened = m.buildName();
             m.setBuildName(QStringLiteral("Mine"));
             m.setBuildName(opened);
         },
         false},
        {"the same name again", storedDraft(), [](auto& m) { m.setBuildName(m.buildName()); }, false},
        {"another champion for a new build", newDraft(), [](auto& m) { m.selectChampion(103); }, true},
        {"the active mark turned and back", storedDraft(),
         [](auto& m) {
             m.setMarkActiveOnSave(!m.markActiveOnSave());
             m.setMarkActiveOnSave(!m.markActiveOnSave());
         },
         false},
        {"the active mark turned", storedDraft(), [](auto& m) { m.setMarkActiveOnSave(!m.markActiveOnSave()); },
         true},
        {"another role", storedDraft(), [](auto& m) { m.selectRole(QStringLiteral("support")); }, true},
        {"a stat shard chosen and chosen back", storedDraft(),
         [](auto& m) {
             const qint64 opened = m.shardSelections().at(0).toLongLong();
             // The replacement has to differ from the current shard, or the case would pass
             // without any edit: 5008 becomes 5005, and anything else becomes 5008.
             m.selectStatShard(0, opened == 5008 ? 5005 : 5008);
             m.selectStatShard(0, opened);
         },
         false},
        {"a stat shard chosen", storedDraft(),
         [](auto& m) { m.selectStatShard(0, m.shardSelections().at(0).toLongLong() == 5008 ? 5005 : 5008); }, true},
        {"another secondary path", storedDraft(),
         [](auto& m) {
             // Takes the first offered style that is not the current one and returns at once, so
             // exactly one change is made.
             for (const QVariant& style : m.subStyleOptions())
                 if (style.toLongLong() != m.subStyleId()) {
                     m.selectSubStyle(style.toLongLong());
                     return;
                 }
         },
         true},
        {"a block title typed and typed back", storedDraft(),
         [&](auto& m) {
             const std::string opened = m.draft().itemBlocks.at(0).title;
             m.setBlockTitle(firstBlock(m), QStringLiteral("Early"));
             m.setBlockTitle(firstBlock(m), QString::fromStdString(opened));
         },
         false},
        {"a slot's item chosen and chosen back", storedDraft(),
         [&](auto& m) {
             // `at` is used for both lookups, so a fixture without blocks or ids fails loudly
             // here.
             const std::int64_t opened = m.draft().itemBlocks.at(0).itemIds.at(0);
             m.setSlotItem(firstBlock(m), 0, 1001);
             m.setSlotItem(firstBlock(m), 0, opened);
         },
         false},
        {"a slot's item chosen", storedDraft(), [&](auto& m) { m.setSlotItem(firstBlock(m), 0, 1001); }, true},
        {"a slot added and removed", storedDraft(),
         [&](auto& m) {
             m.increaseSlots(firstBlock(m));
             // The draft must compare equal again, so the removal has to take away the empty id
             // the added slot may have brought along.
             m.decreaseSlots(firstBlock(m));
         },
         false},
        {"a block added and removed", storedDraft(),
         [&](auto& m) {
             m.addBlock(QStringLiteral("boots"));
             // The added block is the last one, so it is addressed from the end; the stored blocks
             // and their ids stay as they were.
             m.removeBlock(keyOf(m, m.blockCount() - 1));
         },
         false},
        {"a block removed", storedDraft(), [&](auto& m) { m.removeBlock(firstBlock(m)); }, true},
        {"the unknown champion's key taken", LeagueBuildEditorDraft(103, "Unknown", PlayerRole::mid),
         [](auto& m) { m.takeChampionKey(QStringLiteral("Ahri")); }, false},
        {"a name typed, then the key taken", LeagueBuildEditorDraft(103, "Unknown", PlayerRole::mid),
         [](auto& m) {
             m.setBuildName(QStringLiteral("Mid poke"));
             // Taking the key moves the champion in both the draft and the opened state it is
             // compared with, so the typed name is the one difference left.
             m.takeChampionKey(QStringLiteral("Ahri"));
         },
         true},
        {"the key taken, then the name typed back", LeagueBuildEditorDraft(103, "Unknown", PlayerRole::mid),
         [](auto& m) {
             m.setBuildName(QStringLiteral("Mid poke"));
             m.takeChampionKey(QStringLiteral("Ahri"));
             // After the key is taken, the generated name to compare with is the one for Ahri, not
             // the one for Unknown that the editor opened with. Typing that newer name therefore
             // counts as going back.
             m.setBuildName(QString::fromUtf8("Lumarok \u2013 Ahri"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Editor editor(c.draft);
        auto& model = editor.model;
        // Checked before the edit, since the alternating signals below are counted from a starting
        // value of false.
        EXPECT_FALSE(model.hasChanges());
        // Each signal tells a turn of the value.
        std::vector<bool> told;
        QObject::connect(&model, &LeagueBuildEditorModel::hasChangesChanged, [&] { told.push_back(model.hasChanges()); });
        c.edit(model);
        EXPECT_EQ(model.hasChanges(), c.hasChanges);
        // Starting from false, the first signal must tell true, the second false, and so on. Two
        // equal values in a row would mean a signal without a turn.
        for (std::size_t i = 0; i < told.size(); ++i)
            EXPECT_EQ(told[i], i % 2 == 0) << "signal " << i;
        // Without any signal the value must still be false; otherwise the last one told must match
        // the final state, so a listener that only follows signals ends up right.
        EXPECT_EQ(told.empty() ? false : told.back(), c.hasChanges);
    }
}

TEST(LeagueBuildEditorModel, AFailedWriteKeepsTheEditorOpenWithItsText)
{
    Editor editor(newDraft());
    editor.failWith = QStringLiteral("The build could not be saved.");
    editor.model.setBuildName(QStringLiteral("Mine"));
    editor.model.save();
    // The handler was called and refused, so one attempt is recorded although nothing counts as
    // stored.
    EXPECT_EQ(editor.saved.size(), 1u);
    EXPECT_EQ(editor.closes, 0);
    EXPECT_EQ(editor.model.saveError(), QStringLiteral("The build could not be saved."));
    EXPECT_EQ(editor.model.buildName(), QStringLiteral("Mine"));

    editor.failWith.reset();
    // A failed save must not lock the editor the way a successful one does, or the user could not
    // try again.
    editor.model.save();
    EXPECT_EQ(editor.saved.size(), 2u);
    EXPECT_EQ(editor.closes, 1);
    // The old message has to go once a write succeeds, so the editor does not report an error that
    // no longer holds.
    EXPECT_TRUE(editor.model.saveError().isEmpty());
}

// The editor's name field holds a name to the build name's limit: whole at the limit, its
// first part past it, on one line, and a pasted name of 507,322 characters too.
TEST(LeagueBuildEditorModel, TheNameIsHeldToItsLimit)
{
    const auto limit = static_cast<qsizetype>(leagueBuildNameLimit);
    // In the last case the line break becomes a space before the cut: "d e" takes three characters
    // of the limit, which leaves limit - 3 for the rest.
    const struct {
        const char* label;
        QString typed;
        QString kept;
    } cases[] = {
        {"at the limit", QString(limit, QLatin1Char('a')), QString(limit, QLatin1Char('a'))},
        {"one over", QString(limit + 1, QLatin1Char('b')), QString(limit, QLatin1Char('b'))},
        {"pasted, far over", QString(507'322, QLatin1Char('c')), QString(limit, QLatin1Char('c'))},
        {"on one line first", QStringLiteral("d\ne") + QString(limit, QLatin1Char('f')),
         QStringLiteral("d e") + QString(limit - 3, QLatin1Char('f'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Editor editor(newDraft());
        int metaChanges = 0;
        QObject::connect(&editor.model, &LeagueBuildEditorModel::metaChanged, [&] { ++metaChanges; });
        editor.model.setBuildName(c.typed);
        EXPECT_EQ(editor.model.buildName(), c.kept);
        // Cleaning and cutting happen within one change, so listeners do not see the overlong text
        // first and the cut one after it.
        EXPECT_EQ(metaChanges, 1);
    }
}

// A typed block title is held to the bound an import of a share code holds it to: whole
// at the bound, cut past it or past its ceiling of bytes; one character larger than the
// ceiling keeps its letter and "…".
TEST(LeagueBuildEditorModel, ABlockTitleIsHeldToTheBoundOfAnImport)
{
    const auto limit = static_cast<qsizetype>(LeagueBuildLimits::blockTitle);
    // A family of four, each with a skin tone, joined by three zero-width joiners. It reads as one
    // character but takes 4 * 4 + 3 = 19 UTF-16 units, so a bound that counted units would cut
    // through the middle of it.
    const QString skinFamily = QString::fromUtf8("\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467"
                                                 "\U0001F3FB\u200D\U0001F466\U0001F3FB");
    const struct {
        const char* label;
        QString typed;
        QString kept;
    } cases[] = {
        {"at the bound", QString(limit, QLatin1Char('a')), QString(limit, QLatin1Char('a'))},
        {"one over", QString(limit + 1, QLatin1Char('b')), QString(limit, QLatin1Char('b'))},
        {"pasted, far over", QString(32'767, QLatin1Char('c')), QString(limit, QLatin1Char('c'))},
        {"families with skin tones", skinFamily.repeated(limit + 1), skinFamily.repeated(limit)},
        {"one character of 500,000 accents", "K" + QString(500'000, QChar(0x0301)), QStringLiteral("K…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Editor editor(newDraft());
        const QString key = keyOf(editor.model, 0);
        editor.model.setBlockTitle(key, c.typed);
        // The draft and the row model are checked separately: the first is what gets saved, the
        // second what the field shows, and the cut must reach both.
        EXPECT_EQ(QString::fromStdString(editor.model.draft().itemBlocks[0].title), c.kept);
        EXPECT_EQ(qobject_cast<KeyedListModel*>(editor.model.blocks())->get(0, "title"), c.kept);
        // The field's guard never cuts what the model keeps.
        EXPECT_GE(LeagueBuildEditorModel::blockTitleFieldLength(), c.kept.size());
    }
}

// A build made in the editor with every field at its longest (the name and every block
// title typed past their bounds, as many blocks and slots as it allows, every slot
// filled) is shared, and the code imports back equal.
TEST(LeagueBuildEditorModel, ABuildAtItsLongestIsSharedAndImportedBackEqual)
{
    Editor editor(newDraft());
    auto& model = editor.model;
    // A Cyrillic letter takes two bytes in UTF-8, so the longest name also has more bytes than
    // characters when it goes through the share code.
    model.setBuildName(QString(1000, QChar(0x0428)));
    while (model.canAddBlock())
        model.addBlock(QStringLiteral("core"));
    EXPECT_EQ(model.blockCount(), static_cast<int>(LeagueBuildLimits::blocks));
    // The call goes past `canAddBlock` on purpose: the model itself has to hold the bound, not
    // just the button that asks first.
    model.addBlock(QStringLiteral("core"));
    EXPECT_EQ(model.blockCount(), static_cast<int>(LeagueBuildLimits::blocks));
    for (int position = 0; position < model.blockCount(); ++position) {
        const QString key = keyOf(model, position);
        // The number comes after 10,000 letters and is cut off with the rest, so the kept title
        // consists of "W" alone.
        model.setBlockTitle(key, QString(10'000, QLatin1Char('W')) + QString::number(position));
        // Far more calls than any kind has slots for (core stops at six), so each block ends at
        // its own maximum and the surplus calls do nothing.
        for (int more = 0; more < 64; ++more)
            model.increaseSlots(key);
        const auto& block = model.draft().itemBlocks[static_cast<std::size_t>(position)];
        // Every slot gets a different id counting up from 3000, so a slot lost or swapped on the
        // way through the code would show in the comparison.
        for (int slot = 0; slot < block.slotCount; ++slot)
            model.setSlotItem(key, slot, 3000 + slot);
    }
    model.save();
    ASSERT_EQ(editor.saved.size(), 1u);
    // Refers into `saved`, so no further save may follow in this test: a growing vector could move
    // the build away.
    const LeagueChampionBuild& made = editor.saved[0];

    // No value means that no bound was passed. This is checked first, so a build too large to
    // share is told apart from a fault in encoding or decoding.
    EXPECT_FALSE(firstLeagueBuildBoundPassed(made).has_value());
    const auto taken = LeagueBuildShareCode::decode(LeagueBuildShareCode::encode({made}, "LMKB1."));
    ASSERT_EQ(taken.size(), 1u);
    // The fields are compared one by one and not the builds as a whole; the id and the active mark
    // are left out of the comparison.
    EXPECT_EQ(taken[0].name, made.name);
    EXPECT_EQ(taken[0].championId, made.championId);
    EXPECT_EQ(taken[0].championName, made.championName);
    EXPECT_EQ(taken[0].role, made.role);
    EXPECT_EQ(taken[0].runePage.name, made.runePage.name);
    EXPECT_EQ(taken[0].runePage.selectedPerkIds, made.runePage.selectedPerkIds);
    EXPECT_EQ(taken[0].itemSet.title, made.itemSet.title);
    ASSERT_EQ(taken[0].itemSet.blocks.size(), LeagueBuildLimits::blocks);
    EXPECT_EQ(taken[0].itemSet.blocks, made.itemSet.blocks);
    // Equality with `made` would also hold if both titles were too long or too short, so the
    // length is checked against the bound itself.
    EXPECT_EQ(taken[0].itemSet.blocks[0].type, std::string(LeagueBuildLimits::blockTitle, 'W'));
}
