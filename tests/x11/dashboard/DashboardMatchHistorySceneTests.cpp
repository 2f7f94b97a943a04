// The dashboard's match history and its match detail sheet in real Qt Quick scenes on
// the test process's X server, over the hub with the fixture history and match
// (tests/fixtures/dashboard/match-history.json): the tab in each state, a win and a loss
// row, opening a row, the sheet's body states and its three tabs, the statistics
// table's highlight and the comparison's opponent. With LUMAROK_SCENE_SHOTS set to a
// folder, the scenes are saved there as PNGs for a look.

#include <algorithm>
#include <functional>
#include <map>

#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include "app/core/AppStringCatalog.h"
#include "app/dashboard/DashboardMatchDetailModels.h"
#include "app/dashboard/DashboardMatchHistoryModel.h"
#include "app/dashboard/DashboardQmlTypes.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/x11/PointerStill.h"
#include "tests/x11/PressTwice.h"
#include "tests/x11/WheelNotches.h"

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

    bool loadSheet()
    {
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testMatchId"), dashboardtest::fixtureMatchId);
        return fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                     "DashboardMatchDetailView { width: 960; height: 680; hub: testHub;"
                                     " matchId: testMatchId }",
                                     QSize(960, 680));
    }

    // Lets the hub's loads end and the scene follow.
    void pump()
    {
        settle();
        fixture.settle();
    }

    // The fixture match's row clicked: whether its sheet is presented.
    bool openFixtureMatch()
    {
        fixture.click(fixture.findByObjectName("matchRow:EUW1_7412598631"));
        const bool presented =
            fixture.waitUntil([&] { return tab->presentedMatchId() == dashboardtest::fixtureMatchId; });
        pump();
        return presented;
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

    // `count` matches, a day apart, each a copy of one of the fixture's with its own id
    // ("EUW1_7000", …): more than the list shows at once.
    static std::vector<vedaziv::Match> daysOfMatches(int count)
    {
        std::vector<vedaziv::Match> matches;
        for (int i = 0; i < count; ++i) {
            auto match = dashboardtest::fixtureMatches()[static_cast<std::size_t>(i % 3)];
            match.metadata.matchId = "EUW1_" + std::to_string(7000 + i);
            match.info.gameEndTimestamp = std::int64_t{1765615249771} - i * std::int64_t{86400000};
            matches.push_back(match);
        }
        return matches;
    }

    // The fixture's matches with the given change to each.
    template <class Change>
    std::vector<vedaziv::Match> changedMatches(Change change)
    {
        auto matches = dashboardtest::fixtureMatches();
        for (auto& match : matches)
            change(match);
        return matches;
    }

    QmlSceneFixture fixture;
    DashboardMatchHistoryTabModel* tab = nullptr;
};

} // namespace

TEST_F(MatchHistoryScene, TheTabInEachStateOfAnEmptyList)
{
    ASSERT_TRUE(loadTab());
    // Idle without a profile: nothing will load, so the card says why instead of a spinner.
    EXPECT_FALSE(shows("Loading match history…"));
    EXPECT_EQ(fixture.findByObjectName("matchHistoryLoading"), nullptr);
    EXPECT_TRUE(showsAll({"Match history unavailable."}));
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateHint")->property("text"),
              en("dashboard.match_history.needs_login"));
    EXPECT_EQ(fixture.findByObjectName("dashboardRecentChampions"), nullptr);

    // Signed in without a session and without the League client's history: unavailable,
    // with the hub's hint.
    signIn();
    pump();
    EXPECT_TRUE(showsAll({"Match history unavailable."}));
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateHint")->property("text"),
              en("dashboard.match_history.needs_lumarok_login"));
    fixture.saveShot("match-history-unavailable.png");

    // A backend failure: the text of its kind in the screen's language as the title (the
    // library's German description stays in the log), not repeated as the error line.
    sessionStore->token = "session-token";
    sdk.set<std::vector<vedaziv::Match>>(sdk.recentMatches, []() -> std::vector<vedaziv::Match> {
        throw vedaziv::RiotError::serviceUnavailable();
    });
    hub->loadMatchHistory();
    pump();
    ASSERT_EQ(hub->matchHistoryState().kind, MatchHistoryLoadState::failed);
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateTitle")->property("text"),
              en("dashboard.load_error.unavailable"));
    EXPECT_FALSE(fixture.visibleTexts().contains(hub->matchHistoryState().message));
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateError"), nullptr);
    fixture.saveShot("match-history-failed.png");

    // Loaded but empty.
    scriptBackendMatches({});
    hub->loadMatchHistory();
    pump();
    EXPECT_TRUE(showsAll({"No matches in your history yet."}));
    EXPECT_EQ(fixture.findByObjectName("dashboardRecentChampions"), nullptr);
    fixture.saveShot("match-history-empty.png");
}

