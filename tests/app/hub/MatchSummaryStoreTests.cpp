#include <cmath>
#include <filesystem>

#include <QStandardPaths>

#include <gtest/gtest.h>

#include "app/hub/MatchSummaryStore.h"
#include "tests/support/CannotRun.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using testsupport::TemporaryFolder;

namespace {

MatchGameSummary summary(int kills)
{
    MatchGameSummary value;
    value.id = QUuid::fromString(QStringLiteral("6f1c2a4e-8b3d-4c5e-9a7b-0d1e2f3a4b5c"));
    value.endedAt = {755555123.5};
    value.championName = QStringLiteral("Ahri");
    value.durationMinutes = 30.5;
    value.creepScore = 200;
    value.csPerMinute = 6.5;
    value.totalGoldEarned = 12200;
    value.goldPerMinute = 400;
    value.kills = kills;
    value.csPerMinuteTimeline = {{1, 5}, {2, 6.5}};
    return value;
}

QString folderOf(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

TEST(MatchSummaryStore, SaveCreatesTheFolderAndLoadReadsTheSummaryBack)
{
    testsupport::LogCapture log;
    TemporaryFolder temp;
    const auto nested = temp.path() / "a" / "b";
    MatchSummaryStore store(folderOf(nested));
    EXPECT_FALSE(std::filesystem::exists(nested)); // nothing is created before a save
    EXPECT_FALSE(store.load().has_value());

    store.save(summary(3));
    const auto file = nested / "last_match_summary.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(store.load(), summary(3));
    // No riotId: the key is left out, and the compact form has no line breaks.
    const std::string text = testsupport::readFile(file);
    EXPECT_EQ(text.find("riotId"), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(log.text().find("[quillmore.Lumarok/MatchSummaryStore] info: Spiel-Zusammenfassung gespeichert"),
              std::string::npos);

    // A second store over the same folder replaces the one summary.
    MatchSummaryStore(folderOf(nested)).save(summary(7));
    EXPECT_EQ(store.load()->kills, 7);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(nested), std::filesystem::directory_iterator()), 1);
}

TEST(MatchSummaryStore, UnreadableFilesLoadAsNothing)
{
    const char* contents[] = {
        "",
        "not json",
        R"({"summary":{"kills":1}})",
        R"([1,2,3])",
        // a required key (creepScore) is missing
        R"({"id":"6F1C2A4E-8B3D-4C5E-9A7B-0D1E2F3A4B5C","endedAt":0,"durationMinutes":25,"csPerMinute":0,
            "goldPerMinute":1,"kills":0,"deaths":0,"assists":0,"myTeamGold":0,"enemyTeamGold":0,
            "csPerMinuteTimeline":[],"goldPerMinuteTimeline":[]})",
    };
    for (const char* content : contents) {
        TemporaryFolder temp;
        temp.write("last_match_summary.json", content);
        EXPECT_FALSE(MatchSummaryStore(folderOf(temp.path())).load().has_value()) << content;
    }

    // A file stored without totalGoldEarned takes it from the duration and the rate.
    TemporaryFolder temp;
    temp.write("last_match_summary.json",
               R"({"id":"6F1C2A4E-8B3D-4C5E-9A7B-0D1E2F3A4B5C","endedAt":0,"durationMinutes":30.5,
                   "creepScore":0,"csPerMinute":0,"goldPerMinute":400.0,"kills":0,"deaths":0,"assists":0,
                   "myTeamGold":0,"enemyTeamGold":0,"csPerMinuteTimeline":[],"goldPerMinuteTimeline":[]})");
    const auto loaded = MatchSummaryStore(folderOf(temp.path())).load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->totalGoldEarned, 12200);
    EXPECT_FALSE(loaded->riotId.has_value());
}

TEST(MatchSummaryStore, AFailedSaveThrowsAndKeepsThePreviousFile)
{
    TemporaryFolder temp;
    MatchSummaryStore store(folderOf(temp.path()));
    store.save(summary(1));

    // A summary that cannot be encoded.
    auto broken = summary(2);
    broken.csPerMinute = std::nan("");
    EXPECT_THROW(store.save(broken), EncodingError);
    EXPECT_EQ(store.load(), summary(1));

    // The folder cannot be created: a file stands where it should be.
    temp.write("blocked", "x");
    MatchSummaryStore blocked(folderOf(temp.path() / "blocked" / "inner"));
    EXPECT_THROW(blocked.save(summary(3)), MatchSummaryStoreError);

    // Without a data folder there is nothing to load and saving fails.
    MatchSummaryStore nowhere{QString()};
    EXPECT_FALSE(nowhere.load().has_value());
    EXPECT_THROW(nowhere.save(summary(4)), MatchSummaryStoreError);
}

// A full disk, one with a page free, or a read-only one: the save throws with the reason
// and the stored summary is byte for byte what it was, with nothing beside it.
TEST(MatchSummaryStore, OnAFullOrReadOnlyDiskASaveThrowsAndKeepsThePreviousFile)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(64 * 1024);
    MatchSummaryStore store(folderOf(disk.folder()));
    store.save(summary(1));
    const auto file = disk.folder() / "last_match_summary.json";
    const std::string before = testsupport::readFile(file);
    // A whole game's timelines: more than the page a nearly full disk has left.
    auto longGame = summary(2);
    for (int minute = 1; minute <= 300; ++minute)
        longGame.goldPerMinuteTimeline.push_back({minute, 400.25 + minute});
    for (const auto& trouble : testsupport::diskTroubles) {
        SCOPED_TRACE(trouble.name);
        trouble.during(disk, [&] {
            try {
                store.save(longGame);
                ADD_FAILURE() << "saved on a disk that takes nothing";
            } catch (const MatchSummaryStoreError& error) {
                EXPECT_NE(std::string(error.what()).find(trouble.reason()), std::string::npos) << error.what();
            }
        });
        EXPECT_EQ(testsupport::readFile(file), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.folder()), std::filesystem::directory_iterator()),
                  1);
    }
    store.save(longGame);
    EXPECT_EQ(store.load(), longGame);
}

TEST(MatchSummaryStore, DefaultFolderIsTheApplicationsDataFolder)
{
    EXPECT_EQ(MatchSummaryStore().directory(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_TRUE(MatchSummaryStore().filePath().endsWith("/Lumarok/last_match_summary.json"));
}
