/*
 * Checks the models for the summoner, login, region, platform, gameflow and champion select
 * answers. The helpers read and fixture send literals and stored answers through the same
 * json::decode path. Ids that arrive as either number or text are read leniently, while most other
 * members throw json::DecodingError on a wrong type. On top of the decoded values, the tests pin
 * down the lookups that choose among several members: the platform id, a player's display name and
 * the local player.
 */
#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/Models/Gameflow.h"
#include "VedaZiv/LeagueClient/Models/LCUSummoner.h"
#include "tests/support/Fixtures.h"

using namespace vedaziv;
using json::Json;

namespace {
// T cannot be deduced from the text, so each call names the model it wants. Decoding errors pass
// through, which the EXPECT_THROW checks rely on.
template <class T>
T read(const std::string& text)
{
    return json::decode<T>(json::parse(text));
}
template <class T>
T fixture(const char* name)
{
    // Appending in place: GCC 12 warns wrongly about the temporary of "a" + b here.
    std::string path = "LeagueClient/";
    path += name;
    return read<T>(testsupport::readFixture(path));
}
} // namespace

TEST(LCUSummoner, ReadsTheClientsAnswers)
{
    const auto summoner = fixture<LCUSummoner>("current-summoner.json");
    EXPECT_EQ(summoner.gameName, "Nachtfalke");
    EXPECT_EQ(summoner.summonerLevel, 287);
    EXPECT_EQ(summoner.summonerId, "84736251");
    EXPECT_EQ(summoner.toJson()["summonerId"], "84736251");
    EXPECT_FALSE(summoner.cpid);

    const auto login = fixture<LCULoginSession>("login-session.json");
    EXPECT_EQ(login.platformId, "EUW1");
    ASSERT_TRUE(login.summoner);
    EXPECT_EQ(login.summoner->puuid, "5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d");

    const auto region = fixture<LCURegionLocale>("region-locale.json");
    EXPECT_EQ(region.region, "EUW");
    EXPECT_EQ(region.webRegion, "euw");
    EXPECT_EQ(fixture<LCUPlatformConfig>("platform-config.json").resolvedPlatformId(), "EUW1");

    // With no member set, an empty object comes back, without nulls or empty strings for absent
    // values.
    EXPECT_EQ(read<LCUSummoner>("{}").toJson(), Json::object());
}

TEST(LCUSummoner, SummonerIdIsLenientEverythingElseStrict)
{
    // The first part of each pair is raw JSON, so its inner quotes matter: 123456789 is a number
    // and "abc" is text. Whole numbers become text, and text is kept even when empty. A fraction,
    // another kind of value or an integer past the signed 64-bit range leaves the id absent.
    const std::pair<const char*, std::optional<std::string>> ids[] = {
        {"123456789", "123456789"}, {"-5", "-5"}, {R"("abc")", "abc"}, {R"("")", ""}, {"true", std::nullopt},
        {"1.5", std::nullopt}, {"[1]", std::nullopt}, {"{}", std::nullopt}, {"null", std::nullopt},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& [value, expected] : ids) {
        const auto summoner = read<LCUSummoner>(std::string(R"({"gameName": "G", "summonerId": )") + value + "}");
        EXPECT_EQ(summoner.summonerId, expected) << value;
        // Shows that a rejected id does not take the rest of the summoner with it.
        EXPECT_EQ(summoner.gameName, "G");
    }
    EXPECT_THROW(read<LCUSummoner>(R"({"summonerLevel": "30"})"), json::DecodingError);
    EXPECT_THROW(read<LCUSummoner>(R"({"puuid": 5})"), json::DecodingError);
    EXPECT_THROW(read<LCULoginSession>(R"({"summoner": {"summonerLevel": "30"}})"), json::DecodingError);
    EXPECT_THROW(read<LCURegionLocale>(R"({"region": 1})"), json::DecodingError);
}

