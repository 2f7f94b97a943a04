/*
 * Gathers the diagnostic logs into one ZIP archive and puts it where the user chose. exportLogs()
 * asks for the destination first; then buildArchive() collects the members in a fresh temporary
 * folder and has zipFolder() pack them, and placeArchive() moves the result into place. Failures
 * that the code checks for are thrown as LumarokLogExportError with the step they belong to.
 * nameRefusal() and archiveFileName() judge a typed file name separately from this path and share
 * withZipEnding(), so the length checked is that of the final name.
 */
#include "app/core/log/LumarokLogExporter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>
#include <QUuid>

#include <zip.h>

#include "app/core/log/LumarokFileLog.h"
#include "app/core/log/LumarokLogCode.h"
#include "app/core/log/LumarokLogFormatter.h"
#include "app/core/log/SystemLogBuffer.h"

namespace lumarok {

namespace fs = std::filesystem;

namespace {

// The blank line at the end sets the header off from the rows of referenceText(), whose columns
// have the order named here.
constexpr const char* codesHeader = "Lumarok Log-Codes\nFormat: Code<TAB>Modul<TAB>Bedeutung\n\n";

QDateTime toQDateTime(std::chrono::system_clock::time_point time)
{
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millis);
}

std::string versionOrUnknown(const QString& value)
{
    return value.isEmpty() ? std::string("?") : value.toStdString();
}

using Step = LumarokLogExportError::Step;

[[noreturn]] void fail(Step step, const std::string& what, const fs::path& path, const std::error_code& error)
{
    throw LumarokLogExportError(step, what + " (" + path.string() + "): " + error.message(), error);
}

// The system's error behind a libzip error, when there is one.
std::error_code systemError(const zip_error_t* error)
{
    // libzip also reports errors of its own, such as a damaged archive; those have no system code
    // and give an empty error_code, so only the text explains them.
    if (zip_error_system_type(error) != ZIP_ET_SYS || zip_error_code_system(error) == 0)
        return {};
    return std::error_code(zip_error_code_system(error), std::generic_category());
}

// Writes a member of the archive through the checked way of replacing a file; a failure
// (a full or read-only temporary folder) ends the export with its reason, rather than
// leave the member out or cut short.
void writeMember(const fs::path& file, std::string_view bytes, const vedaziv::files::FileWriteCalls& calls)
{
    if (const std::error_code error = vedaziv::files::replaceFile(file, bytes, calls))
        fail(Step::archive, "Datei im Export-Ordner konnte nicht geschrieben werden", file, error);
}

// Copies a file into the export folder the same way; one that is gone by now, or is no
// file, is left out.
void copyMember(const fs::path& source, const fs::path& target, const vedaziv::files::FileWriteCalls& calls)
{
    if (const auto bytes = vedaziv::files::readFile(source))
        writeMember(target, *bytes, calls);
}

std::string uniqueSuffix()
{
    // The first group of a UUID has eight hexadecimal digits, so the cut never reaches a hyphen.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toStdString();
}

void zipFolder(const fs::path& folder, const fs::path& archive)
{
    int openError = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        // The text belongs to the error object, so it is copied before zip_error_fini() releases
        // it.
        const std::string reason = zip_error_strerror(&error);
        const std::error_code code = systemError(&error);
        zip_error_fini(&error);
        throw LumarokLogExportError(Step::archive, "ZIP-Archiv konnte nicht angelegt werden (" + archive.string() + "): " + reason,
                                    code);
    }
    // Always throws, so the code after a call can rely on the checked step having worked. Reason
    // and code are read before zip_discard(), which frees the handle they come from.
    const auto abandon = [&](const std::string& what) {
        const std::string reason = zip_strerror(zip);
        const std::error_code code = systemError(zip_get_error(zip));
        zip_discard(zip);
        throw LumarokLogExportError(Step::archive, what + " (" + archive.string() + "): " + reason, code);
    };

    const std::string root = folder.filename().string();
    if (zip_dir_add(zip, root.c_str(), ZIP_FL_ENC_UTF_8) < 0)
        abandon("ZIP-Ordner konnte nicht angelegt werden");

