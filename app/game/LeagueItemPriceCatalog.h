#pragma once

// The application's holder of the current Data Dragon state (game version, item gold,
// item catalog, champion index), with the champion queries, the items a build may
// contain and the icon addresses the screens draw. Lives on the main thread; the load
// runs through the BackgroundRunner and only its result is applied here.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QUrl>

#include "VedaZiv/StaticData/DDragonModels.h"
#include "VedaZiv/Support/Cancellation.h"
#include "app/core/LimitTable.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"
#include "app/core/async/ServiceRetryPause.h"

namespace lumarok {

// The name of a champion the game data does not know. It stays in the data and in what
// goes to the League client (rune page names); screens show shownChampionName.
inline const QString unknownChampionKey = QStringLiteral("Unknown");
// The longest champion name a screen shows, in user-perceived characters; real names
// have a few dozen at most.
inline constexpr std::size_t championNameLimit = 120;
// The longest item name the catalog keeps; real names have a few dozen at most.
inline constexpr std::size_t itemNameLimit = 120;

// The bounds of the game data's texts that the screens show: the champions' names are
// cut where a screen shows them (shownChampionName: a build or a match stores one too),
// the items' names as a snapshot is loaded, before the catalog holds it. Nothing is
// refused.
struct GameDataTextLimits {
    GameDataTextLimits() = delete;

    enum class Text { championName, itemName };
    static constexpr LimitRow<Text> limits[] = {
        {Text::championName, nullptr, championNameLimit},
        {Text::itemName, nullptr, itemNameLimit},
    };
};
// A champion's name as a screen shows it: for unknownChampionKey the catalog's
// "league.champion.unknown" in the locale's language, any other name as it is, cut to
// championNameLimit (a name stored before that bound stays as stored).
QString shownChampionName(const QString& name, const QString& locale);

// The form in which the live gold computations read item prices.
class LeagueItemPriceCatalogProtocol {
public:
    virtual ~LeagueItemPriceCatalogProtocol() = default;
    // The item's total gold from the loaded snapshot (0 for an unlisted id); none while
    // no snapshot is loaded.
    virtual std::optional<std::int64_t> itemGoldTotal(std::int64_t itemId) const = 0;
    // The item's name from the loaded snapshot (cut to itemNameLimit); none without a
    // snapshot or for an unlisted id.
    virtual std::optional<std::string> itemName(std::int64_t itemId) const = 0;
};

class LeagueItemPriceCatalog final : public QObject, public LeagueItemPriceCatalogProtocol {
    Q_OBJECT
    Q_PROPERTY(QString version READ versionText NOTIFY snapshotChanged)
    Q_PROPERTY(bool hasLoadTask READ hasLoadTask NOTIFY loadTaskChanged)
    Q_PROPERTY(int visualContentRevision READ visualContentRevision NOTIFY visualContentRevisionChanged)
    // A load is running (any of several).
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadStateChanged)
    // The last load that ended failed; the next one that succeeds clears it.
    Q_PROPERTY(bool lastLoadFailed READ lastLoadFailed NOTIFY loadStateChanged)

public:
    // Blocking: initialises the static data and returns its snapshot, or throws (for
    // example RiotError itemDataNotLoaded). Runs on the runner's pool, never on the main
    // thread. The application passes the facade's loader.
    using SnapshotLoader = std::function<vedaziv::RiotDataDragonSnapshot(const vedaziv::CancelToken&)>;

    // `scheduler` (none: the application's) times the retry after a failed load; the
    // catalogs on one scheduler share the pause of Data Dragon.
    explicit LeagueItemPriceCatalog(SnapshotLoader loader, BackgroundRunner& runner = BackgroundRunner::shared(),
                                    QObject* parent = nullptr, Scheduler* scheduler = nullptr);
    ~LeagueItemPriceCatalog() override;

    // Loads the snapshot and publishes it when its version differs from the held one
    // (a snapshot of the same version is not replaced). Never fails: a failure is logged
    // and the held snapshot stays. `done` runs on the main thread when the load ended.
    // Several loads may overlap; each compares versions when its result arrives.
    // A failed load without a snapshot is retried by the catalog itself after a pause (30 s,
    // doubling with each failure in a row up to 10 minutes), or at once when another
    // catalog's load from Data Dragon succeeds.
    void load(std::function<void()> done = {});
    // The hub's background load: starts a load unless one is held, and clears the held
    // task when it ends.
    void startLoadTask();

    const std::optional<vedaziv::RiotDataDragonSnapshot>& snapshot() const { return snapshot_; }
    bool hasLoadTask() const { return loadTask_.has_value(); }
    int visualContentRevision() const { return visualContentRevision_; }
    bool isLoading() const { return loadsRunning_ > 0; }
    bool lastLoadFailed() const { return lastLoadFailed_; }

    // Champion queries over the snapshot's champion index.
    std::map<std::int64_t, std::string> championKeysByID() const;
    std::map<std::int64_t, std::string> championNamesByID() const;
    // unknownChampionKey without a snapshot or for an unlisted id.
    Q_INVOKABLE QString championKey(qint64 championId) const;
    // A display name resolves through the alias table of normalised names, a Data Dragon
    // key exactly as written; none for an empty name or without a snapshot.
    std::optional<std::int64_t> championId(const QString& name) const;
    // Empty when there is no address.
    Q_INVOKABLE QUrl championIconURL(qint64 championId) const;
    QUrl resolvedChampionIconURL(std::optional<std::int64_t> championId, const QString& name) const;
    // A static image below the Data Dragon base address, without a version: base +
    // "/cdn/img/" + path (a trailing ".png" is not doubled) + ".png". Empty for an empty
    // path.
    static QUrl cdnImageURL(const QString& path);
    // The items a build may contain: purchasable, on Summoner's Rift, in the store and
    // without an ally or champion requirement, by name (case-insensitive, in the user's
    // locale; equal names keep the order of their ids).
    std::vector<vedaziv::ItemCatalogEntry> purchasableItems() const;

    std::optional<std::int64_t> itemGoldTotal(std::int64_t itemId) const override;
    std::optional<std::string> itemName(std::int64_t itemId) const override;

signals:
    void snapshotChanged();
    void loadTaskChanged();
    void visualContentRevisionChanged();
    void loadStateChanged();

private:
    void apply(vedaziv::RiotDataDragonSnapshot snapshot);
    QString versionText() const;

    void retryAfterPause();
    void loadEnded(bool failed);

    SnapshotLoader loader_;
    BackgroundRunner& runner_;
    Scheduler& scheduler_;
    std::shared_ptr<ServiceRetryPause> pause_;
    // The catalog's own load at the end of a pause, while one is due.
    ScheduledTimer retry_;
    std::optional<vedaziv::RiotDataDragonSnapshot> snapshot_;
    std::optional<TaskHandle> loadTask_;
    int visualContentRevision_ = 0;
    int loadsRunning_ = 0;
    bool lastLoadFailed_ = false;
};

} // namespace lumarok
