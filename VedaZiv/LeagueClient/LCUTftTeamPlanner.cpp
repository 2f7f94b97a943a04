// The League client's TFT team planner: pushing one composition into the application's
// single-write team of a set, or replacing the application's teams of a set, keeping the
// record of the teams it made (LCUTftPlannerRecord) and the memory of the single-write
// team.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "VedaZiv/Support/Url.h"

namespace vedaziv {

namespace fs = std::filesystem;
using json::Json;

namespace {

std::shared_ptr<spdlog::logger> plannerLog() { return log::logger("quillmore.VedaZiv", "LCUTftTeamPlanner"); }

constexpr const char* kPlannerRoot = "lol-tft-team-planner/v1/";
constexpr const char* kCacheSubfolder = "VedaZiv";

std::string plannerPath(std::string_view rest)
{
    return std::string(kPlannerRoot) + std::string(rest);
}

std::string teamPath(std::string_view setId, std::string_view teamId)
{
    return plannerPath("sets/" + url::encodePathSegment(setId) + "/teams/" + url::encodePathSegment(teamId));
}

bool isUsableTeamId(const Json& value)
{
    if (!value.is_string())
        return false;
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text != LCUClient::tftPlannerTeamIdPrefix;
}

// A random version-4 UUID in lower case.
std::string freshTeamId()
{
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char bytes[16];
    for (auto& b : bytes)
        b = static_cast<unsigned char>(byte(engine));
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0f];
    }
    return out;
}

// The memory file's content: an object of strings only, else empty as a whole.
std::map<std::string, std::string> readMemory(const std::optional<fs::path>& file)
{
    if (!file)
        return {};
    const auto bytes = files::readFile(*file);
    if (!bytes)
        return {};
    try {
        const Json parsed = json::parse(*bytes);
        if (!parsed.is_object())
            return {};
        std::map<std::string, std::string> out;
        for (const auto& [key, value] : parsed.items()) {
            if (!value.is_string())
                return {};
            out.emplace(key, value.get<std::string>());
        }
        return out;
    } catch (const json::DecodingError&) {
        return {};
    }
}

void writeMemory(const fs::path& file, const std::map<std::string, std::string>& memory)
{
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return;
    files::writeFileAtomically(file, json::encode(memory).dump());
}

struct TftPlannerChampionsBody {
    std::vector<std::string> champions;
    Json toJson() const { return {{"champions", champions}}; }
};

} // namespace

// --- memory ---

std::optional<fs::path> LCUClient::defaultCachesFolder()
{
    if (const char* caches = std::getenv("XDG_CACHE_HOME"); caches && *caches == '/')
        return fs::path(caches);
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".cache";
    return std::nullopt;
}

std::optional<fs::path> LCUClient::tftPlannerTeamIdsFile() const
{
    if (!cachesFolder_)
        return std::nullopt;
    return *cachesFolder_ / kCacheSubfolder / tftPlannerTeamIdsFileName;
}

std::optional<std::string> LCUClient::rememberedTftPlannerTeamId(std::string_view setId) const
{
    const auto memory = readMemory(tftPlannerTeamIdsFile());
    const auto it = memory.find(std::string(setId));
    if (it == memory.end() || !isUsableTeamId(Json(it->second)))
        return std::nullopt;
    return it->second;
}

void LCUClient::rememberTftPlannerTeamId(std::string_view setId, std::string_view teamId) const
{
    const auto file = tftPlannerTeamIdsFile();
    if (!file)
        return;
    auto memory = readMemory(file);
    memory[std::string(setId)] = std::string(teamId);
    writeMemory(*file, memory);
}

void LCUClient::forgetTftPlannerTeamId(std::string_view setId) const
{
    const auto file = tftPlannerTeamIdsFile();
    if (!file)
        return;
    auto memory = readMemory(file);
    if (memory.erase(std::string(setId)) > 0)
        writeMemory(*file, memory);
}

// --- requests of the bridge ---

void LCUClient::selectTftPlannerSet(std::string_view setId) const
{
    try {
        patch(plannerPath("set"), std::string(setId));
    } catch (const RiotError& error) {
        plannerLog()->debug("TFT Set-Auswahl optional fehlgeschlagen ({}): {}", setId, error.errorDescription());
    }
}

void LCUClient::replaceTftPlannerChampions(std::string_view setId, std::string_view teamId,
                                           const std::vector<std::string>& characterIds) const
{
    const std::string path = teamPath(setId, teamId) + "/champions";
    try {
        sendWithoutResult(makeRequest(path, "DELETE"));
    } catch (const RiotError&) {
        plannerLog()->debug("Team-Planner Champions löschen optional fehlgeschlagen ({})", teamId);
    }
    post(path, characterIds);
}

