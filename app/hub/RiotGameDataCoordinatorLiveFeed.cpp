// The hub's live game feed: what one Live Client answer makes of the published state,
// the game clock, the reset between games, the jungle camp timers and the end-of-game
// capture with the match summary. Main thread only.

#include <algorithm>
#include <climits>
#include <cmath>

#include <QPointer>
#include <QUuid>
#include <spdlog/spdlog.h>

#include "VedaZiv/Analytics/PerformanceFigures.h"
#include "VedaZiv/Analytics/PlayerRole.h"
#include "VedaZiv/StaticData/ChampionAbilityCatalog.h"
#include "VedaZiv/Support/Text.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/log/LumarokFileLog.h"
#include "app/core/ErrorDescription.h"
#include "app/core/models/ValueConversions.h"
#include "app/hub/LiveGameFeed.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

using vedaziv::LiveClientPlayer;
using vedaziv::LiveClientScores;

namespace {

// Every read is followed by one pause, the last included, so a capture takes at least 12 times 350
// ms, about 4.2 seconds, plus the time the reads themselves need.
constexpr int finalCaptureReads = 12;
constexpr Scheduler::Duration finalCapturePause{350};
// A vision sighting removes a timer with at most this much left.
constexpr double campSightingWindowSeconds = 40;
// A manual start is ignored while more than this is left.
constexpr double manualRestartWindowSeconds = 25;

// The result is negative when the wall clock was set back between the two moments;
// currentGameTimeSeconds therefore clamps it at zero.
double elapsedSeconds(Scheduler::WallTime from, Scheduler::WallTime to)
{
    return std::chrono::duration<double>(to - from).count();
}

// An answer without game data, or without a time in it, counts as second 0, so the callers need no
// case of their own for it.
double gameTimeOf(const vedaziv::LiveClientAllGameDataResponse& response)
{
    return response.gameData ? response.gameData->gameTime.value_or(0) : 0;
}

// Minutes as the divisor of every per-minute rate: never below one second's worth.
double minutesOf(double gameTime)
{
    // At 90 seconds this gives 1.5. At 0 seconds it gives 1/60 instead of 0, which keeps the rates
    // finite right after the start.
    return std::max(gameTime / 60.0, 1.0 / 60.0);
}

int minuteIndexOf(double gameTime)
{
    const double minute = std::trunc(gameTime / 60.0);
    // Written as a negation so that a NaN ends here too, along with zero and negative times.
    if (!(minute > 0))
        return 0;
    // Converting a double beyond the range of int is undefined, so the limit is tested before the
    // cast. 125 seconds truncate to minute 2.
    return minute >= INT_MAX ? INT_MAX : static_cast<int>(minute);
}

// The local player's name: the separately read active player's, else the answer's.
std::optional<std::string> localNameOf(const vedaziv::LiveClientAllGameDataResponse& response,
                                       const std::optional<vedaziv::LiveClientActivePlayer>& detail)
{
    if (detail) {
        // A detail record without a name does not end the search; the answer's own active player
        // is asked next.
        if (auto name = detail->displayName())
            return name;
    }
    if (response.activePlayer)
        return response.activePlayer->displayName();
    return std::nullopt;
}

double goldOf(const std::optional<vedaziv::LiveClientActivePlayer>& record)
{
    // A missing record counts as 0, so taking the larger of two records picks the one that does
    // hold an amount.
    return record ? record->resolvedCurrentGold() : 0;
}

bool containsIgnoringCase(const std::string& text, std::string_view part)
{
    return vedaziv::text::lowercased(text).find(vedaziv::text::lowercased(part)) != std::string::npos;
}

bool isSmite(const std::optional<vedaziv::LiveClientSummonerSpell>& spell)
{
    if (!spell)
        return false;
    // The shown name falls back to the raw one, and the raw one is tested again on its own below.
    // A spell whose shown name lacks the word, as in another language, is still recognised by its
    // raw name.
    const std::string shown = spell->displayName ? *spell->displayName : spell->rawDisplayName.value_or(std::string());
    return containsIgnoringCase(shown, "smite")
        || (spell->rawDisplayName && containsIgnoringCase(*spell->rawDisplayName, "SummonerSmite"));
}

// The first non-empty piece of the text split at every "#"; the text itself without one.
std::string firstNamePiece(const std::string& text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further "#" find returns npos, which the minimum turns into the end of the
        // text. The next start then lies past the end and stops the loop.
        const std::size_t end = std::min(text.find('#', start), text.size());
        // Empty pieces are skipped: "#Fox#EUW" has nothing before its first "#", so the result is
        // "Fox". A text made of "#" alone has no piece and comes back whole.
        if (end > start)
            return text.substr(start, end - start);
        start = end + 1;
    }
    return text;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return vedaziv::text::lowercased(a) == vedaziv::text::lowercased(b);
}

} // namespace

