/*
 * Checks which item set file is used for an installation, and how sets are read from it and
 * written back. The fixture builds an installation in a temporary folder and a fake client process
 * that names it, and each test resolves the file through discovery as the program does. Writes
 * work on the whole file: existing sets are read, changed and stored again, so the tests look at
 * what must survive as closely as at what is new. Missing files, missing installations and damaged
 * files each have their own outcome.
 */
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/LeagueClient/LCUItemSetFile.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using json::Json;
using testsupport::readFile;

namespace {

// The installation the running client names, and the file in it.
constexpr const char* kInstallFolder = "League";
// Repeats the install folder above, so both have to change together.
constexpr const char* kUserFile = "League/Config/ItemSets.json";

// Builds a small set in which uid, champions and title vary. These matter here: writes match on
// the uid, one of them also on the champion, and the title shows which version was kept.
ItemSet makeSet(std::string uid, std::vector<std::int64_t> champions, std::string title = "Neu")
{
    return ItemSet{std::move(title), std::move(champions), {11}, {{"Start", {{"1056", 1}}}}, std::move(uid), 0,
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

// A client interface process under the compatibility layer.
testsupport::FakeProcessList::Process clientProcess(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {})
{
    // Callers pass only the arguments after the program name; this adds the program name they
    // would follow in a real process.
    arguments.insert(arguments.begin(), "C:\\Riot Games\\League of Legends\\LeagueClientUx.exe");
    // The executable is the loader, so the shortened process name in the last field is what marks
    // this as the client.
    return {"/usr/bin/wine64-preloader", std::move(arguments), std::move(environment), "LeagueClientUx."};
}

// Starts with an installation that has no Config folder and no file yet. Tests that need content
// write it themselves.
class ItemSetFile : public testing::Test {
protected:
    ItemSetFile()
    {
        // The folder must exist, because discovery leaves out install folders that are named but
        // missing.
        std::filesystem::create_directories(folder.path() / kInstallFolder);
        processes->add(4242, clientProcess({"--install-directory=" + (folder.path() / kInstallFolder).string()}));
    }

    // Home, applications folder and a default prefix below the test's folder.
    LCUDiscoveryEnvironment discovery(std::shared_ptr<const ProcessList> processTable) const
    {
        // The process table is a parameter so that a test can swap the client, or have none, while
        // the folders stay the same.
        LCUDiscoveryEnvironment environment;
        environment.homeFolder = folder.path() / "home";
        environment.applicationsFolder = folder.path() / "Applications";
        environment.compatibilityPrefixes = {folder.path() / "home/.wine"};
        environment.processes = std::move(processTable);
        return environment;
    }
    // Asks discovery again on each call, so a change to the folders or processes between two calls
    // is taken into account.
    LCUItemSetFiles files() const { return LCUItemSetFiles::of(discovery(processes)); }
    std::filesystem::path userFile() const { return folder.path() / kUserFile; }
    void writeUserFixture() const { folder.write(kUserFile, testsupport::readFixture("LeagueClient/ItemSets.json")); }
    // Reads through the real reader, so the order is that of the file and a damaged file makes the
    // test fail with an exception.
    std::vector<std::string> uids() const
    {
        std::vector<std::string> out;
        for (const auto& set : LCUItemSetReader::readItemSets(files()))
            out.push_back(set.uid);
        return out;
    }
    // Parses the raw file without the item set model, which makes keys visible that the model does
    // not know.
    Json userJson() const { return json::parse(readFile(userFile())); }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::FakeProcessList> processes = std::make_shared<testsupport::FakeProcessList>();
};

} // namespace

// Covers the order of the places: an existing desktop file first, then the running client's
// folder, then a default prefix. A desktop place counts only if its file exists, while for an
// installation the folder is enough, as the file may still have to be created.
TEST_F(ItemSetFile, TheFileLiesInTheInstallationDiscoveryFinds)
{
    const auto wine = folder.path() / "home/.wine/drive_c/Riot Games/League of Legends";
    const auto own = folder.path() / "games/league";
    const auto ownFolder = own / "drive_c/Riot Games/League of Legends";
    const auto desktopUser = folder.path() / "home/Library/Application Support/Riot Games/League of Legends/Config/ItemSets.json";
    const auto desktopInstall = folder.path() / "Applications/League of Legends.app/Contents/LoL/Config/ItemSets.json";
    std::filesystem::create_directories(wine);
    std::filesystem::create_directories(ownFolder);
    const auto named = std::make_shared<testsupport::FakeProcessList>();
    // Uses the same client path as the default prefix would, so only the WINEPREFIX entry can tell
    // the two folders apart.
    named->add(7, clientProcess({"--install-directory=C:\\Riot Games\\League of Legends\\"}, {{"WINEPREFIX", own.string()}}));
    const auto none = std::make_shared<testsupport::FakeProcessList>();

    struct Case {
        const char* name;
        std::shared_ptr<const ProcessList> processes;
        std::vector<std::filesystem::path> existing; // files made before resolving
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {"the running client's install folder", processes, {}, folder.path() / kUserFile},
        {"a client path in the client's own prefix", named, {}, ownFolder / "Config/ItemSets.json"},
        {"no client: the client folder of a default prefix", none, {}, wine / "Config/ItemSets.json"},
        {"the running client's folder before another installation's file", processes,
         {wine / "Config/ItemSets.json"}, folder.path() / kUserFile},
        {"a desktop file where it exists", processes, {desktopInstall}, desktopInstall},
        {"the desktop user file first", none, {desktopInstall, desktopUser}, desktopUser},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper takes paths relative to the temporary folder, hence the conversion.
        for (const auto& file : c.existing)
            folder.write(std::filesystem::relative(file, folder.path()), R"({"itemSets": []})");
        EXPECT_EQ(LCUItemSetReader::resolveFileURL(LCUItemSetFiles::of(discovery(c.processes))), c.expected);
        // Only the files go, and their folders stay. The final check below therefore also shows
        // that an empty desktop folder is not taken for an installation.
        for (const auto& file : c.existing)
            std::filesystem::remove(file);
    }

    // No installation and no desktop file: nothing.
    std::filesystem::remove_all(folder.path() / "home/.wine");
    EXPECT_EQ(LCUItemSetReader::resolveFileURL(LCUItemSetFiles::of(discovery(none))), std::nullopt);
}

TEST_F(ItemSetFile, ReadAndWriteUseTheSameFile)
{
    // A file that does not exist yet reads as no sets and is not an error.
    EXPECT_TRUE(LCUItemSetReader::readItemSets(files()).empty());

    // The file of another installation is neither read nor written.
    const auto other = folder.write("home/.wine/drive_c/Riot Games/League of Legends/Config/ItemSets.json",
                                    R"({"itemSets": [{"title": "I", "associatedChampions": [], "associatedMaps": [],
                                                      "blocks": [], "uid": "other", "sortrank": 0}]})");
    const std::string otherBefore = readFile(other);
    // Still empty although a readable file with one set lies in the default prefix: the reader
    // does not fall back to another installation.
    EXPECT_TRUE(LCUItemSetReader::readItemSets(files()).empty());
    LCUItemSetWriter::upsertItemSets({makeSet("lumarok-a", {7})}, files());
    EXPECT_EQ(readFile(other), otherBefore);
    EXPECT_EQ(uids(), (std::vector<std::string>{"lumarok-a"}));
    EXPECT_TRUE(std::filesystem::exists(userFile()));
}

