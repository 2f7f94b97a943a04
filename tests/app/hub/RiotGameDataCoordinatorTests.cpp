/*
 * Drives the hub, a RiotGameDataCoordinator, against scripted fakes and checks the state, signals
 * and log lines it publishes. A typical test scripts the League client, the Live Client and the
 * game process, builds the hub, triggers a poll or probe, then lets pending work settle before it
 * asserts. Time moves through a manual scheduler, so polling intervals and grace periods are
 * stepped by hand. Where a race matters, a Gate holds a scripted read until the test opens it.
 * Table tests build a new hub for each row but share the fakes, so leftover work and scripts have
 * to be dealt with between rows.
 */
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Http.h"
#include "app/core/async/ManualScheduler.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using namespace std::chrono_literals;
using testsupport::FakeRiotGameSDK;

using namespace hubtest;

namespace {

TEST_F(HubTest, AFreshHubHasItsStartValuesAndStartsNothing)
{
    // The summary is put in the store before the hub is built, because it is expected to be there
    // without any start or poll.
    MatchGameSummary stored;
    stored.championName = "Ahri";
    summaryStore->stored = stored;
    auto& h = build();
    EXPECT_EQ(h.lcuState(), RiotConnectionState::disconnected);
    EXPECT_EQ(h.restState(), RiotConnectionState::disconnected);
    EXPECT_EQ(h.liveClientState(), RiotConnectionState::unavailable);
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::idle);
    EXPECT_EQ(h.activeGameMode(), ActiveGameMode::unknown);
    EXPECT_FALSE(h.localTeamIsBlue().has_value());
    EXPECT_FALSE(h.hasLiveGameTimeSample());
    ASSERT_TRUE(h.lastMatchSummary().has_value());
    EXPECT_EQ(h.lastMatchSummary()->championName, QString("Ahri"));
    EXPECT_EQ(h.property("liveClientState").toString(), "unavailable");
    // Lets anything the constructor might have queued run first; otherwise the two zero counts
    // below could pass just because the work had not happened yet.
    settle();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(sdk.calls("fetchGameflowPhase"), 0);
    h.stop(); // a stop before any start changes nothing
    EXPECT_EQ(h.lcuState(), RiotConnectionState::disconnected);
}

TEST(RiotConnectionStateTest, RawValuesRoundTrip)
{
    for (auto state : {RiotConnectionState::disconnected, RiotConnectionState::connected,
                       RiotConnectionState::unavailable})
        EXPECT_EQ(RiotConnectionState::fromRawValue(RiotConnectionState(state).rawValue()), RiotConnectionState(state));
    // Parsing is case-sensitive, and a text that matches no state gives an empty optional instead
    // of a default state.
    EXPECT_FALSE(RiotConnectionState::fromRawValue("Connected").has_value());
}

