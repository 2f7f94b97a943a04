// The dashboard page and its overview against the hub on scripted collaborators and
// virtual time: the refresh button's spin, what showing the page and changing the tab
// call, the overview and its hero following the hub and the catalog, and checking the
// permissions again.

#include <gtest/gtest.h>

#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/permissions/SystemPermissions.h"
#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "app/dashboard/DashboardOverviewViewModel.h"
#include "app/dashboard/DashboardProfileHeroModel.h"
#include "app/dashboard/DashboardViewModel.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace hubtest;

namespace {

// Counts starts of probes and history loads by listening to the hub's signals, so the tests can
// tell how often the page caused work and not just what state it ended in.
class DashboardTest : public dashboardtest::DashboardHubTest {
protected:
    DashboardTest()
    {
        // The signals are connected as soon as the hub exists, so work started at any later point
        // is counted.
        auto& h = build();
        QObject::connect(&h, &RiotGameDataCoordinator::isLCUProbingChanged, [this] {
            // The signal reports a change in either direction; counting the true side alone makes
            // one probe count once, not at its start and again at its end.
            if (hub->isLCUProbing())
                ++probes;
        });
        QObject::connect(&h, &RiotGameDataCoordinator::matchHistoryStateChanged, [this] {
            // A load passes through several states, and entering the loading state marks its
            // start, so a load that later fails still counts.
            if (hub->matchHistoryState().kind == MatchHistoryLoadState::loading)
                ++historyLoads;
        });
    }

    // A signed-in player; counting starts after its probe and history load.
    void signIn()
    {
        // The qualified name is needed: a plain signIn() would call this method again without end.
        DashboardHubTest::signIn();
        // The base's signIn() settles before it returns, so the probe and the history load it
        // causes are over and cannot leak into the counts.
        probes = 0;
        historyLoads = 0;
    }

    int probes = 0;
    int historyLoads = 0;
};

} // namespace

TEST_F(DashboardTest, RefreshRunsOncePerSpinOf900Milliseconds)
{
    // The page gets the test's scheduler, so the 900 milliseconds pass through advance() and not
    // in real time.
    DashboardViewModel page(nullptr, scheduler);
    page.setHub(hub.get());
    page.refresh();
    settle();
    page.refresh(); // quickly again: ignored
    settle();
    // The first probe has already finished by the second click, so what blocks that click is the
    // spin and not a probe still running.
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(page.isRefreshing());
    // 899 + 1 = 900: the two steps pin the end of the spin to the exact millisecond.
    scheduler.advance(899ms);
    EXPECT_TRUE(page.isRefreshing());
    scheduler.advance(1ms);
    EXPECT_FALSE(page.isRefreshing());
    page.refresh();
    settle();
    EXPECT_EQ(probes, 2);
}

TEST_F(DashboardTest, ShowingThePageLoadsTheCatalogAndTheHistoryOnlyWithAProfile)
{
    {
        // The inner scope ends this page before the player signs in, so the counts further down
        // come from the second page alone.
        DashboardViewModel page(nullptr, scheduler);
        page.setHub(hub.get());
        page.shown();
        // Checked before settle(): the waiting starts within shown() itself and not when the load
        // reports back.
        EXPECT_TRUE(page.isWaitingForCatalog());
        settle();
        EXPECT_FALSE(page.isWaitingForCatalog());
        EXPECT_EQ(sdk.calls("loadDataDragonSnapshot"), 1);
        EXPECT_EQ(historyLoads, 0);
        // Shown again: a new load, although nothing changed.
        page.hidden();
        page.shown();
        settle();
        EXPECT_EQ(sdk.calls("loadDataDragonSnapshot"), 2);
        EXPECT_EQ(historyLoads, 0);

        // Leaving stops waiting; the load of an earlier show ending later changes nothing.
        Gate first;
        Gate second;
        std::atomic<int> held = 0;
        sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [&]() -> vedaziv::RiotDataDragonSnapshot {
            // The counter is atomic because a held load blocks in wait() while the test goes on,
            // so the script runs beside the test's own thread. The old value is compared, so the
            // call that finds 0 is the first.
            const bool isFirst = held++ == 0;
            (isFirst ? first : second).wait();
            // Just the first load brings a snapshot. The two outcomes differ so that a snapshot in
            // the catalog can come from the first load alone.
            if (!isFirst)
                throw vedaziv::RiotError::itemDataNotLoaded();
            vedaziv::RiotDataDragonSnapshot value;
            value.version = "14.10.1";
            return value;
        });
        page.shown();
        EXPECT_TRUE(page.isWaitingForCatalog());
        page.hidden();
        EXPECT_FALSE(page.isWaitingForCatalog());
        // Waits until the first load has reached its gate before the page is shown again;
        // otherwise the second load could take the first gate and swap their roles.
        first.waitUntilHeld(1);
        page.shown();
        second.waitUntilHeld(1);
        first.open();
        // The first load's outcome arrives (its snapshot shows it) while the second is held.
        runUntil([&] { return hub->itemPriceCatalog()->snapshot().has_value(); });
        // The first load belongs to a show that was left, so its end must not end the waiting of
        // the current one.
        EXPECT_TRUE(page.isWaitingForCatalog());
        second.open();
        settle();
        // The second load throws, and the waiting ends all the same: a failed catalog does not
        // keep the page waiting.
        EXPECT_FALSE(page.isWaitingForCatalog());
        // The script above refers to the gates and the counter, which end with this scope, while
        // the hub lives on and loads the catalog again below. It has to be replaced before the
        // closing brace.
        sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, []() -> vedaziv::RiotDataDragonSnapshot {
            throw vedaziv::RiotError::itemDataNotLoaded();
        });
    }

    signIn();
    // A baseline taken after signing in, so the check below asks for at least one load more and
    // does not depend on how many ran before.
    const int catalogLoads = sdk.calls("loadDataDragonSnapshot");
    DashboardViewModel page(nullptr, scheduler);
    page.setHub(hub.get());
    page.shown();
    settle();
    EXPECT_EQ(historyLoads, 1);
    EXPECT_GT(sdk.calls("loadDataDragonSnapshot"), catalogLoads);

}

