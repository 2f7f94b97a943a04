/*
 * Checks how a small patch of the minimap becomes measurements and then flags that say whether a
 * camp's icon is there, covered, in the dark or unreadable. One test feeds made-up measurements
 * straight to PatchAnalysis::from to pin its thresholds; the others draw 512 x 512 pictures, pass
 * them on as a byte buffer and run the measuring code over it. flags() folds a result into a short
 * string, so a single comparison also catches a flag that should have stayed off.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/junglevision/MinimapPatchAnalysis.h"
#include "tests/support/MinimapDrawing.h"

using namespace lumarok;
namespace minimap = testsupport::minimap;

namespace {

// The set flags as letters: O occluded, M mostlyDark, U unreadable, P partlyDark,
// I iconPresent, L iconLikely, N hasNeutralPixels.
std::string flags(const PatchAnalysis& a)
{
    // The letters come out in the fixed order O M U P I L N, and an expected string has to keep
    // it: OMP can match, PMO cannot.
    std::string letters;
    for (const auto& [set, letter] : {std::pair{a.occluded, 'O'}, {a.mostlyDark, 'M'}, {a.unreadable, 'U'},
                                      {a.partlyDark, 'P'}, {a.iconPresent, 'I'}, {a.iconLikely, 'L'},
                                      {a.hasNeutralPixels, 'N'}})
        if (set)
            letters += letter;
    return letters;
}

// Green ground's mean colour: not dark.
PatchMeasurements plain()
{
    // The fields not set here stay at their defaults, and the first case below expects no flag
    // from them. The brightest channel is 67 and the chroma 67 - 38 = 29, clear of the dark limits
    // at 44, 58 and 16.
    PatchMeasurements m;
    m.meanRed = 38;
    m.meanGreen = 67;
    m.meanBlue = 53;
    return m;
}

// Of 512 pixels 0.045 is 23.04, and half of that, 11.52, gives the radius 12 that the tests below
// count with.
constexpr double ordinaryRatio = 0.045;
constexpr double scuttlerRatio = 0.065;

// In a 512-pixel picture 0.5 is pixel 256, the centre the drawing tests paint around.
std::optional<PatchAnalysis> analyzeCentre(const QImage& image, double ratio = ordinaryRatio)
{
    const auto buffer = minimap::bufferOf(image);
    return analyzePatch(buffer.width, buffer.height, buffer.bytes, 0.5, 0.5, ratio);
}

} // namespace

TEST(PatchAnalysis, EveryFlagAtItsBoundary)
{
    struct Case {
        const char* name;
        PatchMeasurements measurements;
        const char* flags;
    };
    // Each case starts from plain() again, so only the fields its change sets can raise a flag.
    const auto with = [](auto change) {
        PatchMeasurements m = plain();
        change(m);
        return m;
    };
    // An icon is likely from 0.52 and present from 0.7. Covering markers, red-blue from 0.005
    // together with gold from 0.008, take away present but leave likely. A dark share is partly
    // dark from 0.12 to 0.52 and mostly dark from 0.45, so 0.5 sets both, while a present icon
    // clears both. Neutral pixels have to exceed 0.005 to be noted, and from 0.3 they also make
    // the patch unreadable.
    const Case cases[] = {
        {"nothing", plain(), ""},
        {"score 0.7", with([](auto& m) { m.templateScore = 0.7; }), "IL"},
        {"score 0.6999", with([](auto& m) { m.templateScore = 0.6999; }), "L"},
        {"score 0.52", with([](auto& m) { m.templateScore = 0.52; }), "L"},
        {"score 0.5199", with([](auto& m) { m.templateScore = 0.5199; }), ""},
        {"red-blue 0.005, gold 0.008",
         with([](auto& m) { m.redBlueShare = 0.005, m.goldShare = 0.008, m.templateScore = 1.0; }), "OL"},
        {"red-blue 0.0049", with([](auto& m) { m.redBlueShare = 0.0049, m.goldShare = 0.008, m.templateScore = 1.0; }),
         "IL"},
        {"gold 0.0079", with([](auto& m) { m.redBlueShare = 0.005, m.goldShare = 0.0079, m.templateScore = 1.0; }),
         "IL"},
        {"occluded and dark", with([](auto& m) { m.redBlueShare = 0.01, m.goldShare = 0.01, m.darkShare = 0.5; }),
         "OMP"},
        {"dark 0.1199", with([](auto& m) { m.darkShare = 0.1199; }), ""},
        {"dark 0.12", with([](auto& m) { m.darkShare = 0.12; }), "P"},
        {"dark 0.4499", with([](auto& m) { m.darkShare = 0.4499; }), "P"},
        {"dark 0.45", with([](auto& m) { m.darkShare = 0.45; }), "MP"},
        {"dark 0.52", with([](auto& m) { m.darkShare = 0.52; }), "MP"},
        {"dark 0.5201", with([](auto& m) { m.darkShare = 0.5201; }), "M"},
        {"dark under an icon", with([](auto& m) { m.darkShare = 0.5, m.templateScore = 0.9; }), "IL"},
        {"dark mean colour", with([](auto& m) { m.meanRed = 40, m.meanGreen = 40, m.meanBlue = 40; }), "M"},
        {"neutral 0.005", with([](auto& m) { m.neutralShare = 0.005; }), ""},
        {"neutral 0.0051", with([](auto& m) { m.neutralShare = 0.0051; }), "N"},
        {"neutral 0.2999", with([](auto& m) { m.neutralShare = 0.2999; }), "N"},
        {"neutral 0.3", with([](auto& m) { m.neutralShare = 0.3; }), "UN"},
        {"low colour", with([](auto& m) { m.lowColour = true; }), "U"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flags(PatchAnalysis::from(c.measurements)), c.flags) << c.name;

    // Dark colours: max under 44; chroma under 16 with luma under 48 (luma about 46.5);
    // not a brown of luma about 47.8 and chroma 40.
    EXPECT_TRUE(isDarkColour(40, 40, 40));
    EXPECT_TRUE(isDarkColour(50, 45, 45));
    EXPECT_FALSE(isDarkColour(70, 40, 30));
    // The chroma is 56 - 20 = 36, too high for the rule of chroma under 16, so a further rule has
    // to catch dark colours with a stronger tint.
    EXPECT_TRUE(isDarkColour(56, 35, 20));  // luma about 39.5, max under 58
    EXPECT_FALSE(isDarkColour(58, 35, 20)); // max 58
}

TEST(PatchAnalysis, GreyAndOutsidePatchesGiveNothing)
{
    QImage grey(512, 512, QImage::Format_RGBA8888_Premultiplied);
    grey.fill(minimap::grey);
    // Nothing but grey gives no result at all, not an analysis flagged unreadable.
    EXPECT_FALSE(analyzeCentre(grey));

    const auto buffer = minimap::bufferOf(minimap::ground(512, 512));
    // Radius 12: a centre 13 pixels beyond an edge visits nothing, 12 pixels beyond still
    // sees the edge's pixels.
    const double pixel = 1.0 / 512;
    // The patch spans 12 pixels to each side of its centre: from -13 it ends at column -1, from
    // -12 at column 0.
    EXPECT_FALSE(analyzePatch(buffer.width, buffer.height, buffer.bytes, -13 * pixel, 0.5, ordinaryRatio));
    EXPECT_TRUE(analyzePatch(buffer.width, buffer.height, buffer.bytes, -12 * pixel, 0.5, ordinaryRatio));
    // The far edge does not mirror the near one: from 524 the patch begins at row 512, and the
    // last row is 511.
    EXPECT_FALSE(analyzePatch(buffer.width, buffer.height, buffer.bytes, 0.5, (512 + 12) * pixel, ordinaryRatio));
    // 1e300 times 512 fits no integer type, so it has to be turned down before any conversion to a
    // pixel index, which would be undefined behaviour.
    EXPECT_FALSE(analyzePatch(buffer.width, buffer.height, buffer.bytes, 0.5, 1e300, ordinaryRatio));
    // Bytes that do not hold the whole picture.
    EXPECT_FALSE(analyzePatch(buffer.width, buffer.height + 1, buffer.bytes, 0.5, 0.5, ordinaryRatio));
}

TEST(PatchAnalysis, DrawnPatches)
{
    struct Case {
        const char* name;
        std::function<void(QImage&)> draw;
        double ratio;
        const char* flags;
    };
    const QPoint centre(256, 256);
    const auto icon = [centre](QImage& image) { minimap::drawIconAt(image, IconTemplate::scaledSet()[1], centre); };
    const Case cases[] = {
        {"ground", [](QImage&) {}, ordinaryRatio, ""},
        {"icon", icon, ordinaryRatio, "IL"},
        {"scuttler's icon", [centre](QImage& image) { minimap::drawIconAt(image, IconTemplate::scaledSet()[5], centre); },
         scuttlerRatio, "IL"},
        // A red champion marker and a gold one within three radii: the icon counts as covered.
        {"icon under markers",
         [&](QImage& image) {
             // The icon goes first, the markers beside it. They cover columns 21 to 27 from the
             // centre, outside the patch's 12 but inside the 36 searched for marker colours. Each
             // has 7 x 7 = 49 pixels of the window's 73 x 73, about 0.0092, above both marker
             // limits.
             icon(image);
             minimap::fillSquare(image, centre + QPoint(24, 0), 3, minimap::red);
             minimap::fillSquare(image, centre + QPoint(-24, 0), 3, minimap::gold);
         },
         ordinaryRatio, "OL"},
        {"blue marker alone",
         [&](QImage& image) {
             // Blue counts towards the red-blue share, but without any gold the icon does not
             // count as covered.
             icon(image);
             minimap::fillSquare(image, centre + QPoint(24, 0), 3, minimap::blue);
         },
         ordinaryRatio, "IL"},
        {"dark", [centre](QImage& image) { minimap::fillSquare(image, centre, 12, minimap::dark); }, ordinaryRatio, "M"},
        {"dark ring", [centre](QImage& image) {
             // The order matters: the lighter 17 x 17 square is painted over the 25 x 25 dark one
             // and leaves a rim 4 wide, whose dark share has to land from 0.12 to under 0.45.
             minimap::fillSquare(image, centre, 12, minimap::dark);
             minimap::fillSquare(image, centre, 8, QColor(60, 100, 80));
         }, ordinaryRatio, "P"},
        {"a trace of white", [centre](QImage& image) { minimap::fillSquare(image, centre, 1, minimap::white); },
         ordinaryRatio, "N"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh picture, since draw paints into it.
        QImage image = minimap::ground(512, 512);
        c.draw(image);
        const auto analysis = analyzeCentre(image, c.ratio);
        ASSERT_TRUE(analysis) << c.name;
        EXPECT_EQ(flags(*analysis), c.flags) << c.name;
    }
}

TEST(PatchAnalysis, HalfGreyHalfBrownIsUnreadable)
{
    // Left of the centre column grey, right of it brown; the column itself grey above the
    // centre and brown from it down: half the weight each but for the centre pixel.
    QImage image(512, 512, QImage::Format_RGBA8888_Premultiplied);
    const QColor brown(120, 80, 40);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            image.setPixelColor(x, y, x < 256 || (x == 256 && y < 256) ? minimap::grey : brown);
    const auto buffer = minimap::bufferOf(image);
    const auto measured = measurePatch(buffer.width, buffer.height, buffer.bytes, 0.5, 0.5, ordinaryRatio).value();
    EXPECT_NEAR(measured.neutralShare, 0.5, 0.01);
    // Grey pixels are left out of the mean, so it is the brown's own 120 and 40 and not a blend of
    // the two colours.
    EXPECT_NEAR(measured.meanRed, 120, 1e-9);
    EXPECT_NEAR(measured.meanBlue, 40, 1e-9);
    // A neutral share near 0.5 is above the limit of 0.3, hence U beside N.
    EXPECT_EQ(flags(PatchAnalysis::from(measured)), "UN");
}

TEST(PatchAnalysis, MarkerColourFractionsCountTheWindowInsideThePicture)
{
    QImage image = minimap::ground(512, 512);
    // Half-width 2 gives 5 x 5 pixels in columns 284 to 288, wholly inside the window's 220 to
    // 292.
    minimap::fillSquare(image, {256 + 30, 256}, 2, minimap::red);   // 25 pixels
    // Columns 214 to 220 meet the window, which starts at 256 - 36 = 220, in one column of 7 rows.
    minimap::fillSquare(image, {256 - 39, 256}, 3, minimap::gold);  // 7 of them in the window's edge column
    minimap::fillSquare(image, {256 - 43, 256}, 3, minimap::gold);  // outside the window
    const auto buffer = minimap::bufferOf(image);
    // Radius 12: a 73 x 73 window.
    const auto [redBlue, gold] = markerColourFractions(256, 256, 12, buffer.width, buffer.height, buffer.bytes);
    EXPECT_DOUBLE_EQ(redBlue, 25.0 / (73 * 73));
    EXPECT_DOUBLE_EQ(gold, 7.0 / (73 * 73));

    // In the corner only the 37 x 37 pixels inside the picture count.
    QImage corner = minimap::ground(512, 512);
    minimap::fillSquare(corner, {0, 0}, 0, minimap::blue);
    const auto cornerBuffer = minimap::bufferOf(corner);
    // Centred on pixel 0 the window keeps rows and columns 0 to 36, so the single blue pixel is 1
    // of 1369.
    EXPECT_EQ(markerColourFractions(0, 0, 12, 512, 512, cornerBuffer.bytes), (std::pair{1.0 / (37 * 37), 0.0}));
    // A window without a pixel in the picture has to give zeros: 0 / 0 would be NaN and equal
    // nothing.
    EXPECT_EQ(markerColourFractions(-100, -100, 12, 512, 512, cornerBuffer.bytes), (std::pair{0.0, 0.0}));
}
