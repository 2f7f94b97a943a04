#pragma once

// Where the stored backend session token becomes a backend client for the build and
// composition sync, and where a backend answer of 401 ends the stored session.
//
// The repository keeps nothing but its collaborators: every call reads the token afresh,
// so a sign-in or sign-out elsewhere counts from the next call. Its calls block (the
// secret store, the backend): callers run them on the BackgroundRunner. Without a
// configured backend every call that would need one throws
// LumarokBackendNotConfiguredError before it reads or sends anything.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokSyncAPIClient.h"
#include "app/sync/LumarokSessionKeychainStore.h"

namespace lumarok {

class LumarokBuildSyncRepository final {
public:
    // Absent collaborators are the production ones: a keychain store (built with the
    // legacy item removed), the shared HTTP session and the configured backend address.
    explicit LumarokBuildSyncRepository(std::shared_ptr<LumarokSessionStoreProtocol> sessionStore = nullptr,
                                        std::shared_ptr<const vedaziv::http::Session> session = nullptr,
                                        std::string baseURL = vedaziv::LumarokWebConfiguration::baseURL());

    // A client that sends the stored token, trimmed, as its bearer credential. Throws
    // LumarokSyncError::notAuthenticated when no token (or only blanks) is stored.
    vedaziv::LumarokSyncAPIClient makeClient() const;

    // Deletes the stored token when the error is the backend's 401 (RiotError
    // unauthorized); any other error, a requestFailed(401) included, changes nothing.
    // A failing deletion is logged; nothing is thrown.
    void invalidateSessionIfUnauthorized(const std::exception& error) const;
    void invalidateSessionIfUnauthorized(const std::exception_ptr& error) const;

    // Sends the payloads through a new client; no payloads return at once, without
    // reading the token or sending anything. Errors of the call pass through unchanged.
    std::vector<vedaziv::LumarokRemoteBuild> syncBuilds(const std::vector<vedaziv::LumarokBuildSyncPayload>& payloads,
                                                        const vedaziv::CancelToken& cancel = {}) const;
    // The first remote build the backend returns for the payload. An answer without a
    // stored build (none, or one the client cannot read) is LumarokSyncError::syncFailed.
    vedaziv::LumarokRemoteBuild syncBuild(const vedaziv::LumarokBuildSyncPayload& payload,
                                          const vedaziv::CancelToken& cancel = {}) const;

    // Whether a backend address is configured. Without one nothing can be synced, so the
    // sync counts as switched off wherever it would start, whatever the stored switch says.
    bool hasBackend() const { return !baseURL_.empty(); }

    LumarokSessionStoreProtocol& sessionStore() const { return *sessionStore_; }

private:
    std::shared_ptr<LumarokSessionStoreProtocol> sessionStore_;
    std::shared_ptr<const vedaziv::http::Session> session_;
    std::string baseURL_;
};

} // namespace lumarok
