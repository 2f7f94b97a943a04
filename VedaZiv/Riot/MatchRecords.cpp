/*
 * Converts match records between JSON and typed structs, in both directions. Match::fromJson
 * starts the descent: it reads metadata and info, and info in turn holds the participants and
 * teams, down to perks, bans and objectives; toJson walks the same tree back. Some records list
 * their fields in tables of keys and member pointers that serve reading and writing alike;
 * elsewhere a key stands in both methods and must be changed in both. Keys that no record names
 * are lost in a round trip, while members with a fallback are written even if the source lacked
 * them.
 */
#include "VedaZiv/Riot/MatchRecords.h"

#include "VedaZiv/Riot/RecordFields.h"

namespace vedaziv {

using json::Json;
using records::OptionalField;

namespace {

// The participant's integers that are read leniently and fall back to a default.
struct LenientCounter {
    // The JSON name, used for reading as well as writing.
    const char* key;
    // A pointer to a member rather than a value: it is applied to a given participant with .* or
    // ->*, so one table serves them all.
    std::int64_t ParticipantDto::*field;
    // Taken when decodeLenientInt yields nothing. The member is a plain integer, so afterwards a
    // missing "kills" and a sent 0 look the same.
    std::int64_t fallback;
};

// A new counter needs its member in ParticipantDto and one row here; fromJson and toJson then both
// handle it. championId and goldSpent are not listed, as they are optional members that can stay
// absent. champLevel falls back to 1, the others to 0.
constexpr LenientCounter kLenientCounters[] = {
    {"teamId", &ParticipantDto::teamId, 0},
    {"kills", &ParticipantDto::kills, 0},
    {"deaths", &ParticipantDto::deaths, 0},
    {"assists", &ParticipantDto::assists, 0},
    {"totalMinionsKilled", &ParticipantDto::totalMinionsKilled, 0},
    {"neutralMinionsKilled", &ParticipantDto::neutralMinionsKilled, 0},
    {"goldEarned", &ParticipantDto::goldEarned, 0},
    {"champLevel", &ParticipantDto::champLevel, 1},
    {"totalDamageDealtToChampions", &ParticipantDto::totalDamageDealtToChampions, 0},
    {"physicalDamageDealtToChampions", &ParticipantDto::physicalDamageDealtToChampions, 0},
    {"magicDamageDealtToChampions", &ParticipantDto::magicDamageDealtToChampions, 0},
    {"trueDamageDealtToChampions", &ParticipantDto::trueDamageDealtToChampions, 0},
    {"totalDamageDealt", &ParticipantDto::totalDamageDealt, 0},
    {"physicalDamageDealt", &ParticipantDto::physicalDamageDealt, 0},
    {"magicDamageDealt", &ParticipantDto::magicDamageDealt, 0},
    {"trueDamageDealt", &ParticipantDto::trueDamageDealt, 0},
    {"totalDamageDealtToTurrets", &ParticipantDto::totalDamageDealtToTurrets, 0},
    {"largestCriticalStrike", &ParticipantDto::largestCriticalStrike, 0},
    {"largestKillingSpree", &ParticipantDto::largestKillingSpree, 0},
    {"largestMultiKill", &ParticipantDto::largestMultiKill, 0},
    {"timeCCingOthers", &ParticipantDto::timeCCingOthers, 0},
    {"visionScore", &ParticipantDto::visionScore, 0},
    {"summoner1Id", &ParticipantDto::summoner1Id, 0},
    {"summoner2Id", &ParticipantDto::summoner2Id, 0},
    {"item0", &ParticipantDto::item0, 0},
    {"item1", &ParticipantDto::item1, 0},
    {"item2", &ParticipantDto::item2, 0},
    {"item3", &ParticipantDto::item3, 0},
    {"item4", &ParticipantDto::item4, 0},
    {"item5", &ParticipantDto::item5, 0},
    {"item6", &ParticipantDto::item6, 0},
};

} // namespace

// Both keys are required. The participants are plain strings here, whereas the same key in
// MatchInfo holds full participant records.
MatchMetadata MatchMetadata::fromJson(const Json& value)
{
    MatchMetadata metadata;
    metadata.matchId = json::required<std::string>(value, "matchId");
    metadata.participants = json::required<std::vector<std::string>>(value, "participants");
    return metadata;
}

Json MatchMetadata::toJson() const
{
    return Json{{"matchId", matchId}, {"participants", participants}};
}

namespace {
// readOptionals and writeOptionals both run over this table, so a row added here is read and
// written under the same key. The second template argument fixes one value type for the whole
// table.
constexpr OptionalField<StatPerksDto, std::int64_t> kStatPerkFields[] = {
    {"defense", &StatPerksDto::defense},
    {"flex", &StatPerksDto::flex},
    {"offense", &StatPerksDto::offense},
};
constexpr OptionalField<PerkSelectionDto, std::int64_t> kSelectionFields[] = {
    {"perk", &PerkSelectionDto::perk},
    {"var1", &PerkSelectionDto::var1},
    {"var2", &PerkSelectionDto::var2},
    {"var3", &PerkSelectionDto::var3},
};
} // namespace

StatPerksDto StatPerksDto::fromJson(const Json& value)
{
    StatPerksDto perks;
    records::readOptionals(perks, value, kStatPerkFields);
    return perks;
}

Json StatPerksDto::toJson() const
{
    // Starting from an object keeps the result a JSON object even when no field is set.
    Json out = Json::object();
    records::writeOptionals(*this, out, kStatPerkFields);
    return out;
}

PerkSelectionDto PerkSelectionDto::fromJson(const Json& value)
{
    PerkSelectionDto selection;
    records::readOptionals(selection, value, kSelectionFields);
    return selection;
}

Json PerkSelectionDto::toJson() const
{
    Json out = Json::object();
    records::writeOptionals(*this, out, kSelectionFields);
    return out;
}

PerkStyleDto PerkStyleDto::fromJson(const Json& value)
{
    PerkStyleDto style;
    style.description = json::optional<std::string>(value, "description");
    style.style = json::optional<std::int64_t>(value, "style");
    // The optional wraps the whole list, so a missing list and an empty one remain different
    // states.
    style.selections = json::optional<std::vector<PerkSelectionDto>>(value, "selections");
    return style;
}

Json PerkStyleDto::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "description", description);
    json::putOptional(out, "style", style);
    json::putOptional(out, "selections", selections);
    return out;
}

