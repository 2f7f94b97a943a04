#include <functional>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/LeagueClient/LCUItemSetFile.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using json::Json;
using testsupport::readFile;

namespace {

constexpr const char* kUserFile = "data/Riot Games/League of Legends/Config/ItemSets.json";
constexpr const char* kInstallFile = "install/Config/ItemSets.json";

ItemSet makeSet(std::string uid, std::vector<std::int64_t> champions, std::string title = "Neu")
{
    return ItemSet{std::move(title), std::move(champions), {11}, {{"Start", {{"1056", 1}}}}, std::move(uid), 0,
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

class ItemSetFile : public testing::Test {
protected:
    LCUItemSetFiles files() const
    {
        return {folder.path() / "data", folder.path() / "home", {folder.path() / "missing.json", folder.path() / kInstallFile}};
    }
    std::filesystem::path userFile() const { return folder.path() / kUserFile; }
    void writeUserFixture() const { folder.write(kUserFile, testsupport::readFixture("LeagueClient/ItemSets.json")); }
    std::vector<std::string> uids() const
    {
        std::vector<std::string> out;
        for (const auto& set : LCUItemSetReader::readItemSets(files()))
            out.push_back(set.uid);
        return out;
    }
    Json userJson() const { return json::parse(readFile(userFile())); }

    testsupport::TemporaryFolder folder;
};

} // namespace

TEST_F(ItemSetFile, ReadsTheUserFileOrTheInstallation)
{
    EXPECT_TRUE(LCUItemSetReader::readItemSets(files()).empty());
    EXPECT_EQ(LCUItemSetReader::resolveFileURL(files()), userFile());

    folder.write(kInstallFile, R"({"itemSets": [{"title": "I", "associatedChampions": [], "associatedMaps": [],
                                                "blocks": [], "uid": "install", "sortrank": 0}]})");
    EXPECT_EQ(uids(), (std::vector<std::string>{"install"}));

    // A write goes to the user's folder and leaves the installation alone.
    const std::string installBefore = readFile(folder.path() / kInstallFile);
    LCUItemSetWriter::upsertItemSets({makeSet("lumarok-a", {7})}, files());
    EXPECT_EQ(readFile(folder.path() / kInstallFile), installBefore);
    EXPECT_EQ(uids(), (std::vector<std::string>{"lumarok-a"}));

    // Without a known data folder the user's file is no candidate for reading.
    auto noData = files();
    noData.applicationSupportFolder.reset();
    folder.write("home/Library/Application Support/Riot Games/League of Legends/Config/ItemSets.json", R"({"itemSets": []})");
    EXPECT_EQ(LCUItemSetReader::resolveFileURL(noData), folder.path() / kInstallFile);
    noData.installFiles.clear();
    EXPECT_EQ(LCUItemSetReader::resolveFileURL(noData),
              folder.path() / "home/Library/Application Support/Riot Games/League of Legends/Config/ItemSets.json");
}

TEST_F(ItemSetFile, ReadFailuresAreReported)
{
    folder.write(kUserFile, R"({"itemSets": [{"title": "missing everything"}]})");
    EXPECT_THROW(LCUItemSetReader::readItemSets(files()), json::DecodingError);
    folder.write(kUserFile, "{not json");
    EXPECT_THROW(LCUItemSetReader::readItemSets(files()), json::DecodingError);
}

TEST_F(ItemSetFile, UpsertReplacesInPlaceOrAppends)
{
    writeUserFixture();
    LCUItemSetWriter::upsertItemSets({makeSet("lumarok-vladimir", {8}, "Ersetzt"), makeSet("new", {1}, "erst"),
                                      makeSet("new", {1}, "zweit")},
                                     files());
    const auto sets = LCUItemSetReader::readItemSets(files());
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(sets[1].title, "Ersetzt");
    EXPECT_EQ(sets[3].uid, "new");
    EXPECT_EQ(sets[3].title, "zweit");

    // Through the client, without any connection.
    const LCUClient client({1, "pw", "LeagueClient"});
    client.upsertItemSet(makeSet("lumarok-leblanc", {7}, "Per Client"), files());
    EXPECT_EQ(LCUItemSetReader::readItemSets(files())[0].title, "Per Client");
}

