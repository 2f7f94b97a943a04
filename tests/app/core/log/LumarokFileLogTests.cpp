/*
 * Checks the text of log records and how LumarokFileLog picks, starts, rotates and recovers its
 * two files. The fixture gives each test an empty temporary folder and a clock moved by hand, so a
 * file's age comes from seeded timestamps or from advance() and not from waiting. A test logs its
 * records, then calls logFileURLs(), and looks into the files after that; the call is made even
 * where its result is dropped, and new tests should keep this order. Fresh files are told from
 * resumed ones by their first line, which isStartRecord() recognises.
 */
#include <ctime>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/core/log/LumarokFileLog.h"
#include "app/core/log/LumarokLogFormatter.h"
#include "tests/app/core/log/LogTestSupport.h"

using namespace lumarok;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Turns a local calendar time into a time point, so that the expected texts hold in the time zone
// of whatever machine runs the tests. The fields of std::tm count years from 1900 and months from
// zero: March 2025 becomes 125 and 2.
LumarokFileLog::TimePoint localTime(int year, int month, int day, int hour, int minute, int second, int millis)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime find out whether daylight saving applies on that date; a fixed
    // 0 would shift summer dates by an hour.
    tm.tm_isdst = -1;
    // mktime yields whole seconds, so the milliseconds are added afterwards.
    return LumarokFileLog::TimePoint(std::chrono::seconds(std::mktime(&tm))) + std::chrono::milliseconds(millis);
}

// Each test gets its own instance and thus its own folder, clock and captured log. A log made by
// makeLog() reads the fixture's clock through a captured this, so it has to be gone before the
// fixture is; a local variable in the test body meets that.
class FileLogTest : public testing::Test {
protected:
    // Two levels below the temporary root, and neither exists at the start, which lets a test see
    // whether the log creates the whole path itself.
    fs::path dir() const { return fs::path(root.path().toStdString()) / "Lumarok" / "Logs"; }
    fs::path fileA() const { return dir() / LumarokFileLog::fileNameA; }
    fs::path fileB() const { return dir() / LumarokFileLog::fileNameB; }

    std::unique_ptr<LumarokFileLog> makeLog()
    {
        return std::make_unique<LumarokFileLog>(dir(), [this] { return scheduler.wallNow(); });
    }
    // A log file whose first line says it was started `age` ago, padded to `size` bytes.
    void seedFile(const fs::path& file, std::chrono::seconds age, std::size_t size = 0, const std::string& marker = "alt")
    {
        fs::create_directories(dir());
        // The marker takes the place of the usual start text, so isStartRecord() is false for a
        // seeded file. That is how a test tells a resumed file from one that was started afresh.
        std::string content = LumarokLogFormatter::format(scheduler.wallNow() - age, LumarokLogModule::fileLog,
                                                          LumarokLogStatus::info, marker, LumarokLogCode::fileLogStarted)
                              + "\n";
        // The padding follows the line break and has none of its own, so the next record appended
        // continues the same line. A size of 0, or one below the length of the first line, adds
        // nothing.
        if (content.size() < size)
            content.append(size - content.size(), 'x');
        logtest::writeFile(file, content);
    }
    std::set<std::string> fileNames() const
    {
        std::set<std::string> names;
        // The iterator throws if the folder does not exist, so a record must have been written, or
        // a file seeded, before this is called.
        for (const auto& entry : fs::directory_iterator(dir()))
            names.insert(entry.path().filename().string());
        return names;
    }
    void logLine(LumarokFileLog& log, const std::string& detail)
    {
        // The detail appears behind the meaning of the code, so "neu" is found in the file as
        // "[Info | neu] [LMK-000]".
        log.log(LumarokLogStatus::info, LumarokLogCode::generalInfo, LumarokLogModule::app, detail);
    }

    QTemporaryDir root;
    // The clock stands at 21:07:42.998 until a test calls advance(), so records logged without a
    // step in between carry the same time.
    ManualScheduler scheduler{localTime(2025, 3, 14, 21, 7, 42, 998)};
    logtest::CapturedSystemLog systemLog;
};

