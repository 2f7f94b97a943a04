#pragma once

// Names in the order a user of this locale expects in a list.

#include <cstddef>
#include <vector>

#include <QString>

namespace lumarok {

// The texts sorted by the user's locale (QCollator of the system locale), ignoring case;
// equal texts keep their order. Returns the positions in sorted order.
std::vector<std::size_t> localeNameOrder(const std::vector<QString>& names);

} // namespace lumarok