// Phase and mode as the presence poll and the Live Client polling derive them.
TEST_F(HubTest, LifecyclePhaseAndGameModeFollowTheirInputs)
{
    // The first five values are the inputs one poll can see, the last two the results derived from
    // them. Phase and mode are checked separately, since a row can have a known mode and still be
    // idle.
    struct Row {
        const char* name;
        std::optional<std::string> phase; // none: the League client does not answer
        bool process;
        bool liveReachable;
        std::optional<std::int64_t> queueId;
        std::optional<std::string> queueType;
        GameLifecyclePhase expectedPhase;
        ActiveGameMode expectedMode;
    };
    // Neighbouring rows differ in few inputs, to show which one decides. "loading screen" and "in
    // game" differ only in whether the Live Client answers. Queue id 7777 is not enough to mean
    // TFT, so the lower-case "pairs_tft" must decide that row. "lobby with a game process" stays
    // idle although the game answers, while the same process and answer without any League client
    // give inGame.
    const std::vector<Row> rows = {
        {"nothing runs", std::nullopt, false, false, std::nullopt, std::nullopt, GameLifecyclePhase::idle,
         ActiveGameMode::unknown},
        {"ranked champion select", "ChampSelect", false, false, 420, "RANKED_SOLO_5x5",
         GameLifecyclePhase::champSelect, ActiveGameMode::league},
        {"TFT by queue id", "ChampSelect", false, false, 1100, "RANKED_TFT", GameLifecyclePhase::champSelect,
         ActiveGameMode::tft},
        {"TFT by queue type only", "Matchmaking", false, false, 7777, "pairs_tft", GameLifecyclePhase::idle,
         ActiveGameMode::tft},
        {"loading screen", "InProgress", true, false, 420, "RANKED_SOLO_5x5", GameLifecyclePhase::loading,
         ActiveGameMode::league},
        {"in game", "InProgress", true, true, 420, "RANKED_SOLO_5x5", GameLifecyclePhase::inGame,
         ActiveGameMode::league},
        {"reconnect", "Reconnect", true, false, 450, "ARAM", GameLifecyclePhase::loading, ActiveGameMode::league},
        {"waiting for stats", "WaitingForStats", false, false, 420, "RANKED_SOLO_5x5", GameLifecyclePhase::postGame,
         ActiveGameMode::league},
        {"phase None clears the queue", "None", false, false, 420, "RANKED_SOLO_5x5", GameLifecyclePhase::idle,
         ActiveGameMode::unknown},
        {"no client, game answers", std::nullopt, true, true, std::nullopt, std::nullopt, GameLifecyclePhase::inGame,
         ActiveGameMode::unknown},
        {"no client, game loading", std::nullopt, true, false, std::nullopt, std::nullopt,
         GameLifecyclePhase::loading, ActiveGameMode::unknown},
        {"letter case matters", "champselect", false, false, 420, "RANKED_SOLO_5x5", GameLifecyclePhase::idle,
         ActiveGameMode::league},
        {"TFT game is not polled", "InProgress", true, true, 1100, "RANKED_TFT", GameLifecyclePhase::loading,
         ActiveGameMode::tft},
        {"lobby with a game process", "Lobby", true, true, 420, "RANKED_SOLO_5x5", GameLifecyclePhase::idle,
         ActiveGameMode::league},
        {"queue without a type", "InProgress", true, false, 420, std::nullopt, GameLifecyclePhase::loading,
         ActiveGameMode::league},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        scriptLeague(row.phase, row.queueId, row.queueType);
        scriptLiveClient(row.liveReachable);
        applications->setGameRunning(row.process);
        // The probe and the phase reads see the same League client.
        setClientRunning(row.phase.has_value());
        // Start also leads to a profile probe, so a row with a running client needs a profile that
        // loads.
        sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [] { return snapshot(); });
        auto& h = build();
        h.start();
        settle();
        // Three seconds reach past the presence tick at two seconds, so the result holds for a
        // repeated poll and not just for the first one.
        advance(3s);
        EXPECT_EQ(h.lifecyclePhase(), row.expectedPhase) << h.lifecyclePhase().rawValue();
        EXPECT_EQ(h.activeGameMode(), row.expectedMode) << h.activeGameMode().rawValue();
        // The order keeps rows apart: stop and destroy the hub, wait for reads still on the
        // workers, then drain the events they posted. Otherwise a late result from this row could
        // arrive while the next one is being set up.
        h.stop();
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST_F(HubTest, AProbePublishesTheProfileAndTheBackendState)
{
    // A loaded REST part gives connected. Without it the token decides: blanks count as a token
    // and give unavailable, while no token at all gives disconnected.
    struct Row {
        bool didLoadREST;
        std::optional<std::string> token;
        RiotConnectionState expected;
    };
    const std::vector<Row> rows = {
        {true, "token", RiotConnectionState::connected},
        {false, "   ", RiotConnectionState::unavailable}, // not trimmed
        {false, "", RiotConnectionState::disconnected},
        {false, std::nullopt, RiotConnectionState::disconnected},
    };
    setClientRunning(true);
    for (const auto& row : rows) {
        sessionStore->token = row.token;
        // The scripted reply captures its own copy, because the SDK fake keeps the function after
        // this variable has gone out of scope.
        auto value = snapshot();
        value.didLoadREST = row.didLoadREST;
        sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [value] { return value; });
        auto& h = build();
        // Starts empty, so a callback that never ran fails the check below just as an answer of
        // false does.
        std::optional<bool> answer;
        h.probeLCU([&](bool ok) { answer = ok; });
        settle();
        EXPECT_EQ(answer, true);
        EXPECT_EQ(h.restState(), row.expected);
        // The token must reach the SDK exactly as stored, blanks and a missing value included.
        EXPECT_EQ(sdk.lastAccessToken(), row.token);
        EXPECT_EQ(h.lcuState(), RiotConnectionState::connected);
        ASSERT_TRUE(h.summonerProfile().has_value());
        EXPECT_EQ(h.summonerProfile()->riotId, "Ada#EUW");
        EXPECT_EQ(h.summonerProfile()->summonerLevel, 312);
        EXPECT_EQ(h.cachedPlatformId(), QString("euw1"));
        EXPECT_FALSE(h.isLCUProbing());
        hub.reset();
    }
}

