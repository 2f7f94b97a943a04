/*
 * Loads the Data Dragon snapshot on a background runner, holds the latest version and answers
 * champion, item and image queries from it. A finished load passes through apply, which replaces
 * the snapshot only for a different version, and then through loadEnded, which keeps the running
 * count and the failure flag. Failures lengthen a pause shared through the scheduler, and a
 * catalog still without a snapshot schedules its own retry. Until a snapshot arrives, the queries
 * on it return empty or unknown values instead of failing.
 */
#include "app/game/LeagueItemPriceCatalog.h"

#include <algorithm>

#include <QLocale>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "VedaZiv/Support/Log.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/BoundedText.h"
#include "app/core/ErrorDescription.h"
#include "app/core/LocaleNameOrder.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "LeagueItemPriceCatalog");
}

QUrl urlOf(const std::optional<std::string>& text)
{
    return text ? QUrl(QString::fromStdString(*text)) : QUrl();
}

// The snapshot with its items' names cut to their bound.
vedaziv::RiotDataDragonSnapshot withBoundedNames(vedaziv::RiotDataDragonSnapshot snapshot)
{
    // Runs inside the runner's job, before the result is handed to apply, so the names in a held
    // snapshot are already cut.
    for (auto& [id, entry] : snapshot.itemCatalog.entriesByID)
        entry.name = boundedText(entry.name, GameDataTextLimits::limits, GameDataTextLimits::Text::itemName);
    return snapshot;
}

} // namespace

LeagueItemPriceCatalog::LeagueItemPriceCatalog(SnapshotLoader loader, BackgroundRunner& runner, QObject* parent,
                                               Scheduler* scheduler)
    : QObject(parent)
    , loader_(std::move(loader))
    , runner_(runner)
    , scheduler_(scheduler ? *scheduler : Scheduler::main())
    , pause_(ServiceRetryPause::forService("DataDragon", scheduler_))
{
    // Data Dragon answered another catalog: a retry that waits runs now.
    connect(pause_.get(), &ServiceRetryPause::resumed, this, [this] {
        // Only a catalog with a waiting retry reacts. The timer is cancelled first, since
        // otherwise it would start a second load later.
        if (retry_.isActive()) {
            retry_.cancel();
            load();
        }
    });
}

LeagueItemPriceCatalog::~LeagueItemPriceCatalog() = default;

void LeagueItemPriceCatalog::load(std::function<void()> done)
{
    // The success and the failure callback both need the caller's function, so they share one
    // copy; moving it into one would leave the other empty.
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    // Only the step from 0 to 1 changes isLoading, so an overlapping second load raises the count
    // silently.
    if (++loadsRunning_ == 1)
        emit loadStateChanged();
    runner_.run(
        this, [loader = loader_](const vedaziv::CancelToken& cancel) { return withBoundedNames(loader(cancel)); },
        [this, finish](vedaziv::RiotDataDragonSnapshot snapshot) {
            // The retry is dropped before the pause is told of the success, so a resumed signal
            // reaching this catalog finds nothing waiting and starts no further load.
            retry_.cancel();
            pause_->succeeded();
            // The snapshot is applied before the load is counted as ended, so listeners to
            // loadStateChanged and the caller's function already see the new data.
            apply(std::move(snapshot));
            loadEnded(false);
            if (*finish)
                (*finish)();
        },
        [this, finish](std::exception_ptr error) {
            logger()->error("Data Dragon laden fehlgeschlagen: {}", describeError(error));
            // The failure is recorded before retryAfterPause asks for the remaining time, so the
            // retry waits for the pause that this failure set.
            pause_->failed();
            // Without a snapshot the catalog asks again by itself once the pause is over.
            if (!snapshot_)
                retryAfterPause();
            loadEnded(true);
            if (*finish)
                (*finish)();
        });
}

void LeagueItemPriceCatalog::loadEnded(bool failed)
{
    --loadsRunning_;
    // Signals when the last load ends or the failure flag flips. With two loads running and the
    // flag clear, a first failure takes the count from 2 to 1 and still signals, because
    // lastLoadFailed changed.
    const bool changed = loadsRunning_ == 0 || failed != lastLoadFailed_;
    lastLoadFailed_ = failed;
    if (changed)
        emit loadStateChanged();
}

void LeagueItemPriceCatalog::retryAfterPause()
{
    // Several overlapping loads may fail, but they share one waiting retry instead of each
    // scheduling its own.
    if (retry_.isActive())
        return;
    retry_ = scheduler_.after(pause_->remaining(), [this] { load(); });
}

void LeagueItemPriceCatalog::startLoadTask()
{
    if (loadTask_)
        return;
    // The handle stands for the whole load; it is cleared when the load ends.
    loadTask_.emplace();
    emit loadTaskChanged();
    load([this] {
        if (loadTask_) {
            loadTask_.reset();
            emit loadTaskChanged();
        }
    });
}

void LeagueItemPriceCatalog::apply(vedaziv::RiotDataDragonSnapshot snapshot)
{
    // Returning here leaves the visual revision unchanged, so a reload of the same version gives
    // the screens no reason to redraw.
    if (snapshot_ && snapshot_->version == snapshot.version)
        return;
    // Copied now because the snapshot is moved away on the next line and the log message still
    // needs its version.
    const std::string version = snapshot.version;
    snapshot_ = std::move(snapshot);
    emit snapshotChanged();
    ++visualContentRevision_;
    emit visualContentRevisionChanged();
    logger()->info("Data Dragon geladen (Patch {})", version);
}

