/*
 * Turns a list of points into two axis scales and paints grid, tick labels and curve from them.
 * New points, a new height or a new minimum x step recompute the scales; painting only reads them,
 * along with the finite points kept beside the list. The scales must be current before
 * pointsChanged goes out, because the properties it announces are read from them. Layout and
 * painting map ticks to pixels with the same formulas and walk them in the same order, so a
 * label's rectangle, text and grid line share one index.
 */
#include "app/ui/LineChartItem.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <fmt/format.h>

namespace lumarok {

namespace {

// 1, 2, 5 or 10 times the power of ten of `value`: the nearest when rounding, else the
// next at or above.
double niceNumber(double value, bool round)
{
    // `value` must be above zero, as the logarithm has no finite result otherwise; niceScale
    // widens a zero span before it calls. For 23 the power is 10 and the fraction 2.3, which gives
    // 20 when rounding and 50 when not.
    const double exponent = std::floor(std::log10(value));
    const double power = std::pow(10.0, exponent);
    const double fraction = value / power;
    double nice = 10;
    if (round)
        nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    else
        nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    return nice * power;
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

// The knot interval between two points: with alpha 0.5 it is the square root of their distance, so
// points 9 apart get an interval of 3.
double distancePower(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    return std::pow(std::hypot(d.x(), d.y()), LineChartItem::alpha);
}

// Gives `a` at `ta` and `b` at `tb`, and extrapolates on the same line for a `t` outside them,
// which curveSamples relies on. `ta` and `tb` must differ.
QPointF blend(QPointF a, QPointF b, double ta, double tb, double t)
{
    return (tb - t) / (tb - ta) * a + (t - ta) / (tb - ta) * b;
}

} // namespace

LineChartItem::LineChartItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    updateScales();
}

LineChartItem::Scale LineChartItem::niceScale(double low, double high, int maxTicks, double minimumStep)
{
    low = finiteOrZero(low);
    high = finiteOrZero(high);
    if (high < low)
        std::swap(low, high);
    // The tolerance is relative to the larger bound, so a span that is mere rounding noise counts
    // as flat too. A flat 5 becomes 4 to 6, a flat 200 becomes 180 to 220.
    if (high - low <= std::max(std::abs(low), std::abs(high)) * 1e-12) {
        const double pad = std::max({std::abs(low) * 0.1, 1.0, minimumStep});
        low -= pad;
        high += pad;
    }
    Scale scale;
    // For 3 to 47 with five ticks, the span 44 goes up to 50, a quarter of it is 12.5, and the
    // step rounds to 10. The axis then runs from 0 to 50 with six ticks, so `maxTicks` is a target
    // and not a limit.
    const double range = niceNumber(high - low, false);
    scale.step = std::max(niceNumber(range / std::max(maxTicks - 1, 1), true), minimumStep);
    scale.minimum = std::floor(low / scale.step) * scale.step;
    scale.maximum = std::ceil(high / scale.step) * scale.step;
    // The quotient is whole except for rounding error, hence llround. Each tick is computed from
    // its index, so errors don't add up along the axis.
    const auto count = static_cast<int>(std::llround((scale.maximum - scale.minimum) / scale.step));
    for (int i = 0; i <= count; ++i) {
        const double tick = scale.minimum + i * scale.step;
        // No "-0" from rounding.
        scale.ticks.push_back(std::abs(tick) < scale.step * 1e-9 ? 0.0 : tick);
    }
    return scale;
}

QString LineChartItem::tickLabel(double value, double step)
{
    // A step of 0.05 gives 1.3, so two decimals. The small subtraction keeps a step such as 0.1 at
    // one decimal if its logarithm comes out a hair above 1.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    if (std::abs(value) < step * 1e-9)
        value = 0;
    return QString::fromStdString(fmt::format("{:.{}f}", value, decimals));
}

std::vector<QPointF> LineChartItem::curveSamples(const std::vector<QPointF>& points, int perSegment)
{
    // Repeated points make no segment (and no zero knot interval).
    std::vector<QPointF> p;
    for (const QPointF& point : points)
        if (p.empty() || p.back() != point)
            p.push_back(point);
    // Zero or one distinct point is returned as it is; paint draws the single one as a dot.
    if (p.size() < 2)
        return p;
    perSegment = std::max(perSegment, 1);
    std::vector<QPointF> out;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPointF p1 = p[i];
        const QPointF p2 = p[i + 1];
        // A missing neighbour is the segment's far point mirrored through its end: for a first
        // segment from (0, 0) to (10, 5), `p0` is (-10, -5).
        const QPointF p0 = i > 0 ? p[i - 1] : 2 * p1 - p2;
        const QPointF p3 = i + 2 < n ? p[i + 2] : 2 * p2 - p1;
        const double t0 = 0;
        const double t1 = t0 + distancePower(p0, p1);
        const double t2 = t1 + distancePower(p1, p2);
        const double t3 = t2 + distancePower(p2, p3);
        // Three rounds of linear blends reduce four points to one. At `j` = 0 the result is `p1`
        // itself, and the loop stops short of `p2`, which the next segment or the final push adds,
        // so no joint appears twice. Three points at 12 samples give 25.
        for (int j = 0; j < perSegment; ++j) {
            const double t = t1 + (t2 - t1) * j / perSegment;
            const QPointF a1 = blend(p0, p1, t0, t1, t);
            const QPointF a2 = blend(p1, p2, t1, t2, t);
            const QPointF a3 = blend(p2, p3, t2, t3, t);
            const QPointF b1 = blend(a1, a2, t0, t2, t);
            const QPointF b2 = blend(a2, a3, t1, t3, t);
            out.push_back(blend(b1, b2, t1, t2, t));
        }
    }
    out.push_back(p.back());
    return out;
}

