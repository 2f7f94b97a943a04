// The geometry of the TFT drawings as tables: the hexagon's points, the portrait's font
// sizes, the board at a cell size, the fit of the board into a space, and which unit a
// cell shows; and where a portrait takes its picture from.

#include <cmath>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tftscreens/TftBoardGridModel.h"
#include "app/tftscreens/TftChampionHexPortraitModel.h"
#include "app/tftscreens/TftScreenGeometry.h"
#include "app/tftscreens/TftUnitVariant.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;

namespace {

// Leaving out the position gives a unit with no boardPosition, which the tests use for a benched
// one. Fields not set here keep the snapshot's own defaults.
TftCompUnitSnapshot unit(std::string key, std::optional<TftBoardPosition> position = std::nullopt)
{
    TftCompUnitSnapshot value;
    value.championKey = std::move(key);
    value.boardPosition = position;
    return value;
}

} // namespace

TEST(TftScreenGeometry, HexagonPoints)
{
    // Points run clockwise from the top, at 6%, 50% and 94% of the width and 4%, 28%, 72% and 96%
    // of the height. For 64 x 69.12 the upper right point is 64 * 0.94 = 60.16 and 69.12 * 0.28 =
    // 19.3536. The order is part of the expectation, since points are compared by index, and a
    // zero size collapses all six onto the origin.
    const struct {
        QSizeF size;
        std::array<QPointF, 6> points;
    } cases[] = {
        {{100, 108}, {QPointF(50, 4.32), QPointF(94, 30.24), QPointF(94, 77.76), QPointF(50, 103.68), QPointF(6, 77.76),
                      QPointF(6, 30.24)}},
        {{64, 69.12}, {QPointF(32, 2.7648), QPointF(60.16, 19.3536), QPointF(60.16, 49.7664), QPointF(32, 66.3552),
                       QPointF(3.84, 49.7664), QPointF(3.84, 19.3536)}},
        {{0, 0}, {QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), QPointF(0, 0)}},
    };
    for (const auto& c : cases) {
        const auto points = tftHexagonPoints(c.size);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x(), c.points[i].x(), 1e-9) << c.size.width() << " point " << i;
            EXPECT_NEAR(points[i].y(), c.points[i].y(), 1e-9) << c.size.width() << " point " << i;
        }
    }
}

TEST(TftScreenGeometry, PortraitFontsHaveFloors)
{
    // The badge follows 16% of the size with a floor of 7, the name 17% with a floor of 8, and the
    // height is 1.08 times the size without a floor. Size 43.75 is where the badge meets its floor
    // (43.75 * 0.16 = 7), while the name would be 7.4375 there and is still raised to 8.
    const struct {
        double size, badge, name, height;
    } cases[] = {{30, 7, 8, 32.4}, {43.75, 7, 8, 47.25}, {50, 8, 8.5, 54}, {100, 16, 17, 108}};
    for (const auto& c : cases) {
        const auto metrics = tftPortraitMetrics(c.size);
        EXPECT_DOUBLE_EQ(metrics.badgeFontSize, c.badge) << c.size;
        EXPECT_DOUBLE_EQ(metrics.nameFontSize, c.name) << c.size;
        EXPECT_DOUBLE_EQ(metrics.height, c.height) << c.size;
    }
}

