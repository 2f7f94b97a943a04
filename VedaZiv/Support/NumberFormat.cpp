/*
 * Turns numbers into text through fixed fmt patterns that round the value instead of cutting it.
 */
#include "VedaZiv/Support/NumberFormat.h"

#include <fmt/format.h>

namespace vedaziv::numfmt {

std::string oneDecimal(double value)
{
    return fmt::format("{:.1f}", value);
}

std::string noDecimals(double value)
{
    return fmt::format("{:.0f}", value);
}

std::string threeDecimals(double value)
{
    return fmt::format("{:.3f}", value);
}

std::string oneDecimalK(double thousands)
{
    return fmt::format("{:.1f}k", thousands);
}

std::string minutesSeconds(long long minutes, long long seconds)
{
    // Seconds are padded but not carried over: 3 and 7 give "3:07", 1 and 75 give "1:75".
    return fmt::format("{}:{:02}", minutes, seconds);
}

} // namespace vedaziv::numfmt
