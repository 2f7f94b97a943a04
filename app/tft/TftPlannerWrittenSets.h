#pragma once

// Which of the user's sets each League account's team planner holds, as this computer last
// wrote it: per account (puuid) and planner set ("TFTSet13"), the local set whose load (or
// import into the loaded set) last ended there, what of each of its compositions the
// planner holds (id, name, units), and the names that write left out or the client
// refused. The loaded set's line is made from it at a switch of account, at the start and
// whenever the loaded set changes, so it says what the account's planner holds of the set
// as it is now, also after a restart.
//
// One user-defaults entry, "lumarok.tft.planner.written_sets":
// {"<puuid>": {"TFTSet13": {"set": "<local set id>",
//   "comps": [{"id": "...", "name": "...", "units": ["TFT13_Vi", ...]}, ...],
//   "skipped": ["<name>", ...], "refused": ["<name>", ...]}}}
// A value that does not read as that counts as empty (each account or planner set that
// does not read is passed over) and is replaced at the next write. Any thread: the user
// defaults hold their own lock.

#include <optional>
#include <string>
#include <vector>

#include "app/tft/TftCompModel.h"

namespace lumarok {

class UserDefaults;

// What the planner holds of one composition: a team named after it with its units. Items,
// stars, cells and notes are not in the planner.
struct TftPlannerWrittenComp {
    std::string id;
    std::string name;
    std::vector<std::string> units; // trimmed champion keys, each once, in the composition's order
    friend bool operator==(const TftPlannerWrittenComp&, const TftPlannerWrittenComp&) = default;

    static TftPlannerWrittenComp of(const TftCompSnapshot& comp);
};

struct TftPlannerWrittenSet {
    std::string setId;
    std::vector<TftPlannerWrittenComp> comps;
    std::vector<std::string> skipped;
    std::vector<std::string> refused;
    friend bool operator==(const TftPlannerWrittenSet&, const TftPlannerWrittenSet&) = default;

    // The set `setId` written as `comps`, nothing left out.
    static TftPlannerWrittenSet of(const std::string& setId, const std::vector<TftCompSnapshot>& comps);
    // Whether the write was of `comps` as they are now: the same compositions in the same
    // order, each with the name and units the planner holds.
    bool holdsAsItIsNow(const std::vector<TftCompSnapshot>& now) const;
};

class TftPlannerWrittenSets {
public:
    static constexpr const char* key = "lumarok.tft.planner.written_sets";

    explicit TftPlannerWrittenSets(UserDefaults& defaults) : defaults_(defaults) {}

    // The set last written into the account's planner set from this computer, if known.
    std::optional<TftPlannerWrittenSet> find(const std::string& account, const std::string& plannerSet) const;
    // Keeps `written` as what the account's planner set holds now; throws
    // UserDefaultsWriteError when the settings file cannot be written (nothing changes).
    void remember(const std::string& account, const std::string& plannerSet, const TftPlannerWrittenSet& written) const;

private:
    UserDefaults& defaults_;
};

} // namespace lumarok
