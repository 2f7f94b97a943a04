#pragma once

// The overlay widgets' C++ types for QML, under "Lumarok.Widgets" 1.0: OverlayCanvasModel
// and one model per widget that needs one (objective timers, minimap timers, statistics,
// team gold, rates graph, loading scout, spell and ally trackers), and OverlayClock and
// KeyedListModel as types QML only receives. Registered once per process; the
// overlay panel does it before it loads the canvas.

namespace lumarok::widgets {

inline constexpr const char* moduleUri = "Lumarok.Widgets";

void registerTypes();

} // namespace lumarok::widgets
