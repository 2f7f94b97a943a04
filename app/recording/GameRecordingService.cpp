#include "app/recording/GameRecordingService.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/ThreadCancellation.h"
#include "app/junglevision/MinimapWindowList.h"
#include "app/game/GameClientApplication.h"
#include "app/recording/RecordingTemporaryFile.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "GameRecording");
}

// The error's text for the log: the catalog text in the system's language for our own
// errors, the message for others.
std::string describe(const GameRecordingError& error)
{
    std::string text = error.errorDescription(QLocale::system().name()).toStdString();
    if (error.reason())
        text += " (" + error.reason().message() + ")";
    return text;
}

std::string describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GameRecordingError& recordingError) {
        return describe(recordingError);
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "unbekannter Fehler";
    }
}

QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GameRecordingError& recordingError) {
        return recordingError.localizationKey();
    } catch (...) {
        return GameRecordingError(GameRecordingError::Kind::writeFailed).localizationKey();
    }
}

// Moves the file to `target` unless something is there already; false then. Throws
// notFinished with the system's reason.
bool moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& target)
{
    if (vedaziv::files::renameWithoutReplacing(from, target))
        return true;
    if (errno == EEXIST)
        return false;
    throw GameRecordingError(GameRecordingError::Kind::notFinished, std::error_code(errno, std::generic_category()));
}

// Moves the file to the planned name, or beside it ("-2", "-3" before the extension) when
// that is taken; never over another file. Gives the name it took; throws notFinished.
std::filesystem::path moveToFreeName(const std::filesystem::path& from, const std::filesystem::path& planned)
{
    const std::filesystem::path stem = planned.parent_path() / planned.stem();
    const std::string extension = planned.extension().string();
    for (int number = 1; number < 10000; ++number) {
        const std::filesystem::path target =
            number == 1 ? planned : std::filesystem::path(stem.string() + "-" + std::to_string(number) + extension);
        if (moveWithoutReplacing(from, target))
            return target;
    }
    throw GameRecordingError(GameRecordingError::Kind::notFinished);
}

struct SavedMovie {
    std::filesystem::path file;
    // Set when the movie was kept with less than was recorded: writing failed mid-way
    // (kept up to there), or its end does not play.
    std::optional<GameRecordingError> notWhole;
};

// The system's reason of a cut, a check or a naming that could not run; none when it is
// not known.
std::error_code reasonOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& systemError) {
        return systemError.code();
    } catch (const RecordingMovieReadError& readError) {
        return readError.systemError();
    } catch (const GameRecordingError& recordingError) {
        return recordingError.reason();
    } catch (...) {
        return {};
    }
}

// A cut, a check or a naming that could not run: the step, the system's reason (none
// when not known), and whether the movie had been cut back before.
struct NotFinished {
    LeftoverRecording::Step step = LeftoverRecording::Step::cutting;
    std::error_code reason;
    bool cutBack = false;
};

struct CheckedMovie {
    RecordingMovieCheck check;
    // It was cut back to what a player takes of it.
    bool cutBack = false;
};

// What ends the reading of movies on the runner before it is done: the task's token (the
// service goes) and, with `withThread`, the runner's quit (the thread's cancellation). A
// default one never fires.
struct ReadingEnd {
    vedaziv::CancelToken token;
    bool withThread = false;
    bool fired() const { return token.isCancelled() || (withThread && vedaziv::isThreadCancelled()); }
};

// `read` (empty: the file itself), failing every read with ECANCELED once `end` fired, so
// that a check under way ends at its next read.
RecordingMovieRead endingWith(RecordingMovieRead read, ReadingEnd end)
{
    return [read = std::move(read), end](int file, void* into, std::size_t size, std::uint64_t offset) -> long {
        if (end.fired()) {
            errno = ECANCELED;
            return -1;
        }
        return read ? read(file, into, size, offset) : ::pread(file, into, size, static_cast<off_t>(offset));
    };
}

