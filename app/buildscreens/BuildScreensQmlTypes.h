#pragma once

// Registers the build screens' C++ types under the QML module "Lumarok.BuildScreens"
// (once per process): the build library and the champion-select sheet.

namespace lumarok::buildscreens {

inline constexpr const char* moduleUri = "Lumarok.BuildScreens";

void registerTypes();

} // namespace lumarok::buildscreens
