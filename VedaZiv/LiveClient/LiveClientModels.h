#pragma once

// The records of the game's Live Client Data answers. Decoding is tolerant: a member
// that is missing, null or of an unexpected kind leaves only its own field absent, and
// a record fails only when its JSON value is not an object (the summoner spells are
// stricter). No field is ever filled with a default.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/LiveClient/LiveClientEvent.h"
#include "VedaZiv/Support/Json.h"

namespace vedaziv {

// A Riot ID, sent either as "Name#TAG" or as an object with "gameName" and "tagLine".
struct LiveClientRiotId {
    std::optional<std::string> gameName;
    std::optional<std::string> tagLine;

    // A string splits at the first "#"; an object needs string, missing or null members.
    static LiveClientRiotId fromJson(const json::Json& value);
    // gameName, plus "#" and tagLine when that is not empty; absent without a game name.
    std::optional<std::string> displayName() const;

    friend bool operator==(const LiveClientRiotId&, const LiveClientRiotId&) = default;
};

// A player's side as text: a string unchanged, a whole number as its decimal text,
// anything else the empty text.
struct LiveClientTeamValue {
    std::string rawValue;

    friend bool operator==(const LiveClientTeamValue&, const LiveClientTeamValue&) = default;
};

// Strict: a member of any other kind than a string fails the spell.
struct LiveClientSummonerSpell {
    std::optional<std::string> displayName;
    std::optional<std::string> rawDescription;
    std::optional<std::string> rawDisplayName;

    static LiveClientSummonerSpell fromJson(const json::Json& value);
    friend bool operator==(const LiveClientSummonerSpell&, const LiveClientSummonerSpell&) = default;
};

// Strict: a member that is not an object, or a spell that fails, fails the record.
struct LiveClientSummonerSpells {
    std::optional<LiveClientSummonerSpell> summonerSpellOne;
    std::optional<LiveClientSummonerSpell> summonerSpellTwo;

    static LiveClientSummonerSpells fromJson(const json::Json& value);
    friend bool operator==(const LiveClientSummonerSpells&, const LiveClientSummonerSpells&) = default;
};

struct LiveClientItem {
    std::optional<std::int64_t> price;
    std::optional<std::int64_t> itemID;
    std::optional<std::int64_t> count;
    std::optional<bool> consumable;

    static LiveClientItem fromJson(const json::Json& value);
    friend bool operator==(const LiveClientItem&, const LiveClientItem&) = default;
};

struct LiveClientScores {
    std::optional<std::int64_t> kills;
    std::optional<std::int64_t> deaths;
    std::optional<std::int64_t> assists;
    std::optional<std::int64_t> creepScore;
    std::optional<std::int64_t> minionsKilled;
    std::optional<std::int64_t> neutralMinionsKilled;

    static LiveClientScores fromJson(const json::Json& value);
    friend bool operator==(const LiveClientScores&, const LiveClientScores&) = default;
};

struct LiveClientChampionStats {
    std::optional<double> currentGold;

    static LiveClientChampionStats fromJson(const json::Json& value);
    friend bool operator==(const LiveClientChampionStats&, const LiveClientChampionStats&) = default;
};

struct LiveClientGameData {
    std::optional<double> gameTime; // the game clock in seconds

    static LiveClientGameData fromJson(const json::Json& value);
    friend bool operator==(const LiveClientGameData&, const LiveClientGameData&) = default;
};

// The local player.
struct LiveClientActivePlayer {
    std::optional<std::string> summonerName;
    std::optional<LiveClientRiotId> riotId;
    std::optional<std::string> riotIdGameName;
    std::optional<std::string> riotIdTagLine;
    std::optional<LiveClientScores> scores;
    std::optional<LiveClientChampionStats> championStats;
    std::optional<double> currentGold;

    static LiveClientActivePlayer fromJson(const json::Json& value);

    std::optional<std::string> displayName() const;
    // currentGold, else the champion statistics' gold, else 0.
    double resolvedCurrentGold() const;

    friend bool operator==(const LiveClientActivePlayer&, const LiveClientActivePlayer&) = default;
};

// One player of the match.
struct LiveClientPlayer {
    std::optional<std::string> summonerName;
    std::optional<LiveClientRiotId> riotId;
    std::optional<std::string> riotIdGameName;
    std::optional<std::string> riotIdTagLine;
    std::optional<LiveClientScores> scores;
    std::optional<std::string> championName;
    std::optional<LiveClientTeamValue> team; // absent only when the key is missing
    std::optional<std::vector<LiveClientItem>> items; // absent unless every element is an object
    std::optional<std::string> position;
    std::optional<std::int64_t> level;
    std::optional<bool> isDead;
    std::optional<double> respawnTimer;
    std::optional<LiveClientSummonerSpells> summonerSpells;

    static LiveClientPlayer fromJson(const json::Json& value);

    std::optional<std::string> displayName() const;
    // riotIdGameName when not empty, else the riotId's game name as it stands.
    std::optional<std::string> resolvedGameName() const;
    // The text by which the player's items are looked up and the player is matched.
    std::optional<std::string> riotIdText() const;
    LiveClientPlayer withItems(std::vector<LiveClientItem> newItems) const;

    friend bool operator==(const LiveClientPlayer&, const LiveClientPlayer&) = default;
};

// The answer of "liveclientdata/allgamedata".
struct LiveClientAllGameDataResponse {
    std::optional<LiveClientActivePlayer> activePlayer;
    // Elements that are not player objects are dropped; absent when not an array.
    std::optional<std::vector<LiveClientPlayer>> allPlayers;
    std::optional<LiveClientGameData> gameData;
    std::optional<LiveClientEventList> events;

    // Fails only when the value is not a JSON object.
    static LiveClientAllGameDataResponse fromJson(const json::Json& value);

    friend bool operator==(const LiveClientAllGameDataResponse&, const LiveClientAllGameDataResponse&) = default;
};

} // namespace vedaziv
