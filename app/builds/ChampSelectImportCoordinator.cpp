/*
 * Runs the champion-select loop as a chain of callbacks: a session read, the search for the local
 * player, and for a new pick the catalog load, the cooldown read, the recommendation, an optional
 * automatic write and the sheet. The next poll is scheduled only where such a chain ends, so
 * within a round two reads don't overlap. The steps carry the round number they began with and
 * stop once it differs from the current one. Manual imports stand beside this chain: they start
 * from the stored recommendation and share the write queue and the import status with it.
 */
#include "app/builds/ChampSelectImportCoordinator.h"

#include <QPointer>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/builds/LeagueBuildApplier.h"
#include "app/builds/LeagueClientErrorText.h"
#include "app/core/ErrorDescription.h"
#include "app/core/Observable.h"
#include "app/core/log/LumarokFileLog.h"

namespace lumarok {

namespace {

// Hands the captured error to the structured log as the exception it is.
void logImportFailure(const std::exception_ptr& error)
{
    // Rethrowing is the way to reach the object behind an exception_ptr; whatever does not derive
    // from std::exception is logged as text instead.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        LumarokFileLog::error(LumarokLogCode::champSelectImportFailed, LumarokLogModule::champSelect, std::nullopt,
                              &exception);
    } catch (...) {
        LumarokFileLog::error(LumarokLogCode::champSelectImportFailed, LumarokLogModule::champSelect,
                              describeError(error));
    }
}

} // namespace

// The text the importStatus property hands out, so renaming one changes what bindings compare
// against. The return after the switch covers a value outside the enum.
QString ChampSelectImportStatus::rawValue() const
{
    switch (kind_) {
    case Kind::autoApplied: return QStringLiteral("autoApplied");
    case Kind::failed: return QStringLiteral("failed");
    case Kind::idle: return QStringLiteral("idle");
    case Kind::importingRunes: return QStringLiteral("importingRunes");
    case Kind::importingItemSet: return QStringLiteral("importingItemSet");
    case Kind::success: return QStringLiteral("success");
    }
    return QStringLiteral("idle");
}

