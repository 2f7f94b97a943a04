/*
 * Pins how tolerant the decoding is by feeding short JSON texts, and one fixture, through it and
 * comparing the resulting records. Three helpers parse a text and decode it into one record type;
 * unparsable text and a root of the wrong shape both surface as json::DecodingError. Below the
 * root the rules differ: most scalars of the wrong kind become absent, the player and event lists
 * drop bad elements, and items and summoner spells can be lost as a whole. The last test builds
 * records in memory to check the names and gold derived from them.
 */
#include <gtest/gtest.h>

#include "VedaZiv/LiveClient/LiveClientModels.h"
#include "tests/support/Fixtures.h"

using namespace vedaziv;
using json::Json;

namespace {

LiveClientAllGameDataResponse decodeAnswer(std::string_view text)
{
    return json::decode<LiveClientAllGameDataResponse>(json::parse(text));
}

LiveClientEvent decodeEvent(std::string_view text)
{
    return json::decode<LiveClientEvent>(json::parse(text));
}

LiveClientPlayer decodePlayer(std::string_view text)
{
    return json::decode<LiveClientPlayer>(json::parse(text));
}

} // namespace

TEST(LiveClientDecoding, FixtureAnswerDecodes)
{
    const auto answer = decodeAnswer(testsupport::readFixture("LiveClient/allgamedata.json"));

    ASSERT_TRUE(answer.activePlayer);
    EXPECT_EQ(answer.activePlayer->displayName(), "Kaelen#EUW");
    EXPECT_EQ(answer.activePlayer->resolvedCurrentGold(), 1234.5);
    EXPECT_EQ(answer.activePlayer->riotId, (LiveClientRiotId{"Kaelen", "EUW"}));

    ASSERT_TRUE(answer.allPlayers);
    // The size is asserted before indexing, because a failed ASSERT ends the test and keeps the
    // lines below from reading past the list.
    ASSERT_EQ(answer.allPlayers->size(), 2u);
    const auto& ahri = (*answer.allPlayers)[0];
    EXPECT_EQ(ahri.championName, "Ahri");
    EXPECT_EQ(ahri.team, LiveClientTeamValue{"ORDER"});
    ASSERT_TRUE(ahri.items);
    // The positions are price, itemID, count and consumable, so the first item is number 2033 at a
    // price of 500.
    EXPECT_EQ(*ahri.items, (std::vector<LiveClientItem>{{500, 2033, 1, false}, {0, 3340, 1, false}}));
    // The first four positions are kills, deaths, assists and creepScore; the last two stay
    // absent.
    EXPECT_EQ(ahri.scores, (LiveClientScores{5, 2, 4, 130, std::nullopt, std::nullopt}));
    ASSERT_TRUE(ahri.summonerSpells && ahri.summonerSpells->summonerSpellTwo);
    EXPECT_EQ(ahri.summonerSpells->summonerSpellTwo->displayName, "Entzünden");

    const auto& lee = (*answer.allPlayers)[1];
    // A list that is present but empty must stay distinct from an absent one, which would be
    // std::nullopt here.
    EXPECT_EQ(lee.items, std::vector<LiveClientItem>{});
    EXPECT_EQ(lee.isDead, true);
    EXPECT_EQ(lee.respawnTimer, 23.5);
    EXPECT_EQ(lee.displayName(), "Börk#1234");
    EXPECT_EQ(lee.riotIdText(), "Börk#1234");

    ASSERT_TRUE(answer.gameData);
    EXPECT_EQ(answer.gameData->gameTime, 1420.73);
    ASSERT_TRUE(answer.events);
    ASSERT_EQ(answer.events->events.size(), 3u);
    EXPECT_EQ(answer.events->events[1],
              (LiveClientEvent{9, "DragonKill", 612.4, "Fire", "False", "Börk", std::nullopt}));
    EXPECT_EQ(answer.events->events[2].inhibKilled, "Barracks_T2_L1");
}

struct EventCase {
    // Becomes the test's suffix, so it must be unique within the suite and hold only characters
    // that GoogleTest accepts in a name.
    const char* name;
    const char* json;
    // The whole record is compared, so a value landing in the wrong field fails the case as surely
    // as a missing one.
    LiveClientEvent expected;
};

class LiveClientEventFields : public testing::TestWithParam<EventCase> {};

