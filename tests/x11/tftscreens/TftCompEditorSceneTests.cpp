// The item search picker and the composition editor in real Qt Quick scenes on the test
// process's X server, over a working copy built here and an item catalog from a loopback
// mirror: they load without QML warnings and show their texts; a picker row sets its
// slot; a bench portrait dragged onto a cell is placed; save hands the copy over. With
// LUMAROK_SCENE_SHOTS set, the scenes are saved as PNGs.

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <map>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QTimer>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/tft/TftCompLimits.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "app/tftscreens/TftCompEditorQmlTypes.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "tests/app/tftscreens/TftScreensTestSupport.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/PasteWays.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/XTestKeyboard.h"
#include "tests/x11/DragRelease.h"
#include "tests/x11/ItemPickerKeyCases.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

TftCompSnapshot editedComp()
{
    TftCompSnapshot comp;
    comp.id = "C-7";
    comp.name = "Vi reroll";
    comp.patchVersion = "14.1";
    TftCompUnitSnapshot vi;
    vi.championKey = "TFT13_Vi";
    vi.starLevel = 3;
    vi.itemKeys = {"TFT_Item_InfinityEdge"};
    vi.boardPosition = TftBoardPosition{0, 3};
    TftCompUnitSnapshot jinx;
    jinx.championKey = "TFT13_Jinx";
    jinx.starLevel = 2;
    TftCompUnitSnapshot ekko;
    ekko.championKey = "TFT13_Ekko";
    comp.units = {vi, jinx, ekko};
    return comp;
}

// Save handlers that store every save: one that keeps each composition handed over, one
// that keeps nothing.
TftCompEditorModel::SaveHandler collectInto(std::vector<TftCompSnapshot>& saved)
{
    return [&saved](const TftCompSnapshot& comp) {
        saved.push_back(comp);
        return std::optional<QString>();
    };
}
const TftCompEditorModel::SaveHandler storesEverything = [](const TftCompSnapshot&) { return std::optional<QString>(); };

// One character: a letter and that many combining acute accents.
QString accented(qsizetype marks)
{
    return QStringLiteral("a") + QString(marks, QChar(0x0301));
}

class TftEditorScene : public testing::Test {
protected:
    TftEditorScene()
    {
        tftscreens::registerTypes();
        tftscreens::registerEditorTypes();
        vedaziv::StaticDataSettings::setDataDragonBaseURL(source.server.baseUrl());
        catalog = source.loadedCatalog();
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog.get());
    }
    ~TftEditorScene() override { vedaziv::StaticDataSettings::setDataDragonBaseURL(""); }

    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }
    QQuickItem* fieldOf(const QString& pickerName) const
    {
        auto* picker = fixture.findByObjectName(pickerName);
        return picker ? picker->property("field").value<QQuickItem*>() : nullptr;
    }
    // Scrolls the editor so that the item stands 120 px below the scroll area's top.
    void scrollTo(QQuickItem* item)
    {
        auto* scroll = fixture.findByObjectName("tftEditorScroll");
        auto* content = scroll->property("contentItem").value<QQuickItem*>();
        scroll->setProperty("contentY", std::max(0.0, item->mapToItem(content, QPointF(0, 0)).y() - 120));
        fixture.settle();
    }

    // The editor of that copy at 1000 x 740, wide enough for two columns.
    bool loadWideEditor(TftCompEditorModel& editor)
    {
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor);
        return fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                     "TftCompEditorView { width: 1000; height: 740; editor: testEditor;"
                                     " itemCatalog: testCatalog; property int closes: 0;"
                                     " onCloseRequested: closes += 1 }",
                                     QSize(1000, 740));
    }
    // Save, and the editor asks to close once.
    void saveAndClose()
    {
        fixture.click(fixture.findByObjectName("tftEditorSave"));
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("closes").toInt() == 1; }));
    }

    tftscreenstest::ItemCatalogSource source;
    std::unique_ptr<TftItemCatalog> catalog;
    QmlSceneFixture fixture;
};

} // namespace

TEST_F(TftEditorScene, ThePickerSuggestsAndARowSetsTheSelection)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                      "Rectangle { color: '#08081a'; width: 360; height: 520\n"
                                      " property string slotKey: ''\n"
                                      " TftItemSearchPicker { objectName: 'picker'; x: 20; y: 20; width: 320;"
                                      "  catalog: testCatalog; selection: parent.slotKey;"
                                      "  onSelected: (key) => parent.slotKey = key } }",
                                      QSize(360, 520)));
    EXPECT_FALSE(shows("No item")); // closed until focused
    auto* field = fieldOf("picker");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("placeholderText").toString(), "Search item");

    fixture.click(field);
    ASSERT_TRUE(fixture.waitUntil([&] { return shows("No item"); }));
    EXPECT_TRUE(shows("Amulet 01"));
    EXPECT_TRUE(shows("Amulet 14"));
    EXPECT_FALSE(shows("Amulet 15"));
    EXPECT_NE(fixture.findByObjectName("tftItemRowCheckmark"), nullptr); // on the no-item row
    fixture.saveShot("tft-item-picker-open.png");

    fixture.typeText("zz");
    ASSERT_TRUE(fixture.waitUntil([&] { return shows("No matching items"); }));
    EXPECT_FALSE(shows("Amulet 01"));

    field->setProperty("text", QString());
    fixture.typeText("dag");
    ASSERT_TRUE(fixture.waitUntil([&] { return shows("Dagger"); }));
    fixture.click(fixture.findByObjectName("tftItemRow:TFT_Item_Dagger"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("slotKey").toString() == "TFT_Item_Dagger"; }));
    EXPECT_FALSE(shows("No item"));
    EXPECT_EQ(field->property("text").toString(), "Dagger");
    EXPECT_FALSE(field->hasActiveFocus());
}

