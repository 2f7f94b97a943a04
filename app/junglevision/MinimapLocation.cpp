/*
 * Pure arithmetic on window sizes: a detected frame goes through minimapFrameInWindow with the
 * region it was searched in, while fallbackMinimapRect needs only the scale and window size.
 */
#include "app/junglevision/MinimapLocation.h"

#include <algorithm>
#include <cmath>

namespace lumarok {

double expectedMinimapSideFraction(double scale)
{
    // Scale 1.0 gives 0.252; scale 2.0 gives 0.504, which the outer clamp cuts to 0.45.
    return std::clamp(std::clamp(scale, 0.5, 2.0) * 0.252, 0.12, 0.45);
}

QRectF fallbackMinimapRect(double scale, double width, double height)
{
    // At scale 1.0 in a 1920 x 1080 window, 272.16 rounds to 272, giving (1648, 808, 272, 272).
    const double side = std::round(expectedMinimapSideFraction(scale) * height);
    return {width - side, height - side, side, side};
}

QRectF minimapSearchRegion(double width, double height)
{
    const double searchWidth = std::round(width * 0.42);
    const double searchHeight = std::round(height * 0.42);
    return {width - searchWidth, height - searchHeight, searchWidth, searchHeight};
}

QRectF minimapFrameInWindow(const QRectF& normalizedDetection, const QRectF& searchRegion)
{
    return {searchRegion.x() + normalizedDetection.x() * searchRegion.width(),
            searchRegion.y() + normalizedDetection.y() * searchRegion.height(),
            normalizedDetection.width() * searchRegion.width(), normalizedDetection.height() * searchRegion.height()};
}

QRectF minimapInsideFrame(const QRectF& frame)
{
    const double left = 0.053 * frame.width();
    const double right = 0.043 * frame.width();
    const double top = 0.047 * frame.height();
    const double bottom = 0.049 * frame.height();
    // Both axes lose 9.6 % in total, so a square frame stays square.
    return {frame.x() + left, frame.y() + top, frame.width() - left - right, frame.height() - top - bottom};
}

} // namespace lumarok
