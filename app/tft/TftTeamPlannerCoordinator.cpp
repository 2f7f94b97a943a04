#include "app/tft/TftTeamPlannerCoordinator.h"

#include <algorithm>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "app/builds/LeagueClientErrorText.h"
#include "app/core/ErrorDescription.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftPlannerRecordFailure.h"
#include "app/tft/TftPlannerWrittenSets.h"
#include "app/core/UserDefaults.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftCompImport");
}

// Why a set or a composition could not be written into the team planner, in the user's
// words: the League client's refusal or absence, the planner catalog's failure, or no
// champion it knows.
LumarokAsyncUIState teamPlannerFailure(const std::exception_ptr& error, bool isSet)
{
    const auto failed = [](const char* key) { return LumarokAsyncUIState::failed(QString::fromLatin1(key)); };
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const vedaziv::RiotError& riotError) {
        // A port that refuses the connection is a client that no longer runs behind the
        // lockfile it left: said as when there is no lockfile at all.
        if (riotError.kind() == vedaziv::RiotError::Kind::connectionFailed)
            return failed("builds.client_error.not_running");
        return LumarokAsyncUIState::failed(leagueClientErrorKey(riotError));
    } catch (const vedaziv::TftPlannerRecordError& recordError) {
        return tftPlannerRecordFailure(recordError);
    } catch (const vedaziv::TftPlannerAccountChanged&) {
        // A set's load stopped at the change; it is said on its account as cut short.
        return failed(isSet ? TftTeamPlannerCoordinator::teamPlannerLoadCutShort
                            : TftTeamPlannerCoordinator::teamPlannerAccountChanged);
    } catch (const vedaziv::TftPlannerClientLost&) {
        // The client was lost in the middle of the write: a set's load is cut short on its
        // account (the record keeps the mark), one composition's write is not written.
        return failed(isSet ? TftTeamPlannerCoordinator::teamPlannerLoadCutShort : "builds.client_error.not_running");
    } catch (const TftCompImportError& importError) {
        if (importError.kind() == TftCompImportError::Kind::teamPlannerDecodeFailed)
            return failed(isSet ? "tft.library.planner.no_known_units" : "tft.library.planner.comp.no_known_units");
        return importFailure(error);
    } catch (const vedaziv::http::TransportError&) {
        // Only the champion list is fetched over the network; the League client's
        // failures are RiotErrors.
        return failed("tft.import.error.planner_catalog_unavailable");
    } catch (const vedaziv::json::DecodingError&) {
        return failed("tft.import.error.planner_catalog_unreadable");
    } catch (...) {
    }
    return importFailure(error);
}

// The line of a write of a whole set: how many compositions the set had and the League
// client took, and the names of those left out for want of a known unit and of those the
// client refused, as shown. It names no composition of its own.
TftTeamPlannerLine wholeSetLine(TftTeamPlannerLine line, std::size_t compCount,
                                const LeagueTftTeamPlannerImportService::SetWrite& written)
{
    line.compName.clear();
    line.compCount = compCount;
    line.sentCount = written.sent.size();
    line.skippedNames.clear();
    for (const auto& name : written.skipped)
        line.skippedNames.push_back(boundedTftShownText(name));
    line.refusedNames.clear();
    for (const auto& name : written.refused)
        line.refusedNames.push_back(boundedTftShownText(name));
    return line;
}

// What a whole set's write that ended says: success naming the set when every composition
// stands in the planner, else that some were not written.
LumarokAsyncUIState wholeSetState(const TftTeamPlannerLine& line)
{
    if (line.skippedNames.empty() && line.refusedNames.empty())
        return LumarokAsyncUIState::success(QString::fromStdString(line.setName));
    return LumarokAsyncUIState::failed(QString::fromLatin1(TftTeamPlannerCoordinator::teamPlannerNotAllWritten));
}

