/*
 * Keeps the list of local TFT sets and carries a set to the backend. Local changes go through
 * storeChange to the store first, and sets_ is then read back from it, so the list follows what
 * was written. An upload is a chain of continuations: syncSet checks the access and the token and
 * claims syncingSetId_, uploadComp sends the compositions in order, and uploadSet sends the set
 * that refers to them. Once claimed, syncingSetId_ must be cleared and done called on each way
 * out, as a leftover id would make syncSet turn away later uploads.
 */
#include "app/tft/TftSetBuilderCoordinator.h"

#include <algorithm>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "VedaZiv/Support/Url.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/core/AppPreferences.h"
#include "app/core/ErrorDescription.h"
#include "app/core/Observable.h"
#include "app/core/UserPerceivedText.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftSetBuilder");
}

// The shared pointer must not be null; deleteSet and syncSet create it with make_shared. The
// function inside may be empty, as their default argument is, and calling an empty std::function
// would throw.
void call(const std::shared_ptr<std::function<void()>>& done)
{
    if (*done)
        (*done)();
}

} // namespace

// withDefaults fills in an absent store, so the body can load from it. Only the sync member is
// moved from before baseURL is read.
TftSetBuilderCoordinator::TftSetBuilderCoordinator(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , sync_(TftSyncAccess::withDefaults(std::move(collaborators.sync)))
    , baseURL_(collaborators.baseURL ? std::move(*collaborators.baseURL) : vedaziv::LumarokWebConfiguration::baseURL())
{
    setSets(sync_.store->loadSets());
}

void TftSetBuilderCoordinator::setSets(std::vector<TftLocalSet> sets)
{
    assignIfChanged(sets_, std::move(sets), [this] { emit setsChanged(); });
}

void TftSetBuilderCoordinator::setSyncState(const LumarokAsyncUIState& state)
{
    assignIfChanged(syncState_, state, [this] { emit syncStateChanged(); });
}

void TftSetBuilderCoordinator::setSyncingSetId(std::optional<std::string> id)
{
    assignIfChanged(syncingSetId_, std::move(id), [this] { emit syncingSetIdChanged(); });
}

void TftSetBuilderCoordinator::setNewSetName(const QString& name)
{
    // Trimmed, then cut: the cut counts the characters after the blanks before the name,
    // which the field keeps as typed (no more of them than the bound) and createSet trims
    // away, as it trims those after it.
    const std::string given = oneLineName(name.toStdString());
    const std::string trimmed = vedaziv::text::trimmed(given);
    // For a name of blanks only, find would return 0 for the empty trimmed text and count no
    // leading blanks, so the whole length is taken instead. With two blanks before "Ahri", start
    // is 2 and the name's own limit applies from the "A" on.
    const std::size_t start = trimmed.empty() ? given.size() : given.find(trimmed);
    const std::string_view blanks = std::string_view(given).substr(0, start);
    const QString line = QString::fromStdString(prefixOfUserPerceivedCharacters(blanks, tftSetNameLimit)
                                                + tftSetName(std::string_view(given).substr(start)));
    // A name put on one line that equals the one held still tells the field to show it.
    if (!assignIfChanged(newSetName_, line, [this] { emit newSetNameChanged(); }) && line != name)
        emit newSetNameChanged();
}

std::optional<TftLocalSet> TftSetBuilderCoordinator::createSet()
{
    const std::string name = vedaziv::text::trimmed(newSetName_.toStdString());
    if (name.empty())
        return std::nullopt;
    // The set starts without a remote id, so shareLink has nothing to give until an upload stored
    // one.
    const TftLocalSet set{newBuildId(), name, {}, std::nullopt, false};
    if (!storeChange([&] { sync_.store->upsertSet(set); }))
        return std::nullopt;
    // The field is cleared only after the set was stored; a failed write leaves the typed name
    // there for another try.
    setNewSetName({});
    setSets(sync_.store->loadSets());
    logger()->info("TFT-Set erstellt: {}", name);
    return set;
}

void TftSetBuilderCoordinator::deleteSet(const std::string& setId, std::function<void()> done)
{
    auto finished = std::make_shared<std::function<void()>>(std::move(done));
    // The remote id is copied before the removal: the reload below replaces sets_, after which
    // neither the entry nor this iterator can be used.
    const auto shown = std::find_if(sets_.begin(), sets_.end(), [&](const TftLocalSet& set) { return set.id == setId; });
    const std::optional<std::string> remoteSetId =
        shown != sets_.end() ? shown->remoteSetId : std::optional<std::string>();
    if (!storeChange([&] { sync_.store->removeSet(setId); })) {
        // Nothing was removed, here or on the backend.
        call(finished);
        return;
    }
    setSets(sync_.store->loadSets());
    if (!sync_.syncSwitchedOn() || !remoteSetId || remoteSetId->empty()) {
        call(finished);
        return;
    }
    // An imported set keeps the shared set's remote id (its own share link is that set's):
    // only the set this library uploaded, whose backend record names it as its external
    // id, is deleted there; an import's original stays for everyone whose link points to it.
    sync_.runner->run(
        this,
        [repository = sync_.repository, id = *remoteSetId, setId](const vedaziv::CancelToken& cancel) {
            const auto client = repository->makeClient();
            vedaziv::LumarokRemoteBuildSet remote;
            try {
                remote = client.fetchBuildSet(id, cancel);
            } catch (const vedaziv::RiotError& error) {
                // Returning counts as success, so done runs and nothing is logged as an error.
                // Other kinds are rethrown into the failure continuation before the delete call is
                // reached.
                if (error.kind() == vedaziv::RiotError::Kind::notFound)
                    return; // the backend no longer has it
                throw;
            }
            // uploadSet sends the local id as the external id, so the two match for a set uploaded
            // from here. A local set "B" whose remote record names "A" is a copy and stops here.
            if (remote.externalId != setId) {
                logger()->info("TFT-Set {} ist eine Kopie von {}: remote nicht gelöscht", setId, id);
                return;
            }
            client.deleteBuildSet(id, cancel);
        },
        [finished] { call(finished); },
        [this, finished](std::exception_ptr error) {
            // The local removal stands when the backend part fails; the sync line is left as it
            // is.
            sync_.invalidateSessionIfUnauthorized(this, error);
            logger()->error("TFT-Set remote löschen fehlgeschlagen: {}", describeError(error));
            call(finished);
        });
}

void TftSetBuilderCoordinator::setSharePublic(bool isPublic, const std::string& setId)
{
    const auto it = std::find_if(sets_.begin(), sets_.end(), [&](const TftLocalSet& set) { return set.id == setId; });
    if (it == sets_.end())
        return;
    // The change is made on a copy, not in sets_: an entry edited in place would equal the
    // reloaded one, and setSets would then emit no signal.
    TftLocalSet changed = *it;
    changed.sharePublic = isPublic;
    storeChange([&] { sync_.store->upsertSet(changed); });
    // The switch shows what is stored.
    setSets(sync_.store->loadSets());
}

// The catalog is held by reference through the whole chain of continuations, so it must outlive
// the upload, not just this call.
void TftSetBuilderCoordinator::syncSet(const TftLocalSet& set, LeagueItemPriceCatalog& itemCatalog,
                                       std::function<void()> done)
{
    auto finished = std::make_shared<std::function<void()>>(std::move(done));
    // Without a backend or the account's sync service a set cannot be uploaded: as with
    // sync off.
    if (!sync_.canUpload()) {
        setSyncState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.disabled")));
        call(finished);
        return;
    }
    // The upload works on its own copy, so its compositions and their order stay fixed while the
    // caller or the store changes the set.
    auto shared = std::make_shared<TftLocalSet>(set);
    sync_.checkToken(this, [this, shared, &itemCatalog, finished](bool hasToken) {
        if (!hasToken) {
            setSyncState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.not_authenticated")));
            call(finished);
            return;
        }
        // Tested after the token read, which is asynchronous: two calls may both be waiting for
        // it, and the first to return claims the upload. The later one just runs its done and
        // leaves the running upload's state alone.
        if (syncingSetId_) {
            call(finished);
            return;
        }
        setSyncingSetId(shared->id);
        setSyncState(LumarokAsyncUIState::loading());
        uploadComp(shared, 0, itemCatalog, finished);
    });
}

// Each success continuation starts the next index, so one composition is sent at a time. With two
// compositions the indexes 0 and 1 are uploaded and 2 leads to uploadSet; an empty set goes there
// at once. The first failure ends the chain through fail, without taking back the compositions
// sent before it.
void TftSetBuilderCoordinator::uploadComp(std::shared_ptr<TftLocalSet> set, std::size_t index,
                                          LeagueItemPriceCatalog& itemCatalog,
                                          std::shared_ptr<std::function<void()>> done)
{
    if (index >= set->comps.size()) {
        uploadSet(std::move(set), std::move(done));
        return;
    }
    const auto& comp = set->comps[index];
    sync_.tftSyncService->syncComp(
        comp, itemCatalog, true, comp.sharePublic, this,
        [this, set, index, &itemCatalog, done](TftBuildSyncResult) { uploadComp(set, index + 1, itemCatalog, done); },
        [this, done](std::exception_ptr error) { fail(error, done); });
}

void TftSetBuilderCoordinator::uploadSet(std::shared_ptr<TftLocalSet> set, std::shared_ptr<std::function<void()>> done)
{
    vedaziv::LumarokBuildSetSyncPayload payload;
    // This is the id deleteSet later compares with the backend's record to tell an upload of this
    // library from an imported copy.
    payload.externalId = set->id;
    payload.name = set->name;
    payload.sharePublic = set->sharePublic;
    for (const auto& comp : set->comps)
        payload.buildExternalIds.push_back(comp.id);
    sync_.runner->run(
        this,
        [repository = sync_.repository, payload](const vedaziv::CancelToken& cancel) {
            return repository->makeClient().syncBuildSet(payload, cancel);
        },
        [this, set, done](vedaziv::LumarokRemoteBuildSet remote) {
            // Into the set as it is stored now: edits made during the upload stay, and a
            // set deleted meanwhile is not brought back.
            if (auto stored = sync_.store->findSet(set->id)) {
                stored->remoteSetId = remote.id;
                stored->sharePublic = remote.sharePublic;
                // storeChange has already put the save failure on the sync line; going on would
                // cover it with the success below.
                if (!storeChange([&] { sync_.store->upsertSet(*stored); })) {
                    setSyncingSetId(std::nullopt);
                    call(done);
                    return;
                }
            }
            setSets(sync_.store->loadSets());
            // Also reached when the set was deleted during the upload, so the name comes from the
            // uploaded copy and not from the store.
            setSyncState(LumarokAsyncUIState::success(QString::fromStdString(boundedTftShownText(set->name))));
            logger()->info("TFT-Set synchronisiert: {}", boundedTftShownText(set->name));
            setSyncingSetId(std::nullopt);
            call(done);
        },
        [this, done](std::exception_ptr error) { fail(error, done); });
}

// Only TftLibrarySaveError becomes false; another exception passes through to the caller. After a
// successful write, afterLibraryStored takes away an earlier save failure but keeps a running or
// finished upload's state.
bool TftSetBuilderCoordinator::storeChange(const std::function<void()>& change)
{
    try {
        sync_.store->changeTogether(change);
        setSyncState(afterLibraryStored(syncState_));
        return true;
    } catch (const TftLibrarySaveError& error) {
        setSyncState(LumarokAsyncUIState::failed(error.localizationKey()));
        logger()->error("TFT-Sets nicht gespeichert: {}", error.code().message());
        return false;
    }
}

// Common end for a failed composition and a failed set upload. The syncing id is released before
// done runs, so the callback already finds no upload in progress.
void TftSetBuilderCoordinator::fail(std::exception_ptr error, std::shared_ptr<std::function<void()>> done)
{
    sync_.invalidateSessionIfUnauthorized(this, error);
    setSyncState(importFailure(error));
    logger()->error("TFT-Set-Sync fehlgeschlagen: {}", describeError(error));
    setSyncingSetId(std::nullopt);
    call(done);
}

std::optional<std::string> TftSetBuilderCoordinator::shareLink(const TftLocalSet& set) const
{
    if (!set.remoteSetId || set.remoteSetId->empty() || baseURL_.empty())
        return std::nullopt;
    // The result has the form parsePathShareLink reads: an id "s 1" is appended as
    // "import/set/s%201", which decodes to the same id with isSet true.
    return vedaziv::url::appendingPath(baseURL_, "import/set/" + vedaziv::url::encodePathSegment(*set.remoteSetId));
}

} // namespace lumarok
