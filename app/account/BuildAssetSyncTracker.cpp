/*
 * Remembers which asset keys were already uploaded for one patch version, as a JSON record under a
 * single defaults key. missingKeys reads the record to tell what is left to upload, and markSynced
 * merges finished keys into it. A record that is absent, unreadable or of another patch counts as
 * nothing synced, so losing it costs only a repeated upload.
 */
#include "app/account/BuildAssetSyncTracker.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"

namespace lumarok {

QByteArray BuildAssetSyncState::encode() const
{
    vedaziv::json::Json object = vedaziv::json::Json::object();
    object["patchVersion"] = patchVersion;
    object["syncedKeys"] = vedaziv::json::Json::array();
    for (const auto& key : syncedKeys)
        object["syncedKeys"].push_back(key);
    return QByteArray::fromStdString(object.dump());
}

std::optional<BuildAssetSyncState> BuildAssetSyncState::decode(const QByteArray& bytes)
{
    // A syntax error, a missing field or a wrong type throws in here and ends as nullopt, never as
    // a half-filled state.
    try {
        const auto object = vedaziv::json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        BuildAssetSyncState state;
        state.patchVersion = vedaziv::json::required<std::string>(object, "patchVersion");
        for (auto& key : vedaziv::json::required<std::vector<std::string>>(object, "syncedKeys"))
            state.syncedKeys.insert(std::move(key));
        return state;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<BuildAssetSyncState> BuildAssetSyncTracker::load() const
{
    const auto bytes = defaults_->data(QString::fromLatin1(defaultsKey));
    if (!bytes)
        return std::nullopt;
    return BuildAssetSyncState::decode(*bytes);
}

void BuildAssetSyncTracker::save(const BuildAssetSyncState& state) const
{
    // Encoding comes before the write, so a failure there leaves the stored record as it was.
    QByteArray bytes;
    try {
        bytes = state.encode();
    } catch (const std::exception&) {
        vedaziv::log::logger("quillmore.Lumarok", "BuildAssetSyncTracker")
            ->error("Asset-Sync-State konnte nicht kodiert werden");
        return;
    }
    try {
        defaults_->setData(QString::fromLatin1(defaultsKey), bytes);
    } catch (const std::exception& error) {
        // No page of its own: the assets are uploaded again at the next sync.
        vedaziv::log::logger("quillmore.Lumarok", "BuildAssetSyncTracker")
            ->error("Asset-Sync-State nicht gespeichert: {}", error.what());
    }
}

std::set<std::string> BuildAssetSyncTracker::missingKeys(const std::string& patchVersion,
                                                         const std::set<std::string>& keys) const
{
    const auto state = load();
    if (!state || state->patchVersion != patchVersion)
        return keys;
    std::set<std::string> missing;
    // Both ranges must be sorted the same way, which std::set guarantees: keys {a, b, c} against
    // synced {b, d} gives {a, c}.
    std::set_difference(keys.begin(), keys.end(), state->syncedKeys.begin(), state->syncedKeys.end(),
                        std::inserter(missing, missing.end()));
    return missing;
}

void BuildAssetSyncTracker::markSynced(const std::string& patchVersion, const std::set<std::string>& keys) const
{
    // Uploads finish on worker threads: one read-change-write at a time in the process,
    // so two syncs never drop each other's keys.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto state = load();
    // Only one patch is kept: with {a} stored for patch 1, marking {b} for patch 2 leaves just {b}
    // under patch 2. For the same patch the keys add up, and duplicates collapse in the set.
    if (!state || state->patchVersion != patchVersion)
        state = BuildAssetSyncState{patchVersion, {}};
    state->syncedKeys.insert(keys.begin(), keys.end());
    save(*state);
}

} // namespace lumarok