// Keeps what a set's write that ended left in its account's planner, for the line after a
// switch or a restart (TftPlannerWrittenSets). Off the main thread; a failure is logged and
// the line then knows less.
void rememberSetWrite(UserDefaults& defaults, const std::string& setId, const std::vector<TftCompSnapshot>& comps,
                      const LeagueTftTeamPlannerImportService::SetWrite& written)
{
    const auto plannerSet = LeagueTftTeamPlannerImportService::plannerSetName(comps);
    if (!written.account || written.account->empty() || !plannerSet)
        return;
    auto kept = TftPlannerWrittenSet::of(setId, comps);
    kept.skipped = written.skipped;
    kept.refused = written.refused;
    try {
        TftPlannerWrittenSets(defaults).remember(*written.account, *plannerSet, kept);
    } catch (const std::exception& error) {
        logger()->warn("Geschriebenes Team-Planner-Set nicht gespeichert: {}", error.what());
    }
}

} // namespace

TftTeamPlannerCoordinator::TftTeamPlannerCoordinator(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , store_(std::move(collaborators.store))
    , runner_(collaborators.runner)
    , importer_(collaborators.importer ? std::move(collaborators.importer)
                                       : std::make_shared<const LeagueTftTeamPlannerImportService>())
    , loadedSetId_(std::move(collaborators.loadedSetId))
{
}

TftTeamPlannerCoordinator::~TftTeamPlannerCoordinator() = default;

void TftTeamPlannerCoordinator::lookForCutShortLoad()
{
    // The mark belongs to an account: the look waits until the account is known.
    startLookPending_ = true;
    if (account_)
        lookAtRecordForAccount();
}

void TftTeamPlannerCoordinator::followAccount(const QString& puuid)
{
    if (puuid.isEmpty()) {
        // The line stays as it is; whichever account comes next is looked at.
        accountUnknown_ = account_.has_value();
        return;
    }
    std::string account = puuid.toStdString();
    if (account_ == account) {
        // The same account signed in again: its line says what its planner holds, not what
        // a write said while none was known.
        if (std::exchange(accountUnknown_, false)) {
            emit accountSwitched();
            lookAtRecordForAccount();
        }
        return;
    }
    accountUnknown_ = false;
    const bool switched = account_.has_value();
    account_ = std::move(account);
    if (switched)
        emit accountSwitched();
    if (switched || startLookPending_)
        lookAtRecordForAccount();
}

void TftTeamPlannerCoordinator::loadedSetChanged()
{
    if (account_ && !startLookPending_)
        lookAtRecordForAccount();
}

bool TftTeamPlannerCoordinator::loadedSetNotInPlanner() const
{
    return setWrite_.state.kind() == LumarokAsyncUIState::Kind::Failed
        && setWrite_.state.message() == QLatin1String(teamPlannerNotInAccount);
}

bool TftTeamPlannerCoordinator::setWriteIsNotice() const
{
    return loadedSetNotInPlanner()
        || (setWrite_.state.kind() == LumarokAsyncUIState::Kind::Failed
            && setWrite_.state.message() == QLatin1String(teamPlannerChangedSinceLoad));
}

namespace {

// What the look reads off the main thread for an account and the loaded set.
struct AccountPlanner {
    std::optional<LeagueTftTeamPlannerImportService::RecordedTeams> recorded;
    std::optional<TftPlannerWrittenSet> written;
};

// The line of a set write as the written sets keep it, for the set as it is now.
TftTeamPlannerLine writtenSetLine(const std::string& shownName, std::size_t compCount,
                                  const TftPlannerWrittenSet& written)
{
    LeagueTftTeamPlannerImportService::SetWrite write;
    write.skipped = written.skipped;
    write.refused = written.refused;
    for (const auto& comp : written.comps)
        if (std::find(written.skipped.begin(), written.skipped.end(), comp.name) == written.skipped.end()
            && std::find(written.refused.begin(), written.refused.end(), comp.name) == written.refused.end())
            write.sent.push_back(comp.name);
    return wholeSetLine({shownName, {}, compCount, 0, {}}, compCount, write);
}

bool sameLineShown(const TftTeamPlannerLine& a, const TftTeamPlannerLine& b)
{
    // A note of a damaged record kept aside belongs to the write that said it.
    auto withoutNote = b;
    withoutNote.recordKeptAside = a.recordKeptAside;
    return a == withoutNote;
}

} // namespace

void TftTeamPlannerCoordinator::lookAtRecordForAccount()
{
    startLookPending_ = false;
    const auto loaded = loadedSetId_ ? loadedSetId_() : std::nullopt;
    const auto set = loaded ? store_->findSet(*loaded) : std::nullopt;
    if (!account_ || !set || set->comps.empty())
        return;
    const auto started = plannerPushesStarted_;
    const auto said = setWritesSaid_;
    runner_->run(
        this,
        [importer = importer_, store = store_, comps = set->comps, account = *account_](const vedaziv::CancelToken&) {
            AccountPlanner planner{importer->recordedTeams(comps, account), std::nullopt};
            if (const auto plannerSet = LeagueTftTeamPlannerImportService::plannerSetName(comps))
                planner.written = TftPlannerWrittenSets(store->defaults()).find(account, *plannerSet);
            return planner;
        },
        [this, set = *set, started, said, account = *account_](const AccountPlanner& planner) {
            // The account or the set changed meanwhile: a newer look, or the activation's write, says it.
            if (account_ != account || !loadedSetId_ || loadedSetId_() != set.id)
                return;
            // A write begun since says what it says; once the writes end, the line is looked
            // at again unless one of them said it for this account.
            if (started != plannerPushesStarted_ || plannerPushRunning_) {
                if (plannerPushRunning_ || !plannerQueue_.empty())
                    lookAfterPushes_ = true;
                else if (said == setWritesSaid_)
                    lookAtRecordForAccount();
                return;
            }
            // The set as it is now (it may have changed while the look ran: its change looks again).
            const auto now = store_->findSet(set.id);
            if (!now || now->comps.empty())
                return;
            const std::string shownName = boundedTftShownText(now->name);
            const auto saying = [&](const char* key) {
                return SetWriteReport{LumarokAsyncUIState::failed(QString::fromLatin1(key)),
                                      {shownName, {}, now->comps.size(), 0, {}},
                                      now->id,
                                      false};
            };
            const auto& recorded = planner.recorded;
            const auto& written = planner.written;
            SetWriteReport line;
            if (recorded && recorded->loadCutShort) {
                logger()->warn("Letztes Laden in den Team Planner nicht beendet: {}", shownName);
                line = saying(teamPlannerLoadCutShort);
            } else if (written && written->setId == now->id) {
                if (written->holdsAsItIsNow(now->comps)) {
                    auto shown = writtenSetLine(shownName, now->comps.size(), *written);
                    line = {wholeSetState(shown), std::move(shown), now->id, false};
                } else {
                    line = saying(teamPlannerChangedSinceLoad);
                }
            } else if (written || (recorded && recorded->teams == 0)) {
                // Another of the user's sets was written there last, or nothing of the application's.
                line = saying(teamPlannerNotInAccount);
            }
            // Else nothing is said: the account's recorded teams of the planner set were
            // written by an earlier version or from another computer.
            // The line shown already (perhaps on the import line as well) stays as it is.
            if (line.state == setWrite_.state && sameLineShown(line.line, setWrite_.line) && line.setId == setWrite_.setId)
                return;
            setWrite_ = std::move(line);
            emit setWriteStateChanged();
        });
}

void TftTeamPlannerCoordinator::importLineChanged()
{
    // The planner's outcome belongs to the activation whose success showed.
    ++plannerReportRound_;
    setTeamPlannerState(LumarokAsyncUIState::idle());
}

void TftTeamPlannerCoordinator::forgetSet(const std::string& setId)
{
    if (setWrite_.setId == setId && setWrite_.state.kind() != LumarokAsyncUIState::Kind::Idle) {
        setWrite_ = {};
        emit setWriteStateChanged();
    }
}

void TftTeamPlannerCoordinator::setTeamPlannerState(const LumarokAsyncUIState& state, TftTeamPlannerLine line)
{
    if (state == teamPlannerState_ && line == teamPlannerLine_)
        return;
    teamPlannerState_ = state;
    teamPlannerLine_ = std::move(line);
    // The import line says something else now (reportPlannerPush says when it is the set's write).
    setWrite_.onImportLine = false;
    emit teamPlannerStateChanged();
}

void TftTeamPlannerCoordinator::writeActivatedSet(const TftLocalSet& set)
{
    // The set is active whatever the planner answers; what it answers shows beside that.
    setTeamPlannerState(LumarokAsyncUIState::loading(), {boundedTftShownText(set.name), {}, set.comps.size(), 0, {}});
    queueSetPush(set.comps, ++plannerReportRound_, set.id, {});
}

void TftTeamPlannerCoordinator::writeImportIntoLoadedSet(const TftCompSnapshot& comp, const std::string& setId)
{
    // What the planner answers shows beside the import's success, on a line that names the set.
    const auto set = store_->findSet(setId);
    setTeamPlannerState(LumarokAsyncUIState::loading(),
                        {set ? boundedTftShownText(set->name) : std::string(), boundedTftShownText(comp.name), 0, 0, {}});
    // The set is written anew with the composition, so each of its compositions keeps
    // a team of its own.
    queuePlannerPush({false, {comp}, set ? set->comps : std::vector<TftCompSnapshot>{comp}, std::nullopt, {},
                      ++plannerReportRound_},
                     setId);
}

void TftTeamPlannerCoordinator::writeCodeTeam(LeagueTftTeamPlannerImportService::CodeRead read,
                                              const TftCompSnapshot& stored, const std::string& setId)
{
    // The code's team is named after the composition as it was stored, and what the planner
    // does with it shows on the import's line, as a single composition's write does.
    read.comp.name = stored.name;
    const auto set = store_->findSet(setId);
    setTeamPlannerState(LumarokAsyncUIState::loading(),
                        {set ? boundedTftShownText(set->name) : std::string(), boundedTftShownText(stored.name), 0, 0, {}});
    auto comp = read.comp;
    queuePlannerPush({false, {std::move(comp)}, {}, std::move(read), {}, ++plannerReportRound_}, setId);
}

void TftTeamPlannerCoordinator::pushSetToTeamPlanner(std::vector<TftCompSnapshot> comps, std::function<void()> done)
{
    queueSetPush(std::move(comps), std::nullopt, {}, std::move(done));
}

void TftTeamPlannerCoordinator::queueSetPush(std::vector<TftCompSnapshot> comps, std::optional<std::uint64_t> reportsFor,
                                             const std::string& lineSetId, std::function<void()> done)
{
    // The new set replaces whatever the planner would still have been given, but for a
    // code's own team, which may belong to another TFT set.
    for (auto& waiting : std::exchange(plannerQueue_, {})) {
        if (waiting.code)
            plannerQueue_.push_back(std::move(waiting));
        else if (waiting.done)
            waiting.done();
    }
    queuePlannerPush({true, std::move(comps), {}, std::nullopt, std::move(done), reportsFor}, lineSetId);
}

void TftTeamPlannerCoordinator::pushCompToTeamPlanner(TftCompSnapshot comp, std::function<void()> done)
{
    queuePlannerPush({false, {std::move(comp)}, {}, std::nullopt, std::move(done), std::nullopt});
}

void TftTeamPlannerCoordinator::queuePlannerPush(PlannerPush push, const std::string& lineSetId)
{
    // A reporting push is queued as its line shows it being written: the push keeps that
    // line and its set for the set's line, which outlives the push's round.
    if (push.reportsFor) {
        push.line = teamPlannerLine_;
        push.lineSetId = lineSetId;
    }
    plannerQueue_.push_back(std::move(push));
    startNextPlannerPush();
}

bool TftTeamPlannerCoordinator::writesLoadedSet(const PlannerPush& push)
{
    using Service = LeagueTftTeamPlannerImportService;
    if (push.isSet || push.code || push.loadedSet.empty() || push.comps.empty())
        return false;
    // A composition of another TFT set than the loaded set's goes alone into its own.
    const auto own = Service::plannerSetName(push.comps.front());
    return !own || own == Service::plannerSetName(push.loadedSet);
}

void TftTeamPlannerCoordinator::reportPlannerPush(const PlannerPush& push, const LumarokAsyncUIState& state,
                                                  TftTeamPlannerLine line)
{
    if (!push.reportsFor)
        return;
    const bool latest = *push.reportsFor == plannerReportRound_;
    if (latest)
        setTeamPlannerState(state, line);
    if (push.isSet)
        reportSetWrite(push, state, std::move(line), latest);
}

void TftTeamPlannerCoordinator::reportSetWrite(const PlannerPush& push, const LumarokAsyncUIState& state,
                                               TftTeamPlannerLine line, bool onImportLine)
{
    if (!push.reportsFor)
        return;
    // A set deleted while its write ran is gone with its line (forgetSet): no line calls it
    // active.
    if (!store_->findSet(push.lineSetId))
        return;
    // Whatever ended since the write began (an import, a single composition's write), the
    // set's line shows how the write went until the next set write ends or a look says
    // what the followed account's planner holds.
    SetWriteReport report{state, std::move(line), push.lineSetId, onImportLine};
    bool followedAtOnce = false;
    if (push.account && !push.account->empty()) {
        if (push.accountChangedUnder && account_ && *push.account != *account_) {
            // Stopped on an account no longer followed: the record keeps its mark there, and
            // the followed account's line is looked at once the writes end.
            lookAfterPushes_ = true;
            return;
        }
        // The client is signed in to the account the write went to: the line follows it now,
        // before the application learns of the switch.
        // (Before the application names any account, the start's look waits for it.)
        followedAtOnce = !push.accountChangedUnder && account_ && account_ != push.account;
        if (followedAtOnce) {
            logger()->info("Team Planner: Set-Zeile folgt dem Konto, in das geschrieben wurde");
            account_ = push.account;
        }
        accountUnknown_ = false;
    }
    // Else the write knew no account (no client, signed out): said now, kept for none.
    lookAfterPushes_ = false;
    ++setWritesSaid_;
    // A set changed while its write ran: once the writes end, the line says so.
    if (push.isSet || writesLoadedSet(push)) {
        const auto now = store_->findSet(push.lineSetId);
        const auto& written = push.isSet ? push.comps : push.loadedSet;
        const bool ended = state.kind() == LumarokAsyncUIState::Kind::Success
            || state.message() == QLatin1String(teamPlannerNotAllWritten);
        if (now && ended && !TftPlannerWrittenSet::of(now->id, written).holdsAsItIsNow(now->comps))
            lookAfterPushes_ = true;
    }
    setWrite_ = std::move(report);
    // What the import line said of the planner belonged to the account before: the set's
    // line says this write's outcome.
    if (followedAtOnce)
        emit accountSwitched();
    emit setWriteStateChanged();
}

void TftTeamPlannerCoordinator::reportLoadedSetWrite(const PlannerPush& push,
                                                     const LeagueTftTeamPlannerImportService::SetWrite& written)
{
    if (!writesLoadedSet(push))
        return;
    auto line = wholeSetLine(push.line, push.loadedSet.size(), written);
    if (!line.skippedNames.empty() || !line.refusedNames.empty())
        logger()->warn("TFT-Set nur teilweise in Team Planner geladen: {} von {} Comps", written.sent.size(),
                       push.loadedSet.size());
    const auto state = wholeSetState(line);
    // The import line names the imported composition; the set's line says the whole set.
    reportSetWrite(push, state, std::move(line), false);
}

void TftTeamPlannerCoordinator::reportLoadedSetWriteFailure(const PlannerPush& push, const std::exception_ptr& error)
{
    if (!writesLoadedSet(push))
        return;
    auto line = push.line;
    line.compName.clear();
    line.compCount = push.loadedSet.size();
    reportSetWrite(push, teamPlannerFailure(error, true), std::move(line), false);
}

void TftTeamPlannerCoordinator::startNextPlannerPush()
{
    if (plannerPushRunning_ || plannerQueue_.empty())
        return;
    plannerPushRunning_ = true;
    ++plannerPushesStarted_;
    auto push = std::make_shared<PlannerPush>(std::move(plannerQueue_.front()));
    plannerQueue_.pop_front();
    const auto finished = [this, push] {
        plannerPushRunning_ = false;
        if (push->done)
            push->done();
        startNextPlannerPush();
        if (lookAfterPushes_ && !plannerPushRunning_) {
            lookAfterPushes_ = false;
            lookAtRecordForAccount();
        }
    };
    runner_->run(
        this,
        [importer = importer_, store = store_, push](const vedaziv::CancelToken& cancel) {
            if (push->code)
                return importer->saveCodeTeam(*push->code, cancel);
            if (!push->isSet && !writesLoadedSet(*push))
                return importer->loadCompIntoTeamPlanner(push->comps.front(), cancel);
            const auto& comps = push->isSet ? push->comps : push->loadedSet;
            auto written = importer->loadSetIntoTeamPlanner(comps, cancel);
            rememberSetWrite(store->defaults(), push->lineSetId, comps, written);
            return written;
        },
        [this, push, finished](const LeagueTftTeamPlannerImportService::SetWrite& written) {
            push->account = written.account;
            const std::string compName = push->isSet ? std::string() : boundedTftShownText(push->comps.front().name);
            const auto named = [&](const std::vector<std::string>& names) {
                return std::find(names.begin(), names.end(), push->comps.front().name) != names.end();
            };
            // Why the set's write left the imported composition out, when it did.
            std::optional<LumarokAsyncUIState> compLeftOut;
            if (!push->isSet && !named(written.sent))
                compLeftOut = LumarokAsyncUIState::failed(named(written.refused)
                                                              ? QStringLiteral("tft.library.planner.comp.refused")
                                                              : QStringLiteral("tft.library.planner.comp.no_known_units"));
            if (!push->isSet && !compLeftOut)
                logger()->info("TFT-Comp in Team Planner geladen: {}", compName);
            else if (compLeftOut)
                logger()->warn("TFT-Comp nicht in Team Planner geladen: {}", compName);
            else if (!written.skipped.empty() || !written.refused.empty())
                logger()->warn("TFT-Set nur teilweise in Team Planner geladen: {} von {} Comps", written.sent.size(),
                               push->comps.size());
            auto line = push->isSet ? wholeSetLine(push->line, push->comps.size(), written) : push->line;
            line.recordKeptAside = written.recordKeptAside.value_or(std::string());
            const auto state = compLeftOut ? *compLeftOut
                : push->isSet              ? wholeSetState(line)
                                           : LumarokAsyncUIState::success(QString::fromStdString(compName));
            reportPlannerPush(*push, state, std::move(line));
            reportLoadedSetWrite(*push, written);
            finished();
        },
        [this, push, finished](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const vedaziv::TftPlannerAccountChanged& changed) {
                push->account = changed.account();
                push->accountChangedUnder = true;
            } catch (const vedaziv::TftPlannerClientLost& lost) {
                // Lost in the middle of its write: the write went to that account.
                push->account = lost.account();
            } catch (...) {
            }
            if (push->isSet)
                logger()->error("Team-Planner-Set-Import fehlgeschlagen: {}", describeError(error));
            else
                logger()->error("Team-Planner-Import fehlgeschlagen: {}", describeError(error));
            reportPlannerPush(*push, teamPlannerFailure(error, push->isSet), push->line);
            reportLoadedSetWriteFailure(*push, error);
            finished();
        });
}

} // namespace lumarok
