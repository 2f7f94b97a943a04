// The champion-select coordinator on the scripted facade in virtual time.

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "tests/app/builds/ChampSelectTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace buildtests;
using namespace std::chrono_literals;
using lumarok::ChampSelectImportStatus;
using lumarok::ChampSelectPick;
using vedaziv::PlayerRole;

namespace {

// Counts the lines that contain the text, not its occurrences: a line with the text twice counts
// once.
std::size_t countLines(const testsupport::LogCapture& log, const std::string& text)
{
    const auto lines = log.lines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// Changes only the champion's name after build() has run, so the rune page and item set stay those
// derived for "Aatrox". Tests that care about the content set it themselves.
lumarok::LeagueChampionBuild ahriBuild(std::string id, bool active, PlayerRole role = PlayerRole::mid)
{
    auto value = build(std::move(id), 103, 100, active, role);
    value.championName = "Ahri";
    return value;
}

// Cell 9 matches neither player, which forces the search by summoner id. The ally has no id at
// all, so only the Ahri player can be found that way.
vedaziv::ChampSelectSession unnamedCellSession(std::string summonerId)
{
    vedaziv::ChampSelectSession session;
    session.localPlayerCellId = 9; // nobody's cell
    session.myTeam = std::vector{player(2, 266, "TOP"), player(1, 103, "MIDDLE", std::move(summonerId))};
    return session;
}

} // namespace

// After a stop: time passes, and nothing of the stopped round shows or was written.
void ChampSelectTest::expectNothingPublished(const lumarok::ChampSelectImportCoordinator& coordinator)
{
    // Polls are two seconds apart, so a loop that survived the stop would have polled twice by now
    // and shown its pick again.
    advance(4s);
    EXPECT_FALSE(coordinator.pick());
    EXPECT_FALSE(coordinator.recommendation());
    EXPECT_FALSE(coordinator.isPresented());
    EXPECT_EQ(writeCount(), 0u);
}

// Runs the cases one after another on the same fixture. Each case resets the stored builds,
// preferences, summoner id and recorded writes, then gets a coordinator of its own, so the order
// of these steps matters: the coordinator must find the case's world in place when polling starts.
TEST_F(ChampSelectTest, Scenarios)
{
    struct Case {
        const char* name;
        std::vector<lumarok::LeagueChampionBuild> builds;
        bool autoApply;
        // Empty means that no summoner id is known, which the cases keep apart from a known but
        // empty string.
        std::optional<std::string> summonerId;
        // One answer per poll; none: no League client.
        std::vector<std::optional<vedaziv::ChampSelectSession>> answers;
        bool applyFails;
        // The pick expected after the last poll; empty also means that no recommendation exists
        // and nothing is presented.
        std::optional<ChampSelectPick> pick;
        std::vector<std::int64_t> spells;
        // Item-set writes and rune-page writes added together: one successful automatic
        // application counts as 2, however many builds it covers.
        std::size_t writes;
        ChampSelectImportStatus status;
        // How often a pick was logged as new. Three polls with the same champion and position give
        // 1, a changed position gives 2.
        std::size_t picksLogged;
        // Expected count for both the [CS-300] entry and the failure text. Two polls with the same
        // pick give 1, because the application is not tried again for a pick already handled.
        std::size_t failureEntries;
    };
    const ChampSelectPick ahriMid{103, "Ahri", PlayerRole::mid};
    const Case cases[] = {
        {"the same pick in every poll is one new pick", {ahriBuild("A", true)}, true, {},
         {pickSession(103, "MIDDLE"), pickSession(103, "MIDDLE"), pickSession(103, "MIDDLE")}, false, ahriMid, {4, 14}, 2,
         ChampSelectImportStatus::autoApplied(1), 1, 0},
        {"a changed position is a new pick", {}, true, {}, {pickSession(103, "MIDDLE"), pickSession(103, "TOP")}, false,
         ChampSelectPick{103, "Ahri", PlayerRole::top}, {4, 12}, 0, ChampSelectImportStatus::idle(), 2, 0},
        {"a new champion in the same position is a new pick", {}, true, {},
         {pickSession(103, "MIDDLE"), pickSession(62, "MIDDLE")}, false, ChampSelectPick{62, "MonkeyKing", PlayerRole::mid},
         {4, 14}, 0, ChampSelectImportStatus::idle(), 2, 0},
        {"champion 0 keeps the earlier pick", {}, true, {}, {pickSession(103, "MIDDLE"), pickSession(0, "MIDDLE")}, false,
         ahriMid, {4, 14}, 0, ChampSelectImportStatus::idle(), 1, 0},
        {"no cell match: the summoner id, trimmed", {}, true, " 42\n", {unnamedCellSession(" 42 ")}, false, ahriMid,
         {4, 14}, 0, ChampSelectImportStatus::idle(), 1, 0},
        {"no cell match and no summoner id", {}, true, {}, {unnamedCellSession("42")}, false, {}, {}, 0,
         ChampSelectImportStatus::idle(), 0, 0},
        {"no cell match and an empty summoner id", {}, true, "", {unnamedCellSession("")}, false, {}, {}, 0,
         ChampSelectImportStatus::idle(), 0, 0},
        {"no League client", {ahriBuild("A", true)}, true, {}, {std::nullopt, std::nullopt}, false, {}, {}, 0,
         ChampSelectImportStatus::idle(), 0, 0},
        {"the first build's role gives the spells", {ahriBuild("T", true, PlayerRole::top)}, false, {},
         {pickSession(103, "JUNGLE")}, false, ChampSelectPick{103, "Ahri", PlayerRole::jungle}, {4, 12}, 0,
         ChampSelectImportStatus::idle(), 1, 0},
        {"automatic application off", {ahriBuild("A", true)}, false, {}, {pickSession(103, "MIDDLE")}, false, ahriMid,
         {4, 14}, 0, ChampSelectImportStatus::idle(), 1, 0},
        {"no builds: nothing written", {}, true, {}, {pickSession(103, "MIDDLE")}, false, ahriMid, {4, 14}, 0,
         ChampSelectImportStatus::idle(), 1, 0},
        {"a failing automatic application", {ahriBuild("A", true), ahriBuild("B", false)}, true, {},
         {pickSession(103, "MIDDLE"), pickSession(103, "MIDDLE")}, true, ahriMid, {4, 14}, 0,
         ChampSelectImportStatus::failed(QStringLiteral("builds.client_error.not_running")),
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list replaces the builds of the case before; without it they would be applied
        // in this case too.
        folder.write(lumarok::LeagueBuildStore::fileName, "[]");
        for (const auto& value : c.builds)
            storeBuild(value);
        preferences->value.autoApplyChampionBuild = c.autoApply;
        summonerId = c.summonerId;
        itemSetWrites.clear();
        runePageWrites.clear();
        if (c.applyFails)
            sdk.setScript(sdk.itemSetWrite,
                          std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>)>(
                              [](const auto&, auto) { throw vedaziv::RiotError::lcuNotRunning(); }));
        testsupport::LogCapture log;
        // The log capture above has to exist before polling starts, or the first pick's line would
        // be missed.
        auto& coordinator = build();
        for (std::size_t index = 0; index < c.answers.size(); ++index) {
            if (c.answers[index])
                answer(*c.answers[index]);
            else
                noClient();
            // The first answer is fetched as soon as polling starts and each later one after a
            // further two seconds. Three answers are thus polled at 0, 2 and 4 seconds, and each
            // has to be set before its poll is due.
            if (index == 0) {
                coordinator.startPolling();
                settle();
            } else {
                advance(2s);
            }
        }
        EXPECT_EQ(coordinator.pick(), c.pick);
        // Ends the test on a mismatch, because the recommendation is dereferenced next.
        ASSERT_EQ(coordinator.recommendation().has_value(), c.pick.has_value());
        if (c.pick)
            EXPECT_EQ(coordinator.recommendation()->summonerSpellIds, c.spells);
        EXPECT_EQ(writeCount(), c.writes);
        EXPECT_EQ(coordinator.importStatus(), c.status) << coordinator.importStatus().rawValue().toStdString();
        EXPECT_EQ(coordinator.isPresented(), c.pick.has_value());
        EXPECT_EQ(countLines(log, "Champ-Select-Pick erkannt"), c.picksLogged);
        EXPECT_EQ(countLines(log, "[CS-300]"), c.failureEntries);
        EXPECT_EQ(countLines(log, "Auto-Build fehlgeschlagen"), c.failureEntries);
        if (c.failureEntries)
            EXPECT_EQ(coordinator.lastErrorMessage(), c.status.message());
        // In the case without a client both polls fail, and each failed poll writes its own line:
        // two answers, two lines. Unlike a pick, the failure is not reduced to one entry.
        if (!c.answers.back())
            EXPECT_EQ(countLines(log, "Champ-Select nicht verfügbar"), c.answers.size());
        // The script belongs to the fixture's facade and outlives the case, so the throwing one is
        // taken out again.
        if (c.applyFails)
            sdk.setScript(sdk.itemSetWrite,
                          std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>)>(
                              [](const auto&, auto) {}));
        coordinator.stopPolling();
        // Stopping twice in a row must do no harm. Pending work is then settled before the next
        // case rewrites the store and clears the recorded writes.
        coordinator.stopPolling();
        settle();
    }
}