// Cuts the movie back to what a player takes of it (what a full disk or a kill left may end
// inside a fragment), on the disk, and checks it as a player opens it; where the movie as
// it was left plays further than the cut would leave it (a size field alone damaged), it is
// kept as it is. Blocks; throws NotFinished when the seam, the cut or the check cannot run:
// the movie is then as it was, or cut back only. A read error before the cut leaves it as
// it was. Once `end` has fired, throws vedaziv::CancelledError instead, and cuts nothing
// more. With `leaveWhereCutPlanned` (a quit on the main thread, which must not wait for a
// comparison), a movie that the walk would cut is neither compared, nor cut, nor checked:
// none, and it stays as it is.
std::optional<CheckedMovie> cutBackAndCheck(const std::filesystem::path& movie,
                                            const std::function<void(const std::filesystem::path&)>& movieFinished,
                                            const RecordingMovieRead& read, const ReadingEnd& end = {},
                                            bool leaveWhereCutPlanned = false)
{
    CheckedMovie checked;
    LeftoverRecording::Step step = LeftoverRecording::Step::cutting;
    try {
        if (movieFinished)
            movieFinished(movie);
        RecordingMovieCut cut = wholeFragmentsOf(movie);
        std::optional<RecordingMovieCheck> asLeft;
        if (cut.bytesKept < cut.bytesBefore) {
            if (leaveWhereCutPlanned)
                return std::nullopt;
            step = LeftoverRecording::Step::reading;
            asLeft = playsFurtherThanItsCut(movie, cut, read);
            step = LeftoverRecording::Step::cutting;
            if (asLeft) {
                logger()->info("Film nicht gekürzt, er spielt, wie er ist, weiter als gekürzt auf {} von {} Bytes ({})",
                               cut.bytesKept, cut.bytesBefore, movie.filename().string());
                cut.bytesKept = cut.bytesBefore;
            }
        }
        if (end.fired())
            throw vedaziv::CancelledError();
        cutMovieTo(movie, cut);
        if (cut.bytesKept < cut.bytesBefore) {
            checked.cutBack = true;
            logger()->info("Film auf seine ganzen Fragmente gekürzt: {} von {} Bytes behalten ({})", cut.bytesKept,
                           cut.bytesBefore, movie.filename().string());
        }
        if (asLeft) {
            checked.check = std::move(*asLeft);
            return checked;
        }
        step = LeftoverRecording::Step::reading;
        checked.check = checkRecordingMovie(movie, read);
        if (end.fired())
            throw vedaziv::CancelledError();
        return checked;
    } catch (const std::exception& error) {
        // Ended from outside (the application quits): nothing failed.
        if (end.fired())
            throw vedaziv::CancelledError();
        if (checked.cutBack)
            logger()->error("Film gekürzt, aber nicht geprüft, er bleibt gekürzt: {} ({})", error.what(),
                            movie.filename().string());
        else
            logger()->error("Film nicht fertig gestellt, er bleibt, wie er ist: {} ({})", error.what(),
                            movie.filename().string());
        throw NotFinished{step, reasonOf(std::current_exception()), checked.cutBack};
    }
}

