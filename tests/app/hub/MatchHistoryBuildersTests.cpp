// The pure builders of match-history rows and match details, over small records written
// as JSON and over the stored match of tests/fixtures/Riot.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/hub/MatchHistoryBuilders.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

namespace {

// Goes through the real JSON reader instead of filling fields by hand, so the cases below also
// cover what an absent field has become by the time a builder sees it.
vedaziv::Match riotMatch(const std::string& text) { return vedaziv::Match::fromJson(vedaziv::json::parse(text)); }

vedaziv::LCUMatchHistoryGame clientGame(const std::string& text)
{
    return vedaziv::LCUMatchHistoryGame::fromJson(vedaziv::json::parse(text));
}

// An Instant counts from its own reference date while the JSON holds Unix times, so adding the
// offset between the two lets the tests state expected dates as they stand in the JSON.
double unixSeconds(const Instant& instant) { return instant.secondsSinceReferenceDate + Instant::referenceDateUnixSeconds; }

// A fixed moment handed to the Riot builders as the current time. A match without any date ends
// exactly here, so that fallback can be compared without reading a real clock.
const Instant kNow{700000000.0};

// Points are optional so that a mastery without them can take part in the ranking. The level is
// fixed at 7, which is why the expected snapshots built from this helper carry a 7.
vedaziv::ChampionMastery mastery(std::int64_t championId, std::optional<std::int64_t> points)
{
    vedaziv::ChampionMastery value;
    value.championId = championId;
    value.championPoints = points;
    value.championLevel = 7;
    return value;
}

TEST(MatchHistoryBuilders, TopMasteriesAreTheThreeWithMostPointsInStableOrder)
{
    // Champion 3 leads with 300 points. Champions 1 and 4 tie at 100 and keep their input order,
    // so an unstable sort could swap them. Champion 2 has no points, ranks below the tie and is
    // the one cut off.
    const std::vector<vedaziv::ChampionMastery> masteries = {mastery(1, 100), mastery(2, std::nullopt),
                                                             mastery(3, 300), mastery(4, 100)};
    // The key map leaves out champion 1 on purpose: its snapshot still takes second place, only
    // with an empty name.
    const auto top = makeTopMasterySnapshots(masteries, {{3, "Annie"}, {4, "MonkeyKing"}});
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0], (ChampionMasterySnapshot{3, QString("Annie"), 7, 300}));
    EXPECT_EQ(top[1], (ChampionMasterySnapshot{1, std::nullopt, 7, 100}));
    EXPECT_EQ(top[2], (ChampionMasterySnapshot{4, QString("MonkeyKing"), 7, 100}));
    EXPECT_TRUE(makeTopMasterySnapshots({}, {}).empty());
    // Without a level or points the snapshot holds zeros.
    vedaziv::ChampionMastery bare;
    bare.championId = 9;
    EXPECT_EQ(makeTopMasterySnapshots({bare}, {}).front(), (ChampionMasterySnapshot{9, std::nullopt, 0, 0}));
}

// --- History rows from Riot matches ---

std::string riotMatchText(const std::string& matchId, const std::string& info)
{
    // The info text is spliced between the braces as it is, so it must be a list of members
    // without outer braces and without a trailing comma. The participant ids in the metadata stay
    // empty, so a player can only be found through the info's own participants.
    return R"({"metadata":{"matchId":")" + matchId + R"(","participants":[]},"info":{)" + info + "}}";
}

