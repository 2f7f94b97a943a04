/*
 * Checks how local builds and item sets are turned into the payload sent to the backend. Whole
 * payloads are compared with golden JSON fixtures, while trimming, cuts and missing values are
 * checked field by field on variations of one sample build. Builds that cannot be sent must end in
 * an error before a payload exists. No server is involved: the functions under test take values
 * and return values.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/account/LeagueBuildSyncPayloads.h"
#include "app/sync/LumarokSyncError.h"
#include "tests/support/Fixtures.h"

using namespace lumarok;
using vedaziv::LumarokJSONValue;

namespace {

vedaziv::ItemBlock block(std::string type, std::vector<std::string> ids)
{
    vedaziv::ItemBlock value{std::move(type), {}};
    for (auto& id : ids)
        value.items.push_back({std::move(id), 1});
    return value;
}

// The untidy values are deliberate: padding around id and name, a repeated item, and the item ids
// "abc" and "0". The golden file holds what becomes of them, so a change to any value here needs
// the fixture changed with it. Other tests copy this build and alter one thing each.
LeagueChampionBuild aatroxBuild()
{
    LeagueChampionBuild build;
    build.id = "  my build/1 ";
    build.championId = 266;
    build.championName = "Aatrox";
    build.name = "  Top Aatrox \n";
    build.role = vedaziv::PlayerRole::top;
    build.isActiveForChampion = true;
    build.runePage.name = "Runes";
    build.runePage.primaryStyleId = 8000;
    build.runePage.subStyleId = 8400;
    build.runePage.selectedPerkIds = {8010, 9111};
    build.itemSet.blocks = {block("Start", {"1055", "2003"}), block("Core", {"3031", "3031", "abc", "0"})};
    build.itemSet.associatedMaps = {11};
    build.itemSet.sortrank = 3;
    return build;
}

// Champion 999 must stay out of this map, because a later test uses it as the unknown one.
const std::map<std::int64_t, std::string> championKeys{{266, "Aatrox"}, {103, "Ahri"}};

vedaziv::json::Json golden(const std::string& name)
{
    return vedaziv::json::parse(testsupport::readFixture("account/" + name));
}

TEST(LeagueBuildSyncPayloads, AnApplicationBuildAsTheBackendGetsIt)
{
    EXPECT_EQ(makeCustomBuildPayload(aatroxBuild(), "14.1.1", championKeys).toJson(),
              golden("custom-build-payload.json"));
}

TEST(LeagueBuildSyncPayloads, AnItemSetAsTheBackendGetsIt)
{
    vedaziv::ItemSet set;
    set.uid = "set-1";
    set.title = " My Set ";
    set.associatedChampions = {103};
    // A negative id, an empty one and a repeat stand between two valid ids, so the golden file
    // also covers which entries become items.
    set.blocks = {block("Items", {"3089", "-5", "3089", "", "3157"})};
    const auto snapshot = LocalBuildSnapshot::make(set, championKeys);
    // A snapshot may not come about, and it is dereferenced below, hence the assertion that stops
    // the test.
    ASSERT_TRUE(snapshot);
    // Only the embedded icons of the set's own items go along, in the order given.
    const std::vector<vedaziv::LumarokEmbeddedItemAsset> embedded{{"1001", "b3RoZXI=", "image/png", std::nullopt, {}},
                                                                  {"3157", "aWNvbg==", "image/png", std::nullopt, {}}};
    EXPECT_EQ(makeItemSetPayload(*snapshot, "latest", embedded).toJson(), golden("item-set-payload.json"));
    // Without embedded icons the payload has no items, although the set itself names some: "items"
    // carries the icons and is not a list of the ids.
    EXPECT_TRUE(makeItemSetPayload(*snapshot, "latest", {}).items.empty());
}

TEST(LeagueBuildSyncPayloads, ApplicationBuildEdges)
{
    // One such character is two code points and three bytes. The name of 130 characters must be
    // cut to 120, which is 360 bytes. A cut at 120 code points would leave 60 characters, and one
    // at 120 bytes just 40.
    const std::string e = "e\xCC\x81"; // e + combining acute: one user-perceived character
    std::string longName;
    for (int i = 0; i < 130; ++i)
        longName += e;
    std::string cutName;
    for (int i = 0; i < 120; ++i)
        cutName += e;

    // Eleven entries with ten different ids, 1001 being both first and last. The three lists made
    // from them have different lengths: the first seven different ids as item keys, all ten as
    // referenced ids, and the eleven entries unchanged in the block.
    auto tenItems = aatroxBuild();
    tenItems.itemSet.blocks = {block("All", {"1001", "1004", "1006", "1011", "1018", "1026", "1027", "1028", "1029",
                                             "1031", "1001"})};
    auto unknownRole = aatroxBuild();
    unknownRole.role = vedaziv::PlayerRole::unknown;
    // The rune page gets an id here because the sample build has none: 42 must show up in the
    // metadata, and without an id the field is left out.
    unknownRole.runePage.id = 42;
    auto unknownChampion = aatroxBuild();
    unknownChampion.championId = 999;
    unknownChampion.championName = "Neu";
    auto named = aatroxBuild();
    named.name = longName;

    const auto payload = [](const LeagueChampionBuild& build) {
        return makeCustomBuildPayload(build, "14.1.1", championKeys);
    };
    const auto meta = [](const vedaziv::LumarokBuildSyncPayload& value, const std::string& key) {
        return value.metadata.at(key).toJson();
    };

    EXPECT_EQ(payload(named).name, cutName);

    const auto ten = payload(tenItems);
    EXPECT_EQ(ten.itemKeys, (std::vector<std::string>{"1001", "1004", "1006", "1011", "1018", "1026", "1027"}));
    EXPECT_EQ(meta(ten, "allReferencedItemIds").size(), 10u);
    EXPECT_EQ(meta(ten, "itemBlocks")[0]["itemIds"].size(), 11u); // repeats stay in blocks

    const auto unknown = payload(unknownRole);
    EXPECT_EQ(meta(unknown, "role"), "unknown");
    EXPECT_EQ(meta(unknown, "runePage")["id"], 42);
    EXPECT_FALSE(meta(payload(aatroxBuild()), "runePage").contains("id"));

    const auto missing = payload(unknownChampion);
    // Without a match in the map there is no champion key, but the id and the name still travel in
    // the metadata. The last check shows that it is the map that decides: Aatrox has no key either
    // when the map is empty.
    EXPECT_FALSE(missing.championKey);
    EXPECT_EQ(missing.metadata.at("championId"), LumarokJSONValue::int_(999));
    EXPECT_EQ(missing.metadata.at("championName"), LumarokJSONValue::string("Neu"));
    EXPECT_TRUE(makeCustomBuildPayload(aatroxBuild(), "14.1.1", {}).championKey == std::nullopt);
}

TEST(LeagueBuildSyncPayloads, AnApplicationBuildThatCannotBeSent)
{
    // Either field alone is enough to refuse a build: an id with nothing usable left, such as
    // slashes or blanks only, or a name that is empty once trimmed.
    const struct {
        std::string id;
        std::string name;
    } cases[] = {
        {"///", "Build"},
        {" \n", "Build"},
        {"ok-1", " \t\n "},
        {"ok-1", ""},
    };
    for (const auto& c : cases) {
        auto build = aatroxBuild();
        build.id = c.id;
        build.name = c.name;
        // Caught by hand rather than with a throw macro, because the error's value matters and not
        // just its type.
        try {
            makeCustomBuildPayload(build, "14.1.1", championKeys);
            ADD_FAILURE() << "no error for id '" << c.id << "', name '" << c.name << "'";
        } catch (const LumarokSyncError& error) {
            EXPECT_EQ(error, LumarokSyncError::syncFailed());
        }
    }
}

} // namespace
