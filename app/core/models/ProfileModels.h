#pragma once

// The signed-in player and the player's past games as the dashboard, the account page
// and the overlay show them, with the fixed statistics tables of the match detail and the
// functions that turn these values into text. Locales are identifiers ("de", "en_US").

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "app/core/LimitTable.h"
#include "app/core/models/Instant.h"

namespace lumarok {

// Players' names as the League client and the web service send them. A Riot ID's game
// name has at most 16 characters and its tag 5 (the account service's rule); the bounds
// below, in user-perceived characters, leave room for older summoner names and other
// scripts, and hold what a peer sends whatever it is.
inline constexpr std::size_t riotGameNameLimit = 32;
inline constexpr std::size_t riotTagLineLimit = 16;
// A whole name: "gameName#tagLine", or a summoner name.
inline constexpr std::size_t playerNameLimit = 64;
// Platform ids ("EUW1") have a few characters.
inline constexpr std::size_t platformIdLimit = 16;
// A rank's tier ("GRANDMASTER" is the longest known) and division ("IV"): a tier the
// application does not know is shown as sent, within its bound.
inline constexpr std::size_t rankTierLimit = 32;
inline constexpr std::size_t rankDivisionLimit = 16;
// A player's identifiers: a puuid has 78 characters, a summoner id at most 63.
inline constexpr std::size_t playerIdentifierLimit = 128;
// A regional route ("americas").
inline constexpr std::size_t accountRegionLimit = 16;

struct SummonerProfile {
    QString riotId;
    QString gameName;
    QString tagLine;
    QString displayName;
    int summonerLevel = 0;
    QString puuid;
    std::optional<QString> summonerId;
    std::optional<int> profileIconId;
    std::optional<QString> platformId;
    std::optional<QString> soloRankTier;
    std::optional<QString> soloRankDivision;
    std::optional<int> soloWins;
    std::optional<int> soloLosses;
    std::optional<QString> accountRegion;
    std::optional<int> backgroundSkinId;

    bool operator==(const SummonerProfile&) const = default;

    // The catalog's record format applied to wins and losses; none without both.
    std::optional<QString> formattedSoloRecord(const QString& locale) const;

    // The bounds of every text of the profile (the League client's, the web service's and
    // the library's): each is cut to its bound as the profile is made
    // (RiotGameDataCoordinator), never refused. The Riot ID is made of the cut game name
    // and tag line ("gameName#tagLine", the game name alone without a tag line), so it
    // keeps the whole name's bound.
    enum class Text {
        gameName,
        tagLine,
        displayName,
        puuid,
        summonerId,
        platformId,
        soloRankTier,
        soloRankDivision,
        accountRegion,
    };
    static constexpr LimitRow<Text> limits[] = {
        {Text::gameName, nullptr, riotGameNameLimit},
        {Text::tagLine, nullptr, riotTagLineLimit},
        {Text::displayName, nullptr, playerNameLimit},
        {Text::puuid, nullptr, playerIdentifierLimit},
        {Text::summonerId, nullptr, playerIdentifierLimit},
        {Text::platformId, nullptr, platformIdLimit},
        {Text::soloRankTier, nullptr, rankTierLimit},
        {Text::soloRankDivision, nullptr, rankDivisionLimit},
        {Text::accountRegion, nullptr, accountRegionLimit},
    };
    static_assert(riotGameNameLimit + 1 + riotTagLineLimit <= playerNameLimit);
};

struct ChampionMasterySnapshot {
    int championId = 0;
    std::optional<QString> championKey;
    int level = 0;
    int points = 0;

    bool operator==(const ChampionMasterySnapshot&) const = default;

    // Below 1000 the points; else the catalog's thousands format.
    QString formattedPoints(const QString& locale) const;
};

struct MatchHistoryEntry {
    QString matchId;
    bool win = false;
    QString championName;
    std::optional<int> championId;
    int champLevel = 0;
    int kills = 0;
    int deaths = 0;
    int assists = 0;
    int creepScore = 0;
    int goldEarned = 0;
    std::vector<int> items;
    int trinketId = 0;
    QString queueLocalizationKey;
    QString mapLocalizationKey;
    double durationSeconds = 0;
    Instant gameEndDate;
    std::optional<QString> platformId;

    bool operator==(const MatchHistoryEntry&) const = default;