TEST(MatchHistoryBuilders, RiotRowDurationEndDateAndPlatform)
{
    // The wanted player stands second, so a builder that simply took the first participant would
    // fail. Only item slots 0, 3 and 6 are given, which shows what happens to the slots between
    // them.
    const std::string player =
        R"("participants":[{"puuid":"other"},{"puuid":"me","championId":103,"champLevel":16,"kills":9,"deaths":3,
            "assists":11,"totalMinionsKilled":201,"neutralMinionsKilled":4,"goldEarned":13250,"item0":3165,
            "item3":3089,"item6":3363,"win":true}])";
    // The info member is a fragment that ends in a comma, because the participants are appended
    // directly behind it. An empty platformId means that the row must have no platform.
    struct Case {
        const char* name;
        std::string matchId;
        std::string info;
        double durationSeconds;
        double endUnixSeconds;
        std::optional<QString> platformId;
    };
    // The end timestamp decides the unit of gameDuration. With it, 1843 is seconds and the end is
    // 1600002000500 ms, or 1600002000.5 s. Without it, 1800000 is milliseconds, or 1800 s, and the
    // end is the creation plus the duration: 1600000000 + 1800 = 1600001800. The platform comes
    // from the match id's prefix first, so EUW1 beats the info's NA1, and it is lowercased. A
    // prefix or info value that is not a known platform is dropped.
    const std::vector<Case> cases = {
        {"end timestamp: duration in seconds", "EUW1_123",
         R"("gameCreation":1600000000000,"gameDuration":1843,"gameEndTimestamp":1600002000500,"platformId":"NA1",)",
         1843, 1600002000.5, QString("euw1")},
        {"no end timestamp: duration in milliseconds", "KR_5",
         R"("gameCreation":1600000000000,"gameDuration":1800000,)", 1800, 1600001800, QString("kr")},
        {"no dates at all: now", "EUW1_9", R"("gameDuration":1800000,)", 1800, unixSeconds(kNow), QString("euw1")},
        {"id without platform: the info's platform", "123", R"("gameDuration":60000,"platformId":"EUW1",)", 60,
         unixSeconds(kNow), QString("euw1")},
        {"no platform anywhere", "123", R"("gameDuration":60000,)", 60, unixSeconds(kNow), std::nullopt},
        {"unknown platform prefix, unknown info platform", "XX9_1", R"("gameDuration":0,"platformId":"Atlantis",)", 0,
         unixSeconds(kNow), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry =
            MatchHistoryEntryBuilder::fromRiotMatch(riotMatch(riotMatchText(c.matchId, c.info + player)), "me", kNow);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->durationSeconds, c.durationSeconds);
        // The date went from Unix time to the reference date and back, so the comparison allows
        // for floating-point rounding. The duration above needs no such leeway.
        EXPECT_DOUBLE_EQ(unixSeconds(entry->gameEndDate), c.endUnixSeconds);
        EXPECT_EQ(entry->platformId, c.platformId);
    }

    // A second row for the fields that don't vary between the cases. Queue and map ids are added
    // here because the cases above carry none.
    const auto entry = MatchHistoryEntryBuilder::fromRiotMatch(
        riotMatch(riotMatchText("EUW1_1", R"("gameDuration":1,"queueId":420,"mapId":11,)" + player)), "me", kNow);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->matchId, "EUW1_1");
    EXPECT_TRUE(entry->win);
    EXPECT_EQ(entry->championName, "Unknown"); // the match names no champion
    EXPECT_EQ(entry->championId, 103);
    EXPECT_EQ(entry->champLevel, 16);
    EXPECT_EQ(entry->kills, 9);
    EXPECT_EQ(entry->deaths, 3);
    EXPECT_EQ(entry->assists, 11);
    // Lane and jungle minions are added together: 201 + 4 = 205.
    EXPECT_EQ(entry->creepScore, 205);
    EXPECT_EQ(entry->goldEarned, 13250);
    // Slots 0 to 5 keep their positions and an absent slot becomes 0, so the list has six entries
    // whatever the match holds. Slot 6 is not part of it and becomes the trinket.
    EXPECT_EQ(entry->items, (std::vector<int>{3165, 0, 0, 3089, 0, 0}));
    EXPECT_EQ(entry->trinketId, 3363);
    EXPECT_EQ(entry->queueLocalizationKey, "league.queue.ranked_solo");
    EXPECT_EQ(entry->mapLocalizationKey, "league.map.summoners_rift");

    // A match without the player (exact puuid) gives no row.
    EXPECT_FALSE(MatchHistoryEntryBuilder::fromRiotMatch(riotMatch(riotMatchText("EUW1_1", R"("gameDuration":1,)" +
                                                                                               player)),
                                                         "ME", kNow));
    // With an empty participant list there is nobody to search, and the result is the same empty
    // optional, not a row of zeros.
    EXPECT_FALSE(MatchHistoryEntryBuilder::fromRiotMatch(
        riotMatch(riotMatchText("EUW1_1", R"("gameDuration":1,"participants":[])")), "me", kNow));
}

