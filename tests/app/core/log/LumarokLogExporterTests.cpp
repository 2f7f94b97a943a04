/*
 * Tests the export of the logs as a ZIP archive, from collecting the members to moving the result
 * to the place the user chose. The fixture feeds an exporter from a real file log and a captured
 * system log, and replaces the file chooser, the clock, the close call or the rename where a test
 * needs a certain outcome. Archives are read back with libzip and compared member by member. The
 * failure tests share one rule: whatever stood at the destination before keeps its bytes, and no
 * staging file is left beside it.
 */
#include <fcntl.h>
#include <unistd.h>
#include <stdio.h>

#include <cerrno>
#include <map>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include "VedaZiv/Support/Log.h"
#include "app/core/log/LumarokFileLog.h"
#include "app/core/log/LumarokLogCode.h"
#include "app/core/log/LumarokLogExporter.h"
#include "tests/app/core/log/LogTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Every member of a ZIP archive with its bytes (folders with an empty text).
std::map<std::string, std::string> unzip(const fs::path& archive)
{
    // The map sorts by name, so a test can compare the names as a fixed list whatever order the
    // archive has.
    std::map<std::string, std::string> members;
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        throw std::runtime_error("kein ZIP-Archiv: " + archive.string());
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, i, 0, &stat);
        // Sized to the uncompressed length first, since zip_fread fills an existing buffer.
        std::string content(stat.size, '\0');
        if (zip_file_t* file = zip_fopen_index(zip, i, 0)) {
            zip_fread(file, content.data(), stat.size);
            zip_fclose(file);
        }
        members[stat.name] = content;
    }
    zip_close(zip);
    return members;
}

// The log folder, the temporary export folder and the destinations all lie below one temporary
// root, so a test can inspect everything an export leaves behind.
class LogExportTest : public testing::Test {
protected:
    fs::path path(const std::string& name) const { return fs::path(root.path().toStdString()) / name; }

    // clockShift moves the exporter's idea of now against the real time at which entries are
    // logged. A rename that is passed in stands in for the move to the destination; without one
    // the archive is really moved.
    LumarokLogExporter exporter(std::chrono::system_clock::duration clockShift = {}, vedaziv::files::Rename rename = {})
    {
        // The exporter gets a pointer to the fixture's file log, so it must not be used after the
        // fixture has ended.
        return LumarokLogExporter(LumarokLogExporter::Sources{
            &fileLog, systemLog.buffer(), path("tmp"), path("logs") / "jungle-vision-debug.png",
            [clockShift] { return std::chrono::system_clock::now() + clockShift; }, std::move(rename)});
    }
    // What stands in the folder besides the given names: the archive's staging files
    // left behind, if any.
    std::vector<std::string> leftBeside(const fs::path& folder) const
    {
        // Looks for names with the exporter's own prefix and ignores all others, so logs and
        // finished archives in the same folder do not count.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(LumarokLogExporter::incomingPrefix))
                left.push_back(entry.path().filename().string());
        return left;
    }
    std::vector<std::string> temporaryExportFolders() const
    {
        // The folder may not have been created yet, and iterating over a missing one would throw;
        // that case counts as empty.
        std::vector<std::string> found;
        if (fs::exists(path("tmp")))
            for (const auto& entry : fs::directory_iterator(path("tmp")))
                found.push_back(entry.path().filename().string());
        return found;
    }
    static LumarokLogExporter::DestinationChooser choose(fs::path destination)
    {
        // Answers like a user who picks this path, whatever name is proposed. An empty optional
        // would mean that the user cancelled.
        return [destination](const QString&) { return std::optional<fs::path>(destination); };
    }

    // The order of the members matters: fileLog builds its path from root, and on destruction it
    // goes first, while the captured log and the folder still exist.
    QTemporaryDir root;
    logtest::CapturedSystemLog systemLog;
    LumarokFileLog fileLog{fs::path(root.path().toStdString()) / "logs"};
};

} // namespace

