#pragma once

// The authenticated client of the League client's local HTTPS interface. One instance
// stands for one running League client; it keeps no state beyond its credentials and
// its session, so any number of its operations may run at once from any thread. Every
// operation blocks the calling thread (never call it on the main thread) and sends each
// request exactly once.
//
// Failures are RiotError: connectionFailed for transport failures, notFound for 404,
// requestFailed(status) for any other status outside 200-299, decodingFailed for an
// answer of the wrong shape, invalidURL for an unusable path. A cancelled request throws
// http::TransportError of kind cancelled.

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/LeagueClient/LCUCredentials.h"
#include "VedaZiv/LeagueClient/LCUDiscovery.h"
#include "VedaZiv/LeagueClient/LCUItemSetFile.h"
#include "VedaZiv/LeagueClient/LCUTftPlannerRecord.h"
#include "VedaZiv/LeagueClient/Models/Gameflow.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/LeagueClient/Models/LCUMatchHistory.h"
#include "VedaZiv/LeagueClient/Models/LCURanked.h"
#include "VedaZiv/LeagueClient/Models/LCUSummoner.h"
#include "VedaZiv/LeagueClient/Models/RunePage.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Json.h"

namespace vedaziv {

class LCUClient final {
public:
    static constexpr std::chrono::seconds requestTimeout{60};

    // Without a session the client makes its own, trusting the League client's
    // certificate on the loopback hosts only. The token cancels every request of the client.
    // The caches folder holds the team-planner memory (none: no memory file), the data
    // folder the record of the planner teams the application makes (none: no record, so
    // no planner team is written).
    explicit LCUClient(LCUCredentials credentials, std::shared_ptr<const http::Session> session = nullptr,
                       CancelToken cancel = {},
                       std::optional<std::filesystem::path> cachesFolder = defaultCachesFolder(),
                       std::optional<std::filesystem::path> dataFolder = std::nullopt);
    // Discovers the running League client; throws the discovery's error (lcuNotRunning).
    static LCUClient discover(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());

    const LCUCredentials& credentials() const { return credentials_; }
    // The time-out of each request (default requestTimeout); tests of a client that never
    // answers shorten it.
    void setRequestTimeout(std::chrono::milliseconds limit) { requestTimeout_ = limit; }
    const std::shared_ptr<const http::Session>& session() const { return session_; }

    // --- request primitives ---

    // "https://127.0.0.1:<port>/" + path (one leading "/" dropped). The path is used as
    // given: callers encode outside text themselves. Throws invalidURL.
    std::string makeURL(std::string_view path) const;
    // A request with Basic authentication and the time-out (60 s); a body is sent as JSON.
    http::Request makeRequest(std::string_view path, std::string_view method,
                              const std::optional<json::Json>& body = std::nullopt) const;

    template <class T>
    T send(const http::Request& request) const
    {
        const std::string bytes = perform(request);
        try {
            return json::decode<T>(json::parse(bytes));
        } catch (const json::DecodingError&) {
            throw RiotError::decodingFailed();
        }
    }
    void sendWithoutResult(const http::Request& request) const;
    std::string getRaw(std::string_view path) const;

    template <class Body>
    void post(std::string_view path, const Body& body) const { sendWithoutResult(makeRequest(path, "POST", json::encode(body))); }
    template <class Body>
    void put(std::string_view path, const Body& body) const { sendWithoutResult(makeRequest(path, "PUT", json::encode(body))); }
    template <class Body>
    void patch(std::string_view path, const Body& body) const { sendWithoutResult(makeRequest(path, "PATCH", json::encode(body))); }

    // Lenient: the answer's bytes for a status of 200 to 299, otherwise none. Never throw, never log.
    std::optional<std::string> tryGetRaw(std::string_view path) const;
    std::optional<std::string> tryPostRaw(std::string_view path) const;

    // Accepts a status of 200 to 299; otherwise logs the rejected request (without its
    // credentials) and throws notFound or requestFailed(status).
    static void validate(const http::Response& response, const http::Request* request);

    // --- read operations ---

