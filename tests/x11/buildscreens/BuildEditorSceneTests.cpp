// The build editor sheet and the item search picker in real Qt Quick scenes on the test
// process's X server: they load without QML warnings and show their texts; a rune tile,
// a slot's picker, save, cancel and Escape work through real input. With
// LUMAROK_SCENE_SHOTS set to a folder, the scenes are saved there as PNGs for a look.

#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "app/buildscreens/LeagueBuildEditorModel.h"
#include "app/buildscreens/LeagueBuildEditorQmlTypes.h"
#include "app/builds/LeagueBuildLimits.h"
#include "app/builds/LeagueRuneCatalog.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/buildscreens/BuildScreensTestSupport.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "tests/support/CallGate.h"
#include "tests/support/DeadProxyEnvironment.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/OffscreenTextures.h"
#include "tests/support/PasteWays.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/SceneItems.h"
#include "tests/support/WideTexts.h"
#include "tests/support/QtPrinting.h"
#include "tests/x11/ItemPickerKeyCases.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

using testsupport::descendant;

namespace {

// Every visible item of that objectName below `root`, in tree order.
void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& found)
{
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found.append(child);
        collect(child, name, found);
    }
}

// The slot's search field. The slot makes its picker when it takes the focus: by a click
// on it, or (`byKeys`) as Tab gives it.
QQuickItem* slotField(QmlSceneFixture& fixture, QQuickItem* slot, bool byKeys = false)
{
    if (QQuickItem* field = descendant(slot, QStringLiteral("itemSearchField")))
        return field;
    QQuickItem* face = descendant(slot, QStringLiteral("itemSlotFace"));
    if (!face)
        return nullptr;
    if (byKeys) {
        fixture.window()->requestActivate();
        face->forceActiveFocus(Qt::TabFocusReason);
    } else {
        fixture.click(face);
    }
    QQuickItem* field = nullptr;
    fixture.waitUntil([&] {
        field = descendant(slot, QStringLiteral("itemSearchField"));
        return field && field->hasActiveFocus() && fixture.window()->isActive();
    });
    fixture.settle();
    return field;
}

// Boots (1001) chosen in the slot by Return on its match, typed into its field over the
// name it held.
testing::AssertionResult chooseBootsIn(QmlSceneFixture& fixture, QQuickItem* slot)
{
    if (!slotField(fixture, slot))
        return testing::AssertionFailure() << "the slot has no field";
    fixture.pressChord({XK_Control_L, XK_a});
    fixture.typeText(QStringLiteral("Boo"));
    if (!fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchRow:1001")) != nullptr; }))
        return testing::AssertionFailure() << "Boots is not listed";
    fixture.pressChord({XK_Return});
    return testing::AssertionSuccess();
}

// The lines a text item paints: its text laid out in its font, width and wrap mode.
QStringList paintedLines(const QQuickItem* text)
{
    const QString content = text->property("text").toString();
    QTextLayout layout(content, text->property("font").value<QFont>());
    QTextOption option;
    option.setWrapMode(static_cast<QTextOption::WrapMode>(text->property("wrapMode").toInt()));
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(text->width());
        lines.append(content.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// Icons are asked of a loopback port where nothing listens (they end failed), never of
// the public service.
struct DataDragonOnLoopback {
    DataDragonOnLoopback() : previous(vedaziv::StaticDataSettings::dataDragonBaseURL())
    {
        vedaziv::StaticDataSettings::setDataDragonBaseURL(testsupport::closedLoopbackAddress());
    }
    ~DataDragonOnLoopback() { vedaziv::StaticDataSettings::setDataDragonBaseURL(previous); }
    std::string previous;
};

// A stored build of `blocks` blocks of `items` items each, the item ids taken in turn.
LeagueChampionBuild buildOfBlocks(int blocks, int items)
{
    auto build = buildtests::build("STORED-1", 103, 700000000, true, vedaziv::PlayerRole::mid);
    build.itemSet.blocks.clear();
    const char* const ids[] = {"3006", "3047", "1055", "3031", "3020", "2003"};
    for (int block = 0; block < blocks; ++block) {
        vedaziv::ItemBlock entries;
        entries.type = "Core " + std::to_string(block + 1);
        for (int item = 0; item < items; ++item)
            entries.items.push_back({ids[(block + item) % 6], 1});
        build.itemSet.blocks.push_back(std::move(entries));
    }
    return build;
}

// The slot rows alive below `root`, in the item tree or let go by their holder and not
// deleted yet (a Loader lets go of its item with `deleteLater`: out of the tree at once,
// alive until the event loop deletes it).
int slotRowsAlive(QObject* root)
{
    QSet<QObject*> seen;
    int alive = 0;
    const std::function<void(QObject*)> walk = [&](QObject* object) {
        if (!object || seen.contains(object))
            return;
        seen.insert(object);
        for (const QMetaObject* type = object->metaObject(); type; type = type->superClass()) {
            if (QByteArray(type->className()).startsWith("LeagueBuildEditorSlotRow")) {
                ++alive;
                break;
            }
        }
        for (QObject* child : object->children())
            walk(child);
        if (auto* item = qobject_cast<QQuickItem*>(object))
            for (QQuickItem* child : item->childItems())
                walk(child);
    };
    walk(root);
    return alive;
}

// The blocks the editor makes from the watch's start on, by their index in the draft:
// each block holder's load.
class BlocksMade {
public:
    explicit BlocksMade(QmlSceneFixture& fixture)
    {
        QQmlComponent component(&fixture.engine());
        component.setData("import QtQml\n"
                          "QtObject { property var made: []\n"
                          "  function watch(holder) { holder.loaded.connect(function() { made.push(holder.index) }) } }",
                          QUrl(QStringLiteral("qrc:/tests/BlocksMade.qml")));
        watch_.reset(component.create());
        QList<QQuickItem*> holders;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName().startsWith(QStringLiteral("itemBlockHolder:")))
                    holders.append(child);
                walk(child);
            }
        };
        walk(fixture.window()->contentItem());
        for (QQuickItem* holder : holders)
            QMetaObject::invokeMethod(watch_.get(), "watch", Q_ARG(QVariant, QVariant::fromValue<QObject*>(holder)));
        watching_ = int(holders.size());
    }
    // How many block holders it watches.
    int watching() const { return watching_; }
    std::set<int> made() const
    {
        std::set<int> indices;
        for (const QVariant& index : watch_->property("made").toList())
            indices.insert(index.toInt());
        return indices;
    }

private:
    std::unique_ptr<QObject> watch_;
    int watching_ = 0;
};

// The editor's way back to its top, as its sheet closed, made no block past those near the
// top (`lastNearTheTop` the last of them): it passed them by.
void expectNoBlockMadePast(const BlocksMade& blocks, int lastNearTheTop)
{
    const std::set<int> made = blocks.made();
    std::vector<int> passed;
    std::copy_if(made.begin(), made.end(), std::back_inserter(passed),
                 [&](int index) { return index > lastNearTheTop; });
    EXPECT_TRUE(passed.empty()) << passed.size() << " blocks made on the way back past block " << lastNearTheTop
                                << ", the first " << passed.front() << " and the last " << passed.back();
}

// The sheet in a window (1024 × 700 unless given) over an editor of the test's draft.
struct EditorScene {
    explicit EditorScene(LeagueBuildEditorDraft draft, const QString& locale = QStringLiteral("en"),
                         std::vector<vedaziv::ItemCatalogEntry> items = buildscreentests::sampleItems())
        : catalog(std::move(items))
        , model(std::move(draft),
                {{266, QStringLiteral("Aatrox"), QStringLiteral("Aatrox")},
                 {103, QStringLiteral("Ahri"), QStringLiteral("Ahri")},
                 {62, QStringLiteral("Wukong"), QStringLiteral("Wukong")}},
                [this](const LeagueChampionBuild& build) -> std::optional<QString> {
                    saved.push_back(build);
                    return failWith;
                },
                stamp.stamp())
        , fixture(locale)
    {
        buildscreens::registerEditorTypes();
        // The owner drops the editor when it asks to close.
        QObject::connect(&model, &LeagueBuildEditorModel::closeRequested, [this] {
            ++closes;
            if (auto* sheet = fixture.root() ? fixture.root()->findChild<QObject*>(QStringLiteral("sheet")) : nullptr)
                sheet->setProperty("editor", QVariant::fromValue<QObject*>(nullptr));
        });
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testEditor"), &model);
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testAssets"), catalog.catalog.get());
    }

    // Loads the sheet; `scrolledThrough`: scrolled to its end and back to its top, so that
    // every block's and slot row's measured height is known (the sheet makes them as they
    // come near its view and lets go of them as they leave it: `madeBlock` makes one).
    bool load(QSize size = QSize(1024, 700), bool scrolledThrough = true)
    {
        if (!loadSheet(size))
            return false;
        if (scrolledThrough)
            scrollThrough();
        return true;
    }
    void scrollThrough()
    {
        auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        if (!scroller)
            return;
        // The focus goes with a field scrolled out of view: it comes back at the end.
        const QPointer<QQuickItem> focused = fixture.window()->activeFocusItem();
        for (double y = 0;; y += scroller->height() / 2) {
            const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
            scroller->setProperty("contentY", std::min(y, most));
            fixture.settle();
            if (y >= most)
                break;
        }
        scroller->setProperty("contentY", 0.0);
        fixture.settle();
        if (focused && !focused->hasActiveFocus()) {
            focused->forceActiveFocus();
            fixture.settle();
        }
    }
    bool loadSheet(QSize size)
    {
        return fixture.loadComponent(QStringLiteral("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                                    "Item { width: %1; height: %2\n"
                                                    "  LeagueBuildEditorSheet { objectName: \"sheet\"; editor: testEditor;"
                                                    " assets: testAssets } }")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .toUtf8(),
                                     size);
    }
    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }
    // The index of the last block the editor makes where it stands now (near its view).
    int lastBlockNearTheView() const
    {
        auto* view = fixture.findByObjectName(QStringLiteral("buildEditorView"));
        return view ? int(view->property("nearBlocks").toPointF().y()) : -1;
    }
    QObject* sheet() const { return fixture.root()->findChild<QObject*>(QStringLiteral("sheet")); }
    // Scrolls the editor so that the item stands near the top of its visible area.
    void scrollTo(QQuickItem* item)
    {
        auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        ASSERT_NE(scroller, nullptr);
        auto* content = scroller->property("contentItem").value<QQuickItem*>();
        const double y = item->mapToItem(content, QPointF(0, 0)).y();
        const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
        scroller->setProperty("contentY", std::clamp(y - 30, 0.0, most));
        fixture.settle();
    }
    // The block at `index` of the draft, made: the editor scrolled to where it starts.
    QQuickItem* madeBlock(int index)
    {
        const QString key = QString::number(model.draft().itemBlocks.at(std::size_t(index)).id);
        QQuickItem* holder = fixture.findByObjectName(QStringLiteral("itemBlockHolder:") + key);
        if (!holder)
            return nullptr;
        scrollTo(holder);
        QQuickItem* block = nullptr;
        fixture.waitUntil([&] { return (block = fixture.findByObjectName(QStringLiteral("itemBlock:") + key)) != nullptr; });
        fixture.settle();
        return block;
    }
    // The texts the sheet shows on its way from its top to its end by half its visible
    // height at a time (it makes its blocks as they come near its view), back at its top.
    QStringList textsOnTheWay()
    {
        QStringList texts;
        auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        if (!scroller)
            return texts;
        for (double y = 0;; y += scroller->height() / 2) {
            const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
            scroller->setProperty("contentY", std::min(y, most));
            fixture.settle();
            texts += fixture.visibleTexts();
            if (y >= most)
                break;
        }
        scroller->setProperty("contentY", 0.0);
        fixture.settle();
        return texts;
    }
    // Scrolls the editor to its end, where the last block ends; that block, or null.
    QQuickItem* scrollToLastBlock()
    {
        auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        if (!scroller)
            return nullptr;
        const QString lastKey = QString::number(model.draft().itemBlocks.back().id);
        QQuickItem* lastBlock = nullptr;
        for (int step = 0; step < 20 && !lastBlock; ++step) {
            scroller->setProperty("contentY",
                                  std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
            fixture.settle();
            lastBlock = fixture.findByObjectName(QStringLiteral("itemBlock:") + lastKey);
        }
        return lastBlock;
    }

    DataDragonOnLoopback dataDragon;
    buildtests::CountingStamp stamp;
    buildscreentests::LoadedCatalog catalog;
    std::vector<LeagueChampionBuild> saved;
    std::optional<QString> failWith;
    int closes = 0;
    LeagueBuildEditorModel model;
    QmlSceneFixture fixture;
};

} // namespace

