/*
 * Tests two ways from text to a player role. parse is lenient: it ignores case, separators and
 * surrounding blanks, and gives unknown for text it does not recognise or for no text.
 * fromRawValue and JSON decoding accept the exact raw values; for other input the first returns
 * nothing and the second throws.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Analytics/PlayerRole.h"
#include "VedaZiv/Support/Json.h"

using vedaziv::PlayerRole;

TEST(PlayerRole, ParsesTheSpellingsOfEveryPosition)
{
    // The cleaned text must match as a whole, so "jungler" is unknown. A non-breaking space is
    // stripped like a blank, while an A with umlaut is not taken for a plain A.
    const struct {
        std::optional<std::string_view> position;
        PlayerRole expected;
    } cases[] = {
        {"TOP", PlayerRole::top},          {"Jungle", PlayerRole::jungle},     {"JG", PlayerRole::jungle},
        {"jng", PlayerRole::jungle},       {"jgl", PlayerRole::jungle},        {"MIDDLE", PlayerRole::mid},
        {"Mid-Lane", PlayerRole::mid},     {"mid_lane", PlayerRole::mid},      {"BOTTOM", PlayerRole::adc},
        {"Bot Lane", PlayerRole::adc},     {"AD Carry", PlayerRole::adc},      {"marksman", PlayerRole::adc},
        {"carry", PlayerRole::adc},        {"UTILITY", PlayerRole::support},   {"Supp", PlayerRole::support},
        {" sup\n", PlayerRole::support},   {"sup\u00a0", PlayerRole::support}, {"\u00c4DC", PlayerRole::unknown},
        {"jungler", PlayerRole::unknown},  {"NONE", PlayerRole::unknown},      {"", PlayerRole::unknown},
        {"_- ", PlayerRole::unknown},      {std::nullopt, PlayerRole::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerRole::parse(c.position), c.expected) << (c.position ? *c.position : "(none)");
}

TEST(PlayerRole, RawValuesInDeclarationOrder)
{
    std::string joined;
    for (PlayerRole role : PlayerRole::allCases()) {
        joined += std::string(role.rawValue()) + " ";
        EXPECT_EQ(PlayerRole::fromRawValue(role.rawValue()), role);
    }
    EXPECT_EQ(joined, "top jungle mid adc support unknown ");
    EXPECT_FALSE(PlayerRole::fromRawValue("Top"));

    using vedaziv::json::Json;
    EXPECT_EQ(vedaziv::json::encode(PlayerRole(PlayerRole::adc)), Json("adc"));
    EXPECT_EQ(vedaziv::json::decode<PlayerRole>(Json("support")), PlayerRole::support);
    // "bottom" parses to adc but is no raw value, so decoding rejects it just like a number or
    // null.
    for (const Json& bad : {Json("Support"), Json("bottom"), Json(3), Json(nullptr)})
        EXPECT_THROW(vedaziv::json::decode<PlayerRole>(bad), vedaziv::json::DecodingError) << bad.dump();
    EXPECT_EQ(PlayerRole(), PlayerRole::unknown);
}
