#pragma once

// Shared pieces of the two TFT catalogs: the mirror address, the language choice, the
// download of one document and the cache file with its age rule. Everything here is safe
// to call off the main thread.

#include <optional>
#include <vector>
#include <stdexcept>
#include <string>

#include <QLocale>
#include <QString>
#include <QUrl>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"
#include "VedaZiv/Support/Json.h"

namespace lumarok::tftcatalog {

// A load that got no usable answer (no address, no HTTP answer, a status outside 2xx) or
// a document of the wrong shape. Its text is a generic description.
class CatalogError : public std::runtime_error {
public:
    enum class Kind { invalidResponse, parseFailed };
    CatalogError(Kind kind, const char* catalog);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The mirror base address (the library's community-mirror setting).
QString mirrorBaseURL();

// base + path, when that parses as an absolute address; else an empty QUrl.
QUrl mirrorURL(const QString& path);

// True when the locale's language is German.
bool isGerman(const QLocale& locale);

// GETs the address through the session; a transport error passes through, a status
// outside 2xx throws CatalogError::invalidResponse.
std::string fetchDocument(const vedaziv::http::Session& session, const QUrl& address, const char* catalog,
                          const vedaziv::CancelToken& cancel);

// A parsed JSON document: malformed text throws json::DecodingError.
vedaziv::json::Json parseDocument(const std::string& body);

struct CachedFile {
    vedaziv::json::Json payload;
    bool stale = false; // older than a day: download again, keep as a fallback
};

// The cache file's JSON when it reads and parses; nothing otherwise.
std::optional<CachedFile> readCacheFile(const QString& path);

// Writes the JSON atomically, creating the folder; returns an error text on failure.
std::optional<std::string> writeCacheFile(const QString& path, const vedaziv::json::Json& payload);

// The default cache file: the name in the user's cache folder, or in the temporary
// folder when there is none.
QString defaultCacheFile(const QString& fileName);

// What one catalog load produced, and from where.
template <class Row>
struct LoadOutcome {
    std::vector<Row> rows;
    bool fromCache = false;
    std::optional<std::string> downloadError; // a failed download that a stale cache covered
    std::optional<std::string> cacheWriteError;
};

// The cache when it is fresh; otherwise a download (written back to the cache), with a
// stale cache as the fallback when the download fails. Without any cache a failed
// download throws. fromPayload reads the cache's JSON (nothing when it does not fit),
// parse reads the downloaded document, toPayload makes the cache's JSON.
template <class Row, class FromPayload, class Parse, class ToPayload>
LoadOutcome<Row> loadThroughCache(const vedaziv::http::Session& session, const QString& cacheFile, const QUrl& address,
                                  const char* catalog, const vedaziv::CancelToken& cancel, FromPayload fromPayload,
                                  Parse parse, ToPayload toPayload)
{
    LoadOutcome<Row> outcome;
    std::optional<std::vector<Row>> cachedRows;
    const auto cached = readCacheFile(cacheFile);
    if (cached)
        cachedRows = fromPayload(cached->payload);
    if (cachedRows && !cached->stale) {
        outcome.rows = std::move(*cachedRows);
        outcome.fromCache = true;
        return outcome;
    }
    try {
        outcome.rows = parse(fetchDocument(session, address, catalog, cancel));
    } catch (const std::exception& error) {
        if (!cachedRows)
            throw;
        outcome.downloadError = error.what();
        outcome.rows = std::move(*cachedRows);
        outcome.fromCache = true;
        return outcome;
    }
    outcome.cacheWriteError = writeCacheFile(cacheFile, toPayload(outcome.rows));
    return outcome;
}

} // namespace lumarok::tftcatalog
