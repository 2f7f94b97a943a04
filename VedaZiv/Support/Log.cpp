/*
 * Keeps one process-wide registry of named loggers that all write to a single fan-out sink, so a
 * sink attached later also reaches loggers handed out earlier. The registry's mutex guards the
 * logger map and the level; attaching and detaching sinks skips it and relies on the fan-out
 * sink's own lock.
 */
#include "VedaZiv/Support/Log.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace vedaziv::log {

namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> fanOut;
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
    spdlog::level::level_enum level = spdlog::level::info;

    Registry()
    {
        fanOut = std::make_shared<spdlog::sinks::dist_sink_mt>();
        fanOut->add_sink(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        // The pattern is passed on to the sinks added so far, so this must follow add_sink; a sink
        // attached later keeps its own format.
        fanOut->set_pattern("%Y-%m-%d %H:%M:%S.%e [%n] %l: %v");
        if (const char* wanted = std::getenv("LUMAROK_LOG_LEVEL"))
            level = spdlog::level::from_str(wanted);
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

std::shared_ptr<spdlog::logger> logger(std::string_view subsystem, std::string_view category)
{
    auto& reg = registry();
    std::string name = std::string(subsystem) + "/" + std::string(category);
    // Lookup and insertion share one lock, so two threads asking for the same new name get the
    // same logger.
    std::lock_guard lock(reg.mutex);
    if (const auto it = reg.loggers.find(name); it != reg.loggers.end())
        return it->second;
    auto created = std::make_shared<spdlog::logger>(name, reg.fanOut);
    created->set_level(reg.level);
    reg.loggers.emplace(std::move(name), created);
    return created;
}

void attachSink(const spdlog::sink_ptr& sink)
{
    registry().fanOut->add_sink(sink);
}

void detachSink(const spdlog::sink_ptr& sink)
{
    registry().fanOut->remove_sink(sink);
}

void setLevel(spdlog::level::level_enum level)
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.level = level;
    for (auto& [name, existing] : reg.loggers)
        existing->set_level(level);
}

} // namespace vedaziv::log
