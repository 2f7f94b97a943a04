#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/Support/Url.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeTftPlanner.h"
#include "tests/support/RiotErrorOutcome.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using json::Json;
using testsupport::FakeLeagueClient;
using testsupport::outcomeOf;
using Strings = std::vector<std::string>;

namespace {

const std::string kRoot = testsupport::FakeTftPlanner::root;
using PlannerModel = testsupport::FakeTftPlanner;

bool isLowerCaseUuid(const std::string& text)
{
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_match(text, uuid);
}

class TeamPlanner : public testing::Test {
protected:
    LCUClient client() const { return LCUClient(fake.credentials(), fake.session(), {}, caches.path()); }

    // "METHOD path" of every request below the planner root, team ids of this run shown
    // as <new> when they were made up by the client.
    Strings calls(const std::set<std::string>& known = {}) const
    {
        Strings out;
        static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
        for (const auto& request : fake.requests()) {
            std::string path = request.rawPath.substr(kRoot.size());
            std::smatch match;
            if (std::regex_search(path, match, uuid) && !known.contains(match.str()))
                path = match.prefix().str() + "<new>" + match.suffix().str();
            out.push_back(request.method + " " + path);
        }
        return out;
    }

    std::string body(const std::string& method, const std::string& pathEnd) const
    {
        for (const auto& request : fake.requests())
            if (request.method == method && request.path.ends_with(pathEnd))
                return request.body;
        return "<none>";
    }

    std::string memoryFile() const
    {
        return testsupport::readFile(caches.path() / "VedaZiv" / "tft-planner-team-ids.json");
    }

    FakeLeagueClient fake;
    PlannerModel planner{fake};
    testsupport::TemporaryFolder caches;
};

} // namespace

TEST(TeamPlannerSearches, ContextTeamOfTheSet)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {R"({"setId":"TFTSet17","optionalTeamId":"","teamId":"a1"})", "a1"},
        {R"({"set":"x","teamId":"a1","other":{"setId":"TFTSet17","id":"b2"}})", "b2"},
        {R"({"setId":5,"setName":"TFTSet17","lastTeamId":"c3"})", "c3"},
        {R"([{"setId":"TFTSet16","teamId":"x"},[{"set":"TFTSet17","team":"d4"}]])", "d4"},
        {R"({"setId":"TFTSet17","teamId":"lumarok-import","id":7,"inner":{"set":"TFTSet17","id":"e5"}})", "e5"},
        {R"({"setId":"TFTSet16","teamId":"a1"})", std::nullopt},
        {R"("TFTSet17")", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LCUClient::findTftPlannerContextTeamId(Json::parse(text), "TFTSet17"), expected) << text;
}

TEST(TeamPlannerSearches, TeamIdsOfConfigAndDirtyState)
{
    struct Case {
        const char* json;
        Strings config;  // tftPlannerConfigTeamIds
        Strings extract; // extractTftPlannerTeamIds
    };
    const Case cases[] = {
        {R"({"TFTSet17":{"teams":[{"id":"a"},{"teamId":"b","id":"c"},{"key":"lumarok-import"}]}})", {"a", "b"}, {"a", "b"}},
        {R"({"sets":[["x","y"]]})", {"x", "y"}, {}},
        {R"({"sets":[["x","y",5]]})", {}, {}},
        {R"({"sets":[["x",""]]})", {}, {}},
        {R"({"sets":[["lumarok-import","z"]]})", {"z"}, {}},
        {R"({"teams":[{"id":"a"},{"id":"a"}]})", {"a", "a"}, {"a"}},
        {R"({"teams":[{"id":"a"},"b"],"more":{"teams":[{"uuid":"u"}]}})", {"u"}, {"u"}},
        {R"({"TFTSet16":{"teams":[{"id":"o"}]},"TFTSet17":{"teams":[]}})", {"o"}, {"o"}},
    };
    for (const auto& c : cases) {
        const Json parsed = Json::parse(c.json);
        EXPECT_EQ(LCUClient::tftPlannerConfigTeamIds(parsed, "TFTSet17"), c.config) << c.json;
        EXPECT_EQ(LCUClient::extractTftPlannerTeamIds(parsed, "TFTSet17"), c.extract) << c.json;
    }
}

