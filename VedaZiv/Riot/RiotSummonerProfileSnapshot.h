#pragma once

// The signed-in player's profile as the library hands it to the application: built from
// the League client's connection result and, when the web lookups ran, the Riot web API's
// enrichment. For the names, level, icon, summoner id and the solo-queue values a web
// value wins and each missing value falls back on the League client's on its own; the
// puuid, display name, game-flow phase and background always come from the League client.

#include <cstdint>
#include <optional>
#include <string>

#include "VedaZiv/Riot/RiotProfileEnricher.h"

namespace vedaziv {

struct LCUConnectionResult; // VedaZiv/LeagueClient/LCUConnectionService.h

struct RiotSummonerProfileSnapshot {
    std::string riotId;      // "gameName#tagLine", the game name alone without a tag line
    std::string gameName;    // "Unknown" when no source names the player
    std::string tagLine;     // empty when no source has one
    std::string displayName; // the League client's display name, else riotId
    std::string puuid;       // the League client's, never empty
    std::int64_t summonerLevel = 0;
    std::optional<std::string> summonerId;
    std::optional<std::int64_t> profileIconId;
    std::optional<std::string> platformId;    // as the caller gave it, else normalised
    std::optional<std::string> accountRegion; // "europe", "americas", "asia" or "sea"
    std::optional<std::string> soloRankTier;  // absent when unranked
    std::optional<std::string> soloRankDivision;
    std::optional<std::int64_t> soloWins;
    std::optional<std::int64_t> soloLosses;
    std::optional<std::string> gameflowPhase;
    bool didLoadREST = false; // the enrichment reached the web API
    std::optional<std::int64_t> backgroundSkinId;

    // Nothing when the League client's summoner has no puuid. platformId is the caller's
    // already normalised platform, when it has one. Never fails.
    static std::optional<RiotSummonerProfileSnapshot> make(const LCUConnectionResult& connection,
                                                           const std::optional<RiotEnrichedSummoner>& enrichment,
                                                           const std::optional<std::string>& platformId);

    // The splash image of the background skin, when there is one.
    std::optional<std::string> backgroundImageURL() const;
    // "GOLD II", or the tier alone when the division is absent or "NA".
    std::optional<std::string> soloRankText() const;
    // "12W / 8L" when both counts are known.
    std::optional<std::string> soloRecordText() const;
    // Nothing for an absent or empty tier, NONE or UNRANKED (any letter case); else the
    // tier unchanged.
    static std::optional<std::string> normalizedTier(const std::optional<std::string>& tier);

    friend bool operator==(const RiotSummonerProfileSnapshot&, const RiotSummonerProfileSnapshot&) = default;
};

} // namespace vedaziv
