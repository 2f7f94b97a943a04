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
#include <optional>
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
    // when no number names a champion. The team is then saved into the planner (saveCodeTeam);
    // a failure there is logged and the composition returned all the same.
    TftCompSnapshot importComp(std::string_view code, const std::string& patchVersion,
                               const vedaziv::CancelToken& cancel = {}) const;
    // A code read into a composition, and the team it names in the planner.
    struct CodeRead {
        TftCompSnapshot comp;
        std::string setName;
        std::vector<std::string> characterIds; // in code order, repeats kept
    };
    // importComp without the planner write; the same errors.
    CodeRead readCode(std::string_view code, const std::string& patchVersion, const vedaziv::CancelToken& cancel = {}) const;
    // What a set's write did: the names of the compositions the League client took as
    // teams, of those left out (no unit the planner knows) and of those it refused, each
    // in the set's order, as stored; and the file name a damaged record of the
    // application's planner teams was kept aside as on the way, when it was.
    struct SetWrite {
        std::vector<std::string> sent;
        std::vector<std::string> skipped;
        std::vector<std::string> refused;
        std::optional<std::string> recordKeptAside = {};
        // The League account (puuid) the write went to.
        std::optional<std::string> account = {};
        friend bool operator==(const SetWrite&, const SetWrite&) = default;
    };
    // The code's team into the planner as the application's single-write team of its set,
    // named after the composition (read.comp's name); sent holds that name. The client's
    // errors and vedaziv::TftPlannerRecordError.
    SetWrite saveCodeTeam(const CodeRead& read, const vedaziv::CancelToken& cancel = {}) const;
    // Writes the composition's known units as the application's team of its planner set,
    // named after it; sent holds its name. teamPlannerDecodeFailed without known units; the
    // catalog's and the client's errors, vedaziv::TftPlannerRecordError.
    SetWrite loadCompIntoTeamPlanner(const TftCompSnapshot& comp, const vedaziv::CancelToken& cancel = {}) const;
    // Replaces the application's planner teams of the set's planner set (plannerSetName
    // of the compositions) by one team per composition with known units; the client's
    // other teams stay. emptySet for no compositions, teamPlannerDecodeFailed when none
    // has a known unit; the catalog's and the client's errors, vedaziv::TftPlannerRecordError.
    SetWrite loadSetIntoTeamPlanner(const std::vector<TftCompSnapshot>& comps,
                                    const vedaziv::CancelToken& cancel = {}) const;

    // What the record of the application's planner teams holds for a League account (its
    // puuid) and the compositions' planner set: whether its last load there did not finish
    // (the application was closed, the client lost or signed in to another account during
    // it; a mark recorded without an account counts on every account), and how many teams
    // of the application's it holds there. None when they name no planner set. Reads a file.
    struct RecordedTeams {
        bool loadCutShort = false;
        std::size_t teams = 0;
        friend bool operator==(const RecordedTeams&, const RecordedTeams&) = default;
    };
    std::optional<RecordedTeams> recordedTeams(const std::vector<TftCompSnapshot>& comps,
                                               const std::string& account) const;

    // "TFTSet" and the set version when it reads as a whole number, else the digits of
    // "TFT<digits>_" in the first unit's key; none when neither names a set. Pure.
    static std::optional<std::string> plannerSetName(const TftCompSnapshot& comp);
    // The planner set of a set of compositions: that of the first one with units that
    // names one. A composition without units decides nothing. Pure.
    static std::optional<std::string> plannerSetName(const std::vector<TftCompSnapshot>& comps);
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
