/*
 * Computes marks purely from its arguments and keeps no state.
 */
#include "app/ui/SuggestionListMark.h"

#include <algorithm>

namespace lumarok::SuggestionListMark {

int moved(int mark, int step, int rowCount, int firstRow)
{
    if (rowCount <= 0)
        return none;
    if (mark < 0)
        return step > 0 && firstRow >= 0 && firstRow < rowCount ? firstRow : none;
    const int next = mark + step;
    if (next < 0)
        return none;
    // With 5 rows, Down on row 4 gives min(5, 4) = 4, so the last row stays marked.
    return std::min(next, rowCount - 1);
}

int firstDownRow(const QString& query, int firstItemRow)
{
    return query.trimmed().isEmpty() ? 0 : firstItemRow;
}

int returnRow(int mark, int rowCount, int firstItemRow, int itemCount)
{
    if (mark >= 0 && mark < rowCount)
        return mark;
    return itemCount == 1 ? firstItemRow : none;
}

} // namespace lumarok::SuggestionListMark