TEST(LCUPlatformConfig, ResolvedPlatformId)
{
    // Inside platform, an empty platformId gives way to id, so "" and "EUW1" resolve to "EUW1". If
    // platform yields nothing, platformConfig is consulted. A platform that has a value wins over
    // both others, as EUN1 does over NA1 and KR. The top-level platformId is returned as it is,
    // even when empty.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {R"({"platform": {"platformId": "", "id": "EUW1"}})", "EUW1"},
        {R"({"platform": {"platformId": "", "id": ""}})", std::nullopt},
        {R"({"platform": {}, "platformConfig": {"platformId": "NA1"}})", "NA1"},
        {R"({"platformId": ""})", ""},
        {R"({})", std::nullopt},
        {R"({"platform": {"platformId": "EUN1"}, "platformConfig": {"platformId": "NA1"}, "platformId": "KR"})", "EUN1"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(read<LCUPlatformConfig>(text).resolvedPlatformId(), expected) << text;
    EXPECT_THROW(read<LCUPlatformConfig>(R"({"platform": {"id": 1}})"), json::DecodingError);
}

TEST(GameflowSession, ReadsTheClientsAnswer)
{
    const auto session = fixture<GameflowSession>("gameflow-session.json");
    EXPECT_EQ(session.phase, "InProgress");
    EXPECT_EQ(session.platformId, "EUW1");
    // Checks each optional from the outside in; the short-circuit keeps a missing outer level from
    // being dereferenced.
    ASSERT_TRUE(session.gameData && session.gameData->queue && session.gameData->teamOne && session.gameData->teamTwo);
    EXPECT_EQ(session.gameData->queue->id, 420);
    const auto& one = *session.gameData->teamOne;
    EXPECT_EQ(one[0].summonerId, "84736251");
    EXPECT_EQ(one[0].displayName(), "Nachtfalke");
    EXPECT_EQ(one[1].championId, 64);
    EXPECT_EQ(one[1].displayName(), "Wurzelwerk");
    const auto& two = session.gameData->teamTwo->at(0);
    EXPECT_FALSE(two.gameName); // a number where text belongs
    EXPECT_EQ(two.tagLine, "KR1");
    // A tag line alone is not enough to make a display name.
    EXPECT_FALSE(two.displayName());

    EXPECT_FALSE(read<GameflowSession>("{}").phase);
    // Leniency covers single fields of a player, not the player itself: text in place of the
    // object fails the whole session.
    EXPECT_THROW(read<GameflowSession>(R"({"gameData": {"teamOne": ["x"]}})"), json::DecodingError);
    EXPECT_THROW(read<GameflowSession>(R"({"phase": 3})"), json::DecodingError);
}

TEST(ChampSelectSession, ReadsTheClientsAnswer)
{
    const auto session = fixture<ChampSelectSession>("champ-select-session.json");
    ASSERT_TRUE(session.myTeam && session.theirTeam && session.timer);
    EXPECT_EQ(session.timer->phase, "BAN_PICK");
    EXPECT_EQ(session.timer->totalTimeInPhase, 30000);
    const auto local = session.localPlayer();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->championId, 103);
    EXPECT_EQ(local->assignedPosition, "middle");
    EXPECT_EQ(session.myTeam->at(3).cellId, 3);
    // An absent champion and position are checked here, next to a player who is otherwise present
    // in the list.
    EXPECT_FALSE(session.myTeam->at(4).championId);
    EXPECT_FALSE(session.myTeam->at(4).assignedPosition);
    EXPECT_EQ(session.myTeam->at(1).toJson()["summonerId"], "22222222");
}

TEST(ChampSelectPlayer, LenientIdsStrictPosition)
{
    struct Case {
        const char* field;
        const char* value;
        std::optional<std::int64_t> expected;
    };
    // Ids may arrive as numbers or as text. Numbers lose their fraction, so 157.9 gives 157. Text
    // must be an integer from its first to its last character, with an optional sign: "+4" gives
    // 4, but "+", " 4" and "103a" give nothing.
    const Case cases[] = {
        {"championId", R"("103")", 103}, {"championId", "103.0", 103}, {"championId", "157.9", 157},
        {"championId", R"("103a")", std::nullopt}, {"championId", R"("")", std::nullopt},
        {"championId", "true", std::nullopt}, {"cellId", R"("-1")", -1}, {"cellId", R"("+4")", 4},
        {"cellId", R"("+")", std::nullopt}, {"cellId", R"(" 4")", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto player = read<ChampSelectPlayer>(std::string("{\"") + c.field + "\": " + c.value + "}");
        // Picks the member that the case wrote, since the other one is absent in that object.
        EXPECT_EQ(std::string(c.field) == "cellId" ? player.cellId : player.championId, c.expected) << c.field << " " << c.value;
    }
    // The numeric id is stored as text and therefore written back as "42", not as 42.
    EXPECT_EQ(read<ChampSelectPlayer>(R"({"summonerId": 42})").toJson()["summonerId"], "42");
    // The position is strict where the ids are not: a number fails the whole session, and just
    // null is accepted as absent.
    EXPECT_THROW(read<ChampSelectSession>(R"({"myTeam": [{"assignedPosition": 1}]})"), json::DecodingError);
    EXPECT_FALSE(read<ChampSelectSession>(R"({"myTeam": [{"assignedPosition": null}]})").myTeam->at(0).assignedPosition);
}

TEST(ChampSelectSession, LocalPlayerSearchesOnlyMyTeam)
{
    struct Case {
        const char* json;
        std::optional<std::string> summonerId;
    };
    // The match is made by cellId, not by position in the list, and the first of two equal cells
    // wins. Without a localPlayerCellId nobody matches. A matching cell in theirTeam is ignored,
    // and a player without a cellId does not match either.
    const Case cases[] = {
        {R"({"localPlayerCellId": 2, "myTeam": [{"cellId": 0}, {"cellId": 1}, {"cellId": 2, "summonerId": "c"}, {"cellId": 3}]})", "c"},
        {R"({"localPlayerCellId": 2, "myTeam": [{"cellId": 2, "summonerId": "a"}, {"cellId": 2, "summonerId": "b"}]})", "a"},
        {R"({"myTeam": [{"cellId": 2, "summonerId": "a"}]})", std::nullopt},
        {R"({"localPlayerCellId": 5, "theirTeam": [{"cellId": 5, "summonerId": "t"}], "myTeam": [{"summonerId": "x"}]})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto local = read<ChampSelectSession>(c.json).localPlayer();
        EXPECT_EQ(local ? local->summonerId : std::nullopt, c.summonerId) << c.json;
    }
}
