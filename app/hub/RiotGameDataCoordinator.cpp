/*
 * Follows the League client and a running game, and turns what it reads into observable state.
 * Three sources feed it: a monitored probe of the client, a repeating presence poll, and a
 * monitored read of the live game that runs only while a game does. Slow reads go to the
 * background runner; their completions set the state through the setters, then recompute the
 * lifecycle phase, which in turn decides on scouting and jungle vision. The stored gameflow phase
 * and queue are shared by probe and poll. Stopping cancels these loops and their reads, and
 * starting again resumes from the kept state.
 */
#include "app/hub/RiotGameDataCoordinator.h"

#include <QPointer>
#include <spdlog/spdlog.h>

#include "VedaZiv/LiveClient/LeagueInGameSessionEvaluator.h"
#include "VedaZiv/LiveClient/LiveClientClient.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Riot/RiotGameSDK.h"
#include "VedaZiv/Riot/RiotSummonerProfileSnapshot.h"
#include "VedaZiv/Support/Log.h"
#include "app/core/ErrorDescription.h"
#include "app/core/AppPreferences.h"
#include "app/core/BoundedText.h"
#include "app/core/Observable.h"
#include "app/core/log/LumarokFileLog.h"
#include "app/core/models/ValueConversions.h"
#include "app/hub/GameDataErrorText.h"
#include "app/hub/LiveClientTextBounds.h"
#include "app/hub/LifecyclePhaseClassifier.h"
#include "app/junglevision/JungleVisionCoordinator.h"

