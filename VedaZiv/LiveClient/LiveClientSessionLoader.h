#pragma once

// One poll of the running game: the full game data, with the local player, the player
// list and missing item lists filled in from the smaller endpoints.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/LiveClient/LiveClientClient.h"
#include "VedaZiv/LiveClient/LiveClientModels.h"

namespace vedaziv {

struct LiveClientGameSnapshot {
    // The full game data exactly as decoded.
    LiveClientAllGameDataResponse response;
    // The full data's active player, else the separately fetched one, else absent.
    std::optional<LiveClientActivePlayer> activePlayerDetail;
    // The full data's players when not empty, else the player list, else empty; with
    // item lists filled in.
    std::vector<LiveClientPlayer> players;
};

namespace LiveClientSessionLoader {
// Throws what the full-data request throws; the other requests' failures are absorbed.
// Blocking: the item look-ups run on their own threads, all finished before it returns.
LiveClientGameSnapshot load(const LiveClientClient& client, const CancelToken& cancel = {});
} // namespace LiveClientSessionLoader

namespace LiveClientPlayerEnricher {
using FetchItems = std::function<std::vector<LiveClientItem>(const std::string& riotId)>;

// Look-ups running at the same time, at most: more than any match has players.
inline constexpr std::size_t maxConcurrentLookups = 16;

// Looks up, concurrently, the items of every player whose item list is absent or empty
// and who has a Riot ID text. A failed look-up leaves its player unchanged. Keeps the
// order and length of the list; never throws. fetchItems is called from several
// threads at once.
std::vector<LiveClientPlayer> enrichItems(const std::vector<LiveClientPlayer>& players, const FetchItems& fetchItems);
} // namespace LiveClientPlayerEnricher

} // namespace vedaziv
