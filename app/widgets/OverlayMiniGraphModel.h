#pragma once

// The rates graph's series from the hub's live statistics, oldest minute first: the team
// gold difference (in thousands), CS per minute and gold per minute as points (minute,
// value) for LineChartItem. With no point in any list the widget waits; otherwise it
// shows the gold difference chart only when that list has points, and the CS and gold
// charts always (empty ones draw their axes without a line). Recomputed on every change
// of the statistics.
//
// Threads: main thread only.

#include <vector>

#include <QVariantList>

#include "app/core/models/LiveGameSnapshots.h"
#include "app/widgets/OverlayTimerModel.h"

namespace lumarok {

class OverlayMiniGraphModel : public OverlayTimerModel {
    Q_OBJECT
    Q_PROPERTY(bool showsWaiting READ showsWaiting NOTIFY updated)
    Q_PROPERTY(bool showsGoldDifference READ showsGoldDifference NOTIFY updated)
    // Lists of points (x = minute, y = value).
    Q_PROPERTY(QVariantList goldDifferencePoints READ goldDifferencePoints NOTIFY updated)
    Q_PROPERTY(QVariantList csPerMinutePoints READ csPerMinutePoints NOTIFY updated)
    Q_PROPERTY(QVariantList goldPerMinutePoints READ goldPerMinutePoints NOTIFY updated)

public:
    enum class Chart { goldDifference, csPerMinute, goldPerMinute };

    explicit OverlayMiniGraphModel(QObject* parent = nullptr);

    // The charts shown, top to bottom; none while the widget waits.
    static std::vector<Chart> charts(const InGameStatsSnapshot& stats);
    static QVariantList points(const std::vector<MetricTimelinePoint>& samples);

    void refresh() override;

    bool showsWaiting() const { return charts_.empty(); }
    bool showsGoldDifference() const { return !charts_.empty() && charts_.front() == Chart::goldDifference; }
    const QVariantList& goldDifferencePoints() const { return goldDifference_; }
    const QVariantList& csPerMinutePoints() const { return csPerMinute_; }
    const QVariantList& goldPerMinutePoints() const { return goldPerMinute_; }

signals:
    void updated();

protected:
    std::vector<HubSignal> observedHubSignals() const override;

private:
    std::vector<Chart> charts_;
    QVariantList goldDifference_;
    QVariantList csPerMinute_;
    QVariantList goldPerMinute_;
};

} // namespace lumarok
