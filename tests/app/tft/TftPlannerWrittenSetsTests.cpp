// The sets last written into each account's planner: kept per account and planner set,
// compared with the set as it is now by what the planner holds, and a stored value that
// does not read never stops the next write nor touches the TFT library beside it.

#include <gtest/gtest.h>

#include <QString>

#include "app/core/UserDefaults.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftPlannerWrittenSets.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;

namespace {

// The members depend on their order: the folder must exist before the settings file in it, and the
// written sets work on those settings.
class TftWrittenSets : public testing::Test {
protected:
    testsupport::TemporaryFolder folder;
    UserDefaults defaults{QString::fromStdString((folder.path() / "defaults.ini").string())};
    TftPlannerWrittenSets sets{defaults};
};

} // namespace

TEST_F(TftWrittenSets, EachAccountAndPlannerSetKeepsItsOwnAndWhatCountsIsWhatThePlannerHolds)
{
    // The first composition names one champion twice, once with a leading blank, so that the units
    // kept for it can be checked for trimming and duplicates.
    const auto night = std::vector{tfttest::compWith("N1", {"TFT13_Vi", " TFT13_Vi", "TFT13_Jinx"}),
                                   tfttest::compWith("N2", {"TFT13_Ekko"})};
    auto written = TftPlannerWrittenSet::of("S", night);
    // Set by hand so that the round trip through the settings also covers the refused names.
    written.refused = {"Comp N2"};
    sets.remember("a", "TFTSet13", written);
    sets.remember("b", "TFTSet13", TftPlannerWrittenSet::of("T", {tfttest::compWith("Z1", {"TFT13_Ekko"})}));
    EXPECT_EQ(sets.find("a", "TFTSet13"), std::optional(written));
    EXPECT_EQ(sets.find("b", "TFTSet13")->setId, "T");
    // Both parts of the key must match: a known account with another planner set finds nothing,
    // and neither does an unknown account.
    EXPECT_FALSE(sets.find("a", "TFTSet14"));
    EXPECT_FALSE(sets.find("c", "TFTSet13"));
    // A unit twice, or with blanks, is one champion in the planner.
    EXPECT_EQ(written.comps.front().units, (std::vector<std::string>{"TFT13_Vi", "TFT13_Jinx"}));

    // Each edit is applied to a fresh copy of the original compositions, so the cases cannot
    // influence one another. The result is true when the written set no longer matches.
    const auto changed = [&](const std::function<void(std::vector<TftCompSnapshot>&)>& change) {
        auto now = night;
        change(now);
        return !written.holdsAsItIsNow(now);
    };
    // The counts flag says whether the edit touches something the planner holds: names, champions,
    // and the number and order of compositions. Notes, items, stars and board cells exist only on
    // this side and must not mark the set as changed.
    const struct {
        const char* name;
        std::function<void(std::vector<TftCompSnapshot>&)> change;
        bool counts;
    } cases[] = {
        {"nothing", [](auto&) {}, false},
        {"a note, an item, a star, a cell",
         [](auto& now) {
             now[0].notes = "spät";
             now[0].units[0].itemKeys = {"TFT_Item_BFSword"};
             now[0].units[0].starLevel = 3;
             now[0].units[0].boardPosition = TftBoardPosition{1, 2};
         },
         false},
        {"a rename", [](auto& now) { now[1].name = "Spät"; }, true},
        {"a unit added", [](auto& now) { now[1].units.push_back(now[0].units[0]); }, true},
        {"a unit's champion", [](auto& now) { now[1].units[0].championKey = "TFT13_Vi"; }, true},
        {"a composition removed", [](auto& now) { now.pop_back(); }, true},
        {"a composition added", [](auto& now) { now.push_back(tfttest::compWith("N3", {"TFT13_Vi"})); }, true},
        {"two swapped", [](auto& now) { std::swap(now[0], now[1]); }, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(changed(c.change), c.counts) << c.name;
}

TEST_F(TftWrittenSets, AValueThatDoesNotReadIsEmptyAndTheNextWriteReplacesItAlone)
{
    TftCompStore store{defaults};
    // Both kinds of data live in the same settings, so a real library is stored first to show that
    // it survives the repairs below.
    store.upsertSet({"S", "Nacht", {tfttest::compWith("N1", {"TFT13_Vi"})}, std::nullopt, false});
    const auto library = defaults.data(TftCompStore::setsKey);
    // The damage goes one level deeper at a time: no JSON at all, the wrong top-level type, a set
    // id that is a number, a unit that is a number, and an account whose value is a string instead
    // of an object.
    const char* values[] = {"not json", "[1,2]", R"({"a":{"TFTSet13":{"set":5,"comps":[]}}})",
                            R"({"a":{"TFTSet13":{"set":"S","comps":[{"id":"N1","name":"x","units":[7]}]}}})",
                            R"({"a":"TFTSet13"})"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        defaults.setData(TftPlannerWrittenSets::key, value);
        EXPECT_FALSE(sets.find("a", "TFTSet13"));
        const auto written = TftPlannerWrittenSet::of("S", {tfttest::compWith("N1", {"TFT13_Vi"})});
        // Writing has to read the stored value first to keep other accounts, so an unreadable one
        // must be taken as empty here rather than stop the write.
        sets.remember("a", "TFTSet13", written);
        EXPECT_EQ(sets.find("a", "TFTSet13"), std::optional(written));
        // The raw bytes are compared, so even a rewrite of the library with equal content but
        // another layout would show.
        EXPECT_EQ(defaults.data(TftCompStore::setsKey), library);
    }
}
