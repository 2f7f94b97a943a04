// The League client's TFT team planner: pushing one composition into a set's team or
// replacing all of a set's teams, finding the planner's teams in its state answers, and
// remembering per set the team the application last wrote to.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <span>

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

// Member names tried, in order, for a team's id inside a "teams" array, for the set of a
// previous-context object, and for the team of such an object.
constexpr std::string_view kPlannerTeamKeys[] = {"teamId", "id", "uuid", "teamKey", "key"};
constexpr std::string_view kContextSetKeys[] = {"setId", "set", "setName"};
constexpr std::string_view kContextTeamKeys[] = {"optionalTeamId", "teamId", "team", "lastTeamId", "id"};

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

std::optional<std::string> firstUsable(const Json& object, std::span<const std::string_view> keys)
{
    for (const auto key : keys)
        if (const auto it = object.find(key); it != object.end() && isUsableTeamId(*it))
            return it->get<std::string>();
    return std::nullopt;
}

// The "teams" member when it is an array of objects only.
const Json* teamsArray(const Json& object)
{
    const auto it = object.find("teams");
    if (it == object.end() || !it->is_array())
        return nullptr;
    for (const auto& team : *it)
        if (!team.is_object())
            return nullptr;
    return &*it;
}

// A state answer: parsed only when its top level is an object or an array.
std::optional<Json> parseState(const std::optional<std::string>& body)
{
    if (!body)
        return std::nullopt;
    try {
        Json parsed = json::parse(*body);
        if (parsed.is_object() || parsed.is_array())
            return parsed;
    } catch (const json::DecodingError&) {
    }
    return std::nullopt;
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

void gatherTeamIds(const Json& node, std::set<std::string>& taken, std::vector<std::string>& out)
{
    if (node.is_object()) {
        if (const Json* teams = teamsArray(node))
            for (const auto& team : *teams)
                if (auto id = firstUsable(team, kPlannerTeamKeys); id && taken.insert(*id).second)
                    out.push_back(std::move(*id));
        for (const auto& member : node)
            gatherTeamIds(member, taken, out);
    } else if (node.is_array()) {
        for (const auto& element : node)
            gatherTeamIds(element, taken, out);
    }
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

// --- searches ---

std::optional<std::string> LCUClient::findTftPlannerContextTeamId(const Json& node, std::string_view setId)
{
    if (node.is_object()) {
        std::optional<std::string> setName;
        for (const auto key : kContextSetKeys)
            if (const auto it = node.find(key); it != node.end() && it->is_string()) {
                setName = it->get<std::string>();
                break;
            }
        if (setName == setId)
            if (auto id = firstUsable(node, kContextTeamKeys))
                return id;
        for (const auto& member : node)
            if (auto id = findTftPlannerContextTeamId(member, setId))
                return id;
    } else if (node.is_array()) {
        for (const auto& element : node)
            if (auto id = findTftPlannerContextTeamId(element, setId))
                return id;
    }
    return std::nullopt;
}

std::vector<std::string> LCUClient::tftPlannerConfigTeamIds(const Json& node, std::string_view setId)
{
    if (node.is_object()) {
        if (const auto it = node.find(setId); it != node.end())
            if (auto ids = tftPlannerConfigTeamIds(*it, setId); !ids.empty())
                return ids;
        if (const Json* teams = teamsArray(node)) {
            std::vector<std::string> ids;
            for (const auto& team : *teams)
                if (auto id = firstUsable(team, kPlannerTeamKeys))
                    ids.push_back(std::move(*id));
            if (!ids.empty())
                return ids;
        }
        for (const auto& member : node)
            if (auto ids = tftPlannerConfigTeamIds(member, setId); !ids.empty())
                return ids;
        return {};
    }
    if (node.is_array()) {
        const bool plainIds = std::all_of(node.begin(), node.end(), [](const Json& element) {
            return element.is_string() && !element.get_ref<const std::string&>().empty();
        });
        if (plainIds) {
            std::vector<std::string> ids;
            for (const auto& element : node)
                if (element.get_ref<const std::string&>() != tftPlannerTeamIdPrefix)
                    ids.push_back(element.get<std::string>());
            return ids;
        }
        for (const auto& element : node)
            if (auto ids = tftPlannerConfigTeamIds(element, setId); !ids.empty())
                return ids;
    }
    return {};
}

std::vector<std::string> LCUClient::extractTftPlannerTeamIds(const Json& parsed, std::string_view setId)
{
    if (parsed.is_object())
        if (const auto it = parsed.find(setId); it != parsed.end()) {
            std::set<std::string> taken;
            std::vector<std::string> ids;
            gatherTeamIds(*it, taken, ids);
            if (!ids.empty())
                return ids;
        }
    std::set<std::string> taken;
    std::vector<std::string> ids;
    gatherTeamIds(parsed, taken, ids);
    return ids;
}

// --- state requests ---

std::vector<std::string> LCUClient::collectTftPlannerTeamIds(std::string_view setId) const
{
    std::vector<std::string> ids;
    if (const auto dirty = parseState(tryPostRaw(plannerPath("sets/dirty"))))
        ids = extractTftPlannerTeamIds(*dirty, setId);
    if (ids.empty())
        if (const auto config = parseState(tryGetRaw(plannerPath("config"))))
            ids = extractTftPlannerTeamIds(*config, setId);
    if (auto remembered = rememberedTftPlannerTeamId(setId);
        remembered && std::find(ids.begin(), ids.end(), *remembered) == ids.end())
        ids.push_back(std::move(*remembered));
    return ids;
}

std::optional<std::string> LCUClient::firstTftPlannerConfigTeamId(std::string_view setId) const
{
    if (const auto config = parseState(tryGetRaw(plannerPath("config")))) {
        auto ids = tftPlannerConfigTeamIds(*config, setId);
        if (!ids.empty())
            return std::move(ids.front());
    }
    return std::nullopt;
}

std::string LCUClient::resolveTftPlannerTeamId(std::string_view setId) const
{
    if (auto remembered = rememberedTftPlannerTeamId(setId))
        return std::move(*remembered);
    return resolveTftPlannerTeamIdInClient(setId);
}

std::string LCUClient::resolveTftPlannerTeamIdInClient(std::string_view setId) const
{
    const auto fromClient = [&]() -> std::optional<std::string> {
        if (const auto context = parseState(tryGetRaw(plannerPath("previous-context"))))
            if (auto id = findTftPlannerContextTeamId(*context, setId))
                return id;
        return firstTftPlannerConfigTeamId(setId);
    };
    if (auto id = fromClient())
        return std::move(*id);
    std::string created = freshTeamId();
    try {
        sendWithoutResult(makeRequest(teamPath(setId, created), "POST"));
        return created;
    } catch (const RiotError&) {
        if (auto id = fromClient())
            return std::move(*id);
        throw;
    }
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

std::size_t LCUClient::deleteTftPlannerTeams(std::string_view setId, const std::set<std::string>& keep) const
{
    std::size_t deleted = 0;
    for (const auto& id : collectTftPlannerTeamIds(setId)) {
        if (keep.contains(id))
            continue;
        try {
            sendWithoutResult(makeRequest(teamPath(setId, id), "DELETE"));
            ++deleted;
        } catch (const RiotError&) {
            plannerLog()->debug("Team-Slot löschen fehlgeschlagen ({})", id);
        }
    }
    return deleted;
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
    const auto remembered = rememberedTftPlannerTeamId(setId);
    std::string teamId = remembered ? *remembered : resolveTftPlannerTeamIdInClient(setId);

    // The champion write, with the import as its fallback; tells whether both answered 404.
    const auto writeTeam = [&](const std::string& id) {
        try {
            replaceTftPlannerChampions(setId, id, characterIds);
        } catch (const RiotError& error) {
            plannerLog()->debug("Champion-Ersetzung fehlgeschlagen, Import-Fallback: {}", error.errorDescription());
            const bool writeNotFound = error.kind() == RiotError::Kind::notFound;
            try {
                importTftPlannerTeam(setId, id, characterIds);
            } catch (const RiotError& importError) {
                if (writeNotFound && importError.kind() == RiotError::Kind::notFound)
                    return false;
                throw;
            }
        }
        return true;
    };

    if (!writeTeam(teamId)) {
        if (!remembered)
            throw RiotError::notFound();
        // The remembered team is gone from the client: forget it and find the team anew.
        plannerLog()->debug("Gemerktes Team nicht mehr vorhanden ({}), suche neu", teamId);
        forgetTftPlannerTeamId(setId);
        teamId = resolveTftPlannerTeamIdInClient(setId);
        if (!writeTeam(teamId))
            throw RiotError::notFound();
    }

    rememberTftPlannerTeamId(setId, teamId);
    sendWithoutResult(makeRequest(plannerPath("sets/save-all"), "PUT"));
    sendWithoutResult(makeRequest(teamPath(setId, teamId) + "/lastView", "POST"));
}

void LCUClient::replaceTftPlannerTeams(std::string_view rawSetId, const std::vector<TftPlannerTeam>& teams) const
{
    const std::string setId = text::trimmed(rawSetId);
    std::vector<const TftPlannerTeam*> kept;
    for (const auto& team : teams)
        if (!team.championCharacterIds.empty())
            kept.push_back(&team);
    if (setId.empty() || kept.empty())
        throw RiotError::requestFailed(400);

    selectTftPlannerSet(setId);

    // The new teams come first: the set's other teams are deleted only once a new team
    // stands, so a run that creates nothing leaves the user's teams as they were.
    std::optional<std::string> firstTeam;
    std::set<std::string> created;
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
        if (!firstTeam)
            firstTeam = id;
        created.insert(id);
    }
    if (!firstTeam) {
        // Only the empty teams of this run go again; the set's other teams stay.
        for (const auto& id : unfilled) {
            try {
                sendWithoutResult(makeRequest(teamPath(setId, id), "DELETE"));
            } catch (const RiotError&) {
                plannerLog()->debug("Team-Slot löschen fehlgeschlagen ({})", id);
            }
        }
        throw RiotError::requestFailed(500);
    }

    const auto saveAll = [&] { sendWithoutResult(makeRequest(plannerPath("sets/save-all"), "PUT")); };
    saveAll();
    if (deleteTftPlannerTeams(setId, created) > 0) {
        try {
            saveAll();
        } catch (const RiotError&) {
        }
    }
    rememberTftPlannerTeamId(setId, *firstTeam);
    try {
        sendWithoutResult(makeRequest(teamPath(setId, *firstTeam) + "/lastView", "POST"));
    } catch (const RiotError&) {
    }
    plannerLog()->info("Team Planner ersetzt: {}/{} Teams ({})", created.size(), kept.size(), setId);
}

} // namespace vedaziv