    // The signed-in summoner, asking up to four endpoints one after the other.
    LCUSummoner fetchCurrentSummoner() const;
    LCUSummoner fetchCurrentSummonerPlain() const;
    LCULoginSession fetchLoginSession() const;
    LCUSummoner fetchSummonerProfile() const;
    LCUSummonerProfileSettings fetchProfileSettings() const;
    LCURankedStats fetchCurrentRankedStats() const;
    LCURankedStats fetchRankedStats(std::string_view puuid) const;
    LCUMatchHistoryResponse fetchCurrentMatchHistory() const;
    LCUMatchHistoryResponse fetchMatchHistory(std::string_view puuid) const;
    LCUMatchHistoryGame fetchMatchHistoryGame(std::int64_t gameId) const;
    LCURegionLocale fetchRegionLocale() const;
    LCUPlatformConfig fetchPlatformConfig() const;
    GameflowSession fetchGameflowSession() const;
    // The phase text without quotes and surrounding white space, possibly empty.
    std::string fetchGameflowPhase() const;
    ChampSelectSession fetchChampSelectSession() const;
    RuneInventory fetchRuneInventory() const;

    // Writes one item set into the client's "ItemSets.json", replacing the set of the
    // same uid or appending it. Needs no connection; throws the writer's errors.
    void upsertItemSet(const ItemSet& itemSet, const LCUItemSetFiles& files = LCUItemSetFiles::system()) const;

    template <class T>
    T get(std::string_view path) const
    {
        return send<T>(makeRequest(path, "GET"));
    }

    // --- item sets in the client ---
    //
    // The client keeps one collection of item sets per summoner. The application's own sets
    // are those whose uid begins with a prefix the caller passes ("lumarok-"); a rewrite
    // replaces only those and keeps every other set with all of its keys, also the keys
    // the model does not name.

    LCUItemSetsCollection fetchItemSets(std::string_view summonerId) const;
    void saveItemSets(const LCUItemSetsCollection& collection, std::string_view summonerId) const;
    // Replaces the application's sets associated with the champion by the given sets.
    void replaceItemSets(const std::vector<ItemSet>& sets, std::int64_t championId, std::string_view uidPrefix) const;
    // Replaces every set of the application by the given sets.
    void replaceAllAppItemSets(const std::vector<ItemSet>& sets, std::string_view uidPrefix) const;

    // --- rune pages in the client ---

    // The application's rune pages are those whose name begins with this prefix
    // (case-sensitive) and that have an id.
    static constexpr std::string_view runePageNamePrefix = "Lumarok";

    std::vector<RunePage> fetchRunePages() const;
    void createRunePage(const RunePage& page) const;
    void deleteRunePage(std::int64_t pageId) const;
    // Writes the page as the application's one page and makes it current: rewrites an
    // editable page of the application in place (deleting its other pages), or creates
    // it, freeing a slot when the client's page limit is reached. Throws only when the
    // page could not be created.
    void applyRunePage(const RunePage& page) const;

    // --- TFT team planner ---
    //
    // The planner keeps a list of teams per TFT set ("TFTSet17"). Set ids, team ids and
    // team names go into paths percent-encoded as one segment.

    struct TftPlannerTeam {
        std::string name;
        std::vector<std::string> championCharacterIds; // in the order they are sent
    };

    // Never accepted as a team id; passed by the application to saveTftPlannerTeam.
    static constexpr std::string_view tftPlannerTeamIdPrefix = "lumarok-import";
    static constexpr const char* tftPlannerTeamIdsFileName = "tft-planner-team-ids.json";

