/*
 * Turns log records into single text lines in local time and reads the time back from the start of
 * such a line. Writing and parsing rely on the same fixed layout, so a change to the leading date
 * and time fields in one must be made in the other. Both load the time zone before they convert,
 * and nothing else is kept between calls.
 */
#include "app/core/log/LumarokLogFormatter.h"

#include <ctime>
#include <mutex>

#include <fmt/format.h>

namespace lumarok {

namespace {

// The time zone is read once, so every line of a process uses the same one.
void loadTimeZoneOnce()
{
    // localtime_r is not required to load the zone settings itself, so both conversions come
    // through here first. call_once makes threads that arrive together wait until tzset has
    // finished.
    static std::once_flag once;
    std::call_once(once, [] { tzset(); });
}

// Accepts plain digits only, so a sign or a blank fails. After a failure value may hold a partial
// number; use it only when the result is true.
bool parseDigits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::string LumarokLogFormatter::format(TimePoint date, LumarokLogModule module, LumarokLogStatus status,
                                        std::string_view problem, LumarokLogCode code)
{
    loadTimeZoneOnce();
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(date).time_since_epoch().count();
    // Rounds down before 1970 too, which keeps the fraction within 0 to 999: -1 ms gives second -1
    // and fraction 999, where plain division would give second 0 and fraction -1.
    const std::time_t seconds = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    const int fraction = static_cast<int>(millis - static_cast<long long>(seconds) * 1000);
    std::tm local{};
    localtime_r(&seconds, &local);

    std::string escaped;
    escaped.reserve(problem.size());
    for (const char c : problem) {
        switch (c) {
        case '\n': escaped += ' '; break;
        case '[': escaped += '('; break;
        case ']': escaped += ')'; break;
        default: escaped += c;
        }
    }
    return fmt::format("[{:04d}-{:02d}-{:02d}] [{:02d}:{:02d}:{:02d}.{:03d}] [{}] [{}] [{}] [{}]", local.tm_year + 1900,
                       local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, fraction,
                       module.rawValue(), status.rawValue(), escaped, code.rawValue());
}

std::string LumarokLogFormatter::problemText(std::string_view meaning, const std::optional<std::string>& detail)
{
    if (!detail || detail->empty())
        return std::string(meaning);
    return fmt::format("{} | {}", meaning, *detail);
}

std::optional<LumarokLogFormatter::TimePoint> LumarokLogFormatter::parseLineTime(std::string_view line)
{
    // "[yyyy-MM-dd] [HH:mm:ss.SSS]"
    constexpr std::string_view shape = "[0000-00-00] [00:00:00.000]";
    if (line.size() < shape.size())
        return std::nullopt;
    // A '0' in the shape lets any character pass here; parseDigits checks those places afterwards.
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] != '0' && shape[i] != line[i])
            return std::nullopt;
    int year, month, day, hour, minute, second, millis;
    if (!parseDigits(line, 1, 4, year) || !parseDigits(line, 6, 2, month) || !parseDigits(line, 9, 2, day)
        || !parseDigits(line, 14, 2, hour) || !parseDigits(line, 17, 2, minute) || !parseDigits(line, 20, 2, second)
        || !parseDigits(line, 23, 3, millis))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;

    loadTimeZoneOnce();
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime work out whether daylight saving time applies, since the line does not record
    // it.
    local.tm_isdst = -1;
    const std::time_t seconds = mktime(&local);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    return TimePoint(std::chrono::seconds(seconds)) + std::chrono::milliseconds(millis);
}

} // namespace lumarok
