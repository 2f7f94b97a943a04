/*
 * Merges the League client's connection result with optional web enrichment into one flat profile.
 * The builder first fills in the local values, then overlays the web values that are present, and
 * only then derives the combined texts, platform and solo-queue figures. The text helpers work
 * later from the finished snapshot alone and return nothing when the values they need are missing.
 */
#include "VedaZiv/Riot/RiotSummonerProfileSnapshot.h"

#include "VedaZiv/LeagueClient/LCUConnectionService.h"
#include "VedaZiv/Riot/RiotRegion.h"
#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"

namespace vedaziv {

namespace {

// For plain targets: an absent value leaves the earlier one standing, so the overlay cannot erase
// what the League client supplied.
template <class T>
void replaceWhenPresent(T& target, const std::optional<T>& value)
{
    if (value)
        target = *value;
}

// For targets that are optional themselves. Plain assignment would clear a known value whenever
// the web value is absent.
template <class T>
void replaceWhenPresent(std::optional<T>& target, const std::optional<T>& value)
{
    if (value)
        target = value;
}

} // namespace

std::optional<RiotSummonerProfileSnapshot>
RiotSummonerProfileSnapshot::make(const LCUConnectionResult& connection,
                                  const std::optional<RiotEnrichedSummoner>& enrichment,
                                  const std::optional<std::string>& platformId)
{
    const LCUSummoner& lcu = connection.summoner;
    if (!lcu.puuid || lcu.puuid->empty())
        return std::nullopt;

    RiotSummonerProfileSnapshot snapshot;
    // Starting value, in order of preference: game name, display name, "Unknown". A web game name
    // may still replace it below.
    snapshot.gameName = lcu.gameName.value_or(lcu.displayName.value_or("Unknown"));
    snapshot.tagLine = lcu.tagLine.value_or("");
    snapshot.summonerLevel = lcu.summonerLevel.value_or(0);
    snapshot.summonerId = lcu.summonerId;
    snapshot.profileIconId = lcu.profileIconId;

    std::optional<LeagueEntry> riotSolo;
    if (enrichment) {
        if (enrichment->account) {
            replaceWhenPresent(snapshot.gameName, enrichment->account->gameName);
            replaceWhenPresent(snapshot.tagLine, enrichment->account->tagLine);
        }
        if (const auto& summoner = enrichment->summoner) {
            replaceWhenPresent(snapshot.summonerLevel, summoner->summonerLevel);
            replaceWhenPresent(snapshot.profileIconId, summoner->profileIconId);
            replaceWhenPresent(snapshot.summonerId, summoner->id);
        }
        snapshot.didLoadREST = enrichment->didSucceedREST;
        riotSolo = enrichment->soloQueueEntry();
    }

    // Must follow the overlay, so that the id is made of the final name and tag line. The display
    // name comes next because it falls back on this id.
    snapshot.riotId = snapshot.tagLine.empty() ? snapshot.gameName : snapshot.gameName + "#" + snapshot.tagLine;
    snapshot.displayName = lcu.displayName.value_or(snapshot.riotId);
    snapshot.puuid = *lcu.puuid;

    // The caller's id is used as given; only the connection's own id is normalised here. If
    // neither yields a platform, accountRegion stays empty too.
    snapshot.platformId = platformId ? platformId : RiotRegion::normalizedPlatformId(connection.platformId);
    if (snapshot.platformId)
        snapshot.accountRegion = RiotRegion::routeForPlatformId(*snapshot.platformId);

    const auto lcuSolo = connection.rankedStats ? connection.rankedStats->soloQueue() : std::nullopt;
    std::optional<std::string> tier;
    // Tier, division, wins and losses each choose their source separately, so a web entry with a
    // tier but no rank still takes its division from the League client.
    if (riotSolo && riotSolo->tier)
        tier = riotSolo->tier;
    else if (lcuSolo)
        tier = lcuSolo->effectiveTier();
    snapshot.soloRankTier = normalizedTier(tier);

    if (riotSolo && riotSolo->rank)
        snapshot.soloRankDivision = riotSolo->rank;
    else if (lcuSolo)
        snapshot.soloRankDivision = lcuSolo->displayDivision();

    if (riotSolo)
        snapshot.soloWins = riotSolo->wins;
    // Tests for presence, not for zero: a web count of 0 stands and is not replaced by the local
    // count.
    if (!snapshot.soloWins && lcuSolo)
        snapshot.soloWins = lcuSolo->wins;
    if (riotSolo)
        snapshot.soloLosses = riotSolo->losses;
    if (!snapshot.soloLosses && lcuSolo)
        snapshot.soloLosses = lcuSolo->losses;

    snapshot.gameflowPhase = connection.gameflowPhase;
    if (connection.profileSettings)
        snapshot.backgroundSkinId = connection.profileSettings->backgroundSkinId;
    return snapshot;
}

std::optional<std::string> RiotSummonerProfileSnapshot::backgroundImageURL() const
{
    if (!backgroundSkinId)
        return std::nullopt;
    return RiotProfileBackgroundURLBuilder::splashURL(*backgroundSkinId);
}

std::optional<std::string> RiotSummonerProfileSnapshot::soloRankText() const
{
    if (!soloRankTier)
        return std::nullopt;
    if (soloRankDivision && *soloRankDivision != "NA")
        return *soloRankTier + " " + *soloRankDivision;
    return soloRankTier;
}

std::optional<std::string> RiotSummonerProfileSnapshot::soloRecordText() const
{
    if (!soloWins || !soloLosses)
        return std::nullopt;
    return std::to_string(*soloWins) + "W / " + std::to_string(*soloLosses) + "L";
}

std::optional<std::string> RiotSummonerProfileSnapshot::normalizedTier(const std::optional<std::string>& tier)
{
    // The same rule as the League client's own queues.
    LCURankedQueue queue;
    // A temporary queue carrying only the tier is enough to borrow effectiveTier, which keeps web
    // and local tiers under one rule.
    queue.tier = tier;
    return queue.effectiveTier();
}

} // namespace vedaziv
