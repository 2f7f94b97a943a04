/*
 * Sorts the positions 0, 1, 2 and so on by the names they stand for, leaving the names untouched:
 * "b", "A", "a" gives 1, 2, 0, as case is ignored.
 */
#include "app/core/LocaleNameOrder.h"

#include <algorithm>
#include <numeric>

#include <QCollator>
#include <QLocale>

namespace lumarok {

std::vector<std::size_t> localeNameOrder(const std::vector<QString>& names)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return collator.compare(names[a], names[b]) < 0; });
    return order;
}

} // namespace lumarok