// Finishes the output's movie, checks it and gives it its name; removes the temporary
// file when it was read without an error and nothing of it plays. One whose cut, check or
// naming cannot run stays where it is. Blocks. With `quitting` (on the main thread), a
// movie that the walk would cut is left as it is, hidden, for the next start to sort out:
// none then.
std::optional<SavedMovie> saveMovie(RecordingStreamOutput& output, const std::filesystem::path& plannedFile,
                                    const GameRecordingPlatform& platform, bool quitting = false)
{
    const RecordingStreamOutput::Outcome outcome = output.finish();
    const std::filesystem::path& temporary = output.outputFile();
    auto discard = [&](GameRecordingError::Kind kind) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return GameRecordingError(kind, outcome.writeError);
    };
    if (outcome.framesWritten == 0)
        throw discard(outcome.failed ? GameRecordingError::Kind::writeFailed : GameRecordingError::Kind::noFrames);
    // A movie whose writing failed mid-way still plays up to where the disk stopped it.
    std::optional<CheckedMovie> cutAndChecked;
    try {
        cutAndChecked = cutBackAndCheck(temporary, platform.movieFinished, platform.movieRead, {}, quitting);
    } catch (const NotFinished& failure) {
        throw GameRecordingError::notFinishedAfter(failure.reason, failure.cutBack, false);
    }
    if (!cutAndChecked) {
        logger()->info("Film beim Beenden weder gekürzt noch geprüft, er bleibt, wie er ist, als {} für den nächsten "
                       "Start",
                       temporary.filename().string());
        return std::nullopt;
    }
    const CheckedMovie& checked = *cutAndChecked;
    const RecordingMovieCheck& check = checked.check;
    if (check.state == RecordingMovieState::nothingPlays) {
        logger()->error("Film nicht abspielbar, entfernt");
        throw discard(GameRecordingError::Kind::writeFailed);
    }
    SavedMovie saved;
    try {
        saved.file = moveToFreeName(temporary, plannedFile);
    } catch (const GameRecordingError& error) {
        const std::string folder = " (Ordner " + temporary.parent_path().string() + ")";
        if (checked.cutBack)
            logger()->error("Film gekürzt, aber nicht benannt, er bleibt gekürzt als {}: {}{}",
                            temporary.filename().string(), error.reason().message(), folder);
        else
            logger()->error("Film nicht benannt, er bleibt, wie er ist, als {}: {}{}", temporary.filename().string(),
                            error.reason().message(), folder);
        throw GameRecordingError::notFinishedAfter(error.reason(), checked.cutBack, true);
    }
    if (check.state == RecordingMovieState::endUnread)
        saved.notWhole =
            GameRecordingError(GameRecordingError::Kind::endUnread, recordingMovieSystemError(*check.info.readError));
    else if (outcome.failed)
        saved.notWhole = GameRecordingError(GameRecordingError::Kind::cutShort, outcome.writeError);
    else if (check.state == RecordingMovieState::endDamaged)
        saved.notWhole = GameRecordingError(GameRecordingError::Kind::endDamaged);
    else
        logger()->info("Film mit {} Bildern geschrieben", outcome.framesWritten);
    return saved;
}

// A temporary movie that an earlier run left: cut back and checked as a stopped movie is;
// removed when it was read without an error and nothing of it plays, else kept under the
// name its recording would have had (from the start time in its header, else its last
// change), or left where it is when that cannot run. What became of a movie not removed
// goes to `outcomes`. Once `end` has fired, throws vedaziv::CancelledError with the movie
// as it was (or cut back, where its cut had been done), nothing in `outcomes`.
LeftoverVerdict sortOutLeftover(const std::filesystem::path& file, const GameRecordingPlatform& platform,
                                std::vector<LeftoverRecording>& outcomes, const ReadingEnd& end)
{
    LeftoverRecording outcome{file};
    CheckedMovie checked;
    try {
        checked = *cutBackAndCheck(file, platform.movieFinished, platform.movieRead, end);
    } catch (const NotFinished& failure) {
        outcome.notFinished = failure.reason;
        outcome.cutBack = failure.cutBack;
        outcome.failedAt = failure.step;
        outcomes.push_back(outcome);
        return LeftoverVerdict::keep;
    }
    const RecordingMovieCheck& check = checked.check;
    if (check.state == RecordingMovieState::nothingPlays) {
        // Should its removal fail, it stays as the cut left it.
        outcome.cutBack = checked.cutBack;
        outcome.failedAt = LeftoverRecording::Step::removing;
        outcomes.push_back(outcome);
        return LeftoverVerdict::remove;
    }
    outcome.endDamaged = check.state == RecordingMovieState::endDamaged;
    if (check.state == RecordingMovieState::endUnread)
        outcome.endUnread = recordingMovieSystemError(*check.info.readError);
    Scheduler::WallTime started = std::chrono::system_clock::now();
    if (check.info.creationTime) {
        started = *check.info.creationTime;
    } else if (struct stat status {}; ::stat(file.c_str(), &status) == 0) {
        started = std::chrono::system_clock::from_time_t(status.st_mtime);
    }
    try {
        outcome.file = moveToFreeName(file, makeOutputURL(file.parent_path(), started));
    } catch (const GameRecordingError& error) {
        outcome = LeftoverRecording{file};
        outcome.notFinished = error.reason();
        outcome.cutBack = checked.cutBack;
        outcome.failedAt = LeftoverRecording::Step::naming;
    }
    outcomes.push_back(outcome);
    return LeftoverVerdict::keep;
}