// The facade, scheduler and runner are held by reference and must outlive this object. Assets,
// build store and write queue have no default and are used unchecked once a pick appears, so they
// must be given; the summoner id provider may be empty.
ChampSelectImportCoordinator::ChampSelectImportCoordinator(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , sdk_(collaborators.sdk ? *collaborators.sdk : vedaziv::RiotGameSDK::shared())
    , assets_(std::move(collaborators.assets))
    , summonerIdProvider_(std::move(collaborators.summonerIdProvider))
    , buildStore_(std::move(collaborators.buildStore))
    , preferencesStore_(collaborators.preferencesStore ? std::move(collaborators.preferencesStore)
                                                       : std::make_shared<AppPreferencesStore>())
    , writeQueue_(std::move(collaborators.writeQueue))
    , scheduler_(collaborators.scheduler ? *collaborators.scheduler : Scheduler::main())
    , runner_(collaborators.runner ? *collaborators.runner : BackgroundRunner::shared())
    , logger_(vedaziv::log::logger("quillmore.Lumarok", "Module_ChampSelect"))
{
}

ChampSelectImportCoordinator::~ChampSelectImportCoordinator()
{
    if (pollRead_)
        pollRead_->cancel();
    if (pickRead_)
        pickRead_->cancel();
}

void ChampSelectImportCoordinator::startPolling()
{
    // A second start must not begin another chain beside the running one.
    if (polling_)
        return;
    ++round_;
    setPolling(true);
    poll();
}

void ChampSelectImportCoordinator::stopPolling()
{
    // Raised before the cancels, so a callback that still arrives is already outdated. A read
    // begun in round 3 finds round 4 after the stop and 5 after a restart, and is dropped both
    // times.
    ++round_;
    if (pollRead_)
        pollRead_->cancel();
    if (pickRead_)
        pickRead_->cancel();
    // The timer's callback carries no round: poll() takes whichever is current. Left running, it
    // would poll on after a stop, or add a second chain after a quick restart.
    pollTimer_.cancel();
    setPolling(false);
    setPick(std::nullopt);
    setRecommendation(std::nullopt);
    setImportStatus(ImportStatus::idle());
    setIsPresented(false);
}

void ChampSelectImportCoordinator::poll()
{
    const std::uint64_t round = round_;
    // The work gets the facade's pointer rather than this, since it runs off the main thread and
    // must not touch the coordinator's members.
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    pollRead_ = runner_.run(
        this, [sdk](const vedaziv::CancelToken& cancel) { return sdk->fetchChampSelectSession(cancel); },
        [this, round](vedaziv::ChampSelectSession session) {
            if (isCurrent(round))
                handleSession(session, round);
        },
        [this, round](std::exception_ptr error) {
            if (!isCurrent(round))
                return;
            // A failed read is expected while no session exists, hence the debug level; the loop
            // goes on and the current pick stays.
            logger_->debug("Champ-Select nicht verfügbar: {}", describeError(error));
            pollEnded(round);
        });
}

void ChampSelectImportCoordinator::pollEnded(std::uint64_t round)
{
    if (!isCurrent(round))
        return;
    // The pause counts from the end of the work, not its start: if a read takes 3 s, the next
    // begins about 5 s after it. For a new pick it also waits for the automatic write.
    pollTimer_ = scheduler_.after(pollPause, [this] { poll(); });
}

std::optional<vedaziv::ChampSelectPlayer> ChampSelectImportCoordinator::findLocalPlayer(
    const vedaziv::ChampSelectSession& session, const std::optional<std::string>& summonerId)
{
    if (auto player = session.localPlayer())
        return player;
    // Reached when the session itself names no local player. Team members without an id are passed
    // over, and " 42 " matches "42".
    if (!summonerId || summonerId->empty() || !session.myTeam)
        return std::nullopt;
    const std::string wanted = vedaziv::text::trimmed(*summonerId);
    for (const auto& player : *session.myTeam)
        if (player.summonerId && vedaziv::text::trimmed(*player.summonerId) == wanted)
            return player;
    return std::nullopt;
}

void ChampSelectImportCoordinator::handleSession(const vedaziv::ChampSelectSession& session, std::uint64_t round)
{
    // The session is asked first so that the provider is called only when it is needed.
    std::optional<vedaziv::ChampSelectPlayer> player = session.localPlayer();
    if (!player)
        player = findLocalPlayer(session, summonerIdProvider_ ? summonerIdProvider_() : std::nullopt);
    // An id of 0 or below counts as no champion chosen yet. An earlier pick is kept in that case,
    // not cleared.
    if (!player || !player->championId || *player->championId <= 0) {
        pollEnded(round);
        return;
    }
    const std::int64_t championId = *player->championId;
    const auto role = vedaziv::PlayerRole::parse(player->assignedPosition);
    // Champion and role together make a pick, so a changed role alone runs the steps again. An
    // unchanged pick stops here, which also keeps a sheet the user has closed from reopening at
    // the next poll.
    if (pick_ && pick_->championId == championId && pick_->role == role) {
        pollEnded(round);
        return;
    }
    handleNewPick(championId, role, round);
}

void ChampSelectImportCoordinator::handleNewPick(std::int64_t championId, vedaziv::PlayerRole role, std::uint64_t round)
{
    // The load callback may run after the coordinator is gone, so it holds a guarded pointer and
    // checks it before the round.
    QPointer<ChampSelectImportCoordinator> self(this);
    assets_->load([self, championId, role, round] {
        if (!self || !self->isCurrent(round))
            return;
        const auto keys = self->assets_->championKeysByID();
        const auto key = keys.find(championId);
        const ChampSelectPick pick{championId,
                                   key != keys.end() ? key->second
                                                     : self->assets_->championKey(championId).toStdString(),
                                   role};
        // Set before the cooldowns are read: from here on currentRecommendation() rejects the
        // previous pick's recommendation, so the buttons can't import it while the new one is
        // being formed.
        self->setPick(pick);
        // Without a catalog key there is nothing to ask cooldowns for; the pick goes on with the
        // fallback name and no cooldowns.
        if (key == keys.end()) {
            self->continueNewPick(pick, std::nullopt, round);
            return;
        }
        const vedaziv::RiotGameSDKProtocol* sdk = &self->sdk_;
        self->pickRead_ = self->runner_.run(
            self.data(),
            [sdk, championKey = key->second](const vedaziv::CancelToken& cancel) {
                return sdk->ultimateCooldowns(championKey, cancel);
            },
            [self, pick, round](std::optional<std::vector<double>> cooldowns) {
                if (self->isCurrent(round))
                    self->continueNewPick(pick, std::move(cooldowns), round);
            },
            [self, pick, round](std::exception_ptr) {
                // Cooldowns are an extra: a failed read still leads to a recommendation and the
                // sheet.
                if (self->isCurrent(round))
                    self->continueNewPick(pick, std::nullopt, round);
            });
    });
}

void ChampSelectImportCoordinator::continueNewPick(const ChampSelectPick& pick,
                                                   std::optional<std::vector<double>> cooldowns, std::uint64_t round)
{
    auto builds = buildStore_->buildsForChampion(pick.championId);
    // Clears the previous pick's outcome before the new recommendation is announced.
    setImportStatus(ImportStatus::idle());
    setLastErrorMessage(std::nullopt);
    setRecommendation(ChampSelectRecommendation::make(pick, builds, std::move(cooldowns)));
    // The preference is read anew for each pick that has builds, so a change takes effect at the
    // next one. The builds are moved into the write, so the recommendation has to be made first.
    if (!builds.empty() && preferencesStore_->load().autoApplyChampionBuild) {
        applyAutomatically(std::move(builds), [this, pick, round] { finishNewPick(pick, round); }, round);
        return;
    }
    finishNewPick(pick, round);
}

void ChampSelectImportCoordinator::applyAutomatically(std::vector<LeagueChampionBuild> builds,
                                                      std::function<void()> then, std::uint64_t round)
{
    setImportStatus(ImportStatus::importingRunes());
    QPointer<ChampSelectImportCoordinator> self(this);
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    // Copied so the outcome can be logged even when the coordinator no longer exists.
    auto logger = logger_;
    writeQueue_->enqueue(
        [sdk, builds = std::move(builds)](const vedaziv::CancelToken& cancel) {
            return LeagueBuildApplier::apply(builds, *sdk, cancel);
        },
        [self, logger, then, round](int count) {
            logger->info("Champion-Builds automatisch geladen ({} Sets)", count);
            // Logging comes before this check on purpose. The check also protects then(), whose
            // closure holds a plain this pointer.
            if (!self || !self->isCurrent(round))
                return;
            self->setImportStatus(ImportStatus::autoApplied(count));
            then();
        },
        [self, logger, then, round](std::exception_ptr error) {
            logger->error("Auto-Build fehlgeschlagen: {}", describeError(error));
            logImportFailure(error);
            if (!self || !self->isCurrent(round))
                return;
            const QString key = leagueClientErrorKey(error);
            self->setLastErrorMessage(key);
            self->setImportStatus(ImportStatus::failed(key));
            // A failed write continues like a successful one; without this call the sheet would
            // stay closed and polling would end.
            then();
        });
}

void ChampSelectImportCoordinator::finishNewPick(const ChampSelectPick& pick, std::uint64_t round)
{
    // The setters on the way here emit signals, and a directly connected slot may have stopped
    // polling meanwhile.
    if (!isCurrent(round))
        return;
    setIsPresented(true);
    logger_->info("Champ-Select-Pick erkannt: {} ({})", pick.championName, pick.role.rawValue());
    pollEnded(round);
}

std::optional<ChampSelectRecommendation> ChampSelectImportCoordinator::currentRecommendation() const
{
    // Compares the whole pick, so a recommendation made for the same champion in another role is
    // refused too.
    if (!recommendation_ || !pick_ || !(recommendation_->pick == *pick_))
        return std::nullopt;
    return recommendation_;
}

void ChampSelectImportCoordinator::importFailed(const std::exception_ptr& error, const char* logFormat)
{
    const QString key = leagueClientErrorKey(error);
    setLastErrorMessage(key);
    setImportStatus(ImportStatus::failed(key));
    // The format is known only at run time, so fmt can't check it when compiling; callers must
    // pass a text with one placeholder for the error.
    logger_->error(fmt::runtime(logFormat), describeError(error));
}

void ChampSelectImportCoordinator::importRunes()
{
    const auto recommendation = currentRecommendation();
    if (!recommendation)
        return;
    // Its own step on the main thread, as the button's task.
    QMetaObject::invokeMethod(
        this,
        [this, recommendation = *recommendation] {
            setImportStatus(ImportStatus::importingRunes());
            const auto page = LeagueBuildApplier::makeRunePage(recommendation.runePage, recommendation.pick.championName);
            const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
            enqueueImport([sdk, page](const vedaziv::CancelToken& cancel) { sdk->applyRunePage(page, cancel); },
                          "Runenseite importiert", "Runen-Import fehlgeschlagen: {}");
        },
        Qt::QueuedConnection);
}

void ChampSelectImportCoordinator::importItemSet()
{
    const auto recommendation = currentRecommendation();
    if (!recommendation)
        return;
    setImportStatus(ImportStatus::importingItemSet());
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    enqueueImport(
        [sdk, itemSet = recommendation->itemSet, championId = recommendation->pick.championId](
            const vedaziv::CancelToken& cancel) {
            sdk->applyItemSets({itemSet}, championId, LeagueBuildApplier::itemSetUidPrefix, cancel);
        },
        "Item Set geschrieben", "Item-Set-Schreiben fehlgeschlagen: {}");
}

// Takes no round, unlike the automatic write: the outcome is published as long as the coordinator
// exists. Both texts are kept as bare pointers until the write ends, so pass string literals.
// Success leaves the last error message as it is; the next new pick clears it.
void ChampSelectImportCoordinator::enqueueImport(std::function<void(const vedaziv::CancelToken&)> write,
                                                 const char* successLog, const char* failureLogFormat)
{
    QPointer<ChampSelectImportCoordinator> self(this);
    writeQueue_->enqueue(
        std::move(write),
        [self, successLog] {
            if (!self)
                return;
            self->setImportStatus(ImportStatus::success());
            self->logger_->info(successLog);
        },
        [self, failureLogFormat](std::exception_ptr error) {
            if (self)
                self->importFailed(error, failureLogFormat);
        });
}

void ChampSelectImportCoordinator::setIsPresented(bool value)
{
    assignIfChanged(isPresented_, value, [this] { emit isPresentedChanged(); });
}

void ChampSelectImportCoordinator::setPolling(bool value)
{
    assignIfChanged(polling_, value, [this] { emit isPollingChanged(); });
}

void ChampSelectImportCoordinator::setPick(std::optional<ChampSelectPick> value)
{
    assignIfChanged(pick_, std::move(value), [this] { emit pickChanged(); });
}

void ChampSelectImportCoordinator::setRecommendation(std::optional<ChampSelectRecommendation> value)
{
    // No equality: every assignment notifies.
    recommendation_ = std::move(value);
    emit recommendationChanged();
}

void ChampSelectImportCoordinator::setImportStatus(ImportStatus value)
{
    // Equality covers kind, count and message, so going from 2 applied builds to 3 notifies
    // although the kind is the same.
    assignIfChanged(importStatus_, std::move(value), [this] { emit importStatusChanged(); });
}

void ChampSelectImportCoordinator::setLastErrorMessage(std::optional<QString> value)
{
    assignIfChanged(lastErrorMessage_, std::move(value), [this] { emit lastErrorMessageChanged(); });
}

QString ChampSelectImportCoordinator::pickChampionName() const
{
    return pick_ ? QString::fromStdString(pick_->championName) : QString();
}

QString ChampSelectImportCoordinator::pickRole() const
{
    // The length is passed along, so the conversion does not rely on a terminating zero.
    return pick_ ? QString::fromUtf8(pick_->role.rawValue().data(), static_cast<qsizetype>(pick_->role.rawValue().size()))
                 : QString();
}

} // namespace lumarok
