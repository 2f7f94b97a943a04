// The match detail sheet and its tabs: the body and failure texts by the hub's detail
// state, retry and close over the hub, the comparison's opponent rules and bars, the
// statistics table's columns and highlight, the scoreboard's local row and team gold.

#include <QLocale>
#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/dashboard/DashboardMatchDetailModels.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

namespace {

// The puuid doubles as the display name, and the fields not set here keep their defaults, so a
// test sets just the statistics it checks. The sort index counts within the team.
MatchParticipantDetail player(const char* puuid, int teamId, int sortIndex)
{
    MatchParticipantDetail participant;
    participant.puuid = QString::fromLatin1(puuid);
    participant.teamId = teamId;
    participant.sortIndex = sortIndex;
    participant.displayName = participant.puuid;
    return participant;
}

// Allies a1..a5 (team 100) then enemies e1..e5 (team 200), the local player at a3.
MatchDetail fullLobby()
{
    MatchDetail detail;
    detail.localPlayerPuuid = QStringLiteral("a3");
    // The sort index starts at 0 in each team, while the position in the list runs on: a3 sits at
    // 2, e1 at 5 and e3 at 7. Tests below pick participants by these positions, so the order of
    // the two loops matters. The temporary Latin-1 bytes live until the call ends, and by then
    // player() has copied them into a QString.
    for (int i = 1; i <= 5; ++i)
        detail.participants.push_back(player(QStringLiteral("a%1").arg(i).toLatin1().constData(), 100, i - 1));
    for (int i = 1; i <= 5; ++i)
        detail.participants.push_back(player(QStringLiteral("e%1").arg(i).toLatin1().constData(), 200, i - 1));
    return detail;
}

// Lists id() and not the puuid, because the two differ for rows with placeholder puuids; the order
// of the participants is kept, so a comparison also checks sorting.
QStringList keysOf(const std::vector<MatchParticipantDetail>& participants)
{
    QStringList keys;
    for (const auto& participant : participants)
        keys.append(participant.id());
    return keys;
}

// Expected texts come from the catalog, so the tests pin which key is chosen and survive a change
// of wording.
QString en(const char* key)
{
    return AppStringCatalog::localized(QString::fromLatin1(key), QStringLiteral("en"));
}

} // namespace

// Idle reads as loading, and a loaded state without a detail reads as empty, so the sheet can tell
// a load that has not begun from one that brought nothing.
TEST(DashboardMatchDetailBody, ByStateWithTheFailureTextOfEachReason)
{
    using L = MatchDetailLoadState;
    using R = MatchDetailErrorReason;
    struct Case {
        L state;
        // Decides between loaded and empty once the state is loaded; the idle, loading and failed
        // rows pass false.
        bool hasDetail;
        DashboardMatchDetailBody::Kind kind;
        QString failureText;
    };
    const std::vector<Case> cases{
        {L::of(L::idle), false, DashboardMatchDetailBody::loading, {}},
        {L::of(L::loading), false, DashboardMatchDetailBody::loading, {}},
        {L::of(L::loaded), true, DashboardMatchDetailBody::loaded, {}},
        {L::of(L::loaded), false, DashboardMatchDetailBody::empty, {}},
        // A remote failure shows the text of its kind; its description is for the log.
        {L::failure(R::remoteFailure(QStringLiteral("LCU-Anfrage fehlgeschlagen (HTTP 502)."),
                                     QStringLiteral("dashboard.load_error.server_failed"))),
         false, DashboardMatchDetailBody::failed, en("dashboard.load_error.server_failed")},
        {L::failure(R::of(R::needsLogin)), false, DashboardMatchDetailBody::failed,
         en("dashboard.match_history.needs_login")},
        {L::failure(R::of(R::needsLumarokAuth)), false, DashboardMatchDetailBody::failed,
         en("dashboard.match_detail.needs_lumarok_login")},
        {L::failure(R::of(R::needsPlatform)), false, DashboardMatchDetailBody::failed,
         en("dashboard.match_history.needs_platform")},
        {L::failure(R::of(R::notFound)), false, DashboardMatchDetailBody::failed, en("dashboard.match_detail.not_found")},
    };
    for (const auto& c : cases) {
        // The language is fixed to English while the remote failure carries a German description,
        // so a body that passed the description through would fail here.
        const auto body = DashboardMatchDetailBody::make(c.state, c.hasDetail, QStringLiteral("en"));
        // The cases have no name, so the failure text identifies the row in the output; it is
        // empty for the rows that do not fail.
        EXPECT_EQ(body.kind, c.kind) << c.failureText.toStdString();
        EXPECT_EQ(body.failureText, c.failureText);
    }
    // If the catalog handed back the key for a text it lacks, both sides of the comparisons above
    // could still agree. This shows that one of the keys really has a text.
    EXPECT_NE(en("dashboard.match_detail.not_found"), QStringLiteral("dashboard.match_detail.not_found"));
}