bool isNoSpaceLeft(const std::error_code& reason)
{
    return reason == std::errc::no_space_on_device || reason == std::error_code(EDQUOT, std::generic_category());
}

// The key that names the reason in the words of the log export's: `key` and the reason's
// suffix, where the catalog has one for that key (`folderReasons`: a path that is no
// folder; else an I/O error); `key` alone otherwise.
QString keyWithReason(QString key, const std::error_code& reason, bool folderReasons)
{
    if (isNoSpaceLeft(reason))
        return key + QStringLiteral(".no_space");
    if (reason == std::errc::read_only_file_system)
        return key + QStringLiteral(".read_only");
    if (reason == std::errc::permission_denied || reason == std::errc::operation_not_permitted)
        return key + QStringLiteral(".no_permission");
    if (folderReasons && (reason == std::errc::not_a_directory || reason == std::errc::file_exists))
        return key + QStringLiteral(".not_a_folder");
    if (!folderReasons && reason == std::errc::io_error)
        return key + QStringLiteral(".io_error");
    return key;
}

bool isRefused(const std::error_code& reason)
{
    return reason == std::errc::permission_denied || reason == std::errc::operation_not_permitted;
}

// The key of a removal that failed: `key` and the reason's suffix, the folder's
// permission for a refusal.
QString keyOfRemoval(QString key, const std::error_code& reason)
{
    if (isRefused(reason))
        return key + QStringLiteral(".folder_no_permission");
    if (reason == std::errc::read_only_file_system)
        return key + QStringLiteral(".read_only");
    if (reason == std::errc::io_error)
        return key + QStringLiteral(".io_error");
    return key;
}

// The key of a read error: `key`, and ".io_error" for the disk's.
QString keyWithReadError(QString key, const std::error_code& reason)
{
    return reason == std::errc::io_error ? key + QStringLiteral(".io_error") : key;
}

} // namespace

QString GameRecordingError::localizationKey() const
{
    switch (kind_) {
    case Kind::noDisplayAvailable:
        return QStringLiteral("settings.recording.error.no_display");
    case Kind::noGameWindow:
        return QStringLiteral("settings.recording.error.no_game_window");
    case Kind::gameWindowUnmapped:
        return QStringLiteral("settings.recording.error.game_window_unmapped");
    case Kind::writeFailed:
        return isNoSpaceLeft(reason_) ? QStringLiteral("settings.recording.error.write_failed.no_space")
                                      : QStringLiteral("settings.recording.error.write_failed");
    case Kind::folderNotWritable:
        return keyWithReason(QStringLiteral("settings.recording.error.start_failed"), reason_, true);
    case Kind::noFrames:
        return QStringLiteral("settings.recording.error.no_frames");
    case Kind::cutShort:
        return isNoSpaceLeft(reason_) ? QStringLiteral("settings.recording.error.cut_short.no_space")
                                      : QStringLiteral("settings.recording.error.cut_short");
    case Kind::endDamaged:
        return QStringLiteral("settings.recording.error.end_damaged");
    case Kind::endUnread:
        return keyWithReadError(QStringLiteral("settings.recording.error.end_unread"), reason_);
    case Kind::notFinished: {
        const QString key = cutBack_ ? QStringLiteral("settings.recording.error.cut_not_named")
                                     : QStringLiteral("settings.recording.error.not_finished");
        // Whose permission is missing: the folder's for a name, the file's for its cut.
        if (isRefused(reason_)) {
            if (atNaming_)
                return key + QStringLiteral(".folder_no_permission");
            if (cutBack_)
                return key;
        }
        return keyWithReason(key, reason_, false);
    }
    }
    return {};
}