TEST_F(DashboardTest, OnlyChoosingTheMatchHistoryTabRefreshesIt)
{
    signIn();
    DashboardViewModel page(nullptr, scheduler);
    page.setHub(hub.get());
    EXPECT_EQ(page.selectedTab(), DashboardTab::overview);
    page.selectTab("overview"); // the selected tab again: no change
    // Changing to the history starts one load; choosing the tab already selected, or going back to
    // the overview, adds none.
    page.selectTab("matchHistory");
    settle();
    EXPECT_EQ(page.selectedTabText(), "matchHistory");
    EXPECT_EQ(historyLoads, 1);
    page.selectTab("matchHistory");
    page.selectTab("overview");
    settle();
    EXPECT_EQ(page.selectedTabText(), "overview");
    EXPECT_EQ(historyLoads, 1);
    // Coming back loads again although the history was shown before, so the count goes from 1 to
    // 2.
    page.selectTab("matchHistory");
    settle();
    EXPECT_EQ(historyLoads, 2);
    EXPECT_EQ(DashboardViewModel::tabTitleKey("matchHistory"), "dashboard.tab.match_history");
    EXPECT_EQ(DashboardViewModel::tabTitleKey("overview"), "dashboard.tab.overview");
}

TEST_F(DashboardTest, TheOverviewFollowsTheHub)
{
    DashboardOverviewViewModel overview;
    overview.setLocale("en");
    overview.setHub(hub.get());
    EXPECT_FALSE(overview.showsProfileHero());
    int changes = 0;
    // Connected after the language and the hub are set, so the changes those two cause are not
    // counted and what remains comes from signing in.
    QObject::connect(&overview, &DashboardOverviewViewModel::contentChanged, [&] { ++changes; });
    signIn();
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(overview.showsProfileHero());
    EXPECT_TRUE(overview.hero()->hasProfile());
    EXPECT_EQ(overview.hero()->gameName(), "Ada");
    EXPECT_TRUE(overview.pills()[0].toMap()["isActive"].toBool()); // the League client answered

    // The catalog's snapshot gives the hero its icon.
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [] {
        vedaziv::RiotDataDragonSnapshot value;
        value.version = "14.10.1";
        return value;
    });
    // The load goes to the catalog directly, not through a page, to show that the overview follows
    // the catalog by itself.
    hub->itemPriceCatalog()->load();
    settle();
    // The overview passes the catalog's own revision on, so the images are refreshed in step with
    // it; the hero's has to have moved on from 0 as well.
    EXPECT_EQ(overview.contentRevision(), hub->itemPriceCatalog()->visualContentRevision());
    EXPECT_TRUE(overview.hero()->contentRevision() > 0);
}