// The item pickers' table by keys in Vi's first item slot, filled (Infinity Edge) and
// empty: "dag" matches Dagger alone; "amulet" matches sixteen amulets, of which the list
// shows the first 14. Each case's copy is read back through the set file's form; after
// each half of the table the copy, with its last case's item chosen by keys, is saved and
// read back.
class TftEditorItemKeys : public TftEditorScene, public testing::WithParamInterface<itempickerkeys::Run> {};

TEST_P(TftEditorItemKeys, AnItemIsChosenByKeysAndTabGoesOnToTheNextSlot)
{
    using itempickerkeys::Outcome;
    using itempickerkeys::Slot;
    using itempickerkeys::Typed;
    using Keys = std::vector<std::string>;
    std::vector<TftCompSnapshot> saved;
    TftCompEditorModel editor(editedComp(), QSizeF(520, 360), collectInto(saved), catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    const Keys filled = {"TFT_Item_InfinityEdge"};
    const Slot slotState = GetParam().slot;
    const std::pair<Keys, QString> old =
        slotState == Slot::filled ? std::pair<Keys, QString>{filled, "Infinity Edge"} : std::pair<Keys, QString>{{}, ""};
    const std::map<Outcome, std::pair<Keys, QString>> outcomes = {
        {Outcome::uniqueMatch, {{"TFT_Item_Dagger"}, "Dagger"}},
        {Outcome::noItem, {{}, ""}},
        {Outcome::firstMatch, {{"TFT_Item_Amulet01"}, "Amulet 01"}},
        {Outcome::lastShownMatch, {{"TFT_Item_Amulet14"}, "Amulet 14"}},
        {Outcome::oldItem, old},
    };
    for (const auto& c : itempickerkeys::cases(GetParam().half)) {
        SCOPED_TRACE(c.what);
        editor.setItemKey(0, 0, old.first.empty() ? QString() : QString::fromStdString(old.first.front()));
        fixture.settle();
        auto* field = fieldOf("tftItemPicker:0:0");
        auto* nextField = fieldOf("tftItemPicker:0:1");
        ASSERT_TRUE(field && nextField);
        scrollTo(field);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, field));
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("tftItemSuggestions") != nullptr; }));
        EXPECT_EQ(field->property("text").toString(), old.second);
        fixture.pressChord({XK_Control_L, XK_a});
        const QString typed = c.typed == Typed::uniquePrefix     ? QStringLiteral("dag")
                              : c.typed == Typed::severalMatches ? QStringLiteral("amulet")
                                                                 : QString();
        if (typed.isEmpty())
            fixture.pressChord({XK_BackSpace});
        fixture.typeText(typed);
        ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text").toString() == typed; }));
        // The keys before the last in one go: they reach the field in order.
        for (std::size_t i = 0; i + 1 < c.keys.size(); ++i)
            fixture.sendChord({c.keys[i]});
        fixture.settle();
        const auto rowOf = [&](Outcome outcome) {
            const Keys& rowKeys = outcomes.at(outcome).first;
            return QStringLiteral("tftItemRow:")
                   + (rowKeys.empty() ? QString() : QString::fromStdString(rowKeys.front()));
        };
        const QStringList marked = c.markedBeforeLastKey ? QStringList{rowOf(*c.markedBeforeLastKey)} : QStringList{};
        EXPECT_EQ(itempickerkeys::markedRows(fixture.findByObjectName("tftItemSuggestions"), QStringLiteral("tftItemRow:"),
                                             QStringLiteral("tftItemRowMark")),
                  marked);
        fixture.pressChord({c.keys.back()});
        fixture.settle();

        const auto& [keys, title] = outcomes.at(c.outcome);
        EXPECT_EQ(editor.comp().units[0].itemKeys, keys);
        EXPECT_TRUE(field->hasActiveFocus());
        EXPECT_EQ(fixture.findByObjectName("tftItemSuggestions") != nullptr, c.listOpen);
        EXPECT_EQ(field->property("text").toString(), c.listOpen ? typed : title);

        fixture.pressChord({XK_Tab});
        ASSERT_TRUE(fixture.waitUntil([&] { return nextField->hasActiveFocus(); }));
        EXPECT_EQ(field->property("text").toString(), title);
        // The copy that save hands over, read back as the set's file reads it.
        EXPECT_EQ(TftCompSnapshot::fromJson(editor.comp().toJson()).units.at(0).itemKeys, keys);
    }
    saveAndClose();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], editor.comp());
    // The last case: the first amulet, chosen by keys.
    ASSERT_EQ(itempickerkeys::cases(GetParam().half).back().outcome, Outcome::firstMatch);
    EXPECT_EQ(TftCompSnapshot::fromJson(saved[0].toJson()).units.at(0).itemKeys, Keys{"TFT_Item_Amulet01"});
}

INSTANTIATE_TEST_SUITE_P(Slots, TftEditorItemKeys, itempickerkeys::runs(), itempickerkeys::nameOf);

