#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/Support/Url.h"
#include "VedaZiv/Support/Cancellation.h"
#include "tests/support/CannotRun.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/MisbehavingDisk.h"
#include "tests/support/MisbehavingServer.h"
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

// The outcome as outcomeOf gives it, a record that could not be written as
// "record: <the system's text>" ("record: no folder" without a data folder, "record: no
// account" when the client names none), and a client lost in the middle of a write as
// "client lost on <account>".
std::string plannerOutcome(const std::function<void()>& operation)
{
    try {
        return outcomeOf(operation);
    } catch (const TftPlannerClientLost& lost) {
        return "client lost on " + lost.account();
    } catch (const TftPlannerRecordError& error) {
        if (error.kind() == TftPlannerRecordError::Kind::noAccount)
            return "record: no account";
        return error.kind() == TftPlannerRecordError::Kind::noFolder ? "record: no folder"
                                                                     : "record: " + error.cause().message();
    }
}

// Every team of the set as "id name [champions]", in the planner's order.
Strings teamsOf(const PlannerModel& planner, const std::string& set)
{
    Strings out;
    for (const auto& team : planner.teams(set)) {
        std::string text = team.id + " " + team.name + " [";
        for (const auto& champion : team.champions)
            text += champion + (&champion == &team.champions.back() ? "" : ",");
        out.push_back(text + "]");
    }
    return out;
}

bool isLowerCaseUuid(const std::string& text)
{
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_match(text, uuid);
}

class TeamPlanner : public testing::Test {
protected:
    LCUClient client() const { return LCUClient(fake.credentials(), fake.session(), {}, caches.path(), data.path()); }
    // Records the teams as the application's on the signed-in account: the set's load teams
    // and its single-write team.
    void record(const std::string& set, const Strings& load, std::optional<std::string> single = std::nullopt) const
    {
        client().tftPlannerRecord().update(account, set, [&](TftPlannerRecordEntry& entry) {
            entry.loadTeams = load;
            entry.singleTeam = single;
        });
    }
    TftPlannerRecordEntry recorded(const std::string& set) const
    {
        return client().tftPlannerRecord().entry(account, set);
    }
    std::vector<std::string> teamIds(const std::string& set) const
    {
        Strings ids;
        for (const auto& team : planner.teams(set))
            ids.push_back(team.id);
        return ids;
    }

    // "METHOD path" of every request below the planner root, team ids of this run shown
    // as <new> when they were made up by the client.
    Strings calls(const std::set<std::string>& known = {}) const
    {
        Strings out;
        static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
        for (const auto& request : fake.requests()) {
            if (!request.rawPath.starts_with(kRoot))
                continue;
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
    testsupport::TemporaryFolder data;
    const TftPlannerAccount account = PlannerModel::firstAccount;
};

} // namespace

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

// With no team of its own, a single write makes one and records it; it never writes into
// a team of the user's, not the one the client's previous context names, not the set's
// first.
TEST_F(TeamPlanner, SaveMakesATeamOfItsOwnBesideTheUsers)
{
    planner.addTeam("TFTSet17", {"t-user", "Meine Lieblings-Comp", {"X", "Y"}});
    planner.previousContext = Json{{"context", {{"setId", "TFTSet17"}, {"teamId", "t-user"}}}};
    client().saveTftPlannerTeam(" TFTSet17 ", LCUClient::tftPlannerTeamIdPrefix, {"TFT17_Ahri", "  ", ""});
    EXPECT_EQ(calls(), (Strings{"PATCH /set", "POST /sets/TFTSet17/teams/<new>",
                                "DELETE /sets/TFTSet17/teams/<new>/champions", "POST /sets/TFTSet17/teams/<new>/champions",
                                "PUT /sets/save-all", "POST /sets/TFTSet17/teams/<new>/lastView"}));
    EXPECT_EQ(body("PATCH", "/set"), R"("TFTSet17")");
    EXPECT_EQ(body("POST", "/champions"), R"(["TFT17_Ahri"])");
    const auto teams = planner.teams("TFTSet17");
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].champions, (Strings{"X", "Y"})) << "the user's team is untouched";
    EXPECT_TRUE(isLowerCaseUuid(teams[1].id)) << teams[1].id;
    EXPECT_EQ(teams[1].champions, Strings{"TFT17_Ahri"});
    EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{}, teams[1].id}));
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), teams[1].id) << "the memory names the single team";
    for (const auto& request : fake.requests())
        EXPECT_EQ(request.header("content-type").has_value(), !request.body.empty()) << request.method << " " << request.path;
}

// A single write makes a new team of its own, named after the composition, and deletes
// the previous single-write team only once the new one took its champions; a load's team
// is not the single write's.
TEST_F(TeamPlanner, SaveMakesANewTeamAndDeletesThePreviousOnceItTook)
{
    planner.addTeam("TFTSet17", {"t-load", "Late Game", {"L"}});
    planner.addTeam("TFTSet17", {"t-single", "", {"old"}});
    record("TFTSet17", {"t-load"}, "t-single");
    // Any prefix sends the same requests.
    std::string previous = "t-single";
    for (const std::string& prefix : {std::string(LCUClient::tftPlannerTeamIdPrefix), std::string("other-prefix")}) {
        SCOPED_TRACE(prefix);
        fake.clearRequests();
        client().saveTftPlannerTeam("TFTSet17", prefix, {"A", "B", "A"}, "Piltover Jinx");
        EXPECT_EQ(calls({previous}),
                  (Strings{"PATCH /set", "POST /sets/TFTSet17/teams/<new>", "DELETE /sets/TFTSet17/teams/<new>/champions",
                           "POST /sets/TFTSet17/teams/<new>/champions", "PATCH /sets/TFTSet17/teams/<new>/Piltover%20Jinx",
                           "DELETE /sets/TFTSet17/teams/" + previous, "PUT /sets/save-all",
                           "POST /sets/TFTSet17/teams/<new>/lastView"}));
        const auto teams = planner.teams("TFTSet17");
        ASSERT_EQ(teams.size(), 2u);
        EXPECT_EQ(teams[0].champions, Strings{"L"}) << "a load's team is not the single write's";
        EXPECT_EQ(teams[1].name, "Piltover Jinx");
        EXPECT_EQ(teams[1].champions, (Strings{"A", "B", "A"}));
        EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{"t-load"}, teams[1].id}));
        previous = teams[1].id;
    }

    // A load's team alone recorded (and no memory): the single write makes its own, and
    // the team the record no longer names stays.
    record("TFTSet17", {"t-load"});
    std::filesystem::remove_all(caches.path() / "VedaZiv");
    fake.clearRequests();
    client().saveTftPlannerTeam("TFTSet17", "", {"C"});
    ASSERT_EQ(planner.teams("TFTSet17").size(), 3u);
    EXPECT_EQ(planner.teams("TFTSet17")[0].champions, Strings{"L"});
    EXPECT_EQ(planner.teams("TFTSet17")[1].id, previous);
    EXPECT_EQ(planner.teams("TFTSet17")[2].champions, Strings{"C"});
    EXPECT_EQ(planner.teams("TFTSet17")[2].name, "") << "no name, no rename";
    EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{"t-load"}, planner.teams("TFTSet17")[2].id}));
}