TEST_F(LogExportTest, ArchiveHoldsTheLogFolderWithLogsSessionInfoAndCodes)
{
    fileLog.log(LumarokLogStatus::warning, LumarokLogCode::jungleVisionScreenCaptureDenied, LumarokLogModule::jungleVision,
                "Zeile\nzwei [3]");
    fileLog.logFileURLs();
    logtest::writeFile(path("logs") / "lumarok-b.log", "gestern\n");
    // Each entry tries one rule. "LiveClient" maps by category, "[LCU-300]" supplies the code from
    // the text, "Module_Overlay" names its module directly even from the library, and the unknown
    // module falls back to Module_App. The debug entry and the one under the bare "VedaZiv"
    // subsystem must not appear in session.log.
    vedaziv::log::logger("quillmore.Lumarok", "LiveClient")->warn("Port 2999 antwortet nicht");
    vedaziv::log::logger("quillmore.VedaZiv", "LCUClient")->info("[LCU-300] Client weg");
    vedaziv::log::logger("quillmore.VedaZiv", "Module_Overlay")->error("fremd");
    vedaziv::log::logger("quillmore.Lumarok", "Module_Unbekannt")->debug("nicht sichtbar");
    vedaziv::log::logger("quillmore.Lumarok", "Module_Unbekannt")->critical("kaputt");
    vedaziv::log::logger("VedaZiv", "LiveClient")->error("nicht exportiert");

    const fs::path destination = path("Export.zip");
    const auto result = exporter().exportLogs(choose(destination));
    EXPECT_EQ(result, LumarokLogExporter::ExportResult::savedAt(destination));

    const auto members = unzip(destination);
    std::vector<std::string> names;
    for (const auto& [name, content] : members)
        names.push_back(name);
    // In sorted order, with the folder itself as a member. There is no debug image, because none
    // was written.
    EXPECT_EQ(names, (std::vector<std::string>{"lumarok-logs/", "lumarok-logs/codes.txt", "lumarok-logs/info.txt",
                                               "lumarok-logs/lumarok-a.log", "lumarok-logs/lumarok-b.log",
                                               "lumarok-logs/session.log"}));
    EXPECT_EQ(members.at("lumarok-logs/lumarok-a.log"), logtest::readFile(path("logs") / "lumarok-a.log"));
    EXPECT_EQ(members.at("lumarok-logs/lumarok-b.log"), "gestern\n");

    const auto session = logtest::lines(members.at("lumarok-logs/session.log"));
    // In the order of logging. The first entry reads ERROR although it was logged as a warning,
    // since the file log mirrors warnings as errors; in lumarok-a.log the same record says WARN. A
    // critical entry also becomes ERROR.
    const std::vector<std::string> expectedTails = {
        "[Module_JungleVision] [ERROR] [Bildschirmaufnahme fehlt | Zeile zwei (3)] [JV-101]",
        "[Module_LiveClient] [WARN] [Port 2999 antwortet nicht] [LMK-000]",
        "[Module_LCU] [INFO] [Client weg] [LCU-300]",
        "[Module_Overlay] [ERROR] [fremd] [LMK-000]",
        "[Module_App] [ERROR] [kaputt] [LMK-000]",
    };
    // Fatal, since the loop below uses one index for both lists.
    ASSERT_EQ(session.size(), expectedTails.size()) << members.at("lumarok-logs/session.log");
    for (std::size_t i = 0; i < session.size(); ++i)
        EXPECT_TRUE(session[i].ends_with(expectedTails[i])) << session[i];
    EXPECT_NE(members.at("lumarok-logs/session.log").back(), '\n');

    const std::string codes = members.at("lumarok-logs/codes.txt");
    EXPECT_EQ(codes, "Lumarok Log-Codes\nFormat: Code<TAB>Modul<TAB>Bedeutung\n\n" + LumarokLogCode::referenceText());

    const auto info = logtest::lines(members.at("lumarok-logs/info.txt"));
    ASSERT_EQ(info.size(), 6u);
    EXPECT_EQ(info[0], "Lumarok ? (?)");
    // Checked by its ends because the export uses the current time here; the final Z marks UTC.
    EXPECT_TRUE(info[2].starts_with("Exportiert: 20") && info[2].ends_with("Z")) << info[2];
    EXPECT_EQ(info[4], "Log-Format: [Datum] [Uhrzeit] [Module_<Bereich>] [Status] [Problem] [Code]");
    EXPECT_EQ(info[5], "Code-Referenz: codes.txt (Code | Modul | Bedeutung)");
}