    std::vector<fs::path> members;
    std::error_code listError;
    // If the folder cannot be opened, the iterator equals the end at once and the loop does
    // nothing; the check of listError after it tells this from an empty folder.
    for (const auto& entry : fs::directory_iterator(folder, listError))
        if (entry.is_regular_file())
            members.push_back(entry.path());
    if (listError)
        fail(Step::archive, "Export-Ordner nicht lesbar", folder, listError);
    // Directory order is unspecified; sorting gives the archive the same member order every time.
    std::sort(members.begin(), members.end());

    for (const auto& member : members) {
        zip_source_t* source = zip_source_file(zip, member.c_str(), 0, -1);
        if (!source)
            abandon("Datei konnte nicht ins ZIP-Archiv aufgenommen werden");
        const std::string name = root + "/" + member.filename().string();
        if (zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // zip_file_add() takes over the source only on success; after a failure it still has
            // to be freed here.
            zip_source_free(source);
            abandon("Datei konnte nicht ins ZIP-Archiv aufgenommen werden");
        }
    }
    // The archive is written here, so a full disk shows up at this point. A failed close leaves
    // the handle valid, which is why abandon() can still read the error and discard it.
    if (zip_close(zip) < 0)
        abandon("ZIP-Archiv konnte nicht geschrieben werden");
}

// Folds the logger's levels into the three statuses: debug output counts as INFO, critical as
// ERROR, and what is not listed, such as warn, as WARN.
LumarokLogStatus statusForLevel(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug:
    case spdlog::level::info: return LumarokLogStatus::info;
    case spdlog::level::err:
    case spdlog::level::critical: return LumarokLogStatus::error;
    default: return LumarokLogStatus::warning;
    }
}

} // namespace

LumarokLogExporter::LumarokLogExporter()
    : LumarokLogExporter(Sources{})
{
}

// Fills in each source that was left unset, so the other methods can use them without checks. The
// log must be settled before the debug image, whose default path lies in the log's folder.
LumarokLogExporter::LumarokLogExporter(Sources sources)
    : sources_(std::move(sources))
{
    if (!sources_.fileLog)
        sources_.fileLog = &LumarokFileLog::shared();
    if (!sources_.systemLog)
        sources_.systemLog = SystemLogBuffer::shared();
    if (sources_.temporaryFolder.empty())
        sources_.temporaryFolder = fs::temp_directory_path();
    if (!sources_.debugImage)
        sources_.debugImage = sources_.fileLog->directory() / debugImageName;
    if (!sources_.clock)
        sources_.clock = &std::chrono::system_clock::now;
}

LumarokLogExporter::ExportResult LumarokLogExporter::exportLogs(const DestinationChooser& chooseDestination)
{
    const auto destination = chooseDestination ? chooseDestination(defaultFileName()) : std::nullopt;
    // No chooser, no answer and an empty path all count as cancelling. This comes before
    // buildArchive(), so a cancelled export writes nothing.
    if (!destination || destination->empty())
        return ExportResult::wasCancelled();
    placeArchive(buildArchive(), *destination, ExistingFile::replace);
    return ExportResult::savedAt(*destination);
}

QString LumarokLogExporter::defaultFileName() const
{
    return QStringLiteral("lumarok-logs-") + toQDateTime(sources_.clock()).toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmm"))
           + QStringLiteral(".zip");
}

namespace {

// The typed name trimmed, with ".zip" added unless it ends so.
QString withZipEnding(const QString& typed)
{
    const QString name = typed.trimmed();
    // "LOGS.ZIP" stays as it is and "logs" becomes "logs.zip". The size test keeps a bare ".zip"
    // from passing as a name that already has its ending.
    if (name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) && name.size() > 4)
        return name;
    return name + QStringLiteral(".zip");
}

} // namespace