TEST_F(TeamPlanner, SaveFallsBackToTheImport)
{
    planner.addTeam("TFTSet17", {"t1", "", {}});
    record("TFTSet17", {}, "t1");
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
    EXPECT_EQ(calls(), (Strings{"PATCH /set", "POST /sets/TFTSet17/teams/<new>", "DELETE /sets/TFTSet17/teams/<new>/champions",
                                "POST /sets/TFTSet17/teams/<new>/champions", "POST /sets/TFTSet17/teams/<new>/import",
                                "POST /sets/TFTSet17/teams/<new>/import", "DELETE /sets/TFTSet17/teams/t1",
                                "PUT /sets/save-all", "POST /sets/TFTSet17/teams/<new>/lastView"}));
    std::vector<FakeLeagueClient::Request> requests;
    for (const auto& request : fake.requests())
        if (request.rawPath.starts_with(kRoot))
            requests.push_back(request);
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_EQ(requests[4].body, R"(["A","B"])");
    EXPECT_EQ(requests[5].body, R"({"champions":["A","B"]})");
    ASSERT_EQ(planner.teams("TFTSet17").size(), 1u);
    EXPECT_EQ(planner.teams("TFTSet17")[0].champions, (Strings{"A", "B"}));
    EXPECT_NE(log.text().find("[quillmore.VedaZiv/LCUTftTeamPlanner] debug: TFT Set-Auswahl optional fehlgeschlagen (TFTSet17): "
                              "LCU-Anfrage fehlgeschlagen (HTTP 500)."),
              std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("debug: Champion-Ersetzung fehlgeschlagen, Import-Fallback: Die angeforderte Ressource"),
              std::string::npos);

    // The team just made answers 404 to both: reported, nothing saved.
    std::filesystem::remove_all(data.path() / TftPlannerRecord::fileName);
    std::filesystem::remove_all(caches.path() / "VedaZiv");
    planner.intercept = [](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "POST" && (request.path.ends_with("/champions") || request.path.ends_with("/import")))
            return FakeLeagueClient::status(404, "{}");
        return std::nullopt;
    };
    fake.clearRequests();
    const auto before = teamsOf(planner, "TFTSet17");
    EXPECT_EQ(outcomeOf([&] { client().saveTftPlannerTeam("TFTSet17", "", {"A"}); }), "notFound");
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), std::nullopt);
    for (const auto& call : calls())
        EXPECT_NE(call, "PUT /sets/save-all");
    EXPECT_EQ(teamsOf(planner, "TFTSet17"), before) << "the empty team went again";
    EXPECT_EQ(recorded("TFTSet17"), TftPlannerRecordEntry{});
}

// The previous single-write team goes once the new team took its champions (a team the
// client no longer has counts as gone); when the client refuses the new champions, the
// previous team keeps its own and stays the single-write team, and the new team goes again.
TEST_F(TeamPlanner, ThePreviousSingleTeamGoesOnlyOnceTheNewOneTook)
{
    planner.addTeam("TFTSet17", {"t-user", "Meins", {"U"}});
    record("TFTSet17", {}, "t-deleted");
    client().rememberTftPlannerTeamId("TFTSet16", "t-other");
    client().saveTftPlannerTeam("TFTSet17", "", {"A"}, "Erste");
    EXPECT_EQ(calls(), (Strings{"PATCH /set", "POST /sets/TFTSet17/teams/<new>", "DELETE /sets/TFTSet17/teams/<new>/champions",
                                "POST /sets/TFTSet17/teams/<new>/champions", "PATCH /sets/TFTSet17/teams/<new>/Erste",
                                "DELETE /sets/TFTSet17/teams/t-deleted", "PUT /sets/save-all",
                                "POST /sets/TFTSet17/teams/<new>/lastView"}));
    const auto teams = planner.teams("TFTSet17");
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].champions, Strings{"U"});
    EXPECT_EQ(teams[1].champions, Strings{"A"});
    EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{}, teams[1].id}));
    EXPECT_EQ(Json::parse(memoryFile()), (Json{{"TFTSet16", "t-other"}, {"TFTSet17", teams[1].id}}));

    // The client refuses the next champions: the previous team keeps its champions.
    const auto refusing = [](int status) {
        return [status](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
            if (request.method == "POST" && (request.path.ends_with("/champions") || request.path.ends_with("/import")))
                return FakeLeagueClient::status(status, "{}");
            return std::nullopt;
        };
    };
    for (const int status : {403, 500}) {
        SCOPED_TRACE(status);
        planner.intercept = refusing(status);
        EXPECT_EQ(outcomeOf([&] { client().saveTftPlannerTeam("TFTSet17", "", {"B"}, "Zweite"); }),
                  "requestFailed " + std::to_string(status));
        EXPECT_EQ(teamsOf(planner, "TFTSet17"), (Strings{"t-user Meins [U]", teams[1].id + " Erste [A]"}));
        EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{}, teams[1].id}));
    }
    planner.intercept = nullptr;
}

TEST_F(TeamPlanner, SaveRejectsEmptyInputWithoutRequests)
{
    const std::pair<std::string, Strings> cases[] = {{"TFTSet17", {" ", "", "\n"}}, {"  ", {"A"}}, {"TFTSet17", {}}};
    for (const auto& [set, ids] : cases)
        EXPECT_EQ(outcomeOf([&] { client().saveTftPlannerTeam(set, "", ids); }), "requestFailed 400");
    EXPECT_TRUE(fake.requests().empty());
}

// A load replaces the application's teams of the set (the last load's and the single
// write's), and no other; it returns the teams the client took.
TEST_F(TeamPlanner, ReplaceWritesTheApplicationsTeamsAnew)
{
    planner.addTeam("TFTSet17", {"user-1", "Meine Client-Comp", {"X"}});
    planner.addTeam("TFTSet17", {"old-1", "Alt", {"Y"}});
    planner.addTeam("TFTSet17", {"old-single", "", {"Z"}});
    planner.addTeam("TFTSet16", {"keep-16", "Anderes Set", {"Z"}});
    record("TFTSet17", {"old-1", "old-gone"}, "old-single");
    record("TFTSet16", {"keep-16"});
    client().rememberTftPlannerTeamId("TFTSet17", "old-single");
    testsupport::LogCapture log;
    const auto written = client().replaceTftPlannerTeams(" TFTSet17", {{"Late Game", {"A", "B"}}, {"Leer", {}}, {"  ", {"C"}}});

    // The new teams first, then the recorded ones go.
    EXPECT_EQ(calls({"old-1", "old-gone", "old-single"}),
              (Strings{"PATCH /set", "POST /sets/TFTSet17/teams/<new>", "DELETE /sets/TFTSet17/teams/<new>/champions",
                       "POST /sets/TFTSet17/teams/<new>/champions", "PATCH /sets/TFTSet17/teams/<new>/Late%20Game",
                       "POST /sets/TFTSet17/teams/<new>", "DELETE /sets/TFTSet17/teams/<new>/champions",
                       "POST /sets/TFTSet17/teams/<new>/champions", "PUT /sets/save-all",
                       "DELETE /sets/TFTSet17/teams/old-1", "DELETE /sets/TFTSet17/teams/old-gone",
                       "DELETE /sets/TFTSet17/teams/old-single", "PUT /sets/save-all",
                       "POST /sets/TFTSet17/teams/<new>/lastView"}));
    const auto teams = planner.teams("TFTSet17");
    ASSERT_EQ(teams.size(), 3u);
    EXPECT_EQ(teams[0].id, "user-1");
    EXPECT_EQ(teams[0].champions, Strings{"X"});
    EXPECT_EQ(teams[1].name, "Late Game");
    EXPECT_EQ(teams[1].champions, (Strings{"A", "B"}));
    EXPECT_EQ(teams[2].name, "");
    EXPECT_EQ(teams[2].champions, Strings{"C"});
    EXPECT_EQ(planner.teams("TFTSet16").size(), 1u);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].name, "Late Game");
    EXPECT_EQ(written[1].championCharacterIds, Strings{"C"});
    // The gone team leaves the record with the replaced ones; no single team is left.
    EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{teams[1].id, teams[2].id}, std::nullopt}));
    EXPECT_EQ(recorded("TFTSet16"), (TftPlannerRecordEntry{{"keep-16"}, std::nullopt}));
    EXPECT_EQ(client().rememberedTftPlannerTeamId("TFTSet17"), std::nullopt);
    EXPECT_EQ(fake.requests().back().path, kRoot + "/sets/TFTSet17/teams/" + teams[1].id + "/lastView");
    EXPECT_NE(log.text().find("info: Team Planner ersetzt: 2/2 Teams (TFTSet17)"), std::string::npos) << log.text();

    // The next load replaces this one's teams, and the user's stays.
    client().replaceTftPlannerTeams("TFTSet17", {{"Neu", {"D"}}});
    ASSERT_EQ(planner.teams("TFTSet17").size(), 2u);
    EXPECT_EQ(planner.teams("TFTSet17")[0].id, "user-1");
    EXPECT_EQ(planner.teams("TFTSet17")[1].name, "Neu");
}

