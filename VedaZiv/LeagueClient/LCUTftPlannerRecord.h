#pragma once

// The teams the application made in the League client's TFT team planner, per League
// account (the client keeps a planner per account) and TFT set: the teams of the set's
// last load, the one team that single writes go into, and whether that load is still
// running or was cut short. Only these teams are ever replaced; every other team of a set
// is the user's.
//
// One JSON file, "tft-planner-teams.json" in the application's data folder (not the
// caches: a cleared cache must not make the application's teams look like the user's),
// {"accounts": {"<puuid>": {"TFTSet13": {"load": ["id", ...], "single": "id", "loading": true}}},
//  "without_account": {"TFTSet13": {...}}}, written atomically. "without_account" holds the
// teams recorded before the record knew accounts: a file of that older shape,
// {"TFTSet13": {"load": [...], "single": "id"}}, reads as that and is written in the new
// shape at the next change. A file that does not read as either is kept aside as
// "tft-planner-teams.damaged-<UTC time>.json" and the record starts empty; when it cannot
// be kept aside it stays as it is and nothing is written over it. Members the record does
// not name are ignored. Any thread: changes run under one process-wide lock.
//
// Each computer's record knows only the teams made from it: an account used from two
// computers has two records, neither of which names the other's teams.
//
// The record comes before the client: a team is recorded before it is made and leaves the
// record once the client confirmed it gone, so a record that cannot be written means no
// team is made (TftPlannerRecordError).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

namespace vedaziv {

struct TftPlannerRecordEntry {
    std::vector<std::string> loadTeams; // in the order the load wrote them
    std::optional<std::string> singleTeam;
    // A load began and has not ended: it is running, or the application was closed or the
    // client lost during it, so the planner may hold more of the application's teams than
    // the load's set.
    bool loadUnfinished = false;

    bool empty() const { return loadTeams.empty() && !singleTeam && !loadUnfinished; }
    // Every recorded team, the load's first.
    std::vector<std::string> allTeams() const;
    friend bool operator==(const TftPlannerRecordEntry&, const TftPlannerRecordEntry&) = default;
};

// What a read or a write of the record did: whether it failed, and why (the record could
// not be read, or not written: the file then stays as it was), and whether a damaged file
// was kept aside on the way (then the record started empty).
struct TftPlannerRecordOutcome {
    std::error_code failure;
    std::optional<std::filesystem::path> keptAside;

    bool failed() const { return static_cast<bool>(failure); }
};

// Whose teams an entry holds: a League account (its puuid), or none for the teams recorded
// before the record knew accounts.
using TftPlannerAccount = std::optional<std::string>;

// The application's teams cannot be recorded, so none is made: there is no data folder,
// the League client names no signed-in account, or the record cannot be read or written
// (`cause`: read-only, full, a folder in its place, a damaged file that cannot be kept
// aside, ...).
class TftPlannerRecordError : public std::runtime_error {
public:
    enum class Kind { noFolder, noAccount, unwritable };
    explicit TftPlannerRecordError(Kind kind, std::error_code cause = {});
    Kind kind() const { return kind_; }
    const std::error_code& cause() const { return cause_; }

private:
    Kind kind_;
    std::error_code cause_;
};

// The League client signed in to another account while a write ran: the write made and
// deleted nothing more, and `account()` (the account it began on) keeps its load marked
// unfinished.
class TftPlannerAccountChanged : public std::runtime_error {
public:
    explicit TftPlannerAccountChanged(std::string account);
    const std::string& account() const { return account_; }

private:
    std::string account_;
};

// The connection to the League client was lost in the middle of a write, after it read the
// account: a refused connection, or a time-out (what was sent may still land). The write
// sent nothing more, not even an optional request or a fallback, and `account()` (the
// account it read) keeps a load marked unfinished.
class TftPlannerClientLost : public std::runtime_error {
public:
    explicit TftPlannerClientLost(std::string account);
    const std::string& account() const { return account_; }

private:
    std::string account_;
};

class TftPlannerRecord {
public:
    static constexpr const char* fileName = "tft-planner-teams.json";

    // None: no record (nothing is read or written).
    explicit TftPlannerRecord(std::optional<std::filesystem::path> folder);

    std::optional<std::filesystem::path> file() const;
    // The account's entry for the set; empty without one, or when the record cannot be read
    // (`outcome`, when given, says so, and whether a damaged file was kept aside).
    TftPlannerRecordEntry entry(const TftPlannerAccount& account, std::string_view setId,
                                TftPlannerRecordOutcome* outcome = nullptr) const;
    // Whether a load of the set on the account did not finish, or one recorded without an
    // account (an older record's mark, said on every account until a load ends it); false
    // when the record cannot be read. Another account's mark is that account's.
    bool loadUnfinished(const std::string& account, std::string_view setId) const;
    // Reads, changes and writes the account's entry for the set under the lock (an empty
    // entry is removed). A failure is logged; the file then stays as it was. Without a
    // folder it fails as "operation not supported".
    TftPlannerRecordOutcome update(const TftPlannerAccount& account, std::string_view setId,
                                   const std::function<void(TftPlannerRecordEntry&)>& change) const;

private:
    std::optional<std::filesystem::path> folder_;
};

} // namespace vedaziv