// With two builds for the champion, the item sets of both go out in a single write, while a client
// has one current rune page and so gets the active build's alone. The count in the status is the
// number of builds, 2, not the number of writes.
TEST_F(ChampSelectTest, AutomaticApplicationWritesEveryBuildAndTheActivePage)
{
    auto inactive = ahriBuild("A", false);
    // The two pages get different perk ids so that the page written tells which build it came
    // from; the inactive build is stored first, so taking the first one would give 8005.
    inactive.runePage.selectedPerkIds = {8005};
    auto active = ahriBuild("B", true);
    active.runePage.selectedPerkIds = {8010};
    storeBuild(inactive);
    storeBuild(active);
    answer(pickSession(103, "MIDDLE"));
    auto& coordinator = build();
    coordinator.startPolling();
    settle();
    ASSERT_EQ(itemSetWrites.size(), 1u);
    EXPECT_EQ(itemSetWrites[0].first.size(), 2u);
    EXPECT_FALSE(itemSetWrites[0].second); // every champion's application sets
    ASSERT_EQ(runePageWrites.size(), 1u);
    EXPECT_EQ(runePageWrites[0].selectedPerkIds, std::vector<std::int64_t>{8010});
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::autoApplied(2));
    EXPECT_EQ(coordinator.recommendation()->ultimateCooldowns, (std::vector<double>{130, 105, 80}));
}

