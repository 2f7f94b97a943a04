/*
 * Maps the failures of a TFT import to localisation keys and, for display, to a failed UI state.
 * An exception pointer is rethrown to recover its concrete type, which is then tested against the
 * known error families in a fixed order, ending in a general "unexpected" key. The application's
 * own errors supply their key themselves, while errors of the League client library are translated
 * by kind. The functions keep no state, and a null pointer is accepted as an unknown failure.
 */
#include "app/tft/TftCompImportError.h"

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Json.h"
#include "app/sync/LumarokSyncError.h"
#include "app/tft/LeagueTftTeamPlannerCodeParser.h"
#include "app/tft/TftImportInput.h"

namespace lumarok {

QString TftCompImportError::localizationKey() const
{
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added kind without a key. The return after the switch serves only a value outside the
    // enumerators.
    switch (kind_) {
    case Kind::notTftComp: return QStringLiteral("tft.import.error.not_tft");
    case Kind::invalidURL: return QStringLiteral("tft.import.error.invalid_url");
    case Kind::missingBuildId: return QStringLiteral("tft.import.error.missing_build_id");
    case Kind::invalidJSON: return QStringLiteral("tft.import.error.invalid_json");
    case Kind::missingName: return QStringLiteral("tft.import.error.missing_name");
    case Kind::externalUnsupported: return QStringLiteral("tft.import.error.external_unsupported");
    case Kind::externalFetchFailed: return QStringLiteral("tft.import.error.external_fetch_failed");
    case Kind::externalMissingTitle: return QStringLiteral("tft.import.error.external_missing_title");
    case Kind::teamPlannerDecodeFailed: return QStringLiteral("tft.import.error.team_planner_decode");
    case Kind::teamPlannerLCUFailed: return QStringLiteral("tft.import.error.team_planner_lcu");
    case Kind::leagueClientUnavailable: return QStringLiteral("tft.import.error.league_client");
    case Kind::noActiveComp: return QStringLiteral("tft.import.error.no_active_comp");
    case Kind::importBlockedInGame: return QStringLiteral("tft.import.error.in_game");
    case Kind::emptySet: return QStringLiteral("tft.import.error.empty_set");
    case Kind::tooLarge: return QStringLiteral("tft.import.error.too_large");
    }
    return QStringLiteral("tft.import.error.unexpected");
}

std::vector<AppStringCatalog::FormatArgument> TftCompImportError::arguments() const
{
    if (kind_ != Kind::tooLarge)
        return {};
    // Integer division drops a fraction of a MiB: a limit of 2621440 bytes (2.5 MiB) would read as
    // 2.
    return {static_cast<long long>(maximumImportTextLength / (1024 * 1024))};
}

namespace {

QString riotErrorMessage(const vedaziv::RiotError& error)
{
    using Kind = vedaziv::RiotError::Kind;
    switch (error.kind()) {
    case Kind::requestFailed:
        // Only status 500 counts as a failure of the planner; a 503, for example, gives the server
        // message.
        return error.statusCode() == 500 ? QStringLiteral("tft.import.error.team_planner_lcu")
                                         : QStringLiteral("tft.import.error.server");
    case Kind::serviceUnavailable:
    case Kind::apiKeyInvalid:
        return QStringLiteral("tft.import.error.server");
    case Kind::rateLimitExceeded: return QStringLiteral("tft.import.error.rate_limited");
    case Kind::unauthorized: return QStringLiteral("tft.import.error.session_expired");
    case Kind::notFound: return QStringLiteral("tft.import.error.not_found");
    case Kind::invalidURL: return QStringLiteral("tft.import.error.invalid_url");
    case Kind::decodingFailed: return QStringLiteral("tft.import.error.bad_answer");
    case Kind::assetDownloadFailed: return QStringLiteral("tft.import.error.network");
    case Kind::itemDataNotLoaded: return QStringLiteral("tft.import.error.game_data");
    case Kind::lcuNotRunning:
    case Kind::invalidLockfile:
    case Kind::connectionFailed:
        return QStringLiteral("tft.import.error.league_client");
    case Kind::liveClientUnavailable: break;
    }
    return QStringLiteral("tft.import.error.unexpected");
}

} // namespace

QString importErrorMessage(const std::exception& error)
{
    // The application's errors are tested first, so their own key wins over the translations
    // below. The pointer form of dynamic_cast yields null on a mismatch, which lets the tests run
    // on one after another without throwing.
    if (const auto* own = dynamic_cast<const LumarokLocalizedError*>(&error))
        return own->localizationKey(); // TftCompImportError, LumarokSyncError, the catalogs' errors
    if (dynamic_cast<const LeagueTftTeamPlannerCodeParser::ParseError*>(&error))
        return QStringLiteral("tft.import.error.team_planner_decode");
    if (const auto* riot = dynamic_cast<const vedaziv::RiotError*>(&error))
        return riotErrorMessage(*riot);
    if (dynamic_cast<const vedaziv::http::TransportError*>(&error))
        return QStringLiteral("tft.import.error.network");
    if (dynamic_cast<const vedaziv::json::DecodingError*>(&error))
        return QStringLiteral("tft.import.error.bad_answer");
    return QStringLiteral("tft.import.error.unexpected");
}

QString importErrorMessage(const std::exception_ptr& error)
{
    try {
        // Rethrowing a null exception_ptr is undefined behaviour, so null skips to the fallback
        // key at the end.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        // Caught by reference, the exception keeps its concrete type, which the casts in the other
        // overload depend on; a copy would be sliced to std::exception.
        return importErrorMessage(exception);
    } catch (...) {
    }
    return QStringLiteral("tft.import.error.unexpected");
}

LumarokAsyncUIState importFailure(const std::exception_ptr& error)
{
    // Localized errors are caught here because importErrorMessage returns the key alone and would
    // lose their arguments, such as the size limit of tooLarge.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const LumarokLocalizedError& own) {
        return LumarokAsyncUIState::failed(own.localizationKey(), own.arguments());
    } catch (...) {
    }
    // Reached for null and for errors of other types. The exception_ptr still holds the exception
    // after the catch, so importErrorMessage can rethrow it a second time.
    return LumarokAsyncUIState::failed(importErrorMessage(error));
}

} // namespace lumarok
