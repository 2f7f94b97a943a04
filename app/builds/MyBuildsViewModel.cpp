/*
 * Keeps the library screen's lists and status in step with the build store, the League client and
 * the backend. Changes to the library follow one path: write to the store, re-read through
 * refreshLists, then let wrote() turn the result into a status; setActive and duplicate go on to
 * queue a client write. A sync passes from startSync, through the catalog load where one is
 * needed, to runSync and then listRemoteBuilds. Background results carry a round number and are
 * dropped once a newer round has begun. Sync, import and client writes share the single
 * syncState_, so the latest one to report is what shows.
 */
#include "app/builds/MyBuildsViewModel.h"

#include <set>

#include <QPointer>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Riot/RiotGameSDK.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/sync/LumarokSyncError.h"
#include "app/core/UserPerceivedText.h"
#include "app/builds/LeagueBuildApplier.h"
#include "app/builds/LeagueBuildName.h"
#include "app/builds/LeagueClientErrorText.h"
#include "app/builds/LeagueBuildShareCode.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/ErrorDescription.h"
#include "app/core/Observable.h"

namespace lumarok {

namespace {

// Makes names comparable by ignoring outer spaces and letter case: " Jungle " and "jungle" both
// give "jungle".
std::string nameKey(std::string_view name)
{
    return vedaziv::text::lowercased(vedaziv::text::trimmed(name));
}

// The failure of an error: the application's own errors by their key (with the bounds
// they name), shown in the language of the screen at each display; others by their
// description.
LumarokAsyncUIState failureOf(const std::exception_ptr& error)
{
    // Rethrowing is the way to get at the type of an exception held in an exception_ptr; the
    // handlers then pick the text by that type.
    try {
        std::rethrow_exception(error);
    } catch (const LeagueBuildShareCode::ShareCodeError& shareError) {
        return LumarokAsyncUIState::failed(shareError.localizationKey(), shareError.arguments());
    } catch (const LumarokLocalizedError& localized) {
        return LumarokAsyncUIState::failed(localized.localizationKey(), localized.arguments());
    } catch (...) {
        // Unlike the keys above, this is finished text, so it stays as it was written when the
        // screen's language changes.
        return LumarokAsyncUIState::failed(QString::fromStdString(describeError(error)));
    }
}

// Runs blocking backend work; a backend 401 ends the stored session before the error
// goes on.
template <class Work>
auto invalidatingOnUnauthorized(const LumarokBuildSyncRepository& repository, Work work)
{
    // Meant for use inside the runner's work: the session is dealt with before the error reaches
    // the main thread, so a re-read of the token started by the error handler already sees the
    // result.
    try {
        return work();
    } catch (const LumarokSyncError&) {
        // The sync's own errors, such as a missing token or sync switched off, are no answer from
        // the backend and so leave the stored session alone.
        throw;
    } catch (...) {
        repository.invalidateSessionIfUnauthorized(std::current_exception());
        throw;
    }
}

} // namespace

// buildStore and writeQueue have no default and are used without a null check, so they must be
// given; catalog and syncService may be null. Members are initialized in the order the class
// declares them: sessionStore_ must stay before repository_, whose default is built over it, and
// repository_ before backendSyncEnabled_, which asks it for a backend. sdk_ and runner_ are held
// as references, so the objects passed in must outlive the view model.
MyBuildsViewModel::MyBuildsViewModel(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , buildStore_(std::move(collaborators.buildStore))
    , writeQueue_(std::move(collaborators.writeQueue))
    , catalog_(std::move(collaborators.catalog))
    , sessionStore_(collaborators.sessionStore ? std::move(collaborators.sessionStore)
                                               : LumarokSessionKeychainStore::makeRemovingLegacyItem())
    , preferencesStore_(collaborators.preferencesStore ? std::move(collaborators.preferencesStore)
                                                       : std::make_shared<AppPreferencesStore>())
    , repository_(collaborators.repository ? std::move(collaborators.repository)
                                           : std::make_shared<const LumarokBuildSyncRepository>(sessionStore_))
    , syncService_(std::move(collaborators.syncService))
    , sdk_(collaborators.sdk ? *collaborators.sdk : vedaziv::RiotGameSDK::shared())
    , itemSetFiles_(collaborators.itemSetFiles ? std::move(*collaborators.itemSetFiles)
                                               : vedaziv::LCUItemSetFiles::system())
    , stamp_(collaborators.stamp ? std::move(*collaborators.stamp) : NewBuildStamp::system())
    , runner_(collaborators.runner ? *collaborators.runner : BackgroundRunner::shared())
    // Until the first reading: no sign-in is asked for where there is no backend to sign in to.
    , backendSyncEnabled_(repository_->hasBackend())
{
}

MyBuildsViewModel::~MyBuildsViewModel()
{
    // A sync or listing still running ends with the view model: its request in flight
    // stops and nothing further is sent.
    if (syncTask_)
        syncTask_->cancel();
}

void MyBuildsViewModel::reload()
{
    // The sync has to wait for the re-read, since it decides by the token flag and uploads the
    // item sets which that re-read publishes.
    refreshLists([this] { syncIfEnabled(); });
}

bool MyBuildsViewModel::syncSwitchedOn() const
{
    // Without a backend the preferences are not even loaded.
    return repository_->hasBackend() && preferencesStore_->load().backendSyncEnabled;
}

void MyBuildsViewModel::syncIfEnabled()
{
    // Tests the facts last published by setStatusFacts, not fresh ones, so call it after a
    // refresh.
    if (backendSyncEnabled_ && hasSessionToken_)
        startSync();
}

void MyBuildsViewModel::refreshLists(std::function<void()> then, std::vector<std::string> written)
{
    // The ids are visible only while setCustomBuilds emits its signal and are cleared straight
    // after. A slot must therefore read writtenBuildIds() during a direct call; over a queued
    // connection it would find the list empty.
    writtenBuildIds_ = std::move(written);
    setCustomBuilds(buildStore_->loadAll());
    writtenBuildIds_.clear();
    // No notice leaves an earlier one in place, so damage once reported stays until
    // dismissLibraryDamage.
    if (auto damage = buildStore_->takeDamageNotice()) {
        libraryDamage_ = damage;
        emit libraryDamageChanged();
    }
    // Read here but published together with the token, so that both facts change under one signal.
    const bool syncEnabled = syncSwitchedOn();
    struct Reading {
        std::vector<LocalBuildSnapshot> localBuilds;
        bool hasToken = false;
    };
    // Two refreshes can overlap. If round 1 finishes after round 2 has begun, its lists and token
    // are out of date and are thrown away.
    const std::uint64_t round = ++refreshRound_;
    runner_.run(
        this,
        [files = itemSetFiles_, keys = catalog_ ? catalog_->championKeysByID() : std::map<std::int64_t, std::string>(),
         sessionStore = sessionStore_] {
            // Works only on captured copies and shared pointers, never on the view model's
            // members, because it runs off the main thread. Without a catalog the key map is
            // empty.
            Reading reading;
            reading.localBuilds = LocalBuildSnapshot::loadFromItemSets(keys, files);
            for (auto& local : reading.localBuilds)
                local.name = leagueBuildName(local.name);
            try {
                reading.hasToken = sessionStore->hasToken();
            } catch (...) {
                // An unreadable keychain counts as no token.
            }
            return reading;
        },
        [this, round, syncEnabled, then = std::move(then)](Reading reading) {
            if (round == refreshRound_) {
                setLocalBuilds(std::move(reading.localBuilds));
                setStatusFacts(syncEnabled, reading.hasToken);
            }
            // Runs even when a newer refresh has overtaken this one; otherwise the `done` of
            // applyToClient would be lost. The continuation then sees the facts published last.
            if (then)
                then();
        });
}

void MyBuildsViewModel::startSync()
{
    if (!syncService_)
        return;
    // Cancelling asks the old task to stop, while the new round number makes sure that a result
    // already on its way is ignored.
    if (syncTask_)
        syncTask_->cancel();
    const std::uint64_t round = ++syncRound_;
    setSyncState(LumarokAsyncUIState::loading());
    // The icons and champion keys of the upload come from Data Dragon: with sync on, the
    // catalog is loaded first (a failed load leaves the snapshot it had, or none).
    if (!catalog_ || !syncSwitchedOn())
        return runSync(round);
    // The catalog is shared and can outlive the view model, so `self` is tested before syncRound_
    // is read. If startSync runs twice during one load, the callback holding round 1 finds
    // syncRound_ at 2 and does nothing, so only the second starts a sync.
    catalog_->load([self = QPointer<MyBuildsViewModel>(this), round] {
        if (self && round == self->syncRound_)
            self->runSync(round);
    });
}

void MyBuildsViewModel::runSync(std::uint64_t round)
{
    // Lists, catalog snapshot and switch are copied at this moment, after the catalog load:
    // changes made during the load are included, later ones wait for the next sync.
    syncTask_ = runner_.run(
        this,
        [service = syncService_, repository = repository_, local = localBuilds_, custom = customBuilds_,
         catalog = catalog_ ? catalog_->snapshot() : std::nullopt,
         enabled = syncSwitchedOn()](const vedaziv::CancelToken& cancel) {
            return invalidatingOnUnauthorized(
                *repository, [&] { return service->syncBuilds(local, custom, catalog, enabled, cancel); });
        },
        [this, round](LumarokBuildSyncCounts counts) {
            if (round != syncRound_)
                return;
            // The success shows before the online list arrives; if the listing then fails,
            // syncFailed replaces it.
            setSyncState(LumarokAsyncUIState::successKey(
                QStringLiteral("builds.sync.success"),
                {static_cast<long long>(counts.assetsUploaded), static_cast<long long>(counts.buildsSynced),
                 static_cast<long long>(counts.remoteBuilds)}));
            listRemoteBuilds(round);
        },
        [this, round](std::exception_ptr error) {
            if (round == syncRound_)
                syncFailed(error);
        });
}

void MyBuildsViewModel::listRemoteBuilds(std::uint64_t round)
{
    // Taking over syncTask_ makes the listing count as part of the sync: isSyncing() stays true,
    // and a new sync or the destructor cancels it. At most 100 builds are requested.
    syncTask_ = runner_.run(
        this,
        [repository = repository_](const vedaziv::CancelToken& cancel) {
            auto builds = invalidatingOnUnauthorized(
                *repository, [&] { return repository->makeClient().listBuilds(std::string("lol_item"), 100, cancel); });
            for (auto& build : builds)
                build.name = leagueBuildName(build.name);
            return builds;
        },
        [this, round](std::vector<vedaziv::LumarokRemoteBuild> builds) {
            if (round == syncRound_)
                setRemoteBuilds(std::move(builds));
        },
        [this, round](std::exception_ptr error) {
            if (round == syncRound_)
                syncFailed(error);
        });
}

void MyBuildsViewModel::syncFailed(const std::exception_ptr& error)
{
    // Each handled case returns from inside its handler. Whatever falls out of the block, such as
    // a RiotError other than unauthorized, ends at the general text at the bottom.
    try {
        std::rethrow_exception(error);
    } catch (const LumarokSyncError& syncError) {
        switch (syncError.kind()) {
        case LumarokSyncError::Kind::notAuthenticated:
            setSyncState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.not_authenticated")));
            return;
        case LumarokSyncError::Kind::syncDisabled:
            setSyncState(LumarokAsyncUIState::idle());
            return;
        case LumarokSyncError::Kind::syncFailed:
            setSyncState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.failed")));
            return;
        }
    } catch (const LumarokLocalizedError&) {
        setSyncState(failureOf(error));
        return;
    } catch (const vedaziv::RiotError& riotError) {
        // A 401 ended the stored session: the status area learns it, and the user is asked
        // to sign in again.
        if (riotError == vedaziv::RiotError::unauthorized()) {
            // Called without a continuation on purpose: going on to syncIfEnabled here could start
            // the next sync from the failure of the last.
            refreshLists();
            setSyncState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.not_authenticated")));
            return;
        }
    } catch (...) {
    }
    // The backend's statuses and the network's failures: the sync's own text in the
    // application's language (the library's descriptions are German and speak of the
    // League client).
    setSyncState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.failed")));
}

void MyBuildsViewModel::applyToClient(const LeagueChampionBuild& build, std::function<void()> done)
{
    // The order is client write, re-read, sync, so that the sync uploads the item sets as they are
    // after the write. `done` does not wait for the sync to finish.
    applySavedBuilds(build.championId, [this, done = std::move(done)] {
        refreshLists([this, done] {
            syncIfEnabled();
            if (done)
                done();
        });
    });
}

void MyBuildsViewModel::applySavedBuilds(std::int64_t championId, std::function<void()> then)
{
    // Takes the champion's builds from the store as they are now and moves them into the job;
    // edits made while it waits in the queue are not part of it.
    auto builds = buildStore_->buildsForChampion(championId);
    // Nothing to write, but `then` still runs, at once and before this call returns, so a caller's
    // chain is not cut short.
    if (builds.empty()) {
        if (then)
            then();
        return;
    }
    // The queue belongs to the application and can finish a job after this view model is gone. The
    // job therefore gets the sdk pointer and not `this`, and both callbacks test `self` first.
    QPointer<MyBuildsViewModel> self(this);
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    writeQueue_->enqueue(
        [sdk, builds = std::move(builds)](const vedaziv::CancelToken& cancel) {
            return LeagueBuildApplier::apply(builds, *sdk, cancel);
        },
        [self, then](int) {
            if (self && then)
                then();
        },
        [self, then](std::exception_ptr error) {
            vedaziv::log::logger("quillmore.Lumarok", "MyBuildsViewModel")
                ->error("Builds anwenden fehlgeschlagen: {}", describeError(error));
            if (!self)
                return;
            // The key of the error's kind: the status card shows it in the screen's language.
            self->setSyncState(LumarokAsyncUIState::failed(leagueClientErrorKey(error)));
            // Failure continues the chain as well, so the lists are re-read whether or not the
            // client accepted the builds.
            if (then)
                then();
        });
}

// Only `failed` gives false. `written` also announces the write, while any other result means
// success without a signal or a change of status.
bool MyBuildsViewModel::wrote(LeagueBuildWriteResult result)
{
    const auto writeFailed = LumarokAsyncUIState::failed(QString::fromLatin1(writeFailedKey));
    if (result == LeagueBuildWriteResult::failed) {
        setSyncState(writeFailed);
        return false;
    }
    // The library is stored now: a failure said before no longer holds.
    if (result == LeagueBuildWriteResult::written) {
        // Compares the whole state, so only the write failure is cleared; a failed sync or import
        // stays on show.
        if (syncState_ == writeFailed)
            setSyncState(LumarokAsyncUIState::idle());
        emit libraryWritten();
    }
    return true;
}

bool MyBuildsViewModel::setActive(const QString& buildId)
{
    const std::string id = buildId.toStdString();
    // The build made active and the champion's build that was active before.
    std::vector<std::string> written{id};
    for (const auto& build : customBuilds_)
        if (build.isActiveForChampion && build.id != id)
            for (const auto& target : customBuilds_)
                if (target.id == id && target.championId == build.championId)
                    written.push_back(build.id);
    const auto result = buildStore_->setActive(id);
    refreshLists({}, std::move(written));
    if (!wrote(result))
        return false;
    // Needs the list just re-read to find the build's champion. True is returned without waiting
    // for the client; a failure there appears later in the status.
    applyInBackground(id);
    return true;
}

void MyBuildsViewModel::applyInBackground(const std::string& buildId)
{
    for (const auto& build : customBuilds_)
        if (build.id == buildId) {
            applySavedBuilds(build.championId);
            return;
        }
}

bool MyBuildsViewModel::duplicate(const QString& buildId)
{
    const std::string id = buildId.toStdString();
    const auto source = std::find_if(customBuilds_.begin(), customBuilds_.end(),
                                     [&](const LeagueChampionBuild& build) { return build.id == id; });
    // An id that is no longer in the list counts as nothing to do, not as a failed write.
    if (source == customBuilds_.end())
        return true;
    // A real copy is needed: refreshLists below replaces customBuilds_, which would leave `source`
    // dangling before the champion id is used at the end.
    const LeagueChampionBuild original = *source;

    std::set<std::string> taken;
    for (const auto& build : buildStore_->buildsForChampion(original.championId))
        taken.insert(vedaziv::text::lowercased(build.name));
    // The copy's number follows the name, whose base is cut so that the whole name keeps
    // the names' limit.
    std::string name = original.name;
    // Compares without regard to case and always numbers the original name: "Jungle" becomes
    // "Jungle (2)", then "Jungle (3)" if that is taken, and copying "Jungle (2)" gives "Jungle (2)
    // (2)". The suffix " (2)" takes 4 characters from the limit, " (10)" takes 5.
    for (int n = 2; taken.contains(vedaziv::text::lowercased(name)); ++n) {
        const std::string number = " (" + std::to_string(n) + ")";
        name = prefixOfUserPerceivedCharacters(original.name, leagueBuildNameLimit - number.size()) + number;
    }

    LeagueChampionBuild copy = original;
    copy.id = stamp_.newId();
    copy.name = name;
    copy.itemSet.title = name;
    // Has to follow the new id, from which the item set's uid is built; otherwise the copy would
    // carry the uid of the original.
    stampLumarokItemSet(copy.itemSet, buildItemSetUid(original.role, original.championId, copy.id));
    // The original keeps its active mark, so the champion does not end up with two active builds.
    copy.isActiveForChampion = false;
    copy.createdAt = stamp_.now();

    const auto result = buildStore_->upsert(copy);
    refreshLists({}, {copy.id});
    if (!wrote(result))
        return false;
    applySavedBuilds(original.championId);
    return true;
}

bool MyBuildsViewModel::remove(const QString& buildId)
{
    const auto result = buildStore_->remove(buildId.toStdString());
    refreshLists({}, {buildId.toStdString()});
    return wrote(result);
}

void MyBuildsViewModel::importCode(const QString& code)
{
    // Imports may overlap. The counter makes isImportingChanged fire for the first start and the
    // last end only, while importFinished fires for each import.
    if (++importsRunning_ == 1)
        emit isImportingChanged();
    setSyncState(LumarokAsyncUIState::loading());
    struct Stored {
        int count = 0;
        LeagueBuildWriteResult result = LeagueBuildWriteResult::failed;
        std::vector<std::string> ids;
    };
    runner_.run(
        this,
        [store = buildStore_, stamp = stamp_, text = code.toStdString()] {
            // A code that cannot be decoded throws here, before the store is touched.
            const auto builds = LeagueBuildShareCode::decode(text, stamp);
            std::vector<std::string> ids;
            for (const auto& build : builds)
                ids.push_back(build.id);
            return Stored{static_cast<int>(builds.size()), store->upsertAll(builds), std::move(ids)};
        },
        [this](Stored stored) {
            // Re-read first, so that listeners to libraryWritten and importFinished already find
            // the new builds in customBuilds().
            refreshLists({}, stored.result == LeagueBuildWriteResult::failed ? std::vector<std::string>()
                                                                             : std::move(stored.ids));
            if (!wrote(stored.result))
                return importEnded(0);
            setSyncState(LumarokAsyncUIState::successKey(QStringLiteral("builds.import_code.success"),
                                                         {static_cast<long long>(stored.count)}));
            importEnded(stored.count);
        },
        [this](std::exception_ptr error) {
            setSyncState(failureOf(error));
            importEnded(0);
        });
}

void MyBuildsViewModel::importEnded(int storedCount)
{
    if (--importsRunning_ == 0)
        emit isImportingChanged();
    emit importFinished(storedCount);
}

void MyBuildsViewModel::dismissLibraryDamage()
{
    if (!libraryDamage_)
        return;
    libraryDamage_.reset();
    emit libraryDamageChanged();
}

// Hides a client item set that the user already has as a build, matched either by id or by
// champion and name. For champion 64, " Jungle " and "jungle" both give the key "64|jungle". A set
// without a champion uses "-1", so its name alone does not match a build of a real champion.
std::vector<LocalBuildSnapshot> MyBuildsViewModel::visibleLocalBuilds() const
{
    std::set<std::string> ids;
    std::set<std::string> keys;
    for (const auto& build : customBuilds_) {
        ids.insert(build.id);
        keys.insert(std::to_string(build.championId) + "|" + nameKey(build.name));
    }
    std::vector<LocalBuildSnapshot> visible;
    for (const auto& local : localBuilds_) {
        const std::string key = (local.championId ? std::to_string(*local.championId) : std::string("-1")) + "|" +
                                nameKey(local.name);
        if (!ids.contains(local.externalId) && !keys.contains(key))
            visible.push_back(local);
    }
    return visible;
}

std::vector<vedaziv::LumarokRemoteBuild> MyBuildsViewModel::visibleRemoteBuilds() const
{
    std::set<std::string> excluded;
    for (const auto& build : customBuilds_)
        excluded.insert(build.id);
    // Uses all local builds, including those visibleLocalBuilds hides. Online builds are matched
    // by id only, so one with the same name but another id still shows.
    for (const auto& local : localBuilds_)
        excluded.insert(local.externalId);
    std::vector<vedaziv::LumarokRemoteBuild> visible;
    for (const auto& remote : remoteBuilds_)
        if (!excluded.contains(remote.externalId))
            visible.push_back(remote);
    return visible;
}

// Emits on every call, even for an equal list, so listeners should expect signals without a
// change.
void MyBuildsViewModel::setLocalBuilds(std::vector<LocalBuildSnapshot> value)
{
    localBuilds_ = std::move(value);
    emit localBuildsChanged();
}

void MyBuildsViewModel::setCustomBuilds(std::vector<LeagueChampionBuild> value)
{
    assignIfChanged(customBuilds_, std::move(value), [this] { emit customBuildsChanged(); });
}

void MyBuildsViewModel::setRemoteBuilds(std::vector<vedaziv::LumarokRemoteBuild> value)
{
    remoteBuilds_ = std::move(value);
    emit remoteBuildsChanged();
}

void MyBuildsViewModel::setSyncState(LumarokAsyncUIState value)
{
    assignIfChanged(syncState_, std::move(value), [this] { emit syncStateChanged(); });
}

void MyBuildsViewModel::setStatusFacts(bool syncEnabled, bool hasToken)
{
    // One signal serves both properties, so both are assigned before it is emitted.
    if (syncEnabled == backendSyncEnabled_ && hasToken == hasSessionToken_)
        return;
    backendSyncEnabled_ = syncEnabled;
    hasSessionToken_ = hasToken;
    emit statusFactsChanged();
}

} // namespace lumarok
