/*
 * Maps an error from a client write to a catalog key: first by its kind, then, for a failed
 * request, by its status code. The overload for an exception pointer unwraps the error and uses
 * the same mapping, so both give the same key for the same `RiotError`.
 */
#include "app/builds/LeagueClientErrorText.h"

#include "VedaZiv/Riot/RiotError.h"

namespace lumarok {

QString leagueClientErrorKey(const vedaziv::RiotError& error)
{
    using Kind = vedaziv::RiotError::Kind;
    switch (error.kind()) {
    case Kind::lcuNotRunning: return QStringLiteral("builds.client_error.not_running");
    case Kind::invalidLockfile: return QStringLiteral("builds.client_error.lockfile");
    case Kind::connectionFailed: return QStringLiteral("builds.client_error.connection");
    case Kind::requestFailed: {
        const auto status = error.statusCode();
        // A negative status is tested first, apart from the codes an answer carries.
        if (status < 0)
            return QStringLiteral("builds.client_error.no_answer");
        if (status == 401)
            return QStringLiteral("builds.client_error.credentials");
        if (status == 403)
            return QStringLiteral("builds.client_error.forbidden");
        // The rune page limit is reached and no page may be replaced.
        if (status == 409)
            return QStringLiteral("builds.client_error.pages_full");
        if (status >= 500)
            return QStringLiteral("builds.client_error.client_failed");
        // Every other status ends here, 400 for example; a 404 does too if it arrives as
        // `requestFailed` and not as `notFound`.
        return QStringLiteral("builds.client_error.refused");
    }
    case Kind::serviceUnavailable: return QStringLiteral("builds.client_error.client_failed");
    // No signed-in summoner, or a path the client does not offer (yet).
    case Kind::notFound: return QStringLiteral("builds.client_error.not_available");
    case Kind::decodingFailed: return QStringLiteral("builds.client_error.bad_answer");
    // Listed without a default, so that a compiler can warn when a new kind has no case.
    case Kind::rateLimitExceeded:
    case Kind::invalidURL:
    case Kind::assetDownloadFailed:
    case Kind::apiKeyInvalid:
    case Kind::unauthorized:
    case Kind::itemDataNotLoaded:
    case Kind::liveClientUnavailable:
        break;
    }
    return QStringLiteral("builds.client_error.failed");
}

QString leagueClientErrorKey(const std::exception_ptr& error)
{
    try {
        // Rethrowing a null pointer is undefined; without an error the function falls through to
        // "failed".
        if (error)
            std::rethrow_exception(error);
    } catch (const vedaziv::RiotError& riotError) {
        return leagueClientErrorKey(riotError);
    } catch (...) {
    }
    return QStringLiteral("builds.client_error.failed");
}

} // namespace lumarok
