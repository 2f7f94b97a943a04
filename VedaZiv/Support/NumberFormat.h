#pragma once

// Fixed number patterns, always with a point as decimal separator whatever the locale.

#include <string>

namespace vedaziv::numfmt {

// "%.1f": one decimal (3.25 -> "3.2" or "3.3" by binary rounding, 12 -> "12.0").
std::string oneDecimal(double value);

// "%.0f": the nearest whole number (binary rounding, halves to even), no decimal point.
std::string noDecimals(double value);

// "%.3f": three decimals.
std::string threeDecimals(double value);

// "%.1fk": one decimal followed by "k"; the caller passes the value already in thousands.
std::string oneDecimalK(double thousands);

// "%d:%02d": minutes, a colon and two-digit seconds.
std::string minutesSeconds(long long minutes, long long seconds);

} // namespace vedaziv::numfmt
