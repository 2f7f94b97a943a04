/*
 * Turns a published release description into the application's manifest and decides from it
 * whether the release is newer and whether it can run here. JSON passes through the backend's
 * manifest and then `from`, so its release notes are cut like those of a manifest handed over
 * directly. The newness check compares three parsed numbers and falls back to comparing the raw
 * texts when either version does not parse. The build number decides only between equal versions.
 */
#include "app/update/AppUpdateManifest.h"

#include <gnu/libc-version.h>

#include <tuple>
#include <vector>

#include "VedaZiv/Backend/LumarokClientReleaseAPIClient.h"
#include "VedaZiv/Support/Text.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

namespace {

// The pieces point into `text`, so its characters must outlive them. Neighbouring, leading and
// trailing separators add nothing: ".1..2" gives "1" and "2".
std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    while (true) {
        const auto at = text.find(separator);
        const auto piece = text.substr(0, at);
        if (!piece.empty())
            pieces.push_back(piece);
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + 1);
    }
}

// ASCII digits only, whatever the locale; std::isdigit would need the char made unsigned first.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

BundleInfo BundleInfo::current()
{
    BundleInfo info;
#ifdef LUMAROK_VERSION
    // Without the macro the field stays absent, and `isNewer` counts it as "0".
    info.shortVersion = LUMAROK_VERSION;
#endif
#ifdef LUMAROK_BUILD_NUMBER
    info.buildVersion = LUMAROK_BUILD_NUMBER;
#endif
    return info;
}

SystemVersion SystemVersion::parse(std::string_view text)
{
    SystemVersion version;
    std::int64_t* fields[] = {&version.major, &version.minor, &version.patch};
    const auto pieces = nonEmptyPieces(text, '.');
    // Missing pieces stay 0 and those after the third are ignored, so an empty text gives 0.0.0.
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i)
        *fields[i] = vedaziv::json::parseDecimal(pieces[i]).value_or(0);
    return version;
}

SystemVersion SystemVersion::current()
{
    static const SystemVersion version = parse(gnu_get_libc_version());
    return version;
}

// Runs of digits are not converted to numbers, so a long one cannot overflow: without leading
// zeros the longer run is larger, and equal lengths compare as text. "1.10" beats "1.9" because
// "10" has two digits.
int compareNumerically(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const auto runEnd = [](std::string_view s, std::size_t from) {
                while (from < s.size() && isDigit(s[from]))
                    ++from;
                return from;
            };
            const std::size_t endA = runEnd(a, i);
            const std::size_t endB = runEnd(b, j);
            auto digitsA = a.substr(i, endA - i);
            auto digitsB = b.substr(j, endB - j);
            // One digit is left standing, so "00" equals "0".
            while (digitsA.size() > 1 && digitsA.front() == '0')
                digitsA.remove_prefix(1);
            while (digitsB.size() > 1 && digitsB.front() == '0')
                digitsB.remove_prefix(1);
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size() ? -1 : 1;
            if (const int order = digitsA.compare(digitsB); order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        // As unsigned, bytes above 127 sort after ASCII on every platform.
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // The text that ends first is smaller: "1.2" before "1.2.1".
    if (i == a.size() && j == b.size())
        return 0;
    return i == a.size() ? -1 : 1;
}

std::optional<LumarokClientVersion::Parsed> LumarokClientVersion::parse(std::string_view input)
{
    std::string text = vedaziv::text::trimmed(input);
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == 'v')
        rest.remove_prefix(1);
    Parsed parsed;
    // The suffix goes before the split, so dots in it do not count as separators: "v1.4.2_rc.1"
    // gives 1, 4, 2 and "rc.1".
    if (const auto underscore = rest.find('_'); underscore != std::string_view::npos) {
        parsed.dateSuffix = std::string(rest.substr(underscore + 1));
        rest = rest.substr(0, underscore);
    }
    const auto pieces = nonEmptyPieces(rest, '.');
    if (pieces.size() != 3)
        return std::nullopt;
    std::int64_t* fields[] = {&parsed.major, &parsed.minor, &parsed.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto value = vedaziv::json::parseDecimal(pieces[i]);
        if (!value)
            return std::nullopt;
        *fields[i] = *value;
    }
    return parsed;
}

AppUpdateManifest AppUpdateManifest::fromJson(const vedaziv::json::Json& value)
{
    // The same document as the backend's release manifest.
    return from(vedaziv::LumarokClientReleaseManifest::fromJson(value));
}

vedaziv::json::Json AppUpdateManifest::toJson() const
{
    vedaziv::json::Json out = {{"version", version},   {"build", build},   {"minimumSystemVersion", minimumSystemVersion},
                               {"downloadURL", downloadURL}, {"sha256", sha256}, {"artifactKind", artifactKind}};
    if (releaseNotes)
        out["releaseNotes"] = *releaseNotes;
    return out;
}

AppUpdateManifest AppUpdateManifest::from(const vedaziv::LumarokClientReleaseManifest& manifest)
{
    std::optional<std::string> notes;
    if (manifest.releaseNotes)
        notes = boundedUserPerceivedText(*manifest.releaseNotes, limitRowOf(limits, Text::releaseNotes).bound);
    return {manifest.version,  manifest.build,  manifest.minimumSystemVersion, std::move(notes),
            manifest.downloadURL, manifest.sha256, manifest.artifactKind};
}

bool AppUpdateManifest::isNewer(const BundleInfo& local) const
{
    // A missing version becomes "0", which is not three numbers, so the comparison of texts below
    // decides and "1.2.3" is newer.
    const std::string localVersion = local.shortVersion.value_or("0");
    const std::int64_t localBuild = vedaziv::json::parseDecimal(local.buildVersion.value_or("0")).value_or(0);
    const auto remote = LumarokClientVersion::parse(version);
    const auto installed = LumarokClientVersion::parse(localVersion);
    if (remote && installed) {
        const auto remoteTriple = std::tie(remote->major, remote->minor, remote->patch);
        const auto localTriple = std::tie(installed->major, installed->minor, installed->patch);
        if (remoteTriple != localTriple)
            return remoteTriple > localTriple;
        // The suffix takes no part: between "1.2.3_a" and "1.2.3_b" the build alone decides.
        return build > localBuild;
    }
    if (version == localVersion)
        return build > localBuild;
    return compareNumerically(version, localVersion) > 0;
}

bool AppUpdateManifest::supportsCurrentOS(const SystemVersion& system) const
{
    const auto required = SystemVersion::parse(minimumSystemVersion);
    // Compared field by field from the left: 2.36 meets a minimum of 2.31 but not 2.38.
    return std::tie(system.major, system.minor, system.patch) >= std::tie(required.major, required.minor, required.patch);
}

} // namespace lumarok
