/*
 * Provides the item and champion data of one Data Dragon version, and icons, each read from a disk
 * cache before the network. initialize picks the version, loads both documents and sets the ready
 * flag last; currentSnapshot depends on that flag, while most icon calls need only the version.
 * The mutex guards the version, the flag and the built lookups, and it is released before files or
 * the network are touched. Icons go through loadImage, which adds a memory cache in front of the
 * disk.
 */
#include "VedaZiv/StaticData/RiotAssetManager.h"

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/HttpOutcome.h"

namespace vedaziv {

RiotAssetManager::RiotAssetManager(std::filesystem::path cachesFolder, std::shared_ptr<const http::Session> session,
                                   std::string baseURL, ImageCheck imageCheck)
    : session_(session ? std::move(session) : std::make_shared<const http::Session>())
    , cacheDirectory_(std::move(cachesFolder) / cacheFolderName)
    , baseURL_(std::move(baseURL))
    , imageCheck_(std::move(imageCheck))
{
    // Every address is built by appending a path that starts with a slash, so trailing ones are
    // dropped here.
    while (!baseURL_.empty() && baseURL_.back() == '/')
        baseURL_.pop_back();
}

std::string RiotAssetManager::version() const
{
    std::lock_guard lock(mutex_);
    return currentVersion_;
}

// Hands out a copy made under the lock, so a later load cannot change what the caller holds. It is
// empty until item data has loaded. Values read through separate getters may straddle a load;
// currentSnapshot reads them together.
ItemGoldLookup RiotAssetManager::itemLookup() const
{
    std::lock_guard lock(mutex_);
    return itemGoldLookup_;
}

ItemCatalog RiotAssetManager::itemCatalog() const
{
    std::lock_guard lock(mutex_);
    return itemCatalogStore_;
}

DDragonChampionIndex RiotAssetManager::championIndex() const
{
    std::lock_guard lock(mutex_);
    return championIndexStore_;
}

std::string RiotAssetManager::baseURL() const
{
    return baseURL_.empty() ? StaticDataSettings::dataDragonBaseURL() : baseURL_;
}

std::string RiotAssetManager::checkedURL(std::string text) const
{
    auto address = staticdata::validatedURL(text);
    if (!address)
        throw RiotError::invalidURL(std::move(text));
    return *address;
}

// Keys can contain slashes, as rune keys do, so the name is made file-safe before it is joined to
// the folder.
std::filesystem::path RiotAssetManager::cacheFile(std::string_view name) const
{
    return cacheDirectory_ / files::safeFileName(name);
}

http::Response RiotAssetManager::get(const std::string& address, const CancelToken& cancel) const
{
    http::Request request;
    request.url = address;
    // An answer that is not HTTP fails like a failed status (an empty response has none).
    auto response = http::sendExpectingHttp(*session_, request, cancel).value_or(http::Response{});
    if (!response.isSuccess())
        throw RiotError::assetDownloadFailed(address);
    return response;
}

bool RiotAssetManager::decodesAsImage(std::string_view bytes) const
{
    // Without a check installed, the signature test in loadImage is the only one. A check that
    // throws counts as a rejected image.
    if (!imageCheck_)
        return true;
    try {
        return imageCheck_(bytes);
    } catch (const std::exception&) {
        return false;
    }
}

// Once it has succeeded, further calls return at once and the version stays fixed for this
// object's life. After a failure the flag is still unset, so the next call starts over with the
// version list. The lock is dropped before the loaders run because they take it themselves.
void RiotAssetManager::initialize(const CancelToken& cancel)
{
    {
        std::lock_guard lock(mutex_);
        if (isInitialized_ && !currentVersion_.empty())
            return;
    }
    const auto versions = fetchVersions(cancel);
    if (versions.empty())
        throw RiotError::itemDataNotLoaded();
    // The first entry of the list is the one used; the others are ignored.
    const std::string version = versions.front();
    {
        std::lock_guard lock(mutex_);
        // Set before the documents load, so icon calls already work from here on, even if a loader
        // then throws.
        currentVersion_ = version;
    }
    ensureCacheDirectory();
    loadItemData(version, cancel);
    loadChampionData(version, cancel);
    std::lock_guard lock(mutex_);
    isInitialized_ = true;
}

std::optional<RiotDataDragonSnapshot> RiotAssetManager::currentSnapshot() const
{
    std::lock_guard lock(mutex_);
    if (!isInitialized_ || currentVersion_.empty())
        return std::nullopt;
    // All four parts are copied under one lock, so no load can slip in between them.
    return RiotDataDragonSnapshot{currentVersion_, itemGoldLookup_, itemCatalogStore_, championIndexStore_};
}

void RiotAssetManager::ensureCacheDirectory() const
{
    std::filesystem::create_directories(cacheDirectory_);
}

// The list is never cached, so every initialization that gets this far needs the network. A list
// that does not decode throws json::DecodingError, not a RiotError as the two loaders do.
std::vector<std::string> RiotAssetManager::fetchVersions(const CancelToken& cancel) const
{
    const auto response = get(checkedURL(baseURL() + "/api/versions.json"), cancel);
    return json::decode<std::vector<std::string>>(json::parse(response.body));
}

void RiotAssetManager::loadItemData(const std::string& version, const CancelToken& cancel)
{
    const auto file = cacheFile("item-" + version + ".json");
    // The version is part of the file name, so a cached document needs no age check.
    // buildItemLookup also stores the result when it succeeds, which is why nothing is left to do
    // here.
    if (const auto cached = files::readFile(file); cached && buildItemLookup(*cached))
        return;
    const auto response = get(checkedURL(baseURL() + "/cdn/" + version + "/data/en_US/item.json"), cancel);
    if (!buildItemLookup(response.body))
        throw RiotError::decodingFailed();
    // Written only after the document has decoded, so a broken answer never replaces the cache
    // file.
    files::writeFileAtomically(file, response.body);
}

void RiotAssetManager::loadChampionData(const std::string& version, const CancelToken& cancel)
{
    const auto file = cacheFile("champion-" + version + ".json");
    if (const auto cached = files::readFile(file)) {
        try {
            auto index = DDragonChampionIndex::build(decodeDDragonDocument<DDragonChampionIndexResponse>(*cached));
            // The lock is taken after parsing, so readers wait only for the move.
            std::lock_guard lock(mutex_);
            championIndexStore_ = std::move(index);
            return;
        } catch (const json::DecodingError&) {
            // A corrupt cache file is downloaded again and overwritten.
        }
    }
    const auto response = get(checkedURL(baseURL() + "/cdn/" + version + "/data/en_US/champion.json"), cancel);
    DDragonChampionIndex index;
    try {
        index = DDragonChampionIndex::build(decodeDDragonDocument<DDragonChampionIndexResponse>(response.body));
    } catch (const json::DecodingError&) {
        throw RiotError::decodingFailed();
    }
    {
        // The scope releases the lock before the file is written.
        std::lock_guard lock(mutex_);
        championIndexStore_ = std::move(index);
    }
    files::writeFileAtomically(file, response.body);
}

// Decodes outside the lock and then replaces lookup and catalog together, so both stem from one
// document. On false the previous values stay. The caller must not hold the mutex.
bool RiotAssetManager::buildItemLookup(std::string_view itemDocumentBytes)
{
    auto data = DDragonItemData::build(itemDocumentBytes);
    if (!data)
        return false;
    std::lock_guard lock(mutex_);
    itemGoldLookup_ = std::move(data->lookup);
    itemCatalogStore_ = std::move(data->catalog);
    return true;
}

// Tries memory, then disk, then the address, and fills the faster layers on the way back. The
// cache key alone identifies the image, so it has to differ wherever the address does.
RiotImagePtr RiotAssetManager::loadImage(const std::string& address, const std::string& cacheKey,
                                         const CancelToken& cancel)
{
    if (auto image = memoryCache_.find(cacheKey))
        return *image;
    const auto file = cacheFile(cacheKey);
    if (const auto cached = files::readFile(file)) {
        // A cached file that is no recognized image or fails the check falls through to the
        // download, which overwrites it.
        if (const auto format = staticdata::imageFormat(*cached); format && decodesAsImage(*cached)) {
            auto image = std::make_shared<const RiotImage>(RiotImage{*cached, std::string(*format)});
            memoryCache_.insert(cacheKey, image);
            return image;
        }
    }
    http::Request request;
    request.url = address;
    const auto response = http::sendExpectingHttp(*session_, request, cancel).value_or(http::Response{});
    // A failed status and a body of unknown format both leave this empty and end in the same
    // error.
    const auto format = response.isSuccess() ? staticdata::imageFormat(response.body) : std::nullopt;
    if (!format)
        throw RiotError::assetDownloadFailed(address);
    // A fitting signature may head a body that is cut off or broken.
    if (!decodesAsImage(response.body))
        throw RiotError::assetDownloadFailed(address);
    files::writeFileAtomically(file, response.body);
    auto image = std::make_shared<const RiotImage>(RiotImage{response.body, std::string(*format)});
    memoryCache_.insert(cacheKey, image);
    return image;
}

// Stops icon calls made before initialize has chosen a version; otherwise the address would
// contain an empty path segment.
std::string RiotAssetManager::requireVersion() const
{
    auto current = version();
    if (current.empty())
        throw RiotError::itemDataNotLoaded();
    return current;
}

RiotImagePtr RiotAssetManager::championIcon(std::string_view championKey, const CancelToken& cancel)
{
    const auto v = requireVersion();
    const std::string key(championKey);
    return loadImage(checkedURL(baseURL() + "/cdn/" + v + "/img/champion/" + key + ".png"), "champion-" + v + "-" + key,
                     cancel);
}

RiotImagePtr RiotAssetManager::itemIcon(std::int64_t itemID, const CancelToken& cancel)
{
    const auto v = requireVersion();
    const auto id = std::to_string(itemID);
    // Item 1001 is cached as "item-<version>-1001", so a new version gets its own image. The
    // prefix keeps it apart from a profile icon with the same number.
    return loadImage(checkedURL(baseURL() + "/cdn/" + v + "/img/item/" + id + ".png"), "item-" + v + "-" + id, cancel);
}

// Needs no version, so it works before initialize. The cache key has none either, so a stored rune
// image is reused across versions.
RiotImagePtr RiotAssetManager::runeIcon(std::string_view runePath, const CancelToken& cancel)
{
    std::string path(runePath);
    // With the prefix added, "a/b" and "perk-images/a/b" give the same address and share one cache
    // entry.
    if (!path.starts_with("perk-images/"))
        path = "perk-images/" + path;
    return loadImage(checkedURL(baseURL() + "/cdn/img/" + path + ".png"), "rune-" + path, cancel);
}

RiotImagePtr RiotAssetManager::profileIcon(std::int64_t iconID, const CancelToken& cancel)
{
    const auto v = requireVersion();
    const auto id = std::to_string(iconID);
    return loadImage(checkedURL(baseURL() + "/cdn/" + v + "/img/profileicon/" + id + ".png"), "profile-" + v + "-" + id,
                     cancel);
}

// The key goes into the address unchanged, so it must be the image's file name without ".png".
RiotImagePtr RiotAssetManager::summonerSpellIcon(std::string_view spellKey, const CancelToken& cancel)
{
    const auto v = requireVersion();
    const std::string key(spellKey);
    return loadImage(checkedURL(baseURL() + "/cdn/" + v + "/img/spell/" + key + ".png"), "spell-" + v + "-" + key,
                     cancel);
}

} // namespace vedaziv
