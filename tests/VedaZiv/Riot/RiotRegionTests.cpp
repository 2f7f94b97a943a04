/*
 * Pins how platform ids, their aliases, regional routes and match ids map onto each other.
 * RiotRegion has exact lookups by raw value and forgiving ones that go through normalisation, and
 * the tests show where each returns nothing and where a default steps in. The RiotMatchId
 * functions reuse that normalisation for the part before the underscore.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotRegion.h"

using vedaziv::RiotRegion;
namespace RiotMatchId = vedaziv::RiotMatchId;

TEST(RiotRegion, CasesRoutesAndBaseAddresses)
{
    const auto& all = RiotRegion::allCases();
    // The assertion ends the test on a wrong size, since the loop below uses the same index for
    // the 18 rows of the expected table.
    ASSERT_EQ(all.size(), 18u);
    const char* expected[][2] = {{"euw1", "europe"}, {"na1", "americas"}, {"kr", "asia"},   {"eun1", "europe"},
                                 {"tr1", "europe"},  {"ru", "europe"},    {"br1", "americas"}, {"la1", "americas"},
                                 {"la2", "americas"}, {"oc1", "sea"},     {"jp1", "asia"},   {"ph2", "sea"},
                                 {"sg2", "sea"},     {"tw2", "sea"},      {"th2", "sea"},    {"vn2", "sea"},
                                 {"me1", "europe"},  {"pbe1", "sea"}};
    // Rows are matched by position, so a change to the order of allCases has to be made in the
    // table too.
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), expected[i][0]);
        EXPECT_EQ(all[i].regionalRoute(), expected[i][1]);
        EXPECT_EQ(RiotRegion::fromRawValue(expected[i][0]), all[i]);
    }
    // The platform host is built from the platform id and the regional host from its route, hence
    // "kr" against "asia" for the same region.
    EXPECT_EQ(RiotRegion(RiotRegion::kr).platformBaseURL(), "https://kr.api.riotgames.com");
    EXPECT_EQ(RiotRegion(RiotRegion::kr).regionalBaseURL(), "https://asia.api.riotgames.com");
    // The raw lookup is exact: neither upper case nor the short alias is accepted, though
    // normalizedPlatformId below takes both.
    EXPECT_FALSE(RiotRegion::fromRawValue("EUW1"));
    EXPECT_FALSE(RiotRegion::fromRawValue("euw"));
}

struct NormalizeCase {
    std::optional<std::string> input;
    std::optional<std::string> expected;
};

class NormalizedPlatformId : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizedPlatformId, GivesTheCanonicalIdOrNothing)
{
    // An absent input is passed on as nullopt and not as empty text, so both forms get tested; the
    // table expects no id for either.
    const auto& input = GetParam().input;
    const auto result = input ? RiotRegion::normalizedPlatformId(std::string_view(*input))
                              : RiotRegion::normalizedPlatformId(std::nullopt);
    EXPECT_EQ(result, GetParam().expected) << input.value_or("<absent>");
}

// Surrounding whitespace, letter case and underscores are ignored, so "EU_W1" gives "euw1", and
// aliases such as "LAN" map to their platform. The last input starts with U+212A, the Kelvin sign,
// whose lower-case form is a plain "k"; lowering ASCII letters alone would not turn it into "kr".
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizedPlatformId,
    testing::Values(NormalizeCase{"EUW1", "euw1"}, NormalizeCase{"  euw1\n", "euw1"}, NormalizeCase{"EUW", "euw1"},
                    NormalizeCase{"euwest", "euw1"}, NormalizeCase{"EU_W1", "euw1"}, NormalizeCase{"KR", "kr"},
                    NormalizeCase{"LAN", "la1"}, NormalizeCase{"las", "la2"}, NormalizeCase{"OCE", "oc1"},
                    NormalizeCase{"oc", "oc1"}, NormalizeCase{"PBE", "pbe1"}, NormalizeCase{"eune", "eun1"},
                    NormalizeCase{"eun", "eun1"}, NormalizeCase{"na", "na1"}, NormalizeCase{"br", "br1"},
                    NormalizeCase{"jp", "jp1"}, NormalizeCase{"tr", "tr1"}, NormalizeCase{"me", "me1"},
                    NormalizeCase{"ph", "ph2"}, NormalizeCase{"sg", "sg2"}, NormalizeCase{"tw", "tw2"},
                    NormalizeCase{"th", "th2"}, NormalizeCase{"vn", "vn2"}, NormalizeCase{"ru", "ru"},
                    NormalizeCase{"xx", std::nullopt}, NormalizeCase{"", std::nullopt},
                    NormalizeCase{"   ", std::nullopt}, NormalizeCase{std::nullopt, std::nullopt},
                    NormalizeCase{"\u212AR", "kr"}));

TEST(RiotRegion, LookupsByPlatformAndRoute)
{
    EXPECT_EQ(RiotRegion::fromPlatformId("EUW1"), RiotRegion(RiotRegion::euw1));
    EXPECT_FALSE(RiotRegion::fromPlatformId("mars"));
    // Unlike fromPlatformId, the route lookup has no empty answer: blank or unknown ids give
    // "europe".
    EXPECT_EQ(RiotRegion::routeForPlatformId(""), "europe");
    EXPECT_EQ(RiotRegion::routeForPlatformId("mars"), "europe");
    EXPECT_EQ(RiotRegion::routeForPlatformId("pbe"), "sea");
    EXPECT_EQ(RiotRegion::routeForPlatformId("LA2"), "americas");
    // Several platforms share a route, so the reverse lookup has to choose one. The expected
    // region is the first with that route in allCases order, such as euw1 ahead of eun1 and tr1.
    EXPECT_EQ(RiotRegion::fromRegionalRoute("Europe"), RiotRegion(RiotRegion::euw1));
    EXPECT_EQ(RiotRegion::fromRegionalRoute("AMERICAS"), RiotRegion(RiotRegion::na1));
    EXPECT_EQ(RiotRegion::fromRegionalRoute("asia"), RiotRegion(RiotRegion::kr));
    EXPECT_EQ(RiotRegion::fromRegionalRoute("sea"), RiotRegion(RiotRegion::oc1));
    EXPECT_FALSE(RiotRegion::fromRegionalRoute("moon"));
}

// The platform part must exist and normalise to a known id, so a bare number, "XX_1" and "_123"
// give nothing. The game part is more lenient: without an underscore the whole text comes back,
// and "A_B_C" keeps its second underscore.
TEST(RiotMatchId, SplitsAtTheFirstUnderscoreAndBuilds)
{
    EXPECT_EQ(RiotMatchId::platformId("EUW1_7000000000"), "euw1");
    EXPECT_EQ(RiotMatchId::platformId("NA1_5"), "na1");
    EXPECT_FALSE(RiotMatchId::platformId("7000000000"));
    EXPECT_FALSE(RiotMatchId::platformId("XX_1"));
    EXPECT_FALSE(RiotMatchId::platformId("_123"));

    EXPECT_EQ(RiotMatchId::gameIdPart("EUW1_7000000000"), "7000000000");
    EXPECT_EQ(RiotMatchId::gameIdPart("7000000000"), "7000000000");
    EXPECT_EQ(RiotMatchId::gameIdPart("A_B_C"), "B_C");

    // The platform is normalised and then written in upper case, so "euw" becomes "EUW1"; an
    // unknown one such as "XX" is kept instead of failing.
    EXPECT_EQ(RiotMatchId::build("123", "euw"), "EUW1_123");
    EXPECT_EQ(RiotMatchId::build("123", "XX"), "XX_123");
}