// --- History rows from League client games ---

TEST(MatchHistoryBuilders, LeagueClientRowPicksThePlayersParticipant)
{
    // Champion names of client games come from this map, since the games carry only ids. An id
    // that is missing here, such as 7 below, gives "Unknown".
    const ChampionKeysByID keys = {{62, "MonkeyKing"}, {22, "Ashe"}};
    // The expected name also tells whether a row is expected at all: when it is empty, the builder
    // must return nothing and the level is not looked at.
    struct Case {
        const char* name;
        std::string game;
        std::optional<QString> championName; // none: no row
        int champLevel = 0;
    };
    // The identity with the player's puuid leads to the participant with the same id; without such
    // a match the first participant is taken. In the third case both the identity and the second
    // participant lack an id, and the result is still Ashe: two absent ids must not count as
    // equal. An absent level becomes 1, while a chosen participant without statistics gives no
    // row.
    const std::vector<Case> cases = {
        {"by identity", R"({"participants":[{"participantId":1,"championId":22,"stats":{"champLevel":3}},
            {"participantId":2,"championId":62,"stats":{"champLevel":12}}],
            "participantIdentities":[{"participantId":2,"player":{"puuid":"me"}}]})",
         QString("MonkeyKing"), 12},
        {"no identity of the player: the first participant", R"({"participants":[{"participantId":1,"championId":22,
            "stats":{"champLevel":3}},{"participantId":2,"championId":62,"stats":{}}],
            "participantIdentities":[{"participantId":2,"player":{"puuid":"someone"}}]})",
         QString("Ashe"), 3},
        {"identity without an id: the first participant", R"({"participants":[{"participantId":1,"championId":22,
            "stats":{}},{"championId":62,"stats":{}}],"participantIdentities":[{"player":{"puuid":"me"}}]})",
         QString("Ashe"), 1},
        {"unknown champion, no level", R"({"participants":[{"championId":7,"stats":{}}]})", QString("Unknown"), 1},
        {"no champion id", R"({"participants":[{"stats":{"champLevel":5}}]})", QString("Unknown"), 5},
        {"participant without statistics", R"({"participants":[{"participantId":1,"championId":22}]})",
         std::nullopt},
        {"no participants", R"({"participants":[]})", std::nullopt},
        {"participants absent", R"({"gameId":1})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = MatchHistoryEntryBuilder::fromLeagueClientGame(clientGame(c.game), "me", keys, QString("euw1"));
        // Checks presence first and stops the test on a mismatch, so the dereferences further down
        // only run when both the row and the expected name exist.
        ASSERT_EQ(entry.has_value(), c.championName.has_value());
        if (!entry)
            continue;
        EXPECT_EQ(entry->championName, *c.championName);
        EXPECT_EQ(entry->champLevel, c.champLevel);
    }
}

