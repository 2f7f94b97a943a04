/*
 * Plain arithmetic that turns measured lengths into layout answers and still gives a usable result
 * for lengths that are zero or not a number.
 */
#include "app/ui/LumarokLayoutRules.h"

#include <algorithm>
#include <cmath>

namespace lumarok {

namespace {

// Area minus a margin on both sides; 0 when negative or not a number.
double available(double length, double margin)
{
    const double left = length - 2 * margin;
    return std::isnan(left) || left < 0 ? 0 : left;
}

double fitted(double available, double ideal)
{
    return available > 0 && available < ideal ? available : ideal;
}

} // namespace

bool usesScrolling(bool scrolls, const QSizeF& containerSize)
{
    // Negated >= rather than <, so that a length that is not a number scrolls too.
    return scrolls || !(containerSize.width() >= featurePageMinimumWidth)
        || !(containerSize.height() >= featurePageMinimumHeight);
}

QSizeF responsiveSheetSize(const QSizeF& area, const QSizeF& ideal, double margin)
{
    return {fitted(available(area.width(), margin), ideal.width()),
            fitted(available(area.height(), margin), ideal.height())};
}

IconRowCut iconRowCut(std::size_t count, double width, double iconSize, double spacing)
{
    const double step = iconSize + spacing;
    const double usable = std::isfinite(width) ? std::max(0.0, width) : 0.0;
    // The last icon needs no spacing after it, hence the one added: width 100, icons of 20 and
    // spacing 5 give floor(105 / 25) = 4.
    const double fitting = step > 0 ? std::floor((usable + spacing) / step) : 1.0;
    const std::size_t room = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(0.0, fitting)));
    if (count <= room)
        return {count, 0};
    // With 10 icons and room for 4, this gives 3 shown and 7 more.
    return {room - 1, count - (room - 1)};
}

} // namespace lumarok
