/*
 * Registers the overlay's types by passing the call to widgets::registerTypes.
 */
#include "app/platform/OverlayPanelTypes.h"

#include "app/widgets/OverlayWidgetTypes.h"

namespace lumarok {

void registerOverlayPanelTypes()
{
    widgets::registerTypes();
}

} // namespace lumarok