TEST(MatchHistoryBuilders, LeagueClientRowFields)
{
    // There are no identities here, so the row comes from the fallback to the first participant.
    // Neutral minions are absent too and add nothing, which leaves the creep score at 201.
    const auto game = clientGame(R"({"gameId":7412369851,"gameCreation":1765620212345,"gameDuration":1843,
        "queueId":450,"mapId":12,"gameMode":"ARAM","participants":[{"participantId":1,"championId":22,
        "stats":{"win":true,"kills":9,"deaths":3,"assists":11,"goldEarned":13250,"totalMinionsKilled":201,
        "item0":3165,"item5":3135,"item6":3363}}]})");
    const auto entry = MatchHistoryEntryBuilder::fromLeagueClientGame(game, "me", {}, QString("euw1"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->matchId, "7412369851");
    EXPECT_TRUE(entry->win);
    EXPECT_EQ(entry->creepScore, 201);
    // The first and the last of the six slots are filled, so a shift by one or a mix-up with the
    // trinket in slot 6 would show.
    EXPECT_EQ(entry->items, (std::vector<int>{3165, 0, 0, 0, 0, 3135}));
    EXPECT_EQ(entry->trinketId, 3363);
    EXPECT_EQ(entry->queueLocalizationKey, "league.queue.aram");
    EXPECT_EQ(entry->mapLocalizationKey, "league.map.howling_abyss");
    // Client games give the duration in seconds even though there is no end timestamp, unlike Riot
    // matches, where the same absence means milliseconds.
    EXPECT_EQ(entry->durationSeconds, 1843);
    // The creation in milliseconds plus the duration in seconds.
    EXPECT_DOUBLE_EQ(unixSeconds(entry->gameEndDate), 1765620212.345 + 1843);
    // The platform is the one the caller passed in; nothing in the game's JSON names it.
    EXPECT_EQ(entry->platformId, QString("euw1"));

    // Without a game id every build gets a new id, so such a list always counts as new.
    const auto noId = clientGame(R"({"participants":[{"stats":{}}]})");
    const auto first = MatchHistoryEntryBuilder::fromLeagueClientGame(noId, "me", {}, std::nullopt);
    const auto second = MatchHistoryEntryBuilder::fromLeagueClientGame(noId, "me", {}, std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->matchId, second->matchId);
    // 36 characters is the length of a UUID written as 32 hex digits and four hyphens, without
    // braces.
    EXPECT_EQ(first->matchId.size(), 36);
    // Absent creation and duration both count as 0, so the game ends at the Unix epoch. This
    // builder gets no current time to fall back on.
    EXPECT_DOUBLE_EQ(unixSeconds(first->gameEndDate), 0);
}

TEST(MatchHistoryBuilders, NewestFirstKeepsTheOrderOfEqualDates)
{
    // Entries a and c share the date 10 and differ only in their ids, so the final order shows
    // whether the sort is stable. Only the order of the dates matters, so they are small
    // reference-date seconds.
    std::vector<MatchHistoryEntry> entries(4);
    const double dates[] = {10, 30, 10, 20};
    const char* ids[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        entries[i].matchId = ids[i];
        entries[i].gameEndDate = Instant{dates[i]};
    }
    sortNewestFirst(entries);
    QStringList order;
    for (const auto& entry : entries)
        order << entry.matchId;
    // Dates fall from 30 to 20 to 10, and within the tie a stays ahead of c as in the input.
    EXPECT_EQ(order, (QStringList{"b", "d", "a", "c"}));
}

// --- Riot participants and teams ---