// Champion 999 is missing from the fixture's catalog. The pick is still published, with a
// placeholder name and default runes, so the player sees something.
TEST_F(ChampSelectTest, AnUnknownChampionIsUnknownWithDefaults)
{
    answer(pickSession(999, "MIDDLE"));
    auto& coordinator = build();
    coordinator.startPolling();
    settle();
    ASSERT_TRUE(coordinator.recommendation());
    EXPECT_EQ(coordinator.pick()->championName, "Unknown");
    EXPECT_FALSE(coordinator.recommendation()->ultimateCooldowns);
    EXPECT_EQ(coordinator.recommendation()->runePage.name, "Lumarok – Unknown");
    // Cooldowns are looked up by champion key, and without a key no request is made.
    EXPECT_EQ(sdk.calls("ultimateCooldowns"), 0);
}

// A second start while a loop runs must not add another loop: it would show as two fetches at once
// and two more for each interval.
TEST_F(ChampSelectTest, OneLoopAtATime)
{
    answer(pickSession(103, "MIDDLE"));
    auto& coordinator = build();
    coordinator.stopPolling(); // without a loop: only the pick state
    coordinator.startPolling();
    coordinator.startPolling();
    settle();
    EXPECT_EQ(sdk.calls("fetchChampSelectSession"), 1);
    advance(2s);
    EXPECT_EQ(sdk.calls("fetchChampSelectSession"), 2);
    coordinator.stopPolling();
    // Ten seconds would be five more polls if the loop had outlived the stop.
    advance(10s);
    EXPECT_EQ(sdk.calls("fetchChampSelectSession"), 2);
    EXPECT_FALSE(coordinator.pick());
    EXPECT_FALSE(coordinator.isPresented());
}

// The stop comes while the League client's answer is still on its way. The late answer carries a
// valid pick and a build is stored, so anything shown or written would come from a round that has
// ended.
TEST_F(ChampSelectTest, AStopWhileAPollWaitsPublishesAndAppliesNothing)
{
    storeBuild(ahriBuild("A", true));
    hubtest::Gate gate;
    sdk.set<vedaziv::ChampSelectSession>(sdk.champSelectSession, [&gate] {
        gate.wait();
        return pickSession(103, "MIDDLE");
    });
    auto& coordinator = build();
    coordinator.startPolling();
    gate.waitUntilHeld(1);
    // The order matters: the stop has to happen before the gate opens, or the answer would be
    // handled in a running round.
    coordinator.stopPolling();
    gate.open();
    settle();
    expectNothingPublished(coordinator);
    EXPECT_EQ(sdk.calls("fetchChampSelectSession"), 1);
}

TEST_F(ChampSelectTest, AStopDuringANewPicksStepsPublishesNothingMore)
{
    // Held while the cooldowns load: the pick is published, the rest never follows.
    storeBuild(ahriBuild("A", true));
    hubtest::Gate gate;
    sdk.setScript(sdk.cooldowns, std::function<std::optional<std::vector<double>>(const std::string&)>(
                                     [&gate](const std::string&) -> std::optional<std::vector<double>> {
                                         gate.wait();
                                         return std::nullopt;
                                     }));
    answer(pickSession(103, "MIDDLE"));
    auto& coordinator = build();
    coordinator.startPolling();
    runUntil([&] { return gate.isHeld(); });
    // At this point the pick is already visible, so the stop has to clear it as well as keep the
    // steps after the cooldowns from running.
    coordinator.stopPolling();
    gate.open();
    settle();
    expectNothingPublished(coordinator);
}

