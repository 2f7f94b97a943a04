#pragma once

// Registers the composition editor's and the item picker's C++ types under the QML
// module "Lumarok.TftScreens" (once per process).

namespace lumarok::tftscreens {

void registerEditorTypes();

} // namespace lumarok::tftscreens