TEST_F(TeamPlanner, MemoryFileKeepsOneTeamPerSet)
{
    const auto lcu = client();
    EXPECT_EQ(lcu.rememberedTftPlannerTeamId("TFTSet17"), std::nullopt);
    lcu.rememberTftPlannerTeamId("TFTSet17", "a1");
    EXPECT_EQ(Json::parse(memoryFile()), (Json{{"TFTSet17", "a1"}}));
    lcu.rememberTftPlannerTeamId("TFTSet16", "b2");
    lcu.rememberTftPlannerTeamId("TFTSet17", "c3");
    EXPECT_EQ(Json::parse(memoryFile()), (Json{{"TFTSet16", "b2"}, {"TFTSet17", "c3"}}));
    EXPECT_EQ(lcu.rememberedTftPlannerTeamId("TFTSet17"), "c3");

    const std::pair<const char*, std::optional<std::string>> files[] = {
        {R"({"TFTSet17":"lumarok-import"})", std::nullopt},
        {R"({"TFTSet17":""})", std::nullopt},
        {R"({"TFTSet17":"a1","TFTSet16":5})", std::nullopt},
        {R"(["TFTSet17","a1"])", std::nullopt},
        {"{broken", std::nullopt},
        {R"({"TFTSet16":"x","TFTSet17":"ok"})", "ok"},
    };
    for (const auto& [text, expected] : files) {
        caches.write("VedaZiv/tft-planner-team-ids.json", text);
        EXPECT_EQ(lcu.rememberedTftPlannerTeamId("TFTSet17"), expected) << text;
    }

    // A file that is not an object of strings counts as empty: the next write replaces it.
    caches.write("VedaZiv/tft-planner-team-ids.json", R"({"TFTSet16":5})");
    lcu.rememberTftPlannerTeamId("TFTSet17", "d4");
    EXPECT_EQ(Json::parse(memoryFile()), (Json{{"TFTSet17", "d4"}}));

    // Without a caches folder there is no memory.
    const LCUClient withoutCaches(fake.credentials(), fake.session(), {}, std::nullopt);
    withoutCaches.rememberTftPlannerTeamId("TFTSet17", "e5");
    EXPECT_EQ(withoutCaches.rememberedTftPlannerTeamId("TFTSet17"), std::nullopt);
}

TEST_F(TeamPlanner, SaveCreatesATeamWhenTheClientNamesNone)
{
    client().saveTftPlannerTeam(" TFTSet17 ", LCUClient::tftPlannerTeamIdPrefix, {"TFT17_Ahri", "  ", ""});
    EXPECT_EQ(calls(), (Strings{"PATCH /set", "GET /previous-context", "GET /config", "POST /sets/TFTSet17/teams/<new>",
                                "DELETE /sets/TFTSet17/teams/<new>/champions", "POST /sets/TFTSet17/teams/<new>/champions",
                                "PUT /sets/save-all", "POST /sets/TFTSet17/teams/<new>/lastView"}));
    EXPECT_EQ(body("PATCH", "/set"), R"("TFTSet17")");
    EXPECT_EQ(body("POST", "/champions"), R"(["TFT17_Ahri"])");
    const auto teams = planner.teams("TFTSet17");
    ASSERT_EQ(teams.size(), 1u);
    EXPECT_TRUE(isLowerCaseUuid(teams[0].id)) << teams[0].id;
    EXPECT_EQ(teams[0].champions, Strings{"TFT17_Ahri"});
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), teams[0].id);
    for (const auto& request : fake.requests())
        EXPECT_EQ(request.header("content-type").has_value(), !request.body.empty()) << request.method << " " << request.path;
}