TEST(DashboardMatchDetailTabs, RawValuesAndTitleKeys)
{
    EXPECT_EQ(matchDetailTabFromRawValue(QStringLiteral("stats")), MatchDetailTab::stats);
    // The raw values are case-sensitive, and an unmatched one gives nullopt instead of a default
    // tab.
    EXPECT_EQ(matchDetailTabFromRawValue(QStringLiteral("Stats")), std::nullopt);
    EXPECT_EQ(titleKey(MatchDetailTab::compare), QStringLiteral("dashboard.match_detail.tab.compare"));
    DashboardMatchDetailModel sheet;
    EXPECT_EQ(sheet.tabs(), (QStringList{"scoreboard", "stats", "compare"}));
    EXPECT_EQ(sheet.selectedTab(), MatchDetailTab::scoreboard);
    // An unknown raw value is ignored, so the scoreboard stays selected and the sheet is never
    // without a tab here.
    sheet.selectTab(QStringLiteral("unknown"));
    EXPECT_EQ(sheet.selectedTab(), MatchDetailTab::scoreboard);
}

TEST(DashboardMatchComparison, DefaultOpponent)
{
    // The candidates are the lobby without the local player, in the order given: 5 + 5 − 1 = 9.
    // The default is the first one of the other team, so e1 wins over a1 although a1 comes
    // earlier.
    const auto lobby = fullLobby();
    EXPECT_EQ(DashboardMatchComparison::defaultOpponent(lobby)->id(), QStringLiteral("e1"));
    EXPECT_EQ(keysOf(DashboardMatchComparison::opponentCandidates(lobby)),
              (QStringList{"a1", "a2", "a4", "a5", "e1", "e2", "e3", "e4", "e5"}));

    MatchDetail teammates = lobby;
    // Cutting the list to five leaves a1 to a5, so there is no enemy and the default falls back to
    // the first teammate.
    teammates.participants.resize(5);
    EXPECT_EQ(DashboardMatchComparison::defaultOpponent(teammates)->id(), QStringLiteral("a1"));

    MatchDetail alone = lobby;
    // Position 2 is a3, the local player, who is no candidate. With nobody left the default is
    // nullopt, and the resolved key is an empty string, not an optional.
    alone.participants = {lobby.participants[2]};
    EXPECT_EQ(DashboardMatchComparison::defaultOpponent(alone), std::nullopt);
    EXPECT_EQ(DashboardMatchComparison::resolvedOpponentKey(alone, std::nullopt), QString());

    MatchDetail nobody = lobby;
    // No participant has this puuid, so nobody is left out and all ten are candidates. There is no
    // own team to oppose either, and the default is simply the first in the list.
    nobody.localPlayerPuuid = QStringLiteral("spectator");
    EXPECT_EQ(DashboardMatchComparison::opponentCandidates(nobody).size(), 10U);
    EXPECT_EQ(DashboardMatchComparison::defaultOpponent(nobody)->id(), QStringLiteral("a1"));
}

TEST(DashboardMatchComparison, PlaceholderKeysAndAStaleChoice)
{
    // League client rows: placeholder puuids, told apart by team and sort index.
    MatchDetail client;
    client.localPlayerPuuid = QStringLiteral("me");
    // The key of a placeholder row is built as slot, team and sort index, so lcu-2 in team 100
    // with index 2 becomes slot-100-2. The local player keeps a real puuid and is left out of the
    // candidates.
    client.participants = {player("me", 100, 0), player("lcu-1", 100, 1), player("lcu-2", 100, 2)};
    EXPECT_EQ(keysOf(DashboardMatchComparison::opponentCandidates(client)), (QStringList{"slot-100-1", "slot-100-2"}));
    const std::optional<QString> second = QStringLiteral("slot-100-2");
    EXPECT_EQ(DashboardMatchComparison::resolvedOpponentKey(client, second), *second);
    // The slot key leads back to the participant, whose own puuid is still the placeholder.
    EXPECT_EQ(DashboardMatchComparison::selectedOpponent(client, second)->puuid, QStringLiteral("lcu-2"));

    // A key of another match falls back to the default.
    const auto lobby = fullLobby();
    // In the full lobby the keys are the puuids, so slot-100-2 matches nobody. The resolved key
    // and the selected opponent must fall back alike, or the picker and the bars would show
    // different players.
    EXPECT_EQ(DashboardMatchComparison::resolvedOpponentKey(lobby, second), QStringLiteral("e1"));
    EXPECT_EQ(DashboardMatchComparison::selectedOpponent(lobby, second)->puuid, QStringLiteral("e1"));
    // Nor can the local player be chosen.
    EXPECT_EQ(DashboardMatchComparison::resolvedOpponentKey(lobby, QStringLiteral("a3")), QStringLiteral("e1"));
}