// A write that has reached the queue is not taken back by a stop. Its outcome no longer touches
// the status or the error message, but a failure still has to reach the log, where it would
// otherwise be lost.
TEST_F(ChampSelectTest, AQueuedAutomaticApplicationFinishesAfterAStopAndItsFailureIsLogged)
{
    storeBuild(ahriBuild("A", true));
    hubtest::Gate gate;
    sdk.setScript(sdk.itemSetWrite, std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>)>(
                                        [&gate](const auto&, auto) {
                                            gate.wait();
                                            throw vedaziv::RiotError::lcuNotRunning();
                                        }));
    answer(pickSession(103, "MIDDLE"));
    testsupport::LogCapture log;
    auto& coordinator = build();
    coordinator.startPolling();
    runUntil([&] { return gate.isHeld(); });
    // The status already names the runes while the item-set write is the one being held, so it
    // cannot be used to tell which of the two writes is running.
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::importingRunes());
    coordinator.stopPolling();
    gate.open();
    settle();
    advance(4s);
    // The stop set the status back to idle, and the failure that came later has not overwritten it
    // with failed.
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::idle());
    EXPECT_FALSE(coordinator.lastErrorMessage());
    EXPECT_FALSE(coordinator.isPresented());
    EXPECT_EQ(countLines(log, "[CS-300]"), 1u);
    EXPECT_EQ(countLines(log, "Auto-Build fehlgeschlagen"), 1u);
    EXPECT_EQ(sdk.calls("fetchChampSelectSession"), 1);
}

// A stop does not recall a poll already sent, so for a moment two polls wait: the stopped round's
// and the new one's. Both return the same pick, and the first must be dropped by its round, not by
// its content.
TEST_F(ChampSelectTest, StopThenStartLeavesOnePollInFlight)
{
    hubtest::Gate gate;
    sdk.set<vedaziv::ChampSelectSession>(sdk.champSelectSession, [&gate] {
        gate.wait();
        return pickSession(103, "MIDDLE");
    });
    testsupport::LogCapture log;
    auto& coordinator = build();
    coordinator.startPolling();
    gate.waitUntilHeld(1);
    coordinator.stopPolling();
    coordinator.startPolling();
    gate.waitUntilHeld(2);
    gate.open();
    settle();
    EXPECT_EQ(sdk.calls("fetchChampSelectSession"), 2);
    EXPECT_TRUE(coordinator.pick());
    // Only the new round's poll handled the pick.
    EXPECT_EQ(countLines(log, "Champ-Select-Pick erkannt"), 1u);
    EXPECT_EQ(sdk.calls("ultimateCooldowns"), 1);
    // Exactly one more fetch for each two seconds, taking the count from 2 to 5, shows that a
    // single loop goes on; a revived old loop would add two each time.
    for (int poll = 3; poll <= 5; ++poll) {
        advance(2s);
        EXPECT_EQ(sdk.calls("fetchChampSelectSession"), poll);
    }
}

// Between a new pick and its recommendation, the old recommendation is still shown. An import in
// that gap would write Ahri's items while Wukong is picked, so both imports must do nothing until
// the champions agree.
TEST_F(ChampSelectTest, ImportsActOnlyOnTheCurrentPicksRecommendation)
{
    answer(pickSession(103, "MIDDLE"));
    auto& coordinator = build();
    coordinator.startPolling();
    settle();
    ASSERT_EQ(coordinator.recommendation()->pick.championId, 103);

    // Wukong is picked; his cooldowns are still loading, Ahri's recommendation stands.
    hubtest::Gate gate;
    sdk.setScript(sdk.cooldowns, std::function<std::optional<std::vector<double>>(const std::string&)>(
                                     [&gate](const std::string&) -> std::optional<std::vector<double>> {
                                         gate.wait();
                                         return std::vector<double>{100};
                                     }));
    answer(pickSession(62, "JUNGLE"));
    scheduler.advance(2s);
    runUntil([&] { return gate.isHeld(); });
    ASSERT_EQ(coordinator.pick()->championId, 62);
    ASSERT_EQ(coordinator.recommendation()->pick.championId, 103);
    coordinator.importItemSet();
    coordinator.importRunes();
    // importRunes() changes the status in a later step of the event loop. Without this turn the
    // idle check would pass before that step had a chance to run.
    QCoreApplication::processEvents();
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::idle());
    gate.open();
    settle();
    EXPECT_EQ(writeCount(), 0u);

    coordinator.importItemSet();
    settle();
    ASSERT_EQ(itemSetWrites.size(), 1u);
    // A manual import passes the champion's id along, here that of the new pick, which shows that
    // the recommendation has caught up.
    EXPECT_EQ(itemSetWrites[0].second, 62);
}

