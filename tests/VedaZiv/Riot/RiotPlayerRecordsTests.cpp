/*
 * Checks how player records are read from JSON and written back. Fixture files pin the values
 * decoded from whole answers, and a table of small inputs covers missing, null and wrongly typed
 * fields. Most of that table rests on decoding a record and encoding it again, so that the output
 * shows which fields were kept. The last test covers the layer above, where a body that cannot be
 * decoded ends in one RiotError.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotDecoding.h"
#include "VedaZiv/Riot/RiotPlayerRecords.h"
#include "VedaZiv/Riot/RiotRESTClientProtocol.h"
#include "tests/support/Fixtures.h"

using namespace vedaziv;
using json::Json;

namespace {

// Must equal the ids in the fixture files, since whole records are compared with them.
const std::string kPuuid = "Xq3vR8kTz1bLmN0pWc7yHs5dGf2aJe9uKo4iVt6rYx1qZw3eBn8mCl0pAs7dFg2hJk5lQw9eRt4yUi3oPa";
const std::string kSummonerId = "Kd8f3Lm2Qp9xZr4TvN1bYw6cHs0aJe7uGo5iVt3rXq";

// Goes through the same function as the answer decoding test at the end, so a fixture that does
// not fit its record throws a RiotError.
template <class T>
T fixture(const std::string& name)
{
    return decodeRiotAnswerBody<T>(testsupport::readFixture("Riot/" + name));
}

// Absent fields are not written back, so the result shows what decoding kept: a null tagLine, for
// instance, is missing from the output.
template <class T>
Json decodeThenEncode(const Json& value)
{
    return T::fromJson(value).toJson();
}

// One decoding case: the input object and what the record writes back after decoding,
// or nothing when decoding must fail.
struct DecodeCase {
    const char* what;
    // Each case picks its record type by naming an instance of decodeThenEncode, which lets one
    // table hold cases for different types.
    Json (*decodeEncode)(const Json&);
    const char* input;
    std::optional<const char*> encoded;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Reports then show the description instead of the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.what;
}

class PlayerRecordDecoding : public testing::TestWithParam<DecodeCase> {};

} // namespace

TEST(PlayerRecordFixtures, DecodeTheWebAnswersAndIgnoreUnknownKeys)
{
    const auto account = fixture<Account>("account.json");
    EXPECT_EQ(account, (Account{kPuuid, "Nachtfalke", "EUW"}));
    EXPECT_EQ(account.riotId(), "Nachtfalke#EUW");

    EXPECT_EQ(fixture<Summoner>("summoner.json"),
              Summoner(kPuuid, kSummonerId, "Pq2wE4rT6yU8iO0pAs1dF3gH5jK7lZ9xC2vB4nM6qW8eR0t", 5367, 1765612800000, 287));

    const auto entries = fixture<std::vector<LeagueEntry>>("league-entries.json");
    // Fatal on purpose: the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], LeagueEntry("RANKED_SOLO_5x5", "PLATINUM", "II", 63, 84, 79, kPuuid,
                                      "4c9e2a7b-1f3d-4e8a-9b6c-0d5f7e2a1b3c", kSummonerId));
    EXPECT_EQ(entries[1].queueType, "RANKED_FLEX_SR");
    EXPECT_EQ(entries[1].tier, "GOLD");

    const auto masteries = fixture<std::vector<ChampionMastery>>("champion-masteries.json");
    ASSERT_EQ(masteries.size(), 2u);
    EXPECT_EQ(masteries[0], (ChampionMastery{kPuuid, 64, 27, 412876, 1765540211000, true}));
    // This mastery has no chest value, which must stay distinct from false.
    EXPECT_EQ(masteries[1], (ChampionMastery{kPuuid, 121, 9, 98230, 1764957003000, std::nullopt}));

    const auto game = fixture<CurrentGameInfo>("active-game.json");
    // Too large for 32 bits, so this also shows that game ids are held in a wider type.
    EXPECT_EQ(game.gameId, 7412598630);
    EXPECT_EQ(game.gameQueueConfigId, 420);
    EXPECT_EQ(game.platformId, "EUW1");
    EXPECT_EQ(game.gameLength, 734);
    ASSERT_TRUE(game.participants);
    ASSERT_EQ(game.participants->size(), 2u);
    EXPECT_EQ(game.participants->at(0),
              (CurrentGameParticipant{kPuuid, kSummonerId, "Nachtfalke#EUW", 64, 100, 11, 4}));
    // A participant without a summoner id is accepted, and the rest of its fields are still read.
    EXPECT_EQ(game.participants->at(1).summonerId, std::nullopt);
    EXPECT_EQ(game.participants->at(1).teamId, 200);
}

// Catches a field that is written under another key than it is read from, or not written at all. A
// field ignored in both directions would still compare equal here, which is why the test above
// pins the values themselves.
TEST(PlayerRecordFixtures, SurviveAnEncodingRoundTrip)
{
    // The record type is taken from the argument, stripped of const and reference, so the same
    // lambda serves single records and lists.
    const auto roundTrip = [](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        return json::decode<T>(json::encode(value));
    };
    const auto account = fixture<Account>("account.json");
    EXPECT_EQ(roundTrip(account), account);
    const auto summoner = fixture<Summoner>("summoner.json");
    EXPECT_EQ(roundTrip(summoner), summoner);
    const auto entries = fixture<std::vector<LeagueEntry>>("league-entries.json");
    EXPECT_EQ(roundTrip(entries), entries);
    const auto masteries = fixture<std::vector<ChampionMastery>>("champion-masteries.json");
    EXPECT_EQ(roundTrip(masteries), masteries);
    const auto game = fixture<CurrentGameInfo>("active-game.json");
    EXPECT_EQ(roundTrip(game), game);
}

TEST_P(PlayerRecordDecoding, DecodesStrictlyWithLenientSummonerIds)
{
    const auto& param = GetParam();
    const Json input = Json::parse(param.input);
    if (!param.encoded) {
        // The record is decoded directly here, so the JSON layer's own error is expected, not the
        // RiotError that decodeRiotAnswerBody turns it into.
        EXPECT_THROW(param.decodeEncode(input), json::DecodingError);
        return;
    }
    // Both sides are compared as parsed values, so spacing in the expected text does not matter.
    EXPECT_EQ(param.decodeEncode(input), Json::parse(*param.encoded));
}

// A null optional field counts as absent, but a null puuid fails like a missing one. Account and
// Summoner need a puuid, ChampionMastery a championId, LeagueEntry nothing. Wrong types fail the
// record, except in a summoner's id and accountId: whole numbers become text, so -5 gives "-5",
// while true, 1.5 or an object is dropped. An empty participants list stays a list, unlike null,
// and one bad participant fails the whole game.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerRecordDecoding,
    testing::Values(
        DecodeCase{"account with only a puuid", decodeThenEncode<Account>, R"({"puuid":"p"})", R"({"puuid":"p"})"},
        DecodeCase{"account nulls are absent", decodeThenEncode<Account>,
                   R"({"puuid":"p","gameName":null,"tagLine":null})", R"({"puuid":"p"})"},
        DecodeCase{"account without puuid", decodeThenEncode<Account>, R"({"gameName":"Foo","tagLine":"EUW1"})",
                   std::nullopt},
        DecodeCase{"account with a null puuid", decodeThenEncode<Account>, R"({"puuid":null})", std::nullopt},
        DecodeCase{"account game name as a number", decodeThenEncode<Account>, R"({"puuid":"p","gameName":7})",
                   std::nullopt},
        DecodeCase{"account that is not an object", decodeThenEncode<Account>, R"(["p"])", std::nullopt},
        DecodeCase{"summoner id as a number", decodeThenEncode<Summoner>, R"({"puuid":"p","id":123456,"accountId":-5})",
                   R"({"puuid":"p","id":"123456","accountId":"-5"})"},
        DecodeCase{"summoner id unusable", decodeThenEncode<Summoner>, R"({"puuid":"p","id":true,"accountId":1.5})",
                   R"({"puuid":"p"})"},
        DecodeCase{"summoner id as an object", decodeThenEncode<Summoner>, R"({"puuid":"p","id":{"v":1}})",
                   R"({"puuid":"p"})"},
        DecodeCase{"summoner icon as text", decodeThenEncode<Summoner>, R"({"puuid":"p","profileIconId":"29"})",
                   std::nullopt},
        DecodeCase{"summoner level as a fraction", decodeThenEncode<Summoner>, R"({"puuid":"p","summonerLevel":30.5})",
                   std::nullopt},
        DecodeCase{"summoner without puuid", decodeThenEncode<Summoner>, R"({"id":"abc","summonerLevel":30})",
                   std::nullopt},
        DecodeCase{"summoner nulls are absent", decodeThenEncode<Summoner>,
                   R"({"puuid":"p","id":null,"profileIconId":null,"revisionDate":null,"summonerLevel":null})",
                   R"({"puuid":"p"})"},
        DecodeCase{"empty league entry", decodeThenEncode<LeagueEntry>, R"({})", R"({})"},
        DecodeCase{"league entry nulls and unknown keys", decodeThenEncode<LeagueEntry>,
                   R"({"tier":null,"rank":null,"wins":3,"miniSeries":{"target":3}})", R"({"wins":3})"},
        DecodeCase{"league points as text", decodeThenEncode<LeagueEntry>, R"({"leaguePoints":"63"})", std::nullopt},
        DecodeCase{"mastery with only a champion", decodeThenEncode<ChampionMastery>, R"({"championId":64})",
                   R"({"championId":64})"},
        DecodeCase{"mastery without champion", decodeThenEncode<ChampionMastery>,
                   R"({"puuid":"p","championLevel":7,"championPoints":50000})", std::nullopt},
        DecodeCase{"mastery chest as a number", decodeThenEncode<ChampionMastery>, R"({"championId":64,"chestGranted":1})",
                   std::nullopt},
        DecodeCase{"active game participants null", decodeThenEncode<CurrentGameInfo>,
                   R"({"gameId":1,"participants":null})", R"({"gameId":1})"},
        DecodeCase{"active game participants empty", decodeThenEncode<CurrentGameInfo>, R"({"participants":[]})",
                   R"({"participants":[]})"},
        DecodeCase{"one participant's team as text", decodeThenEncode<CurrentGameInfo>,
                   R"({"participants":[{"teamId":100},{"teamId":"100"}]})", std::nullopt}));

// A part counts as present even when it is empty, so two empty strings give "#", while a missing
// part gives no id at all.
TEST(PlayerRecords, RiotIdNeedsBothParts)
{
    struct Case {
        std::optional<std::string> gameName;
        std::optional<std::string> tagLine;
        std::optional<std::string> riotId;
    };
    const Case cases[] = {
        {"Foo", "EUW1", "Foo#EUW1"},
        {"Foo", std::nullopt, std::nullopt},
        {std::nullopt, "EUW1", std::nullopt},
        {"", "", "#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((Account{"p", c.gameName, c.tagLine}.riotId()), c.riotId) << c.gameName.value_or("(none)");
}

// Neighbouring arguments share a type, so a swap would still compile. Each value differs from the
// others, which makes any mix-up visible.
TEST(PlayerRecords, InitialisersTakeTheirArgumentsInTheirOwnOrder)
{
    const Summoner summoner("puuid", "sid", "aid", 1, 2, 3);
    EXPECT_EQ(summoner.puuid, "puuid");
    EXPECT_EQ(summoner.id, "sid");
    EXPECT_EQ(summoner.accountId, "aid");
    EXPECT_EQ(summoner.profileIconId, 1);
    EXPECT_EQ(summoner.revisionDate, 2);
    EXPECT_EQ(summoner.summonerLevel, 3);

    const LeagueEntry entry("RANKED_SOLO_5x5", "GOLD", "IV", 10, 20, 30, "puuid", "league", "sid");
    // Comparing the encoded form checks all nine fields and their key names at once.
    EXPECT_EQ(entry.toJson(), Json::parse(R"({"queueType":"RANKED_SOLO_5x5","tier":"GOLD","rank":"IV",
        "leaguePoints":10,"wins":20,"losses":30,"puuid":"puuid","leagueId":"league","summonerId":"sid"})"));
}

// Callers see the same error whether the text is not JSON, is cut short or empty, has the wrong
// shape, or lacks a required field.
TEST(RiotAnswerDecoding, AnythingThatDoesNotDecodeIsDecodingFailed)
{
    const std::pair<const char*, const char*> bodies[] = {
        {"not json", "{\"puuid\":"},
        {"wrong shape", "[]"},
        {"missing required field", "{\"gameName\":\"Foo\"}"},
        {"empty body", ""},
    };
    for (const auto& [what, body] : bodies) {
        try {
            decodeRiotAnswerBody<Account>(body);
            // Not fatal, so the remaining bodies are still tried after one of them decodes.
            ADD_FAILURE() << what << " decoded";
        } catch (const RiotError& error) {
            EXPECT_EQ(error, RiotError::decodingFailed()) << what;
        }
    }
    try {
        // The first element is valid and the second lacks its championId. The whole list is
        // refused instead of being cut down to the one good entry.
        decodeRiotAnswerBody<std::vector<ChampionMastery>>(R"([{"championId":1},{"championLevel":3}])");
        ADD_FAILURE() << "a list with one bad element decoded";
    } catch (const RiotError& error) {
        EXPECT_EQ(error, RiotError::decodingFailed());
    }
    // The counterpart to the failures above: an unknown key, whatever its value, does not make a
    // body undecodable.
    EXPECT_EQ(decodeRiotAnswerBody<Account>(R"({"puuid":"p","unknown":[1,2]})").puuid, "p");
}