TEST(DashboardMatchComparison, BarWidths)
{
    struct Case {
        long long local;
        long long opponent;
        double width;
        // The pairs are compared exactly as doubles, so the rows use numbers whose results are
        // whole.
        std::pair<double, double> expected;
    };
    // Each half is (width − 4) ÷ 2, and the larger value fills it, with a scale of at least 1 to
    // avoid dividing by zero. For 15 against 9 at width 104 the half is 50, and 9 ÷ 15 × 50 gives
    // 30. At width 2 the half would be −1, so it is held at 0.
    const std::vector<Case> cases{
        {0, 0, 104, {0, 0}},     // the scale is 1: two empty bars
        {15, 9, 104, {50, 30}},  // the larger value fills its half of (104 − 4) ÷ 2
        {0, 1, 104, {0, 50}},    // first blood for the opponent only
        {7, 7, 24, {10, 10}},    // equal values, equal bars
        {3, 0, 2, {0, 0}},       // no room
    };
    for (const auto& c : cases)
        EXPECT_EQ(DashboardMatchComparison::barWidths(c.local, c.opponent, c.width), c.expected) << c.local << c.opponent;
}

TEST(DashboardMatchComparison, DamageOnlyWithDetailedStatistics)
{
    auto lobby = fullLobby();
    // Reduces the sections to their title keys, since this part checks which sections exist and in
    // which order, not their rows.
    auto titles = [](const MatchDetail& detail) {
        QStringList keys;
        for (const auto& [key, table] : DashboardMatchComparison::sections(detail))
            keys.append(key);
        return keys;
    };
    EXPECT_EQ(titles(lobby),
              (QStringList{"dashboard.match_detail.section.overview", "dashboard.match_detail.section.combat"}));
    // Position 7 is e3, neither the local player nor the default opponent: one participant with
    // damage is enough to add the section for the whole match.
    lobby.participants[7].totalDamageToChampions = 1;
    EXPECT_EQ(titles(lobby).size(), 3);
    EXPECT_EQ(titles(lobby).last(), QStringLiteral("dashboard.match_detail.section.damage"));

    // The metric rows read 10 / 2 / 5 against 3 / 4 / 6, with bar values 15 and 9; first
    // blood is the table's circle.
    MatchParticipantDetail local = lobby.participants[2];
    local.kills = 10;
    local.deaths = 2;
    local.assists = 5;
    MatchParticipantDetail opponent = lobby.participants[5];
    opponent.kills = 3;
    opponent.deaths = 4;
    opponent.assists = 6;
    opponent.hadFirstBlood = true;
    // The statistics are read by position, so their order is part of what is checked: the kills,
    // deaths and assists come first, first blood is at index 4.
    const auto& combat = MatchStatDefinition::combatStats();
    EXPECT_EQ(combat[0].value(local), QStringLiteral("10 / 2 / 5"));
    EXPECT_EQ(combat[0].value(opponent), QStringLiteral("3 / 4 / 6"));
    // The bar counts kills plus assists and leaves the deaths out: 10 + 5 = 15 here, and 3 + 6 = 9
    // for the opponent.
    EXPECT_EQ(combat[0].numericValue(local), 15);
    EXPECT_EQ(combat[0].numericValue(opponent), 9);
    // Without first blood the cell is an empty string, not a zero or a dash.
    EXPECT_EQ(combat[4].value(local), QString());
    EXPECT_EQ(combat[4].value(opponent), QStringLiteral("\u25cf"));
}

