// The item search picker's states and suggestions over a catalog from a loopback mirror.

#include <gtest/gtest.h>

#include "app/tftscreens/TftItemSearchPickerModel.h"
#include "tests/app/tftscreens/TftScreensTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using State = TftItemSearchPickerModel::ListState;

namespace {

// Both ends are included and numbers are padded to two digits, so amulets(1, 14) runs from
// TFT_Item_Amulet01 to TFT_Item_Amulet14.
QStringList amulets(int first, int last)
{
    QStringList keys;
    for (int n = first; n <= last; ++n)
        keys << QStringLiteral("TFT_Item_Amulet%1").arg(n, 2, 10, QLatin1Char('0'));
    return keys;
}

// Keeps the order of the rows, so comparing the result checks the ranking and the number of
// suggestions as well as which items appear.
QStringList rowKeys(const TftItemSearchPickerModel& picker)
{
    QStringList keys;
    for (const auto& row : picker.suggestionRows())
        keys << row.toMap().value("key").toString();
    return keys;
}

class TftItemSearchPickerModelTest : public testing::Test {
protected:
    tftscreenstest::ItemCatalogSource source;
};

} // namespace

TEST_F(TftItemSearchPickerModelTest, StatesAndSuggestions)
{
    // Declared before the pickers, which get only a raw pointer to it, so it is destroyed after
    // them.
    auto catalog = source.loadedCatalog();
    // The limit cases need more than 14 entries to cut from; with fewer, the rows below would
    // prove nothing, hence the assert.
    ASSERT_EQ(catalog->entries().size(), 20u);

    struct Case {
        const char* what;
        QString selection;
        std::vector<QString> typed; // after focusing the field
        bool open;
        QString query;
        State state;
        QStringList keys;
    };
    // The padding decides the "amulet 0" row: 01 to 09 match and 10 to 14 do not, which gives nine
    // rows, under the limit. "a" also occurs in Dagger, Cloak and Blade, yet the amulets alone
    // fill the 14 places. "item_d" finds TFT_Item_Dagger, so case is ignored.
    const Case cases[] = {
        {"focused with nothing selected: the first 14", "", {}, true, "", State::Items, amulets(1, 14)},
        {"focused with an item selected: its title as query", "TFT_Item_Cloak", {}, true, "Cloak", State::Items,
         {"TFT_Item_Cloak"}},
        {"a query that matches nothing", "", {"zzz"}, true, "zzz", State::NoResults, {}},
        {"a query of spaces lists like the empty one", "", {"   "}, true, "   ", State::Items, amulets(1, 14)},
        {"14 or fewer matches all show", "", {"amulet 0"}, true, "amulet 0", State::Items, amulets(1, 9)},
        {"more than 14 matches: exactly 14", "", {"a"}, true, "a", State::Items, amulets(1, 14)},
        {"keys match too", "", {"item_d"}, true, "item_d", State::Items, {"TFT_Item_Dagger"}},
    };
    for (const auto& c : cases) {
        // A new picker for each case, so no focus, query or selection carries over from the one
        // before.
        TftItemSearchPickerModel picker;
        picker.setCatalog(catalog.get());
        picker.setSelection(c.selection);
        // Setting a selection must not open the list; only the focus on the next line does.
        EXPECT_FALSE(picker.isOpen()) << c.what;
        picker.setFieldFocused(true);
        for (const auto& text : c.typed)
            picker.editQuery(text);
        EXPECT_EQ(picker.isOpen(), c.open) << c.what;
        EXPECT_EQ(picker.query(), c.query) << c.what;
        EXPECT_EQ(picker.listState(), c.state) << c.what;
        EXPECT_EQ(rowKeys(picker), c.keys) << c.what;
        // Follows the selection and not the text: with "zzz" typed there is still no item
        // selected.
        EXPECT_EQ(picker.noItemSelected(), c.selection.isEmpty()) << c.what;
        for (const auto& row : picker.suggestionRows()) {
            const auto map = row.toMap();
            EXPECT_EQ(map.value("isSelected").toBool(), map.value("key") == c.selection) << c.what;
        }
    }
}

