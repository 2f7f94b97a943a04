/*
 * Computes the sizes of the board and portrait drawings from one side length, and in reverse the
 * cell size for a given space. The forward functions scale proportions of the cell and hold small
 * text and icons at a minimum. The reverse function scales a reference board with 64 wide cells,
 * whose constants repeat the forward formulas, so both must change together.
 */
#include "app/tftscreens/TftScreenGeometry.h"

#include <algorithm>

#include "app/ui/KitShapes.h"

namespace lumarok {

namespace {

constexpr double referenceCellSize = 64;
constexpr double referenceBoardWidth = 520.88;       // 7 × (64 + 4) + 6 × 3 + 0.42 × 64
constexpr double referenceHexagonHeight = 69.12;     // 1.08 × 64
constexpr double referenceHexagonWithItems = 77.76;  // 69.12 + 0.45 × 19.2
constexpr double referenceNameLine = 12.8;           // 0.2 × 64
constexpr double referenceNameSpacing = 2;
constexpr double referenceRowSpacings = 15;          // 3 × 5

} // namespace

std::array<QPointF, 6> tftHexagonPoints(const QSizeF& size)
{
    return kit::hexagonPoints(size);
}

TftPortraitMetrics tftPortraitMetrics(double size)
{
    // At size 40 the badge font would be 6.4 and the name font 6.8, so the minimums 7 and 8 apply.
    return {1.08 * size, std::max(0.16 * size, 7.0), std::max(0.17 * size, 8.0), size - 6};
}

double TftBoardMetrics::cellHeight(bool hasItems, bool showsNames) const
{
    double height = hexagonHeight;
    // The item row is max(0.3 × c, 14) high; 0.55 of it counts here and the other 0.45 is
    // itemOverhang. At c = 64 that is 10.56 and 8.64 of 19.2.
    if (hasItems)
        height += std::max(0.3 * cellSize, 14.0) * 0.55;
    if (showsNames)
        height += nameLineHeight;
    return height;
}

double TftBoardMetrics::pictureHeight(bool hasItems) const
{
    return hexagonHeight + (hasItems ? itemOverhang : 0);
}

TftBoardMetrics tftBoardMetrics(double c)
{
    TftBoardMetrics metrics;
    metrics.cellSize = c;
    metrics.cellWidth = c + 4;
    metrics.rowWidth = TftBoardMetrics::columns * (c + 4) + (TftBoardMetrics::columns - 1) * TftBoardMetrics::cellSpacing;
    // The 18 is the six gaps of 3, so it must follow cellSpacing. At c = 64 the row is 494 wide,
    // and the odd row shift of 26.88 makes 520.88.
    metrics.frameWidth = (c + 4) * TftBoardMetrics::columns + 18 + 0.42 * c;
    metrics.oddRowShift = 0.42 * c;
    metrics.hexagonHeight = 1.08 * c;
    metrics.itemOverhang = std::max(0.3 * c, 14.0) * 0.45;
    metrics.itemIconSide = std::max(0.26 * c, 14.0);
    metrics.itemSpacing = std::max(0.04 * c, 1.0);
    metrics.nameFontSize = std::max(0.15 * c, 7.0);
    metrics.nameWidth = c + 10;
    metrics.nameLineHeight = std::max(0.2 * c, 11.0);
    return metrics;
}

double tftBoardFitCellSize(double width, double height, bool showsItems, bool showsNames)
{
    // The negated comparison also catches NaN.
    if (!(width > 0) || !(height > 0))
        return referenceCellSize;
    double rowHeight = showsItems ? referenceHexagonWithItems : referenceHexagonHeight;
    if (showsNames)
        rowHeight += referenceNameLine;
    rowHeight += referenceNameSpacing;
    const double boardHeight = TftBoardMetrics::rows * rowHeight + referenceRowSpacings;
    // The tighter side decides. With items and names the reference board is 4 × 92.56 + 15 =
    // 385.24 high, so a space of 1041.76 × 385.24 gives min(1, 2) × 64 = 64.
    return referenceCellSize * std::min(height / boardHeight, width / referenceBoardWidth);
}

QVariantList TftScreenGeometry::hexagonPoints(double width, double height) const
{
    QVariantList points;
    for (const QPointF& point : tftHexagonPoints(QSizeF(width, height)))
        points.append(point);
    return points;
}

} // namespace lumarok
