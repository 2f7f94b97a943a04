#include "VedaZiv/Backend/LumarokRiotProxyClient.h"
#include "VedaZiv/Riot/MatchRecords.h"
#include "VedaZiv/Riot/MatchTimelineRecords.h"
#include "tests/VedaZiv/Backend/BackendTestSupport.h"
#include "tests/support/Fixtures.h"

using namespace vedaziv;
using backendtest::riotErrorOf;
using testsupport::FakeAnswer;

namespace {

constexpr const char* puuid = "pu-1";

class ProxyClientTest : public backendtest::BackendTest {
protected:
    LumarokRiotProxyClient client(const std::string& platform = "euw1")
    {
        return LumarokRiotProxyClient(transport(), platform);
    }
};

TEST_F(ProxyClientTest, PlatformIdsAreNormalisedAndRouteToTheirCluster)
{
    struct Case {
        const char* given;
        const char* platformId;
        const char* cluster;
    };
    const Case cases[] = {
        {"EUW1", "euw1", "europe"}, {"euw1", "euw1", "europe"}, {" euw_1 ", "euw1", "europe"},
        {"euw", "euw1", "europe"},  {"kr", "kr", "asia"},       {"jp1", "jp1", "asia"},
        {"oc1", "oc1", "sea"},      {"pbe1", "pbe1", "sea"},    {"me1", "me1", "europe"},
        {"br1", "br1", "americas"}, {"LAS", "la2", "americas"}, {"xx9", "xx9", "europe"},
        {"", "", "europe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const auto proxy = client(c.given);
        EXPECT_EQ(proxy.platformId(), c.platformId);
        EXPECT_EQ(proxy.regionalCluster(), c.cluster);
    }
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ProxyClientTest, EachOperationUsesItsPathAndRoutingQuery)
{
    const std::string account = testsupport::readFixture("Riot/account.json");
    backend.on("GET", "/api/v1/account/by-puuid/pu-1", FakeAnswer::json(account));
    backend.on("GET", "/api/v1/account/by-riot-id/Some%20Name/EUW", FakeAnswer::json(account));
    backend.on("GET", "/api/v1/summoner/by-puuid/pu-1",
               FakeAnswer::json(R"({"puuid":"pu-1","summonerId":"s-1","profileIconId":7,"summonerLevel":30})"));
    backend.on("GET", "/api/v1/matches/by-puuid/pu-1/ids", FakeAnswer::json(R"(["EUW1_2","EUW1_1"])"));
    backend.on("GET", "/api/v1/matches/EUW1_1", FakeAnswer::json(testsupport::readFixture("Riot/match.json")));
    backend.on("GET", "/api/v1/matches/EUW1_1/timeline",
               FakeAnswer::json(testsupport::readFixture("Riot/match-timeline.json")));
    backend.on("GET", "/api/v1/league/by-puuid/pu-1", FakeAnswer::json("[]"));
    backend.on("GET", "/api/v1/mastery/by-puuid/pu-1", FakeAnswer::json("[]"));
    const auto proxy = client("KR");

    EXPECT_EQ(proxy.fetchAccountByPuuid(puuid), json::decode<Account>(json::parse(account)));
    EXPECT_EQ(proxy.fetchAccountByRiotId("Some Name", "EUW").gameName, "Nachtfalke");
    EXPECT_EQ(proxy.fetchSummonerByPuuid(puuid).summonerLevel, 30);
    EXPECT_EQ(proxy.fetchMatchIds(puuid, 20, std::nullopt), (std::vector<std::string>{"EUW1_2", "EUW1_1"}));
    proxy.fetchMatchIds(puuid, 0, 420);
    proxy.fetchMatchIds(puuid, 1000, std::nullopt);
    proxy.fetchMatchIds(puuid, -3, std::nullopt);
    EXPECT_EQ(proxy.fetchMatch("EUW1_1").metadata.matchId,
              json::decode<Match>(json::parse(testsupport::readFixture("Riot/match.json"))).metadata.matchId);
    proxy.fetchMatchTimeline("EUW1_1");
    EXPECT_TRUE(proxy.fetchLeagueEntriesByPuuid(puuid).empty());
    EXPECT_TRUE(proxy.fetchChampionMasteries(puuid).empty());

    const std::pair<const char*, const char*> expected[] = {
        {"/api/v1/account/by-puuid/pu-1", "cluster=asia"},
        {"/api/v1/account/by-riot-id/Some%20Name/EUW", "cluster=asia"},
        {"/api/v1/summoner/by-puuid/pu-1", "platform=kr"},
        {"/api/v1/matches/by-puuid/pu-1/ids", "cluster=asia&count=20"},
        {"/api/v1/matches/by-puuid/pu-1/ids", "cluster=asia&count=0&queue=420"},
        {"/api/v1/matches/by-puuid/pu-1/ids", "cluster=asia&count=1000"},
        {"/api/v1/matches/by-puuid/pu-1/ids", "cluster=asia&count=-3"},
        {"/api/v1/matches/EUW1_1", "cluster=asia"},
        {"/api/v1/matches/EUW1_1/timeline", "cluster=asia"},
        {"/api/v1/league/by-puuid/pu-1", "platform=kr"},
        {"/api/v1/mastery/by-puuid/pu-1", "platform=kr"},
    };
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), std::size(expected));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].path, expected[i].first) << i;
        EXPECT_EQ(requests[i].query, expected[i].second) << i;
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer session-token");
    }
}

