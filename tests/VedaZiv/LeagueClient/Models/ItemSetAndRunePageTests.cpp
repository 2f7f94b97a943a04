/*
 * Checks how item sets and rune pages are read from JSON, compared and written back. Fixtures
 * supply full answers, while small literals are altered one member at a time through withMember to
 * isolate a single rule. Both models are strict about types, keep the difference between an absent
 * optional member and a present one, and write back what they hold. A wrong shape deep inside one
 * entry surfaces as json::DecodingError from the outermost read, so no partial list comes out.
 */
#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/LeagueClient/Models/RunePage.h"
#include "tests/support/Fixtures.h"

using namespace vedaziv;
using json::Json;

namespace {
// Has none of the optional members, so a test that changes one key can blame a failure on that key
// alone.
const char* kMinimalSet = R"({"title": "T", "associatedChampions": [7], "associatedMaps": [11],
    "blocks": [{"type": "Start", "items": [{"id": "1056", "count": 1}]}], "uid": "u1", "sortrank": 0})";

// Parses the base anew on each call, so cases cannot affect one another. A key that exists is
// replaced and one that does not is added: "sortrank" overwrites the 0 in kMinimalSet, while
// "mode" is new there.
Json withMember(const char* base, const std::string& key, const Json& value)
{
    Json object = json::parse(base);
    object[key] = value;
    return object;
}
} // namespace

TEST(ItemSet, ReadsTheClientsCollection)
{
    const auto collection = json::decode<LCUItemSetsCollection>(json::parse(testsupport::readFixture("LeagueClient/item-sets.json")));
    EXPECT_EQ(collection.accountId, 2458731902847104);
    EXPECT_EQ(collection.timestamp, 1765620212345);
    ASSERT_EQ(collection.itemSets.size(), 2u);
    const auto& first = collection.itemSets[0];
    EXPECT_EQ(first.uid, "lumarok-3f2a9c41");
    EXPECT_EQ(first.associatedMaps, (std::vector<std::int64_t>{11, 12}));
    EXPECT_EQ(first.blocks[0].items[1], (ItemEntry{"2003", 2}));
    EXPECT_EQ(first.preferredItemSlots, (std::vector<PreferredItemSlot>{{"3165", 1}}));
    EXPECT_EQ(first.mode, "any");
    EXPECT_FALSE(collection.itemSets[1].mode);

    // Written back: the same values, and the blocks' unknown keys are gone.
    const Json written = collection.toJson();
    EXPECT_FALSE(written["itemSets"][0]["blocks"][0].contains("hideIfSummonerSpell"));
    // The round trip is judged on the decoded values, since the written JSON may lack keys that
    // the input had.
    const auto reread = LCUItemSetsCollection::fromJson(written);
    EXPECT_EQ(reread.itemSets, collection.itemSets);
    EXPECT_EQ(reread.accountId, collection.accountId);
    EXPECT_EQ(reread.timestamp, collection.timestamp);
}

TEST(ItemSet, MinimalSetWritesOnlyItsRequiredKeys)
{
    const auto set = json::decode<ItemSet>(json::parse(kMinimalSet));
    EXPECT_FALSE(set.mode || set.type || set.map || set.startedFrom || set.preferredItemSlots);
    EXPECT_EQ(set.toJson(), json::parse(kMinimalSet));

    // Null counts as absent, but an empty array is a value of its own: it is written back as []
    // and makes the two sets unequal. Merging the two states would change what a rewritten set
    // contains.
    const auto nullSlots = ItemSet::fromJson(withMember(kMinimalSet, "preferredItemSlots", nullptr));
    EXPECT_FALSE(nullSlots.preferredItemSlots);
    const auto emptySlots = ItemSet::fromJson(withMember(kMinimalSet, "preferredItemSlots", Json::array()));
    ASSERT_TRUE(emptySlots.preferredItemSlots);
    EXPECT_EQ(emptySlots.toJson()["preferredItemSlots"], Json::array());
    EXPECT_NE(nullSlots, emptySlots);

    const auto collection = LCUItemSetsCollection::fromJson(json::parse(R"({"itemSets": []})"));
    EXPECT_FALSE(collection.accountId || collection.timestamp);
    EXPECT_EQ(collection.toJson(), json::parse(R"({"itemSets": []})"));
}

TEST(ItemSet, StrictReadFailsOnWrongShapes)
{
    // Each entry breaks one member. Numbers and text are not converted into each other, so an item
    // id of 1056 fails where "1056" is read, and a count of "1" fails where 1 is read. Null is
    // refused for the required sortrank, and optional members such as mode must still have the
    // right type when present.
    const std::vector<std::pair<std::string, Json>> faults = {
        {"sortrank", nullptr},
        {"sortrank", "0"},
        {"uid", 5},
        {"title", Json::array()},
        {"associatedChampions", json::parse(R"(["7"])")},
        {"blocks", json::parse(R"([{"type": "Start", "items": [{"id": 1056, "count": 1}]}])")},
        {"blocks", json::parse(R"([{"type": "Start", "items": [{"id": "1056", "count": "1"}]}])")},
        {"blocks", json::parse(R"([{"items": []}])")},
        {"mode", 3},
        {"preferredItemSlots", json::parse(R"([{"id": "1"}])")},
    };
    for (const auto& [key, value] : faults) {
        const Json set = withMember(kMinimalSet, key, value);
        EXPECT_THROW(ItemSet::fromJson(set), json::DecodingError) << key << " = " << value.dump();
        // An intact set comes first, so a reader that skipped or cut off at the bad second one
        // would return something instead of throwing.
        Json collection = {{"itemSets", Json::array({json::parse(kMinimalSet), set})}};
        EXPECT_THROW(LCUItemSetsCollection::fromJson(collection), json::DecodingError) << key;
        EXPECT_THROW(ItemSetsFile::fromJson(collection), json::DecodingError) << key;
    }
    // Leaving sortrank out fails just as null did above; there is no default of 0.
    Json missing = json::parse(kMinimalSet);
    missing.erase("sortrank");
    EXPECT_THROW(ItemSet::fromJson(missing), json::DecodingError);
    EXPECT_THROW(ItemSetsFile::fromJson(Json::object()), json::DecodingError);
}

