/*
 * Combines the game process state with the gameflow phase, letting a stopped process overrule
 * whatever phase is reported.
 */
#include "VedaZiv/LiveClient/LeagueInGameSessionEvaluator.h"

namespace vedaziv::LeagueInGameSessionEvaluator {

const std::set<std::string, std::less<>>& inGamePhases()
{
    static const std::set<std::string, std::less<>> phases{"GameStart", "InProgress", "PreEndOfGame",
                                                           "WaitingForStats"};
    return phases;
}

bool isInGame(bool gameProcessRunning, const std::optional<std::string>& gameflowPhase)
{
    if (!gameProcessRunning)
        return false;
    if (!gameflowPhase)
        return true;
    if (*gameflowPhase == "Finished" || *gameflowPhase == "None")
        return false;
    // Only listed phases count, so an unfamiliar one gives false even while the process runs.
    return inGamePhases().contains(*gameflowPhase);
}

} // namespace vedaziv::LeagueInGameSessionEvaluator
