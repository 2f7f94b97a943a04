#pragma once

// One published release of the application, the rules that decide whether it is newer
// than the running application and whether it runs on this system, and the parser of
// version texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "VedaZiv/Support/Json.h"
#include "app/core/LimitTable.h"

namespace vedaziv {
struct LumarokClientReleaseManifest;
}

namespace lumarok {

// The running application's version information: the marketing version and the build
// number as texts, each absent when the build carries none (a source build has no build
// number).
struct BundleInfo {
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildVersion;

    // The project version and LUMAROK_BUILD_NUMBER of this build.
    static BundleInfo current();
};

// The system version a release's minimum is compared with. This system's is the C
// library's version (2.36 on Debian 12): what a release binary depends on.
struct SystemVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    static SystemVersion current();
    // "2.36" -> 2, 36, 0; unreadable pieces count as 0.
    static SystemVersion parse(std::string_view text);
    friend bool operator==(const SystemVersion&, const SystemVersion&) = default;
};

struct AppUpdateManifest {
    std::string version;
    std::int64_t build = 0;
    std::string minimumSystemVersion;
    std::optional<std::string> releaseNotes;
    std::string downloadURL;
    std::string sha256;
    std::string artifactKind;

    // The bound of the backend's texts that a screen shows: the release notes, cut to it
    // as a manifest comes in (from), never refused; a cut ends with "…" within the bound.
    enum class Text { releaseNotes };
    static constexpr LimitRow<Text> limits[] = {
        {Text::releaseNotes, nullptr, 5000},
    };

    // Every key but "releaseNotes" is required; a wrong type fails (json::DecodingError).
    static AppUpdateManifest fromJson(const vedaziv::json::Json& value);
    vedaziv::json::Json toJson() const;
    static AppUpdateManifest from(const vedaziv::LumarokClientReleaseManifest& manifest);

    // Whether this release is newer than the application the bundle information describes.
    bool isNewer(const BundleInfo& local) const;
    // Whether the system is at least minimumSystemVersion.
    bool supportsCurrentOS(const SystemVersion& system = SystemVersion::current()) const;

    friend bool operator==(const AppUpdateManifest&, const AppUpdateManifest&) = default;
};

struct LumarokClientVersion {
    struct Parsed {
        std::int64_t major = 0;
        std::int64_t minor = 0;
        std::int64_t patch = 0;
        std::optional<std::string> dateSuffix;
        friend bool operator==(const Parsed&, const Parsed&) = default;
    };

    // "1.2.3", optionally after one lower-case "v" and with a suffix after the first "_";
    // none when the text is not three numbers.
    static std::optional<Parsed> parse(std::string_view text);
};

// Runs of digits compared by their value, every other character as itself; < 0, 0, > 0.
int compareNumerically(std::string_view a, std::string_view b);

} // namespace lumarok
