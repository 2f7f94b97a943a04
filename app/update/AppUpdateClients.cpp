/*
 * Puts two sources behind one interface: the backend's feed, and a client that throws its stored
 * reason from both operations. Callers therefore handle a missing account or backend like any
 * other failed request.
 */
#include "app/update/AppUpdateClients.h"

namespace lumarok {

LumarokWebUpdateClient::LumarokWebUpdateClient(vedaziv::LumarokClientReleaseAPIClient apiClient)
    : apiClient_(std::move(apiClient))
{
}

AppUpdateManifest LumarokWebUpdateClient::fetchLatestManifest(const vedaziv::CancelToken& cancel)
{
    return AppUpdateManifest::from(apiClient_.fetchLatestRelease(cancel));
}

std::filesystem::path LumarokWebUpdateClient::downloadArtifact(const AppUpdateManifest&,
                                                               const vedaziv::CancelToken& cancel)
{
    return apiClient_.downloadReleasePackage(cancel);
}

QString UnavailableAppUpdateClient::Error::localizationKey() const
{
    switch (reason_) {
    case Reason::accountRequired:
        return QStringLiteral("updates.error.account_required");
    case Reason::backendNotConfigured:
        return QStringLiteral("updates.error.no_backend");
    }
    // Reached only if reason_ holds a value outside the enumeration; the function must still
    // return a key then.
    return QStringLiteral("updates.error.account_required");
}

AppUpdateManifest UnavailableAppUpdateClient::fetchLatestManifest(const vedaziv::CancelToken&)
{
    throw Error(reason_);
}

std::filesystem::path UnavailableAppUpdateClient::downloadArtifact(const AppUpdateManifest&, const vedaziv::CancelToken&)
{
    throw Error(reason_);
}

} // namespace lumarok