// --- One poll ---

void RiotGameDataCoordinator::applyLiveGameSnapshot(const vedaziv::LiveClientGameSnapshot& snapshot)
{
    const double gameTime = gameTimeOf(snapshot.response);
    // The sample lists held so far go in and come back extended by the current minute. The members
    // are replaced from the result below, so the next poll continues from them.
    auto stats = makeInGameStats(snapshot.response, snapshot.players, snapshot.activePlayerDetail,
                                 csPerMinuteSamples_, goldPerMinuteSamples_, goldDiffSamples_, priceCatalog(),
                                 AppResolvedLocaleKey::current());
    setCsPerMinuteSamples(stats.csPerMinuteSamples);
    setGoldPerMinuteSamples(stats.goldPerMinuteSamples);
    setGoldDiffSamples(stats.goldDiffSamples);
    // The move comes after the three sample setters because they still read their lists from
    // stats.
    setInGameStats(std::move(stats));
    setLiveGameTimeSeconds(gameTime);
    // The game time and the moment it was read form a pair: currentGameTimeSeconds adds the time
    // passed since this moment to the value set just before.
    setLiveGameTimeSampledAt(now());
    updateLiveGameState(snapshot, gameTime);
}

// Builds the whole snapshot from its arguments and touches no member field itself. Storing the
// figures and the sample lists is left to applyLiveGameSnapshot.
InGameStatsSnapshot RiotGameDataCoordinator::makeInGameStats(
    const vedaziv::LiveClientAllGameDataResponse& response, const std::vector<LiveClientPlayer>& players,
    const std::optional<vedaziv::LiveClientActivePlayer>& activePlayerDetail,
    const std::vector<MetricTimelinePoint>& csPerMinuteSamples,
    const std::vector<MetricTimelinePoint>& goldPerMinuteSamples,
    const std::vector<MetricTimelinePoint>& goldDiffSamples, const LeagueItemPriceCatalogProtocol* catalog,
    const QString& locale)
{
    const double gameTime = gameTimeOf(response);
    const double minutes = minutesOf(gameTime);
    const int minuteIndex = minuteIndexOf(gameTime);
    const auto localName = localNameOf(response, activePlayerDetail);
    const auto localPlayer = localName ? findLocalPlayer(players, *localName) : std::nullopt;
    // Scores can come from the active player's record or from the player list. One set is settled
    // on here, and kills, creep score, gold estimate and lane comparison all use it, so they agree
    // with each other.
    const auto scores = preferredScores(response.activePlayer ? response.activePlayer->scores : std::nullopt,
                                        localPlayer ? localPlayer->scores : std::nullopt);
    // Both records can carry the gold in hand; the larger amount counts, and a missing record
    // counts as 0.
    const double currentGold = std::max(goldOf(activePlayerDetail), goldOf(response.activePlayer));
    const auto localItems = localPlayer ? localPlayer->items : std::nullopt;

    InGameStatsSnapshot stats;
    stats.creepScore = clampedInt(LiveLaneComparisonBuilder::creepScore(scores));
    stats.kills = clampedInt(scores ? scores->kills.value_or(0) : 0);
    stats.deaths = clampedInt(scores ? scores->deaths.value_or(0) : 0);
    stats.assists = clampedInt(scores ? scores->assists.value_or(0) : 0);
    stats.currentGold = clampedInt(truncatedAmount(currentGold));
    stats.totalGoldEarned = clampedInt(estimateTotalGoldEarned(scores, localItems, catalog, currentGold, minutes));
    // The rate is taken from the clamped score stored above, so both figures match on screen: 90
    // creeps after 15 minutes give 6.0.
    stats.csPerMinute = stats.creepScore / minutes;
    stats.goldPerMinute = stats.totalGoldEarned / minutes;
    // When the local player or the team cannot be determined, both totals become 0 and the gold
    // difference below is 0 as well.
    const auto teamGold = computeTeamGold(players, localName, catalog, currentGold, minutes).value_or(TeamGold{0, 0});
    stats.myTeamGold = clampedInt(teamGold.first);
    stats.enemyTeamGold = clampedInt(teamGold.second);
    stats.csPerMinuteSamples = appendMinuteSample(csPerMinuteSamples, stats.csPerMinute, minuteIndex);
    stats.goldPerMinuteSamples = appendMinuteSample(goldPerMinuteSamples, stats.goldPerMinute, minuteIndex);
    // The difference is kept in thousands: 32500 against 30000 gold gives 2.5, and a negative
    // value means the enemy leads. Widening to double before the subtraction rules out an integer
    // overflow.
    stats.goldDiffSamples = appendMinuteSample(
        goldDiffSamples, (static_cast<double>(stats.myTeamGold) - stats.enemyTeamGold) / 1000.0, minuteIndex);

    const auto metrics = makeLaneComparison(localPlayer, scores, localItems, players, stats.myTeamGold,
                                            stats.enemyTeamGold, catalog, currentGold, minutes, locale);
    stats.opponentChampionName = toQString(metrics.opponentChampionName);
    stats.csPerMinuteComparisonDisplay = toQString(metrics.csPerMinuteComparison);
    stats.goldPerMinuteComparisonDisplay = toQString(metrics.goldPerMinuteComparison);
    stats.kdaComparisonDisplay = toQString(metrics.kdaComparison);
    stats.levelComparisonDisplay = toQString(metrics.levelComparison);
    stats.kpComparisonDisplay = toQString(metrics.kpComparison);
    stats.totalGoldComparisonDisplay = toQString(metrics.totalGoldComparison);
    stats.teamGoldComparisonDisplay = QString::fromStdString(metrics.teamGoldComparison);

    if (localPlayer) {
        const auto role = vedaziv::PlayerRole::parse(localPlayer->position);
        // An unknown role has no expected value to compare with, so the difference keeps its
        // initial value. Otherwise a positive number means more creeps per minute than expected
        // for this role and minute.
        if (role != vedaziv::PlayerRole::unknown)
            stats.csBenchmarkDifference =
                stats.csPerMinute - vedaziv::CSBenchmarkCatalog::expectedCSPerMinute(role, minuteIndex);
        stats.championName = toQString(localPlayer->championName);
    }
    stats.gameTimeSeconds = gameTime;
    // captureStep and writeMatchSummary accept a snapshot only with this flag set.
    stats.isActive = true;
    return stats;
}

