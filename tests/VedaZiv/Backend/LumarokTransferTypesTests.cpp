/*
 * Checks how the transfer types turn JSON text into values and back, without any requests.
 * Decoding tests go through decodeText for a value or failsToDecode for a refusal, and encoding
 * tests compare either dumped text or parsed JSON. Much of the work lies in telling apart members
 * that are absent, null, empty or of the wrong type, because the types answer these cases
 * differently: with a default, an empty optional, a skipped entry or an error. Small constant
 * texts for an asset and a build are spliced into larger ones.
 */
#include <limits>
#include <unordered_set>

#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokBuildSetTransferTypes.h"
#include "VedaZiv/Backend/LumarokRemoteBuild.h"

using namespace vedaziv;
using V = LumarokJSONValue;
using json::Json;

namespace {

template <class T>
T decodeText(const std::string& text)
{
    return json::decode<T>(json::parse(text));
}

// Only a DecodingError counts as a refusal. Any other exception leaves this function and fails the
// test, so an unrelated error cannot pass for the expected one.
template <class T>
bool failsToDecode(const std::string& text)
{
    try {
        decodeText<T>(text);
    } catch (const json::DecodingError&) {
        return true;
    }
    return false;
}

// Has no optional members. Blocks, units and augments embed it, and their tests then look for its
// id "a1" or key "1001".
constexpr const char* asset = R"({"id":"a1","type":"item","key":"1001","patchVersion":"14.1"})";

TEST(LumarokJSONValue, DecodesEachJsonValueToItsCase)
{
    struct Case {
        const char* json;
        V expected;
    };
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer, so it lands in the
    // double case and rounds to 2^64. A number in quotes stays a string.
    const Case cases[] = {
        {"true", V::bool_(true)},
        {"3", V::int_(3)},
        {"-3", V::int_(-3)},
        {"3.5", V::double_(3.5)},
        {"3.0", V::int_(3)}, // a whole number, as the integer reading takes it
        {"18446744073709551615", V::double_(18446744073709551615.0)},
        {R"("3")", V::string("3")},
        {"null", V::null()},
        {"[]", V::array({})},
        {"{}", V::object({})},
        {R"([1,"a",null])", V::array({V::int_(1), V::string("a"), V::null()})},
        {R"({"a":{"b":[false]}})", V::object({{"a", V::object({{"b", V::array({V::bool_(false)})}})}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto value = decodeText<V>(c.json);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(value.kind(), c.expected.kind());
    }
}

TEST(LumarokJSONValue, EncodesBackToTheSameJson)
{
    // The result is compared as text, so these inputs must already look like the output: no
    // spaces, and object members in key order.
    for (const char* text : {R"([1,"a",null])", R"({"a":1,"b":[2.5,true]})", "-7", R"("x")"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeText<V>(text).toJson().dump(), text);
    }
}

TEST(LumarokJSONValue, IntegersAndDoublesAreDifferentValues)
{
    // The case is part of the value, so 1 and 1.0 differ here even though decoding the text "3.0"
    // gives an integer.
    EXPECT_NE(V::int_(1), V::double_(1.0));
    EXPECT_NE(V::bool_(true), V::int_(1));
    EXPECT_NE(V::string("1"), V::int_(1));
    // Negative and positive zero compare equal, so their hashes must match as well although their
    // bits differ; otherwise a hashed set could hold both. NaN stays unequal even to itself.
    EXPECT_EQ(V::double_(-0.0), V::double_(0.0));
    EXPECT_EQ(V::double_(-0.0).hash(), V::double_(0.0).hash());
    EXPECT_NE(V::double_(std::nan("")), V::double_(std::nan("")));
    EXPECT_NE(V::array({V::int_(1), V::int_(2)}), V::array({V::int_(2), V::int_(1)}));
}

TEST(LumarokJSONValue, ObjectsCompareAndHashRegardlessOfMemberOrder)
{
    const auto first = decodeText<V>(R"({"a":1,"b":"x"})");
    const auto second = decodeText<V>(R"({"b":"x","a":1})");
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::hash<V>{}(first), std::hash<V>{}(second));
    // Four values go in and three remain: the two objects are equal and collapse into one, while
    // the integer 1 and the double 1.0 stay apart.
    const std::unordered_set<V> set{first, second, V::int_(1), V::double_(1.0)};
    EXPECT_EQ(set.size(), 3u);
}

TEST(LumarokJSONValue, NonFiniteNumbersCannotBeEncoded)
{
    // JSON has no notation for infinity or NaN. The second check buries the number in an array
    // inside an object, to show that the error comes up from any such depth instead of a null
    // being written.
    for (const double number : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_THROW(V::double_(number).toJson(), LumarokJSONEncodingError);
        EXPECT_THROW(V::object({{"x", V::array({V::double_(number)})}}).toJson(), LumarokJSONEncodingError);
    }
}

// A record with one required and one optional field. Through putOptional, b is left out when it
// holds nothing, so the encoded object has one or two members.
struct TwoFields {
    std::int64_t a;
    std::optional<std::string> b;
    Json toJson() const
    {
        Json out = {{"a", a}};
        json::putOptional(out, "b", b);
        return out;
    }
};

struct OnlyOptional {
    std::optional<std::string> x;
    Json toJson() const
    {
        // Starts as an empty object, so a record without x still encodes as {} and not as null.
        Json out = Json::object();
        json::putOptional(out, "x", x);
        return out;
    }
};

TEST(LumarokJSONValue, ObjectFieldsGivesTheMembersOfARecord)
{
    // The record is encoded through its toJson and the members of that object come back as values.
    // A list or a text has no members and gives an empty map without an error, so an empty result
    // does not prove that a record was passed.
    EXPECT_EQ(V::objectFields(TwoFields{1, "x"}), (LumarokJSONObject{{"a", V::int_(1)}, {"b", V::string("x")}}));
    EXPECT_TRUE(V::objectFields(OnlyOptional{}).empty());
    EXPECT_TRUE(V::objectFields(std::vector<int>{1, 2}).empty());
    EXPECT_TRUE(V::objectFields(std::string("text")).empty());
}

TEST(LumarokBuildGameType, ConvertsExactTextOnly)
{
    // Conversion from plain text reports an unknown name as nullopt, while decoding the same name
    // from JSON throws. Both are case sensitive.
    EXPECT_EQ(lumarokBuildGameTypeFromString("tft_comp"), LumarokBuildGameType::tftComp);
    EXPECT_EQ(lumarokBuildGameTypeFromString("lol_item"), LumarokBuildGameType::lolItem);
    EXPECT_EQ(lumarokBuildGameTypeFromString("TFT_COMP"), std::nullopt);
    EXPECT_EQ(json::encode(allLumarokBuildGameTypes).dump(), R"(["lol_item","tft_comp"])");
    EXPECT_EQ(decodeText<LumarokBuildGameType>(R"("tft_comp")"), LumarokBuildGameType::tftComp);
    EXPECT_TRUE(failsToDecode<LumarokBuildGameType>(R"("TFT_COMP")"));
    EXPECT_TRUE(failsToDecode<LumarokBuildGameType>("1"));
}

TEST(LumarokBuildSyncPayload, LeavesAbsentFieldsOutAndAlwaysWritesCollections)
{
    LumarokBuildSyncPayload payload{"tft_comp", "c1", "Comp", "14.1", std::nullopt, std::nullopt, {}, {}, {}};
    // Parsed JSON is compared, so member order is irrelevant here. The absent setVersion and
    // championKey are missing altogether, not null, while the three collections appear even when
    // empty.
    EXPECT_EQ(payload.toJson(),
              json::parse(R"({"gameType":"tft_comp","externalId":"c1","name":"Comp","patchVersion":"14.1",
                              "itemKeys":[],"metadata":{},"items":[]})"));

    payload.setVersion = "11";
    payload.championKey = "Ahri";
    payload.itemKeys = {"1001", "3020"};
    payload.metadata = {{"source", V::string("app")}, {"n", V::int_(2)}};
    // Only the second item has a label, so the first must be written without that member while the
    // second keeps it.
    payload.items = {{"1001", "iVBO", "image/png", std::nullopt, {}}, {"3020", "iVBP", "image/png", "Boots", {}}};
    EXPECT_EQ(payload.toJson(),
              json::parse(R"({"gameType":"tft_comp","externalId":"c1","name":"Comp","patchVersion":"14.1",
                              "setVersion":"11","championKey":"Ahri","itemKeys":["1001","3020"],
                              "metadata":{"source":"app","n":2},
                              "items":[{"key":"1001","content":"iVBO","mimeType":"image/png","metadata":{}},
                                       {"key":"3020","content":"iVBP","mimeType":"image/png","label":"Boots","metadata":{}}]})"));
}

TEST(LumarokGameAssetUpload, LeavesAnAbsentLabelOut)
{
    const LumarokGameAssetUpload upload{"champion", "Ahri", "iVBO", "image/png", std::nullopt, {}};
    EXPECT_EQ(upload.toJson(),
              json::parse(R"({"type":"champion","key":"Ahri","content":"iVBO","mimeType":"image/png","metadata":{}})"));
}

TEST(LumarokRemoteGameAsset, DecodesStrictly)
{
    const auto minimal = decodeText<LumarokRemoteGameAsset>(asset);
    EXPECT_EQ(minimal.id, "a1");
    EXPECT_EQ(minimal.key, "1001");
    // A single check covers all five optionals, so a failure does not say which one was set.
    EXPECT_FALSE(minimal.url || minimal.label || minimal.byteSize || minimal.metadata);

    // The unknown member "extra" is ignored. Strictness concerns missing and mistyped members, not
    // additional ones.
    const auto full = decodeText<LumarokRemoteGameAsset>(
        R"({"id":"a1","type":"item","key":"1001","patchVersion":"14.1","label":"Boots","mimeType":"image/png",
            "byteSize":12,"contentHash":"ab","metadata":{"k":1.5},"url":"https://cdn/x.png","updatedAt":"2024",
            "extra":true})");
    EXPECT_EQ(full.byteSize, 12);
    EXPECT_EQ(full.url, "https://cdn/x.png");
    EXPECT_EQ(full.metadata, (LumarokJSONObject{{"k", V::double_(1.5)}}));

    // An optional member of the wrong type also fails; it is not treated as absent.
    for (const char* bad : {
             R"({"id":"a1","type":"item","key":"1001"})",                                 // no patchVersion
             R"({"id":"a1","type":"item","key":"1001","patchVersion":null})",             // null required
             R"({"id":"a1","type":"item","key":"1001","patchVersion":"1","byteSize":"12"})", // wrong type
             R"({"id":"a1","type":"item","key":"1001","patchVersion":"1","url":3})",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(failsToDecode<LumarokRemoteGameAsset>(bad));
    }
}

TEST(LumarokRemoteItemBlock, KeepsEmptySlotsInPlace)
{
    // The null becomes an empty optional at index 0, so the asset keeps index 1. Dropping empty
    // slots would shift the ones behind them.
    const auto block = decodeText<LumarokRemoteItemBlock>(std::string(R"({"type":"starting","items":[null,)") + asset + "]}");
    ASSERT_EQ(block.items.size(), 2u);
    EXPECT_FALSE(block.items[0].has_value());
    EXPECT_EQ(block.items[1]->id, "a1");
    // The list itself is required, and an element that is not null must be a complete asset.
    EXPECT_TRUE(failsToDecode<LumarokRemoteItemBlock>(R"({"type":"starting"})"));
    EXPECT_TRUE(failsToDecode<LumarokRemoteItemBlock>(R"({"type":"starting","items":[{"id":"x"}]})"));
}

TEST(LumarokAccountProfile, RequiresTheEmail)
{
    EXPECT_EQ(decodeText<LumarokAccountProfile>(R"({"email":"a@b.c","id":"u"})").email, "a@b.c");
    EXPECT_TRUE(failsToDecode<LumarokAccountProfile>("{}"));
    EXPECT_TRUE(failsToDecode<LumarokAccountProfile>(R"({"email":null})"));
}

TEST(LumarokTftComposition, AnEmptyObjectHasNothing)
{
    const auto composition = decodeText<LumarokTftComposition>("{}");
    EXPECT_TRUE(composition.units.empty());
    EXPECT_TRUE(composition.traits.empty());
    EXPECT_TRUE(composition.augments.empty());
    EXPECT_FALSE(composition.notes);
    // For these lists null means the same as absent.
    EXPECT_TRUE(decodeText<LumarokTftComposition>(R"({"units":null,"augments":null})").units.empty());
}

TEST(LumarokTftComposition, ReadsTraitsTolerantly)
{
    using Entry = LumarokTftTraitEntry;
    // Six elements leave four entries. The text "A" becomes an entry with only a name and the full
    // object is taken as it is; of the last four elements, two remain as empty entries and two are
    // dropped.
    const auto composition = decodeText<LumarokTftComposition>(
        R"({"traits":["A",{"key":"K","name":"N"},{"key":7},5,null,{}],"notes":"n"})");
    EXPECT_EQ(composition.traits, (std::vector<Entry>{{std::nullopt, "A"}, {"K", "N"}, {}, {}}));
    EXPECT_EQ(composition.notes, "n");

    // Traits that are no list at all count as none, and the rest of the composition is still read,
    // as the kept notes show.
    for (const char* traits : {R"("A")", R"({"key":"K"})", "3"}) {
        SCOPED_TRACE(traits);
        const auto other = decodeText<LumarokTftComposition>(std::string(R"({"traits":)") + traits + R"(,"notes":"kept"})");
        EXPECT_TRUE(other.traits.empty());
        EXPECT_EQ(other.notes, "kept");
    }
}

TEST(LumarokTftComposition, UnitsAndAugmentsDecodeStrictly)
{
    const auto composition = decodeText<LumarokTftComposition>(
        std::string(R"({"units":[{"championKey":"Ahri","starLevel":2,"items":[null,)") + asset
        + R"(],"position":{"row":1,"col":3}},{"championKey":"Ahri","starLevel":1,"items":[]}],"augments":[)" + asset
        + "]}");
    ASSERT_EQ(composition.units.size(), 2u);
    const auto& unit = composition.units[0];
    ASSERT_EQ(unit.items.size(), 2u);
    EXPECT_FALSE(unit.items[0]);
    EXPECT_EQ(unit.position, (LumarokTftBoardPosition{1, 3}));
    EXPECT_FALSE(composition.units[1].position);
    // The two units differ in star level and items yet share an identity, so it cannot tell apart
    // two units of one champion.
    EXPECT_EQ(composition.units[0].identity(), composition.units[1].identity());
    EXPECT_EQ(composition.augments.at(0).key, "1001");

    // Unlike traits, a malformed unit or augment fails the whole composition. An object in place
    // of the units list is an error, not an empty list, and a position needs both coordinates.
    for (const char* bad : {
             R"({"units":[{"championKey":"Ahri","starLevel":2}]})",                            // no items
             R"({"units":[{"championKey":"Ahri","starLevel":"2","items":[]}]})",              // wrong type
             R"({"units":[{"championKey":"Ahri","starLevel":2,"items":[],"position":{"row":1}}]})",
             R"({"units":{}})",
             R"({"augments":[{"id":"x"}]})",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(failsToDecode<LumarokTftComposition>(bad));
    }
}

TEST(LumarokTftTraitEntry, DisplayNameAndEncoding)
{
    using Entry = LumarokTftTraitEntry;
    struct Case {
        Entry entry;
        const char* displayName;
        const char* json;
    };
    // The name is shown if it is not empty, then the key if that is not empty, and otherwise "?".
    // A single space counts as text, since nothing is trimmed. Each row is also encoded and
    // decoded again, so an absent name and an empty one must stay distinct on the way.
    const Case cases[] = {
        {{"K", "N"}, "N", R"({"key":"K","name":"N"})"},
        {{"K", ""}, "K", R"({"key":"K","name":""})"},
        {{"K", std::nullopt}, "K", R"({"key":"K"})"},
        {{std::nullopt, "N"}, "N", R"({"name":"N"})"},
        {{"", ""}, "?", R"({"key":"","name":""})"},
        {{" ", std::nullopt}, " ", R"({"key":" "})"},
        {{}, "?", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.entry.displayName(), c.displayName);
        EXPECT_EQ(c.entry.toJson().dump(), c.json);
        EXPECT_EQ(decodeText<Entry>(c.json), c.entry);
    }
    // Both entries display as "K" but are still different values.
    EXPECT_NE((Entry{"K", std::nullopt}), (Entry{"K", ""}));
    // The row comes first in the initializer, while the dumped text lists members by key and so
    // puts col first.
    EXPECT_EQ((LumarokTftBoardPosition{2, 5}).toJson().dump(), R"({"col":5,"row":2})");
}

constexpr const char* minimalBuild = R"({"id":"b1","externalId":"e1","name":"Build","patchVersion":"14.1"})";

// Inserts the members just before the closing brace. They must be a non-empty list without braces
// or a leading comma; passing "gameType":null gives a text that ends in
// "patchVersion":"14.1","gameType":null}.
std::string buildWith(const std::string& members)
{
    return std::string(minimalBuild).insert(std::string(minimalBuild).size() - 1, "," + members);
}

TEST(LumarokRemoteBuild, AMinimalBuildGetsItsDefaults)
{
    const auto build = decodeText<LumarokRemoteBuild>(minimalBuild);
    // Without a game type a build counts as lol_item.
    EXPECT_EQ(build.gameType, "lol_item");
    EXPECT_TRUE(build.isLolItem());
    EXPECT_FALSE(build.isTftComp());
    EXPECT_TRUE(build.itemKeys.empty());
    EXPECT_FALSE(build.items || build.itemBlocks || build.champion || build.composition || build.metadata
                 || build.updatedAt || build.championKey || build.setVersion);
    EXPECT_EQ(build.identity(), "b1");
}

TEST(LumarokRemoteBuild, KeepsAbsentApartFromEmpty)
{
    struct Case {
        const char* members;
        const char* gameType;
        bool lolItem, tftComp;
    };
    // Null gets the same default as a missing type, but unknown text is kept unchanged. "TFT_COMP"
    // then matches neither predicate, so a build that is not one type need not be the other.
    const Case types[] = {
        {R"("gameType":null)", "lol_item", true, false},
        {R"("gameType":"tft_comp")", "tft_comp", false, true},
        {R"("gameType":"TFT_COMP")", "TFT_COMP", false, false},
    };
    for (const auto& c : types) {
        SCOPED_TRACE(c.members);
        const auto build = decodeText<LumarokRemoteBuild>(buildWith(c.members));
        EXPECT_EQ(build.gameType, c.gameType);
        EXPECT_EQ(build.isLolItem(), c.lolItem);
        EXPECT_EQ(build.isTftComp(), c.tftComp);
    }
    // An empty items list or metadata object stays present, distinct from an absent one. The
    // itemKeys field has no absent state, so null turns into an empty list.
    const auto empty = decodeText<LumarokRemoteBuild>(buildWith(R"("items":[],"metadata":{},"itemKeys":null)"));
    ASSERT_TRUE(empty.items && empty.metadata);
    EXPECT_TRUE(empty.items->empty());
    EXPECT_TRUE(empty.metadata->empty());
    EXPECT_TRUE(empty.itemKeys.empty());
}

TEST(LumarokRemoteBuild, FailsOnMissingOrMistypedFields)
{
    // The faults are, in order: no externalId, a numeric patchVersion, a block without items, a
    // unit without items, and a list as metadata. The nested ones show that a fault deep inside
    // fails the whole build.
    const std::string bad[] = {
        R"({"id":"b1","name":"Build","patchVersion":"14.1"})",
        R"({"id":"b1","externalId":"e1","name":"Build","patchVersion":14.1})",
        buildWith(R"("itemBlocks":[{"type":"start"}])"),
        buildWith(R"("gameType":"tft_comp","composition":{"units":[{"championKey":"A","starLevel":1}]})"),
        buildWith(R"("metadata":[])"),
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(failsToDecode<LumarokRemoteBuild>(text));
    }
    // One bad build spoils the whole list; the good one before it is not returned. The index
    // refers to the row with the incomplete unit.
    EXPECT_TRUE(failsToDecode<std::vector<LumarokRemoteBuild>>("[" + std::string(minimalBuild) + "," + bad[3] + "]"));
}

TEST(LumarokRemoteBuildSet, SparseSetsAndSummariesGetTheirDefaults)
{
    const auto set = decodeText<LumarokRemoteBuildSet>(R"({"id":"s1","name":"Set"})");
    // A missing externalId falls back to the id. The game type defaults to tft_comp here, whereas
    // a single build defaults to lol_item.
    EXPECT_EQ(set.externalId, "s1");
    EXPECT_EQ(set.gameType, "tft_comp");
    EXPECT_TRUE(set.isTftComp());
    EXPECT_FALSE(set.sharePublic);
    EXPECT_FALSE(set.description || set.updatedAt);
    EXPECT_TRUE(set.builds.empty());

    // For these three members null has the same effect as leaving them out.
    const auto summary = decodeText<LumarokRemoteBuildSetSummary>(
        R"({"id":"s1","name":"Set","externalId":null,"gameType":null,"buildCount":null})");
    EXPECT_EQ(summary.externalId, "s1");
    EXPECT_EQ(summary.gameType, "tft_comp");
    EXPECT_EQ(summary.buildCount, 0);

    const auto named = decodeText<LumarokRemoteBuildSet>(
        std::string(R"({"id":"s1","name":"Set","externalId":"","sharePublic":true,"builds":[)") + minimalBuild + "]}");
    // An empty externalId is present, so it is kept and the id does not replace it.
    EXPECT_EQ(named.externalId, "");
    EXPECT_TRUE(named.sharePublic);
    ASSERT_EQ(named.builds.size(), 1u);
    // The nested build uses its own default and does not take over the set's tft_comp.
    EXPECT_EQ(named.builds[0].gameType, "lol_item");
}

TEST(LumarokRemoteBuildSet, FailsOnMistypedFields)
{
    // Every text goes through both types, so the summary must also refuse a sharePublic that is a
    // string.
    for (const char* text : {R"({"name":"Set"})", R"({"id":"s1","name":null})", R"({"id":"s1","name":"S","sharePublic":"true"})"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(failsToDecode<LumarokRemoteBuildSet>(text));
        EXPECT_TRUE(failsToDecode<LumarokRemoteBuildSetSummary>(text));
    }
    EXPECT_TRUE(failsToDecode<LumarokRemoteBuildSetSummary>(R"({"id":"s1","name":"S","buildCount":2.5})"));
    // The second build has no externalId. A build has no fallback to its id, unlike a set, so the
    // entire set fails.
    EXPECT_TRUE(failsToDecode<LumarokRemoteBuildSet>(
        std::string(R"({"id":"s1","name":"S","builds":[)") + minimalBuild
        + R"(,{"id":"b2","name":"B","patchVersion":"1"}]})"));
}

TEST(LumarokBuildSetSyncPayload, WritesTheDescriptionOnlyWhenPresent)
{
    LumarokBuildSetSyncPayload payload{"l1", "Set", std::nullopt, false, {}};
    EXPECT_EQ(payload.toJson().dump(), R"({"buildExternalIds":[],"externalId":"l1","name":"Set","sharePublic":false})");
    // An empty description is present and gets written as "", while nullopt above leaves the
    // member out.
    payload.description = "";
    payload.sharePublic = true;
    // Object members are dumped in key order, but the ids must keep the order given, "c2" before
    // "c1".
    payload.buildExternalIds = {"c2", "c1"};
    EXPECT_EQ(payload.toJson().dump(),
              R"({"buildExternalIds":["c2","c1"],"description":"","externalId":"l1","name":"Set","sharePublic":true})");
}

} // namespace