PerksDto PerksDto::fromJson(const Json& value)
{
    PerksDto perks;
    perks.statPerks = json::optional<StatPerksDto>(value, "statPerks");
    perks.styles = json::optional<std::vector<PerkStyleDto>>(value, "styles");
    return perks;
}

Json PerksDto::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "statPerks", statPerks);
    json::putOptional(out, "styles", styles);
    return out;
}

// Prefers the Riot ID over the older summoner name. Game name "Ann" with tagline "EUW" gives
// "Ann#EUW"; without a tagline, or with an empty one, it gives "Ann". An empty game name counts as
// missing, and the tagline is then ignored.
std::string ParticipantDto::displayName() const
{
    if (riotIdGameName && !riotIdGameName->empty()) {
        if (riotIdTagline && !riotIdTagline->empty())
            return *riotIdGameName + "#" + *riotIdTagline;
        return *riotIdGameName;
    }
    if (summonerName)
        return *summonerName;
    // Reached only when there is no usable game name and summonerName is absent.
    return "Unknown";
}

std::int64_t ParticipantDto::creepScore() const
{
    // Both counters fall back to 0 when decoding, so the sum is defined even if one was missing:
    // 180 and 24 give 204, and 180 alone gives 180.
    return totalMinionsKilled + neutralMinionsKilled;
}

// The result has six entries in slot order. A slot whose key was missing holds 0 and is not
// dropped, so the index in the list equals the slot number. item6 is decoded and encoded but is
// not part of this list.
std::vector<std::int64_t> ParticipantDto::itemIds() const
{
    return {item0, item1, item2, item3, item4, item5};
}

