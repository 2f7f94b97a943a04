#pragma once

// The names of compositions and sets as the library keeps them, wherever they come in
// (the editor, an import, a set link, the backend): on one line, and no longer than the
// editor takes.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumarok {

// The longest composition name, in user-perceived characters: the editor's limit, which
// every import keeps too.
inline constexpr std::size_t tftCompNameLimit = 120;

// On one line (`oneLineName`) and at most its first 120 user-perceived characters.
std::string tftCompName(std::string_view name);
// The longest set name, in user-perceived characters: as long as a composition name.
inline constexpr std::size_t tftSetNameLimit = 120;

// On one line and at most its first 120 user-perceived characters.
std::string tftSetName(std::string_view name);

} // namespace lumarok
