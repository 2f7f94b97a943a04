#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Json.h"
#include "app/builds/LeagueBuildStore.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/support/CannotRun.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using buildtests::build;
using testsupport::TemporaryFolder;
using vedaziv::json::Json;
using Damage = LeagueBuildLibraryDamage;
using Write = LeagueBuildWriteResult;

namespace {

namespace fs = std::filesystem;

// 2025-03-14 10:15:00.75 UTC.
constexpr double copyTime = 763640100.75;
constexpr const char* copyName = "league_champion_builds.damaged-20250314T101500Z.json";

class LeagueBuildStoreTest : public testing::Test {
protected:
    TemporaryFolder temp;
    fs::path folder = temp.path() / "Lumarok";
    fs::path file = folder / "league_champion_builds.json";

    LeagueBuildStore makeStore()
    {
        return LeagueBuildStore(QString::fromStdString(folder.string()), [] { return Instant{copyTime}; });
    }

    void writeFile(const std::string& text) { temp.write(fs::relative(file, temp.path()), text); }

    static std::string arrayOf(const std::vector<LeagueChampionBuild>& builds)
    {
        Json array = Json::array();
        for (const auto& value : builds)
            array.push_back(value.toJson());
        return array.dump();
    }

    // The ids in the file, in file order.
    std::vector<std::string> idsInFile() const
    {
        std::vector<std::string> ids;
        for (const auto& record : Json::parse(testsupport::readFile(file)))
            ids.push_back(record["id"]);
        return ids;
    }

    static std::vector<std::string> idsOf(const std::vector<LeagueChampionBuild>& builds)
    {
        std::vector<std::string> ids;
        for (const auto& value : builds)
            ids.push_back(value.id);
        return ids;
    }

    static std::vector<std::string> activeIds(const std::vector<LeagueChampionBuild>& builds)
    {
        std::vector<std::string> ids;
        for (const auto& value : builds) {
            if (value.isActiveForChampion)
                ids.push_back(value.id);
        }
        return ids;
    }
};

} // namespace

