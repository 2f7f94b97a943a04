// The overlay's TFT composition widget in a real Qt Quick scene: its empty state, the
// compact card with board and traits, the arrows stepping the coordinator's composition,
// and the detail view's tabs under the pointer. Catalogs and pictures come from a
// loopback server that knows nothing.

#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"
#include "app/tft/TftItemCatalog.h"
#include "app/widgets/OverlayCanvasModel.h"
#include "app/widgets/OverlayWidgetTypes.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/WideTexts.h"
#include "tests/x11/OtherButtons.h"
#include "tests/x11/SceneTexts.h"
#include "tests/x11/widgets/OverlayCardTexts.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

class TftWidgetScene : public tfttest::SyncFixture {
protected:
    TftWidgetScene()
    {
        widgets::registerTypes();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl());
        coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(true), itemCatalog, &tftItems, &champions});
        coordinator->startUp();
        scene.engine().rootContext()->setContextProperty(QStringLiteral("testTftCoordinator"), coordinator.get());
    }
    ~TftWidgetScene() override { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(""); }

    bool load(int width = 420, int height = 300)
    {
        const QByteArray size = QByteArray::number(width) + "; height: " + QByteArray::number(height);
        return scene.loadComponent("import QtQuick\nimport \"qrc:/qml/widgets\"\n"
                                   "Item { width: 480; height: 360\n"
                                   " QtObject { id: env; property real glassOpacity: 0.9; property var hub: null;"
                                   "  property var tftCoordinator: testTftCoordinator; property bool interactHeld: false }\n"
                                   " OverlayTftCompWidgetView { objectName: 'tftWidget'; x: 20; y: 20; width: "
                                       + size + "; environment: env } }",
                                   QSize(480, 360));
    }

    bool shows(const QString& text) const { return scene.visibleTexts().contains(text); }

    static TftCompSnapshot composition(const std::string& id)
    {
        auto value = tfttest::comp(id, "Comp " + id);
        value.setVersion = "TFTSet17";
        value.traits = {{std::nullopt, "Duelist"}, {std::nullopt, "Mage"}};
        value.notes = "Roll at 6 for " + id;
        for (int i = 0; i < 3; ++i) {
            TftCompUnitSnapshot unit;
            unit.championKey = "TFT17_Hero" + std::to_string(i);
            unit.starLevel = 2;
            unit.boardPosition = TftBoardPosition{i, i + 1};
            if (i == 0)
                unit.itemKeys = {"TFT_Item_BFSword"};
            value.units.push_back(unit);
        }
        return value;
    }

    testsupport::StaticFileServer mirror;
    TftItemCatalog tftItems{QString::fromStdString((folder.path() / "items.json").string()), nullptr, &runner};
    TftChampionIconCatalog champions{QString::fromStdString((folder.path() / "champions.json").string()), nullptr,
                                     &runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    QmlSceneFixture scene;
};

} // namespace

TEST_F(TftWidgetScene, EmptyStateWithoutAnActiveComposition)
{
    ASSERT_TRUE(load());
    EXPECT_TRUE(shows("No comp active"));
    EXPECT_TRUE(shows("Activate a comp in the TFT library to see it here."));
    scene.saveShot("overlay-tft-empty.png");
}

TEST_F(TftWidgetScene, TheArrowStepsTheCompositionAndTheDetailShowsTabs)
{
    coordinator->setLibrary({composition("A"), composition("B")});
    coordinator->setActiveCompId("A");
    ASSERT_TRUE(load());
    // Compact: title, set, position, hint, board and traits.
    EXPECT_TRUE(shows("Comp A"));
    EXPECT_TRUE(shows("TFTSet17"));
    EXPECT_TRUE(shows("1/2"));
    EXPECT_TRUE(shows("Hover or hold the interact key for details"));
    EXPECT_TRUE(shows(QString::fromUtf8("Duelist · Mage")));
    EXPECT_NE(scene.findByObjectName("overlayTftBoard"), nullptr);
    EXPECT_TRUE(shows("Hero1")); // a board name
    scene.saveShot("overlay-tft-compact.png");

    scene.click(scene.findByObjectName("overlayTftNext"));
    ASSERT_TRUE(scene.waitUntil([&] { return coordinator->activeCompId() == std::optional<std::string>("B"); }));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Comp B") && shows("2/2"); }));

    // The pointer is over the widget: the detail view with its tabs.
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Notes"); }));
    EXPECT_FALSE(shows("Hover or hold the interact key for details"));
    EXPECT_TRUE(shows("Comp"));
    EXPECT_TRUE(shows("B.F. Sword"));  // the first unit's item line
    EXPECT_TRUE(shows("No items"));    // a unit without items
    scene.saveShot("overlay-tft-detail.png");
    scene.click(scene.findByObjectName("tab:Notes"));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Roll at 6 for B"); }));
    scene.click(scene.findByObjectName("tab:Augments"));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("No augments"); }));
    scene.click(scene.findByObjectName("tab:Board"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("overlayTftBoard") != nullptr; }));
    scene.click(scene.findByObjectName("overlayTftPrevious"));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Comp A") && shows("1/2"); }));
    scene.saveShot("overlay-tft-board-tab.png");

    // Away from the widget: compact again.
    scene.moveTo(scene.rootItem(), QPointF(470, 350));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Hover or hold the interact key for details"); }));
}

