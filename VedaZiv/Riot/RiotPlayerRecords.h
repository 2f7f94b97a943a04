#pragma once

// The Riot web API's answers about a player: account, summoner, ranked league entries,
// champion masteries and the spectator's active game. Field names are the JSON keys.
//
// Decoding is strict: a required field must be present with its type, an optional field
// is absent when missing or null, and a present value of the wrong type fails the record
// (the lenient summoner ids excepted). Unknown keys are ignored. Encoding leaves absent
// optionals out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct Account {
    std::string puuid;
    std::optional<std::string> gameName;
    std::optional<std::string> tagLine;

    // "gameName#tagLine" when both are present (even when empty), else absent.
    std::optional<std::string> riotId() const;

    static Account fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const Account&, const Account&) = default;
};

struct Summoner {
    // The summoner id of older league lookups; a number in the answer becomes its text.
    std::optional<std::string> id;
    std::optional<std::string> accountId;
    std::string puuid;
    std::optional<std::int64_t> profileIconId;
    std::optional<std::int64_t> revisionDate;
    std::optional<std::int64_t> summonerLevel;

    Summoner() = default;
    // puuid first, unlike the field order.
    Summoner(std::string puuid, std::optional<std::string> id, std::optional<std::string> accountId,
             std::optional<std::int64_t> profileIconId, std::optional<std::int64_t> revisionDate,
             std::optional<std::int64_t> summonerLevel);

    static Summoner fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const Summoner&, const Summoner&) = default;
};

// One ranked queue standing; every field may be absent.
struct LeagueEntry {
    std::optional<std::string> leagueId;
    std::optional<std::string> puuid;
    std::optional<std::string> queueType; // "RANKED_SOLO_5x5", "RANKED_FLEX_SR", ...
    std::optional<std::string> tier;
    std::optional<std::string> rank; // the division within the tier
    std::optional<std::int64_t> leaguePoints;
    std::optional<std::int64_t> wins;
    std::optional<std::int64_t> losses;
    std::optional<std::string> summonerId;

    LeagueEntry() = default;
    LeagueEntry(std::optional<std::string> queueType, std::optional<std::string> tier,
                std::optional<std::string> rank, std::optional<std::int64_t> leaguePoints,
                std::optional<std::int64_t> wins, std::optional<std::int64_t> losses,
                std::optional<std::string> puuid, std::optional<std::string> leagueId,
                std::optional<std::string> summonerId);

    static LeagueEntry fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const LeagueEntry&, const LeagueEntry&) = default;
};

// The mastery of one champion. Built in field order: {puuid, championId, ...}.
struct ChampionMastery {
    std::optional<std::string> puuid;
    std::int64_t championId = 0;
    std::optional<std::int64_t> championLevel;
    std::optional<std::int64_t> championPoints;
    std::optional<std::int64_t> lastPlayTime;
    std::optional<bool> chestGranted;

    static ChampionMastery fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const ChampionMastery&, const ChampionMastery&) = default;
};

// One player of a game in progress; every field may be absent.
struct CurrentGameParticipant {
    std::optional<std::string> puuid;
    std::optional<std::string> summonerId;
    std::optional<std::string> riotId;
    std::optional<std::int64_t> championId;
    std::optional<std::int64_t> teamId;
    std::optional<std::int64_t> spell1Id;
    std::optional<std::int64_t> spell2Id;

    static CurrentGameParticipant fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const CurrentGameParticipant&, const CurrentGameParticipant&) = default;
};

// A game in progress as the spectator interface describes it; every field may be absent.
struct CurrentGameInfo {
    std::optional<std::int64_t> gameId;
    std::optional<std::string> gameType;
    std::optional<std::int64_t> gameStartTime;
    std::optional<std::int64_t> mapId;
    std::optional<std::int64_t> gameLength;
    std::optional<std::string> platformId;
    std::optional<std::string> gameMode;
    std::optional<std::int64_t> gameQueueConfigId;
    std::optional<std::vector<CurrentGameParticipant>> participants;

    static CurrentGameInfo fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const CurrentGameInfo&, const CurrentGameInfo&) = default;
};

} // namespace vedaziv