// The wide editor shows its groups in two columns; a bench portrait dragged onto an empty
// cell is placed there, a board portrait dragged onto the bench leaves the board, and save
// hands over the copy with both moves.
// A paste into the picker's search from the edit menu (a right click, "Paste") goes in
// after the typed "da" as Ctrl+V puts it there, and the list follows: the menu takes the
// focus for a moment without the field dropping its query or its list.
TEST_F(TftEditorScene, APasteFromTheEditMenuFollowsTheTypedQueryAsCtrlV)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                      "Rectangle { color: '#08081a'; width: 360; height: 520\n"
                                      " TftItemSearchPicker { objectName: 'picker'; x: 20; y: 20; width: 320;"
                                      "  catalog: testCatalog; selection: '' } }",
                                      QSize(360, 520)));
    auto* field = fieldOf("picker");
    ASSERT_NE(field, nullptr);
    fixture.click(field);
    ASSERT_TRUE(fixture.waitUntil([&] { return shows("No item"); }));
    for (const auto& way : testsupport::pasteWays(fixture, field, false)) {
        if (std::string(way.way) != "Ctrl+V" && std::string(way.way) != "edit menu")
            continue;
        SCOPED_TRACE(way.way);
        fixture.pressChord({XK_Control_L, XK_a});
        fixture.typeText("da");
        ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text").toString() == "da"; }));
        way.paste("gger");
        EXPECT_TRUE(fixture.waitUntil([&] { return field->property("text").toString() == "dagger"; }))
            << field->property("text").toString().toStdString();
        EXPECT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("tftItemRow:TFT_Item_Dagger") != nullptr; }));
        EXPECT_FALSE(shows("Amulet 01"));
        EXPECT_TRUE(field->hasActiveFocus());
    }
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join("\n").toStdString();
}

TEST_F(TftEditorScene, TheEditorShowsItsGroupsPlacesBenchUnitsAndSaves)
{
    std::vector<TftCompSnapshot> saved;
    TftCompEditorModel editor(editedComp(), QSizeF(520, 360), collectInto(saved),
                              catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    for (const char* text : {"Vi reroll", "Cancel", "Save", "POSITIONING", "Bench", "NAME", "SHARING", "Share publicly",
                             "NOTES", "UNITS", "Items", "Vi", "Jinx", "Ekko", "Infinity Edge"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    EXPECT_EQ(fixture.findByObjectName("tftEditorArrangement")->property("columns").toInt(), 2);
    EXPECT_NEAR(fixture.findByObjectName("tftEditorPositioning")->width(), 580, 0.5);
    EXPECT_NE(fixture.findByObjectName("tftBoardPortrait:0:3"), nullptr);
    EXPECT_NE(fixture.findByObjectName("tftBenchPortrait:1"), nullptr);
    EXPECT_NE(fixture.findByObjectName("tftBenchPortrait:2"), nullptr);
    fixture.saveShot("tft-editor-wide.png");

    // Jinx from the bench onto the empty cell in row 2, column 4.
    auto* source = fixture.findByObjectName("tftBenchPortrait:1");
    auto* target = fixture.findByObjectName("tftBoardCell:2:4");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    const QPointF to = QmlSceneFixture::sceneRect(target).center() - QmlSceneFixture::sceneRect(source).topLeft();
    fixture.drag(source, QPointF(source->width() / 2, source->height() / 2), to, 4);
    ASSERT_TRUE(fixture.waitUntil([&] { return editor.comp().units[1].boardPosition.has_value(); }));
    EXPECT_EQ(editor.comp().units[1].boardPosition, (TftBoardPosition{2, 4}));
    fixture.settle();
    EXPECT_EQ(fixture.findByObjectName("tftBenchPortrait:1"), nullptr);
    EXPECT_NE(fixture.findByObjectName("tftBoardPortrait:2:4"), nullptr);

    // Vi from the board onto the bench.
    source = fixture.findByObjectName("tftBoardPortrait:0:3");
    auto* bench = fixture.findByObjectName("tftEditorBench");
    ASSERT_NE(source, nullptr);
    const QPointF toBench = QmlSceneFixture::sceneRect(bench).center() - QmlSceneFixture::sceneRect(source).topLeft();
    fixture.drag(source, QPointF(source->width() / 2, source->height() / 2), toBench, 4);
    ASSERT_TRUE(fixture.waitUntil([&] { return !editor.comp().units[0].boardPosition.has_value(); }));

    saveAndClose();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], editor.comp());
    EXPECT_EQ(saved[0].units[1].boardPosition, (TftBoardPosition{2, 4}));
    EXPECT_FALSE(saved[0].units[0].boardPosition.has_value());
}

// In the wide editor a picker row sets its slot, the star stepper and the name field
// change the copy, and save hands it over with every change.
TEST_F(TftEditorScene, ThePickerTheStarsAndTheNameChangeTheCopyThatSaveHandsOver)
{
    std::vector<TftCompSnapshot> saved;
    TftCompEditorModel editor(editedComp(), QSizeF(520, 360), collectInto(saved),
                              catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));

    // A picker row sets its slot: Jinx's first slot gets the Dagger.
    auto* field = fieldOf("tftItemPicker:1:0");
    ASSERT_NE(field, nullptr);
    scrollTo(field);
    fixture.click(field);
    fixture.typeText("dag");
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("tftItemRow:TFT_Item_Dagger") != nullptr; }));
    fixture.click(fixture.findByObjectName("tftItemRow:TFT_Item_Dagger"));
    ASSERT_TRUE(fixture.waitUntil([&] { return editor.itemKeyAt(1, 0) == "TFT_Item_Dagger"; }));
    EXPECT_EQ(field->property("text").toString(), "Dagger");

    // The star stepper and the name field.
    scrollTo(fixture.findByObjectName("tftEditorStarStep:2:1"));
    fixture.click(fixture.findByObjectName("tftEditorStarStep:2:1"));
    ASSERT_TRUE(fixture.waitUntil([&] { return editor.comp().units[2].starLevel == 2; }));
    scrollTo(fixture.findByObjectName("tftEditorNameField"));
    fixture.click(fixture.findByObjectName("tftEditorNameField"));
    fixture.typeText(" x");
    ASSERT_TRUE(fixture.waitUntil([&] { return editor.name() == "Vi reroll x"; }));
    EXPECT_TRUE(shows("Vi reroll x"));
    fixture.saveShot("tft-editor-edited.png");

    saveAndClose();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], editor.comp());
    EXPECT_EQ(saved[0].units[1].itemKeys, std::vector<std::string>{"TFT_Item_Dagger"});
}