// The folder made by the fixture exists, but no process names it and the default prefix is
// missing, so there is no place to write to.
TEST_F(ItemSetFile, WithoutAnInstallationNothingIsWritten)
{
    LCUDiscoveryEnvironment nowhere = discovery(std::make_shared<testsupport::FakeProcessList>());
    const auto files = LCUItemSetFiles::of(nowhere);
    testsupport::LogCapture log;
    // Lists the whole tree before the writes, so that a stray folder would be noticed as well as a
    // file.
    const auto before = [&] {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            entries.push_back(entry.path());
        return entries;
    }();
    // All three ways of writing have to return without an exception here; the missing installation
    // is reported in the log instead.
    LCUItemSetWriter::upsertItemSets({makeSet("lumarok-a", {7})}, files);
    LCUItemSetWriter::replaceAllAppItemSets({makeSet("lumarok-b", {7})}, "lumarok-", files);
    LCUItemSetWriter::replaceItemSets({makeSet("lumarok-c", {7})}, 7, "lumarok-", files);
    EXPECT_TRUE(LCUItemSetReader::readItemSets(files).empty());

    std::vector<std::filesystem::path> after;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        after.push_back(entry.path());
    EXPECT_EQ(after, before);
    const std::string line = "[quillmore.VedaZiv/LCUItemSets] warning: ItemSets.json nicht geschrieben: "
                             "keine League-of-Legends-Installation gefunden\n";
    // Three writes were refused, but the captured text is a single warning, and reading adds none.
    EXPECT_EQ(log.text(), line);
}

