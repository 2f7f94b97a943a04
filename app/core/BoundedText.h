#pragma once

// Outside text cut to the bound of its row in a record's table of bounds (LimitTable.h),
// at the last whole user-perceived character within the bound and its ceiling of bytes
// (prefixOfUserPerceivedCharacters): where a record takes a text that is cut, never
// refused.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/core/LimitTable.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

template <class Kind, std::size_t N>
std::string boundedText(std::string_view text, const LimitRow<Kind> (&table)[N], Kind kind)
{
    return prefixOfUserPerceivedCharacters(text, limitRowOf(table, kind).bound);
}

} // namespace lumarok
