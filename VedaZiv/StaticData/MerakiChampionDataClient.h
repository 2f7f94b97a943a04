#pragma once

// Per-rank cooldowns of a champion's ultimate ability, from the champion documents of
// the Meraki champion data service. Each document is kept as "meraki-<key>.json" in the
// "RiotAssets" cache folder and the extracted lists stay in memory for the client's life.
//
// The documents sit under a "latest" address, so a cached copy older than a day is
// downloaded again. A download replaces the cached copy only when it decodes and, where
// the cached copy holds ultimate cooldowns, holds some too. When the refresh fails (no
// answer, an error status or such a document) the cached copy still serves and counts as
// fresh for another hour, so neither each call nor each run asks again. A cached copy
// that does not decode is downloaded again.
//
// Thread-safe; the mutex guards the memory map only and is never held across the network
// or the disk, so concurrent calls for one key may both fetch.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"

namespace vedaziv {

class MerakiChampionDataClient {
public:
    static constexpr const char* cacheFolderName = "RiotAssets";
    // After a failed refresh the cached copy is asked for again only after this.
    static constexpr std::chrono::seconds failedRefreshRetryDelay{60 * 60};

    // cachesFolder: the user's caches folder. A null session gets one of its own; an empty
    // base address means the Meraki setting (StaticDataSettings).
    explicit MerakiChampionDataClient(std::filesystem::path cachesFolder,
                                      std::shared_ptr<const http::Session> session = nullptr, std::string baseURL = {});

    // The ultimate's cooldowns per rank, or nothing. Never throws.
    std::optional<std::vector<double>> ultimateCooldowns(std::string_view championKey, const CancelToken& cancel = {});
    // The champion document's bytes, from the cache or the service, or nothing; the
    // bytes always decode.
    std::optional<std::string> fetchUltimateCooldowns(std::string_view championKey, const CancelToken& cancel = {});
    // Creates the cache folder with its parents; throws the file system's error.
    void ensureCacheDirectory() const;

    const std::filesystem::path& cacheDirectory() const { return cacheDirectory_; }

    // The cooldown values of a champion document: nothing when it holds none; a
    // document that does not decode throws json::DecodingError.
    static std::optional<std::vector<double>> extractUltimateCooldowns(std::string_view document);

private:
    // A champion document that decodes, with its cooldowns.
    struct Document {
        std::string bytes;
        std::optional<std::vector<double>> cooldowns;
    };
    static std::optional<Document> decodeDocument(std::string bytes);
    std::optional<Document> fetchDocument(const std::string& key, const CancelToken& cancel);
    std::optional<std::string> download(const std::string& key, const CancelToken& cancel);

    std::shared_ptr<const http::Session> session_;
    std::filesystem::path cacheDirectory_;
    std::string baseURL_;

    std::mutex mutex_;
    std::map<std::string, std::vector<double>> ultimateCooldownsByKey_;
};

} // namespace vedaziv