QString LeftoverRecording::noticeKey() const
{
    if (notFinished && failedAt == Step::removing)
        return keyOfRemoval(cutBack ? QStringLiteral("settings.recording.leftover.cut_not_removed")
                                    : QStringLiteral("settings.recording.leftover.not_removed"),
                            *notFinished);
    if (notFinished) {
        const std::error_code& reason = *notFinished;
        const QString key = cutBack ? QStringLiteral("settings.recording.leftover.cut_not_named")
                                    : QStringLiteral("settings.recording.leftover.not_finished");
        // Whose permission is missing: the folder's for a name, the file's for its reading
        // or its cut.
        if (isRefused(reason)) {
            if (failedAt == Step::naming)
                return key + QStringLiteral(".folder_no_permission");
            if (cutBack)
                return key;
            return key
                   + (failedAt == Step::reading ? QStringLiteral(".no_read_permission") : QStringLiteral(".no_permission"));
        }
        return keyWithReason(key, reason, false);
    }
    if (endUnread)
        return keyWithReadError(QStringLiteral("settings.recording.leftover.end_unread"), *endUnread);
    if (endDamaged)
        return QStringLiteral("settings.recording.leftover.end_damaged");
    return {};
}

std::filesystem::path makeOutputURL(const std::filesystem::path& folder, Scheduler::WallTime time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%SZ", &utc);
    return folder / (std::string("lumarok-") + stamp + ".mov");
}

std::filesystem::path defaultRecordingFolder()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString())
        / "Lumarok";
}

