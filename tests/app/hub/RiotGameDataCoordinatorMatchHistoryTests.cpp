// The hub's match history and match detail against the real facade, with the backend's
// Riot proxy and the League client as loopback fakes. The signed-in player comes from a
// League client probe, whose hand-over runs the first history load.

#include <atomic>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUConnectionService.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Riot/RiotGameSDK.h"
#include "app/core/async/ManualScheduler.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using namespace std::chrono_literals;
using testsupport::FakeAnswer;
using testsupport::FakeLeagueClient;

namespace {

// The one token the fake backend is told to accept. Tests store it plain or wrapped in whitespace;
// the value "expired", which they store instead for a refusal, simply differs from it.
const std::string kToken = "session-token";
// The player of the League client fixtures.
const std::string kPuuid = "5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d";
// The two paths a probe depends on here: one answers who the player is, the other which platform
// the player belongs to. A 404 on the second gives a connected player without a platform.
const std::string kSummonerPath = "/lol-summoner/v1/current-summoner";
const std::string kRegionPath = "/riotclient/region-locale";
// This path and the two below are joined from kPuuid during start-up. Globals of one file are
// initialised in the order they are written, so kPuuid has to stay above them.
const std::string kClientHistoryPath = "/lol-match-history/v1/products/lol/" + kPuuid + "/matches";
const std::string kMatchIdsPath = "/api/v1/matches/by-puuid/" + kPuuid + "/ids";
const std::string kMasteryPath = "/api/v1/mastery/by-puuid/" + kPuuid;

// Hint keys as the hub reports them. The "needs" keys say what a load lacked, even when an older
// list is still shown; the two LCU keys belong to a list that came from the League client.
const QString kNeedsLogin = "dashboard.match_history.needs_login";
const QString kNeedsLumarokLogin = "dashboard.match_history.needs_lumarok_login";
const QString kNeedsPlatform = "dashboard.match_history.needs_platform";
const QString kLcuOnly = "dashboard.match_history.lcu_only_hint";
const QString kLcuFallback = "dashboard.match_history.lcu_fallback_hint";

// A match of the proxy in which the player (or someone else) took part.
std::string riotMatch(const std::string& matchId, std::int64_t endMillis, const std::string& puuid = kPuuid)
{
    // A raw string ends at the first )" so the quote just before it is still JSON: the first piece
    // ends in "matchId":" and the next one starts with the closing quote. The puuid is written
    // twice, in the metadata and in the participant, so passing another one gives a match in which
    // the player does not appear at all. The end time is what the rows are ordered by.
    return R"({"metadata":{"matchId":")" + matchId + R"(","participants":[")" + puuid +
           R"("]},"info":{"gameDuration":1500,"gameEndTimestamp":)" + std::to_string(endMillis) +
           R"(,"queueId":420,"mapId":11,"participants":[{"puuid":")" + puuid +
           R"(","championId":103,"championName":"Ahri","teamId":100,"teamPosition":"MIDDLE","kills":4,"win":true}],
           "teams":[{"teamId":100,"win":true}]}})";
}

// A League client game of the player with the given id and creation time (ms).
std::string clientGame(std::int64_t gameId, std::int64_t creation)
{
    // The identities list participant 3 before 8 and the participants list 8 before 3. A reader
    // that matched them by position would give the player champion 22 with 1 kill, while matching
    // by participantId gives champion 103 with 7 kills, a win and level 14.
    return R"({"gameId":)" + std::to_string(gameId) + R"(,"gameCreation":)" + std::to_string(creation) +
           R"(,"gameDuration":1200,"queueId":450,"mapId":12,
           "participantIdentities":[{"participantId":3,"player":{"puuid":")" + kPuuid + R"("}},
             {"participantId":8,"player":{"puuid":"enemy","riotIdGameName":"Foe","riotIdTagline":"EUW"}}],
           "participants":[{"participantId":8,"championId":22,"stats":{"win":false,"kills":1}},
             {"participantId":3,"championId":103,"stats":{"win":true,"kills":7,"champLevel":14}}]})";
}

// Wraps games in the League client's nested games.games envelope. The pieces are pasted in as they
// are, so a test can mix in a hand-written, incomplete game.
std::string clientHistory(const std::vector<std::string>& games)
{
    // The comma goes in front of each game except the first: two games give "a,b", and an empty
    // vector gives an empty JSON array, which is a valid history without matches.
    std::string list;
    for (const auto& game : games)
        list += (list.empty() ? "" : ",") + game;
    return R"({"games":{"games":[)" + list + "]}}";
}

// The creation times rise with the ids, so a list sorted newest first reads 13, 12, 11. It is
// built at start-up through clientGame, which reads kPuuid, and so relies on the same definition
// order.
const std::string kThreeGames =
    clientHistory({clientGame(11, 1700000000000), clientGame(12, 1700001000000), clientGame(13, 1700002000000)});

// Wires one hub to the loopback fakes and gives tests the steps they share. A test first registers
// its answers and token, then calls build(), then probe(), because the probe already starts the
// first history load. The hub's timers run on the fixture's virtual scheduler, so waiting periods
// are skipped with advance().
class MatchHistoryHubTest : public hubtest::VirtualTimeTest {
protected:
    MatchHistoryHubTest() : VirtualTimeTest(8)
    {
        // Defaults for each test: a known player on a known platform. A later onGet for the same
        // path replaces the answer, also while a hub is running, which is how tests change the
        // player, the platform or the outcome between two loads.
        lcu.onGet(kSummonerPath, FakeLeagueClient::fixture("current-summoner.json"));
        lcu.onGet(kRegionPath, FakeLeagueClient::fixture("region-locale.json"));
        // The lockfile goes into the folder that both the facade's configuration and connectLCU
        // search, so the two find the same fake client.
        lcu.writeLockfile(testsupport::fakeLockfilePath(folder.path()));
        backend.expectToken(kToken);
    }

