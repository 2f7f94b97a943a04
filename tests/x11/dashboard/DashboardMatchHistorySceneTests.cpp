// The dashboard's match history in real Qt Quick scenes on the test process's X server,
// over the hub with the fixture history (tests/fixtures/dashboard/match-history.json):
// the tab in each state, a win and a loss row beside the recent champions. With
// LUMAROK_SCENE_SHOTS set to a folder, the scenes are saved there as PNGs for a look.

#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/dashboard/DashboardMatchHistoryModel.h"
#include "app/dashboard/DashboardQmlTypes.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"

using namespace hubtest;
using testsupport::QmlSceneFixture;

namespace {

const QSize kWindow(1120, 780);

QString en(const char* key)
{
    return AppStringCatalog::localized(QString::fromLatin1(key), QStringLiteral("en"));
}

class MatchHistoryScene : public dashboardtest::DashboardHubTest {
protected:
    MatchHistoryScene()
    {
        dashboard::registerTypes();
        build();
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testHub"), hub.get());
    }

    bool loadTab(int width = kWindow.width())
    {
        const QByteArray qml = "import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                               "Item { DashboardMatchHistoryTabView { objectName: \"tab\"; x: 20; y: 12; width: " +
                               QByteArray::number(width - 40) + "; hub: testHub } }";
        if (!fixture.loadComponent(qml, kWindow))
            return false;
        tab = fixture.findByObjectName("tab")->property("viewModel").value<DashboardMatchHistoryTabModel*>();
        return tab != nullptr;
    }

    // Lets the hub's loads end and the scene follow.
    void pump()
    {
        settle();
        fixture.settle();
    }

    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }
    bool showsAll(const std::vector<const char*>& texts) const
    {
        bool all = true;
        for (const char* text : texts) {
            if (!shows(QString::fromUtf8(text))) {
                ADD_FAILURE() << "not shown: " << text;
                all = false;
            }
        }
        return all;
    }

    QmlSceneFixture fixture;
    DashboardMatchHistoryTabModel* tab = nullptr;
};

} // namespace

TEST_F(MatchHistoryScene, TheTabInEachStateOfAnEmptyList)
{
    ASSERT_TRUE(loadTab());
    // Idle: the loading indicator, no card.
    EXPECT_TRUE(shows("Loading match history…"));
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateCard"), nullptr);
    EXPECT_EQ(fixture.findByObjectName("dashboardRecentChampions"), nullptr);

    // Signed in without a session and without the League client's history: unavailable,
    // with the hub's hint.
    signIn();
    pump();
    EXPECT_TRUE(showsAll({"Match history unavailable."}));
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateHint")->property("text"),
              en("dashboard.match_history.needs_lumarok_login"));
    fixture.saveShot("match-history-unavailable.png");

    // A backend failure: its message verbatim, and the hub's last error in red.
    sessionStore->token = "session-token";
    sdk.set<std::vector<vedaziv::Match>>(sdk.recentMatches, []() -> std::vector<vedaziv::Match> {
        throw vedaziv::RiotError::serviceUnavailable();
    });
    hub->loadMatchHistory();
    pump();
    ASSERT_EQ(hub->matchHistoryState().kind, MatchHistoryLoadState::failed);
    const QString message = hub->matchHistoryState().message;
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateTitle")->property("text"), message);
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateError")->property("text"), *hub->lastErrorMessage());
    fixture.saveShot("match-history-failed.png");

    // Loaded but empty.
    scriptBackendMatches({});
    hub->loadMatchHistory();
    pump();
    EXPECT_TRUE(showsAll({"No matches in your history yet."}));
    EXPECT_EQ(fixture.findByObjectName("dashboardRecentChampions"), nullptr);
    fixture.saveShot("match-history-empty.png");
}

TEST_F(MatchHistoryScene, AWinAndALossRowBesideTheRecentChampions)
{
    ASSERT_TRUE(loadTab());
    signInWithHistory();
    pump();
    auto* win = fixture.findByObjectName("matchRow:EUW1_7412598631");
    auto* loss = fixture.findByObjectName("matchRow:EUW1_7412598500");
    ASSERT_NE(win, nullptr);
    ASSERT_NE(loss, nullptr);
    EXPECT_TRUE(showsAll({"Victory", "Defeat", "10 / 2 / 5", "14.3k", "999", "12.3k", "Recent champions", "Ahri",
                          "LeeSin", "66% of games", "33% of games"}));
    // Wide: the card stands beside the list.
    auto* card = fixture.findByObjectName("dashboardRecentChampions");
    ASSERT_NE(card, nullptr);
    EXPECT_GT(QmlSceneFixture::sceneRect(card).left(), QmlSceneFixture::sceneRect(win).right());
    EXPECT_TRUE(fixture.findByObjectName("matchRow:EUW1_7412598631")->childItems().first()->property("isWide").toBool());
    fixture.saveShot("match-history-list.png");

    // Narrow: the card below the list, the rows compact.
    fixture.findByObjectName("tab")->setWidth(520);
    fixture.settle();
    win = fixture.findByObjectName("matchRow:EUW1_7412598631");
    card = fixture.findByObjectName("dashboardRecentChampions");
    EXPECT_GT(QmlSceneFixture::sceneRect(card).top(), QmlSceneFixture::sceneRect(win).bottom());
    EXPECT_FALSE(win->childItems().first()->property("isWide").toBool());
    fixture.saveShot("match-history-compact.png");
}