TEST_F(HubTest, ProbeFailuresKeepTheProfileAndLogOncePerLostConnection)
{
    testsupport::LogCapture log;
    setClientRunning(true);
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [] { return snapshot(); });
    scriptLeague("ChampSelect", 420, "RANKED_SOLO_5x5");
    auto& h = build();
    int profileChanges = 0;
    // Connected before the first probe, so that the change from no profile to the first one is
    // counted as well.
    QObject::connect(&h, &RiotGameDataCoordinator::summonerProfileChanged, [&] { ++profileChanges; });

    std::vector<bool> answers;
    auto probe = [&] {
        h.probeLCU([&](bool ok) { answers.push_back(ok); });
        settle();
    };
    probe();
    probe(); // same profile: no second change
    EXPECT_EQ(profileChanges, 1);
    EXPECT_EQ(h.activeGameMode(), ActiveGameMode::league);
    EXPECT_EQ(h.lcuGameflowPhase(), std::optional<std::string>("ChampSelect"));

    // Two failed probes in a row: both callers get false, but the loss of the connection may be
    // logged only once.
    setClientRunning(false);
    probe();
    probe();
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(h.lcuState(), RiotConnectionState::disconnected);
    // The last profile survives the lost connection, while the queue id and the game mode taken
    // from the same client are cleared.
    EXPECT_TRUE(h.summonerProfile().has_value());
    EXPECT_FALSE(h.lcuQueueId().has_value());
    EXPECT_EQ(h.activeGameMode(), ActiveGameMode::unknown);
    EXPECT_EQ(h.lastErrorMessage(), QString::fromUtf8(vedaziv::RiotError::lcuNotRunning().what()));
    EXPECT_EQ(h.lastErrorKey(), QStringLiteral("dashboard.client_error.not_running"));

    // A snapshot the facade cannot build is a failure too.
    setClientRunning(true);
    // The client runs again, yet the loader returns an empty optional. The probe must answer false
    // and replace the earlier not-running error with the no-profile one, in both the message and
    // the key.
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(
        sdk.profileSnapshot, [] { return std::optional<vedaziv::RiotSummonerProfileSnapshot>(); });
    probe();
    EXPECT_EQ(answers.back(), false);
    EXPECT_EQ(h.lastErrorMessage(), QString::fromUtf8(vedaziv::RiotError::notFound().what()));
    EXPECT_EQ(h.lastErrorKey(), QStringLiteral("dashboard.client_error.no_profile"));

    const auto text = log.text();
    // Counts how often a text occurs in the whole log. Each search resumes one character after the
    // last hit, so the scan always moves forward and ends at npos.
    auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    // Two successful probes give one connected line and three failed ones give one lost line. The
    // third failure adds none because the state was already disconnected by then.
    EXPECT_EQ(count("LCU verbunden – Profil Ada#EUW"), 1u);
    EXPECT_EQ(count("LCU nicht erreichbar"), 1u);
}

