/*
 * Asks the client for account, summoner and league entries in turn, converting each exception into
 * an empty optional so that a failed lookup does not keep the next from running. The solo-queue
 * query later reads just the entries collected here.
 */
#include "VedaZiv/Riot/RiotProfileEnricher.h"

#include "VedaZiv/Support/Text.h"

namespace vedaziv {

namespace {

template <class F>
auto attempt(F&& call) -> std::optional<decltype(call())>
{
    try {
        return call();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::optional<LeagueEntry> RiotEnrichedSummoner::soloQueueEntry() const
{
    for (const auto& entry : leagueEntries) {
        if (entry.queueType && text::uppercased(*entry.queueType) == "RANKED_SOLO_5X5")
            return entry;
    }
    return std::nullopt;
}

RiotEnrichedSummoner RiotProfileEnricher::enrich(const RiotRESTClientProtocol& client, const std::string& puuid,
                                                 const std::optional<std::string>& summonerId,
                                                 const CancelToken& cancel)
{
    RiotEnrichedSummoner result;
    result.account = attempt([&] { return client.fetchAccountByPuuid(puuid, cancel); });
    result.summoner = attempt([&] { return client.fetchSummonerByPuuid(puuid, cancel); });
    const bool anyAnswer = result.account.has_value() || result.summoner.has_value();

    auto entries = attempt([&] { return client.fetchLeagueEntriesByPuuid(puuid, cancel); });
    // Only a throw leads to the second lookup; an empty list from the first counts as an answer,
    // as an unranked player may have no entries.
    if (!entries && summonerId)
        entries = attempt([&] { return client.fetchLeagueEntriesBySummonerId(*summonerId, cancel); });
    if (entries) {
        result.leagueEntries = std::move(*entries);
        result.didSucceedREST = true;
    } else {
        // With no league answer, success rests on the account or summoner lookup.
        result.didSucceedREST = anyAnswer;
    }
    return result;
}

} // namespace vedaziv
