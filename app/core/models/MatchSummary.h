#pragma once

// The post-game summary of the local player's last game and the (minute, value) samples
// of its per-minute curves, with their JSON form ("last_match_summary.json").

#include <optional>
#include <vector>

#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include "app/core/models/Instant.h"

namespace lumarok {

struct MetricTimelinePoint {
    int minute = 0;
    double value = 0;

    bool operator==(const MetricTimelinePoint&) const = default;

    // Both keys are required; unknown keys are ignored.
    static MetricTimelinePoint fromJson(const nlohmann::json& object);
    nlohmann::json toJson() const;
};

struct MatchGameSummary {
    QUuid id;
    Instant endedAt;
    std::optional<QString> championName;
    std::optional<QString> riotId;
    double durationMinutes = 0;
    int creepScore = 0;
    double csPerMinute = 0;
    int totalGoldEarned = 0;
    double goldPerMinute = 0;
    int kills = 0;
    int deaths = 0;
    int assists = 0;
    int myTeamGold = 0;
    int enemyTeamGold = 0;
    std::vector<MetricTimelinePoint> csPerMinuteTimeline;
    std::vector<MetricTimelinePoint> goldPerMinuteTimeline;

    bool operator==(const MatchGameSummary&) const = default;

    // Throws vedaziv::json::DecodingError for a missing required key, a value of the
    // wrong type or a malformed id. A missing or null "totalGoldEarned" is taken as
    // durationMinutes x goldPerMinute, truncated toward zero.
    static MatchGameSummary fromJson(const nlohmann::json& object);
    // Throws EncodingError when a number is not finite.
    nlohmann::json toJson() const;

    // The compact JSON text and its reading; the same errors as above.
    static MatchGameSummary decode(const QByteArray& bytes);
    QByteArray encode() const;
};

class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace lumarok
