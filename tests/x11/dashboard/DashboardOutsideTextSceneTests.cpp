// The dashboard's profile hero, the match detail sheet and the account bar at the
// window's least size (1024 x 622), in German, with every name the League client and the
// backend send at its bound in wide characters, and as one character of 500,000 combining
// marks, and the hero with the rank tiers the League client may send: every button lies
// inside the window, no text paints past its parent's edge or the window's, and every
// text of such a name elides. The names go through the hub, which cuts what is longer.
// With LUMAROK_SCENE_SHOTS set to a folder, the scenes are saved there as PNGs for a look.

#include <map>

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/core/models/ProfileModels.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/dashboard/DashboardMatchHistoryModel.h"
#include "app/dashboard/DashboardQmlTypes.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/WideTexts.h"

using namespace hubtest;
using testsupport::QmlSceneFixture;

namespace {

const QSize kWindow(1024, 622);

using testsupport::repeated;

// What each name is made of: a wide character sent 500,000 times (the hub keeps the
// bound's count), or one character of 500,000 combining marks (kept as "e…").
struct Name {
    const char* file;
    std::string piece;
    std::size_t count;

    std::string sent() const { return repeated(piece, count); }
    // The character a text of the name repeats (none for the one huge character).
    QString wideCharacter() const { return count == 1 ? QString() : QString::fromStdString(piece); }
    QString held(std::size_t bound) const
    {
        return count == 1 ? QString::fromUtf8("e\xE2\x80\xA6") : QString::fromStdString(repeated(piece, bound));
    }
};
const Name kNames[] = {{"latin", "W", 500000},
                       {"cyrillic", "\xD0\xA8", 500000},
                       {"cjk", "\xE7\x95\x8C", 500000},
                       {"marks", "e" + repeated("\xCC\x81", 500000), 1}};

void collect(QQuickItem* item, std::vector<QQuickItem*>& items)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    items.push_back(item);
    for (QQuickItem* child : item->childItems())
        collect(child, items);
}

// What of the scene breaks the rules: a button outside the window, a text painting past
// its parent's edge or the window's sides, a text of a name (repeating `piece`) without an
// elide.
QStringList problemsOf(const QmlSceneFixture& fixture, const QString& piece)
{
    std::vector<QQuickItem*> items;
    // The sheet is a popup: it lies in the window's overlay, below the content item.
    collect(fixture.window()->contentItem(), items);
    const QRectF windowRect(QPointF(0, 0), QSizeF(kWindow));
    const QString name = piece + piece + piece;
    QStringList problems;
    for (QQuickItem* item : items) {
        const QRectF rect = QmlSceneFixture::sceneRect(item);
        if (item->inherits("QQuickAbstractButton") && !windowRect.adjusted(-1, -1, 1, 1).contains(rect))
            problems << QStringLiteral("button %1 at %2,%3 %4x%5")
                            .arg(item->objectName())
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height());
        if (!item->inherits("QQuickText") || item->property("text").toString().isEmpty())
            continue;
        const QString text = item->property("text").toString();
        const QRectF painted = QmlSceneFixture::paintedRect(item);
        const QRectF parent = item->parentItem() ? QmlSceneFixture::sceneRect(item->parentItem()) : windowRect;
        const bool pastParent = painted.left() < parent.left() - 1 || painted.right() > parent.right() + 1;
        const bool pastWindow = painted.left() < -1 || painted.right() > windowRect.right() + 1;
        if (pastParent || pastWindow)
            problems << QStringLiteral("\"%1\" paints %2..%3, its parent %4..%5")
                            .arg(text.left(24))
                            .arg(painted.left())
                            .arg(painted.right())
                            .arg(parent.left())
                            .arg(parent.right());
        if (!piece.isEmpty() && text.contains(name) && item->property("elide").toInt() == 0)
            problems << QStringLiteral("\"%1\" does not elide").arg(text.left(24));
    }
    return problems;
}

class DashboardOutsideTextScene : public dashboardtest::DashboardHubTest {
protected:
    DashboardOutsideTextScene() : monitor(probe, scheduler), fixture(QStringLiteral("de"))
    {
        dashboard::registerTypes();
        build();
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testHub"), hub.get());
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testMonitor"), &monitor);
    }