QFont LineChartItem::labelFont() const
{
    QFont font;
    font.setPixelSize(labelPixelSize_);
    return font;
}

LineChartItem::Layout LineChartItem::layout() const
{
    const QFontMetricsF metrics(labelFont());
    const QStringList xLabels = xTickLabels();
    const QStringList yLabels = yTickLabels();
    double yLabelWidth = 0;
    for (const QString& label : yLabels)
        yLabelWidth = std::max(yLabelWidth, metrics.horizontalAdvance(label));
    const double labelHeight = metrics.height();
    Layout out;
    // Half a label's height stays free above the plot for the top y label, which is centred on its
    // line. With an item 100 high and labels 12 high, the plot runs from 6 to 86 and the x labels
    // from 88 to 100. The floor of 1 keeps the plot from vanishing in a tiny item.
    out.plot = QRectF(0, labelHeight / 2, std::max(width() - yLabelWidth - 4, 1.0),
                      std::max(height() - labelHeight / 2 - labelHeight - 2, 1.0));
    const QRectF& plot = out.plot;
    for (std::size_t i = 0; i < yScale_.ticks.size(); ++i) {
        const double y = plot.bottom() - (yScale_.ticks[i] - yScale_.minimum) /
                                             (yScale_.maximum - yScale_.minimum) * plot.height();
        out.yLabels.emplace_back(plot.right() + 4, y - labelHeight / 2, yLabelWidth, labelHeight);
    }
    for (std::size_t i = 0; i < xScale_.ticks.size(); ++i) {
        const double x = plot.left() + (xScale_.ticks[i] - xScale_.minimum) /
                                           (xScale_.maximum - xScale_.minimum) * plot.width();
        // A label wider than the plot starts at 0; the inner maximum keeps clamp's upper bound
        // from falling below its lower one, which clamp does not allow.
        const double labelWidth = metrics.horizontalAdvance(xLabels[static_cast<qsizetype>(i)]);
        // Centred under its tick, but within the plot's width: the last one would
        // otherwise reach into the y labels beside the plot's bottom.
        const double left = std::clamp(x - labelWidth / 2, 0.0, std::max(plot.right() - labelWidth, 0.0));
        out.xLabels.emplace_back(left, plot.bottom() + 2, labelWidth, labelHeight);
    }
    return out;
}

