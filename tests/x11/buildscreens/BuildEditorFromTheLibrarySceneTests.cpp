// The build editor as the build library (My Builds, German, 1024 × 622 unless a test says
// otherwise) opens it, in real Qt Quick scenes on the test process's X server: the
// window's view model over a build store in a temporary folder, its saves going through
// the real facade into a fake League client on loopback that keeps what is written, the
// catalog's champions from the game data as the test gives them. With LUMAROK_SCENE_SHOTS set to a folder, the scenes are
// saved there as PNGs for a look.

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "tests/app/builds/LeagueClientWritesFixture.h"
#include "tests/app/buildscreens/BuildLibraryTestSupport.h"
#include "tests/support/DeadProxyEnvironment.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/SceneItems.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/WideTexts.h"
#include "tests/x11/DragRelease.h"
#include "tests/x11/WheelNotches.h"
#include "tests/x11/buildscreens/BuildLibrarySceneLoad.h"
#include "tests/app/builds/BuildTestValues.h"

using testsupport::QmlSceneFixture;

using testsupport::descendant;

namespace {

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

vedaziv::ItemBlock itemBlock(std::string type, std::vector<std::string> ids)
{
    vedaziv::ItemBlock block;
    block.type = std::move(type);
    for (auto& id : ids)
        block.items.push_back({std::move(id), 1});
    return block;
}

std::vector<std::string> dumped(const std::vector<vedaziv::ItemBlock>& blocks)
{
    std::vector<std::string> out;
    for (const auto& block : blocks)
        out.push_back(block.toJson().dump());
    return out;
}

class EditorFromTheLibrary : public buildscreentests::BuildScreensTest {
protected:
    EditorFromTheLibrary() : fixture(QStringLiteral("de"))
    {
        lumarok::buildscreens::registerTypes();
        auto collaborators = buildsCollaborators(sessionStore, stamp.stamp());
        collaborators.repository =
            std::make_shared<const lumarok::LumarokBuildSyncRepository>(sessionStore, nullptr, "https://lumarok.test");
        collaborators.sdk = &client.sdk;
        viewModel = std::make_unique<lumarok::MyBuildsViewModel>(std::move(collaborators));
    }
    // The view model's writes into the client end before the client goes.
    ~EditorFromTheLibrary() override { runner.waitForDone(); }

