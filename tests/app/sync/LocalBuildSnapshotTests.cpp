#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/sync/LocalBuildSnapshot.h"
#include "app/core/UserPerceivedText.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using Ids = std::vector<std::int64_t>;

namespace {

// The item-set file at a fixed place below a temporary folder, with no client running.
vedaziv::LCUItemSetFiles filesIn(const testsupport::TemporaryFolder& folder)
{
    vedaziv::LCUDiscoveryEnvironment discovery;
    discovery.homeFolder = folder.path() / "home";
    discovery.applicationsFolder = folder.path() / "Applications";
    discovery.compatibilityPrefixes = {folder.path() / "wine"};
    discovery.processes = std::make_shared<testsupport::FakeProcessList>();
    auto files = vedaziv::LCUItemSetFiles::of(discovery);
    files.fixedFiles = {folder.path() / "ItemSets.json"};
    return files;
}

const std::map<std::int64_t, std::string> championKeys{{103, "Ahri"}, {7, "Leblanc"}};

TEST(LocalBuildSnapshot, SnapshotsOfTheItemSetFile)
{
    testsupport::TemporaryFolder folder;
    folder.write("ItemSets.json", testsupport::readFixture("account/ItemSets.json"));
    const auto snapshots = LocalBuildSnapshot::loadFromItemSets(championKeys, filesIn(folder));

    const struct {
        std::string id;
        std::string name;
        std::optional<std::int64_t> championId;
        std::optional<std::string> championKey;
        Ids allItemIds;
        Ids itemIds;
    } expected[] = {
        {"myset1", "  My Set (not trimmed)  ", 103, "Ahri", {3031, 1001}, {3031, 1001}},
        {"abcdefghij" "abcdefghij" "abcdefghij" "abcdefghij" "abcdefghij" "abcdefghij" "abcd", "Seventy",
         std::nullopt, std::nullopt, {}, {}},
        // "///" cleans to nothing: dropped.
        {"ten-items", "Ten items", std::nullopt, std::nullopt,
         {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, {1001, 1002, 1003, 1004, 1005, 1006, 1007}},
        {"unknown-champion", "Unknown champion", 9999, std::nullopt, {2003}, {2003}},
        {"Élan.Ünï_ß-日本語", "Unicode", 7, "Leblanc", {}, {}},
        {std::string(63, 'a') + "e\u0301", "Accent at the cut", std::nullopt, std::nullopt, {}, {}},
        {"myset1", "Same id", 103, "Ahri", {}, {}},
    };
    ASSERT_EQ(snapshots.size(), std::size(expected));
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        const auto& got = snapshots[i];
        const auto& want = expected[i];
        EXPECT_EQ(got.id, want.id) << i;
        EXPECT_EQ(got.externalId, want.id) << i;
        EXPECT_EQ(got.name, want.name) << i;
        EXPECT_EQ(got.championId, want.championId) << i;
        EXPECT_EQ(got.championKey, want.championKey) << i;
        EXPECT_EQ(got.allItemIds, want.allItemIds) << i;
        EXPECT_EQ(got.itemIds, want.itemIds) << i;
        EXPECT_EQ(got.itemSet.title, want.name) << i;
    }

    // Without game data there are no champion keys.
    for (const auto& snapshot : LocalBuildSnapshot::loadFromItemSets({}, filesIn(folder)))
        EXPECT_FALSE(snapshot.championKey.has_value()) << snapshot.id;
}

TEST(LocalBuildSnapshot, AMissingOrUnreadableFileGivesNoSnapshots)
{
    testsupport::TemporaryFolder folder;
    EXPECT_TRUE(LocalBuildSnapshot::loadFromItemSets(championKeys, filesIn(folder)).empty());
    folder.write("ItemSets.json", R"({"itemSets": [{"uid": 5}]})");
    EXPECT_TRUE(LocalBuildSnapshot::loadFromItemSets(championKeys, filesIn(folder)).empty());
    folder.write("ItemSets.json", "not json");
    EXPECT_TRUE(LocalBuildSnapshot::loadFromItemSets(championKeys, filesIn(folder)).empty());
}

TEST(LocalBuildSnapshot, IdentifierRule)
{
    const struct {
        std::string uid;
        std::string id;
    } cases[] = {
        {" my set/1 ", "myset1"},
        {"\t\n lumarok-build_v1.2 \u3000", "lumarok-build_v1.2"},
        {"a b\tc\u00a0d", "abcd"},
        {"Ça-va?_Ñandú", "Ça-va_Ñandú"},
        {"٣٤٥ⅫΩ", "٣٤٥ⅫΩ"},            // digits and numbers of other scripts
        {"x\u0301y", "x\u0301y"},         // a combining mark stays with its letter
        {"/\u0301abc", "abc"},              // and goes with a character that is dropped
        {"\u0301a€\u0308b", "ab"},         // marks without a kept base go too
        {"_\u0301.\u0323", "_\u0301.\u0323"}, // the three kept signs keep theirs
        {"/\\:*?\"<>|#%&", ""},
        {std::string("ok\xff\xfe!"), "ok"}, // bytes that are not UTF-8
        {std::string(64, 'z'), std::string(64, 'z')},
        {std::string(65, 'z'), std::string(64, 'z')},
        {std::string(64, 'z') + "e\u0301", std::string(64, 'z')},
        {"👍🏽" + std::string(70, 'q'), std::string(64, 'q')}, // symbols go before the cut
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizedExternalId(c.uid), c.id) << c.uid;
}

TEST(LocalBuildSnapshot, UserPerceivedCharacters)
{
    const std::string flag = "\U0001F1E9\U0001F1EA";                       // one flag, two code points
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one family, five code points
    const std::string accent = "e\u0301";
    const struct {
        std::string text;
        std::size_t count;
        std::string prefix;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 5, "abc"},
        {"abc", 0, ""},
        {accent + accent + "x", 1, accent},
        {flag + flag, 1, flag},
        {family + "x", 1, family},
        {"\r\nx", 1, "\r\n"},
        {std::string("\xff") + "a", 1, "\xff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefixOfUserPerceivedCharacters(c.text, c.count), c.prefix) << c.text << " " << c.count;
}

TEST(OneLineName, EachRunOfBreaksAndControlCharactersIsOneSpace)
{
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"Burst mid", "Burst mid"},
        {"Burst\nmid", "Burst mid"},
        {"Burst\r\n\r\nmid", "Burst mid"},
        {"\tBurst\x7f", " Burst "},
        {"Burst\u0085mid\u2028end\u2029", "Burst mid end "}, // NEL (C1), line and paragraph separators
        {"a\x01\x1f b", "a  b"},
        {"Ümläut 🙂\u200d", "Ümläut 🙂\u200d"}, // a joiner is no control character
        {"\xff\n", "\xff "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneLineName(c.text), c.line) << c.text;
}

TEST(LocalBuildSnapshot, ReferencedItemIds)
{
    vedaziv::ItemSet set;
    set.blocks = {{"Start", {{"3031", 1}, {"3031", 2}, {"0", 1}, {"-5", 1}, {"abc", 1}, {"", 1}, {"1001", 1}}},
                  {"Late", {{"+3006", 1}, {"1001", 1}, {" 3070", 1}, {"30.5", 1}, {"3031", 1}, {"9223372036854775808", 1}}}};
    EXPECT_EQ(referencedItemIds(set), (Ids{3031, 1001, 3006}));
}

} // namespace