TEST_F(TeamPlanner, SaveUpdatesTheRememberedOrNamedTeam)
{
    planner.addTeam("TFTSet17", {"t-remembered", "Mine", {"old"}});
    planner.addTeam("TFTSet17", {"t-context", "Other", {}});
    client().rememberTftPlannerTeamId("TFTSet17", "t-remembered");
    // Any prefix sends the same requests.
    for (const std::string& prefix : {std::string(LCUClient::tftPlannerTeamIdPrefix), std::string("other-prefix")}) {
        fake.clearRequests();
        client().saveTftPlannerTeam("TFTSet17", prefix, {"A", "B", "A"});
        EXPECT_EQ(calls(), (Strings{"PATCH /set", "DELETE /sets/TFTSet17/teams/t-remembered/champions",
                                    "POST /sets/TFTSet17/teams/t-remembered/champions", "PUT /sets/save-all",
                                    "POST /sets/TFTSet17/teams/t-remembered/lastView"}));
    }
    EXPECT_EQ(planner.teams("TFTSet17")[0].champions, (Strings{"A", "B", "A"}));

    // Nothing remembered: the previous context names the team.
    std::filesystem::remove_all(caches.path() / "VedaZiv");
    planner.previousContext = Json{{"context", {{"setId", "TFTSet17"}, {"teamId", "t-context"}}}};
    fake.clearRequests();
    client().saveTftPlannerTeam("TFTSet17", "", {"C"});
    EXPECT_EQ(calls().at(1), "GET /previous-context");
    EXPECT_EQ(calls().at(2), "DELETE /sets/TFTSet17/teams/t-context/champions");
    EXPECT_EQ(planner.teams("TFTSet17")[1].champions, Strings{"C"});
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), "t-context");
}

TEST_F(TeamPlanner, SaveFallsBackToTheImport)
{
    planner.addTeam("TFTSet17", {"t1", "", {}});
    client().rememberTftPlannerTeamId("TFTSet17", "t1");
    int imports = 0;
    planner.intercept = [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "PATCH" && request.path.ends_with("/set"))
            return FakeLeagueClient::status(500, "{}");
        if (request.method == "POST" && request.path.ends_with("/champions"))
            return FakeLeagueClient::status(404, "{}");
        if (request.path.ends_with("/import") && ++imports == 1)
            return FakeLeagueClient::status(500, "{}");
        return std::nullopt;
    };
    testsupport::LogCapture log;
    client().saveTftPlannerTeam("TFTSet17", "", {"A", "B"});
    EXPECT_EQ(calls(), (Strings{"PATCH /set", "DELETE /sets/TFTSet17/teams/t1/champions", "POST /sets/TFTSet17/teams/t1/champions",
                                "POST /sets/TFTSet17/teams/t1/import", "POST /sets/TFTSet17/teams/t1/import",
                                "PUT /sets/save-all", "POST /sets/TFTSet17/teams/t1/lastView"}));
    const auto requests = fake.requests();
    EXPECT_EQ(requests[3].body, R"(["A","B"])");
    EXPECT_EQ(requests[4].body, R"({"champions":["A","B"]})");
    EXPECT_EQ(planner.teams("TFTSet17")[0].champions, (Strings{"A", "B"}));
    EXPECT_NE(log.text().find("[quillmore.VedaZiv/LCUTftTeamPlanner] debug: TFT Set-Auswahl optional fehlgeschlagen (TFTSet17): "
                              "LCU-Anfrage fehlgeschlagen (HTTP 500)."),
              std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("debug: Champion-Ersetzung fehlgeschlagen, Import-Fallback: Die angeforderte Ressource"),
              std::string::npos);

    // The import answers 404 for a team the client names: reported, nothing remembered or saved.
    std::filesystem::remove_all(caches.path() / "VedaZiv");
    planner.intercept = [](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "POST" && (request.path.ends_with("/champions") || request.path.ends_with("/import")))
            return FakeLeagueClient::status(404, "{}");
        return std::nullopt;
    };
    fake.clearRequests();
    EXPECT_EQ(outcomeOf([&] { client().saveTftPlannerTeam("TFTSet17", "", {"A"}); }), "notFound");
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), std::nullopt);
    for (const auto& call : calls())
        EXPECT_NE(call, "PUT /sets/save-all");
}

