/*
 * Fits the design box into a canvas and keeps that fit current for QML. Both setters go through
 * update(), which recomputes the whole transform before it emits changed(), so readers never see a
 * stale one.
 */
#include "app/ui/CrystalOrnamentGeometry.h"

#include <algorithm>

namespace lumarok {

CrystalOrnamentTransform CrystalOrnamentTransform::forCanvas(const QSizeF& canvas)
{
    CrystalOrnamentTransform t;
    // A canvas of 1040 x 28 gives scale min(2, 1) = 1 and offset (260, 0).
    t.scale = std::max(0.0, std::min(canvas.width() / designWidth, canvas.height() / designHeight));
    t.offset = QPointF((canvas.width() - designWidth * t.scale) / 2, (canvas.height() - designHeight * t.scale) / 2);
    return t;
}

void CrystalOrnamentLayout::setCanvasWidth(qreal width)
{
    if (width == canvas_.width())
        return;
    canvas_.setWidth(width);
    update();
}

void CrystalOrnamentLayout::setCanvasHeight(qreal height)
{
    if (height == canvas_.height())
        return;
    canvas_.setHeight(height);
    update();
}

void CrystalOrnamentLayout::update()
{
    transform_ = CrystalOrnamentTransform::forCanvas(canvas_);
    emit changed();
}

} // namespace lumarok
