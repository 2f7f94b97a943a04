#pragma once

// Where the minimap lies in the game window: the geometry of the capture service's
// locateMinimap. All rectangles are in the window's own coordinates (origin at its top-left
// corner, y downwards). "Rounded" is to the nearest integer, halves away from zero.

#include <QRectF>

namespace lumarok {

// The expected side as a share of the window height: the scale clamped to 0.5...2.0,
// times 0.252, clamped to 0.12...0.45.
double expectedMinimapSideFraction(double scale);

// The square of the expected side (the fraction times the height, rounded) in the
// window's bottom-right corner: what serves when the frame is not found.
QRectF fallbackMinimapRect(double scale, double width, double height);

// The bottom-right 42 % of the window in each direction (sides rounded): where the frame
// is looked for.
QRectF minimapSearchRegion(double width, double height);

// A frame detected in the search region's picture (normalised to it) in window
// coordinates.
QRectF minimapFrameInWindow(const QRectF& normalizedDetection, const QRectF& searchRegion);

// The map inside a detected frame: 5.3 % of its width cut on the left, 4.3 % on the right,
// 4.7 % of its height at the top and 4.9 % at the bottom.
QRectF minimapInsideFrame(const QRectF& frame);

} // namespace lumarok
