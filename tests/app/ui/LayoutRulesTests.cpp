// The page scaffold's scrolling rule and the sheet frame's size.

#include <limits>

#include <QSizeF>

#include <gtest/gtest.h>

#include "app/ui/LumarokLayoutRules.h"
#include "tests/support/QtPrinting.h"

using lumarok::responsiveSheetSize;
using lumarok::usesScrolling;

// Checks two size rules against tables: whether a page scrolls in a given area, and how large a
// sheet becomes inside its margins. Both tables include zero and NaN areas, where the page must
// scroll and the sheet must keep its ideal size.
TEST(LumarokLayoutRules, APageScrollsWhenAskedOrBelow840By560)
{
    // NaN compares false with everything, so a plain "width below 840" test would miss it; the
    // table demands scrolling all the same.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        bool scrolls;
        QSizeF area;
        bool expected;
    } cases[] = {
        {false, {1000, 700}, false},
        {false, {840, 560}, false},
        {false, {839, 700}, true},
        {false, {1000, 559}, true},
        {false, {839.5, 700}, true},
        // Before the first measurement.
        {false, {0, 0}, true},
        {false, {nan, 700}, true},
        {true, {1000, 700}, true},
        {true, {4000, 3000}, true},
        {true, {0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scrolls << " " << c.area.width() << " x " << c.area.height());
        EXPECT_EQ(usesScrolling(c.scrolls, c.area), c.expected);
    }
}

TEST(LumarokLayoutRules, ASheetTakesItsIdealSizeOrWhatTheMarginsLeave)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QSizeF ideal(720, 560);
    // The margin comes off both edges and each side is limited on its own: 1000 x 500 with 24
    // keeps the width 720 but leaves 500 - 48 = 452 for the height. An area of 48 x 48 leaves
    // exactly 0, which already counts as nothing.
    const struct {
        QSizeF area;
        double margin;
        QSizeF expected;
    } cases[] = {
        {{1000, 800}, 24, {720, 560}},
        {{600, 500}, 24, {552, 452}},
        {{768, 608}, 24, {720, 560}},
        {{767, 607}, 24, {719, 559}},
        {{1000, 500}, 24, {720, 452}},
        // Nothing left inside the margins, or not yet measured: the ideal size.
        {{40, 40}, 24, {720, 560}},
        {{48, 48}, 24, {720, 560}},
        {{0, 0}, 24, {720, 560}},
        {{nan, nan}, 24, {720, 560}},
        {{600, 500}, 0, {600, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << " x " << c.area.height() << " margin " << c.margin);
        EXPECT_EQ(responsiveSheetSize(c.area, ideal, c.margin), c.expected);
    }
}