// Compares the end of the line alone, which leaves the timestamp out and works for logs on the
// real clock too.
bool isStartRecord(const std::string& line)
{
    return line.ends_with("[Module_FileLog] [INFO] [Log gestartet | Lumarok ?] [FL-001]");
}

} // namespace

TEST(LumarokLogFormatter, FormatsOneLinePerRecord)
{
    // The third row holds the escaping rules: the line feed becomes a space and square brackets
    // become round ones, since they would break the one-line, bracketed layout, while a carriage
    // return stays as it is. The last row shows that an empty problem still keeps its pair of
    // brackets.
    const struct {
        LumarokFileLog::TimePoint date;
        LumarokLogModule module;
        LumarokLogStatus status;
        std::string problem;
        LumarokLogCode code;
        std::string line;
    } cases[] = {
        {localTime(2025, 3, 14, 21, 7, 43, 52), LumarokLogModule::liveClient, LumarokLogStatus::warning,
         "Port 2999 nicht bereit", LumarokLogCode::liveClientPortUnavailable,
         "[2025-03-14] [21:07:43.052] [Module_LiveClient] [WARN] [Port 2999 nicht bereit] [LC-100]"},
        {localTime(2025, 3, 14, 21, 7, 42, 998), LumarokLogModule::fileLog, LumarokLogStatus::info,
         "Log gestartet | Lumarok 2.3.1", LumarokLogCode::fileLogStarted,
         "[2025-03-14] [21:07:42.998] [Module_FileLog] [INFO] [Log gestartet | Lumarok 2.3.1] [FL-001]"},
        {localTime(2026, 1, 2, 3, 4, 5, 6), LumarokLogModule::champSelect, LumarokLogStatus::error,
         "Fehler\nin [42] Zeile\r", LumarokLogCode::champSelectImportFailed,
         "[2026-01-02] [03:04:05.006] [Module_ChampSelect] [ERROR] [Fehler in (42) Zeile\r] [CS-300]"},
        {localTime(2025, 12, 31, 23, 59, 59, 999), LumarokLogModule::app, LumarokLogStatus::info, "", LumarokLogCode::generalInfo,
         "[2025-12-31] [23:59:59.999] [Module_App] [INFO] [] [LMK-000]"},
    };
    for (const auto& c : cases) {
        const std::string line = LumarokLogFormatter::format(c.date, c.module, c.status, c.problem, c.code);
        EXPECT_EQ(line, c.line);
        // Reading the time back must give the very same time point, milliseconds included; with 52
        // ms this also proves that the zero in ".052" counts.
        EXPECT_EQ(LumarokLogFormatter::parseLineTime(line), c.date) << line;
    }
    // A time without its own brackets is no valid line start, so the result is empty rather than a
    // guess.
    EXPECT_FALSE(LumarokLogFormatter::parseLineTime("[2025-03-14] 21:07:43.052"));
    EXPECT_FALSE(LumarokLogFormatter::parseLineTime("xxx"));
}

