// The dashboard's derived content: the hero's background splash, the overview's sections
// over hub states with their texts in both languages, the hero's texts and the status
// rows.

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "app/dashboard/DashboardOverviewViewModel.h"
#include "app/dashboard/DashboardProfileHeroModel.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

namespace {

// Taken from the URL builder, so the tables below need to spell out only the path after it.
QString base()
{
    return QString::fromStdString(vedaziv::RiotDataDragonURLBuilder::baseURLString());
}

// The version is fixed because it becomes part of the profile icon's path. The champion splash
// path carries no version and uses only the key map.
vedaziv::RiotDataDragonSnapshot snapshotWithKeys(std::map<std::int64_t, std::string> keys)
{
    vedaziv::RiotDataDragonSnapshot snapshot;
    snapshot.version = "14.10.1";
    snapshot.championIndex.keysByID = std::move(keys);
    return snapshot;
}

// The baseline for the hero tests: name, tag and level are set, while rank, record, platform and
// icon stay at their defaults, so a row has to add just what it is about.
SummonerProfile profile()
{
    SummonerProfile value;
    value.gameName = QStringLiteral("Nachtfalke");
    value.tagLine = QStringLiteral("EUW");
    value.summonerLevel = 312;
    return value;
}

// Fills only the fields that the last match texts are made from. A missing champion is passed as
// nullopt and has to stay missing in the result.
MatchGameSummary summary(std::optional<QString> champion, int kills, int deaths, int assists, double csPerMinute,
                         int gold)
{
    MatchGameSummary value;
    value.championName = std::move(champion);
    value.kills = kills;
    value.deaths = deaths;
    value.assists = assists;
    value.csPerMinute = csPerMinute;
    value.totalGoldEarned = gold;
    return value;
}

} // namespace