std::int64_t RiotGameDataCoordinator::estimateTotalGoldEarned(
    const std::optional<LiveClientScores>& scores, const std::optional<std::vector<vedaziv::LiveClientItem>>& items,
    const LeagueItemPriceCatalogProtocol* catalog, double currentGold, double minutes)
{
    // Two estimates are made and the larger one wins: the value of the items plus the gold in
    // hand, and a figure derived from the scores. Items worth 6000 plus 450.7 gold give 6450; if
    // the scores suggest 7100, the result is 7100. Adding as double avoids an integer overflow.
    const double held = static_cast<double>(estimateItemValue(items, catalog))
        + static_cast<double>(truncatedAmount(currentGold));
    return std::max(truncatedAmount(held), estimateGoldFromScores(scores, minutes));
}

std::optional<RiotGameDataCoordinator::TeamGold>
RiotGameDataCoordinator::computeTeamGold(const std::vector<LiveClientPlayer>& players,
                                         const std::optional<std::string>& localName,
                                         const LeagueItemPriceCatalogProtocol* catalog, double currentGold,
                                         double minutes)
{
    if (!localName)
        return std::nullopt;
    const auto localIndex = findLocalPlayerIndex(players, *localName);
    if (!localIndex)
        return std::nullopt;
    const auto& local = players[*localIndex];
    // An empty team name would equal every other empty one and put those players on the local
    // side, so no totals are given at all.
    if (!local.team || local.team->rawValue.empty())
        return std::nullopt;
    TeamGold totals{0, 0};
    for (std::size_t index = 0; index < players.size(); ++index) {
        const auto& player = players[index];
        // The gold in hand is the local player's: counted once, for the entry found.
        const bool isLocal = index == *localIndex;
        // For everyone but the local player the gold in hand is passed as 0, so their totals rest
        // on items and scores alone.
        const auto value =
            estimateTotalGoldEarned(player.scores, player.items, catalog, isLocal ? currentGold : 0, minutes);
        // The reference selects which total grows: the first for the local player's team, the
        // second for everyone else, including a player without a team.
        auto& total = player.team && player.team->rawValue == local.team->rawValue ? totals.first : totals.second;
        total = truncatedAmount(static_cast<double>(total) + static_cast<double>(value));
    }
    return totals;
}

