// The dashboard page, its overview and the profile hero in real Qt Quick scenes on the
// test process's X server, over the hub on scripted collaborators: they load without
// QML warnings, show their texts, and the tab picker switches tabs. With
// LUMAROK_SCENE_SHOTS set to a folder, the scenes are saved there as PNGs for a look.

#include <memory>

#include <QCursor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/dashboard/DashboardOverviewViewModel.h"
#include "app/dashboard/DashboardProfileHeroModel.h"
#include "app/dashboard/DashboardQmlTypes.h"
#include "app/dashboard/DashboardViewModel.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/x11/OtherButtons.h"

using namespace hubtest;
using testsupport::QmlSceneFixture;

namespace {

SummonerProfile heroProfile()
{
    SummonerProfile profile;
    profile.gameName = QStringLiteral("Nachtfalke");
    profile.tagLine = QStringLiteral("EUW");
    profile.summonerLevel = 312;
    profile.platformId = QStringLiteral("euw1");
    profile.soloRankTier = QStringLiteral("GOLD");
    profile.soloRankDivision = QStringLiteral("II");
    profile.soloWins = 48;
    profile.soloLosses = 41;
    return profile;
}

class DashboardScene : public dashboardtest::DashboardHubTest {
protected:
    DashboardScene() : monitor(probe, scheduler)
    {
        dashboard::registerTypes();
        MatchGameSummary last;
        last.id = QUuid::createUuid();
        last.championName = QStringLiteral("Ahri");
        last.kills = 9;
        last.deaths = 2;
        last.assists = 11;
        last.csPerMinute = 6.66;
        last.totalGoldEarned = 25600;
        summaryStore->stored = last;
        build();
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testHub"), hub.get());
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testMonitor"), &monitor);
    }

    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }
    // The first visible item of that name below `root`.
    static QQuickItem* descendant(QQuickItem* root, const char* name)
    {
        for (QQuickItem* child : root ? root->childItems() : QList<QQuickItem*>{}) {
            if (child->objectName() == QLatin1String(name) && child->isVisible())
                return child;
            if (QQuickItem* found = descendant(child, name))
                return found;
        }
        return nullptr;
    }

    permissiontest::FakePermissionProbe probe;
    PermissionStatusMonitor monitor;
    // Outlives the scene.
    DashboardProfileHeroModel heroModel;
    QmlSceneFixture fixture;
};

} // namespace

TEST_F(DashboardScene, ThePageShowsTheOverviewAndItsPickerSwitchesTabs)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "DashboardView { width: 804; height: 622; hub: testHub;"
                                      " permissionMonitor: testMonitor }",
                                      QSize(804, 622)));
    auto* page = fixture.root()->property("viewModel").value<DashboardViewModel*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(fixture.findByObjectName("featureHeaderTitle")->property("text"), QStringLiteral("Dashboard"));
    EXPECT_NE(fixture.findByText("Overview"), nullptr);
    EXPECT_NE(fixture.findByObjectName("dashboardOverviewTab"), nullptr);
    EXPECT_TRUE(shows("No League client signed in."));
    fixture.saveShot("dashboard-page.png");

    fixture.click(fixture.findByObjectName("tab:Match history"));
    ASSERT_TRUE(fixture.waitUntil([&] { return page->selectedTab() == DashboardTab::matchHistory; }));
    fixture.settle();
    EXPECT_EQ(fixture.findByObjectName("dashboardOverviewTab"), nullptr);
    EXPECT_NE(fixture.findByObjectName("dashboardMatchHistoryTab"), nullptr);

    fixture.click(fixture.findByObjectName("tab:Overview"));
    ASSERT_TRUE(fixture.waitUntil([&] { return page->selectedTab() == DashboardTab::overview; }));
    fixture.settle();
    EXPECT_NE(fixture.findByObjectName("dashboardOverviewTab"), nullptr);

    // The refresh button is disabled while it spins (its 0.9 s: DashboardTest).
    auto* refresh = fixture.findByObjectName("dashboardRefreshButton");
    fixture.click(refresh);
    ASSERT_TRUE(fixture.waitUntil([&] { return page->isRefreshing(); }));
    EXPECT_FALSE(refresh->isEnabled());
}

