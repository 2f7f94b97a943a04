/*
 * Converts match timelines between JSON and records, with a fromJson and toJson pair for each
 * nesting level: timeline, info, frame and player frame. Each outer type names the inner record as
 * a template argument and leaves the walk over arrays and maps to the JSON helpers. The player
 * frame alone goes through a field table.
 */
#include "VedaZiv/Riot/MatchTimelineRecords.h"

#include "VedaZiv/Riot/RecordFields.h"

namespace vedaziv {

using json::Json;

namespace {
// Reading and writing both walk this table, so a key entered here can't be handled in one
// direction and forgotten in the other. The entries share one value type, so only std::int64_t
// members fit.
constexpr records::OptionalField<TimelineParticipantFrame, std::int64_t> kFrameFields[] = {
    {"participantId", &TimelineParticipantFrame::participantId},
    {"currentGold", &TimelineParticipantFrame::currentGold},
    {"totalGold", &TimelineParticipantFrame::totalGold},
    {"level", &TimelineParticipantFrame::level},
    {"minionsKilled", &TimelineParticipantFrame::minionsKilled},
    {"jungleMinionsKilled", &TimelineParticipantFrame::jungleMinionsKilled},
};
} // namespace

TimelineParticipantFrame TimelineParticipantFrame::fromJson(const Json& value)
{
    TimelineParticipantFrame frame;
    // A value that is no object is refused, although an empty object is accepted and leaves all
    // fields absent.
    records::readOptionals(frame, value, kFrameFields);
    return frame;
}

Json TimelineParticipantFrame::toJson() const
{
    Json out = Json::object();
    records::writeOptionals(*this, out, kFrameFields);
    return out;
}

TimelineFrame TimelineFrame::fromJson(const Json& value)
{
    TimelineFrame frame;
    frame.timestamp = json::optional<std::int64_t>(value, "timestamp");
    // An empty object gives an empty map, which differs from the absent map left by a missing or
    // null key.
    frame.participantFrames =
        json::optional<std::map<std::string, TimelineParticipantFrame>>(value, "participantFrames");
    return frame;
}

Json TimelineFrame::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "timestamp", timestamp);
    json::putOptional(out, "participantFrames", participantFrames);
    return out;
}

MatchTimelineInfo MatchTimelineInfo::fromJson(const Json& value)
{
    MatchTimelineInfo info;
    info.frameInterval = json::optional<std::int64_t>(value, "frameInterval");
    info.frames = json::optional<std::vector<TimelineFrame>>(value, "frames");
    return info;
}

Json MatchTimelineInfo::toJson() const
{
    Json out = Json::object();
    json::putOptional(out, "frameInterval", frameInterval);
    json::putOptional(out, "frames", frames);
    return out;
}

MatchTimeline MatchTimeline::fromJson(const Json& value)
{
    MatchTimeline timeline;
    // The one required key of the timeline: without metadata decoding fails, while a missing info
    // still gives a timeline.
    timeline.metadata = json::required<MatchMetadata>(value, "metadata");
    timeline.info = json::optional<MatchTimelineInfo>(value, "info");
    return timeline;
}

Json MatchTimeline::toJson() const
{
    // Written unconditionally, since fromJson insists on this key when the output is read back.
    Json out{{"metadata", metadata.toJson()}};
    json::putOptional(out, "info", info);
    return out;
}

} // namespace vedaziv
