#pragma once

// Collects what the library's loggers write while it lives, at debug level and above.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>

#include "VedaZiv/Support/Log.h"

namespace testsupport {

class LogCapture {
public:
    // The pattern of each captured line (spdlog flags: %n logger, %l level, %v message).
    explicit LogCapture(const std::string& pattern = "[%n] %l: %v")
        : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_))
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

    std::string text() const { return stream_.str(); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(stream_.str());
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
    std::ostringstream stream_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

} // namespace testsupport
