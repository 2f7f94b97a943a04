#pragma once

// The League client's gameflow session and champion-select session. Every field is
// optional. Player entries are read leniently (a faulty field is absent), except the
// assigned position of a champion-select player, which is strict.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct GameflowQueue {
    std::optional<std::int64_t> id;
    std::optional<std::string> type;

    static GameflowQueue fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct GameflowPlayer {
    std::optional<std::string> puuid;
    std::optional<std::string> summonerId;
    std::optional<std::int64_t> championId;
    std::optional<std::string> summonerName;
    std::optional<std::string> gameName;
    std::optional<std::string> tagLine;

    // gameName when non-empty, else summonerName when non-empty, else absent.
    std::optional<std::string> displayName() const;

    static GameflowPlayer fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct GameflowGameData {
    std::optional<GameflowQueue> queue;
    std::optional<std::int64_t> gameId;
    std::optional<std::vector<GameflowPlayer>> teamOne;
    std::optional<std::vector<GameflowPlayer>> teamTwo;

    static GameflowGameData fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct GameflowSession {
    std::optional<std::string> phase;
    std::optional<GameflowGameData> gameData;
    std::optional<std::string> platformId;

    static GameflowSession fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct ChampSelectTimer {
    std::optional<std::string> phase;
    std::optional<std::int64_t> totalTimeInPhase;

    static ChampSelectTimer fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct ChampSelectPlayer {
    std::optional<std::string> summonerId;
    std::optional<std::int64_t> championId;
    std::optional<std::string> assignedPosition;
    std::optional<std::int64_t> cellId;

    static ChampSelectPlayer fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct ChampSelectSession {
    std::optional<ChampSelectTimer> timer;
    std::optional<std::vector<ChampSelectPlayer>> myTeam;
    std::optional<std::vector<ChampSelectPlayer>> theirTeam;
    std::optional<std::int64_t> localPlayerCellId;

    // The first member of myTeam whose cell is the local player's cell.
    std::optional<ChampSelectPlayer> localPlayer() const;

    static ChampSelectSession fromJson(const json::Json& value);
    json::Json toJson() const;
};

} // namespace vedaziv