    bool load(QSize size = QSize(1024, 622))
    {
        const bool loaded = buildscreentests::loadBuildLibrary(fixture, viewModel.get(), catalog.get(), size);
        settle();
        fixture.settle();
        return loaded;
    }
    lumarok::MyBuildsScreenModel* screen() const
    {
        return fixture.root()->property("screen").value<lumarok::MyBuildsScreenModel*>();
    }
    bool clickAndSettle(const QString& objectName)
    {
        QQuickItem* item = fixture.findByObjectName(objectName);
        if (!item)
            return false;
        fixture.click(item);
        settle();
        fixture.settle();
        return true;
    }
    // A new build's editor, opened by "Neuer Build" (below the builds, the list moved to
    // its end), once its champion box offers `champions` names: the box, or null.
    QQuickItem* newBuildsChampionBox(int champions)
    {
        if (QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab")))
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
        fixture.settle();
        QQuickItem* box = nullptr;
        if (!clickAndSettle(QStringLiteral("buildsCreateButton")) || !fixture.waitUntil([&] {
                box = fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker"));
                return box && box->property("count").toInt() == champions;
            }))
            return nullptr;
        fixture.settle();
        return box;
    }
    // The box's list, opened by a click on the box: the popup's list, or null.
    QQuickItem* openedChampionList(QQuickItem* box)
    {
        auto* popup = box ? box->property("popup").value<QObject*>() : nullptr;
        if (!popup)
            return nullptr;
        fixture.click(box);
        if (!fixture.waitUntil([&] { return popup->property("opened").toBool(); }))
            return nullptr;
        fixture.settle();
        return popup->property("contentItem").value<QQuickItem*>();
    }
    // The open editor's label under each of its draft's blocks, in order, each block
    // scrolled near the view (the editor makes blocks as they come near it); an empty
    // text for a block not found.
    QStringList kindLabels()
    {
        QStringList labels;
        auto* editor = screen()->editor();
        auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        if (!editor || !scroller)
            return labels;
        const auto& blocks = editor->draft().itemBlocks;
        std::map<std::size_t, QString> found;
        for (double y = 0;; y += scroller->height() / 2) {
            const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
            scroller->setProperty("contentY", std::min(y, most));
            fixture.settle();
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                auto* block = fixture.findByObjectName(QStringLiteral("itemBlock:%1").arg(blocks[i].id));
                if (auto* kind = descendant(block, QStringLiteral("itemBlockKind")); kind && !found.count(i))
                    found[i] = kind->property("text").toString();
            }
            if (y >= most)
                break;
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            labels << (found.count(i) ? found[i] : QString());
        return labels;
    }

    DataDragonOnLoopback dataDragon;
    buildtests::LeagueClientWrites client;
    QmlSceneFixture fixture;
};

} // namespace

// A stored build whose blocks are titled with the editor's own labels of their kinds,
// opened by "Bearbeiten" and saved without a change: each block is labelled with the kind
// its title names, no block is added, the store keeps the same blocks and the League
// client gets the same item set.
TEST_F(EditorFromTheLibrary, BlocksTitledWithTheirKindsLabelsKeepThemThroughASaveWithoutAChange)
{
    auto build = buildtests::build("kern", 103, 100, true, vedaziv::PlayerRole::adc);
    build.championName = "Ahri";
    build.name = "Ahri ADC";
    build.itemSet.title = build.name;
    build.itemSet.blocks = {itemBlock("Start", {"1055", "2003", "2003", "3340"}),
                            itemBlock("Kern", {"3031", "3006", "3047", "3020", "3153", "3072"}),
                            itemBlock("Stiefel", {"3006", "2055"})};
    storeBuild(build);
    loadCatalog();
    ASSERT_TRUE(load());
    ASSERT_TRUE(clickAndSettle(QStringLiteral("edit:kern")));
    ASSERT_TRUE(fixture.waitUntil(
        [&] { return screen()->editor() && fixture.findByObjectName(QStringLiteral("buildEditorView")); }));
    fixture.settle();

    EXPECT_EQ(screen()->editor()->draft().itemBlocks.size(), 3u);
    EXPECT_EQ(kindLabels().join(QStringLiteral(" | ")).toStdString(), "Start | Kern | Stiefel");
    fixture.saveShot(QStringLiteral("build-editor-own-labels-de.png"));

    ASSERT_TRUE(clickAndSettle(QStringLiteral("buildEditorSave")));
    ASSERT_TRUE(fixture.waitUntil([&] { return !screen()->isEditorPresented(); }));
    const auto stored = store->loadAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(dumped(stored[0].itemSet.blocks), dumped(build.itemSet.blocks));
    // The client's collection: the user's own set and the build's, with the same blocks.
    ASSERT_TRUE(fixture.waitUntil([&] {
        settle();
        return client.collectionSets().size() == 2;
    })) << client.collectionSets().size() << " sets in the client";
    const auto sets = client.collectionSets();
    EXPECT_EQ(sets[1].uid, stored[0].itemSet.uid);
    EXPECT_EQ(dumped(sets[1].blocks), dumped(build.itemSet.blocks));
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

namespace {

// 15 champions, 103 among them, named by `name` of their place.
vedaziv::RiotDataDragonSnapshot fifteenChampions(const std::string& version,
                                                 const std::function<std::string(int)>& name)
{
    vedaziv::RiotDataDragonSnapshot snapshot;
    snapshot.version = version;
    for (int i = 0; i < 15; ++i) {
        const std::int64_t id = i == 0 ? 103 : 200 + i;
        snapshot.championIndex.keysByID[id] = "Champion" + std::to_string(i);
        snapshot.championIndex.namesByID[id] = name(i);
    }
    return snapshot;
}

using testsupport::repeated;

} // namespace

// The champion list of a new build over 15 names of 500,000 characters each from the game
// data shows each name cut, as the screen's model cuts it (shownChampionName), each within
// its row: what makes it open as quickly as a list of ordinary names (a bench figure, not
// a test's) is that no row lays out a whole name.
TEST_F(EditorFromTheLibrary, AChampionListOfNamesAtTheGameDatasLengthShowsEachNameCut)
{
    ASSERT_TRUE(load());
    // Names of 500,000 characters, each beginning with a letter of its own (А, Б, …), and
    // one a single character: a letter with 500,000 marks.
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [] {
        return fifteenChampions("14.1.2", [](int i) {
            if (i == 14)
                return "e" + repeated("\xCC\x81", 500000);
            const char first[] = {'\xD0', char(0x90 + i), '\0'};
            return first + repeated("\xD0\xA8", 499999);
        });
    });
    loadCatalog();
    QQuickItem* list = openedChampionList(newBuildsChampionBox(15));
    ASSERT_NE(list, nullptr);
    // The texts the open list draws, each no longer than a cut name.
    int rows = 0;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
            ++rows;
            const QString text = item->property("text").toString();
            EXPECT_LT(text.size(), 1000) << "a name drawn whole, " << text.size() << " UTF-16 units";
            EXPECT_LE(item->property("contentWidth").toDouble(), item->width() + 1) << "a name past its row";
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(list);
    EXPECT_GE(rows, 5) << "rows drawn";
    fixture.saveShot(QStringLiteral("build-editor-long-champion-names-de.png"));
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// The editor opened by Return, on "Neuer Build" or on a build's "Bearbeiten": its first
// focus is the name, and Return again 150 ms later (a user who thinks the first did not
// take) saves nothing, since nothing changed: no build is stored or made active, the build
// file stays byte for byte, the League client hears nothing, and the sheet stays open.
// Escape then cancels it as before.
TEST_F(EditorFromTheLibrary, ReturnTwiceOnTheOpenerOfTheEditorSavesNothing)
{
    auto build = buildtests::build("kern", 103, 100, true, vedaziv::PlayerRole::adc);
    build.championName = "Ahri";
    build.name = "Ahri ADC";
    build.itemSet.title = build.name;
    storeBuild(build);
    loadCatalog();
    ASSERT_TRUE(load());
    const auto buildFile = [&] { return testsupport::readFile(folder.path() / lumarok::LeagueBuildStore::fileName); };
    for (const char* opener : {"buildsCreateButton", "edit:kern"}) {
        SCOPED_TRACE(opener);
        const std::string storedBefore = buildFile();
        const std::size_t requestsBefore = client.lcu.requests().size();
        QQuickItem* button = fixture.findByObjectName(QString::fromLatin1(opener));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, button));
        fixture.pressChord({XK_Return});
        QPointer<QQuickItem> name;
        ASSERT_TRUE(fixture.waitUntil([&] {
            name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
            return screen()->isEditorPresented() && name && name->hasActiveFocus();
        })) << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
        fixture.pauseAsAUser(150);
        fixture.pressChord({XK_Return});
        settle();
        fixture.settle();
        EXPECT_TRUE(screen()->isEditorPresented());
        EXPECT_TRUE(name && name->hasActiveFocus());
        settle();
        EXPECT_EQ(buildFile(), storedBefore);
        EXPECT_EQ(client.lcu.requests().size(), requestsBefore) << testing::PrintToString(client.writeRequests());

        fixture.pressChord({XK_Escape});
        ASSERT_TRUE(fixture.waitUntil([&] { return !screen()->isEditorPresented(); }));
        settle();
        fixture.settle();
        EXPECT_EQ(buildFile(), storedBefore);
    }
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

namespace {

// As many champions as the game has (168), "Champion 001" and on, Ahri (103) among them.
vedaziv::RiotDataDragonSnapshot aWholeRosterOfChampions()
{
    vedaziv::RiotDataDragonSnapshot snapshot;
    snapshot.version = "14.1.1";
    for (int i = 1; i <= 168; ++i) {
        const std::int64_t id = i == 1 ? 103 : 1000 + i;
        const std::string name = "Champion " + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        snapshot.championIndex.keysByID[id] = "Champion" + std::to_string(i);
        snapshot.championIndex.namesByID[id] = name;
    }
    return snapshot;
}

// Counts the wheel events an item gets, before the kit's filters of the application (the
// filter installed last runs first): the kit's wheel rule takes them from the item's own.
class WheelCount : public QObject {
public:
    explicit WheelCount(QObject* item) : item_(item) { QCoreApplication::instance()->installEventFilter(this); }
    ~WheelCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count += watched == item_ && event->type() == QEvent::Wheel;
        return false;
    }
    int count = 0;

private:
    QObject* item_;
};

struct WheelWindow {
    const char* locale;
    QSize size;
};

class ChampionListWheel : public EditorFromTheLibrary, public testing::WithParamInterface<WheelWindow> {};

} // namespace

