/*
 * Converts the client's summoner, login session, region and platform answers between JSON and
 * structs of optional fields. LCULoginSession nests an LCUSummoner, and LCUPlatformConfig nests up
 * to two LCUPlatformInfo objects. Because the platform id can appear in several places, the two
 * resolvedPlatformId methods pick one in a fixed order, the outer calling the inner.
 */
#include "VedaZiv/LeagueClient/Models/LCUSummoner.h"

namespace vedaziv {

using json::Json;
using json::optional;

LCUSummoner LCUSummoner::fromJson(const Json& value)
{
    // Positional, in the header's order, with several strings side by side. summonerId alone is
    // read leniently, so a form the strict reader would refuse need not fail the whole summoner.
    return {optional<std::string>(value, "displayName"), optional<std::string>(value, "gameName"),
            optional<std::string>(value, "tagLine"),     optional<std::int64_t>(value, "summonerLevel"),
            optional<std::string>(value, "puuid"),       json::decodeLenientString(value, "summonerId"),
            optional<std::int64_t>(value, "profileIconId"), optional<std::string>(value, "cpid")};
}

Json LCUSummoner::toJson() const
{
    // Fields are added one at a time because each may be absent; with none set the result is an
    // empty object, not null.
    Json out = Json::object();
    json::putOptional(out, "displayName", displayName);
    json::putOptional(out, "gameName", gameName);
    json::putOptional(out, "tagLine", tagLine);
    json::putOptional(out, "summonerLevel", summonerLevel);
    json::putOptional(out, "puuid", puuid);
    json::putOptional(out, "summonerId", summonerId);
    json::putOptional(out, "profileIconId", profileIconId);
    json::putOptional(out, "cpid", cpid);
    return out;
}

LCULoginSession LCULoginSession::fromJson(const Json& value)
{
    return {optional<LCUSummoner>(value, "summoner"), optional<std::string>(value, "platformId")};
}

Json LCULoginSession::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "summoner", summoner);
    json::putOptional(out, "platformId", platformId);
    return out;
}

LCURegionLocale LCURegionLocale::fromJson(const Json& value)
{
    return {optional<std::string>(value, "region"), optional<std::string>(value, "locale"),
            optional<std::string>(value, "webRegion")};
}

Json LCURegionLocale::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "region", region);
    json::putOptional(out, "locale", locale);
    json::putOptional(out, "webRegion", webRegion);
    return out;
}

std::optional<std::string> LCUPlatformInfo::resolvedPlatformId() const
{
    // An empty platformId counts as missing: platformId "" with id "abc" gives "abc".
    if (platformId && !platformId->empty())
        return platformId;
    if (id && !id->empty())
        return id;
    return std::nullopt;
}

LCUPlatformInfo LCUPlatformInfo::fromJson(const Json& value)
{
    // id comes before platformId here, although resolvedPlatformId prefers platformId; this order
    // follows the declaration, not the preference.
    return {optional<std::string>(value, "id"), optional<std::string>(value, "platformId"),
            optional<std::string>(value, "name")};
}

Json LCUPlatformInfo::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "id", id);
    json::putOptional(out, "platformId", platformId);
    json::putOptional(out, "name", name);
    return out;
}

std::optional<std::string> LCUPlatformConfig::resolvedPlatformId() const
{
    // A platform object that is present but holds no usable id does not end the search. With
    // platform {"id": ""} and platformConfig {"platformId": "abc"} the result is "abc".
    if (platform)
        if (auto resolved = platform->resolvedPlatformId())
            return resolved;
    if (platformConfig)
        if (auto resolved = platformConfig->resolvedPlatformId())
            return resolved;
    // The last choice is this object's own platformId, returned as stored, absent included.
    return platformId;
}

LCUPlatformConfig LCUPlatformConfig::fromJson(const Json& value)
{
    // platform and platformConfig share a type, so swapping them here would silently reverse their
    // precedence in resolvedPlatformId.
    return {optional<LCUPlatformInfo>(value, "platform"), optional<std::string>(value, "platformId"),
            optional<LCUPlatformInfo>(value, "platformConfig")};
}

Json LCUPlatformConfig::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "platform", platform);
    json::putOptional(out, "platformId", platformId);
    json::putOptional(out, "platformConfig", platformConfig);
    return out;
}

} // namespace vedaziv
