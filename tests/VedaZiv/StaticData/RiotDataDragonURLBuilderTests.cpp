/*
 * Checks the functions that turn ids, keys and a version into Data Dragon addresses, and the
 * catalogs that supply spell keys and rune icon paths. Builders return an empty optional when an
 * argument cannot give a usable address. The base address is a process-wide setting, so the test
 * that changes it must put the default back for the others.
 */
#include <gtest/gtest.h>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"

using namespace vedaziv;

namespace {

const std::string base = "https://ddragon.leagueoflegends.com";

} // namespace

TEST(RiotDataDragonURLBuilder, GuardsAndAddresses)
{
    using namespace RiotDataDragonURLBuilder;
    using namespace RiotProfileBackgroundURLBuilder;
    struct Case {
        const char* name;
        std::optional<std::string> actual;
        std::optional<std::string> expected;
    };
    // Background ids pack two numbers as champion * 1000 + skin: 103015 gives 103 and 15, and 1000
    // gives 1 and 0. 999 leaves champion 0 and is refused. Zero is likewise refused for items and
    // profile icons but valid as a skin number, where -1 is the refused value. Splash addresses
    // contain no version, yet the builders that take one still refuse an empty one.
    const Case cases[] = {
        {"profile icon", profileIconURL("14.1.1", 29), base + "/cdn/14.1.1/img/profileicon/29.png"},
        {"profile icon 0", profileIconURL("14.1.1", 0), std::nullopt},
        {"profile icon no version", profileIconURL("", 29), std::nullopt},
        {"square", championSquareURL("14.1.1", "Ahri"), base + "/cdn/14.1.1/img/champion/Ahri.png"},
        {"square no key", championSquareURL("14.1.1", ""), std::nullopt},
        {"square bad text", championSquareURL("14.1.1", "Ah ri"), std::nullopt},
        {"splash 0", championSplashURL("14.1.1", "Ahri", 0), base + "/cdn/img/champion/splash/Ahri_0.jpg"},
        {"splash -1", championSplashURL("14.1.1", "Ahri", -1), std::nullopt},
        {"splash no version", championSplashURL("", "Ahri", 3), std::nullopt},
        {"item", itemIconURL("14.1.1", 3006), base + "/cdn/14.1.1/img/item/3006.png"},
        {"item 0", itemIconURL("14.1.1", 0), std::nullopt},
        {"spell", summonerSpellIconURL("14.1.1", 4), base + "/cdn/14.1.1/img/spell/SummonerFlash.png"},
        {"spell unknown", summonerSpellIconURL("14.1.1", 2), std::nullopt},
        {"spell no version", summonerSpellIconURL("", 4), std::nullopt},
        {"rune", runeStyleIconURL(8300), base + "/cdn/img/perk-images/Styles/7203_Whimsy.png"},
        {"rune unknown", runeStyleIconURL(8500), std::nullopt},
        {"background 999", splashURL(999), std::nullopt},
        {"background 103015", splashURL(103 * 1000 + 15), base + "/cdn/img/champion/splash/103_15.jpg"},
        {"background 1000", splashURL(1000), base + "/cdn/img/champion/splash/1_0.jpg"},
        {"keyed", keyedSplashURL(103015, "Ahri", "14.1.1"), base + "/cdn/img/champion/splash/Ahri_15.jpg"},
        {"keyed 0", keyedSplashURL(0, "Ahri", "14.1.1"), std::nullopt},
        {"keyed no version", keyedSplashURL(103015, "Ahri", ""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(RiotDataDragonURLBuilder, FollowsTheBaseSetting)
{
    // The trailing slash is dropped, otherwise the address would contain "//cdn".
    StaticDataSettings::setDataDragonBaseURL("http://127.0.0.1:8080/");
    EXPECT_EQ(RiotDataDragonURLBuilder::itemIconURL("1.0", 1), "http://127.0.0.1:8080/cdn/1.0/img/item/1.png");
    // An empty string restores the default, which the comparisons against base in this file rely
    // on.
    StaticDataSettings::setDataDragonBaseURL("");
    EXPECT_EQ(RiotDataDragonURLBuilder::baseURLString(), base);
}

TEST(SummonerSpellCatalog, LooksUpKeysAndIdsInText)
{
    EXPECT_EQ(SummonerSpellCatalog::table().size(), 13u);
    EXPECT_EQ(SummonerSpellCatalog::spellKey(40), "SummonerPoroThrow");
    EXPECT_FALSE(SummonerSpellCatalog::spellKey(2));

    struct Case {
        const char* text;
        std::optional<std::int64_t> id;
    };
    // Matching ignores case and finds the key inside longer text, but needs the whole key: "Flash"
    // without its "Summoner" prefix gives nothing.
    const Case cases[] = {
        {"GeneratedTip_SummonerSpell_summonerflash_DisplayName", 4},
        {"SUMMONERDOT", 14},
        {"summonerSmite_x", 11},
        {"Flash", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SummonerSpellCatalog::spellId(c.text), c.id) << c.text;

    // The first text that contains a key wins: "nothing" has none, so the second gives 7, while
    // Barrier in first place gives 21 and Heal is ignored.
    EXPECT_EQ(SummonerSpellCatalog::resolvedSpellId(std::string("nothing"), std::string("SummonerHeal")), 7);
    EXPECT_EQ(SummonerSpellCatalog::resolvedSpellId(std::string("SummonerBarrier"), std::string("SummonerHeal")), 21);
    EXPECT_EQ(SummonerSpellCatalog::resolvedSpellId(std::nullopt, std::nullopt), std::nullopt);
    // The path has no extension; the URL builder adds ".png", as the rune case above shows.
    EXPECT_EQ(RuneStyleCatalog::iconPath(8000), "perk-images/Styles/7201_Precision");
}