TEST(BuildEditorScene, ANewBuildPicksItsChampionAndATileSelectsItsRune)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    EXPECT_TRUE(scene.sheet()->property("visible").toBool());
    const QStringList shown = scene.textsOnTheWay();
    for (const char* text : {"Cancel", "Save", "Lumarok \u2013 Aatrox", "BUILD", "Role", "Top", "Jungle", "Support",
                             "Name", "Make this the active build", "RUNES", "Primary path", "Keystone", "Row 3",
                             "Secondary path", "Secondary, row 2", "Stat shards", "Präzision", "Eroberer",
                             "Entschlossenheit", "Adaptive Kraft", "Leben", "ITEMS", "Start", "Core", "Situational",
                             "Add slot", "Remove slot", "Add block", "1."})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // The champion picker, not the champion's name, for a new build.
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker")), nullptr);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildEditorChampionName")), nullptr);
    // The sheet's ideal size fits the window with its margins.
    auto* frame = fixture.findByObjectName(QStringLiteral("sheetFrameContent"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSizeF(840, 580));
    fixture.saveShot("build-editor-new.png");

    auto* tile = fixture.findByObjectName(QStringLiteral("runeTile:8021"));
    ASSERT_NE(tile, nullptr);
    scene.scrollTo(tile);
    fixture.click(tile);
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.draft().selectedPrimaryRunes[0] == 8021; }));
    fixture.settle();
    auto* border = descendant(tile, QStringLiteral("runeTileBorder"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(QQmlProperty::read(border, QStringLiteral("border.width")).toInt(), 2);
    EXPECT_EQ(QQmlProperty::read(descendant(fixture.findByObjectName(QStringLiteral("runeTile:8010")),
                                            QStringLiteral("runeTileBorder")),
                                 QStringLiteral("border.width"))
                  .toInt(),
              1);
    fixture.saveShot("build-editor-rune-selected.png");
    auto* shard = fixture.findByObjectName(QStringLiteral("buildEditorShard:0"));
    ASSERT_NE(shard, nullptr);
    scene.scrollTo(shard);
    fixture.saveShot("build-editor-shards.png");

    // Typing a name empties the title with it; a blank name disables save.
    auto* save = fixture.findByObjectName(QStringLiteral("buildEditorSave"));
    EXPECT_TRUE(save->isEnabled());
    scene.model.setBuildName(QStringLiteral(" "));
    fixture.settle();
    EXPECT_FALSE(save->isEnabled());
}

TEST(BuildEditorScene, TypingInASlotsPickerAndClickingARowFillsTheSlot)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    const QString startKey = QString::number(scene.model.draft().itemBlocks[0].id);
    auto* block = fixture.findByObjectName(QStringLiteral("itemBlock:") + startKey);
    ASSERT_NE(block, nullptr);
    auto* slot = descendant(block, QStringLiteral("itemSlot:3"));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(descendant(slot, QStringLiteral("itemSlotIcon")), nullptr); // an empty slot shows no icon
    scene.scrollTo(slot);
    // A click on the slot: its picker, the field focused.
    auto* field = slotField(fixture, slot);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchList")) != nullptr; }));
    fixture.typeText(QStringLiteral("greav"));
    ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text") == QStringLiteral("greav"); }));
    fixture.settle();
    auto* row = descendant(slot, QStringLiteral("itemSearchRow:3006"));
    ASSERT_NE(row, nullptr);
    EXPECT_NE(descendant(slot, QStringLiteral("itemSearchRow:0")), nullptr);
    EXPECT_EQ(descendant(slot, QStringLiteral("itemSearchRow:1001")), nullptr);
    fixture.saveShot("build-editor-item-picker.png");

    fixture.click(row);
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.draft().itemBlocks[0].itemIds[3] == 3006; }));
    fixture.settle();
    EXPECT_EQ(field->property("text"), QStringLiteral("Berserker's Greaves"));
    EXPECT_EQ(descendant(slot, QStringLiteral("itemSearchList")), nullptr);
    EXPECT_NE(descendant(slot, QStringLiteral("itemSlotIcon")), nullptr);
    EXPECT_EQ(scene.model.draft().itemBlocks[0].itemIds, (std::vector<std::int64_t>{1054, 2003, 3340, 3006}));
}

// A paste into a slot's search from the edit menu (a right click, "Paste") goes in after
// the typed "Boo" as Ctrl+V puts it there, and the list follows: the field's edit menu
// takes the focus for a moment without the field dropping the typed text or its list.
TEST(BuildEditorScene, APasteIntoASlotsSearchFromTheEditMenuFollowsTheTypedTextAsCtrlV)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    const QString startKey = QString::number(scene.model.draft().itemBlocks[0].id);
    auto* slot = descendant(fixture.findByObjectName(QStringLiteral("itemBlock:") + startKey), QStringLiteral("itemSlot:3"));
    ASSERT_NE(slot, nullptr);
    scene.scrollTo(slot);
    const auto items = scene.model.draft().itemBlocks[0].itemIds;
    auto* field = slotField(fixture, slot);
    ASSERT_NE(field, nullptr);
    for (const auto& way : testsupport::pasteWays(fixture, field, false)) {
        // Ctrl+V, and the menu whose paste is to match it.
        if (std::string(way.way) != "Ctrl+V" && std::string(way.way) != "edit menu")
            continue;
        SCOPED_TRACE(way.way);
        ASSERT_TRUE(field->hasActiveFocus());
        fixture.pressChord({XK_Control_L, XK_a});
        fixture.typeText(QStringLiteral("Boo"));
        ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text") == QStringLiteral("Boo"); }));
        way.paste(QStringLiteral("ts"));
        EXPECT_TRUE(fixture.waitUntil([&] { return field->property("text") == QStringLiteral("Boots"); }))
            << field->property("text").toString().toStdString();
        EXPECT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchRow:1001")) != nullptr; }));
        EXPECT_EQ(descendant(slot, QStringLiteral("itemSearchRow:3006")), nullptr);
        EXPECT_TRUE(field->hasActiveFocus());
    }
    fixture.saveShot("build-editor-item-search-pasted.png");
    // Escape closes the list and puts the slot's item back; nothing was chosen.
    fixture.pressChord({XK_Escape});
    EXPECT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchList")) == nullptr; }));
    EXPECT_EQ(scene.model.draft().itemBlocks[0].itemIds, items);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// The item pickers' table by keys in the first slot of the core block, filled (Plated
// Steelcaps) and empty, each case saved and read back: "Boo" matches Boots alone; "s"
// matches Berserker's Greaves, Boots, Doran's Blade, Plated Steelcaps and Sorcerer's
// Shoes, listed by name under the no-item row.
class BuildEditorItemKeys : public testing::TestWithParam<itempickerkeys::Run> {};

TEST_P(BuildEditorItemKeys, AnItemIsChosenByKeysAndTabGoesOnToTheNextSlot)
{
    using itempickerkeys::Outcome;
    using itempickerkeys::Slot;
    using itempickerkeys::Typed;
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    // A failed write keeps the editor open after each save.
    scene.failWith = QStringLiteral("kept open");
    const QString blockKey = QString::number(scene.model.draft().itemBlocks[1].id);
    const Slot slotState = GetParam().slot;
    const std::pair<std::int64_t, QString> old =
        slotState == Slot::filled ? std::pair<std::int64_t, QString>{3047, "Plated Steelcaps"}
                                  : std::pair<std::int64_t, QString>{0, ""};
    const std::map<Outcome, std::pair<std::int64_t, QString>> outcomes = {
        {Outcome::uniqueMatch, {1001, "Boots"}},
        {Outcome::noItem, {0, ""}},
        {Outcome::firstMatch, {3006, "Berserker's Greaves"}},
        {Outcome::lastShownMatch, {3020, "Sorcerer's Shoes"}},
        {Outcome::oldItem, old},
    };
    for (const auto& c : itempickerkeys::cases(GetParam().half)) {
        SCOPED_TRACE(c.what);
        scene.model.setSlotItem(blockKey, 0, old.first);
        auto* block = scene.madeBlock(1);
        ASSERT_NE(block, nullptr);
        auto* slot = descendant(block, QStringLiteral("itemSlot:0"));
        auto* nextSlot = descendant(block, QStringLiteral("itemSlot:1"));
        ASSERT_TRUE(slot && nextSlot);
        scene.scrollTo(slot);
        auto* field = slotField(fixture, slot, true);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, field));
        ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchList")) != nullptr; }));
        EXPECT_EQ(field->property("text").toString(), old.second);
        fixture.pressChord({XK_Control_L, XK_a});
        const QString typed = c.typed == Typed::uniquePrefix     ? QStringLiteral("Boo")
                              : c.typed == Typed::severalMatches ? QStringLiteral("s")
                                                                 : QString();
        if (typed.isEmpty())
            fixture.pressChord({XK_BackSpace});
        fixture.typeText(typed);
        ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text").toString() == typed; }));
        ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchRow:1001")) != nullptr; }));
        // The keys before the last in one go: they reach the field in order.
        for (std::size_t i = 0; i + 1 < c.keys.size(); ++i)
            fixture.sendChord({c.keys[i]});
        fixture.settle();
        const QStringList marked = c.markedBeforeLastKey
                                       ? QStringList{QStringLiteral("itemSearchRow:%1")
                                                         .arg(outcomes.at(*c.markedBeforeLastKey).first)}
                                       : QStringList{};
        EXPECT_EQ(itempickerkeys::markedRows(slot, QStringLiteral("itemSearchRow:"), QStringLiteral("itemSearchRowMark")),
                  marked);
        fixture.pressChord({c.keys.back()});
        fixture.settle();

        const auto& [itemId, title] = outcomes.at(c.outcome);
        EXPECT_EQ(scene.model.draft().itemBlocks[1].itemIds[0], itemId);
        EXPECT_TRUE(field->hasActiveFocus());
        EXPECT_EQ(descendant(slot, QStringLiteral("itemSearchList")) != nullptr, c.listOpen);
        EXPECT_EQ(field->property("text").toString(), c.listOpen ? typed : title);

        fixture.pressChord({XK_Tab});
        // The next slot makes its picker as Tab reaches it.
        QQuickItem* nextField = nullptr;
        ASSERT_TRUE(fixture.waitUntil([&] {
            nextField = descendant(nextSlot, QStringLiteral("itemSearchField"));
            return nextField && nextField->hasActiveFocus();
        }));
        EXPECT_EQ(field->property("text").toString(), title);
        const std::size_t saves = scene.saved.size();
        fixture.click(fixture.findByObjectName(QStringLiteral("buildEditorSave")));
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.saved.size() == saves + 1; }));
        // Read back as the library reads its file.
        const LeagueBuildEditorDraft readBack(LeagueChampionBuild::fromJson(scene.saved.back().toJson()));
        EXPECT_EQ(readBack.itemBlocks.at(1).itemIds.at(0), itemId);
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, BuildEditorItemKeys, itempickerkeys::runs(), itempickerkeys::nameOf);

namespace {

// Every item of that objectName below `root`, shown or not.
int countAll(const QQuickItem* root, const QString& name)
{
    int count = 0;
    for (const QQuickItem* child : root->childItems())
        count += (child->objectName() == name ? 1 : 0) + countAll(child, name);
    return count;
}

// The rows the slot's open list shows, top to bottom.
QStringList listedRows(QQuickItem* slot)
{
    QStringList rows;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName().startsWith(QStringLiteral("itemSearchRow:")))
                rows.append(child->objectName());
            walk(child);
        }
    };
    walk(slot);
    return rows;
}

// An ordinary build as it opens (6 blocks of 6 items), in German at the window's least
// size: the rows are made as they come near the view, no slot's picker yet.
struct FreshBuildScene {
    FreshBuildScene() : scene(LeagueBuildEditorDraft(buildOfBlocks(6, 6)), QStringLiteral("de")) {}
    bool load()
    {
        return scene.load(QSize(1024, 622), false)
               && scene.fixture.waitUntil([&] { return scene.sheet()->property("visible").toBool(); });
    }
    QString key(int block) const { return QString::number(scene.model.draft().itemBlocks.at(std::size_t(block)).id); }
    // The block, scrolled near the top of the view (made as the view comes to it).
    QQuickItem* block(int at)
    {
        auto* scroller = scene.fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        QQuickItem* found = scene.fixture.findByObjectName(QStringLiteral("itemBlock:") + key(at));
        for (int step = 0; step < 40 && !found && scroller; ++step) {
            scroller->setProperty("contentY", scroller->property("contentY").toDouble() + scroller->height() / 2);
            scene.fixture.settle();
            found = scene.fixture.findByObjectName(QStringLiteral("itemBlock:") + key(at));
        }
        if (found)
            scene.scrollTo(found);
        return found;
    }
    QQuickItem* field(QQuickItem* slot) const { return descendant(slot, QStringLiteral("itemSearchField")); }

    EditorScene scene;
};

} // namespace

// A slot's field entered by Tab from the block's last slot button above its rows, or by Shift+Tab from the
// next slot, has the chosen item's name selected, whether the slot's picker is made by
// that key (the first time) or was made before (later): "Boo" typed without Ctrl+A
// replaces the name, and the list shows Boots, its only match. Slot 1 of blocks 1-3 of a
// freshly opened 6 x 6 build; nothing is chosen, so the build stays as it was.
enum class IntoASlot { tabFromTheSlotButtons, backtabFromTheNextSlot };

class BuildEditorIntoASlot : public testing::TestWithParam<IntoASlot> {};