TEST_F(HubTest, ASecondProbeWhileOneRunsAnswersAtOnce)
{
    Gate gate;
    setClientRunning(true);
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [&gate] {
        gate.wait();
        return std::optional(snapshot());
    });
    auto& h = build();
    std::vector<bool> answers;
    h.probeLCU([&](bool ok) { answers.push_back(ok); });
    // Waits until the first probe is really inside its profile read; without this the second call
    // might not overlap with it.
    gate.waitUntilHeld(1);
    EXPECT_TRUE(h.isLCUProbing());
    // The answer must come within the call itself, so it is checked before anything settles. False
    // here means that this call did no probe, not that the client is gone.
    h.probeLCU([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    gate.open();
    settle();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    // The rejected call must not have queued a read to run after the first one.
    EXPECT_EQ(sdk.calls("loadProfileSnapshot"), 1);
}

TEST_F(HubTest, PresenceTicksEveryTwoSecondsAndSkipsWhileAPollRuns)
{
    auto gate = std::make_shared<Gate>();
    sdk.set<std::string>(sdk.gameflowPhase, [gate] {
        gate->wait();
        return std::string("Lobby");
    });
    sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, [] { return session(420, "NORMAL"); });
    auto& h = build();
    h.start();
    gate->waitUntilHeld(1);
    // The bare scheduler is moved while the first poll is still held; settling waits until the
    // gate is open. Both steps make a tick due, and both ticks must be dropped, not saved up.
    scheduler.advance(2s);
    scheduler.advance(2s);
    EXPECT_EQ(sdk.calls("fetchGameflowPhase"), 1); // ticks skipped while the poll waits
    gate->open();
    settle();
    // The baseline is taken after the held poll has finished, so the next check counts just the
    // ticks that follow: 4 s at one tick per 2 s makes 2 calls.
    const int afterRelease = sdk.calls("fetchGameflowPhase");
    advance(4s);
    EXPECT_EQ(sdk.calls("fetchGameflowPhase"), afterRelease + 2);
    EXPECT_TRUE(h.hasInGamePresenceTimer());
    h.stop();
    EXPECT_FALSE(h.hasInGamePresenceTimer());
    const int atStop = sdk.calls("fetchGameflowPhase");
    // Six seconds would have held three ticks, so an unchanged count shows that the timer is gone
    // and not just late.
    advance(6s);
    EXPECT_EQ(sdk.calls("fetchGameflowPhase"), atStop);
}

TEST_F(HubTest, TheGameProcessSwitchesLiveClientPolling)
{
    testsupport::LogCapture log;
    scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
    scriptLiveClient(false);
    applications->setGameRunning(true);
    auto& h = build();
    h.start();
    advance(1s);
    EXPECT_TRUE(h.isInGameProcessRunning());
    EXPECT_TRUE(h.ingameWallClockAnchor().has_value());
    // Seeing the game process is what starts the monitor loop. The phase stays at loading until a
    // Live Client read succeeds.
    EXPECT_TRUE(h.liveClientHealthMonitor().hasLoopTask());
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::loading);
    advance(20s); // a long loading screen: one port message
    EXPECT_TRUE(h.liveClientWaitingLogged());
    std::size_t portLines = 0;
    for (const auto& line : log.lines())
        if (line.find("noch nicht bereit") != std::string::npos)
            ++portLines;
    EXPECT_EQ(portLines, 1u);
    scriptLiveClient(true);
    // Leaves the monitor time for another read after the failed ones. One good read then moves the
    // state, the phase and the match session together, and clears the waiting flag.
    advance(9s);
    EXPECT_EQ(h.liveClientState(), RiotConnectionState::connected);
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::inGame);
    EXPECT_TRUE(h.matchSessionActive());
    EXPECT_TRUE(h.hasLiveGameTimeSample());
    EXPECT_DOUBLE_EQ(h.liveGameTimeSeconds(), 300);
    EXPECT_FALSE(h.liveClientWaitingLogged());

    // The phase, the process and the Live Client all change before time moves on, so the next
    // presence tick sees a finished game at once. Three seconds are enough to include that tick.
    scriptLeague("EndOfGame", 420, "RANKED_SOLO_5x5");
    applications->setGameRunning(false);
    scriptLiveClient(false);
    advance(3s);
    EXPECT_FALSE(h.isInGameProcessRunning());
    EXPECT_FALSE(h.liveClientHealthMonitor().hasLoopTask());
    EXPECT_FALSE(h.ingameWallClockAnchor().has_value());
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::postGame);
}

