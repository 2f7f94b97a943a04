// The dashboard's match history: the recent-champions table, the state view of an empty
// list, the rows' texts, and the tab over the hub (list against state, opening a match
// and dismissing its sheet).

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/dashboard/DashboardMatchDetailModels.h"
#include "app/dashboard/DashboardMatchHistoryModel.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

namespace lumarok {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the type's own
// namespace; in the unnamed one below it would not be found for values inside a vector. It makes a
// failed comparison print a name and a percentage instead of raw bytes.
void PrintTo(const DashboardRecentChampion& champion, std::ostream* out)
{
    *out << champion.name.toStdString() << " " << champion.percent;
}
} // namespace lumarok

namespace {

std::vector<MatchHistoryEntry> history(const std::vector<const char*>& champions)
{
    std::vector<MatchHistoryEntry> entries;
    for (const char* name : champions) {
        MatchHistoryEntry entry;
        // The size is read before the entry is added, so the ids run EUW1_0, EUW1_1 and so on and
        // stay distinct when a champion repeats.
        entry.matchId = QStringLiteral("EUW1_%1").arg(entries.size());
        entry.championName = QString::fromUtf8(name);
        entries.push_back(entry);
    }
    return entries;
}

// Copies the pointer, not the text, which is fine for the string literals passed here because they
// live as long as the program.
std::vector<const char*> repeated(const char* name, int count)
{
    return std::vector<const char*>(static_cast<std::size_t>(count), name);
}

// The first list is taken by value, so the second is appended to a copy and the caller's list
// stays as it was.
std::vector<const char*> joined(std::vector<const char*> a, const std::vector<const char*>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

QString en(const char* key)
{
    return AppStringCatalog::localized(QString::fromLatin1(key), QStringLiteral("en"));
}

} // namespace

TEST(DashboardRecentChampions, CountsPercentagesAndOrder)
{
    struct Case {
        const char* name;
        std::vector<const char*> champions;
        std::vector<DashboardRecentChampion> expected;
    };
    // A share is count × 100 ÷ matches, cut to a whole number, so three single games give 33 each
    // and add up to 99. The divisor counts the matches of champions that do not make the top
    // three: 3 of 8 is 37 and 2 of 8 is 25, with Zed's game included in the 8. The order is by
    // count, then by first appearance, so Zed comes first in the list of eight and still drops
    // out, while Jinx stays ahead of Lux.
    const std::vector<Case> cases{
        {"no matches", {}, {}},
        {"one match", {"Ahri"}, {{"Ahri", 100}}},
        {"three champions once each", {"Ahri", "Jinx", "Thresh"}, {{"Ahri", 33}, {"Jinx", 33}, {"Thresh", 33}}},
        {"three and two", {"Jinx", "Ahri", "Ahri", "Jinx", "Ahri"}, {{"Ahri", 60}, {"Jinx", 40}}},
        // Integer arithmetic: 29 × 100 / 50 is 58 (in doubles 0.58 × 100 truncates to 57).
        {"29 of 50", joined(repeated("Ahri", 29), repeated("Jinx", 21)), {{"Ahri", 58}, {"Jinx", 42}}},
        {"names differ by case", {"Ahri", "ahri"}, {{"Ahri", 50}, {"ahri", 50}}},
        {"only the top three", {"Zed", "Ahri", "Ahri", "Ahri", "Jinx", "Jinx", "Lux", "Lux"},
         {{"Ahri", 37}, {"Jinx", 25}, {"Lux", 25}}},
        {"ties by first appearance", {"Zed", "Lux", "Ahri", "Jinx"}, {{"Zed", 25}, {"Lux", 25}, {"Ahri", 25}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recentChampions(history(c.champions)), c.expected) << c.name;
}

// Each row fixes the whole view at once, so a text that turns up where none belongs fails just as
// a missing one does.
TEST(DashboardMatchHistoryStateView, TitleHintAndErrorLine)
{
    using S = MatchHistoryLoadState;
    const auto connected = RiotConnectionState::connected;
    const auto disconnected = RiotConnectionState::disconnected;
    const auto unavailable = RiotConnectionState::unavailable;
    const std::optional<QString> noKey;
    const std::optional<QString> noError;
    const std::optional<QString> fallback = QStringLiteral("dashboard.match_history.lcu_fallback_hint");
    const std::optional<QString> needsLumarok = QStringLiteral("dashboard.match_history.needs_lumarok_login");
    // The hub's last error is the key of its kind.
    const std::optional<QString> error = QStringLiteral("dashboard.client_error.not_running");
    const QString errorText = en("dashboard.client_error.not_running");
    const char* unavailableKey = "dashboard.load_error.unavailable";
    // The description is German and the view is asked for English, so a title taken from the
    // description instead of the key would be noticed.
    const S failed = S::failure(QStringLiteral("Der Riot-Dienst ist vorübergehend nicht verfügbar."),
                                QString::fromLatin1(unavailableKey));
    struct Case {
        const char* name;
        S state;
        bool hasProfile;
        // The hub's own hint. It takes precedence over the hint the view derives from a missing
        // profile or a backend that is not connected.
        std::optional<QString> hintKey;
        // The backend's connection, kept apart from the load state: a list can have loaded while
        // the backend is down, and the hint and error line depend on both.
        RiotConnectionState rest;
        // A catalog key, not a finished text; the view translates it, and compares it with the
        // failure's own key so the same sentence is not shown twice.
        std::optional<QString> lastError;
        // In the rows below its braces hold, in this order, whether the view is loading, the
        // title, the hint and the error line; an empty pair of braces means that the text is
        // absent.
        DashboardMatchHistoryStateView expected;
    };
    const QString loading = en("dashboard.match_history.loading");
    const QString empty = en("dashboard.match_history.empty");
    const QString apiHint = en("dashboard.match_history.api_hint");
    const QString unavailableTitle = en("dashboard.match_history.unavailable");
    // The last error appears when the backend is not connected or the load itself failed, and
    // never beside a loading title. That is why the same error is passed to rows that expect it
    // and to rows that must suppress it, such as a loaded list with a connected backend.
    const std::vector<Case> cases{
        {"idle with a profile is loading, not an empty card", S::of(S::idle), true, needsLumarok, disconnected, error,
         {true, loading, {}, {}}},
        {"idle without a profile never loads: unavailable, needs login", S::of(S::idle), false, noKey, connected,
         error, {false, unavailableTitle, en("dashboard.match_history.needs_login"), {}}},
        {"idle without a profile keeps the hub's hint and the last error", S::of(S::idle), false, fallback,
         disconnected, error, {false, unavailableTitle, en("dashboard.match_history.lcu_fallback_hint"), errorText}},
        {"loading", S::of(S::loading), true, noKey, connected, noError, {true, loading, {}, {}}},
        {"loading without a profile", S::of(S::loading), false, noKey, connected, noError, {true, loading, {}, {}}},
        {"loaded, connected: the title alone, no last error", S::of(S::loaded), true, noKey, connected, error,
         {false, empty, {}, {}}},
        {"the hint key wins over the backend hint", S::of(S::loaded), true, fallback, disconnected, noError,
         {false, empty, en("dashboard.match_history.lcu_fallback_hint"), {}}},
        {"backend not connected: its hint and the last error", S::of(S::loaded), true, noKey, unavailable, error,
         {false, empty, apiHint, errorText}},
        {"unavailable with its hint", S::of(S::unavailable), true, needsLumarok, connected, error,
         {false, unavailableTitle, en("dashboard.match_history.needs_lumarok_login"), {}}},
        {"failed: the text of its kind and the last error", failed, true, noKey, connected, error,
         {false, en(unavailableKey), {}, errorText}},
        {"failed: its own error stands once, as the title", failed, true, noKey, connected,
         QString::fromLatin1(unavailableKey),
         {false, en(unavailableKey), {}, {}}},
        {"failed, backend down", failed, true, noKey, disconnected, noError, {false, en(unavailableKey), apiHint, {}}},
        {"failed without a key", S::failure(QStringLiteral("Unbekannter Fehler"), {}), true, noKey, connected,
         noError, {false, en("dashboard.load_error.failed"), {}, {}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DashboardMatchHistoryStateView::make(c.state, c.hasProfile, c.hintKey, c.rest, c.lastError,
                                                       QStringLiteral("en")),
                  c.expected)
            << c.name;
    }
}

// Each screen keeps its own form of gold: the row drops ".0" of "%.1f", the comparison
// and the scoreboard's players show whole thousands ("%.0f").
TEST(DashboardGoldTexts, EachScreenByItsOwnExamples)
{
    struct Case {
        long long gold;
        const char* row;
        const char* comparison;
        const char* scoreboard;
    };
    // Below 1000 the number stands as it is. 1499 is 1.499 thousand, which gives 1.5k with one
    // decimal and 1k without; 1501 gives 1.5k and 2k. 10049 becomes 10.0 with one decimal, and the
    // row drops the trailing zero to show 10k.
    const std::vector<Case> cases{
        {850, "850", "850", "850"},       {950, "950", "950", "950"},       {999, "999", "999", "999"},
        {1000, "1k", "1k", "1k"},         {1499, "1.5k", "1k", "1k"},       {1501, "1.5k", "2k", "2k"},
        {10049, "10k", "10k", "10k"},     {12345, "12.3k", "12k", "12k"},   {20000, "20k", "20k", "20k"},
    };
    MatchParticipantDetail participant;
    // The gold statistic is read by position, so moving it within the overview statistics makes
    // this test compare another value.
    const auto& comparisonGold = MatchStatDefinition::overviewStats().at(1);
    for (const auto& c : cases) {
        participant.goldEarned = static_cast<int>(c.gold);
        EXPECT_EQ(matchHistoryGoldText(c.gold), QString::fromLatin1(c.row)) << c.gold;
        EXPECT_EQ(comparisonGold.value(participant), QString::fromLatin1(c.comparison)) << c.gold;
        EXPECT_EQ(scoreboardPlayerGoldText(c.gold), QString::fromLatin1(c.scoreboard)) << c.gold;
    }
}

TEST(DashboardMatchHistoryRow, TextsOfAWinAndALoss)
{
    MatchHistoryEntry entry;
    entry.matchId = QStringLiteral("EUW1_1");
    entry.win = true;
    entry.championName = QStringLiteral("Ahri");
    entry.champLevel = 16;
    entry.kills = 7;
    entry.deaths = 2;
    entry.assists = 11;
    entry.creepScore = 212;
    entry.goldEarned = 12345;
    // The row has six item cells and the trinket's as a seventh. An id of 0 is an empty cell that
    // keeps its place, so 3020 stays third and does not move up.
    entry.items = {3089, 0, 3020}; // fewer than six: the rest are empty
    entry.trinketId = 3340;
    entry.queueLocalizationKey = QStringLiteral("league.queue.ranked_solo");
    entry.mapLocalizationKey = QStringLiteral("league.map.summoners_rift");
    // 32 × 60 + 5 = 1925, and the seconds are padded to two digits.
    entry.durationSeconds = 1925;
    // At noon UTC the calendar day is the same from twelve hours behind to just under twelve hours
    // ahead, so the expected date holds in those zones whichever one it is formatted in.
    entry.gameEndDate = Instant::fromDateTime(QDateTime::fromMSecsSinceEpoch(1710417600000, QTimeZone::utc())); // 14.03.2024 12:00 UTC

    // German shapes the date as 14.03.2024, while the gold keeps its decimal point and reads
    // 12.3k, not 12,3k.
    const auto win = DashboardMatchHistoryRow::make(entry, nullptr, QStringLiteral("de"));
    EXPECT_EQ(win.resultKey, QStringLiteral("dashboard.match_history.win"));
    EXPECT_EQ(win.kda, QStringLiteral("7 / 2 / 11"));
    EXPECT_EQ(win.gold, QStringLiteral("12.3k"));
    EXPECT_EQ(win.duration, QStringLiteral("32:05"));
    EXPECT_EQ(win.dateAndDuration, QStringLiteral("32:05 \u2022 14.03.2024"));
    ASSERT_EQ(win.items.size(), 7U);
    std::vector<bool> filled;
    for (const auto& cell : win.items)
        filled.push_back(cell.isFilled);
    // A cell counts as filled by its item id and not by its icon, which is why three cells are
    // filled here although no icon has an address.
    EXPECT_EQ(filled, (std::vector<bool>{true, false, true, false, false, false, true}));
    // Without a catalog snapshot nothing has an address (the image's placeholder shows).
    EXPECT_TRUE(win.championIconURL.isEmpty());
    EXPECT_TRUE(win.items[0].iconURL.isEmpty());

    // Just the flag changes, so the result key depends on nothing else in the entry.
    entry.win = false;
    EXPECT_EQ(DashboardMatchHistoryRow::make(entry, nullptr, QStringLiteral("de")).resultKey,
              QStringLiteral("dashboard.match_history.loss"));
}

namespace {

class DashboardMatchHistoryTabTest : public dashboardtest::DashboardHubTest {
protected:
    DashboardMatchHistoryTabTest()
    {
        // The hub must exist before the tab is given its pointer. Nobody is signed in yet, so each
        // test chooses its own history.
        build();
        tab.setLocale(QStringLiteral("en"));
        tab.setHub(hub.get());
    }

    // Destroyed before the base's hub, as a member of the derived class, so it never holds a
    // pointer to a hub that is gone.
    DashboardMatchHistoryTabModel tab;
};

} // namespace

TEST_F(DashboardMatchHistoryTabTest, ANonEmptyListShowsWhateverTheStateAndTheCardOnlyWithMatches)
{
    EXPECT_FALSE(tab.showsList());
    EXPECT_TRUE(tab.recentChampionList().isEmpty());
    // Idle without a profile: nothing will load, so no spinner.
    EXPECT_FALSE(tab.stateShowsLoading());
    EXPECT_EQ(tab.stateHint(), en("dashboard.match_history.needs_login"));

    signInWithHistory();
    // The first row is read below, so the test has to stop here if the list or its rows are
    // missing.
    ASSERT_TRUE(tab.showsList());
    ASSERT_EQ(tab.rowList().size(), 3U);
    EXPECT_EQ(tab.rowList()[0].matchId, dashboardtest::fixtureMatchId);
    // Two of the three fixture matches are on Ahri and one on Lee Sin: 200 ÷ 3 is cut to 66 and
    // 100 ÷ 3 to 33.
    EXPECT_EQ(tab.recentChampionPairs(),
              (std::vector<DashboardRecentChampion>{{QStringLiteral("Ahri"), 66}, {QStringLiteral("LeeSin"), 33}}));
    EXPECT_EQ(tab.recentChampionList().at(0).toMap().value("playRateText"), QStringLiteral("66% of games"));

    // A refresh that fails keeps the list (and the card) on screen.
    sdk.set<std::vector<vedaziv::Match>>(sdk.recentMatches, []() -> std::vector<vedaziv::Match> {
        throw vedaziv::RiotError::serviceUnavailable();
    });
    hub->loadMatchHistory();
    settle();
    EXPECT_TRUE(tab.showsList());
    EXPECT_EQ(tab.recentChampionList().size(), 2);
}

// A match whose champion has no name keeps "Unknown" in the history; the card of recent
// champions says so in the tab's language.
TEST_F(DashboardMatchHistoryTabTest, AnUnknownChampionReadsInTheTabsLanguageBothWays)
{
    // Works on a copy of the fixture and clears the name of each participant, so the outcome does
    // not depend on which of them is the signed-in player.
    auto matches = dashboardtest::fixtureMatches();
    for (auto& match : matches)
        for (auto& participant : match.info.participants)
            participant.championName.reset();
    // The token and the matches have to be in place before signIn(), because the probe it runs
    // also starts the history load.
    sessionStore->token = "session-token";
    scriptBackendMatches(matches);
    signIn();
    ASSERT_EQ(hub->matchHistory().size(), 3U);
    // The three nameless matches count as one champion, 3 of 3. The pairs keep the stored name
    // whatever the language; the translation happens in the list made for the view.
    EXPECT_EQ(tab.recentChampionPairs(), (std::vector<DashboardRecentChampion>{{QStringLiteral("Unknown"), 100}}));
    // German comes a second time after English: a translation written back over the stored name
    // would no longer be recognised as unknown, and the third round would show it.
    for (const auto& [locale, name] : {std::pair{"de", "Unbekannt"}, std::pair{"en", "Unknown"}, std::pair{"de", "Unbekannt"}}) {
        tab.setLocale(QString::fromLatin1(locale));
        ASSERT_EQ(tab.recentChampionList().size(), 1) << locale;
        EXPECT_EQ(tab.recentChampionList().at(0).toMap().value("name"), QString::fromLatin1(name)) << locale;
    }
}

TEST_F(DashboardMatchHistoryTabTest, OpeningPresentsTheMatchBeforeItsLoadStartsAndDismissalLeavesTheHubIdle)
{
    signInWithHistory();
    // Records which match the tab presented at the moment the hub began loading. Had the load
    // started first, this would hold nullopt.
    std::optional<QString> presentedWhenLoading;
    QObject::connect(hub.get(), &RiotGameDataCoordinator::matchDetailStateChanged, &tab, [&] {
        // The signal also reports other states, such as the return to idle, which must not
        // overwrite what was recorded at the start.
        if (hub->matchDetailState().kind == MatchDetailLoadState::loading)
            presentedWhenLoading = tab.presentedMatchId();
    });
    tab.openMatch(dashboardtest::fixtureMatchId);
    // No settle() comes before this: presenting the match and starting its load both happen within
    // openMatch().
    EXPECT_EQ(presentedWhenLoading, dashboardtest::fixtureMatchId);
    EXPECT_TRUE(hub->hasMatchDetailTask());

    // Dismissed while the load runs: nothing of it stays, and its answer writes nothing.
    tab.dismissMatchDetail();
    settle();
    EXPECT_EQ(tab.presentedMatch(), std::nullopt);
    EXPECT_EQ(hub->matchDetailState(), MatchDetailLoadState::of(MatchDetailLoadState::idle));
    EXPECT_EQ(hub->matchDetail(), std::nullopt);
    EXPECT_EQ(hub->matchDetailMatchId(), std::nullopt);
    EXPECT_FALSE(hub->hasMatchDetailTask());

    // A finished load is reset the same way.
    tab.openMatch(dashboardtest::fixtureMatchId);
    settle();
    // Makes sure the load has really finished; otherwise the dismissal would test the cancelled
    // case a second time.
    ASSERT_TRUE(hub->matchDetail());
    tab.dismissMatchDetail();
    EXPECT_EQ(hub->matchDetailState(), MatchDetailLoadState::of(MatchDetailLoadState::idle));
    EXPECT_EQ(hub->matchDetail(), std::nullopt);
    EXPECT_EQ(hub->matchDetailMatchId(), std::nullopt);
    EXPECT_FALSE(hub->hasMatchDetailTask());
}
