// The outside texts that the screens show and that come without a bound of the
// application's own: the League client's profile (its names, its Riot ID as the screens
// and the connection's log line show it, its rank), match and loading-screen names, the
// game's champion names (and the game data's in the build editor's champion list, where
// the build chosen keeps the whole name), the game data's item names, the backend's
// release notes and the account's e-mail. Each goes in through its real way (the fake League client, the fake
// game, Data Dragon and the backend on loopback) and is held cut to the bound of its row
// in its record's table, at the last whole character within it and its ceiling of bytes
// (with "…" in the bound where the record marks its cut).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "VedaZiv/Backend/LumarokClientReleaseAPIClient.h"
#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Riot/RiotGameSDK.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/core/UserPerceivedText.h"
#include "app/dashboard/DashboardProfileHeroModel.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/hub/LiveClientTextBounds.h"
#include "app/shell/AccountSettingsViewModel.h"
#include "app/update/AppUpdateClients.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WideTexts.h"

using namespace lumarok;
using nlohmann::json;
using testsupport::FakeAnswer;
using testsupport::FakeLeagueClient;

namespace {

const std::string kToken = "session-token";
// The player of the League client fixtures.
const std::string kPuuid = "5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d";
const std::string kSummonerPath = "/lol-summoner/v1/current-summoner";
const std::string kRankedPath = "/lol-ranked/v1/current-ranked-stats";
const std::string kClientHistoryPath = "/lol-match-history/v1/products/lol/" + kPuuid + "/matches";

using testsupport::repeated;

class OutsideTexts;

// One way in: what it is, the bound of its row, and the text it is given as the model
// holds it afterwards; whether a cut text ends with "…" (in the bound).
struct Way {
    const char* name;
    std::size_t bound;
    std::function<QString(OutsideTexts&, const std::string&)> deliver;
    bool marksItsCut = false;
};

class OutsideTexts : public hubtest::VirtualTimeTest, public testing::WithParamInterface<Way> {
public:
    OutsideTexts() : VirtualTimeTest(8)
    {
        lcu.onGet(kSummonerPath, FakeLeagueClient::fixture("current-summoner.json"));
        lcu.onGet("/riotclient/region-locale", FakeLeagueClient::fixture("region-locale.json"));
        lcu.onGet(kClientHistoryPath, FakeLeagueClient::json(R"({"games":{"games":[]}})"));
        lcu.writeLockfile(testsupport::fakeLockfilePath(folder.path()));
        backend.expectToken(kToken);
    }