TEST_F(DashboardScene, TheOverviewSignedOutAndSignedIn)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Item { width: 760; height: 900;"
                                      " DashboardOverviewTabView { width: parent.width; hub: testHub;"
                                      " permissionMonitor: testMonitor } }",
                                      QSize(760, 900)));
    // Signed out: the card with its refresh, the pills, the last match, the status.
    for (const char* text : {"No League client signed in.", "Refresh", "League client", "Live Client",
                             "Lumarok server", "Last match", "Ahri", "9 / 2 / 11", "6.7", "25.6k", "App status"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    EXPECT_EQ(fixture.findByObjectName("dashboardProfileHero"), nullptr);
    EXPECT_EQ(fixture.findByObjectName("dashboardMasteriesCard"), nullptr);
    EXPECT_FALSE(shows("Screen capture")); // the disclosure starts collapsed
    fixture.saveShot("dashboard-overview-signed-out.png");

    fixture.click(fixture.findByObjectName("dashboardStatusDisclosure"));
    ASSERT_TRUE(fixture.waitUntil([&] { return shows("Screen capture"); }));
    for (const char* text : {"Overlay", "Inactive", "League of Legends", "Not detected", "Accessibility",
                             "Input monitoring", "Missing", "Check permissions again"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    probe.accessibility = true;
    fixture.click(fixture.findByObjectName("dashboardRefreshPermissions"));
    ASSERT_TRUE(fixture.waitUntil([&] { return monitor.hasAccessibilityAccess(); }));
    fixture.settle();
    EXPECT_TRUE(shows("Granted"));

    signIn();
    fixture.settle();
    EXPECT_NE(fixture.findByObjectName("dashboardProfileHero"), nullptr);
    EXPECT_EQ(fixture.findByObjectName("dashboardSignedOutCard"), nullptr);
    EXPECT_TRUE(shows("Ada"));
    EXPECT_TRUE(shows("#EUW"));
    fixture.saveShot("dashboard-overview-signed-in.png");
}

// The status disclosure shows the pointing hand and opens by the left button only: a right
// or middle click, double click or press released elsewhere leaves it collapsed and
// unpressed.
TEST_F(DashboardScene, TheStatusDisclosureOpensByTheLeftButtonOnly)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Item { width: 760; height: 900;"
                                      " DashboardOverviewTabView { width: parent.width; hub: testHub;"
                                      " permissionMonitor: testMonitor } }",
                                      QSize(760, 900)));
    const auto disclosure = [&] { return fixture.findByObjectName("dashboardStatusDisclosure"); };
    ASSERT_NE(disclosure(), nullptr);
    // Its clicks, counted: two would leave it as it was.
    QQmlComponent counting(&fixture.engine());
    counting.setData("import QtQml\nConnections { property int count: 0; function onClicked() { count++ } }", QUrl());
    std::unique_ptr<QObject> clicks(
        counting.createWithInitialProperties({{QStringLiteral("target"), QVariant::fromValue<QObject*>(disclosure())}}));
    ASSERT_NE(clicks, nullptr);
    const otherbuttons::Target target{disclosure, [&] {
                                          return std::string(disclosure()->property("expanded").toBool() ? "expanded"
                                                                                                         : "collapsed")
                                              + ", " + std::to_string(clicks->property("count").toInt()) + " clicks";
                                      }};
    // Away from every control: the window's lower left corner, below the cards.
    const QPointF elsewhere(4, 896);
    EXPECT_EQ(otherbuttons::actingWays(fixture, target, elsewhere), std::vector<std::string>());
    fixture.moveTo(disclosure(), QPointF(20, disclosure()->height() / 2));
    EXPECT_EQ(fixture.window()->cursor().shape(), Qt::PointingHandCursor);
    fixture.saveShot("dashboard-status-disclosure-hovered.png");
    fixture.pausePastADoubleClick();
    fixture.click(disclosure());
    EXPECT_TRUE(fixture.waitUntil([&] { return shows("Screen capture"); }));
    EXPECT_EQ(target.state(), "expanded, 1 clicks");
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// The status card's buttons that open the accessibility and input monitoring settings
// are there only where the platform has such pages (not under X11); checking the
// permissions again is always offered. Two overviews side by side, one over a platform
// with pages and one over a platform without.
TEST_F(DashboardScene, TheStatusCardOffersSettingsPagesOnlyWhereThePlatformHasThem)
{
    permissiontest::FakePermissionProbe pagelessProbe;
    pagelessProbe.settingsPages = false;
    PermissionStatusMonitor pagelessMonitor(pagelessProbe, scheduler);
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("pagelessMonitor"), &pagelessMonitor);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Row { width: 1240; height: 900; spacing: 20\n"
                                      " DashboardOverviewTabView { objectName: \"withPages\"; width: 610; hub: testHub;"
                                      " permissionMonitor: testMonitor }\n"
                                      " DashboardOverviewTabView { objectName: \"withoutPages\"; width: 610; hub: testHub;"
                                      " permissionMonitor: pagelessMonitor } }",
                                      QSize(1240, 900)));
    const struct {
        const char* tab;
        permissiontest::FakePermissionProbe* probe;
    } cases[] = {{"withPages", &probe}, {"withoutPages", &pagelessProbe}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        auto* tab = fixture.findByObjectName(QString::fromLatin1(c.tab));
        ASSERT_NE(tab, nullptr);
        fixture.click(descendant(tab, "dashboardStatusDisclosure"));
        ASSERT_TRUE(fixture.waitUntil([&] { return descendant(tab, "dashboardRefreshPermissions") != nullptr; }));
    }
    fixture.settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const bool hasPages = c.probe->settingsPages;
        auto* tab = fixture.findByObjectName(QString::fromLatin1(c.tab));
        EXPECT_EQ(descendant(tab, "dashboardOpenAccessibility") != nullptr, hasPages);
        EXPECT_EQ(descendant(tab, "dashboardOpenInputMonitoring") != nullptr, hasPages);
        EXPECT_NE(descendant(tab, "dashboardRefreshPermissions"), nullptr);
        if (hasPages) {
            fixture.click(descendant(tab, "dashboardOpenInputMonitoring"));
            ASSERT_TRUE(fixture.waitUntil([&] { return !c.probe->calls.empty(); }));
            EXPECT_EQ(c.probe->calls.back(),
                      "open x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent");
        }
    }
    EXPECT_EQ(fixture.visibleTexts().count("Open accessibility settings"), 1);
    EXPECT_EQ(fixture.visibleTexts().count("Check permissions again"), 2);
    fixture.saveShot("dashboard-status-with-and-without-settings-pages.png");
}

