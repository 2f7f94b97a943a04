#pragma once

// Whether a match is being played: the game's process runs and the League client's
// gameflow phase, when known, names a match in progress.

#include <optional>
#include <set>
#include <string>

namespace vedaziv::LeagueInGameSessionEvaluator {

// "GameStart", "InProgress", "PreEndOfGame", "WaitingForStats".
const std::set<std::string, std::less<>>& inGamePhases();

// A running process without a phase counts as in a match; phases compare exactly.
bool isInGame(bool gameProcessRunning, const std::optional<std::string>& gameflowPhase);

} // namespace vedaziv::LeagueInGameSessionEvaluator