    // The order matters. The gate opens first, since a request still held there would keep its
    // load, and with it the runner, waiting. Then the hub goes while the facade and the fakes it
    // uses still exist, the runner finishes its jobs, and the last events queued for the main
    // thread are delivered.
    ~MatchHistoryHubTest() override
    {
        gate.open();
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // Creates the hub in the fixture and returns a reference that ends with hub.reset() or the
    // next build(). Without an argument the hub uses the fixture's own facade; a test passes
    // another one to change the configuration, while connectLCU still leads to the same fake
    // client.
    RiotGameDataCoordinator& build(const vedaziv::RiotGameSDKProtocol* facade = nullptr)
    {
        RiotGameDataCoordinator::Collaborators c;
        c.sdk = facade ? facade : &sdk;
        // The fixture keeps its own pointer to this store, so a test can change the token under a
        // living hub and see whether the hub deleted it.
        c.sessionStore = sessionStore;
        c.matchSummaryStore = std::make_shared<hubtest::FakeSummaryStore>();
        // The catalog gets its champions from this function instead of a download. It knows just
        // 103 and 22, so a champion such as 64 has no key in the results.
        c.itemPriceCatalog = std::make_shared<LeagueItemPriceCatalog>(
            [](const vedaziv::CancelToken&) {
                vedaziv::RiotDataDragonSnapshot snapshot;
                snapshot.version = "14.1.1";
                snapshot.championIndex.keysByID = {{103, "Ahri"}, {22, "Ashe"}};
                return snapshot;
            },
            runner);
        c.runningApplications = std::make_shared<hubtest::FakeApplications>();
        // The same discovery as the facade's League client operations.
        c.connectLCU = [this](const vedaziv::CancelToken& cancel) {
            return testsupport::connectToFake(folder.path(), lcu, cancel);
        };
        c.jungleVisionEnabled = [] { return false; };
        // Scheduler and runner are handed over as plain pointers to members of the base class,
        // which outlive the members of this class, the hub included.
        c.scheduler = &scheduler;
        c.runner = &runner;
        hub = std::make_unique<RiotGameDataCoordinator>(std::move(c));
        return *hub;
    }


    // A probe that connects and publishes the player; its hand-over loads the history.
    void probe()
    {
        // Starts empty, so that a callback that was not called differs from one that reported
        // false. The callback writes into this local, so settle() has to let it run before the
        // helper returns.
        std::optional<bool> answer;
        hub->probeLCU([&answer](bool connected) { answer = connected; });
        settle();
        // A fatal assertion leaves just this helper, not the test that called it; the test goes on
        // with its next line.
        ASSERT_EQ(answer, true);
    }

    // The League client goes away: a failed probe leaves the profile but disconnects.
    void disconnectClient()
    {
        // Stopping the server makes the following probe fail. Tests use this after a successful
        // probe to get a hub that knows its player but has no client to ask.
        lcu.stop();
        hub->probeLCU();
        settle();
        ASSERT_EQ(hub->lcuState(), RiotConnectionState::disconnected);
        ASSERT_TRUE(hub->summonerProfile());
    }

    // Counts the requests since the fixture was set up whose path starts with the prefix. A short
    // prefix therefore covers more: "/api/v1/matches" takes in the id list as well as each single
    // match.
    int backendRequests(const std::string& prefix) const
    {
        // rfind with start position 0 can match only at the very beginning, so comparing it with 0
        // is a prefix test that does not search the rest of the path.
        int count = 0;
        for (const auto& request : backend.requests())
            count += request.path.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // The same prefix count for the League client, starting again at each clearRequests(). Tests
    // compare it with an earlier value where they do not clear, since the probe's own load is
    // already counted.
    int clientRequests(const std::string& prefix) const
    {
        int count = 0;
        for (const auto& path : lcu.requestedPaths())
            count += path.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // The ids in the order the hub shows them, so comparing the list also checks the sorting. Rows
    // from the backend carry full ids such as "EUW1_2", rows from the League client bare game
    // numbers such as "13".
    QStringList shownMatchIds() const
    {
        QStringList ids;
        for (const auto& entry : hub->matchHistory())
            ids << entry.matchId;
        return ids;
    }

    // The folder and both fakes stand above the facade because its initialiser reads them, and
    // members are built in this order. They are destroyed in the reverse order, so the facade goes
    // before what it points to.
    testsupport::TemporaryFolder folder;
    FakeLeagueClient lcu;
    testsupport::FakeBackend backend;
    vedaziv::RiotGameSDK sdk{testsupport::facadeConfiguration(folder.path(), {&lcu, nullptr, &backend})};
    // Shared with the hub rather than copied into it; see the token checks after a refusal, which
    // read it back from here.
    std::shared_ptr<hubtest::FakeSessionStore> sessionStore = std::make_shared<hubtest::FakeSessionStore>();
    // Holds a League client answer (on a server thread) until the test opens the gate;
    // `held` tells the main thread, which must keep delivering the load's steps meanwhile,
    // that the request arrived (the gate wakes it).
    void holdAtGate()
    {
        // The flag has to be set before the wait. The other way round the main thread would wait
        // for `held` while the request waits for the gate, which only the main thread opens.
        held = true;
        gate.wait();
    }

    hubtest::Gate gate;
    // Atomic because a server thread sets it while the main thread polls it. It is not set back,
    // so a test can wait for one held request with it.
    std::atomic<bool> held{false};
    std::unique_ptr<RiotGameDataCoordinator> hub;
};

// --- History: one load per row of the outcomes, started by the probe's hand-over ---

TEST_F(MatchHistoryHubTest, EachSourceOutcomeGivesItsStateAndHint)
{
    // What the session store holds when the load starts: nothing, the token the backend expects,
    // or one it rejects.
    enum class Token { none, valid, refused };
    // How the match id request ends. For notAsked a good answer is registered all the same, so a
    // request that should not happen would be counted and would also change the result.
    enum class Backend { answers, fails, notAsked };
    // One combination of token, platform and sources with the full outcome expected from it.
    // `clientAsked` tells apart a client that was skipped from one that was asked and failed,
    // which can end in the same state and hint.
    struct Row {
        const char* name;
        Token token;
        bool platformKnown;
        Backend backend;
        bool clientAnswers;
        MatchHistoryLoadState::Kind state;
        std::optional<QString> hint;
        int entries;
        RiotConnectionState restState;
        bool clientAsked;
    };
    // Two ways to end without a list: `unavailable` goes with a hint that names what the load
    // lacked, `failed` carries an error text instead.
    const auto unavailable = MatchHistoryLoadState::unavailable;
    const auto loaded = MatchHistoryLoadState::loaded;
    const auto failed = MatchHistoryLoadState::failed;
    // The pattern behind the rows: a backend answer is used alone, and a refused token ends the
    // load without asking the client. If the backend fails or cannot be asked, the client is
    // tried. The hint then depends on why the backend gave nothing, and the REST state stays with
    // the backend's outcome even when the client delivers: "backend fails, client answers" is
    // loaded with 3 entries but still unavailable for REST.
    const std::vector<Row> rows = {
        {"backend answers", Token::valid, true, Backend::answers, true, loaded, std::nullopt, 2,
         RiotConnectionState::connected, false},
        {"backend refuses the token", Token::refused, true, Backend::answers, true, unavailable, kNeedsLumarokLogin, 0,
         RiotConnectionState::disconnected, false},
        {"backend fails, client answers", Token::valid, true, Backend::fails, true, loaded, kLcuFallback, 3,
         RiotConnectionState::unavailable, true},
        {"backend fails, client fails", Token::valid, true, Backend::fails, false, failed, std::nullopt, 0,
         RiotConnectionState::unavailable, true},
        {"no token, client answers", Token::none, true, Backend::notAsked, true, loaded, kLcuOnly, 3,
         RiotConnectionState::disconnected, true},
        {"no token, client fails", Token::none, true, Backend::notAsked, false, unavailable, kNeedsLumarokLogin, 0,
         RiotConnectionState::disconnected, true},
        {"token without platform, client answers", Token::valid, false, Backend::notAsked, true, loaded, std::nullopt,
         3, RiotConnectionState::unavailable, true},
        {"token without platform, client fails", Token::valid, false, Backend::notAsked, false, unavailable,
         kNeedsPlatform, 0, RiotConnectionState::unavailable, true},
    };
    // The fakes and the session store live through all rows and just the hub is new each time, so
    // whatever a row depends on has to be set again here.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& row = rows[index];
        SCOPED_TRACE(row.name);
        // Each row is another player, so that every path has its own answers.
        const std::string puuid = "pu-" + std::to_string(index);
        const std::string ids = "/api/v1/matches/by-puuid/" + puuid + "/ids";
        const std::string history = "/lol-match-history/v1/products/lol/" + puuid + "/matches";
        // Row number and match number are joined into the id: row 2 gives EUW1_21, EUW1_22 and
        // EUW1_23. No two rows share a match path.
        const auto matchId = [&](int n) { return "EUW1_" + std::to_string(index) + std::to_string(n); };
        lcu.onGet(kSummonerPath, FakeLeagueClient::json(R"({"puuid":")" + puuid +
                                                        R"(","gameName":"Ada","tagLine":"EUW","summonerLevel":30})"));
        // Cleared first, because a token left by the row before would otherwise reach the rows
        // that run without one.
        sessionStore->token.reset();
        if (row.token == Token::valid)
            sessionStore->token = " " + kToken + "\n"; // trimmed before use
        // Any value other than kToken will do; the backend itself turns it down, so the hub learns
        // of the refusal from the answer.
        if (row.token == Token::refused)
            sessionStore->token = "expired";
        // Both branches register an answer, since a 404 from an earlier row would otherwise stay
        // in force for a row with a known platform.
        if (row.platformKnown)
            lcu.onGet(kRegionPath, FakeLeagueClient::fixture("region-locale.json"));
        else
            lcu.onGet(kRegionPath, FakeLeagueClient::status(404));
        // Failing the id list is enough to fail the backend as a source, because the single
        // matches are looked up from those ids.
        if (row.backend == Backend::fails)
            backend.on("GET", ids, FakeAnswer::json("{}", 503));
        else
            backend.on("GET", ids,
                       FakeAnswer::json("[\"" + matchId(1) + "\",\"" + matchId(2) + "\",\"" + matchId(3) + "\"]"));
        backend.on("GET", "/api/v1/matches/" + matchId(1), FakeAnswer::json(riotMatch(matchId(1), 1700000000000, puuid)));
        backend.on("GET", "/api/v1/matches/" + matchId(2), FakeAnswer::json(riotMatch(matchId(2), 1700000900000, puuid)));
        // A match without the player is left out.
        backend.on("GET", "/api/v1/matches/" + matchId(3),
                   FakeAnswer::json(riotMatch(matchId(3), 1700000500000, "someone")));
        backend.on("GET", "/api/v1/mastery/by-puuid/" + puuid,
                   FakeAnswer::json(testsupport::readFixture("Riot/champion-masteries.json")));
        // The creation times 1, 3, 2 are out of order on purpose of no check here: this test
        // compares just the number of entries, which is 3 for the client and 2 for the backend.
        if (row.clientAnswers)
            lcu.onGet(history, FakeLeagueClient::json(clientHistory({clientGame(1, 1), clientGame(2, 3), clientGame(3, 2)})));
        else
            lcu.onGet(history, FakeLeagueClient::status(500));
        // The client's record is emptied here, while the backend's goes on growing over the rows
        // and is compared with the count taken on the next line.
        lcu.clearRequests();
        const auto backendBefore = backendRequests("/api/v1/matches");
        // A new capture for each row, so that a line logged by an earlier row cannot satisfy the
        // log checks of this one.
        testsupport::LogCapture log;

        auto& h = build();
        // Connected before the probe, so that the first change of state is recorded too. The
        // connection has no receiver object and lasts until the hub is destroyed, which
        // hub.reset() does at the end of the row while this vector still exists.
        std::vector<MatchHistoryLoadState::Kind> states;
        QObject::connect(&h, &RiotGameDataCoordinator::matchHistoryStateChanged,
                         [&] { states.push_back(h.matchHistoryState().kind); });
        probe();

        EXPECT_EQ(h.matchHistoryState().kind, row.state);
        EXPECT_EQ(h.matchHistoryHintKey(), row.hint);
        EXPECT_FALSE(h.matchHistoryIsRefreshing());
        EXPECT_EQ(static_cast<int>(h.matchHistory().size()), row.entries);
        EXPECT_EQ(h.restState(), row.restState);
        EXPECT_EQ(h.matchHistoryPuuid(), QString::fromStdString(puuid));
        EXPECT_FALSE(h.isLCUProbing());
        // A new player: idle, then loading, then the outcome.
        ASSERT_GE(states.size(), 2u);
        // A fresh hub is already idle and signals no change to it, so the first recorded state is
        // loading. Where a shown list is emptied for another player, idle is signalled first.
        EXPECT_EQ(states.front(), MatchHistoryLoadState::loading);
        EXPECT_EQ(states.back(), row.state);
        // Compares "asked at all" with the row, not a number of requests.
        EXPECT_EQ(clientRequests(history) > 0, row.clientAsked);
        if (row.backend == Backend::notAsked) {
            EXPECT_EQ(backendRequests("/api/v1/matches"), backendBefore);
        }
        // The time of the last refresh is set by a load that succeeded, from either source; a load
        // that ended in a hint or an error leaves it empty.
        EXPECT_EQ(h.lastMatchHistoryRefresh().has_value(), row.state == loaded);
        if (row.token == Token::refused) {
            EXPECT_FALSE(sessionStore->token); // the refused token is deleted
        }
        // The single row in which both sources fail with a token present. The same error has to
        // appear in the state and in the hub's last error, each with text and key, and the log
        // names both steps: the fallback and then the final failure.
        if (row.state == failed) {
            const QString text = QString::fromStdString(vedaziv::RiotError::serviceUnavailable().errorDescription());
            EXPECT_EQ(h.matchHistoryState().message, text);
            EXPECT_EQ(h.lastErrorMessage(), text);
            EXPECT_EQ(h.matchHistoryState().messageKey, QStringLiteral("dashboard.load_error.unavailable"));
            EXPECT_EQ(h.lastErrorKey(), QStringLiteral("dashboard.load_error.unavailable"));
            EXPECT_NE(log.text().find("REST-Spielverlauf fehlgeschlagen, LCU-Fallback: "), std::string::npos);
            EXPECT_NE(log.text().find("Spielverlauf laden fehlgeschlagen: "), std::string::npos);
        }
        // Masteries come with the backend's answer only.
        EXPECT_EQ(h.topMasteries().size(), row.restState == RiotConnectionState::connected ? 2u : 0u);
        // The same order as in the destructor, so that no job or queued event of this hub runs
        // into the next row's answers and counts. No gate is needed, as nothing is held in this
        // test.
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }
}

// A stored token but no usable backend address: nothing goes to any backend, and the
// history comes from the League client as when the backend is unreachable.
TEST_F(MatchHistoryHubTest, WithoutAUsableBackendTheHistoryComesFromTheLeagueClient)
{
    // With a token and a known platform the load does try the backend, so the address is the one
    // thing in its way.
    sessionStore->token = kToken;
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(kThreeGames));
    auto configuration = testsupport::facadeConfiguration(folder.path(), {&lcu, nullptr, &backend});
    // Reachable, but an address with a user part is no backend address.
    configuration.backendBaseURL = "https://lumarok@" + backend.baseUrl().substr(std::string("https://").size());
    // The facade takes the changed configuration, while the fake backend keeps listening at its
    // real address. The empty request list below therefore shows that the address was rejected
    // before anything was sent.
    const vedaziv::RiotGameSDK unconfigured(configuration);