TEST_P(BuildEditorIntoASlot, AFieldEnteredByKeysHasItsNameSelectedAlsoWhereTheKeyMadeItsPicker)
{
    const QString names[] = {QStringLiteral("Berserker's Greaves"), QStringLiteral("Plated Steelcaps"),
                             QStringLiteral("Doran's Blade")};
    FreshBuildScene fresh;
    ASSERT_TRUE(fresh.load());
    auto& fixture = fresh.scene.fixture;
    const auto itemsBefore = fresh.scene.model.draft().itemBlocks;
    for (const char* pass : {"the key makes the picker", "again later, the picker made"}) {
        for (int at = 0; at < 3; ++at) {
            SCOPED_TRACE(std::string(pass) + ", block " + std::to_string(at + 1));
            QQuickItem* block = fresh.block(at);
            ASSERT_NE(block, nullptr);
            QQuickItem* slot = descendant(block, QStringLiteral("itemSlot:0"));
            ASSERT_NE(slot, nullptr);
            if (GetParam() == IntoASlot::tabFromTheSlotButtons) {
                ASSERT_TRUE(testsupport::focusAsByTab(fixture, descendant(block, QStringLiteral("itemBlockRemoveSlot"))));
                fixture.pressChord({XK_Tab});
            } else {
                QQuickItem* next = descendant(block, QStringLiteral("itemSlot:1"));
                ASSERT_NE(next, nullptr);
                // The next slot's field, its picker made by the test where no key made it yet.
                QQuickItem* nextField = fresh.field(next) ? fresh.field(next) : slotField(fixture, next, true);
                ASSERT_NE(nextField, nullptr);
                ASSERT_TRUE(testsupport::focusAsByTab(fixture, nextField));
                fixture.pressChord({XK_Shift_L, XK_Tab});
            }
            QQuickItem* field = nullptr;
            ASSERT_TRUE(fixture.waitUntil([&] { return (field = fresh.field(slot)) && field->hasActiveFocus(); }))
                << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
            EXPECT_EQ(field->property("text").toString().toStdString(), names[at].toStdString());
            EXPECT_EQ(field->property("selectedText").toString().toStdString(), names[at].toStdString());
            fixture.typeText(QStringLiteral("Boo"));
            ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text").toString().endsWith(QStringLiteral("Boo")); }));
            fixture.settle();
            EXPECT_EQ(field->property("text").toString().toStdString(), "Boo");
            EXPECT_EQ(listedRows(slot).join(u' ').toStdString(), "itemSearchRow:0 itemSearchRow:1001");
            if (at == 0 && GetParam() == IntoASlot::tabFromTheSlotButtons)
                fixture.saveShot(QStringLiteral("build-editor-slot-entered-by-tab-%1-de.png").arg(pass[0] == 't' ? "first" : "again"));
            // Escape closes the list: the slot's item stays, its name shown again.
            fixture.pressChord({XK_Escape});
            ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchList")) == nullptr; }));
            EXPECT_EQ(field->property("text").toString().toStdString(), names[at].toStdString());
        }
    }
    EXPECT_EQ(fresh.scene.model.draft().itemBlocks, itemsBefore);
    EXPECT_TRUE(fresh.scene.saved.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, BuildEditorIntoASlot,
                         testing::Values(IntoASlot::tabFromTheSlotButtons, IntoASlot::backtabFromTheNextSlot),
                         [](const testing::TestParamInfo<IntoASlot>& info) {
                             return info.param == IntoASlot::tabFromTheSlotButtons ? "TabFromTheSlotButtons"
                                                                                     : "BacktabFromTheNextSlot";
                         });

// A slot's picker is made only when the slot takes the focus (by Tab, Shift+Tab or a
// click), not with the slot's row: none after an ordinary build opened, one for each slot
// entered since, in the slot entered.
TEST(BuildEditorScene, ASlotsPickerIsMadeOnlyWhenTheSlotTakesTheFocus)
{
    FreshBuildScene fresh;
    ASSERT_TRUE(fresh.load());
    auto& fixture = fresh.scene.fixture;
    const auto pickers = [&] { return countAll(fixture.window()->contentItem(), QStringLiteral("itemSearchField")); };
    QQuickItem* block = fresh.block(0);
    ASSERT_NE(block, nullptr);
    EXPECT_GT(countAll(fixture.window()->contentItem(), QStringLiteral("itemSlotFace")), 6);
    EXPECT_EQ(pickers(), 0);

    // The last stop above the slot rows: the slot buttons stand between the title and them.
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, descendant(block, QStringLiteral("itemBlockRemoveSlot"))));
    fixture.pressChord({XK_Tab});
    QQuickItem* first = descendant(block, QStringLiteral("itemSlot:0"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fresh.field(first) && fresh.field(first)->hasActiveFocus(); }));
    EXPECT_EQ(pickers(), 1);
    fixture.pressChord({XK_Tab});
    QQuickItem* second = descendant(block, QStringLiteral("itemSlot:1"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fresh.field(second) && fresh.field(second)->hasActiveFocus(); }));
    EXPECT_EQ(pickers(), 2);
    QQuickItem* fourth = descendant(block, QStringLiteral("itemSlot:3"));
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(countAll(fourth, QStringLiteral("itemSearchField")), 0);
    fixture.click(descendant(fourth, QStringLiteral("itemSlotFace")));
    ASSERT_TRUE(fixture.waitUntil([&] { return fresh.field(fourth) && fresh.field(fourth)->hasActiveFocus(); }));
    EXPECT_EQ(pickers(), 3);
}

// "Platz hinzufügen" pressed by Return where it adds a block's last slot (and once below
// the limit) gives that slot's field the focus, never "Platz entfernen": also where the
// stored items already reach beyond the block's count, so that the slot shows before it
// is counted. Return again 150 ms later (a user who thinks the first did not take)
// removes no slot and no item.
TEST(BuildEditorScene, ReturnTwiceOnAddSlotRemovesNoSlotAndNoItem)
{
    using Kind = LeagueBuildItemBlockKind;
    const struct {
        const char* name;
        Kind kind;
        std::vector<std::int64_t> items;
        int slotCount; // before the press
    } rows[] = {
        {"start, to its fifth and last slot", Kind::start, {1054, 2003, 3340, 1001}, 4},
        {"boots, to its third and last slot", Kind::boots, {3006, 3047}, 2},
        {"core, to its sixth and last slot", Kind::core, {3031, 3006, 1055, 3020, 1001}, 5},
        {"situational, to its sixth and last slot", Kind::situational, {3047, 3031, 3020, 1055, 3006}, 5},
        {"boots, below its limit", Kind::boots, {3006}, 1},
        {"start, its stored items beyond its count", Kind::start, {1054, 2003, 3340, 1001, 3006}, 4},
    };
    // One block for each row, in one editor.
    LeagueBuildEditorDraft draft(buildtests::build("STORED-1", 103, 700000000, true, vedaziv::PlayerRole::mid));
    draft.itemBlocks.clear();
    for (const auto& row : rows) {
        draft.itemBlocks.push_back(LeagueBuildItemBlockDraft::make(row.kind, row.items));
        draft.itemBlocks.back().slotCount = row.slotCount;
    }
    EditorScene scene(std::move(draft), QStringLiteral("de"));
    ASSERT_TRUE(scene.load(QSize(1024, 622)));
    auto& fixture = scene.fixture;
    for (std::size_t at = 0; at < std::size(rows); ++at) {
        const auto& row = rows[at];
        SCOPED_TRACE(row.name);
        const QString key = QString::number(scene.model.draft().itemBlocks[at].id);
        const auto inBlock = [&](const QString& name) {
            return descendant(fixture.findByObjectName(QStringLiteral("itemBlock:") + key), name);
        };
        QQuickItem* add = inBlock(QStringLiteral("itemBlockAddSlot"));
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, add));
        const int added = row.slotCount;
        // The row's first press is one of its own, past the last row's second.
        fixture.pausePastADoubleClick();
        fixture.pressChord({XK_Return});
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.draft().itemBlocks[at].slotCount == added + 1; }));
        QQuickItem* field = nullptr;
        EXPECT_TRUE(fixture.waitUntil([&] {
            field = descendant(inBlock(QStringLiteral("itemSlot:%1").arg(added)), QStringLiteral("itemSearchField"));
            return field && field->hasActiveFocus();
        })) << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());

        fixture.pauseAsAUser(150);
        fixture.pressChord({XK_Return});
        fixture.settle();
        auto expected = row.items;
        expected.resize(std::max(expected.size(), std::size_t(added + 1)), 0);
        EXPECT_EQ(scene.model.draft().itemBlocks[at].slotCount, added + 1);
        EXPECT_EQ(scene.model.draft().itemBlocks[at].itemIds, expected);
        EXPECT_TRUE(scene.saved.empty());
    }
}

// Return on the closed champion picker opens its list, which stays open after the key
// comes up; Down marks the next champion and Return chooses it.
// A block deleted by keys hands the focus, marked, to the add-block button below the
// blocks, wherever the block stood (the first of several, the last, the first of two):
// never to the next block's title, which moved up into its place and whose Return would
// save the build, nor to another block's delete button, nor to Cancel or Save at the
// sheet's top. The same key again 150 ms later opens the add-block menu: it removes and
// saves nothing.
TEST(BuildEditorScene, ABlockDeletedByKeysHandsTheFocusToTheAddBlockButton)
{
    EditorScene scene(LeagueBuildEditorDraft(buildtests::build("STORED-1", 103, 700000000, true, vedaziv::PlayerRole::mid)));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    while (scene.model.blockCount() < 4)
        scene.model.addBlock(QStringLiteral("boots"));
    scene.scrollThrough();
    // The items drawn below an item, the popups' included.
    const std::function<void(QQuickItem*, QList<QQuickItem*>&)> below = [&](QQuickItem* item, QList<QQuickItem*>& into) {
        for (QQuickItem* child : item->childItems()) {
            into.append(child);
            below(child, into);
        }
    };
    const auto inBlock = [&](QQuickItem* block, const char* name) -> QQuickItem* {
        QList<QQuickItem*> all;
        below(block, all);
        for (QQuickItem* item : all)
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                return item;
        return nullptr;
    };
    // The blocks' names in the draft's order (the editor makes those near its view).
    const auto keys = [&] {
        QStringList names;
        for (const auto& entry : scene.model.draft().itemBlocks)
            names.append(QStringLiteral("itemBlock:") + QString::number(entry.id));
        return names;
    };
    QQuickItem* addBlock = fixture.findByObjectName(QStringLiteral("buildEditorAddBlock"));
    ASSERT_NE(addBlock, nullptr);
    enum class Which { first, last };
    const struct {
        const char* name;
        Which which;
        unsigned long key;
    } cases[] = {
        {"the first of several", Which::first, XK_space},
        {"the last of several", Which::last, XK_Return},
        {"the first of two", Which::first, XK_Return},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = keys();
        ASSERT_GE(before.size(), 2);
        const int deleted = c.which == Which::first ? 0 : int(before.size()) - 1;
        const QString deletedName = before[deleted];
        QQuickItem* deletedBlock = scene.madeBlock(deleted);
        ASSERT_NE(deletedBlock, nullptr);
        QQuickItem* remove = inBlock(deletedBlock, "itemBlockRemove");
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, remove));
        QElapsedTimer pause;
        pause.start();
        fixture.pressChord({c.key});
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.blockCount() == int(before.size()) - 1; }));
        EXPECT_TRUE(fixture.waitUntil([&] { return addBlock->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
        EXPECT_EQ(fixture.findByObjectName(deletedName), nullptr);
        EXPECT_TRUE(testsupport::focusLandsMarked(fixture, addBlock));
        // The same key again, pressed on purpose past the double-click interval (within it
        // the one-press rule swallows it, the delete having acted): the add-block menu
        // opens, nothing else changes.
        fixture.waitUntil([&] { return pause.elapsed() >= 150; });
        fixture.pausePastADoubleClick();
        fixture.pressChord({c.key});
        QQuickItem* menuEntry = nullptr;
        EXPECT_TRUE(fixture.waitUntil([&] {
            menuEntry = fixture.findByObjectName(QStringLiteral("addBlock:boots"));
            return menuEntry && menuEntry->isVisible();
        })) << "the add-block menu did not open";
        fixture.settle();
        EXPECT_EQ(scene.model.blockCount(), int(before.size()) - 1);
        EXPECT_TRUE(scene.saved.empty());
        fixture.pressChord({XK_Escape});
        ASSERT_TRUE(fixture.waitUntil([&] { return addBlock->hasActiveFocus(); }));
    }
    EXPECT_EQ(scene.model.blockCount(), 1);
    EXPECT_TRUE(scene.saved.empty());
}

// The item blocks' limits reached by keys (Space on the focused button), in German: after
// each press the focus lies, marked and in view, on a visible control. A slot added takes
// the focus into its new field (also where "Add slot" hides, the block full), and Tab goes
// on from there in drawn order; "Remove slot" that hides at one slot hands the focus to
// "Add slot"; the last block of two deleted leaves it on the add-block button; the last
// block the editor takes, added by keys, gives it to the new block's first slot, whose
// list opens, where Return again 150 ms later neither removes nor saves anything.
TEST(BuildEditorScene, TheItemBlocksLimitsReachedByKeysLeaveTheFocusOnAVisibleControl)
{
    using Kind = LeagueBuildItemBlockKind;
    LeagueBuildEditorDraft draft(buildtests::build("STORED-1", 103, 700000000, true, vedaziv::PlayerRole::mid));
    // A start block one short of its five slots, a boots block one short of its three.
    draft.itemBlocks = {LeagueBuildItemBlockDraft::make(Kind::start, {1054, 0, 0, 0}),
                        LeagueBuildItemBlockDraft::make(Kind::boots, {0, 0})};
    EditorScene scene(std::move(draft), QStringLiteral("de"));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    const QString startKey = QString::number(scene.model.draft().itemBlocks[0].id);
    const QString bootsKey = QString::number(scene.model.draft().itemBlocks[1].id);
    const auto block = [&](const QString& key) { return fixture.findByObjectName(QStringLiteral("itemBlock:") + key); };
    const auto control = [&](const QString& key, const char* name) -> QQuickItem* {
        return descendant(block(key), QString::fromLatin1(name));
    };
    const auto slotField = [&](const QString& key, int slot) -> QQuickItem* {
        return descendant(descendant(block(key), QStringLiteral("itemSlot:") + QString::number(slot)),
                          QStringLiteral("itemSearchField"));
    };
    const auto slotCountOf = [&](int at) { return scene.model.draft().itemBlocks.at(std::size_t(at)).slotCount; };
    const auto focus = [&] { return fixture.window()->activeFocusItem(); };
    // The focus comes to `expected`, a visible control in view, with its mark.
    const auto expectFocusOn = [&](const std::function<QQuickItem*()>& expected, const std::string& where) {
        SCOPED_TRACE(where);
        QQuickItem* target = nullptr;
        ASSERT_TRUE(fixture.waitUntil([&] { return (target = expected()) && target->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(focus());
        EXPECT_TRUE(target->isVisible() && target->isEnabled());
        EXPECT_TRUE(testsupport::comesIntoView(fixture, target));
        EXPECT_TRUE(testsupport::focusLandsMarked(fixture, target));
    };
    // Each press one of its own, past the double-click interval after the last.
    const auto press = [&](const std::function<bool()>& done) {
        fixture.pausePastADoubleClick();
        fixture.pressChord({XK_space});
        ASSERT_TRUE(fixture.waitUntil(done));
    };

    // The start block: "Add slot" one short of the limit, then "Remove slot" down to one.
    QQuickItem* add = control(startKey, "itemBlockAddSlot");
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, add));
    press([&] { return slotCountOf(0) == 5; });
    EXPECT_TRUE(add->isVisible());
    EXPECT_FALSE(add->isEnabled());
    expectFocusOn([&] { return slotField(startKey, 4); }, "the new fifth slot, the block full");
    fixture.saveShot(QStringLiteral("build-editor-slot-added-at-the-limit-de.png"));
    // The slot buttons stand above the rows: Tab from the last slot goes on to the next block.
    fixture.pressChord({XK_Tab});
    expectFocusOn([&] { return control(bootsKey, "itemBlockTitle"); }, "Tab from the new slot");
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, control(startKey, "itemBlockRemoveSlot")));
    for (int count = 4; count >= 1; --count) {
        press([&] { return slotCountOf(0) == count; });
        expectFocusOn([&] { return control(startKey, count > 1 ? "itemBlockRemoveSlot" : "itemBlockAddSlot"); },
                      "removed down to " + std::to_string(count));
    }
    // Below the limit "Add slot" stays; the new slot has the focus all the same.
    press([&] { return slotCountOf(0) == 2; });
    expectFocusOn([&] { return slotField(startKey, 1); }, "the new second slot");
    fixture.pressChord({XK_Tab});
    expectFocusOn([&] { return control(bootsKey, "itemBlockTitle"); }, "Tab from the new second slot");

    // The boots block: full at three.
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, control(bootsKey, "itemBlockAddSlot")));
    press([&] { return slotCountOf(1) == 3; });
    expectFocusOn([&] { return slotField(bootsKey, 2); }, "the new third boots slot, the block full");
    EXPECT_FALSE(control(bootsKey, "itemBlockAddSlot")->isEnabled());
    fixture.pressChord({XK_Shift_L, XK_Tab});
    expectFocusOn([&] { return slotField(bootsKey, 1); }, "Shift+Tab from the new boots slot");

    // The last block of two deleted: the only block left has no delete button.
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, control(bootsKey, "itemBlockRemove")));
    press([&] { return scene.model.blockCount() == 1; });
    expectFocusOn([&] { return fixture.findByObjectName(QStringLiteral("buildEditorAddBlock")); }, "the last block of two deleted");
    EXPECT_EQ(control(startKey, "itemBlockRemove"), nullptr);
    fixture.saveShot(QStringLiteral("build-editor-slot-limits-de.png"));

    // The last block the editor takes, added by keys ("Stiefel" in the add-block menu):
    // the button disables itself, and the new block's first slot takes the focus (not its
    // title, whose Return would save the build).
    while (scene.model.blockCount() < int(LeagueBuildLimits::blocks) - 1)
        scene.model.addBlock(QStringLiteral("core"));
    fixture.settle();
    QQuickItem* addBlock = fixture.findByObjectName(QStringLiteral("buildEditorAddBlock"));
    ASSERT_NE(addBlock, nullptr);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, addBlock));
    fixture.pressChord({XK_space});
    QQuickItem* boots = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] {
        boots = fixture.findByObjectName(QStringLiteral("addBlock:boots"));
        return boots && fixture.window()->activeFocusItem() != addBlock;
    }));
    fixture.settle();
    boots->forceActiveFocus(Qt::TabFocusReason);
    QElapsedTimer pause;
    pause.start();
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.blockCount() == int(LeagueBuildLimits::blocks); }));
    EXPECT_FALSE(addBlock->isEnabled());
    const QString lastKey = QString::number(scene.model.draft().itemBlocks.back().id);
    expectFocusOn([&] { return slotField(lastKey, 0); }, "the last block the editor takes, added by keys");
    fixture.waitUntil([&] { return pause.elapsed() >= 150; });
    const auto blocksBefore = scene.model.draft().itemBlocks;
    fixture.pressChord({XK_Return});
    fixture.typeText(QStringLiteral("x")); // the sentinel: it lands in the slot's field
    EXPECT_TRUE(fixture.waitUntil([&] {
        QQuickItem* field = slotField(lastKey, 0);
        return field && field->property("text").toString().endsWith(QLatin1Char('x'));
    })) << "the focus is on " << testsupport::describeItem(focus());
    EXPECT_EQ(scene.model.draft().itemBlocks.size(), blocksBefore.size());
    EXPECT_EQ(scene.model.draft().itemBlocks.back().itemIds, blocksBefore.back().itemIds);
    EXPECT_TRUE(scene.saved.empty());
    fixture.saveShot(QStringLiteral("build-editor-last-block-added-de.png"));
}

