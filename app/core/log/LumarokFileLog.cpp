/*
 * Turns log calls from different threads into lines in one of two files. A caller builds a record
 * and queues a closure with post(); the single thread in runWorker() takes the closures out in
 * order, so the file handle and the active file's path and start time need no lock, while
 * queueMutex_ guards the queue and the stop flag. Before a line is written, append() lets
 * rotateIfNeeded() resume a file from an earlier run, start a new one or switch to the other. No
 * file is opened until the first record arrives.
 */
#include "app/core/log/LumarokFileLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include "VedaZiv/Support/Log.h"
#include "app/core/log/LumarokLogFormatter.h"

namespace lumarok {

namespace fs = std::filesystem;

namespace {

constexpr const char* systemLogSubsystem = "quillmore.Lumarok";

std::shared_ptr<spdlog::logger> ownLogger()
{
    return vedaziv::log::logger(systemLogSubsystem, LumarokLogModule(LumarokLogModule::fileLog).rawValue());
}

// Read once, when the log is constructed: if the application has not set its version before the
// first use of shared(), the start lines say "?" for the whole run.
std::string applicationVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? std::string("?") : version.toStdString();
}

// The time of the first line of a log file: when the file was started. This OS does
// not keep creation times reliably, so the file's own first line stands for it.
std::optional<LumarokFileLog::TimePoint> startTimeOf(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The time stands at the beginning of the line, so its first 64 bytes do. An empty or
    // unreadable file yields no time and is passed over by resumeOrStartActiveFile().
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    return LumarokLogFormatter::parseLineTime(std::string_view(buffer, static_cast<std::size_t>(got)));
}

} // namespace

// The worker starts in the initializer list. worker_ is declared last in the class, so the queue,
// its mutex and the stop flag already exist when runWorker() touches them; keep that order.
LumarokFileLog::LumarokFileLog(fs::path directory, Clock clock)
    : directory_(std::move(directory))
    , clock_(std::move(clock))
    , version_(applicationVersion())
    , worker_([this] { runWorker(); })
{
    // The system log must outlive this object, which may write to it while it drains.
    ownLogger();
}

LumarokFileLog::~LumarokFileLog()
{
    {
        // Without the lock, the change could fall between the worker's test of the flag and its
        // going to sleep, and join() would wait forever.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    worker_.join();
    closeHandle();
}

LumarokFileLog& LumarokFileLog::shared()
{
    static LumarokFileLog instance(defaultDirectory());
    return instance;
}

fs::path LumarokFileLog::defaultDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/.local/share/Lumarok");
    return fs::path(base.toStdString()) / "Logs";
}

// Entry points

void LumarokFileLog::info(LumarokLogCode code, LumarokLogModule module, std::optional<std::string> detail)
{
    shared().log(LumarokLogStatus::info, code, module, detail);
}

void LumarokFileLog::warning(LumarokLogCode code, LumarokLogModule module, std::optional<std::string> detail)
{
    shared().log(LumarokLogStatus::warning, code, module, detail);
}

void LumarokFileLog::error(LumarokLogCode code, LumarokLogModule module, std::optional<std::string> message,
                           const std::exception* error)
{
    shared().log(LumarokLogStatus::error, code, module, errorDetail(message, error));
}

std::optional<std::string> LumarokFileLog::errorDetail(const std::optional<std::string>& message,
                                                       const std::exception* error)
{
    std::string joined;
    const auto add = [&](const std::string& part) {
        if (part.empty())
            return;
        if (!joined.empty())
            joined += " | ";
        joined += part;
    };
    if (message)
        add(*message);
    // The error part brings its own leading space: "Timeout" and an error "refused" give "Timeout
    // |  refused", with two spaces after the bar.
    if (error)
        add(std::string(" ") + error->what());
    if (joined.empty())
        return std::nullopt;
    return joined;
}

void LumarokFileLog::log(LumarokLogStatus status, LumarokLogCode code, LumarokLogModule module,
                         const std::optional<std::string>& detail)
{
    try {
        LumarokLogRecord record{clock_(), module, status, LumarokLogFormatter::problemText(code.meaning(), detail), code};
        // The closure keeps its own copy of the record, since it may run after this call has
        // returned.
        post([this, record] { append(record); });

        const auto mirror = vedaziv::log::logger(systemLogSubsystem, module.rawValue());
        const auto level = status == LumarokLogStatus::info ? spdlog::level::info : spdlog::level::err;
        mirror->log(level, "[{}] {}", code.rawValue(), record.problem);
    } catch (...) {
        // Logging never fails its caller.
    }
}

