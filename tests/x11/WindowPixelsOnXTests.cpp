// Whole-window captures for recording on the test process's own X server: through a
// shared memory segment (MIT-SHM) and through GetImage alike, pixel for pixel in the
// server's own layout, while the window grows, is covered and redirected, and until it
// goes.

#include <random>

#include <QImage>
#include <gtest/gtest.h>

#include "app/platform/linux/XcbScreenCapturer.h"
#include "tests/support/TestXWindows.h"

using namespace lumarok;
using testsupport::TestWindows;

namespace {

QImage noise(QSize size, unsigned seed)
{
    std::mt19937 random(seed);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return picture;
}

// Pixels whose blue, green and red bytes differ from the picture's.
int differingPixels(const WindowPixels& pixels, const QImage& expected)
{
    if (pixels.width != expected.width() || pixels.height != expected.height())
        return expected.width() * expected.height();
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const std::uint8_t* row = pixels.data + static_cast<std::size_t>(pixels.stride) * static_cast<std::size_t>(y);
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const std::uint8_t* got = row + static_cast<std::size_t>(x) * 4;
            differing += got[0] != qBlue(want) || got[1] != qGreen(want) || got[2] != qRed(want);
        }
    }
    return differing;
}

ScreenCaptureError::Kind failureOf(WindowPixelSource& source)
{
    try {
        source.capture();
    } catch (const ScreenCaptureError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no error";
    return ScreenCaptureError::Kind::failed;
}

} // namespace

TEST(WindowPixelsOnX, SharedMemoryAndGetImageGiveTheWindowsPixels)
{
    const struct {
        const char* name;
        bool sharedMemory;
        bool redirected;
    } rows[] = {
        {"shared memory", true, false},
        {"shared memory, redirected and covered", true, true},
        {"GetImage", false, false},
        {"GetImage, redirected and covered", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindows x;
        XcbScreenCapturer capturer({}, {.sharedMemory = row.sharedMemory});
        ASSERT_TRUE(capturer.isConnected());
        // Xvfb offers MIT-SHM.
        EXPECT_EQ(capturer.hasSharedMemory(), row.sharedMemory);

        // Odd sides: rows that are not a multiple of anything round.
        const auto window = x.create({30, 20, 481, 361, 4242, true, 0, row.redirected});
        const QImage first = noise({481, 361}, 1);
        x.paint(window, first);
        if (row.redirected)
            x.create({100, 100, 200, 200, std::nullopt, true, 0, false, 0xffffff});
        auto source = capturer.windowPixelSource(window);
        ASSERT_TRUE(source);
        WindowPixels pixels = source->capture();
        EXPECT_EQ(differingPixels(pixels, first), 0);

        // Again, after the content changed: the same memory holds the new pixels.
        const QImage second = noise({481, 361}, 2);
        x.paint(window, second);
        pixels = source->capture();
        EXPECT_EQ(differingPixels(pixels, second), 0);

        // The window grows beyond the segment.
        x.resize(window, 1283, 722);
        const QImage larger = noise({1283, 722}, 3);
        x.paint(window, larger);
        pixels = source->capture();
        EXPECT_EQ(differingPixels(pixels, larger), 0);

        // Unmapped (and not redirected): no pixels; gone: the window's end.
        if (!row.redirected) {
            x.unmap(window);
            EXPECT_EQ(failureOf(*source), ScreenCaptureError::Kind::failed);
        }
        x.destroy(window);
        EXPECT_EQ(failureOf(*source), ScreenCaptureError::Kind::windowGone);
    }
}