// A stored build at the bounds a share code takes (32 blocks of 64 items), in German at the
// window's least size. The sheet opens with the blocks and slot rows near its visible
// area made, and a slot's picker only once the slot is worked in (how long the open takes
// is the figure of BM_LeagueBuildEditorOpen). The last block is reached by scrolling; an
// item is changed there by a click and keys, Tab goes on to the next slot within the
// block, and Shift+Tab from the block's title goes across into the block before, each stop
// made and in view. Save closes the sheet without making the blocks on its way back to
// the top, and every other block and item is stored as it was, byte for byte.
TEST(BuildEditorScene, ABuildAtItsBoundsOpensWhatIsNearItsViewAndSavesEveryOtherItemAsItWas)
{
    constexpr int blockCount = int(LeagueBuildLimits::blocks);
    constexpr int itemCount = int(LeagueBuildLimits::itemsPerBlock);
    const auto build = buildOfBlocks(blockCount, itemCount);
    EditorScene scene(LeagueBuildEditorDraft(build), QStringLiteral("de"));
    auto& fixture = scene.fixture;
    ASSERT_TRUE(scene.load(QSize(1024, 622), false));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.sheet()->property("visible").toBool(); }));
    EXPECT_TRUE(testsupport::awaitNextFrame(fixture));
    const int nearTheTop = scene.lastBlockNearTheView();
    // What lies out of view is not made: a few blocks' rows, no picker.
    const auto made = [&](const char* name) {
        QList<QQuickItem*> found;
        collect(fixture.window()->contentItem(), QString::fromLatin1(name), found);
        return found.size();
    };
    EXPECT_LT(made("itemSlotFace"), 200);
    EXPECT_EQ(made("itemSearchField"), 0);

    // Scrolled to the end, where the last block ends.
    const QString beforeKey = QString::number(scene.model.draft().itemBlocks.at(blockCount - 2).id);
    QQuickItem* const lastBlock = scene.scrollToLastBlock();
    ASSERT_NE(lastBlock, nullptr);
    EXPECT_LT(made("itemSlotFace"), 400);
    const int changed = itemCount - 2;
    QQuickItem* slot = descendant(lastBlock, QStringLiteral("itemSlot:%1").arg(changed));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(testsupport::liesInView(slot));
    ASSERT_TRUE(chooseBootsIn(fixture, slot));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.draft().itemBlocks.back().itemIds.at(changed) == 1001; }));

    // Tab within the block: the next slot's picker, made as Tab reaches it.
    const auto expectStop = [&](const std::function<QQuickItem*()>& stop, const char* what) {
        SCOPED_TRACE(what);
        QQuickItem* item = nullptr;
        ASSERT_TRUE(fixture.waitUntil([&] { return (item = stop()) && item->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
        EXPECT_TRUE(testsupport::comesIntoView(fixture, item));
    };
    fixture.pressChord({XK_Tab});
    expectStop([&] { return descendant(descendant(lastBlock, QStringLiteral("itemSlot:%1").arg(changed + 1)),
                                       QStringLiteral("itemSearchField")); },
               "Tab from the changed slot");
    // Shift+Tab from the block's title: the block before's last controls.
    QQuickItem* title = descendant(lastBlock, QStringLiteral("itemBlockTitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, title));
    const auto inBlockBefore = [&](const QString& name) {
        return descendant(fixture.findByObjectName(QStringLiteral("itemBlock:") + beforeKey), name);
    };
    fixture.pressChord({XK_Shift_L, XK_Tab});
    expectStop([&] { return descendant(inBlockBefore(QStringLiteral("itemSlot:%1").arg(itemCount - 1)),
                                       QStringLiteral("itemSearchField")); },
               "Shift+Tab from the last title into the block before's last slot");
    fixture.pressChord({XK_Shift_L, XK_Tab});
    expectStop([&] { return descendant(inBlockBefore(QStringLiteral("itemSlot:%1").arg(itemCount - 2)),
                                       QStringLiteral("itemSearchField")); },
               "Shift+Tab on to the slot above it");
    fixture.saveShot(QStringLiteral("build-editor-at-the-bounds-de.png"));

    // Saved from the end: the sheet closes as an ordinary build's does, making no block it
    // passes on the way back to the top.
    const BlocksMade blocks(fixture);
    ASSERT_EQ(blocks.watching(), blockCount);
    fixture.click(fixture.findByObjectName(QStringLiteral("buildEditorSave")));
    ASSERT_TRUE(fixture.waitUntil([&] { return !scene.sheet()->property("visible").toBool(); }));
    expectNoBlockMadePast(blocks, nearTheTop);
    EXPECT_EQ(scene.closes, 1);
    ASSERT_EQ(scene.saved.size(), 1u);
    auto expected = build.itemSet.blocks;
    expected.back().items.at(std::size_t(changed)).id = "1001";
    const auto& stored = scene.saved.front().itemSet.blocks;
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t block = 0; block < stored.size(); ++block)
        EXPECT_EQ(stored[block].toJson().dump(), expected[block].toJson().dump()) << "block " << block;
}

// Cancel and Escape close the sheet over a build at its bounds, scrolled to its end, as
// over an ordinary build: the editor's way back to its top as it goes makes no block it
// passes (how long the close takes is the figure of BM_LeagueBuildEditorScroll). Nothing
// is stored.
TEST(BuildEditorScene, ABuildAtItsBoundsClosesWithoutMakingTheBlocksOnItsWayBack)
{
    struct Case {
        const char* name;
        bool byEscape;
    };
    for (const Case& row : {Case{"Cancel", false}, Case{"Escape", true}}) {
        SCOPED_TRACE(row.name);
        EditorScene scene(LeagueBuildEditorDraft(buildOfBlocks(int(LeagueBuildLimits::blocks),
                                                               int(LeagueBuildLimits::itemsPerBlock))),
                          QStringLiteral("de"));
        auto& fixture = scene.fixture;
        ASSERT_TRUE(scene.load(QSize(1024, 622), false));
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.sheet()->property("visible").toBool(); }));
        fixture.settle();
        const int nearTheTop = scene.lastBlockNearTheView();
        ASSERT_NE(scene.scrollToLastBlock(), nullptr);
        fixture.window()->requestActivate();
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive(); }));
        fixture.settle();

        const BlocksMade blocks(fixture);
        ASSERT_EQ(blocks.watching(), int(LeagueBuildLimits::blocks));
        if (row.byEscape)
            fixture.pressChord({XK_Escape});
        else
            fixture.click(fixture.findByObjectName(QStringLiteral("buildEditorCancel")));
        ASSERT_TRUE(fixture.waitUntil([&] { return !scene.sheet()->property("visible").toBool(); }));
        expectNoBlockMadePast(blocks, nearTheTop);
        EXPECT_EQ(scene.closes, 1);
        EXPECT_TRUE(scene.saved.empty());
    }
}

// Builds of 32 and 100 blocks of 64 items, in German at the window's least size: the items
// card grows tens of thousands of pixels tall, past any texture the GPU makes, and is
// drawn with its glass sheen and without a layer or effect texture of its size. No
// warning of a layer or texture comes while the card's top and the editor's end are
// drawn, and the sheen lights the card's top (its pixels with the sheen and without).
TEST(BuildEditorScene, ABuildPastTheUsualSizeDrawsItsItemsCardWithoutALayerOfItsSize)
{
    for (const int blockCount : {int(LeagueBuildLimits::blocks), 100}) {
        SCOPED_TRACE(testing::Message() << blockCount << " blocks");
        EditorScene scene(LeagueBuildEditorDraft(buildOfBlocks(blockCount, int(LeagueBuildLimits::itemsPerBlock))),
                          QStringLiteral("de"));
        auto& fixture = scene.fixture;
        testsupport::QtWarnings warnings;
        ASSERT_TRUE(scene.load(QSize(1024, 622), false));
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.sheet()->property("visible").toBool(); }));
        QQuickItem* items = fixture.findByObjectName(QStringLiteral("buildEditorItems"));
        ASSERT_NE(items, nullptr);
        QQuickItem* sheen = descendant(items, QStringLiteral("glassSheen"));
        ASSERT_NE(sheen, nullptr);
        EXPECT_GT(sheen->height(), 50000) << "the items card is taller than any texture";
        for (const auto& texture : testsupport::offscreenTextures(fixture.window()->contentItem()))
            EXPECT_TRUE(texture.size.width() <= 1024 && texture.size.height() <= 622)
                << texture.what.toStdString() << " (" << texture.size.width() << " x " << texture.size.height() << ")";

        // The card's top in view: lit by the sheen near its upper-left corner.
        scene.scrollTo(sheen);
        ASSERT_TRUE(testsupport::awaitNextFrame(fixture));
        const QPoint corner = sheen->mapToScene(QPointF(4, 4)).toPoint();
        const QColor lit = fixture.grab().pixelColor(corner);
        sheen->setVisible(false);
        fixture.settle();
        const QColor unlit = fixture.grab().pixelColor(corner);
        sheen->setVisible(true);
        EXPECT_GE(lit.green() - unlit.green(), 8) << "the sheen is " << lit.name().toStdString() << " over "
                                                  << unlit.name().toStdString();
        fixture.saveShot(QStringLiteral("build-editor-items-card-top-%1.png").arg(blockCount));

        // The editor's end drawn: the last block.
        ASSERT_NE(scene.scrollToLastBlock(), nullptr);
        ASSERT_TRUE(testsupport::awaitNextFrame(fixture));
        QStringList drawing;
        for (const char* word : {"layer", "texture", "Framebuffer"})
            drawing += warnings.containing(QString::fromLatin1(word));
        drawing.removeDuplicates();
        EXPECT_TRUE(drawing.isEmpty()) << warnings.containing(QString()).size() << " warnings; of the drawing: \""
                                       << drawing.join(QStringLiteral("\", \"")).toStdString() << '"';
    }
}

// A build at its bounds (32 blocks of 64 items, German, the window's least size) scrolled
// to its end and back step by step (some 30 steps each way): the sheet makes the blocks and
// slot rows near its view and lets go of those that leave it, so fewer than 200 rows are
// alive at any time (those let go deleted by the event loop as the application's deletes
// them, not only taken out of the tree). An item chosen in the first block before the way
// shows again when its row is made anew; Tab and Shift+Tab still go across from one block
// into the next. Then the sheet closes (by Cancel, or by Save, which stores every block and
// item as it was but the one chosen); how long that takes beside an ordinary build's close
// is the figure of BM_LeagueBuildEditorScroll.
class BuildEditorScrolledThrough : public testing::TestWithParam<bool> {};