TEST(MatchHistoryBuilders, RiotParticipantSortIndexFollowsTheLanePosition)
{
    // The team position is a plain string where empty means not given, while the individual
    // position can also be absent. The builder must treat an absent and an empty individual
    // position alike.
    struct Case {
        std::string teamPosition;
        std::optional<std::string> individualPosition;
        int sortIndex;
    };
    // A team position that isn't empty wins, so TOP with UTILITY gives 0. An empty one falls back
    // to the individual position, so UTILITY gives 4. The word "Invalid" gives 5, nothing at all
    // gives 6 and any text not recognised gives 7. The comparison is case-sensitive, which is why
    // "top" ends at 7.
    const std::vector<Case> cases = {
        {"TOP", "UTILITY", 0},   {"JUNGLE", std::nullopt, 1}, {"MIDDLE", std::nullopt, 2},
        {"BOTTOM", std::nullopt, 3}, {"", "UTILITY", 4},      {"Invalid", std::nullopt, 5},
        {"", std::nullopt, 6},   {"", "", 6},                 {"", "SUPPORT", 7},
        {"top", std::nullopt, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teamPosition + "/" + c.individualPosition.value_or("(none)"));
        vedaziv::ParticipantDto participant;
        participant.teamPosition = c.teamPosition;
        participant.individualPosition = c.individualPosition;
        EXPECT_EQ(MatchParticipantDetailBuilder::fromRiotParticipant(participant).sortIndex, c.sortIndex);
    }
}

TEST(MatchHistoryBuilders, RiotDetailFromTheStoredMatch)
{
    const auto match = riotMatch(testsupport::readFixture("Riot/match.json"));
    // Taken from the fixture itself, so the local player is certain to be in the match even if the
    // stored participants are exchanged.
    const QString local = QString::fromStdString(match.info.participants.front().puuid);
    const auto detail = MatchDetailBuilder::fromRiotMatch(match, local, kNow);
    EXPECT_EQ(detail.matchId, "EUW1_7412598630");
    EXPECT_EQ(detail.localPlayerPuuid, local);
    EXPECT_EQ(detail.queueLocalizationKey, "league.queue.ranked_solo");
    EXPECT_EQ(detail.durationSeconds, 1843);
    EXPECT_DOUBLE_EQ(unixSeconds(detail.gameEndDate), 1765615249.771);
    // Riot details mark the local player by puuid alone. The sort index is filled only for client
    // games, where a puuid may be missing.
    EXPECT_FALSE(detail.localParticipantSortIndex);
    // The loop below indexes both lists with the same number, so the sizes must agree first. It
    // also relies on the builder keeping the participants in match order.
    ASSERT_EQ(detail.participants.size(), match.info.participants.size());
    for (std::size_t i = 0; i < detail.participants.size(); ++i) {
        const auto& p = match.info.participants[i];
        const auto& d = detail.participants[i];
        SCOPED_TRACE(p.puuid);
        EXPECT_EQ(d.puuid.toStdString(), p.puuid);
        EXPECT_EQ(d.teamId, p.teamId);
        EXPECT_EQ(d.displayName.toStdString(), p.displayName());
        EXPECT_EQ(d.summonerSpell1Id, p.summoner1Id);
        EXPECT_EQ(d.creepScore, p.creepScore());
        EXPECT_EQ(d.items.size(), 6u);
        EXPECT_EQ(d.trinketId, p.item6);
        EXPECT_EQ(d.hadFirstBlood, p.hadFirstBlood());
        EXPECT_EQ(d.totalDamageToChampions, p.totalDamageDealtToChampions);
        EXPECT_EQ(d.totalDamageToTurrets, p.totalDamageDealtToTurrets);
        EXPECT_TRUE(d.primaryPerkStyleId && d.subPerkStyleId);
    }
    // Riot matches count as detailed, while the reduced detail from a client game further down
    // answers false to the same question.
    EXPECT_TRUE(detail.hasDetailedStats());
    ASSERT_FALSE(detail.teams.empty());
    const auto& blue = detail.teams.front();
    EXPECT_EQ(blue.teamId, 100);
    EXPECT_TRUE(blue.win);
    // A ban with the id -1 stays in the list. Only a ban that has no champion id at all is left
    // out, as the next test shows.
    EXPECT_EQ(blue.banChampionIds, (std::vector<int>{157, -1}));
    EXPECT_EQ(blue.towerKills, 9);
    EXPECT_EQ(blue.dragonKills, 3);
    EXPECT_EQ(blue.baronKills, 1);
    EXPECT_EQ(blue.hordeKills, 2);
}

