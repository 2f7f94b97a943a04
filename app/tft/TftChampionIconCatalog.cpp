/*
 * Maps champion keys to icon addresses and display names for one language at a time. A load runs
 * in the background on copies of the members, takes rows from a fresh cache or from the mirror's
 * document, and hands them back to the main thread, where they replace both maps together. Lookups
 * work before, during and after a load: a key that is not in the map gets an address built from
 * its own text. The loading flag lets one load run at a time, and a failed load leaves the maps as
 * they were.
 */
#include "app/tft/TftChampionIconCatalog.h"

#include <set>

#include "VedaZiv/Support/Log.h"
#include "app/core/Observable.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/tft/TftCatalogSupport.h"

namespace lumarok {

namespace {

using vedaziv::json::Json;
using Row = TftChampionIconCatalog::Row;
constexpr const char* catalogName = "TftChampionIconCatalog";
// Written into each cache payload and compared on reading. Raise it when the payload's fields
// change, so that older files count as absent and are downloaded again.
constexpr std::int64_t schemaVersion = 1;

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", catalogName);
}

// The rows of a cache payload of the locale path; nothing when the payload does not fit.
std::optional<std::vector<Row>> rowsFromPayload(const Json& payload, const std::string& path)
{
    namespace json = vedaziv::json;
    try {
        // Both languages share one cache file, so the locale is checked as well: after a switch
        // from German to English the "de_de" file does not fit, and the next successful download
        // overwrites it.
        if (json::required<std::int64_t>(payload, "schemaVersion") != schemaVersion
            || json::required<std::string>(payload, "localePath") != path)
            return std::nullopt;
        std::vector<Row> rows;
        for (const auto& row : json::required<std::vector<Json>>(payload, "icons"))
            rows.push_back({QString::fromStdString(json::required<std::string>(row, "key")),
                            QString::fromStdString(json::required<std::string>(row, "name")),
                            QString::fromStdString(json::required<std::string>(row, "iconURL"))});
        return rows;
    } catch (const json::DecodingError&) {
        // One row without a string key, name or address discards the whole payload; a partly read
        // catalog is not served.
        return std::nullopt;
    }
}

Json payloadFromRows(const std::vector<Row>& rows, const std::string& path)
{
    Json icons = Json::array();
    for (const auto& row : rows)
        icons.push_back({{"key", row.key.toStdString()}, {"name", row.name.toStdString()},
                         {"iconURL", row.iconURL.toStdString()}});
    return Json{{"schemaVersion", schemaVersion}, {"localePath", path}, {"icons", icons}};
}

// Flattens the champions of all sets into one list of rows. A document without a "sets" object is
// an error and may bring back the stale cache, while a set or champion of the wrong shape is
// merely skipped.
std::vector<Row> parseDocument(const std::string& body)
{
    const Json root = tftcatalog::parseDocument(body);
    if (!root.is_object() || !root.contains("sets") || !root["sets"].is_object())
        throw tftcatalog::CatalogError(tftcatalog::CatalogError::Kind::parseFailed, catalogName);
    std::vector<Row> rows;
    std::set<std::string> seen;
    for (const auto& [setName, set] : root["sets"].items()) {
        if (!set.is_object() || !set.contains("champions") || !set["champions"].is_array())
            continue;
        const auto& champions = set["champions"];
        // One entry that is not an object drops its whole set, whereas an object with missing
        // fields drops only itself further down.
        if (!std::all_of(champions.begin(), champions.end(), [](const Json& c) { return c.is_object(); }))
            continue;
        for (const auto& champion : champions) {
            if (champion.empty())
                continue;
            const auto apiName = champion.find("apiName");
            if (apiName == champion.end() || !apiName->is_string() || apiName->get_ref<const std::string&>().empty())
                continue;
            const std::string key = apiName->get<std::string>();
            // The first entry with a key decides. The key is marked before its icon is looked at,
            // so a later entry with the same key is passed over even when this one yields no row.
            if (!seen.insert(key).second)
                continue;
            const auto squareIcon = champion.find("squareIcon");
            if (squareIcon == champion.end() || !squareIcon->is_string())
                continue;
            const QUrl icon = TftChampionIconCatalog::communityDragonAssetURL(
                QString::fromStdString(squareIcon->get<std::string>()));
            if (icon.isEmpty())
                continue;
            const auto name = champion.find("name");
            // A champion without a text name shows its key instead, so each row has something to
            // display.
            const std::string displayName = name != champion.end() && name->is_string() ? name->get<std::string>() : key;
            rows.push_back({QString::fromStdString(key), QString::fromStdString(displayName),
                            icon.toString(QUrl::FullyEncoded)});
        }
    }
    return rows;
}

} // namespace

