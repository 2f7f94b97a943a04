/*
 * Decodes the client's match-history JSON into nested structs, from the response through the games
 * container and the games to participants and their identities. The outer levels use the optional
 * reader, for which a missing key is fine but a wrong type is a failure. The participant stats use
 * the lcu readers instead, so one odd counter costs that counter and not the whole history.
 */
#include "VedaZiv/LeagueClient/Models/LCUMatchHistory.h"

#include "VedaZiv/LeagueClient/Models/LCUModelFields.h"

namespace vedaziv {

using json::Json;
using json::optional;

LCUMatchHistoryParticipantStats LCUMatchHistoryParticipantStats::fromJson(const Json& value)
{
    // The lcu readers return absent for every key of a non-object, which would look like stats
    // with nothing filled in; the check has to come before them.
    json::requireObject(value);
    // Captures value by reference, which is enough because the lambda is used only within this
    // call.
    const auto number = [&](const char* key) { return lcu::numberOrAbsent(value, key); };
    // The order must match the header. The fourteen numbers share one type, so a misplaced line
    // would, for example, put deaths into kills without a compile error.
    return {lcu::flagOrAbsent(value, "win"),
            number("kills"),
            number("deaths"),
            number("assists"),
            number("goldEarned"),
            number("totalMinionsKilled"),
            number("neutralMinionsKilled"),
            number("champLevel"),
            number("item0"),
            number("item1"),
            number("item2"),
            number("item3"),
            number("item4"),
            number("item5"),
            number("item6")};
}

LCUMatchHistoryParticipant LCUMatchHistoryParticipant::fromJson(const Json& value)
{
    return {optional<std::int64_t>(value, "participantId"), optional<std::int64_t>(value, "championId"),
            optional<LCUMatchHistoryParticipantStats>(value, "stats")};
}

LCUMatchHistoryPlayerIdentity LCUMatchHistoryPlayerIdentity::fromJson(const Json& value)
{
    return {optional<std::string>(value, "puuid"), optional<std::string>(value, "summonerName"),
            optional<std::string>(value, "riotIdGameName"), optional<std::string>(value, "riotIdTagline")};
}

LCUMatchHistoryParticipantIdentity LCUMatchHistoryParticipantIdentity::fromJson(const Json& value)
{
    return {optional<std::int64_t>(value, "participantId"),
            optional<LCUMatchHistoryPlayerIdentity>(value, "player")};
}

LCUMatchHistoryGame LCUMatchHistoryGame::fromJson(const Json& value)
{
    return {optional<std::int64_t>(value, "gameId"),
            optional<std::int64_t>(value, "gameCreation"),
            optional<std::int64_t>(value, "gameDuration"),
            optional<std::int64_t>(value, "queueId"),
            optional<std::int64_t>(value, "mapId"),
            optional<std::string>(value, "gameMode"),
            optional<std::vector<LCUMatchHistoryParticipant>>(value, "participants"),
            optional<std::vector<LCUMatchHistoryParticipantIdentity>>(value, "participantIdentities")};
}

LCUMatchHistoryGamesContainer LCUMatchHistoryGamesContainer::fromJson(const Json& value)
{
    return {optional<std::int64_t>(value, "gameCount"), optional<std::vector<LCUMatchHistoryGame>>(value, "games")};
}

LCUMatchHistoryResponse LCUMatchHistoryResponse::fromJson(const Json& value)
{
    // The key "games" occurs at two levels: here it names the container object, and inside that
    // container it names the array of games.
    return {optional<LCUMatchHistoryGamesContainer>(value, "games")};
}

} // namespace vedaziv