    auto& h = build(&unconfigured);
    probe();

    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
    EXPECT_EQ(h.matchHistory().size(), 3u);
    // The fallback hint and not the LCU-only one, because a token is stored: the player is signed
    // in and the backend is what did not work.
    EXPECT_EQ(h.matchHistoryHintKey(), kLcuFallback);
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(sessionStore->token, kToken); // not a refusal: the token stays
}

// Runs a load through the backend alone, from the id list over the single matches to the rows, and
// then checks what a later mastery failure leaves in place.
TEST_F(MatchHistoryHubTest, BackendRowsAreBuiltFromThePlayersMatchesNewestFirst)
{
    sessionStore->token = kToken;
    // The list's order differs from the order of the end times. Match 3 ends at the same time as
    // match 4 but belongs to someone else, so just its participant can be the reason it is
    // dropped.
    backend.on("GET", kMatchIdsPath, FakeAnswer::json(R"(["EUW1_1","EUW1_2","EUW1_3","EUW1_4"])"));
    backend.on("GET", "/api/v1/matches/EUW1_1", FakeAnswer::json(riotMatch("EUW1_1", 1700000100000)));
    backend.on("GET", "/api/v1/matches/EUW1_2", FakeAnswer::json(riotMatch("EUW1_2", 1700000300000)));
    backend.on("GET", "/api/v1/matches/EUW1_3", FakeAnswer::json(riotMatch("EUW1_3", 1700000200000, "someone")));
    backend.on("GET", "/api/v1/matches/EUW1_4", FakeAnswer::json(riotMatch("EUW1_4", 1700000200000)));
    backend.on("GET", kMasteryPath, FakeAnswer::json(testsupport::readFixture("Riot/champion-masteries.json")));
    auto& h = build();
    probe();
    // By the last digits of the end times: match 2 at 300000, match 4 at 200000, match 1 at
    // 100000. Match 3 is left out.
    EXPECT_EQ(shownMatchIds(), (QStringList{"EUW1_2", "EUW1_4", "EUW1_1"}));
    const auto& newest = h.matchHistory().front();
    EXPECT_EQ(newest.championName, "Ahri");
    EXPECT_EQ(newest.platformId, QString("euw1"));
    // The key stands for queue 420, which riotMatch writes into each match.
    EXPECT_EQ(newest.queueLocalizationKey, "league.queue.ranked_solo");
    // Top masteries with the catalog's champion keys (64 is not in it).
    ASSERT_EQ(h.topMasteries().size(), 2u);
    EXPECT_EQ(h.topMasteries()[0].championId, 64);
    EXPECT_FALSE(h.topMasteries()[0].championKey);
    EXPECT_EQ(h.topMasteries()[1].points, 98230);
    // The proxy got the trimmed token.
    for (const auto& request : backend.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer " + kToken);

    // A failed mastery request on a later load leaves the masteries.
    backend.on("GET", kMasteryPath, FakeAnswer::json("{}", 500));
    // Called directly, since another probe would not reload a list that is already loaded for the
    // same player. The id list and the matches still answer, so the mastery request is the only
    // one that fails.
    h.loadMatchHistory();
    settle();
    EXPECT_EQ(h.topMasteries().size(), 2u);
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
}

TEST_F(MatchHistoryHubTest, ClientRowsAreSortedAndCarryTheResolvedPlatform)
{
    // Games in the wrong order; the first without statistics is left out.
    lcu.onGet(kClientHistoryPath,
              FakeLeagueClient::json(clientHistory({clientGame(1, 1700000000000), clientGame(3, 1700002000000),
                                                    R"({"gameId":9,"participants":[{"participantId":3}]})",
                                                    clientGame(2, 1700001000000)})));
    // Started before the probe, because the line about the loaded history is written during the
    // probe's hand-over.
    testsupport::LogCapture log;
    auto& h = build();
    probe();
    EXPECT_EQ(shownMatchIds(), (QStringList{"3", "2", "1"}));
    const auto& row = h.matchHistory().front();
    // The client's game holds just champion id 103, so the name has to come from the catalog.
    EXPECT_EQ(row.championName, "Ahri");
    EXPECT_EQ(row.kills, 7);
    EXPECT_EQ(row.champLevel, 14);
    EXPECT_EQ(row.platformId, QString("euw1"));
    // The 3 counts the rows that were kept, not the four games in the answer.
    EXPECT_NE(log.text().find("Spielverlauf aus LCU geladen (3 Matches)"), std::string::npos);

    // An empty history is a loaded, empty list, without the info line.
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(clientHistory({})));
    // The capture goes on collecting, so the earlier line is still in it. Remembering the number
    // of lines lets the loop below look at those of the second load only.
    const auto linesBefore = log.lines().size();
    h.loadMatchHistory();
    // A shown list: refreshing, and the state stays.
    EXPECT_TRUE(h.matchHistoryIsRefreshing());
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
    settle();
    EXPECT_TRUE(h.matchHistory().empty());
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
    // An empty list is still a list from the League client without a token, so it carries the same
    // hint.
    EXPECT_EQ(h.matchHistoryHintKey(), kLcuOnly);
    for (std::size_t i = linesBefore; i < log.lines().size(); ++i)
        EXPECT_EQ(log.lines()[i].find("Spielverlauf aus LCU geladen"), std::string::npos);
}