// The champion list of a new build, opened by a click in the editor sheet over the whole
// roster: turns of the mouse wheel over it move its rows, down and back up (as on a plain
// page), and choose nothing (the list stays open, the build's champion and the box's entry
// as they were).
TEST_P(ChampionListWheel, TheWheelMovesTheOpenChampionListAndChoosesNothing)
{
    fixture.setLocale(QString::fromLatin1(GetParam().locale));
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, aWholeRosterOfChampions);
    loadCatalog();
    ASSERT_TRUE(load(GetParam().size));
    QQuickItem* picker = newBuildsChampionBox(168);
    ASSERT_NE(picker, nullptr);
    auto* popup = picker->property("popup").value<QObject*>();
    QQuickItem* list = openedChampionList(picker);
    ASSERT_NE(list, nullptr);
    const auto champion = screen()->editor()->draft().championId;
    const int entry = picker->property("currentIndex").toInt();
    fixture.saveShot(QStringLiteral("build-editor-champion-list-%1.png").arg(QString::fromLatin1(GetParam().locale)));

    // Where the list stands once the wheel's turns over it have reached the window and
    // what they started has come to rest; the list gets each turn once.
    WheelCount wheels(list);
    const auto turned = [&](int steps) {
        wheels.count = 0;
        fixture.scrollWheel(list, steps);
        EXPECT_EQ(wheels.count, std::abs(steps)) << "turns of the wheel that reached the list";
        fixture.waitUntil([&] { return !list->property("moving").toBool(); });
        fixture.settle();
        return list->property("contentY").toDouble();
    };
    const double opened = list->property("contentY").toDouble();
    const double down = turned(3);
    EXPECT_GT(down, opened) << "three turns down left the list where it was";
    const double up = turned(-2);
    EXPECT_LT(up, down) << "two turns up left the list where it was";
    EXPECT_TRUE(popup->property("visible").toBool()) << "the wheel closed the list";
    EXPECT_EQ(screen()->editor()->draft().championId, champion);
    EXPECT_EQ(picker->property("currentIndex").toInt(), entry);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, ChampionListWheel,
                         testing::Values(WheelWindow{"de", QSize(1024, 622)}, WheelWindow{"en", QSize(1600, 1000)}),
                         [](const testing::TestParamInfo<WheelWindow>& info) {
                             return std::string(info.param.locale) == "de" ? "GermanAt1024x622" : "EnglishAt1600x1000";
                         });

