#pragma once

// The diagnostic export: one ZIP archive whose folder "lumarok-logs" holds both
// structured log files, the last day of this process's system log rewritten into the
// same line format ("session.log"), the jungle vision's last debug image, "info.txt"
// and the code reference "codes.txt".
//
// The archive is built in a fresh folder below the temporary folder, which is left to
// the system's clean-up. An existing file at the destination is replaced only when the
// caller says the user agreed, and only once the new archive stands complete beside it,
// so a failed export never costs the user the file that was there. Without that yes the
// archive moves in only while nothing stands there, checked by the move itself
// (RENAME_NOREPLACE, else a hard link), so a file that another program puts there
// meanwhile is kept too; only on a file system with neither is it a look right before a
// plain rename, and a file that comes between the two is replaced. A folder at the
// destination is never touched.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include <QString>

#include "VedaZiv/Support/Files.h"

namespace lumarok {

class LumarokFileLog;
class SystemLogBuffer;

// A failed step of the export; what() is a German description with the path and the
// system's reason, for the log. The step tells the screen what went wrong, and the code
// why, where the system gave one (an errno value, empty otherwise).
class LumarokLogExportError : public std::runtime_error {
public:
    enum class Step {
        archive,     // the archive could not be built in the temporary folder
        destination, // the built archive could not be put at the chosen place
        folderAtDestination, // a folder has the chosen name; it stays as it is
        fileAtDestination,   // a file has the chosen name and was not to be replaced (it may
                             // have come there after the caller looked)
    };
    LumarokLogExportError(Step step, const std::string& what, std::error_code code = {})
        : std::runtime_error(what), step_(step), code_(code)
    {
    }
    Step step() const { return step_; }
    std::error_code code() const { return code_; }

private:
    Step step_;
    std::error_code code_;
};

class LumarokLogExporter {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Clock = std::function<TimePoint()>;

    struct ExportResult {
        enum Kind { saved, cancelled };
        Kind kind = cancelled;
        std::filesystem::path url; // the archive's place when saved

        static ExportResult savedAt(std::filesystem::path url) { return {saved, std::move(url)}; }
        static ExportResult wasCancelled() { return {cancelled, {}}; }
        friend bool operator==(const ExportResult&, const ExportResult&) = default;
    };

    // Asks the user for the destination, given the proposed file name; nothing when the
    // user cancels. A file at the answer counts as agreed to be replaced.
    using DestinationChooser = std::function<std::optional<std::filesystem::path>(const QString& proposedFileName)>;

    static constexpr const char* folderName = "lumarok-logs";
    static constexpr const char* archiveName = "lumarok-logs.zip";
    static constexpr const char* debugImageName = "jungle-vision-debug.png";
    static constexpr std::chrono::seconds sessionLogWindow{86'400};
    // The archive stands complete beside its destination under this prefix, eight
    // characters of its own and ".part" (short, so any legal destination name has room)
    // before it takes the destination's name.
    static constexpr const char* incomingPrefix = ".lumarok-export-";

    struct Sources {
        LumarokFileLog* fileLog = nullptr;                 // default: the shared log
        std::shared_ptr<SystemLogBuffer> systemLog;        // default: the shared buffer
        std::filesystem::path temporaryFolder;             // default: the system's temporary folder
        std::optional<std::filesystem::path> debugImage;   // default: beside the log files
        Clock clock = &std::chrono::system_clock::now;
        vedaziv::files::Rename rename;                     // default: the system's renameat2
        vedaziv::files::FileWriteCalls writeCalls;         // of each member's write; default: the system's
    };

    LumarokLogExporter();
    explicit LumarokLogExporter(Sources sources);

    // The whole export, on the main thread. Throws LumarokLogExportError when the
    // archive cannot be built or put in place.
    ExportResult exportLogs(const DestinationChooser& chooseDestination);

    // "lumarok-logs-yyyyMMdd-HHmm.zip" in local time.
    QString defaultFileName() const;
    // Why a typed name gives no archive name: it names no file of its own in a folder
    // (empty, ".", "..", a "/"), it holds a line break or another control character
    // (Unicode Cc, NUL among them, or a line or paragraph separator; a line break at
    // either end is trimmed away with the blanks), it would name a hidden file (it starts
    // with "."), or the archive's file name has more UTF-8 bytes than the folder allows for
    // one name (`longestName`, from `longestFileName`).
    enum class NameRefusal { noFile, controlCharacter, hidden, tooLong };
    static std::optional<NameRefusal> nameRefusal(const QString& typed, std::size_t longestName);
    // The archive's file name for a name the user typed: trimmed, with ".zip" added
    // unless it already ends so (in any case); "logs.txt" becomes "logs.txt.zip". None
    // for a name that `nameRefusal` refuses.
    static std::optional<QString> archiveFileName(const QString& typed, std::size_t longestName);
    // The most bytes one file name may have in the folder, as its file system says
    // (pathconf); NAME_MAX when it cannot be asked. Blocks on the file system.
    static std::size_t longestFileName(const std::filesystem::path& folder);
    // Builds the archive in a new temporary folder and returns its path. A member that
    // cannot be written whole there (a full or read-only temporary folder) throws
    // LumarokLogExportError (archive) with the system's reason; a log file or the debug
    // image that is gone by then (or no file) is left out.
    std::filesystem::path buildArchive();
    // The lines of "session.log" (possibly empty).
    std::string sessionLogText() const;
    // The text of "info.txt".
    std::string infoText() const;

    // What happens to a file that stands at the destination.
    enum class ExistingFile { keep, replace };
    // Puts the archive at the destination. A file there is replaced (with `replace` only,
    // and only once the new archive is complete beside it); with `keep`, whatever stands
    // there when the archive moves in is kept (fileAtDestination; on a file system
    // without RENAME_NOREPLACE and hard links, what stands there at the look right before
    // the move); a folder there, or a link to one, is refused and kept.
    void placeArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                      ExistingFile existing) const;

private:
    Sources sources_;
};

} // namespace lumarok
