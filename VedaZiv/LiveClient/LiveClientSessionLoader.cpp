/*
 * Takes one snapshot of a running game and fills its gaps. load makes the full-data request first,
 * since its answer decides which smaller requests are needed, then hands the chosen player list to
 * enrichItems. enrichItems collects the players without items, lets a group of threads fetch for
 * them, and writes the results into a copy of the list. The threads share an atomic index and the
 * list of look-ups, and both outlive them because the threads are joined in an inner block.
 */
#include "VedaZiv/LiveClient/LiveClientSessionLoader.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace vedaziv {

namespace LiveClientSessionLoader {

LiveClientGameSnapshot load(const LiveClientClient& client, const CancelToken& cancel)
{
    LiveClientGameSnapshot snapshot;
    // Not caught here: the other steps depend on this answer, so its exception goes to the caller.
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
    // An empty list counts like an absent one and leads to the separate request.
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
    struct Lookup {
        std::size_t position;
        std::string riotId;
        std::optional<std::vector<LiveClientItem>> items;
    };
    std::vector<Lookup> lookups;
    for (std::size_t position = 0; position < players.size(); ++position) {
        const auto& player = players[position];
        if (player.items && !player.items->empty())
            continue;
        if (auto riotId = player.riotIdText())
            lookups.push_back({position, std::move(*riotId), std::nullopt});
    }

    // All look-ups of a match run at once; the bound only matters for an answer that
    // lists far more players than a match has.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // next++ gives each index to one worker, so the writes below touch distinct elements and
        // need no lock. With 10 look-ups and 10 workers, next ends at 20.
        for (std::size_t index = next++; index < lookups.size(); index = next++) {
            try {
                lookups[index].items = fetchItems(lookups[index].riotId);
            } catch (...) {
                // A failed look-up leaves its player as it was.
            }
        }
    };
    {
        std::vector<std::jthread> workers;
        const std::size_t count = std::min(lookups.size(), maxConcurrentLookups);
        try {
            for (std::size_t i = 0; i < count; ++i)
                workers.emplace_back(work);
        } catch (const std::system_error&) {
            // Threads that did start drain the whole list between them; with none, this thread
            // does the work itself.
            if (workers.empty())
                work();
        }
    } // the workers are joined here

    std::vector<LiveClientPlayer> result = players;
    for (auto& lookup : lookups) {
        // A successful but empty answer counts too: it turns an absent item list into an empty
        // one.
        if (lookup.items)
            result[lookup.position].items = std::move(*lookup.items);
    }
    return result;
}

} // namespace LiveClientPlayerEnricher

} // namespace vedaziv