// A unit's three item slots, filled or empty, over units of one, none and three items:
// every slot's field stands at one x, where the icon of a filled slot stands beside it,
// and a field stays where it is when an item is chosen for its slot or taken from it.
TEST_F(TftEditorScene, EveryItemFieldStandsAtOneXFilledOrEmpty)
{
    TftCompSnapshot comp = editedComp();
    comp.units[0].itemKeys = {"TFT_Item_Amulet01"};
    comp.units[1].itemKeys = {};
    comp.units[2].itemKeys = {"TFT_Item_Amulet02", "TFT_Item_Amulet03", "TFT_Item_Amulet04"};
    TftCompEditorModel editor(comp, QSizeF(520, 360), storesEverything, catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    const auto fieldX = [&](int unit, int slot) {
        QQuickItem* field = fieldOf(QStringLiteral("tftItemPicker:%1:%2").arg(unit).arg(slot));
        return field ? QmlSceneFixture::sceneRect(field).x() : -1.0;
    };
    const auto iconShown = [&](int unit, int slot) {
        return fixture.findByObjectName(QStringLiteral("tftItemIcon:%1:%2").arg(unit).arg(slot)) != nullptr;
    };
    const double x = fieldX(0, 0);
    ASSERT_GT(x, 0);
    const auto expectFieldsAtX = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int unit = 0; unit < 3; ++unit)
            for (int slot = 0; slot < 3; ++slot) {
                const bool filled = editor.itemKeyAt(unit, slot) != "";
                EXPECT_EQ(iconShown(unit, slot), filled) << unit << ":" << slot;
                EXPECT_NEAR(fieldX(unit, slot), x, 0.5) << unit << ":" << slot << (filled ? " filled" : " empty");
            }
    };
    expectFieldsAtX("as opened");
    fixture.saveShot("tft-editor-item-fields.png");

    // Jinx's first slot gets an item, Ekko's last loses its own.
    editor.setItemKey(1, 0, QStringLiteral("TFT_Item_Amulet05"));
    editor.setItemKey(2, 2, QString());
    fixture.settle();
    ASSERT_TRUE(iconShown(1, 0));
    ASSERT_FALSE(iconShown(2, 2));
    expectFieldsAtX("after a choice");
}

TEST_F(TftEditorScene, ANarrowSheetStacksTheColumnsAndCancelReportsNothing)
{
    bool savedAny = false;
    TftCompEditorModel editor(editedComp(), QSizeF(520, 360), [&](const TftCompSnapshot&) {
        savedAny = true;
        return std::optional<QString>();
    },
                              catalog.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                      "TftCompEditorView { width: 600; height: 700; editor: testEditor;"
                                      " itemCatalog: testCatalog; property int closes: 0;"
                                      " onCloseRequested: closes += 1 }",
                                      QSize(600, 700)));
    fixture.settle();
    EXPECT_EQ(fixture.findByObjectName("tftEditorArrangement")->property("columns").toInt(), 1);
    EXPECT_LT(QmlSceneFixture::sceneRect(fixture.findByObjectName("tftEditorPositioning")).bottom(),
              QmlSceneFixture::sceneRect(fixture.findByObjectName("tftEditorSide")).top());
    fixture.saveShot("tft-editor-narrow.png");

    fixture.click(fixture.findByObjectName("tftEditorCancel"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("closes").toInt() == 1; }));
    EXPECT_FALSE(savedAny);
}

// The editor at the window's least size (1024 × 622), for walks of the focus: its scrolling
// area and name field; an item search reached comes into view with its open list.
class TftLeastSizeEditorScene : public TftEditorScene {
protected:
    void SetUp() override
    {
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor);
        ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                          "TftCompEditorView { width: 1024; height: 622; editor: testEditor;"
                                          " itemCatalog: testCatalog }",
                                          QSize(1024, 622)));
        fixture.settle();
        scroller = fixture.findByObjectName("tftEditorScroll");
        name = fixture.findByObjectName("tftEditorNameField");
        ASSERT_NE(scroller, nullptr);
        ASSERT_NE(name, nullptr);
    }
    void listInView(QQuickItem* item)
    {
        if (item->objectName() == QLatin1String("tftItemSearchField"))
            EXPECT_TRUE(testsupport::liesInView(fixture.findByObjectName("tftItemSuggestions")));
    }
    // The walk's items are the notes and the nine item searches (three units, three slots
    // each), among others.
    static void expectNotesAndSearches(const QList<QPointer<QQuickItem>>& reached)
    {
        QStringList names;
        for (const auto& item : reached)
            names.append(item ? item->objectName() : QString());
        EXPECT_TRUE(names.contains("tftEditorNotes")) << names.join(", ").toStdString();
        EXPECT_EQ(names.count("tftItemSearchField"), 9) << names.join(", ").toStdString();
    }

    TftCompEditorModel editor{editedComp(), QSizeF(520, 360), storesEverything, catalog.get()};
    const QString notes = editor.notes();
    QQuickItem* scroller = nullptr;
    QQuickItem* name = nullptr;
};

