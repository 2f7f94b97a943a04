#pragma once

// The release feed as the update coordinator sees it: the latest release's manifest and
// its package. The backend's feed is the only one; without a backend or a session token
// the coordinator gets a client that fails at once and sends nothing.

#include <filesystem>

#include "VedaZiv/Backend/LumarokClientReleaseAPIClient.h"
#include "VedaZiv/Support/Cancellation.h"
#include "app/update/AppUpdateError.h"
#include "app/update/AppUpdateManifest.h"

namespace lumarok {

// Both operations block their thread (the coordinator runs them on the background runner).
class AppUpdateManifestFetching {
public:
    virtual ~AppUpdateManifestFetching() = default;
    virtual AppUpdateManifest fetchLatestManifest(const vedaziv::CancelToken& cancel) = 0;
    // The package in a local file that the caller takes over.
    virtual std::filesystem::path downloadArtifact(const AppUpdateManifest& manifest,
                                                   const vedaziv::CancelToken& cancel) = 0;
};

// The backend's release feed; the package always comes from the backend's package path,
// whatever address the manifest names.
class LumarokWebUpdateClient final : public AppUpdateManifestFetching {
public:
    explicit LumarokWebUpdateClient(vedaziv::LumarokClientReleaseAPIClient apiClient);

    AppUpdateManifest fetchLatestManifest(const vedaziv::CancelToken& cancel) override;
    std::filesystem::path downloadArtifact(const AppUpdateManifest& manifest, const vedaziv::CancelToken& cancel) override;

private:
    vedaziv::LumarokClientReleaseAPIClient apiClient_;
};

// Every request fails at once with the reason, and nothing is sent.
class UnavailableAppUpdateClient final : public AppUpdateManifestFetching {
public:
    class Error final : public AppUpdateError {
    public:
        enum class Reason {
            accountRequired,      // "updates.error.account_required"
            backendNotConfigured, // "updates.error.no_backend"
        };
        explicit Error(Reason reason) : reason_(reason) {}
        Reason reason() const { return reason_; }
        QString localizationKey() const override;
        friend bool operator==(const Error& a, const Error& b) { return a.reason_ == b.reason_; }

    private:
        Reason reason_;
    };

    explicit UnavailableAppUpdateClient(Error::Reason reason) : reason_(reason) {}
    Error::Reason reason() const { return reason_; }

    AppUpdateManifest fetchLatestManifest(const vedaziv::CancelToken& cancel) override;
    std::filesystem::path downloadArtifact(const AppUpdateManifest& manifest, const vedaziv::CancelToken& cancel) override;

private:
    Error::Reason reason_;
};

} // namespace lumarok
