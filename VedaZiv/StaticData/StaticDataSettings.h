#pragma once

// The base addresses of the public static-data services (scheme and host, no trailing
// "/"). Process-wide settings with the public services' addresses as defaults; the
// application or a test may point them elsewhere. Thread-safe.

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
