#pragma once

// The system log: one spdlog logger per "subsystem/category", all writing to one shared
// fan-out sink (standard error by default). The application attaches further sinks,
// for example the in-memory buffer that the log export reads. Messages are German;
// secrets (passwords, tokens, authorization headers) are never passed in.

#include <memory>
#include <string_view>

#include <spdlog/logger.h>
#include <spdlog/sinks/sink.h>

namespace vedaziv::log {

// The logger named "<subsystem>/<category>", created on first use. Thread-safe.
std::shared_ptr<spdlog::logger> logger(std::string_view subsystem, std::string_view category);

// Adds or removes a sink that receives every logger's entries.
void attachSink(const spdlog::sink_ptr& sink);
void detachSink(const spdlog::sink_ptr& sink);

// Sets the level of every logger, current and future (the default is info, or the
// value of LUMAROK_LOG_LEVEL: trace, debug, info, warn, error, off).
void setLevel(spdlog::level::level_enum level);

} // namespace vedaziv::log
