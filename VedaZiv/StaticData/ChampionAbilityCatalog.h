#pragma once

// The cooldown tables of the timers: each champion's ultimate cooldown per rank (from the
// Meraki client) and each summoner spell's cooldown (from Data Dragon's "summoner.json").
// Thread-safe; the mutex guards the tables only and is never held across a request.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/StaticData/MerakiChampionDataClient.h"
#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"

namespace vedaziv {

class ChampionAbilityCatalog {
public:
    // At most this many Meraki requests run at once during a preload.
    static constexpr std::size_t maxConcurrentRequests = 8;

    // An empty base address means the Data Dragon setting (StaticDataSettings).
    ChampionAbilityCatalog(std::shared_ptr<MerakiChampionDataClient> merakiClient,
                           std::shared_ptr<const http::Session> session = nullptr, std::string dataDragonBaseURL = {});

    // Replaces the summoner-spell table from the document of that version. Never throws;
    // failures are logged and keep the table.
    void loadSummonerSpellCooldowns(const std::string& version, const CancelToken& cancel = {});
    // Asks the Meraki client for every champion of the map and stores the non-empty
    // answers; returns when all requests are done.
    void preloadUltimateCooldowns(const std::map<std::int64_t, std::string>& championKeysByID,
                                  const CancelToken& cancel = {});
    void loadUltimateCooldowns(std::int64_t championID, const std::string& championKey, const CancelToken& cancel = {});

    // Rank 1 is the first value; ranks below 1 count as 1, ranks beyond the list give the last.
    std::optional<double> ultimateCooldown(std::int64_t championID, std::int64_t rank) const;
    std::optional<double> summonerSpellCooldown(std::int64_t spellID) const;

private:
    void store(std::int64_t championID, std::optional<std::vector<double>> cooldowns);

    std::shared_ptr<MerakiChampionDataClient> merakiClient_;
    std::shared_ptr<const http::Session> session_;
    std::string baseURL_;

    mutable std::mutex mutex_;
    std::map<std::int64_t, std::vector<double>> ultimateCooldownsByChampionId_;
    std::map<std::int64_t, double> summonerSpellCooldownById_;
};

} // namespace vedaziv
