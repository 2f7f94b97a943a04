/*
 * Packs builds into a text code and unpacks such a code into new builds. encode goes from JSON to
 * Base64 to a prefixed string; decode undoes these steps in reverse, cheapest check first, and
 * hands the bytes to decodePayload, which reads the entries and applies the limits. Builds are
 * made only after every entry has passed, so a refused code yields none of them. Failures surface
 * as ShareCodeError, whose kind selects the catalog text and its arguments, or as the limit error
 * that checkLeagueBuildLimits throws.
 */
#include "app/builds/LeagueBuildShareCode.h"

#include <algorithm>

#include <QByteArray>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Text.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/builds/LeagueBuildName.h"
#include "app/core/models/MatchSummary.h"

namespace lumarok {

namespace json = vedaziv::json;
using ShareCodeError = LeagueBuildShareCode::ShareCodeError;

namespace {

// One build as the payload carries it. The role stays plain text so that an unknown one can become
// mid in decode instead of failing the whole code.
struct ShareEntry {
    std::int64_t championId = 0;
    std::string championName;
    std::string name;
    std::string role;
    vedaziv::RunePage runePage;
    vedaziv::ItemSet itemSet;

    static ShareEntry fromJson(const json::Json& value)
    {
        // The values fill the fields by position, so they must follow the order of declaration:
        // swapping two of the strings would still compile.
        return {json::required<std::int64_t>(value, "championId"), json::required<std::string>(value, "championName"),
                json::required<std::string>(value, "name"),         json::required<std::string>(value, "role"),
                json::required<vedaziv::RunePage>(value, "runePage"), json::required<vedaziv::ItemSet>(value, "itemSet")};
    }
};

std::vector<ShareEntry> decodePayload(const QByteArray& bytes)
{
    // The handlers below turn errors of reading JSON into invalidCode; the limit errors thrown
    // inside this block have other types and pass through unchanged.
    try {
        const json::Json payload = json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // Required, but any version is read as version 1.
        json::required<std::int64_t>(payload, "version");
        auto entries = json::required<std::vector<ShareEntry>>(payload, "builds");
        // Exactly 1,000 builds pass, 1,001 are refused.
        if (entries.size() > LeagueBuildShareCode::maximumBuilds)
            throw ShareCodeError(ShareCodeError::tooLarge);
        // Runs over all entries before the champion ids are looked at, so a code with both faults
        // reports the limit, even when the bad id stands in an earlier entry.
        for (const auto& entry : entries)
            checkLeagueBuildLimits(entry.championName, entry.runePage, entry.itemSet);
        for (const auto& entry : entries) {
            // No build of the library may name a champion below 1.
            if (entry.championId < 1)
                throw ShareCodeError(ShareCodeError::invalidCode);
        }
        return entries;
    } catch (const json::DecodingError&) {
        throw ShareCodeError(ShareCodeError::invalidCode);
    } catch (const nlohmann::json::exception&) {
        throw ShareCodeError(ShareCodeError::invalidCode);
    }
}

} // namespace

QString ShareCodeError::localizationKey() const
{
    switch (kind_) {
    case emptyBundle: return QStringLiteral("builds.share.error.empty");
    case tooLarge: return QStringLiteral("builds.share.error.too_large");
    case invalidCode: break;
    }
    return QStringLiteral("builds.share.error.invalid");
}

QString ShareCodeError::description(const QString& resolvedLocale) const
{
    return localizedMessage(resolvedLocale);
}

std::vector<AppStringCatalog::FormatArgument> ShareCodeError::arguments() const
{
    if (kind_ != tooLarge)
        return {};
    // The order is fixed by the placeholders of the catalog text: size in units of 1,048,576,
    // builds, blocks, items, at present 1, 1000, 32 and 64. The division drops any remainder, so a
    // code length that is not a whole multiple would be shown too small.
    return {static_cast<long long>(maximumCodeLength / (1024 * 1024)), static_cast<long long>(maximumBuilds),
            static_cast<long long>(maximumBlocksPerBuild), static_cast<long long>(maximumItemsPerBlock)};
}

QString ShareCodeError::description(const AppLocaleManager& localeManager) const
{
    return description(localeManager.resolvedLocale());
}

std::string LeagueBuildShareCode::encode(const std::vector<LeagueChampionBuild>& builds, std::string_view prefix)
{
    // Made an array explicitly, since a default value would be written as null. With no builds the
    // payload holds [], which decode reports as emptyBundle rather than invalidCode.
    json::Json entries = json::Json::array();
    for (const auto& build : builds) {
        // The build's id, active flag and creation time are left out; decode sets them anew.
        entries.push_back({{"championId", build.championId},
                           {"championName", build.championName},
                           {"name", build.name},
                           {"role", build.role.toJson()},
                           {"runePage", build.runePage.toJson()},
                           {"itemSet", build.itemSet.toJson()}});
    }
    const json::Json payload = {{"version", 1}, {"builds", std::move(entries)}};
    std::string text;
    // dump() is strict about UTF-8 and throws on a malformed string; the library's exception is
    // translated here so that callers meet only EncodingError.
    try {
        text = payload.dump();
    } catch (const nlohmann::json::exception& error) {
        throw EncodingError(error.what());
    }
    const QByteArray encoded = QByteArray::fromStdString(text).toBase64(QByteArray::Base64UrlEncoding
                                                                        | QByteArray::OmitTrailingEquals);
    return std::string(prefix) + encoded.toStdString();
}

std::vector<LeagueChampionBuild> LeagueBuildShareCode::decode(std::string_view code, const NewBuildStamp& stamp)
{
    // Measured before trimming, so white space around the code counts too.
    if (code.size() > maximumCodeLength)
        throw ShareCodeError(ShareCodeError::tooLarge);
    const std::string text = vedaziv::text::trimmed(code);
    // A view into text, which must outlive it. Both prefixes lead to the same path: the number of
    // builds is not compared with the prefix.
    std::string_view body = text;
    if (body.starts_with(singleBuildPrefix))
        body.remove_prefix(singleBuildPrefix.size());
    else if (body.starts_with(championBuildsPrefix))
        body.remove_prefix(championBuildsPrefix.size());
    else
        throw ShareCodeError(ShareCodeError::invalidCode);

    // Restores the standard alphabet and the padding that encode left off: a body of 6 characters
    // gets two "=". A length of 4n + 1 would get three, which no valid Base64 has, and is refused
    // below.
    std::string base64(body);
    std::replace(base64.begin(), base64.end(), '-', '+');
    std::replace(base64.begin(), base64.end(), '_', '/');
    while (base64.size() % 4 != 0)
        base64 += '=';
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged code could
    // decode to different bytes.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(base64),
                                                        QByteArray::Base64Encoding
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ShareCodeError(ShareCodeError::invalidCode);

    const std::vector<ShareEntry> entries = decodePayload(*decoded);
    if (entries.empty())
        throw ShareCodeError(ShareCodeError::emptyBundle);

    // One time for the whole code: the library lists newest first and keeps the order of
    // builds of one time, so the builds stand in the code's order.
    const Instant createdAt = stamp.now();
    std::vector<LeagueChampionBuild> builds;
    builds.reserve(entries.size());
    for (const auto& entry : entries) {
        LeagueChampionBuild build;
        build.id = stamp.newId();
        build.championId = entry.championId;
        build.championName = entry.championName;
        // Names go into the League client's rune page and item set: one line each, and no
        // longer than a build name.
        build.name = leagueBuildName(entry.name);
        build.role = vedaziv::PlayerRole::fromRawValue(entry.role).value_or(vedaziv::PlayerRole::mid);
        build.runePage = entry.runePage;
        build.runePage.name = leagueBuildName(build.runePage.name);
        build.itemSet = entry.itemSet;
        build.itemSet.title = leagueBuildName(build.itemSet.title);
        // Needs the role, champion id and new id set above, and replaces the uid that came with
        // the payload.
        stampLumarokItemSet(build.itemSet, buildItemSetUid(build.role, build.championId, build.id));
        build.isActiveForChampion = false;
        build.createdAt = createdAt;
        builds.push_back(std::move(build));
    }
    return builds;
}

} // namespace lumarok
