#pragma once

// Registers the main window's C++ types under the QML module "Lumarok.Shell" (once per
// process).

namespace lumarok::shell {

inline constexpr const char* moduleUri = "Lumarok.Shell";

void registerTypes();

} // namespace lumarok::shell
