/*
 * Turns a list of units into ready-made cell maps for the board view. The setters store an input,
 * announce it and then call rebuild(), which derives the cells afresh from the units, the metrics,
 * the two flags and both catalogs. A change signal from either catalog leads there too.
 * cellsChanged goes out only when the result differs from the stored rows, so a needless trigger
 * leaves the view alone.
 */
#include "app/tftscreens/TftBoardGridModel.h"

#include <QLocale>
#include <QStringList>

#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tftscreens/TftChampionHexPortraitModel.h"
#include "app/tftscreens/TftUnitVariant.h"

namespace lumarok {

namespace {

constexpr std::size_t shownItems = 3;

} // namespace

// List order decides between units that share a cell: with two at row 1, column 3, at indexes 2
// and 5, this returns 2 and the other is not drawn.
std::optional<std::size_t> tftBoardUnitIndexAt(const std::vector<TftCompUnitSnapshot>& units, std::int64_t row,
                                               std::int64_t column)
{
    const TftBoardPosition cell{row, column};
    for (std::size_t index = 0; index < units.size(); ++index) {
        if (units[index].boardPosition == cell)
            return index;
    }
    return std::nullopt;
}

// The catalog is held by reference, so one passed in must outlive this model. The closing
// rebuild() fills the rows with empty cells before any units are set.
TftBoardGridModel::TftBoardGridModel(TftChampionIconCatalog* champions, QObject* parent)
    : QObject(parent), champions_(champions ? *champions : TftChampionIconCatalog::shared())
{
    connect(&champions_, &TftChampionIconCatalog::displayNamesByKeyChanged, this, &TftBoardGridModel::rebuild);
    connect(&TftItemCatalog::shared(), &TftItemCatalog::entriesChanged, this, &TftBoardGridModel::rebuild);
    rebuild();
}

void TftBoardGridModel::setUnits(const QVariant& value)
{
    // Kept before the comparison, so units() returns the last value written even when it parses to
    // the same units.
    unitsVariant_ = value;
    auto units = tftscreens::unitsFromVariant(value);
    if (units == units_)
        return;
    units_ = std::move(units);
    emit unitsChanged();
    rebuild();
}

void TftBoardGridModel::setCellSize(double value)
{
    if (value == metrics_.cellSize)
        return;
    metrics_ = tftBoardMetrics(value);
    emit geometryChanged();
    rebuild();
}

void TftBoardGridModel::setShowItems(bool value)
{
    if (value == showItems_)
        return;
    showItems_ = value;
    emit geometryChanged();
    rebuild();
}

// The name is put into a unit's cell whatever this flag says; here the flag only changes the cell
// height.
void TftBoardGridModel::setShowChampionNames(bool value)
{
    if (value == showChampionNames_)
        return;
    showChampionNames_ = value;
    emit geometryChanged();
    rebuild();
}

void TftBoardGridModel::loadCatalog(const QString& locale)
{
    champions_.load(QLocale(locale));
}

void TftBoardGridModel::rebuild()
{
    const auto& names = champions_.displayNamesByKey();
    QVariantList rows;
    for (int row = 0; row < TftBoardMetrics::rows; ++row) {
        QVariantList cells;
        for (int column = 0; column < TftBoardMetrics::columns; ++column) {
            const auto index = tftBoardUnitIndexAt(units_, row, column);
            const TftCompUnitSnapshot* unit = index ? &units_[*index] : nullptr;
            const bool hasItems = showItems_ && unit && !unit->itemKeys.empty();
            QVariantMap cell{{QStringLiteral("row"), row},
                             {QStringLiteral("column"), column},
                             {QStringLiteral("hasUnit"), unit != nullptr},
                             {QStringLiteral("hasItems"), hasItems},
                             {QStringLiteral("cellHeight"), metrics_.cellHeight(hasItems, showChampionNames_)},
                             {QStringLiteral("pictureHeight"), metrics_.pictureHeight(hasItems)}};
            if (unit) {
                const QString key = QString::fromStdString(unit->championKey);
                cell.insert(QStringLiteral("unit"), tftscreens::unitToVariant(*unit));
                cell.insert(QStringLiteral("championKey"), key);
                cell.insert(QStringLiteral("nameText"), tftChampionName(unit->championKey, names));
                QStringList icons;
                if (hasItems) {
                    // The limit counts item keys, not icons found: with four items of which the
                    // second has no icon, the cell gets two icons and the fourth item does not
                    // move up.
                    for (std::size_t item = 0; item < unit->itemKeys.size() && item < shownItems; ++item) {
                        const QUrl icon = TftItemCatalog::tftItemIconURL(QString::fromStdString(unit->itemKeys[item]));
                        if (!icon.isEmpty())
                            icons.append(icon.toString(QUrl::FullyEncoded));
                    }
                }
                cell.insert(QStringLiteral("itemIconURLs"), icons);
            }
            cells.append(cell);
        }
        // The QVariant wrapper keeps the row nested. Appending the bare list would pick QList's
        // joining overload and leave 28 cells in one flat list.
        rows.append(QVariant(cells));
    }
    if (rows == rows_)
        return;
    rows_ = rows;
    emit cellsChanged();
}

} // namespace lumarok
