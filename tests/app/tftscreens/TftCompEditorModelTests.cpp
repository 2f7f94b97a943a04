// The composition editor's working copy: item slots, board cells and the bench, the name
// limit, the arrangement's column width, the bench scale, save and cancel.

#include <functional>

#include <gtest/gtest.h>

#include "app/tftscreens/TftCompEditorModel.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

namespace {

using Keys = std::vector<std::string>;
using Cell = std::optional<TftBoardPosition>;

// Builds one unit for the tests below. Without a cell the unit is on the bench; the star level
// keeps its default, which the change test relies on being 1.
TftCompUnitSnapshot unit(const std::string& key, Keys items = {}, Cell cell = std::nullopt)
{
    TftCompUnitSnapshot value;
    value.championKey = key;
    value.itemKeys = std::move(items);
    value.boardPosition = cell;
    return value;
}

// The id, patch and name are fixed. The name matters: the change test types "Bruisers" back and
// expects the copy to count as unchanged, so a new name here must be changed there too.
TftCompSnapshot compOf(std::vector<TftCompUnitSnapshot> units)
{
    TftCompSnapshot comp;
    comp.id = "C-1";
    comp.name = "Bruisers";
    comp.patchVersion = "14.1";
    comp.units = std::move(units);
    return comp;
}

// Takes the composition by value and moves it into the editor, so a caller's own snapshot stays as
// it was and can be compared with the result afterwards.
std::unique_ptr<TftCompEditorModel> editorOf(TftCompSnapshot comp, TftCompEditorModel::SaveHandler onSave = {},
                                             QSizeF area = QSizeF(520, 360))
{
    return std::make_unique<TftCompEditorModel>(std::move(comp), area, std::move(onSave));
}

// Lists the cells in unit order, with an empty entry for a unit on the bench, so one comparison
// covers moved, evicted and untouched units alike.
std::vector<Cell> cellsOf(const TftCompEditorModel& editor)
{
    std::vector<Cell> cells;
    for (const auto& u : editor.comp().units)
        cells.push_back(u.boardPosition);
    return cells;
}

} // namespace

// Slot arguments count from 0 while the case labels count from 1. An edit removes empty entries,
// so the keys move left and an item may land in a lower slot than the one asked for.
TEST(TftCompEditorModel, SetItemKeyRewritesTheItemsClosedUpToTheLeft)
{
    struct Case {
        const char* what;
        Keys before;
        int slot;
        QString key;
        Keys after;
    };
    // The two cases with four items show the order of the rules: the list is closed up first and
    // held to three after. Choosing X in slot index 1 of A, B, C, D gives A, X, C, D and D falls
    // off; clearing that slot gives A, C, D, which already fits.
    const Case cases[] = {
        {"clearing slot 1 of three", {"A", "B", "C"}, 0, "", {"B", "C"}},
        {"clearing a slot beyond the items", {"A"}, 2, "", {"A"}},
        {"a stored empty entry is dropped by any edit", {"A", "", "B"}, 0, "X", {"X", "B"}},
        {"an item in slot 3 of none lands in slot 1", {}, 2, "C", {"C"}},
        {"replacing slot 2", {"A", "B"}, 1, "C", {"A", "C"}},
        {"adding slot 3", {"A", "B"}, 2, "C", {"A", "B", "C"}},
        {"choosing in slot 2 of four drops the fourth", {"A", "B", "C", "D"}, 1, "X", {"A", "X", "C"}},
        {"clearing slot 2 of four keeps the fourth", {"A", "B", "C", "D"}, 1, "", {"A", "C", "D"}},
    };
    for (const auto& c : cases) {
        // The edited unit sits at index 1 behind one without items, so a write that hits the wrong
        // unit shows up in the check on index 0.
        auto start = unit("TFT13_Vi", c.before);
        // One icon URL beside up to four keys: an item edit rewrites the keys only and leaves this
        // list alone, even where the two no longer match in length.
        start.itemIconURLs = {"https://icons/a.png"};
        auto editor = editorOf(compOf({unit("TFT13_Jinx"), start}));
        int rows = 0;
        // Counts signals, not rows. The lambda leaves out the signal's arguments, which Qt allows.
        QObject::connect(editor->units(), &QAbstractItemModel::dataChanged, [&] { ++rows; });
        editor->setItemKey(1, c.slot, c.key);
        EXPECT_EQ(editor->comp().units[1].itemKeys, c.after) << c.what;
        EXPECT_EQ(editor->comp().units[1].itemIconURLs, Keys{"https://icons/a.png"}) << c.what;
        EXPECT_TRUE(editor->comp().units[0].itemKeys.empty()) << c.what;
        // An edit that leaves the list as it was must not signal. Only the clearing beyond the
        // items is such a case: A stays A, so 0 is expected there and 1 elsewhere.
        EXPECT_EQ(rows, c.before == c.after ? 0 : 1) << c.what;
    }

    // The slots read the stored list; out of range reads and writes do nothing.
    auto editor = editorOf(compOf({unit("TFT13_Vi", {"A", "B", "C", "D"})}));
    EXPECT_EQ(editor->itemKeyAt(0, 0), "A");
    EXPECT_EQ(editor->itemKeyAt(0, 2), "C");
    // Reading is not held to the three slots: index 3 still returns the stored fourth key,
    // although a write to that index is ignored below.
    EXPECT_EQ(editor->itemKeyAt(0, 3), "D");
    // There is one unit, so unit index 1 is out of range and reads as empty text.
    EXPECT_EQ(editor->itemKeyAt(1, 0), "");
    editor->setItemKey(3, 0, "X");
    editor->setItemKey(0, 3, "X");
    EXPECT_EQ(editor->comp().units[0].itemKeys, (Keys{"A", "B", "C", "D"}));
    // The list model's role gives the first three keys only, while the stored list keeps its
    // fourth until an edit drops it.
    EXPECT_EQ(editor->units()->data(editor->units()->index(0), TftCompEditorUnitList::ItemKeysRole).toStringList(),
              (QStringList{"A", "B", "C"}));
}