TEST_F(TeamPlanner, ARememberedTeamTheClientNoLongerHasIsForgotten)
{
    planner.addTeam("TFTSet17", {"t-live", "", {}});
    client().rememberTftPlannerTeamId("TFTSet17", "t-deleted");
    client().rememberTftPlannerTeamId("TFTSet16", "t-other");
    client().saveTftPlannerTeam("TFTSet17", "", {"A"});
    EXPECT_EQ(calls(), (Strings{"PATCH /set", "DELETE /sets/TFTSet17/teams/t-deleted/champions",
                                "POST /sets/TFTSet17/teams/t-deleted/champions", "POST /sets/TFTSet17/teams/t-deleted/import",
                                "GET /previous-context", "GET /config", "DELETE /sets/TFTSet17/teams/t-live/champions",
                                "POST /sets/TFTSet17/teams/t-live/champions", "PUT /sets/save-all",
                                "POST /sets/TFTSet17/teams/t-live/lastView"}));
    EXPECT_EQ(planner.teams("TFTSet17")[0].champions, Strings{"A"});
    EXPECT_EQ(Json::parse(memoryFile()), (Json{{"TFTSet16", "t-other"}, {"TFTSet17", "t-live"}}));

    // A remembered team that fails for another reason stays remembered.
    planner.intercept = [](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "POST" && (request.path.ends_with("/champions") || request.path.ends_with("/import")))
            return FakeLeagueClient::status(403, "{}");
        return std::nullopt;
    };
    EXPECT_EQ(outcomeOf([&] { client().saveTftPlannerTeam("TFTSet17", "", {"A"}); }), "requestFailed 403");
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), "t-live");
}

TEST_F(TeamPlanner, SaveRejectsEmptyInputWithoutRequests)
{
    const std::pair<std::string, Strings> cases[] = {{"TFTSet17", {" ", "", "\n"}}, {"  ", {"A"}}, {"TFTSet17", {}}};
    for (const auto& [set, ids] : cases)
        EXPECT_EQ(outcomeOf([&] { client().saveTftPlannerTeam(set, "", ids); }), "requestFailed 400");
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(TeamPlanner, ResolutionSurvivesAFailedCreationWhenTheClientNamesATeamByThen)
{
    int contextReads = 0;
    planner.intercept = [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.path.ends_with("/previous-context") && ++contextReads == 2)
            return FakeLeagueClient::json(R"({"setId":"TFTSet17","teamId":"t-late"})");
        if (request.method == "POST" && std::regex_match(request.path, std::regex(".*/teams/[^/]+")))
            return FakeLeagueClient::status(500, "{}");
        return std::nullopt;
    };
    EXPECT_EQ(client().resolveTftPlannerTeamId("TFTSet17"), "t-late");

    // Nothing found afterwards either: the creation's error.
    contextReads = 5;
    EXPECT_EQ(outcomeOf([&] { client().resolveTftPlannerTeamId("TFTSet17"); }), "requestFailed 500");
}

