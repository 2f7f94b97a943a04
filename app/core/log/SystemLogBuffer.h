#pragma once

// The system log's memory: a sink on every spdlog logger that keeps the latest entries
// of this process (logger name, level, time, message), so that the log export can read
// them back. The application attaches the shared buffer at start.

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace lumarok {

struct SystemLogEntry {
    std::chrono::system_clock::time_point date;
    std::string subsystem; // the logger name before the first "/"
    std::string category;  // the rest of the logger name
    spdlog::level::level_enum level;
    std::string message;
};

class SystemLogBuffer final : public spdlog::sinks::base_sink<std::mutex> {
public:
    static constexpr std::size_t defaultCapacity = 20'000;

    explicit SystemLogBuffer(std::size_t capacity = defaultCapacity);

    // The process-wide buffer, attached to the system log on first use.
    static std::shared_ptr<SystemLogBuffer> shared();

    // The kept entries, oldest first.
    std::vector<SystemLogEntry> entries();

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override {}

private:
    const std::size_t capacity_;
    std::deque<SystemLogEntry> entries_;
};

} // namespace lumarok
