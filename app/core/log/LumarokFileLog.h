#pragma once

// The structured diagnostic log: coded records written as lines into two files,
// "lumarok-a.log" and "lumarok-b.log", that take turns. The active file is continued
// until it is older than a day or larger than 5 MiB; then the other file is emptied and
// becomes the active one. Every record is also mirrored into the system log
// ("quillmore.Lumarok" / module) as "[CODE] problem".
//
// Anything may log through the static entry points info(), warning() and error(); they
// return at once and never fail. All file work runs one operation at a time on the log
// object's own worker thread. Never pass secrets (tokens, passwords, authorization
// headers) in a detail or message.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/core/log/LumarokLogCode.h"

namespace lumarok {

struct LumarokLogRecord {
    std::chrono::system_clock::time_point date; // when the entry point was called
    LumarokLogModule module;
    LumarokLogStatus status;
    std::string problem;
    LumarokLogCode code;
};

class LumarokFileLog {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr const char* fileNameA = "lumarok-a.log";
    static constexpr const char* fileNameB = "lumarok-b.log";
    static constexpr std::chrono::seconds maximumAge{86'400};
    static constexpr std::uintmax_t maximumSize = 5'242'880;

    // A log in the given folder; construction creates and opens nothing. The clock gives
    // the record times and the age of the active file.
    explicit LumarokFileLog(std::filesystem::path directory, Clock clock = &std::chrono::system_clock::now);
    // Writes what is still queued, then closes the file.
    ~LumarokFileLog();
    LumarokFileLog(const LumarokFileLog&) = delete;
    LumarokFileLog& operator=(const LumarokFileLog&) = delete;

    // The application's log in defaultDirectory(), created on first use.
    static LumarokFileLog& shared();
    // "<application data folder>/Logs".
    static std::filesystem::path defaultDirectory();

    // Entry points of the shared log.
    static void info(LumarokLogCode code, LumarokLogModule module, std::optional<std::string> detail = std::nullopt);
    static void warning(LumarokLogCode code, LumarokLogModule module, std::optional<std::string> detail = std::nullopt);
    static void error(LumarokLogCode code, LumarokLogModule module, std::optional<std::string> message = std::nullopt,
                      const std::exception* error = nullptr);

    // The detail of an error record: the message and " " + the error's description,
    // those present and not empty joined by " | ".
    static std::optional<std::string> errorDetail(const std::optional<std::string>& message,
                                                  const std::exception* error);

    // Builds a record with the current time, hands it to the worker and mirrors it into
    // the system log. Returns at once.
    void log(LumarokLogStatus status, LumarokLogCode code, LumarokLogModule module,
             const std::optional<std::string>& detail);

    // Flushes the active file, then returns those of the two files that exist, a first.
    // Waits for the worker.
    std::vector<std::filesystem::path> logFileURLs();

    const std::filesystem::path& directory() const { return directory_; }

private:
    // Worker-side steps.
    void append(const LumarokLogRecord& record);
    void rotateIfNeeded();
    void resumeOrStartActiveFile();
    void rotate();
    void startNewFile(const std::filesystem::path& file);
    void openHandle(const std::filesystem::path& file, TimePoint startedAt);
    void closeHandle();

    void post(std::function<void()> work);
    void runWorker();

    const std::filesystem::path directory_;
    const Clock clock_;
    const std::string version_; // the application version, "?" when unknown

    // Owned by the worker thread.
    std::optional<std::filesystem::path> activeFileURL_;
    std::optional<TimePoint> activeStartedAt_;
    int handle_ = -1;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace lumarok