TEST_F(LeagueBuildStoreTest, AMissingFileIsAnEmptyLibraryAndReadingCreatesNoFile)
{
    LeagueBuildStore store = makeStore();
    EXPECT_TRUE(fs::is_directory(folder)); // the folder is made at once
    EXPECT_EQ(store.fileURL().toStdString(), file.string());
    EXPECT_TRUE(store.loadAll().empty());
    EXPECT_TRUE(store.buildsForChampion(266).empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(store.takeDamageNotice());
}

TEST_F(LeagueBuildStoreTest, TheTwoOrders)
{
    // File order: a (oldest, active), b, c (newest), d (same time as b, after it), e (other champion).
    writeFile(arrayOf({build("a", 266, 100, true), build("b", 266, 200), build("c", 266, 300), build("d", 266, 200),
                       build("e", 103, 250, true)}));
    LeagueBuildStore store = makeStore();
    EXPECT_EQ(idsOf(store.loadAll()), (std::vector<std::string>{"c", "e", "b", "d", "a"}));
    EXPECT_EQ(idsOf(store.buildsForChampion(266)), (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(idsOf(store.buildsForChampion(103)), (std::vector<std::string>{"e"}));
    EXPECT_TRUE(store.buildsForChampion(1).empty());
}

TEST_F(LeagueBuildStoreTest, UpsertAppendsReplacesAndKeepsOneActiveBuildPerChampion)
{
    LeagueBuildStore store = makeStore();
    ASSERT_EQ(store.upsert(build("old", 266, 100, true)), Write::written);
    ASSERT_EQ(store.upsert(build("other", 103, 50, true)), Write::written);
    // A new build is appended to the file and read at its place by time.
    ASSERT_EQ(store.upsert(build("new", 266, 300, true)), Write::written);
    EXPECT_EQ(idsInFile(), (std::vector<std::string>{"old", "other", "new"}));
    EXPECT_EQ(idsOf(store.loadAll()), (std::vector<std::string>{"new", "old", "other"}));
    // The new active build of 266 leaves the other champion's flag alone.
    EXPECT_EQ(activeIds(store.loadAll()), (std::vector<std::string>{"new", "other"}));

    // An inactive build replacing the active one in its place leaves 266 without one.
    LeagueChampionBuild replacement = build("new", 266, 300, false);
    replacement.name = "Umbenannt";
    ASSERT_EQ(store.upsert(replacement), Write::written);
    EXPECT_EQ(activeIds(store.loadAll()), (std::vector<std::string>{"other"}));
    EXPECT_EQ(store.loadAll().front(), replacement);
    EXPECT_EQ(store.loadAll().size(), 3u);
}

TEST_F(LeagueBuildStoreTest, UpsertAllStoresWhatTheUpsertsInTurnWouldInOneWrite)
{
    LeagueChampionBuild renamed = build("old", 266, 100, false);
    renamed.name = "Umbenannt";
    const std::vector<LeagueChampionBuild> batch{build("a", 266, 200, true), build("b", 103, 150),
                                                 build("c", 266, 250, true), renamed};
    TemporaryFolder otherTemp;
    LeagueBuildStore oneByOne(QString::fromStdString(otherTemp.path().string()));
    LeagueBuildStore store = makeStore();
    for (LeagueBuildStore* target : {&oneByOne, &store})
        ASSERT_EQ(target->upsert(build("old", 266, 100, true)), Write::written);
    for (const auto& value : batch)
        ASSERT_EQ(oneByOne.upsert(value), Write::written);
    ASSERT_EQ(store.upsertAll(batch), Write::written);
    EXPECT_EQ(store.loadAll(), oneByOne.loadAll());
    EXPECT_EQ(activeIds(store.loadAll()), std::vector<std::string>{"c"});
    // Appended in code order, as upsert appends.
    EXPECT_EQ(idsInFile(), (std::vector<std::string>{"old", "a", "b", "c"}));
}

TEST_F(LeagueBuildStoreTest, WritesFromTwoThreadsAreNeverLost)
{
    LeagueBuildStore store = makeStore();
    constexpr int each = 40;
    std::thread other([&] {
        for (int i = 0; i < each; ++i)
            EXPECT_EQ(store.upsertAll({build("t" + std::to_string(i), 266, i)}), Write::written);
    });
    for (int i = 0; i < each; ++i) {
        EXPECT_EQ(store.upsert(build("m" + std::to_string(i), 103, i)), Write::written);
        store.buildsForChampion(266);
    }
    other.join();
    EXPECT_EQ(store.loadAll().size(), 2u * each);
}

TEST_F(LeagueBuildStoreTest, SetActiveAndRemove)
{
    writeFile(arrayOf({build("a", 266, 100, true), build("b", 266, 200), build("e", 103, 250, true)}));
    LeagueBuildStore store = makeStore();
    ASSERT_EQ(store.setActive("b"), Write::written);
    EXPECT_EQ(activeIds(store.loadAll()), (std::vector<std::string>{"e", "b"}));

    // An unknown id writes nothing: the modification time stays.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(file, past);
    EXPECT_EQ(store.setActive("unknown"), Write::nothingToWrite);
    EXPECT_EQ(fs::last_write_time(file), past);

    // An unknown remove rewrites the same records, newest first.
    writeFile(arrayOf({build("a", 266, 100), build("b", 266, 200), build("e", 103, 250, true)}));
    EXPECT_EQ(store.remove("unknown"), Write::written);
    EXPECT_EQ(idsInFile(), (std::vector<std::string>{"e", "b", "a"}));
    // Removing the active build makes no other one active.
    EXPECT_EQ(store.remove("e"), Write::written);
    EXPECT_EQ(idsInFile(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(activeIds(store.loadAll()).empty());
}

TEST_F(LeagueBuildStoreTest, AFailedWriteIsLoggedReportedAndKeepsWhatWasThere)
{
    const struct {
        const char* name;
        bool blockFolder; // a file stands where the folder should be
        LeagueChampionBuild build;
    } cases[] = {
        {"folder cannot be made", true, build("n", 266, 300)},
        {"time cannot be written", false, build("n", 266, std::numeric_limits<double>::quiet_NaN())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder local;
        const fs::path blocker = local.path() / "Lumarok";
        const fs::path folderPath = c.blockFolder ? blocker / "Lumarok" : blocker;
        const std::string before = c.blockFolder ? "kein Ordner" : arrayOf({build("a", 266, 100)});
        local.write(c.blockFolder ? "Lumarok" : "Lumarok/league_champion_builds.json", before);

        testsupport::LogCapture log;
        LeagueBuildStore store(QString::fromStdString(folderPath.string()));
        EXPECT_EQ(store.upsert(c.build), Write::failed);
        EXPECT_NE(log.text().find("[quillmore.Lumarok/LeagueBuildStore] error: League-Builds speichern fehlgeschlagen: "),
                  std::string::npos)
            << log.text();
        EXPECT_EQ(testsupport::readFile(c.blockFolder ? blocker : blocker / "league_champion_builds.json"), before);
    }
}

// A full disk, one with a page free, or a read-only one: every writing operation says it
// failed, the log names the reason, and the library is byte for byte what it was, with
// nothing beside it; once there is room again the same operation writes.
TEST_F(LeagueBuildStoreTest, OnAFullOrReadOnlyDiskAWriteReportsItsFailureAndKeepsTheLibrary)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(64 * 1024);
    const fs::path library = disk.folder() / LeagueBuildStore::fileName;
    LeagueBuildStore store(QString::fromStdString(disk.folder().string()));
    // Each build larger than the page a nearly full disk has left.
    LeagueChampionBuild a = build("a", 266, 100, true);
    LeagueChampionBuild b = build("b", 266, 200);
    a.name = std::string(5000, 'a');
    b.name = std::string(5000, 'b');
    ASSERT_EQ(store.upsert(a), Write::written);
    ASSERT_EQ(store.upsert(b), Write::written);
    const std::string before = testsupport::readFile(library);

    LeagueChampionBuild c = build("c", 266, 300, true);
    const struct {
        const char* name;
        std::function<Write()> write;
    } operations[] = {
        {"upsert", [&] { return store.upsert(c); }},
        {"setActive", [&] { return store.setActive("b"); }},
        {"remove", [&] { return store.remove("a"); }},
    };
    for (const auto& trouble : testsupport::diskTroubles) {
        SCOPED_TRACE(trouble.name);
        for (const auto& operation : operations) {
            SCOPED_TRACE(operation.name);
            testsupport::LogCapture log;
            trouble.during(disk, [&] { EXPECT_EQ(operation.write(), Write::failed); });
            EXPECT_NE(log.text().find("League-Builds speichern fehlgeschlagen: " + trouble.reason()), std::string::npos)
                << log.text();
            EXPECT_EQ(testsupport::readFile(library), before);
            EXPECT_EQ(std::distance(fs::directory_iterator(disk.folder()), fs::directory_iterator()), 1);
            EXPECT_EQ(idsOf(store.loadAll()), (std::vector<std::string>{"b", "a"}));
            EXPECT_FALSE(store.takeDamageNotice());
        }
    }
    EXPECT_EQ(store.remove("a"), Write::written);
    EXPECT_EQ(idsOf(store.loadAll()), (std::vector<std::string>{"b"}));
}

// A close that reports "no space" after every byte seemed written fails the write too.
TEST_F(LeagueBuildStoreTest, AWriteWhoseCloseFailsKeepsTheLibrary)
{
    writeFile(arrayOf({build("a", 266, 100, true)}));
    const std::string before = testsupport::readFile(file);
    LeagueBuildStore store(QString::fromStdString(folder.string()), [] { return Instant{copyTime}; },
                           testsupport::fullDiskCalls());
    EXPECT_EQ(store.upsert(build("n", 266, 300)), Write::failed);
    EXPECT_EQ(testsupport::readFile(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// An empty file (what a write that never got its bytes onto the disk leaves, or one the
// user emptied) holds no builds and lost none: no notice, no copy, and the next write
// fills it.
TEST_F(LeagueBuildStoreTest, AnEmptyFileIsAnEmptyLibraryAndNoDamage)
{
    writeFile("");
    LeagueBuildStore store = makeStore();
    EXPECT_TRUE(store.loadAll().empty());
    EXPECT_FALSE(store.takeDamageNotice());
    EXPECT_EQ(store.upsert(build("n", 266, 300)), Write::written);
    EXPECT_FALSE(store.takeDamageNotice());
    EXPECT_EQ(idsInFile(), std::vector<std::string>{"n"});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // And again at the next start.
    writeFile("");
    LeagueBuildStore next = makeStore();
    EXPECT_TRUE(next.buildsForChampion(266).empty());
    EXPECT_FALSE(next.takeDamageNotice());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(LeagueBuildStoreTest, DamagedFilesLoadWhatIsReadableAndAreKeptAsideWhenRead)
{
    const std::string good1 = build("g1", 266, 100).toJson().dump();
    const std::string good2 = build("g2", 103, 200, true).toJson().dump();
    Json badRecord = build("bad", 266, 150).toJson();
    badRecord["role"] = "bottom";

    const struct {
        const char* name;
        std::string text; // empty: a folder stands where the file should be
        std::vector<std::string> loads;
        Damage notice;
        bool written;
        std::vector<std::string> fileAfterWrite;
    } cases[] = {
        {"one bad record among good ones", "[" + good1 + "," + badRecord.dump() + "," + good2 + "]",
         {"g2", "g1"}, {Damage::Kind::recordsSkipped, 1, 2, copyName}, true, {"g2", "g1", "n"}},
        {"truncated JSON", "[" + good1 + "," + good2 + "," + badRecord.dump().substr(0, 40),
         {"g2", "g1"}, {Damage::Kind::brokenText, 0, 2, copyName}, true, {"g2", "g1", "n"}},
        {"trailing text after the array", "[" + good1 + "]x", {"g1"}, {Damage::Kind::brokenText, 0, 1, copyName}, true,
         {"g1", "n"}},
        {"an object instead of an array", "{\"builds\":[" + good1 + "]}", {}, {Damage::Kind::notAnArray, 0, 0, copyName},
         true, {"n"}},
        {"a folder where the file should be", "", {}, {Damage::Kind::unreadable, 0, 0, {}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder local;
        const fs::path libraryFolder = local.path() / "Lumarok";
        const fs::path library = libraryFolder / "league_champion_builds.json";
        if (c.text.empty())
            fs::create_directories(library / "inhalt");
        else
            local.write("Lumarok/league_champion_builds.json", c.text);

        testsupport::LogCapture log;
        LeagueBuildStore store(QString::fromStdString(libraryFolder.string()), [] { return Instant{copyTime}; });
        EXPECT_EQ(idsOf(store.loadAll()), c.loads);
        EXPECT_EQ(store.takeDamageNotice(), c.notice);
        // The copy the notice names is there from the reading on: a user who now repairs
        // or removes the damaged file by hand still has every byte of it.
        if (c.written) {
            EXPECT_EQ(testsupport::readFile(libraryFolder / copyName), c.text);
        }
        // Once: further readings of the same file say nothing new.
        EXPECT_EQ(idsOf(store.buildsForChampion(266)).size(), c.loads.empty() ? 0u : 1u);
        EXPECT_FALSE(store.takeDamageNotice());

        const Write result = store.upsert(build("n", 266, 50));
        EXPECT_EQ(result, c.written ? Write::written : Write::failed);
        if (c.written) {
            // The write made no second copy.
            EXPECT_EQ(testsupport::readFile(libraryFolder / copyName), c.text);
            std::vector<std::string> ids;
            for (const auto& record : Json::parse(testsupport::readFile(library)))
                ids.push_back(record["id"]);
            EXPECT_EQ(ids, c.fileAfterWrite);
            // The file is whole now: the next write keeps nothing more aside.
            EXPECT_EQ(store.upsert(build("m", 266, 60)), Write::written);
            EXPECT_EQ(std::distance(fs::directory_iterator(libraryFolder), fs::directory_iterator()), 2);
        } else {
            EXPECT_TRUE(fs::is_directory(library / "inhalt"));
            EXPECT_FALSE(fs::exists(libraryFolder / copyName));
            EXPECT_NE(log.text().find("nicht lesbar und bleibt unverändert"), std::string::npos) << log.text();
        }
    }
}

TEST_F(LeagueBuildStoreTest, ACopyKeptAsideNeverReplacesAnEarlierOne)
{
    const std::string damaged = "[" + build("g1", 266, 100).toJson().dump() + ",{}]";
    writeFile(damaged);
    temp.write(fs::relative(folder / copyName, temp.path()), "frühere Kopie");
    LeagueBuildStore store = makeStore();
    ASSERT_EQ(store.upsert(build("n", 266, 50)), Write::written);
    EXPECT_EQ(testsupport::readFile(folder / copyName), "frühere Kopie");
    EXPECT_EQ(testsupport::readFile(folder / "league_champion_builds.damaged-20250314T101500Z-2.json"), damaged);
    EXPECT_EQ(idsInFile(), (std::vector<std::string>{"g1", "n"}));
}

TEST_F(LeagueBuildStoreTest, ANewDamageIsReportedAgain)
{
    const QString base = QStringLiteral("league_champion_builds.damaged-20250314T101500Z");
    LeagueBuildStore store = makeStore();
    writeFile("[{}]");
    store.loadAll();
    EXPECT_EQ(store.takeDamageNotice(), (Damage{Damage::Kind::recordsSkipped, 1, 0, base + ".json"}));
    writeFile("[{}, {}]");
    store.loadAll();
    EXPECT_EQ(store.takeDamageNotice(), (Damage{Damage::Kind::recordsSkipped, 2, 0, base + "-2.json"}));
    // A whole file in between: the same damage later is news again.
    writeFile("[]");
    store.loadAll();
    writeFile("[{}, {}]");
    store.loadAll();
    EXPECT_EQ(store.takeDamageNotice(), (Damage{Damage::Kind::recordsSkipped, 2, 0, base + "-3.json"}));
}

TEST_F(LeagueBuildStoreTest, ADamagedFileThatCannotBeCopiedIsNeverReplaced)
{
    const std::string damaged = "[" + build("g1", 266, 100).toJson().dump() + ",{}]";
    writeFile(damaged);
    // Every name a copy could take is a folder already.
    const std::string base = "league_champion_builds.damaged-20250314T101500Z";
    fs::create_directories(folder / (base + ".json"));
    for (int attempt = 2; attempt <= 1000; ++attempt)
        fs::create_directory(folder / (base + "-" + std::to_string(attempt) + ".json"));

    testsupport::LogCapture log;
    LeagueBuildStore store = makeStore();
    EXPECT_EQ(idsOf(store.loadAll()), std::vector<std::string>{"g1"});
    // The notice does not claim a copy that is not there.
    EXPECT_EQ(store.takeDamageNotice(), (Damage{Damage::Kind::recordsSkipped, 1, 1, {}}));
    EXPECT_EQ(store.upsert(build("n", 266, 50)), Write::failed);
    EXPECT_EQ(testsupport::readFile(file), damaged);
    EXPECT_NE(log.text().find("Beschädigte Datei konnte nicht aufbewahrt werden"), std::string::npos) << log.text();

    // Once a name is free again, the next write keeps the copy first.
    fs::remove(folder / (base + "-7.json"));
    EXPECT_EQ(store.upsert(build("n", 266, 50)), Write::written);
    EXPECT_EQ(testsupport::readFile(folder / (base + "-7.json")), damaged);
    EXPECT_EQ(idsInFile(), (std::vector<std::string>{"g1", "n"}));
}

TEST_F(LeagueBuildStoreTest, EveryOperationSeesTheFilesPresentContent)
{
    LeagueBuildStore first = makeStore();
    LeagueBuildStore second = makeStore();
    ASSERT_EQ(first.upsert(build("a", 266, 100, true)), Write::written);
    EXPECT_EQ(idsOf(second.loadAll()), (std::vector<std::string>{"a"}));
    ASSERT_EQ(second.upsert(build("b", 266, 200, true)), Write::written);
    EXPECT_EQ(activeIds(first.loadAll()), (std::vector<std::string>{"b"}));
    // What a store wrote reads back as a fresh store decodes it.
    EXPECT_EQ(second.loadAll(), makeStore().loadAll());

    // Another writer, same length, other content.
    LeagueChampionBuild changed = build("b", 266, 200, true);
    changed.name = "Build c";
    writeFile(arrayOf({build("a", 266, 100, false), changed}));
    EXPECT_EQ(first.loadAll().front().name, "Build c");
    EXPECT_EQ(first.buildsForChampion(266).front(), changed);
}

// A damaged library that nothing replaced is kept aside once: the next start finds the
// copy the last one made of the same bytes, makes no second one and says nothing again;
// a library damaged otherwise since is news.
TEST_F(LeagueBuildStoreTest, ADamagedLibraryIsKeptAsideOnceOverStarts)
{
    const std::string damaged = "[" + build("g1", 266, 100).toJson().dump() + ",{}]";
    writeFile(damaged);
    const auto copies = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("league_champion_builds.damaged-"))
                names.push_back(entry.path().filename().string());
        return names;
    };
    {
        LeagueBuildStore first = makeStore();
        EXPECT_EQ(idsOf(first.loadAll()), std::vector<std::string>{"g1"});
        EXPECT_TRUE(first.takeDamageNotice());
    }
    ASSERT_EQ(copies(), std::vector<std::string>{copyName});
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        // Later starts, a second later each: a new copy would take another name.
        LeagueBuildStore again(QString::fromStdString(folder.string()), [start] { return Instant{copyTime + start}; });
        EXPECT_EQ(idsOf(again.loadAll()), std::vector<std::string>{"g1"});
        EXPECT_FALSE(again.takeDamageNotice());
        EXPECT_EQ(copies(), std::vector<std::string>{copyName});
        // A write keeps the records and replaces the damaged file without a further copy.
        if (start == 3) {
            EXPECT_EQ(again.upsert(build("n", 266, 50)), Write::written);
            EXPECT_EQ(copies(), std::vector<std::string>{copyName});
            EXPECT_EQ(idsInFile(), (std::vector<std::string>{"g1", "n"}));
        }
    }
    // Damaged otherwise: a copy of its own and the notice.
    writeFile("[{}]");
    LeagueBuildStore later(QString::fromStdString(folder.string()), [] { return Instant{copyTime + 10}; });
    later.loadAll();
    const auto notice = later.takeDamageNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->keptCopy, QStringLiteral("league_champion_builds.damaged-20250314T101510Z.json"));
    EXPECT_EQ(copies().size(), 2u);
}

// A library kept elsewhere through a symbolic link stays linked when it is written.
TEST_F(LeagueBuildStoreTest, ALinkedLibraryStaysLinked)
{
    const fs::path dotfiles = temp.path() / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(folder);
    temp.write("dotfiles/league_champion_builds.json", arrayOf({build("g1", 266, 100)}));
    fs::create_symlink(dotfiles / "league_champion_builds.json", file);
    LeagueBuildStore store = makeStore();
    ASSERT_EQ(store.upsert(build("n", 266, 50)), Write::written);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(idsInFile(), (std::vector<std::string>{"g1", "n"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}