std::optional<LiveClientPlayer>
RiotGameDataCoordinator::matchLocalPlayerForRole(const std::vector<LiveClientPlayer>& players,
                                                 const std::optional<std::string>& name)
{
    // An empty name would have no piece to compare in the second pass, so it is refused before
    // either search.
    if (!name || name->empty())
        return std::nullopt;
    // The full names of all players are compared before any shortened one. With "Fox#EUW" and
    // "Fox#NA1" in one game, the looser pass alone would return whichever stands first in the
    // list.
    for (const auto& player : players) {
        const auto displayName = player.displayName();
        if (displayName && equalIgnoringCase(*displayName, *name))
            return player;
    }
    const std::string wanted = firstNamePiece(*name);
    for (const auto& player : players) {
        // Any of the three spellings may match, each cut at its "#", so a name with a tag finds an
        // entry without one and the other way round.
        for (const auto& candidate : {player.displayName(), player.resolvedGameName(), player.summonerName}) {
            if (candidate && !candidate->empty() && equalIgnoringCase(firstNamePiece(*candidate), wanted))
                return player;
        }
    }
    return std::nullopt;
}

LiveLaneComparisonBuilder::Metrics RiotGameDataCoordinator::makeLaneComparison(
    const std::optional<LiveClientPlayer>& localPlayer, const std::optional<LiveClientScores>& scores,
    const std::optional<std::vector<vedaziv::LiveClientItem>>& items, const std::vector<LiveClientPlayer>& players,
    std::int64_t myTeamGold, std::int64_t enemyTeamGold, const LeagueItemPriceCatalogProtocol* catalog,
    double currentGold, double minutes, const QString& locale)
{
    // The braces fill the fields by position, so this order has to follow the declaration of the
    // input type.
    LiveLaneComparisonBuilder::LaneComparisonInput input{localPlayer, scores,        items,       players,
                                                         myTeamGold,  enemyTeamGold, currentGold, minutes,
                                                         locale};
    // The builder receives the pricing as a function. Catalog and minutes are bound here, so the
    // players it compares are valued by the same formula as the totals above.
    return LiveLaneComparisonBuilder::makeLaneComparison(
        input, [catalog, minutes](const auto& playerScores, const auto& playerItems, double gold) {
            return estimateTotalGoldEarned(playerScores, playerItems, catalog, gold, minutes);
        });
}

void RiotGameDataCoordinator::updateLiveGameState(const vedaziv::LiveClientGameSnapshot& snapshot, double gameTime)
{
    // In this mode the objective timers, team side and role stay as they are; the figures and the
    // clock were already stored by applyLiveGameSnapshot.
    if (activeGameMode_ == ActiveGameMode::tft)
        return;
    // Gives the reference below something lasting to bind to when the answer carries no events.
    // The timer engine is then still told the current game time.
    static const std::vector<vedaziv::LiveClientEvent> noEvents;
    const auto& events = snapshot.response.events ? snapshot.response.events->events : noEvents;
    setObjectiveTimers(objectiveTimerEngine_.ingest(events, gameTime));
    updateLocalPlayerRole(snapshot.players, localNameOf(snapshot.response, snapshot.activePlayerDetail));
    // Nothing fills these yet; the overlay shows them empty.
    setAllies({});
    setTrackedEnemies({});
}

