#pragma once

// A small line chart as a Qt Quick item of ours (module `Lumarok.Kit`): one series of
// points drawn as a centripetal Catmull-Rom curve (alpha 0.5) through every point, over
// grid lines at "nice number" ticks on both axes with their value labels (x under the
// plot, y at its right edge, each x label within the plot's width so that none reaches
// the y labels' column). Both ranges come from the data, negatives included; a
// single point (drawn as a dot) and a flat series get a range around their value, so
// nothing divides by a zero span. No points: only the grid and labels of an empty range.
//
// Threads: main thread (the scene graph's render thread only paints).

#include <vector>

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariantList>

namespace lumarok {

class LineChartItem : public QQuickPaintedItem {
    Q_OBJECT
    // Points (x, y) in drawing order.
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY styleChanged)
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor NOTIFY styleChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY styleChanged)
    Q_PROPERTY(int labelPixelSize READ labelPixelSize WRITE setLabelPixelSize NOTIFY styleChanged)
    // The x ticks are whole numbers at least this far apart (0: any nice step).
    Q_PROPERTY(double minimumXStep READ minimumXStep WRITE setMinimumXStep NOTIFY styleChanged)
    // The scales drawn, for readers of the chart.
    Q_PROPERTY(double yMinimum READ yMinimum NOTIFY pointsChanged)
    Q_PROPERTY(double yMaximum READ yMaximum NOTIFY pointsChanged)
    Q_PROPERTY(QStringList xTickLabels READ xTickLabels NOTIFY pointsChanged)
    Q_PROPERTY(QStringList yTickLabels READ yTickLabels NOTIFY pointsChanged)

public:
    static constexpr double alpha = 0.5;
    static constexpr int samplesPerSegment = 12;
    static constexpr int maximumTickCount = 5;
    static constexpr double gridLineWidth = 0.5;
    static constexpr double lineWidth = 2;

    // An axis: its drawn range (whole steps around the data) and the ticks in it.
    struct Scale {
        double minimum = 0;
        double maximum = 1;
        double step = 1;
        std::vector<double> ticks;
    };

    explicit LineChartItem(QQuickItem* parent = nullptr);

    // Nice-number ticks over [low, high] (at most about `maxTicks`, steps of 1, 2 or 5
    // times a power of ten, at least `minimumStep`). A zero span is widened by a tenth of
    // the value (at least 1) on each side; a non-finite bound counts as 0.
    static Scale niceScale(double low, double high, int maxTicks = maximumTickCount, double minimumStep = 0);
    // A tick's label with as many decimals as the step needs ("-1.5", "20", "0.05").
    static QString tickLabel(double value, double step);
    // The centripetal Catmull-Rom curve through the points: `perSegment` samples per
    // segment starting at its first point, then the last point. Ends are extended by
    // mirrored points; repeated points add no segment.
    static std::vector<QPointF> curveSamples(const std::vector<QPointF>& points, int perSegment = samplesPerSegment);

    // The y ticks a chart of that height has room for: one per 18 px, 2 to 5.
    static int yTickCount(double height);

    // Where the chart draws: the plot and every tick label's rectangle, in the item's
    // coordinates, in the order of the ticks.
    struct Layout {
        QRectF plot;
        std::vector<QRectF> xLabels;
        std::vector<QRectF> yLabels;
    };
    Layout layout() const;

    void paint(QPainter* painter) override;

    QVariantList points() const { return points_; }
    void setPoints(const QVariantList& points);
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor& color);
    QColor gridColor() const { return gridColor_; }
    void setGridColor(const QColor& color);
    QColor labelColor() const { return labelColor_; }
    void setLabelColor(const QColor& color);
    int labelPixelSize() const { return labelPixelSize_; }
    void setLabelPixelSize(int size);
    double minimumXStep() const { return minimumXStep_; }
    void setMinimumXStep(double step);
    double yMinimum() const { return yScale_.minimum; }
    double yMaximum() const { return yScale_.maximum; }
    QStringList xTickLabels() const;
    QStringList yTickLabels() const;

signals:
    void pointsChanged();
    void styleChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void updateScales();
    QFont labelFont() const;

    QVariantList points_;
    std::vector<QPointF> values_;
    Scale xScale_;
    Scale yScale_;
    QColor lineColor_{Qt::white};
    QColor gridColor_{QColor::fromRgbF(200 / 255.0, 170 / 255.0, 110 / 255.0, 0.18)};
    QColor labelColor_{QColor::fromRgb(138, 138, 154)};
    int labelPixelSize_ = 9;
    double minimumXStep_ = 0;
};

} // namespace lumarok