TEST(TftCompEditorModel, StarLevelIsHeldToOneToThree)
{
    auto editor = editorOf(compOf({unit("TFT13_Vi")}));
    // The steps run on one editor in this order, so each starts from the level the last one left.
    // Asking for 4 stores 3, and 0 or -2 stores 1.
    const std::pair<int, int> steps[] = {{2, 2}, {3, 3}, {4, 3}, {0, 1}, {-2, 1}};
    for (const auto& [asked, stored] : steps) {
        editor->setStarLevel(0, asked);
        EXPECT_EQ(editor->comp().units[0].starLevel, stored) << asked;
        // The text is one U+2605 star per stored level, so asking for 4 shows three stars.
        EXPECT_EQ(editor->starText(0), QString(stored, QChar(0x2605))) << asked;
    }
}

TEST(TftCompEditorModel, PlaceUnitAndMoveUnitToBench)
{
    // The corner is where the call with -1 and 9 must end: the first coordinate is raised to 0 and
    // the second lowered to 6, the last one on the board.
    const TftBoardPosition a{0, 0}, b{2, 3}, corner{0, 6};
    struct Case {
        const char* what;
        std::vector<TftCompUnitSnapshot> units;
        std::function<void(TftCompEditorModel&)> act;
        std::vector<Cell> after;
        QVariantList bench;
    };
    // Bench values are indices into the units, not keys, which keeps two units with the same key
    // apart. Keys match by exact case: "vi" finds no "Vi". Text that matches no unit still clears
    // an occupied target cell, but does nothing when dropped on the bench.
    const std::vector<Case> cases = {
        {"a bench unit onto an empty cell",
         {unit("Vi"), unit("Jinx", {}, a)},
         [&](auto& e) { e.placeUnit("Vi", 2, 3); },
         {b, a},
         {}},
        {"a bench unit onto an occupied cell sends the occupant to the bench",
         {unit("Vi"), unit("Jinx", {}, b)},
         [&](auto& e) { e.placeUnit("Vi", 2, 3); },
         {b, std::nullopt},
         {1}},
        {"a board unit onto another occupied cell: no swap",
         {unit("Vi", {}, a), unit("Jinx", {}, b)},
         [&](auto& e) { e.placeUnit("Vi", 2, 3); },
         {b, std::nullopt},
         {1}},
        {"a unit dropped on its own cell stays",
         {unit("Vi", {}, b)},
         [&](auto& e) { e.placeUnit("Vi", 2, 3); },
         {b},
         {}},
        {"unknown text on an occupied cell empties it",
         {unit("Vi", {}, b), unit("Jinx")},
         [&](auto& e) { e.placeUnit("https://example.org", 2, 3); },
         {std::nullopt, std::nullopt},
         {0, 1}},
        {"cells outside the board are clamped",
         {unit("Vi")},
         [&](auto& e) { e.placeUnit("Vi", -1, 9); },
         {corner},
         {}},
        {"a shared key acts on the first unit",
         {unit("Vi"), unit("Vi", {}, a)},
         [&](auto& e) { e.placeUnit("Vi", 2, 3); },
         {b, a},
         {}},
        {"to the bench",
         {unit("Vi", {}, a), unit("Jinx", {}, b)},
         [&](auto& e) { e.moveUnitToBench("Vi"); },
         {std::nullopt, b},
         {0}},
        {"unknown text onto the bench changes nothing",
         {unit("Vi", {}, a)},
         [&](auto& e) { e.moveUnitToBench("vi"); },
         {a},
         {}},
        {"a shared key leaves the bench with its first unit only",
         {unit("Vi", {}, a), unit("Vi", {}, b)},
         [&](auto& e) { e.moveUnitToBench("Vi"); },
         {std::nullopt, b},
         {0}},
    };
    for (const auto& c : cases) {
        // A new editor for each case, so that no move carries over into the next.
        auto editor = editorOf(compOf(c.units));
        c.act(*editor);
        EXPECT_EQ(cellsOf(*editor), c.after) << c.what;
        EXPECT_EQ(editor->benchIndices(), c.bench) << c.what;
    }

    // The bench keeps the unit order, not the order of the moves.
    auto editor = editorOf(compOf({unit("A", {}, a), unit("B", {}, b), unit("C")}));
    // B leaves the board before A, and C was on the bench from the start; a bench kept by arrival
    // would read 2, 1, 0.
    editor->moveUnitToBench("B");
    editor->moveUnitToBench("A");
    EXPECT_EQ(editor->benchIndices(), (QVariantList{0, 1, 2}));
}