QString LeagueItemPriceCatalog::versionText() const
{
    return snapshot_ ? QString::fromStdString(snapshot_->version) : QString();
}

// Returns a copy of the whole map on each call, which stays valid when the snapshot is replaced;
// for a single id, championKey avoids that copy.
std::map<std::int64_t, std::string> LeagueItemPriceCatalog::championKeysByID() const
{
    return snapshot_ ? snapshot_->championIndex.keysByID : std::map<std::int64_t, std::string>{};
}

std::map<std::int64_t, std::string> LeagueItemPriceCatalog::championNamesByID() const
{
    return snapshot_ ? snapshot_->championIndex.namesByID : std::map<std::int64_t, std::string>{};
}

QString LeagueItemPriceCatalog::championKey(qint64 championId) const
{
    if (snapshot_) {
        const auto& keys = snapshot_->championIndex.keysByID;
        if (const auto it = keys.find(championId); it != keys.end())
            return QString::fromStdString(it->second);
    }
    return unknownChampionKey;
}

std::optional<std::int64_t> LeagueItemPriceCatalog::championId(const QString& name) const
{
    if (!snapshot_ || name.isEmpty())
        return std::nullopt;
    const auto& index = snapshot_->championIndex;
    // The index maps ids to keys, so the reverse lookup walks the entries and compares each key
    // exactly, including case.
    const auto idOfKey = [&](const std::string& key) -> std::optional<std::int64_t> {
        for (const auto& [id, value] : index.keysByID)
            if (value == key)
                return id;
        return std::nullopt;
    };
    const std::string text = name.toStdString();
    const auto alias = index.aliasesByNormalizedName.find(vedaziv::DDragonChampionIndex::normalizedName(text));
    // An alias counts only if its key also has an id; otherwise the search goes on and tries the
    // given text itself as a key.
    if (alias != index.aliasesByNormalizedName.end())
        if (const auto id = idOfKey(alias->second))
            return id;
    return idOfKey(text);
}

QUrl LeagueItemPriceCatalog::championIconURL(qint64 championId) const
{
    if (!snapshot_)
        return {};
    const auto& keys = snapshot_->championIndex.keysByID;
    const auto it = keys.find(championId);
    if (it == keys.end())
        return {};
    return urlOf(vedaziv::RiotDataDragonURLBuilder::championSquareURL(snapshot_->version, it->second));
}

QUrl LeagueItemPriceCatalog::resolvedChampionIconURL(std::optional<std::int64_t> championId, const QString& name) const
{
    if (!snapshot_)
        return {};
    // Passes both id and name to the index, so a champion may be resolved by name when no id is
    // given; championIconURL looks up by id alone.
    const auto key = snapshot_->championIndex.championKey(championId, name.toStdString());
    if (!key)
        return {};
    return urlOf(vedaziv::RiotDataDragonURLBuilder::championSquareURL(snapshot_->version, *key));
}

QUrl LeagueItemPriceCatalog::cdnImageURL(const QString& path)
{
    if (path.isEmpty())
        return {};
    QString bare = path;
    // Removing the ending first lets both forms give one address: "a/b.png" and "a/b" each end as
    // "/cdn/img/a/b.png".
    if (bare.endsWith(QStringLiteral(".png")))
        bare.chop(4);
    return QUrl(QString::fromStdString(vedaziv::RiotDataDragonURLBuilder::baseURLString()) + "/cdn/img/" + bare
                + ".png");
}

std::vector<vedaziv::ItemCatalogEntry> LeagueItemPriceCatalog::purchasableItems() const
{
    if (!snapshot_)
        return {};
    std::vector<vedaziv::ItemCatalogEntry> items;
    for (auto& entry : snapshot_->itemCatalog.sortedEntries())
        if (entry.purchasable && entry.availableOnSummonersRift && entry.visibleInStore
            && !entry.requiresAllyOrChampion)
            items.push_back(std::move(entry));

    // The names stand at the same positions as their items, so the indexes that localeNameOrder
    // returns for the names can be used to pick the items.
    std::vector<QString> names;
    names.reserve(items.size());
    for (const auto& item : items)
        names.push_back(QString::fromStdString(item.name));
    std::vector<vedaziv::ItemCatalogEntry> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : localeNameOrder(names))
        sorted.push_back(std::move(items[i]));
    return sorted;
}

std::optional<std::int64_t> LeagueItemPriceCatalog::itemGoldTotal(std::int64_t itemId) const
{
    if (!snapshot_)
        return std::nullopt;
    return snapshot_->itemLookup.goldTotal(itemId);
}

std::optional<std::string> LeagueItemPriceCatalog::itemName(std::int64_t itemId) const
{
    if (!snapshot_)
        return std::nullopt;
    const auto entry = snapshot_->itemCatalog.entry(itemId);
    return entry ? std::optional<std::string>(entry->name) : std::nullopt;
}

QString shownChampionName(const QString& name, const QString& locale)
{
    // Compared before any cutting, so the placeholder key is translated rather than shown. Other
    // names keep at most 120 user-perceived characters: one of 130 loses its last 10.
    if (name == unknownChampionKey)
        return AppStringCatalog::localized(QStringLiteral("league.champion.unknown"), locale);
    return prefixOfUserPerceivedCharacters(
        name, limitRowOf(GameDataTextLimits::limits, GameDataTextLimits::Text::championName).bound);
}

} // namespace lumarok