    // The League client's player named with the piece far past every bound, and the
    // fixture's matches with every participant so named.
    void signInAs(const Name& name)
    {
        sessionStore->token = "session-token";
        auto matches = dashboardtest::fixtureMatches();
        for (auto& match : matches)
            for (auto& participant : match.info.participants) {
                participant.riotIdGameName = name.sent();
                participant.riotIdTagline.reset();
            }
        scriptBackendMatches(matches);
        setClientRunning(true);
        const std::string sent = name.sent();
        sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [sent] {
            auto profile = hubtest::snapshot();
            profile.gameName = sent;
            profile.tagLine = sent;
            profile.riotId = sent + "#" + sent;
            profile.displayName = sent;
            return profile;
        });
        hub->probeLCU();
        settle();
        ASSERT_TRUE(hub->summonerProfile());
        ASSERT_EQ(hub->summonerProfile()->gameName, name.held(riotGameNameLimit));
    }

    // The League client's player ranked in the solo queue with the tier and division II.
    void rankedAs(const std::string& tier)
    {
        setClientRunning(true);
        sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [tier] {
            auto profile = hubtest::snapshot();
            profile.soloRankTier = tier;
            profile.soloRankDivision = "II";
            profile.soloWins = 48;
            profile.soloLosses = 41;
            return profile;
        });
        hub->probeLCU();
        settle();
        ASSERT_TRUE(hub->summonerProfile());
    }

    void pump()
    {
        settle();
        fixture.settle();
    }

    // The shell's account bar: signed in to the backend, its Riot ID the hub's profile's.
    struct AccountBar {
        shelltest::AccountWorld world;
        ShellServices services;
        MainShellModel shell;
    };

    permissiontest::FakePermissionProbe probe;
    PermissionStatusMonitor monitor;
    // Gone after the scene that shows it.
    std::unique_ptr<AccountBar> account;
    QmlSceneFixture fixture;
};

bool inside(const QRectF& outer, const QRectF& inner)
{
    return outer.adjusted(-1, -1, 1, 1).contains(inner);
}

std::string rect(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

} // namespace

// The dashboard page beside the sidebar and alone in the window: the hero with the name and
// the tag line at their bounds, and the live badge.
TEST_F(DashboardOutsideTextScene, TheHeroWithEveryNameAtItsBound)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Item { width: 1024; height: 622; DashboardView { objectName: \"page\"; anchors.right: parent.right;"
                                      " width: 804; height: parent.height; hub: testHub; permissionMonitor: testMonitor } }",
                                      kWindow));
    QQuickItem* page = fixture.findByObjectName("page");
    ASSERT_NE(page, nullptr);
    for (const auto& wide : kNames) {
        signInAs(wide);
        for (const int width : {804, 1024}) {
            SCOPED_TRACE(testing::Message() << wide.file << " at " << width);
            page->setWidth(width);
            pump();
            QQuickItem* name = fixture.findByObjectName("heroGameName");
            QQuickItem* tag = fixture.findByObjectName("heroTagLine");
            ASSERT_TRUE(name && tag);
            EXPECT_EQ(name->property("text").toString(), wide.held(riotGameNameLimit));
            EXPECT_EQ(tag->property("text").toString(), QStringLiteral("#") + wide.held(riotTagLineLimit));
            const QStringList problems = problemsOf(fixture, wide.wideCharacter());
            EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
            fixture.saveShot(QStringLiteral("dashboard-hero-bound-%1-%2-de.png").arg(wide.file).arg(width));
        }
    }
}

// The match detail sheet opened from its row, each of its three tabs, with every
// participant's name at its bound.
TEST_F(DashboardOutsideTextScene, TheMatchDetailWithEveryNameAtItsBound)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Item { DashboardMatchHistoryTabView { objectName: \"tab\"; x: 20; y: 12;"
                                      " width: 984; height: 598; hub: testHub } }",
                                      kWindow));
    auto* tab = fixture.findByObjectName("tab")->property("viewModel").value<DashboardMatchHistoryTabModel*>();
    ASSERT_NE(tab, nullptr);
    for (const auto& wide : kNames) {
        SCOPED_TRACE(wide.file);
        signInAs(wide);
        pump();
        fixture.click(fixture.findByObjectName("matchRow:" + dashboardtest::fixtureMatchId));
        ASSERT_TRUE(fixture.waitUntil([&] { return tab->presentedMatchId() == dashboardtest::fixtureMatchId; }));
        pump();
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchScoreboard") != nullptr; }));
        ASSERT_TRUE(hub->matchDetail());
        for (const auto& participant : hub->matchDetail()->participants)
            EXPECT_EQ(participant.displayName, wide.held(playerNameLimit));
        for (const char* sheetTab : {"scoreboard", "stats", "compare"}) {
            SCOPED_TRACE(sheetTab);
            fixture.click(fixture.findByObjectName(QStringLiteral("matchDetailTab:") + sheetTab));
            pump();
            const QStringList problems = problemsOf(fixture, wide.wideCharacter());
            EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
            fixture.saveShot(QStringLiteral("match-detail-bound-%1-%2-de.png").arg(wide.file, sheetTab));
        }
        fixture.click(fixture.findByObjectName("matchDetailClose"));
        ASSERT_TRUE(fixture.waitUntil([&] { return tab->presentedMatchId().isEmpty(); }));
        pump();
    }
}

