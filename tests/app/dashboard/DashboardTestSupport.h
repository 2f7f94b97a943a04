#pragma once
// The hub on scripted collaborators (HubTestFixture.h) with a signed-in player on demand,
// for the dashboard's view-model and scene tests.

#include "tests/app/hub/HubTestFixture.h"

namespace dashboardtest {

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
};

} // namespace dashboardtest