void RiotGameDataCoordinator::updateLocalPlayerRole(const std::vector<LiveClientPlayer>& players,
                                                    const std::optional<std::string>& localName)
{
    const auto local = matchLocalPlayerForRole(players, localName);
    // Without a match the last known role and side stay, so one incomplete answer does not turn a
    // jungler back into a laner. The log line is left out while the list is empty or the player is
    // already known as jungler.
    if (!local) {
        if (!localPlayerIsJungle_ && !players.empty())
            logger_->debug("Eigener Spieler in playerlist nicht zuordenbar");
        return;
    }
    if (local->team) {
        const std::string team = vedaziv::text::uppercased(local->team->rawValue);
        // Three spellings name the blue side, compared in upper case; any other value counts as
        // not blue. A player without a team leaves the side unchanged.
        setLocalTeamIsBlue(team == "ORDER" || team == "BLUE" || team == "100");
    }
    const auto spells = local->summonerSpells;
    // Either sign is enough: the reported position, or Smite in one of the two spell slots. The
    // spells decide when the position is missing or names another role.
    const bool isJungle = vedaziv::PlayerRole::parse(local->position) == vedaziv::PlayerRole::jungle
        || (spells && (isSmite(spells->summonerSpellOne) || isSmite(spells->summonerSpellTwo)));
    // Everything below runs on a change of role alone, so the log entry and the vision update are
    // not repeated with every poll.
    if (isJungle == localPlayerIsJungle_)
        return;
    setLocalPlayerIsJungle(isJungle);
    LumarokFileLog::info(LumarokLogCode::liveClientJungleRoleDetected, LumarokLogModule::liveClient,
                         std::string(isJungle ? "true" : "false") + "/" + local->position.value_or("-"));
    updateJungleVisionActivation();
}

// --- Clock and reset ---

double RiotGameDataCoordinator::currentGameTimeSeconds() const
{
    // Between two polls the clock runs on by itself: 600 seconds read 1.5 seconds ago give 601.5.
    // If the wall clock was set back, the time stays at 600 and does not run backwards.
    if (liveGameTimeSampledAt_)
        return liveGameTimeSeconds_ + std::max(0.0, elapsedSeconds(*liveGameTimeSampledAt_, now()));
    // Before the first answer the time since the anchor stands in, as long as the game process
    // runs.
    if (isInGameProcessRunning_ && ingameWallClockAnchor_)
        return std::max(0.0, elapsedSeconds(*ingameWallClockAnchor_, now()));
    return liveGameTimeSeconds_;
}

void RiotGameDataCoordinator::cancelAbilityCatalogTask()
{
    if (!abilityCatalogTask_)
        return;
    // Cancelled before the handle is dropped, since the handle is the way to reach the task.
    // Without a task the method returns early and no signal goes out.
    abilityCatalogTask_->cancel();
    abilityCatalogTask_.reset();
    emit abilityCatalogTaskChanged();
}

void RiotGameDataCoordinator::resetLiveGameState()
{
    setInGameStats(InGameStatsSnapshot::empty());
    setCsPerMinuteSamples({});
    setGoldPerMinuteSamples({});
    setGoldDiffSamples({});
    // writeMatchSummary refuses to work once this flag is cleared, so a summary has to be
    // requested before the reset.
    setMatchSessionActive(false);
    setLiveClientState(RiotConnectionState::unavailable);
    objectiveTimerEngine_.reset();
    spellCooldownTracker_.reset();
    cancelAbilityCatalogTask();
    setAbilityCatalog(nullptr);
    setAllies({});
    setTrackedEnemies({});
    setObjectiveTimers({});
    setLocalPlayerIsJungle(false);
    setJungleCampRespawns({});
    setLiveGameTimeSeconds(0);
    // The sampled moment and the wall clock anchor have to go together with the time itself; with
    // either left, currentGameTimeSeconds could keep counting from the finished game.
    setLiveGameTimeSampledAt(std::nullopt);
    setIngameWallClockAnchor(std::nullopt);
    // Comes last, when the fields of the finished game have been cleared, so the phase is not
    // derived from a half-reset state.
    updateLifecyclePhase();
}

// --- Camp timers ---

