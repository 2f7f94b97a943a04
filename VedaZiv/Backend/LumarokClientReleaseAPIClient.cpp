/*
 * Fetches the manifest of the latest client release and downloads its package through the shared
 * HTTP transport. The two calls are independent: each goes to its own fixed path, and the download
 * does not use the address in the manifest. Errors of the transport and of decoding pass through
 * to the caller unchanged.
 */
#include "VedaZiv/Backend/LumarokClientReleaseAPIClient.h"

namespace vedaziv {

LumarokClientReleaseManifest LumarokClientReleaseManifest::fromJson(const json::Json& value)
{
    LumarokClientReleaseManifest manifest;
    manifest.version = json::required<std::string>(value, "version");
    manifest.build = json::required<std::int64_t>(value, "build");
    manifest.minimumSystemVersion = json::required<std::string>(value, "minimumSystemVersion");
    manifest.releaseNotes = json::optional<std::string>(value, "releaseNotes");
    manifest.downloadURL = json::required<std::string>(value, "downloadURL");
    // Only tests that the address can be parsed and keeps the text as received, so a malformed one
    // fails here rather than when it is first used.
    if (!url::parse(manifest.downloadURL))
        throw json::DecodingError("downloadURL: keine gültige Adresse");
    manifest.sha256 = json::required<std::string>(value, "sha256");
    manifest.artifactKind = json::required<std::string>(value, "artifactKind");
    return manifest;
}

// Takes the transport's defaults for everything but session and token; the other constructor
// accepts a transport set up by the caller.
LumarokClientReleaseAPIClient::LumarokClientReleaseAPIClient(std::string accessToken,
                                                             std::shared_ptr<const http::Session> session)
    : transport_(std::move(session), std::move(accessToken))
{
}

LumarokClientReleaseAPIClient::LumarokClientReleaseAPIClient(LumarokHTTPTransport transport)
    : transport_(std::move(transport))
{
}

LumarokClientReleaseManifest LumarokClientReleaseAPIClient::fetchLatestRelease(const CancelToken& cancel) const
{
    return transport_.get<LumarokClientReleaseManifest>("/api/v1/client/release", {}, cancel);
}

std::filesystem::path LumarokClientReleaseAPIClient::downloadReleasePackage(const CancelToken& cancel) const
{
    return transport_.download("/api/v1/client/release/pkg", cancel);
}

} // namespace vedaziv
