/*
 * Builds the German text of an error once, at construction, from its kind and payload. The
 * factories defined here carry a number or a text, those in the header neither, and all of them
 * end in the one private constructor, which calls describe. toString is separate and gives the
 * kind's plain identifier without any payload.
 */
#include "VedaZiv/Riot/RiotError.h"

namespace vedaziv {

namespace {

// The kind decides which argument counts: number is a wait in seconds or an HTTP status, text an
// address. Kinds without a payload ignore both.
std::string describe(RiotError::Kind kind, std::int64_t number, const std::string& text)
{
    using Kind = RiotError::Kind;
    // There is no default case, so a compiler that warns about unhandled enumerators can point to
    // a kind added without a text.
    switch (kind) {
    case Kind::rateLimitExceeded:
        return "Riot-API Rate-Limit erreicht. Erneut versuchen in " + std::to_string(number) + " Sekunden.";
    case Kind::requestFailed:
        if (number == 403)
            return "LCU-Zugriff verweigert (HTTP 403). League Client muss laufen und eingeloggt sein.";
        if (number == 401)
            return "LCU-Authentifizierung fehlgeschlagen (HTTP 401). Lockfile veraltet \u2013 League Client neu starten.";
        // -1 means that no valid HTTP response arrived. It has to be caught before the general
        // line below, which would print it as "HTTP -1"; a status such as 500 does reach that
        // line.
        if (number == -1)
            return "LCU-Anfrage fehlgeschlagen (keine gültige HTTP-Antwort).";
        return "LCU-Anfrage fehlgeschlagen (HTTP " + std::to_string(number) + ").";
    case Kind::invalidURL:
        return "Ungültige URL: " + text;
    case Kind::assetDownloadFailed:
        return "Asset-Download fehlgeschlagen: " + text;
    case Kind::apiKeyInvalid:
        return "Der Riot-API-Schlüssel ist ungültig oder abgelaufen.";
    case Kind::unauthorized:
        return "Lumarok-Anmeldung erforderlich oder abgelaufen. Bitte erneut anmelden.";
    case Kind::notFound:
        return "Die angeforderte Ressource wurde nicht gefunden (HTTP 404).";
    case Kind::serviceUnavailable:
        return "Der Riot-Dienst ist vorübergehend nicht verfügbar.";
    case Kind::decodingFailed:
        return "Die API-Antwort konnte nicht gelesen werden.";
    case Kind::lcuNotRunning:
        return "League Client nicht erreichbar. Client starten und einloggen.";
    case Kind::invalidLockfile:
        return "Lockfile-Format ungültig.";
    case Kind::itemDataNotLoaded:
        return "Item-Daten noch nicht geladen.";
    case Kind::connectionFailed:
        return "Verbindung zum League Client fehlgeschlagen (Port nicht erreichbar).";
    case Kind::liveClientUnavailable:
        return "Live Client ist nicht erreichbar (Port 2999).";
    }
    // Reached only by a value outside the enumerators, which gets an empty description.
    return {};
}

} // namespace

// The description is built from the members, not the parameters, because text has already been
// moved from by then.
RiotError::RiotError(Kind kind, std::int64_t number, std::string text)
    : kind_(kind), number_(number), text_(std::move(text)), description_(describe(kind_, number_, text_))
{
}

// The seconds go into the message unchanged: 12 gives "Erneut versuchen in 12 Sekunden."
RiotError RiotError::rateLimitExceeded(std::int64_t retryAfter)
{
    return RiotError(Kind::rateLimitExceeded, retryAfter);
}

RiotError RiotError::requestFailed(std::int64_t statusCode)
{
    return RiotError(Kind::requestFailed, statusCode);
}

RiotError RiotError::invalidURL(std::string text)
{
    // The 0 only fills the number's place, as in kinds without a payload.
    return RiotError(Kind::invalidURL, 0, std::move(text));
}

RiotError RiotError::assetDownloadFailed(std::string url)
{
    return RiotError(Kind::assetDownloadFailed, 0, std::move(url));
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char* toString(RiotError::Kind kind)
{
    using Kind = RiotError::Kind;
    switch (kind) {
    case Kind::rateLimitExceeded: return "rateLimitExceeded";
    case Kind::requestFailed: return "requestFailed";
    case Kind::invalidURL: return "invalidURL";
    case Kind::assetDownloadFailed: return "assetDownloadFailed";
    case Kind::apiKeyInvalid: return "apiKeyInvalid";
    case Kind::unauthorized: return "unauthorized";
    case Kind::notFound: return "notFound";
    case Kind::serviceUnavailable: return "serviceUnavailable";
    case Kind::decodingFailed: return "decodingFailed";
    case Kind::lcuNotRunning: return "lcuNotRunning";
    case Kind::invalidLockfile: return "invalidLockfile";
    case Kind::itemDataNotLoaded: return "itemDataNotLoaded";
    case Kind::connectionFailed: return "connectionFailed";
    case Kind::liveClientUnavailable: return "liveClientUnavailable";
    }
    return "unknown";
}

} // namespace vedaziv