TEST_P(BuildEditorScrolledThrough, ABuildAtItsBoundsLetsGoOfTheRowsThatLeaveItsView)
{
    const bool saves = GetParam();
    constexpr int blockCount = int(LeagueBuildLimits::blocks);
    constexpr int itemCount = int(LeagueBuildLimits::itemsPerBlock);
    const auto build = buildOfBlocks(blockCount, itemCount);
    EditorScene scene(LeagueBuildEditorDraft(build), QStringLiteral("de"));
    auto& fixture = scene.fixture;
    ASSERT_TRUE(scene.load(QSize(1024, 622), false));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.sheet()->property("visible").toBool(); }));
    auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
    ASSERT_NE(scroller, nullptr);
    const auto key = [&](int block) { return QString::number(scene.model.draft().itemBlocks.at(std::size_t(block)).id); };
    const auto block = [&](int index) { return fixture.findByObjectName(QStringLiteral("itemBlock:") + key(index)); };
    const auto slotOf = [&](int index, int slot) {
        return descendant(block(index), QStringLiteral("itemSlot:%1").arg(slot));
    };
    // The slot rows made: their holders that hold a row.
    const auto rowsMade = [&] {
        QList<QQuickItem*> all;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName().startsWith(QStringLiteral("itemSlot:"))
                    && child->property("item").value<QQuickItem*>())
                    all.append(child);
                walk(child);
            }
        };
        walk(fixture.window()->contentItem());
        return int(all.size());
    };

    // An item chosen in the first block's first slot.
    QQuickItem* first = slotOf(0, 0);
    ASSERT_NE(first, nullptr);
    scene.scrollTo(first);
    ASSERT_TRUE(chooseBootsIn(fixture, first));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.draft().itemBlocks.front().itemIds.at(0) == 1001; }));

    // To the end and back in steps of six visible heights (some 2,800 px), each drawn
    // before the next: each step makes the blocks and rows of the span around where it
    // lands (a screen above the view and two below it). The wheel's animation moves this
    // content some 1,000 px a second, and a way that made each of the 2,048 rows would
    // take more than a test may on a busy machine. Where nothing is let go, the rows made
    // grow with every step.
    int most = 0;
    int steps = 0;
    const auto scrollTo = [&](bool down) {
        for (int step = 0; step < 400; ++step) {
            const double at = scroller->property("contentY").toDouble();
            const double end = down ? scroller->property("contentHeight").toDouble() - scroller->height() : 0.0;
            if (down ? at >= end - 0.5 : at <= 0.5)
                return true;
            const double by = 6 * scroller->height();
            scroller->setProperty("contentY", down ? std::min(end, at + by) : std::max(0.0, at - by));
            fixture.settle();
            ++steps;
            most = std::max(most, slotRowsAlive(fixture.window()));
        }
        return false;
    };
    ASSERT_TRUE(scrollTo(true)) << "the scroll did not reach the end";
    EXPECT_NE(block(blockCount - 1), nullptr);
    ASSERT_TRUE(scrollTo(false)) << "the scroll did not reach the top";
    EXPECT_LT(most, 200) << "slot rows alive at once on the way of " << steps << " steps";
    EXPECT_LT(rowsMade(), 200);
    EXPECT_EQ(slotRowsAlive(fixture.window()), rowsMade()) << "rows let go are still alive";
    EXPECT_EQ(block(blockCount - 1), nullptr) << "the last block is still made at the top";

    // The first slot, let go on the way, made anew with its item.
    first = slotOf(0, 0);
    ASSERT_NE(first, nullptr);
    scene.scrollTo(first);
    ASSERT_TRUE(fixture.waitUntil([&] {
        return descendant(slotOf(0, 0), QStringLiteral("itemSlotFace"))
            && fixture.visibleTexts().contains(QStringLiteral("Boots"));
    })) << "the first slot does not show its item again";

    // Across blocks by keys: from the second block's title Shift+Tab into the first block's
    // last controls, and Tab back over into the second block's first slot.
    const auto expectStop = [&](const std::function<QQuickItem*()>& stop, const char* what) {
        SCOPED_TRACE(what);
        QQuickItem* item = nullptr;
        ASSERT_TRUE(fixture.waitUntil([&] { return (item = stop()) && item->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
        EXPECT_TRUE(testsupport::comesIntoView(fixture, item));
    };
    scene.scrollTo(fixture.findByObjectName(QStringLiteral("itemBlockHolder:") + key(1)));
    QQuickItem* title = descendant(block(1), QStringLiteral("itemBlockTitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, title));
    const auto lastSlotField = [&] {
        return descendant(slotOf(0, itemCount - 1), QStringLiteral("itemSearchField"));
    };
    fixture.pressChord({XK_Shift_L, XK_Tab});
    expectStop(lastSlotField, "Shift+Tab from the title into the first block's last slot");
    fixture.pressChord({XK_Tab});
    expectStop([&] { return descendant(block(1), QStringLiteral("itemBlockTitle")); }, "Tab into the next block");
    fixture.pressChord({XK_Tab});
    expectStop([&] { return descendant(block(1), QStringLiteral("itemBlockRemove")); }, "Tab to its remove button");
    // The block full: "Add slot" disabled, no stop.
    fixture.pressChord({XK_Tab});
    expectStop([&] { return descendant(block(1), QStringLiteral("itemBlockRemoveSlot")); }, "Tab to its remove-slot button");
    fixture.pressChord({XK_Tab});
    expectStop([&] { return descendant(slotOf(1, 0), QStringLiteral("itemSearchField")); }, "Tab into its first slot");

    // Closed, with no row left over from the way but those made near the view.
    const int alive = slotRowsAlive(fixture.window());
    EXPECT_LT(alive, 200) << "slot rows alive before the close";
    EXPECT_EQ(alive, rowsMade()) << "rows let go are still alive before the close";
    fixture.click(fixture.findByObjectName(saves ? QStringLiteral("buildEditorSave") : QStringLiteral("buildEditorCancel")));
    ASSERT_TRUE(fixture.waitUntil([&] { return !scene.sheet()->property("visible").toBool(); }));
    EXPECT_EQ(scene.closes, 1);
    if (!saves) {
        EXPECT_TRUE(scene.saved.empty());
        return;
    }
    ASSERT_EQ(scene.saved.size(), 1u);
    auto expected = build.itemSet.blocks;
    expected.front().items.at(0).id = "1001";
    const auto& stored = scene.saved.front().itemSet.blocks;
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t index = 0; index < stored.size(); ++index)
        EXPECT_EQ(stored[index].toJson().dump(), expected[index].toJson().dump()) << "block " << index;
}

INSTANTIATE_TEST_SUITE_P(Closes, BuildEditorScrolledThrough, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "BySave" : "ByCancel"; });

// The add-block button pressed by keys has the focus with its mark again once its menu
// closed: after Escape and after a kind chosen by Return (the new block added).
TEST(BuildEditorScene, TheAddBlockButtonShowsItsMarkAgainAfterItsMenu)
{
    EditorScene scene(LeagueBuildEditorDraft(buildtests::build("STORED-1", 103, 700000000, true, vedaziv::PlayerRole::mid)));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    QQuickItem* add = fixture.findByObjectName(QStringLiteral("buildEditorAddBlock"));
    ASSERT_NE(add, nullptr);
    const int blocks = scene.model.blockCount();
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "a kind chosen" : "closed by Escape");
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, add));
        fixture.pressChord({XK_space});
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(fixture.waitUntil([&] {
            entry = fixture.findByObjectName(QStringLiteral("addBlock:boots"));
            return entry && fixture.window()->activeFocusItem() != add;
        }));
        fixture.settle();
        if (choose) {
            entry->forceActiveFocus(Qt::TabFocusReason);
            fixture.pressChord({XK_Return});
        } else {
            fixture.pressChord({XK_Escape});
        }
        ASSERT_TRUE(fixture.waitUntil([&] { return !fixture.findByObjectName(QStringLiteral("addBlock:boots")); }));
        EXPECT_TRUE(testsupport::focusLandsMarked(fixture, add));
        EXPECT_EQ(scene.model.blockCount(), blocks + (choose ? 1 : 0));
    }
}

// A block title pasted or typed past its bound is cut by the editor's model, and the
// field shows what the model keeps, also when a key typed at the bound leaves the title
// the model holds as it was. A paste of one character past its size (a letter and 31
// accents or more) keeps what stands before it, or its letter and "…" when it comes first;
// a letter and 30 accents is kept whole.
TEST(BuildEditorScene, ABlockTitlePastItsBoundShowsWhatTheModelKeeps)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    QQuickItem* field = fixture.findByObjectName(QStringLiteral("itemBlockTitle"));
    ASSERT_NE(field, nullptr);
    const QString atBound(static_cast<qsizetype>(LeagueBuildLimits::blockTitle), QLatin1Char('W'));
    const auto title = [&] { return QString::fromStdString(scene.model.draft().itemBlocks.at(0).title); };
    const struct {
        const char* what;
        QString pasted;
        QString kept;
    } cases[] = {
        {"200 letters", QString(200, QLatin1Char('V')), QString(atBound.size(), QLatin1Char('V'))},
        {"one character of 500,000 accents", QStringLiteral("K") + QString(500'000, QChar(0x0301)),
         QStringLiteral("K\u2026")},
        {"a letter and 31 accents after a word", QStringLiteral("Core K") + QString(31, QChar(0x0301)),
         QStringLiteral("Core ")},
        {"a letter and 95,990 accents", QStringLiteral("K") + QString(95'990, QChar(0x0301)), QStringLiteral("K\u2026")},
        {"a letter and 30 accents", QStringLiteral("Core K") + QString(30, QChar(0x0301)),
         QStringLiteral("Core K") + QString(30, QChar(0x0301))},
        {"at the bound", atBound, atBound},
    };
    scene.scrollTo(field);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.click(field);
        ASSERT_TRUE(fixture.waitUntil([&] { return field->hasActiveFocus(); }));
        fixture.pressChord({XK_Control_L, XK_a});
        QGuiApplication::clipboard()->setText(c.pasted);
        fixture.pressChord({XK_Control_L, XK_v});
        EXPECT_TRUE(fixture.waitUntil([&] { return title() == c.kept; })) << title().size();
        EXPECT_EQ(field->property("text").toString(), c.kept);
    }
    // A key typed at the bound: the model keeps its title and the field shows it again, so
    // that a Backspace after it takes the title's last letter (not the key typed).
    fixture.pressChord({XK_End});
    fixture.typeText(QStringLiteral("X"));
    fixture.pressChord({XK_BackSpace});
    const QString shorter = atBound.left(atBound.size() - 1);
    EXPECT_TRUE(fixture.waitUntil([&] { return title() == shorter; })) << title().toStdString();
    EXPECT_EQ(field->property("text").toString(), shorter);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// One rule for the editor's bounded fields (a block's title, the build's name): at the
// bound, a typed character is not taken, at the end or in the middle, and the text and the
// cursor stay as they were; two characters short of it, a paste of five is cut to the two
// that fit, whichever way it comes in, and the rest of the text stays as it was.
TEST(BuildEditorScene, ATextAtItsBoundTakesNoTypedCharacterAndOnlyWhatFitsOfAPaste)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    const QString blockKey = QString::number(scene.model.draft().itemBlocks[0].id);
    const struct {
        const char* what;
        QQuickItem* field;
        std::size_t bound;
        std::function<void(const QString&)> set;
        std::function<QString()> held;
    } fields[] = {
        {"a block's title",
         descendant(fixture.findByObjectName(QStringLiteral("itemBlock:") + blockKey), QStringLiteral("itemBlockTitle")),
         LeagueBuildLimits::blockTitle, [&](const QString& text) { scene.model.setBlockTitle(blockKey, text); },
         [&] { return QString::fromStdString(scene.model.draft().itemBlocks[0].title); }},
        {"the build's name", fixture.findByObjectName(QStringLiteral("buildEditorNameField")), LeagueBuildLimits::name,
         [&](const QString& text) { scene.model.setBuildName(text); }, [&] { return scene.model.buildName(); }},
    };
    // A text of `count` characters whose first and last stand out.
    const auto textOf = [](std::size_t count) {
        return QStringLiteral("A") + QString(qsizetype(count) - 2, QLatin1Char('W')) + QStringLiteral("Z");
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        ASSERT_NE(f.field, nullptr);
        scene.scrollTo(f.field);
        const QString atBound = textOf(f.bound);
        for (const bool atTheEnd : {true, false}) {
            SCOPED_TRACE(atTheEnd ? "typed at the end" : "typed in the middle");
            f.set(atBound);
            fixture.settle();
            fixture.click(f.field);
            ASSERT_TRUE(fixture.waitUntil([&] { return f.field->hasActiveFocus(); }));
            if (atTheEnd) {
                fixture.pressChord({XK_End});
            } else {
                fixture.pressChord({XK_Home});
                for (int step = 0; step < 5; ++step)
                    fixture.pressChord({XK_Right});
            }
            fixture.typeText(QStringLiteral("X"));
            // The key after it is handled after it: a sentinel that moves the cursor only.
            fixture.pressChord({XK_Left});
            fixture.pressChord({XK_Right});
            EXPECT_EQ(f.held(), atBound);
            EXPECT_EQ(f.field->property("text").toString(), atBound);
            EXPECT_EQ(f.field->property("cursorPosition").toInt(), atTheEnd ? atBound.size() : 5);
        }
        const QString shortOfIt = textOf(f.bound - 2);
        for (const auto& way : testsupport::pasteWays(fixture, f.field, false)) {
            SCOPED_TRACE(way.way);
            f.set(shortOfIt);
            fixture.settle();
            way.paste(QStringLiteral("12345"));
            ASSERT_TRUE(fixture.waitUntil([&] { return f.held() != shortOfIt; }));
            fixture.settle();
            const QString kept = f.held();
            EXPECT_EQ(kept.size(), qsizetype(f.bound)) << kept.toStdString();
            EXPECT_TRUE(kept.contains(QStringLiteral("12")) && !kept.contains(QLatin1Char('3'))) << kept.toStdString();
            EXPECT_EQ(QString(kept).remove(QStringLiteral("12")), shortOfIt);
            EXPECT_EQ(f.field->property("text").toString(), kept);
        }
    }
}

TEST(BuildEditorScene, ReturnOpensTheChampionListAndKeepsItOpenUntilAChoice)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    auto* picker = fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker"));
    ASSERT_NE(picker, nullptr);
    auto* popup = picker->property("popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, picker));
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return popup->property("visible").toBool(); }));
    // In a closed list Down would choose the next champion at once.
    fixture.pressChord({XK_Down});
    fixture.settle();
    EXPECT_TRUE(popup->property("visible").toBool()) << "the release of Return closed the list";
    EXPECT_EQ(scene.model.draft().championId, 266);
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return !popup->property("visible").toBool(); }));
    EXPECT_EQ(scene.model.draft().championId, 103);
}