// --- History: a shown list survives failures ---

TEST_F(MatchHistoryHubTest, AFailureKeepsTheShownListAndItsState)
{
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(kThreeGames));
    auto& h = build();
    probe();
    ASSERT_EQ(h.matchHistory().size(), 3u);
    // A copy of the rows, not a reference, so that the later comparisons would notice a change in
    // the hub's own list.
    const auto shown = h.matchHistory();

    // Both sources fail.
    sessionStore->token = kToken;
    backend.on("GET", kMatchIdsPath, FakeAnswer::json("{}", 503));
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::status(500));
    // Checked before settle(): the refresh flag is set within the call itself, while the old rows
    // and their state stay on screen.
    h.loadMatchHistory();
    EXPECT_TRUE(h.matchHistoryIsRefreshing());
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
    settle();
    EXPECT_EQ(h.matchHistory(), shown);
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
    EXPECT_FALSE(h.matchHistoryIsRefreshing());
    // The first load ran without a token and left the LCU-only hint. This failure clears it, as
    // the error now says what went wrong.
    EXPECT_FALSE(h.matchHistoryHintKey());
    // With a list on screen the state stays loaded and cannot carry the error, so the hub's last
    // error is where it is reported.
    EXPECT_EQ(h.lastErrorMessage(),
              QString::fromStdString(vedaziv::RiotError::serviceUnavailable().errorDescription()));
    EXPECT_EQ(h.lastErrorKey(), QStringLiteral("dashboard.load_error.unavailable"));

    // No token and the League client gone.
    sessionStore->token.reset();
    // The profile survives the lost connection, so the next load still has a player and fails for
    // want of a source, not of a login.
    disconnectClient();
    h.loadMatchHistory();
    settle();
    EXPECT_EQ(h.matchHistory(), shown);
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
    EXPECT_FALSE(h.matchHistoryIsRefreshing());
    // With nothing to show, the same situation gives the state unavailable, as the row "no token,
    // client fails" expects. Here the list stays and the hint alone tells of it.
    EXPECT_EQ(h.matchHistoryHintKey(), kNeedsLumarokLogin);
}

