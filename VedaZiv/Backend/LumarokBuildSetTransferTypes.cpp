/*
 * Turns the backend's JSON for build sets into records, and a local set into the JSON body that is
 * sent. Both received records pass through one template for their shared fields and then read
 * their own. A missing required field ends the decoding with an exception, so no half-filled
 * record reaches the caller.
 */
#include "VedaZiv/Backend/LumarokBuildSetTransferTypes.h"

namespace vedaziv {

namespace {
// The fields both received records share, read in their order.
template <class Record>
void readCommonHead(Record& record, const json::Json& value)
{
    record.id = json::required<std::string>(value, "id");
    // The fallback is the id just read, so "id" has to be decoded before this line.
    record.externalId = json::valueOr<std::string>(value, "externalId", record.id);
    record.gameType = json::valueOr<std::string>(value, "gameType", "tft_comp");
    record.name = json::required<std::string>(value, "name");
    record.description = json::optional<std::string>(value, "description");
    record.sharePublic = json::valueOr<bool>(value, "sharePublic", false);
}
} // namespace

LumarokRemoteBuildSetSummary LumarokRemoteBuildSetSummary::fromJson(const json::Json& value)
{
    LumarokRemoteBuildSetSummary summary;
    readCommonHead(summary, value);
    summary.buildCount = json::valueOr<std::int64_t>(value, "buildCount", 0);
    summary.updatedAt = json::optional<std::string>(value, "updatedAt");
    return summary;
}

LumarokRemoteBuildSet LumarokRemoteBuildSet::fromJson(const json::Json& value)
{
    LumarokRemoteBuildSet set;
    readCommonHead(set, value);
    set.updatedAt = json::optional<std::string>(value, "updatedAt");
    // A set without "builds" becomes a set with an empty list, not an error.
    set.builds = json::valueOr<std::vector<LumarokRemoteBuild>>(value, "builds", {});
    return set;
}

json::Json LumarokBuildSetSyncPayload::toJson() const
{
    json::Json out = {{"externalId", externalId}, {"name", name}};
    // Written only when present, so a missing description and an empty one stay distinct in the
    // body.
    json::putOptional(out, "description", description);
    out["sharePublic"] = sharePublic;
    out["buildExternalIds"] = json::encode(buildExternalIds);
    return out;
}

} // namespace vedaziv
