#include <filesystem>

#include <gtest/gtest.h>

#include <QImage>

#include "app/core/async/ManualScheduler.h"
#include "app/core/log/LumarokFileLog.h"
#include "app/junglevision/JungleVisionDebugSnapshot.h"
#include "tests/support/CannotRun.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MinimapDrawing.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace minimap = testsupport::minimap;
using Snapshot = JungleVisionDebugSnapshot;

namespace {

class DebugSnapshot : public testing::Test {
protected:
    QImage written() const { return QImage(QString::fromStdString(file.string())); }

    testsupport::TemporaryFolder folder;
    const fs::path file = folder.path() / "Logs" / "jungle-vision-debug.png";
    ManualScheduler clock;
    Snapshot snapshot{file, clock};
};

QColor rgb(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).toRgb();
}

} // namespace

TEST_F(DebugSnapshot, WritesAtMostEveryTwentySecondsAndAFailedWriteCounts)
{
    const auto plain = minimap::bufferOf(minimap::ground(512, 512));
    // A buffer without pixels draws nothing, but starts the pause.
    snapshot.write(MinimapPixelBuffer{}, {});
    EXPECT_EQ(snapshot.lastWrittenAt(), clock.now());
    EXPECT_FALSE(fs::exists(file));
    clock.advance(19'999ms);
    snapshot.write(plain, {});
    EXPECT_FALSE(fs::exists(file));

    // 20 s after the failed write: the Logs folder is made and the picture saved.
    clock.advance(1ms);
    snapshot.write(plain, {});
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(written().size(), QSize(512, 512));
    EXPECT_EQ(rgb(written(), 10, 10), QColor(plain.bytes[(10 * 512 + 10) * 4], plain.bytes[(10 * 512 + 10) * 4 + 1],
                                            plain.bytes[(10 * 512 + 10) * 4 + 2]));

    // One second later nothing is written; 20 s later the file is replaced, and nothing
    // else is left in the folder.
    QImage white(64, 64, QImage::Format_RGBA8888_Premultiplied);
    white.fill(Qt::white);
    clock.advance(1s);
    snapshot.write(minimap::bufferOf(white), {});
    EXPECT_EQ(written().size(), QSize(512, 512));
    clock.advance(19s);
    snapshot.write(minimap::bufferOf(white), {});
    EXPECT_EQ(written().size(), QSize(64, 64));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    // A write that cannot reach its folder (a file stands in the way) counts as well.
    testsupport::TemporaryFolder other;
    other.write("Logs", "not a folder");
    ManualScheduler otherClock;
    Snapshot blocked(other.path() / "Logs" / "jungle-vision-debug.png", otherClock);
    blocked.write(plain, {});
    EXPECT_EQ(blocked.lastWrittenAt(), otherClock.now());
    EXPECT_TRUE(fs::is_regular_file(other.path() / "Logs"));
}

// A full disk, one with a page free, or a read-only one keeps the last picture whole, and
// the log names the failed write with its reason.
TEST(DebugSnapshotOnAMisbehavingDisk, AFailedWriteKeepsTheLastPictureAndIsLogged)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(64 * 1024);
    const fs::path file = disk.folder() / "jungle-vision-debug.png";
    Snapshot::writeFile(file, minimap::bufferOf(minimap::ground(32, 32)), {});
    const std::string before = testsupport::readFile(file);
    ASSERT_FALSE(before.empty());
    // Noise: a picture of a few pages, as PNG too.
    QImage noise(48, 48, QImage::Format_RGBA8888_Premultiplied);
    std::uint32_t seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, seed | 0xff000000u);
        }
    for (const auto& trouble : testsupport::diskTroubles) {
        SCOPED_TRACE(trouble.name);
        testsupport::LogCapture log;
        trouble.during(disk, [&] { Snapshot::writeFile(file, minimap::bufferOf(noise), {}); });
        EXPECT_EQ(testsupport::readFile(file), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(disk.folder()), fs::directory_iterator()), 1);
        EXPECT_NE(log.text().find("Jungle-Vision-Debugbild speichern optional fehlgeschlagen: " + file.string() + ": "
                                  + trouble.reason()),
                  std::string::npos)
            << log.text();
    }
    Snapshot::writeFile(file, minimap::bufferOf(noise), {});
    EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), QSize(48, 48));
}

TEST_F(DebugSnapshot, MarkersAreSquaresInTheirVerdictsColour)
{
    QImage ground(512, 512, QImage::Format_RGBA8888_Premultiplied);
    ground.fill(QColor(30, 60, 50));
    const auto buffer = minimap::bufferOf(ground);
    const auto before = buffer.bytes;
    // A patch of 0.045 x 512 = 23.04 pixels round (256, 256): its left edge at 244.48,
    // stroked 2 pixels wide, covers the pixel column 244 entirely and 243 in half.
    snapshot.write(buffer, {{{0.5, 0.5}, 0.045, Snapshot::Verdict::noIcon},
                            {{0.25, 0.25}, 0.045, Snapshot::Verdict::iconPresent},
                            {{0.75, 0.75}, 0.065, Snapshot::Verdict::skipped}});
    const QImage image = written();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(rgb(image, 244, 256), QColor(255, 38, 38));
    EXPECT_EQ(rgb(image, 256, 244), QColor(255, 38, 38));
    EXPECT_EQ(rgb(image, 267, 256), QColor(255, 38, 38)); // right edge at 267.52
    EXPECT_NE(rgb(image, 243, 256), QColor(255, 38, 38));
    EXPECT_EQ(rgb(image, 241, 256), QColor(30, 60, 50));
    EXPECT_EQ(rgb(image, 256, 256), QColor(30, 60, 50));
    EXPECT_EQ(rgb(image, 116, 128), QColor(0, 255, 51));    // 128 - 11.52 = 116.48
    EXPECT_EQ(rgb(image, 367, 384), QColor(255, 230, 26));  // 384 - 16.64 = 367.36
    // The picture handed in stays as it was.
    EXPECT_EQ(buffer.bytes, before);
}

TEST(DebugSnapshotFile, BesideTheStructuredLog)
{
    EXPECT_EQ(Snapshot::fileURL(), LumarokFileLog::shared().directory() / "jungle-vision-debug.png");
}
