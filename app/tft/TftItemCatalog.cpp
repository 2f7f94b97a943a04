/*
 * Turns the mirror's item document into a list of key, name and icon, and answers lookups by key
 * from that list. A load runs in two halves: the background half reads the cache or downloads,
 * parses, merges and sorts using only copied values, and the second half writes the members and
 * emits the signals. Two built-in tables of components and recipes supply names and keys while no
 * list is held. Recipes come from those tables even when a list is loaded, and only the names in
 * them are taken from the loaded entries. An entry without an icon gets an address derived from
 * its key.
 */
#include "app/tft/TftItemCatalog.h"

#include <algorithm>
#include <map>

#include <QRegularExpression>
#include <QVariantMap>

#include "VedaZiv/Support/Log.h"
#include "app/core/LocaleNameOrder.h"
#include "app/core/Observable.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/tft/TftCatalogSupport.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompLimits.h"

namespace lumarok {

namespace {

using vedaziv::json::Json;
constexpr const char* catalogName = "TftItemCatalog";
// Written into the cache payload and compared on reading; a payload with another number is
// rejected whole, so raise it whenever the shape of the rows changes.
constexpr std::int64_t schemaVersion = 2;

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", catalogName);
}

struct Component {
    const char* key;
    const char* name;
};
// English names, used where no loaded entry has the key. They cover what humanizedName cannot
// derive: "TFT_Item_BFSword" would become "B F Sword" there.
constexpr Component components[] = {
    {"TFT_Item_BFSword", "B.F. Sword"},
    {"TFT_Item_RecurveBow", "Recurve Bow"},
    {"TFT_Item_NeedlesslyLargeRod", "Needlessly Large Rod"},
    {"TFT_Item_TearOfTheGoddess", "Tear of the Goddess"},
    {"TFT_Item_ChainVest", "Chain Vest"},
    {"TFT_Item_NegatronCloak", "Negatron Cloak"},
    {"TFT_Item_GiantsBelt", "Giant's Belt"},
    {"TFT_Item_SparringGloves", "Sparring Gloves"},
    {"TFT_Item_Spatula", "Spatula"},
};

struct Recipe {
    const char* item;
    const char* first;
    const char* second;
};
// The order of the two components is the order in which recipeDescriptionFor shows them. Each
// component key should also stand in `components`, otherwise its built-in name is only the one
// derived from the key.
constexpr Recipe recipes[] = {
    {"TFT_Item_Bloodthirster", "TFT_Item_BFSword", "TFT_Item_NegatronCloak"},
    {"TFT_Item_InfinityEdge", "TFT_Item_BFSword", "TFT_Item_SparringGloves"},
    {"TFT_Item_GuardianAngel", "TFT_Item_BFSword", "TFT_Item_ChainVest"},
    {"TFT_Item_TitansResolve", "TFT_Item_RecurveBow", "TFT_Item_ChainVest"},
    {"TFT_Item_LastWhisper", "TFT_Item_RecurveBow", "TFT_Item_SparringGloves"},
    {"TFT_Item_RapidFireCannon", "TFT_Item_RecurveBow", "TFT_Item_RecurveBow"},
    {"TFT_Item_RabadonsDeathcap", "TFT_Item_NeedlesslyLargeRod", "TFT_Item_NeedlesslyLargeRod"},
    {"TFT_Item_ArchangelsStaff", "TFT_Item_NeedlesslyLargeRod", "TFT_Item_TearOfTheGoddess"},
    {"TFT_Item_BlueBuff", "TFT_Item_TearOfTheGoddess", "TFT_Item_TearOfTheGoddess"},
    {"TFT_Item_WarmogsArmor", "TFT_Item_GiantsBelt", "TFT_Item_GiantsBelt"},
    {"TFT_Item_BrambleVest", "TFT_Item_ChainVest", "TFT_Item_ChainVest"},
    {"TFT_Item_DragonsClaw", "TFT_Item_NegatronCloak", "TFT_Item_NegatronCloak"},
    {"TFT_Item_GargoyleStoneplate", "TFT_Item_ChainVest", "TFT_Item_NegatronCloak"},
    {"TFT_Item_Quicksilver", "TFT_Item_SparringGloves", "TFT_Item_NegatronCloak"},
    {"TFT_Item_JeweledGauntlet", "TFT_Item_NeedlesslyLargeRod", "TFT_Item_SparringGloves"},
    {"TFT_Item_HandOfJustice", "TFT_Item_TearOfTheGoddess", "TFT_Item_SparringGloves"},
    {"TFT_Item_GuinsoosRageblade", "TFT_Item_NeedlesslyLargeRod", "TFT_Item_RecurveBow"},
    {"TFT_Item_Morellonomicon", "TFT_Item_NeedlesslyLargeRod", "TFT_Item_GiantsBelt"},
    {"TFT_Item_SunfireCape", "TFT_Item_ChainVest", "TFT_Item_GiantsBelt"},
};

std::optional<QString> componentName(const QString& key)
{
    for (const auto& component : components)
        if (key == QLatin1String(component.key))
            return QString::fromUtf8(component.name);
    return std::nullopt;
}

// The pointer leads into the constant table and stays valid for the whole run. The comparison is
// exact, including case.
const Recipe* recipeOf(const QString& key)
{
    for (const auto& recipe : recipes)
        if (key == QLatin1String(recipe.item))
            return &recipe;
    return nullptr;
}

// Matches "TFT13_Item_..." but not "TFT_Item_...", since at least one digit is required; callers
// test the plain prefix separately.
const QRegularExpression& numberedItemPrefix()
{
    static const QRegularExpression expression(QStringLiteral("^TFT\\d+_Item_"));
    return expression;
}

struct RawRow {
    QString nameId;
    QString name;
    std::optional<QString> squareIconPath;
};

// parseDocument admits only the plain and the numbered prefix, so 2 stands for a numbered key here
// and the plain key outranks it.
int priority(const QString& nameId)
{
    return nameId.startsWith(QStringLiteral("TFT_Item_")) ? 3 : 2;
}

// Selects the item rows of the document, merges rows of the same name by priority and
// sorts the entries by name in the user's locale, ignoring case.
std::vector<TftItemCatalogEntry> parseDocument(const std::string& body)
{
    const Json root = tftcatalog::parseDocument(body);
    // One element that is not an object fails the whole document, whereas an object lacking a
    // usable nameId or name is merely passed over further down. An empty array passes and gives an
    // empty list.
    if (!root.is_array() || !std::all_of(root.begin(), root.end(), [](const Json& e) { return e.is_object(); }))
        throw tftcatalog::CatalogError(tftcatalog::CatalogError::Kind::parseFailed, catalogName);
    // Keyed by display name, so two items that share a name in this language end up as one entry
    // and the losing key is absent from the catalog.
    std::map<QString, RawRow> byName;
    for (const auto& object : root) {
        if (object.empty())
            continue;
        const auto nameId = object.find("nameId");
        const auto name = object.find("name");
        if (nameId == object.end() || !nameId->is_string() || name == object.end() || !name->is_string())
            continue;
        RawRow row{QString::fromStdString(nameId->get<std::string>()), QString::fromStdString(name->get<std::string>()),
                   std::nullopt};
        // Rows with any other prefix, such as "TFT_Augment_...", are dropped here.
        if (!row.nameId.startsWith(QStringLiteral("TFT_Item_")) && !numberedItemPrefix().match(row.nameId).hasMatch())
            continue;
        if (const auto icon = object.find("squareIconPath"); icon != object.end() && icon->is_string())
            row.squareIconPath = QString::fromStdString(icon->get<std::string>());
        // A later row replaces the stored one only with a strictly higher priority. "TFT5_Item_X"
        // followed by "TFT_Item_X" is replaced (3 > 2), the reverse order keeps the plain key, and
        // of two numbered keys the first in the document stays (2 > 2 is false).
        const auto stored = byName.find(row.name);
        if (stored == byName.end())
            byName.emplace(row.name, std::move(row));
        else if (priority(row.nameId) > priority(stored->second.nameId))
            stored->second = std::move(row);
    }
    std::vector<TftItemCatalogEntry> entries;
    entries.reserve(byName.size());
    for (const auto& [name, row] : byName) {
        // A missing path and a path that yields no address both end as an empty URL, and both then
        // take the fallback derived from the key.
        QUrl icon = row.squareIconPath ? TftChampionIconCatalog::communityDragonAssetURL(*row.squareIconPath) : QUrl();
        if (icon.isEmpty())
            icon = TftItemCatalog::tftItemIconFallbackURL(row.nameId);
        entries.push_back({row.nameId, row.name, icon});
    }
    // `names` runs parallel to `entries`: the indexes that localeNameOrder returns for the names
    // are used to pick the entries. Each entry is moved out, so an index may occur only once.
    std::vector<QString> names;
    names.reserve(entries.size());
    for (const auto& entry : entries)
        names.push_back(entry.name);
    std::vector<TftItemCatalogEntry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : localeNameOrder(names))
        sorted.push_back(std::move(entries[i]));
    return sorted;
}