// The hero's rank line with no tier, a known one, one the application does not know, and
// tiers past the tier's bound (40 "W", and 500,000), beside the sidebar and alone in the
// window: the line is the tier as held (an unknown one as sent, cut to its bound) with
// its division, on one line inside the ranked panel, which lies inside the hero and the
// window; a cut line elides. Whatever the tier, the hero keeps the row it has with a
// known one.
TEST_F(DashboardOutsideTextScene, TheHerosRankLineWithEveryTier)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Item { width: 1024; height: 622; DashboardView { objectName: \"page\"; anchors.right: parent.right;"
                                      " width: 804; height: parent.height; hub: testHub; permissionMonitor: testMonitor } }",
                                      kWindow));
    QQuickItem* page = fixture.findByObjectName("page");
    ASSERT_NE(page, nullptr);
    const QString wide = QString(rankTierLimit, QLatin1Char('W')) + QStringLiteral(" II");
    const struct {
        const char* name;
        std::string tier;
        QString line; // empty: unranked
    } tiers[] = {
        {"no tier", "", {}},
        {"iron", "IRON", QStringLiteral("Eisen II")},
        {"unknown", "UNKNOWN_TIER", QStringLiteral("UNKNOWN_TIER II")},
        {"40 W", std::string(40, 'W'), wide},
        {"500,000 W", std::string(500000, 'W'), wide},
    };
    std::map<int, bool> knownRow; // by width
    for (const auto& tier : tiers) {
        rankedAs(tier.tier);
        for (const int width : {804, 1024}) {
            SCOPED_TRACE(testing::Message() << tier.name << " at " << width);
            page->setWidth(width);
            pump();
            QQuickItem* hero = fixture.findByObjectName("dashboardProfileHero");
            QQuickItem* panel = fixture.findByObjectName("heroRankedPanel");
            ASSERT_TRUE(hero && panel);
            QQuickItem* line = fixture.findByObjectName("heroRankText");
            if (tier.line.isEmpty()) {
                EXPECT_EQ(line, nullptr);
                EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("Ohne Rang")));
            } else {
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->property("text").toString(), tier.line);
                EXPECT_TRUE(inside(QmlSceneFixture::sceneRect(panel), QmlSceneFixture::paintedRect(line)))
                    << "the line paints " << rect(QmlSceneFixture::paintedRect(line)) << " in the panel "
                    << rect(QmlSceneFixture::sceneRect(panel));
                EXPECT_LE(line->property("lineCount").toInt(), 1);
            }
            EXPECT_TRUE(inside(QmlSceneFixture::sceneRect(hero), QmlSceneFixture::sceneRect(panel)))
                << "the panel " << rect(QmlSceneFixture::sceneRect(panel)) << " in the hero " << rect(QmlSceneFixture::sceneRect(hero));
            EXPECT_TRUE(inside(QRectF(QPointF(0, 0), QSizeF(kWindow)), QmlSceneFixture::sceneRect(panel)));
            const QStringList problems = problemsOf(fixture, QStringLiteral("W"));
            EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
            if (!tier.line.isEmpty()) {
                const bool isWide = hero->property("isWide").toBool();
                knownRow.try_emplace(width, isWide);
                EXPECT_EQ(isWide, knownRow[width]) << "the row of a known tier";
            }
            fixture.saveShot(QStringLiteral("dashboard-hero-tier-%1-%2-de.png")
                                 .arg(QString::fromLatin1(tier.name).replace(QLatin1Char(' '), QLatin1Char('-')))
                                 .arg(width));
        }
    }
}

// The account bar at the end of a page's header with the League client's name at its
// bound in wide characters and as one huge character: the Riot ID under the e-mail line
// is the cut game name and tag line, on one line that elides, and the bar lies inside the
// window.
TEST_F(DashboardOutsideTextScene, TheAccountBarWithEveryNameAtItsBound)
{
    shell::registerTypes();
    account = std::make_unique<AccountBar>();
    account->world.storeToken("session-token");
    account->services.makeAccountCollaborators = [this] { return account->world.collaborators(); };
    account->services.localeManager = &fixture.localeManager();
    account->services.hub = hub.get();
    account->shell.setServices(&account->services);
    account->world.time.settle();
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testShell"), &account->shell);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                      "Item { width: 1024; height: 622; LumarokShellAccountBar { objectName: \"bar\";"
                                      " anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 16; shell: testShell } }",
                                      kWindow));
    for (const auto& wide : kNames) {
        SCOPED_TRACE(wide.file);
        signInAs(wide);
        account->world.time.settle();
        pump();
        QQuickItem* bar = fixture.findByObjectName("bar");
        QQuickItem* riotId = fixture.findByObjectName("accountBarSubtitle");
        ASSERT_TRUE(bar && riotId);
        EXPECT_EQ(riotId->property("text").toString(),
                  wide.held(riotGameNameLimit) + QLatin1Char('#') + wide.held(riotTagLineLimit));
        EXPECT_EQ(riotId->property("lineCount").toInt(), 1);
        EXPECT_TRUE(inside(QRectF(QPointF(0, 0), QSizeF(kWindow)), QmlSceneFixture::sceneRect(bar)))
            << "the bar at " << rect(QmlSceneFixture::sceneRect(bar));
        const QStringList problems = problemsOf(fixture, wide.wideCharacter());
        EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
        fixture.saveShot(QStringLiteral("account-bar-bound-%1-de.png").arg(wide.file));
    }
}
