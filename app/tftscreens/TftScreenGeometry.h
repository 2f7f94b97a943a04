#pragma once

// The geometry of the TFT drawings, as pure functions: the hexagon's outline, the
// champion portrait's font sizes, the board's cells, rows and frame for a cell size, and
// the cell size at which the whole board fits a given space. Lengths are QML pixels.
//
// `TftScreenGeometry` is the same for QML (singleton of "Lumarok.TftScreens").

#include <array>

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QVariantList>

namespace lumarok {

// The hexagon standing on a vertex inside a w × h rectangle at the origin, in drawing
// order: top vertex, upper right, lower right, bottom vertex, lower left, upper left. The
// vertical sides are inset by 6 % of the width, the top and bottom vertices by 4 % of
// the height.
std::array<QPointF, 6> tftHexagonPoints(const QSizeF& size);

// The portrait of side `size` (its height is 1.08 × size).
struct TftPortraitMetrics {
    double height = 0;
    double badgeFontSize = 0; // max(0.16 × size, 7)
    double nameFontSize = 0;  // max(0.17 × size, 8)
    double nameMaxWidth = 0;  // size − 6
};
TftPortraitMetrics tftPortraitMetrics(double size);

// The board of cell size c (the width of one hexagon): 4 rows of 7 cells, rows 5 apart,
// cells 3 apart, odd rows drawn 0.42 × c further right.
struct TftBoardMetrics {
    static constexpr int rows = 4;
    static constexpr int columns = 7;
    static constexpr double rowSpacing = 5;
    static constexpr double cellSpacing = 3;

    double cellSize = 0;
    double cellWidth = 0;       // c + 4
    double rowWidth = 0;        // 7 × (c + 4) + 6 × 3
    double frameWidth = 0;      // (c + 4) × 7 + 18 + 0.42 × c
    double oddRowShift = 0;     // 0.42 × c
    double hexagonHeight = 0;   // 1.08 × c
    double itemOverhang = 0;    // max(0.3 × c, 14) × 0.45: the item row's drop below the hexagon
    double itemIconSide = 0;    // max(0.26 × c, 14)
    double itemSpacing = 0;     // max(0.04 × c, 1)
    double nameFontSize = 0;    // max(0.15 × c, 7)
    double nameWidth = 0;       // c + 10
    double nameLineHeight = 0;  // max(0.2 × c, 11)

    // The cell's frame height: the hexagon, the item row's share when the cell has items,
    // and the name line whenever names are shown (empty cells too).
    double cellHeight(bool hasItems, bool showsNames) const;
    // The picture's frame height: the hexagon, plus the overhang when the cell has items.
    double pictureHeight(bool hasItems) const;
};
TftBoardMetrics tftBoardMetrics(double cellSize);

// The largest cell size at which the whole board fits w × h (64 when a side is not
// greater than 0); no lower or upper bound.
double tftBoardFitCellSize(double width, double height, bool showsItems, bool showsNames);

class TftScreenGeometry final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The hexagon's six points as a list of QPointF (a PathPolyline's path).
    Q_INVOKABLE QVariantList hexagonPoints(double width, double height) const;
    Q_INVOKABLE double boardFitCellSize(double width, double height, bool showsItems, bool showsNames) const
    {
        return tftBoardFitCellSize(width, height, showsItems, showsNames);
    }
};

} // namespace lumarok
