#pragma once

// The League client's TFT team planner on a FakeLeagueClient: a planner per League account,
// teams per set, kept by id and served the way the client does (team requests by set and
// team id in the signed-in account's planner; a team it does not hold, another account's
// included, answers 404, an id it holds cannot be created again (409); the state answers
// "sets/dirty" and "config" as {set: {"teams": [...]}}). It also serves the current
// summoner: the signed-in account's puuid on the summoner fixture ("current-summoner.json"),
// and 404 while none is signed in (switchAccount("")). `intercept` may answer any request
// first.

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Url.h"
#include "tests/support/FakeLeagueClient.h"

namespace testsupport {

class FakeTftPlanner {
public:
    static inline const std::string root = "/lol-tft-team-planner/v1";
    using Strings = std::vector<std::string>;
    using Json = vedaziv::json::Json;
    struct Team {
        std::string id;
        std::string name;
        Strings champions;
    };

    // The summoner fixture's account.
    static inline const std::string firstAccount = "5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d";

    explicit FakeTftPlanner(FakeLeagueClient& fake)
    {
        const auto handler = [this](const FakeLeagueClient::Request& request) { return handle(request); };
        for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            fake.onPattern(method, root + "/.*", handler);
        fake.onGet("/lol-summoner/v1/current-summoner", [this](const FakeLeagueClient::Request&) {
            std::lock_guard lock(mutex_);
            if (account_.empty())
                return FakeLeagueClient::status(404, R"({"message":"no summoner"})");
            auto summoner = Json::parse(FakeLeagueClient::fixture("current-summoner.json").body);
            summoner["puuid"] = account_;
            return FakeLeagueClient::json(summoner.dump());
        });
    }

    // Signs the client in to another account (its own planner); "" signs it out.
    void switchAccount(const std::string& puuid)
    {
        std::lock_guard lock(mutex_);
        account_ = puuid;
    }

    std::function<std::optional<FakeLeagueClient::Reply>(const FakeLeagueClient::Request&)> intercept;
    // Runs once a planner request was answered, before the answer is sent: for instance to
    // sign in to another account between two requests of a write.
    std::function<void(const FakeLeagueClient::Request&)> answered;
    std::optional<Json> previousContext;

    // The signed-in account's planner, or the given account's.
    void addTeam(const std::string& set, Team team) { addTeamOf(currentAccount(), set, std::move(team)); }
    void addTeamOf(const std::string& account, const std::string& set, Team team)
    {
        std::lock_guard lock(mutex_);
        accounts_[account][set].push_back(std::move(team));
    }
    // Planners without teams, as a fresh client's.
    void clear()
    {
        std::lock_guard lock(mutex_);
        accounts_.clear();
    }
    std::vector<Team> teams(const std::string& set) const { return teamsOf(currentAccount(), set); }
    std::vector<Team> teamsOf(const std::string& account, const std::string& set) const
    {
        std::lock_guard lock(mutex_);
        const auto planner = accounts_.find(account);
        if (planner == accounts_.end())
            return {};
        const auto it = planner->second.find(set);
        return it == planner->second.end() ? std::vector<Team>{} : it->second;
    }
    // The sets that hold teams: with teams(), the planner's whole state.
    std::vector<std::string> setsWithTeams() const { return setsWithTeamsOf(currentAccount()); }
    std::vector<std::string> setsWithTeamsOf(const std::string& account) const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        const auto planner = accounts_.find(account);
        if (planner != accounts_.end())
            for (const auto& [set, teams] : planner->second)
                if (!teams.empty())
                    out.push_back(set);
        return out;
    }
    std::string currentAccount() const
    {
        std::lock_guard lock(mutex_);
        return account_;
    }
    std::string selectedSet() const
    {
        std::lock_guard lock(mutex_);
        return selected_;
    }

private:
    FakeLeagueClient::Reply handle(const FakeLeagueClient::Request& request)
    {
        if (intercept)
            if (auto reply = intercept(request))
                return *reply;
        auto reply = answer(request);
        if (answered)
            answered(request);
        return reply;
    }

    FakeLeagueClient::Reply answer(const FakeLeagueClient::Request& request)
    {
        std::lock_guard lock(mutex_);
        // Segments are matched encoded, so ids and names holding "/" stay one segment.
        const std::string path = request.rawPath.substr(root.size());
        const std::string call = request.method + " " + path;
        if (call == "PATCH /set") {
            selected_ = Json::parse(request.body).get<std::string>();
            return FakeLeagueClient::status(204);
        }
        auto& sets = accounts_[account_];
        if (call == "POST /sets/dirty" || call == "GET /config") {
            Json state = Json::object();
            for (const auto& [set, teams] : sets) {
                Json list = Json::array();
                for (const auto& team : teams)
                    list.push_back({{"teamId", team.id}, {"name", team.name}});
                state[set] = {{"teams", list}};
            }
            return FakeLeagueClient::json(state.dump());
        }
        if (call == "GET /previous-context")
            return previousContext ? FakeLeagueClient::json(previousContext->dump()) : FakeLeagueClient::status(404);
        if (call == "PUT /sets/save-all")
            return FakeLeagueClient::status(204);

        static const std::regex teamPath("/sets/([^/]+)/teams/([^/]+)(?:/(.+))?");
        std::smatch match;
        if (!std::regex_match(path, match, teamPath))
            return FakeLeagueClient::status(404);
        auto& teams = sets[vedaziv::url::percentDecode(match.str(1))];
        const std::string id = vedaziv::url::percentDecode(match.str(2));
        const std::string rest = vedaziv::url::percentDecode(match.str(3));
        auto team = std::find_if(teams.begin(), teams.end(), [&](const Team& t) { return t.id == id; });
        if (request.method == "POST" && rest.empty()) {
            if (team != teams.end())
                return FakeLeagueClient::status(409);
            teams.push_back({id, "", {}});
            return FakeLeagueClient::status(204);
        }
        if (team == teams.end())
            return FakeLeagueClient::status(404, R"({"message":"no such team"})");
        if (request.method == "DELETE" && rest.empty())
            teams.erase(team);
        else if (request.method == "DELETE" && rest == "champions")
            team->champions.clear();
        else if (request.method == "POST" && (rest == "champions" || rest == "import")) {
            const Json body = Json::parse(request.body);
            team->champions = (body.is_object() ? body.at("champions") : body).get<Strings>();
        } else if (request.method == "PATCH")
            team->name = rest;
        else if (!(request.method == "POST" && rest == "lastView"))
            return FakeLeagueClient::status(404);
        return FakeLeagueClient::status(204);
    }

    mutable std::mutex mutex_;
    // Each account's planner: its teams per set.
    std::map<std::string, std::map<std::string, std::vector<Team>>> accounts_;
    std::string account_ = firstAccount;
    std::string selected_;
};

} // namespace testsupport
