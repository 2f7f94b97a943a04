// Loading-screen scouting: the hub lists both teams of the game that is loading and fills in
// each player's solo-queue rank as the League client answers.
#include "app/hub/RiotGameDataCoordinator.h"

#include "app/core/BoundedText.h"
#include "app/core/models/ValueConversions.h"

#include <QPointer>
#include <spdlog/spdlog.h>

namespace lumarok {

namespace {

// Turns the League client's game session into one list of scouted players and later adds ranks to
// it. loadLoadingScreenScouting fetches the session, looks for the local player in both teams and
// has makeScoutedPlayers build the entries. The list is set first, then one rank request is
// started per player known by puuid, and applyScoutRank merges each answer into the list. The two
// stages are tied together by the scout id, whose prefix tells which kind of identifier the player
// had.
constexpr std::string_view puuidPrefix = "puuid:";

// Either identifier is enough for a match. An empty puuid in the profile is treated as absent, so
// that it can't match a player whose puuid is blank too. Without a profile the answer is false,
// which the caller reads as side unknown.
bool holdsLocalPlayer(const std::vector<vedaziv::GameflowPlayer>& team, const std::optional<SummonerProfile>& profile)
{
    if (!profile)
        return false;
    const std::optional<std::string> puuid =
        profile->puuid.isEmpty() ? std::nullopt : std::optional<std::string>(profile->puuid.toStdString());
    const std::optional<std::string> summonerId =
        profile->summonerId ? std::optional<std::string>(profile->summonerId->toStdString()) : std::nullopt;
    for (const auto& player : team) {
        if (puuid && player.puuid && *player.puuid == *puuid)
            return true;
        if (summonerId && player.summonerId && *player.summonerId == *summonerId)
            return true;
    }
    return false;
}

} // namespace

// The result can be shorter than the team, because players without a usable identifier are
// dropped, and it keeps the order of the rest.
std::vector<ScoutedPlayer> RiotGameDataCoordinator::makeScoutedPlayers(const std::vector<vedaziv::GameflowPlayer>& team,
                                                                       bool isAlly) const
{
    std::vector<ScoutedPlayer> scouts;
    scouts.reserve(team.size());
    for (const auto& player : team) {
        ScoutedPlayer scout;
        // The id is the key by which applyScoutRank finds the player again, so an entry without
        // one would be of no use. The puuid wins over the summoner id because the rank lookup
        // needs it: puuid "abc" gives "puuid:abc", while a player with just summoner id "42" gets
        // "sid:42".
        if (player.puuid && !player.puuid->empty())
            scout.id = QString::fromUtf8(puuidPrefix.data(), static_cast<qsizetype>(puuidPrefix.size())) +
                       QString::fromStdString(*player.puuid);
        else if (player.summonerId && !player.summonerId->empty())
            scout.id = QStringLiteral("sid:") + QString::fromStdString(*player.summonerId);
        else
            continue;
        if (const auto name = player.displayName()) {
            scout.displayName =
                QString::fromStdString(boundedText(*name, ScoutedPlayer::limits, ScoutedPlayer::Text::displayName));
        } else {
            // Without a name the champion's key stands in. That needs a champion id, a catalog and
            // a loaded snapshot, and if one of them is missing or the id isn't in the index,
            // "Unknown" is shown.
            std::optional<std::string> key;
            if (player.championId && itemPriceCatalog_ && itemPriceCatalog_->snapshot()) {
                const auto& keys = itemPriceCatalog_->snapshot()->championIndex.keysByID;
                if (const auto it = keys.find(*player.championId); it != keys.end())
                    key = it->second;
            }
            scout.displayName = key ? QString::fromStdString(*key) : QStringLiteral("Unknown");
        }
        scout.championId = toOptionalInt(player.championId);
        scout.isAlly = isAlly;
        scouts.push_back(std::move(scout));
    }
    return scouts;
}

// Runs in two stages, since the rank requests need the puuids that the session answer brings.
void RiotGameDataCoordinator::loadLoadingScreenScouting()
{
    // The facade connects anew for each request, so every lookup below has a League client
    // connection of its own.
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    runner_.run(
        this, [sdk](const vedaziv::CancelToken& cancel) { return sdk->fetchGameflowSession(cancel); },
        [this, sdk](const vedaziv::GameflowSession& session) {
            if (!session.gameData)
                return;
            // A missing team counts as empty, so the other one can still be listed.
            const auto teamOne = session.gameData->teamOne.value_or(std::vector<vedaziv::GameflowPlayer>{});
            const auto teamTwo = session.gameData->teamTwo.value_or(std::vector<vedaziv::GameflowPlayer>{});
            // Team one plays on the blue side. A player found in neither team (no profile
            // yet, or another account's game) leaves the side unknown rather than claiming
            // red, and neither team is called the allies; the live feed settles the side.
            const bool localInTeamOne = holdsLocalPlayer(teamOne, summonerProfile_);
            // Team two is searched just when team one had no match, so the two flags can't both be
            // true and at most one team is marked as allies.
            const bool localInTeamTwo = !localInTeamOne && holdsLocalPlayer(teamTwo, summonerProfile_);
            if (localInTeamOne)
                setLocalTeamIsBlue(true);
            else if (localInTeamTwo)
                setLocalTeamIsBlue(false);

            auto scouts = makeScoutedPlayers(teamOne, localInTeamOne);
            auto others = makeScoutedPlayers(teamTwo, localInTeamTwo);
            scouts.insert(scouts.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
            // With nobody to show, the list set earlier is left as it is and no rank request
            // starts.
            if (scouts.empty())
                return;
            // The ids are copied out now because the scouts are moved away in the next step, while
            // the lookups still need them.
            std::vector<QString> ids;
            for (const auto& scout : scouts)
                ids.push_back(scout.id);
            setLoadingScoutPlayers(std::move(scouts));
            logger_->info("Ladebildschirm-Scouting: {} Spieler", ids.size());

            // One lookup per player known by puuid, all at once; each answer is applied
            // as it arrives.
            const QString prefix = QString::fromUtf8(puuidPrefix.data(), static_cast<qsizetype>(puuidPrefix.size()));
            for (const auto& id : ids) {
                // Players known by "sid:" stay in the list without a rank, as fetchRankedStats is
                // asked by puuid.
                if (!id.startsWith(prefix))
                    continue;
                // Cuts the prefix off again, so "puuid:abc" is looked up as "abc".
                const std::string puuid = id.mid(prefix.size()).toStdString();
                runner_.run(
                    this,
                    [sdk, puuid](const vedaziv::CancelToken& cancel) -> std::optional<vedaziv::LCURankedQueue> {
                        return sdk->fetchRankedStats(puuid, cancel).soloQueue();
                    },
                    [this, id](const std::optional<vedaziv::LCURankedQueue>& entry) {
                        if (entry)
                            applyScoutRank(id, *entry);
                    });
            }
        });
}

// Works on a copy of the current list and hands it back through the setter, so ranks merged by
// earlier answers are kept. An answer for a player who is no longer listed is dropped.
void RiotGameDataCoordinator::applyScoutRank(const QString& id, const vedaziv::LCURankedQueue& entry)
{
    auto players = loadingScoutPlayers_;
    const auto it = std::find_if(players.begin(), players.end(), [&](const ScoutedPlayer& p) { return p.id == id; });
    if (it == players.end())
        return;
    const auto bounded = [](const std::optional<std::string>& text, ScoutedPlayer::Text kind) {
        return text ? std::optional<QString>(QString::fromStdString(boundedText(*text, ScoutedPlayer::limits, kind)))
                    : std::nullopt;
    };
    // Tier and division are overwritten even when the answer lacks them, which clears older values
    // instead of mixing two answers.
    it->tier = bounded(entry.tier, ScoutedPlayer::Text::tier);
    // The rank field fills in when the entry has no division.
    it->division = bounded(entry.division ? entry.division : entry.rank, ScoutedPlayer::Text::division);
    it->leaguePoints = toOptionalInt(entry.leaguePoints);
    it->wins = toOptionalInt(entry.wins);
    it->losses = toOptionalInt(entry.losses);
    setLoadingScoutPlayers(std::move(players));
}

} // namespace lumarok