TEST(BuildEditorScene, AnExistingBuildSavesOnceAndAFailedWriteStaysOpen)
{
    EditorScene scene(LeagueBuildEditorDraft(buildtests::build("STORED-1", 103, 700000000, true, vedaziv::PlayerRole::mid)));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    for (const char* text : {"Build STORED-1", "Aatrox", "Mid", "Zauberei", "Inspiration"})
        EXPECT_TRUE(scene.shows(QString::fromUtf8(text))) << text;
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker")), nullptr);
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("buildEditorChampionName")), nullptr);
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("itemBlockRemove")), nullptr);
    fixture.saveShot("build-editor-existing.png");

    // The add-block menu appends a block of the chosen kind.
    auto* addBlock = fixture.findByObjectName(QStringLiteral("buildEditorAddBlock"));
    ASSERT_NE(addBlock, nullptr);
    scene.scrollTo(addBlock);
    fixture.click(addBlock);
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("addBlock:boots")) != nullptr; }));
    fixture.settle();
    EXPECT_NE(fixture.findByText(QStringLiteral("Situational")), nullptr);
    fixture.saveShot("build-editor-add-block.png");
    fixture.click(fixture.findByObjectName(QStringLiteral("addBlock:boots")));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.blockCount() == 4; }));
    EXPECT_EQ(scene.model.draft().itemBlocks.back().kind, LeagueBuildItemBlockKind::boots);

    scene.failWith = QStringLiteral("The build could not be saved.");
    fixture.click(fixture.findByObjectName(QStringLiteral("buildEditorSave")));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.shows(QStringLiteral("The build could not be saved.")); }));
    EXPECT_EQ(scene.saved.size(), 1u);
    EXPECT_EQ(scene.closes, 0);
    EXPECT_TRUE(scene.sheet()->property("visible").toBool());
    fixture.saveShot("build-editor-save-failed.png");

    scene.failWith.reset();
    fixture.click(fixture.findByObjectName(QStringLiteral("buildEditorSave")));
    ASSERT_TRUE(fixture.waitUntil([&] { return !scene.sheet()->property("visible").toBool(); }));
    ASSERT_EQ(scene.saved.size(), 2u);
    EXPECT_EQ(scene.saved[1].id, "STORED-1");
    EXPECT_EQ(scene.closes, 1);
}

TEST(BuildEditorScene, EscapeAndCancelCloseWithoutSaving)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    // Into the name field (the window takes the keyboard), then Escape.
    fixture.click(fixture.findByObjectName(QStringLiteral("buildEditorNameField")));
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.closes == 1; }));
    fixture.settle();
    EXPECT_FALSE(scene.sheet()->property("visible").toBool());

    scene.sheet()->setProperty("editor", QVariant::fromValue<QObject*>(&scene.model));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.sheet()->property("visible").toBool(); }));
    fixture.settle();
    fixture.click(fixture.findByObjectName(QStringLiteral("buildEditorCancel")));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.closes == 2; }));
    EXPECT_TRUE(scene.saved.empty());
}

TEST(BuildEditorScene, ThePickerListsNoneAndMatchesAndRestoresTheChosenNameOnLeaving)
{
    DataDragonOnLoopback dataDragon;
    buildscreentests::LoadedCatalog catalog(buildscreentests::sampleItems());
    buildscreens::registerEditorTypes();
    QmlSceneFixture fixture;
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testAssets"), catalog.catalog.get());
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                      "Item { id: page; width: 420; height: 420; property int chosen: 3006\n"
                                      "  Column { x: 20; y: 20; width: 360; spacing: 10\n"
                                      "    LeagueItemSearchPicker { objectName: \"picker\"; width: parent.width;"
                                      " assets: testAssets; selection: page.chosen;"
                                      " onSelected: function(id) { page.chosen = id } }\n"
                                      "    BuildEditorTextField { objectName: \"other\"; width: parent.width } } }",
                                      QSize(420, 420)));
    auto* picker = fixture.findByObjectName(QStringLiteral("picker"));
    auto* field = descendant(picker, QStringLiteral("itemSearchField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text"), QStringLiteral("Berserker's Greaves"));
    EXPECT_EQ(descendant(picker, QStringLiteral("itemSearchList")), nullptr);

    // Focus opens the list filtered by the chosen name, with its checkmark.
    fixture.click(field);
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(picker, QStringLiteral("itemSearchList")) != nullptr; }));
    fixture.settle();
    EXPECT_NE(descendant(descendant(picker, QStringLiteral("itemSearchRow:3006")), QStringLiteral("itemSearchCheckmark")),
              nullptr);
    EXPECT_EQ(descendant(descendant(picker, QStringLiteral("itemSearchRow:0")), QStringLiteral("itemSearchCheckmark")),
              nullptr);
    // Nothing matches: the none row and the no-results line.
    fixture.pressChord({XK_Control_L, XK_a});
    fixture.typeText(QStringLiteral("zzz"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.visibleTexts().contains(QStringLiteral("No matching items")); }));
    EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("No item")));
    fixture.saveShot("item-picker-no-results.png");

    // Leaving the field drops the typed text and keeps the selection.
    fixture.click(fixture.findByObjectName(QStringLiteral("other")));
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(picker, QStringLiteral("itemSearchList")) == nullptr; }));
    EXPECT_EQ(field->property("text"), QStringLiteral("Berserker's Greaves"));
    EXPECT_EQ(fixture.root()->property("chosen").toInt(), 3006);

    // The none row clears the slot and the field.
    fixture.click(field);
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(picker, QStringLiteral("itemSearchRow:0")) != nullptr; }));
    fixture.settle();
    fixture.click(descendant(picker, QStringLiteral("itemSearchRow:0")));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("chosen").toInt() == 0; }));
    fixture.settle();
    EXPECT_EQ(field->property("text"), QString());
    EXPECT_EQ(descendant(picker, QStringLiteral("itemSearchList")), nullptr);
}

// Escape in a slot's search with its list open closes that list and nothing else: the
// sheet stays with every edit, the field keeps the focus and shows the chosen item
// again. With no list open, Escape closes the sheet as before.
TEST(BuildEditorScene, EscapeInAnOpenSearchClosesOnlyItsList)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    // Edits: a name typed and an item chosen.
    auto* name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
    fixture.click(name);
    fixture.pressChord({XK_Control_L, XK_a});
    fixture.typeText(QStringLiteral("Lane bully"));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.buildName() == QStringLiteral("Lane bully"); }));
    scene.model.setSlotItem(QString::number(scene.model.draft().itemBlocks[0].id), 3, 3006);
    fixture.settle();

    const QString startKey = QString::number(scene.model.draft().itemBlocks[0].id);
    // Weak: an Escape that closes the sheet takes them with it.
    const QPointer<QQuickItem> slot =
        descendant(fixture.findByObjectName(QStringLiteral("itemBlock:") + startKey), QStringLiteral("itemSlot:3"));
    ASSERT_NE(slot, nullptr);
    scene.scrollTo(slot);
    const QPointer<QQuickItem> field = slotField(fixture, slot);
    ASSERT_NE(field, nullptr);
    fixture.pressChord({XK_Control_L, XK_a});
    fixture.typeText(QStringLiteral("boo"));
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchRow:1001")) != nullptr; }));

    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchList")) == nullptr; }));
    fixture.settle();
    ASSERT_EQ(scene.closes, 0) << "Escape closed the editor instead of the list";
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(scene.sheet()->property("visible").toBool());
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("text"), QStringLiteral("Berserker's Greaves"));
    EXPECT_EQ(scene.model.buildName(), QStringLiteral("Lane bully"));
    EXPECT_EQ(scene.model.draft().itemBlocks[0].itemIds[3], 3006);
    fixture.saveShot("build-editor-escape-in-search.png");

    // Typing opens the list again; with it closed, Escape closes the sheet.
    fixture.typeText(QStringLiteral("d"));
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchList")) != nullptr; }));
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchList")) == nullptr; }));
    fixture.settle();
    EXPECT_EQ(scene.closes, 0);
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.closes == 1; }));
    EXPECT_TRUE(scene.saved.empty());
}

// Without item data the list says so, in the app's language, instead of "No matching
// items": while the catalog's first load runs, and after it failed; once the catalog has
// loaded, the open list shows the items.
TEST(BuildEditorScene, ThePickerSaysWhenTheItemListIsNotLoadedAndShowsItOnceLoaded)
{
    const struct {
        const char* locale;
        const char* loading;
        const char* unavailable;
        const char* none;
    } languages[] = {
        {"en", "Loading the item list\u2026",
         "The item list could not be loaded. The items appear here as soon as it has loaded.", "No item"},
        {"de", "Die Gegenstandsliste wird geladen \u2026",
         "Die Gegenstandsliste konnte nicht geladen werden. Die Gegenstände erscheinen hier, sobald sie geladen ist.",
         "Kein Gegenstand"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        DataDragonOnLoopback dataDragon;
        buildscreens::registerEditorTypes();
        // The first load waits at the gate and fails; the next one succeeds.
        testsupport::CallGate gate;
        gate.close();
        std::atomic<int> loads{0};
        BackgroundRunner runner(1);
        vedaziv::RiotDataDragonSnapshot snapshot = buildscreentests::LoadedCatalog(buildscreentests::sampleItems())
                                                        .catalog->snapshot()
                                                        .value();
        LeagueItemPriceCatalog catalog(
            [&](const vedaziv::CancelToken&) {
                if (loads++ == 0) {
                    gate.pass();
                    throw std::runtime_error("Data Dragon nicht erreichbar");
                }
                return snapshot;
            },
            runner);
        QmlSceneFixture fixture(QString::fromLatin1(language.locale));
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testAssets"), &catalog);
        ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                          "Item { width: 420; height: 300\n"
                                          "  LeagueItemSearchPicker { objectName: \"picker\"; x: 20; y: 20; width: 360;"
                                          " assets: testAssets } }",
                                          QSize(420, 300)));
        catalog.load();
        ASSERT_TRUE(fixture.waitUntil([&] { return gate.waiting() == 1; }));
        auto* field = descendant(fixture.findByObjectName(QStringLiteral("picker")), QStringLiteral("itemSearchField"));
        fixture.click(field);
        fixture.typeText(QStringLiteral("Boots"));
        ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text") == QStringLiteral("Boots"); }));
        EXPECT_TRUE(fixture.waitUntil([&] { return fixture.visibleTexts().contains(QString::fromUtf8(language.loading)); }));
        EXPECT_TRUE(fixture.visibleTexts().contains(QString::fromUtf8(language.none)));

        gate.open();
        EXPECT_TRUE(fixture.waitUntil(
            [&] { return fixture.visibleTexts().contains(QString::fromUtf8(language.unavailable)); }));
        EXPECT_FALSE(fixture.visibleTexts().contains(QString::fromUtf8(language.loading)));
        fixture.settle();
        fixture.saveShot(QStringLiteral("item-picker-unavailable-%1.png").arg(QString::fromLatin1(language.locale)));

        // The catalog's next load brings the items into the open list.
        catalog.load();
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("itemSearchRow:1001")) != nullptr; }));
        EXPECT_FALSE(fixture.visibleTexts().contains(QString::fromUtf8(language.unavailable)));
        EXPECT_TRUE(field->hasActiveFocus());
        runner.waitForDone();
    }
}

