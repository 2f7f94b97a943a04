/*
 * Converts the player records between JSON and structs, one fromJson and toJson pair for each.
 * LeagueEntry and CurrentGameParticipant, whose fields are all optional texts or numbers, are
 * driven by tables that pair a JSON key with a member; the others name their keys in both
 * directions by hand. Required fields are written unconditionally and optional ones only when
 * present, so an encoded record can be decoded again. The functions share no mutable state.
 */
#include "VedaZiv/Riot/RiotPlayerRecords.h"

#include "VedaZiv/Riot/RecordFields.h"

namespace vedaziv {

using json::Json;

namespace {
using Text = std::optional<std::string>;
using Int = std::optional<std::int64_t>;
using records::OptionalField;

// Both fromJson and toJson walk these rows, so a key cannot differ between reading and writing. A
// field without a row is neither read nor written, though the defaulted operator== still compares
// it.
constexpr OptionalField<LeagueEntry, std::string> kLeagueTexts[] = {
    {"leagueId", &LeagueEntry::leagueId}, {"puuid", &LeagueEntry::puuid},
    {"queueType", &LeagueEntry::queueType}, {"tier", &LeagueEntry::tier},
    {"rank", &LeagueEntry::rank}, {"summonerId", &LeagueEntry::summonerId},
};
// Numbers need a table of their own because the member type is part of the row type, and an array
// holds a single row type.
constexpr OptionalField<LeagueEntry, std::int64_t> kLeagueNumbers[] = {
    {"leaguePoints", &LeagueEntry::leaguePoints}, {"wins", &LeagueEntry::wins}, {"losses", &LeagueEntry::losses},
};

// A new text field of the participant needs a row here, a new number one in kPlayerNumbers; the
// conversion functions themselves then stay as they are.
constexpr OptionalField<CurrentGameParticipant, std::string> kPlayerTexts[] = {
    {"puuid", &CurrentGameParticipant::puuid},
    {"summonerId", &CurrentGameParticipant::summonerId},
    {"riotId", &CurrentGameParticipant::riotId},
};
constexpr OptionalField<CurrentGameParticipant, std::int64_t> kPlayerNumbers[] = {
    {"championId", &CurrentGameParticipant::championId}, {"teamId", &CurrentGameParticipant::teamId},
    {"spell1Id", &CurrentGameParticipant::spell1Id},     {"spell2Id", &CurrentGameParticipant::spell2Id},
};
} // namespace

std::optional<std::string> Account::riotId() const
{
    // Tests presence, not content: an empty gameName with tagLine "EUW" gives "#EUW", while a
    // missing tagLine gives no id at all.
    if (!gameName || !tagLine)
        return std::nullopt;
    return *gameName + "#" + *tagLine;
}

Account Account::fromJson(const Json& value)
{
    Account account;
    // The only field an account cannot do without; the other two may be missing and then make
    // riotId() absent.
    account.puuid = json::required<std::string>(value, "puuid");
    account.gameName = json::optional<std::string>(value, "gameName");
    account.tagLine = json::optional<std::string>(value, "tagLine");
    return account;
}

Json Account::toJson() const
{
    Json out = Json::object();
    // Written even when empty, because fromJson requires the key.
    out["puuid"] = puuid;
    json::putOptional(out, "gameName", gameName);
    json::putOptional(out, "tagLine", tagLine);
    return out;
}

// Inside each initializer the outer name is the member and the inner one the parameter. The id and
// accountId arguments have the same type, as do the three numbers, so swapped arguments compile
// without complaint.
Summoner::Summoner(std::string puuid, Text id, Text accountId, Int profileIconId, Int revisionDate,
                   Int summonerLevel)
    : id(std::move(id))
    , accountId(std::move(accountId))
    , puuid(std::move(puuid))
    , profileIconId(profileIconId)
    , revisionDate(revisionDate)
    , summonerLevel(summonerLevel)
{
}

Summoner Summoner::fromJson(const Json& value)
{
    // Stands ahead of the two lenient reads, so a value that is not an object is refused before
    // any field is looked up.
    json::requireObject(value);
    Summoner summoner;
    summoner.id = json::decodeLenientString(value, "id");
    summoner.accountId = json::decodeLenientString(value, "accountId");
    summoner.puuid = json::required<std::string>(value, "puuid");
    summoner.profileIconId = json::optional<std::int64_t>(value, "profileIconId");
    summoner.revisionDate = json::optional<std::int64_t>(value, "revisionDate");
    summoner.summonerLevel = json::optional<std::int64_t>(value, "summonerLevel");
    return summoner;
}

Json Summoner::toJson() const
{
    Json out = Json::object();
    // An id that arrived as the number 42 is held as text and goes out as "42", not as a number
    // again.
    json::putOptional(out, "id", id);
    json::putOptional(out, "accountId", accountId);
    out["puuid"] = puuid;
    json::putOptional(out, "profileIconId", profileIconId);
    json::putOptional(out, "revisionDate", revisionDate);
    json::putOptional(out, "summonerLevel", summonerLevel);
    return out;
}

// The arguments start with queueType and end with the ids, unlike the field order. Neighbours
// share a type, three texts followed by three numbers, so a call in the wrong order still
// compiles.
LeagueEntry::LeagueEntry(Text queueType, Text tier, Text rank, Int leaguePoints, Int wins, Int losses,
                         Text puuid, Text leagueId, Text summonerId)
    : leagueId(std::move(leagueId))
    , puuid(std::move(puuid))
    , queueType(std::move(queueType))
    , tier(std::move(tier))
    , rank(std::move(rank))
    , leaguePoints(leaguePoints)
    , wins(wins)
    , losses(losses)
    , summonerId(std::move(summonerId))
{
}

// No field is required, so an empty object decodes to an entry with every field absent instead of
// failing.
LeagueEntry LeagueEntry::fromJson(const Json& value)
{
    LeagueEntry entry;
    records::readOptionals(entry, value, kLeagueTexts);
    records::readOptionals(entry, value, kLeagueNumbers);
    return entry;
}

Json LeagueEntry::toJson() const
{
    Json out = Json::object();
    records::writeOptionals(*this, out, kLeagueTexts);
    records::writeOptionals(*this, out, kLeagueNumbers);
    return out;
}

ChampionMastery ChampionMastery::fromJson(const Json& value)
{
    ChampionMastery mastery;
    mastery.puuid = json::optional<std::string>(value, "puuid");
    // Being required, it replaces the member's default of 0, so in a decoded record 0 means that
    // the answer said 0, not that the key was missing.
    mastery.championId = json::required<std::int64_t>(value, "championId");
    mastery.championLevel = json::optional<std::int64_t>(value, "championLevel");
    mastery.championPoints = json::optional<std::int64_t>(value, "championPoints");
    mastery.lastPlayTime = json::optional<std::int64_t>(value, "lastPlayTime");
    mastery.chestGranted = json::optional<bool>(value, "chestGranted");
    return mastery;
}

Json ChampionMastery::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "puuid", puuid);
    out["championId"] = championId;
    json::putOptional(out, "championLevel", championLevel);
    json::putOptional(out, "championPoints", championPoints);
    json::putOptional(out, "lastPlayTime", lastPlayTime);
    // Three states survive the round trip: true and false are both written, and only an absent
    // value drops the key.
    json::putOptional(out, "chestGranted", chestGranted);
    return out;
}

