/*
 * Checks how local build snapshots are made from an item-set file and how their identifiers and
 * item lists are cleaned. The file tests write ItemSets.json into a folder of their own, point the
 * discovery at it through filesIn and then load, so the write has to come before the load. The
 * other tests hand small inputs straight to the two cleaning functions and compare the results.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/sync/LocalBuildSnapshot.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using Ids = std::vector<std::int64_t>;

namespace {

// The item-set file at a fixed place below a temporary folder, with no client running.
vedaziv::LCUItemSetFiles filesIn(const testsupport::TemporaryFolder& folder)
{
    // The folders searched lie below the temporary folder and the process list is a fake, so a
    // client installed on the test machine does not change the result.
    vedaziv::LCUDiscoveryEnvironment discovery;
    discovery.homeFolder = folder.path() / "home";
    discovery.applicationsFolder = folder.path() / "Applications";
    discovery.compatibilityPrefixes = {folder.path() / "wine"};
    discovery.processes = std::make_shared<testsupport::FakeProcessList>();
    auto files = vedaziv::LCUItemSetFiles::of(discovery);
    // The path is only named here, the file need not exist; the test for a missing file relies on
    // that.
    files.fixedFiles = {folder.path() / "ItemSets.json"};
    return files;
}

// 9999 is left out, so the set for that champion keeps its id but gets no key.
const std::map<std::int64_t, std::string> championKeys{{103, "Ahri"}, {7, "Leblanc"}};

TEST(LocalBuildSnapshot, SnapshotsOfTheItemSetFile)
{
    testsupport::TemporaryFolder folder;
    folder.write("ItemSets.json", testsupport::readFixture("account/ItemSets.json"));
    const auto snapshots = LocalBuildSnapshot::loadFromItemSets(championKeys, filesIn(folder));

    // Rows stand in the order the snapshots must come in, as they are compared by index. Both
    // "myset1" rows stay: equal ids are not folded. Of ten items, allItemIds holds all and itemIds
    // the first seven, 1001 to 1007. The accent row has 65 code points but 64 characters, since
    // the mark counts with its "e", so nothing is cut.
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
    // Stops the test on a wrong count, because the loop below would otherwise read past the end of
    // the table.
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
    // Well-formed JSON, but the uid is a number and the set has no other field: the result is
    // empty, not an exception.
    folder.write("ItemSets.json", R"({"itemSets": [{"uid": 5}]})");
    EXPECT_TRUE(LocalBuildSnapshot::loadFromItemSets(championKeys, filesIn(folder)).empty());
    folder.write("ItemSets.json", "not json");
    EXPECT_TRUE(LocalBuildSnapshot::loadFromItemSets(championKeys, filesIn(folder)).empty());
}

TEST(LocalBuildSnapshot, IdentifierRule)
{
    // Letters and numbers of any script stay, as do "-", "_" and "."; " my set/1 " loses three
    // blanks and the slash. The cut to 64 comes last and takes whole characters: after 64 "z" an
    // accented "e" goes together with its mark, which does not end up on the last "z".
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

TEST(LocalBuildSnapshot, ReferencedItemIds)
{
    // 3031 occurs three times and 1001 twice, but each is kept once, at its first place. "+3006"
    // reads as 3006, while a leading blank, a fraction, zero, a negative number and plain text are
    // skipped. The last entry is one above the largest 64-bit signed value and is skipped too.
    vedaziv::ItemSet set;
    set.blocks = {{"Start", {{"3031", 1}, {"3031", 2}, {"0", 1}, {"-5", 1}, {"abc", 1}, {"", 1}, {"1001", 1}}},
                  {"Late", {{"+3006", 1}, {"1001", 1}, {" 3070", 1}, {"30.5", 1}, {"3031", 1}, {"9223372036854775808", 1}}}};
    EXPECT_EQ(referencedItemIds(set), (Ids{3031, 1001, 3006}));
}

} // namespace