// Teams that earlier versions made are in no record, and the older memory file may name a
// team of the user's (the previous context's, or the set's first): a team that only the
// memory names is never deleted and takes no write.
TEST_F(TeamPlanner, ATeamOnlyTheMemoryNamesStaysTheUsers)
{
    planner.addTeam("TFTSet17", {"user-1", "Meine Client-Comp", {"X"}});
    planner.addTeam("TFTSet17", {"old-first", "Alt", {"Y"}});
    client().rememberTftPlannerTeamId("TFTSet17", "user-1");
    ASSERT_FALSE(std::filesystem::exists(data.path() / TftPlannerRecord::fileName));
    EXPECT_EQ(recorded("TFTSet17"), TftPlannerRecordEntry{});
    client().replaceTftPlannerTeams("TFTSet17", {{"Neu", {"A"}}});
    const auto teams = planner.teams("TFTSet17");
    ASSERT_EQ(teams.size(), 3u);
    EXPECT_EQ(teamsOf(planner, "TFTSet17")[0], "user-1 Meine Client-Comp [X]");
    EXPECT_EQ(teamsOf(planner, "TFTSet17")[1], "old-first Alt [Y]");
    EXPECT_EQ(teams[2].name, "Neu");
    EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{teams[2].id}, std::nullopt}));

    // A single write before the first load: a team of its own; the memory's stays whole,
    // also through the next load.
    planner.addTeam("TFTSet16", {"user-16", "Meins", {"Y"}});
    client().rememberTftPlannerTeamId("TFTSet16", "user-16");
    client().saveTftPlannerTeam("TFTSet16", "", {"B"});
    for (const auto& request : fake.requests())
        EXPECT_EQ(request.path.find("user-16"), std::string::npos) << request.method << " " << request.path;
    EXPECT_EQ(teamsOf(planner, "TFTSet16")[0], "user-16 Meins [Y]");
    EXPECT_EQ(recorded("TFTSet16").loadTeams, Strings{});
    client().replaceTftPlannerTeams("TFTSet16", {{"Neu", {"C"}}});
    ASSERT_EQ(planner.teams("TFTSet16").size(), 2u);
    EXPECT_EQ(teamsOf(planner, "TFTSet16")[0], "user-16 Meins [Y]");
    EXPECT_EQ(planner.teams("TFTSet16")[1].name, "Neu");
}

TEST_F(TeamPlanner, ReplaceCarriesOnPastFailedTeams)
{
    // The second creation fails, and the deletion of one old team too.
    int creations = 0;
    planner.addTeam("TFTSet17", {"old-1", "", {}});
    planner.addTeam("TFTSet17", {"old-2", "", {}});
    record("TFTSet17", {"old-1", "old-2"});
    planner.intercept = [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        const bool teamItself = std::regex_match(request.path, std::regex(".*/teams/[^/]+"));
        if (teamItself && request.method == "POST" && ++creations == 2)
            return FakeLeagueClient::status(500, "{}");
        if (teamItself && request.method == "DELETE" && request.path.ends_with("/old-1"))
            return FakeLeagueClient::status(500, "{}");
        return std::nullopt;
    };
    testsupport::LogCapture log;
    const auto written = client().replaceTftPlannerTeams("TFTSet17", {{"Früh", {"A"}}, {"Spät", {"B"}}});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].name, "Früh");
    const auto teams = planner.teams("TFTSet17");
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].id, "old-1");
    EXPECT_EQ(teams[1].name, "Früh");
    // The team that could not be deleted stays recorded for the next load.
    EXPECT_EQ(recorded("TFTSet17").loadTeams, (Strings{teams[1].id, "old-1"}));
    const auto text = log.text();
    EXPECT_NE(text.find("error: Team-Import fehlgeschlagen (Spät): LCU-Anfrage fehlgeschlagen (HTTP 500)."), std::string::npos) << text;
    EXPECT_NE(text.find("debug: Team-Slot löschen fehlgeschlagen (old-1)"), std::string::npos);
    EXPECT_NE(text.find("info: Team Planner ersetzt: 1/2 Teams (TFTSet17)"), std::string::npos);
    // An old team went in the final clean-up, so everything was saved twice.
    const auto all = calls({"old-1", "old-2"});
    EXPECT_EQ(std::count(all.begin(), all.end(), "PUT /sets/save-all"), 2);

    // A team whose champions the client refuses is not returned; its empty team goes.
    planner.intercept = [](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "POST" && request.path.ends_with("/champions") && request.body == R"(["B"])")
            return FakeLeagueClient::status(500, "{}");
        return std::nullopt;
    };
    const auto taken = client().replaceTftPlannerTeams("TFTSet17", {{"Früh", {"A"}}, {"Spät", {"B"}}});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].name, "Früh");
    ASSERT_EQ(planner.teams("TFTSet17").size(), 1u);
    EXPECT_EQ(planner.teams("TFTSet17")[0].name, "Früh");

    // Every creation fails: 500, nothing saved, the record as it was, the load ended.
    const auto before = recorded("TFTSet17");
    planner.intercept = [](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "POST" && std::regex_match(request.path, std::regex(".*/teams/[^/]+")))
            return FakeLeagueClient::status(500, "{}");
        return std::nullopt;
    };
    fake.clearRequests();
    EXPECT_EQ(outcomeOf([&] { client().replaceTftPlannerTeams("TFTSet17", {{"A", {"A"}}}); }), "requestFailed 500");
    for (const auto& call : calls())
        EXPECT_NE(call, "PUT /sets/save-all");
    EXPECT_EQ(recorded("TFTSet17"), before);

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
        std::string outcome;
    };
    const Case cases[] = {
        {"creation refused",
         [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
             if (request.method == "POST" && teamItself(request))
                 return FakeLeagueClient::status(500, "{}");
             return std::nullopt;
         },
         "requestFailed 500"},
        // The client's failure is passed on as the lost client it is, not as an answer.
        {"connection lost while creating",
         [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
             if (request.method == "POST" && teamItself(request))
                 return FakeLeagueClient::droppedConnection();
             return std::nullopt;
         },
         "client lost on " + *account},
        {"champions refused: the run's empty teams go again",
         [&](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
             if (request.method == "POST" && request.path.ends_with("/champions"))
                 return FakeLeagueClient::status(500, "{}");
             return std::nullopt;
         },
         "requestFailed 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLeagueClient server;
        PlannerModel model(server);
        model.addTeam("TFTSet17", {"mine-1", "Meins", {"X", "Y"}});
        model.addTeam("TFTSet17", {"app-2", "Auch meins", {"Z"}});
        model.intercept = c.failure;
        testsupport::TemporaryFolder folder;
        const LCUClient lcu(server.credentials(), server.session(), {}, caches.path(), folder.path());
        lcu.tftPlannerRecord().update(account, "TFTSet17", [](TftPlannerRecordEntry& entry) { entry.singleTeam = "app-2"; });

        EXPECT_EQ(plannerOutcome([&] { lcu.replaceTftPlannerTeams("TFTSet17", {{"A", {"A"}}, {"B", {"B"}}}); }),
                  c.outcome);
        const auto teams = model.teams("TFTSet17");
        ASSERT_EQ(teams.size(), 2u);
        EXPECT_EQ(teams[0].id, "mine-1");
        EXPECT_EQ(teams[0].name, "Meins");
        EXPECT_EQ(teams[0].champions, (Strings{"X", "Y"}));
        EXPECT_EQ(teams[1].id, "app-2");
        EXPECT_EQ(teams[1].champions, Strings{"Z"});
        // A lost client is not asked to delete the teams it never made: they stay recorded
        // until the next load's deletion answers 404, and the load stays marked unfinished.
        auto entry = lcu.tftPlannerRecord().entry(account, "TFTSet17");
        for (const auto& id : entry.loadTeams)
            EXPECT_NE(id, "mine-1");
        const bool lost = c.outcome.starts_with("client lost");
        if (lost)
            entry.loadTeams.clear();
        EXPECT_EQ(entry, (TftPlannerRecordEntry{{}, "app-2", lost}));
        for (const auto& request : server.requests())
            EXPECT_NE(request.method + " " + request.path, "PUT " + kRoot + "/sets/save-all");
    }
}

