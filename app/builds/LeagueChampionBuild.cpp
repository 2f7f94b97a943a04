/*
 * Converts a build to and from its JSON record and makes the ids that go with it: a random id for
 * the build, and item-set uids put together from role, champion and the start of the build's id.
 * The two conversions must agree on keys and types, since what `toJson` writes is what `fromJson`
 * later demands.
 */
#include "app/builds/LeagueChampionBuild.h"

#include <cmath>
#include <utility>

#include <QUuid>

#include "app/core/models/MatchSummary.h"

namespace lumarok {

namespace json = vedaziv::json;

LeagueChampionBuild LeagueChampionBuild::fromJson(const json::Json& value)
{
    // The values are matched to the fields by position, so this list must follow the order of the
    // struct's members. It is evaluated in order: the first key that fails is the one that throws.
    return {json::required<std::string>(value, "id"),
            json::required<std::int64_t>(value, "championId"),
            json::required<std::string>(value, "championName"),
            json::required<std::string>(value, "name"),
            json::required<vedaziv::PlayerRole>(value, "role"),
            json::required<vedaziv::RunePage>(value, "runePage"),
            json::required<vedaziv::ItemSet>(value, "itemSet"),
            json::required<bool>(value, "isActiveForChampion"),
            Instant{json::required<double>(value, "createdAt")}};
}

json::Json LeagueChampionBuild::toJson() const
{
    // JSON has no infinity or NaN; the library would write null, which `fromJson` could not read
    // back as a number.
    if (!std::isfinite(createdAt.secondsSinceReferenceDate))
        throw EncodingError("Nicht endliche Zahl in createdAt");
    return {{"id", id},
            {"championId", championId},
            {"championName", championName},
            {"name", name},
            {"role", role.toJson()},
            {"runePage", runePage.toJson()},
            {"itemSet", itemSet.toJson()},
            {"isActiveForChampion", isActiveForChampion},
            {"createdAt", createdAt.secondsSinceReferenceDate}};
}

NewBuildStamp NewBuildStamp::system()
{
    return {newBuildId, Instant::now};
}

std::string newBuildId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string buildItemSetUid(vedaziv::PlayerRole role, std::int64_t championId)
{
    return "lumarok-" + std::string(role.rawValue()) + "-" + std::to_string(championId);
}

std::string buildItemSetUid(vedaziv::PlayerRole role, std::int64_t championId, std::string_view buildId)
{
    // Eight characters are the first group of a UUID: "3F2A9C10-..." adds "-3F2A9C10". Builds of
    // one role and champion whose ids begin alike share a uid.
    return buildItemSetUid(role, championId) + "-" + utf8Prefix(buildId, 8);
}

void stampLumarokItemSet(vedaziv::ItemSet& itemSet, std::string uid)
{
    itemSet.uid = std::move(uid);
    itemSet.mode = "any";
    itemSet.type = "custom";
    itemSet.map = "any";
    itemSet.startedFrom = "blank";
    itemSet.preferredItemSlots = std::vector<vedaziv::PreferredItemSlot>{};
}

std::string utf8Prefix(std::string_view text, std::size_t count)
{
    std::size_t end = 0;
    // Each round takes one code point. For the bytes C3 A9 31 and a count of 1, `end` goes to 1,
    // then to 2 over the continuation byte A9, and the result is C3 A9.
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        // Continuation bytes belong to the code point before them.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(text.substr(0, end));
}

} // namespace lumarok