TEST_F(DashboardScene, TheHeroWithAndWithoutTheLiveBadge)
{
    DashboardProfileHeroModel& model = heroModel;
    model.update(heroProfile(), nullptr, false, "en");
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("heroModel"), &model);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Item { width: 760; height: 240;"
                                      " DashboardProfileHeroView { objectName: \"hero\"; width: parent.width; model: heroModel } }",
                                      QSize(760, 240)));
    for (const char* text : {"Nachtfalke", "#EUW", "312", "EUW1", "Gold II", "48W 41L"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    EXPECT_EQ(fixture.findByObjectName("heroLiveBadge"), nullptr);
    auto* hero = fixture.findByObjectName("hero");
    EXPECT_TRUE(hero->property("isWide").toBool());
    fixture.saveShot("dashboard-hero.png");

    model.update(heroProfile(), nullptr, true, "en");
    fixture.settle();
    auto* badge = fixture.findByObjectName("heroLiveBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(shows("LIVE"));
    // Top-trailing.
    const QRectF badgeRect = QmlSceneFixture::sceneRect(badge);
    EXPECT_LT(badgeRect.top(), 30);
    EXPECT_GT(badgeRect.right(), 760 - 30);
    fixture.saveShot("dashboard-hero-live.png");

    // Too narrow for one row: the ranked panel moves below, full width.
    hero->setWidth(380);
    fixture.settle();
    EXPECT_FALSE(hero->property("isWide").toBool());
    auto* ranked = fixture.findByObjectName("heroRankedPanel");
    EXPECT_GT(QmlSceneFixture::sceneRect(ranked).top(), 104);
    EXPECT_NEAR(ranked->width(), 380 - 40, 1);
    fixture.saveShot("dashboard-hero-stacked.png");
}

// A Riot id of 16 characters (Latin, or CJK that draws each character about twice as
// wide) beside the LIVE badge, in the wide and the stacked arrangement: the name, the
// tag line and the ranked panel stay clear of the badge, the name keeps its whole text,
// and the tag line follows right under the lines the name draws.
TEST_F(DashboardScene, TheHeroKeepsALongNameClearOfTheLiveBadge)
{
    const auto scene = [](QQuickItem* item) { return QmlSceneFixture::sceneRect(item); };
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("heroModel"), &heroModel);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Item { width: 760; height: 320;"
                                      " DashboardProfileHeroView { objectName: \"hero\"; width: parent.width; model: heroModel } }",
                                      QSize(760, 320)));
    auto* hero = fixture.findByObjectName("hero");
    ASSERT_NE(hero, nullptr);
    const struct {
        const char* name;
        const char* file;
        bool fitsOneRow;     // the wide arrangement at every width
        bool twoLinesNarrow; // two lines at the narrowest width, reaching up beside the badge
    } names[] = {{"Nachtfalkenjäger", "latin", false, false},
                 {"月影に舞う夜鷹と静寂の森の守護者", "cjk", false, false},
                 {"Mondschein Wölfe", "two-lines", false, true},
                 {"Ada", "short", true, false}};
    for (const auto& entry : names) {
        const QString name = QString::fromUtf8(entry.name);
        for (const int width : {760, 480, 420}) {
            SCOPED_TRACE(testing::Message() << entry.file << " at " << width);
            SummonerProfile profile = heroProfile();
            profile.gameName = name;
            heroModel.update(profile, nullptr, true, "en");
            hero->setWidth(width);
            fixture.settle();
            EXPECT_EQ(hero->property("isWide").toBool(), width == 760 || entry.fitsOneRow);
            QQuickItem* badge = fixture.findByObjectName("heroLiveBadge");
            QQuickItem* nameText = fixture.findByObjectName("heroGameName");
            QQuickItem* tagText = fixture.findByText("#EUW");
            QQuickItem* ranked = fixture.findByObjectName("heroRankedPanel");
            ASSERT_TRUE(badge && nameText && tagText && ranked);
            EXPECT_EQ(nameText->property("text").toString(), name);
            const QRectF drawnName(scene(nameText).topLeft(),
                                   QSizeF(nameText->property("contentWidth").toDouble(),
                                          nameText->property("contentHeight").toDouble()));
            EXPECT_FALSE(drawnName.intersects(scene(badge))) << testing::PrintToString(drawnName);
            EXPECT_FALSE(scene(nameText).intersects(scene(badge))) << testing::PrintToString(scene(nameText));
            EXPECT_FALSE(scene(tagText).intersects(scene(badge)));
            EXPECT_FALSE(scene(ranked).intersects(scene(badge))) << testing::PrintToString(scene(ranked));
            // The name stays inside the hero, whole, on at most two lines of at least 75 % of
            // its size.
            EXPECT_LE(drawnName.right(), width);
            EXPECT_FALSE(nameText->property("truncated").toBool());
            EXPECT_LE(nameText->property("lineCount").toInt(), 2);
            if (width == 420 && entry.twoLinesNarrow)
                EXPECT_EQ(nameText->property("lineCount").toInt(), 2);
            EXPECT_GE(nameText->property("font").value<QFont>().pixelSize(), 21);
            // No empty line between the name and its tag.
            EXPECT_NEAR(scene(tagText).top() - drawnName.bottom(), 4, 1.5);
            fixture.saveShot(QStringLiteral("dashboard-hero-live-%1-%2.png").arg(QString::fromLatin1(entry.file)).arg(width));
        }
    }
    // Where a smaller size keeps the name on one line, it takes that size.
    SummonerProfile profile = heroProfile();
    profile.gameName = QString::fromUtf8("Nachtfalkenjäger");
    heroModel.update(profile, nullptr, true, "en");
    hero->setWidth(480);
    fixture.settle();
    QQuickItem* nameText = fixture.findByObjectName("heroGameName");
    EXPECT_EQ(nameText->property("lineCount").toInt(), 1);
    const int size = nameText->property("font").value<QFont>().pixelSize();
    EXPECT_LT(size, 28);
    EXPECT_GT(size, 21);
}
