#pragma once

// The team gold widget's texts from the hub's live statistics: the comparison (the hub's
// text, else both teams' totals as "mine / theirs", each plain below 1000 and "%.1fk" of
// thousands from 1000 on) and the signed difference of the two totals, with whether it
// is below zero (alert red; a tie is gold). Recomputed on every change of the statistics.
//
// Threads: main thread only.

#include <QString>

#include "app/core/models/LiveGameSnapshots.h"
#include "app/widgets/OverlayTimerModel.h"

namespace lumarok {

class OverlayTeamGoldModel : public OverlayTimerModel {
    Q_OBJECT
    Q_PROPERTY(QString comparisonText READ comparisonText NOTIFY updated)
    Q_PROPERTY(QString differenceText READ differenceText NOTIFY updated)
    Q_PROPERTY(bool differenceBelowZero READ differenceBelowZero NOTIFY updated)

public:
    struct Figures {
        QString comparison;
        QString difference;
        bool differenceBelowZero = false;
        bool operator==(const Figures&) const = default;
    };

    explicit OverlayTeamGoldModel(QObject* parent = nullptr);

    static Figures figures(const InGameStatsSnapshot& stats);

    void refresh() override;

    const Figures& current() const { return current_; }
    const QString& comparisonText() const { return current_.comparison; }
    const QString& differenceText() const { return current_.difference; }
    bool differenceBelowZero() const { return current_.differenceBelowZero; }

signals:
    void updated();

protected:
    std::vector<HubSignal> observedHubSignals() const override;

private:
    Figures current_;
};

} // namespace lumarok
