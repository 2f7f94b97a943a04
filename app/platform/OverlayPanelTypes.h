#pragma once

// The QML types the overlay panel's content imports. The panel host registers them before
// it loads the content; they belong to the overlay widgets, which define this function
// (app/widgets/OverlayPanelTypes.cpp), so the window backend needs nothing of theirs but
// this declaration. Registering twice is harmless.

namespace lumarok {

void registerOverlayPanelTypes();

} // namespace lumarok
