/*
 * Exchanges builds, build sets and game assets with the backend, and reads the account profile.
 * Each method forms a path and query or a body, hands it to the transport, and unwraps the
 * envelope object around the answer before returning the plain records. Uploads of many elements
 * are cut into consecutive batches sent one after another on the calling thread. The client keeps
 * no state between calls beyond its transport, so a failure shows up only as an exception from the
 * call that met it.
 */
#include "VedaZiv/Backend/LumarokSyncAPIClient.h"

#include <algorithm>
#include <span>

namespace vedaziv {

namespace {

constexpr const char* buildsPath = "/api/v1/builds";
constexpr const char* buildSetsPath = "/api/v1/build-sets";

// Request bodies and answer envelopes; only this client sees them.

struct LumarokBuildSyncBatchRequest {
    // A view into the caller's vector, not a copy. The request object lives only as a temporary
    // inside the post call, which encodes it before returning, so the vector outlives it; storing
    // such an object for later would leave the view dangling.
    std::span<const LumarokBuildSyncPayload> builds;

    json::Json toJson() const
    {
        json::Json list = json::Json::array();
        for (const auto& payload : builds)
            list.push_back(payload.toJson());
        return {{"builds", std::move(list)}};
    }
};

struct LumarokAssetBatchRequest {
    // Held by reference for the same reason: the string belongs to the caller of uploadGameAssets
    // and must outlive this object.
    const std::string& patchVersion;
    std::span<const LumarokGameAssetUpload> assets;

