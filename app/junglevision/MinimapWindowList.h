#pragma once

// Which window is the game's main window, from the window list (front to back).

#include <cstdint>
#include <optional>
#include <vector>

#include "app/platform/WindowList.h"

namespace lumarok {

// The game window of the process: among the listed windows of pid (only the viewable
// ones when onScreenOnly) that are wider than 400 and taller than 300 (both strict), the
// one with the largest area; on equal areas the one earlier in the list (the front one).
// None when no window qualifies.
std::optional<std::uint32_t> gameWindowID(const std::vector<WindowInfo>& windows, std::int32_t pid,
                                          bool onScreenOnly);

} // namespace lumarok