namespace lumarok {

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

// How long jungle vision keeps running after it was last wanted, measured from the first call that
// finds it unwanted.
constexpr double jungleVisionGraceSeconds = 8.0;
constexpr Scheduler::Duration presenceInterval{2000};

// The profile with every text cut to its row of SummonerProfile::limits: what the
// League client or the web service sends reaches no screen, log or request whole.
SummonerProfile makeProfile(const vedaziv::RiotSummonerProfileSnapshot& snapshot)
{
    using Text = SummonerProfile::Text;
    // The kind picks the row of the limits table, so each field has to be passed with its own kind
    // to be cut to its own limit.
    const auto bounded = [](std::string_view text, Text kind) {
        return QString::fromStdString(boundedText(text, SummonerProfile::limits, kind));
    };
    // An absent text stays absent instead of becoming an empty one, so later checks such as the
    // one on platformId still tell the two apart.
    const auto boundedOptional = [&bounded](const std::optional<std::string>& text, Text kind) {
        return text ? std::optional<QString>(bounded(*text, kind)) : std::nullopt;
    };
    SummonerProfile profile;
    profile.gameName = bounded(snapshot.gameName, Text::gameName);
    profile.tagLine = bounded(snapshot.tagLine, Text::tagLine);
    // Joined from the parts already cut above, so the Riot ID needs no limit of its own. Name
    // "Abc" with tag "123" gives "Abc#123"; with an empty tag it is just "Abc", without a trailing
    // '#'.
    profile.riotId = profile.tagLine.isEmpty() ? profile.gameName : profile.gameName + QLatin1Char('#') + profile.tagLine;
    profile.displayName = bounded(snapshot.displayName, Text::displayName);
    profile.summonerLevel = static_cast<int>(snapshot.summonerLevel);
    profile.puuid = bounded(snapshot.puuid, Text::puuid);
    profile.summonerId = boundedOptional(snapshot.summonerId, Text::summonerId);
    profile.profileIconId = toOptionalInt(snapshot.profileIconId);
    profile.platformId = boundedOptional(snapshot.platformId, Text::platformId);
    profile.soloRankTier = boundedOptional(snapshot.soloRankTier, Text::soloRankTier);
    profile.soloRankDivision = boundedOptional(snapshot.soloRankDivision, Text::soloRankDivision);
    profile.soloWins = toOptionalInt(snapshot.soloWins);
    profile.soloLosses = toOptionalInt(snapshot.soloLosses);
    profile.accountRegion = boundedOptional(snapshot.accountRegion, Text::accountRegion);
    profile.backgroundSkinId = toOptionalInt(snapshot.backgroundSkinId);
    return profile;
}

// Fractions are kept: 7.5 s apart gives 7.5, not 7. The result is negative when the second time
// lies before the first, which the grace check then treats as not yet elapsed.
double secondsBetween(Scheduler::WallTime from, Scheduler::WallTime to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

// These words also serve as the state texts at the end of the file and as the input of
// fromRawValue, so changing one changes both.
std::string_view RiotConnectionState::rawValue() const
{
    switch (value_) {
    case connected:
        return "connected";
    case unavailable:
        return "unavailable";
    case disconnected:
        break;
    }
    return "disconnected";
}

// Inverse of rawValue, found by comparing the text with the word of each state, so the words are
// spelled in one place only. The match is exact: "connected" is found, "Connected" gives no value.
// A new state has to be added to this list as well.
std::optional<RiotConnectionState> RiotConnectionState::fromRawValue(std::string_view text)
{
    for (auto value : {disconnected, connected, unavailable}) {
        if (RiotConnectionState(value).rawValue() == text)
            return RiotConnectionState(value);
    }
    return std::nullopt;
}

// What the background part of a probe hands to finishProbe. Either error is set or snapshot holds
// a value, because a missing snapshot is turned into a notFound error; finishProbe relies on this
// when it dereferences the snapshot. The token is carried along only to tell a failed web service
// from one that was never signed in to.
struct RiotGameDataCoordinator::ProbeOutcome {
    std::optional<std::string> token;
    std::optional<vedaziv::RiotSummonerProfileSnapshot> snapshot;
    std::exception_ptr error;
};

// Collaborators left out are replaced: SDK, scheduler and runner by the shared ones, the connect
// function and the vision preference by the lambdas below. The session store, summary store, price
// catalog and jungle vision may stay null, and the code that uses them here checks for that. No
// loop or probe starts before start().
RiotGameDataCoordinator::RiotGameDataCoordinator(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , sdk_(collaborators.sdk ? *collaborators.sdk : vedaziv::RiotGameSDK::shared())
    , sessionStore_(std::move(collaborators.sessionStore))
    , matchSummaryStore_(std::move(collaborators.matchSummaryStore))
    , itemPriceCatalog_(std::move(collaborators.itemPriceCatalog))
    , gameLookup_(GameProcessLookup::choose(std::move(collaborators.gameLookup),
                                            std::move(collaborators.runningApplications)))
    , connectLCU_(std::move(collaborators.connectLCU))
    , jungleVision_(std::move(collaborators.jungleVision))
    , jungleVisionEnabled_(std::move(collaborators.jungleVisionEnabled))
    , scheduler_(collaborators.scheduler ? *collaborators.scheduler : Scheduler::main())
    , runner_(collaborators.runner ? *collaborators.runner : BackgroundRunner::shared())
    , logger_(vedaziv::log::logger("quillmore.Lumarok", "Module_RiotGameData"))
    , lcuHealthMonitor_(std::make_unique<ClientHealthMonitor>("LCU", 0, 20, 4, 30, 2, scheduler_))
    , liveClientHealthMonitor_(std::make_unique<ClientHealthMonitor>("LiveClient", 0, 1, 2, 8, 2, scheduler_))
{
    matchHistoryRetryPause_ = std::make_unique<ServiceRetryPause>(scheduler_);
    if (!connectLCU_) {
        // The probe's token goes into the connection options, so cancelling the probe reaches the
        // connection attempt too and not just the profile read after it.
        connectLCU_ = [](const vedaziv::CancelToken& cancel) {
            vedaziv::LCUConnectionOptions options;
            options.cancel = cancel;
            return vedaziv::LCUConnectionService::connect(options);
        };
    }
    // The preferences are loaded anew on each call, so a changed setting takes effect at the next
    // updateJungleVisionActivation without being passed to this object.
    if (!jungleVisionEnabled_)
        jungleVisionEnabled_ = [] { return AppPreferencesStore().load().jungleVisionEnabled; };
    // The summary of the last stored game is there from construction on, before any probe has run.
    // A missing or undecodable file simply leaves it without a value.
    if (matchSummaryStore_)
        lastMatchSummary_ = matchSummaryStore_->load();
}

RiotGameDataCoordinator::~RiotGameDataCoordinator() = default;

std::unique_ptr<RiotGameDataCoordinator> RiotGameDataCoordinator::makeDefault(QObject* parent)
{
    // The fields not set here (connect function, game lookup, vision preference, scheduler,
    // runner) are left to the constructor's fallbacks.
    Collaborators collaborators;
    collaborators.sdk = &vedaziv::RiotGameSDK::shared();
    collaborators.sessionStore = LumarokSessionKeychainStore::makeRemovingLegacyItem();
    collaborators.matchSummaryStore = std::make_shared<MatchSummaryStore>();
    collaborators.itemPriceCatalog = std::make_shared<LeagueItemPriceCatalog>(
        [](const vedaziv::CancelToken& cancel) { return vedaziv::RiotGameSDK::shared().loadDataDragonSnapshot(cancel); });
    collaborators.jungleVision = std::make_shared<JungleVisionCoordinator>();
    return std::make_unique<RiotGameDataCoordinator>(std::move(collaborators), parent);
}

GameLifecyclePhase RiotGameDataCoordinator::classifyLifecyclePhase(const std::optional<std::string>& gameflowPhase,
                                                                   bool liveClientConnected, bool gameProcessRunning)
{
    // The qualification matters: without it the name would resolve to this member, which would
    // call itself without end.
    return lumarok::classifyLifecyclePhase(gameflowPhase, liveClientConnected, gameProcessRunning);
}

// --- Entry points ---

void RiotGameDataCoordinator::start()
{
    if (itemPriceCatalog_) {
        itemPriceCatalog_->startLoadTask();
        itemPriceCatalog_->load();
    }
    QPointer<RiotGameDataCoordinator> self(this);
    // The monitor waits for an answer through done, so each path has to call it, including the one
    // where the coordinator is already gone.
    lcuHealthMonitor_->start([self](ClientHealthMonitor::ProbeDone done) {
        if (!self) {
            done(false);
            return;
        }
        self->probeLCU(std::move(done));
    });
    startInGamePresenceTimer();
    // A game seen running before a stop (a new language rebuilds the main shell) is read
    // again at once; the presence tick reports only changes.
    if (isInGameProcessRunning_)
        updateGameRunning(true);
}

// Cancels the loops and the reads they started, but keeps the state that was read.
// isInGameProcessRunning_ in particular survives, which lets start() pick a running game up again.
// The League client loop is cancelled before its probe, since cancelLCUProbe still calls the done
// function that the monitor handed over.
void RiotGameDataCoordinator::stop()
{
    lcuHealthMonitor_->cancelLoopTask();
    cancelLCUProbe();
    if (inGamePresenceTimer_) {
        inGamePresenceTimer_.reset();
        emit inGamePresenceTimerChanged();
    }
    cancelPresencePoll();
    cancelAbilityCatalogTask();
    stopLiveClientPolling();
}

// Reads everything once, outside the monitors' rhythm. A League client probe already running is
// not doubled, and the live game is read only when a game is known to run. That read is kept with
// the polling ones so that stopLiveClientPolling cancels it as well.
void RiotGameDataCoordinator::refresh()
{
    probeLCU();
    loadMatchHistory();
    if (isInGameProcessRunning_)
        keepLiveClientRead(probeLiveClient());
}

// Repeated reports are harmless: a second true finds the polling loop already there, and a second
// false finds the capture still running. In TFT a start is ignored altogether, since the League
// live data is not read for that mode.
void RiotGameDataCoordinator::updateGameRunning(bool isRunning)
{
    if (isRunning) {
        if (activeGameMode_ == ActiveGameMode::tft) {
            logger_->info("TFT-Session aktiv – League Live Client wird nicht gestartet");
            return;
        }
        startLiveClientPolling();
        return;
    }
    stopLiveClientPolling();
    // The end is reported by the presence tick and by the overlay's game monitor; while the
    // capture of the first report runs, another would read the game again and, when it
    // ends, publish its figures over the reset.
    if (finalCaptures_.empty())
        runGameEndSequence();
}

void RiotGameDataCoordinator::runGameEndSequence()
{
    // Not held anywhere: stop() leaves it running to its end.
    QPointer<RiotGameDataCoordinator> self(this);
    // The order is capture, summary, reset: the summary is written while the figures of the last
    // capture are still in place, and only then is the live state reset for the next game.
    captureFinalLiveSnapshot([self] {
        if (!self)
            return;
        self->writeMatchSummary();
        self->resetLiveGameState();
    });
}

// --- League client probe ---

void RiotGameDataCoordinator::probeLCU(std::function<void(bool)> done)
{
    // A caller that arrives during a probe gets the last known state at once instead of waiting
    // for the running one. The flag stays set until the match history step at the end of a
    // successful probe has answered, so it covers more than the background read.
    if (isLCUProbing_) {
        if (done)
            done(lcuState_ == RiotConnectionState::connected);
        return;
    }
    setIsLCUProbing(true);
    // Taken before the read starts, so finishProbe can tell a change of connection from a repeat
    // and log only the change.
    const RiotConnectionState stateBefore = lcuState_;
    // The background lambda gets its own copies of the store and the connect function and a plain
    // pointer to the SDK, so it touches no member of the coordinator from the pool thread.
    auto store = sessionStore_;
    auto connect = connectLCU_;
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    TaskHandle read = runner_.run(
        this,
        [store, connect, sdk](const vedaziv::CancelToken& cancel) {
            ProbeOutcome outcome;
            try {
                if (store)
                    outcome.token = store->read();
            } catch (...) {
                // An unreadable keychain is the same as no token.
            }
            // Every failure of connecting or reading ends up in outcome.error, so finishProbe is
            // the one place that handles it. The token failure above is kept apart because the
            // local client can be read without a token.
            try {
                const auto connection = connect(cancel);
                outcome.snapshot = sdk->loadProfileSnapshot(outcome.token, connection.value(), cancel);
                if (!outcome.snapshot)
                    throw vedaziv::RiotError::notFound();
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        },
        [this, stateBefore](ProbeOutcome outcome) { finishProbe(outcome, stateBefore); });
    // This has to be in place before the completion runs, because finishProbe stores its follow-up
    // read in lcuProbe_. The done function is held here rather than in the completion so that
    // cancelLCUProbe can answer it too.
    lcuProbe_ = LCUProbeRun{std::move(read), std::move(done)};
}

// Moves the waiting done function out and forgets the probe, so it can be called at most once, by
// whichever of finishing or cancelling comes first. The result is empty when no probe is held or
// the probe was started without a callback; callers check before calling.
std::function<void(bool)> RiotGameDataCoordinator::takeProbeAnswer()
{
    std::function<void(bool)> done;
    if (lcuProbe_) {
        done = std::move(lcuProbe_->done);
        lcuProbe_.reset();
    }
    return done;
}

void RiotGameDataCoordinator::cancelLCUProbe()
{
    if (!lcuProbe_)
        return;
    // Covers both stages of a probe, the first read and the game mode read that follows, since
    // finishProbe puts the second handle in the same place. Once the answer has been taken for the
    // match history step there is nothing held, and this method does nothing.
    lcuProbe_->read.cancel();
    const auto done = takeProbeAnswer();
    // Cleared before done is called: a done that starts a new probe right away would otherwise be
    // turned down as a duplicate.
    setIsLCUProbing(false);
    if (done)
        done(lcuState_ == RiotConnectionState::connected);
}

void RiotGameDataCoordinator::finishProbe(const ProbeOutcome& outcome, RiotConnectionState stateBefore)
{
    if (outcome.error) {
        const auto done = takeProbeAnswer();
        const std::string description = describeError(outcome.error);
        // Without the client the queue is unknown, so queue and game mode are dropped together; a
        // stale TFT mode would otherwise keep live polling blocked in updateGameRunning.
        setLcuState(RiotConnectionState::disconnected);
        setLcuQueueId(std::nullopt);
        setLcuQueueType(std::nullopt);
        setActiveGameMode(ActiveGameMode::unknown);
        setLastErrorMessage(QString::fromStdString(description), leagueClientProbeErrorKey(outcome.error));
        // Only the step from connected to failed is logged. With the client closed, every further
        // probe fails as well and would repeat the same warning.
        if (stateBefore == RiotConnectionState::connected) {
            logger_->debug("LCU nicht erreichbar: {}", description);
            LumarokFileLog::warning(LumarokLogCode::lcuConnectionLost, LumarokLogModule::lcu, description);
        }
        updateLifecyclePhase();
        setIsLCUProbing(false);
        if (done)
            done(false);
        return;
    }
    const auto& snapshot = *outcome.snapshot;
    // A snapshot without a phase keeps the stored one. With a phase, the presence poll runs right
    // away, so the start of a game is noticed without waiting for the next tick; if a poll is
    // already running, this call does nothing.
    if (snapshot.gameflowPhase) {
        setLcuGameflowPhase(snapshot.gameflowPhase);
        schedulePresencePoll();
    }
    QPointer<RiotGameDataCoordinator> self(this);
    // Still cancellable: the profile is published only after the game mode was read.
    lcuProbe_->read = refreshActiveGameMode([self, outcome, stateBefore] {
        // From here on the probe can no longer be cancelled, and the callback of the match history
        // step below answers done. The outcome was copied into the lambda because the one passed
        // to finishProbe is gone by the time this runs.
        const auto done = self->takeProbeAnswer();
        const auto& snapshot = *outcome.snapshot;
        self->setLcuState(RiotConnectionState::connected);
        SummonerProfile profile = makeProfile(snapshot);
        const QString riotId = profile.riotId;
        const std::optional<QString> platformId = profile.platformId;
        self->setSummonerProfile(std::move(profile));
        // The cached platform outlives a profile that comes without one: it is overwritten only by
        // a known value, never cleared here.
        if (platformId)
            self->setCachedPlatformId(*platformId);
        self->setLastErrorMessage(std::nullopt);
        if (stateBefore != RiotConnectionState::connected)
            self->logger_->info("LCU verbunden – Profil {}", riotId.toStdString());
        // Three cases: the web part loaded, so connected; it did not load although a token exists,
        // so unavailable; there was no token or an empty one, so disconnected.
        if (snapshot.didLoadREST) {
            self->setRestState(RiotConnectionState::connected);
            // The backend answers again: a history that failed loads now, not after its pause.
            self->matchHistoryRetryPause_->succeeded();
        }
        else if (outcome.token && !outcome.token->empty())
            self->setRestState(RiotConnectionState::unavailable);
        else
            self->setRestState(RiotConnectionState::disconnected);
        self->refreshMatchHistoryForProfile(*self->summonerProfile_, [self, done] {
            // The history read may end after the coordinator is destroyed, and the monitor still
            // needs its answer.
            if (!self) {
                if (done)
                    done(false);
                return;
            }
            self->updateLifecyclePhase();
            // Last state change of the probe, again before done, so that done may start the next
            // one.
            self->setIsLCUProbing(false);
            if (done)
                done(true);
        });
    });
}

// --- Presence ---

void RiotGameDataCoordinator::startInGamePresenceTimer()
{
    // Any earlier timer is dropped first, so calling start() twice leaves one timer and not two.
    // The first poll is made directly; the timer brings the following ones.
    inGamePresenceTimer_.reset();
    schedulePresencePoll();
    QPointer<RiotGameDataCoordinator> self(this);
    inGamePresenceTimer_ = scheduler_.every(presenceInterval, [self] {
        if (self)
            self->schedulePresencePoll();
    });
    emit inGamePresenceTimerChanged();
}

void RiotGameDataCoordinator::schedulePresencePoll()
{
    // The poll only starts background reads, so it may run from here.
    pollInGamePresence();
}

void RiotGameDataCoordinator::pollInGamePresence()
{
    // Library calls block a pool thread for as long as the League client takes, so a
    // tick that finds a poll still running is skipped instead of stacking up threads.
    if (presencePollRunning_)
        return;
    // Stays true through both stages, the game mode read and the process lookup. Each way out has
    // to clear it, or every later tick would be skipped.
    presencePollRunning_ = true;
    QPointer<RiotGameDataCoordinator> self(this);
    // The game mode comes first because it refreshes lcuGameflowPhase_, which the check on the
    // process result uses. Both stages share presencePollRead_, so cancelPresencePoll reaches
    // whichever one is running.
    presencePollRead_ = refreshActiveGameMode([self] {
        auto lookup = self->gameLookup_;
        // The time is read here and passed in by value, so the pool thread needs neither the
        // scheduler nor the coordinator.
        self->presencePollRead_ = self->runner_.run(
            self.data(), [lookup, now = self->scheduler_.now()] { return lookup->gameProcess(now).has_value(); },
            [self](bool processFound) {
                // Kept apart from the combined answer below: the vision gate asks for the bare
                // process, while polling depends on process and gameflow phase together.
                self->gameProcessFound_ = processFound;
                const bool active = vedaziv::LeagueInGameSessionEvaluator::isInGame(processFound, self->lcuGameflowPhase_);
                // Everything inside runs only on a change. Polls that find the same answer as
                // before just refresh the lifecycle phase.
                if (active != self->isInGameProcessRunning_) {
                    self->setIsInGameProcessRunning(active);
                    if (active) {
                        // An anchor already set is kept, because updateJungleVisionActivation may
                        // have set it earlier, during loading; replacing it would restart the
                        // count in the middle of a game.
                        if (!self->ingameWallClockAnchor_)
                            self->setIngameWallClockAnchor(self->now());
                    } else {
                        self->setIngameWallClockAnchor(std::nullopt);
                    }
                    self->logger_->info("Live-Client-Polling: {}", active ? 1 : 0);
                    // The running flag and the anchor are set before these two calls, as both
                    // react to the new state.
                    self->updateGameRunning(active);
                    self->updateJungleVisionActivation();
                }
                self->updateLifecyclePhase();
                self->presencePollRead_.reset();
                self->presencePollRunning_ = false;
            },
            [self](std::exception_ptr) {
                // A failed lookup changes neither gameProcessFound_ nor the running flag, so a
                // single failure does not end a game. The poll is still closed, so the next tick
                // can try again.
                self->updateLifecyclePhase();
                self->presencePollRead_.reset();
                self->presencePollRunning_ = false;
            });
    });
}

void RiotGameDataCoordinator::cancelPresencePoll()
{
    if (presencePollRead_) {
        presencePollRead_->cancel();
        presencePollRead_.reset();
    }
    // A cancelled poll is not relied on to clear the flag itself. Left set, it would block the
    // first poll after the next start().
    presencePollRunning_ = false;
}

// Reads phase and queue in the background, stores them and derives the game mode, then calls done
// with all of it in place. Failed fetches are caught inside the task and do not stop done from
// being called, so the probe and the presence poll can both chain their next step to it. The
// returned handle lets the caller cancel the read.
TaskHandle RiotGameDataCoordinator::refreshActiveGameMode(std::function<void()> done)
{
    struct Reading {
        std::optional<std::string> phase;
        // Separates a session that was read but has no queue, which clears the stored queue, from
        // a session that could not be read, which keeps it. Both leave queueId empty.
        bool sessionRead = false;
        std::optional<std::int64_t> queueId;
        std::optional<std::string> queueType;
    };
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    // Copied before the task starts, since the member belongs to the main thread.
    const std::optional<std::string> storedPhase = lcuGameflowPhase_;
    return runner_.run(
        this,
        [sdk, storedPhase](const vedaziv::CancelToken& cancel) {
            Reading reading;
            try {
                reading.phase = sdk->fetchGameflowPhase(cancel);
            } catch (...) {
                // The client is away: the stored phase stays.
            }
            // If the phase fetch failed, the stored phase decides whether the session is worth
            // asking for. With no phase, or with "None", there is no session to read and the call
            // is spared.
            const auto phase = reading.phase ? reading.phase : storedPhase;
            if (phase && *phase != "None") {
                try {
                    const auto session = sdk->fetchGameflowSession(cancel);
                    reading.sessionRead = true;
                    if (session.gameData && session.gameData->queue) {
                        reading.queueId = session.gameData->queue->id;
                        reading.queueType = session.gameData->queue->type;
                    }
                } catch (...) {
                    // The queue facts stay.
                }
            }
            return reading;
        },
        [this, done](Reading reading) {
            if (reading.phase)
                setLcuGameflowPhase(reading.phase);
            // The member is tested, not the reading, so a failed phase fetch falls back to the
            // stored phase here too.
            if (lcuGameflowPhase_ && *lcuGameflowPhase_ != "None") {
                if (reading.sessionRead) {
                    setLcuQueueId(reading.queueId);
                    setLcuQueueType(reading.queueType);
                }
            } else {
                // Outside a session the old queue must go, or the next mode would still be derived
                // from the last game.
                setLcuQueueId(std::nullopt);
                setLcuQueueType(std::nullopt);
            }
            // Derived from the stored queue rather than from the reading, so after a failed
            // session fetch the mode stays what it was. The id is converted by hand because an
            // optional of one integer type is not the optional of another.
            const ActiveGameMode mode(lcuQueueId_ ? std::optional<long long>(*lcuQueueId_) : std::nullopt,
                                      lcuQueueType_);
            if (mode != activeGameMode_) {
                const bool becameTft = mode == ActiveGameMode::tft;
                setActiveGameMode(mode);
                logger_->info("Spielmodus: {}", mode.rawValue());
                updateJungleVisionActivation();
                // Polling may have begun while the mode was still unknown. Once TFT is recognised,
                // the League reads are stopped first and the live state is reset after, so no
                // cancelled read is left to fill it again.
                if (becameTft) {
                    stopLiveClientPolling();
                    resetLiveGameState();
                }
            }
            if (done)
                done();
        });
}

void RiotGameDataCoordinator::updateLifecyclePhase()
{
    const GameLifecyclePhase phase = classifyLifecyclePhase(
        lcuGameflowPhase_, liveClientState_ == RiotConnectionState::connected, isInGameProcessRunning_);
    // The steps below belong to entering a phase, so an unchanged phase must not repeat them:
    // scouting would otherwise be loaded again on every poll during loading.
    if (phase == lifecyclePhase_)
        return;
    // Set before the switch and before updateJungleVisionActivation, which reads the stored phase.
    setLifecyclePhase(phase);
    logger_->info("Lifecycle-Phase: {}", phase.rawValue());
    switch (phase) {
    case GameLifecyclePhase::idle:
    case GameLifecyclePhase::postGame:
        // Players and side belong to one game. Cleared here, they cannot show up in the next
        // loading screen or be passed on as the team side to vision.
        setLoadingScoutPlayers({});
        setLocalTeamIsBlue(std::nullopt);
        break;
    case GameLifecyclePhase::loading:
        loadLoadingScreenScouting();
        break;
    case GameLifecyclePhase::champSelect:
    case GameLifecyclePhase::inGame:
        // Nothing is cleared in these phases, so what was scouted during loading stays available
        // in the game.
        break;
    }
    updateJungleVisionActivation();
}

// --- Live Client ---

void RiotGameDataCoordinator::startLiveClientPolling()
{
    // A loop already running is left alone, which makes repeated start reports harmless and keeps
    // the waiting message from being logged anew.
    if (liveClientHealthMonitor_->hasLoopTask())
        return;
    setLiveClientWaitingLogged(false);
    if (itemPriceCatalog_)
        itemPriceCatalog_->load();
    QPointer<RiotGameDataCoordinator> self(this);
    liveClientHealthMonitor_->start([self](ClientHealthMonitor::ProbeDone done) {
        if (!self) {
            done(false);
            return;
        }
        self->keepLiveClientRead(self->probeLiveClient(std::move(done)));
    });
}

void RiotGameDataCoordinator::stopLiveClientPolling()
{
    liveClientHealthMonitor_->cancelLoopTask();
    // The loop's end does not end reads already under way, nor the one from refresh(). They are
    // cancelled separately, so that a late answer does not mark the finished game as connected
    // again.
    for (const auto& read : liveClientReads_)
        read.cancel();
    liveClientReads_.clear();
    setLiveClientWaitingLogged(false);
}

void RiotGameDataCoordinator::keepLiveClientRead(TaskHandle read)
{
    // Finished handles are removed before each insertion, so the list holds only reads in progress
    // plus the new one. It is a list because a read from refresh() can overlap one from the
    // monitor.
    std::erase_if(liveClientReads_, [](const TaskHandle& held) { return !held.isRunning(); });
    liveClientReads_.push_back(std::move(read));
}

// Reads the live game once and reports through done whether that worked; done may be empty, as in
// refresh(). The caller has to keep the returned handle through keepLiveClientRead, or
// stopLiveClientPolling cannot cancel the read.
TaskHandle RiotGameDataCoordinator::probeLiveClient(std::function<void(bool)> done)
{
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    return runner_.run(
        this,
        [sdk](const vedaziv::CancelToken& cancel) { return boundedLiveGameSnapshot(sdk->fetchLiveGameData(cancel)); },
        [this, done](vedaziv::LiveClientGameSnapshot snapshot) {
            // The figures are stored before the state turns to connected and the phase is
            // recomputed, so whoever reacts to those changes finds the new game data in place.
            applyLiveGameSnapshot(snapshot);
            setMatchSessionActive(true);
            setLiveClientState(RiotConnectionState::connected);
            setLastErrorMessage(std::nullopt);
            // After a success the next outage counts as new and is logged once again.
            setLiveClientWaitingLogged(false);
            updateLifecyclePhase();
            if (done)
                done(true);
        },
        [this, done](std::exception_ptr error) {
            setLiveClientState(RiotConnectionState::unavailable);
            // Runs after the state was set, since the phase is classified from liveClientState_
            // among other things.
            updateLifecyclePhase();
            if (vedaziv::LiveClientConnectionError::isUnreachable(error)) {
                // An unreachable port is normal before the match has loaded, and each poll would
                // report it. Ten failed polls in a row give one log entry; a success or a new
                // start of polling allows the next.
                if (!liveClientWaitingLogged_) {
                    logger_->info("Live Client (Port 2999) noch nicht bereit – normal während Ladebildschirm oder "
                                  "außerhalb eines Matches.");
                    LumarokFileLog::warning(LumarokLogCode::liveClientPortUnavailable, LumarokLogModule::liveClient);
                    setLiveClientWaitingLogged(true);
                }
            } else {
                const std::string description = describeError(error);
                logger_->debug("Live Client: {}", description);
                // Rethrown only to reach the exception object for the file log. Something thrown
                // that is not a std::exception is still logged, just without details.
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    LumarokFileLog::error(LumarokLogCode::liveClientConnectionError, LumarokLogModule::liveClient,
                                          std::nullopt, &e);
                } catch (...) {
                    LumarokFileLog::error(LumarokLogCode::liveClientConnectionError, LumarokLogModule::liveClient);
                }
            }
            if (done)
                done(false);
        });
}

// Last result of the presence poll; a failed lookup leaves the earlier one standing.
bool RiotGameDataCoordinator::findGameProcess() const
{
    // Reading the process table is I/O, which stays off the main thread: the gate and the
    // vision loop's callbacks use the presence poll's reading, at most one tick old.
    return gameProcessFound_;
}

// Compares whether jungle vision should run with whether it does, and starts or stops it. It acts
// only when called, so whatever changes the mode, the phase or the running flag calls it
// afterwards. Starting is immediate, stopping by the preference too; any other stop has to wait
// out the grace time.
void RiotGameDataCoordinator::updateJungleVisionActivation()
{
    if (!jungleVision_)
        return;
    const bool enabled = jungleVisionEnabled_();
    const bool phaseWanted =
        lifecyclePhase_ == GameLifecyclePhase::inGame || lifecyclePhase_ == GameLifecyclePhase::loading;
    const bool processFound = findGameProcess();
    bool wanted = false;
    switch (activeGameMode_) {
    case ActiveGameMode::league:
        wanted = phaseWanted;
        break;
    case ActiveGameMode::unknown:
        wanted = phaseWanted && processFound;
        break;
    case ActiveGameMode::tft:
        wanted = false;
        break;
    }
    // Even in League mode the process must have been seen, so a phase reported by the client alone
    // does not start vision.
    if (wanted && activeGameMode_ != ActiveGameMode::tft && enabled && processFound) {
        // Wanted again, so a pending stop is dropped. A drop-out of 3 s thus leaves vision
        // running, and a later one gets the full 8 s again.
        setJungleVisionStopRequestedAt(std::nullopt);
        if (!ingameWallClockAnchor_)
            setIngameWallClockAnchor(now());
        // Guards only the log entry; start below is called either way, with fresh callbacks. The
        // side is left out while the team is unknown.
        if (!jungleVision_->isRunning()) {
            std::optional<std::string> side;
            if (localTeamIsBlue_)
                side = *localTeamIsBlue_ ? "blue" : "red";
            LumarokFileLog::info(LumarokLogCode::jungleVisionStarted, LumarokLogModule::jungleVision, side);
        }
        QPointer<RiotGameDataCoordinator> self(this);
        JungleVisionCoordinatorProtocol::Callbacks callbacks;
        // Each callback checks the pointer first, because vision is shared and may outlive the
        // coordinator. The fallbacks are neutral: time 0.0, no side, session not active.
        callbacks.gameClock = [self] { return self ? self->currentGameTimeSeconds() : 0.0; };
        callbacks.teamIsBlue = [self] { return self ? self->localTeamIsBlue_ : std::nullopt; };
        // Turns false as soon as process or phase is gone, without the grace time, which delays
        // only the stop itself.
        callbacks.sessionActive = [self] {
            return self && self->findGameProcess() &&
                   (self->lifecyclePhase_ == GameLifecyclePhase::loading ||
                    self->lifecyclePhase_ == GameLifecyclePhase::inGame);
        };
        callbacks.campCleared = [self](const TrackedJungleCamp& camp) {
            if (self)
                self->handleVisionCampCleared(camp);
        };
        callbacks.campSeenAlive = [self](const TrackedJungleCamp& camp) {
            if (self)
                self->handleVisionCampAlive(camp);
        };
        jungleVision_->start(std::move(callbacks));
        return;
    }
    // Not running, so there is nothing to stop; clearing the mark keeps an old time from cutting
    // short the grace of the next run.
    if (!jungleVision_->isRunning()) {
        setJungleVisionStopRequestedAt(std::nullopt);
        return;
    }
    // Switching the feature off is a decision and not a drop-out, so it skips the grace time.
    if (!enabled) {
        setJungleVisionStopRequestedAt(std::nullopt);
        LumarokFileLog::info(LumarokLogCode::jungleVisionStopped, LumarokLogModule::jungleVision, "disabled");
        jungleVision_->stop();
        return;
    }
    // The first call that finds vision unwanted only notes the time. The stop itself falls to a
    // later call.
    if (!jungleVisionStopRequestedAt_) {
        setJungleVisionStopRequestedAt(now());
        return;
    }
    // With the mark at 100.0 s, a call at 107.9 s returns here and one at 108.0 s stops vision.
    if (secondsBetween(*jungleVisionStopRequestedAt_, now()) < jungleVisionGraceSeconds)
        return;
    setJungleVisionStopRequestedAt(std::nullopt);
    // The log detail is phase and mode joined by a slash, which shows why vision was no longer
    // wanted.
    LumarokFileLog::info(LumarokLogCode::jungleVisionStopped, LumarokLogModule::jungleVision,
                         std::string(lifecyclePhase_.rawValue()) + "/" + std::string(activeGameMode_.rawValue()));
    jungleVision_->stop();
}

// --- Setters ---

#define LUMAROK_HUB_SETTER(Name, field, Type, signal)                                                                  \
    void RiotGameDataCoordinator::Name(Type value)                                                                     \
    {                                                                                                                  \
        assignIfChanged(field, std::move(value), [this] { emit signal(); });                                          \
    }

// Each line defines one setter that hands field, value and signal to assignIfChanged. Slots
// connected directly run inside the setter, so the order of setter calls elsewhere decides what
// they see. A type with a comma outside parentheses, such as a map, would split into two macro
// arguments and needs an alias first.
LUMAROK_HUB_SETTER(setMatchHistory, matchHistory_, std::vector<MatchHistoryEntry>, matchHistoryChanged)
LUMAROK_HUB_SETTER(setMatchHistoryState, matchHistoryState_, MatchHistoryLoadState, matchHistoryStateChanged)
LUMAROK_HUB_SETTER(setMatchHistoryIsRefreshing, matchHistoryIsRefreshing_, bool, matchHistoryIsRefreshingChanged)
LUMAROK_HUB_SETTER(setMatchHistoryHintKey, matchHistoryHintKey_, std::optional<QString>, matchHistoryHintKeyChanged)
LUMAROK_HUB_SETTER(setTopMasteries, topMasteries_, std::vector<ChampionMasterySnapshot>, topMasteriesChanged)
LUMAROK_HUB_SETTER(setMatchHistoryPuuid, matchHistoryPuuid_, std::optional<QString>, matchHistoryPuuidChanged)
LUMAROK_HUB_SETTER(setLastMatchHistoryRefresh, lastMatchHistoryRefresh_, std::optional<WallTime>,
                   lastMatchHistoryRefreshChanged)
LUMAROK_HUB_SETTER(setMatchDetail, matchDetail_, std::optional<MatchDetail>, matchDetailChanged)
LUMAROK_HUB_SETTER(setMatchDetailState, matchDetailState_, MatchDetailLoadState, matchDetailStateChanged)
LUMAROK_HUB_SETTER(setMatchDetailMatchId, matchDetailMatchId_, std::optional<QString>, matchDetailMatchIdChanged)
LUMAROK_HUB_SETTER(setLcuState, lcuState_, RiotConnectionState, lcuStateChanged)
LUMAROK_HUB_SETTER(setLiveClientState, liveClientState_, RiotConnectionState, liveClientStateChanged)
LUMAROK_HUB_SETTER(setRestState, restState_, RiotConnectionState, restStateChanged)

void RiotGameDataCoordinator::setLastErrorMessage(std::optional<QString> value, std::optional<QString> key)
{
    // Message and key change as a pair with one signal, which is why this setter is written out. A
    // new key with the same text still counts as a change, and calling it with no message clears
    // the key too.
    if (value == lastErrorMessage_ && key == lastErrorKey_)
        return;
    lastErrorMessage_ = std::move(value);
    lastErrorKey_ = std::move(key);
    emit lastErrorMessageChanged();
}

LUMAROK_HUB_SETTER(setSummonerProfile, summonerProfile_, std::optional<SummonerProfile>, summonerProfileChanged)
LUMAROK_HUB_SETTER(setLifecyclePhase, lifecyclePhase_, GameLifecyclePhase, lifecyclePhaseChanged)
LUMAROK_HUB_SETTER(setActiveGameMode, activeGameMode_, ActiveGameMode, activeGameModeChanged)
LUMAROK_HUB_SETTER(setLoadingScoutPlayers, loadingScoutPlayers_, std::vector<ScoutedPlayer>, loadingScoutPlayersChanged)
LUMAROK_HUB_SETTER(setLocalTeamIsBlue, localTeamIsBlue_, std::optional<bool>, localTeamIsBlueChanged)
LUMAROK_HUB_SETTER(setIsInGameProcessRunning, isInGameProcessRunning_, bool, isInGameProcessRunningChanged)
LUMAROK_HUB_SETTER(setIsLCUProbing, isLCUProbing_, bool, isLCUProbingChanged)
LUMAROK_HUB_SETTER(setMatchSessionActive, matchSessionActive_, bool, matchSessionActiveChanged)
LUMAROK_HUB_SETTER(setLiveClientWaitingLogged, liveClientWaitingLogged_, bool, liveClientWaitingLoggedChanged)
LUMAROK_HUB_SETTER(setCachedPlatformId, cachedPlatformId_, std::optional<QString>, cachedPlatformIdChanged)
LUMAROK_HUB_SETTER(setLcuGameflowPhase, lcuGameflowPhase_, std::optional<std::string>, lcuGameflowPhaseChanged)
LUMAROK_HUB_SETTER(setLcuQueueId, lcuQueueId_, std::optional<std::int64_t>, lcuQueueIdChanged)
LUMAROK_HUB_SETTER(setLcuQueueType, lcuQueueType_, std::optional<std::string>, lcuQueueTypeChanged)
LUMAROK_HUB_SETTER(setIngameWallClockAnchor, ingameWallClockAnchor_, std::optional<WallTime>,
                   ingameWallClockAnchorChanged)
LUMAROK_HUB_SETTER(setJungleVisionStopRequestedAt, jungleVisionStopRequestedAt_, std::optional<WallTime>,
                   jungleVisionStopRequestedAtChanged)
// Live game feed, camp timers and match summary
LUMAROK_HUB_SETTER(setInGameStats, inGameStats_, InGameStatsSnapshot, inGameStatsChanged)
LUMAROK_HUB_SETTER(setLastMatchSummary, lastMatchSummary_, std::optional<MatchGameSummary>, lastMatchSummaryChanged)
LUMAROK_HUB_SETTER(setLiveGameTimeSeconds, liveGameTimeSeconds_, double, liveGameTimeSecondsChanged)
LUMAROK_HUB_SETTER(setLiveGameTimeSampledAt, liveGameTimeSampledAt_, std::optional<WallTime>,
                   liveGameTimeSampledAtChanged)
LUMAROK_HUB_SETTER(setCsPerMinuteSamples, csPerMinuteSamples_, std::vector<MetricTimelinePoint>,
                   csPerMinuteSamplesChanged)
LUMAROK_HUB_SETTER(setGoldPerMinuteSamples, goldPerMinuteSamples_, std::vector<MetricTimelinePoint>,
                   goldPerMinuteSamplesChanged)
LUMAROK_HUB_SETTER(setGoldDiffSamples, goldDiffSamples_, std::vector<MetricTimelinePoint>, goldDiffSamplesChanged)
LUMAROK_HUB_SETTER(setObjectiveTimers, objectiveTimers_, std::vector<vedaziv::ObjectiveTimer>, objectiveTimersChanged)
LUMAROK_HUB_SETTER(setAllies, allies_, std::vector<AllySnapshot>, alliesChanged)
LUMAROK_HUB_SETTER(setTrackedEnemies, trackedEnemies_, std::vector<TrackedEnemy>, trackedEnemiesChanged)
LUMAROK_HUB_SETTER(setLocalPlayerIsJungle, localPlayerIsJungle_, bool, localPlayerIsJungleChanged)
LUMAROK_HUB_SETTER(setJungleCampRespawns, jungleCampRespawns_, JungleCampRespawns, jungleCampRespawnsChanged)
LUMAROK_HUB_SETTER(setAbilityCatalog, abilityCatalog_, std::shared_ptr<vedaziv::ChampionAbilityCatalog>,
                   abilityCatalogChanged)

#undef LUMAROK_HUB_SETTER

QString RiotGameDataCoordinator::lcuStateText() const { return QString::fromUtf8(lcuState_.rawValue()); }
QString RiotGameDataCoordinator::liveClientStateText() const { return QString::fromUtf8(liveClientState_.rawValue()); }
QString RiotGameDataCoordinator::restStateText() const { return QString::fromUtf8(restState_.rawValue()); }
QString RiotGameDataCoordinator::lifecyclePhaseText() const { return QString::fromUtf8(lifecyclePhase_.rawValue()); }
QString RiotGameDataCoordinator::activeGameModeText() const { return QString::fromUtf8(activeGameMode_.rawValue()); }
QString RiotGameDataCoordinator::lcuGameflowPhaseText() const
{
    // No phase reads as an empty string, so the text alone cannot tell an absent phase from an
    // empty one.
    return QString::fromStdString(lcuGameflowPhase_.value_or(std::string()));
}
QString RiotGameDataCoordinator::lcuQueueTypeText() const
{
    // Empty outside a session as well, since the queue type is cleared there.
    return QString::fromStdString(lcuQueueType_.value_or(std::string()));
}

} // namespace lumarok