TEST_F(TeamPlanner, ReplaceWritesEveryTeamAnew)
{
    planner.addTeam("TFTSet17", {"old-1", "Alt", {"X"}});
    planner.addTeam("TFTSet17", {"old-2", "Alt 2", {"Y"}});
    planner.addTeam("TFTSet16", {"keep-16", "Anderes Set", {"Z"}});
    client().rememberTftPlannerTeamId("TFTSet17", "old-gone");
    testsupport::LogCapture log;
    client().replaceTftPlannerTeams(" TFTSet17", {{"Late Game", {"A", "B"}}, {"Leer", {}}, {"  ", {"C"}}});

    // The new teams first, then the set's others go (the remembered one as well).
    EXPECT_EQ(calls({"old-1", "old-2", "old-gone"}),
              (Strings{"PATCH /set", "POST /sets/TFTSet17/teams/<new>", "DELETE /sets/TFTSet17/teams/<new>/champions",
                       "POST /sets/TFTSet17/teams/<new>/champions", "PATCH /sets/TFTSet17/teams/<new>/Late%20Game",
                       "POST /sets/TFTSet17/teams/<new>", "DELETE /sets/TFTSet17/teams/<new>/champions",
                       "POST /sets/TFTSet17/teams/<new>/champions", "PUT /sets/save-all", "POST /sets/dirty",
                       "DELETE /sets/TFTSet17/teams/old-1", "DELETE /sets/TFTSet17/teams/old-2",
                       "DELETE /sets/TFTSet17/teams/old-gone", "PUT /sets/save-all",
                       "POST /sets/TFTSet17/teams/<new>/lastView"}));
    const auto teams = planner.teams("TFTSet17");
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].name, "Late Game");
    EXPECT_EQ(teams[0].champions, (Strings{"A", "B"}));
    EXPECT_EQ(teams[1].name, "");
    EXPECT_EQ(teams[1].champions, Strings{"C"});
    EXPECT_EQ(planner.teams("TFTSet16").size(), 1u);
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), teams[0].id);
    EXPECT_EQ(fake.requests().back().path, kRoot + "/sets/TFTSet17/teams/" + teams[0].id + "/lastView");
    EXPECT_NE(log.text().find("info: Team Planner ersetzt: 2/2 Teams (TFTSet17)"), std::string::npos) << log.text();
}