// From the name, Tab walks through the notes (out of them again, typing no tab), the
// units' star steps and item searches far below: each field it reaches comes into view.
// Shift+Tab from past the end comes back to the last field, where typed text lands in the
// field that shows it.
TEST_F(TftLeastSizeEditorScene, TabFromTheNameBringsEveryFieldIntoView)
{
    fixture.click(name);
    ASSERT_TRUE(fixture.waitUntil([&] { return name->hasActiveFocus(); }));
    const auto forward =
        testsupport::walkFocus(fixture, scroller, name, {XK_Tab}, 60, [&](QQuickItem* item) { listInView(item); });
    expectNotesAndSearches(forward);
    EXPECT_EQ(editor.notes(), notes);
    ASSERT_FALSE(forward.empty());

    const auto back = testsupport::walkFocus(fixture, scroller, fixture.window()->activeFocusItem(), {XK_Shift_L, XK_Tab}, 1);
    ASSERT_EQ(back.size(), 1);
    ASSERT_EQ(back.front(), forward.back());
    QPointer<QQuickItem> end = back.front();
    fixture.typeText("dag");
    ASSERT_TRUE(fixture.waitUntil([&] { return end && end->property("text").toString().endsWith("dag"); }));
    fixture.settle();
    EXPECT_TRUE(end->hasActiveFocus());
    EXPECT_TRUE(testsupport::liesInView(end));
    EXPECT_EQ(editor.name(), "Vi reroll");
    EXPECT_EQ(editor.notes(), notes);
    fixture.saveShot("tft-editor-typed-at-the-end.png");
}

// From the last unit's last item search, Shift+Tab walks back through the notes up to the
// name: each field comes into view.
TEST_F(TftLeastSizeEditorScene, ShiftTabFromTheLastItemSearchBringsEveryFieldIntoView)
{
    auto* last = fieldOf("tftItemPicker:2:2");
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, last));
    const auto upwards = testsupport::walkFocus(fixture, scroller, last, {XK_Shift_L, XK_Tab}, 60,
                                                [&](QQuickItem* item) { listInView(item); });
    auto reached = upwards;
    reached.prepend(last);
    expectNotesAndSearches(reached);
    ASSERT_FALSE(upwards.empty());
    EXPECT_EQ(upwards.back(), name);
    EXPECT_EQ(editor.notes(), notes);
}

// The whole editor by keys at the window's least size: from Cancel, Tab reaches every
// control (Save, the name, the sharing switch, the notes, the star steps, the item
// searches), each in view with its focus mark painted, until the focus comes back.
TEST_F(TftLeastSizeEditorScene, EveryControlIsATabStopInViewAndMarked)
{
    auto* cancel = fixture.findByObjectName("tftEditorCancel");
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, cancel));
    cancel->forceActiveFocus(Qt::TabFocusReason);
    const auto forward = testsupport::walkMarked(fixture, fixture.rootItem(), cancel, {XK_Tab}, 80);
    EXPECT_EQ(testsupport::controlsNotReached(fixture.rootItem(), forward, {"tftItemSuggestions"}), QStringList());
    ASSERT_GE(forward.size(), 2);
    EXPECT_EQ(forward.at(1)->objectName(), QStringLiteral("tftEditorSave")) << "drawn right after Cancel's row";
    EXPECT_EQ(editor.notes(), notes);
}

// The notes field shows its focus by its mark and not by its caret alone, which blinks (a
// picture taken while the caret is off would show no focus at all): with the caret drawn
// as nothing, the picture around the focused field differs from the one without focus.
TEST_F(TftLeastSizeEditorScene, TheNotesShowTheirFocusWithoutTheCaret)
{
    auto* notesArea = fixture.findByObjectName("tftEditorNotes");
    ASSERT_NE(notesArea, nullptr);
    QQmlComponent noCaret(&fixture.engine());
    noCaret.setData("import QtQuick\nItem {}", QUrl());
    ASSERT_TRUE(notesArea->setProperty("cursorDelegate", QVariant::fromValue(&noCaret)));
    ASSERT_TRUE(testsupport::focusForKeys(fixture, notesArea));
    notesArea->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::comesIntoView(fixture, notesArea));
    EXPECT_TRUE(testsupport::focusMarkPainted(fixture, notesArea));
}

// Return in the name saves, as Save does; in an item search with its list open it saves
// nothing; in the notes it starts a new line.
TEST_F(TftEditorScene, ReturnInTheNameSavesButNotInAnOpenItemListOrTheNotes)
{
    std::vector<TftCompSnapshot> saved;
    TftCompEditorModel editor(editedComp(), QSizeF(520, 360), collectInto(saved),
                              catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    auto* field = fieldOf("tftItemPicker:1:0");
    ASSERT_NE(field, nullptr);
    scrollTo(field);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, field));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("tftItemSuggestions") != nullptr; }));
    fixture.pressChord({XK_Return});
    fixture.typeText("d");
    ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text").toString().endsWith("d"); }));
    auto* notesArea = fixture.findByObjectName("tftEditorNotes");
    ASSERT_NE(notesArea, nullptr);
    scrollTo(notesArea);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, notesArea));
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return editor.notes().contains("\n"); }));
    EXPECT_TRUE(saved.empty());

    auto* name = fixture.findByObjectName("tftEditorNameField");
    scrollTo(name);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, name));
    fixture.typeText(" x");
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("closes").toInt() == 1; }));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Vi reroll x");
}

