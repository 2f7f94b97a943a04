// The line chart's arithmetic: nice-number ticks over data ranges (negative, flat, a
// single point, whole-number x steps), their labels, and the centripetal Catmull-Rom
// sampler (through every point, straight on a line, one point, repeated points).

#include <cmath>

#include <gtest/gtest.h>

#include "app/ui/LineChartItem.h"

using lumarok::LineChartItem;

// Feeds fixed numbers to the chart's static helpers and compares the ticks, label texts and curve
// samples they return, then lays out whole charts and checks the label rectangles against each
// other. Only the layout test builds a chart object, and it sets the step, size and points before
// asking for the layout.
TEST(LineChartItem, NiceTicksFollowTheDataNegativesAndFlatRangesIncluded)
{
    // Ticks are multiples of the step and reach past the data: -1.5 to 2.2 with step 1 starts at
    // -2 and ends at 3. A flat range is widened first, 7 to 6..8 and 400 to 360..440. A
    // minimumStep of 0 sets no limit, while 1 keeps the flat range at 5 from getting half steps.
    const struct {
        const char* name;
        double low;
        double high;
        double minimumStep;
        std::vector<double> ticks;
    } cases[] = {
        {"zero to ten", 0, 10, 0, {0, 2, 4, 6, 8, 10}},
        {"gold difference into negative values", -1.5, 2.2, 0, {-2, -1, 0, 1, 2, 3}},
        {"all negative", -3.2, -0.4, 0, {-4, -3, -2, -1, 0}},
        {"CS per minute", 5.1, 7.9, 0, {5, 6, 7, 8}},
        {"gold per minute", 312, 455, 0, {300, 350, 400, 450, 500}},
        {"a flat series", 7, 7, 0, {6, 6.5, 7, 7.5, 8}},
        {"a flat series of large values", 400, 400, 0, {360, 380, 400, 420, 440}},
        {"a flat zero series", 0, 0, 0, {-1, -0.5, 0, 0.5, 1}},
        {"one minute, whole steps", 5, 5, 1, {4, 5, 6}},
        {"minutes 0 to 3, whole steps", 0, 3, 1, {0, 1, 2, 3}},
        {"45 minutes", 1, 45, 1, {0, 10, 20, 30, 40, 50}},
        {"not a number counts as zero", std::nan(""), std::nan(""), 0, {-1, -0.5, 0, 0.5, 1}},
        {"reversed bounds", 10, 0, 0, {0, 2, 4, 6, 8, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scale = LineChartItem::niceScale(c.low, c.high, LineChartItem::maximumTickCount, c.minimumStep);
        // Stops the case on a wrong count, since the loop below reads both lists with the same
        // index.
        ASSERT_EQ(scale.ticks.size(), c.ticks.size());
        for (std::size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_NEAR(scale.ticks[i], c.ticks[i], 1e-9) << i;
        EXPECT_DOUBLE_EQ(scale.minimum, scale.ticks.front());
        EXPECT_DOUBLE_EQ(scale.maximum, scale.ticks.back());
        // Strictly less, even for flat data, so that a division by the axis range never meets
        // zero.
        EXPECT_LT(scale.minimum, scale.maximum);
        // Comparisons with NaN are false, so the NaN case would fail these bounds. The min and max
        // allow for the reversed case, where low is 10 and high is 0.
        if (std::isfinite(c.low)) {
            EXPECT_LE(scale.minimum, std::min(c.low, c.high));
            EXPECT_GE(scale.maximum, std::max(c.low, c.high));
        }
    }
}

TEST(LineChartItem, TickLabelsCarryTheDecimalsOfTheStep)
{
    // The step decides the decimals, not the value: 1e-12 at step 0.5 reads "0.0". A tiny negative
    // left over from rounding must read "0", without a minus sign.
    const struct {
        double value;
        double step;
        const char* label;
    } cases[] = {
        {-1.5, 0.5, "-1.5"}, {20, 10, "20"}, {0.05, 0.05, "0.05"}, {-0.2, 0.1, "-0.2"},
        {1e-12, 0.5, "0.0"}, {-1e-12, 1, "0"}, {1500, 500, "1500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineChartItem::tickLabel(c.value, c.step).toStdString(), c.label) << c.value;
    // A 64 px chart gets about three y ticks, so its labels do not collide.
    EXPECT_EQ(LineChartItem::yTickCount(0), 2);
    EXPECT_EQ(LineChartItem::yTickCount(64), 3);
    // A tall chart gets the same maximum that the scale test passes to niceScale.
    EXPECT_EQ(LineChartItem::yTickCount(400), LineChartItem::maximumTickCount);
}

TEST(LineChartItem, TheCurvePassesThroughEveryPoint)
{
    const std::vector<QPointF> points{{0, 0}, {10, 50}, {20, -30}, {30, 40}, {40, 40}};
    const int per = 12;
    const auto samples = LineChartItem::curveSamples(points, per);
    // Each of the four segments gives 12 samples and the last point adds one, 49 in all, so point
    // i sits at sample i * 12.
    ASSERT_EQ(samples.size(), (points.size() - 1) * per + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF sample = samples[i * per];
        EXPECT_NEAR(sample.x(), points[i].x(), 1e-9) << i;
        EXPECT_NEAR(sample.y(), points[i].y(), 1e-9) << i;
    }
    for (const QPointF& sample : samples)
        EXPECT_TRUE(std::isfinite(sample.x()) && std::isfinite(sample.y()));
    // Between two points the curve bends: not the straight chord.
    const QPointF middle = samples[per / 2];
    // 25 is the chord's height halfway between the first two points, at 0 and 50.
    EXPECT_GT(std::abs(middle.y() - 25), 0.5);

    // On a straight line with uneven spacing the centripetal curve stays on the line.
    const std::vector<QPointF> line{{0, 0}, {1, 2}, {5, 10}, {6, 12}};
    // Every point here satisfies y = 2x, with x steps of 1, 4 and 1.
    for (const QPointF& sample : LineChartItem::curveSamples(line, per))
        EXPECT_NEAR(sample.y(), 2 * sample.x(), 1e-9) << sample.x();
}

TEST(LineChartItem, OnePointAndRepeatedPointsDrawWithoutDividingByZero)
{
    EXPECT_TRUE(LineChartItem::curveSamples({}).empty());
    EXPECT_EQ(LineChartItem::curveSamples({{3, -1.5}}), (std::vector<QPointF>{{3, -1.5}}));
    // Two equal points collapse into a single sample.
    EXPECT_EQ(LineChartItem::curveSamples({{3, 7}, {3, 7}}), (std::vector<QPointF>{{3, 7}}));

    // Centripetal spacing derives from the distance between neighbours, so a repeated point would
    // give a zero interval to divide by. With the repeats merged, 0, 10 and 20 remain: two
    // segments of 4 samples plus the end make 9.
    const auto samples = LineChartItem::curveSamples({{0, 5}, {0, 5}, {10, 5}, {10, 5}, {20, 5}}, 4);
    ASSERT_EQ(samples.size(), 9u);
    for (const QPointF& sample : samples) {
        ASSERT_TRUE(std::isfinite(sample.x()) && std::isfinite(sample.y()));
        EXPECT_NEAR(sample.y(), 5, 1e-9); // a flat series stays flat
    }
    EXPECT_EQ(samples.back(), QPointF(20, 5));
}

// The tick labels of a chart as the overlay graph sizes it: every label inside the item,
// the x labels under the plot and within its width, and no two labels touching (the last
// x label used to reach into the y labels beside the plot's bottom).
TEST(LineChartItem, TickLabelsStayApart)
{
    // Both ends are included, so equal first and last give a single point.
    const auto minutes = [](int first, int last, double base, double slope) {
        QVariantList points;
        for (int minute = first; minute <= last; ++minute)
            points << QPointF(minute, base + slope * minute);
        return points;
    };
    const struct {
        const char* name;
        double width;
        QVariantList points;
    } cases[] = {
        {"eleven minutes of CS per minute", 288, minutes(1, 11, 5.2, 0.2)},
        {"eleven minutes of gold per minute, narrow", 168, minutes(1, 11, 300, 12)},
        {"a gold difference into negative values", 208, minutes(1, 14, -2.5, 0.3)},
        {"forty-five minutes", 608, minutes(1, 45, 350, 3)},
        {"one point", 168, minutes(10, 10, 412, 0)},
        {"no points", 168, {}},
    };
    // The least gap in pixels between two labels. One rectangle of each pair is grown by it on all
    // sides, so labels closer than that count as touching.
    constexpr double apart = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineChartItem chart;
        chart.setMinimumXStep(1);
        chart.setSize(QSizeF(c.width, 64));
        chart.setPoints(c.points);
        const auto drawn = chart.layout();
        // One rectangle is required for each label text; a label left out of the layout would
        // otherwise slip past the checks below.
        ASSERT_EQ(drawn.xLabels.size(), static_cast<std::size_t>(chart.xTickLabels().size()));
        ASSERT_EQ(drawn.yLabels.size(), static_cast<std::size_t>(chart.yTickLabels().size()));
        std::vector<QRectF> labels = drawn.xLabels;
        labels.insert(labels.end(), drawn.yLabels.begin(), drawn.yLabels.end());
        const QRectF item(0, 0, c.width, 64);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QRectF& a = labels[i];
            EXPECT_TRUE(item.contains(a)) << i;
            // Starting at i + 1 compares each pair once and never a label with itself. The x and y
            // labels share one list, so pairs across the two axes are covered too.
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(a.adjusted(-apart, -apart, apart, apart).intersects(labels[j]))
                    << "label " << i << " (" << a.x() << ", " << a.y() << ", " << a.width() << " x " << a.height()
                    << ") and label " << j << " (" << labels[j].x() << ", " << labels[j].y() << ", "
                    << labels[j].width() << " x " << labels[j].height() << ")";
        }
        for (const QRectF& x : drawn.xLabels) {
            // The item's y axis points down, so a top at or beyond the plot's bottom means the
            // label lies under it.
            EXPECT_GE(x.top(), drawn.plot.bottom());
            EXPECT_LE(x.right(), drawn.plot.right());
        }
    }
}