TEST(MatchHistoryBuilders, RiotTeamsSortBansAndSumTheirPlayers)
{
    // The input is out of order on purpose: team 200 comes before team 100, the bans are not in
    // pick order and the sub style precedes the primary one. Players a and c are on team 200 and b
    // is on team 100, so each team's sums can be told apart.
    const auto match = riotMatch(riotMatchText("EUW1_1", R"("gameDuration":1,
        "participants":[{"puuid":"a","teamId":200,"kills":2,"deaths":1,"assists":4,"goldEarned":1000,
            "perks":{"styles":[{"description":"subStyle","style":8300},{"description":"primaryStyle","style":8100}]}},
          {"puuid":"b","teamId":100,"kills":5,"goldEarned":300},
          {"puuid":"c","teamId":200,"kills":1,"deaths":6,"goldEarned":500}],
        "teams":[{"teamId":200,"bans":[{"championId":3,"pickTurn":3},{"championId":1,"pickTurn":1},
            {"championId":0},{"pickTurn":2}],"objectives":{"tower":{"kills":4},"dragon":{}}},
          {"teamId":100,"win":true}])"));
    const auto detail = MatchDetailBuilder::fromRiotMatch(match, "a", kNow);
    ASSERT_EQ(detail.teams.size(), 2u);
    // Teams come out by ascending id, although the JSON lists 200 first.
    const auto& blue = detail.teams[0];
    const auto& red = detail.teams[1];
    EXPECT_EQ(blue.teamId, 100);
    EXPECT_TRUE(blue.win);
    EXPECT_EQ(blue.kills, 5);
    EXPECT_TRUE(blue.banChampionIds.empty());
    EXPECT_EQ(red.teamId, 200);
    EXPECT_FALSE(red.win); // absent
    // The team's figures are the sums over its own players, with absent values as 0: kills 2 + 1 =
    // 3, deaths 1 + 6 = 7, assists 4 and gold 1000 + 500 = 1500.
    EXPECT_EQ(red.kills, 3);
    EXPECT_EQ(red.deaths, 7);
    EXPECT_EQ(red.assists, 4);
    EXPECT_EQ(red.goldEarned, 1500);
    // By pick turn (absent counts as 0), the ban without a champion left out.
    EXPECT_EQ(red.banChampionIds, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(red.towerKills, 4);
    // An objective without a kill count and an objective missing altogether both give 0.
    EXPECT_EQ(red.dragonKills, 0);
    EXPECT_EQ(red.inhibitorKills, 0);
    // The styles are told apart by their description, not by position: 8100 stands second in the
    // JSON and is still the primary one.
    EXPECT_EQ(detail.participants[0].primaryPerkStyleId, 8100);
    EXPECT_EQ(detail.participants[0].subPerkStyleId, 8300);
    EXPECT_FALSE(detail.participants[1].primaryPerkStyleId);
    EXPECT_EQ(detail.participants[1].championName, "Unknown");
    // Without teams the detail has none.
    EXPECT_TRUE(MatchDetailBuilder::fromRiotMatch(riotMatch(riotMatchText("EUW1_1", R"("gameDuration":1,"participants":[])")),
                                                  "a", kNow)
                    .teams.empty());
}

// --- League client details ---

TEST(MatchHistoryBuilders, LeagueClientLocalPlayerByPuuidOrByName)
{
    // The two profiles differ only in the tag. An empty tag means the profile doesn't know its
    // own, so a name match can't be narrowed by it.
    const LeagueClientLocalPlayer player{"me", "Nachtfalke", ""};
    const LeagueClientLocalPlayer tagged{"me", "Nachtfalke", "EUW"};
    struct Case {
        const char* name;
        std::string identities;
        LeagueClientLocalPlayer player;
        std::optional<int> expected;
    };
    // The puuid is tried as well as the name, and names and tags are compared without regard to
    // case. A tag rules out a match only when both sides have one and they differ: EUW against KR1
    // fails, but a tag missing on either side is accepted. The summoner name stands in when there
    // is no Riot name. An identity that matches but has no participant id gives no result, because
    // there is no id to return.
    const std::vector<Case> cases = {
        {"puuid", R"([{"participantId":3,"player":{"puuid":"x","riotIdGameName":"Other"}},
            {"participantId":4,"player":{"puuid":"me"}}])", tagged, 4},
        {"name ignoring case, profile without tag", R"([{"participantId":2,"player":{"riotIdGameName":"NACHTFALKE",
            "riotIdTagline":"KR1"}}])", player, 2},
        {"name and equal tag", R"([{"participantId":2,"player":{"riotIdGameName":"nachtfalke","riotIdTagline":"euw"}}])",
         tagged, 2},
        {"name but another tag", R"([{"participantId":2,"player":{"riotIdGameName":"Nachtfalke","riotIdTagline":"KR1"}}])",
         tagged, std::nullopt},
        {"name, identity without tag", R"([{"participantId":5,"player":{"riotIdGameName":"Nachtfalke"}}])", tagged, 5},
        {"summoner name when there is no Riot name", R"([{"participantId":6,"player":{"summonerName":"nachtfalke"}}])",
         tagged, 6},
        {"identity without names or player", R"([{"participantId":1,"player":{}},{"participantId":2}])", tagged,
         std::nullopt},
        {"match without an id", R"([{"player":{"puuid":"me"}}])", tagged, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = clientGame(R"({"participantIdentities":)" + c.identities + "}");
        EXPECT_EQ(MatchDetailBuilder::localParticipantId(game, c.player), c.expected);
    }
}

