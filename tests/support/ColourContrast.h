#pragma once

#include <algorithm>
#include <cmath>

#include <QColor>

namespace testsupport {

// The relative luminance of an sRGB colour and the contrast ratio of two colours, as the
// accessibility guidelines count them (1 for the same colour, 21 for black on white).
inline double luminance(QColor colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

inline double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace testsupport