void RiotGameDataCoordinator::handleVisionCampCleared(const TrackedJungleCamp& camp)
{
    const double now = currentGameTimeSeconds();
    const auto entry = jungleCampRespawns_.find(camp);
    // A running timer is kept, or repeated reports of the same empty camp would keep pushing its
    // end back. With a respawn of 135 seconds, a clear at 300 stores 435 and a report at 310
    // changes nothing.
    if (entry != jungleCampRespawns_.end() && now < entry->second)
        return;
    auto respawns = jungleCampRespawns_;
    // The stored value is the game time of the respawn, not a remaining duration, so it needs no
    // update as the clock runs.
    respawns[camp] = now + camp.camp.respawnSeconds();
    setJungleCampRespawns(std::move(respawns));
}

void RiotGameDataCoordinator::handleVisionCampAlive(const TrackedJungleCamp& camp)
{
    const double now = currentGameTimeSeconds();
    const auto entry = jungleCampRespawns_.find(camp);
    // A sighting long before the respawn is taken as a misreading. With 435 stored, a sighting at
    // 390 leaves 45 seconds and is ignored; at 400 only 35 are left and the timer goes. An overdue
    // timer is removed as well.
    if (entry == jungleCampRespawns_.end() || entry->second - now > campSightingWindowSeconds)
        return;
    auto respawns = jungleCampRespawns_;
    respawns.erase(camp);
    setJungleCampRespawns(std::move(respawns));
}

void RiotGameDataCoordinator::markJungleCampCleared(const TrackedJungleCamp& camp)
{
    const double now = currentGameTimeSeconds();
    const auto entry = jungleCampRespawns_.find(camp);
    // A manual start may replace a timer close to its end, which a vision report may not. With 435
    // stored, a start at 405 is ignored with 30 seconds left; at 415, with 20 left, a respawn of
    // 135 seconds gives 550.
    if (entry != jungleCampRespawns_.end() && entry->second - now > manualRestartWindowSeconds)
        return;
    auto respawns = jungleCampRespawns_;
    respawns[camp] = now + camp.camp.respawnSeconds();
    setJungleCampRespawns(std::move(respawns));
}

void RiotGameDataCoordinator::clearJungleCampTimer(const TrackedJungleCamp& camp)
{
    // The widget's action always redraws, whether or not a timer ran.
    jungleCampRespawns_.erase(camp);
    emit jungleCampRespawnsChanged();
}

// --- End of the game ---

struct RiotGameDataCoordinator::FinalCapture {
    // The snapshot and the three sample lists come from the same read and are replaced together,
    // so the restored state never mixes two reads.
    InGameStatsSnapshot stats;
    std::vector<MetricTimelinePoint> csPerMinuteSamples;
    std::vector<MetricTimelinePoint> goldPerMinuteSamples;
    std::vector<MetricTimelinePoint> goldDiffSamples;
    // Own total gold plus own team gold of the best read so far; a later read has to exceed it.
    std::int64_t score = 0;
    int readsLeft = finalCaptureReads;
    std::function<void()> done;
    ScheduledTimer pause;
};

void RiotGameDataCoordinator::captureFinalLiveSnapshot(std::function<void()> done)
{
    auto capture = std::make_shared<FinalCapture>();
    // The capture starts with the figures already published, so if every read fails they are what
    // is restored at the end.
    capture->stats = inGameStats_;
    capture->csPerMinuteSamples = csPerMinuteSamples_;
    capture->goldPerMinuteSamples = goldPerMinuteSamples_;
    capture->goldDiffSamples = goldDiffSamples_;
    // Widened to 64 bits before the addition, so two large amounts cannot overflow.
    capture->score = static_cast<std::int64_t>(inGameStats_.totalGoldEarned) + inGameStats_.myTeamGold;
    capture->done = std::move(done);
    // The hub holds the capture (and so its pause timer); the callbacks only refer to it.
    finalCaptures_.push_back(capture);
    captureStep(capture);
}