TEST_F(LogExportTest, LeavesOutWhatDoesNotExist)
{
    // Nothing in the system log within the last day, no second log file, no debug image.
    fileLog.log(LumarokLogStatus::info, LumarokLogCode::generalInfo, LumarokLogModule::app, std::nullopt);
    fileLog.logFileURLs();
    const fs::path destination = path("Export.zip");
    // With the clock a day and a minute ahead, the record just logged is too old for the session
    // log, though it is still in the log file.
    exporter(24h + 1min).exportLogs(choose(destination));
    auto members = unzip(destination);
    // The folder entry, lumarok-a.log, info.txt and codes.txt.
    EXPECT_EQ(members.size(), 4u);
    EXPECT_TRUE(members.count("lumarok-logs/lumarok-a.log"));
    EXPECT_FALSE(members.count("lumarok-logs/session.log"));

    // Eight bytes with both a CR LF and a lone LF among them, so any conversion of line ends on
    // the way into the archive would show.
    logtest::writeFile(path("logs") / "jungle-vision-debug.png", std::string("\x89PNG\r\n\x1a\n", 8));
    exporter(24h + 1min).exportLogs(choose(destination));
    members = unzip(destination);
    EXPECT_EQ(members.at("lumarok-logs/jungle-vision-debug.png"), std::string("\x89PNG\r\n\x1a\n", 8));
}

// A member of the archive that cannot be written whole (the temporary folder is full:
// here the close of that member says so) ends the export with the reason; no archive with
// a member left out or cut short reaches the destination, whatever stood there stays.
TEST_F(LogExportTest, AMemberThatCannotBeWrittenEndsTheExportWithItsReason)
{
    fileLog.log(LumarokLogStatus::info, LumarokLogCode::generalInfo, LumarokLogModule::app, std::nullopt);
    fileLog.logFileURLs();
    logtest::writeFile(path("logs") / "jungle-vision-debug.png", std::string("\x89PNG\r\n\x1a\n", 8));
    vedaziv::log::logger("quillmore.Lumarok", "Module_App")->info("Sitzung");
    const fs::path destination = path("Export.zip");
    // Known content at the destination, compared after each failed round.
    logtest::writeFile(destination, "bisheriges Archiv");
    // lumarok-a.log, session.log, the debug image, info.txt, codes.txt: the n-th close fails.
    for (int failing = 1; failing <= 5; ++failing) {
        SCOPED_TRACE(failing);
        int closes = 0;
        // New sources for each round, so the close count starts from zero together with the
        // exporter.
        auto sources = LumarokLogExporter::Sources{&fileLog, systemLog.buffer(), path("tmp"),
                                                   path("logs") / "jungle-vision-debug.png"};
        // The handle is really closed before the failure is reported, so the failing rounds leak
        // no descriptor.
        sources.writeCalls.close = [&](int handle) {
            ::close(handle);
            if (++closes != failing)
                return 0;
            // Set after the real close, which could otherwise overwrite it.
            errno = ENOSPC;
            return -1;
        };
        try {
            LumarokLogExporter(sources).exportLogs(choose(destination));
            ADD_FAILURE() << "saved although a member was not written";
        } catch (const LumarokLogExportError& error) {
            // The step names the building of the archive, not the destination, which had not been
            // touched yet.
            EXPECT_EQ(error.step(), LumarokLogExportError::Step::archive) << error.what();
            EXPECT_EQ(error.code(), std::errc::no_space_on_device) << error.what();
        }
        // The export stops at the first failed close: if the second one fails, no third member is
        // begun.
        EXPECT_EQ(closes, failing);
        EXPECT_EQ(logtest::readFile(destination), "bisheriges Archiv");
    }
}

TEST_F(LogExportTest, CancelCreatesNothing)
{
    QString proposed;
    const auto result = exporter().exportLogs([&](const QString& name) {
        proposed = name;
        // An empty optional is how the chooser says that the user cancelled.
        return std::optional<fs::path>();
    });
    EXPECT_EQ(result, LumarokLogExporter::ExportResult::wasCancelled());
    // Cancelling leaves no export folder, whether tmp was never created or is empty again.
    EXPECT_TRUE(temporaryExportFolders().empty());
    EXPECT_TRUE(proposed.startsWith("lumarok-logs-") && proposed.endsWith(".zip")) << proposed.toStdString();
    // The time in the name is the real one here, so the test checks the length and both ends; the
    // next test fixes the digits.
    EXPECT_EQ(proposed.size(), QStringLiteral("lumarok-logs-yyyyMMdd-HHmm.zip").size());
}