TEST(MatchHistoryBuilders, LeagueClientParticipantIdentityAndNames)
{
    // Each identity lacks something different: nothing, all text, the tag, the player, and the
    // participant id. The cases below pick one of them by id.
    const auto game = clientGame(R"({"participantIdentities":[
        {"participantId":1,"player":{"puuid":"p1","riotIdGameName":"Ada","riotIdTagline":"EUW","summonerName":"old"}},
        {"participantId":2,"player":{"puuid":"","riotIdGameName":"","summonerName":""}},
        {"participantId":3,"player":{"riotIdGameName":"Bo","riotIdTagline":""}},
        {"participantId":4},
        {"player":{"puuid":"p-absent","summonerName":"Nobody"}}]})");
    // This refers into the game, so the game must outlive it. The optional list can be read
    // directly because the JSON above has it.
    const auto& identities = *game.participantIdentities;
    struct Case {
        const char* name;
        std::optional<std::int64_t> participantId;
        std::optional<int> localId;
        QString puuid;
        int teamId;
        int sortIndex;
        QString displayName;
    };
    const std::vector<Case> cases = {
        {"Riot id", 1, std::nullopt, "p1", 100, 1, "Ada#EUW"},
        {"empty names: the summoner name even empty", 2, std::nullopt, "slot-100-2", 100, 2, ""},
        {"Riot name without tag", 3, std::nullopt, "slot-100-3", 100, 3, "Bo"},
        {"identity without player", 4, std::nullopt, "slot-100-4", 100, 4, "Unknown"},
        {"no identity", 7, std::nullopt, "slot-200-7", 200, 7, "Unknown"},
        {"the local player gets the profile's puuid", 1, 1, "local", 100, 1, "Ada#EUW"},
        {"no id: the identity without id", std::nullopt, std::nullopt, "p-absent", 100, 0, "Nobody"},
        {"the local id 0 is an absent id's sort index", std::nullopt, 0, "local", 100, 0, "Nobody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the id is set, so everything else in the detail comes from the identity list or
        // from a default.
        vedaziv::LCUMatchHistoryParticipant participant;
        participant.participantId = c.participantId;
        const auto detail =
            MatchParticipantDetailBuilder::fromLeagueClientParticipant(participant, identities, {}, "local", c.localId);
        EXPECT_EQ(detail.puuid, c.puuid);
        EXPECT_EQ(detail.teamId, c.teamId);
        EXPECT_EQ(detail.sortIndex, c.sortIndex);
        EXPECT_EQ(detail.displayName, c.displayName);
        // Without statistics: level 1, six empty item slots, no figures.
        EXPECT_EQ(detail.champLevel, 1);
        EXPECT_EQ(detail.items, std::vector<int>(6, 0));
        EXPECT_EQ(detail.championName, "Unknown");
    }
}

