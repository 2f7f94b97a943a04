/*
 * Turns one snapshot of the hub's live statistics into the panel's texts and publishes them to
 * QML. `panel` depends on nothing but the snapshot it is given, so it can be called without a
 * model. `refresh` feeds it the hub's current statistics, keeps the result in `current_`, which
 * the property getters read, passes the metrics on to the list model and emits `updated` last. The
 * team gold widget formats its totals with `goldText` too, so a change to it shows in both.
 */
#include "app/widgets/OverlayStatsPanelModel.h"

#include <fmt/printf.h>

#include "VedaZiv/Analytics/PerformanceFigures.h"
#include "VedaZiv/Support/NumberFormat.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

namespace {

// Stands in for kill participation and level when the hub has no comparison text; the other four
// metrics fall back to their plain value instead.
const QString noValue = QStringLiteral("-");

} // namespace

OverlayStatsPanelModel::OverlayStatsPanelModel(QObject* parent)
    : OverlayTimerModel(parent), metrics_({QStringLiteral("labelKey"), QStringLiteral("value")})
{
}

QString OverlayStatsPanelModel::csPerMinuteText(double value)
{
    return QString::fromStdString(vedaziv::numfmt::oneDecimal(value));
}

QString OverlayStatsPanelModel::goldPerMinuteText(double value)
{
    return QString::fromStdString(vedaziv::numfmt::noDecimals(value));
}

QString OverlayStatsPanelModel::goldText(long long gold)
{
    return QString::fromStdString(vedaziv::ItemGoldCalculator::goldText(gold));
}

QString OverlayStatsPanelModel::benchmarkText(double difference)
{
    // A negative zero is no deficit: it reads +0.0 like zero.
    return QString::fromStdString(fmt::sprintf("%+.1f", difference == 0 ? 0.0 : difference));
}

OverlayStatsPanelModel::Panel OverlayStatsPanelModel::panel(const InGameStatsSnapshot& stats)
{
    Panel out;
    // The plain texts are made first because both cases need them: alone without an opponent, and
    // as the fallback for a missing comparison with one.
    const QString kda = stats.kdaText();
    const QString cs = csPerMinuteText(stats.csPerMinute);
    const QString goldPerMinute = goldPerMinuteText(stats.goldPerMinute);
    const QString gold = goldText(stats.totalGoldEarned);
    // The opponent's name alone decides the layout. Without it, comparison texts are ignored even
    // if the snapshot has some.
    if (!stats.opponentChampionName) {
        out.metrics = {{QStringLiteral("overlay.widget.stats.kda"), kda},
                       {QStringLiteral("overlay.widget.stats.cs_per_min"), cs},
                       {QStringLiteral("overlay.widget.stats.gold_per_min"), goldPerMinute},
                       {QStringLiteral("overlay.widget.stats.gold"), gold}};
    } else {
        out.opponentName = *stats.opponentChampionName;
        out.metrics = {
            {QStringLiteral("overlay.widget.stats.kda"), stats.kdaComparisonDisplay.value_or(kda)},
            {QStringLiteral("overlay.widget.stats.cs_per_min"), stats.csPerMinuteComparisonDisplay.value_or(cs)},
            {QStringLiteral("overlay.widget.stats.gold_per_min"),
             stats.goldPerMinuteComparisonDisplay.value_or(goldPerMinute)},
            {QStringLiteral("overlay.widget.stats.gold"), stats.totalGoldComparisonDisplay.value_or(gold)},
            {QStringLiteral("overlay.widget.stats.kp"), stats.kpComparisonDisplay.value_or(noValue)},
            {QStringLiteral("overlay.widget.stats.level"), stats.levelComparisonDisplay.value_or(noValue)}};
    }
    if (stats.csBenchmarkDifference) {
        out.benchmarkText = benchmarkText(*stats.csBenchmarkDifference);
        // Tested on the unrounded difference; a negative zero is not below zero, which agrees with
        // its "+0.0" text.
        out.benchmarkBelowZero = *stats.csBenchmarkDifference < 0;
    }
    return out;
}

std::vector<OverlayTimerModel::HubSignal> OverlayStatsPanelModel::observedHubSignals() const
{
    // Replaces the base class's list instead of adding to it, so timer and camp changes do not
    // rebuild this panel.
    return {&RiotGameDataCoordinator::inGameStatsChanged};
}

void OverlayStatsPanelModel::refresh()
{
    // Without a hub the empty snapshot is shown, so texts of a hub that was taken away do not stay
    // on screen.
    current_ = panel(hub() ? hub()->inGameStats() : InGameStatsSnapshot::empty());
    QList<QVariantMap> rows;
    for (const auto& metric : current_.metrics)
        rows.append({{QStringLiteral("key"), metric.labelKey},
                     {QStringLiteral("labelKey"), metric.labelKey},
                     {QStringLiteral("value"), metric.value}});
    metrics_.setRows(std::move(rows));
    emit updated();
}

} // namespace lumarok
