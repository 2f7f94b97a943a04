#pragma once

// What the board grid (qml/tftscreens/TftBoardGridView.qml) draws for a cell size: the
// 4 × 7 cells with the unit each holds, its first three item icons and its name, and the
// geometry of cells, rows and frame (TftScreenGeometry.h).
//
// A cell's unit is the first unit in list order whose position is that cell; units
// without a position or with one outside the board are drawn nowhere.
//
// Threads: main thread only.

#include <optional>
#include <vector>

#include <QObject>
#include <QVariant>
#include <QVariantList>

#include "app/tft/TftCompModel.h"
#include "app/tftscreens/TftScreenGeometry.h"

namespace lumarok {

class TftChampionIconCatalog;

// The index in `units` of the unit drawn in the cell; none for an empty cell.
std::optional<std::size_t> tftBoardUnitIndexAt(const std::vector<TftCompUnitSnapshot>& units, std::int64_t row,
                                               std::int64_t column);

class TftBoardGridModel : public QObject {
    Q_OBJECT
    // Unit maps (app/tftscreens/TftUnitVariant.h).
    Q_PROPERTY(QVariant units READ units WRITE setUnits NOTIFY unitsChanged)
    Q_PROPERTY(double cellSize READ cellSize WRITE setCellSize NOTIFY geometryChanged)
    Q_PROPERTY(bool showItems READ showItems WRITE setShowItems NOTIFY geometryChanged)
    Q_PROPERTY(bool showChampionNames READ showChampionNames WRITE setShowChampionNames NOTIFY geometryChanged)

    // Four rows of seven cells, each a map: row, column, hasUnit, unit (a unit map),
    // championKey, hasItems, itemIconURLs (the icons of the first three items that have
    // one), nameText, cellHeight, pictureHeight.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY cellsChanged)
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY geometryChanged)
    Q_PROPERTY(double frameWidth READ frameWidth NOTIFY geometryChanged)
    Q_PROPERTY(double oddRowShift READ oddRowShift NOTIFY geometryChanged)
    Q_PROPERTY(double hexagonHeight READ hexagonHeight NOTIFY geometryChanged)
    Q_PROPERTY(double itemOverhang READ itemOverhang NOTIFY geometryChanged)
    Q_PROPERTY(double itemIconSide READ itemIconSide NOTIFY geometryChanged)
    Q_PROPERTY(double itemSpacing READ itemSpacing NOTIFY geometryChanged)
    Q_PROPERTY(double nameFontSize READ nameFontSize NOTIFY geometryChanged)
    Q_PROPERTY(double nameWidth READ nameWidth NOTIFY geometryChanged)

public:
    explicit TftBoardGridModel(QObject* parent = nullptr) : TftBoardGridModel(nullptr, parent) {}
    // `champions` null: the shared catalog.
    explicit TftBoardGridModel(TftChampionIconCatalog* champions, QObject* parent = nullptr);

    QVariant units() const { return unitsVariant_; }
    void setUnits(const QVariant& value);
    double cellSize() const { return metrics_.cellSize; }
    void setCellSize(double value);
    bool showItems() const { return showItems_; }
    void setShowItems(bool value);
    bool showChampionNames() const { return showChampionNames_; }
    void setShowChampionNames(bool value);

    const TftBoardMetrics& metrics() const { return metrics_; }
    QVariantList rows() const { return rows_; }
    double cellWidth() const { return metrics_.cellWidth; }
    double frameWidth() const { return metrics_.frameWidth; }
    double oddRowShift() const { return metrics_.oddRowShift; }
    double hexagonHeight() const { return metrics_.hexagonHeight; }
    double itemOverhang() const { return metrics_.itemOverhang; }
    double itemIconSide() const { return metrics_.itemIconSide; }
    double itemSpacing() const { return metrics_.itemSpacing; }
    double nameFontSize() const { return metrics_.nameFontSize; }
    double nameWidth() const { return metrics_.nameWidth; }

    // Asks the champion catalog to load for the locale (the view does so when shown).
    Q_INVOKABLE void loadCatalog(const QString& locale);

signals:
    void unitsChanged();
    void geometryChanged();
    void cellsChanged();

private:
    void rebuild();

    TftChampionIconCatalog& champions_;
    QVariant unitsVariant_;
    std::vector<TftCompUnitSnapshot> units_;
    TftBoardMetrics metrics_ = tftBoardMetrics(64);
    bool showItems_ = false;
    bool showChampionNames_ = false;
    QVariantList rows_;
};

} // namespace lumarok
