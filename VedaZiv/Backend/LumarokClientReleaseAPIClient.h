#pragma once

// The backend's release feed: the latest release manifest and its package.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"

namespace vedaziv {

struct LumarokClientReleaseManifest {
    std::string version;
    std::int64_t build = 0;
    std::string minimumSystemVersion;
    std::optional<std::string> releaseNotes;
    std::string downloadURL; // an absolute address
    std::string sha256;      // hexadecimal text, passed on unchanged
    std::string artifactKind;

    static LumarokClientReleaseManifest fromJson(const json::Json& value);
    friend bool operator==(const LumarokClientReleaseManifest&, const LumarokClientReleaseManifest&) = default;
};

class LumarokClientReleaseAPIClient final {
public:
    LumarokClientReleaseAPIClient(std::string accessToken, std::shared_ptr<const http::Session> session);
    explicit LumarokClientReleaseAPIClient(LumarokHTTPTransport transport);

    LumarokClientReleaseManifest fetchLatestRelease(const CancelToken& cancel = {}) const;
    // The package in a temporary file that the caller takes over.
    std::filesystem::path downloadReleasePackage(const CancelToken& cancel = {}) const;

private:
    LumarokHTTPTransport transport_;
};

} // namespace vedaziv
