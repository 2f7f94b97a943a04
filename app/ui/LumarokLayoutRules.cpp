#include "app/ui/LumarokLayoutRules.h"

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
    return scrolls || !(containerSize.width() >= featurePageMinimumWidth)
        || !(containerSize.height() >= featurePageMinimumHeight);
}

QSizeF responsiveSheetSize(const QSizeF& area, const QSizeF& ideal, double margin)
{
    return {fitted(available(area.width(), margin), ideal.width()),
            fitted(available(area.height(), margin), ideal.height())};
}

} // namespace lumarok