TEST(MatchHistoryBuilders, LeagueClientDetailIsReducedAndGroupsTeams)
{
    // The local player is known by name only and stands second among the participants, whose ids
    // run 7, 2, 3. Team 200 therefore appears first in the input, and the game gives no list of
    // teams at all, so they must be grouped from the players.
    const auto game = clientGame(R"({"gameId":42,"gameCreation":1000000,"gameDuration":100,"queueId":420,"mapId":11,
        "participantIdentities":[{"participantId":2,"player":{"riotIdGameName":"nachtfalke"}}],
        "participants":[
          {"participantId":7,"championId":22,"stats":{"win":false,"kills":1,"deaths":2,"assists":3,"goldEarned":10}},
          {"participantId":2,"championId":62,"stats":{"win":true,"kills":4,"deaths":5,"assists":6,"goldEarned":20,
            "totalMinionsKilled":7,"neutralMinionsKilled":8,"champLevel":9,"item0":1001,"item6":3340}},
          {"participantId":3,"championId":1,"stats":{"win":false,"kills":1,"goldEarned":5}}]})");
    const auto detail =
        MatchDetailBuilder::fromLeagueClientGame(game, {"me", "Nachtfalke", "EUW"}, {{62, "MonkeyKing"}});
    EXPECT_EQ(detail.matchId, "42");
    EXPECT_EQ(detail.localPlayerPuuid, "me");
    // The index is the participant id 2, not the position in the list, which is 1.
    EXPECT_EQ(detail.localParticipantSortIndex, 2);
    // The creation of 1000000 ms is 1000 s, and adding the duration of 100 s gives 1100.
    EXPECT_DOUBLE_EQ(unixSeconds(detail.gameEndDate), 1100);
    ASSERT_EQ(detail.participants.size(), 3u);
    const auto& local = detail.participants[1];
    // The identity holds no puuid, so this one comes from the profile. It lets the detail's local
    // puuid find its participant.
    EXPECT_EQ(local.puuid, "me");
    EXPECT_EQ(local.championName, "MonkeyKing");
    EXPECT_EQ(local.champLevel, 9);
    EXPECT_EQ(local.creepScore, 15);
    EXPECT_EQ(local.items, (std::vector<int>{1001, 0, 0, 0, 0, 0}));
    EXPECT_EQ(local.trinketId, 3340);
    EXPECT_EQ(local.summonerSpell1Id, 0);
    EXPECT_FALSE(local.primaryPerkStyleId);
    EXPECT_FALSE(detail.hasDetailedStats());
    ASSERT_EQ(detail.teams.size(), 2u);
    // Team 100 sums participants 2 and 3: kills 4 + 1 = 5, deaths 5, assists 6 and gold 20 + 5 =
    // 25. It counts as the winner although participant 3 says false, since participant 2 says
    // true. The bans are empty and the objectives 0, because no team data came with the game.
    EXPECT_EQ(detail.teams[0], (MatchTeamDetail{100, true, 5, 5, 6, 25, {}, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(detail.teams[1], (MatchTeamDetail{200, false, 1, 2, 3, 10, {}, 0, 0, 0, 0, 0, 0}));
}

} // namespace
