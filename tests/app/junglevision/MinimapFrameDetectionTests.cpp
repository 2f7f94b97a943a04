#include <cmath>

#include <gtest/gtest.h>

#include "app/junglevision/MinimapFrameDetection.h"
#include "app/junglevision/MinimapPatchAnalysis.h"
#include "tests/support/MinimapDrawing.h"

using namespace lumarok;
namespace minimap = testsupport::minimap;

namespace {

// A picture of the given size in the interior colour with a bright square band touching
// its bottom-right corner.
QImage framed(int width, int height, int side, const QColor& band = minimap::frameBorder,
              const QColor& interior = minimap::frameEdge, int bandWidth = 4)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(interior);
    QPainter painter(&image);
    const QRect square(width - side, height - side, side, side);
    painter.fillRect(square, band);
    painter.fillRect(square.adjusted(bandWidth, bandWidth, -bandWidth, -bandWidth), interior);
    return image;
}

// The detected frame in pixels of the picture.
std::optional<QRect> detect(const QImage& image)
{
    const auto buffer = minimap::bufferOf(image);
    const auto found = detectMinimapFrame(buffer.width, buffer.height, buffer.bytes);
    if (!found)
        return std::nullopt;
    return QRect(static_cast<int>(std::lround(found->x() * image.width())),
                 static_cast<int>(std::lround(found->y() * image.height())),
                 static_cast<int>(std::lround(found->width() * image.width())),
                 static_cast<int>(std::lround(found->height() * image.height())));
}

double contrastOfCorner(const QImage& image, int side)
{
    const auto buffer = minimap::bufferOf(image);
    return minimapBorderContrast(buffer.width, buffer.height, buffer.bytes, image.width() - side,
                                 image.height() - side, side);
}

} // namespace

TEST(MinimapFrameDetection, CandidateSides)
{
    // The search region of a 1920 x 1080 window: 236 (0.52 x 454 = 236.08) to 454.
    const auto sides = minimapFrameCandidateSides(806, 454);
    ASSERT_EQ(sides.size(), 110u);
    EXPECT_EQ(sides.front(), 236);
    EXPECT_EQ(sides.back(), 454);
    EXPECT_EQ(sides[1], 238);
    for (const int side : {236, 330, 454})
        EXPECT_EQ(detect(framed(806, 454, side)), QRect(806 - side, 454 - side, side, side)) << side;

    // A shorter side of 79 never detects; 80 tries 72 to 80.
    EXPECT_TRUE(minimapFrameCandidateSides(300, 79).empty());
    EXPECT_FALSE(detect(framed(300, 79, 79)));
    EXPECT_EQ(minimapFrameCandidateSides(80, 200), (std::vector<std::int64_t>{72, 74, 76, 78, 80}));
    EXPECT_EQ(detect(framed(80, 200, 80)), QRect(0, 120, 80, 80));
    EXPECT_EQ(detect(framed(80, 200, 72)), QRect(8, 128, 72, 72));
}

TEST(MinimapFrameDetection, AContrastOfEightIsAccepted)
{
    // Ring 28 grey over an interior of 20: exactly 8.0.
    QImage exact = framed(100, 100, 100, QColor(28, 28, 28), QColor(20, 20, 20), 3);
    ASSERT_EQ(contrastOfCorner(exact, 100), 8.0);
    EXPECT_EQ(detect(exact), QRect(0, 0, 100, 100));

    // Twelve ring pixels one step darker: 7.99.
    QImage below = exact;
    for (int x = 10; x < 22; ++x)
        below.setPixelColor(x, 0, QColor(27, 27, 27));
    const double contrast = contrastOfCorner(below, 100);
    ASSERT_LT(contrast, 8.0);
    ASSERT_GT(contrast, 7.98);
    EXPECT_FALSE(detect(below));
}

TEST(MinimapFrameDetection, UniformPicturesAndSmallSquares)
{
    QImage uniform(806, 454, QImage::Format_RGBA8888_Premultiplied);
    uniform.fill(QColor(90, 120, 60));
    const auto uniformBuffer = minimap::bufferOf(uniform);
    for (const auto side : minimapFrameCandidateSides(806, 454))
        ASSERT_EQ(minimapBorderContrast(806, 454, uniformBuffer.bytes, 806 - side, 454 - side, side), 0.0) << side;
    EXPECT_FALSE(detect(uniform));

    // Squares under 15 pixels score 0; a 15-pixel square with its 3-pixel ring is scored.
    const QImage small = framed(40, 40, 15, Qt::white, Qt::black, 3);
    EXPECT_GT(contrastOfCorner(small, 15), 200);
    EXPECT_EQ(contrastOfCorner(small, 14), 0.0);
    const auto buffer = minimap::bufferOf(small);
    EXPECT_EQ(minimapBorderContrast(buffer.width, buffer.height, buffer.bytes, 0, 0, -20), 0.0);
    // A square reaching out of the picture samples only the pixels inside it.
    EXPECT_GT(minimapBorderContrast(buffer.width, buffer.height, buffer.bytes, 25, 25, 30), 0.0);
    EXPECT_EQ(minimapBorderContrast(buffer.width, buffer.height, buffer.bytes, 100, 100, 30), 0.0);
}

TEST(MinimapFrameDetection, TheDrawnGameWindowsFrameIsFound)
{
    // The bottom-right 42 % of a 1280 x 720 window: 538 x 302 pixels.
    const auto window = minimap::gameWindowFrame();
    const QRect search(1280 - 538, 720 - 302, 538, 302);
    const auto found = detect(window.image.copy(search));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->translated(search.topLeft()), window.frame);

    // The map inside the frame, taken to 512 x 512 as the capture does, shows every camp.
    const auto buffer = MinimapPixelBuffer::fromImage(window.image.copy(window.minimap), 512).value();
    for (const auto& camp : TrackedJungleCamp::all()) {
        const auto point = TrackedJungleCamp::normalizedMinimapPoint(camp.camp, camp.territory, true).value();
        const double ratio = camp.camp == vedaziv::JungleCamp::scuttler ? 0.065 : 0.045;
        const auto analysis = analyzePatch(buffer.width, buffer.height, buffer.bytes, point.x(), point.y(), ratio);
        ASSERT_TRUE(analysis) << camp.id();
        EXPECT_TRUE(analysis->iconPresent) << camp.id();
    }
}
