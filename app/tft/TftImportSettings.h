#pragma once

// Where the web team builders live: the host fragments that recognise their links (lower
// case, compared against the lower-cased host) and the base address of the team
// builder's static data (scheme and host, https by default, no trailing "/").
// Process-wide settings with the public services as defaults; the environment variables
// LUMAROK_TACTICS_TOOLS_HOST_FRAGMENT, LUMAROK_METATFT_HOST_FRAGMENT and
// LUMAROK_TACTICS_TOOLS_STATIC_BASE_URL replace a default when set, and the application
// or a test may set them. Thread-safe.

#include <string>
#include <string_view>

namespace lumarok::TftImportSettings {

inline constexpr std::string_view defaultTacticsToolsHostFragment = "tactics.tools";
inline constexpr std::string_view defaultMetaTftHostFragment = "metatft.com";
inline constexpr std::string_view defaultTacticsToolsStaticBaseURL = "https://tactics.tools";

std::string tacticsToolsHostFragment();
std::string metaTftHostFragment();
std::string tacticsToolsStaticBaseURL();

// An empty text restores the default; fragments are lower-cased, the base address loses
// trailing "/" characters.
void setTacticsToolsHostFragment(std::string_view fragment);
void setMetaTftHostFragment(std::string_view fragment);
void setTacticsToolsStaticBaseURL(std::string_view base);

} // namespace lumarok::TftImportSettings