std::vector<fs::path> LumarokFileLog::logFileURLs()
{
    // The closure refers to a promise on this stack, which holds because get() blocks until the
    // value is set. The request queues behind earlier records, so those are handled before the
    // flush. Called on the worker thread, it would wait for itself.
    std::promise<std::vector<fs::path>> done;
    auto result = done.get_future();
    post([this, &done] {
        if (handle_ >= 0)
            ::fsync(handle_);
        std::vector<fs::path> existing;
        for (const char* name : {fileNameA, fileNameB}) {
            std::error_code error;
            if (fs::exists(directory_ / name, error))
                existing.push_back(directory_ / name);
        }
        done.set_value(std::move(existing));
    });
    return result.get();
}

// Worker

void LumarokFileLog::post(std::function<void()> work)
{
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(work));
    }
    queueChanged_.notify_one();
}

void LumarokFileLog::runWorker()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(queueMutex_);
            // Stopping alone does not end the loop: the thread returns only when the queue is
            // empty too, so records posted before the destructor ran are still handled.
            queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            work();
        } catch (...) {
            // A failing step loses its record, never the worker.
        }
    }
}

void LumarokFileLog::append(const LumarokLogRecord& record)
{
    rotateIfNeeded();
    if (handle_ < 0)
        return;
    std::string line =
        LumarokLogFormatter::format(record.date, record.module, record.status, record.problem, record.code);
    line += '\n';
    std::size_t written = 0;
    // write() may take only part of a line: if 80 of 120 bytes are accepted, the next round starts
    // at byte 80. An interrupted call is repeated; another failure drops the rest of the line.
    while (written < line.size()) {
        const ssize_t n = ::write(handle_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ownLogger()->error("Log-Schreiben fehlgeschlagen: {}", n < 0 ? std::strerror(errno) : "0 Bytes geschrieben");
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

void LumarokFileLog::rotateIfNeeded()
{
    if (handle_ < 0) {
        std::error_code ignored;
        fs::create_directories(directory_, ignored);
        resumeOrStartActiveFile();
        return;
    }
    // openHandle() sets the start time together with the handle, so an open handle implies a value
    // here. The size is checked before the line is written, so a file can pass the limit by its
    // last line.
    const bool tooOld = clock_() - *activeStartedAt_ > maximumAge;
    struct stat attributes{};
    const bool tooLarge = ::fstat(handle_, &attributes) == 0
                          && static_cast<std::uintmax_t>(attributes.st_size) > maximumSize;
    if (tooOld || tooLarge)
        rotate();
}

// Chooses the file to go on with when none is open. If a was started 20 hours ago and b 3 hours
// ago, b is continued; if a is 30 hours old and b is missing, a is emptied and begun anew.
void LumarokFileLog::resumeOrStartActiveFile()
{
    const TimePoint now = clock_();
    std::optional<fs::path> newest;
    TimePoint newestStart{};
    for (const char* name : {fileNameA, fileNameB}) {
        const fs::path file = directory_ / name;
        const auto started = startTimeOf(file);
        if (!started || now - *started > maximumAge)
            continue;
        if (!newest || *started > newestStart) {
            newest = file;
            newestStart = *started;
        }
    }
    if (!newest)
        startNewFile(directory_ / fileNameA);
    else
        openHandle(*newest, newestStart);
}

void LumarokFileLog::rotate()
{
    if (!activeFileURL_)
        return;
    // Closed first, so that if the other file cannot be opened, handle_ stays -1 and the next
    // append() looks for a usable file again.
    closeHandle();
    const fs::path a = directory_ / fileNameA;
    startNewFile(*activeFileURL_ == a ? directory_ / fileNameB : a);
}

// The start record goes through append() again, whose check now finds an open handle with age and
// size far below the limits, so the recursion ends there. This first line also carries the time
// that startTimeOf() reads back in a later run.
void LumarokFileLog::startNewFile(const fs::path& file)
{
    const int created = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (created >= 0)
        ::close(created);
    const TimePoint now = clock_();
    openHandle(file, now);
    if (handle_ < 0 || activeFileURL_ != file)
        return;
    append(LumarokLogRecord{now, LumarokLogModule::fileLog, LumarokLogStatus::info,
                            LumarokLogFormatter::problemText(LumarokLogCode(LumarokLogCode::fileLogStarted).meaning(),
                                                             "Lumarok " + version_),
                            LumarokLogCode::fileLogStarted});
}

void LumarokFileLog::openHandle(const fs::path& file, TimePoint startedAt)
{
    // Opened before the old handle is closed, so a failure leaves the current state untouched.
    // O_APPEND makes a resumed file grow at its end.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        ownLogger()->error("Log-Datei nicht beschreibbar: {}", file.filename().string());
        return;
    }
    closeHandle();
    handle_ = fd;
    activeFileURL_ = file;
    activeStartedAt_ = startedAt;
}

void LumarokFileLog::closeHandle()
{
    if (handle_ >= 0)
        ::close(handle_);
    handle_ = -1;
}

} // namespace lumarok
