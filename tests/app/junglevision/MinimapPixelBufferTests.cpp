/*
 * Checks how MinimapPixelBuffer::fromImage turns a QImage into packed rows of four-byte pixels,
 * with or without scaling to a square. The tests fix the byte count, channel order, premultiplied
 * alpha and row order, on which index arithmetic over the buffer depends.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "app/junglevision/MinimapPixelBuffer.h"

using namespace lumarok;

TEST(MinimapPixelBuffer, SizesWithAndWithoutASquareSide)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    const auto square = MinimapPixelBuffer::fromImage(image, 512);
    ASSERT_TRUE(square);
    // Four bytes a pixel: 512 x 512 x 4 = 1,048,576. The 4:3 picture comes out square, whatever
    // its own proportions.
    EXPECT_EQ((std::tuple{square->width, square->height, square->bytes.size()}),
              (std::tuple{std::int64_t{512}, std::int64_t{512}, std::size_t{1'048'576}}));
    const auto own = MinimapPixelBuffer::fromImage(image);
    ASSERT_TRUE(own);
    EXPECT_EQ((std::tuple{own->width, own->height, own->bytes.size()}),
              (std::tuple{std::int64_t{1024}, std::int64_t{768}, std::size_t{3'145'728}}));
    // As int the bytes print as numbers when the check fails. An opaque source has to give alpha
    // 255.
    EXPECT_EQ((std::vector<int>(own->bytes.begin(), own->bytes.begin() + 4)), (std::vector<int>{10, 20, 30, 255}));

    EXPECT_FALSE(MinimapPixelBuffer::fromImage(QImage()));
    EXPECT_FALSE(MinimapPixelBuffer::fromImage(image, 0));
}

TEST(MinimapPixelBuffer, RgbaPremultipliedTopRowFirst)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(3, 1, QColor(255, 0, 0));
    image.setPixelColor(0, 2, QColor(0, 0, 255, 128));
    const auto buffer = MinimapPixelBuffer::fromImage(image).value();
    const auto pixel = [&](int x, int y) {
        // Rows follow each other without padding: (3, 1) at width 4 starts at byte (4 + 3) x 4 =
        // 28.
        const auto at = static_cast<std::size_t>((y * buffer.width + x) * 4);
        return std::vector<int>(buffer.bytes.begin() + at, buffer.bytes.begin() + at + 4);
    };
    EXPECT_EQ(pixel(3, 1), (std::vector<int>{255, 0, 0, 255}));
    // Blue 255 at alpha 128 is stored as 255 x 128 / 255 = 128.
    EXPECT_EQ(pixel(0, 2), (std::vector<int>{0, 0, 128, 128}));
    EXPECT_EQ(pixel(1, 1), (std::vector<int>{0, 0, 0, 0}));

    // A fully transparent picture gives nothing but zeros, scaled or not.
    QImage clear(64, 32, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (const auto side : {std::optional<int>(), std::optional<int>(16)}) {
        const auto zeros = MinimapPixelBuffer::fromImage(clear, side).value();
        EXPECT_TRUE(std::all_of(zeros.bytes.begin(), zeros.bytes.end(), [](auto byte) { return byte == 0; }));
    }
}
