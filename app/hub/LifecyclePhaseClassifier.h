#pragma once

// The game's life-cycle phase from what the hub knows: the League client's gameflow
// phase name, whether the Live Client answers and whether the game process runs.

#include <optional>
#include <string>

#include "app/core/models/GameState.h"

namespace lumarok {

// In this order: a connected Live Client gives inGame whatever the phase says; then
// "ChampSelect" gives champSelect, "GameStart", "InProgress" and "Reconnect" give loading,
// "WaitingForStats", "PreEndOfGame" and "EndOfGame" give postGame (exact names, case
// matters); no phase or any other phase gives loading while the game process runs and
// idle otherwise.
GameLifecyclePhase classifyLifecyclePhase(const std::optional<std::string>& gameflowPhase, bool liveClientConnected,
                                          bool gameProcessRunning);

} // namespace lumarok
