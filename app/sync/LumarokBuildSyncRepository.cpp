/*
 * Builds a fresh client from the stored token for each sync and sends the payloads through it.
 * syncBuild goes through syncBuilds, which uses makeClient, so address and token are checked on
 * the same path. The sync calls do not delete the token themselves; a caller hands the error it
 * caught to invalidateSessionIfUnauthorized for that.
 */
#include "app/sync/LumarokBuildSyncRepository.h"

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/sync/LumarokBackendAccess.h"
#include "app/sync/LumarokSyncError.h"

namespace lumarok {

namespace {

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "BuildSyncRepository");
}

} // namespace

// Null pointers select the defaults, while an empty baseURL is kept as given and makes makeClient
// throw.
LumarokBuildSyncRepository::LumarokBuildSyncRepository(std::shared_ptr<LumarokSessionStoreProtocol> sessionStore,
                                                       std::shared_ptr<const vedaziv::http::Session> session,
                                                       std::string baseURL)
    : sessionStore_(sessionStore ? std::move(sessionStore) : LumarokSessionKeychainStore::makeRemovingLegacyItem())
    , session_(session ? std::move(session) : sharedHttpSession())
    , baseURL_(std::move(baseURL))
{
}

vedaziv::LumarokSyncAPIClient LumarokBuildSyncRepository::makeClient() const
{
    // Checked before the store is read, so a missing address is reported even when no token is
    // stored either.
    requireConfiguredBackend(baseURL_);
    // A missing token becomes an empty string, so it and a blank one end in the same error.
    const std::string token = vedaziv::text::trimmed(sessionStore_->read().value_or(std::string()));
    if (token.empty())
        throw LumarokSyncError::notAuthenticated();
    return vedaziv::LumarokSyncAPIClient(vedaziv::LumarokHTTPTransport(session_, token, baseURL_));
}

void LumarokBuildSyncRepository::invalidateSessionIfUnauthorized(const std::exception& error) const
{
    const auto* riotError = dynamic_cast<const vedaziv::RiotError*>(&error);
    if (!riotError || riotError->kind() != vedaziv::RiotError::Kind::unauthorized)
        return;
    // This runs while a caller deals with another error, so a failed deletion is logged instead of
    // replacing it.
    try {
        sessionStore_->deleteToken();
        logger()->info("Lumarok-Session nach 401 invalidiert");
    } catch (const std::exception& deletion) {
        logger()->error("Session invalidieren fehlgeschlagen: {}", deletion.what());
    }
}

void LumarokBuildSyncRepository::invalidateSessionIfUnauthorized(const std::exception_ptr& error) const
{
    if (!error)
        return;
    try {
        // Rethrowing is how the exception behind the pointer becomes accessible; one not derived
        // from std::exception is swallowed below.
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        invalidateSessionIfUnauthorized(thrown);
    } catch (...) {
    }
}

std::vector<vedaziv::LumarokRemoteBuild> LumarokBuildSyncRepository::syncBuilds(
    const std::vector<vedaziv::LumarokBuildSyncPayload>& payloads, const vedaziv::CancelToken& cancel) const
{
    if (payloads.empty())
        return {};
    return makeClient().syncBuilds(payloads, cancel);
}

vedaziv::LumarokRemoteBuild LumarokBuildSyncRepository::syncBuild(const vedaziv::LumarokBuildSyncPayload& payload,
                                                                  const vedaziv::CancelToken& cancel) const
{
    std::vector<vedaziv::LumarokRemoteBuild> builds;
    try {
        builds = syncBuilds({payload}, cancel);
    } catch (const vedaziv::RiotError& error) {
        // The client reads one stored build from the answer to a single payload; an
        // answer without it (empty, "{}", a null build) is an answer without the build.
        if (error.kind() == vedaziv::RiotError::Kind::decodingFailed)
            throw LumarokSyncError::syncFailed();
        // Rethrows the same exception object, so an unauthorized error keeps its kind and can
        // still end the session.
        throw;
    }
    // Moving out of front() below needs at least one element.
    if (builds.empty())
        throw LumarokSyncError::syncFailed();
    return std::move(builds.front());
}

} // namespace lumarok
