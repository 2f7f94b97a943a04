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

std::mutex& recordMutex()
{
    static std::mutex mutex;
    return mutex;
}

using Entries = std::map<std::string, TftPlannerRecordEntry>;

bool isTeamId(const Json& value)
{
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

// The record's entries; none when the text is not a record.
std::optional<Entries> decode(const std::string& text)
{
    Json parsed;
    try {
        parsed = json::parse(text);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
    if (!parsed.is_object())
        return std::nullopt;
    Entries entries;
    for (const auto& [setId, value] : parsed.items()) {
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
        if (!entry.empty())
            entries.emplace(setId, std::move(entry));
    }
    return entries;
}

std::string encode(const Entries& entries)
{
    Json out = Json::object();
    for (const auto& [setId, entry] : entries) {
        Json value = Json::object();
        if (!entry.loadTeams.empty())
            value["load"] = entry.loadTeams;
        if (entry.singleTeam)
            value["single"] = *entry.singleTeam;
        out[setId] = std::move(value);
    }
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
    for (int n = 1;; ++n) {
        const fs::path target = file.parent_path() / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".json");
        if (files::renameWithoutReplacing(file, target)) {
            plannerLog()->warn("Verzeichnis der Planer-Teams beschädigt, aufbewahrt als {}; es beginnt leer",
                               target.string());
            return {target, {}};
        }
        if (errno != EEXIST) {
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
    Entries entries;
    TftPlannerRecordOutcome outcome;
};

Reading read(const fs::path& file)
{
    std::error_code error;
    if (!fs::exists(file, error)) {
        // A folder that cannot be looked into: nothing is known, nothing is written.
        return {{}, {error, std::nullopt}};
    }
    if (fs::is_directory(file, error)) {
        plannerLog()->error("Verzeichnis der Planer-Teams ist ein Ordner: {}", file.string());
        return {{}, {std::make_error_code(std::errc::is_a_directory), std::nullopt}};
    }
    errno = 0;
    const auto bytes = files::readFile(file);
    if (!bytes) {
        const std::error_code failure =
            errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
        plannerLog()->error("Verzeichnis der Planer-Teams nicht lesbar: {} ({})", file.string(), failure.message());
        return {{}, {failure, std::nullopt}};
    }
    if (auto entries = decode(*bytes))
        return {std::move(*entries), {}};
    const auto kept = keepAside(file);
    return {{}, {kept.failure, kept.target}};
}

} // namespace

std::vector<std::string> TftPlannerRecordEntry::allTeams() const
{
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

TftPlannerRecordEntry TftPlannerRecord::entry(std::string_view setId, TftPlannerRecordOutcome* outcome) const
{
    const auto path = file();
    if (!path) {
        if (outcome)
            *outcome = {std::make_error_code(std::errc::operation_not_supported), std::nullopt};
        return {};
    }
    std::lock_guard lock(recordMutex());
    const auto reading = read(*path);
    if (outcome)
        *outcome = reading.outcome;
    const auto it = reading.entries.find(std::string(setId));
    return it == reading.entries.end() ? TftPlannerRecordEntry{} : it->second;
}

TftPlannerRecordOutcome TftPlannerRecord::update(std::string_view setId,
                                                 const std::function<void(TftPlannerRecordEntry&)>& change) const
{
    const auto path = file();
    if (!path)
        return {std::make_error_code(std::errc::operation_not_supported), std::nullopt};
    std::lock_guard lock(recordMutex());
    auto reading = read(*path);
    if (reading.outcome.failed())
        return reading.outcome;
    auto& entry = reading.entries[std::string(setId)];
    change(entry);
    if (entry.empty())
        reading.entries.erase(std::string(setId));
    std::error_code error;
    fs::create_directories(path->parent_path(), error);
    if (!error)
        error = files::replaceFile(*path, encode(reading.entries));
    if (error) {
        plannerLog()->error("Verzeichnis der Planer-Teams nicht geschrieben ({}): {}", path->string(), error.message());
        return {error, reading.outcome.keptAside};
    }
    return reading.outcome;
}

TftPlannerRecordError::TftPlannerRecordError(Kind kind, std::error_code cause)
    : std::runtime_error(kind == Kind::noFolder ? "Kein Datenordner für das Verzeichnis der Planer-Teams"
                                                : "Verzeichnis der Planer-Teams nicht schreibbar: " + cause.message())
    , kind_(kind)
    , cause_(cause)
{
}

} // namespace vedaziv
