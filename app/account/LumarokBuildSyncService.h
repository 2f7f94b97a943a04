#pragma once

// Uploads the user's League builds to the backend: the League client's item sets and the
// application's own builds, after the icons they refer to and every item of the current
// Data Dragon catalog (each once per patch); then lists the League builds the backend
// holds. Holds no state of its own: what lasts is the asset tracker's record in the user
// defaults and the builds on the backend.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"
#include "app/account/BuildAssetSyncTracker.h"
#include "app/account/GameAssetIconLoader.h"
#include "app/account/GameAssetSyncUploader.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/builds/LumarokBuildSyncServiceProtocol.h"

namespace lumarok {

class LumarokBuildSyncService final : public LumarokBuildSyncServiceProtocol {
public:
    // Absent collaborators: a repository over the keychain, the standard user defaults
    // (for both trackers) and the shared HTTP session (for the icons).
    explicit LumarokBuildSyncService(std::shared_ptr<const LumarokBuildSyncRepository> repository = nullptr,
                                     UserDefaults* defaults = nullptr,
                                     std::shared_ptr<const vedaziv::http::Session> session = nullptr);

    // In order: sync off → syncDisabled; the patch is the catalog's version ("latest"
    // without one); a client (notAuthenticated without a token); the icons missing for the
    // patch, built one by one in key order and uploaded; the payloads (item sets first; a
    // build that cannot become one ends the run with syncFailed before anything is sent);
    // the build sync; the listing of "lol_item" builds through a new client. Every error
    // passes on unchanged. Blocks: run it on the BackgroundRunner.
    LumarokBuildSyncCounts syncBuilds(const std::vector<LocalBuildSnapshot>& localBuilds,
                                      const std::vector<LeagueChampionBuild>& customBuilds,
                                      const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog, bool syncEnabled,
                                      const vedaziv::CancelToken& cancel) const override;

    // "item:<id>" of every referenced item and of every catalog item, "champion:<key>" of
    // every snapshot's champion key and of every build's champion the catalog knows.
    static std::set<std::string> collectAssetKeys(const std::vector<LocalBuildSnapshot>& localBuilds,
                                                  const std::vector<LeagueChampionBuild>& customBuilds,
                                                  const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog);

    // The upload of one key with its icon from Data Dragon; nothing for a key of another
    // shape, without a catalog, or when the icon cannot be had. Blocks.
    std::optional<vedaziv::LumarokGameAssetUpload> makeAssetUpload(
        const std::string& key, const std::string& patchVersion,
        const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog, const vedaziv::CancelToken& cancel = {}) const;

    const BuildAssetSyncTracker& assetTracker() const { return assetTracker_; }

private:
    std::shared_ptr<const LumarokBuildSyncRepository> repository_;
    BuildAssetSyncTracker assetTracker_;
    GameAssetSyncUploader assetUploader_;
    GameAssetIconLoader iconLoader_;
};

// The patch a League run uploads for: the snapshot's version, else "latest".
std::string leaguePatchVersion(const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog);

// Splits an asset key at its first ":" into kind and value; nothing unless both are
// non-empty.
std::optional<std::pair<std::string, std::string>> splitAssetKey(const std::string& key);

// The label and metadata of a League champion's icon: with the champion's id from the
// index, "id", "key", "patchVersion" and "name" (when known) and the display name as
// label; for a key the index lacks, only "key" and the key as label.
struct LeagueChampionAssetFacts {
    std::string label;
    vedaziv::LumarokJSONObject metadata;
};
LeagueChampionAssetFacts leagueChampionAssetFacts(const std::string& championKey, const std::string& patchVersion,
                                                  const vedaziv::DDragonChampionIndex& index);

// Throws CancelledError when the token was cancelled: a cancelled run goes no further.
void throwIfCancelled(const vedaziv::CancelToken& cancel);

} // namespace lumarok
