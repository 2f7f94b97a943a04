#pragma once

// Collects what the library's loggers write while it lives, at debug level and above;
// readable while another thread writes.

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "VedaZiv/Support/Log.h"

namespace testsupport {

class LogCapture {
public:
    // The pattern of each captured line (spdlog flags: %n logger, %l level, %v message).
    explicit LogCapture(const std::string& pattern = "[%n] %l: %v")
    {
        sink_->set_pattern(pattern);
        vedaziv::log::attachSink(sink_);
        vedaziv::log::setLevel(spdlog::level::debug);
    }
    ~LogCapture()
    {
        vedaziv::log::setLevel(spdlog::level::info);
        vedaziv::log::detachSink(sink_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const { return sink_->text(); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // How many captured lines contain `part`.
    int countLinesContaining(const std::string& part) const
    {
        int count = 0;
        for (const std::string& line : lines())
            count += line.find(part) != std::string::npos;
        return count;
    }

private:
    // Keeps the formatted lines; reads take the lock that the loggers' writes take.
    class Sink : public spdlog::sinks::base_sink<std::mutex> {
    public:
        std::string text()
        {
            std::lock_guard lock(mutex_);
            return text_;
        }

    protected:
        void sink_it_(const spdlog::details::log_msg& message) override
        {
            spdlog::memory_buf_t formatted;
            formatter_->format(message, formatted);
            text_.append(formatted.data(), formatted.size());
        }
        void flush_() override {}

    private:
        std::string text_;
    };
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

} // namespace testsupport