GameRecordingService::GameRecordingService(Platform platform, QObject* parent)
    : QObject(parent)
    , platform_(std::move(platform))
    , scheduler_(platform_.scheduler ? *platform_.scheduler : Scheduler::main())
    , runner_(platform_.runner ? *platform_.runner : BackgroundRunner::shared())
{
    if (!platform_.applications)
        platform_.applications = RunningApplicationList::system();
    if (!platform_.windows)
        platform_.windows = WindowList::system();
    if (!platform_.capturer)
        platform_.capturer = ScreenCapturer::system();
    if (platform_.folder.empty())
        platform_.folder = defaultRecordingFolder();

    // What an earlier run left behind when it ended without finishing its recording. The
    // quit (the service's end, the runner's) ends its reading at the next read; what it
    // had not finished stays as it is for the next start.
    leftoversTask_ = runner_.run(
        this,
        [platform = platform_](const vedaziv::CancelToken& cancel) {
            const ReadingEnd end{cancel, true};
            GameRecordingPlatform reading = platform;
            reading.movieRead = endingWith(platform.movieRead, end);
            std::vector<LeftoverRecording> outcomes;
            // The outcome of the last leftover said to go, until its removal is done.
            std::optional<LeftoverRecording> going;
            const auto sort = [&](const std::filesystem::path& file) {
                LeftoverVerdict verdict = LeftoverVerdict::keep;
                try {
                    if (end.fired())
                        throw vedaziv::CancelledError();
                    verdict = sortOutLeftover(file, reading, outcomes, end);
                } catch (const vedaziv::CancelledError&) {
                    logger()->info("Abgebrochene Aufnahme beim Beenden nicht fertig gestellt, sie bleibt als {} für "
                                   "den nächsten Start",
                                   file.filename().string());
                    return LeftoverVerdict::keep;
                }
                if (verdict == LeftoverVerdict::remove) {
                    going = outcomes.back();
                    outcomes.pop_back();
                    return verdict;
                }
                const LeftoverRecording& outcome = outcomes.back();
                const std::string name = file.filename().string();
                if (!outcome.notFinished)
                    logger()->info("Abgebrochene Aufnahme behalten: {} als {}{}", name, outcome.file.filename().string(),
                                   outcome.endUnread ? " (ihr Ende ließ sich nicht lesen: " + outcome.endUnread->message() + ")"
                                   : outcome.endDamaged ? " (ihr Ende lässt sich nicht abspielen)"
                                                        : "");
                else if (outcome.cutBack)
                    logger()->error("Abgebrochene Aufnahme gekürzt, aber nicht benannt, sie bleibt als {}: {}{}", name,
                                    outcome.notFinished->message(),
                                    outcome.failedAt == LeftoverRecording::Step::naming
                                        ? " (Ordner " + file.parent_path().string() + ")"
                                        : "");
                else
                    logger()->error("Abgebrochene Aufnahme nicht fertig gestellt, sie bleibt als {}: {}{}", name,
                                    outcome.notFinished->message(),
                                    outcome.failedAt == LeftoverRecording::Step::naming
                                        ? " (Ordner " + file.parent_path().string() + ")"
                                        : "");
                return verdict;
            };
            const auto unreadable = [&](const std::filesystem::path& file, std::error_code reason) {
                LeftoverRecording outcome{file};
                outcome.notFinished = reason;
                outcome.failedAt = LeftoverRecording::Step::reading;
                outcomes.push_back(outcome);
                logger()->error("Abgebrochene Aufnahme lässt sich nicht lesen, sie bleibt als {}: {}",
                                file.filename().string(), reason.message());
            };
            const auto notRemoved = [&](const std::filesystem::path& file, std::error_code reason) {
                LeftoverRecording outcome = going && going->file == file ? *going : LeftoverRecording{file};
                outcome.notFinished = reason;
                outcome.failedAt = LeftoverRecording::Step::removing;
                outcomes.push_back(outcome);
                logger()->error("Unfertige Aufnahme ließ sich nicht entfernen, sie bleibt{} als {}: {} (Ordner {})",
                                outcome.cutBack ? " gekürzt" : "", file.filename().string(), reason.message(),
                                file.parent_path().string());
            };
            const std::vector<std::filesystem::path> removed =
                sortOutLeftoverRecordings(platform.folder, sort, unreadable, notRemoved);
            for (const auto& file : removed)
                logger()->info("Unfertige Aufnahme entfernt: {}", file.filename().string());
            return outcomes;
        },
        [this](std::vector<LeftoverRecording> outcomes) {
            if (outcomes.empty())
                return;
            leftovers_.insert(leftovers_.end(), outcomes.begin(), outcomes.end());
            emit leftoversKept();
        });
}

std::vector<std::filesystem::path> GameRecordingService::keptLeftovers() const
{
    std::vector<std::filesystem::path> kept;
    for (const LeftoverRecording& leftover : leftovers_)
        if (!leftover.notFinished)
            kept.push_back(leftover.file);
    return kept;
}

namespace {

// The log's line of a saved movie.
void logSaved(const SavedMovie& saved)
{
    if (!saved.notWhole)
        logger()->info("Aufnahme gespeichert");
    else if (saved.notWhole->kind() == GameRecordingError::Kind::cutShort)
        logger()->error("Aufnahme abgebrochen, bis dahin gespeichert: {}", describe(*saved.notWhole));
    else if (saved.notWhole->kind() == GameRecordingError::Kind::endUnread)
        logger()->error("Aufnahme gespeichert, ihr Ende ließ sich nicht lesen: {}", describe(*saved.notWhole));
    else
        logger()->error("Aufnahme gespeichert, ihr Ende lässt sich nicht abspielen: {}", describe(*saved.notWhole));
}

} // namespace