namespace {

class WheelOnTheBuilds : public EditorFromTheLibrary, public testing::WithParamInterface<int> {};

} // namespace

// The wheel over the build library's list of 30 builds, over the editor sheet of a new
// build and over its open champion list of the whole roster (German, 1024 × 622), one
// area a test: each moves a fixed distance a notch, five quick notches five times as far,
// and stands still after the last; the open list's notches leave the sheet behind it where
// it was.
TEST_P(WheelOnTheBuilds, ANotchMovesTheAreaAFixedDistance)
{
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, aWholeRosterOfChampions);
    for (int i = 0; i < 30; ++i)
        storeBuild(buildtests::build("wheel" + std::to_string(i), 103, 100 + i));
    loadCatalog();
    ASSERT_TRUE(load());
    QQuickItem* sheet = nullptr;
    const auto openEditor = [&]() -> QQuickItem* {
        QQuickItem* box = newBuildsChampionBox(168);
        sheet = box ? fixture.findByObjectName(QStringLiteral("buildEditorScroll")) : nullptr;
        return sheet;
    };
    const wheelnotches::Area areas[] = {
        {"the builds list", [&] { return fixture.findByObjectName(QStringLiteral("buildsLeagueTab")); }},
        {"the editor sheet", openEditor},
        {"the open champion list", [&] { return openedChampionList(newBuildsChampionBox(168)); }, {},
         [&] { return fixture.findByObjectName(QStringLiteral("buildEditorScroll")); }},
    };
    wheelnotches::turnTheWheel(fixture, areas[GetParam()]);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachArea, WheelOnTheBuilds, testing::Range(0, 3), [](const testing::TestParamInfo<int>& info) {
    return std::string(info.param == 0 ? "TheBuildsList" : info.param == 1 ? "TheEditorSheet" : "TheOpenChampionList");
});