    json::Json toJson() const
    {
        json::Json list = json::Json::array();
        for (const auto& asset : assets)
            list.push_back(asset.toJson());
        return {{"patchVersion", patchVersion}, {"assets", std::move(list)}};
    }
};

struct LumarokBuildSingleResponse {
    LumarokRemoteBuild build;
    static LumarokBuildSingleResponse fromJson(const json::Json& value)
    {
        // A missing "build" member fails the decoding, so an answer in another shape raises an
        // error instead of yielding an empty build.
        return {json::required<LumarokRemoteBuild>(value, "build")};
    }
};

// The answer of a batch sync and of the build list share one shape.
struct LumarokBuildListResponse {
    std::vector<LumarokRemoteBuild> builds;
    static LumarokBuildListResponse fromJson(const json::Json& value)
    {
        return {json::required<std::vector<LumarokRemoteBuild>>(value, "builds")};
    }
};
using LumarokBuildBatchResponse = LumarokBuildListResponse;

struct LumarokAssetBatchResponse {
    std::int64_t count = 0;
    static LumarokAssetBatchResponse fromJson(const json::Json& value)
    {
        return {json::required<std::int64_t>(value, "count")};
    }
};

struct LumarokBuildSetListResponse {
    std::vector<LumarokRemoteBuildSetSummary> sets;
    static LumarokBuildSetListResponse fromJson(const json::Json& value)
    {
        return {json::required<std::vector<LumarokRemoteBuildSetSummary>>(value, "sets")};
    }
};

struct LumarokBuildSetSingleResponse {
    LumarokRemoteBuildSet set;
    static LumarokBuildSetSingleResponse fromJson(const json::Json& value)
    {
        return {json::required<LumarokRemoteBuildSet>(value, "set")};
    }
};

// The trailing "/" belongs to the prefix, so the id always forms a segment below the collection:
// "a/b" under "/api/v1/builds" gives "/api/v1/builds/a%2Fb". An empty id throws before any
// request; without that, a delete would be aimed at the collection itself.
std::string elementPath(const char* collection, const std::string& id)
{
    const std::string prefix = std::string(collection) + "/";
    return prefix + backendpath::segment(id, prefix);
}

} // namespace

LumarokSyncAPIClient::LumarokSyncAPIClient(std::string accessToken, std::shared_ptr<const http::Session> session)
    : transport_(std::move(session), std::move(accessToken))
{
}

LumarokSyncAPIClient::LumarokSyncAPIClient(LumarokHTTPTransport transport) : transport_(std::move(transport)) {}

LumarokAccountProfile LumarokSyncAPIClient::fetchAccountProfile(const CancelToken& cancel) const
{
    return transport_.get<LumarokAccountProfile>("/api/v1/account/me", {}, cancel);
}

std::vector<LumarokRemoteBuild> LumarokSyncAPIClient::listBuilds(const std::optional<std::string>& gameType,
                                                                 std::int64_t limit, const CancelToken& cancel) const
{
    // The limit is forced into 1 to 100 rather than rejected: 0 is sent as 1, and 500 as 100.
    std::vector<url::QueryItem> query{{"limit", std::to_string(std::clamp<std::int64_t>(limit, 1, 100))}};
    // An empty game type counts as no filter, the same as nullopt.
    if (gameType && !gameType->empty())
        query.push_back({"gameType", *gameType});
    return transport_.get<LumarokBuildListResponse>(buildsPath, query, cancel).builds;
}

LumarokRemoteBuild LumarokSyncAPIClient::fetchBuild(const std::string& id, const CancelToken& cancel) const
{
    return transport_.get<LumarokBuildSingleResponse>(elementPath(buildsPath, id), {}, cancel).build;
}

std::vector<LumarokRemoteBuild> LumarokSyncAPIClient::syncBuilds(const std::vector<LumarokBuildSyncPayload>& payloads,
                                                                 const CancelToken& cancel) const
{
    static constexpr const char* syncPath = "/api/v1/builds/sync";
    // Nothing to store means no request at all, and so no failure either when the backend is not
    // configured.
    if (payloads.empty())
        return {};
    // A single payload goes to the same path but is itself the body, without the "builds" list,
    // and its answer comes under "build" instead of "builds". Both sides of this case must change
    // together.
    if (payloads.size() == 1)
        return {transport_.post<LumarokBuildSingleResponse>(syncPath, payloads.front(), cancel).build};

    std::vector<LumarokRemoteBuild> stored;
    const std::span<const LumarokBuildSyncPayload> all(payloads);
    // Each pass takes the next slice and the last one may be shorter: with a batch size of 3,
    // seven payloads go out as 3, 3 and 1. That final one still travels in list form, since the
    // single form is chosen by the total alone. If a later batch throws, the earlier ones have
    // already been sent and their answers are not returned.
    for (std::size_t start = 0; start < all.size(); start += buildSyncBatchSize) {
        const auto batch = all.subspan(start, std::min(buildSyncBatchSize, all.size() - start));
        auto answer = transport_.post<LumarokBuildBatchResponse>(syncPath, LumarokBuildSyncBatchRequest{batch}, cancel);
        // Appending batch after batch keeps the results in sending order; within a batch the order
        // is the backend's.
        std::move(answer.builds.begin(), answer.builds.end(), std::back_inserter(stored));
    }
    return stored;
}

void LumarokSyncAPIClient::deleteBuild(const std::string& id, const CancelToken& cancel) const
{
    transport_.remove(elementPath(buildsPath, id), cancel);
}

std::int64_t LumarokSyncAPIClient::uploadGameAssets(const std::string& patchVersion,
                                                    const std::vector<LumarokGameAssetUpload>& assets,
                                                    const CancelToken& cancel) const
{
    std::int64_t total = 0;
    const std::span<const LumarokGameAssetUpload> all(assets);
    for (std::size_t start = 0; start < all.size(); start += assetUploadBatchSize) {
        const auto batch = all.subspan(start, std::min(assetUploadBatchSize, all.size() - start));
        // Every batch is a request of its own and therefore repeats the patch version. The sum
        // adds the counts the backend reports, not the number of assets sent; an empty list skips
        // the loop and gives 0.
        total += transport_
                     .post<LumarokAssetBatchResponse>("/api/v1/game-assets/batch",
                                                      LumarokAssetBatchRequest{patchVersion, batch}, cancel)
                     .count;
    }
    return total;
}

std::vector<LumarokRemoteBuildSetSummary> LumarokSyncAPIClient::listBuildSets(std::int64_t limit,
                                                                              const CancelToken& cancel) const
{
    // Same clamping as for builds but with a higher ceiling: 150 passes unchanged, 250 becomes
    // 200.
    const std::vector<url::QueryItem> query{{"limit", std::to_string(std::clamp<std::int64_t>(limit, 1, 200))}};
    return transport_.get<LumarokBuildSetListResponse>(buildSetsPath, query, cancel).sets;
}

LumarokRemoteBuildSet LumarokSyncAPIClient::fetchBuildSet(const std::string& id, const CancelToken& cancel) const
{
    return transport_.get<LumarokBuildSetSingleResponse>(elementPath(buildSetsPath, id), {}, cancel).set;
}

LumarokRemoteBuildSet LumarokSyncAPIClient::syncBuildSet(const LumarokBuildSetSyncPayload& payload,
                                                         const CancelToken& cancel) const
{
    // The payload is the whole body, with no envelope around it; only the answer is wrapped, under
    // "set".
    return transport_.post<LumarokBuildSetSingleResponse>("/api/v1/build-sets/sync", payload, cancel).set;
}

void LumarokSyncAPIClient::deleteBuildSet(const std::string& id, const CancelToken& cancel) const
{
    // Success has no result to return; a refused or failed deletion arrives as the transport's
    // exception.
    transport_.remove(elementPath(buildSetsPath, id), cancel);
}

} // namespace vedaziv