// Uses the overloads without arguments, which take their folders from the environment of this
// process. That is why the variables are redirected first and put back at the end.
TEST(ItemSetFileOfThisSystem, TheCopyInTheUsersDataFolderIsNotUsed)
{
    testsupport::TemporaryFolder folder;
    const auto saved = [](const char* name) -> std::optional<std::string> {
        // Copied into a string at once, because the memory getenv points to may change with the
        // next setenv.
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto set = [](const char* name, const std::optional<std::string>& value) {
        // No value means the variable is removed, which is different from setting it to an empty
        // text.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    };
    // WINEPREFIX is removed so that a value from the developer's shell cannot replace the default
    // prefix below the redirected home.
    const std::pair<const char*, std::optional<std::string>> variables[] = {
        {"HOME", (folder.path() / "home").string()},
        {"XDG_DATA_HOME", (folder.path() / "data").string()},
        {"WINEPREFIX", std::nullopt},
    };
    std::vector<std::pair<const char*, std::optional<std::string>>> previous;
    for (const auto& [name, value] : variables) {
        // The old value has to be saved before it is overwritten, one variable at a time.
        previous.emplace_back(name, saved(name));
        set(name, value);
    }

    const std::string dataCopy = R"({"itemSets": [{"title": "D", "associatedChampions": [], "associatedMaps": [],
                                                   "blocks": [], "uid": "stale-copy", "sortrank": 0}]})";
    const auto copy = folder.write("data/Riot Games/League of Legends/Config/ItemSets.json", dataCopy);
    const auto installed = folder.path() / "home/.wine/drive_c/Riot Games/League of Legends/Config/ItemSets.json";
    // Two steps up from the file is the install folder. Config is left out, so the write further
    // down has to create it.
    std::filesystem::create_directories(installed.parent_path().parent_path());

    EXPECT_EQ(LCUItemSetReader::resolveFileURL(), installed);
    EXPECT_TRUE(LCUItemSetReader::readItemSets().empty());
    LCUItemSetWriter::upsertItemSets({makeSet("lumarok-a", {7})});
    std::vector<std::string> read;
    for (const auto& itemSet : LCUItemSetReader::readItemSets())
        read.push_back(itemSet.uid);
    EXPECT_EQ(read, std::vector<std::string>{"lumarok-a"});
    // The file in the data folder must be unchanged byte by byte, and its set did not appear in
    // the list read above either.
    EXPECT_EQ(readFile(copy), dataCopy);

    // The checks before this do not end the test when they fail, so the variables are restored
    // then too.
    for (const auto& [name, value] : previous)
        set(name, value);
}

// Valid JSON with missing keys and text that is no JSON at all give the same error type. Returning
// an empty list instead would make a damaged file look like one without sets.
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
    // The fixture file holds three sets, with "lumarok-vladimir" second. It is replaced where it
    // stands. The first "new" is appended as the fourth, and the second "new" then finds it and
    // replaces it, so four sets remain and the later title wins.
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
    // The client's port leads nowhere, which does no harm, as this call works on the file alone.
    client.upsertItemSet(makeSet("lumarok-leblanc", {7}, "Per Client"), files());
    EXPECT_EQ(LCUItemSetReader::readItemSets(files())[0].title, "Per Client");
}

// Nothing to store means no write at all: not even the Config folder is created.
TEST_F(ItemSetFile, EmptyUpsertTouchesNothing)
{
    LCUItemSetWriter::upsertItemSets({}, files());
    EXPECT_FALSE(std::filesystem::exists(userFile().parent_path()));
}

