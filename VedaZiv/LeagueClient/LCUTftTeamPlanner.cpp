// The League client's TFT team planner: pushing one composition as the application's
// single-write team of a set, or replacing the application's teams of a set, keeping the
// record of the teams it makes (LCUTftPlannerRecord) before it makes them, and the memory
// of the single-write team.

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

// A refused connection or a time-out: the client is lost, whatever it still does with what
// it was sent. Unlike a refusal, this is never passed over: a request that timed out may
// land later, after the requests sent since (a deletion of a team's champions emptying the
// team written after it).
bool lostClient(const RiotError& error)
{
    return error.kind() == RiotError::Kind::connectionFailed;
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
        if (lostClient(error))
            throw;
        plannerLog()->debug("TFT Set-Auswahl optional fehlgeschlagen ({}): {}", setId, error.errorDescription());
    }
}

void LCUClient::replaceTftPlannerChampions(std::string_view setId, std::string_view teamId,
                                           const std::vector<std::string>& characterIds) const
{
    const std::string path = teamPath(setId, teamId) + "/champions";
    try {
        sendWithoutResult(makeRequest(path, "DELETE"));
    } catch (const RiotError& error) {
        if (lostClient(error))
            throw;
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
        if (lostClient(error))
            throw;
        plannerLog()->debug("Team-Umbenennung fehlgeschlagen ({}): {}", teamId, error.errorDescription());
    }
}

// --- the application's teams ---

TftPlannerRecord LCUClient::tftPlannerRecord() const
{
    return TftPlannerRecord(dataFolder_);
}

TftPlannerRecordEntry LCUClient::recordedTftPlannerTeams(const TftPlannerAccount& account, std::string_view setId) const
{
    // A team that only the older memory file names may be the user's: it is not the
    // application's.
    return tftPlannerRecord().entry(account, setId);
}

std::optional<std::string> LCUClient::signedInTftPlannerAccount() const
{
    // One time-out in all: a client that takes the connection and never answers is said
    // as unreachable after one, not after each of the chain's requests.
    const auto deadline = std::chrono::steady_clock::now() + requestTimeout_;
    std::optional<std::string> puuid;
    try {
        puuid = fetchCurrentSummonerBefore(deadline).puuid;
    } catch (const RiotError& error) {
        if (error.kind() != RiotError::Kind::notFound)
            throw;
    }
    if (puuid && puuid->empty())
        puuid.reset();
    return puuid;
}

std::string LCUClient::tftPlannerAccount(std::string_view setId) const
{
    if (!dataFolder_) {
        plannerLog()->error("Kein Datenordner für das Verzeichnis der Planer-Teams; kein Team geschrieben ({})", setId);
        throw TftPlannerRecordError(TftPlannerRecordError::Kind::noFolder);
    }
    // Read now, not kept from the connection: the client may have switched accounts since.
    const auto puuid = signedInTftPlannerAccount();
    if (!puuid) {
        plannerLog()->error("League Client nennt kein Konto; kein Team geschrieben ({})", setId);
        throw TftPlannerRecordError(TftPlannerRecordError::Kind::noAccount);
    }
    return *puuid;
}

void LCUClient::endTftPlannerWriteAtAccountChange(const std::string& account, std::string_view setId,
                                                  const std::optional<std::string>& uncertain) const
{
    plannerLog()->warn("League-Konto während des Schreibens gewechselt; nichts weiter geschrieben oder gelöscht ({})",
                       setId);
    if (uncertain) {
        // First among the teams without an account, then out of the account's: it is never
        // in neither.
        const auto added = tftPlannerRecord().update(std::nullopt, setId, [&](TftPlannerRecordEntry& entry) {
            if (std::find(entry.loadTeams.begin(), entry.loadTeams.end(), *uncertain) == entry.loadTeams.end())
                entry.loadTeams.push_back(*uncertain);
        });
        if (!added.failed())
            tftPlannerRecord().update(account, setId, [&](TftPlannerRecordEntry& entry) {
                std::erase(entry.loadTeams, *uncertain);
                if (entry.singleTeam == uncertain)
                    entry.singleTeam.reset();
            });
    }
    throw TftPlannerAccountChanged(account);
}

