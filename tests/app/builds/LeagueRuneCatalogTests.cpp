/*
 * Pins the built-in table of rune styles: which styles exist, how many runes each of their four
 * rows holds, and which ids come first. The tests read the catalog through its static functions
 * and compare it with numbers written out here, so a change to the table has to be repeated in the
 * expectations. They also check that each rune carries the style and row it is listed under, and
 * that unknown style ids find nothing.
 */
#include <gtest/gtest.h>

#include "app/builds/LeagueRuneCatalog.h"

using namespace lumarok;

TEST(LeagueRuneCatalog, StylesRowsAndTheirFirstRunes)
{
    const struct {
        std::int64_t styleId;
        const char* name;
        std::array<std::size_t, 4> rowSizes;
        std::array<std::int64_t, 4> firstRunes;
    } cases[] = {
        {8000, "Präzision", {4, 3, 3, 3}, {8005, 9101, 9104, 8014}},
        {8100, "Dominanz", {3, 3, 3, 3}, {8112, 8126, 8137, 8135}},
        {8200, "Zauberei", {4, 3, 3, 3}, {8214, 8224, 8210, 8237}},
        {8300, "Inspiration", {3, 3, 3, 3}, {8351, 8306, 8313, 8347}},
        {8400, "Entschlossenheit", {3, 3, 3, 3}, {8437, 8446, 8429, 8451}},
    };
    ASSERT_EQ(LeagueRuneCatalog::styles().size(), 5u);
    EXPECT_EQ(LeagueRuneCatalog::styleIds(), (std::vector<std::int64_t>{8000, 8100, 8200, 8300, 8400}));
    // The cases stand in catalog order, so one index serves both lists.
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        SCOPED_TRACE(c.styleId);
        const RuneStyle* style = LeagueRuneCatalog::style(c.styleId);
        ASSERT_NE(style, nullptr);
        // Compares addresses, not contents: the lookup must return the catalog's own entry, not a
        // copy.
        EXPECT_EQ(style, &LeagueRuneCatalog::styles()[index]); // catalog order
        EXPECT_EQ(style->name, c.name);
        for (std::size_t row = 0; row < 4; ++row) {
            // Has to stop the test on a wrong size, because front() on an empty row would be
            // undefined.
            ASSERT_EQ(style->slotRows[row].size(), c.rowSizes[row]) << row;
            EXPECT_EQ(style->slotRows[row].front().id, c.firstRunes[row]) << row;
            for (const Rune& rune : style->slotRows[row]) {
                EXPECT_EQ(rune.styleId, c.styleId) << rune.id;
                EXPECT_EQ(rune.slotIndex, static_cast<int>(row)) << rune.id;
                EXPECT_TRUE(rune.iconPath.starts_with("perk-images/Styles/")) << rune.id;
            }
        }
    }
}

TEST(LeagueRuneCatalog, RunesBelongToTheStyleThatListsThem)
{
    // For these runes the icon's folder names another style than the one listing them: 8299 sits
    // in 8000 but has a Sorcery icon. The style id therefore cannot be derived from the path.
    const struct {
        std::int64_t runeId;
        std::int64_t styleId;
        const char* iconStyle;
    } cases[] = {{8299, 8000, "Sorcery"}, {8410, 8300, "Resolve"}, {8242, 8400, "Sorcery"}};
    for (const auto& c : cases) {
        const Rune* found = nullptr;
        for (const auto& style : LeagueRuneCatalog::styles())
            for (const auto& row : style.slotRows)
                for (const auto& rune : row)
                    if (rune.id == c.runeId)
                        found = &rune;
        ASSERT_NE(found, nullptr) << c.runeId;
        EXPECT_EQ(found->styleId, c.styleId) << c.runeId;
        EXPECT_NE(found->iconPath.find(c.iconStyle), std::string::npos) << c.runeId;
    }
    // Row and position both count from zero, so this is the third rune of the last row, and its
    // slotIndex is 3.
    EXPECT_EQ(LeagueRuneCatalog::style(8000)->slotRows[3][2],
              (Rune{8299, "Letztes Gefecht", "perk-images/Styles/Sorcery/LastStand/LastStand", 8000, 3}));
}

TEST(LeagueRuneCatalog, UnknownStylesAndTheShards)
{
    // 8005 is a rune of style 8000, not a style, so a rune id must not find the style it belongs
    // to.
    for (const std::int64_t id : {8500, 8005, 0, -1})
        EXPECT_EQ(LeagueRuneCatalog::style(id), nullptr) << id;

    const auto& shards = LeagueRuneCatalog::statShards();
    std::vector<std::int64_t> ids;
    for (const auto& shard : shards)
        ids.push_back(shard.id);
    // Fixes the order as well as the ids; the two name checks below rely on it, with index 5 being
    // 5008 and index 7 being 5013.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{5001, 5002, 5003, 5005, 5007, 5008, 5011, 5013}));
    EXPECT_EQ(shards[5].name, "Adaptive Kraft");
    EXPECT_EQ(shards[7].name, "Tenacity & Slow Resist");
}
