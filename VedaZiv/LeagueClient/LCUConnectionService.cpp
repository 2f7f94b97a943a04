/*
 * Separates the one required request from the optional ones: the current summoner decides whether
 * a candidate counts, and whatever follows may come back empty. A RiotError moves the search on or
 * leaves a field unset. Any other exception leaves the candidate loop and becomes the outcome's
 * error, except inside the platform lookup, which swallows it and reports no id. The outcome
 * stores its error as an exception pointer, so a caller meets the throw only on asking for the
 * value.
 */
#include "VedaZiv/LeagueClient/LCUConnectionService.h"

#include "VedaZiv/Riot/RiotRegion.h"

namespace vedaziv {

namespace {

// The value of an optional request: none when it fails for any reason but cancellation.
template <class Step>
auto optionally(Step&& step) -> std::optional<decltype(step())>
{
    try {
        return step();
    } catch (const RiotError&) {
        // Catching RiotError alone lets a cancelled transfer pass through to the handler of
        // whoever asked.
        return std::nullopt;
    }
}

std::optional<std::string> normalized(const std::optional<std::string>& text)
{
    return RiotRegion::normalizedPlatformId(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

// The current player's stats are final only when solo queue has an effective tier. Otherwise the
// lookup by puuid is tried, and its answer wins even if it shows no tier either. If that lookup
// fails or there is no puuid, the first answer is returned after all, which may itself be none.
std::optional<LCURankedStats> rankedStandingOf(const LCUClient& client, const LCUSummoner& summoner)
{
    auto current = optionally([&] { return client.fetchCurrentRankedStats(); });
    if (current) {
        const auto solo = current->soloQueue();
        if (solo && solo->effectiveTier())
            return current;
    }
    if (summoner.puuid && !summoner.puuid->empty()) {
        if (auto byPuuid = optionally([&] { return client.fetchRankedStats(*summoner.puuid); }))
            return byPuuid;
    }
    return current;
}

} // namespace

LCUConnectionOutcome LCUConnectionOutcome::success(LCUConnectionResult result)
{
    LCUConnectionOutcome outcome;
    outcome.result_ = std::move(result);
    return outcome;
}

LCUConnectionOutcome LCUConnectionOutcome::failure(std::exception_ptr error)
{
    LCUConnectionOutcome outcome;
    // Rethrowing a null exception_ptr is undefined behaviour, so a null error is replaced and
    // value() has something to throw.
    outcome.error_ = error ? std::move(error) : std::make_exception_ptr(RiotError::lcuNotRunning());
    return outcome;
}

const LCUConnectionResult& LCUConnectionOutcome::value() const
{
    if (!result_)
        std::rethrow_exception(error_);
    return *result_;
}

std::exception_ptr LCUConnectionOutcome::error() const
{
    return error_;
}

std::optional<RiotError> LCUConnectionOutcome::riotError() const
{
    const auto failure = error();
    if (!failure)
        return std::nullopt;
    // The type held by an exception_ptr shows only when it is thrown again. Anything but a
    // RiotError, such as a cancellation, gives none, just as a success does.
    try {
        std::rethrow_exception(failure);
    } catch (const RiotError& riotError) {
        return riotError;
    } catch (...) {
        return std::nullopt;
    }
}

namespace LCUConnectionService {

LCUConnectionOutcome connect(const LCUConnectionOptions& options)
{
    return resolveConnection(options);
}

LCUConnectionOutcome resolveConnection(const LCUConnectionOptions& options)
{
    try {
        const auto candidates = LCULockfileParser::allCandidates(options.environment);
        if (candidates.empty())
            return LCUConnectionOutcome::failure(std::make_exception_ptr(RiotError::lcuNotRunning()));

        // Set by the time the loop ends, because the list is not empty and each pass either
        // returns or stores an error. When several candidates fail, the last one's error is
        // reported.
        std::exception_ptr lastError;
        for (const auto& candidate : candidates) {
            const LCUClient client(candidate, options.session, options.cancel);
            // Declared outside the try so that the summoner request alone can reject a candidate.
            LCUSummoner summoner;
            try {
                summoner = client.fetchCurrentSummoner();
            } catch (const RiotError&) {
                lastError = std::current_exception();
                continue;
            }
            // From here on the candidate is settled: a RiotError in the requests below costs one
            // field and no longer moves on to the next candidate.
            LCUConnectionResult result{candidate, summoner, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
            result.platformId = LCUPlatformResolver::resolvePlatformId(client, summoner);
            result.gameflowPhase = optionally([&] { return client.fetchGameflowPhase(); });
            result.profileSettings = optionally([&] { return client.fetchProfileSettings(); });
            result.rankedStats = rankedStandingOf(client, summoner);
            return LCUConnectionOutcome::success(std::move(result));
        }
        return LCUConnectionOutcome::failure(lastError);
    } catch (...) {
        // A cancellation, or a failure outside the League client's answers.
        return LCUConnectionOutcome::failure(std::current_exception());
    }
}

} // namespace LCUConnectionService

namespace LCUPlatformResolver {

// A source is asked only when those before it gave no normalised id, so the requests stop at the
// first hit. The cpid comes from the summoner already at hand and costs no request.
std::optional<std::string> resolvePlatformId(const LCUClient& client, const std::optional<LCUSummoner>& summoner)
{
    try {
        if (const auto locale = optionally([&] { return client.fetchRegionLocale(); })) {
            // An empty region still counts as the region: the web region is only its stand-in.
            if (auto id = normalized(locale->region ? locale->region : locale->webRegion))
                return id;
        }
        if (const auto session = optionally([&] { return client.fetchLoginSession(); }))
            if (auto id = normalized(session->platformId))
                return id;
        if (const auto config = optionally([&] { return client.fetchPlatformConfig(); }))
            if (auto id = normalized(config->resolvedPlatformId()))
                return id;
        if (summoner)
            if (auto id = normalized(summoner->cpid))
                return id;
        if (const auto gameflow = optionally([&] { return client.fetchGameflowSession(); }))
            return normalized(gameflow->platformId);
    } catch (...) {
        // A cancelled request ends the search without an answer.
    }
    return std::nullopt;
}

} // namespace LCUPlatformResolver

} // namespace vedaziv
