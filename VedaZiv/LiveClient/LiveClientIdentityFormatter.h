#pragma once

// Turns a player's name fields into a display name and into the Riot ID text by which
// players are looked up and matched. Texts are taken as they stand: no trimming, no
// change of case; a text of spaces counts as present and not empty.

#include <optional>
#include <string>

#include "VedaZiv/LiveClient/LiveClientModels.h"

namespace vedaziv::LiveClientIdentityFormatter {

// gameName, plus "#" and tagLine when that is not empty; nothing without a game name.
std::optional<std::string> riotIdString(const std::optional<LiveClientRiotId>& riotId);

// summonerName; else riotIdGameName (with "#" and riotIdTagLine when not empty); else
// riotIdString(riotId).
std::optional<std::string> displayName(const std::optional<std::string>& summonerName,
                                       const std::optional<std::string>& riotIdGameName,
                                       const std::optional<std::string>& riotIdTagLine,
                                       const std::optional<LiveClientRiotId>& riotId);

// A summoner name that already holds "#"; else game name and tag line joined when both
// candidates are not empty; else the display name.
std::optional<std::string> riotIdText(const std::optional<std::string>& summonerName,
                                      const std::optional<std::string>& riotIdGameName,
                                      const std::optional<std::string>& riotIdTagLine,
                                      const std::optional<LiveClientRiotId>& riotId);

} // namespace vedaziv::LiveClientIdentityFormatter