    // "m:ss" (minutes are not folded into hours).
    QString formattedDuration() const;
    // "32:05 • 14.03.2024".
    QString dateAndDurationText(const QString& locale) const;
};

struct MatchTeamDetail {
    int teamId = 0;
    bool win = false;
    int kills = 0;
    int deaths = 0;
    int assists = 0;
    int goldEarned = 0;
    std::vector<int> banChampionIds;
    int towerKills = 0;
    int inhibitorKills = 0;
    int dragonKills = 0;
    int baronKills = 0;
    int riftHeraldKills = 0;
    int hordeKills = 0;

    bool operator==(const MatchTeamDetail&) const = default;

    QString kdaText() const;
};

struct MatchParticipantDetail {
    QString puuid;
    int teamId = 0;
    int sortIndex = 0;
    QString displayName;
    QString championName;
    std::optional<int> championId;
    int champLevel = 0;
    int summonerSpell1Id = 0;
    int summonerSpell2Id = 0;
    std::optional<int> primaryPerkStyleId;
    std::optional<int> subPerkStyleId;
    int kills = 0;
    int deaths = 0;
    int assists = 0;
    int creepScore = 0;
    int goldEarned = 0;
    std::vector<int> items;
    int trinketId = 0;
    bool win = false;
    int largestKillingSpree = 0;
    int largestMultiKill = 0;
    int timeCCingOthers = 0;
    bool hadFirstBlood = false;
    int totalDamageToChampions = 0;
    int physicalDamageToChampions = 0;
    int magicDamageToChampions = 0;
    int trueDamageToChampions = 0;
    int totalDamageDealt = 0;
    int physicalDamageDealt = 0;
    int magicDamageDealt = 0;
    int trueDamageDealt = 0;
    int largestCriticalStrike = 0;
    int totalDamageToTurrets = 0;

    bool operator==(const MatchParticipantDetail&) const = default;

    // The puuid, or "slot-<team>-<sortIndex>" for placeholder puuids ("slot-", "lcu-").
    QString id() const;
    QString kdaText() const;

    // The bound of the player's name from the League client or the web service: cut to it
    // as the detail is built (MatchParticipantDetailBuilder), never refused. The champion's
    // name only finds the icon.
    enum class Text { displayName };
    static constexpr LimitRow<Text> limits[] = {
        {Text::displayName, nullptr, playerNameLimit},
    };
};

struct MatchDetail {
    QString matchId;
    QString localPlayerPuuid;
    QString queueLocalizationKey;
    QString mapLocalizationKey;
    double durationSeconds = 0;
    Instant gameEndDate;
    std::vector<MatchTeamDetail> teams;
    std::vector<MatchParticipantDetail> participants;
    std::optional<int> localParticipantSortIndex;

    bool operator==(const MatchDetail&) const = default;

    QString formattedDuration() const;
    QString formattedEndDate(const QString& locale) const;
    // By puuid, else by the local sort index when one is known.
    std::optional<MatchParticipantDetail> localParticipant() const;
    // Whether any participant carries damage, spree or crowd-control figures.
    bool hasDetailedStats() const;
    // One team's participants by sortIndex, ties in list order.
    std::vector<MatchParticipantDetail> participantsOnTeam(int teamId) const;
};

// One statistic row of the match-detail screens.
struct MatchStatDefinition {
    QString localizationKey;
    std::function<QString(const MatchParticipantDetail&)> value;
    std::function<int(const MatchParticipantDetail&)> numericValue;

    static const std::vector<MatchStatDefinition>& overviewStats();
    static const std::vector<MatchStatDefinition>& combatStats();
    static const std::vector<MatchStatDefinition>& damageStats();
};

// The rank as a localised text ("Gold II"); none for no tier, "NONE" or "UNRANKED".
std::optional<QString> localizedRankText(const std::optional<QString>& tier, const std::optional<QString>& division,
                                         const QString& locale);

// A signed compact gold amount: "+999", "-999", "0", "+12.3k", "-2.3k".
QString formattedGoldDifference(long long value);

// Gold rounded to thousands: "999", "12k", "13k".
QString compactGold(long long value);

// "m:ss" of a duration in seconds truncated toward zero.
QString formattedDurationSeconds(double seconds);

// The date with day, two-digit month and year in the locale's order, no time of day.
QString formattedDate(const Instant& date, const QString& locale);

} // namespace lumarok