// A hub that was not probed has no profile. The load is answered within the call, so the state can
// be checked before settle().
TEST_F(MatchHistoryHubTest, WithoutAPlayerTheLoadAsksForALogin)
{
    auto& h = build();
    h.loadMatchHistory();
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::unavailable);
    EXPECT_FALSE(h.matchHistoryIsRefreshing());
    EXPECT_EQ(h.matchHistoryHintKey(), kNeedsLogin);
    // Without a player the conditional reload does nothing at all.
    h.refreshMatchHistoryIfNeeded();
    settle();
    EXPECT_EQ(h.matchHistoryHintKey(), kNeedsLogin);
    EXPECT_TRUE(lcu.requestedPaths().empty());
}

// Goes through the sources in their order of precedence: a usable id in the given profile, then
// the cached id, then a connected League client.
TEST_F(MatchHistoryHubTest, PlatformIdFromTheProfileTheCacheOrTheLeagueClient)
{
    auto& h = build();
    // The answer is an optional in an optional: the outer one tells whether the callback ran, the
    // inner one whether an id was found. The expectation checks the outer one, and value_or then
    // hands back the inner one, with none if the callback did not run.
    const auto resolve = [&](std::optional<QString> platformId) {
        SummonerProfile profile;
        profile.puuid = QString::fromStdString(kPuuid);
        profile.platformId = std::move(platformId);
        std::optional<std::optional<QString>> answer;
        h.resolvePlatformId(profile, [&answer](std::optional<QString> id) { answer = std::move(id); });
        settle();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::nullopt);
    };
    // The profile's id, normalised; nothing is cached.
    EXPECT_EQ(resolve(QString("EUW")), QString("euw1"));
    // An id taken from the profile is just passed back. If it were cached, the "Atlantis" call
    // below would get euw1 instead of none.
    EXPECT_FALSE(h.cachedPlatformId());
    // No usable id, nothing cached, no League client: none, without connecting.
    EXPECT_EQ(resolve(QString("Atlantis")), std::nullopt);
    EXPECT_TRUE(lcu.requestedPaths().empty());

    // Connected: the League client's id is cached and put into the hub's profile.
    lcu.onGet(kRegionPath, FakeLeagueClient::status(404));
    probe();
    // The 404 during the probe leaves the platform open, which the next step needs: otherwise
    // there would be nothing for resolve() to fill in.
    ASSERT_FALSE(h.summonerProfile()->platformId);
    lcu.onGet(kRegionPath, FakeLeagueClient::json(R"({"region":"KR"})"));
    EXPECT_EQ(resolve(std::nullopt), QString("kr"));
    EXPECT_EQ(h.cachedPlatformId(), QString("kr"));
    EXPECT_EQ(h.summonerProfile()->platformId, QString("kr"));
    // From now on the cached id answers without asking the client.
    lcu.clearRequests();
    // The same unusable id that gave none above. The cached value is the one thing that explains
    // "kr" now, since the client is not asked.
    EXPECT_EQ(resolve(QString("Atlantis")), QString("kr"));
    EXPECT_TRUE(lcu.requestedPaths().empty());
}

// --- History: age rule and hand-over ---

TEST_F(MatchHistoryHubTest, AShownListIsReloadedOnlyAfterTwoMinutes)
{
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(kThreeGames));
    auto& h = build();
    probe();
    // The refresh time is read from the virtual clock, so the steps below start at an age of
    // exactly zero.
    ASSERT_EQ(h.lastMatchHistoryRefresh(), scheduler.wallNow());
    const auto asked = [&] { return clientRequests(kClientHistoryPath); };
    const int first = asked();

    // One second below the limit, so the shown list still counts as fresh.
    scheduler.advance(119s);
    h.refreshMatchHistoryIfNeeded();
    settle();
    EXPECT_EQ(asked(), first);
    EXPECT_FALSE(h.matchHistoryIsRefreshing());

    // Now the age is exactly 120 s, which is already enough for a reload: the limit itself belongs
    // to the stale side.
    scheduler.advance(1s);
    h.refreshMatchHistoryIfNeeded();
    EXPECT_TRUE(h.matchHistoryIsRefreshing());
    settle();
    EXPECT_EQ(asked(), first + 1);
    EXPECT_EQ(h.lastMatchHistoryRefresh(), scheduler.wallNow());

    // An empty list is always reloaded; its load shows loading, not refreshing.
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(clientHistory({})));
    // Replaces the rows with an empty list without moving the clock. The age is zero again, so a
    // reload after this cannot come from the age rule.
    h.loadMatchHistory();
    settle();
    ASSERT_TRUE(h.matchHistory().empty());
    h.refreshMatchHistoryIfNeeded();
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loading);
    EXPECT_FALSE(h.matchHistoryIsRefreshing());
    settle();
    // Three requests since the first: the reload at 120 s, the direct load that brought the empty
    // list, and the reload of that empty list.
    EXPECT_EQ(asked(), first + 3);
}

// A probe hands its player over each time it succeeds. Whether that leads to a load depends on the
// puuid and on what is already shown.
TEST_F(MatchHistoryHubTest, TheHandOverReloadsOnlyForANewPlayer)
{
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(kThreeGames));
    auto& h = build();
    probe();
    ASSERT_EQ(h.matchHistory().size(), 3u);
    // Counts across all players, as the prefix stops before the puuid; a request for the wrong
    // player would show up too.
    const int first = clientRequests("/lol-match-history/");

    // The same player with a loaded list: nothing happens.
    probe();
    EXPECT_EQ(clientRequests("/lol-match-history/"), first);
    EXPECT_EQ(h.matchHistory().size(), 3u);

    // Another player: the list is emptied and reloaded for the new player.
    lcu.onGet(kSummonerPath, FakeLeagueClient::json(R"({"puuid":"pu-new","gameName":"Neu","tagLine":"EUW",
        "displayName":"Neu","summonerLevel":30})"));
    lcu.onGet("/lol-match-history/v1/products/lol/pu-new/matches", FakeLeagueClient::json(clientHistory({})));
    std::vector<QString> states;
    // Reads the state through the Qt property, so the text form that the property gives is checked
    // along with the order of the states.
    QObject::connect(&h, &RiotGameDataCoordinator::matchHistoryStateChanged,
                     [&] { states.push_back(h.property("matchHistoryState").toString()); });
    probe();
    EXPECT_EQ(h.matchHistoryPuuid(), QString("pu-new"));
    EXPECT_TRUE(h.matchHistory().empty());
    // Idle comes first here because a loaded list had to be emptied; only then does the load for
    // the new player begin.
    EXPECT_EQ(states, (std::vector<QString>{"idle", "loading", "loaded"}));
}

