#pragma once

// The champions the League client's TFT team planner offers per set ("TFTSet17"): the
// character id, the display name and the team-planner code, from the community mirror's
// "tftchampions-teamplanner.json", kept in "LeagueTftTeamPlannerCatalog.json".
//
// Blocking; every call reads the cache file anew, so run it off the main thread (the
// bridge runs it on the BackgroundRunner). Like the other TFT catalogs: a cache younger
// than a day is used as it stands; an older one is downloaded again and still serves when
// that download fails. A set the cache does not hold triggers one download before
// setNotFound, so a new TFT set is found on the day it appears; the miss is then
// remembered (by every copy of the catalog) while the cache file stays as it was, so
// further lookups of that set ask the mirror again only once the cache is a day old or
// a download has rewritten it. Safe to call from several threads at once.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"
#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

class LeagueTftTeamPlannerCatalog {
public:
    static constexpr const char* cacheFileName = "LeagueTftTeamPlannerCatalog.json";
    static constexpr const char* documentPath =
        "/latest/plugins/rcp-be-lol-game-data/global/default/v1/tftchampions-teamplanner.json";

    struct ChampionEntry {
        std::string characterId;
        std::string displayName;
        std::int64_t teamPlannerCode = 0;
        friend bool operator==(const ChampionEntry&, const ChampionEntry&) = default;
    };
    // Set name -> the set's champions in document order.
    using Catalog = std::map<std::string, std::vector<ChampionEntry>>;

    class CatalogError final : public LumarokLocalizedError {
    public:
        enum class Kind { setNotFound, invalidResponse, parseFailed };
        explicit CatalogError(Kind kind, std::string setName = {}) : kind_(kind), setName_(std::move(setName)) {}
        Kind kind() const { return kind_; }
        const std::string& setName() const { return setName_; }
        QString localizationKey() const override;
        // setNotFound names the set.
        std::vector<AppStringCatalog::FormatArgument> arguments() const override;

    private:
        Kind kind_;
        std::string setName_;
    };

    // A null session gets one of its own; an empty cache file is "LeagueTftTeamPlannerCatalog.json"
    // in the user's cache folder (the temporary folder when there is none).
    explicit LeagueTftTeamPlannerCatalog(std::shared_ptr<const vedaziv::http::Session> session = nullptr,
                                         QString cacheFile = {});

    // The whole catalog. Without a usable cache: the download's transport error, its
    // JSON error, invalidResponse (no address, status outside 2xx) or parseFailed.
    Catalog loadPlannerSets(const vedaziv::CancelToken& cancel = {}) const;
    // One set's champions by code (a later entry with the same code wins); setNotFound.
    std::map<std::int64_t, ChampionEntry> championsByCode(const std::string& setName,
                                                          const vedaziv::CancelToken& cancel = {}) const;
    // One set's character ids sorted by code point, duplicates kept; setNotFound.
    std::vector<std::string> sortedCharacterIds(const std::string& setName, const vedaziv::CancelToken& cancel = {}) const;

    // The cache as it stands (any age): nothing when missing or when any row lacks a field.
    std::optional<Catalog> readCache() const;
    void writeCache(const Catalog& catalog) const;
    // The mirror's document: members that are no array of objects are left out, entries
    // missing a field are skipped. Throws json::DecodingError, parseFailed.
    static Catalog parseDocument(const std::string& body);

    const QString& cacheFile() const { return cacheFile_; }

private:
    struct Loaded {
        Catalog catalog;
        bool askedMirror = false; // a download was tried, whatever came of it
    };
    // Sets found missing, each with the cache file's time of writing when it was missed.
    struct Misses {
        std::mutex mutex;
        std::map<std::string, std::filesystem::file_time_type> bySet;
    };

    Loaded load(bool forceDownload, const vedaziv::CancelToken& cancel) const;
    std::vector<ChampionEntry> setEntries(const std::string& setName, const vedaziv::CancelToken& cancel) const;
    std::optional<std::filesystem::file_time_type> cacheWriteTime() const;

    std::shared_ptr<const vedaziv::http::Session> session_;
    QString cacheFile_;
    std::shared_ptr<Misses> misses_ = std::make_shared<Misses>();
};

} // namespace lumarok