TEST_F(LogExportTest, ProposesTheLocalTimeAsFileName)
{
    // 4 March 2025, 09:07 local time. The single digits show that month, day, hour and minute are
    // padded to two places.
    std::tm tm{};
    tm.tm_year = 2025 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 9;
    tm.tm_min = 7;
    tm.tm_isdst = -1;
    // The 42 seconds must leave no trace in the name: they are neither shown nor rounded up to
    // 09:08.
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&tm)) + 42s;
    LumarokLogExporter fixed(LumarokLogExporter::Sources{&fileLog, systemLog.buffer(), path("tmp"), std::nullopt,
                                                        [at] { return at; }});
    EXPECT_EQ(fixed.defaultFileName(), QStringLiteral("lumarok-logs-20250304-0907.zip"));
}

TEST_F(LogExportTest, ReplacesAnAgreedFileAndNeverAFolder)
{
    const fs::path file = path("alt.zip");
    logtest::writeFile(file, "alt");
    // Choosing an existing file in the dialog counts as consent, so exportLogs() replaces it
    // without a further question.
    exporter().exportLogs(choose(file));
    EXPECT_TRUE(unzip(file).count("lumarok-logs/info.txt"));

    // A folder of the chosen name, or a link to one, stays with all it holds; so does a
    // file that was not to be replaced.
    fs::create_directories(path("ordner.zip") / "inhalt");
    logtest::writeFile(path("ordner.zip") / "inhalt" / "brief.txt", "bleibt");
    // The link leads to a folder, so it must be refused like the folder; replacing the link itself
    // would lose it, and following it would write into the folder.
    fs::create_directory_symlink(path("ordner.zip"), path("verweis.zip"));
    logtest::writeFile(path("vorhanden.zip"), "bisheriges Archiv");
    const struct {
        const char* name;
        LumarokLogExporter::ExistingFile existing;
        // The expected step tells a folder in the way from a file in the way, which a caller may
        // have to explain differently.
        LumarokLogExportError::Step step;
    } refused[] = {
        {"ordner.zip", LumarokLogExporter::ExistingFile::replace, LumarokLogExportError::Step::folderAtDestination},
        {"verweis.zip", LumarokLogExporter::ExistingFile::replace, LumarokLogExportError::Step::folderAtDestination},
        {"vorhanden.zip", LumarokLogExporter::ExistingFile::keep, LumarokLogExportError::Step::fileAtDestination},
    };
    // The archive exported above serves as the source, so these calls exercise the placing alone.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            exporter().placeArchive(file, path(c.name), c.existing);
            ADD_FAILURE() << "placed over " << c.name;
        } catch (const LumarokLogExportError& error) {
            EXPECT_EQ(error.step(), c.step) << error.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(path("ordner.zip")));
    EXPECT_EQ(logtest::readFile(path("ordner.zip") / "inhalt" / "brief.txt"), "bleibt");
    // The link must still be a link, not a file put in its place.
    EXPECT_TRUE(fs::is_symlink(path("verweis.zip")));
    EXPECT_EQ(logtest::readFile(path("vorhanden.zip")), "bisheriges Archiv");
    // The whole export refuses the folder too.
    EXPECT_THROW(exporter().exportLogs(choose(path("ordner.zip"))), LumarokLogExportError);
    EXPECT_EQ(logtest::readFile(path("ordner.zip") / "inhalt" / "brief.txt"), "bleibt");

    // A new name is placed when nothing stands there.
    exporter().placeArchive(file, path("neu.zip"), LumarokLogExporter::ExistingFile::keep);
    EXPECT_TRUE(unzip(path("neu.zip")).count("lumarok-logs/codes.txt"));

    // Nothing is left beside the destinations.
    EXPECT_EQ(leftBeside(path("")), std::vector<std::string>{});
}