TEST_F(TeamPlanner, ReplaceCarriesOnPastFailedTeams)
{
    // The second creation fails, and the deletion of one old team too.
    int creations = 0;
    planner.addTeam("TFTSet17", {"old-1", "", {}});
    planner.addTeam("TFTSet17", {"old-2", "", {}});
    planner.intercept = [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        const bool teamItself = std::regex_match(request.path, std::regex(".*/teams/[^/]+"));
        if (teamItself && request.method == "POST" && ++creations == 2)
            return FakeLeagueClient::status(500, "{}");
        if (teamItself && request.method == "DELETE" && request.path.ends_with("/old-1"))
            return FakeLeagueClient::status(500, "{}");
        return std::nullopt;
    };
    testsupport::LogCapture log;
    client().replaceTftPlannerTeams("TFTSet17", {{"Früh", {"A"}}, {"Spät", {"B"}}});
    const auto teams = planner.teams("TFTSet17");
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].id, "old-1");
    EXPECT_EQ(teams[1].name, "Früh");
    const auto text = log.text();
    EXPECT_NE(text.find("error: Team-Import fehlgeschlagen (Spät): LCU-Anfrage fehlgeschlagen (HTTP 500)."), std::string::npos) << text;
    EXPECT_NE(text.find("debug: Team-Slot löschen fehlgeschlagen (old-1)"), std::string::npos);
    EXPECT_NE(text.find("info: Team Planner ersetzt: 1/2 Teams (TFTSet17)"), std::string::npos);
    // An old team went in the final clean-up, so everything was saved twice.
    const auto all = calls({"old-1", "old-2"});
    EXPECT_EQ(std::count(all.begin(), all.end(), "PUT /sets/save-all"), 2);

    // Every creation fails: 500, nothing saved, nothing remembered.
    std::filesystem::remove_all(caches.path() / "VedaZiv");
    planner.intercept = [](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "POST" && std::regex_match(request.path, std::regex(".*/teams/[^/]+")))
            return FakeLeagueClient::status(500, "{}");
        return std::nullopt;
    };
    fake.clearRequests();
    EXPECT_EQ(outcomeOf([&] { client().replaceTftPlannerTeams("TFTSet17", {{"A", {"A"}}}); }), "requestFailed 500");
    for (const auto& call : calls())
        EXPECT_NE(call, "PUT /sets/save-all");
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), std::nullopt);

    // Nothing to write: 400 before any request.
    fake.clearRequests();
    EXPECT_EQ(outcomeOf([&] { client().replaceTftPlannerTeams("TFTSet17", {{"A", {}}}); }), "requestFailed 400");
    EXPECT_EQ(outcomeOf([&] { client().replaceTftPlannerTeams(" ", {{"A", {"A"}}}); }), "requestFailed 400");
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(TeamPlanner, AReplacementThatCreatesNothingKeepsTheSetsTeams)
{
    const auto teamItself = [](const FakeLeagueClient::Request& request) {
        return std::regex_match(request.path, std::regex(".*/teams/[^/]+"));
    };
    struct Case {
        const char* name;
        std::function<std::optional<FakeLeagueClient::Reply>(const FakeLeagueClient::Request&)> failure;
    };
    const Case cases[] = {
        {"creation refused",
         [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
             if (request.method == "POST" && teamItself(request))
                 return FakeLeagueClient::status(500, "{}");
             return std::nullopt;
         }},
        {"connection lost while creating",
         [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
             if (request.method == "POST" && teamItself(request))
                 return FakeLeagueClient::droppedConnection();
             return std::nullopt;
         }},
        {"champions refused: the run's empty teams go again",
         [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
             if (request.method == "POST" && request.path.ends_with("/champions"))
                 return FakeLeagueClient::status(500, "{}");
             return std::nullopt;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLeagueClient server;
        PlannerModel model(server);
        model.addTeam("TFTSet17", {"mine-1", "Meins", {"X", "Y"}});
        model.addTeam("TFTSet17", {"mine-2", "Auch meins", {"Z"}});
        model.intercept = c.failure;
        const LCUClient lcu(server.credentials(), server.session(), {}, caches.path());
        lcu.rememberTftPlannerTeamId("TFTSet17", "mine-2");

        EXPECT_EQ(outcomeOf([&] { lcu.replaceTftPlannerTeams("TFTSet17", {{"A", {"A"}}, {"B", {"B"}}}); }),
                  "requestFailed 500");
        const auto teams = model.teams("TFTSet17");
        ASSERT_EQ(teams.size(), 2u);
        EXPECT_EQ(teams[0].id, "mine-1");
        EXPECT_EQ(teams[0].name, "Meins");
        EXPECT_EQ(teams[0].champions, (Strings{"X", "Y"}));
        EXPECT_EQ(teams[1].id, "mine-2");
        EXPECT_EQ(teams[1].champions, Strings{"Z"});
        EXPECT_EQ(lcu.rememberedTftPlannerTeamId("TFTSet17"), "mine-2");
        for (const auto& request : server.requests())
            EXPECT_NE(request.method + " " + request.path, "PUT " + kRoot + "/sets/save-all");
    }
}

TEST_F(TeamPlanner, IdsAndNamesAreOnePathSegment)
{
    planner.addTeam("TFT Set/17", {"t/1", "", {}});
    client().rememberTftPlannerTeamId("TFT Set/17", "t/1");
    client().saveTftPlannerTeam("TFT Set/17", "", {"A"});
    EXPECT_EQ(calls().at(1), "DELETE /sets/TFT%20Set%2F17/teams/t%2F1/champions");
}

TEST(TeamPlannerMemoryFolder, ComesFromTheCacheEnvironment)
{
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto savedCache = saved("XDG_CACHE_HOME");
    const auto savedHome = saved("HOME");
    const auto set = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    };

    struct Case {
        std::optional<std::string> cache;
        std::optional<std::string> home;
        std::optional<std::filesystem::path> folder;
    };
    const Case cases[] = {
        {"/tmp/caches", "/home/anna", std::filesystem::path("/tmp/caches")},
        {"relative/caches", "/home/anna", std::filesystem::path("/home/anna/.cache")},
        {std::nullopt, "/home/anna", std::filesystem::path("/home/anna/.cache")},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        set("XDG_CACHE_HOME", c.cache);
        set("HOME", c.home);
        EXPECT_EQ(LCUClient::defaultCachesFolder(), c.folder) << c.cache.value_or("<unset>");
    }
    set("XDG_CACHE_HOME", savedCache);
    set("HOME", savedHome);

    const LCUClient client(vedaziv::LCUCredentials{1, "p", "LeagueClient"}, nullptr, {}, std::filesystem::path("/c"));
    EXPECT_EQ(client.tftPlannerTeamIdsFile(), std::filesystem::path("/c/VedaZiv/tft-planner-team-ids.json"));
}
