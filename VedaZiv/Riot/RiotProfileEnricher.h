#pragma once

// What the Riot web API knows about the signed-in player (account, summoner record,
// ranked entries), gathered over any RiotRESTClientProtocol client to complete the League
// client's profile.

#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Riot/RiotPlayerRecords.h"
#include "VedaZiv/Riot/RiotRESTClientProtocol.h"
#include "VedaZiv/Support/Cancellation.h"

namespace vedaziv {

struct RiotEnrichedSummoner {
    std::optional<Account> account;    // absent when its lookup failed
    std::optional<Summoner> summoner;  // absent when its lookup failed
    std::vector<LeagueEntry> leagueEntries;
    bool didSucceedREST = false;       // at least one lookup answered

    // The first entry whose queue type is "RANKED_SOLO_5X5" in any letter case.
    std::optional<LeagueEntry> soloQueueEntry() const;

    friend bool operator==(const RiotEnrichedSummoner&, const RiotEnrichedSummoner&) = default;
};

struct RiotProfileEnricher {
    // Account, summoner and league entries by puuid, one after the other; when the league
    // lookup fails and a summoner id is known, the league lookup by summoner id. Every
    // failure is swallowed (cancellation included): a failed lookup leaves its field
    // empty. Never throws.
    static RiotEnrichedSummoner enrich(const RiotRESTClientProtocol& client, const std::string& puuid,
                                       const std::optional<std::string>& summonerId,
                                       const CancelToken& cancel = {});
};

} // namespace vedaziv
