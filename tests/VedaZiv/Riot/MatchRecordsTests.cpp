/*
 * Checks how match and timeline answers are decoded into records and written back as JSON. Fixture
 * files supply full answers whose fields are compared one by one, while small hand-written answers
 * are altered at a single place to show what the decoder accepts. The altered answers all pass
 * through checkPatchedAnswer, which expects either a record that survives a round trip or
 * RiotError::decodingFailed. The rules differ by place: integers of a match participant are read
 * leniently and fall back to a default, whereas wrong types elsewhere make the whole answer fail.
 * The remaining tests cover values derived from a participant, such as the display name and the
 * item list.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/MatchTimelineRecords.h"
#include "VedaZiv/Riot/RiotDecoding.h"
#include "tests/support/Fixtures.h"

using namespace vedaziv;
using json::Json;

namespace {

// Must equal the puuid of the first participant in match.json, which the fixture test compares it
// with.
const std::string kPuuid = "Xq3vR8kTz1bLmN0pWc7yHs5dGf2aJe9uKo4iVt6rYx1qZw3eBn8mCl0pAs7dFg2hJk5lQw9eRt4yUi3oPa";

Json fixtureJson(const std::string& name)
{
    return json::parse(testsupport::readFixture("Riot/" + name));
}

// A change to a valid answer: the JSON pointer and the value to put there, or nothing to
// remove that member.
struct Patch {
    const char* path;
    // An empty optional and a JSON null are different changes: {"/info/teams", std::nullopt}
    // removes the member, while {"/info/teams", nullptr} keeps it and sets it to null. The tables
    // below use both.
    std::optional<Json> value;
};

// Works on its own copy, so the base answer stays as it was. Assigning through the pointer also
// creates a member that is not there yet, such as /info/mapId. Removal erases the last segment by
// name from its parent, so the parent must be an object; an array element cannot be removed this
// way.
Json patched(Json document, const Patch& patch)
{
    const Json::json_pointer pointer(patch.path);
    if (patch.value)
        document[pointer] = *patch.value;
    else
        document[pointer.parent_pointer()].erase(pointer.back());
    return document;
}

// The smallest match the reader accepts: one participant and one team.
Json minimalMatch()
{
    return Json::parse(R"({
        "metadata": {"matchId": "EUW1_1", "participants": ["p"]},
        "info": {"gameDuration": 1800, "participants": [{"puuid": "p"}], "teams": [{"teamId": 100}]}
    })");
}

// One frame with one participant. In a path such as /info/frames/0/participantFrames/1/totalGold
// the 0 is an array index, but the 1 is a member name, because participantFrames is an object.
Json minimalTimeline()
{
    return Json::parse(R"({
        "metadata": {"matchId": "EUW1_1", "participants": ["p"]},
        "info": {"frameInterval": 60000, "frames": [
            {"timestamp": 0, "participantFrames": {"1": {"participantId": 1, "totalGold": 500}}}]}
    })");
}

// Starts from the one member a participant cannot do without and merges the given ones over it, so
// a test names just the fields it is about. A puuid among the members would replace "p".
ParticipantDto participantWith(const Json& members)
{
    Json object = Json{{"puuid", "p"}};
    object.update(members);
    return ParticipantDto::fromJson(object);
}

// What a participant writes back under one key after decoding.
struct ParticipantFieldCase {
    const char* input; // members besides puuid
    const char* key;
    Json expected; // null when the key must be left out
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter, so a
// failing case shows its JSON input and key.
void PrintTo(const ParticipantFieldCase& c, std::ostream* os)
{
    *os << c.input << " -> " << c.key;
}

class ParticipantLenientFields : public testing::TestWithParam<ParticipantFieldCase> {};

struct PatchCase {
    const char* what;
    Patch patch;
    bool decodes;
};

void PrintTo(const PatchCase& c, std::ostream* os)
{
    *os << c.what;
}

// Two empty fixtures over one parameter type, so that matches and timelines can each have their
// own table of cases.
class MatchDecoding : public testing::TestWithParam<PatchCase> {};
class TimelineDecoding : public testing::TestWithParam<PatchCase> {};

// Decodes the patched answer as a whole: it either decodes and survives an encoding
// round trip, or fails with decodingFailed.
template <class T>
void checkPatchedAnswer(const Json& base, const PatchCase& param)
{
    const Json answer = patched(base, param.patch);
    try {
        const auto record = decodeRiotAnswer<T>(answer);
        EXPECT_TRUE(param.decodes) << param.what << ": decoded";
        // Compares records and not JSON, because writing back does not reproduce the input: kills
        // given as "seven" comes back as 0, and the events of a frame are not written at all.
        EXPECT_EQ(T::fromJson(record.toJson()), record) << param.what;
    } catch (const RiotError& error) {
        EXPECT_FALSE(param.decodes) << param.what << ": " << error.what();
        EXPECT_EQ(error, RiotError::decodingFailed()) << param.what;
    }
}

} // namespace

TEST(MatchFixture, DecodesTheMatchAnswer)
{
    const auto match = decodeRiotAnswer<Match>(fixtureJson("match.json"));
    EXPECT_EQ(match.metadata.matchId, "EUW1_7412598630");
    EXPECT_EQ(match.metadata.participants.size(), 2u);
    EXPECT_EQ(match.info.gameDuration, 1843);
    EXPECT_EQ(match.info.gameEndTimestamp, 1765615249771);
    EXPECT_EQ(match.info.queueId, 420);
    EXPECT_EQ(match.info.gameVersion, "15.24.712.4309");

    // ASSERT and not EXPECT, because the lines below index into the list and a wrong size would
    // read past its end. The same holds for the optional members tested before they are
    // dereferenced.
    ASSERT_EQ(match.info.participants.size(), 2u);
    const auto& jungler = match.info.participants[0];
    EXPECT_EQ(jungler.puuid, kPuuid);
    EXPECT_EQ(jungler.displayName(), "Nachtfalke#EUW");
    EXPECT_EQ(jungler.championId, 64);
    EXPECT_EQ(jungler.teamPosition, "JUNGLE");
    EXPECT_EQ(jungler.kills, 14);
    EXPECT_EQ(jungler.deaths, 7);
    EXPECT_EQ(jungler.assists, 11);
    EXPECT_EQ(jungler.creepScore(), 210);
    EXPECT_EQ(jungler.goldSpent, 12950);
    EXPECT_EQ(jungler.champLevel, 17);
    // An empty slot stays in the list as 0, so the position still tells the slot; here it is the
    // fourth. The value of item6 is not part of the list and is checked by itself.
    EXPECT_EQ(jungler.itemIds(), (std::vector<std::int64_t>{6692, 3111, 3071, 0, 3053, 1036}));
    EXPECT_EQ(jungler.item6, 3364);
    EXPECT_TRUE(jungler.hadFirstBlood());
    EXPECT_EQ(jungler.win, true);
    ASSERT_TRUE(jungler.perks && jungler.perks->styles && jungler.perks->statPerks);
    EXPECT_EQ(jungler.perks->statPerks->offense, 5005);
    ASSERT_EQ(jungler.perks->styles->size(), 2u);
    EXPECT_EQ(jungler.perks->styles->at(0).description, "primaryStyle");
    EXPECT_EQ(jungler.perks->styles->at(0).style, 8000);
    EXPECT_EQ(jungler.perks->styles->at(0).selections->at(1), (PerkSelectionDto{9111, 1267, 340, 0}));
    EXPECT_FALSE(match.info.participants[1].hadFirstBlood());

    ASSERT_TRUE(match.info.teams);
    ASSERT_EQ(match.info.teams->size(), 2u);
    const auto& blue = match.info.teams->at(0);
    EXPECT_EQ(blue.teamId, 100);
    // The -1 in a ban is an ordinary value to the decoder and is kept, not turned into an absent
    // ban.
    EXPECT_EQ(blue.bans->at(1), (BanDto{-1, 2}));
    ASSERT_TRUE(blue.objectives);
    EXPECT_EQ(blue.objectives->baron, (ObjectiveDto{true, 1}));
    EXPECT_EQ(blue.objectives->horde, (ObjectiveDto{false, 2}));
    EXPECT_EQ(match.info.teams->at(1).objectives->tower, (ObjectiveDto{true, 4}));
}

TEST(MatchFixture, SurvivesAnEncodingRoundTrip)
{
    // Uses fromJson directly instead of decodeRiotAnswer. A field that toJson left out or wrote in
    // a form fromJson reads differently would make the two records unequal.
    const auto match = Match::fromJson(fixtureJson("match.json"));
    EXPECT_EQ(Match::fromJson(match.toJson()), match);

    const auto timeline = MatchTimeline::fromJson(fixtureJson("match-timeline.json"));
    EXPECT_EQ(MatchTimeline::fromJson(timeline.toJson()), timeline);
}

// Shows the two sorts of field: plain ones take a default, which is 1 for champLevel and 0 for
// teamId, and optional ones stay empty. With no name at hand, displayName() gives "Unknown".
TEST(MatchParticipant, OnlyAPuuidGivesTheDefaults)
{
    const auto participant = participantWith(Json::object());
    EXPECT_EQ(participant.teamId, 0);
    EXPECT_EQ(participant.teamPosition, "");
    EXPECT_EQ(participant.champLevel, 1);
    EXPECT_FALSE(participant.firstBloodKill);
    EXPECT_FALSE(participant.firstBloodAssist);
    EXPECT_EQ(participant.championId, std::nullopt);
    EXPECT_EQ(participant.goldSpent, std::nullopt);
    EXPECT_EQ(participant.perks, std::nullopt);
    EXPECT_EQ(participant.win, std::nullopt);
    EXPECT_EQ(participant.displayName(), "Unknown");

    // Every non-optional field is written, with its default.
    const Json expected = Json::parse(R"({"puuid":"p","teamId":0,"teamPosition":"","champLevel":1,
        "firstBloodKill":false,"firstBloodAssist":false})");
    const Json encoded = participant.toJson();
    // The six keys in expected are compared by value, and whatever else was written must be 0. An
    // optional field written as null would fail here, since null does not equal 0.
    for (const auto& [key, value] : encoded.items()) {
        if (expected.contains(key))
            EXPECT_EQ(value, expected[key]) << key;
        else
            EXPECT_EQ(value, 0) << key;
    }
    // The loop sees just the keys that are present, so the size is what catches a missing one: the
    // 6 listed above plus 29 more integers that default to 0.
    EXPECT_EQ(encoded.size(), 35u); // puuid, teamPosition, two flags and 31 integers with defaults
}

// Decodes one odd member, encodes the participant again and looks at that key. A null expectation
// means the key must be absent, which is how an optional field without a value is written.
TEST_P(ParticipantLenientFields, ReadIntegersInEveryFormAndNeverFail)
{
    const auto& param = GetParam();
    const Json encoded = participantWith(Json::parse(param.input)).toJson();
    if (param.expected.is_null())
        EXPECT_FALSE(encoded.contains(param.key));
    else
        EXPECT_EQ(encoded.value(param.key, Json()), param.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticipantLenientFields,
    testing::Values(ParticipantFieldCase{R"({"kills":7})", "kills", 7},
                    ParticipantFieldCase{R"({"kills":"7"})", "kills", 7},
                    ParticipantFieldCase{R"({"kills":7.0})", "kills", 7},
                    ParticipantFieldCase{R"({"kills":7.6})", "kills", 7},
                    ParticipantFieldCase{R"({"kills":true})", "kills", 0},
                    ParticipantFieldCase{R"({"kills":"seven"})", "kills", 0},
                    ParticipantFieldCase{R"({"deaths":[3]})", "deaths", 0},
                    ParticipantFieldCase{R"({"champLevel":null})", "champLevel", 1},
                    ParticipantFieldCase{R"({"champLevel":"x"})", "champLevel", 1},
                    ParticipantFieldCase{R"({"champLevel":18})", "champLevel", 18},
                    ParticipantFieldCase{R"({"teamId":"200"})", "teamId", 200},
                    ParticipantFieldCase{R"({"item6":"3364"})", "item6", 3364},
                    ParticipantFieldCase{R"({"goldEarned":-1.9})", "goldEarned", -1},
                    ParticipantFieldCase{R"({"championId":"64"})", "championId", 64},
                    ParticipantFieldCase{R"({"championId":true})", "championId", nullptr},
                    ParticipantFieldCase{R"({"goldSpent":null})", "goldSpent", nullptr},
                    ParticipantFieldCase{R"({"goldSpent":12950.5})", "goldSpent", 12950},
                    ParticipantFieldCase{R"({"teamPosition":null})", "teamPosition", ""},
                    ParticipantFieldCase{R"({"firstBloodKill":null})", "firstBloodKill", false},
                    ParticipantFieldCase{R"({"win":null})", "win", nullptr}));

// Counterpart of the lenient cases above: outside those integers a wrong type is not replaced by a
// default. One bad member deep inside a participant or team makes the whole answer fail instead of
// dropping that element.
TEST_P(MatchDecoding, IsStrictOutsideTheParticipantIntegers)
{
    checkPatchedAnswer<Match>(minimalMatch(), GetParam());
}

// Optional members may be missing or null, as teams shows, while gameDuration may be neither.
// Kills as "seven" passes, but queueId as "420" fails although the text is a number, because the
// lenient reading belongs to the participant's integers. Text, flag and perk members of a
// participant are strict too, though a null text or flag was accepted above.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchDecoding,
    testing::Values(
        PatchCase{"map id given", {"/info/mapId", 11}, true},
        PatchCase{"participant kills as a word", {"/info/participants/0/kills", "seven"}, true},
        PatchCase{"teams null", {"/info/teams", nullptr}, true},
        PatchCase{"teams missing", {"/info/teams", std::nullopt}, true},
        PatchCase{"team without objectives", {"/info/teams/0/win", true}, true},
        PatchCase{"optional texts null", {"/info/gameMode", nullptr}, true},
        PatchCase{"unknown keys", {"/info/participants/0/challenges", Json::parse(R"({"kda":3.5})")}, true},
        PatchCase{"duration in milliseconds without end", {"/info/gameDuration", 1843000}, true},
        PatchCase{"summoner name as a number", {"/info/participants/0/summonerName", 7}, false},
        PatchCase{"first blood as text", {"/info/participants/0/firstBloodKill", "true"}, false},
        PatchCase{"team position as a number", {"/info/participants/0/teamPosition", 1}, false},
        PatchCase{"win as text", {"/info/participants/0/win", "Win"}, false},
        PatchCase{"participant without puuid", {"/info/participants/0/puuid", std::nullopt}, false},
        PatchCase{"perks with a text shard", {"/info/participants/0/perks", Json::parse(R"({"statPerks":{"flex":"5008"}})")},
                  false},
        PatchCase{"duration as text", {"/info/gameDuration", "1800"}, false},
        PatchCase{"duration missing", {"/info/gameDuration", std::nullopt}, false},
        PatchCase{"duration null", {"/info/gameDuration", nullptr}, false},
        PatchCase{"queue as text", {"/info/queueId", "420"}, false},
        PatchCase{"participants missing", {"/info/participants", std::nullopt}, false},
        PatchCase{"team without id", {"/info/teams/0/teamId", std::nullopt}, false},
        PatchCase{"objective kills as text", {"/info/teams/0/objectives", Json::parse(R"({"baron":{"kills":"1"}})")}, false},
        PatchCase{"ban as text", {"/info/teams/0/bans", Json::parse(R"([{"championId":"157"}])")}, false},
        PatchCase{"metadata missing", {"/metadata", std::nullopt}, false},
        PatchCase{"match id missing", {"/metadata/matchId", std::nullopt}, false},
        PatchCase{"metadata puuid as a number", {"/metadata/participants/0", 1}, false},
        PatchCase{"info missing", {"/info", std::nullopt}, false}));

// The name is chosen in three steps: a non-empty game name, with "#" and the tag added if the tag
// is not empty; otherwise the summoner name; otherwise "Unknown".
TEST(MatchParticipant, DisplayNamePrefersTheRiotId)
{
    struct Case {
        const char* members;
        const char* name;
    };
    // An empty game name counts as missing, so the fourth case skips the tag "EUW1" and yields
    // "Bar". An empty summoner name is still used, so the fifth yields "" and not "Unknown". A tag
    // alone is never shown.
    const Case cases[] = {
        {R"({"riotIdGameName":"Foo","riotIdTagline":"EUW1","summonerName":"Bar"})", "Foo#EUW1"},
        {R"({"riotIdGameName":"Foo","riotIdTagline":""})", "Foo"},
        {R"({"riotIdGameName":"Foo"})", "Foo"},
        {R"({"riotIdGameName":"","riotIdTagline":"EUW1","summonerName":"Bar"})", "Bar"},
        {R"({"summonerName":""})", ""},
        {R"({"riotIdTagline":"EUW1"})", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(participantWith(Json::parse(c.members)).displayName(), c.name) << c.members;
}

// Zeros are neither removed nor moved to the end: 11, 0, 33, 0, 0, 66 keeps the slot order, and
// the 77 in item6 is left out.
TEST(MatchParticipant, ItemIdsAreTheSixSlotsWithoutTheTrinket)
{
    const auto participant = participantWith(
        Json::parse(R"({"item0":11,"item1":0,"item2":33,"item3":0,"item4":0,"item5":66,"item6":77})"));
    EXPECT_EQ(participant.itemIds(), (std::vector<std::int64_t>{11, 0, 33, 0, 0, 66}));
    // Without any item member the list still has six entries, so a caller can index the slots
    // without checking its length.
    EXPECT_EQ(participantWith(Json::object()).itemIds(), (std::vector<std::int64_t>(6, 0)));
}

TEST(MatchTimelineFixture, DecodesFramesAndDropsEvents)
{
    const auto timeline = decodeRiotAnswer<MatchTimeline>(fixtureJson("match-timeline.json"));
    EXPECT_EQ(timeline.metadata.matchId, "EUW1_7412598630");
    // Both info and frames are optional, so both are tested before the list is dereferenced.
    ASSERT_TRUE(timeline.info && timeline.info->frames);
    EXPECT_EQ(timeline.info->frameInterval, 60000);
    const auto& frames = *timeline.info->frames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].timestamp, 0);
    // The time is the frame's own value, not one worked out from the interval: 60021 here,
    // although frameInterval is 60000.
    EXPECT_EQ(frames[1].timestamp, 60021);
    ASSERT_TRUE(frames[1].participantFrames);
    // A reference into timeline, whose players are looked up by the text of their member name, "1"
    // and not 1.
    const auto& players = *frames[1].participantFrames;
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players.at("1"), (TimelineParticipantFrame{1, 154, 654, 2, 0, 4}));
    EXPECT_EQ(players.at("2"), (TimelineParticipantFrame{2, 213, 713, 1, 3, 0}));
    EXPECT_FALSE(timeline.toJson()["info"]["frames"][1].contains("events"));
}

// Unlike the participants of a match, the participants of a frame get no lenient reading:
// totalGold as "500" fails the answer, and so does level as 1.5.
TEST_P(TimelineDecoding, IsStrictEverywhere)
{
    checkPatchedAnswer<MatchTimeline>(minimalTimeline(), GetParam());
}

// The metadata with its match id and participants is required, while info, frames and
// participantFrames may be absent. Where participantFrames is given it must be an object, so even
// an empty list is refused, whereas an empty list of frames is fine.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineDecoding,
    testing::Values(
        PatchCase{"frame interval given", {"/info/frameInterval", 60000}, true},
        PatchCase{"only metadata", {"/info", std::nullopt}, true},
        PatchCase{"info null", {"/info", nullptr}, true},
        PatchCase{"frames null", {"/info/frames", nullptr}, true},
        PatchCase{"frames empty", {"/info/frames", Json::array()}, true},
        PatchCase{"frame without participant frames", {"/info/frames/0/participantFrames", std::nullopt}, true},
        PatchCase{"total gold null", {"/info/frames/0/participantFrames/1/totalGold", nullptr}, true},
        PatchCase{"events in a frame", {"/info/frames/0/events", Json::parse(R"([{"type":"PAUSE_END","timestamp":0}])")},
                  true},
        PatchCase{"total gold as text", {"/info/frames/0/participantFrames/1/totalGold", "500"}, false},
        PatchCase{"level as a fraction", {"/info/frames/0/participantFrames/1/level", 1.5}, false},
        PatchCase{"participant frames as a list", {"/info/frames/0/participantFrames", Json::array()}, false},
        PatchCase{"timestamp as text", {"/info/frames/0/timestamp", "0"}, false},
        PatchCase{"frame interval as text", {"/info/frameInterval", "60000"}, false},
        PatchCase{"metadata missing", {"/metadata", std::nullopt}, false},
        PatchCase{"match id missing", {"/metadata/matchId", std::nullopt}, false},
        PatchCase{"participants missing", {"/metadata/participants", std::nullopt}, false}));

// The names "1", "2" and "10" are kept as keys and are not turned into positions in a list. Fields
// that were absent stay absent when written, so the empty object for "2" comes back empty and not
// filled with zeros, unlike the integers of a match participant.
TEST(MatchTimelineRecords, ParticipantFramesKeepTheirMemberNames)
{
    const auto frame = TimelineFrame::fromJson(
        Json::parse(R"({"participantFrames":{"1":{"level":3},"2":{},"10":{"totalGold":900}}})"));
    ASSERT_TRUE(frame.participantFrames);
    EXPECT_EQ(frame.participantFrames->size(), 3u);
    EXPECT_EQ(frame.participantFrames->at("10").totalGold, 900);
    EXPECT_EQ(frame.toJson(), Json::parse(R"({"participantFrames":{"1":{"level":3},"2":{},"10":{"totalGold":900}}})"));
}
