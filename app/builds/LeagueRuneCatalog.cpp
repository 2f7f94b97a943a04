/*
 * Builds three constant tables inside the functions that return them and hands out references, so
 * callers share one copy that lasts until the program ends. makeStyle turns each style's flat list
 * of runes into the rows of a RuneStyle, and styles() collects the results. style() searches that
 * same table and returns a pointer into it. Each table is filled on the first call that needs it,
 * so no set-up call or order of calls is required.
 */
#include "app/builds/LeagueRuneCatalog.h"

#include <initializer_list>
#include <tuple>
#include <utility>

namespace lumarok {

namespace {

// Sorts a flat list of (row, rune id, name, icon path) entries into the style's rows. The row
// number is used directly as an index into the four-element slotRows without a check, so it must
// be 0 to 3. Runes keep their list order within a row: in style 8000, the entries 8005, 8008, 8021
// and 8010 all carry row 0 and become slotRows[0][0] to slotRows[0][3].
RuneStyle makeStyle(std::int64_t id, std::string name,
                    std::initializer_list<std::tuple<int, std::int64_t, const char*, const char*>> runes)
{
    // The last, empty initializer leaves all four rows empty, so a row that no entry names stays
    // an empty vector rather than becoming an error.
    RuneStyle style{id, std::move(name), {}};
    // Each rune takes its styleId from the id passed in, not from its icon path or its own number.
    // Rune 8299 shows why: its icon lies under Sorcery, yet it is listed under 8000, so it gets
    // styleId 8000 and slotIndex 3.
    for (const auto& [row, runeId, runeName, iconPath] : runes)
        style.slotRows[static_cast<std::size_t>(row)].push_back({runeId, runeName, iconPath, id, row});
    return style;
}

} // namespace

// The order of the styles here, and of the runes inside a row, is the order callers see. Rows
// differ in length: row 0 holds four runes in 8000 and 8200 but three in 8100, 8300 and 8400,
// while rows 1 to 3 hold three everywhere, so loop over a row's size instead of assuming one. A
// rune's style can't be worked out from its number either: 8410 belongs to 8300 and 9923 to 8100.
const std::vector<RuneStyle>& LeagueRuneCatalog::styles()
{
    // A function-local static is initialized once, even when several threads make the first call
    // together. Being const, the vector never reallocates, which keeps the pointers returned by
    // style() valid.
    static const std::vector<RuneStyle> table{
        makeStyle(8000, "Präzision",
                  {
                      {0, 8005, "Fokussierter Angriff", "perk-images/Styles/Precision/PressTheAttack/PressTheAttack"},
                      {0, 8008, "Tödliches Tempo", "perk-images/Styles/Precision/LethalTempo/LethalTempoTemp"},
                      {0, 8021, "Leichtfüßigkeit", "perk-images/Styles/Precision/FleetFootwork/FleetFootwork"},
                      {0, 8010, "Eroberer", "perk-images/Styles/Precision/Conqueror/Conqueror"},
                      {1, 9101, "Leben absorbieren", "perk-images/Styles/Precision/AbsorbLife/AbsorbLife"},
                      {1, 9111, "Triumph", "perk-images/Styles/Precision/Triumph"},
                      {1, 8009, "Geistesgegenwart", "perk-images/Styles/Precision/PresenceOfMind/PresenceOfMind"},
                      {2, 9104, "Legende: Eifer", "perk-images/Styles/Precision/LegendAlacrity/LegendAlacrity"},
                      {2, 9105, "Legende: Hast", "perk-images/Styles/Precision/LegendHaste/LegendHaste"},
                      {2, 9103, "Legende: Blutdurst", "perk-images/Styles/Precision/LegendBloodline/LegendBloodline"},
                      {3, 8014, "Gnadenstoß", "perk-images/Styles/Precision/CoupDeGrace/CoupDeGrace"},
                      {3, 8017, "Niedermäher", "perk-images/Styles/Precision/CutDown/CutDown"},
                      {3, 8299, "Letztes Gefecht", "perk-images/Styles/Sorcery/LastStand/LastStand"},
                  }),
        makeStyle(8100, "Dominanz",
                  {
                      {0, 8112, "Elektrisieren", "perk-images/Styles/Domination/Electrocute/Electrocute"},
                      {0, 8128, "Dunkle Seelenernte", "perk-images/Styles/Domination/DarkHarvest/DarkHarvest"},
                      {0, 9923, "Klingenhagel", "perk-images/Styles/Domination/HailOfBlades/HailOfBlades"},
                      {1, 8126, "Perfider Trick", "perk-images/Styles/Domination/CheapShot/CheapShot"},
                      {1, 8139, "Geschmack von Blut", "perk-images/Styles/Domination/TasteOfBlood/GreenTerror_TasteOfBlood"},
                      {1, 8143, "Plötzlicher Einschlag", "perk-images/Styles/Domination/SuddenImpact/SuddenImpact"},
                      {2, 8137, "Sechster Sinn", "perk-images/Styles/Domination/SixthSense/SixthSense"},
                      {2, 8140, "Grässliche Mementos", "perk-images/Styles/Domination/GrislyMementos/GrislyMementos"},
                      {2, 8141, "Tiefes Auge", "perk-images/Styles/Domination/DeepWard/DeepWard"},
                      {3, 8135, "Schatzjäger", "perk-images/Styles/Domination/TreasureHunter/TreasureHunter"},
                      {3, 8105, "Erbarmungsloser Jäger", "perk-images/Styles/Domination/RelentlessHunter/RelentlessHunter"},
                      {3, 8106, "Ultimativer Jäger", "perk-images/Styles/Domination/UltimateHunter/UltimateHunter"},
                  }),
        makeStyle(8200, "Zauberei",
                  {
                      {0, 8214, "Benefee-Beschwörung", "perk-images/Styles/Sorcery/SummonAery/SummonAery"},
                      {0, 8229, "Arkaner Komet", "perk-images/Styles/Sorcery/ArcaneComet/ArcaneComet"},
                      {0, 8230, "Woge des Sturmräubers", "perk-images/Styles/Sorcery/PhaseRush/StormraidersSurgeRuneIcon2"},
                      {0, 8992, "Berührung des Todesfeuers", "perk-images/Styles/Sorcery/DeathfireTouch/DEATHFIRE_TOUCH_KEYSTONE"},
                      {1, 8224, "Axiom-Arkanist", "perk-images/Styles/Sorcery/NullifyingOrb/Axiom_Arcanist"},
                      {1, 8226, "Manafluss", "perk-images/Styles/Sorcery/ManaflowBand/ManaflowBand"},
                      {1, 8275, "Nimbus-Umhang", "perk-images/Styles/Sorcery/NimbusCloak/6361"},
                      {2, 8210, "Überlegenheit", "perk-images/Styles/Sorcery/Transcendence/Transcendence"},
                      {2, 8234, "Flinkheit", "perk-images/Styles/Sorcery/Celerity/CelerityTemp"},
                      {2, 8233, "Absoluter Fokus", "perk-images/Styles/Sorcery/AbsoluteFocus/AbsoluteFocus"},
                      {3, 8237, "Hitzewelle", "perk-images/Styles/Sorcery/Scorch/Scorch"},
                      {3, 8232, "Wasserlauf", "perk-images/Styles/Sorcery/Waterwalking/Waterwalking"},
                      {3, 8236, "Aufziehender Sturm", "perk-images/Styles/Sorcery/GatheringStorm/GatheringStorm"},
                  }),
        makeStyle(8300, "Inspiration",
                  {
                      {0, 8351, "Eiszeit", "perk-images/Styles/Inspiration/GlacialAugment/GlacialAugment"},
                      {0, 8360, "Entsiegeltes Zauberbuch", "perk-images/Styles/Inspiration/UnsealedSpellbook/UnsealedSpellbook"},
                      {0, 8369, "Erstschlag", "perk-images/Styles/Inspiration/FirstStrike/FirstStrike"},
                      {1, 8306, "Hextech-Blitzfalle", "perk-images/Styles/Inspiration/HextechFlashtraption/HextechFlashtraption"},
                      {1, 8304, "Magisches Schuhwerk", "perk-images/Styles/Inspiration/MagicalFootwear/MagicalFootwear"},
                      {1, 8321, "Rückzahlung", "perk-images/Styles/Inspiration/CashBack/CashBack2"},
                      {2, 8313, "Dreifach-Tonikum", "perk-images/Styles/Inspiration/PerfectTiming/AlchemistCabinet"},
                      {2, 8352, "Tonikum der Zeitkrümmung", "perk-images/Styles/Inspiration/TimeWarpTonic/TimeWarpTonic"},
                      {2, 8345, "Kekslieferung", "perk-images/Styles/Inspiration/BiscuitDelivery/BiscuitDelivery"},
                      {3, 8347, "Kosmische Einsicht", "perk-images/Styles/Inspiration/CosmicInsight/CosmicInsight"},
                      {3, 8410, "Anziehungskraft", "perk-images/Styles/Resolve/ApproachVelocity/ApproachVelocity"},
                      {3, 8316, "Alleskönner", "perk-images/Styles/Inspiration/JackOfAllTrades/JackofAllTrades2"},
                  }),
        makeStyle(8400, "Entschlossenheit",
                  {
                      {0, 8437, "Umklammerung der Untoten", "perk-images/Styles/Resolve/GraspOfTheUndying/GraspOfTheUndying"},
                      {0, 8439, "Nachbeben", "perk-images/Styles/Resolve/VeteranAftershock/VeteranAftershock"},
                      {0, 8465, "Bewahrer", "perk-images/Styles/Resolve/Guardian/Guardian"},
                      {1, 8446, "Abriss", "perk-images/Styles/Resolve/Demolish/Demolish"},
                      {1, 8463, "Lebensquelle", "perk-images/Styles/Resolve/FontOfLife/FontOfLife"},
                      {1, 8401, "Schildschlag", "perk-images/Styles/Resolve/MirrorShell/MirrorShell"},
                      {2, 8429, "Konditionierung", "perk-images/Styles/Resolve/Conditioning/Conditioning"},
                      {2, 8444, "Aufschwung", "perk-images/Styles/Resolve/SecondWind/SecondWind"},
                      {2, 8473, "Knochenpanzerung", "perk-images/Styles/Resolve/BonePlating/BonePlating"},
                      {3, 8451, "Zuwachs", "perk-images/Styles/Resolve/Overgrowth/Overgrowth"},
                      {3, 8453, "Frische", "perk-images/Styles/Resolve/Revitalize/Revitalize"},
                      {3, 8242, "Unerschrocken", "perk-images/Styles/Sorcery/Unflinching/Unflinching"},
                  }),
    };
    return table;
}

// Kept by hand beside styles(): both lists must hold the same ids in the same order, and nothing
// checks this. An id added only here would make style() return null for it.
const std::vector<std::int64_t>& LeagueRuneCatalog::styleIds()
{
    static const std::vector<std::int64_t> ids{8000, 8100, 8200, 8300, 8400};
    return ids;
}

// The ids have gaps (5003 is followed by 5005, 5008 by 5011), so find a shard by its id and never
// by computing a position from it. An entry holds no row or slot, only id and name.
const std::vector<StatShard>& LeagueRuneCatalog::statShards()
{
    static const std::vector<StatShard> shards{
        {5001, "Leben (Skalierung)"},
        {5002, "Rüstung"},
        {5003, "Magieresistenz"},
        {5005, "Angriffstempo"},
        {5007, "Fähigkeitstempo"},
        {5008, "Adaptive Kraft"},
        {5011, "Leben"},
        {5013, "Tenacity & Slow Resist"},
    };
    return shards;
}

// Compares the ids one after another, which is enough for five entries. style(8300) passes 8000,
// 8100 and 8200 and returns the fourth entry; style(8005) returns null, because 8005 is a rune's
// id and runes are not searched. The caller must test for null and must not delete the result.
const RuneStyle* LeagueRuneCatalog::style(std::int64_t styleId)
{
    // The loop variable has to be a reference: with a copy, the address returned below would point
    // to an object that ends with the loop.
    for (const auto& style : styles()) {
        if (style.id == styleId)
            return &style;
    }
    return nullptr;
}

} // namespace lumarok
