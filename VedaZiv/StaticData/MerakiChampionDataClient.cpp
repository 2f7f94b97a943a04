/*
 * Finds the per-rank cooldowns in a champion document's "R" entry, working through three layers: a
 * memory map, a cache file per champion and the download. ultimateCooldowns asks the map first and
 * then fetchDocument, which settles whether the file, a new download or the stale file serves.
 * Both sources pass through decodeDocument, so bytes and cooldowns travel together and unreadable
 * bytes go no further. The write time of the cache file carries the refresh schedule, also across
 * runs.
 */
#include "VedaZiv/StaticData/MerakiChampionDataClient.h"

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "VedaZiv/StaticData/StaticDataSupport.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/HttpOutcome.h"
#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"

namespace vedaziv {
namespace {

auto logger()
{
    return log::logger("VedaZiv", "Meraki");
}

constexpr std::chrono::milliseconds requestTimeout{5000};

// An absent list and an empty one count alike as no cooldowns.
bool hasValues(const std::optional<std::vector<double>>& values)
{
    return values && !values->empty();
}

// Dates the cache file so that it turns stale after `delay`.
void keepFreshFor(const std::filesystem::path& file, std::chrono::seconds delay)
{
    // With a maximum age of 24 hours and a delay of one hour the file is dated 23 hours back, so
    // it passes the age test for one more hour. The error code keeps a failed change from
    // throwing; the file then stays stale and the next fetch tries the download again.
    std::error_code error;
    std::filesystem::last_write_time(
        file, std::filesystem::file_time_type::clock::now() - (staticdata::latestDocumentMaxAge - delay), error);
}

} // namespace

MerakiChampionDataClient::MerakiChampionDataClient(std::filesystem::path cachesFolder,
                                                   std::shared_ptr<const http::Session> session, std::string baseURL)
    : session_(session ? std::move(session) : std::make_shared<const http::Session>())
    , cacheDirectory_(std::move(cachesFolder) / cacheFolderName)
    , baseURL_(std::move(baseURL))
{
    // The paths appended later start with a slash, so "host//" has to become "host" here.
    while (!baseURL_.empty() && baseURL_.back() == '/')
        baseURL_.pop_back();
}

void MerakiChampionDataClient::ensureCacheDirectory() const
{
    std::filesystem::create_directories(cacheDirectory_);
}

// The result comes from the first "R" entry alone, and within it from the first modifier whose
// "values" list is not empty. With lists [] and [120, 100, 80] the second one is taken.
std::optional<std::vector<double>> MerakiChampionDataClient::extractUltimateCooldowns(std::string_view document)
{
    using json::Json;
    // Every level may be absent or null; a present value of the wrong type fails.
    const Json root = json::parse(document);
    json::requireObject(root);
    const auto abilities = json::optional<Json>(root, "abilities");
    if (!abilities)
        return std::nullopt;
    json::requireObject(*abilities);
    const auto ultimate = json::optional<std::vector<Json>>(*abilities, "R");
    // Every entry is decoded, so a malformed later entry fails the document too.
    std::optional<std::vector<double>> result;
    bool first = true;
    for (const auto& ability : ultimate.value_or(std::vector<Json>{})) {
        json::requireObject(ability);
        const auto cooldown = json::optional<Json>(ability, "cooldown");
        std::optional<std::vector<double>> values;
        if (cooldown) {
            json::requireObject(*cooldown);
            const auto modifiers = json::optional<std::vector<Json>>(*cooldown, "modifiers");
            for (const auto& modifier : modifiers.value_or(std::vector<Json>{})) {
                json::requireObject(modifier);
                // The units are decoded only for their type check; a wrong type throws and fails
                // the document.
                json::optional<std::vector<std::string>>(modifier, "units");
                auto modifierValues = json::optional<std::vector<double>>(modifier, "values");
                if (!values && modifierValues && !modifierValues->empty())
                    values = std::move(modifierValues);
            }
        }
        // The first entry decides even when it has no values, so a later entry's cooldowns never
        // stand in for it.
        if (first)
            result = std::move(values);
        first = false;
    }
    return result;
}

std::optional<std::string> MerakiChampionDataClient::download(const std::string& key, const CancelToken& cancel)
{
    // An empty base address is looked up at each download, so a changed setting takes effect
    // without a new client.
    const std::string base = baseURL_.empty() ? StaticDataSettings::merakiBaseURL() : baseURL_;
    const auto address = staticdata::validatedURL(base + "/riot/lol/resources/latest/en-US/champions/" + key + ".json");
    if (!address) {
        logger()->error("Meraki: ungültige URL für {}", key);
        return std::nullopt;
    }
    http::Request request;
    request.url = *address;
    request.timeout = requestTimeout;
    std::optional<http::Response> answer;
    try {
        // A failed request becomes an empty result here, which lets fetchDocument fall back to the
        // cached copy.
        answer = http::sendExpectingHttp(*session_, request, cancel);
    } catch (const std::exception& error) {
        logger()->error("Meraki-Download fehlgeschlagen für {}: {}", key, error.what());
        return std::nullopt;
    }
    if (!answer || !answer->isSuccess()) {
        logger()->debug("Meraki HTTP {} für {}", answer ? answer->statusCode : -1L, key); // -1: not HTTP
        return std::nullopt;
    }
    return std::move(answer->body);
}

std::optional<MerakiChampionDataClient::Document> MerakiChampionDataClient::decodeDocument(std::string bytes)
{
    try {
        // The cooldowns are extracted before the bytes are moved into the document; the other
        // order would parse an emptied string.
        auto cooldowns = extractUltimateCooldowns(bytes);
        return Document{std::move(bytes), std::move(cooldowns)};
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

// Returns a fresh cached copy without any request, otherwise tries the download and falls back to
// the stale copy. The result is empty only when neither source gives a document that decodes.
std::optional<MerakiChampionDataClient::Document> MerakiChampionDataClient::fetchDocument(const std::string& key,
                                                                                          const CancelToken& cancel)
{
    try {
        ensureCacheDirectory();
    } catch (const std::exception&) {
        // Without a cache folder the document is still downloaded.
    }
    const auto file = cacheDirectory_ / files::safeFileName("meraki-" + key + ".json");
    // A cached copy that does not decode counts as none and is replaced by a download.
    std::optional<Document> cached;
    if (auto bytes = files::readFile(file))
        cached = decodeDocument(std::move(*bytes));
    if (cached && !staticdata::isOlderThan(file, staticdata::latestDocumentMaxAge))
        return cached;

    if (auto downloaded = download(key, cancel)) {
        auto fresh = decodeDocument(std::move(*downloaded));
        if (!fresh) {
            logger()->error("Meraki: Dokument für {} nicht lesbar", key);
        } else if (cached && hasValues(cached->cooldowns) && !hasValues(fresh->cooldowns)) {
            // An older list of cooldowns is worth more than a newer document without one. When the
            // cached copy has none either, the new document is accepted.
            logger()->error("Meraki: Dokument für {} ohne Ultimate-Cooldowns, die ältere Kopie bleibt", key);
        } else {
            files::writeFileAtomically(file, fresh->bytes);
            return fresh;
        }
    }
    if (!cached)
        return std::nullopt;
    // The refresh failed: the older copy serves and is asked for again only after a while.
    // A cancelled request says nothing about the service.
    if (!cancel.isCancelled())
        keepFreshFor(file, failedRefreshRetryDelay);
    return cached;
}

// Bypasses the memory map, which holds cooldowns but no bytes, so each call with a usable key
// reads the cache file again.
std::optional<std::string> MerakiChampionDataClient::fetchUltimateCooldowns(std::string_view championKey,
                                                                            const CancelToken& cancel)
{
    const std::string key = text::trimmed(championKey);
    if (key.empty())
        return std::nullopt;
    auto document = fetchDocument(key, cancel);
    if (!document)
        return std::nullopt;
    return std::move(document->bytes);
}

std::optional<std::vector<double>> MerakiChampionDataClient::ultimateCooldowns(std::string_view championKey,
                                                                               const CancelToken& cancel)
{
    const std::string key = text::trimmed(championKey);
    if (key.empty())
        return std::nullopt;
    {
        // This scope ends before the fetch, so a slow download for one champion does not block
        // lookups of others.
        std::lock_guard lock(mutex_);
        if (const auto it = ultimateCooldownsByKey_.find(key); it != ultimateCooldownsByKey_.end())
            return it->second;
    }
    auto document = fetchDocument(key, cancel);
    if (!document)
        return std::nullopt;
    auto& values = document->cooldowns;
    // A miss is not put in the map, so the next call goes through fetchDocument again and can pick
    // up cooldowns from a later document.
    if (!hasValues(values)) {
        logger()->debug("Meraki: keine Ultimate-Cooldowns für {}", key);
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    // The list is copied because it is also returned. When two calls fetched the same key, the
    // later one overwrites the entry.
    ultimateCooldownsByKey_[key] = *values;
    return values;
}

} // namespace vedaziv