TEST_F(ProxyClientTest, AnUnknownPlatformIsSentAsGiven)
{
    backend.on("GET", "/api/v1/league/by-puuid/pu-1", FakeAnswer::json("[]"));
    client("xx9").fetchLeagueEntriesByPuuid(puuid);
    EXPECT_EQ(backend.requests().at(0).query, "platform=xx9");
}

TEST_F(ProxyClientTest, IdentifiersAreEncodedOnceAsOneSegment)
{
    struct Case {
        std::string gameName, tagLine;
        const char* path;
    };
    const Case cases[] = {
        {"Some Name", "EUW", "/api/v1/account/by-riot-id/Some%20Name/EUW"},
        {"Ünal", "tr 1", "/api/v1/account/by-riot-id/%C3%9Cnal/tr%201"},
        {"Some%20Name", "EUW", "/api/v1/account/by-riot-id/Some%2520Name/EUW"},
        {"a/../../builds", "x", "/api/v1/account/by-riot-id/a%2F..%2F..%2Fbuilds/x"},
        {"..", "x?y#z", "/api/v1/account/by-riot-id/%2E%2E/x%3Fy%23z"},
        {"O'Neil(+)", "a=b", "/api/v1/account/by-riot-id/O'Neil(+)/a=b"},
    };
    const auto proxy = client();
    const std::string account = testsupport::readFixture("Riot/account.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        backend.on("GET", c.path, FakeAnswer::json(account));
        EXPECT_NO_THROW(proxy.fetchAccountByRiotId(c.gameName, c.tagLine));
    }
    backend.on("GET", "/api/v1/matches/EUW1_1%2F..%2Fx/timeline", FakeAnswer::json("{}"));
    EXPECT_EQ(riotErrorOf([&] { proxy.fetchMatchTimeline("EUW1_1/../x"); }), RiotError::decodingFailed());
    const auto sent = backend.requests().size();
    EXPECT_EQ(riotErrorOf([&] { proxy.fetchAccountByRiotId("", "EUW"); }).kind(), RiotError::Kind::invalidURL);
    EXPECT_EQ(riotErrorOf([&] { proxy.fetchMatch(""); }).kind(), RiotError::Kind::invalidURL);
    EXPECT_EQ(backend.requests().size(), sent);
}

