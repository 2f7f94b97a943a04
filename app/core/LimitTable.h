#pragma once

// A record's one table of bounds for what it takes from outside: per kind of field, the
// catalog key of the line that names the bound, and the bound (characters for a text,
// entries for a list).

#include <cstddef>

namespace lumarok {

template <class Kind>
struct LimitRow {
    Kind kind;
    const char* key;
    std::size_t bound;
};

// The row of a kind; the table's first row for a kind it lacks.
template <class Kind, std::size_t N>
constexpr const LimitRow<Kind>& limitRowOf(const LimitRow<Kind> (&table)[N], Kind kind)
{
    for (const auto& row : table)
        if (row.kind == kind)
            return row;
    return table[0];
}

} // namespace lumarok