// Signed out with no League client the hub never loads a list: the tab must not spin.
// It shows what the refresh button would lead to (unavailable, start the client and sign
// in); once a player is known and the list is on its way, the spinner shows.
TEST_F(MatchHistoryScene, SignedOutWithoutAClientTheTabSaysWhyInsteadOfSpinning)
{
    ASSERT_TRUE(loadTab());
    hub->refreshMatchHistoryIfNeeded(); // what choosing the tab does: nothing without a profile
    pump();
    ASSERT_EQ(hub->matchHistoryState().kind, MatchHistoryLoadState::idle);
    EXPECT_EQ(fixture.findByObjectName("matchHistoryLoading"), nullptr);
    const QStringList signedOut = fixture.visibleTexts();
    EXPECT_TRUE(showsAll({"Match history unavailable.", "Start the League client and sign in to see your match history."}));
    fixture.saveShot("match-history-signed-out.png");

    // The refresh button's way gives the same.
    hub->loadMatchHistory();
    pump();
    EXPECT_EQ(hub->matchHistoryState().kind, MatchHistoryLoadState::unavailable);
    EXPECT_EQ(fixture.visibleTexts(), signedOut);

    // A player signs in and the list is held on its way: now the tab spins.
    sessionStore->token = "session-token";
    auto gate = std::make_shared<Gate>();
    const auto matches = dashboardtest::fixtureMatches();
    sdk.set<std::vector<vedaziv::Match>>(sdk.recentMatches, [gate, matches] {
        gate->wait();
        return matches;
    });
    setClientRunning(true);
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot,
                                                                   [] { return hubtest::snapshot(); });
    hub->probeLCU();
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchHistoryLoading") != nullptr; }));
    EXPECT_TRUE(shows("Loading match history…"));
    EXPECT_EQ(fixture.findByObjectName("matchHistoryStateCard"), nullptr);
    gate->open();
    runUntil([&] { return hub->matchHistory().size() == 3U; });
    pump();
    EXPECT_NE(fixture.findByObjectName("matchRow:EUW1_7412598631"), nullptr);
}