void LineChartItem::paint(QPainter* painter)
{
    painter->setFont(labelFont());
    const QStringList xLabels = xTickLabels();
    const QStringList yLabels = yTickLabels();
    const Layout drawn = layout();
    const QRectF& plot = drawn.plot;
    const auto mapX = [&](double x) {
        return plot.left() + (x - xScale_.minimum) / (xScale_.maximum - xScale_.minimum) * plot.width();
    };
    // Item coordinates grow downwards, so values are measured up from the plot's bottom.
    const auto mapY = [&](double y) {
        return plot.bottom() - (y - yScale_.minimum) / (yScale_.maximum - yScale_.minimum) * plot.height();
    };

    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen grid(gridColor_, gridLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    grid.setMiterLimit(10);
    for (std::size_t i = 0; i < yScale_.ticks.size(); ++i) {
        const double y = mapY(yScale_.ticks[i]);
        painter->setPen(grid);
        painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter->setPen(labelColor_);
        painter->drawText(drawn.yLabels[i], Qt::AlignLeft | Qt::AlignVCenter, yLabels[static_cast<qsizetype>(i)]);
    }
    for (std::size_t i = 0; i < xScale_.ticks.size(); ++i) {
        const double x = mapX(xScale_.ticks[i]);
        painter->setPen(grid);
        painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter->setPen(labelColor_);
        painter->drawText(drawn.xLabels[i], Qt::AlignCenter, xLabels[static_cast<qsizetype>(i)]);
    }

    if (values_.empty())
        return;
    // The curve is sampled in pixels, after mapping, because its knots depend on distances between
    // points, and those would mix the units of both axes in data coordinates.
    std::vector<QPointF> mapped;
    for (const QPointF& value : values_)
        mapped.emplace_back(mapX(value.x()), mapY(value.y()));
    const std::vector<QPointF> curve = curveSamples(mapped);
    if (curve.size() == 1) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(lineColor_);
        painter->drawEllipse(curve.front(), lineWidth * 1.25, lineWidth * 1.25);
        return;
    }
    QPainterPath path(curve.front());
    for (std::size_t i = 1; i < curve.size(); ++i)
        path.lineTo(curve[i]);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(lineColor_, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(path);
}

int LineChartItem::yTickCount(double height)
{
    // A height of 60 gives 3 and 100 gives 5; an item not yet sized gives 2.
    return std::clamp(static_cast<int>(height / 18), 2, maximumTickCount);
}

void LineChartItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only the number of y ticks depends on the size, through the height; a new width matters
    // first in layout(), which is computed afresh for each paint.
    if (newGeometry.height() != oldGeometry.height()) {
        updateScales();
        emit pointsChanged();
    }
}

void LineChartItem::setPoints(const QVariantList& points)
{
    if (points_ == points)
        return;
    points_ = points;
    // `points_` keeps the list as given, for the getter and the comparison above, while `values_`
    // holds just the points with two finite coordinates.
    values_.clear();
    for (const QVariant& point : points) {
        const QPointF value = point.toPointF();
        if (std::isfinite(value.x()) && std::isfinite(value.y()))
            values_.push_back(value);
    }
    updateScales();
    emit pointsChanged();
    update();
}

void LineChartItem::updateScales()
{
    if (values_.empty()) {
        xScale_ = niceScale(0, 1, maximumTickCount, minimumXStep_);
        yScale_ = niceScale(0, 1, yTickCount(height()));
        return;
    }
    // Both axes are searched in full, since the points need not be sorted by x.
    const auto [xLow, xHigh] = std::minmax_element(values_.begin(), values_.end(),
                                                   [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [yLow, yHigh] = std::minmax_element(values_.begin(), values_.end(),
                                                   [](QPointF a, QPointF b) { return a.y() < b.y(); });
    xScale_ = niceScale(xLow->x(), xHigh->x(), maximumTickCount, minimumXStep_);
    yScale_ = niceScale(yLow->y(), yHigh->y(), yTickCount(height()));
}

QStringList LineChartItem::xTickLabels() const
{
    QStringList out;
    for (const double tick : xScale_.ticks)
        out << tickLabel(tick, xScale_.step);
    return out;
}

QStringList LineChartItem::yTickLabels() const
{
    QStringList out;
    for (const double tick : yScale_.ticks)
        out << tickLabel(tick, yScale_.step);
    return out;
}

void LineChartItem::setLineColor(const QColor& color)
{
    if (lineColor_ == color)
        return;
    lineColor_ = color;
    emit styleChanged();
    update();
}

void LineChartItem::setGridColor(const QColor& color)
{
    if (gridColor_ == color)
        return;
    gridColor_ = color;
    emit styleChanged();
    update();
}

void LineChartItem::setLabelColor(const QColor& color)
{
    if (labelColor_ == color)
        return;
    labelColor_ = color;
    emit styleChanged();
    update();
}

void LineChartItem::setLabelPixelSize(int size)
{
    if (labelPixelSize_ == size)
        return;
    labelPixelSize_ = size;
    emit styleChanged();
    update();
}

void LineChartItem::setMinimumXStep(double step)
{
    if (minimumXStep_ == step)
        return;
    minimumXStep_ = step;
    // The step changes the x ticks, so pointsChanged follows styleChanged to announce the new
    // labels as well.
    updateScales();
    emit styleChanged();
    emit pointsChanged();
    update();
}

} // namespace lumarok
