#pragma once

// Registers the TFT screens' C++ types under the QML module "Lumarok.TftScreens" (once
// per process). The views are imported by folder ("qrc:/qml/tftscreens").

namespace lumarok::tftscreens {

inline constexpr const char* moduleUri = "Lumarok.TftScreens";

void registerTypes();

} // namespace lumarok::tftscreens