// A new user in English without the League client: the probe fails as it does every few
// seconds, and the card's error line says so in English, inside the card.
TEST_F(MatchHistoryScene, SignedOutInEnglishWithoutAClientTheErrorLineIsEnglish)
{
    ASSERT_TRUE(loadTab());
    setClientRunning(false);
    hub->probeLCU();
    pump();
    ASSERT_EQ(hub->lcuState(), RiotConnectionState::disconnected);
    ASSERT_TRUE(hub->lastErrorMessage().has_value()); // the library's description, for the log
    const auto* error = fixture.findByObjectName("matchHistoryStateError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->property("text"), en("dashboard.client_error.not_running"));
    EXPECT_EQ(error->property("text").toString(), QStringLiteral("League client not reachable. Start the client and sign in."));
    EXPECT_TRUE(showsAll({"Match history unavailable.", "Start the League client and sign in to see your match history."}));
    EXPECT_FALSE(fixture.visibleTexts().contains(*hub->lastErrorMessage()));
    const auto* card = fixture.findByObjectName("matchHistoryStateCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(card, QmlSceneFixture::sceneRect(card).adjusted(8, 8, -8, -8)),
              QStringList());
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
    fixture.saveShot("match-history-signed-out-no-client-en.png");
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

TEST_F(MatchHistoryScene, ClickingARowOpensTheSheetAndItsCloseLeavesTheHubIdle)
{
    ASSERT_TRUE(loadTab());
    signInWithHistory();
    pump();
    ASSERT_TRUE(openFixtureMatch());
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchScoreboard") != nullptr; }));
    auto* sheet = fixture.findByObjectName("matchDetailView");
    ASSERT_NE(sheet, nullptr);
    EXPECT_GE(sheet->width(), 920);
    EXPECT_GE(sheet->height(), 620);
    EXPECT_TRUE(showsAll({"Victory", "Scoreboard", "Statistics", "Compare", "Team 100", "Team 200", "Ada#EUW",
                          "Bans & objectives", "10 / 2 / 5", "14k"}));
    fixture.saveShot("match-detail-scoreboard.png");

    fixture.click(fixture.findByObjectName("matchDetailClose"));
    ASSERT_TRUE(fixture.waitUntil([&] { return tab->presentedMatchId().isEmpty(); }));
    fixture.settle();
    EXPECT_EQ(fixture.findByObjectName("matchDetailView"), nullptr);
    EXPECT_EQ(hub->matchDetailState(), MatchDetailLoadState::of(MatchDetailLoadState::idle));
    EXPECT_EQ(hub->matchDetail(), std::nullopt);
    EXPECT_EQ(hub->matchDetailMatchId(), std::nullopt);
    EXPECT_FALSE(hub->hasMatchDetailTask());

    // Escape dismisses it the same way.
    fixture.click(fixture.findByObjectName("matchRow:EUW1_7412598500"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchDetailView") != nullptr; }));
    pump();
    ASSERT_TRUE(hub->matchDetail());
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return tab->presentedMatchId().isEmpty(); }));
    EXPECT_EQ(hub->matchDetailState(), MatchDetailLoadState::of(MatchDetailLoadState::idle));
    EXPECT_EQ(hub->matchDetail(), std::nullopt);
    EXPECT_EQ(hub->matchDetailMatchId(), std::nullopt);
}

// The match detail sheet, opened from its row by keys and by a click, owns the keyboard:
// the focus is inside, Tab and Shift+Tab stay inside, Escape closes it and the row has the
// focus again.
TEST_F(MatchHistoryScene, TheDetailSheetOwnsTheKeysAndGivesTheFocusBackToItsRow)
{
    ASSERT_TRUE(loadTab());
    signInWithHistory();
    pump();
    for (const auto by : {testsupport::OpenedBy::keys, testsupport::OpenedBy::click}) {
        SCOPED_TRACE(testsupport::nameOf(by));
        QQuickItem* row = fixture.findByObjectName("matchRow:EUW1_7412598631");
        testsupport::openFrom(fixture, row, by);
        ASSERT_TRUE(fixture.waitUntil([&] { return tab->presentedMatchId() == dashboardtest::fixtureMatchId; }));
        pump();
        testsupport::expectPopupOwnsTheKeys(fixture, "matchDetailSheet", row);
        EXPECT_TRUE(tab->presentedMatchId().isEmpty());
    }
}

// A match row pressed by Return twice (German, 1024 × 622), as a user presses who thinks
// the first did not take: the first opens the match's detail sheet, and the second, once
// the sheet stands open and within the double-click interval, leaves it open. The sheet's
// first focus is its selected tab, where Return later, a press of its own, closes nothing.
TEST_F(MatchHistoryScene, ReturnTwiceOnAMatchRowLeavesItsSheetOpen)
{
    fixture.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/dashboard\"\n"
                                      "Item { DashboardMatchHistoryTabView { objectName: \"tab\"; x: 20; y: 12;"
                                      " width: 984; hub: testHub } }",
                                      QSize(1024, 622)));
    tab = fixture.findByObjectName("tab")->property("viewModel").value<DashboardMatchHistoryTabModel*>();
    ASSERT_NE(tab, nullptr);
    signInWithHistory();
    pump();
    presstwice::Row row{"a match row", presstwice::Press::returnTwice,
                        [&] { return fixture.findByObjectName("matchRow:EUW1_7412598631"); },
                        [&] {
                            QQuickItem* sheet = testsupport::openPopupItem(fixture, QStringLiteral("matchDetailSheet"));
                            QQuickItem* focus = fixture.window()->activeFocusItem();
                            return sheet && focus && sheet->isAncestorOf(focus)
                                   && fixture.findByObjectName("matchScoreboard");
                        },
                        [&] {
                            return "presented: " + tab->presentedMatchId().toStdString() + "\nsheet: "
                                   + (testsupport::openPopupItem(fixture, QStringLiteral("matchDetailSheet")) ? "open"
                                                                                                              : "closed");
                        }};
    presstwice::pressTwice(fixture, row, [&] { pump(); });
    // Return once more on the sheet's first focus, as a press of its own: the selected tab
    // stays selected and the sheet open.
    QQuickItem* focus = fixture.window()->activeFocusItem();
    EXPECT_TRUE(focus && focus->objectName() == QLatin1String("matchDetailTab:scoreboard"))
        << "the focus is on " << testsupport::describeItem(focus);
    fixture.pauseAsAUser(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    fixture.pressChord({XK_Return});
    pump();
    EXPECT_EQ(tab->presentedMatchId(), dashboardtest::fixtureMatchId);
    EXPECT_NE(testsupport::openPopupItem(fixture, QStringLiteral("matchDetailSheet")), nullptr);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// The match detail sheet, opened by a click in German, walked by keys alone: it opens with
// the focus on one of its controls, Tab goes round every control of the sheet (each in view
// with its focus mark painted) until the focus comes back, and Shift+Tab walks the same
// stops back.
TEST_F(MatchHistoryScene, EveryControlOfTheDetailSheetIsATabStopInViewAndMarked)
{
    fixture.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadTab());
    signInWithHistory();
    pump();
    ASSERT_TRUE(openFixtureMatch());
    testsupport::expectPopupRound(fixture, "matchDetailSheet");
    fixture.saveShot(QStringLiteral("keyboard-walk-MatchDetail-de.png"));
}