void LCUClient::importTftPlannerTeam(std::string_view setId, std::string_view teamId,
                                     const std::vector<std::string>& characterIds) const
{
    const std::string path = teamPath(setId, teamId) + "/import";
    try {
        post(path, characterIds);
    } catch (const RiotError& error) {
        if (error.kind() != RiotError::Kind::requestFailed || error.statusCode() != 500)
            throw;
        post(path, TftPlannerChampionsBody{characterIds});
    }
}

void LCUClient::renameTftPlannerTeam(std::string_view setId, std::string_view teamId, std::string_view name) const
{
    const std::string trimmed = text::trimmed(name);
    if (trimmed.empty())
        return;
    try {
        sendWithoutResult(makeRequest(teamPath(setId, teamId) + "/" + url::encodePathSegment(trimmed), "PATCH"));
    } catch (const RiotError& error) {
        plannerLog()->debug("Team-Umbenennung fehlgeschlagen ({}): {}", teamId, error.errorDescription());
    }
}

// --- the application's teams ---

TftPlannerRecord LCUClient::tftPlannerRecord() const
{
    return TftPlannerRecord(dataFolder_);
}

TftPlannerRecordEntry LCUClient::recordedTftPlannerTeams(std::string_view setId) const
{
    const TftPlannerRecord record = tftPlannerRecord();
    auto entry = record.entry(setId);
    // Earlier versions kept only the memory; the team it names is the application's too.
    if (auto remembered = rememberedTftPlannerTeamId(setId)) {
        const auto all = entry.allTeams();
        if (std::find(all.begin(), all.end(), *remembered) == all.end()) {
            record.update(setId, [&](TftPlannerRecordEntry& stored) {
                const auto held = stored.allTeams();
                if (std::find(held.begin(), held.end(), *remembered) == held.end())
                    stored.loadTeams.push_back(*remembered);
            });
            entry.loadTeams.push_back(std::move(*remembered));
        }
    }
    return entry;
}

void LCUClient::rememberTftPlannerSingleTeam(std::string_view setId, const std::optional<std::string>& teamId) const
{
    if (teamId)
        rememberTftPlannerTeamId(setId, *teamId);
    else
        forgetTftPlannerTeamId(setId);
}

bool LCUClient::deleteTftPlannerTeam(std::string_view setId, std::string_view teamId, bool& deleted) const
{
    try {
        sendWithoutResult(makeRequest(teamPath(setId, teamId), "DELETE"));
        deleted = true;
        return true;
    } catch (const RiotError& error) {
        if (error.kind() == RiotError::Kind::notFound)
            return true;
        plannerLog()->debug("Team-Slot löschen fehlgeschlagen ({})", teamId);
        return false;
    }
}

bool LCUClient::writeTftPlannerTeam(std::string_view setId, std::string_view teamId,
                                    const std::vector<std::string>& characterIds) const
{
    try {
        replaceTftPlannerChampions(setId, teamId, characterIds);
    } catch (const RiotError& error) {
        plannerLog()->debug("Champion-Ersetzung fehlgeschlagen, Import-Fallback: {}", error.errorDescription());
        const bool writeNotFound = error.kind() == RiotError::Kind::notFound;
        try {
            importTftPlannerTeam(setId, teamId, characterIds);
        } catch (const RiotError& importError) {
            if (writeNotFound && importError.kind() == RiotError::Kind::notFound)
                return false;
            throw;
        }
    }
    return true;
}

// --- the two operations ---

void LCUClient::saveTftPlannerTeam(std::string_view rawSetId, std::string_view /*idPrefix*/,
                                   const std::vector<std::string>& rawCharacterIds) const
{
    const std::string setId = text::trimmed(rawSetId);
    std::vector<std::string> characterIds;
    for (const auto& raw : rawCharacterIds)
        if (auto id = text::trimmed(raw); !id.empty())
            characterIds.push_back(std::move(id));
    if (setId.empty() || characterIds.empty())
        throw RiotError::requestFailed(400);

    selectTftPlannerSet(setId);
    const TftPlannerRecord record = tftPlannerRecord();
    std::optional<std::string> teamId = recordedTftPlannerTeams(setId).singleTeam;
    if (teamId && !writeTftPlannerTeam(setId, *teamId, characterIds)) {
        // The client no longer has the team: it leaves the record, and a new one is made.
        plannerLog()->debug("Eigenes Team nicht mehr vorhanden ({}), lege ein neues an", *teamId);
        record.update(setId, [&](TftPlannerRecordEntry& entry) {
            if (entry.singleTeam == teamId)
                entry.singleTeam.reset();
        });
        teamId.reset();
    }
    if (!teamId) {
        const std::string created = freshTeamId();
        sendWithoutResult(makeRequest(teamPath(setId, created), "POST"));
        // Recorded at once: whatever follows, the team is the application's.
        record.update(setId, [&](TftPlannerRecordEntry& entry) {
            if (entry.singleTeam && *entry.singleTeam != created)
                entry.loadTeams.push_back(*entry.singleTeam);
            entry.singleTeam = created;
        });
        teamId = created;
        if (!writeTftPlannerTeam(setId, created, characterIds))
            throw RiotError::notFound();
    }

    rememberTftPlannerSingleTeam(setId, teamId);
    sendWithoutResult(makeRequest(plannerPath("sets/save-all"), "PUT"));
    sendWithoutResult(makeRequest(teamPath(setId, *teamId) + "/lastView", "POST"));
}

