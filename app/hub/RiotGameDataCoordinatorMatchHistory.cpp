// The hub's match history and match detail: the backend's Riot proxy first, the League
// client's own records as the fallback. Every facade and keychain call runs on the
// runner's pool; the outcome is applied here on the main thread. A load replaced by a
// newer one is cancelled: its requests stop and its remaining steps write nothing.

#include <charconv>

#include <QPointer>
#include <spdlog/spdlog.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Riot/RiotRegion.h"
#include "VedaZiv/Support/Text.h"
#include "app/hub/GameDataErrorText.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

namespace {

// Sent with the backend request only; the League client's history is taken at whatever length it
// answers.
constexpr int recentMatchCount = 20;
constexpr std::chrono::seconds matchHistoryMaxAge{120};

// These are keys, not texts; they are published through setMatchHistoryHintKey.
const QString hintNeedsLogin = QStringLiteral("dashboard.match_history.needs_login");
const QString hintNeedsLumarokLogin = QStringLiteral("dashboard.match_history.needs_lumarok_login");
const QString hintNeedsPlatform = QStringLiteral("dashboard.match_history.needs_platform");
// Shown when the League client supplied the list because there is no token. The fallback key below
// is for the other case, a backend request that was made and failed.
const QString hintLcuOnly = QStringLiteral("dashboard.match_history.lcu_only_hint");
const QString hintLcuFallback = QStringLiteral("dashboard.match_history.lcu_fallback_hint");

// A failed request: its text for the screens and, for the library's own errors, the kind
// the loaders branch on.
struct Failure {
    std::string text; // for the log
    // Stays empty for errors of any other type, so a comparison with a particular kind is then
    // simply false.
    std::optional<vedaziv::RiotError::Kind> riotKind;
    QString key; // what the screens show
};

Failure failureOf(const std::exception_ptr& error)
{
    try {
        // Rethrowing is the way to learn the type behind the pointer. The pointer must not be
        // null, as that is undefined behaviour; the history load checks this before it calls. The
        // handlers are tried in order, so the specific one stands first.
        std::rethrow_exception(error);
    } catch (const vedaziv::RiotError& riotError) {
        return {riotError.errorDescription(), riotError.kind(), matchLoadErrorKey(riotError)};
    } catch (const std::exception& other) {
        return {other.what(), std::nullopt, matchLoadErrorKey(error)};
    } catch (...) {
        return {"Unbekannter Fehler", std::nullopt, matchLoadErrorKey(error)};
    }
}

Instant toInstant(Scheduler::WallTime time)
{
    // The wall clock counts from the Unix epoch and Instant from its own reference date, so the
    // difference between the two is taken off.
    const double unixSeconds = std::chrono::duration<double>(time.time_since_epoch()).count();
    return {unixSeconds - Instant::referenceDateUnixSeconds};
}

// A signed 64-bit decimal number: an optional sign, then digits only, no overflow.
std::optional<std::int64_t> parseGameNumber(const std::string& text)
{
    std::string_view digits(text);
    const bool negative = !digits.empty() && digits.front() == '-';
    // One sign at most is removed: "+-5" leaves "-5", whose minus is not a digit, and is refused.
    // A sign alone leaves nothing and is refused too.
    if (!digits.empty() && (digits.front() == '+' || negative))
        digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // from_chars takes a leading minus but no plus.
    const std::string_view number = negative ? std::string_view(text) : digits;
    std::int64_t value = 0;
    // A number past the 64-bit range, such as 9223372036854775808, passes the digit test but is
    // reported as an error here and gives no value.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

} // namespace

// --- Entry points ---

void RiotGameDataCoordinator::loadMatchHistory()
{
    // The earlier load is cancelled before anything else, even when the missing profile ends this
    // one a few lines later; its late result can then not overwrite the state set here.
    const LoadTask task = replaceMatchHistoryTask();
    // Remembered for the whole load: an empty list shows the loading state and may end as failed
    // or unavailable, while a filled list stays visible and is only marked as refreshing.
    const bool startedEmpty = matchHistory_.empty();
    if (startedEmpty)
        setMatchHistoryState(MatchHistoryLoadState::of(MatchHistoryLoadState::loading));
    else
        setMatchHistoryIsRefreshing(true);
    setMatchHistoryHintKey(std::nullopt);
    if (!summonerProfile_) {
        if (startedEmpty)
            setMatchHistoryState(MatchHistoryLoadState::of(MatchHistoryLoadState::unavailable));
        setMatchHistoryIsRefreshing(false);
        setMatchHistoryHintKey(hintNeedsLogin);
        return;
    }
    runMatchHistoryLoad(*summonerProfile_, startedEmpty, task, {});
}

void RiotGameDataCoordinator::refreshMatchHistoryIfNeeded()
{
    if (!summonerProfile_)
        return;
    // A list younger than two minutes is kept: at 119 seconds nothing happens, at 120 the load
    // starts. An empty list is never fresh, whatever its age.
    if (!matchHistory_.empty() && lastMatchHistoryRefresh_ &&
        now() - *lastMatchHistoryRefresh_ < matchHistoryMaxAge)
        return;
    loadMatchHistory();
}

void RiotGameDataCoordinator::loadMatchDetail(const QString& matchId)
{
    // The earlier load is stopped first; otherwise its answer could arrive later and appear under
    // the new match id.
    if (matchDetailTask_)
        matchDetailTask_->cancel();
    setMatchDetailMatchId(matchId);
    // The old detail is cleared at once, so it does not stand under the new id while the load
    // runs.
    setMatchDetail(std::nullopt);
    setMatchDetailState(MatchDetailLoadState::of(MatchDetailLoadState::loading));
    const LoadTask task = LoadTask::make();
    // The stored handle is there so that the next load or resetMatchDetail can cancel this one;
    // the steps watch the copy they are given.
    matchDetailTask_ = task;
    runMatchDetailLoad(matchId, task);
}

void RiotGameDataCoordinator::resetMatchDetail()
{
    // Cancelling keeps a load still under way from filling the detail again after it was cleared.
    if (matchDetailTask_) {
        matchDetailTask_->cancel();
        matchDetailTask_.reset();
    }
    setMatchDetailMatchId(std::nullopt);
    setMatchDetail(std::nullopt);
    setMatchDetailState(MatchDetailLoadState::of(MatchDetailLoadState::idle));
}

void RiotGameDataCoordinator::refreshMatchHistoryForProfile(const SummonerProfile& profile,
                                                            std::function<void()> done)
{
    // Replaced by an empty function so that every path below can call it without a test.
    if (!done)
        done = [] {};
    // The hand-over's load is the current load like any other: it cancels the one under
    // way (for a new player, the previous player's), and a newer loadMatchHistory cancels
    // it in turn. A cancelled load still ends, so the probe waiting for it answers.
    if (matchHistoryPuuid_ == profile.puuid) {
        // A list that failed to load is asked for again once its pause is over, not on
        // every probe.
        if (matchHistory_.empty() && matchHistoryState_.kind != MatchHistoryLoadState::loaded
            && !matchHistoryRetryPause_->isPaused())
            runMatchHistoryLoad(profile, true, replaceMatchHistoryTask(), std::move(done));
        else
            done();
        return;
    }
    // The previous player's load is cancelled before the list is cleared, or its matches could
    // land under the new player's id.
    const LoadTask task = replaceMatchHistoryTask();
    setMatchHistoryPuuid(profile.puuid);
    setMatchHistory({});
    setMatchHistoryIsRefreshing(false);
    setMatchHistoryState(MatchHistoryLoadState::of(MatchHistoryLoadState::idle));
    // With no refresh time left, refreshMatchHistoryIfNeeded treats the new player's list as due.
    setLastMatchHistoryRefresh(std::nullopt);
    // Passed as started empty because the list was cleared just above; a failure then shows in the
    // state instead of being hidden behind old entries.
    runMatchHistoryLoad(profile, true, task, std::move(done));
}

RiotGameDataCoordinator::LoadTask RiotGameDataCoordinator::replaceMatchHistoryTask()
{
    // At most one history load is current. The older one is told to stop before its handle is
    // overwritten, since afterwards nothing here could reach it.
    if (matchHistoryTask_)
        matchHistoryTask_->cancel();
    matchHistoryTask_ = LoadTask::make();
    return *matchHistoryTask_;
}

// --- Shared steps ---

void RiotGameDataCoordinator::resolvePlatformId(const SummonerProfile& profile,
                                                std::function<void(std::optional<QString>)> done)
{
    // The sources are tried from cheap to costly: the profile, the id found earlier, then a
    // connection to the League client. The first two answer before this method returns, the last
    // one later, so a caller must cope with both.
    if (profile.platformId) {
        // An id that cannot be normalised is treated like a missing one, and the search goes on.
        if (const auto normalized = vedaziv::RiotRegion::normalizedPlatformId(profile.platformId->toStdString())) {
            done(QString::fromStdString(*normalized));
            return;
        }
    }
    if (cachedPlatformId_) {
        done(cachedPlatformId_);
        return;
    }
    if (lcuState_ != RiotConnectionState::connected) {
        done(std::nullopt);
        return;
    }
    // The function is copied out on the main thread, so the job on the pool does not read the
    // hub's field.
    auto connect = connectLCU_;
    runner_.run(
        this,
        [connect](const vedaziv::CancelToken& cancel) -> std::optional<std::string> {
            const auto outcome = connect(cancel);
            if (!outcome.hasValue() || !outcome.value().platformId)
                return std::nullopt;
            return vedaziv::RiotRegion::normalizedPlatformId(*outcome.value().platformId);
        },
        [this, done](std::optional<std::string> found) {
            if (!found)
                return done(std::nullopt);
            const QString id = QString::fromStdString(*found);
            // Kept for later calls, which then get by without another connection.
            setCachedPlatformId(id);
            // The profile is read again here because it may have changed while the job ran. Only
            // the platform is set on a copy, so newer values in the other fields are not
            // overwritten.
            if (summonerProfile_) {
                auto updated = *summonerProfile_;
                updated.platformId = id;
                setSummonerProfile(std::move(updated));
            }
            done(id);
        },
        [done](std::exception_ptr) { done(std::nullopt); });
}

void RiotGameDataCoordinator::readTrimmedToken(std::function<void(std::optional<std::string>)> done)
{
    auto store = sessionStore_;
    runner_.run(
        this,
        [store]() -> std::optional<std::string> {
            // A missing store, a missing token and one made of whitespace alone all give the same
            // empty answer, so callers have a single case to handle.
            if (!store)
                return std::nullopt;
            const auto token = store->read();
            if (!token)
                return std::nullopt;
            auto trimmed = vedaziv::text::trimmed(*token);
            if (trimmed.empty())
                return std::nullopt;
            return trimmed;
        },
        done,
        // An unreadable keychain is the same as no token.
        [done](std::exception_ptr) { done(std::nullopt); });
}

void RiotGameDataCoordinator::deleteToken()
{
    auto store = sessionStore_;
    if (!store)
        return;
    // Nobody waits for the deletion. Both places that ask for it set the REST state to
    // disconnected themselves, whatever comes of it.
    runner_.run(this, [store] {
        try {
            store->deleteToken();
        } catch (...) {
            // The next request is refused again and retries the deletion.
        }
    }, [] {});
}

void RiotGameDataCoordinator::loadItemCatalog(std::function<void()> done)
{
    // Without a catalog the callback runs at once, and the loads go on with an empty set of
    // champion keys.
    if (itemPriceCatalog_)
        itemPriceCatalog_->load(std::move(done));
    else
        done();
}

ChampionKeysByID RiotGameDataCoordinator::championKeysById() const
{
    return itemPriceCatalog_ ? itemPriceCatalog_->championKeysByID() : ChampionKeysByID{};
}

// --- Match history ---

void RiotGameDataCoordinator::runMatchHistoryLoad(const SummonerProfile& profile, bool startedEmpty, LoadTask task,
                                                  std::function<void()> done)
{
    if (!done)
        done = [] {};
    // Even a load cancelled before its first step calls done, because someone may be waiting for
    // it. Each exit further down follows the same rule.
    if (task.isCancelled()) {
        done();
        return;
    }
    QPointer<RiotGameDataCoordinator> self(this);
    // The steps run strictly one after another: item catalog, token, platform, then the choice of
    // source. Each depends on the ones before or is needed by the builders at the end.
    loadItemCatalog([self, profile, startedEmpty, task, done] {
        // The catalog load is not started with the hub as its context, as the runner's jobs are,
        // so the hub's survival is checked here.
        if (!self || task.isCancelled())
            return done();
        // Needed for refreshMatchHistoryForProfile, which arrives here with the state at idle or
        // at an earlier failure; loadMatchHistory has already set it.
        if (startedEmpty)
            self->setMatchHistoryState(MatchHistoryLoadState::of(MatchHistoryLoadState::loading));
        self->setMatchHistoryHintKey(std::nullopt);
        self->readTrimmedToken([self, profile, startedEmpty, task, done](std::optional<std::string> token) {
            self->resolvePlatformId(profile, [self, profile, startedEmpty, task, token,
                                              done](std::optional<QString> platformId) {
                // Time has passed since the last check, and nothing may be written for a load that
                // was replaced meanwhile.
                if (task.isCancelled())
                    return done();
                self->continueMatchHistoryLoad(profile, startedEmpty, task, token, platformId, done);
            });
        });
    });
}

void RiotGameDataCoordinator::continueMatchHistoryLoad(const SummonerProfile& profile, bool startedEmpty,
                                                       const LoadTask& task, const std::optional<std::string>& token,
                                                       const std::optional<QString>& platformId,
                                                       std::function<void()> done)
{
    const bool hasToken = token.has_value();
    // The backend needs both the token and the platform. If either is missing, the League client
    // is the one source left and is asked directly.
    if (hasToken && platformId) {
        loadMatchHistoryFromBackend(*token, *platformId, profile, task, [this, profile, startedEmpty, task,
                                                                         done](std::exception_ptr error) {
            // An empty pointer means there is nothing to handle: the list was applied, or the load
            // was cancelled.
            if (!error)
                return done();
            const Failure failure = failureOf(error);
            // A refused token ends the load without asking the League client, so that the screen
            // asks for a new login. Other errors go on to the fallback.
            if (failure.riotKind == vedaziv::RiotError::Kind::unauthorized) {
                // The refused token is gone whatever became of this load.
                deleteToken();
                // Set before the cancellation check, because a refused token concerns every later
                // request and not just this load.
                setRestState(RiotConnectionState::disconnected);
                if (task.isCancelled())
                    return done();
                // Matches already on screen stay there; the state turns to unavailable only when
                // there is nothing to show.
                if (startedEmpty || matchHistory_.empty())
                    setMatchHistoryState(MatchHistoryLoadState::of(MatchHistoryLoadState::unavailable));
                setMatchHistoryIsRefreshing(false);
                setMatchHistoryHintKey(hintNeedsLumarokLogin);
                // Starts the pause that refreshMatchHistoryForProfile respects, so the next probe
                // does not repeat the request at once.
                matchHistoryRetryPause_->failed();
                return done();
            }
            if (task.isCancelled())
                return done();
            logger_->error("REST-Spielverlauf fehlgeschlagen, LCU-Fallback: {}", failure.text);
            loadMatchHistoryFromLeagueClient(profile, task, [this, failure, startedEmpty, task, done](bool applied) {
                if (task.isCancelled())
                    return done();
                if (applied) {
                    // Has to follow the applied list, because applyMatchHistory clears the hint
                    // when the list changed.
                    setMatchHistoryHintKey(hintLcuFallback);
                } else {
                    // When both sources fail, the backend's error is the one shown; that of the
                    // League client appears only in the debug log.
                    failMatchHistory(QString::fromStdString(failure.text), failure.key, startedEmpty);
                    logger_->error("Spielverlauf laden fehlgeschlagen: {}", failure.text);
                }
                done();
            });
        });
        return;
    }
    loadMatchHistoryFromLeagueClient(profile, task, [this, hasToken, startedEmpty, task, done](bool applied) {
        if (task.isCancelled())
            return done();
        if (applied) {
            // With a token but no platform, a successful load from the League client leaves no
            // hint.
            if (!hasToken)
                setMatchHistoryHintKey(hintLcuOnly);
        } else {
            setMatchHistoryIsRefreshing(false);
            if (startedEmpty || matchHistory_.empty())
                setMatchHistoryState(MatchHistoryLoadState::of(MatchHistoryLoadState::unavailable));
            // A token that is present at this point means the platform was what was missing, or
            // the backend would have been asked.
            setMatchHistoryHintKey(hasToken ? hintNeedsPlatform : hintNeedsLumarokLogin);
            matchHistoryRetryPause_->failed();
        }
        done();
    });
}

void RiotGameDataCoordinator::loadMatchHistoryFromBackend(const std::string& accessToken, const QString& platformId,
                                                          const SummonerProfile& profile, const LoadTask& task,
                                                          std::function<void(std::exception_ptr)> done)
{
    // Only the address goes to the pool, so the SDK object has to outlive the jobs. The strings
    // are converted and copied beforehand.
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    const std::string puuid = profile.puuid.toStdString();
    const std::string platform = platformId.toStdString();
    runner_.run(
        this,
        [sdk, accessToken, puuid, platform, task] {
            return sdk->fetchRecentMatches(accessToken, puuid, platform, recentMatchCount, task);
        },
        [this, sdk, accessToken, puuid, platform, task, done](std::vector<vedaziv::Match> matches) {
            if (task.isCancelled())
                return done(nullptr);
            // Read once, so all entries are built against the same moment.
            const Instant current = toInstant(now());
            const QString player = QString::fromStdString(puuid);
            std::vector<MatchHistoryEntry> entries;
            for (const auto& match : matches) {
                // A match the builder cannot turn into an entry is left out; the others are still
                // shown.
                if (auto entry = MatchHistoryEntryBuilder::fromRiotMatch(match, player, current))
                    entries.push_back(std::move(*entry));
            }
            sortNewestFirst(entries);
            // The list is published before the masteries are requested, so it does not wait for
            // them and stays if they fail.
            applyMatchHistory(std::move(entries));
            setRestState(RiotConnectionState::connected);
            // Masteries come from the backend only; their failure changes nothing.
            runner_.run(
                this, [sdk, accessToken, puuid, platform, task] {
                    return sdk->fetchChampionMasteries(accessToken, puuid, platform, task);
                },
                [this, task, done](std::vector<vedaziv::ChampionMastery> masteries) {
                    // The keys come from the item catalog, which runMatchHistoryLoad has loaded
                    // before this point.
                    if (!task.isCancelled())
                        setTopMasteries(makeTopMasterySnapshots(masteries, championKeysById()));
                    // The load counts as finished only after the masteries, so whoever waits for
                    // done waits for both requests.
                    done(nullptr);
                },
                [done](std::exception_ptr) { done(nullptr); });
        },
        done);
}

void RiotGameDataCoordinator::loadMatchHistoryFromLeagueClient(const SummonerProfile& profile, const LoadTask& task,
                                                               std::function<void(bool)> done)
{
    // Answered at once without a request; the caller then decides which state and hint to show.
    if (lcuState_ != RiotConnectionState::connected)
        return done(false);
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    const std::string puuid = profile.puuid.toStdString();
    runner_.run(
        this, [sdk, puuid, task] { return sdk->fetchLCUMatchHistory(puuid, task); },
        [this, profile, task, done](std::vector<vedaziv::LCUMatchHistoryGame> games) {
            // False stands for a cancelled load as well as for a failed one, which is why the
            // callers test the task before they act on it.
            if (task.isCancelled())
                return done(false);
            auto keys = championKeysById();
            // The platform is looked up once for all games and may be missing; the entries are
            // then built without it. The games and keys are moved into the callback because the
            // lookup may answer later.
            resolvePlatformId(profile, [this, profile, games = std::move(games), keys = std::move(keys),
                                        task, done](std::optional<QString> platformId) {
                if (task.isCancelled())
                    return done(false);
                std::vector<MatchHistoryEntry> entries;
                for (const auto& game : games) {
                    if (auto entry =
                            MatchHistoryEntryBuilder::fromLeagueClientGame(game, profile.puuid, keys, platformId))
                        entries.push_back(std::move(*entry));
                }
                sortNewestFirst(entries);
                // Taken before the move, after which the vector's size can no longer be relied on.
                const auto count = entries.size();
                applyMatchHistory(std::move(entries));
                if (count > 0)
                    logger_->info("Spielverlauf aus LCU geladen ({} Matches)", count);
                // An empty answer is a success too: the client was reached and has no usable
                // games, so the list becomes empty and no error is shown.
                done(true);
            });
        },
        [this, done](std::exception_ptr error) {
            logger_->debug("LCU-Spielverlauf: {}", failureOf(error).text);
            done(false);
        });
}

void RiotGameDataCoordinator::applyMatchHistory(std::vector<MatchHistoryEntry> entries)
{
    matchHistoryRetryPause_->succeeded();
    // Set even when the list is unchanged, so the two minutes start again with every successful
    // load.
    setLastMatchHistoryRefresh(now());
    setMatchHistoryIsRefreshing(false);
    // An identical list is not published again.
    if (entries != matchHistory_) {
        setMatchHistory(std::move(entries));
        setMatchHistoryState(MatchHistoryLoadState::of(MatchHistoryLoadState::loaded));
        setMatchHistoryHintKey(std::nullopt);
    } else {
        // Still needed for an equal list: a first load that finds no matches compares empty with
        // empty and would otherwise stay in the loading state.
        setMatchHistoryState(MatchHistoryLoadState::of(MatchHistoryLoadState::loaded));
    }
}

void RiotGameDataCoordinator::failMatchHistory(const QString& message, const QString& key, bool startedEmpty)
{
    setMatchHistoryIsRefreshing(false);
    // With older matches still on show, the list keeps its state and the failure is reported
    // through the last error message alone.
    if (startedEmpty || matchHistory_.empty())
        setMatchHistoryState(MatchHistoryLoadState::failure(message, key));
    setLastErrorMessage(message, key);
    matchHistoryRetryPause_->failed();
}

// --- Match detail ---

void RiotGameDataCoordinator::runMatchDetailLoad(const QString& matchId, LoadTask task)
{
    if (task.isCancelled())
        return;
    if (!summonerProfile_) {
        setMatchDetailState(MatchDetailLoadState::failure(MatchDetailErrorReason::of(MatchDetailErrorReason::needsLogin)));
        return;
    }
    // Copied because the steps below run later, when the hub's profile may already be another one.
    const SummonerProfile profile = *summonerProfile_;
    QPointer<RiotGameDataCoordinator> self(this);
    loadItemCatalog([self, matchId, profile, task] {
        if (!self || task.isCancelled())
            return;
        self->readTrimmedToken([self, matchId, profile, task](std::optional<std::string> token) {
            if (task.isCancelled())
                return;
            // Unlike the history, a detail without a token ends here; the League client is asked
            // only after a backend request has failed.
            if (!token) {
                self->setMatchDetailState(
                    MatchDetailLoadState::failure(MatchDetailErrorReason::of(MatchDetailErrorReason::needsLumarokAuth)));
                return;
            }
            self->fetchMatchDetail(matchId, profile, task, *token);
        });
    });
}

void RiotGameDataCoordinator::fetchMatchDetail(const QString& matchId, const SummonerProfile& profile,
                                               const LoadTask& task, const std::string& token)
{
    // The platform is just a hint for the request: if none is found, the request is still made
    // without it.
    resolvePlatformIdForMatch(matchId, profile, [this, matchId, profile, task, token](std::optional<QString> hint) {
        if (task.isCancelled())
            return;
        const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
        const std::string id = matchId.toStdString();
        const auto platformHint = hint ? std::optional<std::string>(hint->toStdString()) : std::nullopt;
        const std::string puuid = profile.puuid.toStdString();
        const auto cluster =
            profile.accountRegion ? std::optional<std::string>(profile.accountRegion->toStdString()) : std::nullopt;
        runner_.run(
            this,
            [sdk, token, id, platformHint, puuid, cluster, task] {
                return sdk->fetchMatch(token, id, platformHint, puuid, cluster, task);
            },
            [this, profile, task](vedaziv::Match match) {
                // A replaced load leaves no trace: neither the cached platform nor the profile nor
                // the detail is touched.
                if (task.isCancelled())
                    return;
                // The id in the answer names the platform itself, so it is kept for later
                // requests.
                if (const auto platform = vedaziv::RiotMatchId::platformId(match.metadata.matchId)) {
                    const QString id = QString::fromStdString(*platform);
                    setCachedPlatformId(id);
                    // Fills a gap only. A profile that already has a platform keeps it, as a match
                    // may have been played on another one.
                    if (summonerProfile_ && !summonerProfile_->platformId) {
                        auto updated = *summonerProfile_;
                        updated.platformId = id;
                        setSummonerProfile(std::move(updated));
                    }
                }
                setMatchDetail(MatchDetailBuilder::fromRiotMatch(match, profile.puuid, toInstant(now())));
                setMatchDetailState(MatchDetailLoadState::of(MatchDetailLoadState::loaded));
                logger_->info("Match-Detail geladen ({})", match.metadata.matchId);
            },
            [this, matchId, profile, task](std::exception_ptr error) {
                const Failure failure = failureOf(error);
                if (failure.riotKind == vedaziv::RiotError::Kind::unauthorized) {
                    // As in the history load, the token and the REST state are dealt with even
                    // when this load was cancelled; only the detail state depends on the check
                    // below.
                    deleteToken();
                    setRestState(RiotConnectionState::disconnected);
                    if (!task.isCancelled())
                        setMatchDetailState(MatchDetailLoadState::failure(
                            MatchDetailErrorReason::of(MatchDetailErrorReason::needsLumarokAuth)));
                    return;
                }
                if (task.isCancelled())
                    return;
                // Taken before the fallback starts, because it decides between a plain "not found"
                // and an error with its text once the League client had nothing to show either.
                const bool notFound = failure.riotKind == vedaziv::RiotError::Kind::notFound;
                loadMatchDetailFromLeagueClient(matchId, profile, task, [this, failure, notFound, task](bool shown) {
                    // If the client supplied the detail, the state is already set to loaded and
                    // the backend's error is not shown.
                    if (shown || task.isCancelled())
                        return;
                    if (notFound) {
                        setMatchDetailState(
                            MatchDetailLoadState::failure(MatchDetailErrorReason::of(MatchDetailErrorReason::notFound)));
                    } else {
                        setMatchDetailState(MatchDetailLoadState::failure(
                            MatchDetailErrorReason::remoteFailure(QString::fromStdString(failure.text), failure.key)));
                        logger_->error("Match-Detail fehlgeschlagen: {}", failure.text);
                    }
                });
            });
    });
}

void RiotGameDataCoordinator::resolvePlatformIdForMatch(const QString& matchId, const SummonerProfile& profile,
                                                        std::function<void(std::optional<QString>)> done)
{
    // A platform contained in the match id comes first, as it belongs to this match, while the
    // profile's may differ. Then the matching history entry is asked, and the general search comes
    // last.
    if (const auto platform = vedaziv::RiotMatchId::platformId(matchId.toStdString()))
        return done(QString::fromStdString(*platform));
    for (const auto& entry : matchHistory_) {
        if (entry.matchId == matchId)
            return done(entry.platformId);
    }
    resolvePlatformId(profile, std::move(done));
}

void RiotGameDataCoordinator::loadMatchDetailFromLeagueClient(const QString& matchId, const SummonerProfile& profile,
                                                              const LoadTask& task, std::function<void(bool)> done)
{
    if (lcuState_ != RiotConnectionState::connected)
        return done(false);
    // The client is asked by game number alone, so the platform part is cut off. Numbers such as
    // 7012345678 do not fit into 32 bits, hence the 64-bit type.
    const auto gameNumber = parseGameNumber(vedaziv::RiotMatchId::gameIdPart(matchId.toStdString()));
    if (!gameNumber)
        return done(false);
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    const std::int64_t number = *gameNumber;
    runner_.run(
        this, [sdk, number, task] { return sdk->fetchLCUMatchGame(number, task); },
        [this, profile, number, task, done](vedaziv::LCUMatchHistoryGame game) {
            // A game without participants would give an empty detail, so it counts as not shown
            // and the caller reports the backend's error.
            if (!game.participants || game.participants->empty() || task.isCancelled())
                return done(false);
            // Carries the player id as well as the name and tag, which the builder receives to
            // identify the profile's owner among the participants.
            const LeagueClientLocalPlayer player{profile.puuid, profile.gameName, profile.tagLine};
            setMatchDetail(MatchDetailBuilder::fromLeagueClientGame(game, player, championKeysById()));
            setMatchDetailState(MatchDetailLoadState::of(MatchDetailLoadState::loaded));
            logger_->info("Match-Detail aus LCU geladen (Spiel {})", number);
            done(true);
        },
        [this, done](std::exception_ptr error) {
            // Logged at debug level only, since the caller reports the backend's error, the one
            // that led here.
            logger_->debug("LCU-Match-Detail fehlgeschlagen: {}", failureOf(error).text);
            done(false);
        });
}

// --- Property texts ---

QString RiotGameDataCoordinator::matchHistoryStateText() const
{
    // There is no default branch, so a compiler can warn when a new kind is added without a text.
    // Idle leaves the switch and shares the final return.
    switch (matchHistoryState_.kind) {
    case MatchHistoryLoadState::failed:
        return QStringLiteral("failed");
    case MatchHistoryLoadState::loading:
        return QStringLiteral("loading");
    case MatchHistoryLoadState::loaded:
        return QStringLiteral("loaded");
    case MatchHistoryLoadState::unavailable:
        return QStringLiteral("unavailable");
    case MatchHistoryLoadState::idle:
        break;
    }
    return QStringLiteral("idle");
}

QString RiotGameDataCoordinator::matchDetailStateText() const
{
    // These words and the ones above are fixed strings for the state properties, not texts for
    // translation. The detail has no unavailable state; a missing login is a failure with a reason
    // here.
    switch (matchDetailState_.kind) {
    case MatchDetailLoadState::failed:
        return QStringLiteral("failed");
    case MatchDetailLoadState::loading:
        return QStringLiteral("loading");
    case MatchDetailLoadState::loaded:
        return QStringLiteral("loaded");
    case MatchDetailLoadState::idle:
        break;
    }
    return QStringLiteral("idle");
}

} // namespace lumarok