std::optional<LumarokLogExporter::NameRefusal> LumarokLogExporter::nameRefusal(const QString& typed,
                                                                               std::size_t longestName)
{
    // The order of the checks decides the reason given: ".." is reported as no file although it
    // also starts with a dot. Blanks at either end are trimmed first, so a line break counts only
    // inside the name.
    const QString name = typed.trimmed();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(QLatin1Char('/')))
        return NameRefusal::noFile;
    // No line break in a file name: the name field takes one line, this is the net below it.
    const auto control = [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph;
    };
    if (std::any_of(name.cbegin(), name.cend(), control))
        return NameRefusal::controlCharacter;
    if (name.startsWith(QLatin1Char('.')))
        return NameRefusal::hidden;
    // The limit is in bytes, not characters, and includes the added ending: with a limit of 255, a
    // plain ASCII name of 251 characters without ".zip" just fits, 252 do not, and an "ä" takes
    // two bytes.
    if (static_cast<std::size_t>(withZipEnding(name).toUtf8().size()) > longestName)
        return NameRefusal::tooLong;
    return std::nullopt;
}

std::optional<QString> LumarokLogExporter::archiveFileName(const QString& typed, std::size_t longestName)
{
    if (nameRefusal(typed, longestName))
        return std::nullopt;
    return withZipEnding(typed);
}

std::size_t LumarokLogExporter::longestFileName(const fs::path& folder)
{
    // pathconf() returns -1 both for "no limit" and for an error, and only the latter sets errno.
    // A stale value from an earlier call would make the first look like the second. After a real
    // error, such as a missing folder, NAME_MAX is assumed.
    errno = 0;
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest > 0)
        return static_cast<std::size_t>(longest);
    // No limit at all.
    if (longest < 0 && errno == 0)
        return std::numeric_limits<std::size_t>::max();
    return NAME_MAX;
}

