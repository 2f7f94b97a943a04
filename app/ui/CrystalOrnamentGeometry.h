#pragma once

// The geometry of the crystal ornament under page titles: the drawing is designed in a
// box of 520 x 28 and fitted, centred and with its proportions kept, into the canvas it
// is drawn in. Only points are mapped; line widths stay as designed.

#include <QObject>
#include <QPointF>
#include <QSizeF>

namespace lumarok {

struct CrystalOrnamentTransform {
    static constexpr double designWidth = 520;
    static constexpr double designHeight = 28;
    static constexpr double lineWidth = 1;
    static constexpr double diamondLineWidth = 1.2;
    static constexpr double designDotRadius = 2.5;

    double scale = 1;
    QPointF offset;

    // s = min(width / 520, height / 28); the box centred in the canvas.
    static CrystalOrnamentTransform forCanvas(const QSizeF& canvas);

    QPointF map(const QPointF& designPoint) const { return offset + designPoint * scale; }
    double dotRadius() const { return designDotRadius * scale; }
};

// The transform for QML: the ornament's shapes bind their points to mapX and mapY of the
// canvas size set here.
class CrystalOrnamentLayout : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal canvasWidth READ canvasWidth WRITE setCanvasWidth NOTIFY changed)
    Q_PROPERTY(qreal canvasHeight READ canvasHeight WRITE setCanvasHeight NOTIFY changed)
    Q_PROPERTY(qreal scale READ scale NOTIFY changed)
    Q_PROPERTY(qreal offsetX READ offsetX NOTIFY changed)
    Q_PROPERTY(qreal offsetY READ offsetY NOTIFY changed)
    Q_PROPERTY(qreal dotRadius READ dotRadius NOTIFY changed)

public:
    using QObject::QObject;

    qreal canvasWidth() const { return canvas_.width(); }
    void setCanvasWidth(qreal width);
    qreal canvasHeight() const { return canvas_.height(); }
    void setCanvasHeight(qreal height);

    qreal scale() const { return transform_.scale; }
    qreal offsetX() const { return transform_.offset.x(); }
    qreal offsetY() const { return transform_.offset.y(); }
    qreal dotRadius() const { return transform_.dotRadius(); }

signals:
    void changed();

private:
    void update();

    QSizeF canvas_{CrystalOrnamentTransform::designWidth, CrystalOrnamentTransform::designHeight};
    CrystalOrnamentTransform transform_;
};

} // namespace lumarok
