#pragma once

// Pushes one TFT composition to the backend, after the icons it refers to and every item
// of the TFT item catalog (each once per patch), and removes a composition's remote
// copy. The catalog loads and the copy of what a run needs of them happen on the main
// thread; the rest of a run (keychain, icon downloads one by one in key order, upload,
// build call) is one blocking sequence on the BackgroundRunner. Holds no state of its
// own between runs: the uploaded keys live in the user defaults, the token in the keychain.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"
#include "VedaZiv/StaticData/DDragonModels.h"
#include "app/account/BuildAssetSyncTracker.h"
#include "app/account/GameAssetIconLoader.h"
#include "app/account/GameAssetSyncUploader.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/tft/TftBuildSyncService.h"

namespace lumarok {

class BackgroundRunner;
class TftChampionIconCatalog;
class TftItemCatalog;

// Where the icon of one asset key comes from and what goes with it: chosen on the main
// thread from the catalogs.
struct TftAssetSource {
    std::string type;  // "item", "augment", "champion"
    std::string key;   // the game's key
    std::string url;
    std::string label;
    vedaziv::LumarokJSONObject metadata;
};

class LumarokTftBuildSyncService final : public TftBuildSyncServiceProtocol {
public:
    struct Collaborators {
        std::shared_ptr<const LumarokBuildSyncRepository> repository; // default: over the keychain
        UserDefaults* defaults = nullptr;                              // default: the standard ones
        std::shared_ptr<const vedaziv::http::Session> session;        // default: the shared one (icons)
        TftItemCatalog* itemCatalog = nullptr;                         // default: the shared one
        TftChampionIconCatalog* championCatalog = nullptr;             // default: the shared one
        BackgroundRunner* runner = nullptr;                            // default: the shared one
    };

    LumarokTftBuildSyncService();
    explicit LumarokTftBuildSyncService(Collaborators collaborators);

    // Sync off: syncDisabled, nothing else. Otherwise loads the League item catalog, then
    // the TFT item and champion catalogs (in the application's language); the patch is
    // the composition's, else the Data Dragon version, else "latest". Then, on the runner:
    // a client (notAuthenticated without a token), the missing icons built one by one in
    // key order and uploaded (icons that fail are left for the next sync), the payload and
    // the build call. Errors pass on unchanged.
    void syncComp(const TftCompSnapshot& comp, LeagueItemPriceCatalog& itemCatalog, bool syncEnabled,
                  std::optional<bool> sharePublic, QObject* owner, std::function<void(TftBuildSyncResult)> onValue,
                  Failure onError) override;

    // Sync off: syncDisabled. An absent or empty id does nothing (not even a keychain read).
    void deleteRemoteComp(const std::optional<std::string>& remoteBuildId, bool syncEnabled, QObject* owner,
                          std::function<void()> onDone, Failure onError) override;

    // Where the icon of the key comes from (main thread: reads the shared TFT catalogs);
    // nothing for a key of another shape or kind, an item key not starting with "TFT_",
    // a League champion without Data Dragon, or no address.
    std::optional<TftAssetSource> assetSource(const std::string& key, const std::string& patchVersion,
                                              const std::optional<vedaziv::RiotDataDragonSnapshot>& dataDragon) const;

    // The upload of one asset with its icon; nothing when the icon cannot be had. Blocks.
    std::optional<vedaziv::LumarokGameAssetUpload> makeAssetUpload(const TftAssetSource& source,
                                                                   const vedaziv::CancelToken& cancel = {}) const;

    // What a run reaches; shared with the run, so a run in flight outlives the service.
    struct Parts;

private:
    static std::optional<TftAssetSource> sourceOf(const Parts& catalogs, const std::string& key,
                                                  const std::string& patchVersion,
                                                  const std::optional<vedaziv::RiotDataDragonSnapshot>& dataDragon);
    static std::optional<vedaziv::LumarokGameAssetUpload> download(const Parts& parts, const TftAssetSource& source,
                                                                   const vedaziv::CancelToken& cancel);

    std::shared_ptr<const Parts> parts_;
};

} // namespace lumarok