// Keys reach only what the user can see. The name field keeps the focus while the wheel
// leaves it in view and loses it once the wheel has carried it out of view, so typing
// then changes no hidden name, and a slot clicked afterwards takes the keys. A slot's
// picker keeps the focus while its open list is still in view, and loses it with the list.
TEST(BuildEditorScene, TypingAfterTheWheelCarriedTheNameOutOfViewLeavesTheNameAlone)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
    auto* name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
    ASSERT_NE(scroller, nullptr);
    ASSERT_NE(name, nullptr);
    const auto inView = [&](const QQuickItem* item) {
        const QRectF rect(item->mapToItem(scroller, QPointF(0, 0)), item->size());
        return rect.bottom() > 0 && rect.top() < scroller->height();
    };
    // Turns the wheel down over the editor, one step at a time, until `done` holds with
    // the content standing still; false once a step moves nothing (the end is reached).
    const auto wheelDownUntil = [&](const std::function<bool()>& done) {
        for (int turn = 0; turn < 40; ++turn) {
            const double before = scroller->property("contentY").toDouble();
            fixture.scrollWheel(scroller, 1);
            if (!fixture.waitUntil([&] { return scroller->property("contentY").toDouble() != before; }, 20000))
                return false;
            fixture.waitUntil([&] { return !scroller->property("moving").toBool(); }, 20000);
            if (done())
                return true;
        }
        return false;
    };

    fixture.click(name);
    fixture.pressChord({XK_End});
    fixture.typeText(QStringLiteral(" Zweiter"));
    const QString typed = QStringLiteral("Lumarok \u2013 Aatrox Zweiter");
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.buildName() == typed; }));

    // One step: the field is still in view and still takes the keys.
    ASSERT_TRUE(wheelDownUntil([] { return true; }));
    ASSERT_TRUE(inView(name)) << "one wheel step carried the name field out of view";
    fixture.typeText(QStringLiteral("r"));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.model.buildName() == typed + QStringLiteral("r"); }));

    ASSERT_TRUE(wheelDownUntil([&] { return !inView(name); }));
    fixture.typeText(QStringLiteral("Stiefel"));
    // The keys are delivered in order: once the slot shows what was typed after them,
    // they have been handled.
    const QString startKey = QString::number(scene.model.draft().itemBlocks[0].id);
    auto* slot = descendant(fixture.findByObjectName(QStringLiteral("itemBlock:") + startKey), QStringLiteral("itemSlot:3"));
    ASSERT_NE(slot, nullptr);
    scene.scrollTo(slot);
    auto* field = slotField(fixture, slot);
    ASSERT_NE(field, nullptr);
    fixture.typeText(QStringLiteral("greav"));
    ASSERT_TRUE(fixture.waitUntil([&] { return field->property("text") == QStringLiteral("greav"); }));
    EXPECT_EQ(scene.model.buildName().toStdString(), (typed + QStringLiteral("r")).toStdString());
    EXPECT_FALSE(name->hasActiveFocus());

    // The field above the visible area, its open list below in view: the focus stays.
    auto* list = descendant(slot, QStringLiteral("itemSearchList"));
    ASSERT_NE(list, nullptr);
    auto* content = scroller->property("contentItem").value<QQuickItem*>();
    scroller->setProperty("contentY", field->mapToItem(content, QPointF(0, field->height() + 1)).y());
    fixture.settle();
    ASSERT_FALSE(inView(field));
    ASSERT_TRUE(inView(list));
    EXPECT_TRUE(field->hasActiveFocus());
    // The list out of view too: the focus goes, and the list closes.
    scroller->setProperty("contentY", list->mapToItem(content, QPointF(0, list->height() + 1)).y());
    fixture.settle();
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_EQ(descendant(slot, QStringLiteral("itemSearchList")), nullptr);
}

namespace {

// The editor in German at the window's least size (1024 × 622), for walks of the focus:
// its scrolling area, the name field, the draft as it was and how many fields the item
// section has (every block's title and each of its slots' search fields).
struct LeastSizeEditor {
    bool load()
    {
        if (!scene.load(QSize(1024, 622)))
            return false;
        scroller = scene.fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        name = scene.fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
        for (const auto& block : before.itemBlocks)
            fields += 1 + LeagueBuildEditorModel::slotRowCount(block);
        return scroller && name;
    }
    // A slot's search field comes into view with its open list.
    static void listInView(QQuickItem* field)
    {
        if (auto* list = descendant(field->parentItem(), QStringLiteral("itemSearchList")))
            EXPECT_TRUE(testsupport::liesInView(list));
    }
    // The text fields among the stops of a walk (the buttons, switches and tiles between
    // them are stops too).
    static QList<QPointer<QQuickItem>> fieldsAmong(const QList<QPointer<QQuickItem>>& stops)
    {
        QList<QPointer<QQuickItem>> fields;
        for (const auto& stop : stops)
            if (stop && stop->inherits("QQuickTextInput"))
                fields.append(stop);
        return fields;
    }

    EditorScene scene{LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top), QStringLiteral("de")};
    QmlSceneFixture& fixture = scene.fixture;
    const LeagueBuildEditorDraft before = scene.model.draft();
    QQuickItem* scroller = nullptr;
    QQuickItem* name = nullptr;
    qsizetype fields = 0;
};

} // namespace

// Keys go only where the user can see them, also when the focus moves by keys. From the
// name, Tab walks through every block's title and every slot's search (and the controls
// between them), far below; each field it reaches comes into view (a slot together with
// its open list) and keeps the focus, which the rule for scrolled-out fields does not
// take. Shift+Tab from past the end comes back to the last stop, where typed text lands
// in the field that shows it and nowhere else.
TEST(BuildEditorScene, TabFromTheNameBringsEveryFieldIntoViewAtTheLeastSize)
{
    LeastSizeEditor editor;
    ASSERT_TRUE(editor.load());
    auto& fixture = editor.fixture;
    fixture.click(editor.name);
    ASSERT_TRUE(fixture.waitUntil([&] { return editor.name->hasActiveFocus(); }));
    const auto stops = testsupport::walkFocus(fixture, editor.scroller, editor.name, {XK_Tab}, 120, [&](QQuickItem* item) {
        if (item->objectName() == QStringLiteral("itemBlockTitle")
            && item->property("text").toString() == QString::fromStdString(editor.before.itemBlocks[0].title))
            fixture.saveShot(QStringLiteral("build-editor-tab-from-name-de.png"));
        LeastSizeEditor::listInView(item);
    });
    const auto forward = LeastSizeEditor::fieldsAmong(stops);
    ASSERT_EQ(forward.size(), editor.fields);
    ASSERT_EQ(stops.back()->objectName(), QStringLiteral("buildEditorAddBlock")) << "after the last slot's search";

    // Shift+Tab comes back past the add-block button and the last block's slot buttons to the
    // last field.
    for (int press = 0; press < 6 && fixture.window()->activeFocusItem() != forward.back(); ++press)
        testsupport::walkFocus(fixture, fixture.rootItem(), fixture.window()->activeFocusItem(), {XK_Shift_L, XK_Tab}, 1);
    ASSERT_EQ(fixture.window()->activeFocusItem(), forward.back())
        << fixture.window()->activeFocusItem()->metaObject()->className() << " "
        << fixture.window()->activeFocusItem()->objectName().toStdString() << " after "
        << stops.back()->objectName().toStdString() << ", " << forward.back()->objectName().toStdString();
    QPointer<QQuickItem> end = forward.back();
    fixture.typeText(QStringLiteral("Spaet"));
    ASSERT_TRUE(fixture.waitUntil([&] { return end && end->property("text").toString().endsWith(QStringLiteral("Spaet")); }));
    fixture.settle();
    EXPECT_TRUE(end->hasActiveFocus());
    EXPECT_TRUE(testsupport::liesInView(end));
    EXPECT_EQ(editor.scene.model.draft().buildName, editor.before.buildName);
    for (std::size_t block = 0; block < editor.before.itemBlocks.size(); ++block)
        EXPECT_EQ(editor.scene.model.draft().itemBlocks[block].title, editor.before.itemBlocks[block].title) << block;
    fixture.saveShot(QStringLiteral("build-editor-typed-at-the-end-de.png"));
}

// From the last slot's search, Shift+Tab walks back through every field up to the name;
// each comes into view and keeps the focus.
TEST(BuildEditorScene, ShiftTabFromTheLastSlotBringsEveryFieldIntoViewAtTheLeastSize)
{
    LeastSizeEditor editor;
    ASSERT_TRUE(editor.load());
    auto& fixture = editor.fixture;
    const auto& lastBlock = editor.before.itemBlocks.back();
    ASSERT_NE(editor.scene.scrollToLastBlock(), nullptr);
    auto* slot = descendant(fixture.findByObjectName(QStringLiteral("itemBlock:") + QString::number(lastBlock.id)),
                            QStringLiteral("itemSlot:%1").arg(LeagueBuildEditorModel::slotRowCount(lastBlock) - 1));
    ASSERT_NE(slot, nullptr);
    auto* last = slotField(fixture, slot, true);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, last));
    // Counted as reached: the rows that the walk leaves behind are let go as they leave
    // the view.
    qsizetype upwards = 0;
    QQuickItem* lastField = nullptr;
    testsupport::walkFocus(fixture, editor.scroller, last, {XK_Shift_L, XK_Tab}, 120, [&](QQuickItem* stop) {
        LeastSizeEditor::listInView(stop);
        if (stop->inherits("QQuickTextInput")) {
            ++upwards;
            lastField = stop;
        }
    });
    EXPECT_EQ(upwards, editor.fields);
    EXPECT_EQ(lastField, editor.name);
}

// A new build by keys as it opens, in German, in the window's least size and in the
// window a 150 % scale leaves on a 1920 x 1080 screen (1280 x 720), over a shop of more
// items than a slot's list shows, so that every empty slot's list opens at its full
// length: Tab from the name goes through every control of the build and every slot, its
// list open and in view, to "Block hinzufügen"; Shift+Tab from there goes back over as
// many fields to the name; each stop in view, focused and marked. Near the editor's end, a
// list that closes as the key leaves its slot shrinks the content before the slot the key
// reached has come into view; that focus stays where the key put it.
struct NewBuildKeyWalk {
    QSize window;
    bool backwards;
};

class BuildEditorNewBuildKeyWalk : public testing::TestWithParam<NewBuildKeyWalk> {};

TEST_P(BuildEditorNewBuildKeyWalk, EveryStopBetweenTheNameAndAddBlockIsInViewFocusedAndMarked)
{
    auto items = buildscreentests::sampleItems();
    for (int ring = 1; ring <= 30; ++ring)
        items.push_back(buildscreentests::shopItem(4000 + ring, "Ring " + std::to_string(ring)));
    // Six empty slots in its core block.
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::adc), QStringLiteral("de"), items);
    ASSERT_TRUE(scene.load(GetParam().window, false));
    auto& fixture = scene.fixture;
    auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
    auto* name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
    auto* addBlock = fixture.findByObjectName(QStringLiteral("buildEditorAddBlock"));
    ASSERT_TRUE(scroller && name && addBlock);
    qsizetype fields = 1;
    for (const auto& block : scene.model.draft().itemBlocks)
        fields += 1 + LeagueBuildEditorModel::slotRowCount(block);

    // Each stop in view, focused and marked, as `walkMarked` checks it; a slot's search
    // with its list open, which comes into view with it.
    QQuickItem* start = GetParam().backwards ? addBlock : name;
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, start));
    // What each stop was as the walk reached it (the rows it leaves behind are let go).
    QStringList reached;
    QList<bool> isField;
    const auto check = [&](QQuickItem* stop) {
        reached.append(stop->objectName());
        isField.append(stop->inherits("QQuickTextInput"));
        if (stop->objectName() == QLatin1String("itemSearchField")) {
            // The slot and its block, for the message.
            std::string where;
            for (const QQuickItem* step = stop; step; step = step->parentItem())
                if (step->objectName().startsWith(QLatin1String("itemSlot:"))
                    || step->objectName().startsWith(QLatin1String("itemBlock:")))
                    where += step->objectName().toStdString() + " ";
            auto* list = descendant(stop->parentItem(), QStringLiteral("itemSearchList"));
            EXPECT_NE(list, nullptr) << "the list of " << where << "is closed";
            if (list)
                EXPECT_TRUE(testsupport::comesIntoView(fixture, list)) << where;
            fixture.saveShot(QStringLiteral("build-editor-new-build-%1x%2-%3-stop-%4-de.png")
                                 .arg(GetParam().window.width())
                                 .arg(GetParam().window.height())
                                 .arg(GetParam().backwards ? "backtab" : "tab")
                                 .arg(reached.size() - 1));
        }
        EXPECT_TRUE(testsupport::awaitNextFrame(fixture))
            << "no frame came with the focus on " << testsupport::describeItem(stop);
        EXPECT_TRUE(testsupport::markPaintedAtThisStop(fixture, stop));
    };
    EXPECT_TRUE(testsupport::comesIntoView(fixture, start));
    check(start);
    const QList<unsigned long> chord =
        GetParam().backwards ? QList<unsigned long>{XK_Shift_L, XK_Tab} : QList<unsigned long>{XK_Tab};
    testsupport::walkFocus(fixture, scroller, start, chord, 120, check, false);

    // The stops from the start to where the walk has to come: the name or "Block hinzufügen".
    const qsizetype end = reached.indexOf(GetParam().backwards ? name->objectName() : addBlock->objectName());
    ASSERT_GE(end, 0) << "the walk ended on " << testsupport::describeItem(fixture.window()->activeFocusItem())
                      << " after " << reached.size() << " stops";
    EXPECT_EQ(isField.mid(0, end + 1).count(true), fields);
    if (!GetParam().backwards)
        EXPECT_EQ(end + 1, reached.size()) << "Tab goes on from \"Block hinzufügen\" out of the editor's content";
    EXPECT_TRUE(scene.saved.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, BuildEditorNewBuildKeyWalk,
                         testing::Values(NewBuildKeyWalk{QSize(1024, 622), false},
                                         NewBuildKeyWalk{QSize(1024, 622), true},
                                         NewBuildKeyWalk{QSize(1280, 720), false},
                                         NewBuildKeyWalk{QSize(1280, 720), true}),
                         [](const testing::TestParamInfo<NewBuildKeyWalk>& info) {
                             return "At" + std::to_string(info.param.window.width()) + "x"
                                    + std::to_string(info.param.window.height())
                                    + (info.param.backwards ? "ShiftTabFromAddBlock" : "TabFromTheName");
                         });

// The whole sheet by keys at the window's least size, in German: it opens with the focus
// on one of its controls, and from there Tab reaches every control of the editor (Cancel
// and Save, champion, role, name, the active switch, the rune styles and tiles, the shards,
// every block's title, delete, slots and their add and remove, the add-block button), each
// in view with its focus mark painted, until the focus comes back; Shift+Tab walks the same
// stops back.
TEST(BuildEditorScene, EveryControlOfTheSheetIsATabStopInViewAndMarked)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top), QStringLiteral("de"));
    ASSERT_TRUE(scene.load(QSize(1024, 622), false));
    auto& fixture = scene.fixture;
    fixture.window()->requestActivate();
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive(); }));
    const auto forward = testsupport::expectPopupRound(fixture, QStringLiteral("sheet"), {QStringLiteral("itemSearchList")}, 130);
    const auto cancel = std::find_if(forward.begin(), forward.end(), [](const QPointer<QQuickItem>& stop) {
        return stop && stop->objectName() == QLatin1String("buildEditorCancel");
    });
    ASSERT_NE(cancel, forward.end());
    ASSERT_NE(cancel + 1, forward.end());
    EXPECT_EQ((*(cancel + 1))->objectName(), QStringLiteral("buildEditorSave")) << "drawn beside Cancel";
    EXPECT_TRUE(scene.saved.empty());
}

