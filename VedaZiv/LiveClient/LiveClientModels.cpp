/*
 * Builds the Live Client records from parsed JSON. LiveClientAllGameDataResponse is the root and
 * decodes the active player, the players, the game data and the events, and each player decodes
 * its own nested records. Scalar fields that are odd turn absent, while the Riot ID and spell
 * texts are strict and throw; the readers around them catch that and leave the nested record
 * absent. The name methods pass the stored fields to LiveClientIdentityFormatter.
 */
#include "VedaZiv/LiveClient/LiveClientModels.h"

#include "VedaZiv/LiveClient/LiveClientFields.h"
#include "VedaZiv/LiveClient/LiveClientIdentityFormatter.h"

namespace vedaziv {

using json::Json;
using namespace liveclient;

namespace {

// A strict optional string: missing or null is absent, another kind fails the record.
std::optional<std::string> strictText(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    // Unlike text, which ignores a value of another kind, this makes the enclosing record fail, so
    // a half-read Riot ID or spell is not kept.
    if (!value->is_string())
        throw json::DecodingError(std::string(key) + ": Erwartet string, gefunden " + json::typeName(*value));
    return value->get_ref<const std::string&>();
}

// The record template accepts objects only, whereas a Riot ID may also be a plain string, so this
// field has its own reader. A malformed value costs the player this one field and not the whole
// entry.
std::optional<LiveClientRiotId> riotIdField(const Json& object)
{
    const Json* value = member(object, "riotId");
    if (!value)
        return std::nullopt;
    try {
        return LiveClientRiotId::fromJson(*value);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

// The whole list, or absent when the value is not an array of objects.
std::optional<std::vector<LiveClientItem>> itemsField(const Json& object)
{
    const Json* value = member(object, "items");
    if (!value || !value->is_array())
        return std::nullopt;
    std::vector<LiveClientItem> items;
    items.reserve(value->size());
    for (const auto& element : *value) {
        // One element that is not an object discards the whole list: [{}, 5] gives absent, not one
        // item. An empty array gives a present, empty list.
        if (!element.is_object())
            return std::nullopt;
        items.push_back(LiveClientItem::fromJson(element));
    }
    return items;
}

} // namespace

LiveClientRiotId LiveClientRiotId::fromJson(const Json& value)
{
    // The string form is split at the first "#": "Ahri#EUW" gives "Ahri" and "EUW", and "a#b#c"
    // gives "a" and "b#c". Without "#" the tag line is absent, while "Ahri#" gives one that is
    // present but empty.
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        const auto hash = text.find('#');
        if (hash == std::string::npos)
            return {text, std::nullopt};
        return {text.substr(0, hash), text.substr(hash + 1)};
    }
    const auto& object = json::requireObject(value);
    return {strictText(object, "gameName"), strictText(object, "tagLine")};
}

std::optional<std::string> LiveClientRiotId::displayName() const
{
    return LiveClientIdentityFormatter::riotIdString(*this);
}

LiveClientSummonerSpell LiveClientSummonerSpell::fromJson(const Json& value)
{
    const auto& object = json::requireObject(value);
    return {strictText(object, "displayName"), strictText(object, "rawDescription"),
            strictText(object, "rawDisplayName")};
}

LiveClientSummonerSpells LiveClientSummonerSpells::fromJson(const Json& value)
{
    const auto& object = json::requireObject(value);
    // A missing or null spell is absent, but a malformed one throws. LiveClientPlayer reads both
    // spells through record, so one malformed spell makes the pair absent.
    const auto spell = [&](std::string_view key) -> std::optional<LiveClientSummonerSpell> {
        const Json* member = liveclient::member(object, key);
        if (!member)
            return std::nullopt;
        return LiveClientSummonerSpell::fromJson(*member);
    };
    return {spell("summonerSpellOne"), spell("summonerSpellTwo")};
}

LiveClientItem LiveClientItem::fromJson(const Json& value)
{
    const auto& object = json::requireObject(value);
    // The values match the members by position. The first three share a type, so a wrong order
    // would compile and mix up price, id and count.
    return {integer(object, "price"), integer(object, "itemID"), integer(object, "count"),
            flag(object, "consumable")};
}

LiveClientScores LiveClientScores::fromJson(const Json& value)
{
    const auto& object = json::requireObject(value);
    // Six values of one type in member order; the compiler cannot notice two that are exchanged.
    return {integer(object, "kills"),      integer(object, "deaths"),
            integer(object, "assists"),    integer(object, "creepScore"),
            integer(object, "minionsKilled"), integer(object, "neutralMinionsKilled")};
}

LiveClientChampionStats LiveClientChampionStats::fromJson(const Json& value)
{
    return {real(json::requireObject(value), "currentGold")};
}

LiveClientGameData LiveClientGameData::fromJson(const Json& value)
{
    return {real(json::requireObject(value), "gameTime")};
}

// Needs nothing but an object: each member may be missing, and a nested record that fails to
// decode is left absent without affecting the others.
LiveClientActivePlayer LiveClientActivePlayer::fromJson(const Json& value)
{
    const auto& object = json::requireObject(value);
    LiveClientActivePlayer player;
    player.summonerName = text(object, "summonerName");
    player.riotId = riotIdField(object);
    player.riotIdGameName = text(object, "riotIdGameName");
    player.riotIdTagLine = text(object, "riotIdTagLine");
    player.scores = record<LiveClientScores>(object, "scores");
    player.championStats = record<LiveClientChampionStats>(object, "championStats");
    player.currentGold = real(object, "currentGold");
    return player;
}

std::optional<std::string> LiveClientActivePlayer::displayName() const
{
    return LiveClientIdentityFormatter::displayName(summonerName, riotIdGameName, riotIdTagLine, riotId);
}

double LiveClientActivePlayer::resolvedCurrentGold() const
{
    // The top-level value wins whenever it is present, even when it is 0; the figure in
    // championStats is consulted only when it is absent. With neither, 0 is returned, so the
    // result alone does not show whether gold was reported.
    if (currentGold)
        return *currentGold;
    if (championStats && championStats->currentGold)
        return *championStats->currentGold;
    return 0;
}

LiveClientPlayer LiveClientPlayer::fromJson(const Json& value)
{
    const auto& object = json::requireObject(value);
    LiveClientPlayer player;
    player.summonerName = text(object, "summonerName");
    player.riotId = riotIdField(object);
    player.riotIdGameName = text(object, "riotIdGameName");
    player.riotIdTagLine = text(object, "riotIdTagLine");
    player.scores = record<LiveClientScores>(object, "scores");
    player.championName = text(object, "championName");
    // The key's presence decides, not its value. A team that decodeLenientString cannot read
    // becomes a LiveClientTeamValue with empty text, while a missing key leaves team absent.
    if (object.contains("team"))
        player.team = LiveClientTeamValue{json::decodeLenientString(object, "team").value_or(std::string())};
    // An absent list means unknown items and an empty one means no items, so readers should keep
    // the two apart.
    player.items = itemsField(object);
    player.position = text(object, "position");
    player.level = integer(object, "level");
    player.isDead = flag(object, "isDead");
    player.respawnTimer = real(object, "respawnTimer");
    player.summonerSpells = record<LiveClientSummonerSpells>(object, "summonerSpells");
    return player;
}

std::optional<std::string> LiveClientPlayer::displayName() const
{
    return LiveClientIdentityFormatter::displayName(summonerName, riotIdGameName, riotIdTagLine, riotId);
}

std::optional<std::string> LiveClientPlayer::resolvedGameName() const
{
    if (riotIdGameName && !riotIdGameName->empty())
        return riotIdGameName;
    // An empty riotIdGameName was passed over above, but riotId's game name is returned as read
    // and may itself be empty. The summoner name is not consulted.
    if (riotId)
        return riotId->gameName;
    return std::nullopt;
}

std::optional<std::string> LiveClientPlayer::riotIdText() const
{
    return LiveClientIdentityFormatter::riotIdText(summonerName, riotIdGameName, riotIdTagLine, riotId);
}

// Leaves this player untouched and returns a changed copy. The items of the copy are present even
// when newItems is empty.
LiveClientPlayer LiveClientPlayer::withItems(std::vector<LiveClientItem> newItems) const
{
    LiveClientPlayer copy = *this;
    copy.items = std::move(newItems);
    return copy;
}

// Fails when the root is not an object; a missing or malformed section is left absent, so one bad
// part does not lose the rest.
LiveClientAllGameDataResponse LiveClientAllGameDataResponse::fromJson(const Json& value)
{
    const auto& object = json::requireObject(value);
    LiveClientAllGameDataResponse response;
    response.activePlayer = record<LiveClientActivePlayer>(object, "activePlayer");
    // Players are decoded one by one if the list fails as a whole, so a bad entry drops out and
    // the others keep their order. A value that is not an array leaves allPlayers absent.
    if (const Json* players = member(object, "allPlayers"))
        response.allPlayers = decodeTolerantList<LiveClientPlayer>(*players);
    response.gameData = record<LiveClientGameData>(object, "gameData");
    // Absent here means there was no events object, while a present object without a usable
    // "Events" array gives an empty list.
    response.events = record<LiveClientEventList>(object, "events");
    return response;
}

} // namespace vedaziv
