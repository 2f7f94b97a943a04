/*
 * Turns a mirror path into a checked address, fetches the document behind it and keeps JSON in a
 * cache file with an age flag. The header's loading template calls these steps in order: read the
 * cache, download when it is absent or stale, write the result back. A refused or failed download
 * is thrown, but a cache file that does not read or parse counts as absent and a failed cache
 * write comes back as text, so neither ends a load.
 */
#include "app/tft/TftCatalogSupport.h"

#include <filesystem>

#include <QDir>
#include <QStandardPaths>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "VedaZiv/StaticData/StaticDataSupport.h"
#include "VedaZiv/Support/Files.h"

namespace lumarok::tftcatalog {

namespace {

std::string describe(CatalogError::Kind kind, const char* catalog)
{
    // The digit is the kind's position in the enum: parseFailed of "TftChampionIconCatalog" ends
    // in "(TftChampionIconCatalog.CatalogError Fehler 1.)".
    return std::string("Der Vorgang konnte nicht abgeschlossen werden. (") + catalog + ".CatalogError Fehler "
         + (kind == CatalogError::Kind::invalidResponse ? "0" : "1") + ".)";
}

} // namespace

CatalogError::CatalogError(Kind kind, const char* catalog) : std::runtime_error(describe(kind, catalog)), kind_(kind) {}

QString mirrorBaseURL()
{
    return QString::fromStdString(vedaziv::StaticDataSettings::communityDragonBaseURL());
}

QUrl mirrorURL(const QString& path)
{
    const auto text = vedaziv::staticdata::validatedURL((mirrorBaseURL() + path).toStdString());
    if (!text)
        return {};
    QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

bool isGerman(const QLocale& locale)
{
    return locale.language() == QLocale::German;
}

std::string fetchDocument(const vedaziv::http::Session& session, const QUrl& address, const char* catalog,
                          const vedaziv::CancelToken& cancel)
{
    // Stops the empty QUrl that mirrorURL returns for a bad path before a request is built from
    // it.
    if (!address.isValid() || address.isEmpty())
        throw CatalogError(CatalogError::Kind::invalidResponse, catalog);
    vedaziv::http::Request request;
    request.url = address.toString(QUrl::FullyEncoded).toStdString();
    auto response = session.send(request, cancel);
    if (!response.isSuccess())
        throw CatalogError(CatalogError::Kind::invalidResponse, catalog);
    return std::move(response.body);
}

vedaziv::json::Json parseDocument(const std::string& body)
{
    return vedaziv::json::parse(body);
}

std::optional<CachedFile> readCacheFile(const QString& path)
{
    const std::filesystem::path file(path.toStdString());
    const auto bytes = vedaziv::files::readFile(file);
    if (!bytes)
        return std::nullopt;
    try {
        // Age only sets the flag; the payload is returned either way, because loadThroughCache
        // falls back on a stale one when the download fails.
        return CachedFile{vedaziv::json::parse(*bytes),
                          vedaziv::staticdata::isOlderThan(file, vedaziv::staticdata::latestDocumentMaxAge)};
    } catch (const vedaziv::json::DecodingError&) {
        return std::nullopt;
    }
}

std::optional<std::string> writeCacheFile(const QString& path, const vedaziv::json::Json& payload)
{
    const std::filesystem::path file(path.toStdString());
    std::error_code error;
    // The error is not read here: a folder that could not be made shows up as the failed write
    // below.
    std::filesystem::create_directories(file.parent_path(), error);
    if (!vedaziv::files::writeFileAtomically(file, payload.dump()))
        return "Die Datei " + file.filename().string() + " konnte nicht gesichert werden.";
    return std::nullopt;
}

QString defaultCacheFile(const QString& fileName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(fileName);
}

} // namespace lumarok::tftcatalog
