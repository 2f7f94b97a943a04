/*
 * Sends a TFT comp to the backend, preceded by those of its icons that are still missing there for
 * the patch. The main thread loads three catalogs in turn and copies out one source per asset key;
 * a worker then downloads the icons, uploads them and sends the comp last. The worker reads only
 * these copies and the shared Parts, not the catalogs. Runs hold Parts themselves, so they do not
 * depend on the service staying alive, but they do depend on the owner: once it is gone, no step
 * is started and a run under way is cancelled.
 */
#include "app/account/LumarokTftBuildSyncService.h"

#include <QLocale>
#include <QPointer>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "VedaZiv/Support/Log.h"
#include "app/account/LumarokBuildSyncService.h"
#include "app/sync/LumarokSyncError.h"
#include "app/account/TftCompSyncPayload.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftItemCatalog.h"

namespace lumarok {

using vedaziv::LumarokJSONValue;

// The collaborators, fixed at construction and shared with each run. The catalogs and the runner
// are not owned, so those passed in must outlive the runs that use them.
struct LumarokTftBuildSyncService::Parts {
    std::shared_ptr<const LumarokBuildSyncRepository> repository;
    BuildAssetSyncTracker assetTracker;
    GameAssetSyncUploader assetUploader;
    GameAssetIconLoader iconLoader;
    TftItemCatalog* itemCatalog;
    TftChampionIconCatalog* championCatalog;
    BackgroundRunner* runner;
};

namespace {

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftBuildSync");
}

std::string text(const QString& value)
{
    return value.toStdString();
}

// Ties a run to its owner: when the owner goes, the run is cancelled (its request in
// flight ends, nothing further is sent). The run's callbacks hold the tie, so it lasts
// until the run's outcome is delivered or dropped.
class OwnerTie {
public:
    OwnerTie() = default;
    OwnerTie(const OwnerTie&) = delete;
    OwnerTie& operator=(const OwnerTie&) = delete;
    // Once the run's callbacks are gone the connection goes too, so a long-lived owner does not
    // gather one per run.
    ~OwnerTie() { QObject::disconnect(connection_); }

    void bind(QObject* owner, const TaskHandle& handle)
    {
        // A null owner counts as one that is already gone: the run is cancelled at once.
        if (!owner) {
            handle.cancel();
            return;
        }
        // The connection keeps its own copy of the handle, so the caller need not store it.
        connection_ = QObject::connect(owner, &QObject::destroyed, [handle] { handle.cancel(); });
    }

private:
    QMetaObject::Connection connection_;
};

// Wraps a callback so that it carries the tie. The tie knows nothing of the callback, so the two
// do not keep each other alive.
template <class Value>
std::function<void(Value)> holding(std::shared_ptr<OwnerTie> tie, std::function<void(Value)> callback)
{
    return [tie = std::move(tie), callback = std::move(callback)](Value value) { callback(std::move(value)); };
}

// An overload of its own, because the template cannot take void as its Value.
inline std::function<void()> holding(std::shared_ptr<OwnerTie> tie, std::function<void()> callback)
{
    return [tie = std::move(tie), callback = std::move(callback)] { callback(); };
}

} // namespace

LumarokTftBuildSyncService::LumarokTftBuildSyncService() : LumarokTftBuildSyncService(Collaborators{}) {}

LumarokTftBuildSyncService::LumarokTftBuildSyncService(Collaborators collaborators)
{
    UserDefaults& defaults = collaborators.defaults ? *collaborators.defaults : UserDefaults::standard();
    // The tracker asked for missing keys and the one given to the uploader are two objects on the
    // same defaults.
    parts_ = std::make_shared<const Parts>(Parts{
        collaborators.repository ? std::move(collaborators.repository)
                                 : std::make_shared<const LumarokBuildSyncRepository>(),
        BuildAssetSyncTracker(defaults),
        GameAssetSyncUploader(BuildAssetSyncTracker(defaults)),
        GameAssetIconLoader(std::move(collaborators.session)),
        collaborators.itemCatalog ? collaborators.itemCatalog : &TftItemCatalog::shared(),
        collaborators.championCatalog ? collaborators.championCatalog : &TftChampionIconCatalog::shared(),
        collaborators.runner ? collaborators.runner : &BackgroundRunner::shared(),
    });
}

