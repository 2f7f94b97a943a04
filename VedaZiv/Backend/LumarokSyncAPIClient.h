#pragma once

// The backend client for what the user stores there: the account, builds (League item
// builds and TFT compositions), the game assets builds refer to, and build sets. Large
// uploads go out in consecutive batches; a failing batch ends the call and later
// batches are not sent.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Backend/LumarokBuildSetTransferTypes.h"
#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"
#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Backend/LumarokRemoteBuild.h"

namespace vedaziv {

class LumarokSyncAPIClient final {
public:
    static constexpr std::size_t buildSyncBatchSize = 20;
    static constexpr std::size_t assetUploadBatchSize = 50;

    LumarokSyncAPIClient(std::string accessToken, std::shared_ptr<const http::Session> session);
    explicit LumarokSyncAPIClient(LumarokHTTPTransport transport);

    LumarokAccountProfile fetchAccountProfile(const CancelToken& cancel = {}) const;
    // limit is clamped to 1...100; an absent or empty game type is not sent.
    std::vector<LumarokRemoteBuild> listBuilds(const std::optional<std::string>& gameType, std::int64_t limit,
                                               const CancelToken& cancel = {}) const;
    LumarokRemoteBuild fetchBuild(const std::string& id, const CancelToken& cancel = {}) const;
    // One payload goes out as the payload object itself; several in batches of 20.
    std::vector<LumarokRemoteBuild> syncBuilds(const std::vector<LumarokBuildSyncPayload>& payloads,
                                               const CancelToken& cancel = {}) const;
    void deleteBuild(const std::string& id, const CancelToken& cancel = {}) const;
    // Batches of 50; returns the sum of the stored counts the backend reports.
    std::int64_t uploadGameAssets(const std::string& patchVersion, const std::vector<LumarokGameAssetUpload>& assets,
                                  const CancelToken& cancel = {}) const;
    // limit is clamped to 1...200.
    std::vector<LumarokRemoteBuildSetSummary> listBuildSets(std::int64_t limit, const CancelToken& cancel = {}) const;
    LumarokRemoteBuildSet fetchBuildSet(const std::string& id, const CancelToken& cancel = {}) const;
    LumarokRemoteBuildSet syncBuildSet(const LumarokBuildSetSyncPayload& payload, const CancelToken& cancel = {}) const;
    void deleteBuildSet(const std::string& id, const CancelToken& cancel = {}) const;

private:
    LumarokHTTPTransport transport_;
};

} // namespace vedaziv
