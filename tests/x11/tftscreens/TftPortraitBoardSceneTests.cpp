// The champion portrait and the board grid in real Qt Quick scenes on the test process's
// X server: they load without QML warnings and show their texts; in edit mode a portrait
// dragged onto another cell reports the placement, and the cell menu takes a unit off.
// Pictures and catalogs come from a loopback server that knows nothing (placeholders and
// failed pictures). With LUMAROK_SCENE_SHOTS set, the scenes are saved as PNGs.

#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/StaticFileServer.h"

using testsupport::QmlSceneFixture;

namespace {

class TftPortraitBoardScene : public testing::Test {
protected:
    TftPortraitBoardScene()
    {
        lumarok::tftscreens::registerTypes();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(server.baseUrl());
        vedaziv::StaticDataSettings::setDataDragonBaseURL(server.baseUrl());
    }
    ~TftPortraitBoardScene() override
    {
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL("");
        vedaziv::StaticDataSettings::setDataDragonBaseURL("");
    }

    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }

    testsupport::StaticFileServer server;
    QmlSceneFixture fixture;
};

const char* boardUnits = "[{ championKey: 'TFT17_Ahri', starLevel: 2, itemKeys: [], boardPosition: { row: 0, col: 0 } },"
                         " { championKey: 'TFT17_Zed', starLevel: 3,"
                         "   itemKeys: ['TFT_Item_BFSword', 'TFT_Item_ChainVest', 'TFT_Item_Spatula', 'TFT_Item_Tear'],"
                         "   boardPosition: { row: 1, col: 3 } },"
                         " { championKey: 'TFT17_Bench', starLevel: 1, itemKeys: [] }]";

} // namespace

TEST_F(TftPortraitBoardScene, PortraitsShowStarsNamesAndPlaceholder)
{
    ASSERT_TRUE(fixture.loadComponent(
        "import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
        "Rectangle { color: '#08081a'; width: 360; height: 160\n"
        " Row { x: 20; y: 20; spacing: 20\n"
        "  TftChampionHexPortrait { objectName: 'big'; size: 100; showStarBadge: true; showName: true; showsStroke: true;"
        "   unit: ({ championKey: 'TFT17_MissFortune', starLevel: 3 }) }\n"
        "  TftChampionHexPortrait { objectName: 'single'; size: 100; showStarBadge: true; showName: true;"
        "   unit: ({ championKey: 'Zed', starLevel: 1 }) }\n"
        "  TftChampionHexPortrait { objectName: 'small'; size: 30; showStarBadge: true; showName: true;"
        "   unit: ({ championKey: 'TFT17_Jax', starLevel: 2 }) }\n"
        " } }",
        QSize(360, 160)));
    fixture.settle();
    EXPECT_TRUE(shows(QString::fromUtf8("★★★")));
    EXPECT_TRUE(shows("Miss Fortune"));
    EXPECT_TRUE(shows("Zed"));
    EXPECT_TRUE(shows("Ze"));       // no picture source: the key's first two letters
    EXPECT_FALSE(shows(QString::fromUtf8("★"))); // one star: no badge
    EXPECT_TRUE(shows(QString::fromUtf8("★★")));

    auto* big = fixture.findByObjectName("big");
    ASSERT_NE(big, nullptr);
    EXPECT_DOUBLE_EQ(big->height(), 108);
    const auto fontOf = [&](QQuickItem* portrait, const char* name) {
        for (QQuickItem* child : portrait->findChildren<QQuickItem*>(name))
            return child->property("font").value<QFont>().pixelSize();
        return -1;
    };
    EXPECT_EQ(fontOf(big, "tftPortraitName"), 17);
    EXPECT_EQ(fontOf(fixture.findByObjectName("small"), "tftPortraitName"), 8);
    // The outline only where asked for; the picture is cut to the hexagon either way.
    const auto strokeShown = [&](const char* portrait) {
        return fixture.findByObjectName(portrait)->findChild<QQuickItem*>("tftPortraitStroke")->isVisible();
    };
    EXPECT_TRUE(strokeShown("big"));
    EXPECT_FALSE(strokeShown("single"));
    fixture.saveShot("tft-portraits.png");
}