TEST_F(MatchHistoryScene, AReplacedListKeepsTheMatchAtTheTop)
{
    auto matches = daysOfMatches(12);
    ASSERT_TRUE(loadTab());
    sessionStore->token = "session-token";
    scriptBackendMatches(matches);
    signIn();
    pump();
    auto* list = fixture.findByObjectName("matchHistoryList");
    ASSERT_NE(list, nullptr);
    EXPECT_LE(list->height(), 640);
    // Scrolled by about three rows.
    list->setProperty("contentY", 320);
    ASSERT_TRUE(fixture.waitUntil([&] {
        return !tab->scrollAnchorMatchId().isEmpty() && tab->scrollAnchorMatchId() != QStringLiteral("EUW1_7000");
    }));
    fixture.settle();
    const QString anchor = tab->scrollAnchorMatchId();

    // A newer match arrives at the top: the list is rebuilt and shows the same match first.
    auto newer = matches.front();
    newer.metadata.matchId = "EUW1_8000";
    newer.info.gameEndTimestamp = *newer.info.gameEndTimestamp + 3600000;
    matches.insert(matches.begin(), newer);
    scriptBackendMatches(matches);
    hub->loadMatchHistory();
    pump();
    ASSERT_EQ(hub->matchHistory().size(), 13U);
    EXPECT_EQ(tab->scrollAnchorMatchId(), anchor);
    auto* row = fixture.findByObjectName("matchRow:" + anchor);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(QmlSceneFixture::sceneRect(row).top(), QmlSceneFixture::sceneRect(list).top(), 12);
}

