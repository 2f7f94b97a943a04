/*
 * Checks that a champion build survives being written to JSON and read back, and that damaged or
 * unwritable values are refused. Each record test starts from a build made by the shared helper,
 * changes something in it and looks at what the conversion does. Reading is strict: a missing or
 * mistyped field throws instead of taking a default. The last test covers the string helpers that
 * make item-set uids and build ids.
 */
#include <set>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Json.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/core/models/MatchSummary.h"
#include "tests/app/builds/BuildTestValues.h"

using namespace lumarok;
using vedaziv::json::Json;

TEST(LeagueChampionBuild, RoundTripKeepsEveryFieldAndTheFractionOfASecond)
{
    // Doubles of this size lie about 0.00000012 apart, so the literal is rounded once here. The
    // same literal further down rounds to the same double, which is why an exact comparison works.
    LeagueChampionBuild original = buildtests::build("B-1", 266, 755555123.123456789, true);
    // A page of five ids is stored as it stands; the record does not count them.
    original.runePage.selectedPerkIds = {8010, 9111, 9104, 8014, 8473};
    original.runePage.id = 42;

    // Going through text, not just the in-memory object, also puts the printing of the number to
    // the test: a writer that shortened the fraction would fail the comparison.
    const Json written = Json::parse(original.toJson().dump());
    const LeagueChampionBuild read = LeagueChampionBuild::fromJson(written);
    EXPECT_EQ(read, original);
    EXPECT_EQ(read.createdAt.secondsSinceReferenceDate, 755555123.123456789);

    // Exactly the nine keys; absent optionals of the page are left out.
    std::set<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"id", "championId", "championName", "name", "role", "runePage", "itemSet",
                                           "isActiveForChampion", "createdAt"}));
    EXPECT_TRUE(written["createdAt"].is_number_float());
    EXPECT_EQ(written["role"], "top");
    EXPECT_FALSE(written["runePage"].contains("isActive"));

    LeagueChampionBuild later = original;
    // A millisecond is far above the spacing of doubles here, so the two times really differ and
    // equality has to notice it.
    later.createdAt.secondsSinceReferenceDate += 0.001;
    EXPECT_NE(later, original);
}

TEST(LeagueChampionBuild, RecordsThatDoNotDecode)
{
    const Json good = buildtests::build("B-1", 266, 700000000.5).toJson();
    // The undamaged record must decode first; otherwise the throws below could come from something
    // other than the damage.
    ASSERT_NO_THROW(LeagueChampionBuild::fromJson(good));

    // Each entry breaks one thing. Roles are matched by exact spelling, so "Top" fails where "top"
    // is written, and numbers are not bent to fit: 266.5 is no id and 1 is no boolean.
    const struct {
        const char* name;
        std::function<void(Json&)> damage;
    } cases[] = {
        {"role Top", [](Json& j) { j["role"] = "Top"; }},
        {"role bottom", [](Json& j) { j["role"] = "bottom"; }},
        {"no createdAt", [](Json& j) { j.erase("createdAt"); }},
        {"no isActiveForChampion", [](Json& j) { j.erase("isActiveForChampion"); }},
        {"createdAt as text", [](Json& j) { j["createdAt"] = "2024-01-01T00:00:00Z"; }},
        {"championId with a fraction", [](Json& j) { j["championId"] = 266.5; }},
        {"active as a number", [](Json& j) { j["isActiveForChampion"] = 1; }},
        {"page without perks", [](Json& j) { j["runePage"].erase("selectedPerkIds"); }},
        {"no id", [](Json& j) { j.erase("id"); }},
        {"no itemSet", [](Json& j) { j.erase("itemSet"); }},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps the damage from adding up.
        Json record = good;
        c.damage(record);
        EXPECT_THROW(LeagueChampionBuild::fromJson(record), vedaziv::json::DecodingError) << c.name;
    }
}

TEST(LeagueChampionBuild, ATimeThatIsNotFiniteIsNotWritten)
{
    LeagueChampionBuild value = buildtests::build("B-1", 266, 0);
    // JSON has no notation for infinity, so the conversion itself has to throw.
    value.createdAt.secondsSinceReferenceDate = std::numeric_limits<double>::infinity();
    EXPECT_THROW(value.toJson(), EncodingError);
}

TEST(LeagueChampionBuild, ItemSetUidsAndTextPrefixes)
{
    EXPECT_EQ(buildItemSetUid(vedaziv::PlayerRole::support, 12), "lumarok-support-12");
    // The optional third argument is cut to its first eight characters, here just before the
    // hyphen; "short" has five and stays whole.
    EXPECT_EQ(buildItemSetUid(vedaziv::PlayerRole::adc, 22, "0A1B2C3D-1111"), "lumarok-adc-22-0A1B2C3D");
    EXPECT_EQ(buildItemSetUid(vedaziv::PlayerRole::mid, 1, "short"), "lumarok-mid-1-short");
    // Eight characters, not eight bytes.
    EXPECT_EQ(utf8Prefix("ÄÖÜäöüßéX", 8), "ÄÖÜäöüßé");
    const std::string id = newBuildId();
    // 32 hex digits and four hyphens make 36 characters; the next check wants the letters in upper
    // case.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos) << id;
    EXPECT_NE(newBuildId(), id);
}