TEST(TftScreenGeometry, BoardAtCellSize64)
{
    const auto board = tftBoardMetrics(64);
    EXPECT_NEAR(board.frameWidth, 520.88, 1e-9);
    // Seven cells of 68 and six gaps of 3 give 494. The frame adds the odd row shift of 26.88,
    // which is 0.42 of the cell size.
    EXPECT_NEAR(board.rowWidth, 494, 1e-9);
    EXPECT_NEAR(board.cellWidth, 68, 1e-9);
    EXPECT_NEAR(board.oddRowShift, 26.88, 1e-9);
    EXPECT_NEAR(board.frameWidth - board.rowWidth, board.oddRowShift, 1e-9); // odd rows end at the frame's edge
    // At this size a line of names adds 12.8 to a cell whether or not it has items. Items add
    // 10.56 to the cell but only 8.64 to the picture, so the two heights differ by 1.92 once items
    // are drawn without names.
    const struct {
        bool items, names;
        double cell, picture;
    } cells[] = {
        {true, true, 92.48, 77.76}, {false, true, 81.92, 69.12}, {true, false, 79.68, 77.76}, {false, false, 69.12, 69.12}};
    for (const auto& c : cells) {
        EXPECT_NEAR(board.cellHeight(c.items, c.names), c.cell, 1e-9) << c.items << c.names;
        EXPECT_NEAR(board.pictureHeight(c.items), c.picture, 1e-9) << c.items;
    }
    EXPECT_NEAR(board.itemIconSide, 16.64, 1e-9);
    EXPECT_NEAR(board.itemSpacing, 2.56, 1e-9);
    EXPECT_NEAR(board.nameFontSize, 9.6, 1e-9);
    EXPECT_NEAR(board.nameWidth, 74, 1e-9);

    // Small cells keep the floors of the icons, the spacing, the names and their line.
    const auto small = tftBoardMetrics(20);
    // In proportion to size 64 the icon side would be 20 * 0.26 = 5.2, the spacing 0.8 and the
    // name font 3, so all three land on their floors.
    EXPECT_DOUBLE_EQ(small.itemIconSide, 14);
    EXPECT_DOUBLE_EQ(small.itemSpacing, 1);
    EXPECT_DOUBLE_EQ(small.nameFontSize, 7);
    // 21.6 is the plain picture height, 20 * 1.08. The item part is taken from the floored icon
    // side of 14, and 11 is the floor of the name line.
    EXPECT_NEAR(small.cellHeight(true, true), 21.6 + 14 * 0.55 + 11, 1e-9);
}

