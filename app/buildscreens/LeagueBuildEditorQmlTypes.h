#pragma once

// Registers the build editor's C++ types under the QML module "Lumarok.BuildScreens"
// (once per process): the editor's model (made by its owner in C++) and the item
// search each picker makes.

namespace lumarok::buildscreens {

inline constexpr const char* editorModuleUri = "Lumarok.BuildScreens";

void registerEditorTypes();

} // namespace lumarok::buildscreens