namespace {

struct DragOnTheBuildsRow {
    int area;
    dragrelease::Release release;
};

class DragOnTheBuilds : public EditorFromTheLibrary, public testing::WithParamInterface<DragOnTheBuildsRow> {};

} // namespace

// A mouse drag over the build library's list of 30 builds, started on a build's
// "Bearbeiten", and over a new build's editor sheet, started on a stat shard's box
// (German, 1024 x 622), one area and one way of letting go a test: the content follows
// the pointer and stands where the button came up, released while moving or after a
// pause, and a click right after the drag back acts on that control (the editor opens,
// the box's list opens).
TEST_P(DragOnTheBuilds, TheAreaStopsWhereTheButtonComesUp)
{
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, aWholeRosterOfChampions);
    for (int i = 0; i < 30; ++i)
        storeBuild(buildtests::build("drag" + std::to_string(i), 103, 100 + i));
    loadCatalog();
    ASSERT_TRUE(load());
    QQuickItem* area = nullptr;
    QQuickItem* control = nullptr;
    const auto readyList = [&]() -> QQuickItem* {
        area = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
        control = fixture.findByObjectName(QStringLiteral("edit:drag15"));
        return dragrelease::placeAt(fixture, area, control, Qt::Vertical, 350) ? area : nullptr;
    };
    const auto readySheet = [&]() -> QQuickItem* {
        if (!newBuildsChampionBox(168))
            return nullptr;
        area = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        control = fixture.findByObjectName(QStringLiteral("buildEditorShard:0"));
        return dragrelease::placeAt(fixture, area, control, Qt::Vertical, 300) ? area : nullptr;
    };
    const auto onControl = [&](QQuickItem* scroll) {
        return scroll->mapFromItem(control, QPointF(control->width() / 2, control->height() / 2));
    };
    const dragrelease::Area areas[] = {
        {"the builds list", readyList, onControl, QPointF(0, -160),
         [&] { return dragrelease::clickActs(fixture, control, [&] { return screen()->isEditorPresented(); }); }},
        {"the editor sheet", readySheet, onControl, QPointF(0, -160),
         [&] {
             auto* popup = control->property("popup").value<QObject*>();
             return dragrelease::clickActs(fixture, control,
                                           [&] { return popup && popup->property("opened").toBool(); });
         }},
    };
    dragrelease::dragAndRelease(fixture, areas[GetParam().area], GetParam().release);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EachAreaAndRelease, DragOnTheBuilds,
    testing::Values(DragOnTheBuildsRow{0, dragrelease::Release::WhileMoving},
                    DragOnTheBuildsRow{0, dragrelease::Release::AfterAPause},
                    DragOnTheBuildsRow{1, dragrelease::Release::WhileMoving},
                    DragOnTheBuildsRow{1, dragrelease::Release::AfterAPause}),
    [](const testing::TestParamInfo<DragOnTheBuildsRow>& info) {
        return std::string(info.param.area == 0 ? "TheBuildsList" : "TheEditorSheet")
            + dragrelease::releaseName(info.param.release);
    });