// A read under way when the hub stops (or Live Client polling ends with the switch to TFT)
// lands later and publishes nothing; a probe cut short answers at once.
TEST_F(HubTest, AReadLandingAfterAStopPublishesNothing)
{
    using Hub = RiotGameDataCoordinator;
    using HeldGate = std::shared_ptr<Gate>;
    std::vector<bool> answers; // of the probe cut short
    // Brings the monitor to its first read and leaves it there: the process flag starts the loop,
    // and running the due work fires the read, which then waits at the gate.
    const auto pollLiveClientHeld = [this](Hub& h, const HeldGate& gate) {
        sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [gate] {
            gate->wait();
            return liveSnapshot(300);
        });
        h.updateGameRunning(true);
        scheduler.runDue(); // the monitor's first read
    };
    // Gives the hub a connected state and the profile Ada#EUW before a second probe is cut short,
    // so there is an earlier value that a late result could wrongly replace.
    const auto signIn = [this](Hub& h) {
        setClientRunning(true);
        sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [] { return snapshot(); });
        h.probeLCU();
        settle();
        ASSERT_EQ(h.lcuState(), RiotConnectionState::connected);
    };
    const auto noGamePublished = [](Hub& h) {
        EXPECT_EQ(h.liveClientState(), RiotConnectionState::unavailable);
        EXPECT_NE(h.lifecyclePhase(), GameLifecyclePhase::inGame);
        EXPECT_FALSE(h.matchSessionActive());
        EXPECT_FALSE(h.hasLiveGameTimeSample());
    };
    // The probe answers at stop: the League client was connected.
    const auto stopTheProbe = [&answers](Hub& h) {
        h.stop();
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_FALSE(h.isLCUProbing());
    };
    // Runs after the held read has landed. A single entry shows that the callback was not called a
    // second time, and Ada#EUW shows that the new profile Bea#EUW was dropped.
    const auto probeCutShort = [&answers](Hub& h) {
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_EQ(h.summonerProfile()->riotId, "Ada#EUW");
    };
    struct Row {
        const char* name;
        // Scripts the read that waits at the gate and starts it.
        std::function<void(Hub&, const HeldGate&)> begin;
        // Runs while the read is still held; the check below runs after the gate has opened and
        // the late result has been delivered.
        std::function<void(Hub&)> end;
        std::function<void(Hub&)> check;
    };
    const std::vector<Row> rows = {
        {"stop during a Live Client read", pollLiveClientHeld, [](Hub& h) { h.stop(); }, noGamePublished},
        {"switch to TFT during a Live Client read", pollLiveClientHeld,
         [this](Hub& h) {
             scriptLeague("Lobby", 1100, "RANKED_TFT");
             bool read = false;
             h.refreshActiveGameMode([&read] { read = true; });
             // Waits for this one answer, since the Live Client read is still held. The gate
             // blocks only that read, so the mode reads can finish and switch the hub to TFT.
             runUntil([&read] { return read; });
             ASSERT_EQ(h.activeGameMode(), ActiveGameMode::tft);
             ASSERT_FALSE(h.liveClientHealthMonitor().hasLoopTask());
         },
         noGamePublished},
        {"stop during a refresh's Live Client read",
         [this](Hub& h, const HeldGate& gate) {
             sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [gate] {
                 gate->wait();
                 return liveSnapshot(300);
             });
             applications->setGameRunning(true);
             h.pollInGamePresence();
             // The refresh is called once the hub knows about the game process, so that its own
             // Live Client read is the one to be stopped.
             runUntil([&h] { return h.isInGameProcessRunning(); });
             h.refresh();
         },
         [](Hub& h) { h.stop(); }, noGamePublished},
        {"stop while the probe reads the profile",
         [&](Hub& h, const HeldGate& gate) {
             signIn(h);
             // The script changes only after sign-in, so the two reads return different names and
             // the check can tell which one was published.
             sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [gate] {
                 gate->wait();
                 return std::optional(snapshot("Bea#EUW"));
             });
             h.probeLCU([&answers](bool connected) { answers.push_back(connected); });
         },
         stopTheProbe, probeCutShort},
        {"stop while the probe reads the game mode",
         [&](Hub& h, const HeldGate& gate) {
             signIn(h);
             // Here the profile arrives at once and the phase read is held. That the hub still
             // shows Ada#EUW afterwards means the new profile is not published before the mode
             // read is done.
             sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot,
                                                                         [] { return std::optional(snapshot("Bea#EUW")); });
             sdk.set<std::string>(sdk.gameflowPhase, [gate] {
                 gate->wait();
                 return std::string("Lobby");
             });
             h.probeLCU([&answers](bool connected) { answers.push_back(connected); });
         },
         stopTheProbe,
         [&](Hub& h) {
             probeCutShort(h);
             // The row begins without a scripted phase, so a value here could only come from the
             // held read that returned "Lobby".
             EXPECT_FALSE(h.lcuGameflowPhase());
         }},
        {"stop during a presence poll",
         [this](Hub& h, const HeldGate& gate) {
             sdk.set<std::string>(sdk.gameflowPhase, [gate] {
                 gate->wait();
                 return std::string("InProgress");
             });
             sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, [] { return session(420, "RANKED_SOLO_5x5"); });
             // With the process running and a phase of InProgress, a poll published late would
             // show up in all four checks: phase, process flag, monitor loop and lifecycle.
             applications->setGameRunning(true);
             h.start();
         },
         [](Hub& h) { h.stop(); },
         [](Hub& h) {
             EXPECT_FALSE(h.lcuGameflowPhase());
             EXPECT_FALSE(h.isInGameProcessRunning());
             EXPECT_FALSE(h.liveClientHealthMonitor().hasLoopTask());
             EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::idle);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The fakes outlive a row, so the scripts of the previous one, including its held reads,
        // are replaced before a new hub is built.
        scriptLeague(std::nullopt, std::nullopt, std::nullopt);
        scriptLiveClient(false);
        setClientRunning(false);
        applications->setGameRunning(false);
        answers.clear();
        // A new gate for each row, because the last one has already been opened. It is shared with
        // the scripted reads, which keep it alive as long as they need it.
        const auto gate = std::make_shared<Gate>();
        auto& h = build();
        row.begin(h, gate);
        // Some reads start only after an earlier one was delivered on this thread.
        runUntil([&gate] { return gate->isHeld(); });
        row.end(h);
        // Opened only after the row has cut the read short; settling then delivers the late
        // result, so the check sees what the hub made of it.
        gate->open();
        settle();
        row.check(h);
        hub->stop();
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST_F(HubTest, OtherLiveClientErrorsDoNotCountAsWaiting)
{
    // A reply that cannot be decoded still makes the probe fail, but it does not set the waiting
    // flag, unlike the long loading screen in the polling test.
    sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [] () -> vedaziv::LiveClientGameSnapshot { throw vedaziv::RiotError::decodingFailed(); });
    auto& h = build();
    std::optional<bool> answer;
    h.probeLiveClient([&](bool ok) { answer = ok; });
    settle();
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(h.liveClientWaitingLogged());
    EXPECT_EQ(h.liveClientState(), RiotConnectionState::unavailable);
}