TEST_F(ProxyClientTest, ReducedRecordsBecomeTheRiotModels)
{
    backend.on("GET", "/api/v1/summoner/by-puuid/a",
               FakeAnswer::json(R"({"puuid":"a","summonerId":null,"profileIconId":7,"summonerLevel":30,"x":1})"));
    backend.on("GET", "/api/v1/league/by-puuid/pu-1",
               FakeAnswer::json(R"([{"queueType":"RANKED_SOLO_5x5","tier":"GOLD","rank":"II","leaguePoints":40,"wins":10,"losses":8},
                                    {"queueType":"RANKED_FLEX_SR","tier":null,"leaguePoints":0,"wins":0,"losses":1}])"));
    backend.on("GET", "/api/v1/mastery/by-puuid/pu-1",
               FakeAnswer::json(R"([{"championId":103,"championLevel":7,"championPoints":250000},
                                    {"championId":1,"championLevel":1,"championPoints":10}])"));
    const auto proxy = client();

    EXPECT_EQ(proxy.fetchSummonerByPuuid("a"), Summoner("a", std::nullopt, std::nullopt, 7, std::nullopt, 30));
    EXPECT_EQ(proxy.fetchLeagueEntriesByPuuid(puuid),
              (std::vector<LeagueEntry>{
                  LeagueEntry("RANKED_SOLO_5x5", "GOLD", "II", 40, 10, 8, "pu-1", std::nullopt, std::nullopt),
                  LeagueEntry("RANKED_FLEX_SR", std::nullopt, std::nullopt, 0, 0, 1, "pu-1", std::nullopt,
                              std::nullopt)}));
    EXPECT_EQ(proxy.fetchChampionMasteries(puuid),
              (std::vector<ChampionMastery>{{"pu-1", 103, 7, 250000, std::nullopt, std::nullopt},
                                            {"pu-1", 1, 1, 10, std::nullopt, std::nullopt}}));
}

TEST_F(ProxyClientTest, AReducedRecordWithoutARequiredFieldFailsTheAnswer)
{
    const std::pair<const char*, std::function<void(const LumarokRiotProxyClient&)>> cases[] = {
        {R"({"puuid":"a","summonerLevel":30})", [](const auto& p) { p.fetchSummonerByPuuid(puuid); }},
        {R"({"puuid":"a","profileIconId":"7","summonerLevel":30})", [](const auto& p) { p.fetchSummonerByPuuid(puuid); }},
        {R"([{"queueType":"RANKED_SOLO_5x5","leaguePoints":1,"wins":1,"losses":1},{"tier":"GOLD"}])",
         [](const auto& p) { p.fetchLeagueEntriesByPuuid(puuid); }},
        {R"([{"championId":1,"championLevel":1}])", [](const auto& p) { p.fetchChampionMasteries(puuid); }},
    };
    for (const auto& [body, call] : cases) {
        SCOPED_TRACE(body);
        testsupport::FakeBackend server;
        for (const char* path : {"/api/v1/summoner/by-puuid/pu-1", "/api/v1/league/by-puuid/pu-1",
                                 "/api/v1/mastery/by-puuid/pu-1"})
            server.on("GET", path, FakeAnswer::json(body));
        const LumarokRiotProxyClient proxy(LumarokHTTPTransport(server.session(), "t", server.baseUrl()), "euw1");
        EXPECT_EQ(riotErrorOf([&] { call(proxy); }), RiotError::decodingFailed());
    }
}

TEST_F(ProxyClientTest, LeagueEntriesBySummonerIdAreNotServed)
{
    EXPECT_EQ(riotErrorOf([&] { client().fetchLeagueEntriesBySummonerId("s-1"); }), RiotError::notFound());
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ProxyClientTest, TransportFailuresPassThrough)
{
    backend.on("GET", "/api/v1/matches/EUW1_9", FakeAnswer::json("{}", 429).withHeader("Retry-After", "5"));
    backend.on("GET", "/api/v1/matches/EUW1_9", FakeAnswer::json("{}", 401));
    EXPECT_EQ(riotErrorOf([&] { client().fetchMatch("EUW1_9"); }), RiotError::unauthorized());
    EXPECT_EQ(recordedWaits(), std::vector<std::chrono::seconds>{std::chrono::seconds(5)});
}

} // namespace
