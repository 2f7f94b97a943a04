#pragma once

// The base addresses of the public static-data services (scheme and host, no trailing
// "/"). Process-wide settings with the public services' addresses as defaults; the
// environment variables LUMAROK_DDRAGON_BASE_URL, LUMAROK_MERAKI_BASE_URL and
// LUMAROK_COMMUNITY_DRAGON_BASE_URL replace a default when set (end-to-end runs against
// local fakes), and the application or a test may set them. Thread-safe.

#include <string>
#include <string_view>

namespace vedaziv::StaticDataSettings {

inline constexpr std::string_view defaultDataDragonBaseURL = "https://ddragon.leagueoflegends.com";
inline constexpr std::string_view defaultMerakiBaseURL = "https://cdn.merakianalytics.com";
inline constexpr std::string_view defaultCommunityDragonBaseURL = "https://raw.communitydragon.org";

std::string dataDragonBaseURL();
std::string merakiBaseURL();
std::string communityDragonBaseURL();

// Each setter drops trailing "/" characters; an empty text restores the default.
void setDataDragonBaseURL(std::string_view base);
void setMerakiBaseURL(std::string_view base);
void setCommunityDragonBaseURL(std::string_view base);

} // namespace vedaziv::StaticDataSettings