// The widget's previous and next buttons and its tabs step by the left button only: a
// right or middle click or double click, or a press released elsewhere, leaves the active
// composition and the tab as they were; a left click steps.
TEST_F(TftWidgetScene, OnlyTheLeftButtonStepsTheCompositionOrTheTab)
{
    coordinator->setLibrary({composition("A"), composition("B"), composition("C")});
    coordinator->setActiveCompId("B");
    ASSERT_TRUE(load());
    // The pointer over the widget: the detail view with its tabs.
    scene.moveTo(scene.findByObjectName("tftWidget"), QPointF(200, 100));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Notes"); }));
    int steps = 0;
    QObject::connect(coordinator.get(), &TftCompImportCoordinator::activeCompIdChanged, &scene.engine(),
                     [&] { ++steps; });
    const auto state = [&] {
        return coordinator->activeCompId().value_or("none") + ", " + std::to_string(steps) + " steps, "
            + (shows("Roll at 6 for B") ? "notes" : "board");
    };
    // Away from every control, still over the widget (which keeps the detail view): its
    // title.
    QQuickItem* title = scene.findByText(QStringLiteral("Comp B"));
    ASSERT_NE(title, nullptr);
    const QPointF elsewhere = QmlSceneFixture::sceneRect(title).center();
    for (const char* name : {"overlayTftPrevious", "overlayTftNext", "tab:Notes"}) {
        SCOPED_TRACE(name);
        scene.moveTo(title, QPointF(title->width() / 2, title->height() / 2));
        ASSERT_TRUE(scene.waitUntil([&] { return shows("Notes"); }));
        const otherbuttons::Target target{[&] { return scene.findByObjectName(QString::fromLatin1(name)); }, state};
        ASSERT_NE(target.control(), nullptr) << scene.visibleTexts().join(" | ").toStdString();
        EXPECT_EQ(otherbuttons::actingWays(scene, target, elsewhere), std::vector<std::string>());
    }
    scene.pausePastADoubleClick();
    scene.click(scene.findByObjectName("overlayTftNext"));
    EXPECT_TRUE(scene.waitUntil([&] { return coordinator->activeCompId() == std::optional<std::string>("C"); }));
    EXPECT_EQ(steps, 1);
    scene.click(scene.findByObjectName("tab:Notes"));
    EXPECT_TRUE(scene.waitUntil([&] { return shows("Roll at 6 for C"); }));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

// A composition stored with a note of a mebibyte shows the note's first part in the
// notes tab, laid out at once.
TEST_F(TftWidgetScene, ALongStoredNoteShowsItsFirstPart)
{
    auto comp = composition("A");
    while (comp.notes.size() < 1024 * 1024)
        comp.notes += " word";
    coordinator->setLibrary({comp});
    coordinator->setActiveCompId("A");
    ASSERT_TRUE(load());
    scene.moveTo(scene.findByObjectName("tftWidget"), QPointF(200, 150));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tab:Notes") != nullptr; }));
    scene.click(scene.findByObjectName("tab:Notes"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("overlayTftNotes") != nullptr; }));
    const QString shown = scene.findByObjectName("overlayTftNotes")->property("text").toString();
    EXPECT_EQ(shown.size(), static_cast<qsizetype>(tftCompNotesLimit));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Roll at 6 for A word")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
    scene.saveShot("overlay-tft-long-note.png");
}