void LCUClient::endTftPlannerWriteAtLostClient(const std::string& account, std::string_view setId,
                                               bool markLoadAgain) const
{
    plannerLog()->warn("Verbindung zum League Client während des Schreibens verloren; nichts weiter gesendet ({})", setId);
    if (markLoadAgain)
        tftPlannerRecord().update(account, setId, [](TftPlannerRecordEntry& entry) { entry.loadUnfinished = true; });
    throw TftPlannerClientLost(account);
}

TftPlannerRecordEntry LCUClient::recordTftPlannerTeamsBeforeMaking(const std::string& account, std::string_view setId,
                                                                   const std::vector<std::string>& teamIds, bool load,
                                                                   std::optional<fs::path>* recordKeptAside) const
{
    TftPlannerRecordEntry before;
    const auto outcome = tftPlannerRecord().update(account, setId, [&](TftPlannerRecordEntry& entry) {
        before = entry;
        entry.loadTeams.insert(entry.loadTeams.end(), teamIds.begin(), teamIds.end());
        entry.loadUnfinished = entry.loadUnfinished || load;
    });
    if (recordKeptAside && outcome.keptAside)
        *recordKeptAside = outcome.keptAside;
    if (outcome.failed()) {
        plannerLog()->error("Planer-Teams nicht verzeichnet, kein Team geschrieben ({}): {}", setId,
                            outcome.failure.message());
        throw TftPlannerRecordError(TftPlannerRecordError::Kind::unwritable, outcome.failure);
    }
    return before;
}

