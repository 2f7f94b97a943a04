#pragma once

// The bridge between the composition library and the League client's TFT team planner:
// reads a team-planner code into a new composition (and saves that team into the
// planner at once), writes one composition as the application's team of its set, and
// writes a whole set of compositions as the application's teams of one set.
//
// Blocking and stateless: every call loads the champion catalog (its cache file) and
// reaches the League client afresh through the game-data facade. Run it off the main
// thread; the import coordinator runs it on the BackgroundRunner.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Support/Cancellation.h"
#include "app/tft/LeagueTftTeamPlannerCatalog.h"
#include "app/tft/TftCompModel.h"

namespace vedaziv {
class RiotGameSDK;
}

namespace lumarok {

class LeagueTftTeamPlannerImportService {
public:
    // At most this many champions go into one planner team.
    static constexpr std::size_t maximumTeamSize = 10;

    // A null catalog is the default one; a null facade is RiotGameSDK::shared().
    explicit LeagueTftTeamPlannerImportService(std::shared_ptr<const LeagueTftTeamPlannerCatalog> catalog = nullptr,
                                               const vedaziv::RiotGameSDK* riotSDK = nullptr);

    // A new composition from the code (units of one star, in code order, repeats kept).
    // Throws the code reader's ParseError, the catalog's errors and teamPlannerDecodeFailed
    // when no number names a champion. The team is then saved into the planner; a failure
    // there is logged and the composition returned all the same.
    TftCompSnapshot importComp(std::string_view code, const std::string& patchVersion,
                               const vedaziv::CancelToken& cancel = {}) const;
    // Writes the composition's known units as the application's team of its planner set.
    // teamPlannerDecodeFailed without known units; the catalog's and the client's errors.
    void loadCompIntoTeamPlanner(const TftCompSnapshot& comp, const vedaziv::CancelToken& cancel = {}) const;
    // What a set's write did: the names of the compositions written as teams and of those
    // left out (no unit the planner knows), each in the set's order, as stored.
    struct SetWrite {
        std::vector<std::string> sent;
        std::vector<std::string> skipped;
        friend bool operator==(const SetWrite&, const SetWrite&) = default;
    };
    // Replaces the planner teams of the first composition's set by one team per
    // composition with known units. emptySet for no compositions, teamPlannerDecodeFailed
    // when none has a known unit; the catalog's and the client's errors.
    SetWrite loadSetIntoTeamPlanner(const std::vector<TftCompSnapshot>& comps,
                                    const vedaziv::CancelToken& cancel = {}) const;

    // "TFTSet" and the set version when it reads as a whole number, else the digits of
    // "TFT<digits>_" in the first unit's key, else "TFTSet17". Pure.
    static std::string plannerSetName(const TftCompSnapshot& comp);
    // The trimmed keys of the units that the set lists, each once, at most ten, in order.
    std::vector<std::string> plannerCharacterIds(const TftCompSnapshot& comp, const std::string& setName,
                                                 const vedaziv::CancelToken& cancel = {}) const;

    const LeagueTftTeamPlannerCatalog& catalog() const { return *catalog_; }

private:
    const vedaziv::RiotGameSDK& sdk() const;

    std::shared_ptr<const LeagueTftTeamPlannerCatalog> catalog_;
    const vedaziv::RiotGameSDK* riotSDK_;
};

} // namespace lumarok
