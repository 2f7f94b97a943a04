/*
 * Checks the icon grids that stand for a camp's minimap icon and the score bestTemplateScore gives
 * them. The first tests pin the cell counts of the source grids and their scaled copies, then
 * which copies fit a given window. The others draw a template or a plain colour into a picture,
 * turn it into a pixel buffer and compare the best score found in a window round the centre.
 * Expected scores depend on the drawing helpers using the same cells and colours as the scorer.
 */
#include <gtest/gtest.h>

#include "app/junglevision/IconTemplate.h"
#include "tests/support/MinimapDrawing.h"

using namespace lumarok;
namespace minimap = testsupport::minimap;

namespace {

// The score of the window of half size 18 round the centre of a 512 x 512 picture.
double centreScore(const QImage& image)
{
    const auto buffer = minimap::bufferOf(image);
    // Half size 18 gives a 36 x 36 window, so even the largest scaled template, 26 x 14, fits with
    // room to shift.
    return bestTemplateScore(buffer.width, buffer.height, buffer.bytes, 256, 256, 18);
}

} // namespace

TEST(IconTemplate, SourceGridsAndTheSixScaledTemplates)
{
    EXPECT_EQ((std::tuple{IconTemplate::narrow().width, IconTemplate::narrow().height, IconTemplate::narrow().fillCount,
                          IconTemplate::narrow().outlineCount}),
              (std::tuple{11, 9, 30, 19}));
    EXPECT_EQ((std::tuple{IconTemplate::wide().width, IconTemplate::wide().height, IconTemplate::wide().fillCount,
                          IconTemplate::wide().outlineCount}),
              (std::tuple{16, 9, 43, 65}));

    struct Expected {
        const char* name;
        int width, height, fillCount, outlineCount;
    };
    // Sizes are the source sides times the factor, rounded: wide x 1.3 is 16 x 1.3 = 20.8 and 9 x
    // 1.3 = 11.7, hence 21 x 12. The order matters too, as other tests pick templates by index.
    const Expected expected[] = {
        {"narrow x 1.3", 14, 12, 53, 32},  {"narrow x 1.45", 16, 13, 68, 40}, {"narrow x 1.6", 18, 14, 77, 45},
        {"wide x 1.3", 21, 12, 82, 106},   {"wide x 1.45", 23, 13, 85, 143},  {"wide x 1.6", 26, 14, 112, 157},
    };
    const auto& set = IconTemplate::scaledSet();
    // An assertion, because the loop indexes the expected rows by the set's size.
    ASSERT_EQ(set.size(), std::size(expected));
    for (std::size_t i = 0; i < set.size(); ++i) {
        const auto& shape = set[i];
        EXPECT_EQ((std::tuple{shape.width, shape.height, shape.fillCount, shape.outlineCount}),
                  (std::tuple{expected[i].width, expected[i].height, expected[i].fillCount, expected[i].outlineCount}))
            << expected[i].name;
        EXPECT_EQ(shape.cells.size(), static_cast<std::size_t>(shape.width * shape.height)) << expected[i].name;
    }
    // Built once: the same objects on every request.
    EXPECT_EQ(&IconTemplate::scaledSet(), &set);

    // 15.95 x 13.05 rounds to 16 x 13; a 2 x 2 grid grows to 4 x 4, each cell copied to a 2 x 2 block.
    const auto scaled = IconTemplate::narrow().scaled(1.45);
    EXPECT_EQ((std::pair{scaled.width, scaled.height}), (std::pair{16, 13}));
    // Plain rounding would give 3 (2 x 1.3 = 2.6), so this pins the growth of very small grids.
    // The one fill cell becomes 4, the two outline cells become 8 and the remaining 4 are ignored.
    const auto tiny = IconTemplate::parse({"#o", "o."}).scaled(1.3);
    EXPECT_EQ((std::tuple{tiny.width, tiny.height, tiny.fillCount, tiny.outlineCount}), (std::tuple{4, 4, 4, 8}));
    EXPECT_EQ(tiny.cell(0, 0), IconTemplate::Cell::fill);
    EXPECT_EQ(tiny.cell(1, 1), IconTemplate::Cell::fill);
    EXPECT_EQ(tiny.cell(3, 3), IconTemplate::Cell::ignore);

    EXPECT_EQ(IconTemplate::cellFromRawValue(2), IconTemplate::Cell::outline);
    // A raw value beyond the known cells yields nothing instead of some default cell.
    EXPECT_FALSE(IconTemplate::cellFromRawValue(3).has_value());
}