// Return saves only from a field and only a copy that differs from the one opened: in the
// unchanged name it saves nothing, nor after a change taken back; with a change, Return
// while the view itself holds the focus does nothing, nor in an item search with its list
// open, and Return in the name saves once.
// `returnSaves` says so each time.
TEST_F(TftEditorScene, ReturnSavesOnlyAChangedCopyAndOnlyFromAField)
{
    std::vector<TftCompSnapshot> saved;
    TftCompEditorModel editor(editedComp(), QSizeF(520, 360), collectInto(saved), catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    auto* view = qobject_cast<QQuickItem*>(fixture.root());
    ASSERT_NE(view, nullptr);
    auto* name = fixture.findByObjectName("tftEditorNameField");
    ASSERT_NE(name, nullptr);
    const auto returnSaves = [&] { return view->property("returnSaves").toBool(); };
    const auto closes = [&] { return fixture.root()->property("closes").toInt(); };

    ASSERT_TRUE(testsupport::focusAsByTab(fixture, name));
    EXPECT_FALSE(returnSaves());
    fixture.pressChord({XK_Return});
    fixture.settle();
    EXPECT_TRUE(saved.empty());

    fixture.pressChord({XK_End});
    fixture.typeText("s");
    ASSERT_TRUE(fixture.waitUntil(returnSaves));
    fixture.pressChord({XK_BackSpace});
    ASSERT_TRUE(fixture.waitUntil([&] { return !returnSaves(); }));
    fixture.pressChord({XK_Return});
    fixture.settle();
    EXPECT_TRUE(saved.empty());

    fixture.typeText("s");
    ASSERT_TRUE(fixture.waitUntil(returnSaves));
    // An item search takes Return while its list is open, which it opens as it is entered;
    // with the list closed by Escape, Return there would save.
    auto* search = fieldOf("tftItemPicker:1:0");
    ASSERT_NE(search, nullptr);
    scrollTo(search);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, search));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("tftItemSuggestions") != nullptr; }));
    EXPECT_FALSE(returnSaves());
    fixture.pressChord({XK_Escape});
    EXPECT_TRUE(fixture.waitUntil(returnSaves));
    ASSERT_TRUE(testsupport::focusForKeys(fixture, view));
    EXPECT_FALSE(returnSaves());
    fixture.pressChord({XK_Return});
    fixture.settle();
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(closes(), 0);

    scrollTo(name);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, name));
    EXPECT_TRUE(returnSaves());
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return closes() == 1; }));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Vi rerolls");
}

// A composition stored with a note of a mebibyte opens with the note's first part, which
// the field lays out at once; typing past the notes limit is refused, the cursor staying
// where the typing was.
TEST_F(TftEditorScene, ALongStoredNoteOpensBoundedAndTypingPastTheLimitIsRefused)
{
    TftCompSnapshot comp = editedComp();
    while (comp.notes.size() < 1024 * 1024)
        comp.notes += "word ";
    TftCompEditorModel editor(comp, QSizeF(520, 360), storesEverything, catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    auto* notesArea = fixture.findByObjectName("tftEditorNotes");
    ASSERT_NE(notesArea, nullptr);
    const auto shown = [&] { return notesArea->property("text").toString(); };
    const auto limit = static_cast<qsizetype>(tftCompNotesLimit);
    EXPECT_EQ(shown().size(), limit);
    EXPECT_TRUE(shown().endsWith(QStringLiteral("…")));
    // Beside the notes: the stored note is kept while the field shows its first part.
    const auto kept = [&] { return fixture.findByObjectName("tftEditorNotesKept"); };
    const auto limitLine = [&] { return fixture.findByObjectName("tftEditorNotesLimit"); };
    EXPECT_NE(kept(), nullptr);
    EXPECT_TRUE(shows(QStringLiteral("The stored note is longer than shown here. It is kept whole unless you change it.")));
    EXPECT_EQ(limitLine(), nullptr);

    scrollTo(notesArea);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, notesArea));
    fixture.pressChord({XK_Control_L, XK_End});
    fixture.typeText("x"); // past the limit: refused, with the line that names the limit
    ASSERT_TRUE(fixture.waitUntil([&] { return limitLine() != nullptr; }));
    EXPECT_EQ(limitLine()->property("text").toString(),
              QStringLiteral("Notes hold at most 4,000 characters; the change was not taken."));
    fixture.pressChord({XK_BackSpace});
    fixture.typeText("y"); // in place of the ellipsis: taken
    ASSERT_TRUE(fixture.waitUntil([&] { return shown().endsWith("y"); })) << shown().right(20).toStdString();
    EXPECT_EQ(shown().size(), limit);
    EXPECT_FALSE(shown().contains(QStringLiteral("…")));
    EXPECT_EQ(editor.notes(), shown());
    ASSERT_TRUE(fixture.waitUntil([&] { return limitLine() == nullptr && kept() == nullptr; }));
    fixture.saveShot("tft-editor-long-note.png");
}

