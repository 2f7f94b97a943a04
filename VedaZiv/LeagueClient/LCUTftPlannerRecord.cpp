/*
 * Keeps a JSON record of planner teams by account and set, in one file that is read anew on every
 * call. Lookups and updates take the same mutex, read and decode the whole file and then work on
 * that copy; an update changes one entry and replaces the file with the encoded copy. Text that
 * does not decode is moved aside and the record starts empty, while a file that cannot be read
 * blocks the update. The mutex orders threads of this process only.
 */
#include "VedaZiv/LeagueClient/LCUTftPlannerRecord.h"

#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <system_error>

#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"

namespace vedaziv {

namespace fs = std::filesystem;
using json::Json;

namespace {

std::shared_ptr<spdlog::logger> plannerLog() { return log::logger("quillmore.VedaZiv", "LCUTftTeamPlanner"); }

// One lock for all record objects, because several may name the same file and each change is a
// read followed by a write. It is not recursive.
std::mutex& recordMutex()
{
    static std::mutex mutex;
    return mutex;
}

using Entries = std::map<std::string, TftPlannerRecordEntry>;

// Every entry, by account ("without_account": no account) and set.
struct Record {
    std::map<std::string, Entries> accounts;
    Entries withoutAccount;

    // An unknown account is added with no entries. That touches only the copy in memory, and
    // encode leaves empty accounts out.
    Entries& of(const TftPlannerAccount& account) { return account ? accounts[*account] : withoutAccount; }
};

constexpr const char* kAccounts = "accounts";
constexpr const char* kWithoutAccount = "without_account";

bool isTeamId(const Json& value)
{
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

// The entries of one object of set ids; none when it is not that.
std::optional<Entries> decodeEntries(const Json& sets)
{
    if (!sets.is_object())
        return std::nullopt;
    Entries entries;
    for (const auto& [setId, value] : sets.items()) {
        // One malformed value rejects the whole object; skipping it instead would drop its teams
        // for good at the next write. Keys other than load, single and loading are ignored and not
        // written back.
        if (!value.is_object())
            return std::nullopt;
        TftPlannerRecordEntry entry;
        if (const auto load = value.find("load"); load != value.end()) {
            if (!load->is_array())
                return std::nullopt;
            for (const auto& id : *load) {
                if (!isTeamId(id))
                    return std::nullopt;
                entry.loadTeams.push_back(id.get<std::string>());
            }
        }
        if (const auto single = value.find("single"); single != value.end()) {
            if (!isTeamId(*single))
                return std::nullopt;
            entry.singleTeam = single->get<std::string>();
        }
        if (const auto loading = value.find("loading"); loading != value.end()) {
            if (!loading->is_boolean())
                return std::nullopt;
            entry.loadUnfinished = loading->get<bool>();
        }
        if (!entry.empty())
            entries.emplace(setId, std::move(entry));
    }
    return entries;
}

// The record; none when the text is not one. A file without "accounts" and
// "without_account" is of the older shape: its sets' teams belong to no account.
std::optional<Record> decode(const std::string& text)
{
    Json parsed;
    try {
        parsed = json::parse(text);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
    if (!parsed.is_object())
        return std::nullopt;
    Record record;
    // Either key is enough for the newer shape. {"13": {"load": ["a"]}} has neither, so team a
    // goes to set 13 in withoutAccount; {} takes the same way and gives an empty record.
    if (!parsed.contains(kAccounts) && !parsed.contains(kWithoutAccount)) {
        auto entries = decodeEntries(parsed);
        if (!entries)
            return std::nullopt;
        record.withoutAccount = std::move(*entries);
        return record;
    }
    if (const auto accounts = parsed.find(kAccounts); accounts != parsed.end()) {
        if (!accounts->is_object())
            return std::nullopt;
        for (const auto& [account, sets] : accounts->items()) {
            auto entries = decodeEntries(sets);
            if (!entries || account.empty())
                return std::nullopt;
            if (!entries->empty())
                record.accounts.emplace(account, std::move(*entries));
        }
    }
    if (const auto without = parsed.find(kWithoutAccount); without != parsed.end()) {
        auto entries = decodeEntries(*without);
        if (!entries)
            return std::nullopt;
        record.withoutAccount = std::move(*entries);
    }
    return record;
}

Json encodeEntries(const Entries& entries)
{
    Json out = Json::object();
    for (const auto& [setId, entry] : entries) {
        Json value = Json::object();
        if (!entry.loadTeams.empty())
            value["load"] = entry.loadTeams;
        if (entry.singleTeam)
            value["single"] = *entry.singleTeam;
        if (entry.loadUnfinished)
            value["loading"] = true;
        out[setId] = std::move(value);
    }
    return out;
}

std::string encode(const Record& record)
{
    Json accounts = Json::object();
    for (const auto& [account, entries] : record.accounts)
        if (!entries.empty())
            accounts[account] = encodeEntries(entries);
    // The braces make an object with one key, as nlohmann reads a list of pairs that each start
    // with a string. The accounts key is written even when empty, so the text decodes as the newer
    // shape.
    Json out = {{kAccounts, std::move(accounts)}};
    if (!record.withoutAccount.empty())
        out[kWithoutAccount] = encodeEntries(record.withoutAccount);
    return out.dump();
}

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Moves the damaged file aside ("tft-planner-teams.damaged-<UTC time>[-n].json"): where it
// went, or why it could not.
struct KeptAside {
    std::optional<fs::path> target;
    std::error_code failure;
};

KeptAside keepAside(const fs::path& file)
{
    const std::string stem = file.stem().string() + ".damaged-" + utcStamp();
    // Only a taken name goes on to the next n: a second damaged file within the same second gets
    // "-2" before ".json". Any other failure ends the loop, since a new name would not help.
    for (int n = 1;; ++n) {
        const fs::path target = file.parent_path() / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".json");
        if (files::renameWithoutReplacing(file, target)) {
            plannerLog()->warn("Verzeichnis der Planer-Teams beschädigt, aufbewahrt als {}; es beginnt leer",
                               target.string());
            return {target, {}};
        }
        if (errno != EEXIST) {
            // errno is saved before logging, which may change it.
            const std::error_code failure(errno, std::generic_category());
            plannerLog()->error("Verzeichnis der Planer-Teams beschädigt und nicht beiseitezulegen ({}): {}",
                                file.string(), failure.message());
            return {std::nullopt, failure};
        }
    }
}

// What the file holds now, and why it may not be written over when it may not. A damaged
// file is kept aside first; one that cannot be read or kept aside is never written over.
struct Reading {
    Record record;
    TftPlannerRecordOutcome outcome;
};

Reading read(const fs::path& file)
{
    std::error_code error;
    // A missing file sets no error, so it counts as an empty record that update may write.
    if (!fs::exists(file, error)) {
        // A folder that cannot be looked into: nothing is known, nothing is written.
        return {{}, {error, std::nullopt}};
    }
    if (fs::is_directory(file, error)) {
        plannerLog()->error("Verzeichnis der Planer-Teams ist ein Ordner: {}", file.string());
        return {{}, {std::make_error_code(std::errc::is_a_directory), std::nullopt}};
    }
    // Cleared so that a value left by an earlier call is not taken for this one; if readFile fails
    // and leaves it at 0, io_error stands in.
    errno = 0;
    const auto bytes = files::readFile(file);
    if (!bytes) {
        const std::error_code failure =
            errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
        plannerLog()->error("Verzeichnis der Planer-Teams nicht lesbar: {} ({})", file.string(), failure.message());
        return {{}, {failure, std::nullopt}};
    }
    if (auto record = decode(*bytes))
        return {std::move(*record), {}};
    // After a successful move the failure is empty and update may write a new file in the old
    // place; otherwise it carries the reason and the damaged file stays where it is.
    const auto kept = keepAside(file);
    return {{}, {kept.failure, kept.target}};
}

} // namespace

std::vector<std::string> TftPlannerRecordEntry::allTeams() const
{
    // The load teams come first, and an id in both places appears twice: loads a and b with single
    // a give a, b, a.
    auto all = loadTeams;
    if (singleTeam)
        all.push_back(*singleTeam);
    return all;
}

TftPlannerRecord::TftPlannerRecord(std::optional<fs::path> folder) : folder_(std::move(folder)) {}

std::optional<fs::path> TftPlannerRecord::file() const
{
    if (!folder_)
        return std::nullopt;
    return *folder_ / fileName;
}

// Although const, this can move a damaged file aside, through read. An unreadable file and an
// absent entry both give an empty entry; only outcome, which may be null, tells them apart.
TftPlannerRecordEntry TftPlannerRecord::entry(const TftPlannerAccount& account, std::string_view setId,
                                              TftPlannerRecordOutcome* outcome) const
{
    const auto path = file();
    if (!path) {
        if (outcome)
            *outcome = {std::make_error_code(std::errc::operation_not_supported), std::nullopt};
        return {};
    }
    std::lock_guard lock(recordMutex());
    auto reading = read(*path);
    if (outcome)
        *outcome = reading.outcome;
    const auto& entries = reading.record.of(account);
    const auto it = entries.find(std::string(setId));
    return it == entries.end() ? TftPlannerRecordEntry{} : it->second;
}

bool TftPlannerRecord::loadUnfinished(const std::string& account, std::string_view setId) const
{
    const auto path = file();
    if (!path)
        return false;
    std::lock_guard lock(recordMutex());
    auto reading = read(*path);
    const auto unfinished = [&](const Entries& entries) {
        const auto it = entries.find(std::string(setId));
        return it != entries.end() && it->second.loadUnfinished;
    };
    // Teams without an account count for every account here. With an empty account just that first
    // test decides, and an unreadable record gives false.
    return unfinished(reading.record.withoutAccount) || (!account.empty() && unfinished(reading.record.of(account)));
}

TftPlannerRecordOutcome TftPlannerRecord::update(const TftPlannerAccount& account, std::string_view setId,
                                                 const std::function<void(TftPlannerRecordEntry&)>& change) const
{
    const auto path = file();
    if (!path)
        return {std::make_error_code(std::errc::operation_not_supported), std::nullopt};
    std::lock_guard lock(recordMutex());
    auto reading = read(*path);
    // Returns before change is called, so the caller's edit does not run when its result could not
    // be stored.
    if (reading.outcome.failed())
        return reading.outcome;
    auto& entries = reading.record.of(account);
    auto& entry = entries[std::string(setId)];
    // Runs with the mutex held, so change must not call entry, loadUnfinished or update of any
    // TftPlannerRecord; that would lock it twice. If it throws, nothing is written.
    change(entry);
    // The lookup above adds an empty entry for a new set; it is dropped again if change leaves it
    // empty.
    if (entry.empty())
        entries.erase(std::string(setId));
    std::error_code error;
    fs::create_directories(path->parent_path(), error);
    if (!error)
        error = files::replaceFile(*path, encode(reading.record));
    if (error) {
        plannerLog()->error("Verzeichnis der Planer-Teams nicht geschrieben ({}): {}", path->string(), error.message());
        // A damaged file has already been moved by now, so its new place is passed on even though
        // the write failed.
        return {error, reading.outcome.keptAside};
    }
    return reading.outcome;
}

// The cause is stored for each kind, but only the last branch puts it into the message.
TftPlannerRecordError::TftPlannerRecordError(Kind kind, std::error_code cause)
    : std::runtime_error(kind == Kind::noFolder    ? "Kein Datenordner für das Verzeichnis der Planer-Teams"
                         : kind == Kind::noAccount ? "Der League Client nennt kein angemeldetes Konto"
                                                   : "Verzeichnis der Planer-Teams nicht schreibbar: " + cause.message())
    , kind_(kind)
    , cause_(cause)
{
}

TftPlannerAccountChanged::TftPlannerAccountChanged(std::string account)
    : std::runtime_error("Der League Client hat während des Schreibens das Konto gewechselt")
    , account_(std::move(account))
{
}

TftPlannerClientLost::TftPlannerClientLost(std::string account)
    : std::runtime_error("Verbindung zum League Client während des Schreibens in den Team Planner verloren")
    , account_(std::move(account))
{
}

} // namespace vedaziv