// A file that another program puts at the destination after the look and before the
// move (here from inside the move's rename) is kept unless the user agreed to replace
// the file there.
TEST_F(LogExportTest, AFileThatAppearsBeforeTheMoveIsReplacedOnlyWhenAgreed)
{
    // Built once and used for both rows: the refused first attempt must leave the archive where it
    // is for the second.
    const fs::path archive = exporter().buildArchive();
    const struct {
        const char* name;
        LumarokLogExporter::ExistingFile existing;
        bool replaced;
    } cases[] = {
        {"not agreed: kept", LumarokLogExporter::ExistingFile::keep, false},
        {"agreed: replaced", LumarokLogExporter::ExistingFile::replace, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path destination = path("spaet.zip");
        // Each row starts with a free name, so a check made before the move finds nothing in the
        // way.
        fs::remove(destination);
        int renames = 0;
        // Plays the other program: it drops a file at the target and then performs the real rename
        // with the flags it was given. Whether that file survives thus depends on what the
        // exporter asked the kernel for, not on an earlier look at the folder.
        const auto intruder = [&](const fs::path& from, const fs::path& to, unsigned flags) {
            if (renames++ == 0)
                logtest::writeFile(to, "fremde Datei");
            return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
        };
        try {
            exporter({}, intruder).placeArchive(archive, destination, c.existing);
            EXPECT_TRUE(c.replaced) << "placed over the file that came meanwhile";
        } catch (const LumarokLogExportError& error) {
            EXPECT_FALSE(c.replaced) << error.what();
            EXPECT_EQ(error.step(), LumarokLogExportError::Step::fileAtDestination) << error.what();
        }
        // One attempt and no more; a refused move must not be repeated in a way that replaces the
        // file.
        EXPECT_EQ(renames, 1);
        if (c.replaced)
            EXPECT_TRUE(unzip(destination).count("lumarok-logs/info.txt"));
        else
            EXPECT_TRUE(logtest::readFile(destination) == "fremde Datei") << "the file that came meanwhile was replaced";
        EXPECT_EQ(leftBeside(path("")), std::vector<std::string>{});
    }
}

// Any name a folder entry may have takes the archive: 255 bytes, new or replacing, in
// ASCII and in two-byte letters.
TEST_F(LogExportTest, TheLongestFileNameTakesTheArchive)
{
    // One archive is placed four times, so placing has to leave its source in place.
    const fs::path archive = exporter().buildArchive();
    std::string umlauts;
    for (int i = 0; i < 125; ++i)
        umlauts += "\xC3\xBC"; // ü
    // 251 letters and ".zip" make 255 bytes; 125 two-byte letters, one "l" and ".zip" make 250 + 5
    // = 255. A staging name made by lengthening such a name would no longer fit into the folder.
    for (const std::string& name : {std::string(251, 'l') + ".zip", umlauts + "l.zip"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.size(), 255u);
        // The order counts: keep needs the name to be free, and replace then meets the file that
        // keep has placed.
        for (const auto existing : {LumarokLogExporter::ExistingFile::keep, LumarokLogExporter::ExistingFile::replace}) {
            EXPECT_NO_THROW(exporter().placeArchive(archive, path(name), existing));
            EXPECT_TRUE(unzip(path(name)).count("lumarok-logs/codes.txt"));
        }
        EXPECT_EQ(leftBeside(path("")), std::vector<std::string>{});
    }
}

// The archive's file name, ".zip" included, counts in UTF-8 bytes against the folder's
// limit for one name: 255 bytes take the archive, 256 do not, also when a letter takes two.
// A line break or another control character inside a name is refused.
TEST(LogExportName, ZipIsAddedUnlessTheNameEndsSoAndNoNameMakesAHiddenFile)
{
    using Refusal = LumarokLogExporter::NameRefusal;
    // 250 bytes in 125 letters, so a limit that counted characters would let names through that
    // are too long for the folder.
    std::string umlauts;
    for (int i = 0; i < 125; ++i)
        umlauts += "\xC3\xBC"; // ü
    const std::string l251(251, 'l');
    // Outer white space goes first, so "  .logs.zip" is still hidden. The ending is recognised in
    // any case, as "ARCHIV.ZIP" shows. The rows also fix which refusal wins: a slash gives noFile
    // and a leading dot gives hidden even when the name is too long as well. "." and ".." are
    // noFile, but "..." is hidden.
    const struct {
        std::string typed;
        // Each row sets either a name or a refusal, never both.
        std::optional<std::string> name;
        std::optional<Refusal> refusal;
        // The limit covers the name with its ending: "kurz" becomes 8 bytes and fits a limit of 8,
        // while "lang" also becomes 8 and fails at 7.
        std::size_t longest = 255;
    } cases[] = {
        {"meine-logs.zip", "meine-logs.zip", std::nullopt},
        {"meine-logs", "meine-logs.zip", std::nullopt},
        {"  meine logs  ", "meine logs.zip", std::nullopt},
        {"notizen.txt", "notizen.txt.zip", std::nullopt},
        {"ARCHIV.ZIP", "ARCHIV.ZIP", std::nullopt},
        {"logs.", "logs..zip", std::nullopt},
        {".zip", std::nullopt, Refusal::hidden},
        {".logs", std::nullopt, Refusal::hidden},
        {"  .logs.zip", std::nullopt, Refusal::hidden},
        {"...", std::nullopt, Refusal::hidden},
        {"", std::nullopt, Refusal::noFile},
        {"   ", std::nullopt, Refusal::noFile},
        {".", std::nullopt, Refusal::noFile},
        {"..", std::nullopt, Refusal::noFile},
        {"ordner/logs.zip", std::nullopt, Refusal::noFile},
        {"./logs.zip", std::nullopt, Refusal::noFile},
        {l251 + ".zip", l251 + ".zip", std::nullopt},
        {l251, l251 + ".zip", std::nullopt},
        {"  " + l251 + "  ", l251 + ".zip", std::nullopt},
        {l251 + "l.zip", std::nullopt, Refusal::tooLong},
        {l251 + "l", std::nullopt, Refusal::tooLong},
        {umlauts + "l", umlauts + "l.zip", std::nullopt},
        {umlauts + "\xC3\xBC", std::nullopt, Refusal::tooLong},
        {"/" + l251 + "l", std::nullopt, Refusal::noFile},
        {"." + l251, std::nullopt, Refusal::hidden},
        // A line break or another control character inside; at either end it is trimmed.
        {"logs\nkopie", std::nullopt, Refusal::controlCharacter},
        {"logs\r\nkopie.zip", std::nullopt, Refusal::controlCharacter},
        {"logs\tkopie", std::nullopt, Refusal::controlCharacter},
        {std::string("logs\0kopie", 10), std::nullopt, Refusal::controlCharacter},
        {"logs\x1B[31m", std::nullopt, Refusal::controlCharacter},
        {"logs\xC2\x85kopie", std::nullopt, Refusal::controlCharacter},   // NEL
        {"logs\xE2\x80\xA8kopie", std::nullopt, Refusal::controlCharacter}, // line separator
        {"logs\n", "logs.zip", std::nullopt},
        {"kurz", "kurz.zip", std::nullopt, 8},
        {"lang", std::nullopt, Refusal::tooLong, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " (" << c.typed.size() << " bytes, at most " << c.longest << ")");
        // The conversion goes by the length of the string, so the row with a NUL inside reaches
        // the function whole.
        const QString typed = QString::fromStdString(c.typed);
        const auto name = LumarokLogExporter::archiveFileName(typed, c.longest);
        EXPECT_EQ(name, c.name ? std::optional<QString>(QString::fromStdString(*c.name)) : std::nullopt);
        // The two functions must agree on each row: a reason exists exactly where no name is
        // given.
        EXPECT_EQ(LumarokLogExporter::nameRefusal(typed, c.longest), c.refusal);
    }
}

TEST_F(LogExportTest, FailedExportKeepsTheFileAtTheDestination)
{
    // The move into the destination's place fails.
    const fs::path kept = path("behalten.zip");
    logtest::writeFile(kept, "bisheriges Archiv");
    // Moves nothing and fails like the system call would, with -1 and errno set.
    const auto failingMove = [](const fs::path&, const fs::path&, unsigned) {
        errno = EIO;
        return -1;
    };
    try {
        exporter({}, failingMove).exportLogs(choose(kept));
        ADD_FAILURE() << "saved although the move failed";
    } catch (const LumarokLogExportError& error) {
        EXPECT_EQ(error.step(), LumarokLogExportError::Step::destination) << error.what();
        // The errno of the failed move has to arrive unchanged, so the user can be told the real
        // reason.
        EXPECT_EQ(error.code(), std::error_code(EIO, std::generic_category())) << error.what();
    }
    EXPECT_EQ(logtest::readFile(kept), "bisheriges Archiv");
    // The staging file written beside the destination has to be removed when the move fails.
    EXPECT_EQ(leftBeside(path("")), std::vector<std::string>{});

    // The temporary folder cannot be created.
    const fs::path destination = path("ziel.zip");
    logtest::writeFile(destination, "bisheriges Archiv");
    // A plain file where the temporary folder should be, so creating anything below it fails with
    // "not a directory".
    logtest::writeFile(path("blockiert"), "kein Ordner");
    LumarokLogExporter blocked(LumarokLogExporter::Sources{&fileLog, systemLog.buffer(), path("blockiert")});
    try {
        blocked.exportLogs(choose(destination));
        ADD_FAILURE() << "saved without a temporary folder";
    } catch (const LumarokLogExportError& error) {
        // Reported as a failure to build the archive, since the destination is not reached in this
        // case.
        EXPECT_EQ(error.step(), LumarokLogExportError::Step::archive) << error.what();
        EXPECT_EQ(error.code(), std::errc::not_a_directory) << error.what();
    }
    EXPECT_EQ(logtest::readFile(destination), "bisheriges Archiv");
}