// The hero's icon needs the catalog's Data Dragon version, and its splash the champion
// key of the catalog's index: before the snapshot there is no icon and the splash is the
// numeric one; once it loads, both follow it.
TEST_F(DashboardTest, TheHeroTakesItsIconAndKeyedSplashFromTheCatalogsSnapshot)
{
    DashboardOverviewViewModel overview;
    overview.setLocale("en");
    overview.setHub(hub.get());
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [] {
        auto value = hubtest::snapshot();
        value.profileIconId = 4567;
        // The skin id holds the champion and the skin in one number: 103004 ÷ 1000 is 103, and the
        // rest is 4.
        value.backgroundSkinId = 103004; // champion 103, skin 4
        return std::optional(value);
    });
    // The steps of signIn() are written out, because calling it would replace the snapshot
    // scripted above with the plain one.
    setClientRunning(true);
    hub->probeLCU();
    settle();
    ASSERT_TRUE(overview.hero()->hasProfile());
    // value() throws on an address that is missing, so a builder returning nothing fails the test
    // instead of comparing equal to an empty URL.
    const auto url = [](const std::optional<std::string>& address) {
        return QUrl(QString::fromStdString(address.value()));
    };
    EXPECT_EQ(overview.hero()->iconURL(), QUrl());
    EXPECT_EQ(overview.hero()->backgroundURL(), url(vedaziv::RiotProfileBackgroundURLBuilder::splashURL(103004)));

    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [] {
        vedaziv::RiotDataDragonSnapshot value;
        value.version = "14.10.1";
        // The keyed splash is looked up by champion id, so the index needs the entry for 103; the
        // version alone would be enough for the icon.
        value.championIndex.keysByID = {{103, "Ahri"}};
        return value;
    });
    // Connected after the first checks, so the count covers what the catalog's load causes and not
    // the arrival of the profile.
    int changes = 0;
    QObject::connect(overview.hero(), &DashboardProfileHeroModel::changed, [&] { ++changes; });
    hub->itemPriceCatalog()->load();
    settle();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(overview.hero()->iconURL(), url(vedaziv::RiotDataDragonURLBuilder::profileIconURL("14.10.1", 4567)));
    EXPECT_EQ(overview.hero()->backgroundURL(),
              url(vedaziv::RiotDataDragonURLBuilder::championSplashURL("14.10.1", "Ahri", 4)));
    EXPECT_EQ(overview.hero()->contentRevision(), hub->itemPriceCatalog()->visualContentRevision());
}

TEST(DashboardPermissions, CheckAgainRequestsThenReadsThenRefreshesTheHotKeys)
{
    permissiontest::FakePermissionProbe probe;
    ManualScheduler scheduler;
    PermissionStatusMonitor monitor(probe, scheduler);
    DashboardOverviewViewModel overview;
    overview.setPermissionMonitor(&monitor);
    // The monitor's signal and the hot key callback write to one list, which makes their order
    // relative to each other visible.
    std::vector<std::string> order;
    QObject::connect(&monitor, &PermissionStatusMonitor::hasAccessibilityAccessChanged,
                     [&] { order.push_back("monitor after " + std::to_string(probe.calls.size()) + " requests"); });
    overview.setHotkeyRefresh([&] { order.push_back("hot keys"); });

    // Accessibility came meanwhile: the two others are asked for, no prompt.
    probe.accessibility = true;
    overview.refreshPermissions();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"requestScreenCapture", "requestListenEvent"}));
    // Both requests come first, then the new status, then the hot keys, which are therefore
    // registered again with the permission already known.
    EXPECT_EQ(order, (std::vector<std::string>{"monitor after 2 requests", "hot keys"}));
    EXPECT_EQ(overview.statusRowList()[3].valueKey, "app.control.status.granted");

    // Accessibility went: the prompt is shown.
    probe.calls.clear();
    // Both logs are emptied, so the second round is compared on its own and its count of requests
    // starts from 0.
    order.clear();
    probe.accessibility = false;
    overview.refreshPermissions();
    // The accessibility prompt comes last and is asked for just because the access is missing; the
    // other two requests are made in both rounds.
    EXPECT_EQ(probe.calls,
              (std::vector<std::string>{"requestScreenCapture", "requestListenEvent", "requestAccessibility"}));
    EXPECT_EQ(order, (std::vector<std::string>{"monitor after 3 requests", "hot keys"}));
    EXPECT_EQ(overview.statusRowList()[3].valueKey, "app.control.status.missing");

    // The settings buttons open their panes.
    probe.calls.clear();
    overview.openAccessibilitySettings();
    overview.openInputMonitoringSettings();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{
                               "open x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
                               "open x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent"}));
    // This state belongs to no object of the test and would outlast the probe and the monitor, so
    // it is reset for the tests that run later in the same process.
    SystemPermissions::resetScreenCaptureConfirmedForTesting();
}
