/*
 * Describes a match-history answer as a tree: LCUMatchHistoryResponse holds a container, the
 * container holds games, and each game holds participants and participant identities in two
 * separate lists. Each fromJson builds its own level and relies on the fromJson of the types it
 * contains. Since every field is optional, a caller has to test each level before going one
 * deeper.
 */
#pragma once

// The League client's match-history answers: the list of a player's recent games and
// the detail of one game. Read-only views of the client's JSON; every field is optional.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

// Read leniently: a field of the wrong type is absent, never a failure.
struct LCUMatchHistoryParticipantStats {
    // The declaration order from here to item6 is the order in which fromJson fills the fields, so
    // a change here needs the same change there.
    std::optional<bool> win;
    std::optional<std::int64_t> kills;
    std::optional<std::int64_t> deaths;
    std::optional<std::int64_t> assists;
    std::optional<std::int64_t> goldEarned;
    std::optional<std::int64_t> totalMinionsKilled;
    std::optional<std::int64_t> neutralMinionsKilled;
    std::optional<std::int64_t> champLevel;
    // The seven item fields are separate members, each read from the key of the same name; one of
    // them can be absent while its neighbours hold values.
    std::optional<std::int64_t> item0;
    std::optional<std::int64_t> item1;
    std::optional<std::int64_t> item2;
    std::optional<std::int64_t> item3;
    std::optional<std::int64_t> item4;
    std::optional<std::int64_t> item5;
    std::optional<std::int64_t> item6;

    static LCUMatchHistoryParticipantStats fromJson(const json::Json& value);
};

struct LCUMatchHistoryParticipant {
    // The entry types of both lists in a game carry a participantId; it is the field that relates
    // a participant's stats to a player.
    std::optional<std::int64_t> participantId;
    std::optional<std::int64_t> championId;
    std::optional<LCUMatchHistoryParticipantStats> stats;

    static LCUMatchHistoryParticipant fromJson(const json::Json& value);
};

struct LCUMatchHistoryPlayerIdentity {
    std::optional<std::string> puuid;
    std::optional<std::string> summonerName;
    std::optional<std::string> riotIdGameName;
    std::optional<std::string> riotIdTagline;

    static LCUMatchHistoryPlayerIdentity fromJson(const json::Json& value);
};

struct LCUMatchHistoryParticipantIdentity {
    std::optional<std::int64_t> participantId;
    // Absent when the entry has no player, even if participantId is present.
    std::optional<LCUMatchHistoryPlayerIdentity> player;

    static LCUMatchHistoryParticipantIdentity fromJson(const json::Json& value);
};

struct LCUMatchHistoryGame {
    std::optional<std::int64_t> gameId;
    std::optional<std::int64_t> gameCreation;
    std::optional<std::int64_t> gameDuration;
    std::optional<std::int64_t> queueId;
    std::optional<std::int64_t> mapId;
    std::optional<std::string> gameMode;
    std::optional<std::vector<LCUMatchHistoryParticipant>> participants;
    std::optional<std::vector<LCUMatchHistoryParticipantIdentity>> participantIdentities;

    static LCUMatchHistoryGame fromJson(const json::Json& value);
};

struct LCUMatchHistoryGamesContainer {
    std::optional<std::int64_t> gameCount;
    // An absent list and an empty one are different states: absent means the key gave no list,
    // empty means a list without games.
    std::optional<std::vector<LCUMatchHistoryGame>> games;

    static LCUMatchHistoryGamesContainer fromJson(const json::Json& value);
};

struct LCUMatchHistoryResponse {
    std::optional<LCUMatchHistoryGamesContainer> games;

    static LCUMatchHistoryResponse fromJson(const json::Json& value);
};

} // namespace vedaziv