TEST_F(MatchHistoryHubTest, AFailedHistoryIsAskedForAgainAfterADoublingPause)
{
    // Offline: the League client answers, its match list does not; no backend session yet.
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::status(500));
    auto& h = build();
    // The health monitor probes every 20 s; each probe hands the profile to the history.
    std::vector<int> askedAt;
    // Each round probes and then moves the clock by 20 s, so `second` is the virtual time since
    // the first probe.
    for (int second = 0; second <= 1200; second += 20) {
        // The request count before and after the probe shows whether this hand-over led to a load
        // or fell into the pause.
        const int before = clientRequests(kClientHistoryPath);
        probe();
        if (clientRequests(kClientHistoryPath) > before)
            askedAt.push_back(second);
        scheduler.advance(20s);
    }
    // 30 s after the failure, then 60, 120, 240, 480 and at most 600 s (at the next probe).
    EXPECT_EQ(askedAt, (std::vector<int>{0, 40, 100, 220, 460, 940}));
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::unavailable);

    // The user's reload is not held back.
    const int before = clientRequests(kClientHistoryPath);
    // The pause that began at 940 is still running at this point, and a direct load asks
    // regardless of it.
    h.loadMatchHistory();
    settle();
    EXPECT_EQ(clientRequests(kClientHistoryPath), before + 1);

    // The backend answers the next probe: the history is asked for at once, and loads.
    sessionStore->token = kToken;
    // The probe also asks the backend for the account and the league entries; with these answered,
    // it can report REST as connected.
    backend.on("GET", "/api/v1/account/by-puuid/" + kPuuid,
               FakeAnswer::json(R"({"puuid":")" + kPuuid + R"(","gameName":"Nachtfalke","tagLine":"EUW"})"));
    backend.on("GET", "/api/v1/league/by-puuid/" + kPuuid, FakeAnswer::json("[]"));
    backend.on("GET", kMatchIdsPath, FakeAnswer::json(R"(["EUW1_1"])"));
    backend.on("GET", "/api/v1/matches/EUW1_1", FakeAnswer::json(riotMatch("EUW1_1", 1700000000000)));
    // Just 20 s after the failed reload, less than even the shortest pause of 30 s. The load that
    // follows is thus due to the backend's answer and not to the time passed.
    scheduler.advance(20s);
    probe();
    EXPECT_EQ(h.restState(), RiotConnectionState::connected);
    // One request for the ids shows that the backend's return and the hand-over do not each start
    // a load of their own.
    EXPECT_EQ(backendRequests(kMatchIdsPath), 1);
    EXPECT_EQ(h.matchHistory().size(), 1u);
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
}

// --- History: a newer load cancels the older ---

TEST_F(MatchHistoryHubTest, ASecondLoadCancelsTheFirstWhichWritesNothingMore)
{
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(kThreeGames));
    auto& h = build();
    probe();
    ASSERT_EQ(h.matchHistory().size(), 3u);

    // The first reload is held at the League client; the second gets one game.
    std::atomic<int> calls{0};
    lcu.onGet(kClientHistoryPath, [&](const FakeLeagueClient::Request&) {
        // calls++ yields the old value, so the first request alone is held and later ones are
        // answered at once. The two answers hold different games, which shows whose answer ended
        // up in the list.
        if (calls++ == 0) {
            holdAtGate();
            return FakeLeagueClient::json(clientHistory({clientGame(1, 1), clientGame(2, 2)}));
        }
        return FakeLeagueClient::json(clientHistory({clientGame(5, 5)}));
    });
    h.loadMatchHistory();
    // Needed before the second load: if that one started earlier, its request could arrive first
    // and be the one that is held.
    runUntil([&] { return held.load(); });
    h.loadMatchHistory();
    EXPECT_TRUE(h.matchHistoryIsRefreshing());
    // Waits for the second load by its flag, because the first request is still held and its
    // load's job not yet finished.
    runUntil([&] { return !h.matchHistoryIsRefreshing(); });
    EXPECT_EQ(shownMatchIds(), (QStringList{"5"}));
    EXPECT_EQ(h.matchHistoryHintKey(), kLcuOnly);

    // The first load's answer arrives late and changes nothing.
    gate.open();
    // From here the held answer can travel back. settle() lets it be processed completely, so the
    // checks below come after the moment at which it could do harm.
    settle();
    EXPECT_EQ(shownMatchIds(), (QStringList{"5"}));
    EXPECT_EQ(h.matchHistoryHintKey(), kLcuOnly);
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
}

// --- History: the hand-over's load is the current load too ---

TEST_F(MatchHistoryHubTest, ANewerLoadCancelsTheHandOversLoadAndTheProbeStillAnswers)
{
    // The hand-over's request is held at the League client; the newer load gets one game.
    std::atomic<int> calls{0};
    // The same counting handler as in the test above, but now the held request belongs to the load
    // that the probe started.
    lcu.onGet(kClientHistoryPath, [&](const FakeLeagueClient::Request&) {
        if (calls++ == 0) {
            holdAtGate();
            return FakeLeagueClient::json(kThreeGames);
        }
        return FakeLeagueClient::json(clientHistory({clientGame(5, 5)}));
    });
    auto& h = build();
    std::optional<bool> answer;
    h.probeLCU([&answer](bool connected) { answer = connected; });
    runUntil([&] { return held.load(); });
    // The probe stays open as long as the history load of its hand-over does; its callback has not
    // run yet.
    ASSERT_TRUE(h.isLCUProbing());

    h.loadMatchHistory();
    // Waits for both ends at once: cancelling the hand-over's load has to release the probe, and
    // the newer load has to finish on its own.
    runUntil([&] { return answer && h.matchHistoryState().kind == MatchHistoryLoadState::loaded; });
    EXPECT_EQ(answer, true);
    EXPECT_FALSE(h.isLCUProbing());
    EXPECT_EQ(shownMatchIds(), (QStringList{"5"}));

    // The hand-over's answer arrives late and changes nothing.
    gate.open();
    settle();
    EXPECT_EQ(shownMatchIds(), (QStringList{"5"}));
    EXPECT_EQ(h.matchHistoryHintKey(), kLcuOnly);
}

