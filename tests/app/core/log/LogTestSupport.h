/*
 * Lets a test see what passes through vedaziv::log and what ends up on disk. CapturedSystemLog
 * attaches its own buffer as a sink when built and detaches the same buffer when destroyed, so it
 * must be created before the code whose entries a test wants to see. The file helpers work in
 * binary mode, so that sizes and line ends can be compared byte for byte.
 */
#pragma once

// Shared by the log tests: a private copy of the system log and small file helpers.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VedaZiv/Support/Log.h"
#include "app/core/log/SystemLogBuffer.h"

namespace logtest {

// Captures every system-log entry while it lives.
class CapturedSystemLog {
public:
    CapturedSystemLog() : buffer_(std::make_shared<lumarok::SystemLogBuffer>()) { vedaziv::log::attachSink(buffer_); }
    ~CapturedSystemLog() { vedaziv::log::detachSink(buffer_); }

    std::vector<lumarok::SystemLogEntry> entries() const { return buffer_->entries(); }
    const std::shared_ptr<lumarok::SystemLogBuffer>& buffer() const { return buffer_; }
    bool contains(const std::string& category, const std::string& message) const
    {
        for (const auto& entry : buffer_->entries())
            if (entry.category == category && entry.message == message)
                return true;
        return false;
    }

private:
    std::shared_ptr<lumarok::SystemLogBuffer> buffer_;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    // A final line break adds no empty element, while empty lines in between are kept: "a\n\nb\n"
    // gives "a", "" and "b".
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace logtest
