#pragma once
// The team-planner bridge as the application builds it, over loopback fakes: the mirror
// serving the hand-made planner champion document, the real facade over a fake League
// client whose planner keeps its teams, and the catalog's cache in a temporary folder.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/tft/LeagueTftTeamPlannerImportService.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeTftPlanner.h"
#include "tests/support/Fixtures.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/app/tft/TftTestSupport.h"

namespace tfttest {

// A composition of set 13 with one unit of each champion, as the planner writes it.
inline lumarok::TftCompSnapshot compWith(const std::string& id, const std::vector<std::string>& championKeys)
{
    auto value = comp(id);
    value.setVersion = "13";
    for (const auto& key : championKeys) {
        lumarok::TftCompUnitSnapshot unit;
        unit.championKey = key;
        value.units.push_back(unit);
    }
    return value;
}

class PlannerWorld {
public:
    PlannerWorld()
    {
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl());
        mirror.serve(lumarok::LeagueTftTeamPlannerCatalog::documentPath,
                     testsupport::readFixture("tft/tftchampions-teamplanner.json"));
        startClient();
    }
    ~PlannerWorld() { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(""); }

    void startClient() const { lcu.writeLockfile(testsupport::fakeLockfilePath(plannerFolder.path())); }
    void removeClient() const { std::filesystem::remove(testsupport::fakeLockfilePath(plannerFolder.path())); }

    // "METHOD path" of the planner requests that write (not the state reads).
    std::vector<std::string> plannerWrites() const
    {
        std::vector<std::string> out;
        for (const auto& request : lcu.requests())
            if (request.method != "GET" && request.path != testsupport::FakeTftPlanner::root + "/sets/dirty")
                out.push_back(request.method + " " + request.path.substr(testsupport::FakeTftPlanner::root.size()));
        return out;
    }
    // The planner's whole state, every set's teams as "set: name [champion, ...]", sorted
    // (the client's ids are its own).
    std::vector<std::string> plannerState() const
    {
        std::vector<std::string> out;
        for (const auto& set : planner.setsWithTeams())
            for (const auto& team : planner.teams(set)) {
                std::string line = set + ": " + team.name + " [";
                for (std::size_t i = 0; i < team.champions.size(); ++i)
                    line += (i ? ", " : "") + team.champions[i];
                out.push_back(line + "]");
            }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::vector<std::string>> teamChampions(const std::string& set) const
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& team : planner.teams(set))
            out.push_back(team.champions);
        return out;
    }

    testsupport::TemporaryFolder plannerFolder;
    testsupport::StaticFileServer mirror;
    testsupport::FakeLeagueClient lcu;
    testsupport::FakeTftPlanner planner{lcu};
    vedaziv::RiotGameSDK sdk{testsupport::facadeConfiguration(plannerFolder.path(), {&lcu})};
    std::shared_ptr<lumarok::LeagueTftTeamPlannerCatalog> catalog = std::make_shared<lumarok::LeagueTftTeamPlannerCatalog>(
        nullptr, QString::fromStdString((plannerFolder.path() / "caches" / "planner.json").string()));
    std::shared_ptr<lumarok::LeagueTftTeamPlannerImportService> bridge =
        std::make_shared<lumarok::LeagueTftTeamPlannerImportService>(catalog, &sdk);
};

} // namespace tfttest