TEST_F(ChampSelectTest, ManualImports)
{
    answer(pickSession(103, "MIDDLE"));
    auto& coordinator = build();
    // Without a recommendation both imports return without a write, which the count of 0 checks.
    coordinator.importItemSet(); // nothing to import yet
    coordinator.importRunes();
    settle();
    EXPECT_EQ(writeCount(), 0u);
    coordinator.startPolling();
    settle();

    testsupport::LogCapture log;
    coordinator.importItemSet();
    // importItemSet() sets its status within the call, unlike importRunes() further down, whose
    // status follows with the next turn of the event loop.
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::importingItemSet());
    settle();
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::success());
    ASSERT_EQ(itemSetWrites.size(), 1u);
    EXPECT_EQ(itemSetWrites[0].second, 103);
    EXPECT_EQ(itemSetWrites[0].first.at(0), coordinator.recommendation()->itemSet);

    coordinator.importRunes();
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::success()); // its step has not run
    QCoreApplication::processEvents();
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::importingRunes());
    settle();
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::success());
    ASSERT_EQ(runePageWrites.size(), 1u);
    EXPECT_EQ(runePageWrites[0].name, "Lumarok – Ahri");
    EXPECT_EQ(runePageWrites[0].current, true);
    EXPECT_EQ(countLines(log, "Item Set geschrieben"), 1u);
    EXPECT_EQ(countLines(log, "Runenseite importiert"), 1u);

    sdk.setScript(sdk.runePageWrite, std::function<void(const vedaziv::RunePage&)>(
                                         [](const vedaziv::RunePage&) { throw vedaziv::RiotError::requestFailed(500); }));
    // The earlier import ended in success, so the failed status below can only come from this one.
    coordinator.importRunes();
    settle();
    // The key of the kind; the library's German text only in the log.
    const QString message = QStringLiteral("builds.client_error.client_failed");
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::failed(message));
    EXPECT_EQ(coordinator.lastErrorMessage(), message);
    EXPECT_EQ(countLines(log, "Runen-Import fehlgeschlagen: " + vedaziv::RiotError::requestFailed(500).errorDescription()),
              1u);
    // That entry is kept for failures of the automatic application; a manual import logs its own
    // text instead.
    EXPECT_EQ(countLines(log, "[CS-300]"), 0u);

    coordinator.stopPolling();
    EXPECT_EQ(coordinator.importStatus(), ChampSelectImportStatus::idle());
    // A stop resets the status but keeps the message of the last failed import.
    EXPECT_EQ(coordinator.lastErrorMessage(), message);
}

TEST_F(ChampSelectTest, AnImportWaitsForTheAutomaticApplicationInTheQueue)
{
    storeBuild(ahriBuild("A", true));
    hubtest::Gate gate;
    sdk.setScript(sdk.itemSetWrite, std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>)>(
                                        [&gate, this](const std::vector<vedaziv::ItemSet>& sets, std::optional<std::int64_t> id) {
                                            // The automatic application writes without a champion
                                            // id and the manual import with one, so this holds
                                            // back the first and lets the second through.
                                            if (!id)
                                                gate.wait();
                                            std::lock_guard lock(writesMutex);
                                            itemSetWrites.emplace_back(sets, id);
                                        }));
    answer(pickSession(103, "MIDDLE"));
    auto& coordinator = build();
    coordinator.startPolling();
    runUntil([&] { return gate.isHeld(); });
    coordinator.importItemSet();
    // Normally the wait ends with the import queued behind the held write. The second condition
    // ends it too if the import went past the queue, so that the check below fails instead of the
    // wait running on.
    runUntil([&] { return queue->waitingCount() == 1 || sdk.calls("applyItemSets") > 0; });
    EXPECT_EQ(sdk.calls("applyItemSets"), 0);
    gate.open();
    settle();
    ASSERT_EQ(itemSetWrites.size(), 2u);
    // The order of the two records is the point: the automatic write, without an id, is finished
    // before the import for champion 103.
    EXPECT_FALSE(itemSetWrites[0].second);
    EXPECT_EQ(itemSetWrites[1].second, 103);
}