    // Both writes first read the account the client is signed in to (fetchCurrentSummoner,
    // within one request time-out in all; `writtenAccount`, when given, is set to it), and
    // read it again before each further team they make and before they delete: when the
    // client signed in to another account meanwhile (or signed out) they make and delete
    // nothing more, keep what they recorded (a load stays marked unfinished), record the
    // team tried last without an account and throw TftPlannerAccountChanged. Earlier:
    // the record holds each account's teams apart, and only the account's own teams (and
    // those recorded before the record knew accounts) are ever deleted. A client that
    // names no account, or none with a puuid, gets no team (TftPlannerRecordError
    // noAccount); a client that cannot be reached fails as the read does (connectionFailed).
    // Once the account is read, a lost connection (connectionFailed: refused, or timed out,
    // so the request may still land) on any further request, an optional one (the set's
    // selection, the deletion of a team's champions, the rename, the deletions, the last
    // save and lastView) included, ends the write at once: nothing more is sent, no fallback
    // and no clean-up, what it recorded stays recorded (a load stays marked unfinished on
    // its account, marked again when the connection is lost after its end was recorded),
    // and it throws TftPlannerClientLost naming the account. A refusal (an HTTP status) of
    // an optional request is passed over as before.
    //
    // Writes one composition as the application's single-write team of the set: a new team,
    // recorded before it is made, filled and named (an empty name: none); the previous
    // single-write team of the record is deleted only once the new one took its champions,
    // so a refusal leaves it as it was (the new team goes again). Never writes into another
    // team. requestFailed(400) for an empty set id or no usable character id, before any
    // request; TftPlannerRecordError, before any team request, when the team cannot be
    // recorded.
    // `recordKeptAside`, when given, is set to where a damaged record was kept aside. The
    // id prefix changes no request.
    void saveTftPlannerTeam(std::string_view setId, std::string_view idPrefix,
                            const std::vector<std::string>& characterIds, std::string_view name = {},
                            std::optional<std::filesystem::path>* recordKeptAside = nullptr,
                            std::string* writtenAccount = nullptr) const;
    // Replaces the application's teams of the set (the account's in the record: the last
    // load's and the single-write team, and those recorded without an account) by the given
    // teams (those with champions); the user's teams stay. The new teams are recorded in one
    // write before the first team request, with the load marked unfinished until it ends;
    // then created; the earlier ones are deleted only after one of them was created and
    // filled, and each team leaves the record once the client confirmed it gone (for the
    // account's teams a 404 counts; a team recorded without an account leaves only on a
    // deletion that succeeded, as a 404 may come from another account's planner). Returns
    // the teams created and filled, in order (a failed rename still counts).
    // requestFailed(400) when nothing is to be written, TftPlannerRecordError when the
    // teams cannot be recorded (no team request then), requestFailed(500) when no team
    // could be created and filled (then the set keeps the teams it had; the run's own empty
    // teams are deleted again), TftPlannerClientLost when the client was lost during the
    // load (see above). `recordKeptAside` as for saveTftPlannerTeam.
    std::vector<TftPlannerTeam> replaceTftPlannerTeams(std::string_view setId, const std::vector<TftPlannerTeam>& teams,
                                                       std::optional<std::filesystem::path>* recordKeptAside = nullptr,
                                                       std::string* writtenAccount = nullptr) const;

    // The team-id memory: "VedaZiv/tft-planner-team-ids.json" in the caches folder, one
    // set id to team id member per set; it names the set's single-write team. File errors
    // are never reported: reading then yields nothing and writing leaves the file as it was.
    std::optional<std::filesystem::path> tftPlannerTeamIdsFile() const;
    std::optional<std::string> rememberedTftPlannerTeamId(std::string_view setId) const;
    void rememberTftPlannerTeamId(std::string_view setId, std::string_view teamId) const;
    void forgetTftPlannerTeamId(std::string_view setId) const;

    // The record of the application's planner teams in the data folder.
    TftPlannerRecord tftPlannerRecord() const;
    // The account's recorded teams of the set. A team that only the memory names (written
    // by an earlier version) is not among them: it may be the user's.
    TftPlannerRecordEntry recordedTftPlannerTeams(const TftPlannerAccount& account, std::string_view setId) const;