// A paste into the notes that would pass the limit (one character over, 1 MiB without a
// space, and one character of a letter and 31 or 95,990 combining marks, past the size of
// one character), by Ctrl+V, Shift+Insert or the middle button, is refused before the
// field takes it: the field's text never changes and the line that names the limit shows.
// A paste that fits (a letter and 30 marks among them) is taken and clears the line.
TEST_F(TftEditorScene, ANotesPastePastTheLimitLeavesTheFieldAndNamesTheLimit)
{
    TftCompSnapshot comp = editedComp();
    comp.notes = "Kurz";
    TftCompEditorModel editor(comp, QSizeF(520, 360), storesEverything,
                              catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    auto* notesArea = fixture.findByObjectName("tftEditorNotes");
    ASSERT_NE(notesArea, nullptr);
    // Started by every change of the field's text (it never runs out here): whether the
    // field took a paste.
    QTimer tookText;
    tookText.setInterval(std::chrono::hours(1));
    const QMetaObject* field = notesArea->metaObject();
    ASSERT_TRUE(QObject::connect(notesArea, field->method(field->indexOfSignal("textChanged()")), &tookText,
                                 tookText.metaObject()->method(tookText.metaObject()->indexOfSlot("start()"))));
    const auto limitLine = [&] { return fixture.findByObjectName("tftEditorNotesLimit"); };
    scrollTo(notesArea);
    const QString line = QStringLiteral("Notes hold at most 4,000 characters; the change was not taken.");
    const QString tooLong[] = {QString(static_cast<qsizetype>(tftCompNotesLimit) - 3, u'x'),
                               QString(1024 * 1024, u'x'), accented(31), accented(95'990)};
    int taken = 0;
    for (const auto& paste : testsupport::pasteWays(fixture, notesArea, /*replacing=*/false)) {
        SCOPED_TRACE(paste.way);
        const QString before = editor.notes();
        for (const QString& text : tooLong) {
            SCOPED_TRACE(text.size());
            paste.paste(text);
            ASSERT_TRUE(fixture.waitUntil([&] { return limitLine() != nullptr; }));
            fixture.settle();
            ASSERT_FALSE(tookText.isActive()) << "the field took the paste";
            EXPECT_EQ(notesArea->property("text").toString(), before);
            EXPECT_EQ(editor.notes(), before);
            EXPECT_EQ(limitLine()->property("text").toString(), line);
            EXPECT_TRUE(shows(line));
        }
        for (const QString& fits : {QStringLiteral("+%1").arg(++taken), accented(30)}) {
            const qsizetype length = editor.notes().size();
            paste.paste(fits);
            ASSERT_TRUE(fixture.waitUntil([&] { return limitLine() == nullptr && editor.notes().size() == length + fits.size(); }))
                << editor.notes().toStdString();
            EXPECT_TRUE(editor.notes().contains(fits));
            EXPECT_EQ(notesArea->property("text").toString(), editor.notes());
        }
        tookText.stop();
    }
    fixture.saveShot("tft-editor-notes-paste-refused.png");
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join("\n").toStdString();
}

// A key that types a combining acute accent (the keysym of U+0301), on a key code the
// keyboard map leaves free, for as long as it lives.
class AccentKey {
public:
    AccentKey() { keyboard_.remapKeyCode(keyCode, {0x1000301, 0x1000301}); }
    ~AccentKey() { keyboard_.remapKeyCode(keyCode, {0}); }
    void type(QmlSceneFixture& fixture)
    {
        keyboard_.pressKeyCode(keyCode);
        keyboard_.releaseKeyCode(keyCode);
        keyboard_.sync();
        fixture.settle();
    }

private:
    static constexpr std::uint8_t keyCode = 250;
    testsupport::XTestKeyboard keyboard_;
};

// A character of more than 31 code points is past the bound of every field. A mark typed
// after a letter and 30 marks: the notes refuse the change whole with the line that names
// the limit, the name keeps what stands before the character. A name pasted (Ctrl+V,
// Shift+Insert, the middle button) with a letter and 31 or 95,990 marks keeps what stands
// before it, with a letter and 30 marks all of it.
TEST_F(TftEditorScene, ACharacterPastItsSizeIsRefusedByTheNotesAndCutFromTheName)
{
    AccentKey accent;
    TftCompSnapshot comp = editedComp();
    const QString notes = QStringLiteral("Kurz ") + accented(30);
    comp.notes = notes.toStdString();
    TftCompEditorModel editor(comp, QSizeF(520, 360), storesEverything, catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    auto* notesArea = fixture.findByObjectName("tftEditorNotes");
    auto* nameField = fixture.findByObjectName("tftEditorNameField");
    ASSERT_NE(notesArea, nullptr);
    ASSERT_NE(nameField, nullptr);
    const auto limitLine = [&] { return fixture.findByObjectName("tftEditorNotesLimit"); };

    // Typed.
    scrollTo(notesArea);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, notesArea));
    fixture.pressChord({XK_Control_L, XK_End});
    accent.type(fixture);
    ASSERT_TRUE(fixture.waitUntil([&] { return limitLine() != nullptr; }));
    EXPECT_EQ(limitLine()->property("text").toString(),
              QStringLiteral("Notes hold at most 4,000 characters; the change was not taken."));
    EXPECT_EQ(editor.notes(), notes);
    EXPECT_EQ(notesArea->property("text").toString(), notes);
    fixture.typeText(QStringLiteral("x"));
    ASSERT_TRUE(fixture.waitUntil([&] { return limitLine() == nullptr; }));
    EXPECT_EQ(editor.notes(), notes + QStringLiteral("x"));

    const QString start = QStringLiteral("Vi ");
    editor.setName(start + accented(30));
    fixture.settle();
    scrollTo(nameField);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, nameField));
    fixture.pressChord({XK_End});
    accent.type(fixture);
    EXPECT_TRUE(fixture.waitUntil([&] { return editor.name() == start; })) << editor.name().size();
    EXPECT_EQ(nameField->property("text").toString(), start);

    // Pasted into an empty name.
    const struct {
        const char* what;
        QString pasted;
        QString kept;
    } names[] = {
        {"a letter and 31 marks", start + accented(31), start},
        {"a letter and 95,990 marks", start + accented(95'990), start},
        {"a letter and 30 marks", start + accented(30), start + accented(30)},
    };
    for (const auto& paste : testsupport::pasteWays(fixture, nameField, /*replacing=*/true)) {
        SCOPED_TRACE(paste.way);
        for (const auto& name : names) {
            SCOPED_TRACE(name.what);
            editor.setName(QString());
            fixture.settle();
            paste.paste(name.pasted);
            EXPECT_TRUE(fixture.waitUntil([&] {
                return editor.name() == name.kept && nameField->property("text").toString() == name.kept;
            })) << editor.name().size() << " " << nameField->property("text").toString().size();
        }
    }
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join("\n").toStdString();
}

// A save the handler refuses keeps the sheet open with the edit and a line under the title
// bar, in view; the next save that works closes it.
TEST_F(TftEditorScene, ARefusedSaveKeepsTheSheetWithItsLineAndTheNextSaveCloses)
{
    int calls = 0;
    const QString refusal = QStringLiteral("The TFT library could not be saved.");
    TftCompEditorModel editor(editedComp(), QSizeF(520, 360),
                              [&](const TftCompSnapshot&) {
                                  return ++calls == 1 ? std::optional<QString>(refusal) : std::nullopt;
                              },
                              catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    editor.setName(QStringLiteral("Umbenannt"));
    fixture.click(fixture.findByObjectName("tftEditorSave"));
    QQuickItem* line = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] { return (line = fixture.findByObjectName("tftEditorSaveError")) != nullptr; }));
    fixture.settle();
    EXPECT_EQ(line->property("text").toString(), refusal);
    EXPECT_TRUE(QRectF(0, 0, 1000, 740).contains(QmlSceneFixture::sceneRect(line)));
    EXPECT_EQ(fixture.root()->property("closes").toInt(), 0);
    EXPECT_EQ(fixture.findByObjectName("tftEditorNameField")->property("text").toString(), "Umbenannt");
    fixture.saveShot("tft-editor-save-refused.png");

    saveAndClose();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join("\n").toStdString();
}

