#pragma once

// Records the game's window into a QuickTime movie (H.264, no audio, the pointer drawn in)
// at 30 frames a second at most, into "<Movies>/Lumarok", one file per recording.
//
// - Start: on the BackgroundRunner the game process (RunningApplicationList) and its
//   window (gameWindowID over the WindowList; a game whose window is not mapped, a
//   minimised one, is `gameWindowUnmapped`) are found, the folder is made and a hidden
//   temporary movie file is created in it, which proves that the folder can be written
//   (`folderNotWritable` with the system's reason when not).
//   Then a Scheduler tick every 1/30 s hands a frame time to the RecordingStreamOutput;
//   the main thread does nothing else per frame.
// - Stop: on the BackgroundRunner the output is finished (encoder flushed, trailer
//   written), the movie cut back to its whole fragments and synced
//   (cutBackToWholeFragments: to what a player takes of it), and checked as a player opens it (checkRecordingMovie:
//   it opens, holds one H.264 stream, its first frame decodes); then it takes its name
//   ("lumarok-<UTC time>.mov", "-2", "-3" when taken, never over another file) and becomes
//   `lastSavedURL`. One whose last frame does not decode is kept all the same, and
//   `lastErrorMessage` says that its end does not play (`endDamaged`). A movie is removed
//   only when it was read without an error and nothing of it plays; one whose end a read
//   error kept from the check is kept, and `lastErrorMessage` says so (`endUnread`). When the cut, the check or the naming
//   cannot run (a read-only disk, an I/O error), the movie stays where it is, under its
//   temporary name, and `lastErrorMessage` says why (`notFinished`); the next run sorts it
//   out as a leftover.
// - The movie is written in fragments (RecordingMovieWriter), so what a kill, a crash or
//   the display's end leaves plays up to a few seconds before it. Made, the service sorts
//   out on the BackgroundRunner the temporary movies that an earlier run left in the folder
//   (RecordingTemporaryFile: only those no recording holds) as a stopped movie is: each
//   whose first frame decodes is kept under the name its recording would have had, one
//   that could not be finished stays where it is, and one that was read and of which
//   nothing plays is removed. What became of each kept or staying one is `leftovers`
//   (`leftoversKept`). The service's end and the runner's quit end that reading at its next
//   read; a movie whose check was so ended stays as it was, hidden, and is not reported:
//   the next start sorts it out again.
// - A write that fails (a full disk) ends the recording as the window's end does; what
//   reached the file is kept when it passes the check, as `lastSavedURL`, and
//   `lastErrorMessage` says that it was cut short and why.
// - Captures that keep failing while the window is still there (unmapped, say) do not
//   end the recording: when the last capture failed and no frame came for
//   `capturesFailingAfter`, a tick sets `capturesFailing` and logs it once; the first
//   frame that comes again clears it at the next tick, and the stop clears it as it
//   begins. `capturesFailingChanged` tells the owner; `lastErrorMessage` stays the last
//   start's or stop's.
// - The game window going away ends the recording as a stop does; a failing encoder
//   ends it with an error. `operationFinished` tells the owner either way.
// - One operation at a time: a start during a start or while recording does nothing; a
//   stop during a start runs after it; a start during a stop runs after it; a stop while
//   idle does nothing.
//
// Main thread. Logs to "quillmore.Lumarok/GameRecording".

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <QObject>
#include <QString>

#include "app/core/LumarokLocalizedError.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"
#include "app/platform/RunningApplications.h"
#include "app/platform/ScreenCapturer.h"
#include "app/platform/WindowList.h"
#include "app/recording/RecordingMovieWriter.h"
#include "app/recording/RecordingStreamOutput.h"
#include "app/recording/RecordingTemporaryFile.h"

