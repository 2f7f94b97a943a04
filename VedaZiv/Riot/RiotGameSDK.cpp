/*
 * Carries each application request to the League client, the running game, the static-data
 * services or the backend's Riot proxy, and hands back the collaborator's result. League client
 * calls go through onLeagueClient, which tries the discovered candidates in turn; web calls start
 * at makeProxyClient, which checks token and platform before a client exists. The constructor
 * builds the long-lived collaborators from one configuration, and the operations afterwards only
 * read it. A process-wide instance is created lazily under a lock, so configureShared has an
 * effect only before the first call of shared(). Icon links and champion lookups use what the
 * asset manager has loaded, so loadDataDragonSnapshot or initializeStaticData comes first.
 */
#include "VedaZiv/Riot/RiotGameSDK.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Riot/RiotMatchHistoryLoader.h"
#include "VedaZiv/Riot/RiotProfileEnricher.h"
#include "VedaZiv/Riot/RiotRegion.h"
#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"

namespace vedaziv {

namespace {

// The application's own caches folder: "<user caches>/quillmore/Lumarok".
std::filesystem::path systemCachesFolder()
{
    // Without a caches folder the temporary folder takes its place, so the static data still has
    // somewhere to go, though the system may clear it.
    const auto userCaches = LCUClient::defaultCachesFolder().value_or(std::filesystem::temp_directory_path());
    return userCaches / "quillmore" / "Lumarok";
}

// The application's own data folder: "<user data>/quillmore/Lumarok"; none when neither
// "$XDG_DATA_HOME" nor the home folder is known.
std::optional<std::filesystem::path> systemDataFolder()
{
    // Only an absolute path counts, so an empty or relative value is treated like an unset one.
    // With XDG_DATA_HOME="data" and HOME="/home/player" the result is
    // "/home/player/.local/share/quillmore/Lumarok".
    std::filesystem::path userData;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        userData = data;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        userData = std::filesystem::path(home) / ".local" / "share";
    else
        return std::nullopt;
    return userData / "quillmore" / "Lumarok";
}

// The item-set file follows the client's change; a failure there changes nothing for the
// caller, whose sets the client already has.
template <class Write>
void followInItemSetFile(Write&& write)
{
    // Catches everything, not just std::exception: an error leaving here would tell the caller
    // that the whole operation failed although the client has already taken the sets.
    try {
        write();
    } catch (...) {
    }
}

} // namespace

RiotGameSDK::Configuration RiotGameSDK::Configuration::system()
{
    // Fields not assigned below keep their defaults: plannerCachesFolder stays the user's caches
    // folder itself, not the application's subfolder that cachesFolder gets. The sessions stay
    // null and the web base URLs empty, which the constructor and the collaborators take as "use
    // your own".
    Configuration configuration;
    configuration.discovery = LCUDiscoveryEnvironment::system();
    // Derived from the discovery set on the line above, so the two must stay in this order;
    // otherwise the item-set files would follow a default discovery.
    configuration.itemSetFiles = LCUItemSetFiles::of(configuration.discovery);
    configuration.cachesFolder = systemCachesFolder();
    configuration.plannerDataFolder = systemDataFolder();
    return configuration;
}

RiotGameSDK::RiotGameSDK(Configuration configuration) : configuration_(std::move(configuration))
{
    // Filled in before the web clients are built, so that the asset manager, the Meraki client and
    // every later ability catalog and proxy client are given the same session. The two League-side
    // sessions may stay null, because their clients make their own.
    if (!configuration_.webSession)
        configuration_.webSession = std::make_shared<http::Session>();
    liveClient_ = std::make_shared<LiveClientClient>(configuration_.liveClientSession, configuration_.liveClientBaseURL);
    assetManager_ = std::make_shared<RiotAssetManager>(configuration_.cachesFolder, configuration_.webSession,
                                                       configuration_.dataDragonBaseURL, configuration_.imageCheck);
    merakiClient_ = std::make_shared<MerakiChampionDataClient>(configuration_.cachesFolder, configuration_.webSession,
                                                               configuration_.merakiBaseURL);
}

RiotGameSDK::~RiotGameSDK() = default;

namespace {

// The mutex guards both other fields. The instance goes from null to set once and never back, and
// the configuration matters only until then.
struct SharedInstance {
    std::mutex mutex;
    std::optional<RiotGameSDK::Configuration> configuration;
    RiotGameSDK* instance = nullptr;
};

SharedInstance& sharedInstance()
{
    // Allocated once and never deleted, so the mutex stays usable for threads that still call
    // shared() while static objects are being destroyed. The language makes the initialisation of
    // a local static thread-safe.
    static SharedInstance* const shared = new SharedInstance();
    return *shared;
}

} // namespace

RiotGameSDK& RiotGameSDK::shared()
{
    auto& shared = sharedInstance();
    // Held through the construction as well: a second thread arriving meanwhile waits and then
    // gets the same instance instead of building another.
    std::lock_guard lock(shared.mutex);
    // Never destroyed: callers on other threads may still use it while the process ends.
    if (!shared.instance)
        shared.instance = new RiotGameSDK(shared.configuration ? std::move(*shared.configuration) : Configuration::system());
    return *shared.instance;
}

bool RiotGameSDK::configureShared(Configuration configuration)
{
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    // Tested under the same lock that shared() holds while creating, so a configuration is either
    // in place before the creation or refused; it cannot arrive halfway.
    if (shared.instance)
        return false;
    // A second call before the first use replaces the earlier configuration; the last one given
    // wins.
    shared.configuration = std::move(configuration);
    return true;
}

// --- League client ---

LCUConnectionOptions RiotGameSDK::connectionOptions(const CancelToken& cancel) const
{
    // Serves the full connection of connectAndLoadProfile. The single operations do not need it,
    // because onLeagueClient passes the same discovery, session and token to its clients directly.
    LCUConnectionOptions options;
    options.environment = configuration_.discovery;
    options.session = configuration_.lcuSession;
    options.cancel = cancel;
    return options;
}

namespace {

// The candidate did not answer at all: nothing reached its League client, or its
// password is out of date (a lockfile left behind by an earlier run).
bool candidateDidNotAnswer(const RiotError& error)
{
    if (error.kind() == RiotError::Kind::connectionFailed)
        return true;
    // Any other kind of error ends the search, since it does not show that the candidate is a dead
    // one.
    if (error.kind() != RiotError::Kind::requestFailed)
        return false;
    // 401 and 403 are the HTTP answers to a refused password. A status such as 404 comes from a
    // client that accepted the password, so it is the operation's real result and must not send
    // the request on to another candidate.
    return error.statusCode() == -1 || error.statusCode() == 401 || error.statusCode() == 403;
}

} // namespace

// The return type is deduced from the body, so this definition has to stand above every method of
// this file that calls it.
template <class Operation>
auto RiotGameSDK::onLeagueClient(const CancelToken& cancel, Operation&& operation) const
{
    const auto candidates = LCULockfileParser::allCandidates(configuration_.discovery);
    if (candidates.empty())
        throw RiotError::lcuNotRunning();
    // Needs no end condition, because the last candidate either returns or throws. With two
    // candidates, a 401 from index 0 moves on to index 1; there 1 + 1 == 2, so any RiotError is
    // rethrown. A 404 from index 0 is rethrown at once and index 1 is never asked.
    for (std::size_t index = 0;; ++index) {
        const LCUClient client(candidates[index], configuration_.lcuSession, cancel,
                               configuration_.plannerCachesFolder, configuration_.plannerDataFolder);
        try {
            // The operation can run once per candidate, so it is called as it is and not
            // forwarded, and the lambdas given here must bear being run again. Returning the call
            // directly also works for operations that return void.
            return operation(client);
        } catch (const RiotError& error) {
            // Only RiotError is weighed here; an exception of another type leaves the loop at once
            // without trying the next candidate. The bare throw keeps the original exception
            // object.
            if (index + 1 == candidates.size() || !candidateDidNotAnswer(error))
                throw;
        }
    }
}

std::vector<RunePage> RiotGameSDK::fetchRunePages(const CancelToken& cancel) const
{
    return onLeagueClient(cancel,
                          [](const LCUClient& client) { return client.get<std::vector<RunePage>>("lol-perks/v1/pages"); });
}

void RiotGameSDK::createRunePage(const RunePage& page, const CancelToken& cancel) const
{
    onLeagueClient(cancel, [&](const LCUClient& client) { return client.post("lol-perks/v1/pages", page); });
}

void RiotGameSDK::applyRunePage(const RunePage& page, const CancelToken& cancel) const
{
    onLeagueClient(cancel, [&](const LCUClient& client) { return client.applyRunePage(page); });
}

std::vector<LCUMatchHistoryGame> RiotGameSDK::fetchLCUMatchHistory(const std::optional<std::string>& puuid,
                                                                   const CancelToken& cancel) const
{
    const auto response = onLeagueClient(cancel, [&](const LCUClient& client) {
        return puuid && !puuid->empty() ? client.fetchMatchHistory(*puuid) : client.fetchCurrentMatchHistory();
    });
    // The list sits two levels deep and either level may be absent; both cases count as a player
    // without games, not as an error.
    if (!response.games || !response.games->games)
        return {};
    return *response.games->games;
}

LCUMatchHistoryGame RiotGameSDK::fetchLCUMatchGame(std::int64_t gameId, const CancelToken& cancel) const
{
    return onLeagueClient(cancel, [&](const LCUClient& client) { return client.fetchMatchHistoryGame(gameId); });
}

GameflowSession RiotGameSDK::fetchGameflowSession(const CancelToken& cancel) const
{
    return onLeagueClient(cancel, [&](const LCUClient& client) { return client.fetchGameflowSession(); });
}

LCURankedStats RiotGameSDK::fetchRankedStats(const std::string& puuid, const CancelToken& cancel) const
{
    return onLeagueClient(cancel, [&](const LCUClient& client) { return client.fetchRankedStats(puuid); });
}

std::string RiotGameSDK::fetchGameflowPhase(const CancelToken& cancel) const
{
    return onLeagueClient(cancel, [&](const LCUClient& client) { return client.fetchGameflowPhase(); });
}

ChampSelectSession RiotGameSDK::fetchChampSelectSession(const CancelToken& cancel) const
{
    return onLeagueClient(cancel, [&](const LCUClient& client) { return client.fetchChampSelectSession(); });
}

void RiotGameSDK::applyItemSets(const std::vector<ItemSet>& sets, std::int64_t championId, const std::string& uidPrefix,
                                const CancelToken& cancel) const
{
    // Throws when no client takes the sets, which skips the file step below and keeps the file
    // from holding sets the client does not have.
    onLeagueClient(cancel,
                   [&](const LCUClient& client) { return client.replaceItemSets(sets, championId, uidPrefix); });
    // The cancel token is not passed on: once the client has the sets, a late cancellation no
    // longer keeps the file from following.
    followInItemSetFile(
        [&] { LCUItemSetWriter::replaceItemSets(sets, championId, uidPrefix, configuration_.itemSetFiles); });
}

void RiotGameSDK::replaceAllAppItemSets(const std::vector<ItemSet>& sets, const std::string& uidPrefix,
                                        const CancelToken& cancel) const
{
    // Same order as in applyItemSets: the client first, and the file only if that did not throw.
    onLeagueClient(cancel, [&](const LCUClient& client) { return client.replaceAllAppItemSets(sets, uidPrefix); });
    followInItemSetFile([&] { LCUItemSetWriter::replaceAllAppItemSets(sets, uidPrefix, configuration_.itemSetFiles); });
}

void RiotGameSDK::saveTftPlannerTeam(const std::string& setId, const std::vector<std::string>& championCharacterIds,
                                     const std::string& idPrefix, const CancelToken& cancel, const std::string& name,
                                     std::optional<std::filesystem::path>* recordKeptAside,
                                     std::string* writtenAccount) const
{
    onLeagueClient(cancel, [&](const LCUClient& client) {
        return client.saveTftPlannerTeam(setId, idPrefix, championCharacterIds, name, recordKeptAside, writtenAccount);
    });
}

TftPlannerRecordEntry RiotGameSDK::tftPlannerRecordEntry(const std::string& account, const std::string& setId) const
{
    // Opened on the same folder that onLeagueClient gives its clients, so it reads the record
    // those clients work with. Changing the folder in one place only would separate the two.
    const TftPlannerRecord record(configuration_.plannerDataFolder);
    auto entry = record.entry(account, setId);
    // Set by a separate query, since the flag also covers unfinished loads that belong to no
    // account.
    entry.loadUnfinished = record.loadUnfinished(account, setId);
    return entry;
}

std::vector<LCUClient::TftPlannerTeam> RiotGameSDK::replaceTftPlannerTeams(
    const std::string& setId, const std::vector<LCUClient::TftPlannerTeam>& teams, const CancelToken& cancel,
    std::optional<std::filesystem::path>* recordKeptAside, std::string* writtenAccount) const
{
    return onLeagueClient(cancel, [&](const LCUClient& client) {
        return client.replaceTftPlannerTeams(setId, teams, recordKeptAside, writtenAccount);
    });
}

// --- Live Client ---

LiveClientGameSnapshot RiotGameSDK::fetchLiveGameData(const CancelToken& cancel) const
{
    return LiveClientSessionLoader::load(*liveClient_, cancel);
}

bool RiotGameSDK::isLiveClientAvailable(const CancelToken& cancel) const
{
    // The answer itself is dropped; only its arrival counts. Every exception becomes false,
    // including a cancellation, so after a cancel false does not prove that no game is running.
    try {
        liveClient_->fetchAllGameData(cancel);
        return true;
    } catch (...) {
        return false;
    }
}

// --- Static game data ---

RiotDataDragonSnapshot RiotGameSDK::loadDataDragonSnapshot(const CancelToken& cancel) const
{
    // Must come before the snapshot is read, as currentSnapshot only reports what is already
    // loaded.
    assetManager_->initialize(cancel);
    auto snapshot = assetManager_->currentSnapshot();
    // Initialising can return normally and still leave no data, so the absence is turned into an
    // error here.
    if (!snapshot)
        throw RiotError::itemDataNotLoaded();
    return std::move(*snapshot);
}

void RiotGameSDK::initializeStaticData(const CancelToken& cancel) const
{
    // Called for its effect alone. The snapshot is dropped, but its errors still reach the caller,
    // itemDataNotLoaded included.
    loadDataDragonSnapshot(cancel);
}

std::string RiotGameSDK::dataDragonVersion() const
{
    return assetManager_->version();
}

ItemGoldLookup RiotGameSDK::itemGoldLookup() const
{
    return assetManager_->itemLookup();
}

std::optional<std::string> RiotGameSDK::profileIconURL(std::int64_t iconId) const
{
    return RiotDataDragonURLBuilder::profileIconURL(assetManager_->version(), iconId);
}

std::optional<std::string> RiotGameSDK::championIconURL(std::optional<std::int64_t> championId,
                                                        const std::optional<std::string>& championName) const
{
    // An absent name is passed as an empty string, so the id alone can still find the champion.
    // Without a key there is no link, because Data Dragon's square icons are filed under the key
    // and not the id.
    const auto key = assetManager_->championIndex().championKey(championId, championName.value_or(std::string()));
    if (!key)
        return std::nullopt;
    return RiotDataDragonURLBuilder::championSquareURL(assetManager_->version(), *key);
}

std::optional<std::string> RiotGameSDK::itemIconURL(std::int64_t itemId) const
{
    return RiotDataDragonURLBuilder::itemIconURL(assetManager_->version(), itemId);
}

std::optional<std::vector<double>> RiotGameSDK::ultimateCooldowns(const std::string& championKey,
                                                                  const CancelToken& cancel) const
{
    return merakiClient_->ultimateCooldowns(championKey, cancel);
}

std::shared_ptr<ChampionAbilityCatalog> RiotGameSDK::makeAbilityCatalog(const std::string& version,
                                                                        const std::vector<std::int64_t>& championIds,
                                                                        const CancelToken& cancel) const
{
    auto catalog = std::make_shared<ChampionAbilityCatalog>(merakiClient_, configuration_.webSession,
                                                            configuration_.dataDragonBaseURL);
    // Loaded even when no champions are given; such a catalog holds spell cooldowns only.
    catalog->loadSummonerSpellCooldowns(version, cancel);
    if (!championIds.empty()) {
        // Meraki names champions by their key: the ids go through the loaded champion
        // index; an id it does not know has no cooldowns to look up.
        const auto index = assetManager_->championIndex();
        // Keyed by id, so a champion listed twice is looked up once. If the index knows 103 but
        // not 999999, the ids 103, 103, 999999 leave a single entry, for 103.
        std::map<std::int64_t, std::string> keysById;
        for (const auto id : championIds)
            if (const auto it = index.keysByID.find(id); it != index.keysByID.end())
                keysById.emplace(id, it->second);
        catalog->preloadUltimateCooldowns(keysById, cancel);
    }
    return catalog;
}

// --- Profile and Riot data ---

LumarokRiotProxyClient RiotGameSDK::makeProxyClient(const std::string& accessToken,
                                                    const std::string& platformId) const
{
    if (accessToken.empty())
        throw RiotError::unauthorized();
    // The normalised form only decides whether the id is valid; the proxy client and the error
    // both receive the id as the caller wrote it.
    if (!RiotRegion::normalizedPlatformId(platformId))
        throw RiotError::invalidURL(platformId);
    // Settled on each call, so an empty setting asks LumarokWebConfiguration every time and not
    // once at construction.
    const std::string baseURL =
        configuration_.backendBaseURL.empty() ? LumarokWebConfiguration::baseURL() : configuration_.backendBaseURL;
    return LumarokRiotProxyClient(LumarokHTTPTransport(configuration_.webSession, accessToken, baseURL), platformId);
}

std::optional<RiotSummonerProfileSnapshot> RiotGameSDK::loadProfileSnapshot(const std::optional<std::string>& accessToken,
                                                                            const LCUConnectionResult& connection,
                                                                            const CancelToken& cancel) const
{
    const auto platform = RiotRegion::normalizedPlatformId(connection.platformId);
    const std::string puuid = connection.summoner.puuid.value_or(std::string());
    std::optional<RiotEnrichedSummoner> enrichment;
    // Enrichment is optional: if the token, the PUUID or a known platform is missing, the step is
    // skipped without an error and the profile is made from the connection alone.
    if (accessToken && !accessToken->empty() && !puuid.empty() && platform) {
        // Declared outside the try block so that it outlives it; an empty value afterwards means
        // that no client could be built.
        std::optional<LumarokRiotProxyClient> client;
        try {
            client.emplace(makeProxyClient(*accessToken, *platform));
        } catch (const RiotError&) {
            // Without a client the profile is the League client's alone.
        }
        if (client)
            enrichment = RiotProfileEnricher::enrich(*client, puuid, connection.summoner.summonerId, cancel);
    }
    return RiotSummonerProfileSnapshot::make(connection, enrichment, platform);
}

RiotGameSDK::ProfileResult RiotGameSDK::connectAndLoadProfile(const std::optional<std::string>& accessToken,
                                                              const CancelToken& cancel) const
{
    // Uses the full connection service instead of onLeagueClient, because the profile is built
    // from the summoner and platform that a connection result carries.
    const auto outcome = LCUConnectionService::resolveConnection(connectionOptions(cancel));
    if (!outcome.hasValue())
        return outcome.error();
    auto snapshot = loadProfileSnapshot(accessToken, outcome.value(), cancel);
    // An empty snapshot means a connection without a PUUID. It is handed back as a stored
    // exception, so the caller finds both failures in the same alternative of the variant.
    if (!snapshot)
        return std::make_exception_ptr(RiotError::notFound());
    return std::move(*snapshot);
}

std::vector<Match> RiotGameSDK::fetchRecentMatches(const std::string& accessToken, const std::string& puuid,
                                                   const std::string& platformId, std::int64_t count,
                                                   const CancelToken& cancel) const
{
    // Built before anything is sent, so an empty token or an unknown platform throws without
    // costing a request.
    const auto client = makeProxyClient(accessToken, platformId);
    return RiotMatchHistoryLoader::loadRecentMatches(client, puuid, count, cancel);
}

Match RiotGameSDK::fetchMatch(const std::string& accessToken, const std::string& matchId,
                              const std::optional<std::string>& platformHint, const std::optional<std::string>& puuid,
                              const std::optional<std::string>& clusterHint, const CancelToken& cancel) const
{
    // Lets the loader make a client for whichever platform it wants to ask while it looks for the
    // match. Each one passes the checks of makeProxyClient, so a platform that names nothing
    // throws there.
    const auto makeClient = [this](const std::string& token,
                                   const std::string& platform) -> std::unique_ptr<RiotRESTClientProtocol> {
        return std::make_unique<LumarokRiotProxyClient>(makeProxyClient(token, platform));
    };
    const auto location = RiotMatchHistoryLoader::resolveMatchLocation(matchId, platformHint, puuid, clusterHint,
                                                                       accessToken, makeClient, cancel);
    // Asks the platform and id that were resolved, not the hints: the hint may be absent, and a
    // bare game number is not yet a full match id.
    return makeProxyClient(accessToken, location.platformId).fetchMatch(location.matchId, cancel);
}

MatchTimeline RiotGameSDK::fetchMatchTimeline(const std::string& accessToken, const std::string& matchId,
                                              const std::string& platformId, const CancelToken& cancel) const
{
    // Unlike fetchMatch, nothing is located here: the match id and platform go out as given, so
    // the caller must already know both, for instance from a match it has fetched.
    return makeProxyClient(accessToken, platformId).fetchMatchTimeline(matchId, cancel);
}

std::vector<ChampionMastery> RiotGameSDK::fetchChampionMasteries(const std::string& accessToken,
                                                                 const std::string& puuid,
                                                                 const std::string& platformId,
                                                                 const CancelToken& cancel) const
{
    return makeProxyClient(accessToken, platformId).fetchChampionMasteries(puuid, cancel);
}

Account RiotGameSDK::fetchAccountByRiotId(const std::string& accessToken, const std::string& gameName,
                                          const std::string& tagLine, const std::string& platformId,
                                          const CancelToken& cancel) const
{
    // The two halves of a Riot ID are passed separately and without the "#": "Name#TAG" arrives as
    // "Name" and "TAG".
    return makeProxyClient(accessToken, platformId).fetchAccountByRiotId(gameName, tagLine, cancel);
}

} // namespace vedaziv
