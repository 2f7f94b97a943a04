/*
 * Pins the JSON form of a match summary: what encode writes, what decode and fromJson accept, and
 * which input they refuse with DecodingError. One fully filled summary is sent through encode and
 * back, while a minimal document is altered one field at a time to probe reading. Dates travel as
 * seconds since the start of 2001 in UTC, and numbers that JSON cannot express make encode throw.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Json.h"
#include "app/core/models/MatchSummary.h"

using namespace lumarok;
using vedaziv::json::DecodingError;
using Json = nlohmann::json;

namespace {

// The first timeline is deliberately out of minute order and the second is empty, so the round
// trip would reveal sorting or dropping of points. The optional riotId stays unset.
MatchGameSummary sampleSummary()
{
    MatchGameSummary summary;
    summary.id = QUuid::fromString(QStringLiteral("6f1c2a4e-8b3d-4c5e-9a7b-0d1e2f3a4b5c"));
    summary.endedAt = {755555123.456789};
    summary.championName = QStringLiteral("Kai'Sa");
    summary.durationMinutes = 31.25;
    summary.creepScore = 241;
    summary.csPerMinute = 7.712;
    summary.totalGoldEarned = 12890;
    summary.goldPerMinute = 412.48;
    summary.kills = 9;
    summary.deaths = 3;
    summary.assists = 11;
    summary.myTeamGold = 61000;
    summary.enemyTeamGold = 55321;
    summary.csPerMinuteTimeline = {{3, 6.5}, {1, 4.0}, {2, 5.25}};
    summary.goldPerMinuteTimeline = {};
    return summary;
}

Json minimalDocument()
{
    return Json::parse(R"({"id":"6F1C2A4E-8B3D-4C5E-9A7B-0D1E2F3A4B5C","endedAt":0,"durationMinutes":25,
        "creepScore":0,"csPerMinute":0,"goldPerMinute":333.3,"kills":0,"deaths":0,"assists":0,
        "myTeamGold":0,"enemyTeamGold":0,"csPerMinuteTimeline":[],"goldPerMinuteTimeline":[]})");
}

} // namespace

TEST(MatchGameSummary, RoundTripsThroughItsJsonForm)
{
    const MatchGameSummary summary = sampleSummary();
    const QByteArray bytes = summary.encode();
    EXPECT_EQ(MatchGameSummary::decode(bytes), summary);

    const Json written = Json::parse(bytes.toStdString());
    // The id is written in upper case without braces, though it was set from lower case.
    EXPECT_EQ(written["id"], "6F1C2A4E-8B3D-4C5E-9A7B-0D1E2F3A4B5C");
    EXPECT_EQ(written["endedAt"].get<double>(), 755555123.456789);
    // An unset optional is left out of the document instead of being written as null.
    EXPECT_FALSE(written.contains("riotId"));
    EXPECT_EQ(written["csPerMinuteTimeline"][0], Json::parse(R"({"minute":3,"value":6.5})"));
    EXPECT_FALSE(bytes.contains('\n'));
}

TEST(MatchGameSummary, DatesCountSecondsFrom2001)
{
    // Worked out: 8473 days lie between 1 January 2001 and 14 March 2024, times 86400 plus 43200
    // for noon gives 732110400, and the 250 ms become .25.
    const QDateTime moment(QDate(2024, 3, 14), QTime(12, 0, 0, 250), Qt::UTC);
    const Instant instant = Instant::fromDateTime(moment);
    EXPECT_DOUBLE_EQ(instant.secondsSinceReferenceDate, 732110400.25);
    EXPECT_EQ(instant.toLocalDateTime().toUTC(), moment);
    EXPECT_DOUBLE_EQ(Instant::fromDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)).secondsSinceReferenceDate, 0);
}

TEST(MatchGameSummary, ReadsWhatTheHubWroteAndRejectsTheRest)
{
    // Every call starts from a fresh minimal document, so changes never add up between cases.
    const auto read = [](const std::function<void(Json&)>& change) {
        Json document = minimalDocument();
        change(document);
        return MatchGameSummary::fromJson(document);
    };

    // A missing or null total gold is duration x gold per minute, truncated.
    EXPECT_EQ(read([](Json&) {}).totalGoldEarned, 8332);
    // 25 minutes times 333.3 is 8332.5, cut to 8332. A stated total, like the 100 below, is taken
    // as it is even when it disagrees with that product.
    EXPECT_EQ(read([](Json& d) { d["totalGoldEarned"] = nullptr; }).totalGoldEarned, 8332);
    EXPECT_EQ(read([](Json& d) { d["totalGoldEarned"] = 100; }).totalGoldEarned, 100);

    // A null name reads as absent and is then omitted on writing; a key the reader does not know
    // is ignored.
    const MatchGameSummary unnamed = read([](Json& d) { d["championName"] = nullptr; d["unknown"] = {1, 2}; });
    EXPECT_FALSE(unnamed.championName);
    EXPECT_FALSE(Json::parse(unnamed.encode().toStdString()).contains("championName"));
    EXPECT_TRUE(read([](Json&) {}).csPerMinuteTimeline.empty());

    // Each row spoils a single field of an otherwise readable document, so the exception can only
    // come from that field. Timelines may be empty but not missing, and numbers are not converted
    // from text or cut from fractions.
    const struct {
        const char* what;
        std::function<void(Json&)> change;
    } unreadable[] = {
        {"no timeline", [](Json& d) { d.erase("csPerMinuteTimeline"); }},
        {"point without value", [](Json& d) { d["goldPerMinuteTimeline"] = Json::parse(R"([{"minute":1}])"); }},
        {"point with text value", [](Json& d) { d["goldPerMinuteTimeline"] = Json::parse(R"([{"minute":1,"value":"2"}])"); }},
        {"no id", [](Json& d) { d.erase("id"); }},
        {"id not a uuid", [](Json& d) { d["id"] = "not-a-uuid"; }},
        {"id in braces", [](Json& d) { d["id"] = "{6F1C2A4E-8B3D-4C5E-9A7B-0D1E2F3A4B5C}"; }},
        {"date as text", [](Json& d) { d["endedAt"] = "2024-03-14"; }},
        {"kills as fraction", [](Json& d) { d["kills"] = 1.5; }},
        {"null kills", [](Json& d) { d["kills"] = nullptr; }},
        {"name as number", [](Json& d) { d["championName"] = 7; }},
        {"total gold as text", [](Json& d) { d["totalGoldEarned"] = "8332"; }},
    };
    for (const auto& c : unreadable)
        EXPECT_THROW(read(c.change), DecodingError) << c.what;
    // Broken JSON and valid JSON of the wrong shape must surface as the same error type, so
    // callers need to catch only one.
    EXPECT_THROW(MatchGameSummary::decode("{"), DecodingError);
    EXPECT_THROW(MatchGameSummary::decode("[]"), DecodingError);
}

TEST(MatchGameSummary, ANonFiniteNumberCannotBeWritten)
{
    MatchGameSummary summary = sampleSummary();
    // JSON has no form for NaN or infinity, and nlohmann::json would by default write null in
    // their place, so encode has to refuse them itself.
    summary.csPerMinute = std::nan("");
    EXPECT_THROW(summary.encode(), EncodingError);
    // Starting again from the sample removes the NaN, so the second exception must come from the
    // infinity inside a timeline point.
    summary = sampleSummary();
    summary.goldPerMinuteTimeline = {{1, INFINITY}};
    EXPECT_THROW(summary.encode(), EncodingError);
}