namespace lumarok {

class GameRecordingError final : public LumarokLocalizedError {
public:
    enum class Kind {
        noDisplayAvailable, // no X display to record from
        noGameWindow,       // no game process, or it has no game window
        gameWindowUnmapped, // the game's window is there but not mapped (minimised): no picture
        folderNotWritable,  // the start could not make the folder or its file in it
        writeFailed,        // the movie could not be set up, written, finished or checked
        noFrames,           // stopped before any frame was recorded
        cutShort,           // writing failed mid-way; the movie was kept up to there
        endDamaged,         // the movie was kept; its last frame does not decode
        endUnread,          // the movie was kept; a read error kept the check from its end
        notFinished,        // the movie could not be cut back, checked or named; it stays where it is
    };

    // `reason`: the system's error of the failed write, when one is known.
    explicit GameRecordingError(Kind kind, std::error_code reason = {}) : kind_(kind), reason_(reason) {}
    // A movie that stays (`notFinished`): `cutBack`, it had been cut back to what a player
    // takes of it before (it does not stay as it was); `atNaming`, its naming could not
    // run (the folder that holds it refused).
    static GameRecordingError notFinishedAfter(std::error_code reason, bool cutBack, bool atNaming)
    {
        GameRecordingError error(Kind::notFinished, reason);
        error.cutBack_ = cutBack;
        error.atNaming_ = atNaming;
        return error;
    }
    Kind kind() const { return kind_; }
    const std::error_code& reason() const { return reason_; }
    bool cutBack() const { return cutBack_; }
    bool atNaming() const { return atNaming_; }
    QString localizationKey() const override;
    bool operator==(const GameRecordingError& other) const = default;

private:
    Kind kind_;
    std::error_code reason_;
    bool cutBack_ = false;
    bool atNaming_ = false;
};

// "<folder>/lumarok-2025-03-07T18-04-05Z.mov": the UTC time in ISO 8601 internet form,
// every ":" replaced by "-", whatever the local time zone.
std::filesystem::path makeOutputURL(const std::filesystem::path& folder, Scheduler::WallTime time);

// The recordings' folder: the Movies folder and "Lumarok".
std::filesystem::path defaultRecordingFolder();

// What the recording service asks of the system; absent parts are the system's own.
struct GameRecordingPlatform {
    std::shared_ptr<const RunningApplicationList> applications;
    std::shared_ptr<const WindowList> windows;
    std::shared_ptr<const ScreenCapturer> capturer;
    Scheduler* scheduler = nullptr;
    BackgroundRunner* runner = nullptr;
    // Empty: defaultRecordingFolder().
    std::filesystem::path folder;
    RecordingEncoderSettings encoder;
    // Told of each finished movie and each leftover, on the runner, before it is cut back
    // and checked (a seam for tests: what it throws counts as a cut or a check that could
    // not run).
    std::function<void(const std::filesystem::path&)> movieFinished;
    // How the check reads each finished movie and each leftover (a seam for tests: a read
    // that fails as a disk can); empty: the file itself.
    RecordingMovieRead movieRead;
};

// What became of a movie that an earlier run left unfinished and that was not removed.
struct LeftoverRecording {
    // The step of a leftover that stays (`notFinished`) that could not run.
    enum class Step {
        cutting, // its cut back (or the seam before it): the file refused
        reading, // its opening or its check: the file could not be read
        naming,  // taking its name: the folder that holds it refused
        removing, // its removal, when nothing of it plays: the folder that holds it refused
    };

    // Its name now: the one it took, or its temporary one where it stays.
    std::filesystem::path file;
    // Kept; its first frame plays, its last frame does not decode.
    bool endDamaged = false;
    // It could not be read, cut back, checked, named or removed, and stays under its
    // temporary name: the system's reason (none when not known).
    std::optional<std::error_code> notFinished;
    // Kept; a read error kept the check from its end: the system's reason (none when not
    // known).
    std::optional<std::error_code> endUnread;
    // With `notFinished`: it had been cut back to its whole fragments before (it does not
    // stay as it was).
    bool cutBack = false;
    // With `notFinished`: the step that could not run.
    Step failedAt = Step::cutting;