// A record file that does not read whole is kept aside and the record starts empty: the
// teams it named count as the user's, so nothing of theirs is replaced. A record that
// cannot be kept aside is not written over.
TEST_F(TeamPlanner, ADamagedRecordIsKeptAsideAndNotFatal)
{
    const char* damaged[] = {"{broken", R"(["TFTSet17"])", R"({"TFTSet17":{"load":"a"}})",
                             R"({"TFTSet17":{"load":["a",5]}})", R"({"TFTSet17":{"single":""}})"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        data.write(TftPlannerRecord::fileName, text);
        testsupport::LogCapture log;
        EXPECT_EQ(recorded("TFTSet17"), TftPlannerRecordEntry{});
        EXPECT_FALSE(std::filesystem::exists(data.path() / TftPlannerRecord::fileName));
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(data.path()))
            kept.push_back(entry.path().filename().string());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(std::regex_match(kept[0], std::regex(R"(tft-planner-teams\.damaged-\d{8}-\d{6}\.json)"))) << kept[0];
        EXPECT_EQ(testsupport::readFile(data.path() / kept[0]), text);
        EXPECT_EQ(log.countLinesContaining("Verzeichnis der Planer-Teams beschädigt, aufbewahrt als"), 1) << log.text();
        record("TFTSet17", {"n1"});
        EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{"n1"}, std::nullopt}));
    }

    // Members the record does not name are ignored.
    data.write(TftPlannerRecord::fileName, R"({"accounts":{")" + *account
                                               + R"(":{"TFTSet17":{"load":["a"],"single":"b","later":1}}},"later":2})");
    EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{"a"}, "b"}));

    // A record that cannot be read is never written over, and no team is made that it
    // cannot name.
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path() / TftPlannerRecord::fileName / "inside");
    planner.addTeam("TFTSet17", {"user-1", "Meins", {"X"}});
    testsupport::LogCapture log;
    EXPECT_EQ(plannerOutcome([&] { client().replaceTftPlannerTeams("TFTSet17", {{"Neu", {"A"}}}); }),
              "record: " + std::make_error_code(std::errc::is_a_directory).message());
    EXPECT_TRUE(std::filesystem::is_directory(data.path() / TftPlannerRecord::fileName / "inside"));
    EXPECT_EQ(teamsOf(planner, "TFTSet17"), Strings{"user-1 Meins [X]"}) << "the user's team stays";
    EXPECT_GE(log.countLinesContaining("Verzeichnis der Planer-Teams ist ein Ordner"), 1) << log.text();
}

// The record comes before the client: where the application's teams cannot be recorded (no
// data folder, a folder in the record's place), the load and the single write make no team
// and send nothing, and say why; a damaged record is kept aside, said once, and the teams it
// named stay, as the user's.
TEST_F(TeamPlanner, NoTeamIsMadeThatCannotBeRecorded)
{
    const std::string isAFolder = "record: " + std::make_error_code(std::errc::is_a_directory).message();
    const struct {
        const char* name;
        bool dataFolder;
        std::function<void()> arrange;
        std::string load;   // the outcome of the load, then of the single write
        std::string single;
        bool keptAside;     // the load said a damaged record was kept aside
    } cases[] = {
        {"no data folder", false, [] {}, "record: no folder", "record: no folder", false},
        {"a folder in place of the record", true,
         [&] { std::filesystem::create_directories(data.path() / TftPlannerRecord::fileName / "inside"); }, isAFolder,
         isAFolder, false},
        {"a damaged record", true, [&] { data.write(TftPlannerRecord::fileName, R"({"TFTSet17":{"load":"app-old"}})"); },
         "ok", "ok", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        planner.clear();
        planner.addTeam("TFTSet17", {"user-1", "Meins", {"X", "Y"}});
        planner.addTeam("TFTSet17", {"app-old", "Alt", {"Z"}});
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        c.arrange();
        const LCUClient lcu(fake.credentials(), fake.session(), {}, caches.path(),
                            c.dataFolder ? std::optional(data.path()) : std::nullopt);
        fake.clearRequests();
        std::optional<std::filesystem::path> keptAside;
        EXPECT_EQ(plannerOutcome([&] { lcu.replaceTftPlannerTeams("TFTSet17", {{"Neu", {"A"}}}, &keptAside); }), c.load);
        EXPECT_EQ(keptAside.has_value(), c.keptAside);
        if (keptAside) {
            EXPECT_EQ(testsupport::readFile(*keptAside), R"({"TFTSet17":{"load":"app-old"}})");
        }
        std::optional<std::filesystem::path> keptAgain;
        EXPECT_EQ(plannerOutcome([&] { lcu.saveTftPlannerTeam("TFTSet17", "", {"B"}, "Einzeln", &keptAgain); }), c.single);
        EXPECT_FALSE(keptAgain) << "said once";

        const auto teams = teamsOf(planner, "TFTSet17");
        ASSERT_GE(teams.size(), 2u);
        EXPECT_EQ(teams[0], "user-1 Meins [X,Y]");
        EXPECT_EQ(teams[1], "app-old Alt [Z]");
        if (c.load == "ok") {
            ASSERT_EQ(teams.size(), 4u);
            EXPECT_TRUE(teams[2].ends_with(" Neu [A]")) << teams[2];
            EXPECT_TRUE(teams[3].ends_with(" Einzeln [B]")) << teams[3];
        } else {
            EXPECT_EQ(teams.size(), 2u);
            EXPECT_TRUE(calls().empty()) << calls().front();
        }
    }
}

// A data folder on a disk that turns read-only or full: no team is made and the record stays
// byte for byte; once the disk is well again, the next load leaves one team per composition
// beside the user's.
TEST(TeamPlannerOnAMisbehavingDisk, NoTeamIsMadeWhileTheRecordCannotBeWritten)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    // Before any thread of the fake client starts.
    testsupport::MisbehavingDisk disk(64 * 1024);
    FakeLeagueClient fake;
    PlannerModel planner(fake);
    testsupport::TemporaryFolder caches;
    const auto data = disk.folder() / "data";
    const auto recordFile = data / TftPlannerRecord::fileName;
    const LCUClient lcu(fake.credentials(), fake.session(), {}, caches.path(), data);
    planner.addTeam("TFTSet17", {"user-1", "Meins", {"X", "Y"}});
    const std::vector<LCUClient::TftPlannerTeam> comps = {{"Früh", {"A"}}, {"Spät", {"B"}}};
    lcu.replaceTftPlannerTeams("TFTSet17", comps);
    auto standing = teamsOf(planner, "TFTSet17");
    ASSERT_EQ(standing.size(), 3u);
    std::string recordBytes = testsupport::bytesOnDisk(recordFile);

    for (const auto& trouble : testsupport::diskTroubles) {
        // The record is smaller than a page: with one page free it is written.
        if (trouble.leaveFree > 0)
            continue;
        SCOPED_TRACE(trouble.name);
        trouble.during(disk, [&] {
            fake.clearRequests();
            EXPECT_EQ(plannerOutcome([&] { lcu.replaceTftPlannerTeams("TFTSet17", comps); }), "record: " + trouble.reason());
            EXPECT_EQ(plannerOutcome([&] { lcu.saveTftPlannerTeam("TFTSet17", "", {"C"}, "Einzeln"); }),
                      "record: " + trouble.reason());
            for (const auto& request : fake.requests())
                EXPECT_FALSE(request.rawPath.starts_with(PlannerModel::root)) << request.rawPath;
            EXPECT_EQ(teamsOf(planner, "TFTSet17"), standing);
            EXPECT_EQ(testsupport::bytesOnDisk(recordFile), recordBytes);
        });
        lcu.replaceTftPlannerTeams("TFTSet17", comps);
        const auto teams = teamsOf(planner, "TFTSet17");
        ASSERT_EQ(teams.size(), 3u);
        EXPECT_EQ(teams[0], "user-1 Meins [X,Y]");
        EXPECT_TRUE(teams[1].ends_with(" Früh [A]")) << teams[1];
        EXPECT_TRUE(teams[2].ends_with(" Spät [B]")) << teams[2];
        standing = teams;
        recordBytes = testsupport::bytesOnDisk(recordFile);
    }
}

