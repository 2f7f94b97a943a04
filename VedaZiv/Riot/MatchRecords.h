#pragma once

// One finished match as the match interface (version 5) returns it. Field names are the
// JSON keys.
//
// Decoding is strict: a required field must be present with its type, an optional field
// is absent when missing or null, a present value of the wrong type fails the record and
// with it the whole match. The integer fields of ParticipantDto are the exception: they
// are read leniently and fall back to their defaults. Unknown keys are ignored. Encoding
// leaves absent optionals out and always writes the participant's non-optional fields.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct MatchMetadata {
    std::string matchId; // "EUW1_7412598630"
    std::vector<std::string> participants; // the players' PUUIDs

    static MatchMetadata fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const MatchMetadata&, const MatchMetadata&) = default;
};

// The three stat shards.
struct StatPerksDto {
    std::optional<std::int64_t> defense;
    std::optional<std::int64_t> flex;
    std::optional<std::int64_t> offense;

    static StatPerksDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const StatPerksDto&, const StatPerksDto&) = default;
};

// One chosen rune.
struct PerkSelectionDto {
    std::optional<std::int64_t> perk;
    std::optional<std::int64_t> var1;
    std::optional<std::int64_t> var2;
    std::optional<std::int64_t> var3;

    static PerkSelectionDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const PerkSelectionDto&, const PerkSelectionDto&) = default;
};

// One rune tree.
struct PerkStyleDto {
    std::optional<std::string> description; // "primaryStyle" or "subStyle"
    std::optional<std::int64_t> style;      // the rune tree id
    std::optional<std::vector<PerkSelectionDto>> selections;

    static PerkStyleDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const PerkStyleDto&, const PerkStyleDto&) = default;
};

// The rune page a player used.
struct PerksDto {
    std::optional<StatPerksDto> statPerks;
    std::optional<std::vector<PerkStyleDto>> styles;

    static PerksDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const PerksDto&, const PerksDto&) = default;
};

// One player of the match.
struct ParticipantDto {
    // Identity
    std::string puuid;
    std::optional<std::string> summonerName;
    std::optional<std::string> riotIdGameName;
    std::optional<std::string> riotIdTagline; // lower-case l, unlike Account::tagLine
    // Champion, team and position
    std::optional<std::int64_t> championId;
    std::optional<std::string> championName;
    std::int64_t teamId = 0;
    std::string teamPosition; // "TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY", "Invalid" or empty
    std::optional<std::string> individualPosition;
    // Combat
    std::int64_t kills = 0;
    std::int64_t deaths = 0;
    std::int64_t assists = 0;
    // Farming and gold
    std::int64_t totalMinionsKilled = 0;
    std::int64_t neutralMinionsKilled = 0;
    std::int64_t goldEarned = 0;
    std::optional<std::int64_t> goldSpent;
    std::int64_t champLevel = 1;
    // Damage
    std::int64_t totalDamageDealtToChampions = 0;
    std::int64_t physicalDamageDealtToChampions = 0;
    std::int64_t magicDamageDealtToChampions = 0;
    std::int64_t trueDamageDealtToChampions = 0;
    std::int64_t totalDamageDealt = 0;
    std::int64_t physicalDamageDealt = 0;
    std::int64_t magicDamageDealt = 0;
    std::int64_t trueDamageDealt = 0;
    std::int64_t totalDamageDealtToTurrets = 0;
    std::int64_t largestCriticalStrike = 0;
    std::int64_t largestKillingSpree = 0;
    std::int64_t largestMultiKill = 0;
    std::int64_t timeCCingOthers = 0;
    bool firstBloodKill = false;
    bool firstBloodAssist = false;
    // Vision, summoner spells and runes
    std::int64_t visionScore = 0;
    std::int64_t summoner1Id = 0;
    std::int64_t summoner2Id = 0;
    std::optional<PerksDto> perks;
    // Items (item6 is the trinket slot) and result
    std::int64_t item0 = 0;
    std::int64_t item1 = 0;
    std::int64_t item2 = 0;
    std::int64_t item3 = 0;
    std::int64_t item4 = 0;
    std::int64_t item5 = 0;
    std::int64_t item6 = 0;
    std::optional<bool> win;

    // "gameName#tagLine" (the tag only when not empty) for a non-empty Riot game name;
    // else the summoner name when present, even empty; else "Unknown".
    std::string displayName() const;
    std::int64_t creepScore() const;
    // item0 to item5 in slot order, zeros included; the trinket is not among them.
    std::vector<std::int64_t> itemIds() const;
    bool hadFirstBlood() const;

    static ParticipantDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const ParticipantDto&, const ParticipantDto&) = default;
};

struct BanDto {
    std::optional<std::int64_t> championId;
    std::optional<std::int64_t> pickTurn;

    static BanDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const BanDto&, const BanDto&) = default;
};

struct ObjectiveDto {
    std::optional<bool> first; // this team took the first of this objective
    std::optional<std::int64_t> kills;

    static ObjectiveDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const ObjectiveDto&, const ObjectiveDto&) = default;
};

struct ObjectivesDto {
    std::optional<ObjectiveDto> champion;
    std::optional<ObjectiveDto> baron;
    std::optional<ObjectiveDto> dragon;
    std::optional<ObjectiveDto> tower;
    std::optional<ObjectiveDto> inhibitor;
    std::optional<ObjectiveDto> riftHerald;
    std::optional<ObjectiveDto> horde;

    static ObjectivesDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const ObjectivesDto&, const ObjectivesDto&) = default;
};

struct TeamDto {
    std::int64_t teamId = 0;
    std::optional<bool> win;
    std::optional<std::vector<BanDto>> bans;
    std::optional<ObjectivesDto> objectives;

    static TeamDto fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const TeamDto&, const TeamDto&) = default;
};

struct MatchInfo {
    std::optional<std::int64_t> gameCreation; // milliseconds since 1970
    // Seconds when gameEndTimestamp is present, milliseconds when it is absent.
    std::int64_t gameDuration = 0;
    std::optional<std::int64_t> gameEndTimestamp; // milliseconds since 1970
    std::optional<std::int64_t> gameId;
    std::optional<std::string> gameMode;
    std::optional<std::string> gameVersion;
    std::optional<std::int64_t> mapId;
    std::optional<std::string> platformId;
    std::optional<std::int64_t> queueId;
    std::vector<ParticipantDto> participants;
    std::optional<std::vector<TeamDto>> teams;

    static MatchInfo fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const MatchInfo&, const MatchInfo&) = default;
};

struct Match {
    MatchMetadata metadata;
    MatchInfo info;

    static Match fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const Match&, const Match&) = default;
};

} // namespace vedaziv
