/*
 * Checks what the profile and match detail models turn into display text, and how a match finds
 * and orders its participants. Texts come from the string catalog or from fixed number patterns,
 * and the locale decides wording and, for some, the decimal sign. Participant lookups build on
 * each other: the id is derived from puuid, team and sort index, and the local player is searched
 * by puuid first and sort index second. The statistics tables pair a catalog key with a display
 * value and a number, both read from one participant.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/core/models/ProfileModels.h"

using namespace lumarok;

namespace {

QString catalog(const char* key, const char* locale)
{
    return AppStringCatalog::shared().text(key, locale);
}

// Sets just the fields that identity, team filter and ordering depend on; the statistics keep
// their defaults, which hasDetailedStats relies on below.
MatchParticipantDetail participant(QString puuid, int teamId, int sortIndex)
{
    MatchParticipantDetail p;
    p.puuid = std::move(puuid);
    p.teamId = teamId;
    p.sortIndex = sortIndex;
    return p;
}

} // namespace

TEST(ProfileModels, RankTextsInBothLanguages)
{
    // Tier and division are looked up separately, so one can stay raw while the other is
    // translated. The region part of a locale does not matter, and fr_FR gets the English text.
    // Unranked, none, empty and missing tiers all give no text, whatever the division says.
    const struct {
        std::optional<QString> tier;
        std::optional<QString> division;
        const char* locale;
        std::optional<QString> expected;
    } cases[] = {
        {"GOLD", "II", "de", catalog("league.rank.tier.gold", "de") + " II"},
        {"PLATINUM", "IV", "de_DE", "Platin IV"},
        {"PLATINUM", "IV", "en_US", "Platinum IV"},
        {"DIAMOND", "I", "fr_FR", "Diamond I"},
        {"GOLD", "NA", "en", "Gold"},
        {"GOLD", "", "en", "Gold"},
        {"GOLD", std::nullopt, "de", "Gold"},
        {"GOLD", "na", "en", "Gold na"},          // only "NA" means no division
        {"GOLD", "V", "en", "Gold V"},            // no text for the key: the division unchanged
        {"WOOD", "I", "en", "WOOD I"},            // no text for the key: the tier unchanged
        {"Unranked", "I", "en", std::nullopt},
        {"none", std::nullopt, "de", std::nullopt},
        {"", "I", "de", std::nullopt},
        {std::nullopt, "I", "de", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localizedRankText(c.tier, c.division, c.locale), c.expected)
            << c.tier.value_or("-").toStdString() << " " << c.division.value_or("-").toStdString() << " " << c.locale;
}

TEST(ProfileModels, GoldTextsUseFixedPatterns)
{
    // Below 1000 in size the number is shown whole with its sign, and zero has no sign. From 1000
    // on it is divided and kept to one decimal: -2340 gives "-2.3k".
    const struct {
        long long value;
        const char* difference;
    } differences[] = {
        {0, "0"}, {999, "+999"}, {-999, "-999"}, {1000, "+1.0k"}, {-1000, "-1.0k"}, {12345, "+12.3k"}, {-2340, "-2.3k"},
    };
    for (const auto& c : differences)
        EXPECT_EQ(formattedGoldDifference(c.value), c.difference) << c.value;

    // The compact form rounds to whole thousands instead of truncating: 12499 is 12.499 and gives
    // 12k, 12600 gives 13k.
    const struct {
        long long value;
        const char* compact;
    } compacts[] = {{0, "0"}, {999, "999"}, {1000, "1k"}, {12499, "12k"}, {12600, "13k"}};
    for (const auto& c : compacts)
        EXPECT_EQ(compactGold(c.value), c.compact) << c.value;
}

TEST(ProfileModels, RecordAndMasteryPointsFollowTheLanguage)
{
    SummonerProfile profile;
    profile.soloWins = 1234;
    // Wins alone are not a record; the text appears once losses are known too.
    EXPECT_FALSE(profile.formattedSoloRecord("de"));
    profile.soloLosses = 8;
    for (const char* locale : {"de_CH", "en_US"}) {
        const QString expected =
            AppStringCatalog::format(catalog("dashboard.profile.record_format", locale),
                                     AppStringCatalog::languageCode(locale), {1234LL, 8LL});
        EXPECT_EQ(profile.formattedSoloRecord(locale), expected);
        // Looking for "1234" as one run also rules out a thousands separator, which the comparison
        // above would not show if both sides inserted it.
        EXPECT_TRUE(expected.contains("1234") && expected.contains("8")) << expected.toStdString();
    }

    ChampionMasterySnapshot mastery;
    mastery.points = 999;
    EXPECT_EQ(mastery.formattedPoints("de"), "999");
    // 1000 is the first value in the short form, and its decimal sign follows the language: a
    // comma in German, a point in English. One decimal is kept, so 123456 becomes 123,5k.
    mastery.points = 1000;
    EXPECT_EQ(mastery.formattedPoints("de"), "1,0k Punkte");
    EXPECT_EQ(mastery.formattedPoints("en_GB"), "1.0k points");
    mastery.points = 123456;
    EXPECT_EQ(mastery.formattedPoints("de_AT"), "123,5k Punkte");
}

TEST(ProfileModels, DurationsAndDates)
{
    // Fractions of a second are cut, so 59.99 stays at 0:59. Minutes do not roll over into hours:
    // 3725 is 62 times 60 plus 5, shown as 62:05. NaN gives an empty text. Entry and detail must
    // agree on all of it.
    const struct {
        double seconds;
        const char* text;
    } durations[] = {{59.99, "0:59"}, {60, "1:00"}, {0, "0:00"}, {1925.7, "32:05"}, {3725, "62:05"},
                   {std::nan(""), ""}};
    for (const auto& c : durations) {
        MatchHistoryEntry entry;
        entry.durationSeconds = c.seconds;
        MatchDetail detail;
        detail.durationSeconds = c.seconds;
        EXPECT_EQ(entry.formattedDuration(), c.text) << c.seconds;
        EXPECT_EQ(detail.formattedDuration(), c.text) << c.seconds;
    }

    MatchHistoryEntry entry;
    entry.durationSeconds = 1925;
    // QDateTime without a zone means local time, so the expected day does not hang on a fixed UTC
    // offset.
    entry.gameEndDate = Instant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    EXPECT_EQ(entry.dateAndDurationText("de"), "32:05 \u2022 5.03.2024");
    MatchDetail detail;
    detail.gameEndDate = entry.gameEndDate;
    EXPECT_EQ(detail.formattedEndDate("de_DE"), "5.03.2024");
    // The month is padded to two digits but the day is not, in both languages.
    EXPECT_EQ(detail.formattedEndDate("en_US"), "03/5/2024");
}

TEST(ProfileModels, ParticipantsOfAMatch)
{
    MatchDetail detail;
    detail.localPlayerPuuid = "me";
    EXPECT_FALSE(detail.localParticipant());
    EXPECT_FALSE(detail.hasDetailedStats());

    detail.participants = {participant("lcu-7", 200, 3), participant("a", 100, 2), participant("b", 100, 0),
                           participant("lcu-7", 100, 3), participant("c", 100, 0)};
    // The puuid "lcu-7" is not used as an id; team and sort index form one instead. That keeps the
    // two participants sharing this puuid and sort index apart, as they are on different teams. A
    // puuid starting with "slot-" is replaced in the same way.
    EXPECT_EQ(detail.participants[0].id(), "slot-200-3");
    EXPECT_EQ(detail.participants[3].id(), "slot-100-3");
    EXPECT_EQ(participant("slot-x", 100, 1).id(), "slot-100-1");
    EXPECT_EQ(detail.participants[1].id(), "a");

    // Nobody matches and no sort index is known: no local participant, even at index 0.
    EXPECT_FALSE(detail.localParticipant());
    // Two participants have sort index 3, and the first in list order is taken, which is the one
    // on team 200.
    detail.localParticipantSortIndex = 3;
    EXPECT_EQ(detail.localParticipant()->id(), "slot-200-3");
    // A matching puuid beats the sort index, even though this participant comes last and the index
    // is still set to 3.
    detail.participants.push_back(participant("me", 200, 9));
    EXPECT_EQ(detail.localParticipant()->puuid, "me");

    QStringList order;
    // The team is filtered and then sorted by sort index. b and c both have 0 and keep their list
    // order, so the sort must be stable.
    for (const auto& p : detail.participantsOnTeam(100))
        order << p.id();
    EXPECT_EQ(order.join(","), "b,c,a,slot-100-3");
    EXPECT_TRUE(detail.participantsOnTeam(300).empty());

    EXPECT_FALSE(detail.hasDetailedStats());
    // One nonzero detail figure on a single participant is enough to count as detailed statistics.
    detail.participants[2].timeCCingOthers = 1;
    EXPECT_TRUE(detail.hasDetailedStats());
}

TEST(ProfileModels, StatisticsTables)
{
    MatchParticipantDetail p = participant("p", 100, 0);
    p.creepScore = 187;
    p.goldEarned = 12600;
    p.kills = 4;
    p.deaths = 2;
    p.assists = 9;
    p.largestKillingSpree = 3;
    p.largestMultiKill = 2;
    p.timeCCingOthers = 17;
    // Each damage field gets its own number from 1 to 10, so a row reading the wrong field shows
    // up in the expected string.
    p.totalDamageToChampions = 1;
    p.physicalDamageToChampions = 2;
    p.magicDamageToChampions = 3;
    p.trueDamageToChampions = 4;
    p.totalDamageDealt = 5;
    p.physicalDamageDealt = 6;
    p.magicDamageDealt = 7;
    p.trueDamageDealt = 8;
    p.largestCriticalStrike = 9;
    p.totalDamageToTurrets = 10;

    // Each row is printed as the last part of its key, the display value and the number. p is
    // captured by reference, so the rows reflect its values at the time of the call.
    const auto rows = [&](const std::vector<MatchStatDefinition>& table) {
        QStringList out;
        for (const auto& row : table) {
            out << row.localizationKey.section('.', -1) + "=" + row.value(p) + "/" + QString::number(row.numericValue(p));
            // Every row label must have real text in both languages, not just its key.
            for (const char* locale : {"de", "en"})
                EXPECT_NE(catalog(row.localizationKey.toUtf8().constData(), locale), row.localizationKey);
        }
        return out.join(" ");
    };
    // The display value may be shortened, but the number stays exact: 12600 gold shows as 13k. For
    // KDA the number is kills plus assists, 4 + 9 = 13, with deaths left out.
    EXPECT_EQ(rows(MatchStatDefinition::overviewStats()), "cs=187/187 gold=13k/12600");
    EXPECT_EQ(rows(MatchStatDefinition::combatStats()),
              "kda=4 / 2 / 9/13 killing_spree=3/3 multi_kill=2/2 cc_score=17/17 first_blood=/0");
    EXPECT_EQ(rows(MatchStatDefinition::damageStats()),
              "damage_champions_total=1/1 damage_champions_physical=2/2 damage_champions_magic=3/3 "
              "damage_champions_true=4/4 damage_dealt_total=5/5 damage_dealt_physical=6/6 damage_dealt_magic=7/7 "
              "damage_dealt_true=8/8 largest_crit=9/9 damage_turrets=10/10");
    // First blood is the fifth combat row. Without it the display is empty and the number 0; with
    // it they become a dot and 1.
    p.hadFirstBlood = true;
    EXPECT_EQ(MatchStatDefinition::combatStats()[4].value(p), "\u25cf");
    EXPECT_EQ(MatchStatDefinition::combatStats()[4].numericValue(p), 1);

    MatchTeamDetail team;
    team.kills = 30;
    team.deaths = 12;
    team.assists = 41;
    EXPECT_EQ(team.kdaText(), "30 / 12 / 41");
}