bool ParticipantDto::hadFirstBlood() const
{
    return firstBloodKill || firstBloodAssist;
}

// Members are read in three ways: puuid is required, optional members can stay absent, and members
// with a fallback end up with a plain value. Code that must tell "not sent" from a default can do
// so only with the optional ones.
ParticipantDto ParticipantDto::fromJson(const Json& value)
{
    ParticipantDto participant;
    participant.puuid = json::required<std::string>(value, "puuid");
    participant.summonerName = json::optional<std::string>(value, "summonerName");
    participant.riotIdGameName = json::optional<std::string>(value, "riotIdGameName");
    participant.riotIdTagline = json::optional<std::string>(value, "riotIdTagline");
    participant.championId = json::decodeLenientInt(value, "championId");
    participant.championName = json::optional<std::string>(value, "championName");
    // Becomes the empty text when there is no value, while individualPosition below stays absent
    // in that case.
    participant.teamPosition = json::valueOr<std::string>(value, "teamPosition", {});
    participant.individualPosition = json::optional<std::string>(value, "individualPosition");
    participant.goldSpent = json::decodeLenientInt(value, "goldSpent");
    participant.firstBloodKill = json::valueOr(value, "firstBloodKill", false);
    participant.firstBloodAssist = json::valueOr(value, "firstBloodAssist", false);
    participant.perks = json::optional<PerksDto>(value, "perks");
    participant.win = json::optional<bool>(value, "win");
    // The dot in counter.field binds tighter than .*, so the member pointer is fetched first and
    // then applied to the participant.
    for (const auto& counter : kLenientCounters)
        participant.*counter.field = json::decodeLenientInt(value, counter.key).value_or(counter.fallback);
    return participant;
}

// Must name the same keys as fromJson. The counters and the two first-blood flags are written
// unconditionally, so a participant decoded without "champLevel" is encoded with "champLevel" 1.
Json ParticipantDto::toJson() const
{
    Json out = Json::object();
    out["puuid"] = puuid;
    json::putOptional(out, "summonerName", summonerName);
    json::putOptional(out, "riotIdGameName", riotIdGameName);
    json::putOptional(out, "riotIdTagline", riotIdTagline);
    json::putOptional(out, "championId", championId);
    json::putOptional(out, "championName", championName);
    out["teamPosition"] = teamPosition;
    json::putOptional(out, "individualPosition", individualPosition);
    json::putOptional(out, "goldSpent", goldSpent);
    out["firstBloodKill"] = firstBloodKill;
    out["firstBloodAssist"] = firstBloodAssist;
    json::putOptional(out, "perks", perks);
    json::putOptional(out, "win", win);
    for (const auto& counter : kLenientCounters)
        out[counter.key] = this->*counter.field;
    return out;
}

namespace {
// Both fields are optional integers, so the shared table covers the whole record.
constexpr OptionalField<BanDto, std::int64_t> kBanFields[] = {
    {"championId", &BanDto::championId},
    {"pickTurn", &BanDto::pickTurn},
};
} // namespace

BanDto BanDto::fromJson(const Json& value)
{
    BanDto ban;
    records::readOptionals(ban, value, kBanFields);
    return ban;
}

Json BanDto::toJson() const
{
    Json out = Json::object();
    records::writeOptionals(*this, out, kBanFields);
    return out;
}

// A flag and a number cannot share a table, because OptionalField takes one value type, so the two
// keys are handled one by one here and in toJson.
ObjectiveDto ObjectiveDto::fromJson(const Json& value)
{
    ObjectiveDto objective;
    objective.first = json::optional<bool>(value, "first");
    objective.kills = json::optional<std::int64_t>(value, "kills");
    return objective;
}

Json ObjectiveDto::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "first", first);
    json::putOptional(out, "kills", kills);
    return out;
}