TEST_F(HubTest, ATftSessionStartsNoLiveClientPolling)
{
    scriptLeague("ChampSelect", 1100, "RANKED_TFT");
    auto& h = build();
    h.refreshActiveGameMode();
    settle();
    ASSERT_EQ(h.activeGameMode(), ActiveGameMode::tft);
    // Calling this directly, without a presence poll, shows that the hub itself refuses to start
    // the loop while the mode is TFT.
    h.updateGameRunning(true);
    EXPECT_FALSE(h.liveClientHealthMonitor().hasLoopTask());
    scriptLeague("ChampSelect", 420, "RANKED_SOLO_5x5");
    h.refreshActiveGameMode();
    settle();
    // The process flag was already true. The loop must still be running after this call, so a
    // repeated value may not be ignored once the mode allows polling.
    h.updateGameRunning(true);
    EXPECT_TRUE(h.liveClientHealthMonitor().hasLoopTask());
    h.updateGameRunning(false);
    EXPECT_FALSE(h.liveClientHealthMonitor().hasLoopTask());
}

TEST_F(HubTest, JungleVisionRunsInGameAndStopsAfterAGracePeriod)
{
    scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
    scriptLiveClient(true);
    applications->setGameRunning(true);
    auto& h = build(true);
    h.start();
    advance(2s);
    ASSERT_EQ(h.lifecyclePhase(), GameLifecyclePhase::inGame);
    EXPECT_TRUE(vision->running);
    EXPECT_EQ(vision->starts >= 1, true);
    EXPECT_TRUE(vision->callbacks.sessionActive());
    // A lower bound and not an exact value, as the clock may have run on since the sample of 300
    // s.
    EXPECT_GE(vision->callbacks.gameClock(), 300);

    // The game ends: the first check asks for a stop, one 5 s later waits, 8 s stops.
    h.stop();
    // With the hub's own polling stopped, the two calls below feed in the new phase and the failed
    // read one by one. Vision is still running at this point, so stopping the hub does not end it.
    scriptLeague("EndOfGame", 420, "RANKED_SOLO_5x5");
    scriptLiveClient(false);
    h.refreshActiveGameMode();
    settle();
    h.probeLiveClient();
    settle();
    ASSERT_EQ(h.lifecyclePhase(), GameLifecyclePhase::postGame);
    ASSERT_TRUE(h.jungleVisionStopRequestedAt().has_value());
    EXPECT_TRUE(vision->running);
    // The scheduler supplies the time for the grace period, and each explicit check compares it
    // with the stop request. At 5 s vision still runs; at 5 + 3 = 8 s it is stopped and the
    // request is cleared.
    scheduler.advance(5s);
    h.updateJungleVisionActivation();
    EXPECT_TRUE(vision->running);
    scheduler.advance(3s);
    h.updateJungleVisionActivation();
    EXPECT_FALSE(vision->running);
    EXPECT_FALSE(h.jungleVisionStopRequestedAt().has_value());
}