// A composition stored before the bounds, with a champion, an item and an augment key of
// 500,000 characters and 50,000 augments: every tab of the detail view opens with no text
// holding more of a key than the bound, and the augments tab shows the first ones only.
TEST_F(TftWidgetScene, KeysAndAugmentsStoredPastTheirBoundsShowTheirFirstPart)
{
    const std::size_t longKey = 500'000;
    auto comp = composition("A");
    comp.units.front().championKey = std::string(longKey, 'K');
    comp.units.front().itemKeys = {std::string(longKey, 'i')};
    comp.augmentKeys.assign(50'000, "TFT_Augment_Pandora");
    comp.augmentKeys.front() = std::string(longKey, 'a');
    comp.setVersion = std::string(longKey, 'S');
    coordinator->setLibrary({comp});
    coordinator->setActiveCompId("A");
    ASSERT_TRUE(load());
    const auto texts = [&] { return scenetexts::allTexts(scene.rootItem()); };
    const auto bounded = [&](const char* tab) {
        SCOPED_TRACE(tab);
        for (const auto& text : texts())
            EXPECT_LE(text.size(), static_cast<qsizetype>(tftCompKeyLimit)) << text.left(40).toStdString();
    };
    const auto cut = [](char16_t c) {
        return QString(static_cast<qsizetype>(tftCompKeyLimit) - 1, c) + QStringLiteral("…");
    };
    EXPECT_TRUE(shows(cut(u'S'))) << "the set version's first part";
    bounded("compact");
    scene.moveTo(scene.findByObjectName("tftWidget"), QPointF(200, 150));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tab:Augments") != nullptr; }));
    EXPECT_TRUE(texts().contains(cut(u'K'))) << "the unit's name's first part";
    bounded("comp");
    for (const char* tab : {"tab:Items", "tab:Board", "tab:Augments"}) {
        scene.click(scene.findByObjectName(tab));
        scene.settle();
        bounded(tab);
        if (std::string_view(tab) == "tab:Items")
            EXPECT_TRUE(texts().contains(cut(u'i'))) << "the item's first part";
    }
    ASSERT_TRUE(scene.waitUntil([&] { return texts().contains(cut(u'a')); })) << "the first augment's first part";
    EXPECT_EQ(texts().count(QStringLiteral("Pandora")), static_cast<qsizetype>(tftCompAugmentLimit) - 1)
        << "the augments up to the bound";
    scene.saveShot("overlay-tft-long-keys.png");
}

// The panel at the least size of its kind, in the container the canvas builds (the real
// size limits), in English and German: empty, compact and in detail (the hold key held),
// in play and in edit mode. Every text is painted whole inside its box, its tile and the
// card's padding, and in edit mode none lies under a handle.
TEST_F(TftWidgetScene, AtTheLeastSizeOfItsKindEveryTextFitsItsBox)
{
    const auto least = OverlayCanvasModel::clampedSize(OverlayWidgetKind::tftCompPanel, 0, 0);
    ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport Lumarok.Widgets 1.0\nimport \"qrc:/qml/widgets\"\n"
                                    "Item { width: 900; height: 700\n"
                                    " OverlayCanvasModel { id: rules }\n"
                                    " QtObject { id: env; objectName: 'environment'\n"
                                    "  property real glassOpacity: 0.9; property var hub: null; property var clock: null\n"
                                    "  property var tftCoordinator: testTftCoordinator\n"
                                    "  property bool interactHeld: false; property bool editing: false\n"
                                    "  function clampedSize(kind, w, h) { return rules.clampedSize(kind, w, h) }\n"
                                    "  function acceptsHits(kind) { return editing || interactHeld }\n"
                                    "  function moveWidget(id, x, y) {}\n"
                                    "  function resizeWidget(id, w, h) {} }\n"
                                    " OverlayWidgetContainerView { objectName: 'tftCard'; environment: env;"
                                    "  kind: 'tftCompPanel'; layoutId: 'tft'; originX: 40; originY: 40;"
                                    "  layoutWidth: 0; layoutHeight: 0 } }",
                                    QSize(900, 700)));
    auto* card = scene.findByObjectName("tftCard");
    ASSERT_NE(card, nullptr);
    auto* environment = card->property("environment").value<QObject*>();
    ASSERT_NE(environment, nullptr);
    // Away from the card: the pointer does not open the detail view.
    scene.moveTo(scene.rootItem(), QPointF(880, 680));
    for (const bool active : {false, true}) {
        if (active) {
            coordinator->setLibrary({composition("A"), composition("B")});
            coordinator->setActiveCompId("A");
        }
        for (const QString language : {QStringLiteral("en"), QStringLiteral("de")}) {
            scene.setLocale(language);
            for (const bool detail : {false, true}) {
                if (detail && !active)
                    continue;
                environment->setProperty("interactHeld", detail);
                for (const bool editing : {false, true}) {
                    environment->setProperty("editing", editing);
                    scene.settle();
                    const std::string state = std::string(active ? (detail ? "detail" : "compact") : "empty") + " " +
                                              language.toStdString() + (editing ? " edit mode" : " play mode");
                    SCOPED_TRACE(state);
                    ASSERT_TRUE(scene.waitUntil([&] {
                        auto* model = card->findChild<QObject*>(QStringLiteral("overlayTftCompModel"));
                        return model && model->property("viewKind").toString() ==
                                            (active ? (detail ? "detail" : "compact") : "empty");
                    })) << "the view never showed";
                    EXPECT_EQ(QmlSceneFixture::sceneRect(card).size(), least);
                    for (const QString& problem : overlaycards::textsOutsideTheirBoxes(card))
                        ADD_FAILURE() << problem.toStdString();
                    for (const QString& problem : overlaycards::textsUnderHandles(card))
                        ADD_FAILURE() << problem.toStdString();
                    scene.saveShot(QString::fromStdString("overlay-tft-least-size-" + state + ".png")
                                       .replace(QLatin1Char(' '), QLatin1Char('-')));
                }
            }
        }
    }
}