TEST(IconTemplate, A22PixelWindowAdmitsTheNarrowTemplatesAndTheNarrowestWideOne)
{
    const auto& set = IconTemplate::scaledSet();
    std::vector<std::size_t> admitted;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i].isMatchedIn(22, 22))
            admitted.push_back(i);
    // The widths are 14, 16, 18, 21, 23 and 26, so the last two exceed 22. A width of 13 below
    // shuts out even the narrowest, however tall the window is.
    EXPECT_EQ(admitted, (std::vector<std::size_t>{0, 1, 2, 3}));
    for (const auto& shape : set)
        EXPECT_FALSE(shape.isMatchedIn(13, 40));

    // A 22 x 22 picture (the whole window): the 21-cell-wide template finds its icon.
    QImage image = minimap::ground(22, 22);
    // Drawn from column 0 and row 5, it covers columns 0 to 20 and rows 5 to 16, so the search
    // must reach the window's very edge.
    minimap::drawIcon(image, set[3], {0, 5});
    auto buffer = minimap::bufferOf(image);
    EXPECT_DOUBLE_EQ(bestTemplateScore(buffer.width, buffer.height, buffer.bytes, 11, 11, 11), 1.0);
}

TEST(IconTemplate, EveryScaledTemplateDrawnPerfectlyScoresOne)
{
    for (const auto& shape : IconTemplate::scaledSet()) {
        QImage image = minimap::ground(512, 512);
        minimap::drawIconAt(image, shape, {256, 256});
        EXPECT_DOUBLE_EQ(centreScore(image), 1.0) << shape.width << " x " << shape.height;
    }
}

TEST(IconTemplate, AnOffsetNeedsSixtyPercentOfTheFillCells)
{
    // The narrow x 1.3 icon with its whole rim and only its first n of 53 body cells:
    // 31 (58.5 %) contribute nothing, 32 (60.4 %) count.
    const auto& shape = IconTemplate::scaledSet()[0];
    const auto scoreWithBody = [&](int bodyCells) {
        QImage image = minimap::ground(512, 512);
        // Counts fill cells only: for other cells the condition is already true and the increment
        // is skipped. It starts at 0 for each picture.
        int drawn = 0;
        minimap::drawIcon(image, shape, minimap::iconTopLeft(shape, {256, 256}), minimap::iconBody, minimap::iconRim,
                          [&](int x, int y) {
                              return shape.cell(x, y) != IconTemplate::Cell::fill || drawn++ < bodyCells;
                          });
        return centreScore(image);
    };
    // The complete rim would be worth 0.35 by itself, so an exact 0 shows that the whole offset is
    // dropped below the threshold.
    EXPECT_EQ(scoreWithBody(31), 0.0);
    // The body term is 64 / 85 = 0.753, so the score is 0.65 x 0.753 + 0.35 = 0.839.
    EXPECT_DOUBLE_EQ(scoreWithBody(32), 0.65 * (2.0 * 32 / (32 + 53)) + 0.35 * 1.0);
}

TEST(IconTemplate, NeutralAndVeryBrightWindowsScoreZero)
{
    for (const QColor& colour : {minimap::grey, minimap::white}) {
        QImage image(512, 512, QImage::Format_RGBA8888_Premultiplied);
        image.fill(colour);
        EXPECT_EQ(centreScore(image), 0.0) << colour.name().toStdString();
    }
    // The icon's own colours do match; a body-coloured window is no icon either.
    QImage body(512, 512, QImage::Format_RGBA8888_Premultiplied);
    body.fill(minimap::iconBody);
    // A full body term alone would be worth 0.65, so body colour everywhere must earn less than
    // that.
    EXPECT_LT(centreScore(body), 0.52);
}
