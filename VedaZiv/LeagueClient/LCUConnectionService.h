#pragma once

// The one way of connecting to the League client: discover the candidates, take the
// first whose client answers with a logged-in summoner, and gather with that same
// connection the platform id, gameflow phase, profile settings and ranked standing.
// Nothing is kept between calls; callers build their own LCUClient from the result's
// credentials. The calls block (never on the main thread) and never throw: the error
// that ended an attempt comes back in the outcome.

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "VedaZiv/LeagueClient/LCUClient.h"

namespace vedaziv {

struct LCUConnectionResult {
    LCUCredentials credentials;
    LCUSummoner summoner;
    std::optional<std::string> platformId; // normalised, such as "euw1"
    std::optional<std::string> gameflowPhase;
    std::optional<LCUSummonerProfileSettings> profileSettings;
    std::optional<LCURankedStats> rankedStats;
};

// A result or the error that ended the attempt (a RiotError, or the cancellation: an
// http::TransportError of kind cancelled).
class LCUConnectionOutcome {
public:
    static LCUConnectionOutcome success(LCUConnectionResult result);
    static LCUConnectionOutcome failure(std::exception_ptr error);

    bool hasValue() const { return result_.has_value(); }
    // The result; rethrows the error when there is none.
    const LCUConnectionResult& value() const;
    std::exception_ptr error() const;
    // The error when it is a RiotError.
    std::optional<RiotError> riotError() const;

private:
    LCUConnectionOutcome() = default;
    std::optional<LCUConnectionResult> result_;
    std::exception_ptr error_;
};

// Where and how to connect; the defaults are this machine and the loopback trust.
struct LCUConnectionOptions {
    LCUDiscoveryEnvironment environment = LCUDiscoveryEnvironment::system();
    std::shared_ptr<const http::Session> session; // none: each client makes its own
    CancelToken cancel;
};

namespace LCUConnectionService {
// The application's entry: the outcome of resolveConnection, unchanged.
LCUConnectionOutcome connect(const LCUConnectionOptions& options = {});
LCUConnectionOutcome resolveConnection(const LCUConnectionOptions& options = {});
} // namespace LCUConnectionService

namespace LCUPlatformResolver {
// The normalised platform id from region-locale, login session, platform configuration,
// the summoner's cpid and the gameflow session, in that order; none when no source gives
// a known one. Never throws.
std::optional<std::string> resolvePlatformId(const LCUClient& client, const std::optional<LCUSummoner>& summoner);
} // namespace LCUPlatformResolver

} // namespace vedaziv
