/*
 * Flattens a match history answer into a plain list: both loaders hand the fetched answer to
 * gamesOf, which moves the nested games out, or gives an empty list when either level is missing.
 */
#include "VedaZiv/LeagueClient/LCUMatchHistoryLoader.h"

namespace vedaziv {

namespace LCUMatchHistoryLoader {

namespace {
std::vector<LCUMatchHistoryGame> gamesOf(LCUMatchHistoryResponse response)
{
    if (!response.games || !response.games->games)
        return {};
    return std::move(*response.games->games);
}
} // namespace

std::vector<LCUMatchHistoryGame> loadCurrentSummonerMatches(const LCUClient& client)
{
    return gamesOf(client.fetchCurrentMatchHistory());
}

std::vector<LCUMatchHistoryGame> loadMatches(const LCUClient& client, std::string_view puuid)
{
    return gamesOf(client.fetchMatchHistory(puuid));
}

} // namespace LCUMatchHistoryLoader

} // namespace vedaziv
