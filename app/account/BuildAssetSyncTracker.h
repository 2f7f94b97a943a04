#pragma once

// Which game assets (icons) have been uploaded for the current patch: one state for the
// whole application, shared by the League and the TFT sync, stored as JSON bytes in the
// user defaults under "lumarok.build_asset_sync_state". Trackers keep no cache, so any
// number of them over the same defaults see one state. A new patch replaces the state at
// its first markSynced; keys are never removed one by one.

#include <optional>
#include <set>
#include <string>

#include <QByteArray>

#include "app/core/UserDefaults.h"

namespace lumarok {

struct BuildAssetSyncState {
    std::string patchVersion;
    std::set<std::string> syncedKeys;

    // {"patchVersion": "...", "syncedKeys": [...]}; compact. Throws when a text is not UTF-8.
    QByteArray encode() const;
    // Both keys required; anything else gives nothing.
    static std::optional<BuildAssetSyncState> decode(const QByteArray& bytes);

    friend bool operator==(const BuildAssetSyncState&, const BuildAssetSyncState&) = default;
};

class BuildAssetSyncTracker {
public:
    static constexpr const char* defaultsKey = "lumarok.build_asset_sync_state";

    explicit BuildAssetSyncTracker(UserDefaults& defaults = UserDefaults::standard()) : defaults_(&defaults) {}

    // The stored state; nothing when none is stored or it cannot be read.
    std::optional<BuildAssetSyncState> load() const;
    // Replaces the stored state; a state that cannot be encoded or written is logged and
    // not stored.
    void save(const BuildAssetSyncState& state) const;
    // The keys not yet uploaded for the patch (exact comparison of the patch text): all of
    // them without a state or with a state of another patch.
    std::set<std::string> missingKeys(const std::string& patchVersion, const std::set<std::string>& keys) const;
    // Records the keys as uploaded for the patch; a state of another patch is dropped first.
    // Safe to call from several threads at once.
    void markSynced(const std::string& patchVersion, const std::set<std::string>& keys) const;

    UserDefaults& defaults() const { return *defaults_; }

private:
    UserDefaults* defaults_;
};

} // namespace lumarok
