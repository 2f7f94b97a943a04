#pragma once
// The hub on scripted collaborators (HubTestFixture.h) with a signed-in player on demand,
// for the dashboard's view-model and scene tests.

#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/Fixtures.h"

namespace dashboardtest {

// The matches of tests/fixtures/dashboard/match-history.json, newest first: a won
// ten-player game of Ada's on Ahri (EUW1_7412598631), a lost one on Ahri and a won one
// on Lee Sin, as the backend's Riot proxy gives them.
inline std::vector<vedaziv::Match> fixtureMatches()
{
    const auto document = vedaziv::json::parse(testsupport::readFixture("dashboard/match-history.json"));
    std::vector<vedaziv::Match> matches;
    for (const auto& match : document.at("matches"))
        matches.push_back(vedaziv::json::decode<vedaziv::Match>(match));
    return matches;
}

inline const QString fixtureMatchId = QStringLiteral("EUW1_7412598631");

class DashboardHubTest : public hubtest::HubTest {
protected:
    // One League client probe publishes the profile of "Ada#EUW" (the history load that
    // follows fails: nothing is scripted for it).
    void signIn()
    {
        setClientRunning(true);
        sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot,
                                                                       [] { return hubtest::snapshot(); });
        hub->probeLCU();
        settle();
        ASSERT_TRUE(hub->summonerProfile());
    }

    // Signed in with a session token: the probe's hand-over loads the fixture's history
    // from the backend, and a detail load finds the fixture's match by id.
    void signInWithHistory()
    {
        sessionStore->token = "session-token";
        scriptBackendMatches(fixtureMatches());
        signIn();
        ASSERT_EQ(hub->matchHistory().size(), 3U);
    }

    void scriptBackendMatches(std::vector<vedaziv::Match> matches)
    {
        sdk.set<std::vector<vedaziv::Match>>(sdk.recentMatches, [matches] { return matches; });
        sdk.setScript(sdk.match, std::function<vedaziv::Match(const std::string&)>(
                                     [matches](const std::string& id) -> vedaziv::Match {
                                         for (const auto& match : matches) {
                                             if (match.metadata.matchId == id)
                                                 return match;
                                         }
                                         throw vedaziv::RiotError::notFound();
                                     }));
    }
};

} // namespace dashboardtest