TEST(LumarokFileLog, ComposesProblemTextsAndMirrorsThemUnescaped)
{
    // The error's text brings a leading space of its own. Joined to a message with " | " it
    // therefore shows two spaces, and alone it keeps the one in front. An empty message without an
    // error counts as no detail at all.
    const std::runtime_error boom("Verbindung verweigert");
    const std::string meaning = "Champ-Select Import fehlgeschlagen";
    const struct {
        std::optional<std::string> message;
        const std::exception* error;
        std::optional<std::string> detail;
    } errorCases[] = {
        {"Seite fehlt", &boom, "Seite fehlt |  Verbindung verweigert"},
        {"", nullptr, std::nullopt},
        {std::nullopt, nullptr, std::nullopt},
        {std::nullopt, &boom, " Verbindung verweigert"},
        {"nur Text", nullptr, "nur Text"},
    };
    for (const auto& c : errorCases)
        EXPECT_EQ(LumarokFileLog::errorDetail(c.message, c.error), c.detail) << c.message.value_or("-");

    // An empty detail and a missing one both leave the bare meaning, without a dangling separator.
    EXPECT_EQ(LumarokLogFormatter::problemText(meaning, std::string()), meaning);
    EXPECT_EQ(LumarokLogFormatter::problemText(meaning, std::nullopt), meaning);
    EXPECT_EQ(LumarokLogFormatter::problemText(meaning, "x"), meaning + " | x");

    QTemporaryDir root;
    logtest::CapturedSystemLog systemLog;
    // This log is built without a clock of its own, so the checks below compare line ends and not
    // timestamps.
    LumarokFileLog log(fs::path(root.path().toStdString()));
    log.log(LumarokLogStatus::warning, LumarokLogCode::jungleVisionScreenCaptureDenied, LumarokLogModule::jungleVision,
            "Zeile\nzwei [3]");
    log.log(LumarokLogStatus::info, LumarokLogCode::gamePresenceOn, LumarokLogModule::gameMonitor, std::nullopt);
    const auto files = log.logFileURLs();
    ASSERT_EQ(files.size(), 1u);

    const auto fileLines = logtest::lines(logtest::readFile(files[0]));
    // The start record plus the two records logged above. The check is fatal because the lines are
    // then read by index.
    ASSERT_EQ(fileLines.size(), 3u);
    EXPECT_TRUE(isStartRecord(fileLines[0]));
    EXPECT_TRUE(fileLines[1].ends_with("[Module_JungleVision] [WARN] [Bildschirmaufnahme fehlt | Zeile zwei (3)] [JV-101]"));
    // Without a detail the problem is the meaning of the code alone.
    EXPECT_TRUE(fileLines[2].ends_with("[Module_GameMonitor] [INFO] [Ingame aktiv] [GM-001]"));

    // The mirror: warnings go out as errors, the problem is not escaped, the start record is not mirrored.
    std::vector<lumarok::SystemLogEntry> mirrored;
    // Keeps the entries of this one subsystem, so that anything else logged meanwhile cannot shift
    // the indexes used below.
    for (const auto& entry : systemLog.entries())
        if (entry.subsystem == "quillmore.Lumarok")
            mirrored.push_back(entry);
    ASSERT_EQ(mirrored.size(), 2u);
    EXPECT_EQ(mirrored[0].category, "Module_JungleVision");
    EXPECT_EQ(mirrored[0].level, spdlog::level::err);
    EXPECT_EQ(mirrored[0].message, "[JV-101] Bildschirmaufnahme fehlt | Zeile\nzwei [3]");
    EXPECT_EQ(mirrored[1].category, "Module_GameMonitor");
    EXPECT_EQ(mirrored[1].level, spdlog::level::info);
    EXPECT_EQ(mirrored[1].message, "[GM-001] Ingame aktiv");
}

TEST_F(FileLogTest, FirstRecordCreatesTheFolderAndStartsFileA)
{
    auto log = makeLog();
    // Building the log touches nothing on disk; the folder comes with the first record.
    EXPECT_FALSE(fs::exists(dir()));
    // 21:07:42.998 plus 3.052 seconds is 21:07:46.050. Both lines must show this time, so the
    // start record is dated by the first write and not by the construction of the log.
    scheduler.advance(52ms + 3s);
    log->log(LumarokLogStatus::warning, LumarokLogCode::liveClientPortUnavailable, LumarokLogModule::liveClient, std::nullopt);
    EXPECT_EQ(log->logFileURLs(), std::vector<fs::path>{fileA()});
    const auto fileLines = logtest::lines(logtest::readFile(fileA()));
    ASSERT_EQ(fileLines.size(), 2u);
    EXPECT_EQ(fileLines[0], "[2025-03-14] [21:07:46.050] [Module_FileLog] [INFO] [Log gestartet | Lumarok ?] [FL-001]");
    EXPECT_EQ(fileLines[1], "[2025-03-14] [21:07:46.050] [Module_LiveClient] [WARN] [Port 2999 nicht bereit] [LC-100]");
}

