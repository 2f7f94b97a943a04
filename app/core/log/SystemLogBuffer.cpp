/*
 * Keeps the latest log messages in a bounded queue. The spdlog base class calls sink_it_ with its
 * mutex held, and entries() takes the same mutex to copy the queue, so sink_it_ must not call
 * entries().
 */
#include "app/core/log/SystemLogBuffer.h"

#include "VedaZiv/Support/Log.h"

namespace lumarok {

// A capacity of 0 becomes 1, because sink_it_ would otherwise call pop_front on an empty queue.
SystemLogBuffer::SystemLogBuffer(std::size_t capacity)
    : capacity_(capacity == 0 ? 1 : capacity)
{
}

std::shared_ptr<SystemLogBuffer> SystemLogBuffer::shared()
{
    static const std::shared_ptr<SystemLogBuffer> instance = [] {
        auto buffer = std::make_shared<SystemLogBuffer>();
        vedaziv::log::attachSink(buffer);
        return buffer;
    }();
    return instance;
}

std::vector<SystemLogEntry> SystemLogBuffer::entries()
{
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

void SystemLogBuffer::sink_it_(const spdlog::details::log_msg& message)
{
    const std::string_view name(message.logger_name.data(), message.logger_name.size());
    const auto slash = name.find('/');
    // Copies the texts, as the message only borrows them. "a/b/c" gives subsystem "a" and category
    // "b/c".
    SystemLogEntry entry{
        message.time,
        std::string(name.substr(0, slash)),
        slash == std::string_view::npos ? std::string() : std::string(name.substr(slash + 1)),
        message.level,
        std::string(message.payload.data(), message.payload.size()),
    };
    if (entries_.size() == capacity_)
        entries_.pop_front();
    entries_.push_back(std::move(entry));
}

} // namespace lumarok