// One picker goes through all the steps, so each block starts from the state the block before it
// left.
TEST_F(TftItemSearchPickerModelTest, ChoosingClosesAndTheFieldFollowsTheSelection)
{
    auto catalog = source.loadedCatalog();
    TftItemSearchPickerModel picker;
    picker.setCatalog(catalog.get());
    QStringList chosen;
    // Collects every emission, so the list comparisons below also catch a choice that is signalled
    // twice.
    QObject::connect(&picker, &TftItemSearchPickerModel::chosen, [&](const QString& key) { chosen << key; });

    // Choosing an item: its key, its title in the field, the field gives up focus.
    picker.setFieldFocused(true);
    picker.editQuery("dag");
    picker.choose("TFT_Item_Dagger");
    EXPECT_EQ(picker.selection(), "TFT_Item_Dagger");
    EXPECT_EQ(picker.query(), "Dagger");
    EXPECT_FALSE(picker.isFieldFocused());
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(chosen, QStringList{"TFT_Item_Dagger"});

    // Typing reopens a list that a choice closed; leaving restores the title.
    picker.setFieldFocused(true);
    EXPECT_TRUE(picker.isOpen());
    EXPECT_EQ(picker.query(), "Dagger");
    picker.editQuery("Blad");
    EXPECT_TRUE(picker.isOpen());
    // "Blad" was typed but never chosen, so the selection is still the dagger and its title
    // returns.
    picker.setFieldFocused(false);
    EXPECT_EQ(picker.query(), "Dagger");
    chosen.clear();

    // The no-item row: empty selection, empty field, closed.
    picker.setFieldFocused(true);
    picker.choose("");
    EXPECT_EQ(picker.selection(), "");
    EXPECT_EQ(picker.query(), "");
    EXPECT_FALSE(picker.isOpen());
    // A list holding one empty string, not an empty list: clearing the item must be signalled too.
    EXPECT_EQ(chosen, QStringList{""});

    // A selection from outside rewrites an unfocused field and leaves typed text alone.
    picker.setSelection("TFT_Item_Blade");
    EXPECT_EQ(picker.query(), "Blade");
    picker.setFieldFocused(true);
    picker.editQuery("clo");
    picker.setSelection("TFT_Item_Cloak");
    // The selection is now the cloak, but the field has focus, so the typed text stays.
    EXPECT_EQ(picker.query(), "clo");
    EXPECT_TRUE(picker.isOpen());

    // A key the catalog does not know is titled from the key and never suggested.
    picker.setFieldFocused(false);
    // Set only after focus has left, because a focused field would keep its text.
    picker.setSelection("TFT9_Item_OrnnDeathfireGrasp");
    EXPECT_EQ(picker.query(), TftItemCatalog::displayName("TFT9_Item_OrnnDeathfireGrasp"));
    picker.setFieldFocused(true);
    // Focusing searches for the title, and no catalog entry matches it.
    EXPECT_EQ(picker.listState(), State::NoResults);
}

TEST_F(TftItemSearchPickerModelTest, TheLoadingRowUntilTheFirstEntries)
{
    auto catalog = source.loadingCatalog();
    // If the entries were already there, the loading state below would never be tested.
    ASSERT_TRUE(catalog->isLoading());
    TftItemSearchPickerModel picker;
    picker.setCatalog(catalog.get());
    picker.setFieldFocused(true);
    int list = 0;
    // Connected after the focus change, so only later list changes are counted.
    QObject::connect(&picker, &TftItemSearchPickerModel::listChanged, [&] { ++list; });
    EXPECT_EQ(picker.listState(), State::Loading);
    EXPECT_TRUE(picker.suggestionRows().isEmpty());

    source.release();
    EXPECT_FALSE(catalog->isLoading());
    // At least one notification is required; the exact number is left open.
    EXPECT_GE(list, 1);
    EXPECT_EQ(picker.listState(), State::Items);
    // The picker kept its focus throughout, so the open list fills without being focused again.
    EXPECT_EQ(rowKeys(picker), amulets(1, 14));
}