TEST(TftScreenGeometry, FitCellSize)
{
    // The result is the smaller of the width fit and the height fit, each scaled from the board at
    // 64, so a side of 100000 takes itself out of the decision. Width 1041.76 is twice 520.88 and
    // gives 128. In height, a plain row counts 71.12, names add 12.8 and items 8.64, and 15 is
    // added once for the four rows: 200 / 299.48 * 64 is about 42.7, and with items and names 200
    // / 385.24 * 64 is about 33.2.
    const struct {
        double width, height;
        bool items, names;
        double cellSize;
    } cases[] = {
        {1041.76, 100000, false, false, 128},                         // the width decides
        {100000, 200, false, false, 64 * 200 / (71.12 * 4 + 15)},     // the height decides
        {100000, 200, true, true, 64 * 200 / (92.56 * 4 + 15)},       // items and names make rows taller
        {100000, 200, false, true, 64 * 200 / (83.92 * 4 + 15)},
        {520.88, 100000, true, true, 64},
        {0, 500, false, false, 64},                                   // a zero side keeps the reference
        {500, 0, true, true, 64},
        {-3, -3, false, false, 64},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(tftBoardFitCellSize(c.width, c.height, c.items, c.names), c.cellSize, 1e-9)
            << c.width << " x " << c.height << " items " << c.items << " names " << c.names;
}

TEST(TftScreenGeometry, CellOccupancy)
{
    // The expected indexes below are positions in this list, so the order matters: "First" at 1
    // wins its cell over "Second" at 2 because it comes earlier. Valid rows are 0 to 3 and columns
    // 0 to 6, which makes "Corner" the last cell on the board.
    const std::vector<TftCompUnitSnapshot> units{
        unit("Bench"),
        unit("First", TftBoardPosition{1, 2}),
        unit("Second", TftBoardPosition{1, 2}), // same cell: drawn nowhere
        unit("Corner", TftBoardPosition{3, 6}),
        unit("Below", TftBoardPosition{4, 0}),  // outside the board
        unit("Right", TftBoardPosition{0, 7}),
        unit("Negative", TftBoardPosition{-1, 0}),
    };
    const struct {
        int row, column;
        std::optional<std::size_t> index;
    } cases[] = {{1, 2, 1}, {3, 6, 3}, {0, 0, std::nullopt}, {2, 2, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(tftBoardUnitIndexAt(units, c.row, c.column), c.index) << c.row << ":" << c.column;

    // The model's cells: each unit at most once, the out-of-board ones nowhere.
    testsupport::TemporaryFolder folder;
    TftChampionIconCatalog champions(QString::fromStdString((folder.path() / "champions.json").string()));
    TftBoardGridModel model(&champions);
    model.setShowChampionNames(true);
    model.setShowItems(true);
    auto withItems = units;
    // Five items on one unit check the cap: the cell is expected to carry three icon addresses.
    withItems[3].itemKeys = {"TFT_Item_A", "TFT_Item_B", "TFT_Item_C", "TFT_Item_D", "TFT_Item_E"};
    withItems[1].itemKeys = {};
    model.setUnits(tftscreens::unitsToVariant(withItems));
    QStringList drawn;
    int cells = 0;
    for (const QVariant& row : model.rows()) {
        for (const QVariant& cellValue : row.toList()) {
            const QVariantMap cell = cellValue.toMap();
            ++cells;
            // The height is decided per cell, not per row. A cell without items keeps the height
            // of a picture with a name, 81.92, even beside one that has items. The numbers are
            // those of cell size 64, which the model uses without being told.
            EXPECT_NEAR(cell.value("cellHeight").toDouble(), cell.value("hasItems").toBool() ? 92.48 : 81.92, 1e-9);
            if (cell.value("hasUnit").toBool())
                drawn.append(cell.value("championKey").toString() + "@" + cell.value("row").toString() + ":"
                             + cell.value("column").toString() + " " + cell.value("nameText").toString() + " "
                             + QString::number(cell.value("itemIconURLs").toStringList().size()));
        }
    }
    // Four rows of seven, so empty cells are part of the model's rows too.
    EXPECT_EQ(cells, 28);
    // The list follows row order, then column order. "Second", the bench and the three units
    // outside the board must not appear.
    EXPECT_EQ(drawn, QStringList({"First@1:2 First 0", "Corner@3:6 Corner 3"}));

    // Items while items are hidden: none drawn and the plain height.
    model.setShowItems(false);
    // The unit at 3:6 still holds its five item keys here; only the switch has changed. Names stay
    // on, so the plain height includes their line.
    const QVariantMap corner = model.rows().at(3).toList().at(6).toMap();
    EXPECT_FALSE(corner.value("hasItems").toBool());
    EXPECT_NEAR(corner.value("cellHeight").toDouble(), 81.92, 1e-9);
}

TEST(TftScreenGeometry, UnitMapsRoundTrip)
{
    TftCompUnitSnapshot value = unit("TFT17_Ahri", TftBoardPosition{2, 5});
    value.starLevel = 3;
    // The repeated key checks that duplicates and their order survive the trip through the
    // variant.
    value.itemKeys = {"A", "A", "B"};
    value.championIconURL = "https://example.test/ahri.png";
    value.itemIconURLs = {"https://example.test/a.png"};
    EXPECT_EQ(tftscreens::unitFromVariant(tftscreens::unitToVariant(value)), value);
    // A missing position must come back as missing. If it came back as 0:0, a benched unit would
    // turn up in the board's first cell.
    const TftCompUnitSnapshot bench = unit("Bench");
    EXPECT_EQ(tftscreens::unitFromVariant(tftscreens::unitToVariant(bench)), bench);
    // What QML hands in: doubles for numbers.
    const QVariantMap fromQml{{"championKey", "Zed"},
                              {"starLevel", 2.0},
                              {"boardPosition", QVariantMap{{"row", 1.0}, {"col", 4.0}}}};
    // The position map names its column "col", unlike the cells of the board model, which use
    // "column".
    const auto read = tftscreens::unitFromVariant(fromQml);
    EXPECT_EQ(read.starLevel, 2);
    EXPECT_EQ(read.boardPosition, (TftBoardPosition{1, 4}));
}

namespace {

// Builds a snapshot with a single champion, id 103, reachable by the key "Ahri". Only the version
// differs between calls, so a test can load new data while the champion stays the same.
vedaziv::RiotDataDragonSnapshot dataDragon(std::string version)
{
    vedaziv::RiotDataDragonSnapshot value;
    value.version = std::move(version);
    value.championIndex.keysByID = {{103, "Ahri"}};
    value.championIndex.namesByID = {{103, "Ahri"}};
    value.championIndex.aliasesByNormalizedName = {{"ahri", "Ahri"}};
    return value;
}

class TftPortraitPictureTest : public testing::Test {
protected:
    // Publishes a new snapshot through the catalog and returns once its callback has run. Waiting
    // for the runner ends the background work, and processing events then delivers what was queued
    // for this thread; without that second step done could still be false. The callback holds done
    // by reference, so it has to run before this method returns.
    void loadDataDragon(std::string version)
    {
        next = dataDragon(std::move(version));
        bool done = false;
        assets.load([&] { done = true; });
        runner.waitForDone();
        QCoreApplication::processEvents();
        ASSERT_TRUE(done);
    }

    // The member order matters: the catalog takes the runner and a loader that reads next, so both
    // are declared before it and destroyed after it.
    BackgroundRunner runner{1};
    vedaziv::RiotDataDragonSnapshot next = dataDragon("14.1.1");
    // The loader returns a copy of next at the time it runs, so next must be set before load is
    // called.
    LeagueItemPriceCatalog assets{[this](const vedaziv::CancelToken&) { return next; }, runner};
    testsupport::TemporaryFolder folder;
    TftChampionIconCatalog champions{QString::fromStdString((folder.path() / "champions.json").string())};
};

} // namespace

TEST_F(TftPortraitPictureTest, SourceTable)
{
    using Source = TftPortraitPicture::Source;
    // The two keys separate the sources: the mirror knows "TFT17_Ahri" but not the bare "Ahri", so
    // a picture for "Ahri" can only come from the unit's own address or from Data Dragon.
    const QString mirrorAhri = champions.iconURL("TFT17_Ahri").toString();
    ASSERT_FALSE(mirrorAhri.isEmpty());
    EXPECT_TRUE(champions.iconURL("Ahri").isEmpty());

    const auto pictureOf = [&](const std::string& key, std::optional<std::string> address) {
        TftCompUnitSnapshot value = unit(key);
        value.championIconURL = std::move(address);
        return tftPortraitPicture(value, champions, &assets);
    };
    // Without Data Dragon data a key the mirror does not know has no picture.
    EXPECT_EQ(pictureOf("Ahri", std::nullopt).source, Source::placeholder);
    loadDataDragon("14.1.1");
    const QString ddragonAhri = assets.championIconURL(103).toString();
    ASSERT_FALSE(ddragonAhri.isEmpty());

    // Sources are tried in the order unit address, champion catalog, Data Dragon, placeholder. An
    // address that is empty, malformed or not a web address counts as absent, and the search goes
    // on: "TFT17_Ahri" with a file address falls to the mirror, and "Ahri" with a space in the
    // host falls past the mirror to Data Dragon. "Nobody" is known to neither and ends with an
    // empty URL.
    const struct {
        std::string key;
        std::optional<std::string> address;
        Source source;
        QString url;
    } cases[] = {
        {"TFT17_Ahri", "https://cdn.example.test/ahri.png", Source::unitAddress, "https://cdn.example.test/ahri.png"},
        {"TFT17_Ahri", "not a url", Source::championCatalog, mirrorAhri},
        {"TFT17_Ahri", "", Source::championCatalog, mirrorAhri},
        {"TFT17_Ahri", "file:///etc/passwd", Source::championCatalog, mirrorAhri},
        {"TFT17_Ahri", std::nullopt, Source::championCatalog, mirrorAhri},
        {"Ahri", "https://bad host/x.png", Source::dataDragon, ddragonAhri},
        {"Ahri", std::nullopt, Source::dataDragon, ddragonAhri},
        {"Nobody", "::", Source::placeholder, ""},
    };
    for (const auto& c : cases) {
        const auto picture = pictureOf(c.key, c.address);
        EXPECT_EQ(picture.source, c.source) << c.key << " " << c.address.value_or("<none>");
        EXPECT_EQ(picture.url.toString(), c.url) << c.key << " " << c.address.value_or("<none>");
    }
    // The placeholder shows the first two characters of the key.
    EXPECT_EQ(tftPortraitPlaceholderText("Nobody"), "No");
    EXPECT_EQ(tftStarText(1), QString::fromUtf8("★"));
    EXPECT_EQ(tftStarText(3), QString::fromUtf8("★★★"));
    // Zero stars give an empty text, not a single star.
    EXPECT_EQ(tftStarText(0), "");
}

// The identity joins a revision and the picture's URL. Data Dragon pictures carry the catalog's
// content revision, the others a fixed 0, so loading new data changes the identity of the first
// kind alone.
TEST_F(TftPortraitPictureTest, ANewRevisionReloadsOnlyADataDragonPicture)
{
    loadDataDragon("14.1.1");
    TftChampionHexPortraitModel fromDataDragon(&champions);
    fromDataDragon.setAssetsObject(&assets);
    fromDataDragon.setUnit(tftscreens::unitToVariant(unit("Ahri")));
    TftChampionHexPortraitModel fromMirror(&champions);
    fromMirror.setAssetsObject(&assets);
    fromMirror.setUnit(tftscreens::unitToVariant(unit("TFT17_Ahri")));
    // The key is one that Data Dragon also knows, which shows that the unit's own address wins and
    // keeps the picture independent of the catalog's revision.
    TftCompUnitSnapshot own = unit("Ahri");
    own.championIconURL = "https://cdn.example.test/ahri.png";
    TftChampionHexPortraitModel fromOwnAddress(&champions);
    fromOwnAddress.setAssetsObject(&assets);
    fromOwnAddress.setUnit(tftscreens::unitToVariant(own));

    const QString dataDragonBefore = fromDataDragon.pictureIdentity();
    const QString mirrorBefore = fromMirror.pictureIdentity();
    const QString ownBefore = fromOwnAddress.pictureIdentity();
    EXPECT_TRUE(dataDragonBefore.startsWith(QString::number(assets.visualContentRevision()) + "-https://"));
    EXPECT_TRUE(mirrorBefore.startsWith("0-https://"));
    EXPECT_EQ(ownBefore, "0-https://cdn.example.test/ahri.png");

    // Connected only after the portrait is set up, so the counter sees nothing but signals caused
    // by the reload.
    int mirrorChanges = 0;
    QObject::connect(&fromMirror, &TftChampionHexPortraitModel::pictureChanged, [&] { ++mirrorChanges; });
    loadDataDragon("14.2.1");
    EXPECT_NE(fromDataDragon.pictureIdentity(), dataDragonBefore);
    EXPECT_EQ(fromDataDragon.pictureRevision(), assets.visualContentRevision());
    EXPECT_EQ(fromMirror.pictureIdentity(), mirrorBefore);
    EXPECT_EQ(fromOwnAddress.pictureIdentity(), ownBefore);
    // An equal identity alone would not show this: the mirror portrait must not even announce a
    // change when the catalog it is attached to reloads.
    EXPECT_EQ(mirrorChanges, 0);
}