CurrentGameParticipant CurrentGameParticipant::fromJson(const Json& value)
{
    CurrentGameParticipant participant;
    records::readOptionals(participant, value, kPlayerTexts);
    records::readOptionals(participant, value, kPlayerNumbers);
    return participant;
}

// The texts are written before the numbers, and a participant with nothing set becomes an empty
// object.
Json CurrentGameParticipant::toJson() const
{
    Json out = Json::object();
    records::writeOptionals(*this, out, kPlayerTexts);
    records::writeOptionals(*this, out, kPlayerNumbers);
    return out;
}

// There is no table behind this record: a new field needs a line here and a matching one in
// toJson, with the same key in both.
CurrentGameInfo CurrentGameInfo::fromJson(const Json& value)
{
    CurrentGameInfo game;
    game.gameId = json::optional<std::int64_t>(value, "gameId");
    game.gameType = json::optional<std::string>(value, "gameType");
    game.gameStartTime = json::optional<std::int64_t>(value, "gameStartTime");
    game.mapId = json::optional<std::int64_t>(value, "mapId");
    game.gameLength = json::optional<std::int64_t>(value, "gameLength");
    game.platformId = json::optional<std::string>(value, "platformId");
    game.gameMode = json::optional<std::string>(value, "gameMode");
    game.gameQueueConfigId = json::optional<std::int64_t>(value, "gameQueueConfigId");
    // A missing or null list leaves the field absent, while [] gives a present vector of size 0.
    // Code that walks the players must therefore test for presence first.
    game.participants = json::optional<std::vector<CurrentGameParticipant>>(value, "participants");
    return game;
}

Json CurrentGameInfo::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "gameId", gameId);
    json::putOptional(out, "gameType", gameType);
    json::putOptional(out, "gameStartTime", gameStartTime);
    json::putOptional(out, "mapId", mapId);
    json::putOptional(out, "gameLength", gameLength);
    json::putOptional(out, "platformId", platformId);
    json::putOptional(out, "gameMode", gameMode);
    json::putOptional(out, "gameQueueConfigId", gameQueueConfigId);
    // An empty list is still written as a list, which keeps it distinct from an absent one when
    // decoded again.
    json::putOptional(out, "participants", participants);
    return out;
}

} // namespace vedaziv
