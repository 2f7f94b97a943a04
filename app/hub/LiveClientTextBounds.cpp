/*
 * Shortens the names in a snapshot that was taken by value and hands the same object back. The
 * snapshot holds players both inside its response and beside it, so both sets are walked. Optional
 * parts that are missing stay missing.
 */
#include "app/hub/LiveClientTextBounds.h"

#include "app/core/BoundedText.h"

namespace lumarok {

namespace {

using Text = LiveClientTextLimits::Text;

void bound(std::optional<std::string>& text, Text kind)
{
    if (text)
        *text = boundedText(*text, LiveClientTextLimits::limits, kind);
}

// The names both records carry.
template <class Player>
void boundNames(Player& player)
{
    bound(player.summonerName, Text::summonerName);
    bound(player.riotIdGameName, Text::gameName);
    bound(player.riotIdTagLine, Text::tagLine);
    // The nested Riot ID is cut to the same limits as the flat fields above, so two equal forms
    // stay equal.
    if (player.riotId) {
        bound(player.riotId->gameName, Text::gameName);
        bound(player.riotId->tagLine, Text::tagLine);
    }
}

void boundPlayer(vedaziv::LiveClientPlayer& player)
{
    boundNames(player);
    bound(player.championName, Text::championName);
}

} // namespace

vedaziv::LiveClientGameSnapshot boundedLiveGameSnapshot(vedaziv::LiveClientGameSnapshot snapshot)
{
    // The active player's records get only the name limits; champion names are cut in the player
    // lists.
    if (snapshot.response.activePlayer)
        boundNames(*snapshot.response.activePlayer);
    if (snapshot.response.allPlayers)
        for (auto& player : *snapshot.response.allPlayers)
            boundPlayer(player);
    if (snapshot.activePlayerDetail)
        boundNames(*snapshot.activePlayerDetail);
    for (auto& player : snapshot.players)
        boundPlayer(player);
    return snapshot;
}

} // namespace lumarok