void LCUClient::forgetGoneTftPlannerTeams(const TftPlannerAccount& account, std::string_view setId,
                                          const std::vector<std::string>& gone, const std::vector<std::string>& first,
                                          bool loadEnded) const
{
    const auto has = [](const std::vector<std::string>& ids, const std::string& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    const auto outcome = tftPlannerRecord().update(account, setId, [&](TftPlannerRecordEntry& entry) {
        std::erase_if(entry.loadTeams, [&](const std::string& id) { return has(gone, id); });
        std::stable_partition(entry.loadTeams.begin(), entry.loadTeams.end(),
                              [&](const std::string& id) { return has(first, id); });
        if (entry.singleTeam && has(gone, *entry.singleTeam))
            entry.singleTeam.reset();
        if (loadEnded)
            entry.loadUnfinished = false;
    });
    // The teams stay recorded: the next load deletes them again, and a 404 then takes them out.
    if (outcome.failed())
        plannerLog()->warn("Gelöschte Planer-Teams bleiben verzeichnet ({}): {}", setId, outcome.failure.message());
}

std::size_t LCUClient::deleteTftPlannerTeamsWithoutAccount(std::string_view setId, bool single) const
{
    const auto entry = tftPlannerRecord().entry(std::nullopt, setId);
    std::vector<std::string> going;
    if (!single)
        going = entry.loadTeams;
    if (entry.singleTeam)
        going.push_back(*entry.singleTeam);
    // Only a deletion that succeeded says the team was this account's: another account's
    // planner answers 404 for it, and the team may still stand in that one.
    std::vector<std::string> deleted;
    for (const auto& id : going) {
        bool removed = false;
        deleteTftPlannerTeam(setId, id, removed);
        if (removed)
            deleted.push_back(id);
    }
    // A load that ended ends a load marked unfinished before the record knew accounts.
    if (!deleted.empty() || (!single && entry.loadUnfinished))
        forgetGoneTftPlannerTeams(std::nullopt, setId, deleted, {}, !single);
    return deleted.size();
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
        if (lostClient(error))
            throw;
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
        // No fallback to a lost client: the write may still land.
        if (lostClient(error))
            throw;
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
                                   const std::vector<std::string>& rawCharacterIds, std::string_view name,
                                   std::optional<fs::path>* recordKeptAside, std::string* writtenAccount) const
{
    const std::string setId = text::trimmed(rawSetId);
    std::vector<std::string> characterIds;
    for (const auto& raw : rawCharacterIds)
        if (auto id = text::trimmed(raw); !id.empty())
            characterIds.push_back(std::move(id));
    if (setId.empty() || characterIds.empty())
        throw RiotError::requestFailed(400);

    // A new team, recorded before it is made; the previous single-write team keeps its
    // champions until the new one took them (no request reads a team's champions back).
    const std::string account = tftPlannerAccount(setId);
    if (writtenAccount)
        *writtenAccount = account;
    const std::string created = freshTeamId();
    recordTftPlannerTeamsBeforeMaking(account, setId, {created}, false, recordKeptAside);
    // From the first request on, a lost connection ends the write at once: no fallback, and
    // the new team is not deleted again (the next load does, as it stays recorded).
    try {
        writeTftPlannerSingleTeam(account, setId, created, characterIds, name);
    } catch (const RiotError& error) {
        if (!lostClient(error))
            throw;
        endTftPlannerWriteAtLostClient(account, setId, false);
    }
}

void LCUClient::writeTftPlannerSingleTeam(const std::string& account, const std::string& setId,
                                          const std::string& created, const std::vector<std::string>& characterIds,
                                          std::string_view name) const
{
    selectTftPlannerSet(setId);
    const auto dropCreated = [&] {
        bool removed = false;
        if (deleteTftPlannerTeam(setId, created, removed))
            forgetGoneTftPlannerTeams(account, setId, {created});
    };
    bool written = false;
    try {
        sendWithoutResult(makeRequest(teamPath(setId, created), "POST"));
        written = writeTftPlannerTeam(setId, created, characterIds);
    } catch (const RiotError& error) {
        if (!lostClient(error))
            dropCreated();
        throw;
    }
    if (!written) {
        dropCreated();
        throw RiotError::notFound();
    }
    renameTftPlannerTeam(setId, created, name);
    // Before the previous team goes: still the account the team was recorded for?
    if (signedInTftPlannerAccount() != account)
        endTftPlannerWriteAtAccountChange(account, setId, created);

    // The new team is the single-write team; the previous one goes, and leaves the record
    // once the client confirmed it gone.
    std::optional<std::string> previous;
    const auto outcome = tftPlannerRecord().update(account, setId, [&](TftPlannerRecordEntry& entry) {
        previous = entry.singleTeam;
        std::erase(entry.loadTeams, created);
        if (previous && *previous != created)
            entry.loadTeams.push_back(*previous);
        entry.singleTeam = created;
    });
    if (outcome.failed()) {
        // The new team stays recorded as a load's team, and the previous one as it was.
        plannerLog()->warn("Neues Planer-Team nicht als Einzelteam verzeichnet ({}): {}", setId, outcome.failure.message());
        previous.reset();
    } else {
        rememberTftPlannerSingleTeam(setId, created);
    }
    bool previousDeleted = false;
    if (previous && *previous != created && deleteTftPlannerTeam(setId, *previous, previousDeleted))
        forgetGoneTftPlannerTeams(account, setId, {*previous});
    // The single-write team recorded before the record knew accounts was this one's
    // predecessor, if this account's.
    if (!outcome.failed())
        deleteTftPlannerTeamsWithoutAccount(setId, true);
    sendWithoutResult(makeRequest(plannerPath("sets/save-all"), "PUT"));
    sendWithoutResult(makeRequest(teamPath(setId, created) + "/lastView", "POST"));
}

std::vector<LCUClient::TftPlannerTeam> LCUClient::replaceTftPlannerTeams(
    std::string_view rawSetId, const std::vector<TftPlannerTeam>& teams, std::optional<fs::path>* recordKeptAside,
    std::string* writtenAccount) const
{
    const std::string setId = text::trimmed(rawSetId);
    std::vector<const TftPlannerTeam*> kept;
    for (const auto& team : teams)
        if (!team.championCharacterIds.empty())
            kept.push_back(&team);
    if (setId.empty() || kept.empty())
        throw RiotError::requestFailed(400);

    // Every new team is recorded before the first request: whatever ends the run (a refusal,
    // a quit), the next load finds it the application's.
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < kept.size(); ++i)
        ids.push_back(freshTeamId());
    const std::string account = tftPlannerAccount(setId);
    if (writtenAccount)
        *writtenAccount = account;
    const TftPlannerRecordEntry replaced = recordTftPlannerTeamsBeforeMaking(account, setId, ids, true, recordKeptAside);
    // From the first request on, a lost connection ends the load at once: nothing more is
    // sent, its teams stay recorded and the load marked unfinished, so the next load
    // replaces whatever of it stands or still lands.
    bool endRecorded = false;
    try {
        return writeTftPlannerLoad(account, setId, kept, ids, replaced, endRecorded);
    } catch (const RiotError& error) {
        if (!lostClient(error))
            throw;
        endTftPlannerWriteAtLostClient(account, setId, endRecorded);
    }
}

