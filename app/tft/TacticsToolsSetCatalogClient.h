#pragma once

// The web team builder's tables of one TFT set: unit names by unit key and the item keys
// in the order of the items' numbers, cut out of its "/static/<set folder>/data.js" and
// kept as "<set folder>-data.json" in the "TacticsToolsCatalog" cache folder. A cache of
// the requested set version is used however old it is; another version, or a file that
// does not read, is downloaded again.
//
// Blocking: run it off the main thread. Every call reads the cache file anew.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"
#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

class TacticsToolsSetCatalogClient {
public:
    static constexpr std::chrono::milliseconds timeout{15'000};

    struct UnitEntry {
        std::string key;
        std::string name;
        friend bool operator==(const UnitEntry&, const UnitEntry&) = default;
    };
    struct Catalog {
        std::string setVersion;
        std::map<std::string, UnitEntry> unitsByKey;
        std::vector<std::string> itemKeysByIndex; // a board's item value i is element i - 1
        friend bool operator==(const Catalog&, const Catalog&) = default;
    };

    class CatalogError final : public LumarokLocalizedError {
    public:
        enum class Kind { invalidResponse, parseFailed };
        explicit CatalogError(Kind kind) : kind_(kind) {}
        Kind kind() const { return kind_; }
        QString localizationKey() const override;
        friend bool operator==(const CatalogError& a, const CatalogError& b) { return a.kind_ == b.kind_; }

    private:
        Kind kind_;
    };

    // A null session gets one of its own; an empty folder is "TacticsToolsCatalog" in the
    // user's cache folder (the temporary folder when there is none). The folder is made
    // when a cache file is written.
    explicit TacticsToolsSetCatalogClient(std::shared_ptr<const vedaziv::http::Session> session = nullptr,
                                          QString cacheDirectory = {});

    // The set's catalog: from the cache, else downloaded (15 s) and cached. Throws the
    // transport's error, invalidResponse (status outside 2xx), parseFailed (no UTF-8, no
    // markers, wrong shape) and the JSON reader's error.
    Catalog catalog(const std::string& setSlug, const std::string& setVersion,
                    const vedaziv::CancelToken& cancel = {}) const;

    static std::optional<Catalog> readCache(const QString& file, const std::string& setVersion);
    static Catalog parseCatalog(const std::string& jsonText, const std::string& setVersion);
    // Logs a failure; never throws.
    void writeCache(const Catalog& catalog, const QString& file) const;

    const QString& cacheDirectory() const { return cacheDirectory_; }
    QString cacheFile(const std::string& setSlug) const;

private:
    std::shared_ptr<const vedaziv::http::Session> session_;
    QString cacheDirectory_;
};

} // namespace lumarok