// Return in the name or a block's title saves a changed draft, as Save does; in a block's
// title of an unchanged one it saves nothing; in a slot's search with its list open it
// saves nothing; Return on a focused Cancel cancels.
TEST(BuildEditorScene, ReturnInAFieldSavesAndOnAButtonPressesIt)
{
    {
        EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
        ASSERT_TRUE(scene.load());
        auto& fixture = scene.fixture;
        auto* slotField = ::slotField(fixture, fixture.findByObjectName(QStringLiteral("itemSlot:0")), true);
        ASSERT_NE(slotField, nullptr);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, slotField));
        ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slotField->parentItem(), QStringLiteral("itemSearchList")); }));
        fixture.pressChord({XK_Return});
        // The sentinel: a letter typed after it lands in the field.
        fixture.typeText(QStringLiteral("x"));
        ASSERT_TRUE(fixture.waitUntil([&] { return slotField->property("text").toString().endsWith(QLatin1Char('x')); }));
        EXPECT_TRUE(scene.saved.empty());

        auto* name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
        ASSERT_TRUE(testsupport::focusForKeys(fixture, name));
        fixture.typeText(QStringLiteral("Q"));
        fixture.pressChord({XK_Return});
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.saved.size() == 1; }));
        EXPECT_TRUE(QString::fromStdString(scene.saved[0].name).endsWith(QLatin1Char('Q')));
        EXPECT_EQ(scene.closes, 1);
    }
    {
        EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
        ASSERT_TRUE(scene.load());
        auto& fixture = scene.fixture;
        auto* title = fixture.findByObjectName(QStringLiteral("itemBlockTitle"));
        ASSERT_NE(title, nullptr);
        scene.scrollTo(title);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, title));
        fixture.pressChord({XK_KP_Enter});
        fixture.settle();
        EXPECT_TRUE(scene.saved.empty());
        EXPECT_EQ(scene.closes, 0);
        fixture.pressChord({XK_End});
        fixture.typeText(QStringLiteral("s"));
        fixture.pressChord({XK_KP_Enter});
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.saved.size() == 1; }));
        EXPECT_EQ(scene.closes, 1);
    }
    {
        EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
        ASSERT_TRUE(scene.load());
        auto& fixture = scene.fixture;
        auto* cancel = fixture.findByObjectName(QStringLiteral("buildEditorCancel"));
        ASSERT_TRUE(testsupport::focusForKeys(fixture, cancel));
        fixture.pressChord({XK_Return});
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.closes == 1; }));
        EXPECT_TRUE(scene.saved.empty());
    }
}

// Return saves only from a field and only a draft that differs from the one opened, for a
// new build and a stored one, in the name and in a block's title (German, 1024 x 622):
// Return twice 150 ms apart in the unchanged sheet saves nothing, nor does Return after a
// change taken back; with a change, Return while the view itself holds the focus does
// nothing, nor in a slot's search with its list open, and Return in the field saves once
// and closes. `returnSaves` says so each time.
// Each instance runs one row (a scene of its own each).
class BuildEditorReturnSaves : public testing::TestWithParam<int> {};

TEST_P(BuildEditorReturnSaves, OnlyAChangedDraftAndOnlyFromAField)
{
    const struct {
        const char* label;
        LeagueBuildEditorDraft draft;
        const char* field;
    } rows[] = {
        {"a new build, its name", LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top), "buildEditorNameField"},
        {"a stored build, its name", LeagueBuildEditorDraft(buildOfBlocks(2, 3)), "buildEditorNameField"},
        {"a stored build, a block's title", LeagueBuildEditorDraft(buildOfBlocks(2, 3)), "itemBlockTitle"},
    };
    const auto& row = rows[GetParam()];
    SCOPED_TRACE(row.label);
    EditorScene scene(row.draft, QStringLiteral("de"));
    ASSERT_TRUE(scene.load(QSize(1024, 622)));
    auto& fixture = scene.fixture;
    QQuickItem* view = fixture.findByObjectName(QStringLiteral("buildEditorView"));
    QQuickItem* field = fixture.findByObjectName(QString::fromLatin1(row.field));
    ASSERT_TRUE(view && field);
    scene.scrollTo(field);
    const auto returnSaves = [&] { return view->property("returnSaves").toBool(); };
    const auto returnTwice = [&] {
        fixture.pressChord({XK_Return});
        fixture.pauseAsAUser(150);
        fixture.pressChord({XK_Return});
        fixture.settle();
    };

    ASSERT_TRUE(testsupport::focusAsByTab(fixture, field));
    EXPECT_FALSE(returnSaves());
    returnTwice();
    EXPECT_TRUE(scene.saved.empty());
    EXPECT_EQ(scene.closes, 0);
    EXPECT_TRUE(field->hasActiveFocus());

    // A letter typed and taken back: the draft is as opened again.
    fixture.pressChord({XK_End});
    fixture.typeText(QStringLiteral("s"));
    ASSERT_TRUE(fixture.waitUntil(returnSaves));
    fixture.pressChord({XK_BackSpace});
    ASSERT_TRUE(fixture.waitUntil([&] { return !returnSaves(); }));
    returnTwice();
    EXPECT_TRUE(scene.saved.empty());
    EXPECT_EQ(scene.closes, 0);

    fixture.typeText(QStringLiteral("s"));
    ASSERT_TRUE(fixture.waitUntil(returnSaves));
    // A slot's search takes Return while its list is open, which it opens as it is
    // entered; with the list closed by Escape, Return there would save.
    QQuickItem* slot = slotField(fixture, fixture.findByObjectName(QStringLiteral("itemSlot:0")), true);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(fixture.waitUntil([&] { return descendant(slot->parentItem(), QStringLiteral("itemSearchList")); }));
    EXPECT_FALSE(returnSaves());
    fixture.pressChord({XK_Escape});
    EXPECT_TRUE(fixture.waitUntil(returnSaves));
    // The view itself with the focus, as after a click on empty space.
    ASSERT_TRUE(testsupport::focusForKeys(fixture, view));
    EXPECT_FALSE(returnSaves());
    returnTwice();
    EXPECT_TRUE(scene.saved.empty());
    EXPECT_EQ(scene.closes, 0);

    scene.scrollTo(field);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, field));
    EXPECT_TRUE(returnSaves());
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.closes == 1; }));
    ASSERT_EQ(scene.saved.size(), 1u);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(NewAndStored, BuildEditorReturnSaves, testing::Range(0, 3));

// Every rune's name on its tile, for every style and in both languages: broken between
// words only, on at most two lines, nothing elided, inside its tile.
TEST(BuildEditorScene, EveryRuneNameBreaksBetweenWordsOnlyAndShowsWhole)
{
    std::set<QString> catalogNames;
    for (const RuneStyle& style : LeagueRuneCatalog::styles())
        for (const auto& row : style.slotRows)
            for (const Rune& rune : row)
                catalogNames.insert(QString::fromStdString(rune.name));
    for (const char* locale : {"de", "en"}) {
        SCOPED_TRACE(locale);
        EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top), QString::fromLatin1(locale));
        ASSERT_TRUE(scene.load());
        auto& fixture = scene.fixture;
        std::set<QString> seen;
        for (const auto styleId : LeagueRuneCatalog::styleIds()) {
            SCOPED_TRACE(styleId);
            scene.model.selectPrimaryStyle(styleId);
            fixture.settle();
            QList<QQuickItem*> labels;
            collect(fixture.window()->contentItem(), QStringLiteral("runeTileName"), labels);
            ASSERT_FALSE(labels.isEmpty());
            for (QQuickItem* label : labels) {
                const QString text = label->property("text").toString();
                seen.insert(text);
                const QStringList lines = paintedLines(label);
                EXPECT_EQ(label->property("lineCount").toInt(), lines.size()) << text.toStdString();
                EXPECT_LE(lines.size(), 2) << text.toStdString();
                for (qsizetype line = 0; line + 1 < lines.size(); ++line)
                    EXPECT_TRUE(lines[line].endsWith(QLatin1Char(' ')))
                        << text.toStdString() << ": a line ends inside a word: \"" << lines.join(QStringLiteral("|")).toStdString()
                        << "\"";
                EXPECT_FALSE(label->property("truncated").toBool()) << text.toStdString();
                auto* tile = label->parentItem()->parentItem();
                EXPECT_EQ(QmlSceneFixture::textPaintedOutside(label, QmlSceneFixture::sceneRect(tile)), QString());
            }
            if (QString::fromLatin1(locale) == QStringLiteral("de")) {
                scene.scrollTo(fixture.findByObjectName(QStringLiteral("buildEditorRunes")));
                fixture.saveShot(QStringLiteral("build-editor-runes-%1-de.png").arg(styleId));
            }
        }
        EXPECT_EQ(seen, catalogNames);
    }
}

// Every slot's picker starts at the same place, whether the slot shows an item's icon or
// is empty, before the picker is made (the slot's face) and after.
TEST(BuildEditorScene, FilledAndEmptySlotsAlignTheirPickers)
{
    EditorScene scene(LeagueBuildEditorDraft(266, "Aatrox", vedaziv::PlayerRole::top));
    ASSERT_TRUE(scene.load());
    auto& fixture = scene.fixture;
    // The start block's slots are all filled: one more slot gives an empty one below.
    scene.model.increaseSlots(QString::number(scene.model.draft().itemBlocks[0].id));
    const auto start = scene.model.draft().itemBlocks[0];
    const int emptySlot = LeagueBuildEditorModel::slotRowCount(start) - 1;
    ASSERT_GT(start.itemIds.at(0), 0);
    ASSERT_TRUE(emptySlot >= static_cast<int>(start.itemIds.size()) || start.itemIds.at(emptySlot) == 0)
        << "the last slot is empty";
    auto* block = scene.madeBlock(0);
    ASSERT_NE(block, nullptr);
    std::vector<double> lefts;
    for (const int slot : {0, emptySlot}) {
        auto* row = descendant(block, QStringLiteral("itemSlot:%1").arg(slot));
        ASSERT_NE(row, nullptr) << slot;
        lefts.push_back(QmlSceneFixture::sceneRect(descendant(row, QStringLiteral("itemSlotFace"))).left());
    }
    // The picker made in the empty slot stands where its face stood.
    auto* emptyRow = descendant(block, QStringLiteral("itemSlot:%1").arg(emptySlot));
    scene.scrollTo(emptyRow);
    const double faceLeft = QmlSceneFixture::sceneRect(descendant(emptyRow, QStringLiteral("itemSlotFace"))).left();
    auto* emptyField = slotField(fixture, emptyRow, true);
    ASSERT_NE(emptyField, nullptr);
    EXPECT_EQ(QmlSceneFixture::sceneRect(emptyField).left(), faceLeft);
    EXPECT_NE(descendant(descendant(block, QStringLiteral("itemSlot:0")), QStringLiteral("itemSlotIcon")), nullptr);
    EXPECT_EQ(descendant(descendant(block, QStringLiteral("itemSlot:%1").arg(emptySlot)), QStringLiteral("itemSlotIcon")),
              nullptr);
    EXPECT_EQ(lefts[0], lefts[1]);
    scene.scrollTo(block);
    fixture.saveShot("build-editor-item-slots.png");
}

namespace {

class BuildEditorWideTextScene : public testing::TestWithParam<testsupport::WideTextKind> {};

} // namespace

// The sheet of a stored build in a 1024 x 622 window, in German, whose champion name,
// build name and item blocks' titles (each block's kind named in its item set's type) stand
// at their bounds in wide characters: the champion's name is elided beside its icon, the
// name field and "Make this the active build" keep inside the sheet, and no text paints
// past its box or its holder, at the top and scrolled to the end.
TEST_P(BuildEditorWideTextScene, AStoredBuildAtItsBoundsStaysInsideTheSheet)
{
    const auto kind = GetParam();
    auto build = buildtests::build("STORED-1", 103, 700000000, true, vedaziv::PlayerRole::mid);
    build.championName = testsupport::wideText(kind, LeagueBuildLimits::championName);
    build.name = testsupport::wideText(kind, LeagueBuildLimits::name);
    for (auto& block : build.itemSet.blocks)
        block.type = testsupport::wideText(kind, LeagueBuildLimits::blockTitle);
    EditorScene scene(LeagueBuildEditorDraft(build), QStringLiteral("de"));
    ASSERT_TRUE(scene.load(QSize(1024, 622)));
    auto& fixture = scene.fixture;
    fixture.settle();
    QQuickItem* champion = fixture.findByObjectName(QStringLiteral("buildEditorChampionName"));
    ASSERT_NE(champion, nullptr);
    // "W" is wider than any glyph of the other rows: it cannot fit.
    if (kind == testsupport::WideTextKind::latin) {
        EXPECT_TRUE(champion->property("truncated").toBool());
    }
    QQuickItem* active = fixture.findByObjectName(QStringLiteral("buildEditorActive"));
    QQuickItem* meta = fixture.findByObjectName(QStringLiteral("buildEditorMeta"));
    ASSERT_TRUE(active && meta);
    for (QQuickItem* item : {active, fixture.findByObjectName(QStringLiteral("buildEditorNameField"))})
        EXPECT_LE(QmlSceneFixture::sceneRect(item).right(), QmlSceneFixture::sceneRect(meta).right() + 0.5)
            << item->objectName().toStdString();
    auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
    ASSERT_NE(scroller, nullptr);
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "at the end" : "at the top");
        if (atTheEnd) {
            scroller->setProperty("contentY",
                                  std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
            fixture.settle();
        }
        EXPECT_TRUE(QmlSceneFixture::partsPastTheirEdges(fixture.rootItem()).isEmpty())
        << QmlSceneFixture::partsPastTheirEdges(fixture.rootItem()).join(QLatin1Char('\n')).toStdString();
        fixture.saveShot(QStringLiteral("build-editor-wide-%1-%2.png")
                             .arg(QString::fromStdString(testsupport::wideTextKindName(kind)))
                             .arg(atTheEnd ? "end" : "top"));
    }
}

INSTANTIATE_TEST_SUITE_P(WideTexts, BuildEditorWideTextScene, testing::ValuesIn(testsupport::wideTextKinds()),
                         [](const auto& info) { return testsupport::wideTextKindName(info.param); });