namespace {
// The value type here is a record, not a number: each row points to an optional ObjectiveDto,
// which has its own fromJson and toJson. An objective that is absent is therefore different from
// one present with neither field set.
constexpr OptionalField<ObjectivesDto, ObjectiveDto> kObjectiveFields[] = {
    {"champion", &ObjectivesDto::champion},   {"baron", &ObjectivesDto::baron},
    {"dragon", &ObjectivesDto::dragon},       {"tower", &ObjectivesDto::tower},
    {"inhibitor", &ObjectivesDto::inhibitor}, {"riftHerald", &ObjectivesDto::riftHerald},
    {"horde", &ObjectivesDto::horde},
};
} // namespace

ObjectivesDto ObjectivesDto::fromJson(const Json& value)
{
    ObjectivesDto objectives;
    records::readOptionals(objectives, value, kObjectiveFields);
    return objectives;
}

Json ObjectivesDto::toJson() const
{
    Json out = Json::object();
    records::writeOptionals(*this, out, kObjectiveFields);
    return out;
}

TeamDto TeamDto::fromJson(const Json& value)
{
    TeamDto team;
    // Required here, while ParticipantDto falls back to 0 for the same key. A participant's 0 can
    // thus mean that no team was sent.
    team.teamId = json::required<std::int64_t>(value, "teamId");
    team.win = json::optional<bool>(value, "win");
    team.bans = json::optional<std::vector<BanDto>>(value, "bans");
    team.objectives = json::optional<ObjectivesDto>(value, "objectives");
    return team;
}

Json TeamDto::toJson() const
{
    Json out = Json::object();
    out["teamId"] = teamId;
    json::putOptional(out, "win", win);
    json::putOptional(out, "bans", bans);
    json::putOptional(out, "objectives", objectives);
    return out;
}

// Only gameDuration and participants are required; the other nine keys may be missing. Each
// participant in turn requires its puuid.
MatchInfo MatchInfo::fromJson(const Json& value)
{
    MatchInfo info;
    info.gameCreation = json::optional<std::int64_t>(value, "gameCreation");
    info.gameDuration = json::required<std::int64_t>(value, "gameDuration");
    info.gameEndTimestamp = json::optional<std::int64_t>(value, "gameEndTimestamp");
    info.gameId = json::optional<std::int64_t>(value, "gameId");
    info.gameMode = json::optional<std::string>(value, "gameMode");
    info.gameVersion = json::optional<std::string>(value, "gameVersion");
    info.mapId = json::optional<std::int64_t>(value, "mapId");
    info.platformId = json::optional<std::string>(value, "platformId");
    info.queueId = json::optional<std::int64_t>(value, "queueId");
    info.participants = json::required<std::vector<ParticipantDto>>(value, "participants");
    info.teams = json::optional<std::vector<TeamDto>>(value, "teams");
    return info;
}

Json MatchInfo::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "gameCreation", gameCreation);
    out["gameDuration"] = gameDuration;
    json::putOptional(out, "gameEndTimestamp", gameEndTimestamp);
    json::putOptional(out, "gameId", gameId);
    json::putOptional(out, "gameMode", gameMode);
    json::putOptional(out, "gameVersion", gameVersion);
    json::putOptional(out, "mapId", mapId);
    json::putOptional(out, "platformId", platformId);
    json::putOptional(out, "queueId", queueId);
    // The list of records goes through encode, whereas gameDuration above is a plain number and is
    // assigned directly.
    out["participants"] = json::encode(participants);
    json::putOptional(out, "teams", teams);
    return out;
}

// Both halves are required and stored as plain members, so users of a decoded Match need no
// presence check before reading metadata or info.
Match Match::fromJson(const Json& value)
{
    Match match;
    match.metadata = json::required<MatchMetadata>(value, "metadata");
    match.info = json::required<MatchInfo>(value, "info");
    return match;
}

Json Match::toJson() const
{
    // The nested toJson methods can be called directly because neither member is optional; both
    // keys appear in the output.
    return Json{{"metadata", metadata.toJson()}, {"info", info.toJson()}};
}

} // namespace vedaziv
