/*
 * Tests the decoding of Data Dragon item and champion documents and the tables built from them.
 * Two kinds of bad input are told apart: a value of the wrong JSON type or a missing required key
 * fails the whole document, while a well-formed id that is not a usable number is skipped. One
 * successful item build yields both the gold lookup and the catalog. The champion index resolves a
 * champion by number first and by normalised name second.
 */
#include <gtest/gtest.h>

#include "VedaZiv/StaticData/DDragonModels.h"

using namespace vedaziv;

namespace {

// One item member with the given extra keys merged into a minimal valid item.
std::string itemDocument(const std::string& memberName, const std::string& extra, const std::string& goldExtra = "")
{
    // Both extras are pasted in directly after an existing member, goldExtra inside the gold
    // object and extra after the image, so non-empty ones must begin with a comma to keep the JSON
    // valid.
    return R"({"data":{")" + memberName + R"(":{"name":"Sword","gold":{"base":300,"total":1300,"sell":910)" + goldExtra
         + R"(},"image":{"full":"1036.png"})" + extra + "}}}";
}

// A failed build is recorded as a test failure, and a default entry is returned so that the empty
// optional is not dereferenced. A catalog with some other number of entries gives the default
// entry too.
ItemCatalogEntry onlyEntry(const std::string& document)
{
    const auto data = DDragonItemData::build(document);
    EXPECT_TRUE(data.has_value());
    if (!data || data->catalog.entriesByID.size() != 1)
        return {};
    return data->catalog.entriesByID.begin()->second;
}

} // namespace

TEST(DDragonItemData, ItemRulesDecideShopVisibility)
{
    struct Case {
        const char* name;
        std::string extra;
        std::string goldExtra;
        // Follows the flag for map "11" and is true when that flag is missing: no maps, an empty
        // object and {"12":false} leave the item available, and an explicit false for "11" removes
        // it.
        bool rift;
        bool store;
        // False unless the gold object says otherwise, the opposite default to the store flag.
        bool purchasable;
        // Set by a required champion or a required ally; an empty ally name counts as none.
        bool needsAlly;
    };
    const Case cases[] = {
        {"no maps", "", R"(,"purchasable":true)", true, true, true, false},
        {"empty maps", R"(,"maps":{})", "", true, true, false, false},
        {"rift off", R"(,"maps":{"11":false,"12":true})", "", false, true, false, false},
        {"map without 11", R"(,"maps":{"12":false})", "", true, true, false, false},
        {"not in store", R"(,"inStore":false)", "", true, false, false, false},
        {"empty ally", R"(,"requiredAlly":"")", "", true, true, false, false},
        {"champion", R"(,"requiredChampion":"Gangplank")", "", true, true, false, true},
        {"ally", R"(,"requiredAlly":"Ornn")", "", true, true, false, true},
    };
    for (const auto& c : cases) {
        const auto entry = onlyEntry(itemDocument("1036", c.extra, c.goldExtra));
        EXPECT_EQ(entry.availableOnSummonersRift, c.rift) << c.name;
        EXPECT_EQ(entry.visibleInStore, c.store) << c.name;
        EXPECT_EQ(entry.purchasable, c.purchasable) << c.name;
        EXPECT_EQ(entry.requiresAllyOrChampion, c.needsAlly) << c.name;
        // All four conditions have to hold together. The first row is the one that sets
        // purchasable, so it is the one expected to be a shop item.
        EXPECT_EQ(entry.isShopItem(), c.rift && c.store && c.purchasable && !c.needsAlly) << c.name;
    }
}

