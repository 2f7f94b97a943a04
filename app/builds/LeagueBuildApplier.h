#pragma once

// Writes a champion's builds into the running League client: the item sets of all the
// builds become the application's item sets there (for every champion), and the rune
// page of one of them becomes the application's rune page and the current page. Also
// the rule that turns a rune page into the page the application writes.
//
// Blocking (two facade calls): run it on the BackgroundRunner, through the
// LeagueClientWriteQueue, never on the main thread.

#include <string_view>
#include <vector>

#include "VedaZiv/LeagueClient/Models/RunePage.h"
#include "VedaZiv/Riot/RiotGameSDKProtocol.h"
#include "VedaZiv/Support/Cancellation.h"
#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

class LeagueBuildApplier {
public:
    LeagueBuildApplier() = delete;

    // The uid prefix of every item set the application writes.
    static constexpr const char* itemSetUidPrefix = "lumarok-";
    // The product word that starts every rune page name the application writes.
    static constexpr std::string_view runePageNamePrefix = "Lumarok";
    static constexpr std::size_t runePageNameLength = 25;

    // No builds: 0, and the client is not contacted. Otherwise the item sets of every
    // build replace all of the application's sets in the client, then the rune page of
    // the first active build (else of the first build) is written and made current.
    // Returns the number of builds. A failure of either step is thrown as the facade
    // threw it; the item sets of a failed rune step stay written. Logs only success.
    static int apply(const std::vector<LeagueChampionBuild>& builds, const vedaziv::RiotGameSDKProtocol& sdk,
                     const vedaziv::CancelToken& cancel = {});

    // The page as the application writes it: no id, the given styles and perks, no
    // flags but current. The name is trimmed ("Lumarok" when nothing is left), gets
    // "Lumarok – " in front unless it starts with "Lumarok", and is cut to 25
    // user-perceived characters.
    static vedaziv::RunePage makeRunePage(const vedaziv::RunePage& page, std::string_view name);
};

} // namespace lumarok