TEST_F(HubTest, JungleVisionGate)
{
    struct Row {
        const char* name;
        std::optional<std::string> phase;
        std::optional<std::int64_t> queueId;
        bool process;
        bool enabled;
        bool expectRunning;
    };
    // An unknown mode does not block vision, but TFT does even with the same phase and process.
    // Each blocked row shows a different reason: the mode, the preference, or no game under way.
    const std::vector<Row> rows = {
        {"unknown mode, process, loading", std::nullopt, std::nullopt, true, true, true},
        {"league loading", "InProgress", 420, true, true, true},
        {"tft never", "InProgress", 1100, true, true, false},
        {"switched off", "InProgress", 420, true, false, false},
        {"champion select", "ChampSelect", 420, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fake per row, set before the hub is built, so a running flag left over from the
        // row before cannot satisfy the check.
        vision = std::make_shared<FakeJungleVision>();
        visionEnabled = row.enabled;
        // The queue type is the neutral text "X", which leaves the queue id alone to decide
        // between League and TFT.
        scriptLeague(row.phase, row.queueId, "X");
        applications->setGameRunning(row.process);
        auto& h = build(true);
        h.pollInGamePresence();
        settle();
        EXPECT_EQ(vision->running, row.expectRunning);
        hub->stop();
        hub.reset();
        settle();
    }

    // Switching the preference off while vision runs stops it at once.
    vision = std::make_shared<FakeJungleVision>();
    visionEnabled = true;
    scriptLeague("InProgress", 420, "X");
    applications->setGameRunning(true);
    auto& h = build(true);
    h.pollInGamePresence();
    settle();
    ASSERT_TRUE(vision->running);
    // No time passes between the change and the check: the grace period covers a game that ends,
    // not a preference that is switched off, so no stop request is left pending.
    visionEnabled = false;
    h.updateJungleVisionActivation();
    EXPECT_FALSE(vision->running);
    EXPECT_FALSE(h.jungleVisionStopRequestedAt().has_value());
}

TEST_F(HubTest, ChangesNotifyOnlyOnRealChange)
{
    setClientRunning(true);
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [] { return snapshot(); });
    auto& h = build();
    int lcuChanges = 0;
    int errorChanges = 0;
    QObject::connect(&h, &RiotGameDataCoordinator::lcuStateChanged, [&] { ++lcuChanges; });
    QObject::connect(&h, &RiotGameDataCoordinator::lastErrorMessageChanged, [&] { ++errorChanges; });
    // Three equal probes change the state once, from disconnected to connected. The error message
    // is the same before and after, so its signal must stay silent even on the first round.
    for (int i = 0; i < 3; ++i) {
        h.probeLCU();
        settle();
    }
    EXPECT_EQ(lcuChanges, 1);
    EXPECT_EQ(errorChanges, 0);
}

} // namespace