namespace {

class DragOnTheBench : public TftEditorScene, public testing::WithParamInterface<dragrelease::Release> {};

} // namespace

// A mouse drag along the bench of the wide editor, its 16 units wider than the strip,
// started in a gap between two portraits (a drag that starts on a portrait carries the
// unit): the bench follows the pointer and stands where the button came up, released
// while moving or after a pause, and a portrait dragged right after the drag back goes
// where it is dragged (a cell of the board above it).
TEST_P(DragOnTheBench, TheBenchStopsWhereTheButtonComesUp)
{
    TftCompSnapshot comp = editedComp();
    comp.units.clear();
    for (int index = 0; index < 16; ++index) {
        TftCompUnitSnapshot unit;
        unit.championKey = "TFT13_Bench" + std::to_string(index);
        comp.units.push_back(unit);
    }
    TftCompEditorModel editor(comp, QSizeF(520, 360), storesEverything, catalog.get());
    ASSERT_TRUE(loadWideEditor(editor));
    QQuickItem* strip = fixture.findByObjectName("tftEditorBench");
    ASSERT_NE(strip, nullptr);
    QQuickItem* bench = nullptr;
    for (QQuickItem* child : strip->childItems())
        if (child->inherits("QQuickFlickable"))
            bench = child;
    const auto portrait = [&](int index) {
        return fixture.findByObjectName(QStringLiteral("tftBenchPortrait:%1").arg(index));
    };
    // The middle of the gap between the eighth portrait and the ninth, where it is now.
    const auto gap = [&](QQuickItem* area) {
        const QRectF left = area->mapRectFromItem(portrait(8), portrait(8)->boundingRect());
        const QRectF right = area->mapRectFromItem(portrait(9), portrait(9)->boundingRect());
        return QPointF((left.right() + right.left()) / 2, left.center().y());
    };
    // The portrait nearest the strip's middle, dragged up onto the cell of the board's
    // last row nearest above it.
    const auto dragAPortraitUp = [&]() -> testing::AssertionResult {
        const double middle = QmlSceneFixture::sceneRect(bench).center().x();
        const auto offMiddle = [&](QQuickItem* item) {
            return std::abs(QmlSceneFixture::sceneRect(item).center().x() - middle);
        };
        int index = -1;
        for (int unit = 0; unit < 16; ++unit)
            if (QQuickItem* face = portrait(unit); face && (index < 0 || offMiddle(face) < offMiddle(portrait(index))))
                index = unit;
        QQuickItem* face = index < 0 ? nullptr : portrait(index);
        if (!face)
            return testing::AssertionFailure() << "no portrait on the bench";
        const double faceX = QmlSceneFixture::sceneRect(face).center().x();
        const auto offFace = [&](QQuickItem* item) {
            return std::abs(QmlSceneFixture::sceneRect(item).center().x() - faceX);
        };
        QQuickItem* cell = nullptr;
        for (int column = 0; column < 7; ++column) {
            QQuickItem* next = fixture.findByObjectName(QStringLiteral("tftBoardCell:3:%1").arg(column));
            if (next && (!cell || offFace(next) < offFace(cell)))
                cell = next;
        }
        if (!cell)
            return testing::AssertionFailure() << "no board cell";
        fixture.drag(face, QPointF(face->width() / 2, face->height() / 2),
                     face->mapFromItem(cell, QPointF(cell->width() / 2, cell->height() / 2)), 4);
        const auto placed = [&] { return editor.comp().units[std::size_t(index)].boardPosition.has_value(); };
        if (fixture.waitUntil(placed, 10000))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the portrait stayed on the bench";
    };
    dragrelease::dragAndRelease(
        fixture,
        {"the bench",
         [&] {
             const double at = bench->width() / 2 + 60;
             return dragrelease::placeAt(fixture, bench, portrait(8), Qt::Horizontal, at) ? bench : nullptr;
         },
         gap, QPointF(-160, 0), dragAPortraitUp},
        GetParam());
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachRelease, DragOnTheBench,
                         testing::Values(dragrelease::Release::WhileMoving, dragrelease::Release::AfterAPause),
                         [](const testing::TestParamInfo<dragrelease::Release>& info) {
                             return std::string(dragrelease::releaseName(info.param));
                         });