void RiotGameDataCoordinator::captureStep(std::shared_ptr<FinalCapture> capture)
{
    // Each step does one read and schedules the next, until none are left and this branch finishes
    // the capture.
    if (capture->readsLeft == 0) {
        // Removes the hub's reference; the parameter still holds the capture, so its fields stay
        // valid for the lines below.
        std::erase(finalCaptures_, capture);
        // The best figures stay, even when a later read showed lower ones.
        setInGameStats(capture->stats);
        setCsPerMinuteSamples(capture->csPerMinuteSamples);
        setGoldPerMinuteSamples(capture->goldPerMinuteSamples);
        setGoldDiffSamples(capture->goldDiffSamples);
        // The callback runs after the best figures are back in place, so what it reads from the
        // hub is the restored state.
        if (capture->done)
            capture->done();
        return;
    }
    // Counted down before the read, so a failed read uses up an attempt too and the chain is sure
    // to end.
    --capture->readsLeft;
    QPointer<RiotGameDataCoordinator> self(this);
    // A strong reference would form a ring: the capture holds the timer, the timer its callback
    // and the callback the capture. It would then never be freed.
    std::weak_ptr<FinalCapture> weakCapture = capture;
    probeLiveClient([self, weakCapture](bool) {
        const auto capture = weakCapture.lock();
        if (!self || !capture)
            return;
        const auto& stats = self->inGameStats_;
        const std::int64_t score = static_cast<std::int64_t>(stats.totalGoldEarned) + stats.myTeamGold;
        // The score has to be strictly higher. With 12000 own and 60000 team gold stored, 72000 in
        // all, a later read of 11000 and 58000 is passed over. An inactive snapshot is never
        // taken.
        if (stats.isActive && score > capture->score) {
            capture->stats = stats;
            capture->csPerMinuteSamples = self->csPerMinuteSamples_;
            capture->goldPerMinuteSamples = self->goldPerMinuteSamples_;
            capture->goldDiffSamples = self->goldDiffSamples_;
            capture->score = score;
        }
        // The pause starts when the answer is in, not when the read began, so the reads of one
        // capture cannot overlap.
        capture->pause = self->scheduler_.after(finalCapturePause, [self, weakCapture] {
            if (const auto capture = weakCapture.lock(); self && capture)
                self->captureStep(capture);
        });
    });
}

void RiotGameDataCoordinator::writeMatchSummary()
{
    if (!matchSessionActive_ || !inGameStats_.isActive)
        return;
    const auto& stats = inGameStats_;
    MatchGameSummary summary;
    summary.id = QUuid::createUuid();
    const double unixSeconds = std::chrono::duration<double>(now().time_since_epoch()).count();
    // Instant counts from its own reference date, so the Unix time is shifted by that date's
    // offset.
    summary.endedAt = Instant{unixSeconds - Instant::referenceDateUnixSeconds};
    summary.championName = stats.championName;
    if (summonerProfile_)
        summary.riotId = summonerProfile_->riotId;
    summary.durationMinutes = stats.gameTimeSeconds > 0 ? stats.gameTimeSeconds / 60.0 : 0;
    summary.creepScore = stats.creepScore;
    summary.csPerMinute = stats.csPerMinute;
    summary.totalGoldEarned = stats.totalGoldEarned;
    summary.goldPerMinute = stats.goldPerMinute;
    summary.kills = stats.kills;
    summary.deaths = stats.deaths;
    summary.assists = stats.assists;
    summary.myTeamGold = stats.myTeamGold;
    summary.enemyTeamGold = stats.enemyTeamGold;
    // The timelines come from the hub's own lists, while the single figures come from the
    // snapshot. captureStep restores both together, so they belong to the same read.
    summary.csPerMinuteTimeline = csPerMinuteSamples_;
    summary.goldPerMinuteTimeline = goldPerMinuteSamples_;
    // The file is written on the runner's pool; the summary is published once it is stored.
    auto store = matchSummaryStore_;
    // The job on the pool works with copies of the store pointer and the summary and does not
    // touch the hub; the two callbacks do that.
    runner_.run(
        this,
        [store, summary] {
            // Without a store nothing is saved, yet the summary is still returned and published.
            if (store)
                store->save(summary);
            return summary;
        },
        [this](MatchGameSummary stored) {
            setLastMatchSummary(std::move(stored));
            logger_->info("Spiel-Zusammenfassung erstellt");
            loadMatchHistory();
        },
        [this](std::exception_ptr error) {
            // A failed save is only logged: the last summary keeps its previous value and the
            // history is not reloaded.
            logger_->error("Zusammenfassung speichern fehlgeschlagen: {}", describeError(error));
        });
}

} // namespace lumarok
