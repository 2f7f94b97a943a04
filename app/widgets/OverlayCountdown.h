#pragma once

// The overlay's countdowns: the remaining seconds rounded to whole seconds (halves away
// from zero) as "%d:%02d", and when a countdown is drawn in the alert colour.

#include <QString>

namespace lumarok {

// A countdown of at most this many seconds is soon (alert red).
inline constexpr double overlayCountdownSoonSeconds = 30;

// "1:15" for 75.4, "1:00" for 59.5, "0:00" for 0. Callers pass 0 or more.
QString countdownText(double seconds);

} // namespace lumarok
