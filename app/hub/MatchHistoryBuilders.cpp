/*
 * Converts two differently shaped sources, Riot match records and League client game records, into
 * the same history rows and match details. The small helpers at the top settle units, missing
 * values and lookup keys, so the row and detail builders agree on them. A detail is built bottom
 * up: the participants come first, and the team totals are then summed from those finished
 * participants, not from the raw records. Nothing is shared between calls except constants, but a
 * client game without an id receives a random one on each build.
 */
#include "app/hub/MatchHistoryBuilders.h"

#include <algorithm>
#include <set>

#include <QUuid>

#include "VedaZiv/Riot/RiotRegion.h"
#include "app/core/BoundedText.h"
#include "app/core/models/ValueConversions.h"
#include "app/hub/LeagueDisplayKeys.h"

namespace lumarok {

namespace {

const QString unknownName = QStringLiteral("Unknown");

// A participant's name as the detail keeps it: cut to its bound.
QString participantName(std::string_view name)
{
    return QString::fromStdString(
        boundedText(name, MatchParticipantDetail::limits, MatchParticipantDetail::Text::displayName));
}

// Narrows without a range check, so the value must fit an int. A plain std::int64_t picks this
// overload as the exact match; optional values go to the one below.
int toInt(std::int64_t value) { return static_cast<int>(value); }

int toInt(const std::optional<std::int64_t>& value, int fallback = 0)
{
    // The fallback replaces only an absent value: a present 0 stays 0 even when the fallback is 1.
    return value ? static_cast<int>(*value) : fallback;
}

// Instant counts from its own reference date, so the distance between that date and the Unix epoch
// is taken off; a Unix time equal to the constant becomes 0.
Instant fromUnixSeconds(double seconds) { return {seconds - Instant::referenceDateUnixSeconds}; }

QString championKeyOf(const std::optional<std::int64_t>& championId, const ChampionKeysByID& keys)
{
    // An absent id and an id the table does not know end in the same placeholder, so callers
    // always get a name to show.
    if (!championId)
        return unknownName;
    const auto it = keys.find(*championId);
    return it == keys.end() ? unknownName : QString::fromStdString(it->second);
}

QString freshGameId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString gameIdText(const std::optional<std::int64_t>& gameId)
{
    // The row and the detail of one game carry the same id only when the game has one, because a
    // fresh id differs on each call.
    return gameId ? QString::number(*gameId) : freshGameId();
}

// A Riot match gives its duration in seconds when it has an end timestamp, in
// milliseconds before that field existed.
double riotDurationSeconds(const vedaziv::MatchInfo& info)
{
    // A stored 1800 with an end timestamp and a stored 1800000 without one both come out as 1800
    // seconds.
    const auto duration = static_cast<double>(info.gameDuration);
    return info.gameEndTimestamp ? duration : duration / 1000.0;
}

Instant riotGameEndDate(const vedaziv::MatchInfo& info, Instant now)
{
    if (info.gameEndTimestamp)
        return fromUnixSeconds(static_cast<double>(*info.gameEndTimestamp) / 1000.0);
    // Reached only without an end timestamp, which is the case where the duration is in
    // milliseconds, so both parts are divided by 1000. Creation 1600000000000 and duration 1800000
    // give Unix second 1600001800. Changing the order of these branches would break that unit
    // assumption.
    if (info.gameCreation)
        return fromUnixSeconds(static_cast<double>(*info.gameCreation) / 1000.0 +
                               static_cast<double>(info.gameDuration) / 1000.0);
    return now;
}

Instant leagueClientGameEndDate(const vedaziv::LCUMatchHistoryGame& game)
{
    // Here the units differ: creation is in milliseconds, the duration already in seconds. A
    // missing creation counts as 0, which puts the end shortly after the start of 1970, so
    // sortNewestFirst places such a game behind those with a real date.
    return fromUnixSeconds(static_cast<double>(game.gameCreation.value_or(0)) / 1000.0 +
                           static_cast<double>(game.gameDuration.value_or(0)));
}

QString riotQueueKey(const vedaziv::MatchInfo& info)
{
    // The optional is spelled out because a bare number and nullopt have no common type for the
    // conditional.
    return queueLocalizationKey(info.queueId ? std::optional<long long>(*info.queueId) : std::nullopt,
                                toQString(info.gameMode));
}

QString leagueClientQueueKey(const vedaziv::LCUMatchHistoryGame& game)
{
    return queueLocalizationKey(game.queueId ? std::optional<long long>(*game.queueId) : std::nullopt,
                                toQString(game.gameMode));
}

QString mapKey(const std::optional<std::int64_t>& mapId)
{
    return mapLocalizationKey(mapId ? std::optional<long long>(*mapId) : std::nullopt);
}

std::vector<int> statsItems(const std::optional<vedaziv::LCUMatchHistoryParticipantStats>& stats)
{
    // The result has six entries with or without statistics, and an empty slot is 0, so an index
    // keeps meaning the same slot. item6 is left out because the builders store it as the trinket.
    if (!stats)
        return std::vector<int>(6, 0);
    return {toInt(stats->item0), toInt(stats->item1), toInt(stats->item2),
            toInt(stats->item3), toInt(stats->item4), toInt(stats->item5)};
}

std::optional<int> perkStyle(const vedaziv::ParticipantDto& participant, const std::string& description)
{
    if (!participant.perks || !participant.perks->styles)
        return std::nullopt;
    // The first style whose description matches exactly wins. The position in the list is not
    // used, so the result does not depend on the order of the styles.
    for (const auto& style : *participant.perks->styles) {
        if (style.description == description)
            return toOptionalInt(style.style);
    }
    return std::nullopt;
}

int objectiveKills(const std::optional<vedaziv::ObjectiveDto>& objective)
{
    return objective ? toInt(objective->kills) : 0;
}

// Treats an empty string like an absent one, so that fallbacks also apply to fields that are
// present but blank.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

std::vector<ChampionMasterySnapshot> makeTopMasterySnapshots(const std::vector<vedaziv::ChampionMastery>& masteries,
                                                             const ChampionKeysByID& championKeysById)
{
    // Sorts a copy, since the caller's list is const.
    std::vector<vedaziv::ChampionMastery> sorted = masteries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.championPoints.value_or(0) > b.championPoints.value_or(0);
    });
    // The size check matters: resize on a shorter list would pad it with default masteries, which
    // would then appear as snapshots.
    if (sorted.size() > 3)
        sorted.resize(3);
    std::vector<ChampionMasterySnapshot> snapshots;
    snapshots.reserve(sorted.size());
    for (const auto& mastery : sorted) {
        ChampionMasterySnapshot snapshot;
        snapshot.championId = toInt(mastery.championId);
        // A champion missing from the table leaves the key at its default instead of using the
        // "Unknown" placeholder that championKeyOf gives.
        if (const auto it = championKeysById.find(mastery.championId); it != championKeysById.end())
            snapshot.championKey = QString::fromStdString(it->second);
        snapshot.level = toInt(mastery.championLevel);
        snapshot.points = toInt(mastery.championPoints);
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

void sortNewestFirst(std::vector<MatchHistoryEntry>& entries)
{
    // The comparison must stay strict: with >= two equal dates would each precede the other, which
    // std::stable_sort does not allow.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.gameEndDate > b.gameEndDate; });
}

// --- History rows ---

std::optional<MatchHistoryEntry> MatchHistoryEntryBuilder::fromRiotMatch(const vedaziv::Match& match,
                                                                         const QString& puuid, Instant now)
{
    const std::string wanted = puuid.toStdString();
    const auto& participants = match.info.participants;
    const auto it = std::find_if(participants.begin(), participants.end(),
                                 [&](const auto& participant) { return participant.puuid == wanted; });
    if (it == participants.end())
        return std::nullopt;
    const auto& p = *it;
    MatchHistoryEntry entry;
    entry.matchId = QString::fromStdString(match.metadata.matchId);
    entry.win = p.win.value_or(false);
    entry.championName = p.championName ? QString::fromStdString(*p.championName) : unknownName;
    entry.championId = toOptionalInt(p.championId);
    entry.champLevel = toInt(p.champLevel);
    entry.kills = toInt(p.kills);
    entry.deaths = toInt(p.deaths);
    entry.assists = toInt(p.assists);
    entry.creepScore = toInt(p.totalMinionsKilled + p.neutralMinionsKilled);
    entry.goldEarned = toInt(p.goldEarned);
    for (const auto item : p.itemIds())
        entry.items.push_back(toInt(item));
    entry.trinketId = toInt(p.item6);
    entry.queueLocalizationKey = riotQueueKey(match.info);
    entry.mapLocalizationKey = mapKey(match.info.mapId);
    entry.durationSeconds = riotDurationSeconds(match.info);
    entry.gameEndDate = riotGameEndDate(match.info, now);
    // The match id is asked first; the platform field of the record is only a fallback and is
    // normalised before use. If neither yields a platform, the row is still returned.
    auto platform = vedaziv::RiotMatchId::platformId(match.metadata.matchId);
    if (!platform && match.info.platformId)
        platform = vedaziv::RiotRegion::normalizedPlatformId(*match.info.platformId);
    entry.platformId = toQString(platform);
    return entry;
}

std::optional<MatchHistoryEntry> MatchHistoryEntryBuilder::fromLeagueClientGame(
    const vedaziv::LCUMatchHistoryGame& game, const QString& puuid, const ChampionKeysByID& championKeysById,
    const std::optional<QString>& platformId)
{
    if (!game.participants || game.participants->empty())
        return std::nullopt;
    const std::string wanted = puuid.toStdString();
    // The identity's id, which may itself be absent.
    std::optional<std::optional<std::int64_t>> identityId;
    // Client games keep the players' identities apart from their results, joined by participant
    // id. This step finds the id for the wanted puuid; the outer optional stays empty when no
    // identity matches, the inner one when the matching identity has no id.
    if (game.participantIdentities) {
        for (const auto& identity : *game.participantIdentities) {
            if (identity.player && identity.player->puuid == wanted) {
                identityId = identity.participantId;
                break;
            }
        }
    }
    // The first participant stands in when no identity matched, when its id is absent or when no
    // participant carries that id. The pointer refers into the game, which outlives it here.
    const vedaziv::LCUMatchHistoryParticipant* chosen = &game.participants->front();
    if (identityId && *identityId) {
        for (const auto& participant : *game.participants) {
            if (participant.participantId == **identityId) {
                chosen = &participant;
                break;
            }
        }
    }
    if (!chosen->stats)
        return std::nullopt;
    const auto& s = *chosen->stats;
    MatchHistoryEntry entry;
    entry.matchId = gameIdText(game.gameId);
    entry.win = s.win.value_or(false);
    entry.championName = championKeyOf(chosen->championId, championKeysById);
    entry.championId = toOptionalInt(chosen->championId);
    // A missing level counts as 1, unlike the other figures, which fall back to 0.
    entry.champLevel = toInt(s.champLevel, 1);
    entry.kills = toInt(s.kills);
    entry.deaths = toInt(s.deaths);
    entry.assists = toInt(s.assists);
    // Each part is converted before the addition because either may be absent: 150 lane minions
    // with no neutral count give 150.
    entry.creepScore = toInt(s.totalMinionsKilled) + toInt(s.neutralMinionsKilled);
    entry.goldEarned = toInt(s.goldEarned);
    entry.items = statsItems(chosen->stats);
    entry.trinketId = toInt(s.item6);
    entry.queueLocalizationKey = leagueClientQueueKey(game);
    entry.mapLocalizationKey = mapKey(game.mapId);
    entry.durationSeconds = static_cast<double>(game.gameDuration.value_or(0));
    entry.gameEndDate = leagueClientGameEndDate(game);
    entry.platformId = platformId;
    return entry;
}

// --- Participants ---

int MatchParticipantDetailBuilder::positionSortIndex(const std::string& position)
{
    // Built once, on the first call, and only read afterwards; C++ makes that initialisation safe
    // across threads.
    static const std::map<std::string, int> order = {{"TOP", 0},     {"JUNGLE", 1},  {"MIDDLE", 2}, {"BOTTOM", 3},
                                                     {"UTILITY", 4}, {"Invalid", 5}, {"", 6}};
    const auto it = order.find(position);
    return it == order.end() ? 7 : it->second;
}

MatchParticipantDetail MatchParticipantDetailBuilder::fromRiotParticipant(const vedaziv::ParticipantDto& p)
{
    MatchParticipantDetail detail;
    detail.puuid = QString::fromStdString(p.puuid);
    detail.teamId = toInt(p.teamId);
    // The team position decides unless it is empty; then the individual position does, and if that
    // is absent too the empty text sorts as 6. An empty team position with "JUNGLE" as the
    // individual one gives 1.
    detail.sortIndex =
        positionSortIndex(p.teamPosition.empty() ? p.individualPosition.value_or(std::string()) : p.teamPosition);
    detail.displayName = participantName(p.displayName());
    detail.championName = p.championName ? QString::fromStdString(*p.championName) : unknownName;
    detail.championId = toOptionalInt(p.championId);
    detail.champLevel = toInt(p.champLevel);
    detail.summonerSpell1Id = toInt(p.summoner1Id);
    detail.summonerSpell2Id = toInt(p.summoner2Id);
    detail.primaryPerkStyleId = perkStyle(p, "primaryStyle");
    detail.subPerkStyleId = perkStyle(p, "subStyle");
    detail.kills = toInt(p.kills);
    detail.deaths = toInt(p.deaths);
    detail.assists = toInt(p.assists);
    detail.creepScore = toInt(p.creepScore());
    detail.goldEarned = toInt(p.goldEarned);
    for (const auto item : p.itemIds())
        detail.items.push_back(toInt(item));
    detail.trinketId = toInt(p.item6);
    detail.win = p.win.value_or(false);
    detail.largestKillingSpree = toInt(p.largestKillingSpree);
    detail.largestMultiKill = toInt(p.largestMultiKill);
    detail.timeCCingOthers = toInt(p.timeCCingOthers);
    detail.hadFirstBlood = p.hadFirstBlood();
    detail.totalDamageToChampions = toInt(p.totalDamageDealtToChampions);
    detail.physicalDamageToChampions = toInt(p.physicalDamageDealtToChampions);
    detail.magicDamageToChampions = toInt(p.magicDamageDealtToChampions);
    detail.trueDamageToChampions = toInt(p.trueDamageDealtToChampions);
    detail.totalDamageDealt = toInt(p.totalDamageDealt);
    detail.physicalDamageDealt = toInt(p.physicalDamageDealt);
    detail.magicDamageDealt = toInt(p.magicDamageDealt);
    detail.trueDamageDealt = toInt(p.trueDamageDealt);
    detail.largestCriticalStrike = toInt(p.largestCriticalStrike);
    detail.totalDamageToTurrets = toInt(p.totalDamageDealtToTurrets);
    return detail;
}

MatchParticipantDetail MatchParticipantDetailBuilder::fromLeagueClientParticipant(
    const vedaziv::LCUMatchHistoryParticipant& participant,
    const std::vector<vedaziv::LCUMatchHistoryParticipantIdentity>& identities,
    const ChampionKeysByID& championKeysById, const QString& localPuuid, std::optional<int> localParticipantId)
{
    // An absent id pairs with the first identity whose id is absent too.
    const vedaziv::LCUMatchHistoryParticipantIdentity* identity = nullptr;
    for (const auto& candidate : identities) {
        if (candidate.participantId == participant.participantId) {
            identity = &candidate;
            break;
        }
    }
    // Null when no identity matched or the identity has no player; the puuid and name steps below
    // then use their fallbacks. The pointer stays valid only as long as the caller's identities.
    const vedaziv::LCUMatchHistoryPlayerIdentity* player =
        identity && identity->player ? &*identity->player : nullptr;

    MatchParticipantDetail detail;
    // The team follows from the participant id: 1 to 5 give 100, 6 and above give 200, and an
    // absent id counts as 100. The condition groups as (absent or below 6), then the choice.
    detail.teamId = !participant.participantId || *participant.participantId < 6 ? 100 : 200;
    detail.sortIndex = toInt(participant.participantId);
    // The local player's id takes precedence over whatever puuid the identity holds, so the detail
    // can be matched with localPlayerPuuid. Others use their own puuid, or a placeholder built
    // from team and index: id 7 without a puuid becomes "slot-200-7". Both teamId and sortIndex
    // must therefore be set before this step.
    if (localParticipantId && *localParticipantId == detail.sortIndex)
        detail.puuid = localPuuid;
    else if (player && hasText(player->puuid))
        detail.puuid = QString::fromStdString(*player->puuid);
    else
        detail.puuid = QStringLiteral("slot-%1-%2").arg(detail.teamId).arg(detail.sortIndex);

    // Prefers the Riot ID, written "name#tag", or the name alone when the tag is blank. The tag is
    // joined before participantName cuts the text, so the length bound covers both parts.
    if (player && hasText(player->riotIdGameName)) {
        std::string name = *player->riotIdGameName;
        if (hasText(player->riotIdTagline))
            name += '#' + *player->riotIdTagline;
        detail.displayName = participantName(name);
    } else if (player && player->summonerName) {
        detail.displayName = participantName(*player->summonerName);
    } else {
        detail.displayName = unknownName;
    }

    detail.championName = championKeyOf(participant.championId, championKeysById);
    detail.championId = toOptionalInt(participant.championId);
    const auto& stats = participant.stats;
    // Without statistics the level is still 1, while the figures set in the block below keep their
    // initial values.
    detail.champLevel = stats ? toInt(stats->champLevel, 1) : 1;
    if (stats) {
        detail.kills = toInt(stats->kills);
        detail.deaths = toInt(stats->deaths);
        detail.assists = toInt(stats->assists);
        detail.creepScore = toInt(stats->totalMinionsKilled) + toInt(stats->neutralMinionsKilled);
        detail.goldEarned = toInt(stats->goldEarned);
        detail.trinketId = toInt(stats->item6);
        detail.win = stats->win.value_or(false);
    }
    // Outside the block on purpose of shape: a participant without statistics still gets six zero
    // slots.
    detail.items = statsItems(stats);
    return detail;
}

// --- Teams ---

MatchTeamDetail MatchTeamDetailBuilder::fromRiotTeam(const vedaziv::TeamDto& team,
                                                     const std::vector<MatchParticipantDetail>& participants)
{
    MatchTeamDetail detail;
    detail.teamId = toInt(team.teamId);
    detail.win = team.win.value_or(false);
    // Totals come from the participants passed in, so they must already be built and carry the
    // same team ids as the record; a team none of them belongs to keeps its initial totals.
    for (const auto& participant : participants) {
        if (participant.teamId != detail.teamId)
            continue;
        detail.kills += participant.kills;
        detail.deaths += participant.deaths;
        detail.assists += participant.assists;
        detail.goldEarned += participant.goldEarned;
    }
    if (team.bans) {
        // Sorts a copy, as the record is const. A ban without a pick turn counts as turn 0: turns
        // 3, absent, 1 come out as absent, 1, 3.
        auto bans = *team.bans;
        std::stable_sort(bans.begin(), bans.end(),
                         [](const auto& a, const auto& b) { return a.pickTurn.value_or(0) < b.pickTurn.value_or(0); });
        for (const auto& ban : bans) {
            // Bans without a champion id are dropped, so the list can be shorter than the record's
            // and an index in it is not a pick turn.
            if (ban.championId)
                detail.banChampionIds.push_back(toInt(*ban.championId));
        }
    }
    if (team.objectives) {
        const auto& objectives = *team.objectives;
        detail.towerKills = objectiveKills(objectives.tower);
        detail.inhibitorKills = objectiveKills(objectives.inhibitor);
        detail.dragonKills = objectiveKills(objectives.dragon);
        detail.baronKills = objectiveKills(objectives.baron);
        detail.riftHeraldKills = objectiveKills(objectives.riftHerald);
        detail.hordeKills = objectiveKills(objectives.horde);
    }
    return detail;
}

std::vector<MatchTeamDetail> MatchTeamDetailBuilder::teamsFromLeagueClientParticipants(
    const std::vector<MatchParticipantDetail>& participants)
{
    // The set removes repeated ids and iterates in ascending order, which gives the teams their
    // order without a later sort.
    std::set<int> teamIds;
    for (const auto& participant : participants)
        teamIds.insert(participant.teamId);
    std::vector<MatchTeamDetail> teams;
    for (const int teamId : teamIds) {
        MatchTeamDetail team;
        team.teamId = teamId;
        for (const auto& participant : participants) {
            if (participant.teamId != teamId)
                continue;
            // The client path takes no team record, so one winning participant is enough to mark
            // the whole team as the winner.
            team.win = team.win || participant.win;
            team.kills += participant.kills;
            team.deaths += participant.deaths;
            team.assists += participant.assists;
            team.goldEarned += participant.goldEarned;
        }
        teams.push_back(std::move(team));
    }
    return teams;
}

// --- Details ---

MatchDetail MatchDetailBuilder::fromRiotMatch(const vedaziv::Match& match, const QString& localPuuid, Instant now)
{
    MatchDetail detail;
    detail.matchId = QString::fromStdString(match.metadata.matchId);
    detail.localPlayerPuuid = localPuuid;
    detail.queueLocalizationKey = riotQueueKey(match.info);
    detail.mapLocalizationKey = mapKey(match.info.mapId);
    detail.durationSeconds = riotDurationSeconds(match.info);
    detail.gameEndDate = riotGameEndDate(match.info, now);
    // Must run before the teams, because fromRiotTeam sums over detail.participants; with the
    // order swapped the totals would cover nobody. Participants stay in record order, each with
    // its sortIndex for later ordering.
    for (const auto& participant : match.info.participants)
        detail.participants.push_back(MatchParticipantDetailBuilder::fromRiotParticipant(participant));
    if (match.info.teams) {
        for (const auto& team : *match.info.teams)
            detail.teams.push_back(MatchTeamDetailBuilder::fromRiotTeam(team, detail.participants));
        std::stable_sort(detail.teams.begin(), detail.teams.end(),
                         [](const auto& a, const auto& b) { return a.teamId < b.teamId; });
    }
    return detail;
}

std::optional<int> MatchDetailBuilder::localParticipantId(const vedaziv::LCUMatchHistoryGame& game,
                                                          const LeagueClientLocalPlayer& player)
{
    if (!game.participantIdentities)
        return std::nullopt;
    const std::string puuid = player.puuid.toStdString();
    for (const auto& identity : *game.participantIdentities) {
        if (!identity.player)
            continue;
        const auto& candidate = *identity.player;
        // Requires text on the record's side so that a blank puuid there cannot equal a blank
        // puuid of the player. Both the puuid and the name are tested for one identity before the
        // next, so the first identity to satisfy either ends the search, even if its participant
        // id is absent.
        if (hasText(candidate.puuid) && *candidate.puuid == puuid)
            return toOptionalInt(identity.participantId);
        // The summoner name is used only when the game name is absent. Both arms are members of
        // the candidate, so the reference binds without a copy.
        const auto& name = candidate.riotIdGameName ? candidate.riotIdGameName : candidate.summonerName;
        if (!name)
            continue;
        if (QString::fromStdString(*name).compare(player.gameName, Qt::CaseInsensitive) != 0)
            continue;
        // A tag blocks the match only when both sides have one and they differ. For a player
        // tagged "EU1", a candidate tagged "eu1" or with no tag matches, while "NA1" moves on to
        // the next identity.
        if (player.tagLine.isEmpty() || !hasText(candidate.riotIdTagline) ||
            QString::fromStdString(*candidate.riotIdTagline).compare(player.tagLine, Qt::CaseInsensitive) == 0)
            return toOptionalInt(identity.participantId);
    }
    return std::nullopt;
}

MatchDetail MatchDetailBuilder::fromLeagueClientGame(const vedaziv::LCUMatchHistoryGame& game,
                                                     const LeagueClientLocalPlayer& player,
                                                     const ChampionKeysByID& championKeysById)
{
    MatchDetail detail;
    detail.matchId = gameIdText(game.gameId);
    detail.localPlayerPuuid = player.puuid;
    detail.queueLocalizationKey = leagueClientQueueKey(game);
    detail.mapLocalizationKey = mapKey(game.mapId);
    detail.durationSeconds = static_cast<double>(game.gameDuration.value_or(0));
    detail.gameEndDate = leagueClientGameEndDate(game);
    // Needed before the participants are built: each is compared with this id, and the one that
    // equals it receives the player's own puuid.
    detail.localParticipantSortIndex = localParticipantId(game, player);
    // A named empty list lets the reference below bind to either source without copying the
    // identities, and it lives until the function returns.
    const std::vector<vedaziv::LCUMatchHistoryParticipantIdentity> noIdentities;
    const auto& identities = game.participantIdentities ? *game.participantIdentities : noIdentities;
    // A game without participants still yields a detail, with empty participant and team lists,
    // whereas the row builder returns none for it.
    if (game.participants) {
        for (const auto& participant : *game.participants)
            detail.participants.push_back(MatchParticipantDetailBuilder::fromLeagueClientParticipant(
                participant, identities, championKeysById, player.puuid, detail.localParticipantSortIndex));
    }
    // Runs last because both the team ids and the totals are read from the finished participants.
    detail.teams = MatchTeamDetailBuilder::teamsFromLeagueClientParticipants(detail.participants);
    return detail;
}

} // namespace lumarok