// Member names of the data object are the item ids and are parsed as whole signed integers. A
// leading "+" or "-" is accepted, while a trailing space, letters or a value beyond 64 bits causes
// the item to be skipped without failing the rest. Of the six members, 1001, 3006 and -1 remain.
TEST(DDragonItemData, BuildsLookupAndCatalogFromMemberIds)
{
    const std::string document = R"({"data":{
        "1001":{"name":"Boots","gold":{"base":300,"total":300,"sell":210,"purchasable":true},"image":{"full":"1001.png"},
                "tags":["Boots"],"description":"<p>x</p>","into":["3006","x"],"depth":1},
        "+3006":{"name":"Greaves","gold":{"base":500,"total":1100,"sell":770},"image":{"full":"3006.png"},
                 "from":["1001","x","","3133"]},
        "-1":{"name":"Minus","gold":{"base":0,"total":5,"sell":0},"image":{"full":"m.png"}},
        "2003 ":{"name":"Trailing","gold":{"base":0,"total":50,"sell":0},"image":{"full":"t.png"}},
        "abc":{"name":"Letters","gold":{"base":0,"total":60,"sell":0},"image":{"full":"a.png"}},
        "99999999999999999999":{"name":"Overflow","gold":{"base":0,"total":70,"sell":0},"image":{"full":"o.png"}}
    }})";
    const auto data = DDragonItemData::build(document);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->lookup.goldTotalByItemID.size(), 3u);
    EXPECT_EQ(data->lookup.goldTotal(3006), 1100);
    EXPECT_EQ(data->lookup.goldTotal(-1), 5);
    EXPECT_EQ(data->lookup.goldTotal(2003), 0) << "a member name with a trailing space is skipped";
    // An unknown id has a gold total of 0, whereas the catalog's entry gives no value for it; a
    // caller of the lookup can't tell unknown from free.
    EXPECT_EQ(data->lookup.goldTotal(424242), 0);

    const auto greaves = data->catalog.entry(3006);
    ASSERT_TRUE(greaves);
    // References to other items are parsed one at a time: "x" and the empty text drop out, and the
    // remaining ids keep their order.
    EXPECT_EQ(greaves->from, (std::vector<std::int64_t>{1001, 3133}));
    EXPECT_TRUE(greaves->into.empty());
    EXPECT_FALSE(greaves->depth);
    const auto boots = data->catalog.entry(1001);
    ASSERT_TRUE(boots);
    EXPECT_EQ(boots->into, (std::vector<std::int64_t>{3006}));
    EXPECT_EQ(boots->tags, (std::vector<std::string>{"Boots"}));
    EXPECT_EQ(boots->depth, 1);
    EXPECT_EQ(boots->imageFull, "1001.png");
    EXPECT_EQ(boots->goldSell, 210);
    EXPECT_FALSE(data->catalog.entry(2003));

    std::vector<std::int64_t> order;
    for (const auto& entry : data->catalog.sortedEntries())
        order.push_back(entry.id);
    // The order is numeric by id, so -1 comes before 1001, whatever the order in the document.
    EXPECT_EQ(order, (std::vector<std::int64_t>{-1, 1001, 3006}));
}

