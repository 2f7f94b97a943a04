/*
 * Maps between written platform names, platform ids, regional routes and match ids. The platform
 * table supplies raw ids, routes and host names, and the alias table adds short spellings. Free
 * text passes through normalizedPlatformId, which the platform, route and match id helpers share,
 * so a spelling added there is understood by them all.
 */
#include "VedaZiv/Riot/RiotRegion.h"

#include <algorithm>
#include <utility>

#include "VedaZiv/Support/Text.h"

namespace vedaziv {

namespace {

struct Platform {
    RiotRegion::Value value;
    std::string_view raw;
    std::string_view route;
};

// The rows must stay in the order of RiotRegion::Value, because platformOf uses the enumerator as
// the index: la2 has value 8 and is row 8, counted from 0. A row out of place would give a
// platform another one's id and route.
constexpr std::array<Platform, 18> kPlatforms{{
    {RiotRegion::euw1, "euw1", "europe"},
    {RiotRegion::na1, "na1", "americas"},
    {RiotRegion::kr, "kr", "asia"},
    {RiotRegion::eun1, "eun1", "europe"},
    {RiotRegion::tr1, "tr1", "europe"},
    {RiotRegion::ru, "ru", "europe"},
    {RiotRegion::br1, "br1", "americas"},
    {RiotRegion::la1, "la1", "americas"},
    {RiotRegion::la2, "la2", "americas"},
    {RiotRegion::oc1, "oc1", "sea"},
    {RiotRegion::jp1, "jp1", "asia"},
    {RiotRegion::ph2, "ph2", "sea"},
    {RiotRegion::sg2, "sg2", "sea"},
    {RiotRegion::tw2, "tw2", "sea"},
    {RiotRegion::th2, "th2", "sea"},
    {RiotRegion::vn2, "vn2", "sea"},
    {RiotRegion::me1, "me1", "europe"},
    {RiotRegion::pbe1, "pbe1", "sea"},
}};

// Keys must be lower case without underscores, since they are compared after normalisation.
// Targets must be raw ids from kPlatforms, or fromPlatformId would find no region for them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kAliases{{
    {"euw", "euw1"}, {"euwest", "euw1"}, {"eune", "eun1"}, {"eun", "eun1"}, {"na", "na1"},
    {"br", "br1"},   {"jp", "jp1"},      {"oce", "oc1"},   {"oc", "oc1"},   {"tr", "tr1"},
    {"lan", "la1"},  {"las", "la2"},     {"me", "me1"},    {"pbe", "pbe1"}, {"ph", "ph2"},
    {"sg", "sg2"},   {"tw", "tw2"},      {"th", "th2"},    {"vn", "vn2"},
}};

const Platform& platformOf(RiotRegion::Value value)
{
    return kPlatforms[static_cast<std::size_t>(value)];
}

} // namespace

const std::array<RiotRegion, 18>& RiotRegion::allCases()
{
    // Built on the first call; C++ makes this initialisation thread-safe, and the returned
    // reference stays valid afterwards.
    static const std::array<RiotRegion, 18> cases = [] {
        std::array<RiotRegion, 18> out{
            euw1, na1, kr, eun1, tr1, ru, br1, la1, la2, oc1, jp1, ph2, sg2, tw2, th2, vn2, me1, pbe1};
        return out;
    }();
    return cases;
}

std::optional<RiotRegion> RiotRegion::fromRawValue(std::string_view text)
{
    for (const auto& platform : kPlatforms)
        if (platform.raw == text)
            return RiotRegion(platform.value);
    return std::nullopt;
}

std::string_view RiotRegion::rawValue() const
{
    return platformOf(value_).raw;
}

std::string_view RiotRegion::regionalRoute() const
{
    return platformOf(value_).route;
}

std::string_view RiotRegion::apiDomain()
{
    return "api.riotgames.com";
}

std::string RiotRegion::platformBaseURL() const
{
    return "https://" + std::string(rawValue()) + "." + std::string(apiDomain());
}

std::string RiotRegion::regionalBaseURL() const
{
    return "https://" + std::string(regionalRoute()) + "." + std::string(apiDomain());
}

// Raw ids are tried before aliases. "EUW_1" becomes "euw1" and matches a raw id at once, while "
// OCE " becomes "oce" and reaches "oc1" through the alias table.
std::optional<std::string> RiotRegion::normalizedPlatformId(std::optional<std::string_view> text)
{
    if (!text || text->empty())
        return std::nullopt;
    std::string normalized = text::trimmed(text::lowercased(*text));
    std::erase(normalized, '_');
    if (fromRawValue(normalized))
        return normalized;
    for (const auto& [alias, platform] : kAliases)
        if (alias == normalized)
            return std::string(platform);
    return std::nullopt;
}

std::optional<RiotRegion> RiotRegion::fromPlatformId(std::string_view text)
{
    const auto normalized = normalizedPlatformId(text);
    if (!normalized)
        return std::nullopt;
    return fromRawValue(*normalized);
}

std::string RiotRegion::routeForPlatformId(std::string_view text)
{
    const auto region = fromPlatformId(text);
    return std::string(region ? region->regionalRoute() : "europe");
}

std::optional<RiotRegion> RiotRegion::fromRegionalRoute(std::string_view route)
{
    const std::string lower = text::lowercased(route);
    if (lower == "europe")
        return RiotRegion(euw1);
    if (lower == "americas")
        return RiotRegion(na1);
    if (lower == "asia")
        return RiotRegion(kr);
    if (lower == "sea")
        return RiotRegion(oc1);
    return std::nullopt;
}

namespace RiotMatchId {

// "EUW1_123" gives "euw1". A leading underscore leaves an empty prefix, which normalises to
// nothing.
std::optional<std::string> platformId(std::string_view matchId)
{
    const auto underscore = matchId.find('_');
    if (underscore == std::string_view::npos)
        return std::nullopt;
    return RiotRegion::normalizedPlatformId(matchId.substr(0, underscore));
}

// Splits at the first underscore: "EUW1_123" gives "123", and text without an underscore comes
// back whole.
std::string gameIdPart(std::string_view matchId)
{
    const auto underscore = matchId.find('_');
    if (underscore == std::string_view::npos)
        return std::string(matchId);
    return std::string(matchId.substr(underscore + 1));
}

std::string build(std::string_view gameIdPart, std::string_view platformId)
{
    const auto normalized = RiotRegion::normalizedPlatformId(platformId);
    // An unrecognised platform is kept as written instead of being refused: "euw" with game "123"
    // builds "EUW1_123", while "xy9" builds "XY9_123".
    const std::string platform = normalized ? *normalized : text::lowercased(platformId);
    return text::uppercased(platform) + "_" + std::string(gameIdPart);
}

} // namespace RiotMatchId

} // namespace vedaziv