TftChampionIconCatalog::TftChampionIconCatalog(QString cacheFile, std::shared_ptr<const vedaziv::http::Session> session,
                                               BackgroundRunner* runner, QObject* parent)
    : QObject(parent)
    , session_(session ? std::move(session) : std::make_shared<const vedaziv::http::Session>())
    , cacheFile_(cacheFile.isEmpty() ? tftcatalog::defaultCacheFile(cacheFileName) : std::move(cacheFile))
    , runner_(runner)
{
}

TftChampionIconCatalog& TftChampionIconCatalog::shared()
{
    // Created at the first call and not deleted, so no destructor of this QObject runs during
    // static destruction at exit.
    static auto* instance = new TftChampionIconCatalog();
    return *instance;
}

QString TftChampionIconCatalog::localePath(const QLocale& locale)
{
    return tftcatalog::isGerman(locale) ? QStringLiteral("de_de") : QStringLiteral("en_us");
}

// Cuts the client's asset prefix or a single leading slash, lowers the rest and swaps the texture
// ending. "/lol-game-data/assets/ASSETS/Characters/A/HUD/B.TEX" becomes
// "/latest/game/assets/characters/a/hud/b.png" below the mirror's base. Lowering comes before the
// replacement so that ".TEX" is found too.
QUrl TftChampionIconCatalog::communityDragonAssetURL(const QString& path)
{
    QString text = path.trimmed();
    if (text.isEmpty())
        return {};
    static const QString marker = QStringLiteral("/lol-game-data/assets/");
    const auto found = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (found >= 0)
        text = text.mid(found + marker.size());
    else if (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    text = text.toLower().replace(QStringLiteral(".tex"), QStringLiteral(".png"));
    if (text.isEmpty())
        return {};
    return tftcatalog::mirrorURL(QStringLiteral("/latest/game/") + text);
}

// The map lookup respects case, but the built address does not: an unknown "TFT17_Abc" gives
// ".../characters/tft17_abc/hud/tft17_abc_square.tft_set17.png". That address is only composed,
// not requested, so a result here does not prove that the picture exists.
QUrl TftChampionIconCatalog::iconURL(const QString& championKey) const
{
    if (championKey.isEmpty())
        return {};
    if (const auto it = iconURLsByKey_.constFind(championKey); it != iconURLsByKey_.constEnd())
        return *it;
    const QString lowered = championKey.toLower();
    if (!lowered.startsWith(QStringLiteral("tft")))
        return {};
    return tftcatalog::mirrorURL(QStringLiteral("/latest/game/assets/characters/") + lowered + QStringLiteral("/hud/")
                                 + lowered + QStringLiteral("_square.tft_set17.png"));
}

QUrl TftChampionIconCatalog::tftChampionIconURL(const QString& championKey)
{
    return shared().iconURL(championKey);
}

void TftChampionIconCatalog::setIsLoading(bool value)
{
    assignIfChanged(isLoading_, value, [this] { emit isLoadingChanged(); });
}

// Builds both maps completely before assigning them, so keys missing from the new rows disappear.
// The locale is assigned last: whoever reacts to its signal already finds the icons and names that
// belong to it.
void TftChampionIconCatalog::apply(const std::vector<Row>& rows, const QString& path)
{
    QMap<QString, QUrl> icons;
    QMap<QString, QString> names;
    for (const auto& row : rows) {
        const QUrl url(row.iconURL, QUrl::StrictMode);
        // A row whose address is broken or relative, as a cache file may hold, loses only its
        // icon; its name is kept.
        if (url.isValid() && !url.isRelative())
            icons.insert(row.key, url);
        names.insert(row.key, row.name);
    }
    assignIfChanged(iconURLsByKey_, icons, [this] { emit iconURLsByKeyChanged(); });
    assignIfChanged(displayNamesByKey_, names, [this] { emit displayNamesByKeyChanged(); });
    assignIfChanged(loadedLocalePath_, std::optional<QString>(path), [this] { emit loadedLocalePathChanged(); });
}

void TftChampionIconCatalog::load(const QLocale& locale, std::function<void()> done)
{
    const QString path = localePath(locale);
    // A locale that yielded no icons does not count as loaded and is tried again. While a load
    // runs, a request for another locale is dropped too, not queued, and its callback runs before
    // any new data is there.
    if ((loadedLocalePath_ == path && !iconURLsByKey_.isEmpty()) || isLoading_) {
        if (done)
            done();
        return;
    }
    setIsLoading(true);

    // Shared end of success and failure. The step applies the data first, so listeners of the
    // loading flag and of loadFinished see the final maps, and the caller's callback comes last.
    auto finish = [this, done](std::function<void()> step) {
        step();
        setIsLoading(false);
        emit loadFinished();
        if (done)
            done();
    };
    // Runs off the main thread and therefore captures copies of the session, file name and locale
    // rather than this object. The inner lambdas may refer to them because loadThroughCache
    // finishes before this one returns.
    auto work = [session = session_, cacheFile = cacheFile_, p = path.toStdString()](const vedaziv::CancelToken& cancel) {
        const QUrl address = tftcatalog::mirrorURL(QStringLiteral("/latest/cdragon/tft/") + QString::fromStdString(p)
                                                   + QStringLiteral(".json"));
        return tftcatalog::loadThroughCache<Row>(
            *session, cacheFile, address, catalogName, cancel, [&](const Json& payload) { return rowsFromPayload(payload, p); },
            parseDocument, [&](const std::vector<Row>& rows) { return payloadFromRows(rows, p); });
    };
    BackgroundRunner& runner = runner_ ? *runner_ : BackgroundRunner::shared();
    runner.run(
        this, std::move(work),
        [this, path, finish](tftcatalog::LoadOutcome<Row> outcome) {
            finish([&] {
                if (outcome.downloadError)
                    logger()->error("TFT-Champion-Katalog fehlgeschlagen: {}", *outcome.downloadError);
                // Rows from a stale cache are applied like fresh ones, and the locale then counts
                // as loaded, so the next call for it does not retry the download if there were
                // icons.
                apply(outcome.rows, path);
                if (outcome.fromCache) {
                    logger()->info("TFT-Champion-Icons aus Cache: {}", outcome.rows.size());
                    return;
                }
                if (outcome.cacheWriteError)
                    logger()->error("TFT-Champion-Cache fehlgeschlagen: {}", *outcome.cacheWriteError);
                logger()->info("TFT-Champion-Icons geladen: {}", outcome.rows.size());
            });
        },
        [finish](std::exception_ptr failure) {
            // Reached when neither download nor cache gave rows. Maps and loaded locale stay
            // untouched, so a later call for the locale that failed starts again.
            finish([&] {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    logger()->error("TFT-Champion-Katalog fehlgeschlagen: {}", error.what());
                }
            });
        });
}

QVariantMap TftChampionIconCatalog::iconURLMap() const
{
    QVariantMap map;
    for (auto it = iconURLsByKey_.constBegin(); it != iconURLsByKey_.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantMap TftChampionIconCatalog::displayNameMap() const
{
    QVariantMap map;
    for (auto it = displayNamesByKey_.constBegin(); it != displayNamesByKey_.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace lumarok