TEST_F(FileLogTest, ResumesTheNewestFileStartedWithinADay)
{
    // An empty age means that the row does not seed this file.
    const std::optional<std::chrono::hours> none;
    // The younger file is resumed if it is at most 24 hours old, and a tie goes to a. If no file
    // is young enough, a is started afresh, even when b is the only one that exists.
    const struct {
        const char* name;
        std::optional<std::chrono::hours> ageA, ageB;
        bool expectA;          // the record lands in a (else b)
        bool expectStartLine;  // the target file was started afresh
    } cases[] = {
        {"b younger", 20h, 3h, false, false},
        {"a younger", 3h, 20h, true, false},
        {"equal", 5h, 5h, true, false},
        {"both older than a day", 25h, 30h, true, true},
        {"only b, old", none, 25h, true, true},
        {"only b, young", none, 23h, false, false},
        {"exactly one day counts as young", 24h, none, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the files of the previous row have to go first.
        fs::remove_all(dir());
        if (c.ageA)
            seedFile(fileA(), *c.ageA, 0, "alt-a");
        if (c.ageB)
            seedFile(fileB(), *c.ageB, 0, "alt-b");
        auto log = makeLog();
        logLine(*log, "neu");
        // The result is of no interest here; the call belongs between logging and reading.
        log->logFileURLs();

        const auto target = logtest::lines(logtest::readFile(c.expectA ? fileA() : fileB()));
        ASSERT_FALSE(target.empty());
        EXPECT_TRUE(target.back().ends_with("[Info | neu] [LMK-000]"));
        // Two lines either way: a resumed file has its seeded line and the new record, a restarted
        // one has lost the seeded line and has a start record instead.
        EXPECT_EQ(target.size(), 2u);
        EXPECT_EQ(isStartRecord(target.front()), c.expectStartLine);
        // The other file keeps its old content.
        const fs::path other = c.expectA ? fileB() : fileA();
        if (fs::exists(other)) {
            EXPECT_EQ(logtest::readFile(other).find("neu"), std::string::npos);
        }
    }
}

TEST_F(FileLogTest, RotatesPastFiveMebibytesIntoTheOtherFile)
{
    // The file is exactly as large as allowed, and its start an hour ago rules out rotation by
    // age.
    seedFile(fileA(), 1h, LumarokFileLog::maximumSize);
    auto log = makeLog();
    logLine(*log, "genau an der Grenze");
    log->logFileURLs();
    EXPECT_FALSE(fs::exists(fileB()));
    // Size is judged before a record is written. At the limit the record still goes into a and
    // pushes it over; the next one goes to b. A file may thus exceed maximumSize by the record
    // that crosses it.
    EXPECT_GT(fs::file_size(fileA()), LumarokFileLog::maximumSize);

    logLine(*log, "danach");
    EXPECT_EQ(log->logFileURLs(), (std::vector<fs::path>{fileA(), fileB()}));
    const auto b = logtest::lines(logtest::readFile(fileB()));
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(isStartRecord(b[0]));
    EXPECT_TRUE(b[1].ends_with("[Info | danach] [LMK-000]"));
    EXPECT_TRUE(logtest::readFile(fileA()).ends_with("[Info | genau an der Grenze] [LMK-000]\n"));

    // Past the limit again, b hands over to a, which starts afresh: still two files.
    logtest::writeFile(fileB(), logtest::readFile(fileB()) + std::string(LumarokFileLog::maximumSize, 'y'));
    // The growth of b came from outside the log, so this passes only if the log notices the size
    // of the file itself and not just the bytes it has written.
    logLine(*log, "wieder a");
    log->logFileURLs();
    EXPECT_EQ(fileNames(), (std::set<std::string>{"lumarok-a.log", "lumarok-b.log"}));
    const auto a = logtest::lines(logtest::readFile(fileA()));
    // The earlier content of a, more than maximumSize bytes, is gone; handing over to a file
    // clears it first.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(isStartRecord(a[0]));
    EXPECT_TRUE(a[1].ends_with("[Info | wieder a] [LMK-000]"));
}

TEST_F(FileLogTest, RotatesAfterADayAndKeepsExactlyTwoFiles)
{
    auto log = makeLog();
    logLine(*log, "tag-0");
    log->logFileURLs();

    // Exactly 24 hours is still young, so this record joins "tag-0" in a and b does not appear.
    scheduler.advance(24h);
    logLine(*log, "genau ein Tag");
    log->logFileURLs();
    EXPECT_FALSE(fs::exists(fileB()));

    // The active file after each step, starting from a: every step is one second longer than a day
    // and so switches to the other file.
    const char* expectedActive[] = {"b", "a", "b"};
    for (int day = 1; day <= 3; ++day) {
        scheduler.advance(24h + 1s);
        const std::string marker = "tag-" + std::to_string(day);
        logLine(*log, marker);
        log->logFileURLs();

        // The std::string on the right makes this a comparison of text; two plain character
        // pointers would compare addresses.
        const fs::path active = expectedActive[day - 1] == std::string("b") ? fileB() : fileA();
        const auto content = logtest::lines(logtest::readFile(active));
        // A file that takes over holds nothing from its last turn: on day 2, a no longer contains
        // "tag-0" or "genau ein Tag".
        ASSERT_EQ(content.size(), 2u) << marker;
        EXPECT_TRUE(isStartRecord(content[0]));
        EXPECT_TRUE(content[1].ends_with("[Info | " + marker + "] [LMK-000]"));
    }
    EXPECT_EQ(fileNames(), (std::set<std::string>{"lumarok-a.log", "lumarok-b.log"}));
    // The previous period survives in the other file.
    EXPECT_NE(logtest::readFile(fileA()).find("tag-2"), std::string::npos);
}

TEST_F(FileLogTest, ConcurrentWritersNeverInterleaveALine)
{
    auto log = makeLog();
    constexpr int threads = 6;
    constexpr int perThread = 150;
    // Long records give a torn or mixed write more room to show up in the pattern check.
    const std::string filler(300, 'z');
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            // The thread number is captured by value because the loop goes on changing it. The
            // other captures are references, which is fine as all threads are joined before those
            // variables end.
            for (int i = 0; i < perThread; ++i)
                logLine(*log, "t" + std::to_string(t) + "-" + std::to_string(i) + "-" + filler);
        });
    for (auto& writer : writers)
        writer.join();
    log->logFileURLs();

    const auto fileLines = logtest::lines(logtest::readFile(fileA()));
    // One start record and 6 times 150 records make 901 lines. At less than 400 bytes each they
    // stay near a third of a megabyte and the clock does not move, so everything is expected in a.
    ASSERT_EQ(fileLines.size(), 1u + threads * perThread);
    // The whole line has to match, including all 300 filler letters, so a record cut by another
    // one fails here. The two groups catch the thread number and the running number.
    const std::regex shape(R"(\[\d{4}-\d\d-\d\d\] \[\d\d:\d\d:\d\d\.\d{3}\] \[Module_App\] \[INFO\] \[Info \| t(\d+)-(\d+)-z{300}\] \[LMK-000\])");
    std::set<std::string> seen;
    // Starts at 1 to skip the start record, which has another module and text.
    for (std::size_t i = 1; i < fileLines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(fileLines[i], match, shape)) << fileLines[i].substr(0, 120);
        seen.insert(match[1].str() + "-" + match[2].str());
    }
    // 900 different pairs prove that no record was lost or written twice; the line count alone
    // would not show one replacing another.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * perThread));
}

TEST_F(FileLogTest, UnwritableFolderDropsRecordsAndRecovers)
{
    // A plain file where the log folder should be: nothing can be created below it.
    fs::create_directories(dir().parent_path());
    logtest::writeFile(dir(), "kein Ordner");
    auto log = makeLog();
    logLine(*log, "verloren");
    // With no file on disk the list is empty; the failed write neither throws nor stops the test.
    EXPECT_TRUE(log->logFileURLs().empty());
    EXPECT_TRUE(systemLog.contains("Module_FileLog", "Log-Datei nicht beschreibbar: lumarok-a.log"));

    // The same log object must try again with its next record, without being rebuilt.
    fs::remove(dir());
    logLine(*log, "wieder da");
    ASSERT_EQ(log->logFileURLs(), std::vector<fs::path>{fileA()});
    const auto fileLines = logtest::lines(logtest::readFile(fileA()));
    // The start record and the new record: "verloren" was dropped for good and is not written
    // later.
    ASSERT_EQ(fileLines.size(), 2u);
    EXPECT_TRUE(isStartRecord(fileLines[0]));
    EXPECT_TRUE(fileLines[1].ends_with("[Info | wieder da] [LMK-000]"));
}
