/*
 * Derives the team gold widget's two texts and its sign flag from the hub's statistics. `figures`
 * does the work on a snapshot alone; `refresh` stores its result and then emits `updated`, so QML
 * reads the new values.
 */
#include "app/widgets/OverlayTeamGoldModel.h"

#include "app/core/models/ProfileModels.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/widgets/OverlayStatsPanelModel.h"

namespace lumarok {

OverlayTeamGoldModel::OverlayTeamGoldModel(QObject* parent) : OverlayTimerModel(parent) {}

OverlayTeamGoldModel::Figures OverlayTeamGoldModel::figures(const InGameStatsSnapshot& stats)
{
    const long long mine = stats.myTeamGold;
    const long long theirs = stats.enemyTeamGold;
    Figures out;
    out.comparison = stats.teamGoldComparisonDisplay.value_or(OverlayStatsPanelModel::goldText(mine)
                                                              + QStringLiteral(" / ")
                                                              + OverlayStatsPanelModel::goldText(theirs));
    // Always from my side: 12000 against 13500 gives -1500 and sets the flag below, while a tie
    // gives 0 and leaves it false.
    out.difference = formattedGoldDifference(mine - theirs);
    out.differenceBelowZero = mine - theirs < 0;
    return out;
}

std::vector<OverlayTimerModel::HubSignal> OverlayTeamGoldModel::observedHubSignals() const
{
    return {&RiotGameDataCoordinator::inGameStatsChanged};
}

void OverlayTeamGoldModel::refresh()
{
    current_ = figures(hub() ? hub()->inGameStats() : InGameStatsSnapshot::empty());
    emit updated();
}

} // namespace lumarok