TEST_F(ItemSetFile, EmptyUpsertTouchesNothing)
{
    LCUItemSetWriter::upsertItemSets({}, files());
    EXPECT_FALSE(std::filesystem::exists(userFile().parent_path()));
}

TEST_F(ItemSetFile, ReplacingTheApplicationsSets)
{
    struct Case {
        const char* name;
        std::function<void(const LCUItemSetFiles&)> write;
        std::vector<std::string> uids;
    };
    const Case cases[] = {
        {"allOfThePrefix", [](const LCUItemSetFiles& f) { LCUItemSetWriter::replaceAllAppItemSets({makeSet("lumarok-x", {1})}, "lumarok-", f); },
         {"9b2c4d5e-user", "lumarok-x"}},
        {"noneGivenStillRemoves", [](const LCUItemSetFiles& f) { LCUItemSetWriter::replaceAllAppItemSets({}, "lumarok-", f); },
         {"9b2c4d5e-user"}},
        {"emptyPrefixMatchesAll", [](const LCUItemSetFiles& f) { LCUItemSetWriter::replaceAllAppItemSets({}, "", f); }, {}},
        {"prefixIsCaseSensitive", [](const LCUItemSetFiles& f) { LCUItemSetWriter::replaceAllAppItemSets({}, "Lumarok-", f); },
         {"lumarok-leblanc", "lumarok-vladimir", "9b2c4d5e-user"}},
        {"oneChampion", [](const LCUItemSetFiles& f) { LCUItemSetWriter::replaceItemSets({makeSet("lumarok-y", {7})}, 7, "lumarok-", f); },
         {"lumarok-vladimir", "9b2c4d5e-user", "lumarok-y"}},
    };
    for (const auto& c : cases) {
        writeUserFixture();
        c.write(files());
        EXPECT_EQ(uids(), c.uids) << c.name;
    }
}

TEST_F(ItemSetFile, RewritingKeepsTheUsersOwnKeys)
{
    writeUserFixture();
    LCUItemSetWriter::replaceItemSets({makeSet("lumarok-new", {7})}, 7, "lumarok-", files());

    const Json written = userJson();
    EXPECT_EQ(written["timestamp"], 1765620212345);
    const Json& userSet = written["itemSets"][1];
    EXPECT_EQ(userSet["uid"], "9b2c4d5e-user");
    EXPECT_EQ(userSet["key"], "user-own-key");
    EXPECT_EQ(userSet["priority"], true);
    EXPECT_EQ(userSet["blocks"][0]["recMath"], true);
    // The sets the write put in carry the model's keys only.
    EXPECT_EQ(written["itemSets"][2], makeSet("lumarok-new", {7}).toJson());

    // Pretty-printed, keys sorted.
    const std::string text = readFile(userFile());
    EXPECT_EQ(text, written.dump(2) + "\n");
    EXPECT_LT(text.find("\"associatedChampions\""), text.find("\"uid\""));
    EXPECT_LT(text.find("\"itemSets\""), text.find("\"timestamp\""));
}

TEST_F(ItemSetFile, ADamagedFileIsNeverOverwritten)
{
    const std::string damaged[] = {
        "{\"itemSets\": [",
        R"({"itemSets": [{"title": "no uid", "associatedChampions": [], "associatedMaps": [], "blocks": [], "sortrank": 0}]})",
        R"({"itemSets": {}})",
        R"([])",
    };
    for (const auto& text : damaged) {
        folder.write(kUserFile, text);
        EXPECT_ANY_THROW(LCUItemSetWriter::upsertItemSets({makeSet("lumarok-a", {1})}, files())) << text;
        EXPECT_ANY_THROW(LCUItemSetWriter::replaceAllAppItemSets({}, "lumarok-", files())) << text;
        EXPECT_EQ(readFile(userFile()), text);
    }
    // No temporary file is left beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(userFile().parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ItemSetFile, AFolderThatCannotBeMadeFailsTheWrite)
{
    folder.write("data/Riot Games", "a file where a folder belongs");
    EXPECT_THROW(LCUItemSetWriter::upsertItemSets({makeSet("lumarok-a", {1})}, files()), std::filesystem::filesystem_error);
}