TEST(DashboardProfileHero, BackgroundSplashURL)
{
    // A skin id holds the champion id times 1000 plus the skin number, so 1003 is skin 3 of
    // champion 1. The file name uses the champion's key if the snapshot has one and falls back to
    // the number, which gives Annie_3.jpg or 1_3.jpg.
    struct Row {
        const char* name;
        std::optional<int> skinId;
        std::optional<vedaziv::RiotDataDragonSnapshot> snapshot;
        QString expected; // after the base address; empty: none
    };
    // Ids below 1000 have no champion part and give no address. The zero and negative rows offer
    // keys for 0 and -1 on purpose: a plain division of -1000 by 1000 would find the key for -1,
    // so the id must be rejected before the lookup.
    const std::vector<Row> rows = {
        {"absent", std::nullopt, snapshotWithKeys({{1, "Annie"}}), {}},
        {"zero", 0, snapshotWithKeys({{0, "Zero"}}), {}},
        {"negative", -1000, snapshotWithKeys({{-1, "Minus"}}), {}},
        {"999 without a snapshot", 999, std::nullopt, {}},
        {"1003 keyed", 1003, snapshotWithKeys({{1, "Annie"}}), "/cdn/img/champion/splash/Annie_3.jpg"},
        {"1003 with an empty index", 1003, snapshotWithKeys({}), "/cdn/img/champion/splash/1_3.jpg"},
        {"1003 without a key for 1", 1003, snapshotWithKeys({{2, "Olaf"}}), "/cdn/img/champion/splash/1_3.jpg"},
        {"1003 without a snapshot", 1003, std::nullopt, "/cdn/img/champion/splash/1_3.jpg"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QUrl url = DashboardProfileHeroModel::backgroundSplashURL(row.skinId, row.snapshot);
        // A row without a path expects a default QUrl and not the bare base address.
        EXPECT_EQ(url, row.expected.isEmpty() ? QUrl() : QUrl(base() + row.expected));
    }
}

TEST(DashboardProfileHero, TextsAndIcon)
{
    struct Row {
        const char* name;
        // Applied to a fresh baseline profile, so no row sees the changes of another.
        std::function<void(SummonerProfile&)> change;
        // Reaches only the icon check. The hero itself gets no catalog in any row.
        bool withSnapshot;
        QString locale;
        QString platform, rank, record;
        QString icon; // after the base address; empty: none
    };
    // A tier that says unranked or none in either case gives no rank text. A record needs both
    // wins and losses, so 12 wins alone show nothing, and an icon needs both an id and a snapshot.
    const std::vector<Row> rows = {
        {"plain", [](SummonerProfile&) {}, false, "en", "", "", "", ""},
        {"unranked in capitals", [](SummonerProfile& p) { p.soloRankTier = QStringLiteral("UNRANKED"); }, false, "en",
         "", "", "", ""},
        {"none in lower case", [](SummonerProfile& p) { p.soloRankTier = QStringLiteral("none"); }, false, "en", "",
         "", "", ""},
        {"empty tier", [](SummonerProfile& p) { p.soloRankTier = QString(); }, false, "en", "", "", "", ""},
        {"ranked with record and platform",
         [](SummonerProfile& p) {
             // The tier arrives in capitals and is shown with only its first letter large,
             // followed by the division as it is: GOLD and II become Gold II.
             p.soloRankTier = QStringLiteral("GOLD");
             p.soloRankDivision = QStringLiteral("II");
             // The letters after the numbers depend on the locale: 12 and 8 read 12W 8L in English
             // and 12S 8N in German.
             p.soloWins = 12;
             p.soloLosses = 8;
             // Shown in capitals, as EUW1.
             p.platformId = QStringLiteral("euw1");
             p.profileIconId = 4568;
         },
         true, "en", "EUW1", "Gold II", "12W 8L", "/cdn/14.10.1/img/profileicon/4568.png"},
        {"German record", [](SummonerProfile& p) { p.soloWins = 12, p.soloLosses = 8; }, false, "de", "", "",
         "12S 8N", ""},
        {"wins without losses", [](SummonerProfile& p) { p.soloWins = 12; }, true, "en", "", "", "", ""},
        {"icon absent with a snapshot", [](SummonerProfile&) {}, true, "en", "", "", "", ""},
        {"icon without a snapshot", [](SummonerProfile& p) { p.profileIconId = 4568; }, false, "en", "", "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SummonerProfile value = profile();
        row.change(value);
        DashboardProfileHeroModel hero;
        // The empty key map is enough, because the icon path takes only the version from the
        // snapshot and the number from the profile.
        const auto snapshot = row.withSnapshot ? std::optional(snapshotWithKeys({})) : std::nullopt;
        // The hero takes the snapshot through the catalog; the icon's rule is checked here
        // directly, the hero's wiring in the overview tests.
        hero.update(value, nullptr, false, row.locale);
        EXPECT_TRUE(hero.hasProfile());
        EXPECT_EQ(hero.gameName(), "Nachtfalke");
        // The number sign is added by the hero; the profile stores the tag without it.
        EXPECT_EQ(hero.tagLineText(), "#EUW");
        EXPECT_EQ(hero.levelText(), "312");
        EXPECT_EQ(hero.platformText(), row.platform);
        EXPECT_EQ(hero.rankText(), row.rank);
        // The ranked flag and the rank text must agree, so a view can rely on either one.
        EXPECT_EQ(hero.isRanked(), !row.rank.isEmpty());
        EXPECT_EQ(hero.recordText(), row.record);
        EXPECT_EQ(DashboardProfileHeroModel::profileIconURL(value.profileIconId, snapshot),
                  row.icon.isEmpty() ? QUrl() : QUrl(base() + row.icon));
    }

    // The live flag and no profile.
    DashboardProfileHeroModel hero;
    hero.update(profile(), nullptr, true, "en");
    EXPECT_TRUE(hero.isLive());
    // Updates the model that has just shown a live profile, so this also checks that an update
    // without a profile replaces the earlier values instead of keeping them.
    hero.update(std::nullopt, nullptr, false, "en");
    EXPECT_FALSE(hero.hasProfile());
    EXPECT_FALSE(hero.isLive());
}

TEST(DashboardOverviewContent, SectionsAndTextsOverHubStates)
{
    using C = RiotConnectionState;
    // The expected texts of one mastery tile; the champion id is compared with the hub state
    // directly.
    struct Tile {
        QString level, points;
    };
    struct Row {
        const char* name;
        DashboardHubState state;
        QString locale;
        bool hero;
        // In the order League client, live client, REST, the same order as the title keys checked
        // below.
        std::array<bool, 3> pills;
        std::vector<Tile> tiles;
        // Empty when the section is to be left out; the texts are compared as a whole.
        std::optional<DashboardLastMatchTexts> lastMatch;
    };
    // This helper and the three after it each fill one part of an otherwise default state, so a
    // row shows the effect of that part alone.
    const auto withProfile = [](DashboardHubState state) {
        state.profile = profile();
        return state;
    };
    // Three arguments of the same type, so their order matters: client, live client, REST. Only
    // connected lights a pill; disconnected and unavailable both leave it dark.
    const auto states = [](C lcu, C live, C rest) {
        DashboardHubState state;
        state.lcuState = lcu;
        state.liveClientState = live;
        state.restState = rest;
        return state;
    };
    // Takes the list in the hub's order, which the content has to keep.
    const auto masteries = [](std::vector<ChampionMasterySnapshot> list) {
        DashboardHubState state;
        state.topMasteries = std::move(list);
        return state;
    };
    const auto lastMatch = [](MatchGameSummary value) {
        DashboardHubState state;
        state.lastMatch = std::move(value);
        return state;
    };
    // Shortening starts at exactly 1000: 999 stays 999, 1000 becomes 1.0k and 25600 becomes 25.6k.
    // Mastery points get their unit only in the shortened form, and German writes them with a
    // comma, as in 1,0k Punkte. The last match texts keep the decimal point in German too, and
    // 6.66 creeps per minute are rounded to 6.7.
    const std::vector<Row> rows = {
        {"signed out, nothing known", {}, "en", false, {false, false, false}, {}, std::nullopt},
        {"signed in", withProfile({}), "en", true, {false, false, false}, {}, std::nullopt},
        {"all connected", states(C::connected, C::connected, C::connected), "en", false, {true, true, true}, {},
         std::nullopt},
        {"client connected, REST unavailable", states(C::connected, C::disconnected, C::unavailable), "en", false,
         {true, false, false}, {}, std::nullopt},
        {"live client only", states(C::unavailable, C::connected, C::disconnected), "en", false, {false, true, false},
         {}, std::nullopt},
        {"one mastery of 999 points", masteries({{103, std::nullopt, 7, 999}}), "en", false, {false, false, false},
         {{"Level 7", "999"}}, std::nullopt},
        {"three masteries in the hub's order",
         masteries({{103, std::nullopt, 7, 25600}, {64, std::nullopt, 5, 1000}, {1, std::nullopt, 1, 12}}), "en", false,
         {false, false, false}, {{"Level 7", "25.6k points"}, {"Level 5", "1.0k points"}, {"Level 1", "12"}},
         std::nullopt},
        {"1000 points in German", masteries({{64, std::nullopt, 5, 1000}}), "de", false, {false, false, false},
         {{"Stufe 5", "1,0k Punkte"}}, std::nullopt},
        {"last match 999 gold", lastMatch(summary(QStringLiteral("Ahri"), 9, 2, 11, 6.66, 999)), "en", false,
         {false, false, false}, {}, DashboardLastMatchTexts{QStringLiteral("Ahri"), "9 / 2 / 11", "6.7", "999"}},
        {"last match 1000 gold without a champion", lastMatch(summary(std::nullopt, 0, 0, 0, 0, 1000)), "en", false,
         {false, false, false}, {}, DashboardLastMatchTexts{std::nullopt, "0 / 0 / 0", "0.0", "1.0k"}},
        {"last match in German keeps points", lastMatch(summary(QStringLiteral("Lee Sin"), 3, 1, 7, 6.66, 25600)), "de",
         false, {false, false, false}, {}, DashboardLastMatchTexts{QStringLiteral("Lee Sin"), "3 / 1 / 7", "6.7", "25.6k"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No catalog is passed, so the mastery tiles come out without icons while their texts are
        // still complete.
        const auto content = DashboardOverviewContent::make(row.state, nullptr, row.locale);
        EXPECT_EQ(content.showsProfileHero, row.hero);
        // All three pills are present in every state and only their active flag changes. The
        // assertion stops the test before the loop could index past the end.
        ASSERT_EQ(content.pills.size(), 3u);
        const char* keys[] = {"riot.status.lcu", "riot.status.live_client", "riot.status.rest_api"};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(content.pills[i].titleKey, keys[i]);
            EXPECT_EQ(content.pills[i].isActive, row.pills[i]) << keys[i];
        }
        // Guards the indexing below in the same way, and for rows without tiles it proves that the
        // section is empty.
        ASSERT_EQ(content.masteries.size(), row.tiles.size());
        for (std::size_t i = 0; i < row.tiles.size(); ++i) {
            // Compared by position, so a sorted or shuffled list would fail on the row with three
            // masteries.
            EXPECT_EQ(content.masteries[i].championId, row.state.topMasteries[i].championId);
            EXPECT_EQ(content.masteries[i].levelText, row.tiles[i].level);
            EXPECT_EQ(content.masteries[i].pointsText, row.tiles[i].points);
            EXPECT_EQ(content.masteries[i].iconURL, QUrl()); // no catalog
        }
        EXPECT_EQ(content.lastMatch, row.lastMatch);
    }
}

TEST(DashboardOverviewContent, StatusRowsFollowTheirFlags)
{
    // Both extremes are compared as whole lists, which fixes the number of rows, their order and
    // the wording for either value. The wording differs by row: active, detected or granted when
    // set, and inactive, not detected or missing when not.
    const auto all = dashboardStatusRows(true, true, true, true, true);
    const auto none = dashboardStatusRows(false, false, false, false, false);
    const std::vector<DashboardStatusRow> expectedAll = {
        {"app.control.status.overlay", "app.control.status.active"},
        {"app.control.status.league", "app.control.status.detected"},
        {"app.control.status.screen_capture", "app.control.status.granted"},
        {"app.control.status.accessibility", "app.control.status.granted"},
        {"app.control.status.input_monitoring", "app.control.status.granted"},
    };
    const std::vector<DashboardStatusRow> expectedNone = {
        {"app.control.status.overlay", "app.control.status.inactive"},
        {"app.control.status.league", "app.control.status.not_detected"},
        {"app.control.status.screen_capture", "app.control.status.missing"},
        {"app.control.status.accessibility", "app.control.status.missing"},
        {"app.control.status.input_monitoring", "app.control.status.missing"},
    };
    EXPECT_EQ(all, expectedAll);
    EXPECT_EQ(none, expectedNone);
    // Each flag drives its own row.
    const auto onlyAccessibility = dashboardStatusRows(false, false, false, true, false);
    EXPECT_EQ(onlyAccessibility[3].valueKey, "app.control.status.granted");
    EXPECT_EQ(onlyAccessibility[2].valueKey, "app.control.status.missing");
    EXPECT_EQ(onlyAccessibility[4].valueKey, "app.control.status.missing");
}
