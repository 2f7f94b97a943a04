#pragma once

// The teams the application made in the League client's TFT team planner, per TFT set:
// the teams of the set's last load and the one team that single writes go into. Only
// these teams are ever replaced; every other team of a set is the user's.
//
// One JSON file, "tft-planner-teams.json" in the application's data folder (not the
// caches: a cleared cache must not make the application's teams look like the user's),
// {"TFTSet13": {"load": ["id", ...], "single": "id"}}, written atomically. A file that
// does not read as that is kept aside as "tft-planner-teams.damaged-<UTC time>.json" and
// the record starts empty; when it cannot be kept aside it stays as it is and nothing is
// written over it. Members the record does not name are ignored. Any thread: changes run
// under one process-wide lock.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vedaziv {

struct TftPlannerRecordEntry {
    std::vector<std::string> loadTeams; // in the order the load wrote them
    std::optional<std::string> singleTeam;

    bool empty() const { return loadTeams.empty() && !singleTeam; }
    // Every recorded team, the load's first.
    std::vector<std::string> allTeams() const;
    friend bool operator==(const TftPlannerRecordEntry&, const TftPlannerRecordEntry&) = default;
};

class TftPlannerRecord {
public:
    static constexpr const char* fileName = "tft-planner-teams.json";

    // None: no record (nothing is read or written).
    explicit TftPlannerRecord(std::optional<std::filesystem::path> folder);

    std::optional<std::filesystem::path> file() const;
    // The set's entry; empty without one.
    TftPlannerRecordEntry entry(std::string_view setId) const;
    // Reads, changes and writes the set's entry under the lock (an empty entry is removed).
    // False, logged, when it could not be written; the file then stays as it was.
    bool update(std::string_view setId, const std::function<void(TftPlannerRecordEntry&)>& change) const;

private:
    std::optional<std::filesystem::path> folder_;
};

} // namespace vedaziv
