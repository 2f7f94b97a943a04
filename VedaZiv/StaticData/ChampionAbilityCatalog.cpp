/*
 * Fills two in-memory cooldown tables from the network and answers lookups from them. Summoner
 * spells arrive as one document that replaces its table as a whole, whereas ultimates are
 * requested champion by champion and stored one at a time. Requests and decoding happen before the
 * mutex is taken, so readers wait only for a short table update. Until a load has succeeded, the
 * lookups return nothing.
 */
#include "VedaZiv/StaticData/ChampionAbilityCatalog.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "VedaZiv/StaticData/DDragonModels.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "VedaZiv/StaticData/StaticDataSupport.h"
#include "VedaZiv/Support/HttpOutcome.h"
#include "VedaZiv/Support/Log.h"

namespace vedaziv {
namespace {

auto logger()
{
    return log::logger("VedaZiv", "AbilityCatalog");
}

} // namespace

// A null session is replaced by a default one. The Meraki client has no such fallback and must not
// be null, since the ultimate loaders dereference it.
ChampionAbilityCatalog::ChampionAbilityCatalog(std::shared_ptr<MerakiChampionDataClient> merakiClient,
                                               std::shared_ptr<const http::Session> session,
                                               std::string dataDragonBaseURL)
    : merakiClient_(std::move(merakiClient))
    , session_(session ? std::move(session) : std::make_shared<const http::Session>())
    , baseURL_(std::move(dataDragonBaseURL))
{
    // The document path starts with its own "/", so trailing slashes are cut: "base//" becomes
    // "base". Text made only of slashes ends up empty and therefore selects the setting.
    while (!baseURL_.empty() && baseURL_.back() == '/')
        baseURL_.pop_back();
}

void ChampionAbilityCatalog::loadSummonerSpellCooldowns(const std::string& version, const CancelToken& cancel)
{
    if (version.empty())
        return;
    // The setting is read on each load, not stored at construction, so a later load asks for it
    // afresh.
    const std::string base = baseURL_.empty() ? StaticDataSettings::dataDragonBaseURL() : baseURL_;
    const auto address = staticdata::validatedURL(base + "/cdn/" + version + "/data/en_US/summoner.json");
    if (!address)
        return;
    http::Request request;
    request.url = *address;
    request.timeout = std::chrono::milliseconds(5000);
    std::optional<http::Response> answer;
    try {
        answer = http::sendExpectingHttp(*session_, request, cancel);
    } catch (const std::exception& error) {
        logger()->error("summoner.json laden fehlgeschlagen: {}", error.what());
        return;
    }
    if (!answer || !answer->isSuccess()) {
        logger()->debug("summoner.json HTTP {}", answer ? answer->statusCode : -1L); // -1: not HTTP
        return;
    }
    const http::Response& response = *answer;
    // Collected in a local table first, so a document that fails to decode leaves the current
    // table untouched.
    std::map<std::int64_t, double> table;
    try {
        const auto document = decodeDDragonDocument<DDragonSummonerSpellResponse>(response.body);
        for (const auto& [name, spell] : document.data) {
            // The table is keyed by the number in the spell's key, not by the member name. A spell
            // with key "4" and cooldowns starting with 300 is stored as 4 to 300; one without a
            // numeric key or a cooldown is skipped.
            const auto id = json::parseDecimal(spell.key);
            if (!id || !spell.cooldown || spell.cooldown->empty())
                continue;
            table[*id] = spell.cooldown->front();
        }
    } catch (const json::DecodingError& error) {
        logger()->error("summoner.json laden fehlgeschlagen: {}", error.what());
        return;
    }
    std::lock_guard lock(mutex_);
    summonerSpellCooldownById_ = std::move(table);
}

void ChampionAbilityCatalog::store(std::int64_t championID, std::optional<std::vector<double>> cooldowns)
{
    // A missing or empty answer keeps whatever an earlier load stored for this champion.
    if (!cooldowns || cooldowns->empty())
        return;
    std::lock_guard lock(mutex_);
    ultimateCooldownsByChampionId_[championID] = std::move(*cooldowns);
}

void ChampionAbilityCatalog::preloadUltimateCooldowns(const std::map<std::int64_t, std::string>& championKeysByID,
                                                      const CancelToken& cancel)
{
    if (championKeysByID.empty())
        return;
    // A vector copy gives the workers access by index, which the map cannot offer.
    const std::vector<std::pair<std::int64_t, std::string>> work(championKeysByID.begin(), championKeysByID.end());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // fetch_add hands each index to exactly one worker. With 3 champions, 3 workers take 0, 1
        // and 2, then draw 3, 4 and 5 and stop.
        for (std::size_t i = next.fetch_add(1); i < work.size(); i = next.fetch_add(1)) {
            // Checked before each request, so after cancellation the remaining champions are left
            // out while answers already stored are kept.
            if (cancel.isCancelled())
                return;
            store(work[i].first, merakiClient_->ultimateCooldowns(work[i].second, cancel));
        }
    };
    const std::size_t count = std::min(maxConcurrentRequests, work.size());
    // Each jthread joins in its destructor, which is what makes this method wait. The vector is
    // declared after work and next, so it is destroyed first and the references held by the
    // workers stay valid until they finish.
    std::vector<std::jthread> threads;
    threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        threads.emplace_back(worker);
}

void ChampionAbilityCatalog::loadUltimateCooldowns(std::int64_t championID, const std::string& championKey,
                                                   const CancelToken& cancel)
{
    store(championID, merakiClient_->ultimateCooldowns(championKey, cancel));
}

std::optional<double> ChampionAbilityCatalog::ultimateCooldown(std::int64_t championID, std::int64_t rank) const
{
    std::lock_guard lock(mutex_);
    const auto it = ultimateCooldownsByChampionId_.find(championID);
    if (it == ultimateCooldownsByChampionId_.end() || it->second.empty())
        return std::nullopt;
    const auto& values = it->second;
    // Turns a rank into an index clamped to the list. With 120, 100 and 80, rank 0 gives 120, rank
    // 2 gives 100 and rank 5 gives 80. The check for an empty list above is needed, as the upper
    // bound would otherwise be -1.
    const auto index = std::min<std::int64_t>(static_cast<std::int64_t>(values.size()) - 1, std::max<std::int64_t>(rank - 1, 0));
    return values[static_cast<std::size_t>(index)];
}

std::optional<double> ChampionAbilityCatalog::summonerSpellCooldown(std::int64_t spellID) const
{
    std::lock_guard lock(mutex_);
    const auto it = summonerSpellCooldownById_.find(spellID);
    if (it == summonerSpellCooldownById_.end())
        return std::nullopt;
    return it->second;
}

} // namespace vedaziv
