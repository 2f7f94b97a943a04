#pragma once

// The League client's match history as a plain list of its own game records. Blocking;
// failures are those of the request layer.

#include <string_view>
#include <vector>

#include "VedaZiv/LeagueClient/LCUClient.h"

namespace vedaziv {

namespace LCUMatchHistoryLoader {
// The games of the answer in its order; an answer without games is an empty list.
std::vector<LCUMatchHistoryGame> loadCurrentSummonerMatches(const LCUClient& client);
std::vector<LCUMatchHistoryGame> loadMatches(const LCUClient& client, std::string_view puuid);
} // namespace LCUMatchHistoryLoader

} // namespace vedaziv