TEST(ItemSet, EqualityComparesEveryFieldInOrder)
{
    const auto base = ItemSet::fromJson(json::parse(kMinimalSet));
    auto reordered = base;
    // Same champions in a different order. The lists are compared position by position, so {7, 8}
    // and {8, 7} make different sets.
    reordered.associatedChampions = {7, 8};
    auto other = base;
    other.associatedChampions = {8, 7};
    EXPECT_NE(reordered, other);
    auto typed = base;
    typed.type = "custom";
    EXPECT_NE(base, typed);
    EXPECT_EQ(base, ItemSet::fromJson(base.toJson()));
}

TEST(RunePage, ReadsTheClientsInventory)
{
    const auto inventory = json::decode<RuneInventory>(json::parse(testsupport::readFixture("LeagueClient/rune-inventory.json")));
    ASSERT_TRUE(inventory.pages && inventory.settings);
    ASSERT_EQ(inventory.pages->size(), 2u);
    const auto& page = inventory.pages->at(0);
    EXPECT_EQ(page.id, 1843720911);
    EXPECT_EQ(page.name, "Lumarok Ahri");
    EXPECT_EQ(page.selectedPerkIds.size(), 9u);
    // Compared with true instead of tested with EXPECT_TRUE, because an optional that holds false
    // also converts to true. The EXPECT_FALSE on the next page therefore checks for absence.
    EXPECT_EQ(page.current, true);
    EXPECT_FALSE(inventory.pages->at(1).current);
    EXPECT_EQ(inventory.settings->isCustomPageDisabled, false);
    EXPECT_FALSE(inventory.settings->isEditable);

    // A missing pages key and an empty pages array stay distinct: the first gives no list, the
    // second a list of size 0.
    EXPECT_FALSE(json::decode<RuneInventory>(Json::object()).pages);
    const auto empty = json::decode<RuneInventory>(json::parse(R"({"pages": []})"));
    ASSERT_TRUE(empty.pages);
    EXPECT_TRUE(empty.pages->empty());
}

TEST(RunePage, WritesExactlyTheKeysItHas)
{
    const char* minimal = R"({"name": "Lumarok Ahri", "primaryStyleId": 8100, "subStyleId": 8300, "selectedPerkIds": [8112]})";
    const auto page = json::decode<RunePage>(json::parse(minimal));
    EXPECT_FALSE(page.id || page.isActive || page.isDeletable || page.isEditable || page.current);
    EXPECT_EQ(page.toJson(), json::parse(minimal));
    // A null id reads as no id, and the key is then left out on writing instead of coming back as
    // null.
    EXPECT_EQ(json::decode<RunePage>(withMember(minimal, "id", nullptr)).toJson(), json::parse(minimal));

    const auto current = json::decode<RunePage>(withMember(minimal, "current", true));
    EXPECT_EQ(current.toJson()["current"], true);
    // A stored false is not the same as a missing flag, so this page differs from the minimal one.
    const auto notCurrent = json::decode<RunePage>(withMember(minimal, "current", false));
    EXPECT_NE(notCurrent, page);
    EXPECT_NE(json::decode<RunePage>(withMember(minimal, "id", 5)), page);
    EXPECT_NE(json::decode<RunePage>(withMember(minimal, "selectedPerkIds", Json::array({8112, 8139}))),
              json::decode<RunePage>(withMember(minimal, "selectedPerkIds", Json::array({8139, 8112}))));
}

TEST(RunePage, StrictReadFailsOnWrongShapes)
{
    const char* minimal = R"({"name": "P", "primaryStyleId": 8100, "subStyleId": 8300, "selectedPerkIds": []})";
    // One wrong element spoils the whole list, as with the text "8139" beside the number 8112.
    // Flags need a real boolean, so 1 fails, and an id of 1.5 is refused instead of cut to 1.
    const std::vector<std::pair<std::string, Json>> faults = {
        {"selectedPerkIds", Json::array({8112, "8139"})},
        {"primaryStyleId", "8100"},
        {"name", nullptr},
        {"current", 1},
        {"id", 1.5},
    };
    for (const auto& [key, value] : faults) {
        const Json page = withMember(minimal, key, value);
        EXPECT_THROW(RunePage::fromJson(page), json::DecodingError) << key;
        // The first page is readable, yet the inventory must fail because of the second.
        Json inventory = {{"pages", Json::array({json::parse(minimal), page})}};
        EXPECT_THROW(RuneInventory::fromJson(inventory), json::DecodingError) << key;
    }
}
