/*
 * Turns a failed client probe or match load into a string-catalog key. Each of the two error
 * families has one switch over the error's kind, refined by the HTTP status for failed requests.
 * The exception_ptr overloads unpack the error through keyOf() and hand it to that same switch, so
 * both ways in give the same key. The switches have no default branch, which lets a compiler that
 * warns about unhandled enumerators point out a newly added kind.
 */
#include "app/hub/GameDataErrorText.h"

#include "VedaZiv/Riot/RiotError.h"

namespace lumarok {

namespace {

// Rethrowing is how the type behind an exception_ptr is found out. A RiotError goes to the
// mapping; a null pointer or any other exception gives the fallback, and the rethrown error does
// not leave this function.
template <class Mapping>
QString keyOf(const std::exception_ptr& error, Mapping mapping, const char* fallback)
{
    try {
        // rethrow_exception requires a non-null pointer, so an empty one skips the throw and falls
        // through to the fallback.
        if (error)
            std::rethrow_exception(error);
    } catch (const vedaziv::RiotError& riotError) {
        return mapping(riotError);
    } catch (...) {
    }
    return QString::fromLatin1(fallback);
}

} // namespace

QString leagueClientProbeErrorKey(const vedaziv::RiotError& error)
{
    using Kind = vedaziv::RiotError::Kind;
    switch (error.kind()) {
    case Kind::lcuNotRunning: return QStringLiteral("dashboard.client_error.not_running");
    case Kind::invalidLockfile: return QStringLiteral("dashboard.client_error.lockfile");
    case Kind::connectionFailed: return QStringLiteral("dashboard.client_error.connection");
    case Kind::requestFailed:
        // Only 401 and 403 have their own texts; another status, such as 500, shares the key of an
        // answer that could not be decoded.
        if (error.statusCode() == 401)
            return QStringLiteral("dashboard.client_error.credentials");
        if (error.statusCode() == 403)
            return QStringLiteral("dashboard.client_error.forbidden");
        return QStringLiteral("dashboard.client_error.bad_answer");
    // The client answered without a signed-in summoner.
    case Kind::notFound: return QStringLiteral("dashboard.client_error.no_profile");
    case Kind::decodingFailed: return QStringLiteral("dashboard.client_error.bad_answer");
    case Kind::rateLimitExceeded:
    case Kind::invalidURL:
    case Kind::assetDownloadFailed:
    case Kind::apiKeyInvalid:
    case Kind::unauthorized:
    case Kind::serviceUnavailable:
    case Kind::itemDataNotLoaded:
    case Kind::liveClientUnavailable:
        break;
    }
    return QStringLiteral("dashboard.client_error.failed");
}

QString leagueClientProbeErrorKey(const std::exception_ptr& error)
{
    // The lambda picks the RiotError overload; the bare function name is overloaded, so the
    // template could not deduce its type.
    return keyOf(error, [](const vedaziv::RiotError& e) { return leagueClientProbeErrorKey(e); },
                 "dashboard.client_error.failed");
}

QString matchLoadErrorKey(const vedaziv::RiotError& error)
{
    using Kind = vedaziv::RiotError::Kind;
    switch (error.kind()) {
    case Kind::rateLimitExceeded: return QStringLiteral("dashboard.load_error.rate_limited");
    case Kind::serviceUnavailable: return QStringLiteral("dashboard.load_error.unavailable");
    case Kind::requestFailed: {
        const auto status = error.statusCode();
        // Covers 400 to 499, and whatever lies outside counts as a server failure. A 404 that
        // arrives as requestFailed therefore gives "refused", while the kind notFound has its own
        // key.
        if (status >= 400 && status < 500)
            return QStringLiteral("dashboard.load_error.refused");
        return QStringLiteral("dashboard.load_error.server_failed");
    }
    case Kind::decodingFailed: return QStringLiteral("dashboard.load_error.bad_answer");
    case Kind::notFound: return QStringLiteral("dashboard.load_error.not_found");
    case Kind::unauthorized: return QStringLiteral("dashboard.load_error.sign_in");
    // These kinds share the general key. connectionFailed is among them here, although the client
    // probe gives it a key of its own.
    case Kind::invalidURL:
    case Kind::assetDownloadFailed:
    case Kind::apiKeyInvalid:
    case Kind::lcuNotRunning:
    case Kind::invalidLockfile:
    case Kind::itemDataNotLoaded:
    case Kind::connectionFailed:
    case Kind::liveClientUnavailable:
        break;
    }
    return QStringLiteral("dashboard.load_error.failed");
}

QString matchLoadErrorKey(const std::exception_ptr& error)
{
    return keyOf(error, [](const vedaziv::RiotError& e) { return matchLoadErrorKey(e); },
                 "dashboard.load_error.failed");
}

} // namespace lumarok
