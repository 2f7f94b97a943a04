/*
 * Makes small images in memory and checks that incomplete ones are refused, first by
 * decodesAsImage itself and then through an SDK built from gameDataConfiguration. The helpers
 * return whole encoded files, and the tests get their broken variants by cutting those bytes. The
 * second test serves a cut and a whole PNG from a local server and looks at both what runeIcon
 * gives back and what lands in the cache folder.
 */
#include <filesystem>
#include <string>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "app/core/GameDataSetup.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

// A real image of the format, written by Qt.
std::string encodedImage(const char* format)
{
    QImage image(48, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 5, y * 5, (x * y) & 0xff));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// A 16x16 GIF (Qt writes none): a 128-colour table and LZW data with a clear code before
// every 100 pixels, so that every code stays 8 bits wide.
std::string gifImage()
{
    std::string gif = "GIF89a";
    // The explicit length keeps the zero bytes: built from the bare literal, the string would end
    // after its first byte.
    gif += std::string("\x10\x00\x10\x00\xf6\x00\x00", 7);
    for (int i = 0; i < 128; ++i)
        gif += {static_cast<char>(i * 2), static_cast<char>(255 - i * 2), static_cast<char>(i)};
    gif += std::string("\x2c\x00\x00\x00\x00\x10\x00\x10\x00\x00\x07", 11);
    std::string codes;
    // Pixel values stay within 0 to 127, below the clear code 0x80. Clear codes go in at i = 0,
    // 100 and 200, so with the closing 0x81 there are 256 + 3 + 1 = 260 codes.
    for (int i = 0; i < 16 * 16; ++i) {
        if (i % 100 == 0)
            codes += static_cast<char>(0x80);
        codes += static_cast<char>((i * 7) % 128);
    }
    codes += static_cast<char>(0x81);
    // A block's length is written as one byte, so 255 is the limit: the 260 codes become blocks of
    // 255 and 5.
    for (std::size_t offset = 0; offset < codes.size(); offset += 255) {
        const auto block = codes.substr(offset, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += '\0';
    gif += ';';
    return gif;
}

} // namespace

TEST(GameDataSetup, OnlyWholeImagesDecode)
{
    const auto png = encodedImage("PNG");
    const auto jpeg = encodedImage("JPEG");
    const auto gif = gifImage();
    // If the encoder wrote nothing, size() - 12 below would wrap round instead of cutting, so the
    // test stops here.
    ASSERT_GT(png.size(), 100u);
    ASSERT_GT(jpeg.size(), 100u);

    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"whole PNG", png, true},
        {"PNG cut in half", png.substr(0, png.size() / 2), false},
        {"PNG without its end chunk", png.substr(0, png.size() - 12), false},
        {"PNG signature before other bytes", png.substr(0, 8) + "<html>", false},
        {"whole JPEG", jpeg, true},
        {"JPEG cut in its scan", jpeg.substr(0, jpeg.size() * 3 / 4), false},
        {"JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2), false},
        {"whole GIF", gif, true},
        {"GIF cut in its data", gif.substr(0, gif.size() / 2), false},
        {"GIF without its trailer", gif.substr(0, gif.size() - 1), false},
        {"no image", "<html>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumarok::decodesAsImage(c.bytes), c.decodes) << c.name;
}

TEST(GameDataSetup, TheFacadeKeepsOnlyIconsThatDecode)
{
    const auto png = encodedImage("PNG");
    testsupport::TemporaryFolder folder;
    testsupport::StaticFileServer server;
    server.serve("/cdn/img/perk-images/Styles/Cut.png", png.substr(0, png.size() / 2));
    server.serve("/cdn/img/perk-images/Styles/Whole.png", png);
    fs::create_directories(folder.path() / "RiotAssets");

    auto configuration = lumarok::gameDataConfiguration();
    configuration.cachesFolder = folder.path();
    configuration.dataDragonBaseURL = server.baseUrl();
    const vedaziv::RiotGameSDK sdk(configuration);

    EXPECT_THROW(sdk.assetManager()->runeIcon("Styles/Cut"), vedaziv::RiotError);
    EXPECT_FALSE(fs::exists(folder.path() / "RiotAssets" / "rune-perk-images_Styles_Cut"));
    // The whole icon is cached under the same naming scheme, which shows that the Cut file checked
    // above is absent because it was refused, not because the path is wrong.
    EXPECT_EQ(sdk.assetManager()->runeIcon("Styles/Whole")->bytes, png);
    EXPECT_TRUE(fs::exists(folder.path() / "RiotAssets" / "rune-perk-images_Styles_Whole"));
}
