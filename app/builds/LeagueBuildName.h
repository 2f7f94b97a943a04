#pragma once

// The names of League builds as the library takes them, wherever they come in: the
// editor, a share code (the build's, its rune page's and its item set's), the backend's
// builds and the League client's item sets.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumarok {

// The longest build name, in user-perceived characters (as many as the backend keeps).
inline constexpr std::size_t leagueBuildNameLimit = 120;

// On one line (`oneLineName`), then at most its first leagueBuildNameLimit
// user-perceived characters.
std::string leagueBuildName(std::string_view name);

} // namespace lumarok