TEST_F(MatchHistoryScene, TheSheetsBodyStates)
{
    signInWithHistory();
    ASSERT_TRUE(loadSheet());
    // Idle before any load: the progress indicator, not an empty body.
    EXPECT_TRUE(showsAll({"Match details", "Loading match details…"}));
    fixture.saveShot("match-detail-loading.png");

    // A failure: its text and the retry.
    sessionStore->token.reset();
    hub->loadMatchDetail(dashboardtest::fixtureMatchId);
    pump();
    EXPECT_TRUE(shows(en("dashboard.match_detail.needs_lumarok_login")));
    EXPECT_TRUE(shows("Refresh"));
    fixture.saveShot("match-detail-failed.png");

    // Retry shows the progress at once (the match is held back), then the match.
    sessionStore->token = "session-token";
    auto gate = std::make_shared<Gate>();
    const auto matches = dashboardtest::fixtureMatches();
    sdk.setScript(sdk.match, std::function<vedaziv::Match(const std::string&)>([gate, matches](const std::string&) {
        gate->wait();
        return matches.front();
    }));
    fixture.click(fixture.findByObjectName("matchDetailRetry"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchDetailLoading") != nullptr; }));
    EXPECT_EQ(hub->matchDetailState().kind, MatchDetailLoadState::loading);
    gate->open();
    runUntil([&] { return hub->matchDetailState().kind == MatchDetailLoadState::loaded; });
    pump();
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchScoreboard") != nullptr; }));
}

TEST_F(MatchHistoryScene, TheStatisticsTableFollowsAClickOnAPortrait)
{
    signInWithHistory();
    hub->loadMatchDetail(dashboardtest::fixtureMatchId);
    settle();
    ASSERT_TRUE(loadSheet());
    fixture.click(fixture.findByObjectName("matchDetailTab:stats"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchStatsTable") != nullptr; }));
    fixture.settle();
    auto* stats = fixture.findByObjectName("matchStatsTable")->property("viewModel").value<DashboardMatchStatsTableModel*>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->highlightedPuuid(), QStringLiteral("puuid-ada"));
    EXPECT_TRUE(showsAll({"Combat", "Damage", "K / D / A", "10 / 2 / 5", "\u25cf", "21000"}));
    fixture.saveShot("match-detail-stats.png");

    fixture.click(fixture.findByObjectName("statsHeader:puuid-200-2"));
    ASSERT_TRUE(fixture.waitUntil([&] { return stats->highlightedPuuid() == QStringLiteral("puuid-200-2"); }));
    fixture.settle();
    // One framed portrait: the clicked one.
    auto* header = fixture.findByObjectName("statsHeader:puuid-200-2");
    auto* frame = header->findChild<QQuickItem*>(QStringLiteral("statsHeaderHighlight"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(fixture.findByObjectName("statsHeader:puuid-ada")
                     ->findChild<QQuickItem*>(QStringLiteral("statsHeaderHighlight"))
                     ->isVisible());
}

// Wide figures (a 10 / 12 / 15 KDA, seven-digit damage) widen their column instead of
// running into the next cell; narrow columns keep 52 px, and the portraits stay over
// their columns.
TEST_F(MatchHistoryScene, TheStatisticsTableGivesEveryCellRoomForItsText)
{
    sessionStore->token = "session-token";
    int n = 0;
    scriptBackendMatches(changedMatches([&](vedaziv::Match& match) {
        for (auto& player : match.info.participants) {
            // Wide, narrower, and every third player's short.
            const int kind = n++ % 3;
            player.kills = kind == 0 ? 10 : kind == 1 ? 1 : 0;
            player.deaths = kind == 0 ? 12 : kind == 1 ? 5 : 1;
            player.assists = kind == 0 ? 15 : kind == 1 ? 18 : 2;
            if (kind == 2) {
                player.totalDamageDealt = 9000;
                player.physicalDamageDealt = 6000;
                player.magicDamageDealt = 2000;
                player.trueDamageDealt = 1000;
            }
            if (player.puuid == "puuid-ada")
                player.totalDamageDealt = 1234567;
        }
    }));
    signIn();
    hub->loadMatchDetail(dashboardtest::fixtureMatchId);
    settle();
    ASSERT_TRUE(loadSheet());
    fixture.click(fixture.findByObjectName("matchDetailTab:stats"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchStatsTable") != nullptr; }));
    fixture.settle();
    EXPECT_TRUE(showsAll({"10 / 12 / 15", "1 / 5 / 18", "1234567"}));

    // The cells by row, left to right; a text's drawn extent is centred in its cell.
    std::map<QQuickItem*, std::vector<QQuickItem*>> rows;
    std::vector<QRectF> headers;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("statsCell"))
            rows[item->parentItem()].push_back(item);
        if (item->objectName().startsWith(QLatin1String("statsHeader:")))
            headers.push_back(QmlSceneFixture::sceneRect(item));
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(fixture.rootItem());
    ASSERT_EQ(rows.size(), 15U);
    std::sort(headers.begin(), headers.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    ASSERT_EQ(headers.size(), 10U);
    for (auto& [row, cells] : rows) {
        std::sort(cells.begin(), cells.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        ASSERT_EQ(cells.size(), headers.size());
        double previousRight = -1e9;
        for (std::size_t column = 0; column < cells.size(); ++column) {
            QQuickItem* cell = cells[column];
            const QRectF rect = QmlSceneFixture::sceneRect(cell);
            const double textWidth = cell->property("contentWidth").toDouble();
            const double left = rect.center().x() - textWidth / 2;
            SCOPED_TRACE(cell->property("text").toString().toStdString());
            EXPECT_GE(left - previousRight, 8) << "column " << column;
            previousRight = left + textWidth;
            EXPECT_GE(rect.width(), 52);
            EXPECT_EQ(rect.left(), headers[column].left());
            EXPECT_EQ(rect.width(), headers[column].width());
        }
    }
    // A column of short figures keeps the least width.
    const auto narrowest = std::min_element(headers.begin(), headers.end(),
                                            [](const QRectF& a, const QRectF& b) { return a.width() < b.width(); });
    EXPECT_EQ(narrowest->width(), 52);
    fixture.saveShot("match-detail-stats-wide-figures.png");
}

TEST_F(MatchHistoryScene, TheComparisonFollowsTheChosenOpponent)
{
    signInWithHistory();
    hub->loadMatchDetail(dashboardtest::fixtureMatchId);
    settle();
    ASSERT_TRUE(loadSheet());
    fixture.click(fixture.findByObjectName("matchDetailTab:compare"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchCompare") != nullptr; }));
    fixture.settle();
    // The default: the first enemy (Bergkönig, 4 / 6 / 3), beside Ada (10 / 2 / 5).
    EXPECT_TRUE(showsAll({"Compare with", "VS", "Ada#EUW", "Bergkönig#EUW", "10 / 2 / 5", "4 / 6 / 3", "Overview", "Combat",
                          "Damage"}));
    EXPECT_EQ(fixture.findByObjectName("compareLimitedHint"), nullptr);
    fixture.saveShot("match-detail-compare.png");

    fixture.click(fixture.findByObjectName("compareOpponentPicker"));
    QQuickItem* choice = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] { return (choice = fixture.findByText("Spiegelbild#EUW")) != nullptr; }));
    fixture.settle();
    fixture.saveShot("match-detail-compare-picker.png");
    fixture.click(choice);
    ASSERT_TRUE(fixture.waitUntil([&] { return shows("3 / 4 / 6"); }));
    EXPECT_FALSE(shows("4 / 6 / 3"));

    // Another tab and back: the choice starts over at the default opponent.
    fixture.click(fixture.findByObjectName("matchDetailTab:scoreboard"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("matchCompare") == nullptr; }));
    fixture.click(fixture.findByObjectName("matchDetailTab:compare"));
    ASSERT_TRUE(fixture.waitUntil([&] { return shows("4 / 6 / 3"); }));
    EXPECT_FALSE(shows("3 / 4 / 6"));
}

TEST_F(MatchHistoryScene, TheComparisonWithoutALocalPlayerOrDetailedStatistics)
{
    // The League client's reduced figures: no damage, sprees or crowd control.
    sessionStore->token = "session-token";
    scriptBackendMatches(changedMatches([](vedaziv::Match& match) {
        for (auto& participant : match.info.participants) {
            participant.totalDamageDealtToChampions = 0;
            participant.largestKillingSpree = 0;
            participant.timeCCingOthers = 0;
        }
    }));
    signIn();
    hub->loadMatchDetail(dashboardtest::fixtureMatchId);
    settle();
    ASSERT_TRUE(loadSheet());
    fixture.click(fixture.findByObjectName("matchDetailTab:compare"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("compareLimitedHint") != nullptr; }));
    EXPECT_TRUE(showsAll({"Overview", "Combat"}));
    EXPECT_FALSE(shows("Damage"));
    fixture.saveShot("match-detail-compare-limited.png");

    // A match without the player: only the note.
    scriptBackendMatches(changedMatches([](vedaziv::Match& match) {
        for (auto& participant : match.info.participants) {
            if (participant.puuid == "puuid-ada")
                participant.puuid = "puuid-someone";
        }
    }));
    hub->loadMatchDetail(dashboardtest::fixtureMatchId);
    settle();
    fixture.click(fixture.findByObjectName("matchDetailTab:scoreboard"));
    fixture.click(fixture.findByObjectName("matchDetailTab:compare"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName("compareNoLocal") != nullptr; }));
    EXPECT_EQ(fixture.findByObjectName("compareOpponentPicker"), nullptr);
    EXPECT_EQ(fixture.findByObjectName("matchDetailResult"), nullptr); // no result in the header
}

// The wheel over a history of 20 matches: a notch moves the list a fixed distance, five
// quick notches five times as far, and the list stands still after the last.
TEST_F(MatchHistoryScene, TheWheelMovesTheListAFixedDistanceANotch)
{
    ASSERT_TRUE(loadTab());
    sessionStore->token = "session-token";
    scriptBackendMatches(daysOfMatches(20));
    signIn();
    pump();
    wheelnotches::turnTheWheel(fixture, {"the match history", [&] { return fixture.findByObjectName("matchHistoryList"); }});
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// Nothing moves under the pointer as the history refreshes (the dashboard's refresh, a tab
// shown again): the row the pointer rests on keeps its place while the refreshing line
// comes and goes, and the list does not scroll.
TEST_F(MatchHistoryScene, ARefreshMovesNoRowUnderThePointer)
{
    ASSERT_TRUE(loadTab());
    signInWithHistory();
    pump();
    QQuickItem* row = fixture.findByObjectName("matchRow:EUW1_7412598500");
    ASSERT_NE(row, nullptr);
    fixture.moveTo(row, QPointF(row->width() / 2, row->height() / 2));
    pointerstill::Watch watch(fixture, row);
    hub->loadMatchHistory();
    ASSERT_TRUE(tab->isRefreshing());
    fixture.settle();
    ASSERT_TRUE(watch.until([&] {
        settle();
        return !tab->isRefreshing();
    }));
    EXPECT_TRUE(watch.moves().isEmpty()) << watch.moves().join("\n").toStdString();
}
