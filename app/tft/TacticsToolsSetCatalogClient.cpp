/*
 * Supplies the unit names and the ordered item list of one set, from a cache file or from the team
 * builder's static script. catalog tries readCache first and returns on a hit; otherwise it
 * downloads the script, cuts out the JSON between two markers, has parseCatalog build the catalog
 * and stores it with writeCache. Cache trouble is not reported to the caller: an unreadable file
 * leads to a download, and a failed write is logged. Download and format failures are thrown.
 */
#include "app/tft/TacticsToolsSetCatalogClient.h"

#include <algorithm>

#include <QDir>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/tft/TftCatalogSupport.h"
#include "app/tft/TftImportSettings.h"

namespace lumarok {

namespace json = vedaziv::json;

namespace {

// The script carries its data as a template literal passed to JSON.parse; the text between these
// two markers is the JSON document.
constexpr std::string_view openingMarker = "JSON.parse(`";
constexpr std::string_view closingMarker = "`)";

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TacticsToolsCatalog");
}

json::Json toPayload(const TacticsToolsSetCatalogClient::Catalog& catalog)
{
    // Starting from an explicit object keeps an empty unit map an object, which readCache
    // requires. The field names here must match the ones it reads.
    json::Json units = json::Json::object();
    for (const auto& [key, unit] : catalog.unitsByKey)
        units[key] = {{"key", unit.key}, {"name", unit.name}};
    return {{"setVersion", catalog.setVersion}, {"unitsByKey", std::move(units)}, {"itemKeysByIndex", catalog.itemKeysByIndex}};
}

} // namespace

QString TacticsToolsSetCatalogClient::CatalogError::localizationKey() const
{
    return kind_ == Kind::invalidResponse ? QStringLiteral("tft.import.error.team_builder_catalog_unavailable")
                                          : QStringLiteral("tft.import.error.team_builder_catalog_unreadable");
}

TacticsToolsSetCatalogClient::TacticsToolsSetCatalogClient(std::shared_ptr<const vedaziv::http::Session> session,
                                                           QString cacheDirectory)
    : session_(session ? std::move(session) : std::make_shared<const vedaziv::http::Session>())
    , cacheDirectory_(cacheDirectory.isEmpty() ? tftcatalog::defaultCacheFile(QStringLiteral("TacticsToolsCatalog"))
                                               : std::move(cacheDirectory))
{
}

QString TacticsToolsSetCatalogClient::cacheFile(const std::string& setSlug) const
{
    // The set version is not part of the name ("s17-data.json"), so readCache has to compare the
    // version stored inside.
    return QDir(cacheDirectory_).filePath(QString::fromStdString(setSlug) + QStringLiteral("-data.json"));
}

std::optional<TacticsToolsSetCatalogClient::Catalog> TacticsToolsSetCatalogClient::readCache(const QString& file,
                                                                                           const std::string& setVersion)
{
    const auto cached = tftcatalog::readCacheFile(file);
    if (!cached)
        return std::nullopt;
    try {
        const auto& payload = json::requireObject(cached->payload);
        Catalog catalog;
        catalog.setVersion = json::required<std::string>(payload, "setVersion");
        // A file written for another version counts as a miss, and the download that follows
        // replaces it.
        if (catalog.setVersion != setVersion)
            return std::nullopt;
        for (const auto& [key, unit] : json::requireObject(payload.at("unitsByKey")).items())
            catalog.unitsByKey[key] = {json::required<std::string>(unit, "key"), json::required<std::string>(unit, "name")};
        catalog.itemKeysByIndex = json::required<std::vector<std::string>>(payload, "itemKeysByIndex");
        return catalog;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TacticsToolsSetCatalogClient::Catalog TacticsToolsSetCatalogClient::parseCatalog(const std::string& jsonText,
                                                                               const std::string& setVersion)
{
    const json::Json document = json::parse(jsonText);
    if (!document.is_object())
        throw CatalogError(CatalogError::Kind::parseFailed);
    const auto units = document.find("units");
    const auto items = document.find("items");
    // Both sections are required, but a single malformed entry inside them is skipped below.
    if (units == document.end() || !units->is_object() || items == document.end() || !items->is_object())
        throw CatalogError(CatalogError::Kind::parseFailed);
    Catalog catalog;
    catalog.setVersion = setVersion;
    for (const auto& [key, value] : units->items()) {
        if (!value.is_object())
            continue;
        const auto name = value.find("name");
        if (name != value.end() && name->is_string())
            catalog.unitsByKey[key] = {key, name->get<std::string>()};
    }
    std::vector<std::pair<std::int64_t, std::string>> numbered;
    for (const auto& [key, value] : items->items()) {
        if (!value.is_object())
            continue;
        const auto id = value.find("id");
        if (id != value.end() && id->is_number_integer())
            numbered.emplace_back(id->get<std::int64_t>(), key);
    }
    // Board codes address items by rank in this order, not by id: ids 9, 2 and 5 become 2, 5, 9,
    // and item value 1 means the one with id 2. Leaving out or adding an item therefore shifts the
    // ones after it. The stable sort keeps equal ids in the order they were read.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [id, key] : numbered)
        catalog.itemKeysByIndex.push_back(std::move(key));
    return catalog;
}

void TacticsToolsSetCatalogClient::writeCache(const Catalog& catalog, const QString& file) const
{
    if (const auto error = tftcatalog::writeCacheFile(file, toPayload(catalog)))
        logger()->error("Katalog-Cache schreiben fehlgeschlagen: {}", *error);
}

TacticsToolsSetCatalogClient::Catalog TacticsToolsSetCatalogClient::catalog(const std::string& setSlug,
                                                                          const std::string& setVersion,
                                                                          const vedaziv::CancelToken& cancel) const
{
    const QString file = cacheFile(setSlug);
    if (auto cached = readCache(file, setVersion))
        return std::move(*cached);

    vedaziv::http::Request request;
    request.url = TftImportSettings::tacticsToolsStaticBaseURL() + "/static/" + setSlug + "/data.js";
    request.timeout = timeout;
    const auto response = session_->send(request, cancel);
    if (!response.isSuccess())
        throw CatalogError(CatalogError::Kind::invalidResponse);
    const std::string& body = response.body;
    if (!vedaziv::text::isValidUTF8(body))
        throw CatalogError(CatalogError::Kind::parseFailed);
    const auto open = body.find(openingMarker);
    // The search starts behind the opening marker, so an earlier "`)" in the script cannot match.
    // A missing opening marker passes npos on, and the one test below covers both cases.
    const auto close = open == std::string::npos ? open : body.find(closingMarker, open + openingMarker.size());
    if (close == std::string::npos) {
        logger()->error("TacticsTools Katalog parse fehlgeschlagen: {}", setSlug);
        throw CatalogError(CatalogError::Kind::parseFailed);
    }
    const std::size_t start = open + openingMarker.size();
    Catalog parsed = parseCatalog(body.substr(start, close - start), setVersion);
    // Written after parsing has succeeded, so a response that cannot be read does not overwrite
    // the cache file.
    writeCache(parsed, file);
    return parsed;
}

} // namespace lumarok