std::vector<LCUClient::TftPlannerTeam> LCUClient::writeTftPlannerLoad(const std::string& account,
                                                                      const std::string& setId,
                                                                      const std::vector<const TftPlannerTeam*>& kept,
                                                                      const std::vector<std::string>& ids,
                                                                      const TftPlannerRecordEntry& replaced,
                                                                      bool& endRecorded) const
{
    selectTftPlannerSet(setId);

    // The new teams come first: the application's earlier teams are deleted only once a
    // new team stands, so a run that creates nothing leaves the set as it was.
    std::vector<std::string> created;
    std::vector<TftPlannerTeam> written;
    std::vector<std::string> unfilled; // not created, or created without their champions
    // The account is read again before each further team: the team tried last before it
    // changed may stand in either planner.
    std::optional<std::string> triedLast;
    // A read that fails ends the load as it is: nothing more is made or deleted.
    const auto checkAccount = [&] {
        if (signedInTftPlannerAccount() != account)
            endTftPlannerWriteAtAccountChange(account, setId, triedLast);
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto* team = kept[i];
        const std::string& id = ids[i];
        if (triedLast)
            checkAccount();
        triedLast = id;
        try {
            sendWithoutResult(makeRequest(teamPath(setId, id), "POST"));
            replaceTftPlannerChampions(setId, id, team->championCharacterIds);
        } catch (const RiotError& error) {
            if (lostClient(error))
                throw;
            plannerLog()->error("Team-Import fehlgeschlagen ({}): {}", team->name, error.errorDescription());
            unfilled.push_back(id);
            continue;
        }
        renameTftPlannerTeam(setId, id, team->name);
        created.push_back(id);
        written.push_back(*team);
    }

    // Deletes the teams; gives those the client confirmed gone (deleted, or a 404).
    std::size_t deleted = 0;
    const auto deleteTeams = [&](const std::vector<std::string>& going) {
        std::vector<std::string> gone;
        for (const auto& id : going) {
            bool removed = false;
            if (deleteTftPlannerTeam(setId, id, removed))
                gone.push_back(id);
            deleted += removed ? 1 : 0;
        }
        return gone;
    };
    // Before anything is deleted: still the load's account?
    checkAccount();
    if (created.empty()) {
        // Only this run's teams go again; the set's other teams stay.
        forgetGoneTftPlannerTeams(account, setId, deleteTeams(unfilled), {}, true);
        throw RiotError::requestFailed(500);
    }
    const auto saveAll = [&] { sendWithoutResult(makeRequest(plannerPath("sets/save-all"), "PUT")); };
    saveAll();

    // The application's earlier teams of the set go, and this run's without champions;
    // what cannot be deleted stays recorded for the next load.
    auto going = unfilled;
    for (const auto& id : replaced.allTeams())
        going.push_back(id);
    forgetGoneTftPlannerTeams(account, setId, deleteTeams(going), created, true);
    endRecorded = true;
    deleted += deleteTftPlannerTeamsWithoutAccount(setId, false);
    rememberTftPlannerSingleTeam(setId, tftPlannerRecord().entry(account, setId).singleTeam);
    // A refusal of the last two requests changes nothing the load wrote; a lost client is
    // still lost.
    if (deleted > 0) {
        try {
            saveAll();
        } catch (const RiotError& error) {
            if (lostClient(error))
                throw;
        }
    }
    try {
        sendWithoutResult(makeRequest(teamPath(setId, created.front()) + "/lastView", "POST"));
    } catch (const RiotError& error) {
        if (lostClient(error))
            throw;
    }
    plannerLog()->info("Team Planner ersetzt: {}/{} Teams ({})", created.size(), kept.size(), setId);
    return written;
}

} // namespace vedaziv