// Replacing removes the sets whose uid starts with the prefix and appends the given ones. Sets of
// the user stay, in their old order.
TEST_F(ItemSetFile, ReplacingTheApplicationsSets)
{
    struct Case {
        const char* name;
        std::function<void(const LCUItemSetFiles&)> write;
        std::vector<std::string> uids;
    };
    // The fixture holds "lumarok-leblanc", "lumarok-vladimir" and "9b2c4d5e-user". With champion 7
    // given, just the first of them goes, since the second belongs to another champion, and
    // "lumarok-y" joins at the end. An empty prefix fits each uid and so removes the user's set as
    // well; callers must not pass one by accident.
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
        // Written anew for each row, because the row before has changed the file.
        writeUserFixture();
        c.write(files());
        EXPECT_EQ(uids(), c.uids) << c.name;
    }
}

// The file belongs to the user and the client too, so a rewrite may not reduce it to the keys the
// model knows.
TEST_F(ItemSetFile, RewritingKeepsTheUsersOwnKeys)
{
    writeUserFixture();
    LCUItemSetWriter::replaceItemSets({makeSet("lumarok-new", {7})}, 7, "lumarok-", files());

    const Json written = userJson();
    EXPECT_EQ(written["timestamp"], 1765620212345);
    // The set for champion 7 was first and has been removed, which moves the user's set from index
    // 2 to 1 and puts the new one at 2.
    const Json& userSet = written["itemSets"][1];
    EXPECT_EQ(userSet["uid"], "9b2c4d5e-user");
    EXPECT_EQ(userSet["key"], "user-own-key");
    EXPECT_EQ(userSet["priority"], true);
    // Extra keys have to survive inside a block as well, not only at the top of a set.
    EXPECT_EQ(userSet["blocks"][0]["recMath"], true);
    // The sets the write put in carry the model's keys only.
    EXPECT_EQ(written["itemSets"][2], makeSet("lumarok-new", {7}).toJson());

    // Pretty-printed, keys sorted.
    const std::string text = readFile(userFile());
    // Compares the exact text, so indentation by two and the final line break are part of what is
    // promised.
    EXPECT_EQ(text, written.dump(2) + "\n");
    EXPECT_LT(text.find("\"associatedChampions\""), text.find("\"uid\""));
    EXPECT_LT(text.find("\"itemSets\""), text.find("\"timestamp\""));
}

TEST_F(ItemSetFile, ADamagedFileIsNeverOverwritten)
{
    // Four kinds of damage: text that is cut off, a set without its uid, an object where the list
    // belongs, and a list as the outermost value. The last three are valid JSON, so parsing alone
    // is not enough to notice them.
    const std::string damaged[] = {
        "{\"itemSets\": [",
        R"({"itemSets": [{"title": "no uid", "associatedChampions": [], "associatedMaps": [], "blocks": [], "sortrank": 0}]})",
        R"({"itemSets": {}})",
        R"([])",
    };
    for (const auto& text : damaged) {
        folder.write(kUserFile, text);
        EXPECT_ANY_THROW(LCUItemSetWriter::upsertItemSets({makeSet("lumarok-a", {1})}, files())) << text;
        // Even with no sets to add, the old content has to be read first, and so this fails like
        // the upsert does.
        EXPECT_ANY_THROW(LCUItemSetWriter::replaceAllAppItemSets({}, "lumarok-", files())) << text;
        // The damaged text may still hold sets the user can rescue, so it must stay exactly as it
        // was.
        EXPECT_EQ(readFile(userFile()), text);
    }
    // No temporary file is left beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(userFile().parent_path()))
        ++entries;
    // The one entry is the item set file itself.
    EXPECT_EQ(entries, 1u);
}

// Unlike a missing installation, which is logged, this failure reaches the caller as an exception.
// A plain file named Config stands in the way, so the folder cannot be created.
TEST_F(ItemSetFile, AFolderThatCannotBeMadeFailsTheWrite)
{
    folder.write("League/Config", "a file where a folder belongs");
    EXPECT_THROW(LCUItemSetWriter::upsertItemSets({makeSet("lumarok-a", {1})}, files()), std::filesystem::filesystem_error);
}