// A load cancelled (the application quits) after its first team was made: that team is the
// application's already, and the next load replaces it, so no composition stands twice.
TEST_F(TeamPlanner, ALoadCancelledAfterItsFirstTeamLeavesNoCopy)
{
    planner.addTeam("TFTSet17", {"user-1", "Meins", {"X"}});
    const std::vector<LCUClient::TftPlannerTeam> comps = {{"Früh", {"A"}}, {"Mitte", {"B"}}, {"Spät", {"C"}}};
    const auto cancel = CancelToken::make();
    planner.intercept = [cancel](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        // The first team's name is its last request.
        if (request.method == "PATCH" && request.rawPath.ends_with("/Fr%C3%BCh"))
            cancel.cancel();
        return std::nullopt;
    };
    const LCUClient quitting(fake.credentials(), fake.session(), cancel, caches.path(), data.path());
    EXPECT_EQ(outcomeOf([&] { quitting.replaceTftPlannerTeams("TFTSet17", comps); }), "cancelled");
    ASSERT_EQ(planner.teams("TFTSet17").size(), 2u);
    EXPECT_EQ(planner.teams("TFTSet17")[1].name, "Früh");
    planner.intercept = nullptr;
    // The record tells that the load did not finish, on its account only, until a load ends.
    EXPECT_TRUE(recorded("TFTSet17").loadUnfinished);
    EXPECT_TRUE(TftPlannerRecord(data.path()).loadUnfinished(*account, "TFTSet17"));
    EXPECT_FALSE(TftPlannerRecord(data.path()).loadUnfinished("puuid-b", "TFTSet17"));
    EXPECT_FALSE(TftPlannerRecord(data.path()).loadUnfinished(*account, "TFTSet16"));

    // Started again: the next load.
    client().replaceTftPlannerTeams("TFTSet17", comps);
    const auto teams = teamsOf(planner, "TFTSet17");
    ASSERT_EQ(teams.size(), 4u) << testing::PrintToString(teams);
    EXPECT_EQ(teams[0], "user-1 Meins [X]");
    EXPECT_TRUE(teams[1].ends_with(" Früh [A]")) << teams[1];
    EXPECT_TRUE(teams[2].ends_with(" Mitte [B]")) << teams[2];
    EXPECT_TRUE(teams[3].ends_with(" Spät [C]")) << teams[3];
    // The teams recorded but never made left the record with the 404 of their deletion.
    EXPECT_EQ(recorded("TFTSet17").loadTeams.size(), 3u);
    EXPECT_FALSE(TftPlannerRecord(data.path()).loadUnfinished(*account, "TFTSet17"));

    // Likewise a single write cancelled after its team was made.
    const auto cancelSingle = CancelToken::make();
    planner.intercept = [cancelSingle](const FakeLeagueClient::Request& request) -> std::optional<FakeLeagueClient::Reply> {
        if (request.method == "POST" && request.path.ends_with("/champions"))
            cancelSingle.cancel();
        return std::nullopt;
    };
    const LCUClient quittingAgain(fake.credentials(), fake.session(), cancelSingle, caches.path(), data.path());
    EXPECT_EQ(outcomeOf([&] { quittingAgain.saveTftPlannerTeam("TFTSet17", "", {"D"}, "Einzeln"); }), "cancelled");
    planner.intercept = nullptr;
    ASSERT_EQ(planner.teams("TFTSet17").size(), 5u);
    client().replaceTftPlannerTeams("TFTSet17", comps);
    EXPECT_EQ(planner.teams("TFTSet17").size(), 4u) << testing::PrintToString(teamsOf(planner, "TFTSet17"));
}