// Reads back what payloadFromEntries wrote; nothing is returned when the payload cannot serve this
// request. The identifier is checked because both languages share one cache file: a list stored
// for "de_de" must not answer a load of "default". A row without key or name rejects the whole
// payload, while an unusable icon address costs only that icon.
std::optional<std::vector<TftItemCatalogEntry>> entriesFromPayload(const Json& payload, const std::string& identifier)
{
    namespace json = vedaziv::json;
    try {
        if (json::required<std::int64_t>(payload, "schemaVersion") != schemaVersion
            || json::required<std::string>(payload, "localePath") != identifier)
            return std::nullopt;
        std::vector<TftItemCatalogEntry> entries;
        for (const auto& row : json::required<std::vector<Json>>(payload, "entries")) {
            TftItemCatalogEntry entry{QString::fromStdString(json::required<std::string>(row, "key")),
                                      QString::fromStdString(json::required<std::string>(row, "name")), QUrl()};
            if (const auto icon = json::optional<std::string>(row, "iconURL")) {
                // A relative or malformed address is left out, and iconURLFor then falls back to
                // the address derived from the key.
                const QUrl url(QString::fromStdString(*icon), QUrl::StrictMode);
                if (url.isValid() && !url.isRelative())
                    entry.iconURL = url;
            }
            entries.push_back(std::move(entry));
        }
        return entries;
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

// The counterpart of entriesFromPayload: field names and types must be changed in both together,
// along with schemaVersion.
Json payloadFromEntries(const std::vector<TftItemCatalogEntry>& entries, const std::string& identifier)
{
    Json rows = Json::array();
    for (const auto& entry : entries) {
        // nlohmann turns a brace list into an object when each element is a pair that starts with
        // a string; otherwise it would become an array.
        Json row{{"key", entry.key.toStdString()}, {"name", entry.name.toStdString()}};
        // The field is omitted for an empty icon, which the reader takes as no icon. The fully
        // encoded form is what its strict parse accepts.
        if (!entry.iconURL.isEmpty())
            row["iconURL"] = entry.iconURL.toString(QUrl::FullyEncoded).toStdString();
        rows.push_back(std::move(row));
    }
    return Json{{"schemaVersion", schemaVersion}, {"localePath", identifier}, {"entries", rows}};
}

} // namespace

// The runner is kept as a plain pointer and not owned, so it has to outlive the loads started
// through it.
TftItemCatalog::TftItemCatalog(QString cacheFile, std::shared_ptr<const vedaziv::http::Session> session,
                               BackgroundRunner* runner, QObject* parent)
    : QObject(parent)
    , session_(session ? std::move(session) : std::make_shared<const vedaziv::http::Session>())
    , cacheFile_(cacheFile.isEmpty() ? tftcatalog::defaultCacheFile(cacheFileName) : std::move(cacheFile))
    , runner_(runner)
{
}

TftItemCatalog& TftItemCatalog::shared()
{
    // Never deleted, so references to it stay valid until the process ends. A QObject belongs to
    // the thread that creates it, so the first call has to come from the main thread.
    static auto* instance = new TftItemCatalog();
    return *instance;
}

QString TftItemCatalog::localeIdentifier(const QLocale& locale)
{
    // The identifier serves three purposes: a folder in the download address, the mark in the
    // cache payload, and the value load() compares to see whether the language is already held.
    return tftcatalog::isGerman(locale) ? QStringLiteral("de_de") : QStringLiteral("default");
}

void TftItemCatalog::setEntries(std::vector<TftItemCatalogEntry> entries)
{
    assignIfChanged(entries_, std::move(entries), [this] { emit entriesChanged(); });
}

void TftItemCatalog::setIsLoading(bool value)
{
    assignIfChanged(isLoading_, value, [this] { emit isLoadingChanged(); });
}

void TftItemCatalog::setLastError(std::optional<QString> value)
{
    assignIfChanged(lastError_, std::move(value), [this] { emit lastErrorChanged(); });
}

// Takes a plain string, so a stored identifier can be replaced but not cleared. Only a successful
// load calls it.
void TftItemCatalog::setLoadedLocaleIdentifier(const QString& value)
{
    assignIfChanged(loadedLocaleIdentifier_, std::optional<QString>(value),
                    [this] { emit loadedLocaleIdentifierChanged(); });
}

void TftItemCatalog::load(const QLocale& locale, std::function<void()> done)
{
    const QString identifier = localeIdentifier(locale);
    // An empty list does not count as loaded, so the next call tries again. A request for another
    // language during a running load is not queued: its `done` runs at once, and the running load
    // still delivers its own language.
    if ((loadedLocaleIdentifier_ == identifier && !entries_.empty()) || isLoading_) {
        if (done)
            done();
        return;
    }
    setIsLoading(true);
    setLastError(std::nullopt);

    // The order matters: the step stores the results first, so listeners of loadFinished and
    // `done` see them, and isLoading_ is already false by then, so either may start another load.
    auto finish = [this, done](std::function<void()> step) {
        step();
        setIsLoading(false);
        emit loadFinished();
        if (done)
            done();
    };
    // Everything needed is captured by value and `this` is not, so the background half touches no
    // member of the catalog. For "de_de" the path becomes ".../global/de_de/v1/tftitems.json".
    auto work = [session = session_, cacheFile = cacheFile_, i = identifier.toStdString()](const vedaziv::CancelToken& cancel) {
        const QUrl address = tftcatalog::mirrorURL(QStringLiteral("/latest/plugins/rcp-be-lol-game-data/global/")
                                                   + QString::fromStdString(i) + QStringLiteral("/v1/tftitems.json"));
        return tftcatalog::loadThroughCache<TftItemCatalogEntry>(
            *session, cacheFile, address, catalogName, cancel,
            [&](const Json& payload) { return entriesFromPayload(payload, i); }, parseDocument,
            [&](const std::vector<TftItemCatalogEntry>& entries) { return payloadFromEntries(entries, i); });
    };
    // Looked up at each load, so the shared runner is not touched by constructing a catalog.
    BackgroundRunner& runner = runner_ ? *runner_ : BackgroundRunner::shared();
    runner.run(
        this, std::move(work),
        [this, identifier, finish](tftcatalog::LoadOutcome<TftItemCatalogEntry> outcome) {
            finish([&] {
                // A download error can accompany usable rows. It is then only logged, and
                // lastError_ stays empty as load() left it.
                if (outcome.downloadError)
                    logger()->error("TFT-Item-Katalog fehlgeschlagen: {}", *outcome.downloadError);
                // Counted before the rows are moved away in the next statement.
                const auto count = outcome.rows.size();
                setEntries(std::move(outcome.rows));
                // Set after the entries, so a listener to the identifier's change already finds
                // the matching list.
                setLoadedLocaleIdentifier(identifier);
                if (outcome.fromCache) {
                    logger()->info("TFT-Items aus Cache: {}", count);
                    // Leaves only this step; `finish` still resets isLoading_ and runs `done`.
                    return;
                }
                if (outcome.cacheWriteError)
                    logger()->error("TFT-Item-Cache fehlgeschlagen: {}", *outcome.cacheWriteError);
                logger()->info("TFT-Items geladen: {}", count);
            });
        },
        [this, finish](std::exception_ptr failure) {
            // The identifier is left untouched here, so after a first failure the fallback list
            // does not count as loaded and the next load() tries again.
            finish([&] {
                QString description;
                try {
                    // Rethrowing is the way to get at the exception's text from an exception_ptr.
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    description = QString::fromUtf8(error.what());
                }
                setLastError(description);
                logger()->error("TFT-Item-Katalog fehlgeschlagen: {}", description.toStdString());
                // A list already held stays, even one in another language; the built-in one steps
                // in only where there would be nothing.
                if (entries_.empty())
                    setEntries(fallbackEntries());
            });
        });
}

// Returns a copy, so the result remains usable after a later load replaces the list. The search is
// linear.
std::optional<TftItemCatalogEntry> TftItemCatalog::entry(const QString& key) const
{
    if (key.isEmpty())
        return std::nullopt;
    for (const auto& candidate : entries_)
        if (candidate.key == key)
            return candidate;
    return std::nullopt;
}

// The keys keep the order of the entries: by name after a load, by key for the built-in list.
QStringList TftItemCatalog::searchKeys(const QString& query) const
{
    const QString trimmed = query.trimmed();
    QStringList keys;
    for (const auto& candidate : entries_)
        if (trimmed.isEmpty() || candidate.name.contains(trimmed, Qt::CaseInsensitive)
            || candidate.key.contains(trimmed, Qt::CaseInsensitive))
            keys.push_back(candidate.key);
    return keys;
}

QStringList TftItemCatalog::itemKeys() const
{
    if (entries_.empty())
        return builtInKeys();
    QStringList keys;
    for (const auto& candidate : entries_)
        keys.push_back(candidate.key);
    return keys;
}

// Without loaded entries "TFT_Item_InfinityEdge" gives "B.F. Sword + Sparring Gloves". A
// component, or a key the table does not know, gives nothing.
std::optional<QString> TftItemCatalog::recipeDescriptionFor(const QString& key) const
{
    const Recipe* recipe = recipeOf(key);
    if (!recipe)
        return std::nullopt;
    auto nameOf = [this](const QString& component) {
        if (const auto found = entry(component))
            return found->name;
        return componentName(component).value_or(humanizedName(component));
    };
    return nameOf(QLatin1String(recipe->first)) + QStringLiteral(" + ") + nameOf(QLatin1String(recipe->second));
}

QString TftItemCatalog::nameFor(const QString& key) const
{
    if (const auto found = entry(key))
        return boundedTftShownText(found->name);
    // The key is bounded before the name is derived, so humanizedName does not walk an arbitrarily
    // long text, and the result is bounded again because the inserted spaces can make it longer
    // than the key.
    return boundedTftShownText(displayName(boundedTftShownText(key)));
}

QUrl TftItemCatalog::iconURLFor(const QString& key) const
{
    if (const auto found = entry(key); found && !found->iconURL.isEmpty())
        return found->iconURL;
    return tftItemIconFallbackURL(key);
}

QString TftItemCatalog::humanizedName(const QString& key)
{
    // Each removal takes out the text wherever it occurs, not just at the start.
    // "TFT_Item_BlueBuff" becomes "BlueBuff" and then "Blue Buff"; a key that is nothing but a
    // prefix ends as an empty name.
    QString rest = key;
    rest.remove(QStringLiteral("TFT_Item_"));
    rest.remove(QStringLiteral("TFT5_Item_"));
    rest.remove(QStringLiteral("TFT_Augment_"));
    static const QRegularExpression numbered(QStringLiteral("TFT\\d+_Item_"));
    rest.remove(numbered);
    QString result;
    for (const QChar c : rest) {
        // A space goes before each capital except at the start, so neighbouring capitals are split
        // too.
        if (c.isUpper() && !result.isEmpty())
            result += QLatin1Char(' ');
        result += c;
    }
    return result;
}

// Does not look at loaded entries, so the result is the English or key-derived name whatever
// language is held; nameFor prefers the loaded one.
QString TftItemCatalog::displayName(const QString& key)
{
    return componentName(key).value_or(humanizedName(key));
}

QStringList TftItemCatalog::allItemKeys()
{
    return shared().itemKeys();
}

std::optional<QString> TftItemCatalog::recipeDescription(const QString& key)
{
    return shared().recipeDescriptionFor(key);
}

QUrl TftItemCatalog::tftItemIconURL(const QString& key)
{
    return shared().iconURLFor(key);
}

// Only builds an address and does not check that an image exists there. "TFT5_Item_BlueBuff" is
// treated as "TFT_Item_BlueBuff" and leads to ".../hexcore/tft_item_bluebuff.tft_set13.png"; other
// numbered prefixes stay in the file name. An empty key gives an empty URL.
QUrl TftItemCatalog::tftItemIconFallbackURL(const QString& key)
{
    QString normalised = key;
    normalised.replace(QStringLiteral("TFT5_Item_"), QStringLiteral("TFT_Item_"));
    if (normalised.isEmpty())
        return {};
    const QUrl first = tftcatalog::mirrorURL(QStringLiteral("/latest/game/assets/maps/tft/icons/items/hexcore/")
                                             + normalised.toLower() + QStringLiteral(".tft_set13.png"));
    if (!first.isEmpty())
        return first;
    // Reached only when mirrorURL returned an empty address for the first path. This path uses the
    // name without its prefix: "TFT_Item_BlueBuff" gives "bluebuff.png".
    QString rest = key;
    rest.remove(QStringLiteral("TFT_Item_"));
    if (rest.isEmpty())
        return {};
    return tftcatalog::mirrorURL(QStringLiteral("/latest/game/assets/maps/particles/tft/item_icons/standard/")
                                 + rest.toLower() + QStringLiteral(".png"));
}

// "TFT_Augment_Foo" leads to "trait_icon_foo.png". An empty key or a bare prefix gives an empty
// URL rather than the address of a nameless file.
QUrl TftItemCatalog::tftAugmentIconURL(const QString& augmentKey)
{
    QString rest = augmentKey;
    rest.remove(QStringLiteral("TFT_Augment_"));
    rest.remove(QStringLiteral("TFT5_Augment_"));
    if (rest.isEmpty())
        return {};
    return tftcatalog::mirrorURL(QStringLiteral("/latest/game/assets/ux/traiticons/trait_icon_") + rest.toLower()
                                 + QStringLiteral(".png"));
}

const QStringList& TftItemCatalog::builtInKeys()
{
    // Built once on first use. The 9 components and 19 recipe results share no key, so 28 remain;
    // removeDuplicates keeps the list unique should a later table row repeat one.
    static const QStringList keys = [] {
        QStringList all;
        for (const auto& component : components)
            all.push_back(QLatin1String(component.key));
        for (const auto& recipe : recipes)
            all.push_back(QLatin1String(recipe.item));
        all.removeDuplicates();
        std::sort(all.begin(), all.end()); // QString's operator< compares UTF-16 code units
        return all;
    }();
    return keys;
}

// The names are English in every language, and the order is that of the keys, not the locale's
// name order a loaded list has.
std::vector<TftItemCatalogEntry> TftItemCatalog::fallbackEntries()
{
    std::vector<TftItemCatalogEntry> entries;
    for (const auto& key : builtInKeys())
        entries.push_back({key, componentName(key).value_or(humanizedName(key)), tftItemIconFallbackURL(key)});
    return entries;
}

// Builds a fresh list on each read of the `entries` property. The map's key strings are the names
// its readers use, so renaming one breaks them.
QVariantList TftItemCatalog::entryList() const
{
    QVariantList list;
    for (const auto& e : entries_)
        list.push_back(QVariantMap{{QStringLiteral("key"), e.key}, {QStringLiteral("name"), e.name},
                                   {QStringLiteral("iconURL"), e.iconURL}});
    return list;
}

} // namespace lumarok
