/*
 * Converts the League client's gameflow and champion-select sessions between JSON and plain
 * structs of optional fields. Each fromJson reads one object level and returns a braced list;
 * naming a nested struct there, as GameflowSession does with GameflowGameData, carries the read
 * one level down. Each toJson starts from an empty object and adds just the fields that hold a
 * value. displayName and localPlayer work on fields already decoded and change nothing.
 */
#include "VedaZiv/LeagueClient/Models/Gameflow.h"

#include "VedaZiv/LeagueClient/Models/LCUModelFields.h"

namespace vedaziv {

using json::Json;
using json::optional;

GameflowQueue GameflowQueue::fromJson(const Json& value)
{
    return {optional<std::int64_t>(value, "id"), optional<std::string>(value, "type")};
}

Json GameflowQueue::toJson() const
{
    // Starting from an explicit object matters when both fields are absent: the result is then an
    // empty object, where a default-constructed Json would be null.
    Json out = Json::object();
    json::putOptional(out, "id", id);
    json::putOptional(out, "type", type);
    return out;
}

std::optional<std::string> GameflowPlayer::displayName() const
{
    if (gameName && !gameName->empty())
        return gameName;
    // A present but empty gameName falls through to here: gameName "" with summonerName "abc"
    // gives "abc", and two empty names give absent rather than an empty string.
    if (summonerName && !summonerName->empty())
        return summonerName;
    return std::nullopt;
}

GameflowPlayer GameflowPlayer::fromJson(const Json& value)
{
    // textOrAbsent gives absent for a value that is not an object, so it cannot reveal a malformed
    // player entry by itself; this check comes first for that reason.
    json::requireObject(value);
    // The list fills the members in declaration order. Five of the six are optional strings, so
    // reordering them in the header alone would still compile and mix up the names.
    return {lcu::textOrAbsent(value, "puuid"),        json::decodeLenientString(value, "summonerId"),
            json::decodeLenientInt(value, "championId"), lcu::textOrAbsent(value, "summonerName"),
            lcu::textOrAbsent(value, "gameName"),     lcu::textOrAbsent(value, "tagLine")};
}

Json GameflowPlayer::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "puuid", puuid);
    json::putOptional(out, "summonerId", summonerId);
    json::putOptional(out, "championId", championId);
    json::putOptional(out, "summonerName", summonerName);
    json::putOptional(out, "gameName", gameName);
    json::putOptional(out, "tagLine", tagLine);
    return out;
}

GameflowGameData GameflowGameData::fromJson(const Json& value)
{
    // teamOne and teamTwo have the same type, so swapping them here or in the header would
    // exchange the teams without a compile error.
    return {optional<GameflowQueue>(value, "queue"), optional<std::int64_t>(value, "gameId"),
            optional<std::vector<GameflowPlayer>>(value, "teamOne"),
            optional<std::vector<GameflowPlayer>>(value, "teamTwo")};
}

Json GameflowGameData::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "queue", queue);
    json::putOptional(out, "gameId", gameId);
    json::putOptional(out, "teamOne", teamOne);
    json::putOptional(out, "teamTwo", teamTwo);
    return out;
}

GameflowSession GameflowSession::fromJson(const Json& value)
{
    return {optional<std::string>(value, "phase"), optional<GameflowGameData>(value, "gameData"),
            optional<std::string>(value, "platformId")};
}

Json GameflowSession::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "phase", phase);
    json::putOptional(out, "gameData", gameData);
    json::putOptional(out, "platformId", platformId);
    return out;
}

ChampSelectTimer ChampSelectTimer::fromJson(const Json& value)
{
    return {optional<std::string>(value, "phase"), optional<std::int64_t>(value, "totalTimeInPhase")};
}

Json ChampSelectTimer::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "phase", phase);
    json::putOptional(out, "totalTimeInPhase", totalTimeInPhase);
    return out;
}

ChampSelectPlayer ChampSelectPlayer::fromJson(const Json& value)
{
    // localPlayer matches on cellId: an entry whose cellId comes out absent stays in its team but
    // can never be found as the local player.
    return {json::decodeLenientString(value, "summonerId"), json::decodeLenientInt(value, "championId"),
            optional<std::string>(value, "assignedPosition"), json::decodeLenientInt(value, "cellId")};
}

Json ChampSelectPlayer::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "summonerId", summonerId);
    json::putOptional(out, "championId", championId);
    json::putOptional(out, "assignedPosition", assignedPosition);
    json::putOptional(out, "cellId", cellId);
    return out;
}

// Scans myTeam from the front and returns a copy, so editing the result leaves the session as it
// was. With localPlayerCellId 3 and cells 0, absent and 3, the third entry is returned. theirTeam
// is not searched.
std::optional<ChampSelectPlayer> ChampSelectSession::localPlayer() const
{
    // Both tests ask for presence, not value, so cell 0 is a valid cell. They also guard the
    // dereferences in the loop.
    if (!localPlayerCellId || !myTeam)
        return std::nullopt;
    for (const auto& player : *myTeam)
        if (player.cellId && *player.cellId == *localPlayerCellId)
            return player;
    // An empty team or one without a matching cell ends here, and the caller cannot tell this from
    // a missing cell id or team.
    return std::nullopt;
}

ChampSelectSession ChampSelectSession::fromJson(const Json& value)
{
    return {optional<ChampSelectTimer>(value, "timer"), optional<std::vector<ChampSelectPlayer>>(value, "myTeam"),
            optional<std::vector<ChampSelectPlayer>>(value, "theirTeam"),
            optional<std::int64_t>(value, "localPlayerCellId")};
}

Json ChampSelectSession::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "timer", timer);
    json::putOptional(out, "myTeam", myTeam);
    json::putOptional(out, "theirTeam", theirTeam);
    json::putOptional(out, "localPlayerCellId", localPlayerCellId);
    return out;
}

} // namespace vedaziv
