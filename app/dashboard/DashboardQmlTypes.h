#pragma once

// Registers the dashboard's C++ types under the QML module "Lumarok.Dashboard" (once per
// process).

namespace lumarok::dashboard {

inline constexpr const char* moduleUri = "Lumarok.Dashboard";

void registerTypes();

} // namespace lumarok::dashboard