    ~OutsideTexts() override
    {
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // A hub over the facade whose League client reads find the fake client; its profile
    // comes from a probe.
    RiotGameDataCoordinator& probedHub()
    {
        hub.reset();
        runner.waitForDone();
        RiotGameDataCoordinator::Collaborators c;
        c.sdk = &sdk;
        c.sessionStore = sessionStore;
        c.matchSummaryStore = std::make_shared<hubtest::FakeSummaryStore>();
        c.itemPriceCatalog = std::make_shared<LeagueItemPriceCatalog>(
            [](const vedaziv::CancelToken&) {
                vedaziv::RiotDataDragonSnapshot snapshot;
                snapshot.version = "14.1.1";
                snapshot.championIndex.keysByID = {{103, "Ahri"}, {22, "Ashe"}};
                return snapshot;
            },
            runner);
        c.runningApplications = std::make_shared<hubtest::FakeApplications>();
        c.connectLCU = [this](const vedaziv::CancelToken& cancel) {
            return testsupport::connectToFake(folder.path(), lcu, cancel);
        };
        c.jungleVisionEnabled = [] { return false; };
        c.scheduler = &scheduler;
        c.runner = &runner;
        hub = std::make_unique<RiotGameDataCoordinator>(std::move(c));
        std::optional<bool> answer;
        hub->probeLCU([&answer](bool connected) { answer = connected; });
        settle();
        EXPECT_EQ(answer, true);
        EXPECT_TRUE(hub->summonerProfile());
        return *hub;
    }

    // The League client's player with the given game name and tag line, as the profile
    // hero shows it.
    DashboardProfileHeroModel& heroOf(const std::string& gameName, const std::string& tagLine)
    {
        auto summoner = json::parse(testsupport::readFixture("LeagueClient/current-summoner.json"));
        summoner["gameName"] = gameName;
        summoner["tagLine"] = tagLine;
        lcu.onGet(kSummonerPath, FakeLeagueClient::json(summoner.dump()));
        auto& h = probedHub();
        hero.update(h.summonerProfile(), nullptr, false, QStringLiteral("de"));
        return hero;
    }

    // The hub's profile of the League client's player with the summoner's fields replaced
    // by `fields` and, when `solo` is an object, the solo queue's fields replaced by it.
    SummonerProfile profileOf(const json& fields, const json& solo = nullptr)
    {
        auto summoner = json::parse(testsupport::readFixture("LeagueClient/current-summoner.json"));
        summoner.update(fields);
        lcu.onGet(kSummonerPath, FakeLeagueClient::json(summoner.dump()));
        if (solo.is_object()) {
            json queue{{"queueType", "RANKED_SOLO_5x5"}, {"tier", "GOLD"},  {"division", "II"},
                       {"leaguePoints", 63},             {"wins", 48},      {"losses", 41}};
            queue.update(solo);
            lcu.onGet(kRankedPath, FakeLeagueClient::json(json{{"queues", json::array({queue})}}.dump()));
        }
        auto& h = probedHub();
        return h.summonerProfile().value_or(SummonerProfile{});
    }

    // The Riot ID of the profile whose game name or tag line is `text` (the other part the
    // fixture's), less that other part: what of `text` the ID holds.
    QString riotIdPart(const std::string& text, bool asTagLine)
    {
        const QString id = profileOf(asTagLine ? json{{"tagLine", text}} : json{{"gameName", text}}).riotId;
        return riotIdLessOtherPart(id, asTagLine);
    }
    static QString riotIdLessOtherPart(const QString& id, bool asTagLine)
    {
        const QString gameName = QStringLiteral("Nachtfalke#");
        const QString tagLine = QStringLiteral("#EUW");
        if (asTagLine)
            return id.startsWith(gameName) ? id.mid(gameName.size()) : QStringLiteral("<not Nachtfalke#…> ") + id;
        return id.endsWith(tagLine) ? id.chopped(tagLine.size()) : id + QStringLiteral(" <not …#EUW>");
    }

    // The Riot ID that the log line of the League client's connection names, for the game
    // name `text`, less its tag line.
    QString connectionLogRiotId(const std::string& text)
    {
        const testsupport::LogCapture log("%v");
        profileOf(json{{"gameName", text}});
        const std::string opening = "LCU verbunden – Profil ";
        for (const std::string& line : log.lines())
            if (line.starts_with(opening))
                return riotIdLessOtherPart(QString::fromStdString(line.substr(opening.size())), false);
        ADD_FAILURE() << "no connection line";
        return {};
    }

    // The name of the participant "enemy" in the match detail of a League client game.
    QString clientGameParticipant(const std::string& name)
    {
        sessionStore->token = kToken;
        backend.replace("GET", "/api/v1/matches/EUW1_101", FakeAnswer::json("{}", 404));
        const json game{
            {"gameId", 101},
            {"gameCreation", 1700000000000},
            {"gameDuration", 1200},
            {"queueId", 450},
            {"mapId", 12},
            {"participantIdentities",
             {{{"participantId", 3}, {"player", {{"puuid", kPuuid}}}},
              {{"participantId", 8}, {"player", {{"puuid", "enemy"}, {"riotIdGameName", name}}}}}},
            {"participants",
             {{{"participantId", 8}, {"championId", 22}, {"stats", {{"win", false}}}},
              {{"participantId", 3}, {"championId", 103}, {"stats", {{"win", true}}}}}}};
        lcu.onGet("/lol-match-history/v1/games/101", FakeLeagueClient::json(game.dump()));
        return participantOf(probedHub(), "EUW1_101", "enemy");
    }

    // The name of the second participant in the match detail of the backend's match.
    QString backendMatchParticipant(const std::string& name)
    {
        sessionStore->token = kToken;
        auto match = json::parse(testsupport::readFixture("Riot/match.json"));
        auto& participant = match["info"]["participants"][1];
        participant["riotIdGameName"] = name;
        participant.erase("riotIdTagline");
        backend.replace("GET", "/api/v1/matches/EUW1_7412598630", FakeAnswer::json(match.dump()));
        return participantOf(probedHub(), "EUW1_7412598630", participant["puuid"].get<std::string>());
    }

    QString participantOf(RiotGameDataCoordinator& h, const QString& matchId, const std::string& puuid)
    {
        h.loadMatchDetail(matchId);
        settle();
        EXPECT_TRUE(h.matchDetail());
        if (!h.matchDetail())
            return {};
        for (const auto& participant : h.matchDetail()->participants)
            if (participant.puuid == QString::fromStdString(puuid))
                return participant.displayName;
        ADD_FAILURE() << "no participant " << puuid;
        return {};
    }

    // The name of the enemy player the loading screen scouts.
    QString scoutedEnemy(const std::string& name)
    {
        const json session{{"phase", "InProgress"},
                           {"gameData",
                            {{"queue", {{"id", 420}}},
                             {"teamOne", {{{"puuid", "p-enemy"}, {"gameName", name}, {"championId", 22}}}},
                             {"teamTwo", {{{"puuid", kPuuid}, {"gameName", "Nachtfalke"}, {"championId", 103}}}}}}};
        lcu.onGet("/lol-gameflow/v1/session", FakeLeagueClient::json(session.dump()));
        auto& h = probedHub();
        h.loadLoadingScreenScouting();
        settle();
        for (const auto& scout : h.loadingScoutPlayers())
            if (!scout.isAlly)
                return scout.displayName;
        ADD_FAILURE() << "no enemy scouted";
        return {};
    }

    // The tier or the division of the scouted enemy's solo queue rank.
    QString scoutedEnemyRank(const std::string& text, bool asDivision)
    {
        const json queue{{"queueType", "RANKED_SOLO_5x5"},
                         {"tier", asDivision ? std::string("GOLD") : text},
                         {"division", asDivision ? text : std::string("II")}};
        lcu.onGet("/lol-ranked/v1/ranked-stats/p-enemy",
                  FakeLeagueClient::json(json{{"queues", json::array({queue})}}.dump()));
        scoutedEnemy("Gegner");
        for (const auto& scout : hub->loadingScoutPlayers())
            if (!scout.isAlly)
                return (asDivision ? scout.division : scout.tier).value_or(QStringLiteral("<no rank>"));
        return {};
    }

    // The local player's champion as the game reports it in the live statistics.
    QString liveChampion(const std::string& champion)
    {
        const json player{{"summonerName", "Nachtfalke#EUW"},
                          {"riotIdGameName", "Nachtfalke"},
                          {"riotIdTagLine", "EUW"},
                          {"championName", champion},
                          {"team", "ORDER"},
                          {"scores", {{"kills", 1}, {"deaths", 0}, {"assists", 0}, {"creepScore", 10}}}};
        const json document{{"activePlayer", {{"summonerName", "Nachtfalke#EUW"}, {"currentGold", 300.0}}},
                            {"allPlayers", {player}},
                            {"gameData", {{"gameTime", 120.0}}}};
        live.setAnswer("liveclientdata/allgamedata", {200, document.dump()});
        auto& h = probedHub();
        h.probeLiveClient();
        settle();
        return h.inGameStats().championName.value_or(QString());
    }

    // An item's name in a catalog loaded from Data Dragon.
    QString itemName(const std::string& name)
    {
        // A new patch and a facade of its own for each load: a facade keeps what it loaded.
        const std::string version = "14.1." + std::to_string(++patch);
        const auto home = folder.path() / ("data-" + version);
        std::filesystem::create_directories(home);
        vedaziv::RiotGameSDK gameData{testsupport::facadeConfiguration(home, {.staticData = &dataDragon})};
        auto items = json::parse(testsupport::readFixture("StaticData/item.json"));
        items["data"]["1001"]["name"] = name;
        dataDragon.serve("/api/versions.json", json::array({version}).dump());
        dataDragon.serve("/cdn/" + version + "/data/en_US/item.json", items.dump());
        dataDragon.serve("/cdn/" + version + "/data/en_US/champion.json",
                         testsupport::readFixture("StaticData/champion.json"));
        LeagueItemPriceCatalog catalog(
            [&gameData](const vedaziv::CancelToken& cancel) { return gameData.loadDataDragonSnapshot(cancel); }, runner,
            nullptr, &scheduler);
        catalog.load();
        settle();
        EXPECT_TRUE(catalog.snapshot());
        return QString::fromStdString(catalog.itemName(1001).value_or(""));
    }

    // A catalog loaded from Data Dragon whose champion 103 is named `name`; a new patch and
    // a facade of its own for each load: a facade keeps what it loaded.
    std::unique_ptr<LeagueItemPriceCatalog> catalogWithChampion(const std::string& name)
    {
        const std::string version = "14.1." + std::to_string(++patch);
        const auto home = folder.path() / ("data-" + version);
        std::filesystem::create_directories(home);
        auto gameData =
            std::make_shared<vedaziv::RiotGameSDK>(testsupport::facadeConfiguration(home, {.staticData = &dataDragon}));
        auto champions = json::parse(testsupport::readFixture("StaticData/champion.json"));
        champions["data"]["Ahri"]["name"] = name;
        dataDragon.serve("/api/versions.json", json::array({version}).dump());
        dataDragon.serve("/cdn/" + version + "/data/en_US/item.json", testsupport::readFixture("StaticData/item.json"));
        dataDragon.serve("/cdn/" + version + "/data/en_US/champion.json", champions.dump());
        auto catalog = std::make_unique<LeagueItemPriceCatalog>(
            [gameData](const vedaziv::CancelToken& cancel) { return gameData->loadDataDragonSnapshot(cancel); }, runner,
            nullptr, &scheduler);
        catalog->load();
        settle();
        EXPECT_TRUE(catalog->snapshot());
        return catalog;
    }

    // The name the build editor's champion list shows for champion 103 of that name; the
    // build chosen with it keeps the whole name.
    QString editorChampionListName(const std::string& name)
    {
        const auto catalog = catalogWithChampion(name);
        MyBuildsScreenModel screen;
        screen.setLocale(QStringLiteral("de"));
        screen.setCatalog(catalog.get());
        screen.createBuild();
        LeagueBuildEditorModel* editor = screen.editor();
        if (!editor) {
            ADD_FAILURE() << "no editor";
            return {};
        }
        editor->selectChampion(103);
        EXPECT_TRUE(editor->draft().championName == name) << "the build holds " << editor->draft().championName.size()
                                                          << " bytes of the name's " << name.size();
        for (const QVariant& option : editor->championOptions())
            if (option.toMap().value(QStringLiteral("id")).toLongLong() == 103)
                return option.toMap().value(QStringLiteral("name")).toString();
        ADD_FAILURE() << "champion 103 is not listed";
        return {};
    }

    // The release notes of the backend's newest release.
    QString releaseNotes(const std::string& notes)
    {
        const json release{{"version", "1.1.0"},
                           {"build", 57},
                           {"minimumSystemVersion", "2.36"},
                           {"releaseNotes", notes},
                           {"downloadURL", "https://lumarok.example/release.tar.gz"},
                           {"sha256", std::string(64, 'a')},
                           {"artifactKind", "tar.gz"}};
        backend.replace("GET", "/api/v1/client/release", FakeAnswer::json(release.dump()));
        LumarokWebUpdateClient client(vedaziv::LumarokClientReleaseAPIClient(
            vedaziv::LumarokHTTPTransport(backend.session(), kToken, backend.baseUrl())));
        return QString::fromStdString(client.fetchLatestManifest({}).releaseNotes.value_or(""));
    }

    // The signed-in account's e-mail address.
    QString accountEmail(const std::string& email)
    {
        shelltest::AccountWorld world;
        world.storeToken("tok");
        world.backend.replace("GET", "/api/v1/account/me", FakeAnswer::json(json{{"email", email}}.dump()));
        AccountSettingsViewModel model(world.collaborators());
        model.refreshAccountEmail();
        world.time.settle();
        return model.accountEmailText();
    }

    testsupport::TemporaryFolder folder;
    FakeLeagueClient lcu;
    testsupport::FakeLiveClient live;
    testsupport::FakeBackend backend;
    testsupport::StaticFileServer dataDragon;
    vedaziv::RiotGameSDK sdk{testsupport::facadeConfiguration(folder.path(), {&lcu, &live, &backend, &dataDragon})};
    std::shared_ptr<hubtest::FakeSessionStore> sessionStore = std::make_shared<hubtest::FakeSessionStore>();
    std::unique_ptr<RiotGameDataCoordinator> hub;
    DashboardProfileHeroModel hero;
    int patch = 0;
};

// Each text sent, and what is held of it: the text's first characters, as many as the bound
// allows, counted by user-perceived characters ("W", "Ш", a CJK character, a family of four
// in one emoji sequence: each one character).
TEST_P(OutsideTexts, AreHeldCutToTheBoundOfTheirRow)
{
    const Way& way = GetParam();
    const std::size_t bound = way.bound;
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
                               "\xF0\x9F\x91\xA6";
    const struct {
        const char* name;
        std::string piece;
        std::size_t sent;
        std::size_t held;
    } texts[] = {
        {"at the bound", "W", bound, bound},
        {"one over", "W", bound + 1, bound},
        {"500,000 wide Cyrillic", "\xD0\xA8", 500000, bound},
        {"CJK one over", "\xE7\x95\x8C", bound + 1, bound},
        {"families one over", family, bound + 1, bound},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.name);
        const QString held = way.deliver(*this, repeated(text.piece, text.sent));
        const bool cut = text.sent > text.held;
        const QString expected = way.marksItsCut && cut
            ? QString::fromStdString(repeated(text.piece, text.held - 1)) + QChar(0x2026)
            : QString::fromStdString(repeated(text.piece, text.held));
        EXPECT_EQ(held, expected) << "held " << held.size() << " UTF-16 units";
    }
}

// One character of a letter and 30 combining marks is held whole. One of more is past
// the size of one character, and one of 500,000 (1 MB) also past any bound's ceiling of
// bytes: it is held as its first code point and "…", and characters before it are kept.
TEST_P(OutsideTexts, OneCharacterPastItsSizeIsHeldAsItsBase)
{
    const Way& way = GetParam();
    ASSERT_LT(codeUnitCeiling(way.bound), 1000001u);
    const std::string mark = "\xCC\x81";
    const QString base = QString::fromUtf8("e\xE2\x80\xA6");
    const struct {
        const char* name;
        std::string sent;
        QString held;
    } texts[] = {
        {"a letter and 30 marks", "e" + repeated(mark, 30), QString::fromStdString("e" + repeated(mark, 30))},
        {"a letter and 31 marks", "e" + repeated(mark, 31), base},
        {"a letter and 95,990 marks", "e" + repeated(mark, 95'990), base},
        {"a letter and 500,000 marks", "e" + repeated(mark, 500'000), base},
        {"two letters before 31 marks", "Wi" + repeated(mark, 31), QStringLiteral("W")},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.name);
        // A way that marks its cut ends a text cut after its first character with "…".
        const bool cutAfterTheFirst = text.held == QStringLiteral("W");
        const QString held = way.marksItsCut && cutAfterTheFirst ? text.held + QChar(0x2026) : text.held;
        EXPECT_EQ(way.deliver(*this, text.sent), held);
    }
}

const Way ways[] = {
    {"profile_game_name", riotGameNameLimit,
     [](OutsideTexts& t, const std::string& text) { return t.heroOf(text, "EUW").gameName(); }},
    {"profile_tag_line", riotTagLineLimit,
     [](OutsideTexts& t, const std::string& text) { return t.heroOf("Nachtfalke", text).tagLineText().mid(1); }},
    {"profile_riot_id_game_name", riotGameNameLimit,
     [](OutsideTexts& t, const std::string& text) { return t.riotIdPart(text, false); }},
    {"profile_riot_id_tag_line", riotTagLineLimit,
     [](OutsideTexts& t, const std::string& text) { return t.riotIdPart(text, true); }},
    {"connection_log_riot_id", riotGameNameLimit,
     [](OutsideTexts& t, const std::string& text) { return t.connectionLogRiotId(text); }},
    {"profile_display_name", playerNameLimit,
     [](OutsideTexts& t, const std::string& text) { return t.profileOf(json{{"displayName", text}}).displayName; }},
    {"profile_rank_tier", rankTierLimit,
     [](OutsideTexts& t, const std::string& text) {
         return t.profileOf(json::object(), json{{"tier", text}}).soloRankTier.value_or(QString());
     }},
    {"profile_rank_division", rankDivisionLimit,
     [](OutsideTexts& t, const std::string& text) {
         return t.profileOf(json::object(), json{{"division", text}}).soloRankDivision.value_or(QString());
     }},
    {"client_game_participant", playerNameLimit,
     [](OutsideTexts& t, const std::string& text) { return t.clientGameParticipant(text); }},
    {"backend_match_participant", playerNameLimit,
     [](OutsideTexts& t, const std::string& text) { return t.backendMatchParticipant(text); }},
    {"scouted_player", playerNameLimit, [](OutsideTexts& t, const std::string& text) { return t.scoutedEnemy(text); }},
    {"scouted_rank_tier", rankTierLimit,
     [](OutsideTexts& t, const std::string& text) { return t.scoutedEnemyRank(text, false); }},
    {"scouted_rank_division", rankDivisionLimit,
     [](OutsideTexts& t, const std::string& text) { return t.scoutedEnemyRank(text, true); }},
    {"live_champion", championNameLimit, [](OutsideTexts& t, const std::string& text) { return t.liveChampion(text); }},
    {"item_name", itemNameLimit, [](OutsideTexts& t, const std::string& text) { return t.itemName(text); }},
    {"build_editor_champion_list", championNameLimit,
     [](OutsideTexts& t, const std::string& text) { return t.editorChampionListName(text); }},
    {"release_notes", limitRowOf(AppUpdateManifest::limits, AppUpdateManifest::Text::releaseNotes).bound,
     [](OutsideTexts& t, const std::string& text) { return t.releaseNotes(text); }, true},
    {"account_email", limitRowOf(AccountSettingsViewModel::limits, AccountSettingsViewModel::Text::email).bound,
     [](OutsideTexts& t, const std::string& text) { return t.accountEmail(text); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, OutsideTexts, testing::ValuesIn(ways),
                         [](const testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

} // namespace