TEST(TftCompEditorModel, TheNameKeepsItsFirst120Characters)
{
    // Two code points and four UTF-16 units, yet one character to the reader. The 120 kept thumbs
    // are therefore 480 units long, which a limit on QString::size() would cut to a quarter.
    const QString thumb = QString::fromUtf8("\U0001F44D\U0001F3FD");                            // with a skin tone
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");   // joined sequence
    const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
    // Four people with skin tones and three joiners: 19 UTF-16 units or 41 UTF-8 bytes for one
    // visible character, so 120 of them take 4,920 bytes.
    const QString skinFamily = QString::fromUtf8("\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467"
                                                 "\U0001F3FB\u200D\U0001F466\U0001F3FB");
    struct Case {
        const char* what;
        QString typed;
        QString stored;
    };
    // In the mixed case 118 letters, the thumb and the family make 120, so "de" goes. A run of
    // breaks or control characters becomes a single space, but typed blanks are not merged. In the
    // last case the accents attach to the blank before them, so that blank belongs to the huge
    // character and goes with it, leaving "Reroll".
    const Case cases[] = {
        {"121 letters", QString(121, 'a'), QString(120, 'a')},
        {"exactly 120", QString(120, 'b'), QString(120, 'b')},
        {"emoji with modifiers", thumb.repeated(121), thumb.repeated(120)},
        {"joined sequences", family.repeated(121), family.repeated(120)},
        {"flags", flag.repeated(122), flag.repeated(120)},
        {"mixed", QString(118, 'c') + thumb + family + "de", QString(118, 'c') + thumb + family},
        {"blanks stay", "  Reroll  ", "  Reroll  "},
        {"line breaks and control characters become a space", "Fast\r\n8\u2028\tReroll\x01!",
         "Fast 8 Reroll !"},
        {"a pasted line held to 120 after the break", QString(119, 'a') + "\n" + QString(5, 'b'),
         QString(119, 'a') + " "},
        {"empty is allowed", "", ""},
        // Within the ceiling of bytes of its bound: 120 families with skin tones stay whole,
        // one character of 500,000 accents keeps its letter and "…".
        {"families with skin tones", skinFamily.repeated(120), skinFamily.repeated(120)},
        {"one character of 500,000 accents", "K" + QString(500'000, QChar(0x0301)), "K…"},
        {"whole characters before a huge one", "Reroll " + QString(500'000, QChar(0x0301)), "Reroll"},
    };
    for (const auto& c : cases) {
        auto editor = editorOf(compOf({}));
        editor->setName(c.typed);
        EXPECT_EQ(editor->name(), c.stored) << c.what;
    }

    // Opening leaves a long name alone; the field hears of a cut even when the stored
    // name stays the same.
    auto comp = compOf({});
    // Set on the snapshot and not through setName, which would have cut it to 120.
    comp.name = std::string(130, 'x');
    auto editor = editorOf(comp);
    EXPECT_EQ(editor->name().size(), 130);
    // Exactly at the limit and done before the counter is connected, so the one change counted
    // below belongs to the second call.
    editor->setName(QString(120, 'y'));
    int changed = 0;
    QObject::connect(editor.get(), &TftCompEditorModel::nameChanged, [&] { ++changed; });
    // The cut text equals the stored name, but the field still shows 121 letters; without the
    // signal it would keep showing the one that was not stored.
    editor->setName(QString(121, 'y'));
    EXPECT_EQ(editor->name(), QString(120, 'y'));
    EXPECT_EQ(changed, 1);
}

// Typed or pasted notes past their bound, or past its ceiling of bytes, are refused
// whole: the notes stay as they were.
TEST(TftCompEditorModel, NotesPastTheirBoundOrItsCeilingAreRefused)
{
    const QString skinFamily = QString::fromUtf8("\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467"
                                                 "\U0001F3FB\u200D\U0001F466\U0001F3FB");
    // QString takes signed lengths for its fill constructor and for repeated(), hence the cast.
    const auto limit = static_cast<qsizetype>(TftCompEditorModel::notesLimit());
    // The bound counts visible characters, so the families pass at 19 UTF-16 units each. The
    // accented letter is a single character but takes 1,000,001 UTF-8 bytes, and the ceiling of
    // bytes refuses it.
    const struct {
        const char* what;
        QString typed;
        bool taken;
    } cases[] = {
        {"at the bound", QString(limit, 'n'), true},
        {"one over", QString(limit + 1, 'n'), false},
        {"families with skin tones at the bound", skinFamily.repeated(limit), true},
        {"one character of 500,000 accents", "a" + QString(500'000, QChar(0x0301)), false},
    };
    for (const auto& c : cases) {
        auto editor = editorOf(compOf({}));
        // A known earlier note, so a refusal can be told from a note that was emptied or cut.
        editor->setNotes("Roll at 6.");
        editor->setNotes(c.typed);
        EXPECT_EQ(editor->notes(), c.taken ? c.typed : QString("Roll at 6.")) << c.what;
        EXPECT_EQ(editor->notesRefused(), !c.taken) << c.what;
    }
}

// `hasChanges`, what Return in a field asks before it saves: the working copy differs from
// the one the editor opened with. A note stored past the notes limit opens cut: unchanged,
// it is no change, though it differs from the stored one. An edit taken back counts as
// none; the signal tells each turn.
TEST(TftCompEditorModel, HasChangesWhileTheCopyDiffersFromTheOneOpened)
{
    using Edit = std::function<void(TftCompEditorModel&)>;
    const auto limit = static_cast<qsizetype>(TftCompEditorModel::notesLimit());
    TftCompSnapshot plain = compOf({unit("TFT13_Vi", {"A"}, TftBoardPosition{1, 1}), unit("TFT13_Jinx", {"B"})});
    plain.notes = "Roll at 6.";
    TftCompSnapshot longNote = plain;
    // Plain letters, one byte each, so the stored note is exactly 500 characters over the limit.
    longNote.notes = std::string(std::size_t(limit) + 500, 'n');
    const struct {
        const char* label;
        // A reference to one of the two snapshots above, which must outlive the table. The rows
        // can share them because each editor works on its own copy.
        const TftCompSnapshot& comp;
        Edit edit;
        bool hasChanges;
    } cases[] = {
        {"as opened", plain, [](auto&) {}, false},
        {"a note stored past the limit, opened cut", longNote, [](auto&) {}, false},
        {"that cut note given back as it shows", longNote, [](auto& e) { e.setNotes(e.notes()); }, false},
        {"that cut note shortened", longNote, [](auto& e) { e.setNotes(e.notes().chopped(1)); }, true},
        {"that cut note shortened and typed back", longNote,
         [](auto& e) {
             // Taken before the edit: after the shortening, notes() would return the shorter text
             // and there would be nothing to restore.
             const QString opened = e.notes();
             e.setNotes(opened.chopped(1));
             e.setNotes(opened);
         },
         false},
        {"the name typed", plain, [](auto& e) { e.setName(QStringLiteral("Vi reroll")); }, true},
        {"the name typed and typed back", plain,
         [](auto& e) {
             e.setName(QStringLiteral("Vi reroll"));
             e.setName(QStringLiteral("Bruisers"));
         },
         false},
        {"sharing turned", plain, [](auto& e) { e.setSharePublic(true); }, true},
        {"sharing turned and back", plain,
         [](auto& e) {
             e.setSharePublic(true);
             e.setSharePublic(false);
         },
         false},
        {"the notes typed and typed back", plain,
         [](auto& e) {
             e.setNotes(QStringLiteral("Roll at 7."));
             e.setNotes(QStringLiteral("Roll at 6."));
         },
         false},
        {"notes past the limit refused", plain, [&](auto& e) { e.setNotes(QString(limit + 1, 'n')); }, false},
        {"a star level raised", plain, [](auto& e) { e.setStarLevel(0, 2); }, true},
        {"a star level raised and lowered", plain,
         [](auto& e) {
             e.setStarLevel(0, 2);
             // Level 1 is the default that unit() leaves in place, so this restores the opened
             // state.
             e.setStarLevel(0, 1);
         },
         false},
        {"an item put into a slot and taken out", plain,
         [](auto& e) {
             // The unit holds B, so the keys go to B, C and back to B. The comparison is by
             // content, not by whether an edit took place.
             e.setItemKey(1, 1, QStringLiteral("C"));
             e.setItemKey(1, 1, QString());
         },
         false},
        {"an item taken out", plain, [](auto& e) { e.setItemKey(0, 0, QString()); }, true},
        {"a unit placed and sent back to the bench", plain,
         [](auto& e) {
             e.placeUnit(QStringLiteral("TFT13_Jinx"), 3, 0);
             e.moveUnitToBench(QStringLiteral("TFT13_Jinx"));
         },
         false},
        {"a unit sent to the bench", plain, [](auto& e) { e.moveUnitToBench(QStringLiteral("TFT13_Vi")); }, true},
        {"the board measured", plain, [](auto& e) { e.measureBoardArea(800, 600); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto editor = editorOf(c.comp);
        EXPECT_FALSE(editor->hasChanges());
        std::vector<bool> told;
        // Connected before the edit, and records the value as read inside each signal, so a signal
        // sent before the value turned would be caught.
        QObject::connect(editor.get(), &TftCompEditorModel::hasChangesChanged,
                         [&] { told.push_back(editor->hasChanges()); });
        c.edit(*editor);
        EXPECT_EQ(editor->hasChanges(), c.hasChanges);
        // The editor opens unchanged, so signals must alternate, starting with true: a name typed
        // and typed back gives true, false. Two equal values in a row would mean a signal without
        // a turn.
        for (std::size_t i = 0; i < told.size(); ++i)
            EXPECT_EQ(told[i], i % 2 == 0) << "signal " << i;
        // Without a signal the last known value is the opening false, so a change that was never
        // announced fails here.
        EXPECT_EQ(told.empty() ? false : told.back(), c.hasChanges);
    }
}

TEST(TftCompEditorModel, ColumnWidthOfTheWideArrangement)
{
    // The expected columns fit 58 percent of the width, held to the width less 280 and then to at
    // least 320: 1000 gives 580, 640 gives 360 instead of 371.2, and 400 gives 320. The wide flag
    // is a separate rule, as 752 still gets a column of 436.16 without being wide.
    const std::tuple<double, double, bool> cases[] = {
        {1000, 580, true}, {760, 440.8, true}, {752, 436.16, false}, {640, 360, false},
        {600, 320, false}, {400, 320, false},  {0, 320, false},
    };
    for (const auto& [width, column, wide] : cases) {
        EXPECT_NEAR(TftCompEditorModel::positioningColumnWidth(width), column, 1e-9) << width;
        EXPECT_EQ(TftCompEditorModel::usesWideArrangement(width), wide) << width;
    }
}

TEST(TftCompEditorModel, TheBenchFollowsTheBoardScale)
{
    struct Case {
        const char* what;
        QSizeF initial;
        std::vector<QSizeF> measured; // the reader's sizes, 16 more than the inner size
        double scale, portrait, strip;
    };
    // The scales fit the smaller of inner width / 520.88 and inner height / 385.24. For 520 x 360
    // the height decides: 360 / 385.24 = 0.93448. A measured 1057.76 x 786.48 loses 16 on each
    // side and gives 2. The portrait is 43.52 times the scale but at least 36, so 0.5 gives 36 and
    // not 21.76. A measured height of 10 is below zero once the 16 are taken off, so it is ignored
    // like a zero.
    const Case cases[] = {
        {"the library's 520 x 360 until measured", {520, 360}, {}, 0.93448, 40.67, 68},
        {"s = 2", {520, 360}, {{1057.76, 786.48}}, 2, 87.04, 121.6},
        {"s = 0.5 gives the minimums", {520, 360}, {{276.44, 208.62}}, 0.5, 36, 68},
        {"a zero side keeps the last size", {520, 360}, {{1057.76, 786.48}, {1057.76, 10}, {0, 500}}, 2, 87.04, 121.6},
        {"constructed with a zero size", {0, 0}, {}, 1, 43.52, 68},
    };
    for (const auto& c : cases) {
        auto editor = editorOf(compOf({}), {}, c.initial);
        for (const auto& size : c.measured)
            editor->measureBoardArea(size.width(), size.height());
        EXPECT_NEAR(editor->benchScale(), c.scale, 1e-4) << c.what;
        // Looser than the other tolerances because 40.67 is a rounded value.
        EXPECT_NEAR(editor->benchPortraitSize(), c.portrait, 5e-3) << c.what;
        EXPECT_NEAR(editor->benchStripHeight(), c.strip, 1e-9) << c.what;
    }
}

TEST(TftCompEditorModel, SaveHandsOverTheWholeCopyOnceAndCancelReportsNothing)
{
    TftCompSnapshot original = compOf({unit("TFT13_Vi", {"A"}, TftBoardPosition{1, 1}), unit("TFT13_Jinx", {"B", "C"})});
    // This and the fields set below are mostly ones the edits never touch; they are filled so that
    // a save that drops one of them fails the comparison of whole snapshots.
    original.remoteBuildId = "srv-9";
    original.setVersion = "13";
    original.traits = {TftTraitSnapshot{std::string("Set13_Enforcer"), "Enforcer"}};
    original.augmentKeys = {"TFT_Augment_Cluttered"};
    original.notes = "old";
    original.units[0].championIconURL = "https://icons/vi.png";
    original.units[1].itemIconURLs = {"https://icons/b.png", "https://icons/c.png"};

    std::vector<TftCompSnapshot> saved;
    auto editor = editorOf(original, [&](const TftCompSnapshot& comp) {
        saved.push_back(comp);
        // An empty optional reports no error, and the editor then asks to be closed.
        return std::optional<QString>();
    });
    int closes = 0;
    QObject::connect(editor.get(), &TftCompEditorModel::closeRequested, [&] { ++closes; });
    editor->setName("Vi reroll");
    editor->setSharePublic(true);
    editor->setNotes("Slam items early.\nRoll at 6.");
    editor->setStarLevel(1, 3);
    // Clears the first slot of B, C, so C moves up; the unit's two icon URLs stay, and the
    // expected copy keeps both.
    editor->setItemKey(1, 0, "");
    editor->placeUnit("TFT13_Jinx", 3, 0);
    editor->moveUnitToBench("TFT13_Vi");
    editor->save();
    // The second call must neither reach the handler nor ask for another close, as when a button
    // is pressed twice.
    editor->save();

    // Starts from the original and repeats only the edits, so anything else the editor altered
    // makes the copies differ.
    TftCompSnapshot expected = original;
    expected.name = "Vi reroll";
    expected.sharePublic = true;
    expected.notes = "Slam items early.\nRoll at 6.";
    expected.units[1].starLevel = 3;
    expected.units[1].itemKeys = {"C"};
    expected.units[1].boardPosition = TftBoardPosition{3, 0};
    expected.units[0].boardPosition.reset();
    // Must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], expected);
    EXPECT_EQ(closes, 1);

    bool called = false;
    auto cancelled = editorOf(original, [&](const TftCompSnapshot&) {
        called = true;
        return std::optional<QString>();
    });
    int cancelCloses = 0;
    QObject::connect(cancelled.get(), &TftCompEditorModel::closeRequested, [&] { ++cancelCloses; });
    // Real edits come first, so that cancelling has something to discard; the handler must stay
    // uncalled while the close is still requested once.
    cancelled->setName("Changed");
    cancelled->placeUnit("TFT13_Jinx", 0, 0);
    cancelled->cancel();
    EXPECT_FALSE(called);
    EXPECT_EQ(cancelCloses, 1);
}
