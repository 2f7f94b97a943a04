/*
 * Serves the champions of a TFT set from a cache file that is refilled from the mirror. load picks
 * the source: a fresh cache, else a download, else the old cache when the download fails.
 * setEntries builds on it, forces one more download for a set the held copy lacks and remembers
 * sets that stay missing; the lookups by code and by sorted id only reshape its result. The
 * catalog is read from disk on each call, so the table of misses, guarded by its mutex, is the
 * only state that changes in memory.
 */
#include "app/tft/LeagueTftTeamPlannerCatalog.h"

#include <algorithm>

#include "VedaZiv/Support/Log.h"
#include "app/core/AppStringCatalog.h"
#include "app/tft/TftCatalogSupport.h"

namespace lumarok {

namespace json = vedaziv::json;

namespace {

constexpr const char* catalogName = "LeagueTftTeamPlannerCatalog";

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftTeamPlannerCatalog");
}

// A single row with a missing field makes the whole cache count as absent, and load then downloads
// a new one. This is stricter than parseDocument, which skips such rows, because the cache holds
// only rows that toPayload wrote complete.
std::optional<LeagueTftTeamPlannerCatalog::Catalog> fromPayload(const json::Json& payload)
{
    try {
        const auto& sets = json::requireObject(payload).at("sets");
        LeagueTftTeamPlannerCatalog::Catalog catalog;
        for (const auto& [name, rows] : json::requireObject(sets).items()) {
            auto& entries = catalog[name];
            for (const auto& row : json::decode<std::vector<json::Json>>(rows))
                entries.push_back({json::required<std::string>(row, "characterId"),
                                   json::required<std::string>(row, "displayName"),
                                   json::required<std::int64_t>(row, "teamPlannerCode")});
        }
        return catalog;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The member names must stay the same as those fromPayload asks for; otherwise each cache written
// here would be rejected at the next load.
json::Json toPayload(const LeagueTftTeamPlannerCatalog::Catalog& catalog)
{
    json::Json sets = json::Json::object();
    for (const auto& [name, entries] : catalog) {
        json::Json rows = json::Json::array();
        for (const auto& entry : entries)
            rows.push_back({{"characterId", entry.characterId},
                            {"displayName", entry.displayName},
                            {"teamPlannerCode", entry.teamPlannerCode}});
        sets[name] = std::move(rows);
    }
    return {{"sets", std::move(sets)}};
}

} // namespace

QString LeagueTftTeamPlannerCatalog::CatalogError::localizationKey() const
{
    switch (kind_) {
    case Kind::setNotFound: return QStringLiteral("tft.import.error.planner_catalog_set_not_found");
    case Kind::invalidResponse: return QStringLiteral("tft.import.error.planner_catalog_unavailable");
    case Kind::parseFailed: return QStringLiteral("tft.import.error.planner_catalog_unreadable");
    }
    return QStringLiteral("tft.import.error.unexpected");
}

std::vector<AppStringCatalog::FormatArgument> LeagueTftTeamPlannerCatalog::CatalogError::arguments() const
{
    if (kind_ != Kind::setNotFound)
        return {};
    return {QString::fromStdString(setName_)};
}

LeagueTftTeamPlannerCatalog::LeagueTftTeamPlannerCatalog(std::shared_ptr<const vedaziv::http::Session> session,
                                                         QString cacheFile)
    : session_(session ? std::move(session) : std::make_shared<const vedaziv::http::Session>())
    , cacheFile_(cacheFile.isEmpty() ? tftcatalog::defaultCacheFile(QString::fromLatin1(cacheFileName))
                                     : std::move(cacheFile))
{
}

std::optional<LeagueTftTeamPlannerCatalog::Catalog> LeagueTftTeamPlannerCatalog::readCache() const
{
    const auto cached = tftcatalog::readCacheFile(cacheFile_);
    return cached ? fromPayload(cached->payload) : std::nullopt;
}

void LeagueTftTeamPlannerCatalog::writeCache(const Catalog& catalog) const
{
    if (const auto error = tftcatalog::writeCacheFile(cacheFile_, toPayload(catalog)))
        logger()->error("Team-Planner-Katalog-Cache fehlgeschlagen: {}", *error);
}

LeagueTftTeamPlannerCatalog::Catalog LeagueTftTeamPlannerCatalog::parseDocument(const std::string& body)
{
    const json::Json document = tftcatalog::parseDocument(body);
    if (!document.is_object())
        throw CatalogError(CatalogError::Kind::parseFailed);
    Catalog catalog;
    for (const auto& [name, value] : document.items()) {
        // all_of holds for an empty array, so a set given as [] is kept without entries. The same
        // goes for a set whose rows are all skipped below. setEntries then returns an empty list
        // for it, not setNotFound.
        if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const json::Json& e) { return e.is_object(); }))
            continue;
        auto& entries = catalog[name];
        for (const auto& element : value) {
            const auto id = element.find("character_id");
            const auto displayName = element.find("display_name");
            const auto code = element.find("team_planner_code");
            if (id == element.end() || !id->is_string() || displayName == element.end() || !displayName->is_string()
                || code == element.end() || !code->is_number_integer())
                continue;
            entries.push_back({id->get<std::string>(), displayName->get<std::string>(), code->get<std::int64_t>()});
        }
    }
    return catalog;
}