TEST_F(TftPortraitBoardScene, EditableBoardPlacesDraggedUnitsAndClearsThroughTheMenu)
{
    ASSERT_TRUE(fixture.loadComponent(
        QByteArray("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                   "Rectangle { color: '#08081a'; width: 640; height: 420\n"
                   " property var placed: []\n property var removed: []\n"
                   " TftBoardGridFitView { objectName: 'fit'; anchors.fill: parent; anchors.margins: 10;"
                   "  editable: true; showChampionNames: true; showItems: true; units: ")
            + boardUnits
            + "\n  onUnitPlaced: (key, row, column) => parent.placed = parent.placed.concat([key + '@' + row + ':' + column])\n"
              "  onUnitRemoved: (key) => parent.removed = parent.removed.concat([key]) } }",
        QSize(640, 420)));
    fixture.settle();
    EXPECT_TRUE(shows("Ahri"));
    EXPECT_TRUE(shows("Zed"));
    EXPECT_FALSE(shows("Bench")); // no position: not on the board
    auto* fit = fixture.findByObjectName("fit");
    ASSERT_NE(fit, nullptr);
    EXPECT_NEAR(fit->property("fitCellSize").toDouble(), 64 * std::min(400 / (92.56 * 4 + 15), 620 / 520.88), 1e-6);
    fixture.saveShot("tft-board-edit.png");
    // The whole board lies in its frame: even rows start at its left edge, the shifted
    // odd rows end at its right edge.
    auto* board = fit->property("board").value<QQuickItem*>();
    ASSERT_NE(board, nullptr);
    const QRectF frame = QmlSceneFixture::sceneRect(board);
    EXPECT_NEAR(QmlSceneFixture::sceneRect(fixture.findByObjectName("tftBoardCell:0:0")).left(), frame.left(), 0.01);
    EXPECT_NEAR(QmlSceneFixture::sceneRect(fixture.findByObjectName("tftBoardCell:1:6")).right(), frame.right(), 0.01);
    EXPECT_NEAR(QmlSceneFixture::sceneRect(fixture.findByObjectName("tftBoardCell:1:0")).left()
                    - QmlSceneFixture::sceneRect(fixture.findByObjectName("tftBoardCell:0:0")).left(),
                0.42 * fit->property("fitCellSize").toDouble(), 0.01);

    // Drag Ahri's portrait onto the empty cell in row 2, column 4.
    auto* source = fixture.findByObjectName("tftBoardPortrait:0:0");
    auto* target = fixture.findByObjectName("tftBoardCell:2:4");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    const QPointF from(source->width() / 2, source->height() / 2);
    const QPointF to = QmlSceneFixture::sceneRect(target).center() - QmlSceneFixture::sceneRect(source).topLeft();
    fixture.drag(source, from, to, 12);
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("placed").toStringList().size() == 1; }));
    EXPECT_EQ(fixture.root()->property("placed").toStringList(), QStringList{"TFT17_Ahri@2:4"});
    // The grid draws what its units say: Ahri is still in its own cell.
    EXPECT_NE(fixture.findByObjectName("tftBoardPortrait:0:0"), nullptr);

    // The occupied cell's menu takes Zed off the board.
    fixture.rightClick(fixture.findByObjectName("tftBoardCell:1:3"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByText("Remove from board") != nullptr; }));
    fixture.saveShot("tft-board-menu.png");
    fixture.click(fixture.findByText("Remove from board"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("removed").toStringList().size() == 1; }));
    EXPECT_EQ(fixture.root()->property("removed").toStringList(), QStringList{"TFT17_Zed"});

    // An empty cell has no menu.
    fixture.rightClick(fixture.findByObjectName("tftBoardCell:3:0"));
    fixture.settle();
    EXPECT_EQ(fixture.findByText("Remove from board"), nullptr);
}

TEST_F(TftPortraitBoardScene, ReadOnlyBoardIgnoresGestures)
{
    ASSERT_TRUE(fixture.loadComponent(
        QByteArray("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                   "Rectangle { color: '#08081a'; width: 560; height: 360\n"
                   " property var placed: []\n"
                   " TftBoardGridFitView { anchors.fill: parent; showChampionNames: false; showItems: false; units: ")
            + boardUnits + "\n  onUnitPlaced: (key, row, column) => parent.placed = parent.placed.concat([key]) } }",
        QSize(560, 360)));
    fixture.settle();
    EXPECT_FALSE(shows("Ahri")); // names not asked for
    auto* source = fixture.findByObjectName("tftBoardPortrait:0:0");
    auto* target = fixture.findByObjectName("tftBoardCell:2:4");
    ASSERT_NE(source, nullptr);
    const QPointF to = QmlSceneFixture::sceneRect(target).center() - QmlSceneFixture::sceneRect(source).topLeft();
    fixture.drag(source, QPointF(source->width() / 2, source->height() / 2), to, 12);
    fixture.rightClick(fixture.findByObjectName("tftBoardCell:1:3"));
    fixture.settle();
    EXPECT_TRUE(fixture.root()->property("placed").toStringList().isEmpty());
    EXPECT_EQ(fixture.findByText("Remove from board"), nullptr);
    fixture.saveShot("tft-board-read-only.png");
}
