/*
 * Turns the hub's in-game statistics into chart points and a choice of charts. refresh reads one
 * snapshot, passes it through charts and points, stores all four results and only then emits
 * updated, so a reader that reacts to the signal finds the lists and the choice in step.
 */
#include "app/widgets/OverlayMiniGraphModel.h"

#include <QPointF>

#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

OverlayMiniGraphModel::OverlayMiniGraphModel(QObject* parent) : OverlayTimerModel(parent) {}

std::vector<OverlayMiniGraphModel::Chart> OverlayMiniGraphModel::charts(const InGameStatsSnapshot& stats)
{
    if (stats.goldDiffSamples.empty() && stats.csPerMinuteSamples.empty() && stats.goldPerMinuteSamples.empty())
        return {};
    std::vector<Chart> out;
    // Gold difference has to go in first, since showsGoldDifference looks only at the front of the
    // list.
    if (!stats.goldDiffSamples.empty())
        out.push_back(Chart::goldDifference);
    out.push_back(Chart::csPerMinute);
    out.push_back(Chart::goldPerMinute);
    return out;
}

QVariantList OverlayMiniGraphModel::points(const std::vector<MetricTimelinePoint>& samples)
{
    QVariantList out;
    out.reserve(static_cast<qsizetype>(samples.size()));
    for (const auto& sample : samples)
        out.append(QPointF(sample.minute, sample.value));
    return out;
}

std::vector<OverlayTimerModel::HubSignal> OverlayMiniGraphModel::observedHubSignals() const
{
    return {&RiotGameDataCoordinator::inGameStatsChanged};
}

void OverlayMiniGraphModel::refresh()
{
    // Without a hub the empty snapshot goes through the same steps, so points from an earlier hub
    // do not linger.
    const InGameStatsSnapshot& stats = hub() ? hub()->inGameStats() : InGameStatsSnapshot::empty();
    charts_ = charts(stats);
    goldDifference_ = points(stats.goldDiffSamples);
    csPerMinute_ = points(stats.csPerMinuteSamples);
    goldPerMinute_ = points(stats.goldPerMinuteSamples);
    emit updated();
}

} // namespace lumarok
