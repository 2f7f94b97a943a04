/*
 * Rounds to whole seconds before splitting off the minutes, so 119.6 becomes 120 and reads "2:00",
 * not "1:60".
 */
#include "app/widgets/OverlayCountdown.h"

#include <cmath>

#include <fmt/printf.h>

namespace lumarok {

QString countdownText(double seconds)
{
    const auto whole = static_cast<long long>(std::round(seconds));
    const long long minutes = whole / 60;
    return QString::fromStdString(fmt::sprintf("%d:%02d", minutes, whole - 60 * minutes));
}

} // namespace lumarok
