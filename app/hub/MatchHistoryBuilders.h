#pragma once

// Pure builders that turn the Riot web API's match records and the League client's game
// records into the dashboard's match-history rows and match details. No I/O, no clock:
// where a date is missing the caller hands in "now". Callable from any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "VedaZiv/LeagueClient/Models/LCUMatchHistory.h"
#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/RiotPlayerRecords.h"
#include "app/core/models/Instant.h"
#include "app/core/models/ProfileModels.h"

namespace lumarok {

// Champion id -> Data Dragon champion key (the item price catalog's championKeysByID).
using ChampionKeysByID = std::map<std::int64_t, std::string>;

// The three masteries with the most points (absent points count as 0; equal points keep
// their input order), each with its champion key when the table has one.
std::vector<ChampionMasterySnapshot> makeTopMasterySnapshots(const std::vector<vedaziv::ChampionMastery>& masteries,
                                                             const ChampionKeysByID& championKeysById);

// Newest game end first; equal end dates keep their order.
void sortNewestFirst(std::vector<MatchHistoryEntry>& entries);

struct MatchHistoryEntryBuilder {
    // The player's row of a match; none when the player (exact puuid) is not in it.
    static std::optional<MatchHistoryEntry> fromRiotMatch(const vedaziv::Match& match, const QString& puuid,
                                                          Instant now);
    // The player's row of a League client game; none without participants or when the
    // chosen participant has no statistics. Without a game id the row gets a fresh UUID.
    static std::optional<MatchHistoryEntry> fromLeagueClientGame(const vedaziv::LCUMatchHistoryGame& game,
                                                                 const QString& puuid,
                                                                 const ChampionKeysByID& championKeysById,
                                                                 const std::optional<QString>& platformId);
};

struct MatchParticipantDetailBuilder {
    static MatchParticipantDetail fromRiotParticipant(const vedaziv::ParticipantDto& participant);
    static MatchParticipantDetail fromLeagueClientParticipant(
        const vedaziv::LCUMatchHistoryParticipant& participant,
        const std::vector<vedaziv::LCUMatchHistoryParticipantIdentity>& identities,
        const ChampionKeysByID& championKeysById, const QString& localPuuid, std::optional<int> localParticipantId);
    // The order of a lane position: TOP 0, JUNGLE 1, MIDDLE 2, BOTTOM 3, UTILITY 4,
    // Invalid 5, empty 6, anything else 7 (exact letter case).
    static int positionSortIndex(const std::string& position);
};

struct MatchTeamDetailBuilder {
    // Sums over the given participants of the team; bans by pick turn.
    static MatchTeamDetail fromRiotTeam(const vedaziv::TeamDto& team,
                                        const std::vector<MatchParticipantDetail>& participants);
    // One team per team id of the participants, ascending.
    static std::vector<MatchTeamDetail> teamsFromLeagueClientParticipants(
        const std::vector<MatchParticipantDetail>& participants);
};

// Who the signed-in player is in a League client game.
struct LeagueClientLocalPlayer {
    QString puuid;
    QString gameName;
    QString tagLine;
};

struct MatchDetailBuilder {
    static MatchDetail fromRiotMatch(const vedaziv::Match& match, const QString& localPuuid, Instant now);
    // The reduced detail the League client knows (no runes, spells, bans, objectives or
    // damage figures).
    static MatchDetail fromLeagueClientGame(const vedaziv::LCUMatchHistoryGame& game,
                                            const LeagueClientLocalPlayer& player,
                                            const ChampionKeysByID& championKeysById);
    // The local player's participant id: the first identity with the player's puuid, or
    // with the player's game name (letter case ignored) and a compatible tag line.
    static std::optional<int> localParticipantId(const vedaziv::LCUMatchHistoryGame& game,
                                                 const LeagueClientLocalPlayer& player);
};

} // namespace lumarok