// The record keeps each account's teams apart: a load on one account never touches the
// teams recorded for another, whose ids that account's planner answers with 404. A record of
// the older shape (by set only) reads as teams of no account, is written in the new shape
// at the next change with nothing lost, and its teams leave it only when a deletion
// succeeded: a 404 may be another account's planner, where the team still stands.
TEST_F(TeamPlanner, EachAccountsTeamsAreRecordedApartAndOlderTeamsLeaveOnlyWhenDeleted)
{
    const std::string b = "puuid-b";
    data.write(TftPlannerRecord::fileName, R"({"TFTSet17":{"load":["old-1"],"single":"old-s"},"TFTSet16":{"load":["x"]}})");
    planner.addTeamOf(b, "TFTSet17", {"old-1", "Alt", {"Y"}});
    planner.addTeamOf(b, "TFTSet17", {"old-s", "Alt einzeln", {"Z"}});
    planner.addTeamOf(b, "TFTSet17", {"user-b", "Meins", {"U"}});
    EXPECT_EQ(client().tftPlannerRecord().entry(std::nullopt, "TFTSet17"), (TftPlannerRecordEntry{{"old-1"}, "old-s"}));

    // On the first account the older teams answer 404 and stay recorded.
    const auto onA = client().replaceTftPlannerTeams("TFTSet17", {{"Früh", {"A"}}});
    ASSERT_EQ(planner.teams("TFTSet17").size(), 1u);
    const auto teamA = planner.teams("TFTSet17")[0].id;
    const auto file = Json::parse(testsupport::readFile(data.path() / TftPlannerRecord::fileName));
    EXPECT_EQ(file, Json::parse(R"({"accounts":{")" + *account + R"(":{"TFTSet17":{"load":[")" + teamA
                                + R"("]}}},"without_account":{"TFTSet16":{"load":["x"]},)"
                                + R"("TFTSet17":{"load":["old-1"],"single":"old-s"}}})"))
        << file.dump();

    // On the second account they are deleted, and leave the record; the first account's
    // team is not asked for.
    planner.switchAccount(b);
    fake.clearRequests();
    client().replaceTftPlannerTeams("TFTSet17", {{"Früh", {"A"}}});
    for (const auto& call : calls())
        EXPECT_EQ(call.find(teamA), std::string::npos) << call;
    EXPECT_EQ(teamsOf(planner, "TFTSet17").front(), "user-b Meins [U]");
    ASSERT_EQ(planner.teams("TFTSet17").size(), 2u);
    EXPECT_EQ(client().tftPlannerRecord().entry(std::nullopt, "TFTSet17"), TftPlannerRecordEntry{});
    EXPECT_EQ(client().tftPlannerRecord().entry(std::nullopt, "TFTSet16"), (TftPlannerRecordEntry{{"x"}, std::nullopt}));
    EXPECT_EQ(client().tftPlannerRecord().entry(b, "TFTSet17").loadTeams, Strings{planner.teams("TFTSet17")[1].id});
    EXPECT_EQ(planner.teamsOf(*account, "TFTSet17").size(), 1u);
    EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{teamA}, std::nullopt}));

    // Signed out: no account, no team, no planner request.
    planner.switchAccount("");
    fake.clearRequests();
    EXPECT_EQ(plannerOutcome([&] { client().replaceTftPlannerTeams("TFTSet17", {{"Früh", {"A"}}}); }), "record: no account");
    EXPECT_EQ(plannerOutcome([&] { client().saveTftPlannerTeam("TFTSet17", "", {"A"}); }), "record: no account");
    EXPECT_TRUE(calls().empty()) << calls().front();
}