void LumarokTftBuildSyncService::syncComp(const TftCompSnapshot& comp, LeagueItemPriceCatalog& itemCatalog,
                                          bool syncEnabled, std::optional<bool> sharePublic, QObject* owner,
                                          std::function<void(TftBuildSyncResult)> onValue, Failure onError)
{
    // The steps below capture this copy rather than the service, which may be gone when a load
    // ends.
    auto parts = parts_;
    if (!syncEnabled) {
        // The refusal is thrown inside a run, so it reaches onError by the same way as any other
        // failure.
        parts->runner->run(
            owner, []() -> TftBuildSyncResult { throw LumarokSyncError::syncDisabled(); }, std::move(onValue),
            std::move(onError));
        return;
    }
    // The loads may end after the owner or the League catalog has been destroyed, so both are held
    // by pointers that turn null.
    QPointer<QObject> guard(owner);
    QPointer<LeagueItemPriceCatalog> leagueCatalog(&itemCatalog);
    // Read once, so both TFT catalogs load for the same language even if the app's changes between
    // the loads.
    const QLocale locale(AppResolvedLocaleKey::current());
    // The three loads, one after the other; then what the run needs of the catalogs is
    // copied here, on the main thread, and the run goes to the runner.
    auto startRun = [parts, guard, leagueCatalog, comp, sharePublic, onValue = std::move(onValue),
                     onError = std::move(onError)]() mutable {
        // With the owner gone the sync ends silently; neither callback is called.
        if (!guard)
            return;
        // Without a snapshot the comp is still sent, but League champion keys find no source.
        const std::optional<vedaziv::RiotDataDragonSnapshot> dataDragon =
            leagueCatalog ? leagueCatalog->snapshot() : std::nullopt;
        // The comp's own patch wins: a comp saved with "14.3" stays with "14.3" whatever the
        // snapshot says. The same value is used for the assets and for the comp's payload.
        const std::string patch = !comp.patchVersion.empty() ? comp.patchVersion : leaguePatchVersion(dataDragon);
        std::vector<std::string> catalogItems;
        for (const auto& key : parts->itemCatalog->itemKeys())
            catalogItems.push_back(text(key));
        std::map<std::string, TftAssetSource> sources;
        // A key without a source is left out of the map; the run passes over it and goes on.
        for (const auto& key : requiredAssetKeys(comp, catalogItems))
            if (auto source = LumarokTftBuildSyncService::sourceOf(*parts, key, patch, dataDragon))
                sources.emplace(key, std::move(*source));

        // Made before the run, because the callbacks must hold it, and bound after, because
        // binding needs the run's handle.
        auto tie = std::make_shared<OwnerTie>();
        const TaskHandle run = parts->runner->run(
            guard.data(),
            [parts, comp, patch, sources = std::move(sources), sharePublic,
             required = requiredAssetKeys(comp, catalogItems)](const vedaziv::CancelToken& cancel) {
                const auto client = parts->repository->makeClient();
                std::vector<vedaziv::LumarokGameAssetUpload> assets;
                std::set<std::string> builtKeys;
                for (const auto& key : parts->assetTracker.missingKeys(patch, required)) { // in key order
                    const auto source = sources.find(key);
                    if (source == sources.end())
                        continue;
                    auto asset = LumarokTftBuildSyncService::download(*parts, source->second, cancel);
                    // A cancel during a download must stop the run here, or the loop would go on
                    // and the upload and the comp would follow.
                    throwIfCancelled(cancel);
                    // An icon that could not be loaded stays out of both lists, so its key is not
                    // handed to the uploader as built. The comp is sent all the same.
                    if (asset) {
                        assets.push_back(std::move(*asset));
                        builtKeys.insert(key);
                    }
                }
                TftBuildSyncResult result;
                // The assets go first; if their upload throws, the comp is not sent.
                result.uploadedAssets = parts->assetUploader.upload(assets, builtKeys, patch, client, cancel);
                result.syncedComp = parts->repository->syncBuild(syncPayload(comp, patch, sharePublic), cancel);
                logger()->info("TFT-Comp synchronisiert: {}", comp.name);
                return result;
            },
            holding(tie, std::move(onValue)), holding<std::exception_ptr>(tie, std::move(onError)));
        tie->bind(guard.data(), run);
    };
    // Each load starts from the callback of the one before, and startRun is moved along the chain.
    // The last load takes it directly, as it tests the owner itself.
    itemCatalog.load([parts, guard, locale, startRun = std::move(startRun)]() mutable {
        if (!guard)
            return;
        parts->itemCatalog->load(locale, [parts, guard, locale, startRun = std::move(startRun)]() mutable {
            if (!guard)
                return;
            parts->championCatalog->load(locale, std::move(startRun));
        });
    });
}

