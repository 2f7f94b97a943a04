#pragma once

// The row that the suggestion list under a search field marks for the keys (the item
// pickers of the build and composition editors). Rows count from 0 in their drawn order,
// the list's fixed first row ("no item") included; -1 marks none, as when the list opens
// or its rows change. The first Down from none marks the first matching item while a
// query is typed (the "no item" row stays drawn first, reached by Up from there), the
// first row otherwise; then Down marks the next row and stays on the last one; Up the row
// above, and from the first row none again. Return chooses the marked row, or with none
// marked the only matching item.

#include <QString>

namespace lumarok::SuggestionListMark {

constexpr int none = -1;

// The mark after a press of Down (`step` 1) or Up (`step` -1) over `rowCount` rows, where
// a Down from none marks `firstRow` (none when there is no such row).
int moved(int mark, int step, int rowCount, int firstRow);

// The row a Down from none marks: the first item row (`firstItemRow`) when a query is
// typed, else row 0.
int firstDownRow(const QString& query, int firstItemRow);

// The row Return chooses over `rowCount` rows whose matching items begin at
// `firstItemRow` and number `itemCount`; `none` when it chooses nothing.
int returnRow(int mark, int rowCount, int firstItemRow, int itemCount);

} // namespace lumarok::SuggestionListMark
