/*
 * Checks how the service finds a running League client and what it gathers from it. Credentials
 * come from lockfiles that the tests write below a temporary home folder; the service reads them
 * there and connects to a fake client, whose recorded requests show which steps ran and in what
 * order. The constructor registers only the summoner's answer, so the other parts are missing
 * until a test adds them. A lockfile names the port and password of one server and must be written
 * again whenever the server restarts or another takes its place.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUConnectionService.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using testsupport::FakeLeagueClient;

namespace {

const std::string kSummonerPath = "/lol-summoner/v1/current-summoner";
const std::string kRegionPath = "/riotclient/region-locale";
const std::string kLoginPath = "/lol-login/v1/session";
const std::string kConfigPath = "/lol-platform-config/v1/initial-configuration";
const std::string kGameflowPath = "/lol-gameflow/v1/session";
const std::string kPhasePath = "/lol-gameflow/v1/gameflow-phase";
const std::string kProfilePath = "/lol-summoner/v1/current-summoner/summoner-profile";
const std::string kCurrentRankedPath = "/lol-ranked/v1/current-ranked-stats";

class ConnectionService : public testing::Test {
protected:
    ConnectionService()
    {
        // A test that wants another summoner answer registers this path again.
        fake.onGet(kSummonerPath, FakeLeagueClient::fixture("current-summoner.json"));
    }

    // A lockfile at one of the fixed places below the test's home folder.
    void writeLockfile(const FakeLeagueClient& client, const std::string& place = "Riot Games/League of Legends") const
    {
        // The fake writes its own current port and password, so this has to be called again after
        // a restart.
        client.writeLockfile(home() / "Library/Application Support" / place / "lockfile");
    }
    // For lockfiles the fake would not write itself, such as one with a closed port or an outdated
    // password.
    void writeLockfileText(const std::string& text, const std::string& place) const
    {
        // The path starts at the temporary folder, so "home" here must match `home()`.
        folder.write(std::filesystem::path("home/Library/Application Support") / place / "lockfile", text);
    }
    std::filesystem::path home() const { return folder.path() / "home"; }

    // Points every place the service searches into the temporary folder and gives it a fake
    // process list with nothing added, so a League client running on the developer's machine does
    // not get into the test.
    LCUConnectionOptions options() const
    {
        LCUConnectionOptions options;
        options.environment.homeFolder = home();
        options.environment.applicationsFolder = folder.path() / "Applications";
        options.environment.compatibilityPrefixes = {};
        options.environment.processes = std::make_shared<testsupport::FakeProcessList>();
        // Without this session the service would not accept the fake's certificate.
        options.session = fake.session();
        return options;
    }

    LCUConnectionResult connect() const
    {
        const auto outcome = LCUConnectionService::connect(options());
        if (!outcome.hasValue()) {
            // ASSERT macros work only in functions that return void. The failure is recorded here
            // instead, and an empty result lets the caller's checks go on.
            ADD_FAILURE() << "no connection: " << (outcome.riotError() ? outcome.riotError()->errorDescription() : "?");
            return {};
        }
        return outcome.value();
    }

    // Gives the RiotError of a failed attempt, or nothing when it failed for another reason. It
    // asks `resolveConnection`, not `connect`.
    std::optional<RiotError> failure() const
    {
        const auto outcome = LCUConnectionService::resolveConnection(options());
        EXPECT_FALSE(outcome.hasValue());
        return outcome.riotError();
    }

    testsupport::TemporaryFolder folder;
    FakeLeagueClient fake;
};

} // namespace

TEST_F(ConnectionService, GathersEverythingWithOneConnection)
{
    writeLockfile(fake);
    fake.onGet(kRegionPath, FakeLeagueClient::fixture("region-locale.json"));
    fake.onGet(kPhasePath, FakeLeagueClient::json("\"Lobby\""));
    fake.onGet(kProfilePath, FakeLeagueClient::fixture("summoner-profile.json"));
    fake.onGet(kCurrentRankedPath, FakeLeagueClient::fixture("ranked-stats.json"));

    const auto result = connect();
    EXPECT_EQ(result.credentials, fake.credentials());
    EXPECT_EQ(result.summoner.gameName, "Nachtfalke");
    // The region "EUW" is turned into the platform id in lower case. Since that settles the
    // platform, the login, configuration and gameflow endpoints are missing from the request list
    // below.
    EXPECT_EQ(result.platformId, "euw1");
    EXPECT_EQ(result.gameflowPhase, "Lobby");
    ASSERT_TRUE(result.profileSettings);
    EXPECT_EQ(result.profileSettings->backgroundSkinId, 103015);
    ASSERT_TRUE(result.rankedStats);
    EXPECT_EQ(result.rankedStats->soloQueue()->tier, "PLATINUM");
    // A ranked solo queue needs no second ranked request.
    EXPECT_EQ(fake.requestedPaths(),
              (std::vector<std::string>{kSummonerPath, kRegionPath, kPhasePath, kProfilePath, kCurrentRankedPath}));
    for (const auto& request : fake.requests())
        EXPECT_TRUE(request.authorized);
}

TEST_F(ConnectionService, OptionalPartsMayFail)
{
    // Nothing but the summoner has a route, so each other part gets a 404. The connection must
    // still succeed with those parts left empty.
    writeLockfile(fake);
    const auto result = connect();
    EXPECT_FALSE(result.platformId);
    EXPECT_FALSE(result.gameflowPhase);
    EXPECT_FALSE(result.profileSettings);
    EXPECT_FALSE(result.rankedStats);
    EXPECT_EQ(result.summoner.puuid, "5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d");
}

TEST_F(ConnectionService, TriesCandidatesInOrder)
{
    // The first place holds a well-formed lockfile whose port nobody listens on. Finding a
    // lockfile is therefore not enough: the service has to try it and move on to the next place.
    writeLockfileText("LeagueClient:1:" + std::to_string(testsupport::closedLoopbackPort()) + ":pw:https",
                      "Riot Games/League of Legends");
    writeLockfile(fake, "League of Legends");
    EXPECT_EQ(connect().credentials, fake.credentials());
}

TEST_F(ConnectionService, FailuresOfTheLastCandidate)
{
    // No lockfile has been written yet, which is a kind of its own and not a failed connection.
    EXPECT_EQ(failure()->kind(), RiotError::Kind::lcuNotRunning);

    writeLockfileText("LeagueClient:1:" + std::to_string(testsupport::closedLoopbackPort()) + ":pw:https",
                      "Riot Games/League of Legends");
    writeLockfileText("LeagueClient:1:" + std::to_string(testsupport::closedLoopbackPort()) + ":pw:https",
                      "League of Legends");
    EXPECT_EQ(failure()->kind(), RiotError::Kind::connectionFailed);

    // A stale lockfile: the client has restarted with another password.
    writeLockfileText("LeagueClient:1:" + std::to_string(fake.port()) + ":stale:https", "League of Legends");
    // The first place still names a closed port and the second now leads to the running fake with
    // a wrong password. The 401 of the last candidate is reported, not the refused connection
    // before it.
    const auto stale = failure();
    EXPECT_EQ(stale->kind(), RiotError::Kind::requestFailed);
    EXPECT_EQ(stale->statusCode(), 401);
}

TEST_F(ConnectionService, ARestartedClientIsFoundByTheNextCall)
{
    writeLockfile(fake);
    const auto first = connect().credentials;
    // The new password contains a colon, the separator of the lockfile's fields. The check of the
    // password at the end shows that it is read back whole.
    fake.restart("new:password");
    // On an unchanged port the old lockfile would still reach the fake, and the next line would
    // see a rejected password instead of a refused connection.
    ASSERT_NE(fake.port(), first.port);
    // The lockfile on disk still names the old port. Nothing from the successful call before may
    // hide that.
    EXPECT_EQ(failure()->kind(), RiotError::Kind::connectionFailed);
    writeLockfile(fake);
    const auto second = connect().credentials;
    EXPECT_EQ(second, fake.credentials());
    EXPECT_EQ(second.password, "new:password");
}

TEST_F(ConnectionService, CancellationEndsTheAttempt)
{
    writeLockfile(fake);
    auto cancelled = options();
    cancelled.cancel = CancelToken::make();
    // The token fires before the attempt starts, although the lockfile and the fake are in order.
    cancelled.cancel.cancel();
    const auto outcome = LCUConnectionService::connect(cancelled);
    ASSERT_FALSE(outcome.hasValue());
    // A cancellation is not a RiotError, so this is empty although the attempt failed. Asking for
    // the value throws the transport error itself.
    EXPECT_FALSE(outcome.riotError());
    EXPECT_THROW(outcome.value(), http::TransportError);
}

TEST_F(ConnectionService, PlatformResolutionOrder)
{
    using Reply = FakeLeagueClient::Reply;
    struct Case {
        const char* name;
        std::optional<Reply> region, login, config, gameflow; // none: 404
        const char* summonerCpid;
        std::optional<std::string> expected;
        std::vector<std::string> asked;
    };
    // Wrapped in an optional, so that an answer and "no route" can stand in the same column of the
    // table.
    const auto json = [](const char* body) { return std::optional<Reply>(FakeLeagueClient::json(body)); };
    // The sources are asked in the order region, login, configuration, the summoner's cpid,
    // gameflow, and the first known platform ends the search. An empty "region" still hides
    // "webRegion", so "emptyRegionSkipsWebRegion" goes on to the login's NA1. Unknown names like
    // "Mars" and values of the wrong type count as no answer. The cpid is already in the
    // summoner's data and costs no request, so "TR1" leaves gameflow unasked.
    const Case cases[] = {
        {"regionAlias", json(R"({"region": "EUW"})"), json(R"({"platformId": "NA1"})"), std::nullopt, std::nullopt,
         nullptr, "euw1", {kRegionPath}},
        {"emptyRegionSkipsWebRegion", json(R"({"region": "", "webRegion": "euw"})"), json(R"({"platformId": "NA1"})"),
         std::nullopt, std::nullopt, nullptr, "na1", {kRegionPath, kLoginPath}},
        {"webRegionWhenNoRegion", json(R"({"webRegion": "kr"})"), std::nullopt, std::nullopt, std::nullopt, nullptr,
         "kr", {kRegionPath}},
        {"platformConfig", std::nullopt, json(R"({"platformId": "Mars"})"), json(R"({"platformConfig": {"platformId": "EUN1"}})"),
         std::nullopt, nullptr, "eun1", {kRegionPath, kLoginPath, kConfigPath}},
        {"cpidWithoutRequest", std::nullopt, std::nullopt, std::nullopt, json(R"({"platformId": "NA1"})"), "TR1", "tr1",
         {kRegionPath, kLoginPath, kConfigPath}},
        {"gameflowLast", std::nullopt, json(R"({"platformId": 1})"), json("[]"), json(R"({"platformId": "BR1"})"),
         "nowhere", "br1", {kRegionPath, kLoginPath, kConfigPath, kGameflowPath}},
        {"nothingKnown", std::nullopt, std::nullopt, std::nullopt, json(R"({"platformId": "Mars"})"), nullptr,
         std::nullopt, {kRegionPath, kLoginPath, kConfigPath, kGameflowPath}},
    };
    for (const auto& c : cases) {
        FakeLeagueClient server;
        // The puuid must not be empty. Otherwise the search for the summoner would ask the login
        // endpoint too, and that request would show up in the list compared below.
        server.onGet(kSummonerPath, FakeLeagueClient::json(std::string(R"({"puuid": "p")")
                                                           + (c.summonerCpid ? std::string(R"(, "cpid": ")") + c.summonerCpid + "\"" : "") + "}"));
        if (c.region)
            server.onGet(kRegionPath, *c.region);
        if (c.login)
            server.onGet(kLoginPath, *c.login);
        if (c.config)
            server.onGet(kConfigPath, *c.config);
        if (c.gameflow)
            server.onGet(kGameflowPath, *c.gameflow);
        // Overwrites the previous case's lockfile, whose server no longer exists.
        writeLockfile(server);

        const auto outcome = LCUConnectionService::connect(options());
        ASSERT_TRUE(outcome.hasValue()) << c.name;
        EXPECT_EQ(outcome.value().platformId, c.expected) << c.name;
        std::vector<std::string> asked = server.requestedPaths();
        // The connection also asks for the summoner, the phase, the profile and the ranked stats.
        // Only the platform sources are kept; their order stays.
        std::erase_if(asked, [](const std::string& p) {
            return p != kRegionPath && p != kLoginPath && p != kConfigPath && p != kGameflowPath;
        });
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

TEST_F(ConnectionService, RankedStandingFallsBackToThePuuid)
{
    // The id is the one in the current-summoner fixture, so this route is hit only when the
    // summoner's own puuid is used.
    const std::string byPuuid = "/lol-ranked/v1/ranked-stats/5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d";
    const std::string unranked = R"({"queues": [{"queueType": "RANKED_SOLO_5x5", "tier": "UNRANKED"}]})";
    const std::string gold = R"({"queues": [{"queueType": "RANKED_SOLO_5x5", "tier": "GOLD"}]})";
    writeLockfile(fake);
    // Without a puuid the summoner comes from the profile, the chain's third step.
    fake.onGet("/lol-summoner/v1/summoner-profile", FakeLeagueClient::json(R"({"gameName": "NoPuuid"})"));

    struct Case {
        const char* name;
        std::optional<std::string> current, byPuuid; // none: 404
        bool summonerHasPuuid;
        std::optional<std::string> expectedTier; // "-" : no ranked stats at all
        bool asksByPuuid;
    };
    // The second request by puuid is made when the first fails or shows no ranked solo queue, and
    // only if a puuid is known. If it fails as well, the first answer stays: "unrankedPuuidFails"
    // keeps UNRANKED. Without a puuid a flex-only answer also stays, which gives stats but no solo
    // queue.
    const Case cases[] = {
        {"unrankedThenPuuid", unranked, gold, true, "GOLD", true},
        {"unrankedPuuidFails", unranked, std::nullopt, true, "UNRANKED", true},
        {"currentFailsPuuidAnswers", std::nullopt, gold, true, "GOLD", true},
        {"currentFailsNoPuuid", std::nullopt, gold, false, "-", false},
        {"noSoloQueueNoPuuid", R"({"queues": [{"queueType": "RANKED_FLEX_SR", "tier": "GOLD"}]})", gold, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        fake.onGet(kSummonerPath, c.summonerHasPuuid ? FakeLeagueClient::fixture("current-summoner.json")
                                                     : FakeLeagueClient::json(R"({"gameName": "NoPuuid"})"));
        // Registering again replaces the answers of the previous case. The two sources fail with
        // different statuses, 404 here and 500 below, and both must lead to the same fallback.
        fake.onGet(kCurrentRankedPath, c.current ? FakeLeagueClient::json(*c.current) : FakeLeagueClient::status(404));
        fake.onGet(byPuuid, c.byPuuid ? FakeLeagueClient::json(*c.byPuuid) : FakeLeagueClient::status(500));
        // The fixture's fake serves all cases, so without this the count at the end would include
        // earlier ones.
        fake.clearRequests();

        const auto result = connect();
        // "-" is needed as a mark of its own because an empty tier already means stats without a
        // solo queue.
        if (c.expectedTier == std::optional<std::string>("-")) {
            EXPECT_FALSE(result.rankedStats) << c.name;
        } else {
            ASSERT_TRUE(result.rankedStats) << c.name;
            const auto solo = result.rankedStats->soloQueue();
            EXPECT_EQ(solo ? solo->tier : std::nullopt, c.expectedTier) << c.name;
        }
        const auto paths = fake.requestedPaths();
        // Counts the requests instead of just looking for one, so a repeated request by puuid
        // would fail too.
        EXPECT_EQ(std::count(paths.begin(), paths.end(), byPuuid), c.asksByPuuid ? 1 : 0) << c.name;
    }
}