    // "$XDG_CACHE_HOME", else "~/.cache"; nothing when neither is known.
    static std::optional<std::filesystem::path> defaultCachesFolder();

private:
    void selectTftPlannerSet(std::string_view setId) const;
    void replaceTftPlannerChampions(std::string_view setId, std::string_view teamId,
                                    const std::vector<std::string>& characterIds) const;
    void importTftPlannerTeam(std::string_view setId, std::string_view teamId,
                              const std::vector<std::string>& characterIds) const;
    void renameTftPlannerTeam(std::string_view setId, std::string_view teamId, std::string_view name) const;
    // True when the team is gone (deleted: `deleted` set, or the client answers 404).
    bool deleteTftPlannerTeam(std::string_view setId, std::string_view teamId, bool& deleted) const;
    // The champion write with the import as its fallback (not after a lost connection);
    // false when both answer 404 (the client no longer has the team).
    bool writeTftPlannerTeam(std::string_view setId, std::string_view teamId,
                             const std::vector<std::string>& characterIds) const;
    void rememberTftPlannerSingleTeam(std::string_view setId, const std::optional<std::string>& teamId) const;
    // The puuid of the account the client is signed in to, read now. TftPlannerRecordError
    // without a data folder (before any request) or when the client names no account; the
    // read's other failures as they are.
    std::string tftPlannerAccount(std::string_view setId) const;
    // The puuid the client names now, none when it names no account (signed out). The read
    // takes one request time-out in all, however many of fetchCurrentSummoner's requests
    // it needs: a client that never answers fails as connectionFailed within one.
    std::optional<std::string> signedInTftPlannerAccount() const;
    // fetchCurrentSummoner, its requests sent only before `deadline` and each waiting no
    // longer than until then; past it a step fails as connectionFailed.
    LCUSummoner fetchCurrentSummonerBefore(std::chrono::steady_clock::time_point deadline) const;
    // The write that began on `account` finds another one signed in (or none) after the
    // team `uncertain` was tried: that team, which may stand in either account's planner,
    // is recorded without an account (it leaves the record on a deletion that succeeds),
    // and the write ends with TftPlannerAccountChanged.
    [[noreturn]] void endTftPlannerWriteAtAccountChange(const std::string& account, std::string_view setId,
                                                        const std::optional<std::string>& uncertain) const;
    // Adds the ids to the account's load teams of the set before they are made, marking a
    // load unfinished when `load`; the entry as it was. TftPlannerRecordError when the
    // record cannot be written.
    TftPlannerRecordEntry recordTftPlannerTeamsBeforeMaking(const std::string& account, std::string_view setId,
                                                            const std::vector<std::string>& teamIds, bool load,
                                                            std::optional<std::filesystem::path>* recordKeptAside) const;
    // Takes the teams the client confirmed gone out of the account's record, with the teams
    // `first` names first among the load teams, and ends an unfinished load when
    // `loadEnded`; a failure is logged (they go at the next load).
    void forgetGoneTftPlannerTeams(const TftPlannerAccount& account, std::string_view setId,
                                   const std::vector<std::string>& gone, const std::vector<std::string>& first = {},
                                   bool loadEnded = false) const;
    // Deletes the teams of the set recorded without an account (only `single`: the
    // single-write team); those whose deletion succeeded leave the record. The number deleted.
    // A load's end (not `single`) also ends a load marked unfinished without an account.
    std::size_t deleteTftPlannerTeamsWithoutAccount(std::string_view setId, bool single) const;

    // The single write's requests once its new team is recorded, and the load's (`endRecorded`
    // is set once the load's end is recorded). A lost connection comes out as connectionFailed.
    void writeTftPlannerSingleTeam(const std::string& account, const std::string& setId, const std::string& created,
                                   const std::vector<std::string>& characterIds, std::string_view name) const;
    std::vector<TftPlannerTeam> writeTftPlannerLoad(const std::string& account, const std::string& setId,
                                                    const std::vector<const TftPlannerTeam*>& kept,
                                                    const std::vector<std::string>& ids,
                                                    const TftPlannerRecordEntry& replaced, bool& endRecorded) const;
    // The connection was lost in the middle of a write on `account`: logged, a load's mark
    // set again when `markLoadAgain`, and the write ends with TftPlannerClientLost.
    [[noreturn]] void endTftPlannerWriteAtLostClient(const std::string& account, std::string_view setId,
                                                     bool markLoadAgain) const;

    // Deletes the first deletable page not named `keep`; requestFailed(409) when none.
    void freeRunePageSlot(std::string_view keep) const;
    // Makes the last page of that name current; failures are only logged.
    void activateRunePage(std::string_view name) const;

    template <class Removes>
    void replaceCollectionSets(const std::vector<ItemSet>& sets, Removes&& removes) const;

    // Sends once and validates; returns the answer's bytes.
    std::string perform(const http::Request& request) const;
    std::optional<std::string> tryRaw(std::string_view path, std::string_view method) const;

    LCUCredentials credentials_;
    std::shared_ptr<const http::Session> session_;
    CancelToken cancel_;
    std::chrono::milliseconds requestTimeout_{requestTimeout};
    std::optional<std::filesystem::path> cachesFolder_;
    std::optional<std::filesystem::path> dataFolder_;
};

} // namespace vedaziv