void LumarokTftBuildSyncService::deleteRemoteComp(const std::optional<std::string>& remoteBuildId, bool syncEnabled,
                                                  QObject* owner, std::function<void()> onDone, Failure onError)
{
    auto tie = std::make_shared<OwnerTie>();
    const TaskHandle run = parts_->runner->run(
        owner,
        [parts = parts_, syncEnabled, remoteBuildId](const vedaziv::CancelToken& cancel) {
            // Tested inside the run, so a switched-off sync arrives at onError.
            if (!syncEnabled)
                throw LumarokSyncError::syncDisabled();
            // A comp that has no remote id has nothing to delete. This counts as success, so
            // onDone is called.
            if (!remoteBuildId || remoteBuildId->empty())
                return;
            parts->repository->makeClient().deleteBuild(*remoteBuildId, cancel);
            logger()->info("TFT-Remote-Build gelöscht");
        },
        holding(tie, std::move(onDone)), holding<std::exception_ptr>(tie, std::move(onError)));
    tie->bind(owner, run);
}

std::optional<TftAssetSource> LumarokTftBuildSyncService::assetSource(
    const std::string& key, const std::string& patchVersion,
    const std::optional<vedaziv::RiotDataDragonSnapshot>& dataDragon) const
{
    return sourceOf(*parts_, key, patchVersion, dataDragon);
}

// Static and given its Parts, so that syncComp's steps can use it without the service. It yields
// nothing for a key that cannot be split, an unknown kind or an empty address.
std::optional<TftAssetSource> LumarokTftBuildSyncService::sourceOf(
    const Parts& catalogs, const std::string& key, const std::string& patchVersion,
    const std::optional<vedaziv::RiotDataDragonSnapshot>& dataDragon)
{
    const auto parts = splitAssetKey(key);
    if (!parts)
        return std::nullopt;
    const auto& [kind, value] = *parts;
    const QString qValue = QString::fromStdString(value);
    TftAssetSource source{kind, value, {}, {}, {}};

    if (kind == "item" || kind == "augment") {
        // Only items are held to the "TFT_" prefix; an augment passes with any value.
        if (kind == "item" && !value.starts_with("TFT_"))
            return std::nullopt;
        const QUrl url = kind == "item" ? catalogs.itemCatalog->iconURLFor(qValue) : TftItemCatalog::tftAugmentIconURL(qValue);
        source.url = text(url.toString(QUrl::FullyEncoded));
        const auto entry = catalogs.itemCatalog->entry(qValue);
        // The catalog's name is preferred. Without an entry the label is derived from the key, so
        // a missing entry does not cost the icon.
        source.label = text(entry ? entry->name : TftItemCatalog::displayName(qValue));
        source.metadata = GameAssetSyncUploader::tftAssetMetadata(value, source.label, patchVersion);
    } else if (kind == "champion" && value.starts_with("TFT")) {
        // The prefix decides which catalog serves a champion: "TFT13_Ahri" is handled here, a
        // plain "Ahri" falls to the League branch below. This test must therefore stay ahead of
        // that one.
        source.url = text(catalogs.championCatalog->iconURL(qValue).toString(QUrl::FullyEncoded));
        const auto& names = catalogs.championCatalog->displayNamesByKey();
        const auto name = names.constFind(qValue);
        source.label = name != names.constEnd() ? text(*name) : value;
        source.metadata = GameAssetSyncUploader::tftChampionMetadata(value, source.label, patchVersion);
    } else if (kind == "champion") {
        // The square's address needs the snapshot's version, so without a snapshot there is no
        // source.
        if (!dataDragon)
            return std::nullopt;
        // A failed build of the address becomes an empty text, which the common check at the end
        // turns into no source.
        source.url = vedaziv::RiotDataDragonURLBuilder::championSquareURL(dataDragon->version, value).value_or("");
        auto facts = leagueChampionAssetFacts(value, patchVersion, dataDragon->championIndex);
        source.label = std::move(facts.label);
        source.metadata = std::move(facts.metadata);
    } else {
        return std::nullopt;
    }
    // One check for all kinds: an asset without an address cannot be downloaded.
    if (source.url.empty())
        return std::nullopt;
    return source;
}

std::optional<vedaziv::LumarokGameAssetUpload> LumarokTftBuildSyncService::makeAssetUpload(
    const TftAssetSource& source, const vedaziv::CancelToken& cancel) const
{
    return download(*parts_, source, cancel);
}

std::optional<vedaziv::LumarokGameAssetUpload> LumarokTftBuildSyncService::download(const Parts& parts,
                                                                                   const TftAssetSource& source,
                                                                                   const vedaziv::CancelToken& cancel)
{
    // Loads the icon and gives nothing if there is no content, which the sync takes as a reason to
    // leave out this asset, not to fail.
    auto content = parts.iconLoader.loadIcon(source.url, cancel);
    if (!content)
        return std::nullopt;
    return vedaziv::LumarokGameAssetUpload{source.type, source.key, std::move(*content), "image/png", source.label,
                                           source.metadata};
}

} // namespace lumarok