TEST_F(MatchHistoryHubTest, AnAccountSwitchNeverShowsThePreviousPlayersLateHistory)
{
    // The player's first list is loaded normally, so that the switch has rows to remove and a
    // reload to cancel.
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(kThreeGames));
    auto& h = build();
    probe();
    ASSERT_EQ(shownMatchIds(), (QStringList{"13", "12", "11"}));

    // The dashboard reloads the first player's history; the League client holds the answer.
    lcu.onGet(kClientHistoryPath, [&](const FakeLeagueClient::Request&) {
        // Each request on the first player's path is held, and no counter is needed, since the
        // second player has a path of their own.
        holdAtGate();
        return FakeLeagueClient::json(clientHistory({clientGame(21, 1700003000000), clientGame(22, 1700004000000)}));
    });
    h.loadMatchHistory();
    runUntil([&] { return held.load(); });
    ASSERT_TRUE(h.matchHistoryIsRefreshing());

    // Another account signs in to the League client; the next probe hands it over.
    lcu.onGet(kSummonerPath, FakeLeagueClient::json(R"({"puuid":"pu-other","gameName":"Neu","tagLine":"EUW",
        "displayName":"Neu","summonerLevel":30})"));
    // Answered at once, so the new player's list is complete while the old answer is still held.
    lcu.onGet("/lol-match-history/v1/products/lol/pu-other/matches",
              FakeLeagueClient::json(clientHistory({clientGame(31, 1700005000000)})));
    // Recording each published list catches a wrong one even if it is replaced again before the
    // final checks.
    std::vector<QStringList> lists; // every list the screen gets from the switch on
    std::vector<bool> refreshingWhenIdle;
    QObject::connect(&h, &RiotGameDataCoordinator::matchHistoryChanged, [&] { lists.push_back(shownMatchIds()); });
    // Looks at the refresh flag at the very moment the idle state is signalled, as a listener
    // would; afterwards the new load would already have changed the picture.
    QObject::connect(&h, &RiotGameDataCoordinator::matchHistoryStateChanged, [&] {
        if (h.matchHistoryState().kind == MatchHistoryLoadState::idle)
            refreshingWhenIdle.push_back(h.matchHistoryIsRefreshing());
    });
    std::optional<bool> answer;
    // Calls the hub directly and waits just for the answer, because probe() would settle while the
    // first player's request is still held.
    h.probeLCU([&answer](bool connected) { answer = connected; });
    runUntil([&] { return answer.has_value(); });
    EXPECT_EQ(answer, true);
    EXPECT_EQ(h.summonerProfile()->riotId, "Neu#EUW");
    EXPECT_EQ(h.matchHistoryPuuid(), QString("pu-other"));
    EXPECT_EQ(shownMatchIds(), (QStringList{"31"}));

    // The first player's answer arrives after the switch.
    gate.open();
    settle();
    EXPECT_EQ(shownMatchIds(), (QStringList{"31"}));
    // Exactly two lists: the emptied one and the new player's. Games 21 and 22 from the late
    // answer appear in neither.
    EXPECT_EQ(lists, (std::vector<QStringList>{{}, {"31"}}));
    EXPECT_EQ(refreshingWhenIdle, std::vector<bool>{false}); // an emptied list is not refreshing
    EXPECT_EQ(h.matchHistoryState().kind, MatchHistoryLoadState::loaded);
    EXPECT_EQ(h.matchHistoryHintKey(), kLcuOnly);
    EXPECT_FALSE(h.matchHistoryIsRefreshing());
}

// --- Detail ---

class MatchDetailHubTest : public MatchHistoryHubTest {
protected:
    // The id is the one inside the fixture Riot/match.json, which the detail is expected to report
    // back.
    const std::string matchPath = "/api/v1/matches/EUW1_7412598630";

    // An empty history lets the probe's own load succeed without rows, so the details are tested
    // on their own unless a test registers games.
    MatchDetailHubTest() { lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(clientHistory({}))); }

    // The reason is read only together with the failed state it belongs to. The check is not
    // fatal, as a function that returns a value cannot use a fatal one.
    MatchDetailErrorReason::Kind failureKind() const
    {
        EXPECT_EQ(hub->matchDetailState().kind, MatchDetailLoadState::failed);
        return hub->matchDetailState().reason.kind;
    }
};

TEST_F(MatchDetailHubTest, TheBackendsMatchBecomesTheDetailAndNamesThePlatform)
{
    sessionStore->token = kToken;
    lcu.onGet(kRegionPath, FakeLeagueClient::status(404)); // a profile without platform
    backend.on("GET", matchPath, FakeAnswer::json(testsupport::readFixture("Riot/match.json")));
    auto& h = build();
    probe();
    ASSERT_FALSE(h.summonerProfile()->platformId);
    ASSERT_FALSE(h.cachedPlatformId());

    // Begins after the probe, so it holds what the detail load logs and nothing from the
    // hand-over.
    testsupport::LogCapture log;
    h.loadMatchDetail("EUW1_7412598630");
    EXPECT_EQ(h.matchDetailState().kind, MatchDetailLoadState::loading);
    EXPECT_EQ(h.matchDetailMatchId(), QString("EUW1_7412598630"));
    settle();
    EXPECT_EQ(h.matchDetailState().kind, MatchDetailLoadState::loaded);
    ASSERT_TRUE(h.matchDetail());
    EXPECT_EQ(h.matchDetail()->matchId, "EUW1_7412598630");
    EXPECT_EQ(h.matchDetail()->localPlayerPuuid, QString::fromStdString(kPuuid));
    EXPECT_EQ(h.matchDetail()->participants.size(), 2u);
    // The League client gave no platform and none was cached, so this value comes from the match.
    // The hub both caches it and fills it into the profile.
    EXPECT_EQ(h.cachedPlatformId(), QString("euw1"));
    EXPECT_EQ(h.summonerProfile()->platformId, QString("euw1"));
    EXPECT_EQ(h.property("matchDetailState").toString(), "loaded");
    EXPECT_NE(log.text().find("Match-Detail geladen (EUW1_7412598630)"), std::string::npos);
}