fs::path LumarokLogExporter::buildArchive()
{
    // The UUID gives each export its own folder, so two exports cannot mix their members.
    const fs::path root = sources_.temporaryFolder
                          / ("LumarokLogExport-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    const fs::path staging = root / folderName;
    std::error_code error;
    fs::create_directories(staging, error);
    if (error)
        fail(Step::archive, "Export-Ordner konnte nicht angelegt werden", staging, error);

    // logFileURLs() waits for the log's worker, so records queued before this point are in the
    // copies. For the same reason, this must not run on that worker.
    for (const auto& logFile : sources_.fileLog->logFileURLs())
        copyMember(logFile, staging / logFile.filename(), sources_.writeCalls);

    if (const std::string session = sessionLogText(); !session.empty())
        writeMember(staging / "session.log", session, sources_.writeCalls);

    copyMember(*sources_.debugImage, staging / debugImageName, sources_.writeCalls);

    writeMember(staging / "info.txt", infoText(), sources_.writeCalls);
    writeMember(staging / "codes.txt", codesHeader + LumarokLogCode::referenceText(), sources_.writeCalls);

    // The archive lies beside the staging folder, not in it, so zipFolder() does not find its own
    // output among the members.
    const fs::path archive = root / archiveName;
    zipFolder(staging, archive);
    return archive;
}

// Turns the recent system log entries into lines of the same format as the log files. Entries
// older than the window or from other subsystems are skipped; one exactly at the window's start is
// kept. When nothing is left, the text is empty and buildArchive() leaves out session.log.
std::string LumarokLogExporter::sessionLogText() const
{
    const TimePoint since = sources_.clock() - sessionLogWindow;
    std::string text;
    for (const auto& entry : sources_.systemLog->entries()) {
        if (entry.date < since || !entry.subsystem.starts_with("quillmore."))
            continue;
        std::optional<LumarokLogModule> module;
        // Entries mirrored by LumarokFileLog have the module's raw value as their category and are
        // matched directly. Others, and an unknown "Module_" name, are placed by their subsystem
        // and category; both of those lookups have a fallback, so module is set from here on.
        if (entry.category.starts_with("Module_"))
            module = LumarokLogModule::fromRawValue(entry.category);
        if (!module)
            module = entry.subsystem.find("VedaZiv") != std::string::npos
                         ? LumarokLogModule::forLibraryCategory(entry.category)
                         : LumarokLogModule::forAppCategory(entry.category);
        // Undoes the "[CODE] problem" form of mirrored records, so the code is not repeated inside
        // the problem text. Messages without a known code are listed under generalInfo.
        const auto [code, problem] = LumarokLogCode::splitCodedMessage(entry.message);
        if (!text.empty())
            text += '\n';
        text += LumarokLogFormatter::format(entry.date, *module, statusForLevel(entry.level), problem, code);
    }
    return text;
}

std::string LumarokLogExporter::infoText() const
{
    // The export time is given in UTC here, while defaultFileName() uses local time, so the two
    // can differ by hours.
    const std::string lines[] = {
        // This build carries one version; it has no separate build number.
        "Lumarok " + versionOrUnknown(QCoreApplication::applicationVersion()) + " (?)",
        QSysInfo::prettyProductName().toStdString() + " (" + QSysInfo::kernelType().toStdString() + " "
            + QSysInfo::kernelVersion().toStdString() + ")",
        "Exportiert: " + toQDateTime(sources_.clock()).toUTC().toString(Qt::ISODate).toStdString(),
        "Hinweis: lumarok-a/b.log = persistentes 24h-Log, session.log = aktuelle Sitzung.",
        "Log-Format: [Datum] [Uhrzeit] [Module_<Bereich>] [Status] [Problem] [Code]",
        "Code-Referenz: codes.txt (Code | Modul | Bedeutung)",
    };
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

// Copies first and renames last, so that a failed copy leaves whatever stands at the destination
// as it was. The folder check runs before the copy, before the move and after a failed move,
// because other programs can change the destination in the meantime.
void LumarokLogExporter::placeArchive(const fs::path& archive, const fs::path& destination, ExistingFile existing) const
{
    // A folder (or a link to one) is never replaced: refused before anything is written.
    const auto refuseFolder = [&] {
        std::error_code ignored;
        if (fs::is_directory(fs::symlink_status(destination, ignored)) || fs::is_directory(fs::status(destination, ignored)))
            throw LumarokLogExportError(Step::folderAtDestination,
                                        "Am Zielort steht ein Ordner, er bleibt unverändert (" + destination.string() + ")");
    };
    const auto refuseFile = [&] {
        throw LumarokLogExportError(Step::fileAtDestination,
                                    "Am Zielort steht schon eine Datei, sie bleibt unverändert (" + destination.string() + ")");
    };
    refuseFolder();
    // symlink_status() does not follow links, so even a link whose target is missing counts as
    // something to keep.
    if (std::error_code ignored; existing == ExistingFile::keep && fs::exists(fs::symlink_status(destination, ignored)))
        refuseFile();

    // The new archive first stands complete beside the destination, under a short name of
    // its own; only then does it take the destination's place.
    const fs::path incoming = destination.parent_path() / (incomingPrefix + uniqueSuffix() + ".part");
    const auto removeIncoming = [&] {
        std::error_code ignored;
        fs::remove(incoming, ignored);
    };
    std::error_code error;
    // The copy lies in the destination's own folder because a rename cannot cross file systems,
    // and the temporary folder may be on another one.
    fs::copy_file(archive, incoming, fs::copy_options::overwrite_existing, error);
    if (error) {
        // A failed copy can leave a partial file behind, which must not stay in the user's folder.
        removeIncoming();
        fail(Step::destination, "Archiv konnte nicht an den Zielort kopiert werden", destination, error);
    }

    // Once more right before the move: a folder that appeared meanwhile is kept. (One that
    // appears after this check survives too: renaming a file over a folder fails.)
    try {
        refuseFolder();
    } catch (...) {
        removeIncoming();
        throw;
    }
    // With the user's yes, a file there is replaced in one step; without it, the move
    // itself refuses whatever stands there by then (on a file system without
    // RENAME_NOREPLACE and hard links, whatever stood there at its look).
    const bool moved = existing == ExistingFile::replace
                           ? vedaziv::files::renameAt(sources_.rename, incoming, destination, 0)
                           : vedaziv::files::renameWithoutReplacing(incoming, destination, sources_.rename);
    if (!moved) {
        // Saved at once, since removing the incoming file can overwrite errno.
        const int reason = errno;
        removeIncoming();
        // Looks again at what blocked the move, so that a folder or an unapproved file there is
        // reported as such rather than as a general failure at the destination.
        refuseFolder();
        if (reason == EEXIST && existing == ExistingFile::keep)
            refuseFile();
        fail(Step::destination, "Archiv konnte nicht an den Zielort verschoben werden", destination,
             std::error_code(reason, std::generic_category()));
    }
}

} // namespace lumarok
