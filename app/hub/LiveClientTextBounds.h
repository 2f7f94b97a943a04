#pragma once

// The bounds of the game's Live Client texts that reach the screens: the players' names
// and their champions' names. A poll's answer is cut to them as it comes in, on the
// runner, before the hub reads it; nothing is refused. The names are cut alike
// everywhere in the answer, so the local player is still found by name.

#include "VedaZiv/LiveClient/LiveClientSessionLoader.h"
#include "app/core/LimitTable.h"
#include "app/core/models/ProfileModels.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace lumarok {

struct LiveClientTextLimits {
    LiveClientTextLimits() = delete;

    // A Riot ID's parts (both forms the game sends), a summoner name, a champion's name.
    enum class Text { gameName, tagLine, summonerName, championName };
    static constexpr LimitRow<Text> limits[] = {
        {Text::gameName, nullptr, riotGameNameLimit},
        {Text::tagLine, nullptr, riotTagLineLimit},
        {Text::summonerName, nullptr, playerNameLimit},
        {Text::championName, nullptr, championNameLimit},
    };
};

// The answer with every player's and the active player's names and every champion's
// name cut to the table above.
vedaziv::LiveClientGameSnapshot boundedLiveGameSnapshot(vedaziv::LiveClientGameSnapshot snapshot);

} // namespace lumarok