TEST_F(MatchDetailHubTest, FailuresAndTheLeagueClientFallback)
{
    // The three ways the backend gives no match: 404, 503, and a refused token. For the last one
    // the 404 is registered as well, but the wrong token decides.
    enum class Backend { notFound, fails, refuses };
    // The client's connection and its possession of the game are separate, so that a game it has
    // but cannot deliver is covered as well.
    struct Row {
        const char* name;
        std::string gameNumber; // the match id is EUW1_ and this
        Backend backend;
        bool clientConnected;
        bool clientHasGame;
        std::optional<MatchDetailErrorReason::Kind> failure; // none: loaded from the client
    };
    // The client can help after a missing match or a failing backend, but not after a refusal. If
    // it cannot help, the backend's own error is what remains: 404 ends as notFound and 503 as
    // remote.
    const std::vector<Row> rows = {
        {"not found, client has the game", "101", Backend::notFound, true, true, std::nullopt},
        {"not found, client lacks the game", "102", Backend::notFound, true, false, MatchDetailErrorReason::notFound},
        {"not found, client disconnected", "103", Backend::notFound, false, true, MatchDetailErrorReason::notFound},
        {"backend fails, client has the game", "104", Backend::fails, true, true, std::nullopt},
        {"backend fails, client disconnected", "105", Backend::fails, false, true, MatchDetailErrorReason::remote},
        {"backend refuses: no fallback", "106", Backend::refuses, true, true, MatchDetailErrorReason::needsLumarokAuth},
        {"an id that is no game number never reaches the client", "1f0e-uuid", Backend::notFound, true, true,
         MatchDetailErrorReason::notFound},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sessionStore->token = row.backend == Backend::refuses ? "expired" : kToken;
        const std::string matchId = "EUW1_" + row.gameNumber;
        // The client is asked with the part after the platform prefix: EUW1_101 becomes game 101.
        const std::string gamePath = "/lol-match-history/v1/games/" + row.gameNumber;
        backend.on("GET", "/api/v1/matches/" + matchId,
                   row.backend == Backend::fails ? FakeAnswer::json("{}", 503) : FakeAnswer::json("{}", 404));
        // A row with a disconnected client has stopped the server, so each row starts it again and
        // writes the lockfile anew for discovery. The answers registered in the constructors are
        // still in place afterwards.
        lcu.restart("pw");
        lcu.writeLockfile(testsupport::fakeLockfilePath(folder.path()));
        // stoll reads leading digits and stops, so the id "1f0e-uuid" gives game 1 here and does
        // not throw. That row expects this path not to be requested.
        if (row.clientHasGame)
            lcu.onGet(gamePath, FakeLeagueClient::json(clientGame(std::stoll(row.gameNumber), 1700000000000)));
        else
            lcu.onGet(gamePath, FakeLeagueClient::status(404));
        testsupport::LogCapture log;
        auto& h = build();
        probe();
        // Has to come after the successful probe: the detail load needs a player, and losing the
        // client does not remove the profile.
        if (!row.clientConnected)
            disconnectClient();
        // Drops the requests of the probes, so the count at the end of the row belongs to the
        // detail load alone.
        lcu.clearRequests();

        h.loadMatchDetail(QString::fromStdString(matchId));
        settle();
        if (row.failure) {
            EXPECT_EQ(failureKind(), *row.failure);
            EXPECT_FALSE(h.matchDetail());
        } else {
            ASSERT_EQ(h.matchDetailState().kind, MatchDetailLoadState::loaded);
            ASSERT_TRUE(h.matchDetail());
            // The League client's reduced detail.
            EXPECT_EQ(h.matchDetail()->matchId, QString::fromStdString(row.gameNumber));
            // Participant 3 is the player in clientGame, although listed second there.
            EXPECT_EQ(h.matchDetail()->localParticipantSortIndex, 3);
            EXPECT_FALSE(h.matchDetail()->hasDetailedStats());
            EXPECT_TRUE(h.matchDetail()->teams[0].banChampionIds.empty());
            EXPECT_NE(log.text().find("Match-Detail aus LCU geladen (Spiel " + row.gameNumber + ")"),
                      std::string::npos);
        }
        // Comparing the optional directly covers the rows without a failure too: an empty one is
        // not equal to any reason.
        if (row.failure == MatchDetailErrorReason::remote) {
            const auto text = vedaziv::RiotError::serviceUnavailable().errorDescription();
            EXPECT_EQ(h.matchDetailState().reason.message, QString::fromStdString(text));
            EXPECT_EQ(h.matchDetailState().reason.messageKey, QStringLiteral("dashboard.load_error.unavailable"));
            EXPECT_NE(log.text().find("Match-Detail fehlgeschlagen: " + text), std::string::npos);
        }
        if (row.backend == Backend::refuses) {
            EXPECT_FALSE(sessionStore->token);
            EXPECT_EQ(h.restState(), RiotConnectionState::disconnected);
        }
        const bool clientAsked = clientRequests("/lol-match-history/v1/games/") > 0;
        // All three conditions have to hold. Row 105 has the game but no connection, 106 was
        // refused, and the uuid is not a number, so in these the client stays unasked.
        EXPECT_EQ(clientAsked, row.backend != Backend::refuses && row.clientConnected && row.gameNumber != "1f0e-uuid");
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST_F(MatchDetailHubTest, WithoutPlayerOrTokenNothingIsAsked)
{
    auto& h = build();
    // Neither a player nor a token is there, and the missing player is reported: that check comes
    // first.
    h.loadMatchDetail("EUW1_1");
    settle();
    EXPECT_EQ(failureKind(), MatchDetailErrorReason::needsLogin);

    probe();
    // The second value is not empty but consists of whitespace. Trimming leaves nothing, so it
    // counts as no token and is not sent to the backend.
    for (const std::optional<std::string>& token : {std::optional<std::string>(), std::optional<std::string>(" \n")}) {
        sessionStore->token = token;
        h.loadMatchDetail("EUW1_1");
        settle();
        EXPECT_EQ(failureKind(), MatchDetailErrorReason::needsLumarokAuth);
    }
    EXPECT_EQ(backendRequests("/api/v1/matches"), 0);
}

// A row from the League client has an id without platform, so the backend's id has to be put
// together when its detail is opened. The test gives the row and the profile different platforms
// to show which one is used.
TEST_F(MatchDetailHubTest, ABareGameNumberTakesThePlatformOfItsHistoryRow)
{
    // The profile's platform is unknown; the history rows carry the one resolved later.
    sessionStore->token = kToken;
    lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(clientHistory({clientGame(42, 1)})));
    lcu.onGet(kRegionPath, FakeLeagueClient::status(404));
    backend.on("GET", "/api/v1/matches/KR_42", FakeAnswer::json(riotMatch("KR_42", 1700000000000)));
    auto& h = build();
    probe();
    ASSERT_EQ(h.matchHistory().size(), 1u);
    // The League client names KR: the rows carry it.
    lcu.onGet(kRegionPath, FakeLeagueClient::json(R"({"region":"KR"})"));
    // This load asks for the platform again, since none is known yet, and writes the answer into
    // the new rows.
    h.loadMatchHistory();
    settle();
    ASSERT_EQ(h.matchHistory().front().platformId, QString("kr"));
    // Then the player's profile names EUW; the row's platform still wins for its match.
    lcu.onGet(kRegionPath, FakeLeagueClient::fixture("region-locale.json"));
    probe();
    // The probe renews the profile but does not reload the list of the same player, so the row
    // keeps "kr" while the profile now says "euw1".
    ASSERT_EQ(h.summonerProfile()->platformId, QString("euw1"));

    h.loadMatchDetail("42");
    settle();
    ASSERT_EQ(h.matchDetailState().kind, MatchDetailLoadState::loaded);
    // Row platform "kr" and number 42 give KR_42, the one match registered at the backend. With
    // the profile's platform it would have been EUW1_42.
    EXPECT_EQ(h.matchDetail()->matchId, "KR_42");
}

TEST_F(MatchDetailHubTest, ASecondLoadCancelsTheFirst)
{
    sessionStore->token = kToken;
    backend.on("GET", "/api/v1/matches/EUW1_1", FakeAnswer::json("{}", 404));
    backend.on("GET", "/api/v1/matches/EUW1_2", FakeAnswer::json("{}", 404));
    // The backend has neither match, so both loads fall back to the client. Each game has its own
    // path, and just the first one is held.
    lcu.onGet("/lol-match-history/v1/games/1", [&](const FakeLeagueClient::Request&) {
        holdAtGate();
        return FakeLeagueClient::json(clientGame(1, 1));
    });
    lcu.onGet("/lol-match-history/v1/games/2", FakeLeagueClient::json(clientGame(2, 2)));
    auto& h = build();
    probe();

    h.loadMatchDetail("EUW1_1");
    // The first load has to be waiting inside its fallback before the second starts; otherwise it
    // could be cancelled before it reached the client.
    runUntil([&] { return held.load(); });
    h.loadMatchDetail("EUW1_2");
    // The cancelled load must not fail or fill the second one's state.
    std::vector<QString> states;
    // Connected after the second call, whose change to loading has already happened. That is why
    // the expected record at the end holds "loaded" alone.
    QObject::connect(&h, &RiotGameDataCoordinator::matchDetailStateChanged,
                     [&] { states.push_back(h.property("matchDetailState").toString()); });
    EXPECT_EQ(h.matchDetailState().kind, MatchDetailLoadState::loading);
    EXPECT_FALSE(h.matchDetail());
    EXPECT_EQ(h.matchDetailMatchId(), QString("EUW1_2"));
    runUntil([&] { return h.matchDetailState().kind == MatchDetailLoadState::loaded; });
    // The id of the second game in the client's bare form. The requested id, EUW1_2, is kept
    // separately in matchDetailMatchId.
    EXPECT_EQ(h.matchDetail()->matchId, "2");

    gate.open();
    settle();
    EXPECT_EQ(h.matchDetail()->matchId, "2");
    EXPECT_EQ(h.matchDetailMatchId(), QString("EUW1_2"));
    EXPECT_EQ(states, std::vector<QString>{"loaded"});
}

} // namespace