GameRecordingService::~GameRecordingService()
{
    alive_.reset();
    tickTimer_.cancel();
    leftoversTask_.cancel();
    if (phase_ != Phase::recording || !streamOutput_)
        return;
    // Quitting while recording keeps the recording. On the main thread: a movie that needs
    // a cut, and so a comparison of what it plays, stays hidden for the next start.
    try {
        if (const std::optional<SavedMovie> saved = saveMovie(*streamOutput_, plannedFile_, platform_, true)) {
            lastSavedURL_ = saved->file;
            logSaved(*saved);
        }
    } catch (...) {
        logger()->error("Aufnahme stoppen fehlgeschlagen: {}", describe(std::current_exception()));
    }
}

void GameRecordingService::startRecording()
{
    if (phase_ == Phase::stopping) {
        startAfterStop_ = true;
        return;
    }
    if (phase_ != Phase::idle)
        return;
    phase_ = Phase::starting;
    stopAfterStart_ = false;

    const Scheduler::WallTime startedAt = scheduler_.wallNow();
    const std::filesystem::path planned = makeOutputURL(platform_.folder, startedAt);
    runner_.run(
        this,
        [applications = platform_.applications, windows = platform_.windows, planned, startedAt] {
            const std::optional<std::int32_t> pid = findRunningGameApplication(*applications);
            if (!pid)
                throw GameRecordingError(GameRecordingError::Kind::noGameWindow);
            const std::vector<WindowInfo> list = windows->windows();
            if (list.empty())
                throw GameRecordingError(GameRecordingError::Kind::noDisplayAvailable);
            const std::optional<std::uint32_t> window = gameWindowID(list, *pid, true);
            if (!window)
                throw GameRecordingError(gameWindowID(list, *pid, false) ? GameRecordingError::Kind::gameWindowUnmapped
                                                                         : GameRecordingError::Kind::noGameWindow);

            std::error_code folderError;
            std::filesystem::create_directories(planned.parent_path(), folderError);
            if (folderError)
                throw GameRecordingError(GameRecordingError::Kind::folderNotWritable, folderError);
            // Hidden until the movie is finished and checked; held so that no removal of
            // leftovers takes it.
            std::shared_ptr<RecordingTemporaryFile> temporary;
            try {
                temporary = RecordingTemporaryFile::create(planned.parent_path());
            } catch (const std::system_error& error) {
                throw GameRecordingError(GameRecordingError::Kind::folderNotWritable, error.code());
            }
            return Started{*window, *pid, std::move(temporary), planned, startedAt};
        },
        [this](Started start) { started(std::move(start)); },
        [this](std::exception_ptr error) { startFailed(error); });
}

void GameRecordingService::started(Started start)
{
    const std::uint64_t recording = ++recordingNumber_;
    auto onEnded = [this, alive = std::weak_ptr<int>(alive_), recording](RecordingStreamOutput::EndReason reason) {
        // On a thread of the output: over to the main thread, if the service is still there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, recording, reason] {
                if (alive.lock())
                    outputEnded(recording, reason);
            },
            Qt::QueuedConnection);
    };
    // The movie's header keeps its start: a movie cut short takes its name from it.
    RecordingEncoderSettings encoder = platform_.encoder;
    encoder.creationTime = start.startedAt;
    streamOutput_ = std::make_shared<RecordingStreamOutput>(
        start.temporaryFile->path(), RecordingStreamOutput::Source{platform_.capturer, start.window, start.pid},
        std::move(encoder), std::move(onEnded));
    temporaryFile_ = std::move(start.temporaryFile);
    plannedFile_ = start.plannedFile;
    phase_ = Phase::recording;
    isRecording_ = true;
    lastErrorMessage_.reset();
    logger()->info("Aufnahme gestartet");

    // The first tick one interval on; its frame opens the movie at time 0.
    firstTick_ = scheduler_.now();
    scheduleTick();
    emit operationFinished();
    if (stopAfterStart_) {
        stopAfterStart_ = false;
        stopRecording();
    }
}