LeagueTftTeamPlannerCatalog::Loaded LeagueTftTeamPlannerCatalog::load(bool forceDownload,
                                                                     const vedaziv::CancelToken& cancel) const
{
    // cachedCatalog can be empty although the file was read, when its payload is unusable. The
    // reverse cannot happen, so cached->stale may be read once cachedCatalog is known to be set.
    const auto cached = tftcatalog::readCacheFile(cacheFile_);
    std::optional<Catalog> cachedCatalog = cached ? fromPayload(cached->payload) : std::nullopt;
    if (cachedCatalog && !cached->stale && !forceDownload)
        return {std::move(*cachedCatalog), false};
    Catalog catalog;
    try {
        const QUrl address = tftcatalog::mirrorURL(QString::fromLatin1(documentPath));
        std::string body;
        // Only the support code's own CatalogError is translated here. Other errors, such as those
        // of the transport, pass unchanged to the outer handler, which decides between the cache
        // and rethrowing.
        try {
            body = tftcatalog::fetchDocument(*session_, address, catalogName, cancel);
        } catch (const tftcatalog::CatalogError&) {
            throw CatalogError(CatalogError::Kind::invalidResponse);
        }
        catalog = parseDocument(body);
    } catch (const std::exception& error) {
        // A cancelled load must end in an error even when a cache exists, or the caller would take
        // the old copy for a finished refresh.
        if (!cachedCatalog || cancel.isCancelled())
            throw;
        logger()->warn("Team-Planner-Katalog nicht aktualisiert, nutze Cache: {}", error.what());
        // The flag is true although the download failed, so that setEntries does not ask the
        // mirror a second time within the same lookup.
        return {std::move(*cachedCatalog), true};
    }
    // This is reached only after a complete download and parse, so a bad document never replaces a
    // usable cache. A failed write is logged and the caller still gets the new catalog.
    writeCache(catalog);
    return {std::move(catalog), true};
}

std::optional<std::filesystem::file_time_type> LeagueTftTeamPlannerCatalog::cacheWriteTime() const
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(std::filesystem::path(cacheFile_.toStdString()), error);
    // A missing file shows up as an error code, not an exception, and gives no time; setEntries
    // then neither trusts nor records a miss.
    return error ? std::nullopt : std::optional<std::filesystem::file_time_type>(time);
}

LeagueTftTeamPlannerCatalog::Catalog LeagueTftTeamPlannerCatalog::loadPlannerSets(const vedaziv::CancelToken& cancel) const
{
    return load(false, cancel).catalog;
}

std::vector<LeagueTftTeamPlannerCatalog::ChampionEntry>
LeagueTftTeamPlannerCatalog::setEntries(const std::string& setName, const vedaziv::CancelToken& cancel) const
{
    Loaded loaded = load(false, cancel);
    auto it = loaded.catalog.find(setName);
    if (it != loaded.catalog.end())
        return std::move(it->second);
    // A set the held copy does not know (a new TFT set): ask the mirror, once while this
    // cache file stands.
    bool knownMiss = false;
    // A miss counts only while the cache file has the write time noted with it. Say TFTSet18 was
    // missed with a file written at 10:00: the next lookup finds 10:00 again and skips the
    // download, but once the file is rewritten at 12:00 the times differ and the mirror may be
    // asked again.
    if (!loaded.askedMirror) {
        const auto written = cacheWriteTime();
        // The lock covers the table alone and is released before load runs, so a slow download
        // does not hold up lookups in other threads.
        const std::lock_guard lock(misses_->mutex);
        const auto miss = misses_->bySet.find(setName);
        knownMiss = written && miss != misses_->bySet.end() && miss->second == *written;
    }
    if (!loaded.askedMirror && !knownMiss) {
        // Assigning a new result destroys the catalog that the iterator pointed into, so the set
        // has to be looked up again.
        loaded = load(true, cancel);
        it = loaded.catalog.find(setName);
        if (it != loaded.catalog.end())
            return std::move(it->second);
    }
    // The time is read anew because the forced download may just have rewritten the file. Noting
    // the earlier time would make the next lookup see a mismatch and download again.
    if (const auto written = cacheWriteTime()) {
        const std::lock_guard lock(misses_->mutex);
        misses_->bySet[setName] = *written;
    }
    throw CatalogError(CatalogError::Kind::setNotFound, setName);
}

std::map<std::int64_t, LeagueTftTeamPlannerCatalog::ChampionEntry>
LeagueTftTeamPlannerCatalog::championsByCode(const std::string& setName, const vedaziv::CancelToken& cancel) const
{
    std::map<std::int64_t, ChampionEntry> byCode;
    for (auto& entry : setEntries(setName, cancel))
        byCode[entry.teamPlannerCode] = std::move(entry);
    return byCode;
}

std::vector<std::string> LeagueTftTeamPlannerCatalog::sortedCharacterIds(const std::string& setName,
                                                                         const vedaziv::CancelToken& cancel) const
{
    std::vector<std::string> ids;
    for (auto& entry : setEntries(setName, cancel))
        ids.push_back(std::move(entry.characterId));
    std::sort(ids.begin(), ids.end()); // UTF-8 byte order is code-point order
    return ids;
}

} // namespace lumarok
