/*
 * Settles the phase through a chain of early returns, with the Live Client's evidence ahead of the
 * phase name. No state is kept between calls, so equal inputs give equal phases.
 */
#include "app/hub/LifecyclePhaseClassifier.h"

#include <string_view>
#include <unordered_set>

namespace lumarok {

GameLifecyclePhase classifyLifecyclePhase(const std::optional<std::string>& gameflowPhase, bool liveClientConnected,
                                          bool gameProcessRunning)
{
    // The views point at string literals, which live as long as the program.
    static const std::unordered_set<std::string_view> loadingPhases{"GameStart", "InProgress", "Reconnect"};
    static const std::unordered_set<std::string_view> postGamePhases{"WaitingForStats", "PreEndOfGame", "EndOfGame"};

    // Serves both a missing phase and an unlisted one: "Lobby" gives loading while the game
    // process runs.
    const GameLifecyclePhase fallback = gameProcessRunning ? GameLifecyclePhase::loading : GameLifecyclePhase::idle;
    if (liveClientConnected)
        return GameLifecyclePhase::inGame;
    if (!gameflowPhase)
        return fallback;
    if (*gameflowPhase == "ChampSelect")
        return GameLifecyclePhase::champSelect;
    if (loadingPhases.contains(*gameflowPhase))
        return GameLifecyclePhase::loading;
    if (postGamePhases.contains(*gameflowPhase))
        return GameLifecyclePhase::postGame;
    return fallback;
}

} // namespace lumarok