namespace {

class TftWidgetWideTextScene : public TftWidgetScene, public testing::WithParamInterface<testsupport::WideTextKind> {};

} // namespace

// The panel at its usual size in a 1024 x 622 window, in German, over a composition whose
// name, set version, traits, augments and units' champion and item keys stand at their
// bounds in wide characters: compact and on every tab of the detail view, no text paints
// past its box or its holder (the board's names only into the spacing beside their cells)
// and every button lies inside the window.
TEST_P(TftWidgetWideTextScene, EveryTextAtItsBoundStaysInsideThePanel)
{
    const auto kind = GetParam();
    const auto key = testsupport::wideText(kind, tftCompKeyLimit);
    auto comp = composition("A");
    comp.name = testsupport::wideText(kind, tftCompNameLimit);
    comp.setVersion = key;
    comp.traits = {{std::nullopt, testsupport::wideText(kind, tftTraitNameLimit)}};
    comp.augmentKeys = {key, key};
    for (std::size_t i = 0; i < comp.units.size(); ++i) {
        comp.units[i].championKey = testsupport::wideText(kind, tftCompKeyLimit - 1) + std::to_string(i);
        comp.units[i].itemKeys = {key, key, key};
        comp.units[i].boardPosition = TftBoardPosition{static_cast<std::int64_t>(i), i % 2 == 0 ? 0 : 6};
    }
    coordinator->setLibrary({comp, composition("B")});
    coordinator->setActiveCompId("A");
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport \"qrc:/qml/widgets\"\n"
                                    "Item { width: 1024; height: 622\n"
                                    " QtObject { id: env; objectName: 'environment'; property real glassOpacity: 0.9;"
                                    "  property var hub: null; property var tftCoordinator: testTftCoordinator;"
                                    "  property bool interactHeld: false }\n"
                                    " OverlayTftCompWidgetView { objectName: 'tftWidget'; x: 300; y: 160; width: 420;"
                                    "  height: 300; environment: env } }",
                                    QSize(1024, 622)));
    const QStringList spills{QStringLiteral("tftBoardName:")};
    const auto expectInside = [&](const QString& state) {
        SCOPED_TRACE(state.toStdString());
        scene.settle();
        EXPECT_TRUE(QmlSceneFixture::partsPastTheirEdges(scene.rootItem(), spills).isEmpty())
        << QmlSceneFixture::partsPastTheirEdges(scene.rootItem(), spills).join(QLatin1Char('\n')).toStdString();
        scene.saveShot(QStringLiteral("overlay-tft-wide-%1-%2.png")
                           .arg(QString::fromStdString(testsupport::wideTextKindName(kind)), state));
    };
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("overlayTftSetVersion") != nullptr; }));
    expectInside(QStringLiteral("compact"));
    auto* environment = scene.root()->findChild<QObject*>(QStringLiteral("environment"));
    ASSERT_NE(environment, nullptr);
    environment->setProperty("interactHeld", true);
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tab:Items") != nullptr; }));
    expectInside(QStringLiteral("comp"));
    for (const char* tab : {"tab:Items", "tab:Augments", "tab:Brett"}) {
        scene.click(scene.findByObjectName(tab));
        expectInside(QString::fromLatin1(tab).mid(4));
    }
}

INSTANTIATE_TEST_SUITE_P(WideTexts, TftWidgetWideTextScene, testing::ValuesIn(testsupport::wideTextKinds()),
                         [](const auto& info) { return testsupport::wideTextKindName(info.param); });
