#pragma once

// The statistics panel's texts from the hub's live statistics: four metrics (KDA, CS and
// gold per minute, gold) without a lane opponent; with one, six (the hub's comparison
// texts, or the plain values, and "-" for kill participation and level), the opponent's
// name for the header, and the CS benchmark line while the hub has a difference. Numbers
// use fixed patterns, never the locale. Recomputed on every change of the statistics.
//
// Threads: main thread only.

#include <optional>
#include <vector>

#include <QString>

#include "app/core/models/LiveGameSnapshots.h"
#include "app/ui/KeyedListModel.h"
#include "app/widgets/OverlayTimerModel.h"

namespace lumarok {

class OverlayStatsPanelModel : public OverlayTimerModel {
    Q_OBJECT
    // Rows: key (the label's catalog key, the cell's identity), labelKey, value.
    Q_PROPERTY(QObject* metrics READ metricsObject CONSTANT)
    Q_PROPERTY(bool hasOpponent READ hasOpponent NOTIFY updated)
    Q_PROPERTY(QString opponentName READ opponentName NOTIFY updated)
    Q_PROPERTY(bool hasBenchmark READ hasBenchmark NOTIFY updated)
    Q_PROPERTY(QString benchmarkText READ benchmarkText NOTIFY updated)
    Q_PROPERTY(bool benchmarkBelowZero READ benchmarkBelowZero NOTIFY updated)

public:
    struct Metric {
        QString labelKey;
        QString value;
        bool operator==(const Metric&) const = default;
    };
    struct Panel {
        std::vector<Metric> metrics;
        std::optional<QString> opponentName;
        // "%+.1f" of the difference, and whether it is below zero (alert red).
        std::optional<QString> benchmarkText;
        bool benchmarkBelowZero = false;
    };

    explicit OverlayStatsPanelModel(QObject* parent = nullptr);

    static Panel panel(const InGameStatsSnapshot& stats);
    // "%.1f", "%.0f", and gold plain below 1000, "%.1fk" of thousands from 1000 on.
    static QString csPerMinuteText(double value);
    static QString goldPerMinuteText(double value);
    static QString goldText(long long gold);
    static QString benchmarkText(double difference);

    void refresh() override;

    const Panel& current() const { return current_; }
    KeyedListModel& metricRows() { return metrics_; }
    bool hasOpponent() const { return current_.opponentName.has_value(); }
    QString opponentName() const { return current_.opponentName.value_or(QString()); }
    bool hasBenchmark() const { return current_.benchmarkText.has_value(); }
    QString benchmarkText() const { return current_.benchmarkText.value_or(QString()); }
    bool benchmarkBelowZero() const { return current_.benchmarkBelowZero; }

signals:
    void updated();

protected:
    std::vector<HubSignal> observedHubSignals() const override;

private:
    QObject* metricsObject() { return &metrics_; }

    Panel current_;
    KeyedListModel metrics_;
};

} // namespace lumarok
