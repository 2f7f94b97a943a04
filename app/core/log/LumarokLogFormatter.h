#pragma once

// The one line format of the structured log files, shared by the log writer and the
// export:
//   [2025-03-14] [21:07:43.052] [Module_LiveClient] [WARN] [Port 2999 nicht bereit] [LC-100]
// Date and time are local time with fixed digits, independent of the user's region.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/log/LumarokLogCode.h"

namespace lumarok {

class LumarokLogFormatter {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    LumarokLogFormatter() = delete;

    // The line for one record, without line end. In the problem, line feeds become
    // spaces and square brackets become parentheses, so a line always splits back
    // into its six fields. Safe from any thread.
    static std::string format(TimePoint date, LumarokLogModule module, LumarokLogStatus status,
                              std::string_view problem, LumarokLogCode code);

    // The meaning alone when the detail is absent or empty, else "meaning | detail".
    static std::string problemText(std::string_view meaning, const std::optional<std::string>& detail);

    // The time written at the start of a line by format(), to the millisecond; nothing
    // when the line does not begin with a date and a time in that form.
    static std::optional<TimePoint> parseLineTime(std::string_view line);
};

} // namespace lumarok