void GameRecordingService::startFailed(std::exception_ptr error)
{
    phase_ = Phase::idle;
    stopAfterStart_ = false;
    lastErrorMessage_ = messageOf(error);
    logger()->error("Aufnahme starten fehlgeschlagen: {}", describe(error));
    emit operationFinished();
}

void GameRecordingService::tick()
{
    if (phase_ != Phase::recording || !streamOutput_)
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.now() - firstTick_).count();
    followCaptures(elapsed);
    streamOutput_->tick(elapsed);
    scheduleTick();
}

void GameRecordingService::followCaptures(std::int64_t elapsedMs)
{
    const RecordingStreamOutput::CaptureState captures = streamOutput_->captureState();
    // Since the last frame, or since the start before the first.
    const std::int64_t withoutFrame = elapsedMs - captures.lastFrameMs.value_or(0);
    const bool failing = captures.lastCaptureFailed && withoutFrame >= capturesFailingAfter.count();
    if (failing == capturesFailing_)
        return;
    if (failing)
        logger()->warn("Seit {} s kein Bild vom Spielfenster, die Aufnahme läuft weiter: {}", withoutFrame / 1000,
                       captures.lastFailure);
    else
        logger()->info("Wieder Bilder vom Spielfenster");
    setCapturesFailing(failing);
}

void GameRecordingService::setCapturesFailing(bool failing)
{
    if (failing == capturesFailing_)
        return;
    capturesFailing_ = failing;
    emit capturesFailingChanged();
}

void GameRecordingService::scheduleTick()
{
    // The next tick on the 1/30 s grid after now; a late tick never brings a burst.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.now() - firstTick_).count();
    const std::int64_t next = elapsed * framesPerSecond / 1000 + 1;
    const std::int64_t due = (next * 1000 + framesPerSecond - 1) / framesPerSecond;
    tickTimer_ = scheduler_.after(Scheduler::Duration(due - elapsed), [this] { tick(); });
}

void GameRecordingService::outputEnded(std::uint64_t recording, RecordingStreamOutput::EndReason reason)
{
    if (phase_ != Phase::recording || recording != recordingNumber_)
        return;
    // The window's end keeps what was recorded; after a failed write (a full disk) what
    // reached the file is kept when it plays, which finishing finds out.
    if (reason == RecordingStreamOutput::EndReason::windowGone)
        logger()->info("Spielfenster geschlossen, Aufnahme wird beendet");
    finishRecording();
}

void GameRecordingService::stopRecording()
{
    if (phase_ == Phase::starting) {
        stopAfterStart_ = true;
        return;
    }
    startAfterStop_ = false;
    if (phase_ != Phase::recording || !streamOutput_)
        return;
    finishRecording();
}

void GameRecordingService::finishRecording()
{
    phase_ = Phase::stopping;
    tickTimer_.cancel();
    // No tick follows: whether frames come no longer matters once the stop has begun.
    setCapturesFailing(false);
    std::shared_ptr<RecordingStreamOutput> output = std::move(streamOutput_);
    runner_.run(
        this,
        [output, planned = plannedFile_, temporary = std::move(temporaryFile_), platform = platform_] {
            // Never left without a check at a stop.
            return saveMovie(*output, planned, platform).value();
        },
        [this](SavedMovie saved) {
            logSaved(saved);
            if (saved.notWhole)
                lastErrorMessage_ = saved.notWhole->localizationKey();
            lastSavedURL_ = std::move(saved.file);
            finished();
        },
        [this](std::exception_ptr error) {
            lastErrorMessage_ = messageOf(error);
            logger()->error("Aufnahme stoppen fehlgeschlagen: {}", describe(error));
            finished();
        });
}

void GameRecordingService::finished()
{
    phase_ = Phase::idle;
    isRecording_ = false;
    emit operationFinished();
    if (startAfterStop_) {
        startAfterStop_ = false;
        startRecording();
    }
}

} // namespace lumarok
