#pragma once

// Units of a composition as QML sees them: a map per unit with the keys
//   championKey (string), starLevel (int), itemKeys (list of strings),
//   championIconURL (string, "" when absent), itemIconURLs (list of strings),
//   boardPosition ({row, col}, absent when the unit is on the bench).
// The conversion back reads what QML hands in (numbers may arrive as doubles); a missing
// or unreadable field takes the unit's default.

#include <vector>

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "app/tft/TftCompModel.h"

namespace lumarok::tftscreens {

QVariantMap unitToVariant(const TftCompUnitSnapshot& unit);
TftCompUnitSnapshot unitFromVariant(const QVariant& value);
QVariantList unitsToVariant(const std::vector<TftCompUnitSnapshot>& units);
std::vector<TftCompUnitSnapshot> unitsFromVariant(const QVariant& value);

} // namespace lumarok::tftscreens