// A single bad record loses the whole document, unlike the skipped member names above. Gold
// amounts must be integers, so 1.5 fails instead of being rounded, and a null name is as bad as a
// missing one.
TEST(DDragonItemData, WholeDocumentFailsOnAnyBadRecord)
{
    const std::pair<const char*, std::string> failing[] = {
        {"no data", R"({"type":"item"})"},
        {"not json", "<html>"},
        {"fractional gold", R"({"data":{"1":{"name":"A","gold":{"base":1,"total":1.5,"sell":1},"image":{"full":"a"}}}})"},
        {"missing image", R"({"data":{"1":{"name":"A","gold":{"base":1,"total":1,"sell":1}}}})"},
        {"tags wrong type", itemDocument("1", R"(,"tags":"Boots")")},
        {"null name", R"({"data":{"1":{"name":null,"gold":{"base":1,"total":1,"sell":1},"image":{"full":"a"}}}})"},
    };
    for (const auto& [name, document] : failing)
        EXPECT_FALSE(DDragonItemData::build(document)) << name;

    // An empty data object is a valid document with empty tables, which differs from a document
    // that has no data at all.
    const auto empty = DDragonItemData::build(R"({"data":{}})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->lookup.goldTotalByItemID.empty());
    EXPECT_TRUE(empty->catalog.entriesByID.empty());
    // For the optional maps and inStore, null is accepted, in contrast to the required name above.
    EXPECT_FALSE(DDragonItemData::build(itemDocument("1", R"(,"maps":null,"inStore":null)")) == std::nullopt);
}

TEST(DDragonItemData, RecordsEncodeInTheirOwnShape)
{
    const auto item = json::decode<DDragonItem>(json::parse(
        R"({"name":"A","gold":{"base":1,"total":2,"sell":3},"image":{"full":"a.png"},"maps":{"11":true},"extra":5})"));
    const auto encoded = item.toJson();
    // Encoding writes the known members alone: the unrecognised "extra" is gone, and optional
    // members that were absent are omitted rather than written as null.
    EXPECT_EQ(encoded, json::parse(R"({"name":"A","gold":{"base":1,"total":2,"sell":3},"image":{"full":"a.png"},"maps":{"11":true}})"));
    // Decoding the encoded form and encoding it again must change nothing.
    EXPECT_EQ(json::decode<DDragonItem>(encoded).toJson(), encoded);
}

// Champion keys are numbers written as text and must be above zero, so "0", "-3" and "seven" are
// skipped and one champion remains. It gets two aliases, "abcdef" from its id and "abcdefgh" from
// its display name, which lets either spelling find it.
TEST(DDragonChampionIndex, BuildsMapsAndSkipsBadKeys)
{
    const auto document = decodeDDragonDocument<DDragonChampionIndexResponse>(R"({"data":{
        "AbcDef":{"id":"AbcDef","key":"7","name":"Abc'Def Gh"},
        "Zero":{"id":"Zero","key":"0","name":"Zero"},
        "Neg":{"id":"Neg","key":"-3","name":"Neg"},
        "Word":{"id":"Word","key":"seven","name":"Word"}
    }})");
    const auto index = DDragonChampionIndex::build(document);
    EXPECT_EQ(index.keysByID, (std::map<std::int64_t, std::string>{{7, "AbcDef"}}));
    EXPECT_EQ(index.namesByID.at(7), "Abc'Def Gh");
    EXPECT_EQ(index.aliasesByNormalizedName,
              (std::map<std::string, std::string>{{"abcdef", "AbcDef"}, {"abcdefgh", "AbcDef"}}));

    struct Case {
        std::optional<std::int64_t> id;
        const char* name;
        std::optional<std::string> key;
    };
    // The number is tried first, then the normalised name. An unknown number such as 99 falls
    // through to the name, an unknown name comes back unchanged, and an empty name with no number
    // gives nothing.
    const Case cases[] = {
        {7, "", "AbcDef"},
        {std::nullopt, "abc'def gh", "AbcDef"},
        {99, "AbcDef", "AbcDef"},
        {std::nullopt, "Nobody", "Nobody"},
        {std::nullopt, "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.championKey(c.id, c.name), c.key) << c.name;

    // A key given as a JSON number is a type error and throws, even though the text "seven" above
    // was merely skipped.
    EXPECT_THROW(decodeDDragonDocument<DDragonChampionIndexResponse>(R"({"data":{"A":{"id":"A","key":7,"name":"A"}}})"),
                 json::DecodingError);
}

// Full stops, ampersands and hyphens survive, so "Nunu & Willump" becomes "nunu&willump".
// Lower-casing has to cover letters beyond ASCII as well, as "ÄÖÜ" shows.
TEST(DDragonChampionIndex, NormalizedNameDropsOnlySpacesAndApostrophes)
{
    EXPECT_EQ(DDragonChampionIndex::normalizedName("Dr. X'Y Z"), "dr.xyz");
    EXPECT_EQ(DDragonChampionIndex::normalizedName("Nunu & Willump"), "nunu&willump");
    EXPECT_EQ(DDragonChampionIndex::normalizedName("ÄÖÜ-Kai'Sa"), "äöü-kaisa");
    EXPECT_TRUE(DDragonChampionIndex::empty().keysByID.empty());
    EXPECT_TRUE(ItemCatalog::empty().entriesByID.empty());
}