TEST_P(LiveClientEventFields, DecodesEachFieldOnItsOwn)
{
    EXPECT_EQ(decodeEvent(GetParam().json), GetParam().expected);
}

// Keeps the rows below readable. The seven positions follow the member order: EventID first,
// EventName second, EventTime third, Stolen fifth and InhibKilled last.
constexpr std::nullopt_t none = std::nullopt;

// EventID accepts numbers and digit strings. A fraction is cut towards zero, so -3.9 gives -3. A
// string may carry a sign and leading zeros, so "007" gives 7, but a space, a decimal point or no
// digit at all leaves the id absent. Stolen is text, yet a whole number is turned into text (1
// gives "1") while a bool or 1.5 is refused. A bad value costs only its own field: with 1e300 as
// the id, the name "Ace" still arrives.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveClientEventFields,
    testing::Values(
        EventCase{"noKnownKey", R"({"Assisters":["A"]})", {}},
        EventCase{"idWhole", R"({"EventID":12})", {12, none, none, none, none, none, none}},
        EventCase{"idFractionTruncated", R"({"EventID":3.9})", {3, none, none, none, none, none, none}},
        EventCase{"idNegativeFractionTruncated", R"({"EventID":-3.9})", {-3, none, none, none, none, none, none}},
        EventCase{"idDigitString", R"({"EventID":"42"})", {42, none, none, none, none, none, none}},
        EventCase{"idPlusString", R"({"EventID":"+7"})", {7, none, none, none, none, none, none}},
        EventCase{"idMinusString", R"({"EventID":"-7"})", {-7, none, none, none, none, none, none}},
        EventCase{"idLeadingZeros", R"({"EventID":"007"})", {7, none, none, none, none, none, none}},
        EventCase{"idLeadingSpace", R"({"EventID":" 4"})", {}},
        EventCase{"idDecimalString", R"({"EventID":"4.0"})", {}},
        EventCase{"idEmptyString", R"({"EventID":""})", {}},
        EventCase{"idLonePlus", R"({"EventID":"+"})", {}},
        EventCase{"idLetters", R"({"EventID":"x1"})", {}},
        EventCase{"idBool", R"({"EventID":true})", {}},
        EventCase{"idOutOfRange", R"({"EventID":1e300,"EventName":"Ace"})", {none, "Ace", none, none, none, none, none}},
        EventCase{"stolenText", R"({"Stolen":"False"})", {none, none, none, none, "False", none, none}},
        EventCase{"stolenWholeNumber", R"({"Stolen":1})", {none, none, none, none, "1", none, none}},
        EventCase{"stolenNegativeNumber", R"({"Stolen":-3})", {none, none, none, none, "-3", none, none}},
        EventCase{"stolenBool", R"({"Stolen":true})", {}},
        EventCase{"stolenFraction", R"({"Stolen":1.5})", {}},
        EventCase{"timeWhole", R"({"EventTime":65})", {none, none, 65.0, none, none, none, none}},
        EventCase{"timeString", R"({"EventTime":"65"})", {}},
        EventCase{"unknownNameKept", R"({"EventName":"dragonkill"})", {none, "dragonkill", none, none, none, none, none}},
        EventCase{"emptyNameKept", R"({"EventName":""})", {none, "", none, none, none, none, none}},
        EventCase{"wrongKindLeavesOnlyItsField", R"({"EventName":"BaronKill","EventTime":"12.5","KillerName":7})",
                  {none, "BaronKill", none, none, none, none, none}},
        EventCase{"nullsAreAbsent", R"({"EventID":null,"EventName":null,"InhibKilled":"Barracks_T1_C1"})",
                  {none, none, none, none, none, none, "Barracks_T1_C1"}}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// Two levels behave differently. If the outer "events" value is not an object, there is no event
// list at all; if it is an object, a missing or unusable "Events" member gives an empty list.
TEST(LiveClientDecoding, EventListKeepsWhatDecodes)
{
    struct Case {
        const char* eventsMember;
        // The inner optional is the name of one event: {} is a valid event without a name, so it
        // stays in the list as std::nullopt, while 7 and null are dropped.
        std::optional<std::vector<std::optional<std::string>>> expectedNames; // absent: no event list
    };
    const Case cases[] = {
        {R"({"Events":[]})", std::vector<std::optional<std::string>>{}},
        {R"({})", std::vector<std::optional<std::string>>{}},
        {R"({"Events":null})", std::vector<std::optional<std::string>>{}},
        {R"({"Events":5})", std::vector<std::optional<std::string>>{}},
        {R"({"Events":[{"EventName":"A"},7,null,{"EventName":"B"}]})",
         std::vector<std::optional<std::string>>{"A", "B"}},
        {R"({"Events":[{"EventName":"A"},{}]})", std::vector<std::optional<std::string>>{"A", std::nullopt}},
        {"null", std::nullopt},
        {"[]", std::nullopt},
        {R"("Events")", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto answer = decodeAnswer(std::string(R"({"events":)") + c.eventsMember + "}");
        if (!c.expectedNames) {
            EXPECT_FALSE(answer.events) << c.eventsMember;
            // Skips the checks below, which would dereference an expectation that is absent.
            continue;
        }
        ASSERT_TRUE(answer.events) << c.eventsMember;
        std::vector<std::optional<std::string>> names;
        for (const auto& event : answer.events->events)
            names.push_back(event.eventName);
        EXPECT_EQ(names, *c.expectedNames) << c.eventsMember;
    }
}

TEST(LiveClientDecoding, AnswerOfTheWrongShapeFails)
{
    // Covers valid JSON that is not an object as well as text that cannot be parsed, such as the
    // empty string and an object cut off after its first key.
    for (const char* text : {"[]", R"("allgamedata")", "42", "null", "", "{\"activePlayer\":"})
        EXPECT_THROW(decodeAnswer(text), json::DecodingError) << text;

    // An empty object has the right shape, so it decodes without throwing and leaves every member
    // at its default.
    const auto empty = decodeAnswer("{}");
    EXPECT_EQ(empty, LiveClientAllGameDataResponse{});
}

TEST(LiveClientDecoding, MembersOfTheWrongKindAreAbsent)
{
    // An array or object of the wrong kind makes the member itself absent, while gameData, being
    // an object, survives and loses only its gameTime.
    const auto answer = decodeAnswer(R"({"activePlayer":[1],"gameData":{"gameTime":"12"},"allPlayers":{}})");
    EXPECT_FALSE(answer.activePlayer);
    EXPECT_FALSE(answer.allPlayers);
    ASSERT_TRUE(answer.gameData);
    EXPECT_FALSE(answer.gameData->gameTime);

    // An object without any key the record reads still yields a record. The active player is then
    // present but equal to a default one, so presence alone does not promise a name.
    const auto bare = decodeAnswer(R"({"activePlayer":{"level":3}})");
    ASSERT_TRUE(bare.activePlayer);
    EXPECT_EQ(*bare.activePlayer, LiveClientActivePlayer{});
    EXPECT_FALSE(bare.activePlayer->displayName());
}

// A bad element is removed and the rest close up in their old order, so an index in the decoded
// list need not match the index in the JSON. A value that is not an array makes the list absent,
// not empty.
TEST(LiveClientDecoding, PlayerListDropsOnlyTheBadElements)
{
    struct Case {
        const char* allPlayers;
        std::optional<std::vector<std::string>> expectedChampions;
    };
    const Case cases[] = {
        {R"([{"championName":"A"},null,{"championName":"B"}])", std::vector<std::string>{"A", "B"}},
        {R"([{"championName":"A"},"x",3,{"championName":"B"}])", std::vector<std::string>{"A", "B"}},
        {"[]", std::vector<std::string>{}},
        {"null", std::nullopt},
        {R"({"championName":"A"})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto answer = decodeAnswer(std::string(R"({"allPlayers":)") + c.allPlayers + "}");
        if (!c.expectedChampions) {
            EXPECT_FALSE(answer.allPlayers) << c.allPlayers;
            continue;
        }
        ASSERT_TRUE(answer.allPlayers) << c.allPlayers;
        std::vector<std::string> champions;
        for (const auto& player : *answer.allPlayers)
            champions.push_back(player.championName.value_or("?"));
        // A player without a champion name was collected as "?", so it would show up here as a
        // mismatch instead of vanishing.
        EXPECT_EQ(champions, *c.expectedChampions) << c.allPlayers;
    }
    EXPECT_FALSE(decodeAnswer("{}").allPlayers);
}

// Unlike EventID, these integer fields refuse digit strings: "17" in quotes is absent here, while
// an event would accept it.
TEST(LiveClientDecoding, IntegersTruncateAndNeverReadStrings)
{
    struct Case {
        const char* level;
        std::optional<std::int64_t> expected;
    };
    // The largest signed 64-bit value must come through exactly, which a detour through double
    // would spoil by rounding it up to 2^63. 18446744073709551615 and 1e300 do not fit and become
    // absent instead of wrapping or clamping.
    const Case cases[] = {
        {"17.9", 17}, {"-2.5", -2}, {"18", 18}, {"18.0", 18}, {"\"17\"", std::nullopt},
        {"true", std::nullopt}, {"1e300", std::nullopt}, {"9223372036854775807", INT64_MAX},
        {"18446744073709551615", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodePlayer(std::string(R"({"level":)") + c.level + "}").level, c.expected) << c.level;

    // The same rule holds in a nested record: 4.9 kills become 4, -0.5 assists become 0, and the
    // quoted deaths are absent without touching their neighbours.
    const auto scores = decodePlayer(R"({"scores":{"kills":4.9,"deaths":"2","assists":-0.5,"creepScore":130}})").scores;
    EXPECT_EQ(scores, (LiveClientScores{4, std::nullopt, 0, 130, std::nullopt, std::nullopt}));
}

TEST(LiveClientDecoding, PlayerFieldsOfTheWrongKindAreAbsent)
{
    // A whole number is fine for a floating-point field, so 12 reads as 12.0, but the text "false"
    // is not taken for a bool.
    const auto player = decodePlayer(
        R"({"championName":"Jinx","isDead":"false","respawnTimer":12,"position":7,"summonerName":["x"]})");
    EXPECT_EQ(player.championName, "Jinx");
    EXPECT_FALSE(player.isDead);
    EXPECT_EQ(player.respawnTimer, 12.0);
    EXPECT_FALSE(player.position);
    EXPECT_FALSE(player.summonerName);
    EXPECT_FALSE(player.team);

    // Decoded on its own, a player that is not an object throws. The player list turns the same
    // failure into a dropped element.
    EXPECT_THROW(decodePlayer("[]"), json::DecodingError);
    EXPECT_THROW(decodePlayer("\"Jinx\""), json::DecodingError);
}

TEST(LiveClientDecoding, TeamIsTextWheneverTheKeyIsThere)
{
    // Once the key exists the team is never absent: values that cannot be read as text give an
    // empty string, even null. Whole numbers are written without a decimal part, so 100.0 becomes
    // "100", and letter case is kept. Only a missing key leaves the field absent.
    const std::pair<const char*, const char*> cases[] = {
        {"\"ORDER\"", "ORDER"}, {"\"chaos\"", "chaos"}, {"200", "200"}, {"100.0", "100"},
        {"true", ""}, {"null", ""}, {"1.5", ""}, {"[100]", ""}, {"{}", ""},
    };
    for (const auto& [team, expected] : cases)
        EXPECT_EQ(decodePlayer(std::string(R"({"team":)") + team + "}").team, LiveClientTeamValue{expected}) << team;
}

// One element that is not an object discards the complete item list, in contrast to players and
// events, but the player around it survives.
TEST(LiveClientDecoding, ItemsAreAllOrNothing)
{
    EXPECT_FALSE(decodePlayer(R"({"items":[{"itemID":1001},3],"championName":"Vi"})").items);
    EXPECT_EQ(decodePlayer(R"({"items":[{"itemID":1001},3],"championName":"Vi"})").championName, "Vi");
    EXPECT_EQ(decodePlayer(R"({"items":[]})").items, std::vector<LiveClientItem>{});
    EXPECT_FALSE(decodePlayer(R"({"items":null})").items);
    EXPECT_FALSE(decodePlayer(R"({})").items);
    // A wrong kind inside an item is milder than a wrong element: the item stays, the quoted
    // itemID and numeric consumable are absent, and the price 400.7 is cut to 400.
    EXPECT_EQ(decodePlayer(R"({"items":[{"itemID":"1001","price":400.7,"count":1,"consumable":1}]})").items,
              (std::vector<LiveClientItem>{{400, std::nullopt, 1, std::nullopt}}));
}

TEST(LiveClientDecoding, RiotIdForms)
{
    struct Case {
        const char* riotId;
        std::optional<LiveClientRiotId> expected;
    };
    // A text is split at its first '#', so "Name#TAG#2" gives "Name" and "TAG#2"; without a '#'
    // the tag is absent, not empty. The object form needs a textual gameName, or the whole id is
    // absent, while a null tagLine is accepted.
    const Case cases[] = {
        {"\"Name#TAG\"", LiveClientRiotId{"Name", "TAG"}},
        {"\"Name#TAG#2\"", LiveClientRiotId{"Name", "TAG#2"}},
        {"\"Name\"", LiveClientRiotId{"Name", std::nullopt}},
        {"\"#TAG\"", LiveClientRiotId{"", "TAG"}},
        {"\"\"", LiveClientRiotId{"", std::nullopt}},
        {R"({"gameName":"N","tagLine":null})", LiveClientRiotId{"N", std::nullopt}},
        {R"({"gameName":3,"tagLine":"T"})", std::nullopt},
        {"42", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodePlayer(std::string(R"({"riotId":)") + c.riotId + "}").riotId, c.expected) << c.riotId;
}

TEST(LiveClientDecoding, SummonerSpellsAreStrict)
{
    // A spell that is simply not there is no error, and neither are texts missing inside a spell.
    const auto oneMissing = decodePlayer(R"({"summonerSpells":{"summonerSpellTwo":{"displayName":"Blitz"}}})");
    ASSERT_TRUE(oneMissing.summonerSpells);
    EXPECT_FALSE(oneMissing.summonerSpells->summonerSpellOne);
    EXPECT_EQ(oneMissing.summonerSpells->summonerSpellTwo,
              (LiveClientSummonerSpell{"Blitz", std::nullopt, std::nullopt}));

    // A present value of the wrong kind, at either depth, removes the whole summonerSpells record
    // instead of one field. The champion name shows that the damage stops there.
    for (const char* spells : {R"({"summonerSpellOne":{"displayName":4}})", R"({"summonerSpellOne":"Blitz"})",
                               R"({"summonerSpellTwo":{"rawDescription":[]}})"}) {
        const auto player = decodePlayer(std::string(R"({"championName":"Vi","summonerSpells":)") + spells + "}");
        EXPECT_FALSE(player.summonerSpells) << spells;
        EXPECT_EQ(player.championName, "Vi") << spells;
    }
}

TEST(LiveClientDecoding, DerivedNamesAndGold)
{
    LiveClientActivePlayer active;
    // An empty summoner name is passed over, and an empty tag adds no trailing '#'.
    active.summonerName = "";
    active.riotIdGameName = "A";
    active.riotIdTagLine = "";
    EXPECT_EQ(active.displayName(), "A");
    active.riotIdTagLine = "EUW";
    EXPECT_EQ(active.displayName(), "A#EUW");

    LiveClientActivePlayer onlyRiotId;
    // A tag without a game name is not enough for a display name.
    onlyRiotId.riotId = LiveClientRiotId{"", "EUW"};
    EXPECT_FALSE(onlyRiotId.displayName());

    LiveClientPlayer player;
    // With an empty riotIdGameName the result hangs on riotId: if it is present, its empty game
    // name comes back as empty text; once it is reset there is no value at all.
    player.riotIdGameName = "";
    player.riotId = LiveClientRiotId{"", "EUW"};
    EXPECT_EQ(player.resolvedGameName(), "");
    player.riotId.reset();
    EXPECT_FALSE(player.resolvedGameName());

    // The direct currentGold beats the value in championStats, and 0.0 is the last resort, so
    // callers get a number even from an empty record.
    LiveClientActivePlayer gold;
    EXPECT_EQ(gold.resolvedCurrentGold(), 0.0);
    gold.championStats = LiveClientChampionStats{512.5};
    EXPECT_EQ(gold.resolvedCurrentGold(), 512.5);
    gold.currentGold = 100.0;
    EXPECT_EQ(gold.resolvedCurrentGold(), 100.0);

    // The items are replaced in the returned record while the other fields carry over.
    const auto withItems = player.withItems({{1, 2, 3, true}});
    EXPECT_EQ(withItems.items, (std::vector<LiveClientItem>{{1, 2, 3, true}}));
    EXPECT_EQ(withItems.riotIdGameName, player.riotIdGameName);
}
