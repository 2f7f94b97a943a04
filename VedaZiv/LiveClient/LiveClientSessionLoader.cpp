#include "VedaZiv/LiveClient/LiveClientSessionLoader.h"

#include <future>
#include <utility>

namespace vedaziv {

namespace LiveClientSessionLoader {

LiveClientGameSnapshot load(const LiveClientClient& client, const CancelToken& cancel)
{
    LiveClientGameSnapshot snapshot;
    snapshot.response = client.fetchAllGameData(cancel);

    if (snapshot.response.activePlayer) {
        snapshot.activePlayerDetail = snapshot.response.activePlayer;
    } else {
        try {
            snapshot.activePlayerDetail = client.fetchActivePlayer(cancel);
        } catch (const std::exception&) {
        }
    }

    std::vector<LiveClientPlayer> candidates;
    if (snapshot.response.allPlayers && !snapshot.response.allPlayers->empty()) {
        candidates = *snapshot.response.allPlayers;
    } else {
        try {
            candidates = client.fetchPlayerList(cancel);
        } catch (const std::exception&) {
        }
    }

    snapshot.players = LiveClientPlayerEnricher::enrichItems(
        candidates, [&client, &cancel](const std::string& riotId) { return client.fetchPlayerItems(riotId, cancel); });
    return snapshot;
}

} // namespace LiveClientSessionLoader

namespace LiveClientPlayerEnricher {

std::vector<LiveClientPlayer> enrichItems(const std::vector<LiveClientPlayer>& players, const FetchItems& fetchItems)
{
    if (players.empty())
        return {};

    // One thread per look-up, all at once; results are keyed by position.
    std::vector<std::pair<std::size_t, std::future<std::vector<LiveClientItem>>>> lookups;
    for (std::size_t index = 0; index < players.size(); ++index) {
        const auto& player = players[index];
        if (player.items && !player.items->empty())
            continue;
        auto riotId = player.riotIdText();
        if (!riotId)
            continue;
        try {
            lookups.emplace_back(index, std::async(std::launch::async, [&fetchItems, id = std::move(*riotId)] {
                                     return fetchItems(id);
                                 }));
        } catch (const std::system_error&) {
            // No thread to spare: this player keeps its missing items.
        }
    }

    std::vector<LiveClientPlayer> result = players;
    for (auto& [index, lookup] : lookups) {
        try {
            result[index].items = lookup.get();
        } catch (...) {
        }
    }
    return result;
}

} // namespace LiveClientPlayerEnricher

} // namespace vedaziv
