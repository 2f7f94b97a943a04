// The application's own start looks for a load into the team planner cut short, on the
// League account the hub finds signed in: a record that marks that account's load of the
// loaded set as unfinished puts the set's line up; another account's mark does not.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include <QCoreApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include "app/LumarokApp.h"
#include "app/core/AppPreferences.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "tests/app/LumarokAppTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"

using namespace lumarok;
using State = LumarokAsyncUIState;

namespace {

class LumarokAppPlannerStart : public tfttest::SyncFixture, protected tfttest::PlannerWorld {
protected:
    LumarokAppPlannerStart() { AppPreferencesStore().save({}); }
    ~LumarokAppPlannerStart() override
    {
        app.reset();
        settleAll();
        AppPreferencesStore().save({});
    }

    // The League client, as the hub's next probes find it, is signed in to `puuid`.
    void signIn(const std::string& puuid)
    {
        quiet.sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(quiet.sdk.profileSnapshot, [puuid] {
            vedaziv::RiotSummonerProfileSnapshot profile;
            profile.riotId = "Ada#EUW";
            profile.gameName = "Ada";
            profile.tagLine = "EUW";
            profile.puuid = puuid;
            return std::optional(profile);
        });
    }
    // The hub finds the League client signed in to `puuid`.
    void launch(const std::string& puuid)
    {
        signIn(puuid);
        LumarokApp::Factories f;
        f.hub = [this] {
            RiotGameDataCoordinator::Collaborators c;
            c.sdk = &quiet.sdk;
            c.runningApplications = std::make_shared<apptest::NoGameApplications>();
            c.connectLCU = [this](const vedaziv::CancelToken&) {
                return clientAway ? vedaziv::LCUConnectionOutcome::failure(std::make_exception_ptr(std::runtime_error("away")))
                                  : vedaziv::LCUConnectionOutcome::success({});
            };
            c.jungleVisionEnabled = [] { return false; };
            c.scheduler = &quiet.scheduler;
            c.runner = &quiet.runner;
            return std::make_unique<RiotGameDataCoordinator>(std::move(c));
        };
        f.tftComp = [this] {
            return std::make_unique<TftCompImportCoordinator>(
                TftCompImportCoordinator::Collaborators{access(true), itemCatalog, nullptr, nullptr, bridge});
        };
        f.champSelectSeams = {&quiet.sdk, &quiet.scheduler, &quiet.runner};
        app = std::make_unique<LumarokApp>(QStringList{"lumarok"}, std::move(f));
    }
    void settleAll()
    {
        quiet.probes();
        settle();
        QCoreApplication::processEvents();
    }
    // Settles until the hub knows the account and the planner looked at the record.
    const TftTeamPlannerCoordinator& plannerOnceSettled()
    {
        auto& planner = app->tftCompCoordinator()->teamPlanner();
        for (int round = 0; round < 50 && !planner.followedAccount(); ++round)
            settleAll();
        for (int round = 0; round < 5; ++round)
            settleAll();
        return planner;
    }

    // Probes the client, as time passes, until `reached` holds.
    bool probeUntil(const std::function<bool()>& reached)
    {
        for (int round = 0; round < 50 && !reached(); ++round) {
            quiet.scheduler.advance(std::chrono::seconds(5));
            settleAll();
        }
        for (int round = 0; round < 5; ++round)
            settleAll();
        return reached();
    }

    apptest::QuietHub quiet;
    std::atomic<bool> clientAway = false;
    std::unique_ptr<LumarokApp> app;
};

} // namespace

TEST_F(LumarokAppPlannerStart, ALoadCutShortOnTheSignedInAccountIsSaidAtTheStart)
{
    storeActiveSet({"S", "Nacht", {tfttest::compWith("N1", {"TFT13_Vi"})}, std::nullopt, false});
    const std::string a = "puuid-a";
    plannerFolder.write(std::filesystem::path("data") / vedaziv::TftPlannerRecord::fileName,
                        R"({"accounts":{"puuid-a":{"TFTSet13":{"load":["t1"],"loading":true}}}})");
    const struct {
        const char* account;
        State line;
    } rows[] = {
        {"puuid-a", State::failed(QString::fromLatin1(TftTeamPlannerCoordinator::teamPlannerLoadCutShort))},
        // Another account's mark is not this one's; its planner holds none of the set.
        {"puuid-b", State::failed(QString::fromLatin1(TftTeamPlannerCoordinator::teamPlannerNotInAccount))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.account);
        launch(row.account);
        // The hub asks the League client once the main shell shows.
        ASSERT_TRUE(app->showMainWindow());
        const auto& planner = plannerOnceSettled();
        ASSERT_EQ(planner.followedAccount(), std::optional<std::string>(row.account));
        EXPECT_EQ(planner.setWriteState().kind(), row.line.kind());
        EXPECT_EQ(planner.setWriteState().message().toStdString(), row.line.message().toStdString());
        EXPECT_EQ(planner.setWriteLine().setName, "Nacht");
        app.reset();
        settleAll();
    }
}

// The application hands the hub's account on at every change, not only at the start: the
// client signs in to B, the line says what B's planner holds; the client is gone and comes
// back on B, the line says what B's planner holds then.
TEST_F(LumarokAppPlannerStart, TheSetsLineFollowsTheHubsAccountAfterTheStart)
{
    storeActiveSet({"S", "Nacht", {tfttest::compWith("N1", {"TFT13_Vi"})}, std::nullopt, false});
    const auto record = std::filesystem::path("data") / vedaziv::TftPlannerRecord::fileName;
    plannerFolder.write(record, R"({"accounts":{"puuid-b":{"TFTSet13":{"load":["t1"],"loading":true}}}})");
    const auto line = [&] { return app->tftCompCoordinator()->teamPlanner().setWriteState().message().toStdString(); };
    launch("puuid-a");
    ASSERT_TRUE(app->showMainWindow());
    const auto& planner = plannerOnceSettled();
    ASSERT_EQ(planner.followedAccount(), std::optional<std::string>("puuid-a"));
    EXPECT_EQ(line(), TftTeamPlannerCoordinator::teamPlannerNotInAccount);

    signIn("puuid-b");
    EXPECT_TRUE(probeUntil([&] { return planner.followedAccount() == std::optional<std::string>("puuid-b"); }));
    EXPECT_EQ(line(), TftTeamPlannerCoordinator::teamPlannerLoadCutShort);

    // The client is gone; meanwhile B's load was ended (from this computer's record); the
    // client comes back on B: the same account, looked at again.
    clientAway = true;
    EXPECT_TRUE(probeUntil([&] {
        return app->riotGameDataCoordinator()->lcuState() != RiotConnectionState::connected;
    }));
    plannerFolder.write(record, R"({"accounts":{}})");
    clientAway = false;
    EXPECT_TRUE(probeUntil([&] { return line() == TftTeamPlannerCoordinator::teamPlannerNotInAccount; })) << line();
    app.reset();
    settleAll();
}
