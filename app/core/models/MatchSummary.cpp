/*
 * Turns the post-game summary and its curve points into JSON and back. Reading goes from bytes
 * through decode and fromJson, and writing from toJson through encode. Both directions are strict:
 * reading throws DecodingError on input it cannot take, while writing throws EncodingError before
 * a non-finite number can get into the text. Only the champion name, the Riot ID and the total
 * gold may be absent on reading.
 */
#include "app/core/models/MatchSummary.h"

#include <cmath>
#include <limits>

#include "VedaZiv/Support/Json.h"

namespace lumarok {

namespace json = vedaziv::json;

namespace {

// JSON has no form for NaN or infinity, and the library would write null, which the required reads
// in fromJson reject. Throwing here keeps such a summary from being written at all; the key only
// serves the message.
double finite(double value, const char* key)
{
    if (!std::isfinite(value))
        throw EncodingError(std::string("Nicht endliche Zahl in ") + key);
    return value;
}

std::vector<MetricTimelinePoint> timeline(const json::Json& object, const char* key)
{
    return json::required<std::vector<MetricTimelinePoint>>(object, key);
}

json::Json timelineJson(const std::vector<MetricTimelinePoint>& points)
{
    json::Json array = json::Json::array();
    for (const auto& point : points)
        array.push_back(point.toJson());
    return array;
}

// An absent name stays none rather than becoming an empty string, so the two remain distinct after
// a round trip.
std::optional<QString> optionalText(const json::Json& object, const char* key)
{
    const auto text = json::optional<std::string>(object, key);
    return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
}

} // namespace

MetricTimelinePoint MetricTimelinePoint::fromJson(const nlohmann::json& object)
{
    return {json::required<int>(object, "minute"), json::required<double>(object, "value")};
}

nlohmann::json MetricTimelinePoint::toJson() const
{
    return {{"minute", minute}, {"value", finite(value, "value")}};
}

MatchGameSummary MatchGameSummary::fromJson(const nlohmann::json& object)
{
    MatchGameSummary summary;
    const std::string idText = json::required<std::string>(object, "id");
    // QUuid also reads other spellings, such as one in braces, and yields a null id for malformed
    // text. Writing the id back and comparing it with the input therefore catches both cases.
    summary.id = QUuid::fromString(QString::fromStdString(idText));
    // Only the canonical 36-character form with hyphens is accepted.
    if (idText.size() != 36
        || summary.id.toString(QUuid::WithoutBraces).compare(QString::fromStdString(idText), Qt::CaseInsensitive) != 0)
        throw json::DecodingError("id: keine gültige UUID: " + idText);
    summary.endedAt = {json::required<double>(object, "endedAt")};
    summary.championName = optionalText(object, "championName");
    summary.riotId = optionalText(object, "riotId");
    summary.durationMinutes = json::required<double>(object, "durationMinutes");
    summary.creepScore = json::required<int>(object, "creepScore");
    summary.csPerMinute = json::required<double>(object, "csPerMinute");
    summary.goldPerMinute = json::required<double>(object, "goldPerMinute");
    if (const auto gold = json::optional<int>(object, "totalGoldEarned")) {
        summary.totalGoldEarned = *gold;
    } else {
        // Without a stored total, 30.5 minutes at 401 gold per minute give 12230.5, which becomes
        // 12230.
        const double product = std::trunc(summary.durationMinutes * summary.goldPerMinute);
        // The range is tested on the double, since casting a value that does not fit into int is
        // undefined behaviour.
        if (!std::isfinite(product) || product < std::numeric_limits<int>::min()
            || product > std::numeric_limits<int>::max())
            throw json::DecodingError("totalGoldEarned: nicht aus Dauer und Gold pro Minute bestimmbar");
        summary.totalGoldEarned = static_cast<int>(product);
    }
    summary.kills = json::required<int>(object, "kills");
    summary.deaths = json::required<int>(object, "deaths");
    summary.assists = json::required<int>(object, "assists");
    summary.myTeamGold = json::required<int>(object, "myTeamGold");
    summary.enemyTeamGold = json::required<int>(object, "enemyTeamGold");
    summary.csPerMinuteTimeline = timeline(object, "csPerMinuteTimeline");
    summary.goldPerMinuteTimeline = timeline(object, "goldPerMinuteTimeline");
    return summary;
}

nlohmann::json MatchGameSummary::toJson() const
{
    // The id is written in upper case without braces, a form that passes the case-insensitive
    // check in fromJson.
    json::Json object{
        {"id", id.toString(QUuid::WithoutBraces).toUpper().toStdString()},
        {"endedAt", finite(endedAt.secondsSinceReferenceDate, "endedAt")},
        {"durationMinutes", finite(durationMinutes, "durationMinutes")},
        {"creepScore", creepScore},
        {"csPerMinute", finite(csPerMinute, "csPerMinute")},
        {"totalGoldEarned", totalGoldEarned},
        {"goldPerMinute", finite(goldPerMinute, "goldPerMinute")},
        {"kills", kills},
        {"deaths", deaths},
        {"assists", assists},
        {"myTeamGold", myTeamGold},
        {"enemyTeamGold", enemyTeamGold},
        {"csPerMinuteTimeline", timelineJson(csPerMinuteTimeline)},
        {"goldPerMinuteTimeline", timelineJson(goldPerMinuteTimeline)},
    };
    // The key is left out when there is no name, and optionalText reads that back as none.
    if (championName)
        object["championName"] = championName->toStdString();
    if (riotId)
        object["riotId"] = riotId->toStdString();
    return object;
}

MatchGameSummary MatchGameSummary::decode(const QByteArray& bytes)
{
    return fromJson(json::parse(std::string_view(bytes.constData(), bytes.size())));
}

QByteArray MatchGameSummary::encode() const
{
    return QByteArray::fromStdString(toJson().dump());
}

} // namespace lumarok