// The client signs in to another account in the middle of a load, after its team k of 3
// (the switch between that team's last request and the next): the load makes and deletes
// nothing more, says so (TftPlannerAccountChanged, naming the account it began on, whose
// load stays marked unfinished), and records team k, which might stand in either planner,
// without an account. One more load on each account then leaves one team per composition
// and no copy: the teams recorded but never made leave at a 404, team k where its deletion
// succeeds.
TEST_F(TeamPlanner, ALoadStopsWhenTheAccountChangesUnderIt)
{
    const std::string a = *account;
    const std::string b = "puuid-b";
    const std::vector<LCUClient::TftPlannerTeam> before = {{"Alt1", {"A"}}, {"Alt2", {"B"}}, {"Alt3", {"C"}}};
    const std::vector<LCUClient::TftPlannerTeam> comps = {{"Neu1", {"A"}}, {"Neu2", {"B"}}, {"Neu3", {"C"}}};
    // An account's planner as its teams' names, sorted.
    const auto plannerOf = [&](const std::string& who) {
        Strings names;
        for (const auto& team : planner.teamsOf(who, "TFTSet17"))
            names.push_back(team.name);
        std::sort(names.begin(), names.end());
        return names;
    };
    // An entry of the record as the names of its teams in either planner ("-": in neither),
    // sorted, and "loading" when its load is marked unfinished.
    const auto recordOf = [&](const TftPlannerAccount& who) {
        const auto entry = client().tftPlannerRecord().entry(who, "TFTSet17");
        Strings names;
        for (const auto& id : entry.allTeams()) {
            std::string name = "-";
            for (const auto& owner : {a, b})
                for (const auto& team : planner.teamsOf(owner, "TFTSet17"))
                    if (team.id == id)
                        name = team.name;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        if (entry.loadUnfinished)
            names.push_back("loading");
        return names;
    };
    const struct {
        int k;
        Strings plannerA, recordA, withoutAccount;
    } rows[] = {
        {1, {"Alt1", "Alt2", "Alt3", "Neu1", "mine-a"}, {"-", "-", "Alt1", "Alt2", "Alt3", "loading"}, {"Neu1"}},
        {2, {"Alt1", "Alt2", "Alt3", "Neu1", "Neu2", "mine-a"}, {"-", "Alt1", "Alt2", "Alt3", "Neu1", "loading"}, {"Neu2"}},
        // After the last team: the switch is found before the deletions.
        {3, {"Alt1", "Alt2", "Alt3", "Neu1", "Neu2", "Neu3", "mine-a"},
         {"Alt1", "Alt2", "Alt3", "Neu1", "Neu2", "loading"}, {"Neu3"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("switched after team " + std::to_string(row.k));
        planner.clear();
        data.write(TftPlannerRecord::fileName, "{}");
        planner.switchAccount(a);
        planner.addTeamOf(a, "TFTSet17", {"user-a", "mine-a", {"X"}});
        planner.addTeamOf(b, "TFTSet17", {"user-b", "mine-b", {"Y"}});
        client().replaceTftPlannerTeams("TFTSet17", before);

        int renamed = 0;
        planner.answered = [&](const FakeLeagueClient::Request& request) {
            if (request.method == "PATCH" && request.rawPath.find("/teams/") != std::string::npos && ++renamed == row.k)
                planner.switchAccount(b);
        };
        std::string changedOn;
        try {
            client().replaceTftPlannerTeams("TFTSet17", comps);
        } catch (const TftPlannerAccountChanged& changed) {
            changedOn = changed.account();
        }
        planner.answered = nullptr;
        EXPECT_EQ(changedOn, a);
        EXPECT_EQ(plannerOf(a), row.plannerA);
        EXPECT_EQ(plannerOf(b), Strings{"mine-b"});
        EXPECT_EQ(recordOf(a), row.recordA);
        EXPECT_EQ(recordOf(std::nullopt), row.withoutAccount);
        EXPECT_EQ(recordOf(b), Strings{});

        // One more load on each account.
        client().replaceTftPlannerTeams("TFTSet17", comps);
        EXPECT_EQ(plannerOf(b), (Strings{"Neu1", "Neu2", "Neu3", "mine-b"}));
        EXPECT_EQ(recordOf(b), (Strings{"Neu1", "Neu2", "Neu3"}));
        // Not B's: its 404 keeps it recorded.
        EXPECT_EQ(recordOf(std::nullopt), row.withoutAccount);
        planner.switchAccount(a);
        client().replaceTftPlannerTeams("TFTSet17", comps);
        EXPECT_EQ(plannerOf(a), (Strings{"Neu1", "Neu2", "Neu3", "mine-a"}));
        EXPECT_EQ(plannerOf(b), (Strings{"Neu1", "Neu2", "Neu3", "mine-b"}));
        EXPECT_EQ(recordOf(a), (Strings{"Neu1", "Neu2", "Neu3"}));
        EXPECT_EQ(recordOf(std::nullopt), Strings{});
    }
}

// A single write whose account changes before the previous team goes: the previous team
// stays, the new one is recorded without an account, and the write says so.
TEST_F(TeamPlanner, ASingleWriteStopsWhenTheAccountChangesUnderIt)
{
    client().saveTftPlannerTeam("TFTSet17", "", {"A"}, "Erste");
    const auto first = teamIds("TFTSet17");
    ASSERT_EQ(first.size(), 1u);
    planner.answered = [&](const FakeLeagueClient::Request& request) {
        if (request.method == "PATCH" && request.rawPath.ends_with("/Zweite"))
            planner.switchAccount("puuid-b");
    };
    std::string changedOn;
    try {
        client().saveTftPlannerTeam("TFTSet17", "", {"B"}, "Zweite");
    } catch (const TftPlannerAccountChanged& changed) {
        changedOn = changed.account();
    }
    planner.answered = nullptr;
    EXPECT_EQ(changedOn, *account);
    EXPECT_EQ(planner.teamsOf(*account, "TFTSet17").size(), 2u);
    EXPECT_EQ(planner.teamsOf(*account, "TFTSet17").front().id, first.front());
    EXPECT_EQ(recorded("TFTSet17"), (TftPlannerRecordEntry{{}, first.front()}));
    EXPECT_EQ(client().tftPlannerRecord().entry(std::nullopt, "TFTSet17").loadTeams,
              Strings{planner.teamsOf(*account, "TFTSet17").back().id});
}

// A client that takes the connection and never answers: the account read gives up after one
// request time-out in all, sending no further request of its chain, and the write fails as
// an unreachable client (connectionFailed).
TEST(TeamPlannerOnASilentClient, TheAccountReadTakesOneTimeOutInAll)
{
    testsupport::MisbehavingServer silent(testsupport::MisbehavingServer::neverAnswers);
    FakeLeagueClient fake;
    testsupport::TemporaryFolder data;
    LCUCredentials credentials = fake.credentials();
    credentials.port = std::stoi(silent.baseUrl().substr(silent.baseUrl().rfind(':') + 1));
    LCUClient client(credentials, fake.session(), {}, std::nullopt, data.path());
    client.setRequestTimeout(std::chrono::milliseconds(300));
    EXPECT_EQ(outcomeOf([&] { client.replaceTftPlannerTeams("TFTSet17", {{"Neu", {"A"}}}); }), "connectionFailed");
    EXPECT_EQ(silent.connections(), 1);
    // The other readers keep the whole chain, each request with its own time-out.
    EXPECT_EQ(outcomeOf([&] { client.fetchCurrentSummoner(); }), "connectionFailed");
    EXPECT_EQ(silent.connections(), 5);
}

namespace {

// What the client does with one request of a write: it stops answering it past the request
// time-out and carries it out once the test lets it (held), breaks the connection off
// (dropped), or refuses it (refused, HTTP 500).
enum class Fault { held, dropped, refused };

// One request the fake holds in its handler until released (at most a limit), then carries
// out: a client that stopped answering, then did what it had been sent.
class HeldRequest {
public:
    // In the fake's handler.
    void hold(const FakeLeagueClient::Request& request)
    {
        std::unique_lock lock(mutex_);
        held_ = request.method + " " + request.rawPath;
        changed_.wait_for(lock, limit, [&] { return released_; });
    }
    // In the fake's handler, once it answered a request.
    void answered(const FakeLeagueClient::Request& request)
    {
        std::lock_guard lock(mutex_);
        if (released_ && held_ == request.method + " " + request.rawPath)
            landed_ = true;
        changed_.notify_all();
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Releases it and waits until the fake carried it out; false when nothing was held.
    bool releaseAndWaitUntilCarriedOut()
    {
        release();
        std::unique_lock lock(mutex_);
        return held_ && changed_.wait_for(lock, limit, [&] { return landed_; });
    }

private:
    static constexpr std::chrono::seconds limit{10};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> held_;
    bool released_ = false;
    bool landed_ = false;
};

// The time-out of each request in these tests: one the fake's answers keep on a busy machine.
constexpr std::chrono::milliseconds shortTimeOut{1000};

// One League client with its planner, for one row: the user's team "Meins" and the teams of
// an earlier load of the application's, "Alt1" and "Alt2", on the first account; the
// `fault` applied to the `nth` request of the `kind` from now on.
struct LostClientWorld {
    using Request = FakeLeagueClient::Request;
    explicit LostClientWorld()
    {
        lcu.setRequestTimeout(shortTimeOut);
        planner.addTeam("TFTSet17", {"user-1", "Meins", {"U"}});
        lcu.replaceTftPlannerTeams("TFTSet17", {{"Alt1", {"X"}}, {"Alt2", {"Y"}}});
    }
    ~LostClientWorld() { held->release(); }

    void failOnce(std::function<bool(const Request&)> kind, int nth, Fault fault)
    {
        const auto seen = std::make_shared<int>(0);
        const auto matches = [kind, nth, seen](const Request& request) { return kind(request) && ++*seen == nth; };
        if (kind({"GET", "/lol-summoner/v1/current-summoner"})) {
            // The account read: the planner's own route, but for the request held.
            server.onGet("/lol-summoner/v1/current-summoner", [this, matches](const Request& request) {
                if (matches(request)) {
                    held->hold(request);
                    held->answered(request);
                }
                auto summoner = Json::parse(FakeLeagueClient::fixture("current-summoner.json").body);
                summoner["puuid"] = planner.currentAccount();
                return FakeLeagueClient::json(summoner.dump());
            });
            return;
        }
        planner.intercept = [this, matches, fault](const Request& request) -> std::optional<FakeLeagueClient::Reply> {
            if (!matches(request))
                return std::nullopt;
            if (fault == Fault::dropped)
                return FakeLeagueClient::droppedConnection();
            if (fault == Fault::refused)
                return FakeLeagueClient::status(500, "{}");
            held->hold(request);
            return std::nullopt;
        };
        planner.answered = [this](const Request& request) { held->answered(request); };
    }
    // Every set's teams as "set: name [champions]", sorted: the planner's whole state.
    Strings wholeState() const
    {
        Strings out;
        for (const auto& set : planner.setsWithTeams())
            for (const auto& team : planner.teams(set)) {
                std::string text = set + ": " + team.name + " [";
                for (const auto& champion : team.champions)
                    text += champion + (&champion == &team.champions.back() ? "" : ",");
                out.push_back(text + "]");
            }
        std::sort(out.begin(), out.end());
        return out;
    }
    TftPlannerRecord record() const { return TftPlannerRecord(folder.path() / "data"); }

    FakeLeagueClient server;
    PlannerModel planner{server};
    testsupport::TemporaryFolder folder;
    LCUClient lcu{server.credentials(), server.session(), {}, folder.path() / "caches", folder.path() / "data"};
    std::shared_ptr<HeldRequest> held = std::make_shared<HeldRequest>();
};

bool isTeamItself(const FakeLeagueClient::Request& request, std::string_view method)
{
    return request.method == method && std::regex_match(request.path, std::regex(".*/teams/[^/]+"));
}

bool isChampions(const FakeLeagueClient::Request& request, std::string_view method)
{
    return request.method == method && request.path.ends_with("/champions");
}

} // namespace

// A client lost in the middle of a load: the connection refused or broken off, or a request
// it stops answering past the time-out, which may still land later (a deletion of a team's
// champions emptying the team written after it). The load ends there, as a lost client
// (not a green load, not a refusal passed over): nothing more is sent, its teams stay
// recorded and the load marked unfinished on its account. A refusal of an optional request
// is passed over. Whatever the held request did once it landed, the next load leaves the
// user's team and one team per composition.
TEST(TeamPlannerOnAClientLostMidWrite, ALoadEndsAtOnceAndTheNextLoadPutsItRight)
{
    using Request = FakeLeagueClient::Request;
    const std::string a = PlannerModel::firstAccount;
    const auto setSelection = [](const Request& r) { return r.method == "PATCH" && r.path == kRoot + "/set"; };
    const auto champDeletion = [](const Request& r) { return isChampions(r, "DELETE"); };
    const auto champWrite = [](const Request& r) { return isChampions(r, "POST"); };
    const auto creation = [](const Request& r) { return isTeamItself(r, "POST"); };
    const auto teamDeletion = [](const Request& r) { return isTeamItself(r, "DELETE"); };
    const auto rename = [](const Request& r) { return r.method == "PATCH" && r.path.ends_with("/Neu1"); };
    const auto save = [](const Request& r) { return r.method == "PUT" && r.path.ends_with("/save-all"); };
    const auto lastView = [](const Request& r) { return r.path.ends_with("/lastView"); };
    const auto accountRead = [](const Request& r) { return r.path == "/lol-summoner/v1/current-summoner"; };
    const struct {
        const char* name;
        std::function<bool(const Request&)> kind;
        int nth;
        Fault fault;
        bool lost;
    } rows[] = {
        {"the set's selection held past the time-out", setSelection, 1, Fault::held, true},
        {"the first team's champions deletion held", champDeletion, 1, Fault::held, true},
        {"the second team's champions deletion held", champDeletion, 2, Fault::held, true},
        {"the account read before the second team held", accountRead, 2, Fault::held, true},
        {"an earlier team's deletion held", teamDeletion, 1, Fault::held, true},
        {"the first team's rename broken off", rename, 1, Fault::dropped, true},
        {"the second team's creation broken off", creation, 2, Fault::dropped, true},
        {"the second team's champions broken off", champWrite, 2, Fault::dropped, true},
        {"the first save broken off", save, 1, Fault::dropped, true},
        {"the last save broken off", save, 2, Fault::dropped, true},
        {"lastView broken off", lastView, 1, Fault::dropped, true},
        {"the set's selection refused", setSelection, 1, Fault::refused, false},
        {"the second team's champions deletion refused", champDeletion, 2, Fault::refused, false},
        {"the first team's rename refused", rename, 1, Fault::refused, false},
        {"an earlier team's deletion refused", teamDeletion, 1, Fault::refused, false},
        {"lastView refused", lastView, 1, Fault::refused, false},
    };
    const std::vector<LCUClient::TftPlannerTeam> comps = {{"Neu1", {"A"}}, {"Neu2", {"B"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LostClientWorld world;
        ASSERT_EQ(world.wholeState(), (Strings{"TFTSet17: Alt1 [X]", "TFTSet17: Alt2 [Y]", "TFTSet17: Meins [U]"}));
        world.failOnce(row.kind, row.nth, row.fault);
        world.server.clearRequests();
        EXPECT_EQ(plannerOutcome([&] { world.lcu.replaceTftPlannerTeams("TFTSet17", comps); }),
                  row.lost ? "client lost on " + a : "ok");
        EXPECT_EQ(world.record().loadUnfinished(a, "TFTSet17"), row.lost);
        if (row.lost) {
            // Nothing was sent after the request that was lost.
            const auto requests = world.server.requests();
            ASSERT_FALSE(requests.empty());
            EXPECT_TRUE(row.kind(requests.back())) << requests.back().method << " " << requests.back().path;
            EXPECT_EQ(std::count_if(requests.begin(), requests.end(), row.kind), row.nth);
        }
        if (row.fault == Fault::held) {
            EXPECT_TRUE(world.held->releaseAndWaitUntilCarriedOut());
        }
        world.planner.intercept = nullptr;
        world.planner.answered = nullptr;

        EXPECT_EQ(plannerOutcome([&] { world.lcu.replaceTftPlannerTeams("TFTSet17", comps); }), "ok");
        EXPECT_EQ(world.wholeState(), (Strings{"TFTSet17: Meins [U]", "TFTSet17: Neu1 [A]", "TFTSet17: Neu2 [B]"}));
        EXPECT_FALSE(world.record().loadUnfinished(a, "TFTSet17"));
        EXPECT_EQ(world.record().entry(a, "TFTSet17").loadTeams.size(), 2u);
    }
}

// A single write lost in the middle ends there too: no fallback to the import, no other
// request, the previous single-write team as it was; a refused champion write still falls
// back to the import. The next load leaves the user's team and one team per composition.
TEST(TeamPlannerOnAClientLostMidWrite, ASingleWriteEndsAtOnceWithoutAFallback)
{
    using Request = FakeLeagueClient::Request;
    const std::string a = PlannerModel::firstAccount;
    const struct {
        const char* name;
        std::function<bool(const Request&)> kind;
        Fault fault;
        bool lost;
    } rows[] = {
        {"its champions deletion held past the time-out", [](const Request& r) { return isChampions(r, "DELETE"); },
         Fault::held, true},
        {"its champion write broken off", [](const Request& r) { return isChampions(r, "POST"); }, Fault::dropped, true},
        {"its rename broken off", [](const Request& r) { return r.method == "PATCH" && r.path.ends_with("/Zweite"); },
         Fault::dropped, true},
        {"the previous team's deletion broken off", [](const Request& r) { return isTeamItself(r, "DELETE"); },
         Fault::dropped, true},
        {"its champion write refused", [](const Request& r) { return isChampions(r, "POST"); }, Fault::refused, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LostClientWorld world;
        world.lcu.saveTftPlannerTeam("TFTSet17", "", {"E"}, "Erste");
        world.failOnce(row.kind, 1, row.fault);
        world.server.clearRequests();
        EXPECT_EQ(plannerOutcome([&] { world.lcu.saveTftPlannerTeam("TFTSet17", "", {"Z"}, "Zweite"); }),
                  row.lost ? "client lost on " + a : "ok");
        const auto requests = world.server.requests();
        const auto imports = std::count_if(requests.begin(), requests.end(),
                                           [](const Request& r) { return r.path.ends_with("/import"); });
        EXPECT_EQ(imports, row.lost ? 0 : 1);
        if (row.lost) {
            ASSERT_FALSE(requests.empty());
            EXPECT_TRUE(row.kind(requests.back())) << requests.back().method << " " << requests.back().path;
            const auto state = world.wholeState();
            EXPECT_NE(std::find(state.begin(), state.end(), "TFTSet17: Erste [E]"), state.end())
                << testing::PrintToString(state);
        }
        EXPECT_FALSE(world.record().loadUnfinished(a, "TFTSet17"));
        if (row.fault == Fault::held) {
            EXPECT_TRUE(world.held->releaseAndWaitUntilCarriedOut());
        }
        world.planner.intercept = nullptr;
        world.planner.answered = nullptr;

        world.lcu.replaceTftPlannerTeams("TFTSet17", {{"Neu1", {"A"}}, {"Neu2", {"B"}}});
        EXPECT_EQ(world.wholeState(), (Strings{"TFTSet17: Meins [U]", "TFTSet17: Neu1 [A]", "TFTSet17: Neu2 [B]"}));
    }
}

TEST_F(TeamPlanner, IdsAndNamesAreOnePathSegment)
{
    planner.addTeam("TFT Set/17", {"t/1", "", {}});
    record("TFT Set/17", {}, "t/1");
    client().saveTftPlannerTeam("TFT Set/17", "", {"A"}, "Ja/Nein");
    EXPECT_EQ(calls().at(4), "PATCH /sets/TFT%20Set%2F17/teams/<new>/Ja%2FNein");
    EXPECT_EQ(calls().at(5), "DELETE /sets/TFT%20Set%2F17/teams/t%2F1");
    EXPECT_EQ(planner.teams("TFT Set/17").at(0).name, "Ja/Nein");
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
