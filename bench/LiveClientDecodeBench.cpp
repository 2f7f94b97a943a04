// Decoding one late-game "allgamedata" answer (10 players, 150 events, about 100 KB)
// into the game data model, as every Live Client poll does once a second.

#include <benchmark/benchmark.h>

#include <string>

#include "VedaZiv/LiveClient/LiveClientModels.h"

namespace {

using vedaziv::json::Json;

// One inventory entry in the shape of the answer's item objects. Only slot 6 is marked usable, and
// the price grows by 25 per slot, so slot 0 costs 400 and slot 6 costs 550.
Json item(int slot, int id)
{
    return {{"canUse", slot == 6}, {"consumable", false}, {"count", 1},
            {"displayName", "Gegenstand " + std::to_string(id)}, {"itemID", id}, {"price", 400 + 25 * slot},
            {"rawDescription", "GeneratedTip_Item_" + std::to_string(id) + "_Description"},
            {"rawDisplayName", "Item_" + std::to_string(id) + "_Name"}, {"slot", slot}};
}

// Called for runes and for rune trees alike. The name goes into three strings and the dash and
// umlauts are multi-byte UTF-8, so the parser also has text beyond plain ASCII to get through.
Json rune(const std::string& name, int id)
{
    return {{"displayName", name}, {"id", id},
            {"rawDescription", "perk_tooltip_" + name + " – ein längerer Beschreibungstext der Rune " + name},
            {"rawDisplayName", "perk_displayname_" + name}};
}

// The name is spliced between fixed key parts, so "Flash" yields a raw description and a raw
// display name that differ only in their endings.
Json spell(const std::string& name)
{
    return {{"displayName", name},
            {"rawDescription", "GeneratedTip_SummonerSpell_Summoner" + name + "_Description"},
            {"rawDisplayName", "GeneratedTip_SummonerSpell_Summoner" + name + "_DisplayName"}};
}

// One scoreboard entry for index 0 to 9. Indexes 0 to 4 are ORDER and 5 to 9 CHAOS, while the
// position repeats every five, so each team gets each position once: players 2 and 7 are both
// MIDDLE. Players 0, 4 and 8 are dead, and the same test sets their respawn timer to 31.25, so the
// two fields agree.
Json player(int index)
{
    static const char* positions[] = {"TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"};
    const std::string gameName = "Spieler Nummer " + std::to_string(index);
    Json items = Json::array();
    // Seven slots fit inside the step of ten between players, so no two items share an id: player
    // 3, slot 2 gets 3032 and player 4 starts at 3040.
    for (int slot = 0; slot < 7; ++slot)
        items.push_back(item(slot, 3000 + index * 10 + slot));
    return {
        {"championName", "Champion" + std::to_string(index)},
        {"isBot", false},
        {"isDead", index % 4 == 0},
        {"items", items},
        {"level", 16 + index % 3},
        {"position", positions[index % 5]},
        {"rawChampionName", "game_character_displayname_Champion" + std::to_string(index)},
        {"respawnTimer", index % 4 == 0 ? 31.25 : 0.0},
        {"riotId", gameName + "#EUW"},
        {"riotIdGameName", gameName},
        {"riotIdTagLine", "EUW"},
        {"runes",
         {{"keystone", rune("Eroberer", 8010)},
          {"primaryRuneTree", rune("Präzision", 8000)},
          {"secondaryRuneTree", rune("Entschlossenheit", 8400)}}},
        {"scores",
         {{"assists", 9 + index}, {"creepScore", 240 + 7 * index}, {"deaths", 5}, {"kills", 7 + index % 5},
          {"wardScore", 31.7}}},
        {"skinID", index},
        {"summonerName", gameName + "#EUW"},
        {"summonerSpells", {{"summonerSpellOne", spell("Flash")}, {"summonerSpellTwo", spell("Teleport")}}},
        {"team", index < 5 ? "ORDER" : "CHAOS"},
    };
}

// The local player's detailed block. Its name and Riot ID fields repeat those of player(0), so the
// block belongs to an entry in the player list; keep the two in step when changing either.
Json activePlayer()
{
    Json abilities = Json::object();
    // Each of the five keys becomes a member of the object, so the abilities are an object keyed
    // by letter and not an array.
    for (const char* key : {"Passive", "Q", "W", "E", "R"})
        abilities[key] = {{"abilityLevel", 5},
                          {"displayName", std::string("Fähigkeit ") + key},
                          {"id", std::string("Champion0") + key},
                          {"rawDescription", std::string("GeneratedTip_Spell_Champion0") + key + "_Description"},
                          {"rawDisplayName", std::string("GeneratedTip_Spell_Champion0") + key + "_DisplayName"}};
    Json stats = Json::object();
    // One fractional value serves every stat: the reader still has to match each key and convert
    // each number, and the value itself plays no part in the work.
    for (const char* key : {"abilityHaste", "abilityPower", "armor", "armorPenetrationFlat", "attackDamage",
                            "attackRange", "attackSpeed", "bonusArmorPenetrationPercent", "critChance",
                            "critDamage", "currentHealth", "healthRegenRate", "lifeSteal", "magicLethality",
                            "magicPenetrationFlat", "magicResist", "maxHealth", "moveSpeed", "omnivamp",
                            "physicalLethality", "resourceMax", "resourceRegenRate", "resourceValue", "spellVamp",
                            "tenacity"})
        stats[key] = 123.456;
    // The one string among the numeric stats.
    stats["resourceType"] = "MANA";
    stats["currentGold"] = 2345.5;
    Json general = Json::array();
    // Nine runes with ids 8100 to 8108, in addition to the keystone and the two trees below.
    for (int i = 0; i < 9; ++i)
        general.push_back(rune("Rune" + std::to_string(i), 8100 + i));
    return {{"abilities", abilities},
            {"championStats", stats},
            {"currentGold", 2345.5},
            {"fullRunes",
             {{"generalRunes", general},
              {"keystone", rune("Eroberer", 8010)},
              {"primaryRuneTree", rune("Präzision", 8000)},
              {"secondaryRuneTree", rune("Entschlossenheit", 8400)},
              {"statRunes", Json::array({{{"id", 5008}, {"rawDescription", "perk_tooltip_StatModAdaptive"}},
                                         {{"id", 5005}, {"rawDescription", "perk_tooltip_StatModAttackSpeed"}},
                                         {{"id", 5002}, {"rawDescription", "perk_tooltip_StatModArmor"}}})}}},
            {"level", 17},
            {"riotId", "Spieler Nummer 0#EUW"},
            {"riotIdGameName", "Spieler Nummer 0"},
            {"riotIdTagLine", "EUW"},
            {"summonerName", "Spieler Nummer 0#EUW"},
            {"teamRelativeColors", true}};
}

// Builds event number id, with the kind taken from id % 6: remainders 0, 1 and 2 are a dragon, a
// turret and an inhibitor, the other three a champion kill. Over 150 events that makes 25 of each
// objective and 75 kills.
Json event(int id)
{
    Json assisters = Json::array();
    // Zero to three assisters, their numbers wrapping at ten players. Event 7 has 7 % 4 = 3 of
    // them: players 7, 8 and 9. With id % 4 == 0 the array stays empty but is still written.
    for (int i = 0; i < id % 4; ++i)
        assisters.push_back("Spieler Nummer " + std::to_string((id + i) % 10));
    // These two members are common to every kind, the cases below add the rest. Times rise with
    // the id, so the list is in chronological order: event 10 lies at 213.7.
    Json value = {{"EventID", id}, {"EventTime", 90.0 + id * 12.37}};
    switch (id % 6) {
    case 0:
        value["EventName"] = "DragonKill";
        value["DragonType"] = "Fire";
        // A string and not a JSON boolean, unlike "isBot" and "isDead" in the player entries.
        value["Stolen"] = "False";
        value["KillerName"] = "Spieler Nummer 1";
        value["Assisters"] = assisters;
        break;
    case 1:
        value["EventName"] = "TurretKilled";
        value["TurretKilled"] = "Turret_T2_L_03_A";
        value["KillerName"] = "Minion_T1L1S05N0015";
        value["Assisters"] = assisters;
        break;
    case 2:
        value["EventName"] = "InhibKilled";
        value["InhibKilled"] = "Barracks_T2_L1";
        value["KillerName"] = "Spieler Nummer 3";
        value["Assisters"] = assisters;
        break;
    // Remainders 3, 4 and 5. The victim is five places on from the killer and so on the other
    // team: event 9 has player 9 of CHAOS killing player 4 of ORDER.
    default:
        value["EventName"] = "ChampionKill";
        value["KillerName"] = "Spieler Nummer " + std::to_string(id % 10);
        value["VictimName"] = "Spieler Nummer " + std::to_string((id + 5) % 10);
        value["Assisters"] = assisters;
        break;
    }
    return value;
}

// Puts the four top-level sections together and returns them as text. Everything is derived from
// fixed indexes, so each run decodes the same bytes.
std::string lateGameAnswer()
{
    Json players = Json::array();
    for (int i = 0; i < 10; ++i)
        players.push_back(player(i));
    Json events = Json::array();
    for (int i = 0; i < 150; ++i)
        events.push_back(event(i));
    const Json answer = {{"activePlayer", activePlayer()},
                         {"allPlayers", players},
                         {"events", {{"Events", events}}},
                         {"gameData",
                          {{"gameMode", "CLASSIC"}, {"gameTime", 1921.4}, {"mapName", "Map11"}, {"mapNumber", 11},
                           {"mapTerrain", "Infernal"}}}};
    // Indented like the game's own answers.
    return answer.dump(4);
}

void BM_DecodeLateGameAllGameData(benchmark::State& state)
{
    // Built once before the timed loop, so the cost of making and dumping the answer is not
    // measured.
    const std::string body = lateGameAnswer();
    for (auto _ : state) {
        // Both stages are timed together: text to JSON tree, then tree to model. The body is
        // parsed anew each time, so no iteration profits from the tree of the one before.
        auto decoded = vedaziv::json::decode<vedaziv::LiveClientAllGameDataResponse>(vedaziv::json::parse(body));
        benchmark::DoNotOptimize(decoded);
    }
    // Total bytes over all iterations, from which the library derives the throughput; the counter
    // below is the size of a single answer.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
    state.counters["answer_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_DecodeLateGameAllGameData)->Unit(benchmark::kMicrosecond);

} // namespace
