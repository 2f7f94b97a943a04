/*
 * Carries composition units between the C++ snapshots and the maps and lists that QML works with.
 * The list functions convert element by element through the unit functions, in order. Both
 * directions share the same key names, so a key renamed on one side must be renamed on the other.
 * Reading is lenient: missing or unusable values leave a field at its default instead of failing
 * the unit.
 */
#include "app/tftscreens/TftUnitVariant.h"

#include <QJSValue>
#include <QStringList>

namespace lumarok::tftscreens {

namespace {

// Values from QML may arrive wrapped in a QJSValue, whose arrays and objects must become plain
// lists and maps before toList and toMap can read them. The exact type test leaves other
// convertible values untouched.
QVariant plain(const QVariant& value)
{
    return value.canConvert<QJSValue>() && value.metaType() == QMetaType::fromType<QJSValue>()
               ? value.value<QJSValue>().toVariant()
               : value;
}

std::vector<std::string> strings(const QVariant& value)
{
    std::vector<std::string> out;
    for (const QVariant& element : plain(value).toList())
        out.push_back(element.toString().toStdString());
    return out;
}

QStringList qstrings(const std::vector<std::string>& values)
{
    QStringList out;
    for (const auto& value : values)
        out.append(QString::fromStdString(value));
    return out;
}

} // namespace

QVariantMap unitToVariant(const TftCompUnitSnapshot& unit)
{
    QVariantMap map{{QStringLiteral("championKey"), QString::fromStdString(unit.championKey)},
                    {QStringLiteral("starLevel"), static_cast<int>(unit.starLevel)},
                    {QStringLiteral("itemKeys"), qstrings(unit.itemKeys)},
                    {QStringLiteral("championIconURL"), QString::fromStdString(unit.championIconURL.value_or(""))},
                    {QStringLiteral("itemIconURLs"), qstrings(unit.itemIconURLs)}};
    // A unit without a position gets no boardPosition key at all, whereas a missing icon becomes
    // an empty string; unitFromVariant turns both back into absent values.
    if (unit.boardPosition)
        map.insert(QStringLiteral("boardPosition"),
                   QVariantMap{{QStringLiteral("row"), static_cast<int>(unit.boardPosition->row)},
                               {QStringLiteral("col"), static_cast<int>(unit.boardPosition->col)}});
    return map;
}

TftCompUnitSnapshot unitFromVariant(const QVariant& value)
{
    const QVariantMap map = plain(value).toMap();
    TftCompUnitSnapshot unit;
    unit.championKey = map.value(QStringLiteral("championKey")).toString().toStdString();
    bool ok = false;
    const qlonglong stars = map.value(QStringLiteral("starLevel")).toLongLong(&ok);
    // A missing or non-numeric star level keeps the snapshot's default.
    if (ok)
        unit.starLevel = stars;
    unit.itemKeys = strings(map.value(QStringLiteral("itemKeys")));
    const QString icon = map.value(QStringLiteral("championIconURL")).toString();
    if (!icon.isEmpty())
        unit.championIconURL = icon.toStdString();
    unit.itemIconURLs = strings(map.value(QStringLiteral("itemIconURLs")));
    const QVariant position = plain(map.value(QStringLiteral("boardPosition")));
    // JavaScript undefined arrives as invalid and null as a null value; both mean no position.
    if (position.isValid() && !position.isNull()) {
        const QVariantMap cell = position.toMap();
        bool rowOk = false;
        bool colOk = false;
        const qlonglong row = cell.value(QStringLiteral("row")).toLongLong(&rowOk);
        const qlonglong col = cell.value(QStringLiteral("col")).toLongLong(&colOk);
        // Half a position is dropped: a cell with row 2 but no col leaves boardPosition unset.
        if (rowOk && colOk)
            unit.boardPosition = TftBoardPosition{row, col};
    }
    return unit;
}

QVariantList unitsToVariant(const std::vector<TftCompUnitSnapshot>& units)
{
    QVariantList list;
    for (const auto& unit : units)
        list.append(unitToVariant(unit));
    return list;
}

std::vector<TftCompUnitSnapshot> unitsFromVariant(const QVariant& value)
{
    std::vector<TftCompUnitSnapshot> units;
    // An element that is not a map still yields a unit with default fields, so the result has as
    // many units as the list has elements.
    for (const QVariant& element : plain(value).toList())
        units.push_back(unitFromVariant(element));
    return units;
}

} // namespace lumarok::tftscreens
