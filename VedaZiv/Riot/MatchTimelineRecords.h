#pragma once

// The timeline of a finished match: per frame, the gold, level and farm of each player.
// Field names are the JSON keys. The timeline's events are not kept; their keys are
// ignored like every other unknown key.
//
// Decoding is strict throughout: an optional field is absent when missing or null, and a
// present value of the wrong type fails the whole timeline. Encoding leaves absent
// optionals out.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct TimelineParticipantFrame {
    std::optional<std::int64_t> participantId; // the player's number within the match
    std::optional<std::int64_t> currentGold;   // gold in hand at this frame
    std::optional<std::int64_t> totalGold;     // gold earned up to this frame
    std::optional<std::int64_t> level;
    std::optional<std::int64_t> minionsKilled;
    std::optional<std::int64_t> jungleMinionsKilled;

    static TimelineParticipantFrame fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const TimelineParticipantFrame&, const TimelineParticipantFrame&) = default;
};

struct TimelineFrame {
    std::optional<std::int64_t> timestamp; // the frame's time in the game
    // Keyed by the member names of the answer's object ("1", "2", ...), unchanged.
    std::optional<std::map<std::string, TimelineParticipantFrame>> participantFrames;

    static TimelineFrame fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const TimelineFrame&, const TimelineFrame&) = default;
};

struct MatchTimelineInfo {
    std::optional<std::int64_t> frameInterval; // the time between two frames
    std::optional<std::vector<TimelineFrame>> frames; // in the order of the answer

    static MatchTimelineInfo fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const MatchTimelineInfo&, const MatchTimelineInfo&) = default;
};

struct MatchTimeline {
    MatchMetadata metadata;
    std::optional<MatchTimelineInfo> info;

    static MatchTimeline fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const MatchTimeline&, const MatchTimeline&) = default;
};

} // namespace vedaziv