    // The page's line about it, a localisation key with the file's name for its first
    // "%@" and the name of the folder that holds it for its second; empty for a movie that
    // was kept and plays to its end.
    QString noticeKey() const;
    bool operator==(const LeftoverRecording&) const = default;
};

class GameRecordingService final : public QObject {
    Q_OBJECT
public:
    static constexpr int framesPerSecond = 30;
    // How long captures fail, without a frame, before `capturesFailing` says so.
    static constexpr std::chrono::milliseconds capturesFailingAfter{2000};

    using Platform = GameRecordingPlatform;

    explicit GameRecordingService(Platform platform = {}, QObject* parent = nullptr);
    // A recording still running is finished and saved before the service goes; one whose
    // movie would need a cut (and so a comparison of what it plays, which this thread does
    // not wait for) stays hidden, as it is, for the next start.
    ~GameRecordingService() override;

    void startRecording();
    void stopRecording();

    bool isRecording() const { return isRecording_; }
    // The movie of the last successful stop.
    const std::optional<std::filesystem::path>& lastSavedURL() const { return lastSavedURL_; }
    // The last start's or stop's error, as a localisation key of the catalog.
    const std::optional<QString>& lastErrorMessage() const { return lastErrorMessage_; }
    // The running recording gets no frames: its captures keep failing (see above).
    bool capturesFailing() const { return capturesFailing_; }
    // A start or a stop is under way.
    bool isBusy() const { return phase_ == Phase::starting || phase_ == Phase::stopping; }
    // The running recording's frames (tests step them).
    RecordingStreamOutput* streamOutput() const { return streamOutput_.get(); }
    // What became of the movies that an earlier run left unfinished and that this one did
    // not remove.
    const std::vector<LeftoverRecording>& leftovers() const { return leftovers_; }
    // Of those, the ones kept, by the names they took.
    std::vector<std::filesystem::path> keptLeftovers() const;

signals:
    // A start or a stop finished, or the recording ended by itself: read the state.
    void operationFinished();
    void capturesFailingChanged();
    // `leftovers` changed.
    void leftoversKept();

private:
    enum class Phase { idle, starting, recording, stopping };
    struct Started {
        std::uint32_t window = 0;
        std::int32_t pid = 0;
        std::shared_ptr<RecordingTemporaryFile> temporaryFile;
        std::filesystem::path plannedFile;
        Scheduler::WallTime startedAt;
    };

    void started(Started start);
    void startFailed(std::exception_ptr error);
    void scheduleTick();
    void tick();
    // Whether the captures up to this tick's time keep failing.
    void followCaptures(std::int64_t elapsedMs);
    void setCapturesFailing(bool failing);
    void outputEnded(std::uint64_t recording, RecordingStreamOutput::EndReason reason);
    // Finishes, checks and names the running recording's movie on the runner.
    void finishRecording();
    void finished();
    void fail(const char* logLine, std::exception_ptr error);

    Platform platform_;
    Scheduler& scheduler_;
    BackgroundRunner& runner_;

    Phase phase_ = Phase::idle;
    bool isRecording_ = false;
    bool capturesFailing_ = false;
    std::optional<std::filesystem::path> lastSavedURL_;
    std::optional<QString> lastErrorMessage_;
    std::vector<LeftoverRecording> leftovers_;
    std::shared_ptr<RecordingStreamOutput> streamOutput_;
    // Held from the start until the movie is saved or discarded.
    std::shared_ptr<RecordingTemporaryFile> temporaryFile_;
    std::filesystem::path plannedFile_;
    bool stopAfterStart_ = false;
    bool startAfterStop_ = false;

    ScheduledTimer tickTimer_;
    Scheduler::TimePoint firstTick_{};
    std::uint64_t recordingNumber_ = 0;
    // The sorting out of the leftovers, ended with the service.
    TaskHandle leftoversTask_;
    // Expires with the service, for the output's calls queued to the main thread.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace lumarok