TEST(DashboardMatchStatsTable, ColumnOrderAndTheLocalHighlight)
{
    MatchDetail detail;
    detail.localPlayerPuuid = QStringLiteral("me");
    // Given out of order on purpose: the columns sort by team first and by sort index within the
    // team, so b1 comes before r0 although its index is higher.
    detail.participants = {player("r2", 200, 2), player("r0", 200, 0), player("b1", 100, 1), player("b0", 100, 0),
                           player("r1", 200, 1)};
    EXPECT_EQ(keysOf(statsTableColumns(detail)), (QStringList{"b0", "b1", "r0", "r1", "r2"}));

    // The highlight is a puuid, not a column, so this looks up the columns it marks. Returning a
    // list also shows when a puuid marks none or more than one.
    const auto highlightedColumns = [](const MatchDetail& match) {
        const QString puuid = statsTableInitialHighlight(match);
        QStringList columns;
        for (const auto& participant : statsTableColumns(match)) {
            if (participant.puuid == puuid)
                columns.append(participant.id());
        }
        return columns;
    };
    // No participant is the local player: no column.
    EXPECT_EQ(highlightedColumns(detail), QStringList());
    // Found by its sort index although the puuid differs.
    detail.localParticipantSortIndex = 1;
    EXPECT_EQ(highlightedColumns(detail), QStringList{"b1"});
    // By puuid first.
    detail.participants.push_back(player("me", 200, 3));
    EXPECT_EQ(highlightedColumns(detail), QStringList{"me"});
}

TEST(DashboardMatchScoreboard, TheLocalRowByPuuidOnlyAndTheTeamGoldInTheGivenLocale)
{
    MatchDetail detail;
    detail.localPlayerPuuid = QStringLiteral("me");
    detail.localParticipantSortIndex = 1;
    // This participant has the sort index named by the match, which would be enough for the
    // highlight of the statistics table but is not for the scoreboard's row.
    const auto other = player("other", 100, 1);
    const auto me = player("me", 100, 2);
    EXPECT_FALSE(isScoreboardLocalRow(other, detail)); // the sort index plays no part
    EXPECT_TRUE(isScoreboardLocalRow(me, detail));

    // The locale is an argument, so the grouping sign follows the app's language and the expected
    // texts do not depend on the machine running the test.
    EXPECT_EQ(scoreboardTeamGoldText(1234567, QLocale(QStringLiteral("en"))), QStringLiteral("1,234,567"));
    EXPECT_EQ(scoreboardTeamGoldText(1234567, QLocale(QStringLiteral("de"))), QStringLiteral("1.234.567"));
    EXPECT_EQ(scoreboardTeamGoldText(52310, QLocale(QStringLiteral("en"))), QStringLiteral("52,310"));
}

namespace {

class DashboardMatchDetailSheetTest : public dashboardtest::DashboardHubTest {
protected:
    DashboardMatchDetailSheetTest()
    {
        // The hub has to be built first, because the sheet is given its bare pointer below.
        build();
        sheet.setLocale(QStringLiteral("en"));
        sheet.setHub(hub.get());
        sheet.setMatchId(dashboardtest::fixtureMatchId);
    }

    // As a member of the derived class it is destroyed before the base's hub, so the sheet's
    // pointer does not outlive what it points to.
    DashboardMatchDetailModel sheet;
};

} // namespace

TEST_F(DashboardMatchDetailSheetTest, RetryShowsLoadingAtOnceAndCloseLeavesTheHubIdle)
{
    signInWithHistory();
    // The token is removed after the history has loaded, so the sign-in stays intact and it is the
    // detail load that fails for want of a session.
    sessionStore->token.reset();
    hub->loadMatchDetail(dashboardtest::fixtureMatchId);
    settle();
    ASSERT_EQ(sheet.body().kind, DashboardMatchDetailBody::failed);
    EXPECT_EQ(sheet.failureText(), en("dashboard.match_detail.needs_lumarok_login"));

    // Has to be back before the retry, which would otherwise fail for the same reason.
    sessionStore->token = "session-token";
    sheet.retry();
    // Checked before settle() runs the load: the state must change within the retry call itself,
    // so that the old failure text does not linger.
    EXPECT_EQ(sheet.bodyState(), QStringLiteral("loading"));
    settle();
    ASSERT_EQ(sheet.bodyState(), QStringLiteral("loaded"));
    EXPECT_TRUE(sheet.hasResult());
    EXPECT_TRUE(sheet.win());
    EXPECT_EQ(sheet.duration(), QStringLiteral("30:43"));

    int dismissals = 0;
    QObject::connect(&sheet, &DashboardMatchDetailModel::dismissRequested, [&] { ++dismissals; });
    // One call does both halves of closing: it asks the view to dismiss, once, and resets the
    // hub's state, detail, match id and task.
    sheet.close();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(hub->matchDetailState(), MatchDetailLoadState::of(MatchDetailLoadState::idle));
    EXPECT_EQ(hub->matchDetail(), std::nullopt);
    EXPECT_EQ(hub->matchDetailMatchId(), std::nullopt);
    EXPECT_FALSE(hub->hasMatchDetailTask());
    // The hub is idle again, and the body shows idle as loading; the sheet falls back to neither
    // the old result nor an empty text.
    EXPECT_EQ(sheet.bodyState(), QStringLiteral("loading"));
}