std::vector<LCUClient::TftPlannerTeam> LCUClient::replaceTftPlannerTeams(std::string_view rawSetId,
                                                                          const std::vector<TftPlannerTeam>& teams) const
{
    const std::string setId = text::trimmed(rawSetId);
    std::vector<const TftPlannerTeam*> kept;
    for (const auto& team : teams)
        if (!team.championCharacterIds.empty())
            kept.push_back(&team);
    if (setId.empty() || kept.empty())
        throw RiotError::requestFailed(400);

    selectTftPlannerSet(setId);
    const TftPlannerRecord record = tftPlannerRecord();
    const TftPlannerRecordEntry replaced = recordedTftPlannerTeams(setId);

    // The new teams come first: the application's earlier teams are deleted only once a
    // new team stands, so a run that creates nothing leaves the set as it was.
    std::vector<std::string> created;
    std::vector<TftPlannerTeam> written;
    std::vector<std::string> unfilled; // created, but their champions could not be written
    for (const auto* team : kept) {
        const std::string id = freshTeamId();
        try {
            sendWithoutResult(makeRequest(teamPath(setId, id), "POST"));
        } catch (const RiotError& error) {
            plannerLog()->error("Team-Import fehlgeschlagen ({}): {}", team->name, error.errorDescription());
            continue;
        }
        try {
            replaceTftPlannerChampions(setId, id, team->championCharacterIds);
        } catch (const RiotError& error) {
            plannerLog()->error("Team-Import fehlgeschlagen ({}): {}", team->name, error.errorDescription());
            unfilled.push_back(id);
            continue;
        }
        renameTftPlannerTeam(setId, id, team->name);
        created.push_back(id);
        written.push_back(*team);
    }

    // Teams that are in the client and not yet recorded join the set's load teams, so
    // the next load replaces them.
    const auto recordAsLoadTeams = [&](const std::vector<std::string>& ids) {
        if (!ids.empty())
            record.update(setId, [&](TftPlannerRecordEntry& entry) {
                entry.loadTeams.insert(entry.loadTeams.end(), ids.begin(), ids.end());
            });
    };
    // Deletes the teams; gives those that stay (a team the client no longer has is gone).
    std::size_t deleted = 0;
    const auto deleteTeams = [&](const std::vector<std::string>& ids) {
        std::vector<std::string> left;
        for (const auto& id : ids) {
            bool removed = false;
            if (!deleteTftPlannerTeam(setId, id, removed))
                left.push_back(id);
            deleted += removed ? 1 : 0;
        }
        return left;
    };
    if (created.empty()) {
        // Only the empty teams of this run go again; the set's other teams stay.
        recordAsLoadTeams(deleteTeams(unfilled));
        throw RiotError::requestFailed(500);
    }
    const auto saveAll = [&] { sendWithoutResult(makeRequest(plannerPath("sets/save-all"), "PUT")); };
    try {
        saveAll();
    } catch (const RiotError&) {
        auto standing = created;
        standing.insert(standing.end(), unfilled.begin(), unfilled.end());
        recordAsLoadTeams(standing);
        throw;
    }

    // The application's earlier teams of the set go, and the empty ones of this run; what
    // cannot be deleted stays recorded for the next load.
    auto going = unfilled;
    for (const auto& id : replaced.allTeams())
        going.push_back(id);
    const auto left = deleteTeams(going);
    const bool singleLeft =
        replaced.singleTeam && std::find(left.begin(), left.end(), *replaced.singleTeam) != left.end();
    std::optional<std::string> singleTeam;
    record.update(setId, [&](TftPlannerRecordEntry& entry) {
        // A single write that ended meanwhile keeps its team.
        if (entry.singleTeam == replaced.singleTeam)
            entry.singleTeam = singleLeft ? replaced.singleTeam : std::nullopt;
        entry.loadTeams = created;
        for (const auto& id : left)
            if (id != replaced.singleTeam)
                entry.loadTeams.push_back(id);
        singleTeam = entry.singleTeam;
    });
    rememberTftPlannerSingleTeam(setId, singleTeam);
    if (deleted > 0) {
        try {
            saveAll();
        } catch (const RiotError&) {
        }
    }
    try {
        sendWithoutResult(makeRequest(teamPath(setId, created.front()) + "/lastView", "POST"));
    } catch (const RiotError&) {
    }
    plannerLog()->info("Team Planner ersetzt: {}/{} Teams ({})", created.size(), kept.size(), setId);
    return written;
}

} // namespace vedaziv
