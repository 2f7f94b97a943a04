#pragma once

// Which running application is the game client.

#include <cstdint>
#include <optional>

#include "app/platform/RunningApplications.h"

namespace lumarok {

// The game client test, on lower-cased texts, in this order: the executable's file name
// is the game's ("leagueoflegends", or "league of legends", each with or without ".exe");
// the bundle's folder name is "leagueoflegends.app"; the executable
// or bundle path ends with "lol/game/leagueoflegends.app/contents/macos/leagueoflegends"
// or "lol/game/leagueoflegends.app". Where the game runs under a compatibility layer the
// executable link names the layer's loader, so the program name (argv[0], "/" or "\" as
// separators) and the process name are tested as well, for the same file names and path
// suffixes.
bool isGameClientApplication(const RunningApplication& application);

// The process id of the first running application that is the game client, or none.
std::optional<std::int32_t> findRunningGameApplication(const RunningApplicationList& applications);

} // namespace lumarok
