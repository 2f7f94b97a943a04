#pragma once

// The gateway to Data Dragon: finds the current game version, loads the item and
// champion documents of that version (from the disk cache when possible), builds the
// lookups and hands them out as one RiotDataDragonSnapshot. It also loads icon images
// through a bounded memory cache and the disk cache.
//
// Operations are serialised on the instance by a mutex that guards its fields only; it
// is never held while the network or the disk is waited for, so operations interleave
// there (two initialisations at once both download; the later stores win).
//
// Images are returned as their downloaded bytes. Bytes count as an image when they start
// with the signature of PNG, JPEG, GIF or WebP and, when the caller gave an image check,
// that check accepts them: the library decodes no image itself, so the application hands
// in a check that decodes the whole body. Only such bytes are cached, and a cached file
// that fails is downloaded again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/StaticData/DDragonModels.h"
#include "VedaZiv/StaticData/StaticDataSupport.h"
#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"

namespace vedaziv {

struct RiotImage {
    std::string bytes;
    std::string format; // "png", "jpeg", "gif" or "webp"
};
using RiotImagePtr = std::shared_ptr<const RiotImage>;

class RiotAssetManager {
public:
    static constexpr std::size_t memoryCacheCountLimit = 512;
    static constexpr const char* cacheFolderName = "RiotAssets";

    // True when the bytes decode as an image as a whole. Called from any thread.
    using ImageCheck = std::function<bool(std::string_view bytes)>;

    // cachesFolder: the user's caches folder; the files go to its "RiotAssets" folder.
    // A null session gets a session of its own; an empty base address means the
    // Data Dragon setting (StaticDataSettings), read at each request. Without an image
    // check the signature alone decides.
    explicit RiotAssetManager(std::filesystem::path cachesFolder, std::shared_ptr<const http::Session> session = nullptr,
                              std::string baseURL = {}, ImageCheck imageCheck = {});

    std::string version() const;
    ItemGoldLookup itemLookup() const;
    ItemCatalog itemCatalog() const;
    DDragonChampionIndex championIndex() const;

    // Makes the data of the current version available. Blocking; throws RiotError,
    // http::TransportError, json::DecodingError (the version list) or
    // std::filesystem::filesystem_error (the cache folder).
    void initialize(const CancelToken& cancel = {});
    // Present only after a complete initialisation.
    std::optional<RiotDataDragonSnapshot> currentSnapshot() const;

    RiotImagePtr championIcon(std::string_view championKey, const CancelToken& cancel = {});
    RiotImagePtr itemIcon(std::int64_t itemID, const CancelToken& cancel = {});
    RiotImagePtr runeIcon(std::string_view runePath, const CancelToken& cancel = {});
    RiotImagePtr profileIcon(std::int64_t iconID, const CancelToken& cancel = {});
    RiotImagePtr summonerSpellIcon(std::string_view spellKey, const CancelToken& cancel = {});

    // The "RiotAssets" folder, created with its parents when missing.
    void ensureCacheDirectory() const;
    const std::filesystem::path& cacheDirectory() const { return cacheDirectory_; }

    std::vector<std::string> fetchVersions(const CancelToken& cancel = {}) const;
    void loadItemData(const std::string& version, const CancelToken& cancel = {});
    void loadChampionData(const std::string& version, const CancelToken& cancel = {});
    // Replaces the gold lookup and the item catalog when the bytes decode.
    bool buildItemLookup(std::string_view itemDocumentBytes);
    RiotImagePtr loadImage(const std::string& address, const std::string& cacheKey, const CancelToken& cancel = {});

private:
    std::string baseURL() const;
    std::string requireVersion() const;
    std::string checkedURL(std::string text) const;
    std::filesystem::path cacheFile(std::string_view name) const;
    http::Response get(const std::string& address, const CancelToken& cancel) const;
    // The image check's answer; true without a check.
    bool decodesAsImage(std::string_view bytes) const;

    std::shared_ptr<const http::Session> session_;
    std::filesystem::path cacheDirectory_;
    std::string baseURL_;
    ImageCheck imageCheck_;
    staticdata::LruCache<RiotImagePtr> memoryCache_{memoryCacheCountLimit};

    mutable std::mutex mutex_;
    std::string currentVersion_;
    ItemGoldLookup itemGoldLookup_;
    ItemCatalog itemCatalogStore_;
    DDragonChampionIndex championIndexStore_;
    bool isInitialized_ = false;
};

} // namespace vedaziv
